#include "reports/CardPhotos.h"

#include "data/Files.h"
#include "imaging/PictureCaps.h"
#include "imaging/PictureCheck.h"
#include "reports/engine/Image.h"
#include "students/PictureFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <future>

namespace reports {

struct CardPhotos::Kept
{
    std::shared_future<QImage> picture;
    qsizetype bytes = 0;
    std::list<ContentKey>::iterator recent;
};

namespace {
QByteArray readBounded(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    if (size <= 0 || size > CardPhotos::maxFileBytes)
        return {};
    return file.read(size); // a file that grows meanwhile is read as it was
}
} // namespace

CardPhotos::CardPhotos(QSizeF frameTwips, int fit, QString placeholder)
    : m_frame(frameTwips), m_fit(fit), m_placeholder(std::move(placeholder))
{
    m_workers.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

CardPhotos::~CardPhotos()
{
    m_workers.clear();
    m_workers.waitForDone();
}

void CardPhotos::request(int card, const QString &nis)
{
    if (requested(card))
        return;
    // Finding the file may list the photos folder: the worker does that too.
    m_pending.emplace(card, QtConcurrent::run(&m_workers, [this, nis] { return prepare(findPhotoFile(nis)); }));
}

CardPhotos::Photo CardPhotos::take(int card, const QString &nis)
{
    request(card, nis);
    auto found = m_pending.find(card);
    const Photo photo = found->second.result();
    m_pending.erase(found);
    return photo;
}

CardPhotos::Photo CardPhotos::prepare(const QString &path)
{
    Photo photo;
    photo.picture = pictureOf(readBounded(path));
    if (photo.picture.isNull()) {
        photo.source = path.isEmpty() ? Photo::Missing : Photo::Unreadable;
        photo.picture = pictureOf(readBounded(m_placeholder));
    }
    return photo;
}

QImage CardPhotos::pictureOf(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    const ContentKey key{bytes.size(), qHash(QByteArrayView(bytes), size_t(0x5a17e1u)),
                         qHash(QByteArrayView(bytes), size_t(0x9e3779b97f4a7c15ull))};
    std::promise<QImage> promise;
    std::shared_ptr<Kept> kept;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_kept.find(key);
        if (found != m_kept.end()) {
            kept = found->second;
            m_recent.splice(m_recent.begin(), m_recent, kept->recent);
        } else {
            kept = std::make_shared<Kept>();
            kept->picture = promise.get_future().share();
            m_recent.push_front(key);
            kept->recent = m_recent.begin();
            m_kept.emplace(key, kept);
            kept.reset(); // this worker decodes it
        }
    }
    if (kept) // the same bytes again: the first worker's picture
        return kept->picture.get();

    QImage picture;
    try {
        picture = decode(bytes, m_frame, m_fit);
    } catch (...) {
        // memory ran out: no picture, as for a file that cannot be read
    }
    ++m_decodes;
    promise.set_value(picture);

    std::lock_guard lock(m_mutex);
    auto self = m_kept.find(key);
    if (self != m_kept.end()) {
        self->second->bytes = picture.sizeInBytes();
        m_keptBytes += self->second->bytes;
    }
    // Forget the pictures seen longest ago once too many are kept; a picture still
    // being decoded is not counted yet and stays.
    while (m_keptBytes > keptBytes && m_recent.size() > 1) {
        auto oldest = m_kept.find(m_recent.back());
        if (oldest->second->picture.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            break;
        m_keptBytes -= oldest->second->bytes;
        m_kept.erase(oldest);
        m_recent.pop_back();
    }
    return picture;
}

QImage CardPhotos::decode(const QByteArray &bytes, QSizeF frameTwips, int fit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Nothing is decoded before the header has been checked against the caps.
    if (!imaging::PictureCheck::beforeRead(reader, bytes))
        return {};
    const QSize raw = reader.size();
    const bool bilevel = reader.imageFormat() == QImage::Format_Mono || reader.imageFormat() == QImage::Format_MonoLSB;
    QSize target;
    if (raw.isValid()) {
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        target = Image::printSize(turned ? raw.transposed() : raw, frameTwips, fit);
        const QSize rawTarget = turned ? target.transposed() : target;
        // Decode at the smallest of 1/2, 1/4, 1/8 that still covers the print size:
        // the JPEG decoder then skips most of the work, and the smooth shrink below
        // does the rest as it did for the full picture.
        int d = 8;
        while (d > 1 && (raw.width() / d < rawTarget.width() || raw.height() / d < rawTarget.height()))
            d /= 2;
        // Never larger than the check set it to be decoded.
        d = std::max(d, imaging::PictureCaps::decodeDivisor(raw.width(), raw.height()));
        if (d > 1 && !bilevel && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(QSize((raw.width() + d - 1) / d, (raw.height() + d - 1) / d));
    }
    QImage picture = PictureFiles::readWhole(reader, bytes);
    if (picture.isNull())
        return {};
    if (!target.isValid())
        target = Image::printSize(picture.size(), frameTwips, fit);
    const bool mono = picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB;
    if (!mono && picture.size() != target)
        picture = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

} // namespace reports
