/*
 * Tests the back-of-card report card_belakangTemp and its ID-card variant against the database and
 * settings file kept in m_folder. Most tests first change settings keys or table rows, then build
 * a report with startedBack, which runs it with a list of numbered students, and check the
 * controls, the page set-up or the produced document. The layout comes from the tables ukuran,
 * ukuran2 and ukuran3, the captions from templete and templete2, and the background names from
 * tblsetting. The tests pin down which columns feed which label and what happens when a row,
 * column or file is missing.
 */
#include "CardFixtures.h"
#include "Fixtures.h"
#include "InstanceFields.h"
#include "MetafileFixtures.h"
#include "ReportFixtures.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "data/Settings.h"
#include "reports/card_belakangTemp.h"
#include "reports/card_belakangTempIdCard.h"
#include "reports/engine/Document.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "students/DaftarMhs.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace reports;

namespace {

// Makes students with NIS 1001 upward, keyed 1, 2 and so on. A count of 0 gives an empty list
// rather than no list.
std::shared_ptr<DaftarMhs> numberedList(int count)
{
    auto list = std::make_shared<DaftarMhs>();
    for (int i = 1; i <= count; ++i) {
        auto s = std::make_shared<mahasiswa>();
        s->setNis(QString::number(1000 + i));
        list->Add(QString::number(i), s);
    }
    return list;
}

// Defaults to the back side and no students, so most tests check only the layout the run leaves
// behind.
template <class R> std::unique_ptr<R> startedBack(const QString &side = QStringLiteral("Belakang"), int students = 0)
{
    return cardfixtures::started<R>(side, numberedList(students));
}

using cardfixtures::geometry;
using cardfixtures::near;

// 40 x 20: transparent on the left half, blue on the right.
QImage halfBlue()
{
    QImage half(40, 20, QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            half.setPixelColor(x, y, QColor(0, 0, 200));
    return half;
}

} // namespace

// Each _data slot feeds its rows to the test of the same name.
class tst_back_report : public cardfixtures::CardReportTest
{
    Q_OBJECT

private slots:
    void templateInventory();
    void paperModes_data();
    void paperModes();
    void idCardIgnoresSettingsAndSide();
    void marginKeys();
    void labelHeightsReachTheCardEdge_data();
    void labelHeightsReachTheCardEdge();
    void familiesWidthsAlignmentsCaptions_data();
    void familiesWidthsAlignmentsCaptions();
    void extraPictureOverflowMark_data();
    void extraPictureOverflowMark();
    void stopsAtFirstFailure();
    void backgroundNames_data();
    void backgroundNames();
    void firstLayoutRowWithoutCondition();
    void oneBackPerStudent();
    void backgroundInEveryFormat_data();
    void backgroundInEveryFormat();
    void extraPictureKeepsTransparency();
    void orientationAtReportEnd();
    void picturesReadBeforehandMakeTheSameCards_data();
    void picturesReadBeforehandMakeTheSameCards();
};

// Checks the template as constructed, without a run: 14 controls with front first and Label12
// last, the stored 5220x3150 front, and A4 paper. A4 here is size code 9 and 11904 x 16836 twips,
// that is 8.27 x 11.69 inches.
void tst_back_report::templateInventory()
{
    card_belakangTemp report;
    const auto &controls = report.detail().controls();
    QCOMPARE(int(controls.size()), 14);
    QCOMPARE(controls[0]->name(), QStringLiteral("front"));
    QCOMPARE(controls[1]->name(), QStringLiteral("image1"));
    QCOMPARE(controls[13]->name(), QStringLiteral("Label12"));
    QCOMPARE(geometry(report.detail().image("front")), QRectF(0, 0, 5220, 3150));
    QCOMPARE(geometry(report.detail().image("image1")), QRectF(3330, 2250, 540, 540));
    QCOMPARE(geometry(report.detail().label("Label4")), QRectF(270, 900, 1080, 180));
    QCOMPARE(geometry(report.detail().label("Label9")), QRectF(540, 1980, 1080, 180));
    QCOMPARE(geometry(report.detail().label("Label12")), QRectF(630, 2700, 1170, 180));
    QCOMPARE(report.detail().label("Label7").caption(), QStringLiteral("Label7"));
    QCOMPARE(report.title(), QStringLiteral("Zelvano"));
    QCOMPARE(report.previewCaption(), QStringLiteral("Cetak Kartu"));
    QCOMPARE(report.detail().height(), 3270.0f);
    QCOMPARE(report.pageHeader().height(), 0.0f);
    QCOMPARE(report.pageFooter().height(), 0.0f);
    QCOMPARE(report.pageSettings().paperSize(), 9);
    QCOMPARE(QSizeF(report.pageSettings().pageWidth(), report.pageSettings().pageHeight()), QSizeF(11904, 16836));
}

void tst_back_report::paperModes_data()
{
    cardfixtures::paperModeColumns();

    // The margins are listed as top, bottom, left, right. A left of 1.2 cm is 1.2 x 567 = 680.4
    // twips. A4 keeps a top of 200 whatever texttop says, as the first row, with top 3, shows.
    const QList<float> a4 = {200, 0, 680.4f, 0};
    // The template's stored margins, kept when the paper name is not recognised.
    const QList<float> stored = {200, 0, 237, 237};
    // The print width is 11904 - 680.4 = 11223.6 with two cards across. The card is 4950x3199 and
    // the detail 3270 high, whatever the spacing key says.
    QTest::newRow("A4 HVS") << "A4 HVS"
                            << "Belakang"
                            << "3"
                            << "1"
                            << "1.2" << 9 << QSizeF(11904, 16836) << a4 << 11223.6f << 2 << QSizeF(4950, 3199)
                            << 3270.0f;
    QTest::newRow("A4 PVC") << "A4 PVC"
                            << "Depan"
                            << ""
                            << ""
                            << "1.2" << 9 << QSizeF(11904, 16836) << a4 << 11223.6f << 2 << QSizeF(4950, 3199)
                            << 3270.0f;
    QTest::newRow("A4 side by side") << "A4 HVS"
                                     << "Depan Belakang"
                                     << ""
                                     << ""
                                     << "1.2" << 9 << QSizeF(11904, 16836) << a4 << 11223.6f << 1 << QSizeF(4950, 3199)
                                     << 3270.0f;
    // The tray works in centimetres: top 1 and left 4 give 567 and 2268 twips. Spacing 0.4 adds
    // 226.8 to the 3050 card, for a 3276.8 detail. The page holds two details plus 2 x 567: 6553.6
    // + 1134 = 7687.6.
    QTest::newRow("tray") << "Tray ID Card"
                          << "Belakang"
                          << "1"
                          << "0.4"
                          << "4" << 256 << QSizeF(11907, 7687.6) << QList<float>{567, 0, 2268, 0} << 9639.0f << 1
                          << QSizeF(4870, 3050) << 3276.8f;
    // Without textspasi the detail is the card alone, 3050, and the page shrinks to 6100 + 1134.
    QTest::newRow("tray without spacing key")
        << "Tray ID Card"
        << "Belakang"
        << "1" << QString() << "4" << 256 << QSizeF(11907, 6100 + 567 + 567) << QList<float>{567, 0, 2268, 0} << 9639.0f
        << 1 << QSizeF(4870, 3050) << 3050.0f;
    // CR80 puts one card on a page with no margins; the detail is 10 twips taller than the
    // 4870x3050 card.
    QTest::newRow("CR80") << "ID Card CR80i"
                          << "Belakang"
                          << ""
                          << ""
                          << "1.2" << 256 << QSizeF(4870, 3060) << QList<float>{0, 0, 0, 0} << 4870.0f << 1
                          << QSizeF(4870, 3050) << 3060.0f;
    // Paper names match only in their exact case. a4 hvs is not recognised, so the stored page,
    // margins and front size stay, giving a print width of 11904 - 2 x 237 = 11430.
    QTest::newRow("other letter case") << "a4 hvs"
                                       << "Belakang"
                                       << ""
                                       << ""
                                       << "1.2" << 9 << QSizeF(11904, 16836) << stored << 11430.0f << 2
                                       << QSizeF(5220, 3150) << 3270.0f;
    // With no cmbkertas key at all the stored set-up stays in the same way.
    QTest::newRow("no paper") << QString() << "Belakang"
                              << ""
                              << ""
                              << "1.2" << 9 << QSizeF(11904, 16836) << stored << 11430.0f << 2 << QSizeF(5220, 3150)
                              << 3270.0f;
}

void tst_back_report::paperModes()
{
    QFETCH(QString, paper);
    QFETCH(QString, side);
    QFETCH(QString, top);
    QFETCH(QString, spasi);
    QFETCH(QString, left);
    // Starts from no settings file, so keys a row leaves out are really missing.
    QFile::remove(SettingsPath());
    // A null paper or spacing in the row means its key is not written at all, which differs from
    // writing an empty string.
    if (!paper.isNull())
        WriteSetting("Form12", "cmbkertas", paper);
    WriteSetting("Form12", "texttop", top);
    if (!spasi.isNull())
        WriteSetting("Form12", "textspasi", spasi);
    WriteSetting("Form12", "textleft", left);
    WriteSetting("Form12", "textright", "0");
    auto report = startedBack<card_belakangTemp>(side);
    cardfixtures::checkPaperMode(*report);
    QFETCH(QSizeF, page);
    // The page laid out is the page of the document.
    QVERIFY(qAbs(report->document()->pageSizeTwips().height() - page.height()) < 0.01);
}

// The ID-card variant is always one CR80 card per page with no margins, whatever paper, spacing or
// side is asked for.
void tst_back_report::idCardIgnoresSettingsAndSide()
{
    WriteSetting("Form12", "cmbkertas", "Tray ID Card");
    WriteSetting("Form12", "textspasi", "2");
    auto report = startedBack<card_belakangTempIdCard>(QStringLiteral("Depan Belakang"), 2);
    const PageSettings &p = report->pageSettings();
    QCOMPARE(p.paperSize(), 256);
    QCOMPARE(QSizeF(p.pageWidth(), p.pageHeight()), QSizeF(4870, 3060));
    QCOMPARE(QList<float>({p.topMargin(), p.bottomMargin(), p.leftMargin(), p.rightMargin()}),
             QList<float>({0, 0, 0, 0}));
    QCOMPARE(report->printWidth(), 4870.0f);
    QCOMPARE(report->detail().columnCount(), 1);
    QCOMPARE(report->detail().height(), 3060.0f);
    QCOMPARE(geometry(report->detail().image("front")), QRectF(0, 0, 4870, 3060));
    // A label reaches to the card's own lower edge: 3060 - top.
    const Label &l = report->detail().label("Label1");
    QCOMPARE(l.height(), 3060.0f - l.top());
    QCOMPARE(report->document()->pageCount(), 2); // one card a page
}

void tst_back_report::marginKeys()
{
    // A missing margin key leaves the margin as it was; an empty one gives 0.
    QFile::remove(SettingsPath());
    WriteSetting("Form12", "cmbkertas", "A4 HVS");
    WriteSetting("Form12", "textright", "");
    auto a4 = startedBack<card_belakangTemp>();
    QCOMPARE(a4->pageSettings().leftMargin(), 237.0f);
    QCOMPARE(a4->pageSettings().rightMargin(), 0.0f);
    // The print width is the page width minus left and right: 11904 - 237 - 0.
    QVERIFY(qAbs(a4->printWidth() - (11904 - 237)) < 0.01);

    QFile::remove(SettingsPath());
    WriteSetting("Form12", "cmbkertas", "Tray ID Card");
    WriteSetting("Form12", "textleft", "1,5");
    auto tray = startedBack<card_belakangTemp>();
    QCOMPARE(tray->pageSettings().topMargin(), 200.0f);  // texttop missing: the stored margin
    QCOMPARE(tray->pageSettings().leftMargin(), 567.0f); // the comma ends the number
    QCOMPARE(tray->pageSettings().rightMargin(), 237.0f);
    // The page height is two 3050 cards (there is no spacing key), the stored top of 200, and 567.
    QVERIFY(qAbs(tray->pageSettings().pageHeight() - (3050 + 3050 + 200 + 567)) < 0.01);
}

// Each label's height runs from its top to the card's lower edge. On A4, 3199 - 2700 = 499. On
// tray and CR80, 3050 - 3000 = 50. An unknown paper keeps the stored 3150-high front, so 3150 -
// 1150 = 2000.
void tst_back_report::labelHeightsReachTheCardEdge_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("label");
    QTest::addColumn<float>("height");

