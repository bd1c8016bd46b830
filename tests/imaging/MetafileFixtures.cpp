#include "MetafileFixtures.h"

#include <QList>
#include <QtEndian>

namespace fixtures {

namespace {

void put16(QByteArray &b, int v)
{
    char w[2];
    qToLittleEndian(quint16(v & 0xFFFF), w);
    b.append(w, 2);
}

void put32(QByteArray &b, quint32 v)
{
    char w[4];
    qToLittleEndian(v, w);
    b.append(w, 4);
}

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
    QByteArray brush = words({0});                        // solid
    put32(brush, colorRef(color));
    brush += words({0});
    QByteArray pen = words({5, 0, 0});                    // no outline
    put32(pen, 0);
    record(0x020B, words({0, 0}));                        // SetWindowOrg(y, x)
    record(0x020C, words({size.height(), size.width()})); // SetWindowExt(y, x)
    record(0x02FC, brush);                                // CreateBrushIndirect
    record(0x012D, words({0}));                           // SelectObject(brush)
    record(0x02FA, pen);                                  // CreatePenIndirect
    record(0x012D, words({1}));                           // SelectObject(pen)
    record(0x041B, words({filled.bottom() + 1, filled.right() + 1, filled.top(), filled.left()}));   // Rectangle
    record(0x0000, {});                                   // end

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

QByteArray emf(const QSize &size, const QRect &filled, QRgb color)
{
    QList<QByteArray> records;
    auto record = [&](quint32 type, const QList<quint32> &values) {
        QByteArray r;
        put32(r, type);
        put32(r, quint32(8 + 4 * values.size()));
        for (quint32 v : values)
            put32(r, v);
        records.append(r);
    };
    record(39, {1, 0, colorRef(color), 0});     // CreateBrushIndirect(1): solid
    record(37, {1});                            // SelectObject(brush)
    record(37, {0x80000008});                   // SelectObject(NULL_PEN)
    record(43, {quint32(filled.left()), quint32(filled.top()), quint32(filled.right() + 1),
                quint32(filled.bottom() + 1)}); // Rectangle
    record(14, {0, 16, 20});                    // end
    quint32 total = 88;
    for (const QByteArray &r : records)
        total += quint32(r.size());

    QByteArray header;
    put32(header, 1);
    put32(header, 88);
    for (int v : {0, 0, size.width() - 1, size.height() - 1})   // bounds, device pixels
        put32(header, quint32(v));
    // Frame in 0.01 mm: 2540 / 96 per pixel.
    for (int v : {0, 0, size.width() * 2540 / 96, size.height() * 2540 / 96})
        put32(header, quint32(v));
    put32(header, 0x464D4520);
    put32(header, 0x10000);
    put32(header, total);
    put32(header, quint32(records.size() + 1));
    put16(header, 2);   // handles
    put16(header, 0);
    put32(header, 0);   // description
    put32(header, 0);
    put32(header, 0);   // palette entries
    put32(header, 960); // device: 960 x 960 pixels on 254 x 254 mm, 96 dpi
    put32(header, 960);
    put32(header, 254);
    put32(header, 254);
    QByteArray out = header;
    for (const QByteArray &r : records)
        out += r;
    return out;
}

} // namespace fixtures
