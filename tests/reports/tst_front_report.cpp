/*
 * Tests the front card reports aclapTemp and aclapTempIdCard against a test database folder and
 * settings file. Each case first edits the stored tables through m_folder->execRaw or writes
 * Form12 settings, then builds a report, and only then runs its start-up, BukaUkuran1 or a full
 * run over a student list. That order matters because the report reads the tables and settings as
 * it works. The checks cover control geometry, captions, fonts, page settings and finished
 * documents. The last cases write a PDF and render page areas at 400 dpi, converting twips to
 * pixels by dpi / 1440, to decode barcodes and sample pixel colours.
 */
#include "CardFixtures.h"
#include "InstanceFields.h"
#include "ReportFixtures.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "data/Settings.h"
#include "reports/aclapTemp.h"
#include "reports/aclapTempIdCard.h"
#include "reports/engine/Barcode.h"
#include "reports/engine/Document.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "students/DaftarMhs.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace reports;

namespace {

std::shared_ptr<mahasiswa> student(const QString &nis, const QString &nama = QStringLiteral("Siti Aminah"))
{
    // The default name is the value the barcode cases expect when the barcode source is the Nama
    // caption.
    return cardfixtures::sampleStudent(nis, nama);
}

using cardfixtures::listOf;

// A report whose start-up has run, for the layout tables.
template <class R> std::unique_ptr<R> startedFront(const QString &side = QStringLiteral("Depan"))
{
    // These tests read only the layout and page settings that the start-up computes, so an empty
    // student list is enough.
    return cardfixtures::started<R>(side, listOf({}));
}

using cardfixtures::geometry;
using cardfixtures::near;
using cardfixtures::savePicture;

} // namespace

// The CardReportTest base provides m_folder, the test database folder that each slot edits before
// it builds a report.
class tst_front_report : public cardfixtures::CardReportTest
{
    Q_OBJECT

private slots:
    void templateInventory();
    void paperModes_data();
    void paperModes();
    void idCardIgnoresSettings();
    void missingAndEmptyMarginKeys();
    void widthRules_data();
    void widthRules();
    void barcodeBoxAndExtraField();
    void stopsAtFirstFailure_data();
    void stopsAtFirstFailure();
    void stepsSkippedAlone();
    void separators();
    void classCaptionWhenUnreadable();
    void overflowMarksAndPictureFit();
    void barcodeValue_data();
    void barcodeValue();
    void recordFill();
    void noPhotoOrCodeFromThePreviousCard();
    void orientationAtReportEnd();
    void endToEndA4Pdf();
    void qrCodesCarryTheChosenField();
};

void tst_front_report::templateInventory()
{
    // The report is only constructed here, with no start-up, so every value below is the template
    // as built.
    aclapTemp report;
    const auto &controls = report.detail().controls();
    QCOMPARE(int(controls.size()), 43);
    QCOMPARE(controls.front()->name(), QStringLiteral("front"));
    QCOMPARE(controls[7]->name(), QStringLiteral("photo"));
    QCOMPARE(controls[29]->name(), QStringLiteral("Label23"));
    QCOMPARE(controls.back()->name(), QStringLiteral("Label49"));
    QCOMPARE(geometry(report.detail().image("ImageBack")), QRectF(94, 1228, 473, 567));
    QCOMPARE(geometry(report.detail().label("Label34")), QRectF(1417, 2126, 992, 283));
    // Label41 + i sits at top 270 * i with height 270, so the nine separators stack to Label49 at
    // top 2160.
    for (int i = 0; i < 9; ++i)
        QCOMPARE(geometry(report.detail().label(QStringLiteral("Label%1").arg(41 + i))),
                 QRectF(5220, 270 * i, 900, 270));
    QCOMPARE(report.detail().label("Label5").caption(), QStringLiteral("Label5"));
    QCOMPARE(report.title(), QStringLiteral("Zelvano"));
    QCOMPARE(report.previewCaption(), QStringLiteral("Cetak Kartu Double"));
    // The template's print width is 11430 = 11904 - 237 - 237, which an unrecognised paper name
    // keeps (see the last paperModes row).
    QCOMPARE(report.printWidth(), 11430.0f);
    QCOMPARE(report.detail().height(), 3270.0f);
    QCOMPARE(report.detail().columnCount(), 2);
    QCOMPARE(report.pageSettings().pageHeight(), 16833.0f);
}

