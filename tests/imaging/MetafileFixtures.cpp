#include "MetafileFixtures.h"

#include "LittleEndian.h"

#include <QList>
#include <QtEndian>

namespace fixtures {

namespace {

quint32 colorRef(QRgb c)
{
    return quint32(qRed(c)) | quint32(qGreen(c)) << 8 | quint32(qBlue(c)) << 16;
}

} // namespace

QByteArray wmf(const QSize &size, int inch, const QRect &filled, QRgb color)
{
    QByteArray body;
    int largest = 0;
    auto record = [&](int function, const QByteArray &params) {
        QByteArray r;
        put32(r, quint32(3 + params.size() / 2));
        put16(r, function);
        body += r + params;
        largest = qMax(largest, int((r.size() + params.size()) / 2));
    };
    auto words = [](const QList<int> &values) {
        QByteArray b;
        for (int v : values)
            put16(b, v);
        return b;
    };
    QByteArray brush = words({0}); // solid
    put32(brush, colorRef(color));
    brush += words({0});
    QByteArray pen = words({5, 0, 0}); // no outline
    put32(pen, 0);
    record(0x020B, words({0, 0}));                        // SetWindowOrg(y, x)
    record(0x020C, words({size.height(), size.width()})); // SetWindowExt(y, x)
    record(0x02FC, brush);                                // CreateBrushIndirect
    record(0x012D, words({0}));                           // SelectObject(brush)
    record(0x02FA, pen);                                  // CreatePenIndirect
    record(0x012D, words({1}));                           // SelectObject(pen)
    record(0x041B, words({filled.bottom() + 1, filled.right() + 1, filled.top(), filled.left()})); // Rectangle
    record(0x0000, {});                                                                            // end

    QByteArray header = words({1, 9, 0x0300});
    put32(header, quint32((18 + body.size()) / 2));
    header += words({2});
    put32(header, quint32(largest));
    header += words({0});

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

namespace {

QByteArray emfRecord(quint32 type, const QList<quint32> &values, const QByteArray &tail = {})
{
    QByteArray r;
    put32(r, type);
    put32(r, quint32(8 + 4 * values.size() + tail.size()));
    for (quint32 v : values)
        put32(r, v);
    return r + tail;
}

QByteArray emfWith(const QSize &size, const QList<QByteArray> &records)
{
    quint32 total = 88 + 20;
    for (const QByteArray &r : records)
        total += quint32(r.size());

    QByteArray header;
    put32(header, 1);
    put32(header, 88);
    for (int v : {0, 0, size.width() - 1, size.height() - 1}) // bounds, device pixels
        put32(header, quint32(v));
    // Frame in 0.01 mm: 2540 / 96 per pixel.
    for (int v : {0, 0, size.width() * 2540 / 96, size.height() * 2540 / 96})
        put32(header, quint32(v));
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
    return out + emfRecord(14, {0, 16, 20}); // end
}

QList<QByteArray> emfRectangle(const QRect &filled, QRgb color)
{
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

QByteArray emfWithText(const QSize &size, const QRect &filled, QRgb color, const QString &face, const QString &text)
{
    QList<QByteArray> records = emfRectangle(filled, color);
    // ExtCreateFontIndirectW(2): a LOGFONTW of 92 bytes, 16 pixels high, bold.
    QByteArray logFont;
    for (quint32 v : {quint32(-16), 0u, 0u, 0u, 700u})
        put32(logFont, v);
    logFont.append("\0\0\0\0\0\0\0\0", 8);
    QByteArray faceName(64, '\0');
    for (int i = 0; i < qMin(31, int(face.size())); ++i)
        qToLittleEndian(quint16(face.at(i).unicode()), faceName.data() + 2 * i);
    records.append(emfRecord(82, {2}, logFont + faceName));
    records.append(emfRecord(37, {2}));                    // SelectObject(font)
    records.append(emfRecord(24, {colorRef(0xFF000000)})); // SetTextColor
    // ExtTextOutW at the top left: bounds, graphics mode, scales, then the text record
    // with its string and advances after it.
    const int chars = int(text.size());
    const int stringBytes = (2 * chars + 3) & ~3;
    QByteArray fields;
    for (quint32 v : {0u, 0u, quint32(size.width()), quint32(size.height()), 1u})
        put32(fields, v);
    put32(fields, 0); // scales (0.0f: unused in the advanced mode)
    put32(fields, 0);
    for (quint32 v : {2u, 2u, quint32(chars), 76u, 0u, 0u, 0u, 0u, 0u, quint32(76 + stringBytes)})
        put32(fields, v);
    QByteArray string(stringBytes, '\0');
    for (int i = 0; i < chars; ++i)
        qToLittleEndian(quint16(text.at(i).unicode()), string.data() + 2 * i);
    QByteArray advances;
    for (int i = 0; i < chars; ++i)
        put32(advances, 9);
    QByteArray textRecord;
    put32(textRecord, 84);
    put32(textRecord, quint32(8 + fields.size() + string.size() + advances.size()));
    records.append(textRecord + fields + string + advances);
    return emfWith(size, records);
}

QByteArray emfPlusRecord(quint16 type, quint16 flags, const QByteArray &data, qint32 sizeError, qint32 dataSizeError)
{
    QByteArray r;
    put16(r, type);
    put16(r, flags);
    put32(r, quint32(12 + data.size() + sizeError));
    put32(r, quint32(data.size() + dataSizeError));
    return r + data;
}

QByteArray emfPlusHeader()
{
    QByteArray data;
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
    QList<QByteArray> records{emfRecord(70, {quint32(data.size() + commentSizeError)}, data)};
    records += emfRectangle(filled, color);
    return emfWith(size, records);
}

QByteArray wmfWithRectangles(const QSize &size, int count)
{
    // The one-rectangle file with `count` rectangles in place of its one, each a pixel square
    // along the diagonals.
    const QByteArray one = wmf(size, 96, QRect(0, 0, 1, 1), qRgb(0, 0, 255));
    const qsizetype rectangle = one.size() - 6 - 14; // before the end record
    QByteArray records;
    for (int i = 0; i < count; ++i) {
        QByteArray r;
        put32(r, 7);
        put16(r, 0x041B);
        const int x = i % size.width(), y = (i * 7) % size.height();
        for (int v : {y + 1, x + 1, y, x})
            put16(r, v);
        records += r;
    }
    QByteArray out = one.left(rectangle) + records + one.mid(rectangle + 14);
    // The header's size in words follows the records.
    qToLittleEndian(quint32((out.size() - 22) / 2), out.data() + 22 + 6);
    return out;
}

QByteArray emfWithRectangles(const QSize &size, int count)
{
    QList<QByteArray> records = emfRectangle(QRect(0, 0, 1, 1), qRgb(0, 0, 255));
    for (int i = 1; i < count; ++i) {
        const quint32 x = quint32(i % size.width()), y = quint32((i * 7) % size.height());
        records.append(emfRecord(43, {x, y, x + 1, y + 1}));
    }
    return emfWith(size, records);
}

QByteArray emfPlusWithRectangles(const QSize &size, int count)
{
    // Each comment holds one FillRects record of one rectangle in a solid colour (flag S),
    // its rectangle in 16-bit integers (flag C); the first holds the header too.
    QList<QByteArray> records;
    for (int i = 0; i < count; ++i) {
        QByteArray fill;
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