    QTest::newRow("A4, top 2700") << "A4 HVS"
                                  << "UPDATE ukuran2 SET Top36=2700"
                                  << "Label12" << 499.0f;
    QTest::newRow("A4, top 3000") << "A4 HVS"
                                  << "UPDATE ukuran2 SET Top33=3000"
                                  << "Label9" << 199.0f;
    QTest::newRow("tray, top 3000") << "Tray ID Card"
                                    << "UPDATE ukuran2 SET Top33=3000"
                                    << "Label9" << 50.0f;
    QTest::newRow("CR80, top 3000") << "ID Card CR80i"
                                    << "UPDATE ukuran SET Top23=3000"
                                    << "Label1" << 50.0f;
    QTest::newRow("unknown paper") << "A5"
                                   << "UPDATE ukuran SET Top24=1150"
                                   << "Label2" << 2000.0f;
    // A top below the card gives a negative height, 3199 - 3300 = -101; it is not clamped.
    QTest::newRow("below the card") << "A4 HVS"
                                    << "UPDATE ukuran SET Top23=3300"
                                    << "Label1" << -101.0f;
    // The layout failed before Label6: it keeps its stored top, its height still follows.
    QTest::newRow("layout failed early") << "A4 HVS"
                                         << "UPDATE ukuran2 SET Top27=NULL"
                                         << "Label6" << 2839.0f;
    // A missing ukuran3 does not stop the heights: Label3, whose top is 720, gets 3199 - 720 =
    // 2479.
    QTest::newRow("no ukuran3") << "A4 HVS"
                                << "DROP TABLE ukuran3"
                                << "Label3" << 3199.0f - 720;
}

