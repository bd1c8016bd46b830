/*
 * Tests the card print setup dialog, FrmPreviewTemp: its paper, margin, spacing and side boxes,
 * what it stores in setting.ini under [Form12], and the request its BTampil (Preview) button hands
 * to the installed CardReportFactory. init installs a RecordingFactory that keeps each request,
 * together with the side the open dialog shows at that moment, and returns an empty report;
 * cleanup removes it. Tests that need the program's own card reports install nullptr instead and
 * catch the finished report through ScopedPresenter. The report reaches the presenter only after
 * the card pictures are read, so those tests wait with the ZWAIT macros while the event loop runs.
 */
#include "Fixtures.h"
#include "PrintFixture.h"
#include "ScopedPresenter.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "WindowProbe.h"

#include "data/Settings.h"
#include "printing/CardReportFactory.h"
#include "printing/FrmPreviewTemp.h"
#include "reports/engine/Document.h"
#include "reports/engine/Image.h"
#include "reports/engine/Report.h"
#include "students/DaftarMhs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// The side chosen in the print setup that is open; "" when none is.
QString chosenSide()
{
    // Scans every widget of the application for an open FrmPreviewTemp; the first one found gives
    // the text of its side box.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets)
        if (auto *setup = qobject_cast<FrmPreviewTemp *>(widget))
            return setup->findChild<QComboBox *>(QStringLiteral("CmbPilihan"))->currentText();
    return QString();
}

// Keeps every request and hands back an empty report.
class RecordingFactory : public CardReportFactory
{
public:
    // Both lists belong to the test object and outlive the factory, which only appends to them.
    explicit RecordingFactory(QList<CardPrintRequest> *requests, QStringList *sidesWhileOpen)
        : m_requests(requests), m_sides(sidesWhileOpen)
    {
    }
    std::unique_ptr<reports::Report> make(const CardPrintRequest &request) override
    {
        m_requests->append(request);
        // Read while make runs, so it shows what the dialog still displays when the report is
        // built.
        m_sides->append(chosenSide());
        return std::make_unique<reports::Report>();
    }

private:
    QList<CardPrintRequest> *m_requests;
    QStringList *m_sides;
};

bool busyCursor()
{
    // overrideCursor() is null when no cursor is overridden, so it is checked before its shape.
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
}

QStringList items(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}
} // namespace

class TestFrmPreviewTemp : public QObject
{
    Q_OBJECT

private:
    QList<CardPrintRequest> requests;
    QStringList sidesWhileOpen;