void tst_front_report::paperModes_data()
{
    // In each row, the first five values are the settings paperModes writes (paper, side, top,
    // spacing, left); checkPaperMode compares the rest.
    cardfixtures::paperModeColumns();

    // Margins in top, bottom, left, right order. Left 680.4 is the 1.2 cm setting at 567 twips a
    // cm, and print width 11223.6 = 11904 - 680.4. A4 keeps top 200 whatever texttop says, as the
    // empty top in the next row shows.
    const QList<float> a4 = {200, 0, 680.4f, 0};
    QTest::newRow("A4 HVS") << "A4 HVS"
                            << "Depan"
                            << "3"
                            << "1"
                            << "1.2" << 9 << QSizeF(11904, 16833) << a4 << 11223.6f << 2 << QSizeF(4950, 3199)
                            << 3270.0f;
    QTest::newRow("A4 PVC") << "A4 PVC"
                            << "Belakang"
                            << ""
                            << ""
                            << "1.2" << 9 << QSizeF(11904, 16833) << a4 << 11223.6f << 2 << QSizeF(4950, 3199)
                            << 3270.0f;
    // With the side "Depan Belakang" the A4 sheet has one column instead of two.
    QTest::newRow("A4 side by side") << "A4 HVS"
                                     << "Depan Belakang"
                                     << ""
                                     << ""
                                     << "1.2" << 9 << QSizeF(11904, 16833) << a4 << 11223.6f << 1 << QSizeF(4950, 3199)
                                     << 3270.0f;
    // Tray: top 1 cm = 567 and left 4 cm = 2268, so print width 9639 = 11907 - 2268. The 0.4 cm
    // spacing (226.8) makes the detail 3050 + 226.8 = 3276.8 high. The page is 6100 + 567 + 567 +
    // 2 * 226.8 = 7687.6.
    QTest::newRow("tray") << "Tray ID Card"
                          << "Depan"
                          << "1"
                          << "0.4"
                          << "4" << 256 << QSizeF(11907, 7687.6) << QList<float>{567, 0, 2268, 0} << 9639.0f << 1
                          << QSizeF(4870, 3050) << 3276.8f;
    // Without spacing the page is just two 3050 cards plus 567 above and below, and the detail
    // height equals the card height.
    QTest::newRow("tray without spacing")
        << "Tray ID Card"
        << "Depan"
        << "1"
        << ""
        << "4" << 256 << QSizeF(11907, 6100 + 567 + 567) << QList<float>{567, 0, 2268, 0} << 9639.0f << 1
        << QSizeF(4870, 3050) << 3050.0f;
    QTest::newRow("CR80") << "ID Card CR80i"
                          << "Depan"
                          << ""
                          << ""
                          << "1.2" << 256 << QSizeF(4870, 3060) << QList<float>{0, 0, 0, 0} << 4870.0f << 1
                          << QSizeF(4870, 3050) << 3060.0f;
    // Paper names match case-sensitively: "a4 hvs" is not recognised, so the stored page, margins,
    // print width and 5220 x 3150 front stay as the template has them.
    QTest::newRow("other case keeps the stored page")
        << "a4 hvs"
        << "Depan"
        << ""
        << ""
        << "1.2" << 9 << QSizeF(11904, 16833) << QList<float>{200, 0, 237, 237} << 11430.0f << 2 << QSizeF(5220, 3150)
        << 3270.0f;
}

void tst_front_report::paperModes()
{
    QFETCH(QString, paper);
    QFETCH(QString, side);
    QFETCH(QString, top);
    QFETCH(QString, spasi);
    QFETCH(QString, left);
    // Empty strings are written as present but empty keys, which differ from missing keys (see
    // missingAndEmptyMarginKeys).
    WriteSetting("Form12", "cmbkertas", paper);
    WriteSetting("Form12", "texttop", top);
    WriteSetting("Form12", "textspasi", spasi);
    WriteSetting("Form12", "textleft", left);
    cardfixtures::checkPaperMode(*startedFront<aclapTemp>(side));
}

void tst_front_report::idCardIgnoresSettings()
{
    // The A4 setting is written only to show that the ID-card report does not read it.
    WriteSetting("Form12", "cmbkertas", "A4 HVS");
    auto report = startedFront<aclapTempIdCard>();
    const PageSettings &p = report->pageSettings();
    QCOMPARE(p.paperSize(), 256);
    QCOMPARE(QSizeF(p.pageWidth(), p.pageHeight()), QSizeF(4870, 3060));
    QCOMPARE(QList<float>({p.topMargin(), p.bottomMargin(), p.leftMargin(), p.rightMargin()}),
             QList<float>({0, 0, 0, 0}));
    QCOMPARE(report->printWidth(), 4870.0f);
    QCOMPARE(report->detail().columnCount(), 1);
    const Image &f = report->detail().image("front");
    QCOMPARE(QSizeF(f.width(), f.height()), QSizeF(4870, 3060));
}