void tst_back_report::labelHeightsReachTheCardEdge()
{
    QFETCH(QString, paper);
    QFETCH(QString, sql);
    QFETCH(QString, label);
    WriteSetting("Form12", "cmbkertas", paper);
    // execRaw changes the folder's database before the report reads it.
    QVERIFY(m_folder->execRaw(sql));
    auto report = startedBack<card_belakangTemp>();
    QTEST(report->detail().label(label).height(), "height");
}

void tst_back_report::familiesWidthsAlignmentsCaptions_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("captionSql");

    const QString templete = QStringLiteral("UPDATE templete SET Label%1='Baris %2'");
    const QString templete2 = QStringLiteral("UPDATE templete2 SET Label%1='Baris %2'");
    QTest::newRow("line 1") << 1 << "ukuran" << 23 << templete.arg(16).arg(1);
    QTest::newRow("line 2") << 2 << "ukuran" << 24 << templete.arg(17).arg(2);
    for (int line = 3; line <= 8; ++line)
        QTest::addRow("line %d", line) << line << "ukuran2" << line + 22 << templete.arg(line + 15).arg(line);
    // Lines 9 to 12 are the columns at positions 1 to 4 of templete2.
    for (int line = 9; line <= 12; ++line)
        QTest::addRow("line %d", line) << line << "ukuran2" << line + 24 << templete2.arg(line + 15).arg(line);
}

