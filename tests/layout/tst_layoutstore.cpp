/*
 * Checks how the LayoutStore loaders copy the stored card layout tables into a FakeSurface. Each
 * test applies its SQL to a new test database and opens it through BukaData. It then runs
 * loadUkuran, loadUkuran2 and BukaUkuran3 (or BukaTblSpasi for separators) on a new surface and
 * reads back the surface's elements, boxes and lists. The loaders only see what the database holds
 * when it is opened, so each SQL change is made inside open(). cleanup closes the database and
 * drops the folder after every test.
 */
#include "FakeSurface.h"
#include "LayoutFixture.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "layout/LayoutFamilies.h"
#include "layout/LayoutStore.h"

#include <QtTest>

// Reading the stored layout into a designer surface (a fake with the designer's reactions).
class tst_LayoutStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;

    // Replaces any earlier folder, applies the SQL to its new database and opens that file. It
    // returns false when either step fails, so every test wraps it in QVERIFY before touching a
    // surface.
    bool open(const QString &sql)
    {
        m_folder = std::make_unique<TestFolder>();
        return m_folder->createDatabase(sql) && BukaData::OpenDatabaseFile();
    }

private slots:
    // Runs after each test function; the database is closed while its folder still exists, and
    // only then is the folder released.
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
        // Only the third table is loaded here, so each changed value checked below can only have
        // come from ukuran3.
        LayoutStore::BukaUkuran3(s);
        // Ninth caption: NULL show flag clears the box and hides it; stored place kept as is.
        QCOMPARE(s.Check11(8).value(), 0);
        QVERIFY(!s.Label10(8).visible());
        QVERIFY(s.Label10(8).bold());
        QVERIFY(!s.Label10(8).italic());
        QCOMPARE(s.Label10(8).fontName(), QStringLiteral("Verdana"));
        // Color37 is stored signed: -2147483640 read as an unsigned 32-bit value is 4294967296 -
        // 2147483640 = 2147483656, which is 0x80000008.
        QCOMPARE(s.Label10(8).foreColor(), quint32(0x80000008));
        QCOMPARE(s.Label10(8).fontSize(), 8.25f);
        // Left37 and Top37 land exactly as stored, fraction included.
        QCOMPARE(QPointF(s.Label10(8).left(), s.Label10(8).top()), QPointF(20, 3100.5));
        QCOMPARE(s.Check12(8).value(), 1);
        QVERIFY(s.Label9(8).visible());
        QVERIFY(s.Label9(8).italic());
        // Stacking, kind, value, then the stored box size over the kind's default.
        QCOMPARE(s.photoStacking, QStringLiteral("back"));
        // option_1=0 with option_2=1 leaves Option1 unticked, matching the "back" stacking above.
        QVERIFY(!s.Option1().value());
        QCOMPARE(s.CmbBarcode().text(), QStringLiteral("QR Code"));
        QCOMPARE(s.CmbNilaiBarcode().text(), QStringLiteral("Nama"));
        QCOMPARE(QSizeF(s.Image3().width(), s.Image3().height()), QSizeF(700, 650));
        // The label9_2 pair reaches the third value Label9(2), and the label6_11 pair reaches the
        // last back line label6(11).
        QCOMPARE(s.Label9(2).alignment(), 1);
        QCOMPARE(s.Label9(2).width(), 1234.5f);
        QCOMPARE(s.label6(11).width(), 1500.f);
        QCOMPARE(s.label6(11).alignment(), 2);
        // Logo 2 hidden by its box value; the stamp's box comes after its frame and never moves it.
        QVERIFY(!s.Logo2().visible());
        QCOMPARE(QRectF(s.Logo2().left(), s.Logo2().top(), s.Logo2().width(), s.Logo2().height()),
                 QRectF(10, 20, 30, 40));
        // The fake logs the box's reaction together with the element's top at that moment, so "top
        // 3500" shows ttd_T was already applied when check9 was read.
        QVERIFY(s.log.contains(QStringLiteral("ttd toggled at top 3500")));
        QCOMPARE(s.ttd().top(), 3500.f);
        QVERIFY(!s.ttd().visible());
    }

    // Every family and every picture column on its own element: a wrong group,
    // index or table shows as another element's values.
    void everyColumnLandsOnItsElement_data() { LayoutFixture::flagsColumn(); }

    // Runs once per row of LayoutFixture::flagsColumn. The family and picture SQL go into one
    // database, and all three loaders run before any check.
    void everyColumnLandsOnItsElement()
    {
        QFETCH(bool, flags);
        QVERIFY(open(LayoutFixture::distinctFamiliesSql(flags) + LayoutFixture::distinctPicturesSql(flags)));
        FakeSurface s;
        LayoutStore::loadUkuran(s);
        LayoutStore::loadUkuran2(s);
        LayoutStore::BukaUkuran3(s);
        for (const QString &n : LayoutFixture::families()) {
            const auto target = layout::familyTarget(s, n);
            QVERIFY(target);
            LayoutFixture::verifyFamily(s, n, *target->element, *target->showBox, flags);
            // Stops at the first failing family, so one wrong mapping does not bury the report
            // under follow-on failures.
            if (QTest::currentTestFailed())
                return;
        }
        // The mapping itself, for the groups that are easy to get wrong.
        QCOMPARE(layout::familyTarget(s, 19)->element, &s.label3(11));
        QCOMPARE(layout::familyTarget(s, 33)->element, &s.label6(8));
        QCOMPARE(layout::familyTarget(s, 31)->element, &s.Label10(7));
        QCOMPARE(layout::familyTarget(s, 32)->element, &s.Label9(7));
        QCOMPARE(layout::familyTarget(s, QStringLiteral("37"))->element, &s.Label10(8));
        QCOMPARE(layout::familyTarget(s, QStringLiteral("37a"))->element, &s.Label9(8));
        QVERIFY(!layout::familyTarget(s, QStringLiteral("38")));
        LayoutFixture::verifyPictures(s, flags);
    }

    // True / False / NULL / missing column, for one element of each kind.
    void flagMatrix_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("flagColumn");
        QTest::addColumn<QString>("styleColumn");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("shown");
        const struct
        {
            // The style column is empty for pictures, which have no font to check.
            const char *name, *table, *flag, *style, *element;
        } kinds[] = {
            {"front line", "ukuran", "Label20", "FontBold20", "label3(12)"},
            {"caption", "ukuran2", "Label31", "FontBold31", "Label10(7)"},
            {"value", "ukuran", "Label13", "FontBold13", "Label9(1)"},
            {"back line", "ukuran2", "Label34", "FontBold34", "label6(9)"},
            {"ninth value", "ukuran3", "Label37a", "FontBold37a", "Label9(8)"},
            {"photo", "ukuran", "PhotoShow", "", "Photo"},
            {"signature", "ukuran2", "ttdShow", "", "Image5"},
            {"logo 2", "ukuran3", "check_6", "", "Logo2"},
            {"stamp", "ukuran3", "check9", "", "ttd"},
        };
        const struct
        {
            const char *name, *value;
            bool shown;
        } states[] = {{"true", "1", true}, {"false", "0", false}, {"null", "null", false}, {"missing", "", true}};
        // Nine element kinds crossed with four states give 36 rows, each named like "photo null".
        // An empty value means the columns are dropped instead of updated.
        for (const auto &k : kinds)
            for (const auto &st : states) {
                // A box value column holds a number: NULL leaves its box (and its element) as designed.
                const bool boxValue = QByteArray(k.flag).startsWith("check");
                // && binds before ?:, so only a box value column stored as NULL forces shown. For
                // example, "logo 2 null" expects shown while "photo null" expects hidden.
                const bool shown = boxValue && QByteArray(st.name) == "null" ? true : st.shown;
                QTest::addRow("%s %s", k.name, st.name)
                    << k.table << k.flag << k.style << k.element << st.value << shown;
            }
    }

    void flagMatrix()
    {
        QFETCH(QString, table);
        QFETCH(QString, flagColumn);
        QFETCH(QString, styleColumn);
        QFETCH(QString, element);
        QFETCH(QString, state);
        QFETCH(bool, shown);
        QString sql;
        // The style column always gets the same treatment as the flag, so the expected bold equals
        // the expected shown in every row.
        if (state.isEmpty()) {
            sql = QStringLiteral("alter table %1 drop column %2;").arg(table, flagColumn);
            if (!styleColumn.isEmpty())
                sql += QStringLiteral("alter table %1 drop column %2;").arg(table, styleColumn);
        } else {
            sql = QStringLiteral("update %1 set %2=%3;").arg(table, flagColumn, state);
            if (!styleColumn.isEmpty())
                sql += QStringLiteral("update %1 set %2=%3;").arg(table, styleColumn, state);
        }
        QVERIFY(open(sql));
        FakeSurface s;
        LayoutStore::loadUkuran(s);
        LayoutStore::loadUkuran2(s);
        LayoutStore::BukaUkuran3(s);
        CardElement *e = nullptr;
        CheckControl *box = nullptr;
        // Text families are found by their element's name; the four pictures have no family and
        // fall back to the map below.
        for (const QString &n : LayoutFixture::families())
            if (const auto t = layout::familyTarget(s, n); t && t->element->name() == element)
                e = t->element, box = t->showBox;
        const QMap<QString, std::pair<CardElement *, CheckControl *>> pictures = {
            {QStringLiteral("Photo"), {&s.Photo(), &s.Check2()}},
            {QStringLiteral("Image5"), {&s.Image5(), &s.Check13()}},
            {QStringLiteral("Logo2"), {&s.Logo2(), &s.Check6()}},
            {QStringLiteral("ttd"), {&s.ttd(), &s.Check9()}},
        };
        // QMap::value gives a pair of null pointers for a name not in the map, which then fails
        // the next check.
        if (!e)
            std::tie(e, box) = pictures.value(element);
        QVERIFY(e && box);
        QCOMPARE(box->value(), shown ? 1 : 0);
        QCOMPARE(e->visible(), shown);
        if (!styleColumn.isEmpty())
            QCOMPARE(e->bold(), shown);
    }

    // A stored True in the box value columns ticks the box like 1 (not a refused -1).
    void trueTicksTheBoxValueColumns()
    {
        QVERIFY(open(QStringLiteral("update ukuran3 set check9=1;")));
        FakeSurface s;
        // Unticking first also hides ttd, so a tick after loading can only come from the stored 1.
        s.Check9().setValue(0);
        QVERIFY(!s.ttd().visible());
        LayoutStore::BukaUkuran3(s);
        QCOMPARE(s.Check9().value(), 1);
        QVERIFY(s.ttd().visible());
    }

    void valuesTheListsOrBoxesRefuse()
    {
        QVERIFY(open(QStringLiteral(
            "update ukuran3 set barcode='EAN 13', nilaibarcode='Nomor', check_6=-1, check9=5, FontSize37=0,"
            " label9_0_w=-5, label9_0_al=9;")));
        FakeSurface s;
        LayoutStore::BukaUkuran3(s);
        // The refused kind leaves the list at Code 128, and the log shows no reaction to a kind
        // change.
        QCOMPARE(s.CmbBarcode().text(), QStringLiteral("Code 128"));
        QVERIFY(!s.log.contains(QStringLiteral("kind EAN 13")));
        QCOMPARE(s.CmbNilaiBarcode().text(), QStringLiteral("NIS"));
        // Both -1 and 5 leave their boxes ticked and their pictures shown.
        QCOMPARE(s.Check6().value(), 1);
        QVERIFY(s.Logo2().visible());
        QCOMPARE(s.Check9().value(), 1);
        // A zero font size, width -5 and alignment 9 give way to the designed 8.25, 570 and 0.
        QCOMPARE(s.Label10(8).fontSize(), 8.25f);
        QCOMPARE(s.Label9(0).width(), 570.f);
        QCOMPARE(s.Label9(0).alignment(), 0);
    }

    // A table that cannot be read: every flag counts as set, everything else keeps its design.
    void unreadableTables()
    {
        // With all three tables gone, every read the loaders make fails.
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
        // Numbered families 1 to 36 are checked here; the "37" and "37a" pair is not.
        for (int n = 1; n <= 36; ++n) {
            const auto t = layout::familyTarget(s, n);
            QCOMPARE(t->showBox->value(), 1);
            QVERIFY(t->element->visible());
            QVERIFY(t->element->bold() && t->element->italic() && t->element->underline());
        }
        // Positions, the extra picture's box, the barcode kind, the photo width and the stacking
        // all keep the values the surface starts with.
        QCOMPARE(s.label6(9).top(), 240.f);
        QCOMPARE(s.Label9(7).left(), 2520.f);
        QCOMPARE(s.Check7().value(), 1);
        QVERIFY(s.Image1().visible());
        QVERIFY(s.Image3().visible());
        QCOMPARE(s.CmbBarcode().text(), QStringLiteral("Code 128"));
        QCOMPARE(s.Photo().width(), 600.f);
        QCOMPARE(s.photoStacking, QStringLiteral("design"));
    }

    void separators()
    {
        // text5_0 gets a new separator, text5_3 is set to NULL and text5_8 to an empty string.
        QVERIFY(open(QStringLiteral("update tblspasi set text5_0='=', text5_3=null, text5_8='';")));
        FakeSurface s;
        // These texts are seeded first, so keeping on NULL and the building of the caption can
        // both be seen.
        s.Text5(3).setText(QStringLiteral("keep"));
        s.text4(0).setText(QStringLiteral("NIS"));
        LayoutStore::BukaTblSpasi(s);
        QCOMPARE(s.Text5(0).text(), QStringLiteral("="));
        // The value caption is the separator, a space, then text4(0): "=" + " " + "NIS" gives "=
        // NIS".
        QCOMPARE(s.Label9(0).caption(), QStringLiteral("= NIS"));
        // NULL keeps the seeded "keep", while the empty string in text5_8 does replace its text.
        QCOMPARE(s.Text5(3).text(), QStringLiteral("keep"));
        QCOMPARE(s.Text5(8).text(), QString());
        // A column the SQL left alone still loads ":".
        QCOMPARE(s.Text5(5).text(), QStringLiteral(":"));
    }
};

ZELVANO_TEST_MAIN(tst_LayoutStore)
#include "tst_layoutstore.moc"
