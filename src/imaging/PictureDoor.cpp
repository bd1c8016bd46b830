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
#include <QImageReader>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

using Kind = PictureDoor::Kind;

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

PictureDoor::Opened openJpeg(const PictureDoor::Row &row, const PictureDoor::Plan &plan, const QByteArray &bytes,
                             const QString &shown)
{
    // Decoded as its decoder planned it: at the plan's scale, turned as the plan read.
    const JpegDecoder::Result r = JpegDecoder::decode(bytes, plan.jpeg);
    PictureDoor::Opened o;
    switch (r.outcome) {
    case JpegDecoder::Outcome::Picture:
        o = picture(r.image);
        o.orientation = r.orientation;
        break;
    case JpegDecoder::Outcome::TooLarge:
        o = plan.declared.isEmpty() || r.header.components > 4
                ? refusal(PictureDoor::Reason::NotAPicture, filled(row.notAPicture, shown))
                : refusal(PictureDoor::Reason::TooLarge, PictureDoor::tooLargeText(plan.declared, shown));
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
    o.declared = plan.declared;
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

// Decoded at the plan's scale (its header read by the plan, its chunks counted).
PictureDoor::Opened openPng(const PictureDoor::Row &row, const PictureDoor::Plan &plan, const QByteArray &bytes,
                            const QString &shown)
{
    const PngDecoder::Result r = PngDecoder::decode(bytes, [&](QSize) { return plan.scale; });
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

// What Qt's reader of that format says of the header: its size and the bytes a pixel takes.
struct QtHeader
{
    QSize size;
    int bytesPerPixel = 4;
};

QtHeader qtHeader(Kind kind, const QByteArray &bytes)
{
    static const char *const formats[] = {"", "bmp", "gif", "", "", "tiff", "ico", ""};
    QBuffer buffer;
    buffer.setData(kind == Kind::Bmp ? bottomUp(bytes) : bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, formats[int(kind)]);
    return {reader.size(), PictureCaps::bytesPerPixel(reader.imageFormat())};
}

// The refusal the header of a bitmap, GIF, TIFF or icon file gives before Qt's readers decode
// it: the GIF screen, the frames, pages, strips and images the file lists, the size. A null
// refusal (not refused()) when none.
PictureDoor::Opened qtRefusal(const PictureDoor::Row &row, Kind kind, const QByteArray &bytes, const QString &shown,
                              const PictureDoor::Options &options, QSize *declared)
{
    if (kind == Kind::Gif) {
        // Readers draw every image on a canvas of the whole screen, whatever the first image says.
        const standin::ImageHeaders::Gif gif = standin::ImageHeaders::readGif(bytes);
        if (!gif.canvas.isEmpty() && !PictureCaps::gifCanvasWithinCaps(gif.canvas.width(), gif.canvas.height())) {
            *declared = gif.canvas.size();
            return refusal(PictureDoor::Reason::TooLarge, PictureDoor::tooLargeText(gif.canvas.size(), shown));
        }
    }
    if (const QString excess = PictureWork::excess(bytes); !excess.isEmpty())
        return refusal(PictureDoor::Reason::TooMuchWork, PictureDoor::tooMuchWorkText(excess, shown));
    const bool ownDecoders = options.ownBitmapDecoders && (kind == Kind::Bmp || kind == Kind::Icon);
    if (kind == Kind::Icon && !ownDecoders && !firstIconPng(bytes).isEmpty())
        return picture(QImage()); // the PNG inside, planned when it is opened
    const QtHeader header = qtHeader(kind, bytes);
    if (!header.size.isValid() || header.size.isEmpty())
        return ownDecoders ? picture(QImage()) // left to the caller's own decoders and their checks
                           : refusal(PictureDoor::Reason::NotAPicture, filled(row.notAPicture, shown));
    *declared = header.size;
    // Decoded whole by Qt's readers: within the pixel cap as they are.
    if (!PictureCaps::withinCaps(header.size.width(), header.size.height(), header.bytesPerPixel) ||
        PictureDoor::scaleFor(header.size, QSize()) != 1)
        return refusal(PictureDoor::Reason::TooLarge, PictureDoor::tooLargeText(header.size, shown));
    return picture(QImage());
}

// Bitmaps, GIF, TIFF and icons through Qt's readers, their headers checked by the plan.
PictureDoor::Opened openWithQt(const PictureDoor::Row &row, const PictureDoor::Plan &plan, const QByteArray &bytes,
                               const QString &shown, const PictureDoor::Options &options)
{
    const Kind kind = plan.kind;
    const bool ownDecoders = options.ownBitmapDecoders && (kind == Kind::Bmp || kind == Kind::Icon);
    if (kind == Kind::Icon && !ownDecoders)
        if (const QByteArray png = firstIconPng(bytes); !png.isEmpty()) {
            // Of the PNG inside, the plan is made now: its chunks counted, its size checked.
            const PictureDoor::Plan inner = PictureDoor::plan(row.door, png, shown, options);
            if (inner.refused.refused())
                return inner.refused;
            return openPng(row, inner, png, shown);
        }
    if (ownDecoders) {
        PictureDoor::Opened o = picture(QImage());
        o.declared = plan.declared;
        return o;
    }
    static const char *const formats[] = {"", "bmp", "gif", "", "", "tiff", "ico", ""};
    QBuffer buffer;
    buffer.setData(kind == Kind::Bmp ? bottomUp(bytes) : bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, formats[int(kind)]);
    reader.setAutoTransform(options.upright);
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
    o.declared = plan.declared;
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

PictureDoor::Plan PictureDoor::plan(Door door, const QByteArray &bytes, const QString &shown, const Options &options)
{
    const Row &r = row(door);
    Plan p;
    p.door = door;
    p.refused = picture(QImage()); // nothing refused yet
    if (bytes.size() > r.maxBytes) {
        p.refused = refusal(Reason::OverCap, filled(r.overCap, shown));
        return p;
    }
    p.kind = kindOf(bytes);
    const auto refuse = [&](const Opened &refused) {
        p.refused = refused;
        p.refused.declared = p.declared;
        return p;
    };
    switch (p.kind) {
    case Kind::None: return refuse(unknownRefused(r, bytes, shown));
    case Kind::Metafile:
        if (!r.metafiles)
            return refuse(refusal(Reason::NotAPicture, filled(r.notAPicture, shown)));
        if (const QString refused = metafileRefusal(bytes, shown); !refused.isEmpty())
            return refuse(refusal(Reason::TooMuchWork, refused));
        return p;
    case Kind::Jpeg: {
        // The turn is the tag's of one SHORT in the first EXIF block, read here once and handed
        // to the decoder, which reads no EXIF of its own. Its plan counts the segments and scans,
        // chooses the scale on the size as shown and the memory at that scale.
        p.tag = standin::ImageHeaders::jpegOrientation(bytes);
        p.jpeg = JpegDecoder::plan(
            bytes,
            [&](const JpegDecoder::Header &h) {
                if (h.components != 1 && h.components != 3 && h.components != 4)
                    return 0;
                return scaleFor(h.size, options.cover);
            },
            options.upright ? p.tag : 1);
        const JpegDecoder::Plan &jp = p.jpeg;
        p.declared = jp.header.size;
        p.components = jp.header.components;
        p.orientation = jp.orientation;
        p.upright = jp.shown;
        p.scale = jp.scale;
        p.workingBytes = jp.workingBytes;
        switch (jp.outcome) {
        case JpegDecoder::Outcome::Picture: return p;
        case JpegDecoder::Outcome::TooLarge:
            return refuse(p.declared.isEmpty() || p.components > 4
                              ? refusal(Reason::NotAPicture, filled(r.notAPicture, shown))
                              : refusal(Reason::TooLarge, tooLargeText(p.declared, shown)));
        case JpegDecoder::Outcome::TooManyScans:
        case JpegDecoder::Outcome::TooMuchWork:
            return refuse(refusal(Reason::TooMuchWork, tooMuchWorkText(jp.why, shown)));
        case JpegDecoder::Outcome::Damaged: return refuse(refusal(Reason::Damaged, filled(r.damaged, shown)));
        case JpegDecoder::Outcome::OutOfMemory:
            return refuse(
                refusal(Reason::OutOfMemory, QStringLiteral("Memori tidak cukup untuk membuka gambar: %1").arg(shown)));
        case JpegDecoder::Outcome::NotJpeg: return refuse(refusal(Reason::NotAPicture, filled(r.notAPicture, shown)));
        }
        return p;
    }
    case Kind::Png: {
        if (PngDecoder::chunks(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()) >
            PngDecoder::MaxChunks)
            return refuse(refusal(Reason::TooMuchWork, tooMuchWorkText(pngChunksText(), shown)));
        const standin::ImageHeaders::Png header = standin::ImageHeaders::readPng(bytes);
        if (header.size.isEmpty())
            return p; // the decoder tells what is wrong with it
        p.declared = p.upright = header.size;
        p.interlaced = header.interlaced;
        p.transparent = header.transparent;
        // Read row by row and shrunk as it is read, the memory follows the picture made; an
        // interlaced file is put together whole at its own size, which keeps the pixel cap,
        // and then shrunk.
        if (header.interlaced && scaleFor(header.size, QSize()) != 1)
            return refuse(refusal(Reason::TooLarge, tooLargeText(p.declared, shown)));
        p.scale = scaleFor(header.size, options.cover);
        if (p.scale == 0)
            return refuse(refusal(Reason::TooLarge, tooLargeText(p.declared, shown)));
        const qint64 w = header.size.width(), h = header.size.height(), s = p.scale;
        const qint64 made = ((w + s - 1) / s) * ((h + s - 1) / s) * 4;
        // The picture made, and either the whole one an interlaced file is put together in or
        // the row of the file (16-bit samples of four channels at most) and the row of sums a
        // picture shrunk as it is read takes.
        p.workingBytes = made + (header.interlaced ? (s > 1 ? w * h * 4 : 0) : w * 8 + (w + s - 1) / s * 16);
        return p;
    }
    default: {
        const Opened refused = qtRefusal(r, p.kind, bytes, shown, options, &p.declared);
        p.upright = p.declared;
        if (refused.refused())
            return refuse(refused);
        if (p.declared.isValid())
            p.workingBytes = qint64(p.declared.width()) * p.declared.height() * 4 * 2;
        return p;
    }
    }
}

namespace {

// Bytes read of a file's start before the rest: the headers the early checks read lie in them.
constexpr qint64 HeadBytes = 64 * 1024;
constexpr qint64 LargePage = 2 * 1024 * 1024;
// A PNG's rest is read in steps, its chunks counted after each.
constexpr qint64 PngStepBytes = 1024 * 1024;

// Reads `count` bytes at `at` of the file into `out`, as many calls as it takes: what was read
// (less at the file's end), or -1 with errno set.
qint64 readAt(int fd, char *out, qint64 at, qint64 count)
{
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, out + done, size_t(count - done), off_t(at + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

PictureDoor::FileBytes PictureDoor::readFile(Door door, const QString &path)
{
    const Row &r = row(door);
    const QString shown = QDir::toNativeSeparators(path);
    FileBytes out;
    const auto missing = [&] {
        out.refused = refusal(Reason::Missing, QStringLiteral("File tidak ditemukan: %1").arg(shown));
        return out;
    };
    const auto unreadable = [&](const QString &why) {
        out.bytes.clear();
        out.refused = refusal(Reason::Unreadable, QStringLiteral("File tidak dapat dibuka: %1 (%2)").arg(shown, why));
        return out;
    };
    const auto refused = [&](const Opened &o) {
        out.bytes.clear();
        out.refused = o;
        return out;
    };
    out.refused = picture(QImage());
    if (path.isEmpty())
        return missing();
    // Opened without waiting (a pipe would wait for a writer), and read only when a regular
    // file: a device must not hang or flood the door.
    Descriptor file;
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file.fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? missing() : unreadable(SystemReason::fromErrno(errno));
    struct stat info;
    if (::fstat(file.fd, &info) != 0)
        return unreadable(SystemReason::fromErrno(errno));
    if (!S_ISREG(info.st_mode))
        return missing();
    const qint64 size = info.st_size;
    // A file that says it is over the cap is refused by its size, before any of it is read.
    if (size > r.maxBytes)
        return refused(refusal(Reason::OverCap, filled(r.overCap, shown)));
    const QString changed = QStringLiteral("file berubah ketika dibaca");
    // Room for the file's own size and one byte more, to see a file that grew; pages not yet
    // read are not touched.
    out.bytes = QByteArray(size + 1, Qt::Uninitialized);
    if (out.bytes.isNull())
        return refused(
            refusal(Reason::OutOfMemory, QStringLiteral("Memori tidak cukup untuk membuka gambar: %1").arg(shown)));
    char *data = out.bytes.data();
    // A large file's buffer in large pages where the kernel gives them, as a large picture's
    // pixels are (FreshPicture): a fault for each small page costs more than reading into it.
    if (size + 1 >= 2 * LargePage) {
        const auto first = (reinterpret_cast<quintptr>(data) + LargePage - 1) & ~quintptr(LargePage - 1);
        const auto end = (reinterpret_cast<quintptr>(data) + quintptr(size) + 1) & ~quintptr(LargePage - 1);
        if (end > first)
            madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
    }
    qint64 have = readAt(file.fd, data, 0, qMin(size + 1, HeadBytes));
    if (have < 0)
        return unreadable(SystemReason::fromErrno(errno));
    if (have < qMin(size + 1, HeadBytes) && have != size)
        return unreadable(changed);
    // The start looked at before the rest is read: a format not taken, a JPEG whose header
    // already asks too much, a PNG of too many chunks are refused with the rest unread.
    {
        const QByteArray head = QByteArray::fromRawData(data, qMin(have, size));
        const Kind kind = kindOf(head);
        QString why;
        if (kind == Kind::None && head.size() > 0)
            return refused(unknownRefused(r, head, shown));
        if (kind == Kind::Metafile && !r.metafiles)
            return refused(refusal(Reason::NotAPicture, filled(r.notAPicture, shown)));
        if (kind == Kind::Jpeg && JpegDecoder::refusedFromItsStart(head, size, &why))
            return refused(refusal(Reason::TooMuchWork, tooMuchWorkText(why, shown)));
        while (kind == Kind::Png && have < size) {
            if (PngDecoder::chunks(reinterpret_cast<const uchar *>(data), have) > PngDecoder::MaxChunks)
                return refused(refusal(Reason::TooMuchWork, tooMuchWorkText(pngChunksText(), shown)));
            const qint64 step = qMin(PngStepBytes, size + 1 - have);
            const qint64 n = readAt(file.fd, data + have, have, step);
            if (n < 0)
                return unreadable(SystemReason::fromErrno(errno));
            have += n;
            if (n < step)
                break;
        }
    }
    if (have <= size) {
        const qint64 n = readAt(file.fd, data + have, have, size + 1 - have);
        if (n < 0)
            return unreadable(SystemReason::fromErrno(errno));
        have += n;
    }
    // Shorter or longer than it said when it was opened: being written, cut or replaced.
    if (have != size)
        return unreadable(changed);
    out.bytes.truncate(size);
    return out;
}

PictureDoor::Opened PictureDoor::read(Door door, const QString &path, const Options &options)
{
    FileBytes file = readFile(door, path);
    if (file.refused.refused())
        return file.refused;
    const QString shown = QDir::toNativeSeparators(path);
    return open(plan(door, file.bytes, shown, options), file.bytes, shown, options);
}

void PictureDoor::handOver(const Opened &opened)
{
    if (opened.outcome == Outcome::Picture && !opened.bytes.isEmpty())
        handedOver = HandedOver{opened.bytes, opened};
    else
        handedOver = HandedOver();
}

PictureDoor::Opened PictureDoor::open(const Plan &plan, const QByteArray &bytes, const QString &shown,
                                      const Options &options)
{
    const Row &r = row(plan.door);
    Opened o;
    if (!handedOver.bytes.isNull() && handedOver.bytes.constData() == bytes.constData() &&
        handedOver.bytes.size() == bytes.size() && bytes.size() <= r.maxBytes) {
        o = std::move(handedOver.opened);
        handedOver = HandedOver();
        o.bytes = bytes;
        return o;
    }
    handedOver = HandedOver();
    if (plan.refused.refused()) {
        o = plan.refused;
    } else {
        switch (plan.kind) {
        case Kind::None: o = unknownRefused(r, bytes, shown); break;
        case Kind::Metafile:
            o.outcome = Outcome::BeingDrawn;
            o.reason = Reason::None;
            break;
        case Kind::Jpeg: o = openJpeg(r, plan, bytes, shown); break;
        case Kind::Png: o = openPng(r, plan, bytes, shown); break;
        default: o = openWithQt(r, plan, bytes, shown, options); break;
        }
    }
    if (o.outcome == Outcome::Picture && !o.picture.isNull())
        o.scale = plan.scale;
    o.bytes = bytes;
    if (options.handOver && o.outcome == Outcome::Picture && !bytes.isEmpty())
        handedOver = HandedOver{bytes, o};
    return o;
}

} // namespace imaging