void tst_back_report::familiesWidthsAlignmentsCaptions()
{
    QFETCH(int, line);
    QFETCH(QString, table);
    QFETCH(int, family);
    QFETCH(QString, captionSql);
    const QString n = QString::number(family);
    const int k = line - 1;
    // Label<family>=0 hides the line. The other columns get values that differ per line, so a
    // wrong mapping shows.
    QVERIFY(m_folder->execRaw(QStringLiteral("UPDATE %1 SET Label%2=0, Top%2=%3, Left%2=%4, FontName%2='Verdana', "
                                             "Color%2=%5, FontSize%2=9.75, FontBold%2=1, FontUnderline%2=1, "
                                             "FontItalic%2=1")
                                  .arg(table, n)
                                  .arg(100 + line)
                                  .arg(2000 + line)
                                  .arg(0x00C00000 + line)));
    QVERIFY(m_folder->execRaw(
        QStringLiteral("UPDATE ukuran3 SET label6_%1_w=%2, label6_%1_al=%3").arg(k).arg(3000 + line).arg(line % 3)));
    QVERIFY(m_folder->execRaw(captionSql));
    auto report = startedBack<card_belakangTemp>();
    const Label &l = report->detail().label(QStringLiteral("Label%1").arg(line));
    QVERIFY(!l.visible());
    QCOMPARE(geometry(l), QRectF(2000 + line, 100 + line, 3000 + line, 3199 - (100 + line)));
    QCOMPARE(l.font().name(), QStringLiteral("Verdana"));
    QCOMPARE(l.font().size(), 9.75f);
    QVERIFY(l.font().bold());
    QVERIFY(l.font().underline());
    QVERIFY(l.font().italic());
    QCOMPARE(l.foreColor(), quint32(0x00C00000 + line));
    // The alignment is line % 3, so the values 0, 1 and 2 each occur.
    QCOMPARE(l.alignment(), line % 3);
    QCOMPARE(l.caption(), QStringLiteral("Baris %1").arg(line));
    // The neighbours keep the shipped values.
    const Label &other = report->detail().label(QStringLiteral("Label%1").arg(line % 12 + 1));
    QVERIFY(other.visible());
    QCOMPARE(other.font().name(), QStringLiteral("Tahoma"));
}