void tst_front_report::missingAndEmptyMarginKeys()
{
    // With no settings file, only the keys written below exist.
    QFile::remove(SettingsPath());
    WriteSetting("Form12", "cmbkertas", "A4 HVS");
    WriteSetting("Form12", "textright", "");
    WriteSetting("Form12", "textleft", "1,5");
    auto report = startedFront<aclapTemp>();
    QCOMPARE(report->pageSettings().leftMargin(), 567.0f); // "1,5" reads as 1 cm
    QCOMPARE(report->pageSettings().rightMargin(), 0.0f);  // empty key: 0
    // Second pass: textleft is absent altogether, to tell a missing key from an empty one.
    QFile::remove(SettingsPath());
    WriteSetting("Form12", "cmbkertas", "A4 HVS");
    auto unchanged = startedFront<aclapTemp>();
    QVERIFY(qAbs(unchanged->pageSettings().leftMargin() - 237) < 0.01); // missing key: as stored
}

void tst_front_report::widthRules_data()
{
    // Each row sets one label's ukuran columns and gives its size after BukaUkuran1 alone, on a
    // 4870 x 3060 (ID card) or 4950 x 3199 (A4) front.
    QTest::addColumn<bool>("idCard");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QSizeF>("size");

    // Value rule: width = front width - left - 200 and height = front height - top. For example,
    // 4870 - 1500 - 200 = 3170 and 3060 - 900 = 2160.
    QTest::newRow("CR80 value") << true << "Label12"
                                << "Top12=900, Left12=1500" << QSizeF(3170, 2160);
    // Line rule: the label runs to the right edge, 4870 - 300 = 4570. Its height uses its stored
    // top of 1320.
    QTest::newRow("CR80 line to the edge") << true << "Label19"
                                           << "Left19=300" << QSizeF(4570, 3060 - 1320);
    // Caption rule: the width is the whole front, 4870, whatever its left. The height is 3060
    // minus its stored top of 1000.
    QTest::newRow("CR80 caption full width") << true << "Label5"
                                             << "Left5=300" << QSizeF(4870, 3060 - 1000);
    // Same value rule on A4: 4950 - 1530 - 200 = 3220 and 3199 - 400 = 2799.
    QTest::newRow("A4 value") << false << "Label13"
                              << "Top13=400, Left13=1530" << QSizeF(3220, 2799);
    QTest::newRow("A4 caption") << false << "Label6"
                                << "Top6=180, Left6=300" << QSizeF(4950, 3019);
    // On A4 the line still runs to the edge: 4950 - 4000 = 950, and the height is 3199 less its
    // stored top of 1560.
    QTest::newRow("A4 line to the edge") << false << "Label20"
                                         << "Left20=4000" << QSizeF(950, 3199 - 1560);
}

void tst_front_report::widthRules()
{
    QFETCH(bool, idCard);
    QFETCH(QString, label);
    QFETCH(QString, columns);
    QFETCH(QSizeF, size);
    // The update has no WHERE clause, so it changes every ukuran row. It must run before
    // BukaUkuran1 reads the table.
    QVERIFY(m_folder->execRaw("UPDATE ukuran SET " + columns));
    std::unique_ptr<FrontReport> report;
    if (idCard)
        report = std::make_unique<aclapTempIdCard>();
    else
        report = std::make_unique<aclapTemp>();
    // BukaUkuran1 alone: the stored value widths of ukuran3 come later.
    Image &front = report->detail().image("front");
    // No start-up runs here, so the front size that the width rules measure from is set by hand.
    front.setWidth(idCard ? 4870 : 4950);
    front.setHeight(idCard ? 3060 : 3199);
    QVERIFY(report->BukaUkuran1());
    const Label &l = report->detail().label(label);
    QCOMPARE(QSizeF(l.width(), l.height()), size);
}

void tst_front_report::barcodeBoxAndExtraField()
{
    // Moves the barcode box, resizes it and the extra-field label, and renames the extra field's
    // caption, all before the start-up reads them.
    QVERIFY(m_folder->execRaw("UPDATE ukuran2 SET barcodeTop=2000, barcodeLeft=3000;"
                              "UPDATE ukuran3 SET image3_W=1200, image3_h=300, label9_8_h=333, label9_8_w=1111;"
                              "UPDATE templete2 SET Label28='Gol. Darah'"));
    auto report = startedFront<aclapTempIdCard>();
    const Section &d = report->detail();
    QCOMPARE(geometry(d.image("ImageBack")), QRectF(3000, 2000, 1200, 300));
    // Barcode1 sits inside ImageBack, 80 twips in at each side and 20 at top and bottom: 3000 +
    // 80, 2000 + 20, 1200 - 160, 300 - 40. ImageBarcode is 20 in on every side.
    QCOMPARE(geometry(d.barcode("Barcode1")), QRectF(3080, 2020, 1040, 260));
    QCOMPARE(geometry(d.image("ImageBarcode")), QRectF(3020, 2020, 1160, 260));
    // The extra field's caption is twice the stored size, whatever the table holds.
    QCOMPARE(QSizeF(d.label("Label34").width(), d.label("Label34").height()), QSizeF(1984, 566));
    QCOMPARE(d.label("Label34").caption(), QStringLiteral("Gol. Darah"));
    QCOMPARE(QSizeF(d.label("Label40").width(), d.label("Label40").height()), QSizeF(1111, 333));
    QCOMPARE(report->barcodeKind(), QStringLiteral("Code 128"));
    QCOMPARE(report->barcodeSource(), QStringLiteral("NIS"));
    QCOMPARE(report->photoOption(), QStringLiteral("True"));
    QCOMPARE(d.image("ImageBack").backStyle(), int(Image::Opaque));
}

