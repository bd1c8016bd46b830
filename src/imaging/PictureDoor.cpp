#include "imaging/PictureDoor.h"

#include "platform/SystemReason.h"

#include "imaging/JpegDecoder.h"
#include "imaging/Metafiles.h"
#include "imaging/PictureCaps.h"
#include "imaging/PictureWork.h"
#include "imaging/PngDecoder.h"
#include "imaging/standin/ImageHeaders.h"
#include "imaging/standin/Metafile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace imaging {

namespace {

constexpr qint64 MiB = 1024 * 1024;

const char *const notRead = "Gambar tidak dapat dibaca: %1 (bukan gambar yang dikenal)";
const char *const damagedPhoto = "Gambar rusak atau tidak lengkap, silakan pilih gambar yang lain: %1";
const char *const notPicked = "File ini bukan gambar yang dapat dibaca, gambar tidak diganti:\n%1";

// Every door, its bytes and its messages.
const PictureDoor::Row doors[] = {
    {Door::Photo, 64 * MiB, "File gambar lebih dari 64 MB dan tidak dibuka: %1", notRead, damagedPhoto, false},
    {Door::Paste, 64 * MiB, "Gambar dari clipboard lebih dari 64 MB dan tidak dibuka", notRead, damagedPhoto, false},
    {Door::PhotoFolder, 16 * MiB, "File gambar lebih dari 16 MB dan tidak diimpor: %1", notRead, damagedPhoto, false},
    {Door::Wallpaper, 64 * MiB, "File gambar lebih dari 64 MB dan tidak dibuka: %1", notRead, notRead, false},
    {Door::Element, 32 * MiB, "File gambar lebih dari 32 MB, gambar tidak diganti:\n%1", notPicked, notPicked, true},
    {Door::FrontBackground, 1002400, "Size File Background Tidak boleh lebih dari 1 MB ( 1000 KB )", notPicked,
     notPicked, false},
    {Door::BackBackground, 1002400, "Size File Photo Tidak boleh lebih dari 1 MB (1000 KB)", notPicked, notPicked,
     false},
    {Door::DesignerImage, 64 * MiB, "File gambar lebih dari 64 MB dan tidak dibuka: %1", notRead, notRead, true},
    {Door::CardPhoto, 64 * MiB, "File gambar lebih dari 64 MB dan tidak dibuka: %1", notRead, damagedPhoto, false},
    {Door::Loader, 64 * MiB, "File gambar lebih dari 64 MB dan tidak dibuka: %1", notRead, notRead, true},
};

// Formats of pictures this program does not take, known by their first bytes and refused by
// their names.
struct Foreign
{
    const char *name;
    qsizetype at;
    const char *magic;
    qsizetype length;
};
const Foreign foreignFormats[] = {
    {"WebP", 8, "WEBP", 4},
    {"HEIF/AVIF", 4, "ftyp", 4},
    {"JPEG 2000", 0, "\0\0\0\x0CjP  ", 8},
    {"JPEG 2000", 0, "\xFF\x4F\xFF\x51", 4},
    {"JPEG XL", 0, "\xFF\x0A", 2},
    {"JPEG XL", 0, "\0\0\0\x0CJXL ", 8},
    {"Photoshop", 0, "8BPS", 4},
    {"PDF", 0, "%PDF", 4},
    {"OpenEXR", 0, "\x76\x2F\x31\x01", 4},
    {"QOI", 0, "qoif", 4},
};

// The name of the first element of an XML document, past its byte-order mark, declaration,
// comments, processing instructions, document type and blanks; empty for anything else.
QByteArray rootElement(const QByteArray &bytes)
{
    const char *d = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const auto after = [&](const char *end) {
        const qsizetype found = bytes.indexOf(end, at);
        return found < 0 ? n : found + qsizetype(std::strlen(end));
    };
    while (at < n) {
        const char c = d[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++at;
        } else if (c != '<' || at + 1 >= n) {
            return {};
        } else if (d[at + 1] == '?') {
            at = after("?>");
        } else if (bytes.mid(at, 4) == "<!--") {
            at = after("-->");
        } else if (d[at + 1] == '!') { // a document type, its internal subset in brackets
            const qsizetype close = bytes.indexOf('>', at);
            const qsizetype open = bytes.indexOf('[', at);
            if (open >= 0 && (close < 0 || open < close)) {
                at = bytes.indexOf(']', open);
                if (at < 0)
                    return {};
            }
            at = after(">");
        } else {
            qsizetype end = ++at;
            while (end < n && !std::strchr(" \t\r\n/>", d[end]))
                ++end;
            const QByteArray name = bytes.mid(at, end - at);
            const qsizetype colon = name.lastIndexOf(':');
            return colon >= 0 ? name.mid(colon + 1) : name;
        }
    }
    return {};
}

// A TGA has no mark at its start: its header's fields each within their few values, or the
// footer of a version 2 file.
bool looksLikeTga(const QByteArray &bytes)
{
    if (bytes.size() >= 26 && bytes.endsWith(QByteArray("TRUEVISION-XFILE.\0", 18)))
        return true;
    if (bytes.size() < 18)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const int mapType = p[1], type = p[2], depth = p[16];
    const bool typeKnown = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    const bool mapped = type == 1 || type == 9;
    return (mapType == 0 || mapType == 1) && typeKnown && mapped == (mapType == 1) &&
           (depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32) &&
           qFromLittleEndian<quint16>(p + 12) > 0 && qFromLittleEndian<quint16>(p + 14) > 0 && (p[17] & 0xC0) == 0;
}

QString foreignName(const QByteArray &bytes)
{
    for (const Foreign &f : foreignFormats)
        if (bytes.size() >= f.at + f.length && std::memcmp(bytes.constData() + f.at, f.magic, size_t(f.length)) == 0)
            return QLatin1String(f.name);
    if (rootElement(bytes) == "svg")
        return QStringLiteral("SVG");
    if (looksLikeTga(bytes))
        return QStringLiteral("TGA");
    return {};
}

enum class Kind { None, Bmp, Gif, Jpeg, Png, Tiff, Icon, Metafile };

Kind kindOf(const QByteArray &d)
{
    auto starts = [&](const char *s, qsizetype n) {
        return d.size() >= n && std::memcmp(d.constData(), s, size_t(n)) == 0;
    };
    if (starts("BM", 2))
        return Kind::Bmp;
    if (starts("GIF87a", 6) || starts("GIF89a", 6))
        return Kind::Gif;
    if (starts("\xFF\xD8\xFF", 3))
        return Kind::Jpeg;
    if (starts("\x89PNG\r\n\x1a\n", 8))
        return Kind::Png;
    if (starts("II*\0", 4) || starts("MM\0*", 4))
        return Kind::Tiff;
    // Type 1 icons, type 2 cursors (the high byte of the type is not read); a TGA of true
    // colours starts alike, with no images where an icon file counts its images.
    if (starts("\0\0", 2) && d.size() >= 6 && (d[2] == 1 || d[2] == 2) &&
        !(d[2] == 2 && d[4] == 0 && d[5] == 0 && looksLikeTga(d)))
        return Kind::Icon;
    if (standin::Metafile::looksLikeWmf(d) || standin::Metafile::looksLikeEmf(d))
        return Kind::Metafile;
    return Kind::None;
}

QString filled(const char *text, const QString &file)
{
    const QString t = QString::fromUtf8(text);
    return t.contains(QLatin1String("%1")) ? t.arg(file) : t;
}

// Qt's decoders give a picture for a file cut short or damaged inside (the missing part grey)
// and only log a warning. Those warnings are counted while this thread reads a picture;
// everything else goes on to the previous handler.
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

// An uncompressed bitmap shorter than its rows need was cut short.
bool bitmapComplete(const QByteArray &bytes)
{
    if (bytes.size() < 34)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const quint32 headerSize = qFromLittleEndian<quint32>(p + 14);
    const quint32 compression = qFromLittleEndian<quint32>(p + 30);
    if (headerSize < 40 || (compression != 0 && compression != 3))
        return true; // other layouts are left to the decoder
    const qint64 offset = qFromLittleEndian<quint32>(p + 10);
    const qint64 width = qFromLittleEndian<qint32>(p + 18);
    const qint64 height = qAbs(qint64(qFromLittleEndian<qint32>(p + 22)));
    const qint64 bits = qFromLittleEndian<quint16>(p + 28);
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    return bytes.size() >= offset + height * rowBytes;
}

// A bitmap stored from its top row down (a negative height, as many programs write it) laid
// out from the bottom up as Qt's reader wants it; the bytes as they are for any other.
QByteArray bottomUp(const QByteArray &bytes)
{
    if (bytes.size() < 34)
        return bytes;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const quint32 headerSize = qFromLittleEndian<quint32>(p + 14);
    const qint64 height = qFromLittleEndian<qint32>(p + 22);
    const quint32 compression = qFromLittleEndian<quint32>(p + 30);
    if (headerSize < 40 || height >= 0 || height < -PictureCaps::MaxSide || (compression != 0 && compression != 3))
        return bytes;
    const qint64 offset = qFromLittleEndian<quint32>(p + 10);
    const qint64 width = qFromLittleEndian<qint32>(p + 18);
    const qint64 rowBytes = (width * qFromLittleEndian<quint16>(p + 28) + 31) / 32 * 4;
    const qint64 rows = -height;
    if (width <= 0 || width > PictureCaps::MaxSide || offset > bytes.size() || rowBytes * rows > bytes.size() - offset)
        return bytes; // left to the reader and the completeness check
    QByteArray flipped = bytes;
    char *out = flipped.data() + offset;
    for (qint64 y = 0; y < rows; ++y)
        std::memcpy(out + y * rowBytes, bytes.constData() + offset + (rows - 1 - y) * rowBytes, size_t(rowBytes));
    qToLittleEndian<qint32>(qint32(rows), flipped.data() + 22);
    return flipped;
}

PictureDoor::Opened refusal(PictureDoor::Reason reason, const QString &text)
{
    PictureDoor::Opened o;
    o.outcome = PictureDoor::Outcome::Refused;
    o.reason = reason;
    o.text = text;
    return o;
}

PictureDoor::Opened picture(const QImage &image)
{
    PictureDoor::Opened o;
    o.outcome = PictureDoor::Outcome::Picture;
    o.reason = PictureDoor::Reason::None;
    o.picture = image;
    return o;
}

PictureDoor::Opened openJpeg(const PictureDoor::Row &row, const QByteArray &bytes, const QString &shown,
                             const PictureDoor::Options &options)
{
    QSize declared;
    const JpegDecoder::Result r = JpegDecoder::decode(
        bytes,
        [&](const JpegDecoder::Header &h) {
            declared = h.size;
            if (h.components != 1 && h.components != 3 && h.components != 4)
                return 0;
            return PictureDoor::scaleFor(h.size, options.cover);
        },
        options.upright);
    PictureDoor::Opened o;
    switch (r.outcome) {
    case JpegDecoder::Outcome::Picture:
        o = picture(r.image);
        o.orientation = r.orientation;
        break;
    case JpegDecoder::Outcome::TooLarge:
        o = declared.isEmpty() || r.header.components > 4
                ? refusal(PictureDoor::Reason::NotAPicture, filled(row.notAPicture, shown))
                : refusal(PictureDoor::Reason::TooLarge, PictureDoor::tooLargeText(declared, shown));
        break;
    case JpegDecoder::Outcome::TooManyScans:
    case JpegDecoder::Outcome::TooMuchWork:
        o = refusal(PictureDoor::Reason::TooMuchWork, PictureDoor::tooMuchWorkText(r.why, shown));
        break;
    case JpegDecoder::Outcome::Damaged: o = refusal(PictureDoor::Reason::Damaged, filled(row.damaged, shown)); break;
    case JpegDecoder::Outcome::OutOfMemory:
        o = refusal(PictureDoor::Reason::OutOfMemory,
                    QStringLiteral("Memori tidak cukup untuk membuka gambar: %1").arg(shown));
        break;
    case JpegDecoder::Outcome::NotJpeg:
        o = refusal(PictureDoor::Reason::NotAPicture, filled(row.notAPicture, shown));
        break;
    }
    o.declared = declared;
    return o;
}

QString pngChunksText()
{
    return QStringLiteral("berkas PNG ini terdiri atas lebih dari %1 bagian").arg(PngDecoder::MaxChunks);
}

// The image of an icon file that Qt's reader reads (its first), when it is a PNG: given to
// the PNG decoder instead, with its limits.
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

PictureDoor::Opened openPng(const PictureDoor::Row &row, const QByteArray &bytes, const QString &shown,
                            const PictureDoor::Options &options)
{
    const PngDecoder::Result r =
        PngDecoder::decode(bytes, [&](QSize size) { return PictureDoor::scaleFor(size, options.cover); });
    PictureDoor::Opened o;
    switch (r.outcome) {
    case PngDecoder::Outcome::Picture: o = picture(r.image); break;
    case PngDecoder::Outcome::TooLarge:
        o = refusal(PictureDoor::Reason::TooLarge, PictureDoor::tooLargeText(r.declared, shown));
        break;
    case PngDecoder::Outcome::TooMuchWork:
        o = refusal(PictureDoor::Reason::TooMuchWork, PictureDoor::tooMuchWorkText(pngChunksText(), shown));
        break;
    case PngDecoder::Outcome::Damaged: o = refusal(PictureDoor::Reason::Damaged, filled(row.damaged, shown)); break;
    case PngDecoder::Outcome::OutOfMemory:
        o = refusal(PictureDoor::Reason::OutOfMemory,
                    QStringLiteral("Memori tidak cukup untuk membuka gambar: %1").arg(shown));
        break;
    case PngDecoder::Outcome::NotPng: o = refusal(PictureDoor::Reason::NotAPicture, filled(row.notAPicture, shown));
    }
    o.declared = r.declared;
    return o;
}

// Bytes of no format this program takes: named when they are a picture of another format.
PictureDoor::Opened unknownRefused(const PictureDoor::Row &row, const QByteArray &bytes, const QString &shown)
{
    const QString name = foreignName(bytes);
    return name.isEmpty()
               ? refusal(PictureDoor::Reason::NotAPicture, filled(row.notAPicture, shown))
               : refusal(
                     PictureDoor::Reason::Foreign,
                     QStringLiteral("Gambar berformat %1 tidak dapat dipakai dan tidak dibuka: %2").arg(name, shown));
}

// Bitmaps, GIF, TIFF and icons through Qt's readers, after the checks of their headers: the
// GIF screen, the frames, pages, strips and images the file lists.
PictureDoor::Opened openWithQt(const PictureDoor::Row &row, Kind kind, const QByteArray &bytes, const QString &shown,
                               const PictureDoor::Options &options)
{
    if (kind == Kind::Gif) {
        // Readers draw every image on a canvas of the whole screen, whatever the first image says.
        const standin::ImageHeaders::Gif gif = standin::ImageHeaders::readGif(bytes);
        if (!gif.canvas.isEmpty() && !PictureCaps::gifCanvasWithinCaps(gif.canvas.width(), gif.canvas.height())) {
            PictureDoor::Opened o =
                refusal(PictureDoor::Reason::TooLarge, PictureDoor::tooLargeText(gif.canvas.size(), shown));
            o.declared = gif.canvas.size();
            return o;
        }
    }
    if (const QString excess = PictureWork::excess(bytes); !excess.isEmpty())
        return refusal(PictureDoor::Reason::TooMuchWork, PictureDoor::tooMuchWorkText(excess, shown));
    if (kind == Kind::Icon && !options.ownBitmapDecoders)
        if (const QByteArray png = firstIconPng(bytes); !png.isEmpty())
            return openPng(row, png, shown, options);
    static const char *const formats[] = {"", "bmp", "gif", "", "", "tiff", "ico", ""};
    QBuffer buffer;
    buffer.setData(kind == Kind::Bmp ? bottomUp(bytes) : bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, formats[int(kind)]);
    reader.setAutoTransform(options.upright);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        if (options.ownBitmapDecoders && (kind == Kind::Bmp || kind == Kind::Icon))
            return picture(QImage()); // left to the caller's own decoders and their checks
        return refusal(PictureDoor::Reason::NotAPicture, filled(row.notAPicture, shown));
    }
    const int bytesPerPixel = PictureCaps::bytesPerPixel(reader.imageFormat());
    if (!PictureCaps::withinCaps(size.width(), size.height(), bytesPerPixel) ||
        PictureDoor::scaleFor(size, QSize()) != 1) {
        PictureDoor::Opened o = refusal(PictureDoor::Reason::TooLarge, PictureDoor::tooLargeText(size, shown));
        o.declared = size;
        return o;
    }
    if (options.ownBitmapDecoders && (kind == Kind::Bmp || kind == Kind::Icon)) {
        PictureDoor::Opened o = picture(QImage());
        o.declared = size;
        return o;
    }
    QImage image;
    int warnings = 0;
    {
        DecoderWarnings counted;
        image = reader.read();
        warnings = counted.count();
    }
    PictureDoor::Opened o;
    if (image.isNull())
        o = refusal(PictureDoor::Reason::NotAPicture, filled(row.notAPicture, shown));
    else if (warnings > 0 || (kind == Kind::Bmp && !bitmapComplete(bytes)))
        o = refusal(PictureDoor::Reason::Damaged, filled(row.damaged, shown));
    else
        o = picture(image);
    o.declared = size;
    return o;
}