// The extra picture gets an outline only when it ends below the card. Top 2250 plus height 800
// meets the 3050 tray edge exactly, and 801 passes it. On A4 the edge is 2250 + 949 = 3199. The
// outline is set even when the picture is hidden.
void tst_back_report::extraPictureOverflowMark_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("outline");

    QTest::newRow("tray, ends on the edge") << "Tray ID Card" << 800 << true << 0;
    QTest::newRow("tray, one twip below") << "Tray ID Card" << 801 << true << 1;
    QTest::newRow("hidden, one twip below") << "ID Card CR80i" << 801 << false << 1;
    QTest::newRow("A4, inside") << "A4 HVS" << 949 << true << 0;
    QTest::newRow("A4, below") << "A4 HVS" << 950 << true << 1;
}

void tst_back_report::extraPictureOverflowMark()
{
    QFETCH(QString, paper);
    QFETCH(int, height);
    QFETCH(bool, shown);
    WriteSetting("Form12", "cmbkertas", paper);
    QVERIFY(m_folder->execRaw(QStringLiteral("UPDATE ukuran SET IM1Top=2250, IM1Left=3000, IM1W=600, IM1H=%1, "
                                             "IM1Show=%2")
                                  .arg(height)
                                  .arg(shown ? 1 : 0)));
    auto report = startedBack<card_belakangTemp>();
    const Image &extra = report->detail().image("image1");
    QCOMPARE(geometry(extra), QRectF(3000, 2250, 600, height));
    QCOMPARE(extra.visible(), shown);
    QTEST(extra.outlineStyle(), "outline");
    if (extra.outlineStyle() == 1)
        QCOMPARE(extra.outlineColor(), 255u);
}

void tst_back_report::stopsAtFirstFailure()
{
    // A NULL top of back line 5: lines 1 to 4 are laid out, line 5 gets its
    // visibility only, lines 6 to 12 keep their stored place and font, and no line
    // gets a width, an alignment or a caption from the tables.
    QVERIFY(m_folder->execRaw("UPDATE ukuran2 SET Top27=NULL, Label27=0, Left27=4000;"
                              "UPDATE ukuran3 SET label6_0_al=2"));
    card_belakangTemp report;
    Image &front = report.detail().image("front");
    front.setWidth(4950);
    front.setHeight(3199);
    // BukaUkuran1 reports the failed read by returning false. The front is given the A4 card size
    // by hand because no run sizes it here.
    QVERIFY(!report.BukaUkuran1());
    const Section &d = report.detail();
    QCOMPARE(geometry(d.label("Label4")).topLeft(), QPointF(1200, 960));
    QCOMPARE(d.label("Label4").font().name(), QStringLiteral("Tahoma"));
    QVERIFY(!d.label("Label5").visible());
    QCOMPARE(geometry(d.label("Label5")), QRectF(1530, 90, 990, 270));
    QCOMPARE(d.label("Label5").font().name(), QStringLiteral("Arial"));
    QCOMPARE(geometry(d.label("Label6")), QRectF(1530, 360, 990, 180));
    QCOMPARE(geometry(d.label("Label12")), QRectF(630, 2700, 1170, 180));
    QCOMPARE(d.label("Label1").width(), 1170.0f);
    QCOMPARE(d.label("Label1").alignment(), 0);
    for (int line = 1; line <= 12; ++line)
        QCOMPARE(d.label(QStringLiteral("Label%1").arg(line)).caption(), QStringLiteral("Label%1").arg(line));

    // A NULL caption ends the captions at that line.
    QVERIFY(m_folder->execRaw("UPDATE ukuran2 SET Top27=1200; UPDATE templete SET Label18=NULL"));
    auto captioned = startedBack<card_belakangTemp>();
    const Section &s = captioned->detail();
    QCOMPARE(s.label("Label1").caption(), QStringLiteral("KETENTUAN"));
    QCOMPARE(s.label("Label2").caption(), QStringLiteral("1. Kartu ini wajib dibawa selama"));
    QCOMPARE(s.label("Label3").caption(), QStringLiteral("Label3"));
    QCOMPARE(s.label("Label9").caption(), QStringLiteral("Label9"));
    QCOMPARE(s.label("Label1").alignment(), 2); // the sizes came before the captions
}