void tst_front_report::stopsAtFirstFailure_data()
{
    // Each row damages one step. BukaUkuran1 applies the columns in order and stops at the first
    // unreadable one, so the flags record how far it got.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("label7Placed"); // Label7 got its top from the table
    QTest::addColumn<bool>("label7Font");   // ... and its font name
    QTest::addColumn<bool>("label7Bold");   // ... and its bold flag
    QTest::addColumn<bool>("label8Placed");
    QTest::addColumn<bool>("ukuran2Applied"); // the signature and Label24

    // A NULL Top7 stops before Label7 gets anything. A NULL FontBold7 stops after Label7's top and
    // font name are set.
    QTest::newRow("NULL Top7") << "UPDATE ukuran SET Top7=NULL" << false << false << false << false << false;
    QTest::newRow("NULL FontBold7") << "UPDATE ukuran SET FontBold7=NULL" << true << true << false << false << false;
    QTest::newRow("missing ukuran2") << "DROP TABLE ukuran2" << true << true << true << true << false;
    // "SELECT 1" does nothing, giving an undamaged run in which every step applies.
    QTest::newRow("intact") << "SELECT 1" << true << true << true << true << true;
}

void tst_front_report::stopsAtFirstFailure()
{
    QFETCH(QString, damage);
    // Setting the font name and bold flag makes their application visible on Label7. The damaging
    // statement runs in the same batch.
    QVERIFY(m_folder->execRaw("UPDATE ukuran SET FontName7='Verdana', FontBold7=1; " + damage));
    aclapTemp report;
    Image &front = report.detail().image("front");
    front.setWidth(4950);
    front.setHeight(3199);
    // complete is true only when all steps applied, which happens only in the row where ukuran2
    // was also applied.
    const bool complete = report.BukaUkuran1();
    QFETCH(bool, ukuran2Applied);
    QCOMPARE(complete, ukuran2Applied);

    const Section &d = report.detail();
    // The photo's column is read before any damaged one, so it is applied in every row.
    QCOMPARE(d.image("photo").left(), 150.0f); // before the failure: applied
    QFETCH(bool, label7Placed);
    QCOMPARE(d.label("Label7").top() == 1380.0f, label7Placed);
    QFETCH(bool, label7Font);
    QCOMPARE(d.label("Label7").font().name() == "Verdana", label7Font);
    QFETCH(bool, label7Bold);
    QCOMPARE(d.label("Label7").font().bold(), label7Bold);
    QFETCH(bool, label8Placed);
    QCOMPARE(d.label("Label8").top() == 1570.0f, label8Placed);
    QCOMPARE(d.image("ttd").left() == 3950.0f, ukuran2Applied);
    QCOMPARE(d.label("Label24").left() == 2500.0f, ukuran2Applied);
    QCOMPARE(d.image("ImageBack").top() == 2230.0f, ukuran2Applied);
}

