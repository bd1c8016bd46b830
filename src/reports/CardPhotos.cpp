#include "reports/CardPhotos.h"

#include "data/Files.h"
#include "imaging/PictureDoor.h"
#include "reports/engine/Image.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <future>

namespace reports {

struct CardPhotos::Kept
{
    std::shared_future<QImage> picture;
    qsizetype bytes = 0;
    std::list<ContentKey>::iterator recent;
};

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
    photo.picture = pictureOf(readHeld(path));
    if (photo.picture.isNull()) {
        photo.source = path.isEmpty() ? Photo::Missing : Photo::Unreadable;
        photo.picture = pictureOf(readHeld(m_placeholder));
    }
    return photo;
}

// The file's bytes, at most the card photo door's; counted as held until the picture is made.
QByteArray CardPhotos::readHeld(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.read(imaging::PictureDoor::row(imaging::Door::CardPhoto).maxBytes + 1);
    return bytes;
}

void CardPhotos::hold(qint64 bytes)
{
    const qint64 now = m_held += bytes;
    qint64 peak = m_peakHeld.load();
    while (now > peak && !m_peakHeld.compare_exchange_weak(peak, now)) {
    }
}

void CardPhotos::beginDecode(qint64 bytes)
{
    std::unique_lock lock(m_budgetMutex);
    m_budgetFreed.wait(lock, [&] { return m_decoding == 0 || m_decoding + bytes <= decodeBudget; });
    m_decoding += bytes;
    hold(bytes);
}

void CardPhotos::endDecode(qint64 bytes)
{
    {
        std::lock_guard lock(m_budgetMutex);
        m_decoding -= bytes;
        hold(-bytes);
    }
    m_budgetFreed.notify_all();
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
    const qint64 working = imaging::PictureDoor::workingBytes(bytes, {}) + bytes.size();
    beginDecode(working);
    try {
        picture = decode(bytes, m_frame, m_fit);
    } catch (...) {
        // memory ran out: no picture, as for a file that cannot be read
    }
    endDecode(working);
    ++m_decodes;
    promise.set_value(picture);

    std::lock_guard lock(m_mutex);
    auto self = m_kept.find(key);
    if (self != m_kept.end()) {
        self->second->bytes = picture.sizeInBytes();
        m_keptBytes += self->second->bytes;
        hold(self->second->bytes);
    }
    // Forget the pictures seen longest ago once too many are kept; a picture still
    // being decoded is not counted yet and stays.
    while (m_keptBytes > keptBytes && m_recent.size() > 1) {
        auto oldest = m_kept.find(m_recent.back());
        if (oldest->second->picture.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            break;
        m_keptBytes -= oldest->second->bytes;
        hold(-oldest->second->bytes);
        m_kept.erase(oldest);
        m_recent.pop_back();
    }
    return picture;
}

QImage CardPhotos::decode(const QByteArray &bytes, QSizeF frameTwips, int fit)
{
    // Decoded no larger than needed to cover the frame at print resolution (a JPEG at 1/2,
    // 1/4 or 1/8 of its size, the decoder then skipping most of the work), then shrunk
    // smoothly to its print size.
    imaging::PictureDoor::Options options;
    if (fit != Image::Clip)
        options.cover = Image::printSize(QSize(1 << 24, 1 << 24), frameTwips, Image::Stretch);
    const imaging::PictureDoor::Opened opened =
        imaging::PictureDoor::open(imaging::Door::CardPhoto, bytes, QString(), options);
    if (!opened)
        return {};
    QImage picture = opened.picture;
    const QSize target = fit == Image::Clip || !opened.declared.isValid()
                             ? Image::printSize(picture.size(), frameTwips, fit)
                             : Image::printSize(opened.declared, frameTwips, fit);
    const bool mono = picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB;
    if (!mono && picture.size() != target)
        picture = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

} // namespace reports