// Ambildata returns true only when both background names came back from tblsetting. A missing name
// is left empty.
void tst_back_report::backgroundNames_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("frontName");
    QTest::addColumn<QString>("backName");
    QTest::addColumn<bool>("complete");

    QTest::newRow("both") << "UPDATE tblsetting SET latar1='d.jpg', latar2='b.png'"
                          << "d.jpg"
                          << "b.png" << true;
    // The back's name is read on its own: a NULL front name does not blank it.
    QTest::newRow("NULL front name") << "UPDATE tblsetting SET latar1=NULL, latar2='b.png'"
                                     << ""
                                     << "b.png" << false;
    QTest::newRow("NULL back name") << "UPDATE tblsetting SET latar2=NULL"
                                    << "depan.jpg"
                                    << "" << false;
    // Moving the row to id 2 leaves neither name to be found.
    QTest::newRow("no row 1") << "UPDATE tblsetting SET id=2"
                              << ""
                              << "" << false;
    QTest::newRow("no table") << "DROP TABLE tblsetting"
                              << ""
                              << "" << false;
}

void tst_back_report::backgroundNames()
{
    QFETCH(QString, sql);
    QVERIFY(m_folder->execRaw(sql));
    card_belakangTemp report;
    QTEST(report.Ambildata(), "complete");
    QTEST(report.frontBackgroundName(), "frontName");
    QTEST(report.backBackgroundName(), "backName");
}

// Every layout row's idukuran is changed to 7, yet its values are still used, because each table's
// first row is read whatever its id.
void tst_back_report::firstLayoutRowWithoutCondition()
{
    QVERIFY(m_folder->execRaw("UPDATE ukuran SET idukuran=7, Left23=4321, IM1Left=77;"
                              "UPDATE ukuran2 SET idukuran=7, Left36=1234;"
                              "UPDATE ukuran3 SET idukuran=7, label6_11_w=2222"));
    auto report = startedBack<card_belakangTemp>();
    QCOMPARE(report->detail().label("Label1").left(), 4321.0f);
    QCOMPARE(report->detail().image("image1").left(), 77.0f);
    QCOMPARE(report->detail().label("Label12").left(), 1234.0f);
    QCOMPARE(report->detail().label("Label12").width(), 2222.0f);
}

// Three students give three instances and four fetches.
void tst_back_report::oneBackPerStudent()
{
    auto three = startedBack<card_belakangTemp>(QStringLiteral("Belakang"), 3);
    const Document &doc = *three->document();
    QCOMPARE(doc.instanceCount(), 3);
    QCOMPARE(three->recordCounter(), 4); // the fourth fetch ends the records
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(fixtures::caption(doc.instance(i), "Label1"), QStringLiteral("KETENTUAN"));
        QCOMPARE(fixtures::caption(doc.instance(i), "Label12"), fixtures::caption(doc.instance(0), "Label12"));
    }
    // Two across on A4: 680.4 and 680.4 + 11223.6 / 2.
    QVERIFY(qAbs(doc.instance(0).origin.x() - 680.4) < 0.01);
    QVERIFY(qAbs(doc.instance(1).origin.x() - (680.4 + 5611.8)) < 0.01);
    // The third card starts the second row, at the top margin of 200 plus one 3270 detail.
    QCOMPARE(doc.instance(2).origin.y(), 200.0 + 3270);

    // An empty list still produces one empty page.
    auto none = startedBack<card_belakangTemp>(QStringLiteral("Belakang"), 0);
    QCOMPARE(none->document()->instanceCount(), 0);
    QCOMPARE(none->document()->pageCount(), 1);

    // No list at all: no back, never a crash.
    card_belakangTemp withoutList;
    QCOMPARE(withoutList.run().instanceCount(), 0);
    card_belakangTempIdCard idCardWithoutList;
    QCOMPARE(idCardWithoutList.run().instanceCount(), 0);
}