void tst_front_report::stepsSkippedAlone()
{
    // ukuran3 gone: what reads no column still happens.
    QVERIFY(m_folder->execRaw("DROP TABLE ukuran3; UPDATE tblspasi SET text5_3=NULL, text5_0='-'"));
    // ukuran3 is dropped, so its steps fail one by one while steps that read none of its columns
    // still run.
    auto report = startedFront<aclapTemp>();
    const Section &d = report->detail();
    QCOMPARE(QSizeF(d.label("Label34").width(), d.label("Label34").height()), QSizeF(1984, 566));
    QCOMPARE(d.label("Label34").caption(), QStringLiteral("Keterangan"));
    QCOMPARE(report->barcodeKind(), QString());
    // ImageBack keeps its template width of 473, and Barcode1 keeps the usual 160 twip inset.
    QCOMPARE(d.image("ImageBack").width(), 473.0f);
    QCOMPARE(d.barcode("Barcode1").width(), 473.0f - 160);
    // Value widths stay as BukaUkuran1 made them (value rule).
    QCOMPARE(d.label("Label12").width(), 4950.0f - (2500 + 200));
    // One NULL separator text: only that one keeps its name, and it still moves.
    QCOMPARE(d.label("Label41").caption(), QStringLiteral("-"));
    QCOMPARE(d.label("Label44").caption(), QStringLiteral("Label44"));
    QCOMPARE(d.label("Label45").caption(), QStringLiteral(":"));
    // Even with its caption unset, Label44 still moves 70 twips left of its value label Label15,
    // like every separator.
    QCOMPARE(d.label("Label44").left(), d.label("Label15").left() - 70);

    // A NULL barcode kind leaves the kind empty, the rest of ukuran3 applies.
    TestFolder other;
    QVERIFY(other.createDatabase("UPDATE ukuran3 SET barcode=NULL, Image3_w=1500"));
    QVERIFY(BukaData::OpenDatabaseFile());
    auto second = startedFront<aclapTemp>();
    QCOMPARE(second->barcodeKind(), QString());
    QCOMPARE(second->barcodeSource(), QStringLiteral("NIS"));
    // The NULL barcode column fails alone: the width set in the same row still applies.
    QCOMPARE(second->detail().image("ImageBack").width(), 1500.0f);
}

void tst_front_report::separators()
{
    // Gives Label14 a distinctive left, font and colour, and hides Label16, so the separators that
    // follow these labels can be told apart.
    QVERIFY(m_folder->execRaw("UPDATE ukuran SET Left14=1500, FontBold14=1, FontUnderline14=1, Color14=255, "
                              "FontSize14=10, FontName14='Arial', Label16=0;"
                              "UPDATE ukuran3 SET label9_2_al=1, label9_8_w=3000, Left37a=1500"));
    auto report = startedFront<aclapTemp>();
    const Section &d = report->detail();
    const Label &value = d.label("Label14");
    const Label &sep = d.label("Label43");
    // Separator left = value left - 70, so 1500 - 70 = 1430.
    QCOMPARE(sep.left(), 1430.0f);
    QCOMPARE(sep.top(), value.top());
    QCOMPARE(sep.height(), value.height());
    QCOMPARE(sep.width(), value.width());
    QVERIFY(sep.font().bold());
    QCOMPARE(sep.font().size(), 10.0f);
    QCOMPARE(sep.font().name(), QStringLiteral("Arial"));
    QCOMPARE(sep.foreColor(), 255u);
    QVERIFY(!sep.font().underline()); // underline and alignment stay the separator's own
    QCOMPARE(value.alignment(), 1);
    QCOMPARE(sep.alignment(), 0);
    QCOMPARE(sep.caption(), QStringLiteral(":"));
    // Hiding a value label hides its separator too: Label16 goes with Label45.
    QVERIFY(!d.label("Label16").visible());
    QVERIFY(!d.label("Label45").visible());
    // The ninth separator is as wide as its value, like the other eight.
    QCOMPARE(d.label("Label49").width(), 3000.0f);
    // The eighth separator takes the width of Label24, its value label.
    QCOMPARE(d.label("Label48").width(), d.label("Label24").width());
}

void tst_front_report::classCaptionWhenUnreadable()
{
    QVERIFY(m_folder->execRaw("UPDATE templete SET Label15='Line eight'; UPDATE templete2 SET text3=NULL"));
    // With templete2.text3 unreadable, the A4 report leaves Label23 named as it is, while the
    // ID-card report captions it from templete's Label15.
    QCOMPARE(startedFront<aclapTemp>()->detail().label("Label23").caption(), QStringLiteral("Label23"));
    QCOMPARE(startedFront<aclapTempIdCard>()->detail().label("Label23").caption(), QStringLiteral("Line eight"));

    // NULL at position 18: the captions before it are set, every later text keeps its name.
    QVERIFY(m_folder->execRaw("UPDATE templete2 SET text3='Kelas'; UPDATE templete SET Label12=NULL"));
    auto report = startedFront<aclapTemp>();
    const Section &d = report->detail();
    QCOMPARE(d.label("Label5").caption(), QStringLiteral("NIS"));
    QCOMPARE(d.label("Label11").caption(), QStringLiteral("Alamat"));
    QCOMPARE(d.label("Label19").caption(), QStringLiteral("Label19"));
    QCOMPARE(d.label("Label1").caption(), QStringLiteral("Label1"));
    QCOMPARE(d.label("Label23").caption(), QStringLiteral("Label23"));
}

