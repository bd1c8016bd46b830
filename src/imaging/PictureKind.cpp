#include "imaging/PictureKind.h"

#include "imaging/standin/Metafile.h"

#include <QtEndian>

#include <cstring>

namespace imaging {

namespace {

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

} // namespace

PictureKind pictureKind(const QByteArray &d)
{
    auto starts = [&](const char *s, qsizetype n) {
        return d.size() >= n && std::memcmp(d.constData(), s, size_t(n)) == 0;
    };
    if (starts("BM", 2))
        return PictureKind::Bmp;
    if (starts("GIF87a", 6) || starts("GIF89a", 6))
        return PictureKind::Gif;
    if (starts("\xFF\xD8\xFF", 3))
        return PictureKind::Jpeg;
    if (starts("\x89PNG\r\n\x1a\n", 8))
        return PictureKind::Png;
    // Classic TIFF, and BigTIFF (version 43, 64-bit offsets), which scanners and editors write
    // for pages past 4 GB and some for any page.
    if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4))
        return PictureKind::Tiff;
    // Type 1 icons, type 2 cursors (the high byte of the type is not read); a TGA of true
    // colours starts alike, with no images where an icon file counts its images.
    if (starts("\0\0", 2) && d.size() >= 6 && (d[2] == 1 || d[2] == 2) &&
        !(d[2] == 2 && d[4] == 0 && d[5] == 0 && looksLikeTga(d)))
        return PictureKind::Icon;
    if (standin::Metafile::looksLikeWmf(d) || standin::Metafile::looksLikeEmf(d))
        return PictureKind::Metafile;
    return PictureKind::None;
}

QString foreignPictureFormat(const QByteArray &bytes)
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

} // namespace imaging