// Every real format is written under the back's name and must load. The last two rows must leave
// the front without a picture.
void tst_back_report::backgroundInEveryFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loads");

    const QImage half = halfBlue();
    const QImage solid = fixtures::solid(40, 20, qRgb(0, 0, 200));
    QTest::newRow("PNG with transparency") << "back.png" << fixtures::encode(half, "PNG") << true;
    QTest::newRow("GIF with a transparent colour") << "back.gif" << fixtures::gif({half}) << true;
    QTest::newRow("JPEG") << "back.jpg" << fixtures::encode(solid, "JPG", 95) << true;
    QTest::newRow("BMP") << "back.bmp" << fixtures::encode(solid, "BMP") << true;
    QTest::newRow("TIFF") << "back.tif" << fixtures::tiff({half}) << true;
    QTest::newRow("WMF") << "back.wmf" << fixtures::wmf(QSize(40, 20), 96, QRect(20, 0, 20, 20), qRgb(0, 0, 200))
                         << true;
    QTest::newRow("not a picture") << "back.png" << QByteArray("no picture here") << false;
    // A name from the database never reaches outside the images folder.
    QTest::newRow("outside the images folder") << "../back.png" << fixtures::encode(half, "PNG") << false;
}

void tst_back_report::backgroundInEveryFormat()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    // The name is joined onto images/, so ../back.png lands beside the images folder rather than
    // in it.
    TestFiles::write(m_folder->file("images/" + name), bytes);
    QVERIFY(m_folder->execRaw("UPDATE tblsetting SET latar1=NULL, latar2='" + name + "'"));
    // On the back side the front control takes the back's picture, the latar2 name.
    auto report = startedBack<card_belakangTemp>(QStringLiteral("Belakang"), 1);
    const QImage picture = report->detail().image("front").picture();
    QFETCH(bool, loads);
    QCOMPARE(!picture.isNull(), loads);
    if (!loads) {
        QCOMPARE(geometry(report->detail().image("front")), QRectF(0, 0, 4950, 3199)); // the card is still sized
        return;
    }
    QVERIFY(!picture.hasAlphaChannel());
    // Transparent parts come out white, the rest keeps its colour.
    QVERIFY(near(picture.pixelColor(picture.width() * 3 / 4, picture.height() / 2), QColor(0, 0, 200)));
    // The JPEG and BMP come from a solid image, so they have no transparent left half to check.
    if (name != QLatin1String("back.jpg") && name != QLatin1String("back.bmp"))
        QCOMPARE(picture.pixelColor(picture.width() / 4, picture.height() / 2), QColor(Qt::white));

    // On the printed page the back shows it across the card.
    const Document &doc = *report->document();
    const double dpi = 96;
    const QImage page = doc.renderPage(0, dpi);
    const Instance card = doc.instance(0);
    // Twips convert to pixels through dpi / 1440. The card's right quarter, at 4950 x 0.75 =
    // 3712.5 twips, lies 247.5 px right of the card's origin at 96 dpi.
    const QPointF right = (card.origin + QPointF(4950 * 0.75, 3199 * 0.5)) * dpi / 1440;
    QVERIFY(near(page.pixelColor(right.toPoint()), QColor(0, 0, 200)));
}