// A part is marked when its bottom passes the card's 3199 height: the logo ends at 2599 + 600 =
// 3199, exactly on the edge, and the signature at 2600 + 600 = 3200.
void tst_front_report::overflowMarksAndPictureFit()
{
    // A4 card 3199 high: logo bottom exactly on the edge, signature one twip below.
    QVERIFY(m_folder->execRaw("UPDATE ukuran SET LogoTop=2599, LogoH=600;"
                              "UPDATE ukuran2 SET ttdTop=2600, ttdH=600;"
                              "UPDATE ukuran3 SET option_1=0"));
    auto report = startedFront<aclapTemp>();
    const Section &d = report->detail();
    QCOMPARE(d.image("logo").outlineStyle(), 0);
    QCOMPARE(d.image("ttd").outlineStyle(), 1);
    QCOMPARE(d.image("ttd").outlineColor(), 255u);
    // option_1 = 0 stretches the photo; option_1 = 1 zooms both the photo and the QR image.
    QCOMPARE(d.image("photo").pictureFit(), int(Image::Stretch));
    QCOMPARE(d.image("photo").outlineStyle(), -1); // a set border flag
    QCOMPARE(d.image("photo").outlineWeight(), 2.0f);

    QVERIFY(m_folder->execRaw("UPDATE ukuran3 SET option_1=1"));
    auto zoomed = startedFront<aclapTemp>();
    QCOMPARE(zoomed->detail().image("photo").pictureFit(), int(Image::Zoom));
    QCOMPARE(zoomed->detail().image("ImageBarcode").pictureFit(), int(Image::Zoom));
}

void tst_front_report::barcodeValue_data()
{
    // nilaibarcode names a caption, and the barcode carries the value of the field whose caption
    // matches it exactly. Letter case and trailing blanks count, so "nis" and "NIS " give an empty
    // value.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");

    QTest::newRow("exact caption") << "Nama"
                                   << ""
                                   << "Siti Aminah";
    QTest::newRow("class caption") << "Kelas"
                                   << ""
                                   << "X IPA 1";
    QTest::newRow("case differs") << "nis"
                                  << ""
                                  << "";
    QTest::newRow("blank added") << "NIS "
                                 << ""
                                 << "";
    // When two captions equal Nama, the earlier field wins: Label6 renamed Nama gives the second
    // value, 0020201, not the name.
    QTest::newRow("two equal captions") << "Nama"
                                        << "UPDATE templete SET Label6='Nama'"
                                        << "0020201";
    // "All Data" joins all eight values, in field order, with CR LF between them.
    QTest::newRow("all data") << "All Data"
                              << ""
                              << "2020/1\r\n0020201\r\nSiti Aminah\r\nBandung, 12 Maret 2008\r\nIslam\r\n"
                                 "Perempuan\r\nJl. Merdeka No. 5\r\nX IPA 1";
    // A NULL caption counts as equal, so the first field, the NIS 2020/1, wins ahead of the real
    // Nama.
    QTest::newRow("null caption counts as equal") << "Nama"
                                                  << "UPDATE templete SET Label5=NULL"
                                                  << "2020/1";
    QTest::newRow("empty caption is a caption") << "Nama"
                                                << "UPDATE templete SET Label5=''"
                                                << "Siti Aminah";
    // When the caption query fails, the value falls back to the first field, the NIS.
    QTest::newRow("failing caption query") << "Nama"
                                           << "DROP TABLE templete2"
                                           << "2020/1";
}

void tst_front_report::barcodeValue()
{
    QFETCH(QString, source);
    QFETCH(QString, sql);
    // The source goes into the SQL string as it stands.
    QVERIFY(m_folder->execRaw("UPDATE ukuran3 SET nilaibarcode='" + source + "'"));
    if (!sql.isEmpty())
        QVERIFY(m_folder->execRaw(sql));
    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(listOf({student("2020/1")}));
    const Document &doc = report->run();
    QCOMPARE(doc.instanceCount(), 1);
    // QTEST compares the barcode's caption with this row's expected column.
    QTEST(fixtures::control(doc.instance(0), "Barcode1")->caption, "expected");
}