// A picture decoded for a door, kept for the next open of the same bytes on this thread. The
// bytes are held too, so that while kept they cannot change in place: the same data pointer
// is the same content.
struct HandedOver
{
    QByteArray bytes;
    PictureDoor::Opened opened;
};
thread_local HandedOver handedOver;

} // namespace

const PictureDoor::Row &PictureDoor::row(Door door)
{
    for (const Row &r : doors)
        if (r.door == door)
            return r;
    return doors[0];
}

int PictureDoor::scaleFor(QSize size, QSize cover)
{
    const qint64 w = size.width(), h = size.height();
    if (!PictureCaps::withinCaps(w, h))
        return 0;
    int scale = PictureCaps::decodeDivisor(w, h);
    if (((w + scale - 1) / scale) * ((h + scale - 1) / scale) > PictureCaps::MaxDecodedPixels)
        return 0;
    if (cover.isValid() && !cover.isEmpty())
        while (scale < 8 && w / (scale * 2) >= cover.width() && h / (scale * 2) >= cover.height())
            scale *= 2;
    return scale;
}

qint64 PictureDoor::workingBytes(const QByteArray &bytes, const Options &options)
{
    const Kind kind = kindOf(bytes);
    if (kind == Kind::Jpeg)
        return JpegDecoder::workingBytes(bytes,
                                         [&](const JpegDecoder::Header &h) { return scaleFor(h.size, options.cover); });
    if (kind == Kind::None || kind == Kind::Metafile)
        return 0;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    return size.isValid() ? qint64(size.width()) * size.height() * 4 * 2 : 0;
}