// Unlike the background, the extra picture image1 keeps its alpha channel, so a transparent pixel
// stays transparent.
void tst_back_report::extraPictureKeepsTransparency()
{
    TestFiles::write(m_folder->file("images/lain.gif"), fixtures::transparentGif());
    QVERIFY(m_folder->execRaw("UPDATE ukuran SET IM1Show=1"));
    auto report = startedBack<card_belakangTemp>();
    const QImage extra = report->detail().image("image1").picture();
    QVERIFY(!extra.isNull());
    QCOMPARE(extra.pixelColor(1, 4).alpha(), 0);
    QCOMPARE(extra.pixelColor(6, 4), QColor(0, 255, 0));

    // Without the file the picture is empty, but the control is still placed.
    QVERIFY(QFile::remove(m_folder->file("images/lain.gif")));
    auto without = startedBack<card_belakangTemp>();
    QVERIFY(without->detail().image("image1").picture().isNull());
    QCOMPARE(without->detail().image("image1").left(), 120.0f); // laid out all the same
}

// Runs both variants on CR80 paper and hands them to the shared check.
void tst_back_report::orientationAtReportEnd()
{
    WriteSetting("Form12", "cmbkertas", "ID Card CR80i");
    cardfixtures::checkOrientationAtReportEnd(*startedBack<card_belakangTemp>(),
                                              *startedBack<card_belakangTempIdCard>());
}

// A preview reads the card's pictures off the window's thread before the run, which takes them
// from there; a print or PDF made without it reads the files in the run. Either way the cards
// are the same, pixel for pixel: a photo turned by its tag, a transparent background drawn onto
// white, a metafile, a file missing or no picture at all.
void tst_back_report::picturesReadBeforehandMakeTheSameCards_data()
{
    QTest::addColumn<QByteArray>("background");
    QTest::addColumn<QByteArray>("extra");
    const QImage half = halfBlue();
    // The red block in the top-left corner makes any turn or mirror of the tagged photo show up in
    // the compared pixels.
    QImage stored(60, 40, QImage::Format_RGB32);
    stored.fill(Qt::gray);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 15; ++x)
            stored.setPixelColor(x, y, Qt::red);
    QTest::newRow("transparent PNG, photo tagged 6")
        << fixtures::encode(half, "PNG") << fixtures::jpegWithOrientation(stored, 6);
    QTest::newRow("WMF, GIF") << fixtures::wmf(QSize(40, 20), 96, QRect(20, 0, 20, 20), qRgb(0, 0, 200))
                              << fixtures::transparentGif();
    // The background bytes are no picture, and no lain.gif file is written at all.
    QTest::newRow("no picture, none") << QByteArray("no picture here") << QByteArray();
}

void tst_back_report::picturesReadBeforehandMakeTheSameCards()
{
    QFETCH(QByteArray, background);
    QFETCH(QByteArray, extra);
    TestFiles::write(m_folder->file("images/belakang.png"), background);
    if (!extra.isEmpty())
        TestFiles::write(m_folder->file("images/lain.gif"), extra);
    QVERIFY(m_folder->execRaw("UPDATE tblsetting SET latar1=NULL, latar2='belakang.png'"));
    QVERIFY(m_folder->execRaw("UPDATE ukuran SET IM1Show=1"));

    // These are the reference cards, made by a run that reads the files itself.
    const auto inRun = startedBack<card_belakangTemp>(QStringLiteral("Belakang"), 2);
    card_belakangTemp beforehand;
    beforehand.setSide(QStringLiteral("Belakang"));
    beforehand.setDaftarMhs(numberedList(2));
    // pictureFiles lists the full paths the run would read: the background first, then the extra
    // picture.
    const QStringList files = beforehand.pictureFiles();
    QCOMPARE(files, (QStringList{m_folder->file("images/belakang.png"), m_folder->file("images/lain.gif")}));
    // The files are read here, as a preview would, and handed over shared and read-only.
    beforehand.setReadPictures(
        std::make_shared<const CardReport::ReadPictures>(CardSideReport::readPictureFiles(files)));
    beforehand.run();
    QVERIFY(!beforehand.readPictures()); // let go once the run has its pictures

    for (const char *control : {"front", "image1"})
        QCOMPARE(beforehand.detail().image(control).picture(), inRun->detail().image(control).picture());
    // Whole pages drawn at 150 dpi must match pixel for pixel.
    QCOMPARE(beforehand.document()->renderPage(0, 150), inRun->document()->renderPage(0, 150));
}

ZELVANO_TEST_MAIN(tst_back_report)
#include "tst_back_report.moc"
