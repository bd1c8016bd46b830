/*
 * Keeps a run's Details and pictures in an append-only Spool: a scratch file, with memory taking
 * over for whatever the file cannot hold. DocumentStore::write flattens one Detail's controls into
 * a single QDataStream record. It interns names into a table, hands Image pictures to the
 * PicturePool for an id, and returns the record's offset and length as a Placement.
 * DocumentStore::read replays the record field by field in the same order, turning ids back into
 * pictures that the pool keeps in memory or reads back from the same spool. Nothing in a record
 * marks its layout, so writer and reader must stay in step.
 */
#include "reports/engine/DocumentStore.h"

#include "imaging/ScaledHere.h"
#include "reports/engine/Barcode.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "reports/engine/QrCode.h"

#include <QBuffer>
#include <QDataStream>
#include <QImageWriter>
#include <QTemporaryFile>

#include <cmath>
#include <cstring>
#include <new>

namespace reports {

namespace {
// Pictures up to this many bytes stay in memory even when seen once (QR codes, small marks).
constexpr qsizetype keepInMemoryBytes = 16 * 1024;
constexpr int spoolJpegQuality = 95;
} // namespace

// ---------------------------------------------------------------- Spool

namespace {
// Unbuffered, so that a write the disk cannot take fails at once rather than
// later, when buffered bytes of earlier Details are flushed.
class ScratchFile : public QTemporaryFile
{
public:
    using QTemporaryFile::QTemporaryFile;
    // Each write reaches the file at once, so a full disk shows up in append's byte count for that
    // very record.
    bool openUnbuffered() { return QTemporaryFile::open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
};
} // namespace

Spool::Spool(const QString &folder)
{
    // QTemporaryFile fills the XXXXXX with unique characters. When open fails, m_file stays null,
    // onDisk() is false, m_fileEnd stays 0 and every record goes to memory.
    auto file = std::make_unique<ScratchFile>(folder + QStringLiteral("/zelvano-report-XXXXXX"));
    if (file->openUnbuffered())
        m_file = std::move(file);
}

Spool::~Spool() = default;

qint64 Spool::append(const QByteArray &bytes)
{
    // Offsets are logical: the file's bytes come first, then memory's. So m_end is both the total
    // size and the offset the new record gets.
    const qint64 offset = m_end;
    if (onDisk()) {
        // read() moves the file position and clears m_atEnd, so the next write first seeks back to
        // the end of the good bytes.
        if (!m_atEnd)
            m_atEnd = m_file->seek(m_fileEnd);
        // A record goes wholly to the file or wholly to memory, never split, so read() finds it in
        // one place; a short write counts as a failure.
        if (m_atEnd && m_file->write(bytes) == bytes.size()) {
            m_fileEnd += bytes.size();
            m_end = m_fileEnd;
            return offset;
        }
        // The disk is full (or gone): what the file holds stays readable, the rest
        // goes to memory. Bytes of this failed write left in the file are never read.
        m_fileFailed = true;
    }
    // From the first failure on, every record lands here, so m_end stays m_fileEnd plus the
    // memory's size.
    m_memory.append(bytes);
    m_end += bytes.size();
    return offset;
}

QByteArray Spool::read(qint64 offset, qint32 length) const
{
    // A negative range or one past the end gives an empty array, which callers see as a short
    // read.
    if (offset < 0 || length < 0 || offset + length > m_end)
        return {};
    // Example: with 1000 bytes in the file, offset 1200 is byte 200 of memory.
    if (offset >= m_fileEnd)
        return m_memory.mid(offset - m_fileEnd, length);
    // Reading moves the file position; the mutable flag lets this const method tell append() to
    // seek before its next write.
    m_atEnd = false;
    if (!m_file->seek(offset))
        return {};
    return m_file->read(length);
}

// ---------------------------------------------------------------- PicturePool

PicturePool::PicturePool(Spool &spool, qint64 rawBytes) : m_spool(spool), m_rawBytes(rawBytes) {}

// Frames go from twips (1440 per inch) to pixels at dpi, rounded up, at least 1. At 300 dpi a 1440
// x 2160 twip frame is 300 x 450. A 1200 x 1200 picture then becomes 300 x 450 with Stretch (the
// smaller per side) and 300 x 300 with Zoom (scale min(0.25, 0.375)). Clip or an empty frame keeps
// the picture's own size.
QSize PicturePool::preparedSize(QSize picture, QSizeF frameTwips, int fit, double dpi)
{
    if (fit == Image::Clip || frameTwips.width() <= 0 || frameTwips.height() <= 0)
        return picture;
    const int frameW = std::max(1, int(std::ceil(frameTwips.width() * dpi / 1440.0)));
    const int frameH = std::max(1, int(std::ceil(frameTwips.height() * dpi / 1440.0)));
    if (fit == Image::Stretch)
        return QSize(std::min(picture.width(), frameW), std::min(picture.height(), frameH));
    const double scale = std::min(double(frameW) / picture.width(), double(frameH) / picture.height());
    // A picture that already fits the frame is never enlarged.
    if (scale >= 1.0)
        return picture;
    return QSize(std::max(1, int(std::lround(picture.width() * scale))),
                 std::max(1, int(std::lround(picture.height() * scale))));
}

QImage PicturePool::prepare(const QImage &picture, QSize size)
{
    // Bilevel pictures are returned at their own size whatever size was asked, so their pixels are
    // never resampled.
    const bool bilevel = picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB;
    if (bilevel || size == picture.size())
        return picture;
    return imaging::scaledHere(picture, size);
}

void PicturePool::spill(Entry &entry, const QImage &image)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Raw pixels are used only while the spool writes to its file and this picture keeps the
        // spool within m_rawBytes; otherwise the picture is encoded.
        if (m_spool.onDisk() && m_spool.size() + image.sizeInBytes() <= m_rawBytes) {
            // As it is in memory: nothing to encode now or decode when the page is drawn.
            out << quint8('R') << qint32(image.width()) << qint32(image.height()) << qint32(image.format())
                << qint32(image.bytesPerLine());
            // The header is a tag byte and four qint32, 1 + 4 * 4 = 17 bytes, which is where
            // unspill expects the pixels to start.
            out.writeRawData(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
        } else {
            // A very long run: keep the scratch file small.
            out << quint8('E');
            QBuffer buffer(&bytes);
            // Append mode keeps the 'E' tag already streamed into bytes ahead of the encoded
            // picture.
            buffer.open(QIODevice::WriteOnly | QIODevice::Append);
            QImageWriter writer(&buffer, image.hasAlphaChannel() ? "png" : "jpg");
            writer.setQuality(image.hasAlphaChannel() ? -1 : spoolJpegQuality);
            // On an encode failure the entry keeps the image in memory with offset -1, so
            // picture() returns it without touching the spool.
            if (!writer.write(image)) {
                entry.image = image; // keep it rather than lose it
                return;
            }
        }
    }
    entry.offset = m_spool.append(bytes);
    entry.length = qint32(bytes.size());
}

QImage PicturePool::unspill(const QByteArray &bytes)
{
    // Everything after the 'E' tag is PNG or JPEG, and QImage detects which.
    if (bytes.startsWith('E'))
        return QImage::fromData(bytes.mid(1));
    QDataStream in(bytes);
    quint8 tag = 0;
    qint32 w = 0, h = 0, format = 0, stride = 0;
    in >> tag >> w >> h >> format >> stride;
    constexpr qsizetype header = 17;
    QImage image(w, h, QImage::Format(format));
    // A tag other than 'R', a format or size Qt refuses, a stride unlike the one written, or too
    // few bytes all give a null image, which read() reports through `whole`.
    if (tag != 'R' || image.isNull() || image.bytesPerLine() != stride || bytes.size() < header + image.sizeInBytes())
        return {};
    std::memcpy(image.bits(), bytes.constData() + header, size_t(image.sizeInBytes()));
    return image;
}

int PicturePool::add(const QImage &picture, QSizeF frameTwips, int fit)
{
    if (picture.isNull())
        return -1;
    const QSize size = preparedSize(picture.size(), frameTwips, fit);
    // The key pairs the source's cacheKey with the prepared size. The same picture in same-sized
    // frames shares one id; in frames of other sizes it gets one entry per size.
    const Key key{picture.cacheKey(), size.width(), size.height()};
    auto found = m_ids.find(key);
    if (found != m_ids.end()) {
        Entry &entry = m_entries[size_t(found->second)];
        // A spilled entry is prepared again on its second sighting and kept in memory from then
        // on; its spool bytes are no longer read.
        if (entry.image.isNull()) { // seen again: shared by several cards, so keep it at hand
            entry.image = prepare(picture, size);
            if (entry.image.isNull())
                throw std::bad_alloc();
        }
        return found->second;
    }
    Entry entry;
    const QImage prepared = prepare(picture, size);
    if (prepared.isNull()) // Qt's way of saying that the picture's memory was refused
        throw std::bad_alloc();
    // A prepared picture of at most 16 KiB stays in memory from the first sighting; a larger one
    // waits in the spool until seen again.
    if (prepared.sizeInBytes() <= keepInMemoryBytes)
        entry.image = prepared;
    else
        spill(entry, prepared);
    // Ids are positions in m_entries, handed out in order from 0.
    const int id = int(m_entries.size());
    m_entries.push_back(std::move(entry));
    m_ids.emplace(key, id);
    return id;
}

QImage PicturePool::picture(int id) const
{
    if (id < 0 || size_t(id) >= m_entries.size())
        return {};
    const Entry &entry = m_entries[size_t(id)];
    // An image held in memory, or one never spilled (offset -1), is returned as it stands.
    if (!entry.image.isNull() || entry.offset < 0)
        return entry.image;
    return unspill(m_spool.read(entry.offset, entry.length));
}

// ---------------------------------------------------------------- DocumentStore

DocumentStore::DocumentStore() : m_pictures(std::make_unique<PicturePool>(m_spool)) {}

DocumentStore::~DocumentStore() = default;

// Each distinct name is stored once and keeps the index of its first appearance, so a record
// carries a qint32 instead of the string.
int DocumentStore::nameIndex(const QString &name)
{
    auto found = m_nameIndexes.constFind(name);
    if (found != m_nameIndexes.constEnd())
        return *found;
    m_names.append(name);
    m_nameIndexes.insert(name, int(m_names.size() - 1));
    return int(m_names.size() - 1);
}

namespace {
void writeFont(QDataStream &out, const Font &font)
{
    out << font.name() << font.size() << font.bold() << font.italic() << font.underline();
}

Font readFont(QDataStream &in)
{
    QString name;
    float size = 10.0f;
    bool bold = false, italic = false, underline = false;
    in >> name >> size >> bold >> italic >> underline;
    // Font refuses sizes of 0 or less, so such a size, or NaN (for which size > 0 is false), is
    // read back as 10.
    return Font(name, size > 0 ? size : 10.0f, bold, italic, underline);
}
} // namespace

Placement DocumentStore::write(const std::vector<std::unique_ptr<Control>> &controls)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Floating-point fields go out as 4 bytes; read() sets the same precision, or its float
        // reads would fall out of step.
        out.setFloatingPointPrecision(QDataStream::SinglePrecision);
        out << qint32(controls.size());
        for (const auto &control : controls) {
            // The fields every kind shares come first; the switch then adds the kind's own fields
            // in the order read() takes them.
            out << qint32(nameIndex(control->name())) << quint8(control->kind()) << control->visible()
                << control->left() << control->top() << control->width() << control->height();
            switch (control->kind()) {
            case Control::Kind::Label: {
                const auto &label = static_cast<const Label &>(*control);
                out << label.caption() << label.foreColor() << qint32(label.alignment());
                writeFont(out, label.font());
                break;
            }
            case Control::Kind::Image: {
                const auto &image = static_cast<const Image &>(*control);
                // The pool stores the picture prepared for this frame's size and fit; only the
                // returned id goes into the record.
                const int id =
                    m_pictures->add(image.picture(), QSizeF(image.width(), image.height()), image.pictureFit());
                out << qint32(id) << qint32(image.pictureFit()) << qint32(image.outlineStyle()) << image.outlineColor()
                    << image.outlineWeight() << qint32(image.backStyle()) << image.backColor()
                    << QrCode::isSymbol(image.picture());
                break;
            }
            case Control::Kind::Barcode: {
                const auto &barcode = static_cast<const Barcode &>(*control);
                out << barcode.caption();
                writeFont(out, barcode.font());
                break;
            }
            // A SubReport carries only the shared fields.
            case Control::Kind::SubReport: break;
            }
        }
    }
    Placement placement;
    placement.offset = m_spool.append(bytes);
    placement.length = qint32(bytes.size());
    return placement;
}

