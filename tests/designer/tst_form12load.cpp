/*
 * Qt Test cases that build a database from the schema through DesignerFixture, sometimes after
 * extra SQL that empties, drops, alters or rewrites its tables, and then open the designer form
 * through form(). They check what the load put on the form's controls: combo items, barcode box
 * and picture, scroll ranges, card texts, show flags, pictures from the images folder and stored
 * layout values. Each test makes its own fixture. cardTextsLandInTheirBoxes also changes a row,
 * calls closeDesigner and reads form() again. Most tests end by checking that the fixture's dialog
 * recorder holds nothing asked.
 */
#include "../layout/LayoutFixture.h"
#include "DesignerFixture.h"
#include "TestMain.h"

#include "designer/SamplePictures.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

namespace {
// Returns the item texts, in index order, of the QComboBox child of form() with this object name;
// the name must match such a child, since the found pointer is used directly.
QStringList items(const char *name)
{
    auto *box = form()->findChild<QComboBox *>(QLatin1String(name));
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Distinct texts at every position of both card-text tables: T0..T29 and K, U1..U5.
using LayoutFixture::distinctTextsSql;
} // namespace

// The designer's load on a database made from the schema.
class tst_Form12Load : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives SQL to run on the fresh database and the expected barcode box size. A
    // negative size means the expected size is read back from the stored ukuran3 columns.
    void loadEndsTheSameWhateverTheTables_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QSizeF>("barcodeBox");
        // The shipped layout stores its own barcode box size; without it the kind's default stays.
        QTest::newRow("shipped rows") << QString() << QSizeF(-1, -1);
        // Emptied tables and dropped tables (next row) must both end with the same 1200 x 300 box,
        // the kind's default, and with no dialog asked.
        QTest::newRow("empty tables")
            << QStringLiteral("delete from tblsetting; delete from templete; delete from templete2; delete from ukuran;"
                              "delete from ukuran2; delete from ukuran3; delete from tblspasi;")
            << QSizeF(1200, 300);
        QTest::newRow("missing tables")
            << QStringLiteral("drop table tblsetting; drop table templete; drop table templete2; drop table ukuran;"
                              "drop table ukuran2; drop table ukuran3; drop table tblspasi;")
            << QSizeF(1200, 300);
    }

    void loadEndsTheSameWhateverTheTables()
    {
        QFETCH(QString, sql);
        QFETCH(QSizeF, barcodeBox);
        DesignerFixture fixture(sql);
        QVERIFY(fixture.ok);
        // Only the shipped row has a negative width, so this checks the stored Image3_w and
        // image3_h values instead of a fixed number.
        if (barcodeBox.width() < 0)
            barcodeBox = QSizeF(fixture.folder.queryRaw(QStringLiteral("select Image3_w from ukuran3")).toDouble(),
                                fixture.folder.queryRaw(QStringLiteral("select image3_h from ukuran3")).toDouble());
        Form12 *f = form();
        QVERIFY(fixture.dialogs->asked.isEmpty());
        // The same three kinds, in this order, and Code 128 chosen, whatever the tables held.
        QCOMPARE(items("CmbBarcode"), (QStringList{"Desable", "Code 128", "QR Code"}));
        QCOMPARE(f->CmbBarcode().text(), QStringLiteral("Code 128"));
        QCOMPARE(QSizeF(f->Image3().width(), f->Image3().height()), barcodeBox);
        QVERIFY(f->Image3().visible());
        QVERIFY(!f->Image3().picture().isNull());
        QCOMPARE(f->Image3().picture(), SamplePictures::code128());
        // Object names are used as the form gives them; the first bar fetched here is checked to
        // be horizontal.
        auto *h = f->findChild<QScrollBar *>(QStringLiteral("VScroll1"));
        auto *v = f->findChild<QScrollBar *>(QStringLiteral("VScroll2"));
        QCOMPARE(h->orientation(), Qt::Horizontal);
        // Both bars run from zero with steps of 150; only the maxima differ, 12840 and 8550.
        QCOMPARE(QList<int>({h->minimum(), h->maximum(), h->singleStep(), h->pageStep()}),
                 QList<int>({0, 12840, 150, 150}));
        QCOMPARE(QList<int>({v->minimum(), v->maximum(), v->singleStep(), v->pageStep()}),
                 QList<int>({0, 8550, 150, 150}));
        // The photo's size in cm, cut to three characters (the design frame is 1245 x 1575).
        const bool designPhoto = f->Photo().width() == 1245.f && f->Photo().height() == 1575.f;
        // With the design frame, 1245 twips / 566.9 per cm is about 2.196, cut to "2.1"; 1575
        // gives about 2.778, cut to "2.7", so the text is cut rather than rounded.
        QCOMPARE(f->findChild<QLabel *>(QStringLiteral("Label2_1"))->text(),
                 designPhoto ? QStringLiteral("Width : 2.1 Cm") : QStringLiteral("Width : 1.5 Cm"));
        QCOMPARE(f->findChild<QLabel *>(QStringLiteral("Label2_0"))->text(),
                 designPhoto ? QStringLiteral("Height : 2.7 Cm") : QStringLiteral("Height : 2.1 Cm"));
        // Nine choices: eight value texts plus "All Data", as cardTextsLandInTheirBoxes spells
        // out.
        QCOMPARE(items("CmbNilaiBarcode").size(), 9);
        QVERIFY(f->pictureLoader);
    }

    // A new database opens the designer with the stamp hidden (at its design place it
    // would stand over the value column); its show box brings it back there.
    void shippedLayoutHidesTheStamp()
    {
        // No SQL, so the shipped rows stand.
        DesignerFixture fixture;
        QVERIFY(fixture.ok);
        Form12 *f = form();
        // Check9 at 0 hides the stamp; setting it to 1 must show it again at 2280, 2160, 660 x
        // 630.
        QCOMPARE(f->Check9().value(), 0);
        QVERIFY(!f->ttd().visible());
        f->Check9().setValue(1);
        QVERIFY(f->ttd().visible());
        QCOMPARE(QRectF(f->ttd().left(), f->ttd().top(), f->ttd().width(), f->ttd().height()),
                 QRectF(2280, 2160, 660, 630));
    }

    void cardTextsLandInTheirBoxes()
    {
        // Every text column holds a distinct marker, so each box shows which stored position fed
        // it.
        DesignerFixture fixture(distinctTextsSql());
        QVERIFY(fixture.ok);
        Form12 *f = form();
        // Boxes 0 to 3 of text1 and label3 take T0 to T3; boxes 11 to 14 take T18 to T21, seven
        // positions further on.
        for (int i = 0; i <= 3; ++i) {
            QCOMPARE(f->text1(i).text(), QStringLiteral("T%1").arg(i));
            QCOMPARE(f->label3(i).caption(), QStringLiteral("T%1").arg(i));
        }
        for (int i = 11; i <= 14; ++i) {
            QCOMPARE(f->text1(i).text(), QStringLiteral("T%1").arg(i + 7));
            QCOMPARE(f->label3(i).caption(), QStringLiteral("T%1").arg(i + 7));
        }
        // Positions T4 to T10 feed boxes 0 to 6 of text3, Label10 and text4. Label9 shows "s<i> "
        // before the text; for example, box 2 reads "s2 T6".
        for (int i = 0; i <= 6; ++i) {
            const QString caption = QStringLiteral("T%1").arg(i + 4);
            QCOMPARE(f->text3(i).text(), caption);
            QCOMPARE(f->Label10(i).caption(), caption);
            QCOMPARE(f->text4(i).text(), caption);
            QCOMPARE(f->Label9(i).caption(), QStringLiteral("s%1 ").arg(i) + caption);
        }
        // Boxes 0 to 7 of text2 and label6 take T22 to T29.
        for (int i = 0; i <= 7; ++i) {
            QCOMPARE(f->text2(i).text(), QStringLiteral("T%1").arg(i + 22));
            QCOMPARE(f->label6(i).caption(), QStringLiteral("T%1").arg(i + 22));
        }
        // Index 7 takes K and index 8 takes U5, both from the second table.
        QCOMPARE(f->text3(7).text(), QStringLiteral("K"));
        QCOMPARE(f->Label9(7).caption(), QStringLiteral("s7 K"));
        QCOMPARE(f->text3(8).text(), QStringLiteral("U5"));
        QCOMPARE(f->Label10(8).caption(), QStringLiteral("U5"));
        QCOMPARE(f->Label9(8).caption(), QStringLiteral("s8 U5"));
        // Boxes 8 to 11 of text2 take U1 to U4, and each line repeats its box. The newline in U4's
        // stored text is kept.
        for (int i = 8; i <= 11; ++i)
            QCOMPARE(f->label6(i).caption(), f->text2(i).text());
        QCOMPARE(f->text2(8).text(), QStringLiteral("U1"));
        QCOMPARE(f->text2(11).text(), QStringLiteral("U4\nlagi"));

        // Positions 11 to 17 appear nowhere.
        QStringList shown;
        // Gathers every line edit's text and every card element's caption on the form, to prove
        // T11 to T17 reach none of them.
        for (QLineEdit *box : f->findChildren<QLineEdit *>())
            shown << box->text();
        for (CardElement *e : f->findChildren<CardElement *>())
            shown << e->caption();
        for (int p = 11; p <= 17; ++p)
            QVERIFY2(!shown.contains(QStringLiteral("T%1").arg(p)), qPrintable(QString::number(p)));

        // The barcode value list is text3's eight boxes followed by "All Data"; the chosen value,
        // T4, is box 0.
        QStringList values;
        for (int i = 0; i <= 7; ++i)
            values << f->text3(i).text();
        values << QStringLiteral("All Data");
        QCOMPARE(items("CmbNilaiBarcode"), values);
        QCOMPARE(f->CmbNilaiBarcode().text(), QStringLiteral("T4"));

        // An empty stored text empties its box and its line.
        QVERIFY(fixture.folder.execRaw(QStringLiteral("update templete2 set Label25 = ''")));
        // After closeDesigner, form() gives a form loaded from the updated row, so box 9 of text2
        // and its line must now be empty.
        DesignerFixture::closeDesigner();
        QCOMPARE(form()->text2(9).text(), QString());
        QCOMPARE(form()->label6(9).caption(), QString());
    }

    void nullLeavesItsBoxUnchanged()
    {
        // Null in these columns keeps the design texts, such as "Label10" and "Label9", in the
        // affected boxes. One null leaves Label9(2) with only " T6", an empty prefix before the
        // space, while text3(2) keeps T6.
        DesignerFixture fixture(
            distinctTextsSql() +
            QStringLiteral("update templete set Label6 = null, Label16 = null;"
                           "update templete2 set Label28 = null; update tblspasi set text5_2 = null;"));
        QVERIFY(fixture.ok);
        Form12 *f = form();
        QCOMPARE(f->text3(1).text(), QStringLiteral("Label10"));
        QCOMPARE(f->Label10(1).caption(), QStringLiteral("Label10"));
        QCOMPARE(f->text4(1).text(), QStringLiteral("Label9"));
        QCOMPARE(f->Label9(1).caption(), QStringLiteral("s1 Label9"));
        QCOMPARE(f->text2(0).text(), QStringLiteral("Label6"));
        QCOMPARE(f->label6(0).caption(), QStringLiteral("Label6"));
        QCOMPARE(f->text3(8).text(), QStringLiteral("Label10"));
        QCOMPARE(f->Label9(2).caption(), QStringLiteral(" T6"));
        QCOMPARE(f->text3(2).text(), QStringLiteral("T6"));
        QVERIFY(fixture.dialogs->asked.isEmpty());
    }

    void picturesAndBackgroundsFromTheImagesFolder()
    {
        DesignerFixture fixture(
            QStringLiteral("update tblsetting set latar1 = 'front.png', latar2 = '../outside.png';"));
        QVERIFY(fixture.ok);
        // The folder and files are made before form() opens the designer at 192, so the load finds
        // them.
        QVERIFY(QDir(fixture.folder.path()).mkpath(QStringLiteral("images")));
        auto solid = [](QColor c) {
            QImage image(20, 10, QImage::Format_RGB32);
            image.fill(c);
            return image;
        };
        // These files hold PNG data under .gif names, and the checks still expect their colours,
        // so the loader does not rely on the extension.
        QVERIFY(solid(Qt::red).save(fixture.folder.file(QStringLiteral("images/logo.gif")), "PNG"));
        QVERIFY(solid(Qt::blue).save(fixture.folder.file(QStringLiteral("images/ttd.gif")), "PNG"));
        QVERIFY(solid(Qt::green).save(fixture.folder.file(QStringLiteral("images/front.png")), "PNG"));
        QVERIFY(solid(Qt::yellow).save(fixture.folder.file(QStringLiteral("outside.png")), "PNG"));
        Form12 *f = form();
        // The picture checks only run after this wait has succeeded.
        QVERIFY(DesignerFixture::waitForPictures());
        QCOMPARE(f->frontBackgroundName, QStringLiteral("front.png"));
        QCOMPARE(f->logo().picture().pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(f->Image5().picture().pixelColor(5, 5), QColor(Qt::blue)); // the signature
        QVERIFY(f->ttd().picture().isNull());                               // no stamp file: the sample goes
        // No logo 2 file is written, so Logo2 stays empty.
        QVERIFY(f->Logo2().picture().isNull());
        QCOMPARE(f->image4().picture().pixelColor(5, 5), QColor(Qt::green));
        QVERIFY(f->image6().picture().isNull()); // a name reaching outside the folder gives nothing
        QVERIFY(fixture.dialogs->asked.isEmpty());
    }

    void storedLayoutLandsOnItsElements()
    {
        // One update per table sets many columns at once; the checks below read each value back
        // from the element it feeds.
        DesignerFixture fixture(QStringLiteral(
            "update ukuran set FontName19='Arial', Color19=255, FontSize19=9.5, Top19=1234.5, Left19=333, FontBold19=1,"
            " FontItalic19=null, Color5=-2147483640, PhotoShow=0, PhotoTop=5000, PhotoB=0, IM1Show=1, LogoLeft=77;"
            "update ukuran2 set Top36=2900, Left36=10, Top31=2222, ttdShow=0, barcodeTop=2500, barcodeLeft=60;"
            "update ukuran3 set Left37a=1111, FontSize37a=8.25, barcode='QR Code', Image3_w=700, image3_h=650,"
            " nilaibarcode='Nama', option_1=0, option_2=1, check_6=0, check9=-1, label9_3_al=2, label6_4_w=1500,"
            " logo2_L=10, ttd_T=5000;"));
        QVERIFY(fixture.ok);
        Form12 *f = form();
        // label3(11) takes the suffix-19 columns: font, colour, size, position and bold. A null
        // italic leaves it off.
        CardElement &line = f->label3(11);
        QCOMPARE(line.fontName(), QStringLiteral("Arial"));
        QCOMPARE(line.foreColor(), quint32(255));
        QCOMPARE(line.fontSize(), 9.5f);
        QCOMPARE(QPointF(line.left(), line.top()), QPointF(333, 1234.5));
        QVERIFY(line.bold());
        QVERIFY(!line.italic());
        // -2147483640 read as unsigned 32-bit is 2147483656, that is 0x80000008.
        QCOMPARE(f->Label10(0).foreColor(), quint32(0x80000008));
        // label6(11) takes Top36 and Left36, Label10(7) takes Top31, and Label9(8) takes Left37a
        // and FontSize37a.
        QCOMPARE(QPointF(f->label6(11).left(), f->label6(11).top()), QPointF(10, 2900));
        QCOMPARE(f->Label10(7).top(), 2222.f);
        QCOMPARE(f->Label9(8).left(), 1111.f);
        QCOMPARE(f->Label9(8).fontSize(), 8.25f);
        QCOMPARE(f->Label9(3).alignment(), 2);
        QCOMPARE(f->label6(4).width(), 1500.f);
        // Pictures: hidden photo stays where stored, below the face.
        QVERIFY(!f->Photo().visible());
        // PhotoShow=0 clears Check2 and hides the photo but keeps the stored top of 5000;
        // IM1Show=1 sets Check7 and shows Image1.
        QCOMPARE(f->Check2().value(), 0);
        QCOMPARE(f->Photo().top(), 5000.f);
        QCOMPARE(f->Photo().borderStyle(), 0);
        QVERIFY(f->Image1().visible());
        QCOMPARE(f->Check7().value(), 1);
        QCOMPARE(f->logo().left(), 77.f);
        QVERIFY(!f->Image5().visible());
        // Barcode kind, value and the stored box size over the kind's default.
        QCOMPARE(f->CmbBarcode().text(), QStringLiteral("QR Code"));
        QCOMPARE(f->CmbNilaiBarcode().text(), QStringLiteral("Nama"));
        QCOMPARE(QRectF(f->Image3().left(), f->Image3().top(), f->Image3().width(), f->Image3().height()),
                 QRectF(60, 2500, 700, 650));
        // The QR Code box shows the same picture Image8 holds.
        QCOMPARE(f->Image3().picture(), f->Image8().picture());
        // The photo behind the background; logo 2 hidden; the stamp's True refused (stays shown).
        QVERIFY(f->Option2().value());
        QVERIFY(!f->Option1().value());
        QVERIFY(!f->Logo2().visible());
        QCOMPARE(f->Logo2().left(), 10.f);
        QCOMPARE(f->Check9().value(), 1);
        QVERIFY(f->ttd().visible());
        QCOMPARE(f->ttd().top(), 5000.f);
        QVERIFY(fixture.dialogs->asked.isEmpty());
    }

    void showFlags_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("bold");
        // Null acts like 0 for both flags. A missing column keeps the design default: box checked,
        // line visible and bold.
        QTest::newRow("true") << "update ukuran set Label2=1, FontBold2=1" << 1 << 1 << true << true;
        QTest::newRow("false") << "update ukuran set Label2=0, FontBold2=0" << 1 << 0 << false << false;
        QTest::newRow("null") << "update ukuran set Label2=null, FontBold2=null" << 1 << 0 << false << false;
        QTest::newRow("missing") << "alter table ukuran drop column Label2; alter table ukuran drop column FontBold2"
                                 << 1 << 1 << true << true;
        // The first line's box now starts checked like the others, so box and line agree.
        QTest::newRow("first line true") << "update ukuran set Label1=1" << 0 << 1 << true << false;
        QTest::newRow("first line null") << "update ukuran set Label1=null" << 0 << 0 << false << false;
        QTest::newRow("first line missing") << "alter table ukuran drop column Label1" << 0 << 1 << true << false;
        QTest::newRow("back line false") << "update ukuran2 set Label30=0" << -7 << 0 << false << false;
    }

    void showFlags()
    {
        QFETCH(QString, sql);
        QFETCH(int, line);
        QFETCH(int, box);
        QFETCH(bool, visible);
        QFETCH(bool, bold);
        // The rows carry no closing semicolon, so one is added before the fixture runs the SQL.
        DesignerFixture fixture(sql + QLatin1Char(';'));
        QVERIFY(fixture.ok);
        Form12 *f = form();
        CardElement &e = line >= 0 ? f->label3(line) : f->label6(-line);
        CheckControl &check = line >= 0 ? f->Check1(line) : f->Check4(-line);
        QCOMPARE(check.value(), box);
        QCOMPARE(e.visible(), visible);
        QCOMPARE(e.bold(), bold);
    }

    void absurdStoredValuesAreRefused()
    {
        // Each value is outside what the load accepts: zero or huge font sizes, negative sizes,
        // 1e39 (beyond float range), a non-number and alignment 7.
        DesignerFixture fixture(
            QStringLiteral("update ukuran set FontSize5=0, FontSize6=5000, PhotoW=-5, Top12=1e39, Left13='abc';"
                           "update ukuran3 set Image3_w=-1, label9_0_w=-10, label6_0_al=7;"));
        QVERIFY(fixture.ok);
        Form12 *f = form();
        // FontSize5 feeds Label10(0) and FontSize6 feeds Label10(1); both fall back to 8.25.
        QCOMPARE(f->Label10(0).fontSize(), 8.25f);
        QCOMPARE(f->Label10(1).fontSize(), 8.25f);
        // Refused values leave the defaults: photo width 1245, Label9(0) top 360, Label9(1) left
        // 2520, barcode width 1200, Label9(0) width 480 and alignment 0.
        QCOMPARE(f->Photo().width(), 1245.f);
        QCOMPARE(f->Label9(0).top(), 360.f);
        QCOMPARE(f->Label9(1).left(), 2520.f);
        QCOMPARE(f->Image3().width(), 1200.f);
        QCOMPARE(f->Label9(0).width(), 480.f);
        QCOMPARE(f->label6(0).alignment(), 0);
        // The view shows what fits a widget; the model keeps its twips.
        QVERIFY(f->Photo().setLeft(1.0e9f));
        QCOMPARE(f->Photo().left(), 1.0e9f);
        QVERIFY(f->findChild<CardElementView *>(QStringLiteral("Photo"))->x() <= 30000);
        QVERIFY(fixture.dialogs->asked.isEmpty());
    }
};

ZELVANO_TEST_MAIN(tst_Form12Load)
#include "tst_form12load.moc"