void tst_front_report::recordFill()
{
    // Photos are found by NIS with slashes turned to dashes: 2020/1/15 becomes
    // photos/2020-1-15.jpg. Student 77 has no photo, so images/temp.jpg stands in.
    savePicture(m_folder->file("photos/2020-1-15.jpg"), Qt::red);
    savePicture(m_folder->file("images/temp.jpg"), Qt::blue);
    auto ani = student("2020/1/15", "Ani\r\nPutri");
    ani->setAlamat("Jl. Mawar\nRT 2");
    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(listOf({ani, student("77")}));
    const Document &doc = report->run();
    QCOMPARE(report->recordCounter(), 3); // two cards, the third call ends the data
    QCOMPARE(doc.instanceCount(), 2);
    const Instance first = doc.instance(0);
    QCOMPARE(fixtures::caption(first, "Label12"), QStringLiteral("2020/1/15"));
    // CR and LF are dropped from the name but kept in the address, so "Ani\r\nPutri" becomes
    // AniPutri while the address keeps its line break.
    QCOMPARE(fixtures::caption(first, "Label14"), QStringLiteral("AniPutri"));
    QCOMPARE(fixtures::caption(first, "Label18"), QStringLiteral("Jl. Mawar\nRT 2"));
    QCOMPARE(fixtures::caption(first, "Label24"), QStringLiteral("X IPA 1"));
    QCOMPARE(fixtures::caption(first, "Label40"), QStringLiteral("O"));
    QCOMPARE(fixtures::caption(first, "Label5"), QStringLiteral("NIS"));
    QVERIFY(near(fixtures::picture(first, "photo").pixelColor(5, 5), QColor(Qt::red)));
    QVERIFY(near(fixtures::picture(doc.instance(1), "photo").pixelColor(5, 5), QColor(Qt::blue))); // the placeholder
    // With the Code 128 kind, the drawn Barcode1 shows and the QR image is hidden.
    QVERIFY(fixtures::visible(first, "Barcode1"));
    QVERIFY(fixtures::visible(first, "ImageBack"));
    QVERIFY(!fixtures::visible(first, "ImageBarcode"));

    // No list: no card.
    aclapTemp empty;
    QCOMPARE(empty.run().instanceCount(), 0);
}

void tst_front_report::noPhotoOrCodeFromThePreviousCard()
{
    savePicture(m_folder->file("photos/1.jpg"), Qt::red);
    // The QR kind makes the report draw the code into ImageBarcode instead of Barcode1.
    QVERIFY(m_folder->execRaw("UPDATE ukuran3 SET barcode='QR Code'"));
    auto report = std::make_unique<aclapTemp>();
    // The second student has an empty NIS, no photo file, and no placeholder image in this folder.
    report->setDaftarMhs(listOf({student("1"), student("")}));
    const Document &doc = report->run();
    QCOMPARE(doc.instanceCount(), 2);
    QVERIFY(!fixtures::picture(doc.instance(0), "photo").isNull());
    QVERIFY(!fixtures::picture(doc.instance(0), "ImageBarcode").isNull());
    // No photo, no placeholder, an empty value: nothing, not the first student's.
    QVERIFY(fixtures::picture(doc.instance(1), "photo").isNull());
    QVERIFY(fixtures::picture(doc.instance(1), "ImageBarcode").isNull());
    QVERIFY(fixtures::visible(doc.instance(1), "ImageBarcode"));
    QVERIFY(!fixtures::visible(doc.instance(1), "Barcode1"));
}

void tst_front_report::orientationAtReportEnd()
{
    // Both reports start with the CR80 setting. The fixture compares their orientation once the
    // report ends.
    WriteSetting("Form12", "cmbkertas", "ID Card CR80i");
    cardfixtures::checkOrientationAtReportEnd(*startedFront<aclapTemp>(), *startedFront<aclapTempIdCard>());
}

