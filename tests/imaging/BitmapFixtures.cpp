/*
 * Builds BMP, ICO and CUR file bytes in memory from an eight-colour test pattern, so decoder tests
 * can compare each decoded pixel with expectedPattern. patternIndex and patternColor define the
 * pattern, and paletteIndex folds it to two colours for 1-bit files. patternRows and patternRle
 * turn the pattern into stored pixel data. bmp wraps that data in headers, masks, a colour table
 * and offsets computed from what it built, and patternBmp fills a BmpSpec for the common cases.
 * iconDib and iconPng make single icon images, which iconFile packs behind a directory whose
 * entries point at each image in order.
 */
#include "BitmapFixtures.h"

#include "LittleEndian.h"

#include "imaging/SharedState.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

namespace fixtures {

namespace {

// Rounds a row's byte count up to a multiple of four, as stored BMP rows are padded; e.g. 5 pixels
// at 24 bits need 15 bytes and are stored in 16.
int storedRow(int bytesPerRow)
{
    return (bytesPerRow + 3) & ~3;
}

// Gives the index a palette file stores: the pattern mod 2 for 1-bit files, so only black and red
// appear, and mod 8 otherwise, which keeps 4- and 8-bit indices inside the eight written entries.
int paletteIndex(int bits, int x, int y)
{
    return patternIndex(x, y) % (bits == 1 ? 2 : 8);
}

// iconFile reads a PNG's width and height with this at offsets 16 and 20, inside the IHDR chunk
// that follows the signature.
quint32 be32(const QByteArray &b, int at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

} // namespace

// Yields 0 whenever SharedState::existing returns nothing, without asking for flags.
quint32 flagsOf(const imaging::standin::PicturePtr &pic)
{
    const auto state = imaging::SharedState::existing();
    return state ? state->flags(pic.get()) : 0;
}

// Steps one colour per column and three per row, wrapping at eight, so neighbouring rows differ;
// e.g. (2, 1) gives (2 + 3) % 8 = 5.
int patternIndex(int x, int y)
{
    return (x + 3 * y) % 8;
}

// Bit 0 of the index turns on red, bit 1 green and bit 2 blue; e.g. index 5 gives magenta (255, 0,
// 255).
QRgb patternColor(int index)
{
    return qRgb(index & 1 ? 255 : 0, index & 2 ? 255 : 0, index & 4 ? 255 : 0);
}

// Depths of 8 bits and fewer show palette entries, so the 1-bit fold applies; deeper files store
// the colour itself.
QRgb expectedPattern(int bits, int x, int y)
{
    return patternColor(bits <= 8 ? paletteIndex(bits, x, y) : patternIndex(x, y));
}

// Each row is zero-filled to its padded length before pixels are ORed or written into it, so
// padding bytes are always zero.
QByteArray patternRows(int bits, int width, int height, bool topDown, bool rgb565, quint8 alpha)
{
    QByteArray out;
    // Packed bits are rounded up to bytes, then to four; e.g. width 5 at 4 bits is 20 bits, which
    // is 3 bytes, stored as 4.
    const int rowLength = storedRow((width * bits + 7) / 8);
    for (int s = 0; s < height; ++s) {
        // Bottom-up files store the last image row first, so stored row s shows image row height -
        // 1 - s.
        const int y = topDown ? s : height - 1 - s;
        QByteArray row(rowLength, '\0');
        for (int x = 0; x < width; ++x) {
            const QRgb c = patternColor(patternIndex(x, y));
            const int idx = paletteIndex(bits, x, y);
            switch (bits) {
            // Eight pixels per byte, with the leftmost pixel in the high bit; the OR relies on the
            // zero-filled row.
            case 1: row[x / 8] = char(row[x / 8] | idx << (7 - x % 8)); break;
            // Even columns go in the high nibble, odd columns in the low one.
            case 4: row[x / 2] = char(row[x / 2] | (x % 2 ? idx : idx << 4)); break;
            case 8: row[x] = char(idx); break;
            case 16: {
                // Keeps the top 5 bits of red and blue, and 6 (5-6-5) or 5 (5-5-5) bits of green;
                // because channels are 0 or 255, white becomes 0xFFFF or 0x7FFF exactly.
                const quint16 v = rgb565 ? quint16((qRed(c) >> 3) << 11 | (qGreen(c) >> 2) << 5 | qBlue(c) >> 3)
                                         : quint16((qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3);
                // Written little-endian, low byte first.
                row[2 * x] = char(v & 0xFF);
                row[2 * x + 1] = char(v >> 8);
                break;
            }
            case 24:
            case 32: {
                const int n = bits / 8;
                // Pixels are stored as blue, green, red, and 32-bit pixels take the given alpha as
                // their fourth byte.
                row[n * x] = char(qBlue(c));
                row[n * x + 1] = char(qGreen(c));
                row[n * x + 2] = char(qRed(c));
                if (n == 4)
                    row[n * x + 3] = char(alpha);
                break;
            }
            }
        }
        out += row;
    }
    return out;
}

// Rows come out bottom-up; each ends with the escape pair 0,0, except the last row, which ends
// with 0,1 to end the bitmap.
QByteArray patternRle(int bits, int width, int height)
{
    QByteArray out;
    for (int s = 0; s < height; ++s) {
        const int y = height - 1 - s;
        int x = 0;
        if (width >= 3) { // a literal run of three pixels
            // Escape 0 with count 3 starts an absolute run. At 8 bits the three index bytes get a
            // zero pad byte so the run ends on a 16-bit boundary; at 4 bits three nibbles already
            // fill two bytes.
            out.append('\0').append('\3');
            if (bits == 8) {
                out.append(char(paletteIndex(8, 0, y))).append(char(paletteIndex(8, 1, y)));
                out.append(char(paletteIndex(8, 2, y))).append('\0');
            } else {
                out.append(char(paletteIndex(4, 0, y) << 4 | paletteIndex(4, 1, y)));
                out.append(char(paletteIndex(4, 2, y) << 4));
            }
            x = 3;
        }
        while (x < width) {
            if (bits == 8) {
                // At 8 bits each further pixel is an encoded run of count 1 followed by its index.
                out.append('\1').append(char(paletteIndex(8, x, y)));
                ++x;
            } else if (x + 1 < width) {
                // At 4 bits an encoded run of two alternates the two nibbles, here the two
                // neighbouring pixels.
                out.append('\2').append(char(paletteIndex(4, x, y) << 4 | paletteIndex(4, x + 1, y)));
                x += 2;
            } else {
                // A lone last pixel at 4 bits: count 1 uses only the high nibble.
                out.append('\1').append(char(paletteIndex(4, x, y) << 4));
                ++x;
            }
        }
        out.append('\0').append(s + 1 == height ? '\1' : '\0');
    }
    return out;
}

QByteArray bmp(const BmpSpec &spec)
{
    QByteArray header;
    const bool core = spec.headerSize == 12;
    if (core) {
        put32(header, 12);
        put16(header, quint16(spec.width));
        put16(header, quint16(spec.height));
        put16(header, 1);
        put16(header, quint16(spec.bits));
    } else {
        // The header's length is set by headerSize, not by the number of fields; e.g. 16 keeps
        // only size, width, height, planes and bits, while 108 zero-pads past the standard 40
        // bytes and the masks.
        header = QByteArray(spec.headerSize, '\0');
        QByteArray fields;
        put32(fields, quint32(spec.headerSize));
        put32(fields, quint32(spec.width));
        put32(fields, quint32(spec.height));
        put16(fields, 1);
        put16(fields, quint16(spec.bits));
        put32(fields, spec.compression);
        // A non-negative imageSize is written as given, even when it disagrees with the pixel
        // length.
        put32(fields, quint32(spec.imageSize >= 0 ? spec.imageSize : spec.pixels.size()));
        put32(fields, quint32(spec.xPelsPerMeter));
        put32(fields, 0);
        put32(fields, spec.colorsUsed);
        put32(fields, 0);
        // Headers larger than 40 bytes carry the masks inside them, and the replace below clips
        // them to the header length.
        if (spec.headerSize > 40)
            for (quint32 m : spec.masks)
                put32(fields, m);
        header.replace(0, qMin(header.size(), fields.size()), fields.left(header.size()));
    }
    // For headers of 40 bytes or fewer, the masks follow the header, before the colour table.
    if (!core && spec.headerSize <= 40)
        for (quint32 m : spec.masks)
            put32(header, m);
    // An explicit paletteEntries wins, then a non-zero colorsUsed, then 2^bits for palette depths;
    // e.g. 4 bits with neither set writes 16 entries.
    const int entries = spec.paletteEntries >= 0 ? spec.paletteEntries
                        : spec.colorsUsed        ? int(spec.colorsUsed)
                        : spec.bits <= 8         ? 1 << spec.bits
                                                 : 0;
    for (int i = 0; i < entries; ++i) {
        // Entries cycle through the eight pattern colours; core headers use 3-byte entries, the
        // others 4 bytes with a trailing zero.
        const QRgb c = patternColor(i % 8);
        header.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
        if (!core)
            header.append('\0');
    }
    header.append(QByteArray(spec.gap, '\xEE'));
    QByteArray file("BM");
    // 14 is the file header's own length, so the offset field points just past the header, table
    // and gap.
    put32(file, quint32(14 + header.size() + spec.pixels.size()));
    put32(file, 0);
    put32(file, quint32(14 + header.size()));
    return file + header + spec.pixels;
}

QByteArray patternBmp(int headerSize, int bits, quint32 compression, int width, int height)
{
    BmpSpec s;
    s.headerSize = headerSize;
    s.bits = bits;
    s.compression = compression;
    s.width = width;
    s.height = height;
    // RLE data is always built bottom-up; other compressions get padded rows that are top-down for
    // a negative height, with 5-6-5 pixels only for 16-bit bit fields.
    if (compression == 1 || compression == 2)
        s.pixels = patternRle(bits, width, height);
    else
        s.pixels = patternRows(bits, width, qAbs(height), height < 0, compression == 3 && bits == 16);
    if (compression == 3)
        s.masks = bits == 16 ? QList<quint32>{0xF800, 0x07E0, 0x001F} : QList<quint32>{0xFF0000, 0xFF00, 0xFF};
    return bmp(s);
}

// The directory is a 6-byte header plus 16 bytes per image, and the images follow in the same
// order; e.g. with two images the first offset is 6 + 32 = 38.
QByteArray iconFile(int type, const QList<IconImage> &images)
{
    QByteArray out;
    put16(out, 0);
    put16(out, quint16(type));
    put16(out, quint16(images.size()));
    qint64 offset = 6 + 16 * images.size();
    for (const IconImage &img : images) {
        int w = 0, h = 0;
        // A DIB's height field counts colour and mask rows together, so it is halved.
        if (img.data.startsWith("\x89PNG")) {
            w = int(be32(img.data, 16));
            h = int(be32(img.data, 20));
        } else if (img.data.size() >= 12) {
            w = qFromLittleEndian<qint32>(img.data.constData() + 4);
            h = qFromLittleEndian<qint32>(img.data.constData() + 8) / 2;
        }
        // Sizes of 256 and over are written as 0 in the one-byte fields; the colour count and
        // reserved bytes stay 0.
        out.append(char(w >= 256 ? 0 : w)).append(char(h >= 256 ? 0 : h)).append('\0').append('\0');
        put16(out, img.planesOrHotX);
        put16(out, img.bitsOrHotY);
        put32(out, quint32(img.data.size()));
        put32(out, quint32(offset));
        offset += img.data.size();
    }
    for (const IconImage &img : images)
        out += img.data;
    return out;
}

// The height is doubled for the AND mask, the 24 zero bytes cover compression through important
// colours, palette depths get a full 2^bits table, and the colour rows are bottom-up.
QByteArray iconDib(int bits, int width, int height, quint8 alpha, bool maskLeftColumn)
{
    QByteArray out;
    put32(out, 40);
    put32(out, quint32(width));
    put32(out, quint32(2 * height));
    put16(out, 1);
    put16(out, quint16(bits));
    out.append(QByteArray(24, '\0'));
    if (bits <= 8) {
        for (int i = 0; i < (1 << bits); ++i) {
            const QRgb c = patternColor(i % 8);
            out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
        }
    }
    out += patternRows(bits, width, height, false, false, alpha);
    // Mask rows hold 1 bit per pixel, padded to four bytes; maskLeftColumn sets the high bit of
    // byte 0, which is column 0.
    const int maskRow = storedRow((width + 7) / 8);
    for (int s = 0; s < height; ++s) {
        QByteArray row(maskRow, '\0');
        if (maskLeftColumn)
            row[0] = char(0x80);
        out += row;
    }
    return out;
}

QByteArray iconPng(int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, x == 0 ? 0u : patternColor(patternIndex(x, y)));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(img);
    return out;
}

} // namespace fixtures
