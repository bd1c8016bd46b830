/*
 * Decodes a packed bitmap, held as 32-bit words, into a QImage, and packs a QImage back into that
 * form. readHeader takes the header fields from fixed word positions. CreatePicture checks them,
 * works out the colour count, row stride and where the pixels start, then copies each row,
 * reversing bottom-up ones. Each call leaves its outcome in LastError and LastDescription.
 */
#include "students/DirectShowDIB.h"

#include <cstring>

namespace {
constexpr qint32 kInvalidParameter = 87; // the platform's ERROR_INVALID_PARAMETER
constexpr int kHeaderBytes = 40;

struct Header
{
    qint32 size = 0;
    qint32 width = 0;
    qint32 height = 0;
    quint16 planes = 0;
    quint16 bitCount = 0;
    quint32 compression = 0;
    quint32 clrUsed = 0;
};

Header readHeader(const QList<qint32> &dib)
{
    Header h;
    h.size = dib.at(0);
    h.width = dib.at(1);
    h.height = dib.at(2);
    // Word 3 holds the plane count in its low 16 bits and the bit count in its high 16 bits; word
    // 8 is the colour count.
    h.planes = quint16(quint32(dib.at(3)) & 0xFFFF);
    h.bitCount = quint16(quint32(dib.at(3)) >> 16);
    h.compression = quint32(dib.at(4));
    h.clrUsed = quint32(dib.at(8));
    return h;
}
} // namespace

DirectShowDIB &DirectShowDIB::instance()
{
    static DirectShowDIB shared;
    return shared;
}

QString DirectShowDIB::describe(const QString &step, qint32 code)
{
    // For example, code 87 gives the step followed by "00000057 (87)", and -1 gives "FFFFFFFF
    // (-1)".
    return step + QStringLiteral("%1").arg(quint32(code), 8, 16, QLatin1Char('0')).toUpper() +
           QStringLiteral(" (%1)").arg(code);
}

QImage DirectShowDIB::CreatePicture(const QList<qint32> &LongDIB)
{
    auto fail = [this](const char *step) {
        LastError = kInvalidParameter;
        LastDescription = describe(QLatin1String(step), LastError);
        return QImage();
    };
    if (LongDIB.size() < kHeaderBytes / 4)
        return fail("CreateDIBSection error 0x");
    const Header h = readHeader(LongDIB);
    const bool rgb = h.compression == 0 || (h.compression == 3 && h.bitCount == 32); // BI_RGB, BI_BITFIELDS
    if (h.size < kHeaderBytes || h.width <= 0 || h.height == 0 || h.planes != 1 || !rgb ||
        (h.bitCount != 8 && h.bitCount != 24 && h.bitCount != 32) || h.width > 1 << 15 || qAbs(h.height) > 1 << 15)
        return fail("CreateDIBSection error 0x");

    // Eight bits or fewer and no count: the full table, as the platform reads it.
    const quint32 colours = h.clrUsed == 0 && h.bitCount <= 8 ? 1u << h.bitCount : h.clrUsed;
    // Bitfields put three mask words before the colour table. `first` is the word where the pixels
    // begin: after the header, the masks and the colours.
    const qsizetype masks = h.compression == 3 ? 3 : 0;
    const qsizetype first = h.size / 4 + masks + qsizetype(colours);
    const int rows = qAbs(h.height);
    // Rows are padded to whole 32-bit words. For example, width 3 at 24 bits gives (72+31)/32 = 3
    // words, so 12 bytes per row.
    const qsizetype stride = ((qsizetype(h.width) * h.bitCount + 31) / 32) * 4;
    // More than 256 colours, a table running past the data, or fewer pixel bytes than stride times
    // rows fails before any pixel is read.
    if (colours > 256 || first > LongDIB.size() || (LongDIB.size() - first) * 4 < stride * rows)
        return fail("SetDIBits error 0x");

    const auto *bits = reinterpret_cast<const uchar *>(LongDIB.constData() + first);
    QImage image;
    if (h.bitCount == 8) {
        image = QImage(h.width, rows, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (quint32 i = 0; i < colours; ++i) {
            const quint32 entry = quint32(LongDIB.at(h.size / 4 + masks + i)); // blue, green, red, reserved
            table.append(qRgb(int((entry >> 16) & 0xFF), int((entry >> 8) & 0xFF), int(entry & 0xFF)));
        }
        while (table.size() < 256)
            table.append(qRgb(0, 0, 0));
        image.setColorTable(table);
    } else {
        image = QImage(h.width, rows, QImage::Format_RGB32);
    }
    if (image.isNull())
        return fail("CreateDIBSection error 0x");

    for (int y = 0; y < rows; ++y) {
        // A positive height stores the bottom row first, so output row y reads source row
        // rows-1-y; a negative height reads the rows in order.
        const uchar *src = bits + stride * (h.height > 0 ? rows - 1 - y : y);
        uchar *line = image.scanLine(y);
        if (h.bitCount == 8) {
            std::memcpy(line, src, size_t(h.width));
        } else {
            auto *out = reinterpret_cast<QRgb *>(line);
            const int step = h.bitCount / 8;
            // The 24- and 32-bit pixels are stored blue, green, red. The step skips the fourth
            // byte of each 32-bit pixel.
            for (int x = 0; x < h.width; ++x, src += step)
                out[x] = qRgb(src[2], src[1], src[0]);
        }
    }
    LastError = 0;
    LastDescription.clear();
    return image;
}

QList<qint32> DirectShowDIB::packFrame(const QImage &frame)
{
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
    // Ten header words, then one word per pixel. Compression and colour count stay zero:
    // uncompressed, with no table.
    QList<qint32> dib(kHeaderBytes / 4 + qsizetype(rgb.width()) * rgb.height(), 0);
    dib[0] = kHeaderBytes;
    dib[1] = rgb.width();
    dib[2] = rgb.height();
    dib[3] = qint32(1 | (32 << 16));
    dib[5] = qint32(rgb.width() * rgb.height() * 4);
    // Row y of the image goes to bitmap row height-1-y, which gives the bottom-up order.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(dib.data() + kHeaderBytes / 4 + qsizetype(rgb.height() - 1 - y) * rgb.width(), rgb.constScanLine(y),
                    size_t(rgb.width()) * 4);
    return dib;
}