QString PictureDoor::tooLargeText(const QSize &declared, const QString &file)
{
    return QStringLiteral("Gambar terlalu besar (%1 x %2 titik) dan tidak dibuka, gambar tidak diganti:\n%3")
        .arg(declared.width())
        .arg(declared.height())
        .arg(file);
}

QString PictureDoor::tooMuchWorkText(const QString &why, const QString &file)
{
    return QStringLiteral("Gambar tidak dibuka karena %1; gambar tidak diganti:\n%2").arg(why, file);
}

PictureDoor::Opened PictureDoor::read(Door door, const QString &path, const Options &options)
{
    const Row &r = row(door);
    const QString shown = QDir::toNativeSeparators(path);
    // Only a regular file: a pipe or a device must not hang or flood the door.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return refusal(Reason::Missing, QStringLiteral("File tidak ditemukan: %1").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refusal(Reason::Unreadable,
                       QStringLiteral("File tidak dapat dibuka: %1 (%2)").arg(shown, SystemReason::fromFile(file)));
    // No more than the file holds (a buffer of the whole cap would be touched for nothing),
    // and one byte past the cap to know a file over it.
    const qint64 size = file.size();
    // A file that says it is over the cap is refused by its size, before the cap's worth is read.
    if (size > r.maxBytes)
        return refusal(Reason::OverCap, filled(r.overCap, shown));
    // The file is looked at where it lies before it is read: a format this program does not
    // take, and a file whose structure already asks for too much work, are refused unread
    // (reading tens of megabytes into fresh memory costs more than the answer may).
    if (size > 0) {
        if (uchar *mapped = file.map(0, size)) {
            const QByteArray lying = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size);
            Opened early = picture(QImage()); // nothing decided yet
            const Kind kind = kindOf(lying);
            QString why;
            if (kind == Kind::None)
                early = unknownRefused(r, lying, shown);
            else if (kind == Kind::Metafile && !r.metafiles)
                early = refusal(Reason::NotAPicture, filled(r.notAPicture, shown));
            else if (kind == Kind::Jpeg && JpegDecoder::refusedFromItsStart(lying, size, &why))
                early = refusal(Reason::TooMuchWork, tooMuchWorkText(why, shown));
            else if (kind == Kind::Png && PngDecoder::chunks(mapped, size) > PngDecoder::MaxChunks)
                early = refusal(Reason::TooMuchWork, tooMuchWorkText(pngChunksText(), shown));
            file.unmap(mapped);
            if (early.refused())
                return early;
        }
    }
    const QByteArray bytes = file.read(size >= 0 && size <= r.maxBytes ? size + 1 : r.maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return refusal(Reason::Unreadable,
                       QStringLiteral("File tidak dapat dibuka: %1 (%2)").arg(shown, SystemReason::fromFile(file)));
    return open(door, bytes, shown, options);
}

