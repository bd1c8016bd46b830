#pragma once

#include "layout/DesignerSurface.h"
#include "layout/LayoutStore.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <vector>

// Fixtures shared by the layout tests on the fake surface and on the real window.
namespace LayoutFixture {

// The whole load as the designer runs it.
inline void loadAll(DesignerSurface &s)
{
    LayoutStore::BukaTblSpasi(s);
    const LayoutStore::BackgroundNames names = LayoutStore::readBackgroundNames();
    const auto read = [](const QString &path, layout::PictureSlot) { return QImageReader(path).read(); };
    LayoutStore::loadCardPictures(s, read);
    LayoutStore::loadBackgrounds(s, names.front.value_or(QString()), names.back.value_or(QString()), read);
    LayoutStore::loadCardTexts(s);
    LayoutStore::loadUkuran(s);
    LayoutStore::loadUkuran2(s);
    LayoutStore::BukaUkuran3(s);
}

// The data column of a test run once with every flag set and once with every flag clear.
inline void flagsColumn()
{
    QTest::addColumn<bool>("flags");
    QTest::newRow("flags set") << true;
    QTest::newRow("flags clear") << false;
}

// Records a pick of the file at `path` as the pickers do: with the bytes it holds now.
inline void pickFile(layout::PickedPictures &picks, layout::PictureSlot slot, const QString &path)
{
    QFile file(path);
    picks.pick(slot, path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

// A picture of one colour.
inline QImage solid(int w, int h, QColor c)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

inline QStringList families()
{
    QStringList out;
    for (int n = 1; n <= 37; ++n)
        out << QString::number(n);
    out << QStringLiteral("37a");
    return out;
}

// The number that makes family N's values its own (37a counts as 38).
inline int familyValue(const QString &family)
{
    return family == QLatin1String("37a") ? 38 : family.toInt();
}

inline QString familyTable(const QString &family)
{
    const int v = familyValue(family);
    return v <= 24 ? QStringLiteral("ukuran") : v <= 36 ? QStringLiteral("ukuran2") : QStringLiteral("ukuran3");
}

// Every family N: Top 1000+N, Left 2000+N, font "F"+N, colour N, size 6+N/4;
// every flag set (`flags` true) or clear.
inline QString distinctFamiliesSql(bool flags)
{
    QString sql;
    const int f = flags ? 1 : 0;
    for (const QString &n : families()) {
        const int v = familyValue(n);
        sql += QStringLiteral("update %1 set Label%2=%3, FontBold%2=%3, FontItalic%2=%3, FontUnderline%2=%3, "
                              "FontName%2='F%4', Color%2=%4, FontSize%2=%5, Top%2=%6, Left%2=%7;")
                   .arg(familyTable(n), n)
                   .arg(f)
                   .arg(v)
                   .arg(6 + v / 4.0)
                   .arg(1000 + v)
                   .arg(2000 + v);
    }
    return sql;
}

// Every picture column and every size and alignment column its own value.
inline QString distinctPicturesSql(bool flags)
{
    const int f = flags ? 1 : 0;
    QString sql =
        QStringLiteral("update ukuran set PhotoShow=%1, PhotoTop=101, PhotoLeft=102, PhotoW=103, PhotoH=104, PhotoB=%1,"
                       " LogoShow=%1, LogoTop=111, LogoLeft=112, LogoW=113, LogoH=114,"
                       " IM1Show=%1, IM1Top=121, IM1Left=122, IM1W=123, IM1H=124, IM1B=%1,"
                       " IM2Top=131, IM2Left=132, IM2W=133, IM2H=134;"
                       "update ukuran2 set ttdShow=%1, ttdTop=141, ttdLeft=142, ttdW=143, ttdH=144,"
                       " barcodeShow=1, barcodeTop=151, barcodeLeft=152;"
                       "update ukuran3 set option_1=%2, option_2=%1, barcode='QR Code', Image3_w=161, image3_h=162,"
                       " check_6=%1, logo2_L=171, logo2_T=172, logo2_W=173, logo2_H=174,"
                       " ttd_L=181, ttd_T=182, ttd_W=183, ttd_H=184, check9=%1;")
            .arg(f)
            .arg(1 - f);
    for (int i = 0; i <= 8; ++i)
        sql += QStringLiteral("update ukuran3 set label9_%1_w=%2, label9_%1_h=%3, label9_%1_al=%4;")
                   .arg(i)
                   .arg(300 + i)
                   .arg(400 + i)
                   .arg(i % 3);
    for (int i = 0; i <= 11; ++i)
        sql += QStringLiteral("update ukuran3 set label6_%1_w=%2, label6_%1_h=%3, label6_%1_al=%4;")
                   .arg(i)
                   .arg(500 + i)
                   .arg(600 + i)
                   .arg((i + 1) % 3);
    return sql;
}

// Distinct card texts T0..T29 and K, U1..U5 (a line break in the last back line),
// separators s0..s8.
inline QString distinctTextsSql()
{
    QStringList values;
    for (int i = 0; i < 30; ++i)
        values << QStringLiteral("'T%1'").arg(i);
    return QStringLiteral(
               "delete from templete; insert into templete values (%1);"
               "delete from templete2; insert into templete2 values ('K','U1','U2','U3','U4\nlagi','U5');"
               "delete from tblspasi; insert into tblspasi values ('s0','s1','s2','s3','s4','s5','s6','s7','s8');")
        .arg(values.join(QLatin1Char(',')));
}

// Family N as it must stand after a load of distinctFamiliesSql(flags).
inline void verifyFamily(DesignerSurface &s, const QString &n, CardElement &e, CheckControl &box, bool flags)
{
    const int v = familyValue(n);
    const QByteArray where = ("family " + n).toUtf8();
    QVERIFY2(box.value() == (flags ? 1 : 0), where);
    QVERIFY2(e.visible() == flags, where);
    QVERIFY2(e.bold() == flags && e.italic() == flags && e.underline() == flags, where);
    QVERIFY2(e.fontName() == QStringLiteral("F%1").arg(v), where);
    QVERIFY2(e.foreColor() == quint32(v), where);
    QVERIFY2(e.fontSize() == float(6 + v / 4.0), where);
    QVERIFY2(e.top() == float(1000 + v) && e.left() == float(2000 + v), where);
    Q_UNUSED(s);
}

struct Frame
{
    const char *element;
    std::function<CardElement &(DesignerSurface &)> get;
    float left, top, width, height;
};

// Each picture's frame after a load of distinctPicturesSql.
inline std::vector<Frame> pictureFrames()
{
    return {
        {"Photo", [](DesignerSurface &s) -> CardElement & { return s.Photo(); }, 102, 101, 103, 104},
        {"logo", [](DesignerSurface &s) -> CardElement & { return s.logo(); }, 112, 111, 113, 114},
        {"Image1", [](DesignerSurface &s) -> CardElement & { return s.Image1(); }, 122, 121, 123, 124},
        {"Image2", [](DesignerSurface &s) -> CardElement & { return s.Image2(); }, 132, 131, 133, 134},
        {"Image5", [](DesignerSurface &s) -> CardElement & { return s.Image5(); }, 142, 141, 143, 144},
        {"Logo2", [](DesignerSurface &s) -> CardElement & { return s.Logo2(); }, 171, 172, 173, 174},
        {"ttd", [](DesignerSurface &s) -> CardElement & { return s.ttd(); }, 181, 182, 183, 184},
        {"Image3", [](DesignerSurface &s) -> CardElement & { return s.Image3(); }, 152, 151, 161, 162},
    };
}

inline void verifyPictures(DesignerSurface &s, bool flags)
{
    for (const Frame &f : pictureFrames()) {
        CardElement &e = f.get(s);
        QVERIFY2(e.left() == f.left && e.top() == f.top && e.width() == f.width && e.height() == f.height, f.element);
    }
    for (CheckControl *box :
         {&s.Check2(), &s.Check3(), &s.Check5(), &s.Check7(), &s.Check8(), &s.Check13(), &s.Check6(), &s.Check9()})
        QCOMPARE(box->value(), flags ? 1 : 0);
    for (CardElement *e : {&s.Photo(), &s.logo(), &s.Image1(), &s.Image5(), &s.Logo2(), &s.ttd()})
        QVERIFY2(e->visible() == flags, qPrintable(e->name()));
    QCOMPARE(s.Photo().borderStyle(), flags ? 1 : 0);
    QCOMPARE(s.Option1().value(), !flags);
    QCOMPARE(s.Option2().value(), flags);
    QCOMPARE(s.CmbBarcode().text(), QStringLiteral("QR Code"));
    QVERIFY(s.Image3().visible());
    for (int i = 0; i <= 8; ++i) {
        QCOMPARE(s.Label9(i).width(), float(300 + i));
        QCOMPARE(s.Label9(i).height(), float(400 + i));
        QCOMPARE(s.Label9(i).alignment(), i % 3);
    }
    for (int i = 0; i <= 11; ++i) {
        QCOMPARE(s.label6(i).width(), float(500 + i));
        QCOMPARE(s.label6(i).height(), float(600 + i));
        QCOMPARE(s.label6(i).alignment(), (i + 1) % 3);
    }
}

} // namespace LayoutFixture
