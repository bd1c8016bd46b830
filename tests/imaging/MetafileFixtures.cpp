/*
 * Builds Windows metafiles in memory, record by record, for tests: WMF drawings, EMF drawings, and
 * EMF files that carry EMF+ records inside comment records. WMF records go through wmfDrawing,
 * which puts a fixed set-up of brush and pen before them and an end record after them, then adds
 * the standard header and a placeable header. EMF records go through emfWith, which adds the
 * 88-byte header and an end-of-file record and counts the total size and the record count from
 * what it is given. The builders with many records repeat one shape so that a drawing's cost grows
 * with `count`; Scatter makes their positions the same at every run.
 */
#include "MetafileFixtures.h"

#include "LittleEndian.h"

#include <QList>
#include <QPoint>
#include <QtEndian>

namespace fixtures {

namespace {

quint32 colorRef(QRgb c)
{
    // COLORREF order, red in the low byte and alpha dropped: qRgb(0, 0, 255) gives 0x00FF0000.
    return quint32(qRed(c)) | quint32(qGreen(c)) << 8 | quint32(qBlue(c)) << 16;
}

} // namespace

namespace {

// Each value is cut to 16 bits, so negative coordinates wrap: -1 becomes FF FF.
QByteArray words(const QList<int> &values)
{
    QByteArray b;
    for (int v : values)
        put16(b, quint16(v));
    return b;
}

QByteArray wmfRecord(int function, const QByteArray &params)
{
    QByteArray r;
    // The size is counted in 16-bit words: 3 for the 32-bit size and the function, plus the
    // parameters. `params` must therefore be of even length, or its last byte is not counted.
    put32(r, quint32(3 + params.size() / 2));
    put16(r, quint16(function));
    return r + params;
}

// A placeable WMF of (0, 0, size) at `inch` units an inch: the window set to the picture, a
// solid brush of `color` and a pen of `penStyle` and `penWidth` selected, then `records`.
QByteArray wmfDrawing(const QSize &size, int inch, QRgb color, int penStyle, int penWidth,
                      const QList<QByteArray> &records)
{
    // LOGBRUSH: style, colour, hatch.
    QByteArray brush = words({0}); // solid
    put32(brush, colorRef(color));
    brush += words({0});
    // LOGPEN: style, then its width as a point (x = width, y = 0), then the colour.
    QByteArray pen = words({penStyle, penWidth, 0});
    put32(pen, 0);                                                                 // black
    // WMF objects take the lowest free slot of the object table, so the brush is object 0 and the
    // pen object 1. The SelectObject records name these slots, and wmfWithText's font becomes
    // object 2.
    QList<QByteArray> all{wmfRecord(0x020B, words({0, 0})),                        // SetWindowOrg(y, x)
                          wmfRecord(0x020C, words({size.height(), size.width()})), // SetWindowExt(y, x)
                          wmfRecord(0x02FC, brush),                                // CreateBrushIndirect
                          wmfRecord(0x012D, words({0})),                           // SelectObject(brush)
                          wmfRecord(0x02FA, pen),                                  // CreatePenIndirect
                          wmfRecord(0x012D, words({1}))};                          // SelectObject(pen)
    all += records;
    all += wmfRecord(0x0000, {}); // end
    QByteArray body;
    // The longest record, in words, goes into the header's largest-record field.
    int largest = 0;
    for (const QByteArray &r : std::as_const(all)) {
        body += r;
        largest = qMax(largest, int(r.size() / 2));
    }
    // The header is 9 words: disk type, header size and version, then the file size in words (the
    // 18 header bytes included: a body of 100 bytes gives 59), 3 objects, the largest record and
    // no parameters.
    QByteArray header = words({1, 9, 0x0300});
    put32(header, quint32((18 + body.size()) / 2));
    header += words({3});
    put32(header, quint32(largest));
    header += words({0});

    // Placeable header: key, handle, bounding box (left, top, right, bottom), units an inch and a
    // reserved word. Its checksum is the XOR of those first ten words.
    QByteArray placeable;
    put32(placeable, 0x9AC6CDD7);
    placeable += words({0, 0, 0, size.width(), size.height(), inch});
    put32(placeable, 0);
    quint16 sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= qFromLittleEndian<quint16>(placeable.constData() + 2 * i);
    put16(placeable, sum);
    return placeable + header + body;
}

// Pen style 5 draws no outline, so only the brush's fill shows.
constexpr int NullPen = 5;

QByteArray wmfRectangle(const QRect &r)
{
    // WMF stores the corners in reverse order, and its right and bottom edges are exclusive where
    // QRect's are inclusive: QRect(0, 0, 10, 10) gives 10, 10, 0, 0.
    return wmfRecord(0x041B, words({r.bottom() + 1, r.right() + 1, r.top(), r.left()}));
}

// Numbers that look random and are the same at every run.
class Scatter
{
public:
    int next(int n)
    {
        // A linear congruential step that wraps at 2^32. It uses the upper bits, and `n` below 1
        // counts as 1, so the result is 0.
        m_seed = m_seed * 1103515245u + 12345u;
        return int((m_seed >> 16) % quint32(qMax(1, n)));
    }

private:
    quint32 m_seed = 12345;
};

// A 24-bit bitmap header declaring width x height, with its (black) pixels when asked.
QByteArray dib(int width, int height, bool withBits)
{
    // Rows are padded to 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
    const qint64 stride = (qint64(width) * 3 + 3) & ~qint64(3);
    QByteArray d;
    // BITMAPINFOHEADER: 40 bytes, a positive height (rows bottom up), 1 plane, 24 bits, no
    // compression, the image size, then resolutions and colour counts of 0. The image size is
    // declared even when `withBits` is false and no pixels follow.
    put32(d, 40);
    put32(d, quint32(width));
    put32(d, quint32(height));
    put16(d, 1);
    put16(d, 24);
    put32(d, 0);
    put32(d, quint32(stride * height));
    for (int i = 0; i < 4; ++i)
        put32(d, 0);
    if (withBits)
        d += QByteArray(stride * height, '\0');
    return d;
}

} // namespace

QByteArray wmf(const QSize &size, int inch, const QRect &filled, QRgb color)
{
    return wmfDrawing(size, inch, color, NullPen, 0, {wmfRectangle(filled)});
}

namespace {

QByteArray emfRecord(quint32 type, const QList<quint32> &values, const QByteArray &tail = {})
{
    QByteArray r;
    put32(r, type);
    // The size is in bytes: 8 for type and size, 4 for each value, plus the tail. Tails here are
    // kept to a multiple of 4.
    put32(r, quint32(8 + 4 * values.size() + tail.size()));
    for (quint32 v : values)
        put32(r, v);
    return r + tail;
}

QByteArray emfWith(const QSize &size, const QList<QByteArray> &records)
{
    // 88 header bytes plus the 20-byte end-of-file record.
    quint32 total = 88 + 20;
    for (const QByteArray &r : records)
        total += quint32(r.size());

    QByteArray header;
    put32(header, 1);
    put32(header, 88);
    // The bounds are inclusive, hence the -1. The frame of a 96-pixel side is 2540.
    for (int v : {0, 0, size.width() - 1, size.height() - 1}) // bounds, device pixels
        put32(header, quint32(v));
    // Frame in 0.01 mm: 2540 / 96 per pixel.
    for (int v : {0, 0, size.width() * 2540 / 96, size.height() * 2540 / 96})
        put32(header, quint32(v));
    // Signature and version, then the file size in bytes and the record count, with the header and
    // the end record counted among the records (+2).
    put32(header, 0x464D4520);
    put32(header, 0x10000);
    put32(header, total);
    put32(header, quint32(records.size() + 2));
    put16(header, 3); // handles
    put16(header, 0);
    put32(header, 0); // description
    put32(header, 0);
    put32(header, 0);   // palette entries
    put32(header, 960); // device: 960 x 960 pixels on 254 x 254 mm, 96 dpi
    put32(header, 960);
    put32(header, 254);
    put32(header, 254);
    QByteArray out = header;
    for (const QByteArray &r : records)
        out += r;
    // End of file: no palette entries, its offset 16, and this record's own size of 20 repeated
    // last.
    return out + emfRecord(14, {0, 16, 20}); // end
}

QList<QByteArray> emfRectangle(const QRect &filled, QRgb color)
{
    // Handle 0 belongs to the file itself, so the brush takes handle 1 and the font takes 2; the
    // header declares 3 handles. 0x80000008 selects the stock null pen.
    return {emfRecord(39, {1, 0, colorRef(color), 0}), // CreateBrushIndirect(1): solid
            emfRecord(37, {1}),                        // SelectObject(brush)
            emfRecord(37, {0x80000008}),               // SelectObject(NULL_PEN)
            emfRecord(43, {quint32(filled.left()), quint32(filled.top()), quint32(filled.right() + 1),
                           quint32(filled.bottom() + 1)})}; // Rectangle
}

} // namespace

QByteArray emf(const QSize &size, const QRect &filled, QRgb color)
{
    return emfWith(size, emfRectangle(filled, color));
}

namespace {

// ExtCreateFontIndirectW(2) of a LOGFONTW of 92 bytes, 16 pixels high, bold, selected, and
// black text.
QList<QByteArray> emfFont(const QString &face)
{
    QByteArray logFont;
    for (quint32 v : {quint32(-16), 0u, 0u, 0u, 700u})
        put32(logFont, v);
    // Italic, underline, strike-out, charset, precisions, quality and pitch are all zero. The face
    // name takes 32 UTF-16 units, and at most 31 are copied, so it stays null-terminated: 20 + 8 +
    // 64 = 92 bytes.
    logFont.append("\0\0\0\0\0\0\0\0", 8);
    QByteArray faceName(64, '\0');
    for (int i = 0; i < qMin(31, int(face.size())); ++i)
        qToLittleEndian(quint16(face.at(i).unicode()), faceName.data() + 2 * i);
    return {emfRecord(82, {2}, logFont + faceName), emfRecord(37, {2}), // SelectObject(font)
            emfRecord(24, {colorRef(0xFF000000)})};                     // SetTextColor
}

// ExtTextOutW at `at`: bounds, graphics mode, scales, then the text record with its string
// and advances after it.
QByteArray emfText(const QSize &size, const QPoint &at, const QString &text)
{
    const int chars = int(text.size());
    // The string is padded to a multiple of 4 bytes: 3 characters give 6 bytes, padded to 8.
    const int stringBytes = (2 * chars + 3) & ~3;
    QByteArray fields;
    for (quint32 v : {0u, 0u, quint32(size.width()), quint32(size.height()), 1u})
        put32(fields, v);
    put32(fields, 0); // scales (0.0f: unused in the advanced mode)
    put32(fields, 0);
    // The offsets count from the record's start: 8 header bytes, 28 bytes of bounds, mode and
    // scales, and 40 of EMRTEXT put the string at 76 and the advances right after it. For 3
    // characters the advances start at 84.
    for (quint32 v :
         {quint32(at.x()), quint32(at.y()), quint32(chars), 76u, 0u, 0u, 0u, 0u, 0u, quint32(76 + stringBytes)})
        put32(fields, v);
    QByteArray string(stringBytes, '\0');
    for (int i = 0; i < chars; ++i)
        qToLittleEndian(quint16(text.at(i).unicode()), string.data() + 2 * i);
    QByteArray advances;
    // Each character advances 9 units.
    for (int i = 0; i < chars; ++i)
        put32(advances, 9);
    QByteArray textRecord;
    put32(textRecord, 84);
    put32(textRecord, quint32(8 + fields.size() + string.size() + advances.size()));
    return textRecord + fields + string + advances;
}

} // namespace

QByteArray emfWithText(const QSize &size, const QRect &filled, QRgb color, const QString &face, const QString &text)
{
    QList<QByteArray> records = emfRectangle(filled, color);
    records += emfFont(face);
    // Added after the rectangle and the font, so the text is drawn over the fill in the selected
    // font.
    records.append(emfText(size, QPoint(2, 2), text));
    return emfWith(size, records);
}

QByteArray emfPlusRecord(quint16 type, quint16 flags, const QByteArray &data, qint32 sizeError, qint32 dataSizeError)
{
    QByteArray r;
    put16(r, type);
    put16(r, flags);
    // Size counts the 12-byte header and the data, DataSize the data alone. The two error
    // arguments are added to these, so a caller can make them differ from the bytes that follow.
    put32(r, quint32(12 + data.size() + sizeError));
    put32(r, quint32(data.size() + dataSizeError));
    return r + data;
}

QByteArray emfPlusHeader()
{
    QByteArray data;
    // Header data: version, EMF+ flags 0, then 96 dpi both ways. Record flag 1 marks the file as
    // dual.
    for (quint32 v : {0xDBC01002u, 0u, 96u, 96u})
        put32(data, v);
    return emfPlusRecord(0x4001, 1, data); // dual: the EMF records draw the same
}

QByteArray emfWithPlus(const QSize &size, const QRect &filled, QRgb color, const QByteArray &plusRecords,
                       qint32 commentSizeError)
{
    QByteArray data;
    put32(data, 0x2B464D45); // "EMF+"
    data += plusRecords;
    // The comment's data-size field gets `commentSizeError` added, while the record's own size
    // still counts the bytes actually written.
    QList<QByteArray> records{emfRecord(70, {quint32(data.size() + commentSizeError)}, data)};
    records += emfRectangle(filled, color);
    return emfWith(size, records);
}

QByteArray wmfWithRectangles(const QSize &size, int count, int side)
{
    // Squares along the diagonals.
    QList<QByteArray> records;
    // Squares start at (i mod width, 7i mod height): at width and height 100, i = 20 gives (20,
    // 40).
    for (int i = 0; i < count; ++i)
        records.append(wmfRectangle(QRect(i % size.width(), (i * 7) % size.height(), side, side)));
    return wmfDrawing(size, 96, qRgb(0, 0, 255), NullPen, 0, records);
}

QByteArray wmfWithPolygons(const QSize &size, int count, int corners, int spread)
{
    Scatter scatter;
    QList<QByteArray> records;
    for (int i = 0; i < count; ++i) {
        // A fresh Scatter on each call gives the same bytes for the same arguments. Corners lie
        // within `spread` of the centre and may go negative, which words then wraps.
        const int x = scatter.next(size.width()), y = scatter.next(size.height());
        QByteArray points = words({corners});
        for (int k = 0; k < corners; ++k)
            points += words({x - spread + scatter.next(2 * spread + 1), y - spread + scatter.next(2 * spread + 1)});
        records.append(wmfRecord(0x0324, points)); // Polygon
    }
    return wmfDrawing(size, 96, qRgb(0, 0, 255), NullPen, 0, records);
}

QByteArray wmfWithLines(const QSize &size, int count, int length)
{
    QList<QByteArray> records;
    for (int i = 0; i < count; ++i) {
        // qMax(1, ...) keeps the modulus nonzero when `length` reaches the picture's size.
        const int x = i % qMax(1, size.width() - length), y = (i * 7) % qMax(1, size.height() - length);
        records.append(wmfRecord(0x0325, words({2, x, y, x + length, y + length}))); // Polyline
    }
    return wmfDrawing(size, 96, qRgb(0, 0, 255), 0, 0, records); // a solid pen, one pixel wide
}

QByteArray wmfWithText(const QSize &size, int runs, const QByteArray &text, int height)
{
    // CreateFontIndirect: height, width, escapement, orientation, weight, eight bytes of
    // flags, the face.
    QByteArray font = words({height, 0, 0, 0, 400});
    // The face field is 32 bytes, null-padded. The font becomes object 2 and is then selected.
    font += QByteArray(8, '\0') + QByteArray("Tahoma").leftJustified(32, '\0');
    QList<QByteArray> records{wmfRecord(0x02FB, font), wmfRecord(0x012D, words({2}))};
    // Records are counted in words, so odd text gets a null byte; the count written before it
    // keeps the real length.
    const QByteArray padded = text.size() % 2 ? text + '\0' : text;
    for (int i = 0; i < runs; ++i)
        records.append(wmfRecord(0x0521, words({int(text.size())}) + padded +
                                             words({(i * height) % qMax(1, size.height()), 0}))); // TextOut
    return wmfDrawing(size, 96, qRgb(0, 0, 255), NullPen, 0, records);
}

QByteArray wmfWithBitmap(const QSize &size, int width, int height, bool withBits)
{
    // StretchDIB: operation, usage, source and destination sizes and places, the bitmap.
    QByteArray params;
    // SRCCOPY. The parameters after it run in reverse: usage 0, source height, width, y, x, then
    // destination height, width, y, x.
    put32(params, 0x00CC0020);
    params += words({0, height, width, 0, 0, size.height(), size.width(), 0, 0});
    return wmfDrawing(size, 96, qRgb(0, 0, 255), NullPen, 0,
                      {wmfRecord(0x0F43, params + dib(width, height, withBits))});
}

QByteArray emfWithRectangles(const QSize &size, int count, int side)
{
    // The first rectangle brings the brush and null-pen set-up, so the loop starts at 1 and
    // `count` rectangles are drawn in all.
    QList<QByteArray> records = emfRectangle(QRect(0, 0, side, side), qRgb(0, 0, 255));
    for (int i = 1; i < count; ++i) {
        const quint32 x = quint32(i % size.width()), y = quint32((i * 7) % size.height());
        records.append(emfRecord(43, {x, y, x + quint32(side), y + quint32(side)}));
    }
    return emfWith(size, records);
}

QByteArray emfWithPolygons(const QSize &size, int count, int corners)
{
    // Polygon16: bounds, count, the corners as 16-bit pairs.
    Scatter scatter;
    // A 1 x 1 rectangle only selects the brush and null pen before the polygons.
    QList<QByteArray> records = emfRectangle(QRect(0, 0, 1, 1), qRgb(0, 0, 255));
    for (int i = 0; i < count; ++i) {
        const int x = scatter.next(size.width()), y = scatter.next(size.height());
        QByteArray points;
        for (int k = 0; k < corners; ++k) {
            put16(points, quint16(x + scatter.next(3)));
            put16(points, quint16(y + scatter.next(3)));
        }
        if (points.size() % 4)
            points.append(2, '\0');
        // Each corner is offset 0 to 2 from (x, y), so the bounds span x..x+2 and y..y+2.
        records.append(
            emfRecord(86, {quint32(x), quint32(y), quint32(x + 2), quint32(y + 2), quint32(corners)}, points));
    }
    return emfWith(size, records);
}

QByteArray emfWithTextRuns(const QSize &size, int runs, const QString &text)
{
    QList<QByteArray> records = emfFont(QStringLiteral("Tahoma"));
    // Runs are 16 pixels apart, the font's height, and wrap at the picture's height.
    for (int i = 0; i < runs; ++i)
        records.append(emfText(size, QPoint(2, (i * 16) % qMax(1, size.height())), text));
    return emfWith(size, records);
}

QByteArray emfWithBitmap(const QSize &size, int width, int height, bool withBits)
{
    // StretchDIBits: bounds, destination and source places and sizes, where the bitmap's
    // header and bits lie in the record, usage, operation, destination size.
    const QByteArray bitmap = dib(width, height, withBits);
    // 8 header bytes plus 18 values of 4 bytes put the bitmap header at 80 and its 40 bytes put
    // the bits at 120. Without pixels the bits' size is 0.
    const quint32 fixed = 80;
    const quint32 bits = quint32(bitmap.size() - 40);
    return emfWith(size, {emfRecord(81,
                                    {0, 0, quint32(size.width()), quint32(size.height()), 0, 0, 0, 0, quint32(width),
                                     quint32(height), fixed, 40, fixed + 40, bits, 0, 0x00CC0020, quint32(size.width()),
                                     quint32(size.height())},
                                    bitmap)});
}

QByteArray emfPlusWithRectangles(const QSize &size, int count)
{
    // Each comment holds one FillRects record of one rectangle in a solid colour (flag S),
    // its rectangle in 16-bit integers (flag C); the first holds the header too.
    QList<QByteArray> records;
    for (int i = 0; i < count; ++i) {
        QByteArray fill;
        // With flag S the brush field holds the ARGB colour itself; then the rectangle count, 1.
        // The header goes only in the first comment and the end record only in the last, so a
        // count of 1 puts both in one comment and a count of 0 writes no comments.
        put32(fill, 0xFF0000FF); // ARGB
        put32(fill, 1);
        const int x = i % size.width(), y = (i * 7) % size.height();
        for (int v : {x, y, 1, 1})
            put16(fill, v);
        QByteArray data;
        put32(data, 0x2B464D45); // "EMF+"
        if (i == 0)
            data += emfPlusHeader();
        data += emfPlusRecord(0x400A, 0xC000, fill);
        if (i == count - 1)
            data += emfPlusRecord(0x4002, 0, {}); // end of file
        records.append(emfRecord(70, {quint32(data.size())}, data));
    }
    return emfWith(size, records);
}

} // namespace fixtures