PictureDoor::Opened PictureDoor::open(Door door, const QByteArray &bytes, const QString &shown, const Options &options)
{
    const Row &r = row(door);
    Opened o;
    if (!handedOver.bytes.isNull() && handedOver.bytes.constData() == bytes.constData() &&
        handedOver.bytes.size() == bytes.size() && bytes.size() <= r.maxBytes) {
        o = std::move(handedOver.opened);
        handedOver = HandedOver();
        o.bytes = bytes;
        return o;
    }
    handedOver = HandedOver();
    if (bytes.size() > r.maxBytes) {
        o = refusal(Reason::OverCap, filled(r.overCap, shown));
    } else {
        const Kind kind = kindOf(bytes);
        switch (kind) {
        case Kind::None: o = unknownRefused(r, bytes, shown); break;
        case Kind::Metafile:
            if (!r.metafiles) {
                o = refusal(Reason::NotAPicture, filled(r.notAPicture, shown));
            } else if (const QString refused = metafileRefusal(bytes, shown); !refused.isEmpty()) {
                o = refusal(Reason::TooMuchWork, refused);
            } else {
                o.outcome = Outcome::BeingDrawn;
                o.reason = Reason::None;
            }
            break;
        case Kind::Jpeg: o = openJpeg(r, bytes, shown, options); break;
        case Kind::Png: o = openPng(r, bytes, shown, options); break;
        default: o = openWithQt(r, kind, bytes, shown, options); break;
        }
    }
    o.bytes = bytes;
    if (options.handOver && o.outcome == Outcome::Picture && !bytes.isEmpty())
        handedOver = HandedOver{bytes, o};
    return o;
}

} // namespace imaging
