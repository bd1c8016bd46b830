#include "FakeSurface.h"
#include "TestFolder.h"

#include "data/BukaData.h"
#include "layout/LayoutStore.h"

#include <QtTest>

// Reading the stored layout into a designer surface (a fake with the designer's reactions).
class tst_LayoutStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;

    bool open(const QString &sql)
    {
        m_folder = std::make_unique<TestFolder>();
        return m_folder->createDatabase(sql) && BukaData::OpenDatabaseFile();
    }

private slots:
    void cleanup()
    {
        BukaData::closeDatabase();
        m_folder.reset();
    }

    void extraTableLandsOnTheSurface()
    {
        QVERIFY(open(QStringLiteral(
            "update ukuran3 set Label37=null, FontBold37=1, FontName37='Verdana', Color37=-2147483640, FontSize37=8.25,"
            " Top37=3100.5, Left37=20, Label37a=1, FontItalic37a=1, option_1=0, option_2=1, barcode='QR Code',"
            " nilaibarcode='Nama', Image3_w=700, image3_h=650, label9_2_al=1, label9_2_w=1234.5, label6_11_w=1500,"
            " label6_11_al=2, check_6=0, logo2_L=10, logo2_T=20, logo2_W=30, logo2_H=40, ttd_T=3500, check9=0;")));
        FakeSurface s;
        LayoutStore::BukaUkuran3(s);
        // Ninth caption: NULL show flag clears the box and hides it; stored place kept as is.
        QCOMPARE(s.Check11(8).value(), 0);
        QVERIFY(!s.Label10(8).visible());
        QVERIFY(s.Label10(8).bold());
        QVERIFY(!s.Label10(8).italic());
        QCOMPARE(s.Label10(8).fontName(), QStringLiteral("Verdana"));
        QCOMPARE(s.Label10(8).foreColor(), quint32(0x80000008));
        QCOMPARE(s.Label10(8).fontSize(), 8.25f);
        QCOMPARE(QPointF(s.Label10(8).left(), s.Label10(8).top()), QPointF(20, 3100.5));
        QCOMPARE(s.Check12(8).value(), 1);
        QVERIFY(s.Label9(8).visible());
        QVERIFY(s.Label9(8).italic());
        // Stacking, kind, value, then the stored box size over the kind's default.
        QCOMPARE(s.photoStacking, QStringLiteral("back"));
        QVERIFY(!s.Option1().value());
        QCOMPARE(s.CmbBarcode().text(), QStringLiteral("QR Code"));
        QCOMPARE(s.CmbNilaiBarcode().text(), QStringLiteral("Nama"));
        QCOMPARE(QSizeF(s.Image3().width(), s.Image3().height()), QSizeF(700, 650));
        QCOMPARE(s.Label9(2).alignment(), 1);
        QCOMPARE(s.Label9(2).width(), 1234.5f);
        QCOMPARE(s.label6(11).width(), 1500.f);
        QCOMPARE(s.label6(11).alignment(), 2);
        // Logo 2 hidden by its box value; the stamp's box comes after its frame and never moves it.
        QVERIFY(!s.Logo2().visible());
        QCOMPARE(QRectF(s.Logo2().left(), s.Logo2().top(), s.Logo2().width(), s.Logo2().height()),
                 QRectF(10, 20, 30, 40));
        QVERIFY(s.log.contains(QStringLiteral("ttd toggled at top 3500")));
        QCOMPARE(s.ttd().top(), 3500.f);
        QVERIFY(!s.ttd().visible());
    }

    void valuesTheListsOrBoxesRefuse()
    {
        QVERIFY(open(QStringLiteral(
            "update ukuran3 set barcode='EAN 13', nilaibarcode='Nomor', check_6=-1, check9=5, FontSize37=0,"
            " label9_0_w=-5, label9_0_al=9;")));
        FakeSurface s;
        LayoutStore::BukaUkuran3(s);
        QCOMPARE(s.CmbBarcode().text(), QStringLiteral("Code 128"));
        QVERIFY(!s.log.contains(QStringLiteral("kind EAN 13")));
        QCOMPARE(s.CmbNilaiBarcode().text(), QStringLiteral("NIS"));
        QCOMPARE(s.Check6().value(), 1);
        QVERIFY(s.Logo2().visible());
        QCOMPARE(s.Check9().value(), 1);
        QCOMPARE(s.Label10(8).fontSize(), 8.25f);
        QCOMPARE(s.Label9(0).width(), 570.f);
        QCOMPARE(s.Label9(0).alignment(), 0);
    }

    // A table that cannot be read: every flag counts as set, everything else keeps its design.
    void unreadableTables()
    {
        QVERIFY(open(QStringLiteral("drop table ukuran; drop table ukuran2; drop table ukuran3;")));
        FakeSurface s;
        LayoutStore::loadUkuran(s);
        LayoutStore::loadUkuran2(s);
        LayoutStore::BukaUkuran3(s);
        for (int i : {0, 1, 2, 3, 11, 12, 13, 14}) {
            QCOMPARE(s.Check1(i).value(), 1);
            QVERIFY(s.label3(i).visible());
            QVERIFY(s.label3(i).bold() && s.label3(i).italic() && s.label3(i).underline());
            QCOMPARE(s.label3(i).top(), 240.f);
        }
        QCOMPARE(s.Check7().value(), 1);
        QVERIFY(s.Image1().visible());
        QVERIFY(s.Image3().visible());
        QCOMPARE(s.CmbBarcode().text(), QStringLiteral("Code 128"));
        QCOMPARE(s.Photo().width(), 600.f);
        QCOMPARE(s.photoStacking, QStringLiteral("design"));
    }

    void separators()
    {
        QVERIFY(open(QStringLiteral("update tblspasi set text5_0='=', text5_3=null, text5_8='';")));
        FakeSurface s;
        s.Text5(3).setText(QStringLiteral("keep"));
        s.text4(0).setText(QStringLiteral("NIS"));
        LayoutStore::BukaTblSpasi(s);
        QCOMPARE(s.Text5(0).text(), QStringLiteral("="));
        QCOMPARE(s.Label9(0).caption(), QStringLiteral("= NIS"));
        QCOMPARE(s.Text5(3).text(), QStringLiteral("keep"));
        QCOMPARE(s.Text5(8).text(), QString());
        QCOMPARE(s.Text5(5).text(), QStringLiteral(":"));
    }
};

QTEST_MAIN(tst_LayoutStore)
#include "tst_layoutstore.moc"
