/*
 * Tests FrmPreviewStudents, the card print preview dialog, in both of its modes. ByNis adds a
 * CmbNIS student picker and offers three sides; All offers two. init() installs RecordingFactory
 * before each test, so each click on BTampil leaves its CardPrintRequest in the requests member
 * instead of building a real report. cleanup() removes the factory again, and one test removes it
 * early to reach the real presenter. Settings live in section Form12 of setting.ini in the fixture
 * folder; writeSettings and settingsText write and read that file raw.
 */
#include "../printing/PrintFixture.h"
#include "ScopedPresenter.h"
#include "TestMain.h"

#include "data/Settings.h"
#include "printing/CardReportFactory.h"
#include "reports/engine/Document.h"
#include "reports/engine/Report.h"
#include "students/DaftarMhs.h"
#include "unreferenced/FrmPreviewStudents.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>

using Mode = FrmPreviewStudents::Mode;
// Lets Mode serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(FrmPreviewStudents::Mode)

namespace {
// Keeps every request and hands back an empty report.
class RecordingFactory : public CardReportFactory
{
public:
    // Holds a pointer to the test's own request list without owning it; the list must outlive the
    // factory, which cleanup() removes after each test.
    explicit RecordingFactory(QList<CardPrintRequest> *requests) : m_requests(requests) {}
    std::unique_ptr<reports::Report> make(const CardPrintRequest &request) override
    {
        // Requests are kept in call order, so requests[0] is the first Preview.
        m_requests->append(request);
        // Returns an empty report; the tests look only at the recorded requests.
        return std::make_unique<reports::Report>();
    }

private:
    QList<CardPrintRequest> *m_requests;
};

QStringList items(QComboBox *box)
{
    QStringList texts;
    // Item texts in combo order, so tests can check sorting as well as contents.
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

template <typename T> T *child(QWidget *w, const char *name)
{
    return PrintFixture::child<T>(w, name);
}

QLineEdit *box(QWidget *w, const QString &name)
{
    // Finds a margin box by object name; returns null if the dialog has no box of that name.
    return w->findChild<QLineEdit *>(name);
}

// Top, left, right, spacing.
QStringList boxes(QWidget *w)
{
    // The order matches the "shown" columns: TextTop, TextLeft, TextRight, TextSpasi.
    return {box(w, "TextTop")->text(), box(w, "TextLeft")->text(), box(w, "TextRight")->text(),
            box(w, "TextSpasi")->text()};
}

void choose(QWidget *w, const char *name, const QString &text)
{
    QComboBox *combo = child<QComboBox>(w, name);
    // findText returns -1 for an unknown text, which the check catches. setCurrentIndex alone
    // doesn't emit activated, since Qt sends that signal only for user picks, so it is emitted by
    // hand.
    combo->setCurrentIndex(combo->findText(text));
    QVERIFY(combo->currentIndex() >= 0);
    emit combo->activated(combo->currentIndex());
}

void preview(QWidget *w)
{
    child<QPushButton>(w, "BTampil")->click();
}

bool writeSettings(const PrintFixture &fx, const QString &lines)
{
    QFile file(fx.folder.file("setting.ini"));
    // Replaces the whole file with the [Form12] header and the given lines, with CRLF line ends,
    // in Latin-1; true if anything was written.
    return file.open(QIODevice::WriteOnly) && file.write(("[Form12]\r\n" + lines).toLatin1()) > 0;
}

QString settingsText(const PrintFixture &fx)
{
    QFile file(fx.folder.file("setting.ini"));
    // Empty when the file can't be read, for example when no setting was ever stored.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}
} // namespace

class TestFrmPreviewStudents : public QObject
{
    Q_OBJECT

private:
    QList<CardPrintRequest> requests;

private slots:
    void init()
    {
        // Cleared so each test sees only its own requests.
        requests.clear();
        CardReportFactory::install(std::make_unique<RecordingFactory>(&requests));
    }
    void cleanup() { CardReportFactory::install(nullptr); }

    void load_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("stored"); // lines of section Form12, "" for no file
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QStringList>("shown"); // top, left, right, spacing
        QTest::addColumn<QStringList>("sides");
        const QStringList three{"Depan", "Belakang", "Depan Belakang"};
        const QStringList two{"Depan", "Belakang"};
        // With no file, no paper is current and every box is empty; ByNis lists three sides.
        QTest::newRow("by nis, first use") << Mode::ByNis << ""
                                           << "" << QStringList{"", "", "", ""} << three;
        QTest::newRow("all, first use") << Mode::All << ""
                                        << "" << QStringList{"", "", "", ""} << two;
        // The Tray ID Card preset (1, 4, 0, 0.4) is applied first and the stored keys then
        // override it. textleft=2 replaces 4, and texttop= replaces 1 with an empty box. Right and
        // spacing keep the preset 0 and 0.4.
        QTest::newRow("tray presets under stored numbers")
            << Mode::All << "cmbkertas=Tray ID Card\r\ntextleft=2\r\ntexttop=\r\n"
            << "Tray ID Card" << QStringList{"", "2", "0", "0.4"} << two;
        // The CR80i preset sets only left and right to 0, so top stays empty, and the stored
        // textspasi=0.25 is shown.
        QTest::newRow("cr80 keeps every side") << Mode::ByNis << "cmbkertas=ID Card CR80i\r\ntextspasi=0.25\r\n"
                                               << "ID Card CR80i" << QStringList{"", "0", "0", "0.25"} << three;
        // "a4 hvs" matches no item exactly, so no paper is current and no preset is applied. The
        // stored "x,5" is shown as written even though it is not a number.
        QTest::newRow("paper of another spelling") << Mode::ByNis << "cmbkertas=a4 hvs\r\ntextright=x,5\r\n"
                                                   << "" << QStringList{"", "", "x,5", ""} << three;
    }
    void load()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, stored);
        QFETCH(QString, paper);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, sides);
        PrintFixture fx;
        QVERIFY(fx.ok);
        // An empty stored value means no setting.ini is written at all.
        if (!stored.isEmpty())
            QVERIFY(writeSettings(fx, stored));
        FrmPreviewStudents dialog(mode, nullptr);
        QCOMPARE(dialog.objectName(), mode == Mode::ByNis ? "FrmPreviewNis" : "FrmPreviewAll");
        QComboBox *papers = child<QComboBox>(&dialog, "CmbKertas");
        QCOMPARE(items(papers), (QStringList{"A4 HVS", "A4 PVC", "Tray ID Card", "ID Card CR80i"}));
        // An empty expected paper means no item is current.
        QCOMPARE(papers->currentText(), paper);
        QCOMPARE(boxes(&dialog), shown);
        QComboBox *side = child<QComboBox>(&dialog, "CmbPilihan");
        QCOMPARE(items(side), sides);
        QCOMPARE(side->currentText(), QStringLiteral("Depan"));
        // A known paper is stored again; anything else is left as it was.
        QCOMPARE(ReadSetting("Form12", "cmbkertas", "none"), paper.isEmpty() && stored.isEmpty()
                                                                 ? QStringLiteral("none")
                                                             : paper.isEmpty() ? QStringLiteral("a4 hvs")
                                                                               : paper);
        QCOMPARE(child<QComboBox>(&dialog, "CmbNIS") != nullptr, mode == Mode::ByNis);
        QVERIFY(fx.dialogs->messages().isEmpty());
    }

    void nisListAtLoad()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        for (const char *nis : {"300", "100", "O'Neil", "100", "200"})
            QVERIFY(fx.addStudent(nis));
        FrmPreviewStudents dialog(Mode::ByNis, nullptr);
        QComboBox *list = child<QComboBox>(&dialog, "CmbNIS");
        // The duplicate "100" collapses, the list is sorted as text, and the NIS with a quote is
        // listed as stored.
        QCOMPARE(items(list), (QStringList{"100", "200", "300", "O'Neil"}));
        // Nothing is picked at load, and the user can't type a NIS.
        QCOMPARE(list->currentIndex(), -1);
        QVERIFY(!list->isEditable());
    }

    void paperPick_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QStringList>("shown");
        // Every box holds "9" before the pick, so a "9" left in the expected list marks a box the
        // preset doesn't touch: A4 HVS sets only left to 1.2 and right to 0.
        QTest::newRow("A4 HVS") << "A4 HVS" << QStringList{"9", "1.2", "0", "9"};
        QTest::newRow("A4 PVC") << "A4 PVC" << QStringList{"9", "1.7", "0", "9"};
        // Tray ID Card is the only paper that sets all four boxes.
        QTest::newRow("Tray ID Card") << "Tray ID Card" << QStringList{"1", "4", "0", "0.4"};
        QTest::newRow("ID Card CR80i") << "ID Card CR80i" << QStringList{"9", "0", "0", "9"};
    }
    void paperPick()
    {
        QFETCH(QString, paper);
        QFETCH(QStringList, shown);
        PrintFixture fx;
        QVERIFY(fx.ok);
        // Both modes share one fixture, so the paper stored in the ByNis pass is already in
        // setting.ini when the All dialog loads.
        for (const Mode mode : {Mode::ByNis, Mode::All}) {
            FrmPreviewStudents dialog(mode, nullptr);
            for (int twice = 0; twice < 2; ++twice) { // picking the same paper again discards what was typed
                for (const char *name : {"TextTop", "TextLeft", "TextRight", "TextSpasi"})
                    box(&dialog, name)->setText("9");
                choose(&dialog, "CmbKertas", paper);
                QCOMPARE(boxes(&dialog), shown);
            }
            // Picking a paper leaves the side list as it was.
            QCOMPARE(items(child<QComboBox>(&dialog, "CmbPilihan")).size(), mode == Mode::ByNis ? 3 : 2);
            // The pick itself stores the paper.
            QCOMPARE(ReadSetting("Form12", "cmbkertas", ""), paper);
            QCOMPARE(ReadSetting("Form12", "textleft", "none"), QStringLiteral("none")); // numbers wait for Preview
        }
    }

    // setting.ini marked read-only: the paper picked and the numbers of Preview
    // that the file does not take are told with the reason, and no report is made
    // from the settings left in the file.
    void settingsTheFileDoesNotTakeAreTold()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        QVERIFY(fx.addStudent("A1"));
        QVERIFY(writeSettings(fx, "cmbkertas=A4 HVS\r\ntextleft=1.2\r\n"));
        const QString ini = fx.folder.file("setting.ini");
        const QString before = settingsText(fx);
        // The file is made read-only for everyone, so no write to setting.ini can succeed.
        QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        FrmPreviewStudents dialog(Mode::All, nullptr);
        // Building the dialog on the read-only file raises no message; only the pick and Preview
        // report.
        QVERIFY(fx.dialogs->messages().isEmpty());
        choose(&dialog, "CmbKertas", "Tray ID Card");
        preview(&dialog);

        // Only the start of the reason is fixed: its opening words, then the file path and a
        // colon.
        const QString reason = QStringLiteral("Tidak ada izin akses (%1: ").arg(ini);
        // One message for the paper pick and one for Preview's paper, margins and spacing, in that
        // order.
        QCOMPARE(fx.dialogs->messages().size(), 2);
        QVERIFY2(fx.dialogs->messages()[0].text.startsWith(
                     QStringLiteral("Pilihan kertas \"Tray ID Card\" tidak dapat disimpan: ") + reason),
                 qPrintable(fx.dialogs->messages()[0].text));
        QVERIFY2(fx.dialogs->messages()[1].text.startsWith(
                     QStringLiteral("Kertas, margin dan spasi kartu tidak dapat disimpan: ") + reason),
                 qPrintable(fx.dialogs->messages()[1].text));
        QVERIFY(requests.isEmpty());
        // The file is left byte for byte as it was written before the test.
        QCOMPARE(settingsText(fx), before);
    }

    void keyFilter_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("name");
        // Four boxes in two modes make eight rows.
        for (const char *name : {"TextTop", "TextLeft", "TextRight", "TextSpasi"}) {
            QTest::addRow("by nis %s", name) << Mode::ByNis << QString::fromLatin1(name);
            QTest::addRow("all %s", name) << Mode::All << QString::fromLatin1(name);
        }
    }
    void keyFilter()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, name);
        PrintFixture fx;
        QVERIFY(fx.ok);
        FrmPreviewStudents dialog(mode, nullptr);
        QLineEdit *edit = box(&dialog, name);
        // "1" is accepted, and ",", "-" and "a" are each refused with a message.
        QTest::keyClicks(edit, "1,-a");
        QTest::keyClick(edit, Qt::Key_Return);
        // "." and space are accepted, giving "1.2 5."; Backspace then removes the trailing dot.
        QTest::keyClicks(edit, ".2 5.");
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("1.2 5"));
        QCOMPARE(fx.dialogs->messages().size(), 3); // ",", "-" and "a"; Enter types nothing and passes
        for (const MessageBoxRequest &asked : fx.dialogs->messages()) {
            QCOMPARE(asked.text, QStringLiteral("Isikan Angka Saja, jika koma, ganti dengan titik"));
            QCOMPARE(asked.title, QStringLiteral("Perhatian"));
            QCOMPARE(asked.icon, MsgIcon::Exclamation);
            QCOMPARE(asked.buttons, MsgButtons::OKOnly);
        }
        QVERIFY(requests.isEmpty()); // Enter starts no preview
    }

    void noRowNoReport_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("nis");           // picked in CmbNIS, "" for none
        QTest::addColumn<QString>("beforePreview"); // SQL run after the load
        QTest::newRow("by nis, nothing picked") << Mode::ByNis << ""
                                                << "";
        // A1 is picked from the list loaded at start and then deleted, so Preview finds no row for
        // it.
        QTest::newRow("by nis, removed since load") << Mode::ByNis << "A1"
                                                    << "delete from tblanggota";
        QTest::newRow("all, empty table") << Mode::All << ""
                                          << "delete from tblanggota";
        // A missing table is expected to give the same message and no report as an empty one.
        QTest::newRow("all, table missing") << Mode::All << ""
                                            << "drop table tblanggota";
    }
    void noRowNoReport()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, nis);
        QFETCH(QString, beforePreview);
        PrintFixture fx;
        QVERIFY(fx.ok);
        QVERIFY(fx.addStudent("A1"));
        FrmPreviewStudents dialog(mode, nullptr);
        if (!nis.isEmpty())
            choose(&dialog, "CmbNIS", nis);
        // Runs after the dialog is built, so its lists still show what was there at load.
        if (!beforePreview.isEmpty())
            QVERIFY(fx.folder.execRaw(beforePreview));
        // Only TextLeft is filled, so textleft=1.5 is the one key with a value in the stored file.
        box(&dialog, "TextLeft")->setText("1.5");
        // No paper was stored or picked, so the file is expected to hold no cmbkertas key.
        preview(&dialog);
        // Exactly one message in each case.
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{"Maaf, data tidak ada dalam database"});
        QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::Exclamation);
        QVERIFY(fx.dialogs->messages().first().title.isEmpty()); // the program's title
        QVERIFY(requests.isEmpty());
        // stagedRows stay empty when nothing is found.
        QVERIFY(dialog.stagedRows().isEmpty());
        // The numbers are stored all the same, empty ones as empty keys.
        QCOMPARE(settingsText(fx),
                 QStringLiteral("[Form12]\r\ntexttop=\r\ntextleft=1.5\r\ntextright=\r\ntextspasi=\r\n"));
    }

    void reportOfSide_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("report");
        // The report depends only on side and mode, so each paper repeats the same five rows; All
        // has no "Depan Belakang" row because its side list lacks that side.
        for (const char *paper : {"A4 HVS", "Tray ID Card", "ID Card CR80i"}) {
            QTest::addRow("by nis front %s", paper) << Mode::ByNis << paper << "Depan"
                                                    << "aclapTemp";
            QTest::addRow("by nis back %s", paper) << Mode::ByNis << paper << "Belakang"
                                                   << "card_belakangTemp";
            QTest::addRow("by nis both %s", paper) << Mode::ByNis << paper << "Depan Belakang"
                                                   << "aclapTempGanda";
            QTest::addRow("all front %s", paper) << Mode::All << paper << "Depan"
                                                 << "aclapTemp";
            QTest::addRow("all back %s", paper) << Mode::All << paper << "Belakang"
                                                << "card_belakangTemp";
        }
    }
    void reportOfSide()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, paper);
        QFETCH(QString, side);
        QFETCH(QString, report);
        PrintFixture fx;
        QVERIFY(fx.ok);
        QVERIFY(fx.addStudent("A1"));
        FrmPreviewStudents dialog(mode, nullptr);
        if (mode == Mode::ByNis)
            choose(&dialog, "CmbNIS", "A1");
        choose(&dialog, "CmbKertas", paper);
        choose(&dialog, "CmbPilihan", side);
        preview(&dialog);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].reportName, report);
        QCOMPARE(requests[0].side, side);
        // A single student gives one list entry, keyed "1".
        QCOMPARE(requests[0].students->Keys(), QStringList{"1"});
    }

    void sideWithoutReport()
    {
        // Only reachable from code: the side list takes picks from its items.
        QCOMPARE(FrmPreviewStudents::reportFor(Mode::ByNis, ""), QString());
        // The side is matched exactly, so lowercase "depan" gets no report in ByNis mode.
        QCOMPARE(FrmPreviewStudents::reportFor(Mode::ByNis, "depan"), QString());
        // In All mode any side other than "Depan" maps to the back report, including one All
        // doesn't list and an empty side.
        QCOMPARE(FrmPreviewStudents::reportFor(Mode::All, "Depan Belakang"), QStringLiteral("card_belakangTemp"));
        QCOMPARE(FrmPreviewStudents::reportFor(Mode::All, ""), QStringLiteral("card_belakangTemp"));
    }

    void studentListByNis()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        QVERIFY(fx.addStudent("B2"));
        QVERIFY(fx.addStudent("O'Neil", "Tercetak", "XII"));
        // A second row shares the quoted NIS added above; the quote is doubled inside this SQL
        // literal.
        QVERIFY(fx.folder.execRaw("insert into tblanggota (NIS, nisn, nama, kelas2) values ('O''Neil', NULL, 'Kedua', "
                                  "'XI')"));
        QVERIFY(fx.addStudent("A1"));
        FrmPreviewStudents dialog(Mode::ByNis, nullptr);
        // Both rows with this NIS are expected, keyed "1" and "2" in the order they were added,
        // while B2 and A1 are left out.
        choose(&dialog, "CmbNIS", "O'Neil");
        preview(&dialog);
        QCOMPARE(requests.size(), 1);
        const DaftarMhs &students = *requests[0].students;
        QCOMPARE(students.Keys(), (QStringList{"1", "2"}));
        const mahasiswa &first = *students.Item("1");
        // The first item carries the values addStudent stored for this NIS.
        QCOMPARE(
            (QStringList{first.nis(), first.nisn(), first.nama(), first.ttl(), first.agama(), first.kelamin(),
                         first.alamat(), first.kelas(), first.Data1()}),
            (QStringList{"O'Neil", "NO'Neil", "Nama O'Neil", "Kota", "Islam", "L", "Jl. Mawar", "X IPA", "ekstra"}));
        QCOMPARE(students.Item("2")->nama(), QStringLiteral("Kedua"));
        // A NULL column comes through as an empty string.
        QCOMPARE(students.Item("2")->nisn(), QString()); // NULL
        QCOMPARE(students.Item("2")->Data1(), QString());
        // stagedRows keep the fetched rows, so a column such as kelas2 can be read from them
        // directly.
        QCOMPARE(dialog.stagedRows().size(), 2);
        QCOMPARE(dialog.stagedRows()[1].value(QStringLiteral("kelas2")), QStringLiteral("XI"));
        QVERIFY(fx.dialogs->messages().isEmpty());
    }

    void printAllOrderedAndQueriedAgain()
    {
        PrintFixture fx;
        QVERIFY(fx.ok);
        // The students are added out of order so the lists show they come back sorted by NIS.
        for (const char *nis : {"30", "10", "20"})
            QVERIFY(fx.addStudent(nis));
        FrmPreviewStudents dialog(Mode::All, nullptr);
        choose(&dialog, "CmbPilihan", "Belakang");
        preview(&dialog);
        // The table changes between the two previews, so the second list shows whether it was
        // queried again.
        QVERIFY(fx.addStudent("15"));
        QVERIFY(fx.folder.execRaw("delete from tblanggota where NIS = '30'"));
        preview(&dialog);
        QCOMPARE(requests.size(), 2);
        // Each Preview makes a new list instead of reusing the first.
        QVERIFY(requests[0].students != requests[1].students); // a new list for every preview
        const auto nisOf = [](const DaftarMhs &list) {
            QStringList nis;
            for (const QString &key : list.Keys())
                nis.append(list.Item(key)->nis());
            return nis;
        };
        QCOMPARE(nisOf(*requests[0].students), (QStringList{"10", "20", "30"}));
        // "15" appears and "30" is gone, so the second Preview read the table again; its keys
        // restart at 1.
        QCOMPARE(nisOf(*requests[1].students), (QStringList{"10", "15", "20"}));
        QCOMPARE(requests[1].students->Keys(), (QStringList{"1", "2", "3"}));
        // stagedRows hold only the rows of the latest Preview.
        QCOMPARE(dialog.stagedRows().size(), 3);
        QCOMPARE(requests[1].side, QStringLiteral("Belakang"));
    }

    void programReportsReachThePresenter_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("side");
        QTest::newRow("by nis side by side") << Mode::ByNis << "Depan Belakang";
        QTest::newRow("all backs") << Mode::All << "Belakang";
    }
    void programReportsReachThePresenter()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, side);
        PrintFixture fx;
        QVERIFY(fx.ok);
        // With the recorder removed, Preview is expected to build a real report and pass it to the
        // presenter; cleanup() removes the factory again anyway.
        CardReportFactory::install(nullptr);
        QVERIFY(fx.addStudent("A1"));
        int shown = 0;
        QWidget *shownOwner = nullptr;
        // Counts the calls, keeps the owner widget and checks that at least one page was laid out.
        ScopedPresenter presenter([&](reports::Report &, const reports::Document &document, QWidget *owner) {
            ++shown;
            shownOwner = owner;
            QVERIFY(document.pageCount() >= 1);
        });
        FrmPreviewStudents dialog(mode, nullptr);
        if (mode == Mode::ByNis)
            choose(&dialog, "CmbNIS", "A1");
        choose(&dialog, "CmbKertas", "A4 HVS");
        choose(&dialog, "CmbPilihan", side);
        preview(&dialog);
        QCOMPARE(shown, 1);
        // The preview is shown once, with the dialog as its owner.
        QCOMPARE(shownOwner, static_cast<QWidget *>(&dialog));
    }
};

ZELVANO_TEST_MAIN(TestFrmPreviewStudents)
#include "tst_frmpreviewstudents.moc"