void tst_front_report::endToEndA4Pdf()
{
    // A 60-character caption in Label6, too long for a card cell, for the clipping check at the
    // end.
    QVERIFY(m_folder->execRaw("UPDATE templete SET Label6='" + QString(60, QLatin1Char('W')) + "'"));
    savePicture(m_folder->file("images/temp.jpg"), Qt::gray);
    // Writes a PNG and renames it to logo.gif, so the logo file holds PNG data under the .gif
    // name.
    savePicture(m_folder->file("images/logo.gif").replace(".gif", ".png"), Qt::darkGreen, QSize(100, 100));
    QVERIFY(QFile::rename(m_folder->file("images/logo.png"), m_folder->file("images/logo.gif")));
    QList<std::shared_ptr<mahasiswa>> students;
    for (int i = 1; i <= 12; ++i) {
        // NIS 2024001 to 2024012. Each photo gets its own hue, i * 25, to tell the cards apart by
        // pixel.
        const QString nis = QStringLiteral("2024%1").arg(i, 3, 10, QLatin1Char('0'));
        savePicture(m_folder->file("photos/" + nis + ".jpg"), QColor::fromHsv(i * 25, 200, 150));
        students << student(nis);
    }
    auto report = std::make_unique<aclapTemp>();
    report->setSide("Depan");
    report->setDaftarMhs(listOf(students));
    const Document &doc = report->run();
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(doc.instanceCount(), 12);
    // The second column starts at 680.4 + 11223.6 / 2 = 6292.2. Each row is one 3270-twip detail
    // lower than the last: 200, 3470, …, and card 9 is in row five at 200 + 4 * 3270 = 13280.
    QVERIFY(qAbs(doc.instance(0).origin.x() - 680.4) < 0.01);
    QVERIFY(qAbs(doc.instance(1).origin.x() - 6292.2) < 0.01);
    QCOMPARE(doc.instance(1).origin.y(), 200.0);
    QCOMPARE(doc.instance(2).origin.y(), 3470.0);
    QCOMPARE(doc.instance(9).origin.y(), 13280.0);
    // Two columns of five rows hold ten cards on page one; the other two go on page two.
    QCOMPARE(int(fixtures::instancesOnPage(doc, 0).size()), 10);
    const QString pdf = m_folder->file("cards.pdf");
    QVERIFY(doc.writePdf(pdf));
    QVERIFY(QFileInfo(pdf).size() > 0);

    // Each card's part of its page at 400 dpi, its pixels as on the whole page.
    const double dpi = 400;
    // Twips to pixels: 1440 twips an inch, so one twip is 400 / 1440 pixels.
    const double px = dpi / 1440.0;
    for (int page = 0; page < 2; ++page) {
        for (int k : fixtures::instancesOnPage(doc, page)) {
            const Instance card = doc.instance(k);
            const QRectF code = fixtures::rect(card, "Barcode1").translated(card.origin);
            // The code's box, widened by 40 pixels on each side so the decoder sees a quiet zone.
            const QRect crop =
                QRectF(code.left() * px - 40, code.top() * px - 40, code.width() * px + 80, code.height() * px + 80)
                    .toRect();
            const QPoint photo = ((fixtures::rect(card, "photo").center() + card.origin) * px).toPoint();
            const QPoint logo = ((fixtures::rect(card, "logo").center() + card.origin) * px).toPoint();
            // The render area covers the code crop and both sample points, so one render per card
            // serves all three checks.
            const QRect area = crop.united(QRect(photo, QSize(1, 1))).united(QRect(logo, QSize(1, 1)));
            const QImage image = fixtures::renderArea(doc, page, dpi, area);
            QCOMPARE(fixtures::decode(image.copy(crop.translated(-area.topLeft())), "Code128"),
                     fixtures::caption(card, "Label12"));
            // The photo box shows the photo, the logo stands where the layout puts it.
            QVERIFY(near(image.pixelColor(photo - area.topLeft()), QColor::fromHsv((k + 1) * 25, 200, 150)));
            QVERIFY(near(image.pixelColor(logo - area.topLeft()), QColor(Qt::darkGreen)));
        }
    }
    // A caption too long for its card is cut at the card's cell: the strip where the
    // neighbouring card begins stays white on the caption's line.
    const Instance left = doc.instance(0);
    // The left card's clip must end before 6292.2, where the second column begins.
    QVERIFY(left.clip.right() < 6300);
    QList<QPoint> strip;
    // Samples every 15 twips, from 10 to 100 twips right of the clip and 620 to 720 twips below
    // the page's top margin.
    for (double x = left.clip.right() + 10; x < left.clip.right() + 100; x += 15)
        for (double y = 200 + 620; y < 200 + 720; y += 15)
            strip << (QPointF(x, y) * px).toPoint();
    QRect stripArea;
    for (const QPoint &p : std::as_const(strip))
        stripArea = stripArea.united(QRect(p, QSize(1, 1)));
    const QImage first = fixtures::renderArea(doc, 0, dpi, stripArea);
    for (const QPoint &p : std::as_const(strip))
        QCOMPARE(first.pixelColor(p - stripArea.topLeft()), QColor(Qt::white));
}

void tst_front_report::qrCodesCarryTheChosenField()
{
    // A 1000 x 1000 QR box at left 150, top 2000, carrying the Nama value so that each card's code
    // holds its own name.
    QVERIFY(m_folder->execRaw("UPDATE ukuran3 SET barcode='QR Code', nilaibarcode='Nama', Image3_w=1000, "
                              "image3_h=1000; UPDATE ukuran2 SET barcodeTop=2000, barcodeLeft=150"));
    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(listOf({student("1", "Budi Santoso"), student("2", "Dewi Lestari")}));
    const Document &doc = report->run();
    const double dpi = 400;
    const double px = dpi / 1440.0;
    // Both cards fall on page one, so page 0 is rendered for each.
    for (int k = 0; k < 2; ++k) {
        const Instance card = doc.instance(k);
        const QRectF qr = fixtures::rect(card, "ImageBarcode").translated(card.origin);
        const QRect crop =
            QRectF(qr.left() * px - 40, qr.top() * px - 40, qr.width() * px + 80, qr.height() * px + 80).toRect();
        // The code's pixels as the whole page at this resolution draws them.
        QCOMPARE(fixtures::decode(fixtures::renderArea(doc, 0, dpi, crop), "QRCode"),
                 fixtures::caption(card, "Label14"));
    }
}

// The .moc include after this supplies the Q_OBJECT meta-object code for the class declared in
// this source file.
ZELVANO_TEST_MAIN(tst_front_report)
#include "tst_front_report.moc"