std::vector<ControlSnapshot> DocumentStore::read(const Placement &placement, bool *whole) const
{
    const QByteArray bytes = m_spool.read(placement.offset, placement.length);
    // A short spool read marks the Detail as not whole before any parsing.
    bool complete = bytes.size() == placement.length;
    QDataStream in(bytes);
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    qint32 count = 0;
    in >> count;
    std::vector<ControlSnapshot> controls;
    // The count comes from the record; a negative one reserves nothing and the loop runs zero
    // times.
    controls.reserve(size_t(std::max(0, count)));
    // The loop stops at the first stream error, so a cut-off record shows as fewer controls than
    // count.
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        ControlSnapshot c;
        qint32 nameIdx = 0;
        quint8 kind = 0;
        float left = 0, top = 0, width = 0, height = 0;
        in >> nameIdx >> kind >> c.visible >> left >> top >> width >> height;
        // An index outside the name table gives an empty name.
        c.name = m_names.value(nameIdx);
        c.kind = Control::Kind(kind);
        c.rect = QRectF(left, top, width, height);
        switch (c.kind) {
        case Control::Kind::Label: {
            qint32 alignment = 0;
            in >> c.caption >> c.foreColor >> alignment;
            c.alignment = alignment;
            c.font = readFont(in);
            break;
        }
        case Control::Kind::Image: {
            qint32 id = -1, fit = 1, outline = 0, backStyle = 0;
            in >> id >> fit >> outline >> c.outlineColor >> c.outlineWeight >> backStyle >> c.backColor >> c.symbol;
            c.picture = m_pictures->picture(id);
            // A picture id that comes back null marks the Detail as not whole; id -1 means no
            // picture and does not.
            complete = complete && (id < 0 || !c.picture.isNull());
            c.pictureFit = fit;
            c.outlineStyle = outline;
            c.backStyle = backStyle;
            break;
        }
        case Control::Kind::Barcode:
            in >> c.caption;
            c.font = readFont(in);
            break;
        case Control::Kind::SubReport: break;
        }
        controls.push_back(std::move(c));
    }
    if (whole)
        *whole = complete && in.status() == QDataStream::Ok && qint32(controls.size()) == count;
    return controls;
}

} // namespace reports