    template <typename T> static T *child(QWidget *w, const char *name) { return PrintFixture::child<T>(w, name); }
    static QString text(QWidget *w, const char *name) { return child<QLineEdit>(w, name)->text(); }
    static void choosePaper(QWidget *w, const QString &paper)
    {
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice;
        // the dialog acts on activated, so the test emits it as a click would.
        QComboBox *box = child<QComboBox>(w, "CmbKertas");
        box->setCurrentIndex(box->findText(paper));
        emit box->activated(box->currentIndex());
    }
    QString settingsText(const PrintFixture &fx)
    {
        // Read as Latin-1 and trimmed; a missing or unreadable file gives an empty text.
        QFile file(fx.folder.file("setting.ini"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLatin1(file.readAll()).trimmed();
    }

private slots:
    void init()
    {
        requests.clear();
        sidesWhileOpen.clear();
        // A fresh factory for each test, writing into the lists just cleared.
        CardReportFactory::install(std::make_unique<RecordingFactory>(&requests, &sidesWhileOpen));
    }
    void cleanup() { CardReportFactory::install(nullptr); }

    void opensOnA4WithoutSettings()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        FrmPreviewTemp dialog(nullptr);
        // Without a settings file: A4 HVS, left 1.2, right 0, top and spacing empty, and three
        // sides.
        QCOMPARE(child<QComboBox>(&dialog, "CmbKertas")->currentText(), QStringLiteral("A4 HVS"));
        QCOMPARE(items(child<QComboBox>(&dialog, "CmbKertas")), FrmPreviewTemp::papers());
        QCOMPARE(text(&dialog, "TextLeft"), QStringLiteral("1.2"));
        QCOMPARE(text(&dialog, "TextRight"), QStringLiteral("0"));
        QCOMPARE(text(&dialog, "TextTop"), QString());
        QCOMPARE(text(&dialog, "TextSpasi"), QString());
        QComboBox *sides = child<QComboBox>(&dialog, "CmbPilihan");
        QCOMPARE(items(sides), (QStringList{"Depan", "Belakang", "Depan Belakang"}));
        QCOMPARE(sides->currentText(), QStringLiteral("Depan"));
        // Opening alone writes the chosen paper, with CRLF line ends.
        QCOMPARE(settingsText(fx), QStringLiteral("[Form12]\r\ncmbkertas=A4 HVS"));
    }

    void storedPaperSurvivesLoad_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("numbers"); // extra lines of the settings file
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QStringList>("boxes"); // top, left, right, spasi
        QTest::addColumn<int>("sideCount");
        // A stored tray paper without numbers fills in the tray presets: top 1, left 4, right 0,
        // spacing 0.4.
        QTest::newRow("tray, presets") << "Tray ID Card"
                                       << ""
                                       << "Tray ID Card" << QStringList{"1", "4", "0", "0.4"} << 2;
        // Stored numbers win over the presets, an empty texttop included; right, which is not
        // stored, keeps its preset of 0.
        QTest::newRow("tray, stored numbers") << "Tray ID Card"
                                              << "textleft=2.5\r\ntexttop=\r\ntextspasi=0.3\r\n"
                                              << "Tray ID Card" << QStringList{"", "2.5", "0", "0.3"} << 2;
        // The CR80 presets leave top and spacing empty and offer two sides.
        QTest::newRow("cr80") << "ID Card CR80i"
                              << ""
                              << "ID Card CR80i" << QStringList{"", "0", "0", ""} << 2;
        // A paper text that matches no item exactly, here differing only by case, falls back to A4
        // HVS, which is then stored.
        QTest::newRow("unknown text") << "a4 hvs"
                                      << ""
                                      << "A4 HVS" << QStringList{"", "1.2", "0", ""} << 3;
    }
    void storedPaperSurvivesLoad()
    {
        QFETCH(QString, stored);
        QFETCH(QString, numbers);
        QFETCH(QString, paper);
        QFETCH(QStringList, boxes);
        QFETCH(int, sideCount);
        PrintFixture fx;
        QVERIFY(fx.ok);
        QFile file(fx.folder.file("setting.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(("[Form12]\r\ncmbkertas=" + stored + "\r\n" + numbers).toLatin1());
        file.close();
        FrmPreviewTemp dialog(nullptr);
        QCOMPARE(child<QComboBox>(&dialog, "CmbKertas")->currentText(), paper);
        QCOMPARE((QStringList{text(&dialog, "TextTop"), text(&dialog, "TextLeft"), text(&dialog, "TextRight"),
                              text(&dialog, "TextSpasi")}),
                 boxes);
        QCOMPARE(child<QComboBox>(&dialog, "CmbPilihan")->count(), sideCount);
        // The stored paper afterwards equals the one shown.
        QCOMPARE(ReadSetting("Form12", "cmbkertas", ""), paper);
    }

    void paperChangeResetsSideAndStoresPaper()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        FrmPreviewTemp dialog(nullptr);
        QComboBox *sides = child<QComboBox>(&dialog, "CmbPilihan");
        // The second side is chosen and a top margin typed before the paper changes.
        sides->setCurrentIndex(1);
        child<QLineEdit>(&dialog, "TextTop")->setText("2");
        choosePaper(&dialog, "ID Card CR80i");
        // The new paper resets the side to the first item and drops "Depan Belakang"; the typed
        // top stays, while left takes the paper's preset of 0.
        QCOMPARE(sides->currentText(), QStringLiteral("Depan"));
        QCOMPARE(items(sides), (QStringList{"Depan", "Belakang"}));
        QCOMPARE(text(&dialog, "TextTop"), QStringLiteral("2"));
        QCOMPARE(text(&dialog, "TextLeft"), QStringLiteral("0"));
        QCOMPARE(ReadSetting("Form12", "cmbkertas", ""), QStringLiteral("ID Card CR80i"));
        QCOMPARE(ReadSetting("Form12", "textleft", "none"), QStringLiteral("none")); // numbers wait for Preview

        child<QLineEdit>(&dialog, "TextLeft")->clear();
        child<QPushButton>(&dialog, "BTampil")->click();
        // An emptied box is stored as an empty value rather than left out.
        QVERIFY(settingsText(fx).contains(QStringLiteral("textleft=\r\n")));
        QCOMPARE(ReadSetting("Form12", "texttop", "none"), QStringLiteral("2"));
    }

    // setting.ini marked read-only: a paper the clerk picks, and the numbers of a
    // Preview, that the file does not take are told with the reason, in a box over
    // the dialog, and no preview shows cards laid out from the old settings. What
    // the file holds already is not lost, and Preview runs.
    void settingsTheFileDoesNotTakeAreTold_data()
    {
        QTest::addColumn<QString>("paper"); // picked by the clerk; "" for none
        QTest::addColumn<QString>("left");  // typed before Preview
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<bool>("previewed");
        // Each box's text starts with what was not kept, and the paper box names the paper.
        const QString paperBox = QStringLiteral("Pilihan kertas \"A4 PVC\" tidak dapat disimpan: ");
        const QString previewBox = QStringLiteral("Kertas, margin dan spasi kartu tidak dapat disimpan: ");
        // A new paper that cannot be stored is reported at once, Preview's own save is reported
        // again, and no preview follows.
        QTest::newRow("another paper") << "A4 PVC"
                                       << "" << QStringList{paperBox, previewBox} << false;
        // A changed margin is reported only at Preview, which then does not run.
        QTest::newRow("another margin") << ""
                                        << "2.5" << QStringList{previewBox} << false;
        // With nothing to store, nothing is reported and the preview runs even on a read-only
        // file.
        QTest::newRow("nothing changed") << ""
                                         << "" << QStringList{} << true;
        // Picking the stored paper again changes nothing in the file and reports nothing.
        QTest::newRow("the stored paper picked again") << "A4 HVS"
                                                       << "" << QStringList{} << true;
    }
    void settingsTheFileDoesNotTakeAreTold()
    {
        QFETCH(QString, paper);
        QFETCH(QString, left);
        QFETCH(QStringList, told);
        QFETCH(bool, previewed);
        PrintFixture fx;
        QVERIFY(fx.ok);
        const QString ini = fx.folder.file("setting.ini");
        const QByteArray stored =
            "[Form12]\r\ncmbkertas=A4 HVS\r\ntextleft=1.2\r\ntextright=0\r\ntexttop=\r\ntextspasi=\r\n";
        {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(stored), stored.size());
        }
        // Read-only for everyone, so any write to setting.ini fails with a permission error.
        QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        FrmPreviewTemp dialog(nullptr);
        QVERIFY(fx.dialogs->messages().isEmpty()); // opening chose nothing
        if (!paper.isEmpty())
            choosePaper(&dialog, paper);
        if (!left.isEmpty())
            child<QLineEdit>(&dialog, "TextLeft")->setText(left);
        child<QPushButton>(&dialog, "BTampil")->click();

        const QList<MessageBoxRequest> boxes = fx.dialogs->messages();
        QCOMPARE(boxes.size(), told.size());
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            // The Indonesian reason right after what was not kept, the file named in its detail.
            const QString reason = QStringLiteral("Tidak ada izin akses (%1: ").arg(QDir::toNativeSeparators(ini));
            QVERIFY2(boxes[i].text.startsWith(told[i] + reason), qPrintable(boxes[i].text));
            QCOMPARE(boxes[i].icon, MsgIcon::Exclamation);
            QCOMPARE(boxes[i].title, QStringLiteral("Perhatian"));
        }
        QCOMPARE(requests.size(), previewed ? 1 : 0);
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file keeps its bytes exactly.
        QCOMPARE(file.readAll(), stored);
    }

    void reportOfSideAndPaper_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("report");
        // The front on CR80 uses the IdCard report and the front on tray or A4 the plain one; the
        // back splits the same way, and both sides on A4 use the Ganda report.
        QTest::newRow("front cr80") << "Depan"
                                    << "ID Card CR80i"
                                    << "aclapTempIdCard";
        QTest::newRow("front tray") << "Depan"
                                    << "Tray ID Card"
                                    << "aclapTemp";
        QTest::newRow("front a4") << "Depan"
                                  << "A4 HVS"
                                  << "aclapTemp";
        QTest::newRow("back cr80") << "Belakang"
                                   << "ID Card CR80i"
                                   << "card_belakangTempIdCard";
        QTest::newRow("back a4") << "Belakang"
                                 << "A4 PVC"
                                 << "card_belakangTemp";
        QTest::newRow("both a4") << "Depan Belakang"
                                 << "A4 PVC"
                                 << "aclapTempGanda";
    }
    void reportOfSideAndPaper()
    {
        QFETCH(QString, side);
        QFETCH(QString, paper);
        QFETCH(QString, report);
        PrintFixture fx;
        QVERIFY(fx.ok);
        FrmPreviewTemp dialog(nullptr);
        // The paper comes first, because changing paper resets the side, so the side is chosen
        // afterwards.
        choosePaper(&dialog, paper);
        child<QComboBox>(&dialog, "CmbPilihan")->setCurrentText(side);
        child<QPushButton>(&dialog, "BTampil")->click();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].reportName, report);
        QCOMPARE(requests[0].side, side);
        // make ran while the dialog still showed the chosen side.
        QCOMPARE(sidesWhileOpen, QStringList{side});
    }

    void studentListFromPrintList()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        // Each student's cells after the NIS; the eighth, "d" plus the NIS, comes back as Data1.
        for (const QString nis : {"A", "B", "C"})
            PrintFixture::printList().append(PrintFixture::student(
                nis, {"n" + nis, "nama" + nis, "t", "ag", "k", "al", "kls", "d" + nis, "X-" + nis}));
        FrmPreviewTemp dialog(nullptr);
        child<QPushButton>(&dialog, "BTampil")->click();
        // Two previews, each building its own student list from the print list.
        child<QPushButton>(&dialog, "BTampil")->click();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests[0].students != requests[1].students); // a new list for every preview
        const DaftarMhs &students = *requests[1].students;
        // The keys are row positions counted from 1, and each item holds that row's cells.
        QCOMPARE(students.Keys(), (QStringList{"1", "2", "3"}));
        QCOMPARE(students.Item("2")->nis(), QStringLiteral("B"));
        QCOMPARE(students.Item("2")->nama(), QStringLiteral("namaB"));
        QCOMPARE(students.Item("3")->Data1(), QStringLiteral("dC"));
        QCOMPARE(requests[1].side, QStringLiteral("Depan"));
        // Preview leaves the print list as it was.
        QCOMPARE(PrintFixture::printList().count(), 3);
    }

    void keyFilter_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("filtered");
        // Left, right and spacing refuse the comma and letters with one warning each, while
        // digits, dots and spaces pass; TextTop takes anything.
        QTest::newRow("left") << "TextLeft" << true;
        QTest::newRow("right") << "TextRight" << true;
        QTest::newRow("spasi") << "TextSpasi" << true;
        QTest::newRow("top") << "TextTop" << false;
    }
    void keyFilter()
    {
        QFETCH(QString, box);
        QFETCH(bool, filtered);
        PrintFixture fx;
        QVERIFY(fx.ok);
        FrmPreviewTemp dialog(nullptr);
        QLineEdit *edit = dialog.findChild<QLineEdit *>(box);
        edit->clear();
        QTest::keyClicks(edit, "1,a");
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, ". 5");
        QCOMPARE(edit->text(), filtered ? QStringLiteral("1. 5") : QStringLiteral("1,a. 5"));
        if (filtered) {
            QCOMPARE(fx.dialogs->messages().size(), 2); // "," and "a"; Enter types nothing and passes
            for (const auto &asked : fx.dialogs->messages()) {
                QCOMPARE(asked.text, QStringLiteral("Isikan Angka Saja, jika koma, ganti dengan titik"));
                QCOMPARE(asked.title, QStringLiteral("Perhatian"));
                QCOMPARE(asked.icon, MsgIcon::Exclamation);
            }
        } else {
            QVERIFY(fx.dialogs->messages().isEmpty());
        }
        QVERIFY(requests.isEmpty()); // Enter does not start a preview
    }

    void programReportsReachThePresenter()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        // nullptr brings back the program's own factory, so a real report reaches the presenter.
        CardReportFactory::install(nullptr);
        PrintFixture::printList().append(PrintFixture::student("A", {"", "Ani"}));
        int shown = 0;
        QWidget *shownOwner = nullptr;
        ScopedPresenter presenter([&](reports::Report &, const reports::Document &document, QWidget *owner) {
            ++shown;
            shownOwner = owner;
            QCOMPARE(document.pageCount(), 1);
        });
        FrmPreviewTemp dialog(nullptr);
        child<QPushButton>(&dialog, "BTampil")->click();
        // The report is shown only later, once the card pictures are read.
        ZWAIT_COMPARE(shown, 1); // once the card pictures are read
        // The dialog is passed as the preview's owner.
        QCOMPARE(shownOwner, static_cast<QWidget *>(&dialog));
    }

    // The back preview with a 13 MB PNG as the card's extra picture: back from Preview before
    // the picture is read, the busy cursor showing; the window answers while it is read; then
    // the preview shows the cards with that picture.
    void largePictureLeavesThePreviewAnswering()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        CardReportFactory::install(nullptr);
        PrintFixture::printList().append(PrintFixture::student("A", {"", "Ani"}));
        // A PNG built with the tests, over 13 MB, written under the file name the back card takes
        // its extra picture from.
        const QByteArray png = fixtures::madeAtBuild("photo-like-5120x2880.png");
        QVERIFY(png.size() > 13'000'000);
        QVERIFY(QDir().mkpath(fx.folder.file("images")));
        TestFiles::write(fx.folder.file("images/lain.gif"), png);
        WindowProbe probe;
        int shown = 0;
        int answersWhenShown = -1;
        QSize extra;
        ScopedPresenter presenter([&](reports::Report &report, const reports::Document &, QWidget *) {
            ++shown;
            answersWhenShown = probe.answers();
            // The size is checked below: a width of at least 1280, with width × 2880 equal to
            // height × 5120, keeps the 5120×2880 shape at any scale, so 2560×1440 passes.
            extra = report.detail().image(QStringLiteral("image1")).picture().size();
        });
        FrmPreviewTemp dialog(nullptr);
        child<QComboBox>(&dialog, "CmbPilihan")->setCurrentText(QStringLiteral("Belakang"));

        // The probe counts how often the window answers while the pictures are read.
        probe.start();
        child<QPushButton>(&dialog, "BTampil")->click();
        // The click returns before the preview appears, with the busy cursor set.
        QCOMPARE(shown, 0);
        QVERIFY(busyCursor());
        ZWAIT_COMPARE(shown, 1);
        QVERIFY2(answersWhenShown > 0, "the window answered nothing while the card pictures were read");
        // The PNG, as large as the picture loader decodes it.
        QVERIFY2(extra.width() >= 1280 && extra.width() * 2880 == extra.height() * 5120,
                 qPrintable(QString::number(extra.width())));
        // The busy cursor is removed once the preview is done.
        ZWAIT_VERIFY(!QGuiApplication::overrideCursor());
    }

    // Preview pressed again while the pictures of the first are read runs the second request
    // alone; the window closed meanwhile runs none. Nothing crashes either way.
    void whilePicturesAreRead_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("pressed again") << false;
        QTest::newRow("window closed") << true;
    }
    void whilePicturesAreRead()
    {
        QFETCH(bool, closed);
        PrintFixture fx;
        QVERIFY(fx.ok);
        CardReportFactory::install(nullptr);
        PrintFixture::printList().append(PrintFixture::student("A", {"", "Ani"}));
        QStringList shown;
        ScopedPresenter presenter(
            [&](reports::Report &report, const reports::Document &, QWidget *) { shown << report.previewCaption(); });
        {
            // The dialog lives only in this block, so in the closed row it is destroyed while its
            // pictures are still being read.
            FrmPreviewTemp dialog(nullptr);
            child<QComboBox>(&dialog, "CmbPilihan")->setCurrentText(QStringLiteral("Depan"));
            child<QPushButton>(&dialog, "BTampil")->click();
            QVERIFY(busyCursor());
            if (!closed) {
                // A second press with the back side replaces the first request.
                child<QComboBox>(&dialog, "CmbPilihan")->setCurrentText(QStringLiteral("Belakang"));
                child<QPushButton>(&dialog, "BTampil")->click();
                ZWAIT_COMPARE(shown.size(), 1);
                QCOMPARE(shown, QStringList{QStringLiteral("Cetak Kartu")}); // the back's
            }
        }
        ZWAIT_VERIFY(!QGuiApplication::overrideCursor());
        // Lets any late delivery run before counting, so a stray front preview, or one arriving
        // after closing, would be counted.
        QCoreApplication::processEvents();
        QCOMPARE(shown.size(), closed ? 0 : 1);
    }
    // Margins that leave no room across the paper for one whole card are named
    // before any preview: nothing is previewed, printed or stored, and the
    // keyboard goes to the first box named. Margins that leave room preview.
    void marginsLeavingNoCardAreNamed_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("spasi");
        QTest::addColumn<QString>("named"); // "" when the preview starts
        // "2,5" typed under id_ID: the comma is refused, the boxes hold "25".
        QTest::newRow("A4, 25 cm each") << "A4 HVS"
                                        << "Depan"
                                        << "25"
                                        << "25"
                                        << "25"
                                        << "Left dan Right";
        QTest::newRow("A4, left alone past the page") << "A4 PVC"
                                                      << "Belakang"
                                                      << "25"
                                                      << "0"
                                                      << ""
                                                      << "Left";
        // Left 2 with right 1.6 is named, while right 1.5 previews, so for this paper and side the
        // limit lies between the two.
        QTest::newRow("A4, two columns no longer fit") << "A4 HVS"
                                                       << "Depan"
                                                       << "2"
                                                       << "1.6"
                                                       << ""
                                                       << "Left dan Right";
        QTest::newRow("A4, two columns just fit") << "A4 HVS"
                                                  << "Depan"
                                                  << "2"
                                                  << "1.5"
                                                  << ""
                                                  << "";
        // Front and back on A4: left 1.2 fits with right 0 but not with right 1.1.
        QTest::newRow("A4, front and back no longer fit") << "A4 HVS"
                                                          << "Depan Belakang"
                                                          << "1.2"
                                                          << "1.1"
                                                          << ""
                                                          << "Left dan Right";
        QTest::newRow("A4, front and back fit") << "A4 HVS"
                                                << "Depan Belakang"
                                                << "1.2"
                                                << "0"
                                                << ""
                                                << "";
        // On the tray, a right margin of 13 is named on its own.
        QTest::newRow("tray, right alone") << "Tray ID Card"
                                           << "Depan"
                                           << "0"
                                           << "13"
                                           << "0.4"
                                           << "Right";
        // A spacing of 25 on the tray, with left 4, still previews.
        QTest::newRow("tray, wide spacing") << "Tray ID Card"
                                            << "Depan"
                                            << "4"
                                            << "0"
                                            << "25"
                                            << "";
        // CR80 does not use the margins, so 25 in each box still previews.
        QTest::newRow("CR80, margins unused") << "ID Card CR80i"
                                              << "Depan"
                                              << "25"
                                              << "25"
                                              << "25"
                                              << "";
    }

    void marginsLeavingNoCardAreNamed()
    {
        QFETCH(QString, paper);
        QFETCH(QString, side);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, spasi);
        QFETCH(QString, named);
        PrintFixture fx;
        QVERIFY(fx.ok);
        CardReportFactory::install(nullptr); // the program's reports, to the presenter
        PrintFixture::printList().append(PrintFixture::student("A", {"", "Ani"}));
        int shown = 0;
        ScopedPresenter presenter([&](reports::Report &, const reports::Document &, QWidget *) { ++shown; });
        // Shown and active so that the focus check at the end sees the real focus widget.
        FrmPreviewTemp dialog(nullptr);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(testmain::waitForWindowActive(&dialog));
        choosePaper(&dialog, paper);
        child<QComboBox>(&dialog, "CmbPilihan")->setCurrentText(side);
        child<QLineEdit>(&dialog, "TextLeft")->setText(left);
        child<QLineEdit>(&dialog, "TextRight")->setText(right);
        child<QLineEdit>(&dialog, "TextSpasi")->setText(spasi);
        // Read after the paper change, which the dialog stores at once.
        const QString storedBefore = settingsText(fx);
        child<QPushButton>(&dialog, "BTampil")->setFocus();
        // Messages from the setup steps are dropped, so only Preview's are counted.
        fx.dialogs->clear();

        // Return on the focused BTampil starts Preview as a click would.
        QTest::keyClick(child<QPushButton>(&dialog, "BTampil"), Qt::Key_Return);

        if (named.isEmpty()) {
            QCOMPARE(fx.dialogs->messageTexts(), QStringList());
            ZWAIT_COMPARE(shown, 1);
            return;
        }
        QCOMPARE(shown, 0);
        QCOMPARE(fx.dialogs->messages().size(), 1);
        const MessageBoxRequest asked = fx.dialogs->messages().constFirst();
        QCOMPARE(asked.text, QStringLiteral("Margin %1 terlalu besar: tidak ada tempat untuk satu kartu pun di "
                                            "kertas %2.\nPerkecil isi kotak %1, lalu klik Preview lagi. Tidak ada "
                                            "yang dicetak.")
                                 .arg(named, paper));
        QCOMPARE(asked.title, QStringLiteral("Perhatian"));
        QCOMPARE(asked.icon, MsgIcon::Exclamation);
        QCOMPARE(settingsText(fx), storedBefore); // the margins are not stored
        // A named Left, alone or with Right, sends focus to TextLeft; Right alone sends it to
        // TextRight.
        const char *first = named.startsWith(QLatin1String("Left")) ? "TextLeft" : "TextRight";
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&dialog, first));
    }
};

ZELVANO_TEST_MAIN(TestFrmPreviewTemp)
#include "tst_frmpreviewtemp.moc"
