#include "imaging/QtPictures.h"

#include "imaging/PictureCaps.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

namespace imaging::QtPictures {

namespace {

const char *formatOf(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Bmp: return "bmp";
    case PictureKind::Gif: return "gif";
    case PictureKind::Tiff: return "tiff";
    case PictureKind::Icon: return "ico";
    default: return "";
    }
}

// Qt's decoders give a picture for a file cut short or damaged inside (the missing part grey)
// and only log a warning. Those warnings are counted for the thread that reads a picture, on
// the counter its read set up; everything else goes on to the previous handler. The handler
// is installed once and never changes after: the counting is the reading thread's own.
thread_local int *decoderWarnings = nullptr;
QtMessageHandler previousHandler = nullptr;

void countDecoderWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (decoderWarnings && type == QtWarningMsg && context.category &&
        qstrncmp(context.category, "qt.gui.imageio", 14) == 0) {
        ++*decoderWarnings;
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

class DecoderWarnings
{
public:
    DecoderWarnings()
    {
        static std::once_flag installed;
        std::call_once(installed, [] { previousHandler = qInstallMessageHandler(countDecoderWarnings); });
        decoderWarnings = &m_count;
    }
    ~DecoderWarnings() { decoderWarnings = nullptr; }
    DecoderWarnings(const DecoderWarnings &) = delete;
    DecoderWarnings &operator=(const DecoderWarnings &) = delete;
    int count() const { return m_count; }

private:
    int m_count = 0;
};

// What a bitmap's headers say of its rows: read once for the checks below. Only an
// uncompressed layout (or one of bit fields) with a header of 40 bytes or more is laid out so.
struct BitmapRows
{
    qint64 offset = 0; // of the first row
    qint64 width = 0;
    qint64 height = 0; // negative for rows stored from the top down
    qint64 rowBytes = 0;
};

std::optional<BitmapRows> bitmapRows(const QByteArray &bytes)
{
    if (bytes.size() < 34)
        return std::nullopt;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const quint32 headerSize = qFromLittleEndian<quint32>(p + 14);
    const quint32 compression = qFromLittleEndian<quint32>(p + 30);
    if (headerSize < 40 || (compression != 0 && compression != 3))
        return std::nullopt;
    BitmapRows rows;
    rows.offset = qFromLittleEndian<quint32>(p + 10);
    rows.width = qFromLittleEndian<qint32>(p + 18);
    rows.height = qFromLittleEndian<qint32>(p + 22);
    rows.rowBytes = (rows.width * qFromLittleEndian<quint16>(p + 28) + 31) / 32 * 4;
    return rows;
}

// An uncompressed bitmap shorter than its rows need was cut short.
bool bitmapComplete(const QByteArray &bytes)
{
    if (bytes.size() < 34)
        return false;
    const std::optional<BitmapRows> rows = bitmapRows(bytes);
    // Other layouts are left to the decoder.
    return !rows || bytes.size() >= rows->offset + qAbs(rows->height) * rows->rowBytes;
}

// A bitmap stored from its top row down (a negative height, as many programs write it) laid
// out from the bottom up as Qt's reader wants it; the bytes as they are for any other.
QByteArray bottomUp(const QByteArray &bytes)
{
    const std::optional<BitmapRows> layout = bitmapRows(bytes);
    if (!layout || layout->height >= 0 || layout->height < -PictureCaps::MaxSide)
        return bytes;
    const qint64 offset = layout->offset, rowBytes = layout->rowBytes, rows = -layout->height;
    if (layout->width <= 0 || layout->width > PictureCaps::MaxSide || offset > bytes.size() ||
        rowBytes * rows > bytes.size() - offset)
        return bytes; // left to the reader and the completeness check
    QByteArray flipped = bytes;
    char *out = flipped.data() + offset;
    for (qint64 y = 0; y < rows; ++y)
        std::memcpy(out + y * rowBytes, bytes.constData() + offset + (rows - 1 - y) * rowBytes, size_t(rowBytes));
    qToLittleEndian<qint32>(qint32(rows), flipped.data() + 22);
    return flipped;
}

} // namespace

Header header(PictureKind kind, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(kind == PictureKind::Bmp ? bottomUp(bytes) : bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, formatOf(kind));
    const QSize size = reader.size();
    const int bytesPerPixel = PictureCaps::bytesPerPixel(reader.imageFormat());
    // The reader's transformation is the orientation's turn; as the EXIF values number it.
    using T = QImageIOHandler::Transformation;
    int tag = 1;
    switch (int(reader.transformation())) {
    case T::TransformationMirror: tag = 2; break;
    case T::TransformationRotate180: tag = 3; break;
    case T::TransformationFlip: tag = 4; break;
    case T::TransformationFlipAndRotate90: tag = 5; break;
    case T::TransformationRotate90: tag = 6; break;
    case T::TransformationMirrorAndRotate90: tag = 7; break;
    case T::TransformationRotate270: tag = 8; break;
    default: break;
    }
    return {size, bytesPerPixel, tag};
}

Decoded decode(PictureKind kind, const QByteArray &bytes, bool upright)
{
    QBuffer buffer;
    buffer.setData(kind == PictureKind::Bmp ? bottomUp(bytes) : bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, formatOf(kind));
    reader.setAutoTransform(upright);
    Decoded decoded;
    int warnings = 0;
    {
        DecoderWarnings counted;
        decoded.image = reader.read();
        warnings = counted.count();
    }
    decoded.damaged = !decoded.image.isNull() && (warnings > 0 || (kind == PictureKind::Bmp && !bitmapComplete(bytes)));
    return decoded;
}

QByteArray firstIconPng(const QByteArray &bytes)
{
    if (bytes.size() < 22)
        return {};
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    if (qFromLittleEndian<quint16>(p + 4) == 0)
        return {};
    const qint64 length = qFromLittleEndian<quint32>(p + 6 + 8);
    const qint64 offset = qFromLittleEndian<quint32>(p + 6 + 12);
    if (offset > bytes.size() || length > bytes.size() - offset || length < 8 ||
        std::memcmp(p + offset, "\x89PNG\r\n\x1a\n", 8) != 0)
        return {};
    return bytes.mid(offset, length);
}

} // namespace imaging::QtPictures
