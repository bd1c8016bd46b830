/*
 * Drives the student entry form frmAggota through its widgets and checks how it lists, inserts,
 * updates and deletes students and their photo files. Each test builds a StudentFixture over a
 * fresh database folder with recorded dialogs, finds widgets by object name, presses buttons, and
 * then reads the table back with raw queries, lists the photos folder and compares the recorded
 * message boxes. Tests about photo reads hold the worker thread with a WorkerGate so they can act
 * while a read is pending, then open the gate and wait with workDone(). cleanup closes the entry
 * form after each test so the next one starts with no form loaded.
 */
#include "StudentFixture.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "WorkerGate.h"

#include "students/AlphaImgCtl.h"
#include "students/ClassNews.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

namespace {
// Looked up again on every call: after Cmdtutup the old form is destroyed and a later form()
// yields another instance (see touchLoadsHiddenOnceAndAfreshAfterClose), so a cached pointer would
// dangle.
QComboBox *combo1()
{
    return form()->findChild<QComboBox *>(QStringLiteral("combo1"));
}

// The student list, found by object name on the current form for the same reason as combo1.
QTreeView *lv1()
{
    return form()->findChild<QTreeView *>(QStringLiteral("lv1"));
}

// A click on a row of the list, the student's photo still being read after it.
void clickRowOnly(int index)
{
    // Showing the form first gives the view a laid-out geometry, so visualRect returns the row's
    // place in the viewport and the click lands on that row.
    frmAggota::showForm();
    const QModelIndex item = lv1()->model()->index(index, 0);
    // A QVERIFY inside a void helper returns only from the helper; the failure is recorded, but
    // the calling test goes on with its next line.
    QVERIFY(item.isValid());
    QTest::mouseClick(lv1()->viewport(), Qt::LeftButton, {}, lv1()->visualRect(item).center());
}

// Clicks the row and then waits for the photo read to finish, so a test can check the picture box
// right away. Tests that hold the worker with a WorkerGate must use clickRowOnly instead, because
// this wait cannot finish while the gate is closed.
void clickRow(int index)
{
    clickRowOnly(index);
    QVERIFY(workDone()); // the student's photo, read on a worker thread
}

// Collects the display text of column c for every row, top to bottom. With no rows it returns an
// empty list, which deleteOfTypedNis checks after the last student is deleted.
QStringList column(int c)
{
    QStringList out;
    for (int i = 0; i < lv1()->model()->rowCount(); ++i)
        out << lv1()->model()->index(i, c).data().toString();
    return out;
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty one. Before and after byte comparisons catch any rewrite of a photo, even one
// that leaves the same colour.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The nine entry fields in the form's field order. The same order serves the emptiness check after
// an insert, the accessible-name check and the Enter focus chain. combo2 is read through edit(),
// like the others, and holds the Keterangan text, unlike combo1, the class combo.
const QString fieldNames[] = {"TextNis",     "Textnisn",   "Textnama", "TextTTL",  "Textagama",
                              "Textkelamin", "Textalamat", "combo2",   "Textdata1"};

// Four classes, with X twice and out of order; the class combo is expected to show X, XI, XII, so
// the loaded list comes out sorted and without the duplicate.
const char *classes = "insert into t_kelas (kelas) values ('XII'),('X'),('XI'),('X');";

// A green photo for Add Foto, whose read the tests hold.
QString pickedPhoto(StudentFixture &fx)
{
    const QString picked = fx.folder.file(QStringLiteral("picked.jpg"));
    // QImage::save returns false when the file cannot be written; the empty string then tells the
    // caller, which checks for it with QVERIFY.
    return StudentFixture::solidImage(Qt::green, 300, 200).save(picked, "JPEG", 90) ? picked : QString();
}

// Builds the query with arg, so the NIS is pasted in as written; the callers pass NIS values
// without quotes.
QString namaOf(StudentFixture &fx, const QString &nis)
{
    return fx.folder.queryRaw(QStringLiteral("select nama from tblanggota where NIS='%1'").arg(nis));
}

// What the form shows while a Simpan waits: the picture it waits for, named, and which of the
// clerk's controls still take a press.
struct WhileWaiting
{
    // Text of LabelTunggu, taken only while the label is visible, so it stays empty when no wait
    // notice is shown.
    QString notice;
    // True when either the Nama field or the class combo is enabled at the moment of sampling.
    bool fieldsTakeEdits = true;
    // True when any one of the seven buttons or the student list is enabled; a single live control
    // is enough.
    bool buttonsTakePresses = true;
};

// Samples the form at one instant, usually right after Simpan while the gate holds the photo read.
// Each named button must exist on the form, because findChild's result is used without a check.
WhileWaiting whileWaiting()
{
    WhileWaiting seen;
    const auto *notice = form()->findChild<QLabel *>(QStringLiteral("LabelTunggu"));
    if (notice && notice->isVisible())
        seen.notice = notice->text();
    seen.fieldsTakeEdits = edit("Textnama")->isEnabled() || combo1()->isEnabled();
    // Starts false so the OR over the controls below yields true only if one of them is enabled.
    seen.buttonsTakePresses = false;
    for (const char *name : {"Cmdtambah", "Cmdsimpan", "Cmdhapus", "Cmdcetak", "Cmdtutup", "cmdfoto", "Command2"})
        seen.buttonsTakePresses |= form()->findChild<QPushButton *>(QLatin1String(name))->isEnabled();
    seen.buttonsTakePresses |= lv1()->isEnabled();
    return seen;
}
} // namespace

// Each private slot is a Qt Test function; the _data slots supply rows to the test function of the
// same name, which is run once per row.
class tst_frmaggota : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls cleanup after every test function, including failed ones, so a form left open
    // by one test is closed before the next starts.
    void cleanup() { StudentFixture::closeEntryForm(); }

    // The first form() builds the form hidden and filled; further showForm calls reuse the same
    // instance; Cmdtutup unloads it, and the next form() builds a new one with empty fields.
    void touchLoadsHiddenOnceAndAfreshAfterClose()
    {
        StudentFixture fx{QLatin1String(classes)};
        QVERIFY(fx.ok);
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        QVERIFY(fx.addStudent(QStringLiteral("1002"), QStringLiteral("Budi")));
        // No form exists until a test touches one; the fixture alone does not load it.
        QVERIFY(!frmAggota::isLoaded());

        frmAggota *f = form();
        QVERIFY(!f->isVisible());
        QCOMPARE(form(), f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Entry Data"));
        QStringList headers;
        for (int c = 0; c < lv1()->model()->columnCount(); ++c)
            headers << lv1()->model()->headerData(c, Qt::Horizontal).toString();
        // The header names Kelas twice, at columns 8 and 10; column 10 is the one checked below.
        QCOMPARE(headers, (QStringList{"No", "NIS", "NISN", "Nama", "TTL", "Agama", "Jenis Kelamin", "Alamat", "Kelas",
                                       "Keterangan", "Kelas"}));
        // Column 0 holds running numbers from 1, filled when the list is loaded.
        QCOMPARE(column(0), (QStringList{"1", "2"}));
        QCOMPARE(column(1), (QStringList{"1001", "1002"}));
        QCOMPARE(column(3), (QStringList{"Ani", "Budi"}));
        // Both fixture students show X-1 in the last column, the class that addStudent gives them.
        QCOMPARE(column(10), (QStringList{"X-1", "X-1"}));
        QStringList classList;
        for (int i = 0; i < combo1()->count(); ++i)
            classList << combo1()->itemText(i);
        // Built from the t_kelas rows in the classes string: the two X rows collapse into one and
        // the order is sorted.
        QCOMPARE(classList, (QStringList{"X", "XI", "XII"}));
        // The combo is filled but has no current class until a student is shown.
        QVERIFY(combo1()->currentText().isEmpty());
        QVERIFY(edit("TextNis")->isEnabled());
        QVERIFY(f->image1()->isPlaceholder());
        QVERIFY(StudentFixture::looksLike(f->image1()->picture(), StudentFixture::placeholderColor));

        // Typed text that must be gone once the form has been closed and built again.
        edit("TextNis")->setText(QStringLiteral("typed"));
        frmAggota::showForm();
        frmAggota::showForm();
        QCOMPARE(form(), f);
        QVERIFY(f->isVisible());

        click("Cmdtutup");
        QVERIFY(!frmAggota::isLoaded());
        // The closed form is destroyed through a posted DeferredDelete event; flushing those
        // events here makes sure the next form() builds a new widget rather than finding the old
        // one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(edit("TextNis")->text().isEmpty()); // loaded afresh
        QVERIFY(!form()->isVisible());
    }

    // The class choice follows news of the class list; nothing else fills it.
    void classNewsRefillsTheClassChoice()
    {
        // The class list on screen follows only ClassNews: an announcement replaces every item and
        // clears the edited text, while the other fields keep their state.
        StudentFixture fx{QLatin1String(classes)};
        QVERIFY(fx.ok);
        frmAggota::showForm();
        // Text typed into the class combo that the announcement must clear.
        combo1()->setEditText(QStringLiteral("typed"));
        ClassNews::instance().announce({QStringLiteral("A"), QStringLiteral("B")});
        QStringList classList;
        for (int i = 0; i < combo1()->count(); ++i)
            classList << combo1()->itemText(i);
        QCOMPARE(classList, (QStringList{"A", "B"}));
        QVERIFY(combo1()->currentText().isEmpty());
        QVERIFY(edit("TextNis")->isEnabled()); // the rest of the form as it was
    }

    // Captions keep their design-time text until the first activation, which reads them from the
    // templete tables. Changed rows are applied on the next activation, and a NULL or empty cell
    // keeps the caption that was there before.
    void captionsFollowCardTextsOnActivation()
    {
        StudentFixture fx;
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        const char *labels[] = {"label3", "Label4", "Label5", "Label6", "Label12",
                                "Label7", "Label8", "Label9", "Label11"};
        auto captions = [&] {
            QStringList out;
            for (const char *l : labels)
                out << form()->findChild<QLabel *>(QLatin1String(l))->text();
            return out;
        };
        // Before any activation the first caption is still the design text, not NIS.
        QCOMPARE(captions().first(), QStringLiteral("LabelW1"));
        activate();
        QCOMPARE(captions(), (QStringList{"NIS", "NISN", "Nama", "TTL", "Agama", "Jenis Kelamin", "Alamat", "Kelas",
                                          "Keterangan"}));
        // Textjumlah shows the number of stored students, here the one from the fixture.
        QCOMPARE(edit("Textjumlah")->text(), QStringLiteral("1"));

        // Label6 gets padding (read into the NISN caption, index 1), Label7 becomes NULL (the Nama
        // caption, index 2), and templete2.Label28 becomes empty (the Keterangan caption, index
        // 8). The table column names are not the widget names.
        QVERIFY(fx.folder.execRaw(QStringLiteral("update templete set Label6='  Nomor Nasional  ', Label7=NULL;"
                                                 "update templete2 set Label28='';")));
        activate();
        const QStringList now = captions();
        // The padded text arrives trimmed.
        QCOMPARE(now.at(1), QStringLiteral("Nomor Nasional"));
        QCOMPARE(now.at(2), QStringLiteral("Nama"));       // unreadable: keeps its caption
        QCOMPARE(now.at(8), QStringLiteral("Keterangan")); // empty: keeps its caption
    }

    // Each row gives the NIS as typed, as stored and as used for the photo file name. Slashes
    // become hyphens only in the file name; surrounding blanks are trimmed from both; an
    // apostrophe becomes a backtick in both, for example 20'01 stores 20`01 and writes 20`01.jpg.
    void insertStoresCleanedRowAndPhoto_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("photo");
        QTest::newRow("plain") << "2001"
                               << "2001"
                               << "2001.jpg";
        QTest::newRow("slashes") << "12/A/2024"
                                 << "12/A/2024"
                                 << "12-A-2024.jpg";
        QTest::newRow("blanks around") << "  007  "
                                       << "007"
                                       << "007.jpg";
        QTest::newRow("apostrophe") << "20'01"
                                    << "20`01"
                                    << "20`01.jpg";
    }

    void insertStoresCleanedRowAndPhoto()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, photo);
        StudentFixture fx{QLatin1String(classes)};
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        // The photos folder does not exist yet, so the save itself has to create it.
        QVERIFY(!QFileInfo::exists(fx.folder.file(QStringLiteral("photos"))));

        form();
        edit("TextNis")->setText(typed);
        edit("Textnisn")->setText(QStringLiteral("00123"));
        // CR LF and an apostrophe: the stored name is expected as O`NeilJr, with the line break
        // removed and the quote swapped.
        edit("Textnama")->setText(QStringLiteral("O'Neil\r\nJr"));
        edit("TextTTL")->setText(QStringLiteral("Kota, 1 Jan 2008"));
        edit("Textagama")->setText(QStringLiteral("Islam"));
        edit("Textkelamin")->setText(QStringLiteral("L"));
        edit("Textalamat")->setText(QStringLiteral("Jl. Jend'ral"));
        // combo2 is a line edit, filled through edit() like the other fields.
        edit("combo2")->setText(QStringLiteral("X IPA"));
        edit("Textdata1")->setText(QStringLiteral(" ekstra "));
        // The class combo's text keeps its apostrophe all the way into kelas2.
        combo1()->setEditText(QStringLiteral("X' IPA"));
        click("Cmdsimpan");

        QCOMPARE(fx.dialogs->messageTexts(), QStringList{QStringLiteral("Data Sudah Tersimpan")});
        QCOMPARE(fx.dialogs->messages().first().title, QStringLiteral("Simpan"));
        QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::Information);

        // The new row is found by its id rather than its NIS, so the same query works for every
        // data row, whatever NIS it stored.
        const QString where = QStringLiteral("id=(select max(id) from tblanggota)");
        auto col = [&](const char *name) {
            return fx.folder.queryRaw(
                QStringLiteral("select %1 from tblanggota where %2").arg(QLatin1String(name), where));
        };
        QCOMPARE(col("NIS"), stored);
        QCOMPARE(col("nisn"), QStringLiteral("00123"));
        QCOMPARE(col("nama"), QStringLiteral("O`NeilJr"));
        QCOMPARE(col("alamat"), QStringLiteral("Jl. Jend`ral"));
        // Only the NIS is trimmed: Textdata1 keeps its surrounding blanks.
        QCOMPARE(col("data1"), QStringLiteral(" ekstra ")); // only the NIS is trimmed
        QCOMPARE(col("kelas2"), QStringLiteral("X' IPA"));  // the class combo is not cleaned
        // A new student is stored with status 0.
        QCOMPARE(col("status"), QStringLiteral("0"));

        const QString photoPath = fx.folder.file(QStringLiteral("photos/") + photo);
        QVERIFY2(QFileInfo::exists(photoPath), qPrintable(photoPath));
        // No picture was taken, so the placeholder is written as the student's photo under the
        // name derived from the NIS.
        QVERIFY(StudentFixture::looksLike(QImage(photoPath), StudentFixture::placeholderColor));

        // the form is ready for the next student
        for (const QString &name : fieldNames)
            QVERIFY2(edit(name.toLatin1())->text().isEmpty(), qPrintable(name));
        QVERIFY(edit("TextNis")->isEnabled());
        QVERIFY(form()->findChild<QPushButton *>(QStringLiteral("Cmdsimpan"))->isEnabled());
        // After a successful insert the count and the list are refreshed; the new NIS appears
        // second, after 1001.
        QCOMPARE(edit("Textjumlah")->text(), QStringLiteral("2"));
        QCOMPARE(column(1), (QStringList{"1001", stored}));
    }

    // Empty NIS or empty name gives Data belum lengkap; a NIS of blanks passes that check but
    // fails after trimming with its own message; an existing NIS is matched after trimming, so "
    // 1001 " is refused as 1001.
    void insertRefusals_data()
    {
        QTest::addColumn<QString>("nis");
        QTest::addColumn<QString>("nama");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty NIS") << ""
                                   << "Ab'c"
                                   << "Data belum lengkap";
        QTest::newRow("empty name") << "3001"
                                    << ""
                                    << "Data belum lengkap";
        QTest::newRow("blank NIS") << "   "
                                   << "Ab'c"
                                   << "NIS tidak boleh kosong";
        QTest::newRow("existing NIS") << "1001"
                                      << "Ab'c"
                                      << "NIS 1001 sudah ada di database, silakan gunakan NIS yang lain";
        QTest::newRow("existing NIS with blanks") << " 1001 "
                                                  << "Ab'c"
                                                  << "NIS 1001 sudah ada di database, silakan gunakan NIS yang lain";
    }

    void insertRefusals()
    {
        QFETCH(QString, nis);
        QFETCH(QString, nama);
        QFETCH(QString, message);
        StudentFixture fx;
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        // A blue photo for 1001 whose bytes must survive every refusal unchanged.
        QVERIFY(fx.writePhoto(QStringLiteral("1001.jpg"), Qt::blue));
        const QByteArray photoBefore = bytesOf(fx.folder.file(QStringLiteral("photos/1001.jpg")));

        form();
        edit("TextNis")->setText(nis);
        edit("Textnama")->setText(nama);
        click("Cmdsimpan");

        QCOMPARE(fx.dialogs->messageTexts(), QStringList{message});
        QCOMPARE(fx.dialogs->messages().first().title, QStringLiteral("Simpan"));
        QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::Exclamation);
        // fx.count() with no condition counts all rows; the refused save added none.
        QCOMPARE(fx.count(), QStringLiteral("1"));
        QCOMPARE(fx.count(QStringLiteral("NIS='1001'")), QStringLiteral("1"));
        QCOMPARE(bytesOf(fx.folder.file(QStringLiteral("photos/1001.jpg"))), photoBefore);
        // Still exactly one file in photos: a refused save writes no photo under the typed NIS.
        QCOMPARE(QDir(fx.folder.file(QStringLiteral("photos"))).entryList(QDir::Files).size(), 1);
        // Even a refused save leaves the Nama field with apostrophes turned into backticks, so the
        // cleaning runs before the checks that refuse.
        QCOMPARE(edit("Textnama")->text(), QString(nama).replace(QLatin1Char('\''), QLatin1Char('`')));
        // The NIS field is not rewritten: blanks around it stay as typed.
        QCOMPARE(edit("TextNis")->text(), nis);
    }

    void updateKeepsStatusAndStaysOnStudent()
    {
        StudentFixture fx;
        // The third argument sets the status, which the update must leave as it is.
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani"), QStringLiteral("Tercetak")));
        QVERIFY(fx.addStudent(QStringLiteral("1002"), QStringLiteral("Budi")));
        clickRow(0);
        // A mouse click on a row locks the NIS field, which puts the next Simpan into update mode.
        QVERIFY(!edit("TextNis")->isEnabled());
        QCOMPARE(edit("Textnama")->text(), QStringLiteral("Ani"));
        // The fixture gives each student a NISN of N followed by the NIS.
        QCOMPARE(edit("Textnisn")->text(), QStringLiteral("N1001"));
        QCOMPARE(combo1()->currentText(), QStringLiteral("X-1"));

        edit("Textnama")->setText(QStringLiteral("An'i"));
        edit("Textkelamin")->setText(QStringLiteral("P"));
        combo1()->setEditText(QStringLiteral("XI-2"));
        click("Cmdsimpan");

        QCOMPARE(fx.dialogs->messageTexts(), QStringList{QStringLiteral("Data Terupdate")});
        // An update reports under a different title from an insert, which uses Simpan.
        QCOMPARE(fx.dialogs->messages().first().title, QStringLiteral("Velmora"));
        QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::Information);
        QCOMPARE(fx.count(QStringLiteral("NIS='1001'")), QStringLiteral("1"));
        // One concatenated query checks four columns at once: name cleaned, gender and class
        // changed, status kept.
        QCOMPARE(fx.folder.queryRaw(QStringLiteral("select nama||'|'||kelamin||'|'||kelas2||'|'||status from "
                                                   "tblanggota where NIS='1001'")),
                 QStringLiteral("An`i|P|XI-2|Tercetak"));
        QCOMPARE(fx.folder.queryRaw(QStringLiteral("select nama from tblanggota where NIS='1002'")),
                 QStringLiteral("Budi"));
        // After the update the form stays on the same student, still locked.
        QVERIFY(!edit("TextNis")->isEnabled());
        QCOMPARE(edit("Textnama")->text(), QStringLiteral("An`i"));
        QCOMPARE(column(3), (QStringList{"An`i", "Budi"}));
    }

    // Disabling the NIS field by hand is enough to put the form into update mode; with no NIS the
    // save asks for a record first.
    void updateWithEmptyNisAsksForARecord()
    {
        StudentFixture fx;
        form();
        edit("TextNis")->setEnabled(false);
        edit("Textnama")->setText(QStringLiteral("a'b"));
        click("Cmdsimpan");
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{QStringLiteral("Pilih Record terlebih dahulu")});
        QCOMPARE(fx.dialogs->messages().first().title, QStringLiteral("Velmora"));
        QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::Exclamation);
        // The name is cleaned even though nothing is saved.
        QCOMPARE(edit("Textnama")->text(), QStringLiteral("a`b"));
    }

    void deleteAfterRowClick_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }

    void deleteAfterRowClick()
    {
        QFETCH(bool, yes);
        StudentFixture fx;
        for (const char *nis : {"1001", "1002", "1003"}) {
            QVERIFY(fx.addStudent(QLatin1String(nis), QStringLiteral("Siswa")));
            QVERIFY(fx.writePhoto(QLatin1String(nis) + QStringLiteral(".jpg"), Qt::blue));
        }
        clickRow(1);
        // The recorded dialogs answer the question box from this queue, so the answer must be
        // queued before the click that opens it.
        fx.dialogs->messageAnswers.enqueue(yes ? MsgResult::Yes : MsgResult::No);
        click("Cmdhapus");

        const MessageBoxRequest question = fx.dialogs->messages().first();
        QCOMPARE(question.text, QStringLiteral("Apakah Anda Yakin Menghapus 1002 ?"));
        QCOMPARE(question.title, QStringLiteral("Velmora"));
        QCOMPARE(question.buttons, MsgButtons::YesNo);
        // The confirmation is a Yes/No question with no icon.
        QCOMPARE(question.icon, MsgIcon::None);
        const bool photoLeft = QFileInfo::exists(fx.folder.file(QStringLiteral("photos/1002.jpg")));
        if (!yes) {
            QCOMPARE(fx.dialogs->messages().size(), 1);
            QCOMPARE(fx.count(), QStringLiteral("3"));
            QVERIFY(photoLeft);
            // Answering No leaves the shown student in the fields.
            QCOMPARE(edit("TextNis")->text(), QStringLiteral("1002"));
            return;
        }
        QCOMPARE(fx.dialogs->messageTexts().last(), QStringLiteral("Telah dihapus"));
        QCOMPARE(fx.dialogs->messages().last().title, QStringLiteral("Velmora"));
        QCOMPARE(fx.dialogs->messages().last().icon, MsgIcon::Information);
        QCOMPARE(fx.count(), QStringLiteral("2"));
        QCOMPARE(fx.count(QStringLiteral("NIS='1002'")), QStringLiteral("0"));
        QVERIFY(!photoLeft);
        QVERIFY(QFileInfo::exists(fx.folder.file(QStringLiteral("photos/1001.jpg"))));
        QVERIFY(QFileInfo::exists(fx.folder.file(QStringLiteral("photos/1003.jpg"))));
        // The deleted row is dropped from the list without renumbering, so the running numbers
        // read 1 and 3 until the next full fill.
        QCOMPARE(column(0), (QStringList{"1", "3"})); // running numbers wait for the next fill
        QCOMPARE(column(1), (QStringList{"1001", "1003"}));
        QVERIFY(edit("TextNis")->text().isEmpty());
        QVERIFY(edit("TextNis")->isEnabled());
        QVERIFY(form()->image1()->isPlaceholder());
        // After a delete the form is cleared, unlocked and back to the placeholder, and the count
        // drops to 2.
        QCOMPARE(edit("Textjumlah")->text(), QStringLiteral("2"));
    }

    // With no NIS the delete asks for a record and opens no question.
    void deleteWithEmptyNis()
    {
        StudentFixture fx;
        form();
        click("Cmdhapus");
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{QStringLiteral("Pilih Record yang akan di hapus")});
        QCOMPARE(fx.dialogs->messages().first().title, QStringLiteral("Velmora"));
        QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::Exclamation);
    }

    void deleteOfTypedNis_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        // A typed NIS is trimmed before the question and before the lookup, so " 1001 " deletes
        // 1001.
        QTest::newRow("blanks around a stored NIS") << " 1001 " << true;
        QTest::newRow("matching no student") << "1009" << false;
    }

    void deleteOfTypedNis()
    {
        QFETCH(QString, typed);
        QFETCH(bool, found);
        StudentFixture fx;
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        QVERIFY(fx.writePhoto(QStringLiteral("1001.jpg"), Qt::blue));
        // A photo named after a NIS that has no student: a failed delete must not remove it.
        QVERIFY(fx.writePhoto(QStringLiteral("1009.jpg"), Qt::blue)); // a photo without its student
        form();
        edit("TextNis")->setText(typed);
        fx.dialogs->messageAnswers.enqueue(MsgResult::Yes);
        click("Cmdhapus");
        QCOMPARE(fx.dialogs->messages().first().text,
                 QStringLiteral("Apakah Anda Yakin Menghapus %1 ?").arg(typed.trimmed()));
        const MessageBoxRequest answer = fx.dialogs->messages().last();
        if (found) {
            QCOMPARE(answer.text, QStringLiteral("Telah dihapus"));
            QCOMPARE(fx.count(), QStringLiteral("0"));
            QVERIFY(!QFileInfo::exists(fx.folder.file(QStringLiteral("photos/1001.jpg"))));
            QVERIFY(column(1).isEmpty());
            QCOMPARE(edit("Textjumlah")->text(), QStringLiteral("0"));
            return;
        }
        QCOMPARE(answer.text, QStringLiteral("Data dengan NIS 1009 tidak ditemukan di database"));
        QCOMPARE(answer.title, QStringLiteral("Velmora"));
        QCOMPARE(answer.icon, MsgIcon::Exclamation);
        QVERIFY(!fx.dialogs->messageTexts().contains(QStringLiteral("Telah dihapus")));
        QCOMPARE(fx.count(), QStringLiteral("1"));
        QVERIFY(QFileInfo::exists(fx.folder.file(QStringLiteral("photos/1001.jpg"))));
        QVERIFY(QFileInfo::exists(fx.folder.file(QStringLiteral("photos/1009.jpg"))));
        QCOMPARE(column(1), QStringList{QStringLiteral("1001")});
        // The typed NIS is left as typed, blanks and all.
        QCOMPARE(edit("TextNis")->text(), typed); // the user can correct it
    }

    // Two NIS values that map to the same photo file name: 2024/002 becomes 2024-002.jpg. Deleting
    // the first must keep the file, because 2024-002 still owns it.
    void deleteKeepsAPhotoAnotherStudentHas()
    {
        StudentFixture fx;
        QVERIFY(fx.addStudent(QStringLiteral("2024/002"), QStringLiteral("Ani")));
        QVERIFY(fx.addStudent(QStringLiteral("2024-002"), QStringLiteral("Budi"))); // stored before the rule
        QVERIFY(fx.writePhoto(QStringLiteral("2024-002.jpg"), Qt::blue));
        clickRow(0);
        fx.dialogs->messageAnswers.enqueue(MsgResult::Yes);
        click("Cmdhapus");
        QCOMPARE(fx.dialogs->messageTexts().last(), QStringLiteral("Telah dihapus"));
        QCOMPARE(column(1), QStringList{QStringLiteral("2024-002")});
        QVERIFY(QFileInfo::exists(fx.folder.file(QStringLiteral("photos/2024-002.jpg"))));
    }

    // A new NIS is refused when its photo file name would equal another student's, after the
    // slash-to-hyphen rule or when only the letter case differs. A NIS over 50 characters is
    // refused before the name check, here with 51 nines.
    void newNisWithAnotherStudentsPhotoFileIsRefused_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("slash and hyphen") << "2024/002"
                                          << "2024-002"
                                          << "NIS 2024-002 memakai file foto yang sama dengan NIS 2024/002 "
                                             "(2024-002.jpg), silakan gunakan NIS yang lain";
        QTest::newRow("case") << "sma-01"
                              << "SMA-01"
                              << "NIS SMA-01 memakai file foto yang sama dengan NIS sma-01 (SMA-01.jpg), silakan "
                                 "gunakan NIS yang lain";
        QTest::newRow("too long for a photo file name")
            << "1001" << QString(51, QLatin1Char('9')) << "NIS tidak boleh lebih dari 50 karakter";
    }

    void newNisWithAnotherStudentsPhotoFileIsRefused()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        StudentFixture fx;
        QVERIFY(fx.addStudent(stored, QStringLiteral("Ani")));
        // The existing photo gets the name the slash rule gives the stored NIS.
        QVERIFY(fx.writePhoto(QString(stored).replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".jpg"),
                              Qt::blue));
        // A green picture in the box, so that a refused save which wrote it anyway would leave a
        // green file.
        form()->takePicture(StudentFixture::solidImage(Qt::green, 30, 40));
        edit("TextNis")->setText(typed);
        edit("Textnama")->setText(QStringLiteral("Baru"));
        click("Cmdsimpan");
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{message});
        QCOMPARE(fx.dialogs->messages().first().title, QStringLiteral("Simpan"));
        QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::Exclamation);
        QCOMPARE(fx.count(), QStringLiteral("1"));
        const QStringList photos = QDir(fx.folder.file(QStringLiteral("photos"))).entryList(QDir::Files);
        // Still only the stored student's blue photo: nothing new was written.
        QCOMPARE(photos.size(), 1);
        QVERIFY(
            StudentFixture::looksLike(QImage(fx.folder.file(QStringLiteral("photos/") + photos.first())), Qt::blue));
    }

    void photoThatCannotBeWrittenKeepsNoRow()
    {
        StudentFixture fx;
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        // A plain file named photos stands where the folder should be, so the photo cannot be
        // written there.
        QFile blocker(fx.folder.file(QStringLiteral("photos")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        activate();
        edit("TextNis")->setText(QStringLiteral("3001"));
        edit("Textnama")->setText(QStringLiteral("Baru"));
        click("Cmdsimpan");
        // Exactly one message, the write failure, and no success box.
        QCOMPARE(fx.dialogs->messages().size(), 1);
        QCOMPARE(fx.count(), QStringLiteral("1"));
        QCOMPARE(column(1), QStringList{QStringLiteral("1001")});
        QCOMPARE(edit("Textjumlah")->text(), QStringLiteral("1"));
        // A failed insert keeps the typed fields for another try.
        QCOMPARE(edit("TextNis")->text(), QStringLiteral("3001")); // the typed student waits for another try

        // An update whose photo cannot be written keeps the stored row as it was.
        fx.dialogs->clear();
        clickRow(0);
        form()->takePicture(StudentFixture::solidImage(Qt::green, 30, 40));
        edit("Textnama")->setText(QStringLiteral("Changed"));
        click("Cmdsimpan");
        QVERIFY(!fx.dialogs->messageTexts().contains(QStringLiteral("Data Terupdate")));
        // The write failure is shown without an icon, as photoThatCannotBeWrittenIsShown also
        // checks.
        QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::None);
        QCOMPARE(fx.folder.queryRaw(QStringLiteral("select nama from tblanggota")), QStringLiteral("Ani"));
    }

    // The row is deleted directly in the table after the form has shown it; the update then
    // reports that the NIS is missing, writes no photo, and reloads the list from the table.
    void updateOfAStudentDeletedMeanwhile()
    {
        StudentFixture fx;
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        QVERIFY(fx.addStudent(QStringLiteral("1002"), QStringLiteral("Budi")));
        clickRow(0);
        form()->takePicture(StudentFixture::solidImage(Qt::green, 30, 40));
        // Deleted behind the form, as another window could do.
        QVERIFY(fx.folder.execRaw(QStringLiteral("delete from tblanggota where NIS='1001'"))); // the student list, say
        click("Cmdsimpan");
        QCOMPARE(fx.dialogs->messageTexts(),
                 QStringList{QStringLiteral("Data dengan NIS 1001 tidak ditemukan di database")});
        QCOMPARE(fx.dialogs->messages().first().title, QStringLiteral("Velmora"));
        QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::Exclamation);
        QCOMPARE(fx.count(), QStringLiteral("1"));
        QVERIFY(!QFileInfo::exists(fx.folder.file(QStringLiteral("photos/1001.jpg"))));
        QCOMPARE(column(1), QStringList{QStringLiteral("1002")}); // the list shows the table again
    }

    void noPhotoCrossesToTheNextStudent_data()
    {
        // Whether the placeholder source images/temp.jpg exists during the test.
        QTest::addColumn<bool>("placeholderFile");
        QTest::newRow("with a placeholder") << true;
        QTest::newRow("placeholder missing") << false;
    }

    void noPhotoCrossesToTheNextStudent()
    {
        QFETCH(bool, placeholderFile);
        StudentFixture fx;
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        QVERIFY(fx.addStudent(QStringLiteral("1002"), QStringLiteral("Budi")));
        QVERIFY(fx.writePhoto(QStringLiteral("1001.jpg"), Qt::blue));
        if (!placeholderFile)
            QVERIFY(QFile::remove(fx.folder.file(QStringLiteral("images/temp.jpg"))));
        clickRow(0);
        // The first student's own blue photo is shown.
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::blue));
        clickRow(1);
        QCOMPARE(edit("TextNis")->text(), QStringLiteral("1002"));
        // Moving to a student without a photo file resets the box to the placeholder instead of
        // keeping the previous student's picture.
        QVERIFY(form()->image1()->isPlaceholder());
        QVERIFY(!StudentFixture::looksLike(form()->image1()->picture(), Qt::blue));
        click("Cmdsimpan");
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{QStringLiteral("Data Terupdate")});
        const QString second = fx.folder.file(QStringLiteral("photos/1002.jpg"));
        // With the placeholder file the save writes it as 1002's photo; without it no file is
        // written, and 1001's blue photo is never copied across.
        if (placeholderFile)
            QVERIFY(StudentFixture::looksLike(QImage(second), StudentFixture::placeholderColor));
        else
            QVERIFY(!QFileInfo::exists(second));
        QVERIFY(StudentFixture::looksLike(QImage(fx.folder.file(QStringLiteral("photos/1001.jpg"))), Qt::blue));
    }

    void tambahEmptiesTheClassesAndLeavesTheList()
    {
        StudentFixture fx{QLatin1String(classes)};
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        form();
        // A persistent index becomes invalid when its row is removed or the model is reset, so
        // staying valid shows that the list was not refilled.
        const QPersistentModelIndex row = lv1()->model()->index(0, 1);
        auto classList = [] {
            QStringList out;
            for (int i = 0; i < combo1()->count(); ++i)
                out << combo1()->itemText(i);
            return out;
        };
        click("Cmdtambah");
        // Pressed twice: the class list is neither doubled nor emptied.
        click("Cmdtambah");
        QCOMPARE(classList(), (QStringList{"X", "XI", "XII"}));
        QVERIFY(fx.folder.execRaw(QStringLiteral("insert into t_kelas (kelas) values ('IX')")));
        // Bersih is called directly, and it reloads the classes from t_kelas, which now include
        // IX.
        form()->Bersih();
        // Sorted as text, so IX comes before X.
        QCOMPARE(classList(), (QStringList{"IX", "X", "XI", "XII"}));
        QVERIFY(combo1()->currentText().isEmpty());
        QVERIFY(row.isValid()); // nothing changed in the table: the list is not refilled
        QCOMPARE(column(1), QStringList{QStringLiteral("1001")});
    }

    // Every field's accessible name equals its caption from construction on, and follows a changed
    // caption after activation. The caption label also has the field as its buddy.
    void fieldsAreNamedByTheirCaptions()
    {
        StudentFixture fx;
        form();
        QStringList names;
        for (const QString &name : fieldNames)
            names << edit(name.toLatin1())->accessibleName();
        const QStringList captions{"NIS",           "NISN",   "Nama",  "TTL",       "Agama",
                                   "Jenis Kelamin", "Alamat", "Kelas", "Keterangan"};
        // Defaults are set when the form is built, before any activation reads templete.
        QCOMPARE(names, captions); // before the first activation too
        QCOMPARE(combo1()->accessibleName(), QStringLiteral("Kelas"));

        QVERIFY(fx.folder.execRaw(QStringLiteral("update templete set Label7='Nama Lengkap'")));
        activate();
        QCOMPARE(edit("Textnama")->accessibleName(), QStringLiteral("Nama Lengkap"));
        const auto *caption = form()->findChild<QLabel *>(QStringLiteral("Label5"));
        QCOMPARE(caption->text(), QStringLiteral("Nama Lengkap"));
        // The buddy links the label to the field, so a mnemonic on the caption moves focus there.
        QCOMPARE(caption->buddy(), static_cast<QWidget *>(edit("Textnama")));
    }

    void injectedNisTouchesOnlyItsRow_data()
    {
        QTest::addColumn<bool>("viaDelete");
        QTest::newRow("delete typed") << true;
        QTest::newRow("update after click") << false;
    }

    void injectedNisTouchesOnlyItsRow()
    {
        QFETCH(bool, viaDelete);
        // A NIS holding a quote and an always-true clause; deletes and updates that use it must
        // match only the row with exactly this NIS.
        const QString evil = QStringLiteral("x' OR '1'='1");
        StudentFixture fx;
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        // Added between the two plain students, so it is row 1 in the list.
        QVERIFY(fx.addStudent(evil, QStringLiteral("Evi")));
        QVERIFY(fx.addStudent(QStringLiteral("1002"), QStringLiteral("Budi")));
        if (viaDelete) {
            form();
            edit("TextNis")->setText(evil);
            fx.dialogs->messageAnswers.enqueue(MsgResult::Yes);
            click("Cmdhapus");
            // Only the odd student is gone; 1001 and 1002 remain.
            QCOMPARE(fx.count(), QStringLiteral("2"));
            QCOMPARE(fx.count(QStringLiteral("NIS in ('1001','1002')")), QStringLiteral("2"));
            QCOMPARE(column(1), (QStringList{"1001", "1002"}));
        } else {
            clickRow(1);
            QCOMPARE(edit("TextNis")->text(), evil);
            edit("Textnama")->setText(QStringLiteral("Changed"));
            click("Cmdsimpan");
            QCOMPARE(fx.dialogs->messageTexts(), QStringList{QStringLiteral("Data Terupdate")});
            // Exactly one row took the new name, and the other two kept theirs.
            QCOMPARE(fx.count(QStringLiteral("nama='Changed'")), QStringLiteral("1"));
            QCOMPARE(fx.count(QStringLiteral("nama in ('Ani','Budi')")), QStringLiteral("2"));
            QCOMPARE(fx.count(QStringLiteral("NIS='1001' or NIS='1002'")), QStringLiteral("2"));
        }
    }

    void placeholderNeverReplacesAPhoto_data()
    {
        QTest::addColumn<QString>("nis");
        QTest::addColumn<QString>("photoFile");
        QTest::addColumn<bool>("inStudentList");
        // The rows cover an update whose photo file matches the NIS, an update whose file differs
        // only in case (abc against ABC.jpg), and an insert for a NIS whose file was already in
        // the folder.
        QTest::newRow("update, photo shown from its file") << "1001"
                                                           << "1001.jpg" << true;
        QTest::newRow("update, photo under another case") << "abc"
                                                          << "ABC.jpg" << true;
        QTest::newRow("insert, photo left before the student was stored") << "3001"
                                                                          << "3001.jpg" << false;
    }

    void placeholderNeverReplacesAPhoto()
    {
        QFETCH(QString, nis);
        QFETCH(QString, photoFile);
        QFETCH(bool, inStudentList);
        StudentFixture fx;
        if (inStudentList)
            QVERIFY(fx.addStudent(nis, QStringLiteral("Ani")));
        QVERIFY(fx.writePhoto(photoFile, Qt::blue));
        const QString photoPath = fx.folder.file(QStringLiteral("photos/") + photoFile);
        const QByteArray before = bytesOf(photoPath);

        if (inStudentList) {
            clickRow(0);
            QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::blue));
            // display() is true when the box shows a real photo rather than the placeholder.
            QVERIFY(form()->image1()->display());
        } else {
            form();
            edit("TextNis")->setText(nis);
            edit("Textnama")->setText(QStringLiteral("Baru"));
        }
        click("Cmdsimpan");
        QVERIFY(!fx.dialogs->messageTexts().isEmpty());
        // Either outcome counts, because the rows mix updates and inserts.
        QVERIFY(fx.dialogs->messageTexts().last() == QLatin1String("Data Terupdate") ||
                fx.dialogs->messageTexts().last() == QLatin1String("Data Sudah Tersimpan"));
        if (inStudentList) {
            QCOMPARE(bytesOf(photoPath), before);
            // Same bytes and still one file under its own name: no second, differently cased file
            // was written next to it.
            QCOMPARE(QDir(fx.folder.file(QStringLiteral("photos"))).entryList(QDir::Files), QStringList{photoFile});
            return;
        }
        // A new student never inherits a file that was there before it was stored:
        // the file goes whole into photos/lama/, the new student gets the placeholder.
        const QDir aside(fx.folder.file(QStringLiteral("photos/lama")));
        const QStringList moved = aside.entryList(QDir::Files);
        // Exactly one file was moved aside, byte for byte.
        QCOMPARE(moved.size(), 1);
        QCOMPARE(bytesOf(aside.filePath(moved.first())), before);
        QVERIFY(StudentFixture::looksLike(QImage(photoPath), StudentFixture::placeholderColor));
    }

    // Saving a student who has no photo file writes the placeholder as that student's photo.
    void studentWithoutPhotoGetsThePlaceholderFile()
    {
        StudentFixture fx;
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        clickRow(0);
        click("Cmdsimpan");
        QVERIFY(StudentFixture::looksLike(QImage(fx.folder.file(QStringLiteral("photos/1001.jpg"))),
                                          StudentFixture::placeholderColor));
    }

    // A picture taken into the box replaces the stored photo on save.
    void newPictureReplacesThePhoto()
    {
        StudentFixture fx;
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        QVERIFY(fx.writePhoto(QStringLiteral("1001.jpg"), Qt::blue));
        clickRow(0);
        form()->takePicture(StudentFixture::solidImage(Qt::green, 30, 40));
        click("Cmdsimpan");
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{QStringLiteral("Data Terupdate")});
        QVERIFY(StudentFixture::looksLike(QImage(fx.folder.file(QStringLiteral("photos/1001.jpg"))), Qt::green));
    }

    // Each row installs a trigger that aborts the named statement, so the database refuses the
    // action the row performs.
    void failuresAreShownNeverAsSuccess_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("success");
        QTest::newRow("insert") << "insert"
                                << "before insert"
                                << "Data Sudah Tersimpan";
        QTest::newRow("update") << "update"
                                << "before update"
                                << "Data Terupdate";
        QTest::newRow("delete") << "delete"
                                << "before delete"
                                << "Telah dihapus";
    }

    void failuresAreShownNeverAsSuccess()
    {
        QFETCH(QString, action);
        QFETCH(QString, trigger);
        QFETCH(QString, success);
        StudentFixture fx;
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        QVERIFY(fx.writePhoto(QStringLiteral("1001.jpg"), Qt::blue));
        // SQLite's raise(abort) fails the statement with the given text, which the form is
        // expected to show.
        QVERIFY(fx.folder.execRaw(QStringLiteral("create trigger nope %1 on tblanggota begin "
                                                 "select raise(abort, 'database is read-only'); end;")
                                      .arg(trigger)));
        if (action == QLatin1String("insert")) {
            form();
            edit("TextNis")->setText(QStringLiteral("3001"));
            edit("Textnama")->setText(QStringLiteral("Baru"));
            click("Cmdsimpan");
            // A refused insert leaves no photo file for the new NIS.
            QVERIFY(!QFileInfo::exists(fx.folder.file(QStringLiteral("photos/3001.jpg"))));
        } else {
            clickRow(0);
            if (action == QLatin1String("delete"))
                fx.dialogs->messageAnswers.enqueue(MsgResult::Yes);
            click(action == QLatin1String("delete") ? "Cmdhapus" : "Cmdsimpan");
        }
        const QStringList texts = fx.dialogs->messageTexts();
        // The database's text appears in exactly one message; the joined texts are printed if not.
        QVERIFY2(texts.filter(QStringLiteral("database is read-only")).size() == 1, qPrintable(texts.join('|')));
        QVERIFY(!texts.contains(success));
        QCOMPARE(fx.count(), QStringLiteral("1"));
        // The existing photo survives every refused action, delete included.
        QVERIFY(QFileInfo::exists(fx.folder.file(QStringLiteral("photos/1001.jpg"))));
        QCOMPARE(column(1), QStringList{QStringLiteral("1001")});
    }

    // With photos blocked by a file, the insert reports a failure in a box with no icon and no
    // title, and never the success text.
    void photoThatCannotBeWrittenIsShown()
    {
        StudentFixture fx;
        QFile blocker(fx.folder.file(QStringLiteral("photos"))); // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        form();
        edit("TextNis")->setText(QStringLiteral("3001"));
        edit("Textnama")->setText(QStringLiteral("Baru"));
        click("Cmdsimpan");
        const QStringList texts = fx.dialogs->messageTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts.first() != QLatin1String("Data Sudah Tersimpan"));
        QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::None);
        QVERIFY(fx.dialogs->messages().first().title.isEmpty());
    }

    void enterMovesFocusAlongTheFields()
    {
        StudentFixture fx;
        frmAggota::showForm();
        // Focus changes apply only in the active window, so the test waits for activation first.
        QVERIFY(testmain::waitForWindowActive(form()));
        QList<QWidget *> chain;
        for (const QString &name : fieldNames)
            chain << edit(name.toLatin1());
        chain << combo1() << form()->findChild<QPushButton *>(QStringLiteral("cmdfoto"));
        // Each step gives focus to one widget, presses Return there, and expects the next widget
        // in the chain to have focus; the chain ends at cmdfoto.
        for (int i = 0; i + 1 < chain.size(); ++i) {
            chain[i]->setFocus();
            ZWAIT_VERIFY(chain[i]->hasFocus());
            // Sent to the focus widget, which for the combo may be its internal line edit rather
            // than the combo itself.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY2(chain[i + 1]->hasFocus(), qPrintable(chain[i]->objectName()));
        }
        // The fixture loaded no classes, and the count stays at 0 after Return in the combo.
        QCOMPARE(combo1()->count(), 0); // Enter in the class combo adds nothing to its list
    }

    // Tab leaves the student list and goes round the window in reading order:
    // the buttons under the list, the fields, the photo's column down to the
    // total, and back to the list.
    void tabGoesInReadingOrder()
    {
        StudentFixture fx{QLatin1String(classes)};
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        frmAggota::showForm();
        QVERIFY(testmain::waitForWindowActive(form()));
        lv1()->setFocus();
        // A current row in the list, so Tab starts from a list that has a current index.
        lv1()->setCurrentIndex(lv1()->model()->index(0, 0));
        QStringList expected{"Cmdtambah", "Cmdsimpan", "Cmdhapus", "Cmdcetak", "Cmdtutup"};
        for (const QString &name : fieldNames)
            expected << name;
        expected << "combo1"
                 << "Command2"
                 << "cmdfoto"
                 << "Command1"
                 << "lvButtons_H1"
                 << "Textjumlah"
                 << "lv1";
        QStringList forward;
        // One Tab per expected name, so the last Tab must bring focus back to lv1 and close the
        // loop.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // A Tab that leaves no focus widget is recorded as an empty name and shows up in the
            // comparison.
            forward << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        }
        QCOMPARE(forward, expected);
        // Shift+Tab goes back the same way.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Textjumlah"));
    }

    // A keyboard move in the list shows the next student and reads the photo, but unlike a mouse
    // click it leaves the NIS field unlocked.
    void keyInListShowsRowWithoutLocking()
    {
        StudentFixture fx;
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        QVERIFY(fx.addStudent(QStringLiteral("1002"), QStringLiteral("Budi")));
        QVERIFY(fx.writePhoto(QStringLiteral("1002.jpg"), Qt::blue));
        frmAggota::showForm();
        lv1()->setFocus();
        lv1()->setCurrentIndex(lv1()->model()->index(0, 0));
        QTest::keyClick(lv1(), Qt::Key_Down);
        QVERIFY(workDone());
        QCOMPARE(edit("TextNis")->text(), QStringLiteral("1002"));
        QCOMPARE(edit("Textnama")->text(), QStringLiteral("Budi"));
        QVERIFY(edit("TextNis")->isEnabled());
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::blue));
    }

    void plusShowsClassListModallyOwnedByTheForm()
    {
        StudentFixture fx;
        frmAggota::showForm();
        QString shown;
        QWidget *owner = nullptr;
        // Queued with zero delay, it runs inside the modal dialog's own event loop while the click
        // below is blocked, records the dialog, and closes it so the click can return.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            // If no modal is up when the timer fires, nothing is recorded and the comparisons
            // below fail.
            if (!modal)
                return;
            shown = modal->objectName();
            owner = modal->parentWidget();
            modal->close();
        });
        click("Command2");
        QCOMPARE(shown, QStringLiteral("frmkelas"));
        QCOMPARE(owner, static_cast<QWidget *>(form()));
    }

    void studentListEditFillsLockedForm()
    {
        StudentFixture fx;
        QVERIFY(fx.writePhoto(QStringLiteral("1001.jpg"), Qt::blue));
        // Values 0 to 9 feed the fields in order: index 0 is the NIS, index 8 (v9) is Textdata1
        // and index 9 (v10) is the class combo.
        Student student;
        for (int i = 1; i < 10; ++i)
            student.setValueAt(i, QStringLiteral("v%1").arg(i + 1));
        student.setValueAt(0, QStringLiteral("1001"));
        // showStudent shows the form, locks the NIS and starts reading the student's photo file.
        form()->showStudent(student);
        QVERIFY(workDone());
        QVERIFY(form()->isVisible());
        QVERIFY(!edit("TextNis")->isEnabled());
        QCOMPARE(edit("Textdata1")->text(), QStringLiteral("v9"));
        QCOMPARE(combo1()->currentText(), QStringLiteral("v10"));
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::blue));
        QVERIFY(form()->image1()->display());
    }

    // The clerk changes a student, presses Simpan while the photo box's picture is still read
    // (held here), and moves on at once: the change is in the table, said before the form moves
    // on, or the clerk is told that nothing was stored and the form stays on the fields. The
    // student's own photo, read only to be shown, holds no Save up; a picture picked with Add
    // Foto is waited for and stored with the student, and meanwhile the form takes no press: it
    // stays on the student saved. Closing it waits for the Save, and says what it waits for.
    void saveWhileAPhotoIsReadIsNeverDropped_data()
    {
        QTest::addColumn<QString>("photo"); // "own", "picked" or "damaged" (picked, and cannot be read)
        QTest::addColumn<QString>("then");  // where the clerk goes right after Simpan
        QTest::addColumn<bool>("newStudent");
        // Two photo kinds by four follow-up actions give eight rows for a stored student; three
        // more cover a new student and a damaged picture.
        for (const char *photo : {"own", "picked"})
            for (const char *then : {"next student", "Tambah", "Hapus", "close"})
                QTest::addRow("%s photo read, then %s", photo, then) << photo << then << false;
        QTest::newRow("a new student, picked photo read, then close") << "picked"
                                                                      << "close" << true;
        QTest::newRow("damaged picked photo, then next student") << "damaged"
                                                                 << "next student" << false;
        QTest::newRow("damaged picked photo, then close") << "damaged"
                                                          << "close" << false;
    }

    // Each row presses Simpan while the gate holds the photo read and then moves on at once. After
    // the gate opens, the table, the photo file, the messages and the form's state must match what
    // Simpan was pressed with.
    void saveWhileAPhotoIsReadIsNeverDropped()
    {
        QFETCH(QString, photo);
        QFETCH(QString, then);
        QFETCH(bool, newStudent);
        StudentFixture fx;
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        QVERIFY(fx.addStudent(QStringLiteral("1002"), QStringLiteral("Budi")));
        QVERIFY(fx.writePhoto(QStringLiteral("1001.jpg"), Qt::blue));
        const QString picked = fx.folder.file(QStringLiteral("picked.jpg"));
        QByteArray pickedBytes;
        // The JPEG is encoded into memory first so that the damaged row can write only its first
        // half.
        QBuffer buffer(&pickedBytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(StudentFixture::solidImage(Qt::green, 300, 200).save(&buffer, "JPEG", 90));
        TestFiles::write(picked,
                         photo == QLatin1String("damaged") ? pickedBytes.left(pickedBytes.size() / 2) : pickedBytes);
        // The NIS saved: a new one typed in, or 1001 picked from the list.
        const QString nis = newStudent ? QStringLiteral("3001") : QStringLiteral("1001");
        frmAggota::showForm();
        {
            WorkerGate gate;
            // While the gate is closed, photo reads on the worker do not finish.
            QVERIFY(gate.closed());
            if (newStudent)
                edit("TextNis")->setText(nis);
            else
                clickRowOnly(0);
            if (photo != QLatin1String("own")) {
                fx.dialogs->fileAnswers.enqueue(picked);
                click("cmdfoto");
            }
            edit("Textnama")->setText(QStringLiteral("Ani Baru"));
            click("Cmdsimpan");
            if (then == QLatin1String("next student")) {
                clickRowOnly(1);
            } else if (then == QLatin1String("Tambah")) {
                click("Cmdtambah");
            } else if (then == QLatin1String("Hapus")) {
                fx.dialogs->messageAnswers.enqueue(MsgResult::No);
                click("Cmdhapus");
            } else {
                form()->close();
                // Running the posted events lets the close's notice about the pending save appear
                // before the gate opens.
                QCoreApplication::processEvents(); // what the close says comes once it is answered
            }
            gate.open();
            QVERIFY(workDone());
        }
        // A form closed during the test is destroyed here, so isLoaded below reflects the close.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString stored =
            fx.folder.queryRaw(QStringLiteral("select nama from tblanggota where NIS='%1'").arg(nis));
        QStringList said = fx.dialogs->messageTexts();
        // A close held for the Save says first what it waits for: the student and the photo.
        const bool waited = photo != QLatin1String("own");
        if (waited && then == QLatin1String("close")) {
            QVERIFY(!said.isEmpty());
            // The notice is taken off the list so the checks below see only the save's own
            // messages.
            const QString closing = said.takeFirst();
            QVERIFY2(closing.contains(nis) && closing.contains(QLatin1String("picked.jpg")) &&
                         closing.contains(QLatin1String("Entry Data ditutup setelah data tersimpan")),
                     qPrintable(closing));
        }

        // An unreadable picked picture stores nothing: the row keeps Ani, one message explains
        // why, and the form stays on the typed fields with Simpan enabled.
        if (photo == QLatin1String("damaged")) {
            QCOMPARE(stored, QStringLiteral("Ani"));
            QCOMPARE(said.size(), 1);
            QVERIFY2(said.first().startsWith(QLatin1String("Gambar rusak atau tidak lengkap")) &&
                         said.first().endsWith(QLatin1String("Data belum disimpan.")),
                     qPrintable(said.first()));
            QVERIFY(frmAggota::isLoaded());
            QCOMPARE(edit("TextNis")->text(), nis);
            QCOMPARE(edit("Textnama")->text(), QStringLiteral("Ani Baru"));
            QVERIFY(form()->findChild<QPushButton *>(QStringLiteral("Cmdsimpan"))->isEnabled());
            return;
        }
        QCOMPARE(stored, QStringLiteral("Ani Baru"));
        const QString done = newStudent ? QStringLiteral("Data Sudah Tersimpan") : QStringLiteral("Data Terupdate");
        QCOMPARE(said.value(0), done);
        // The own-photo rows keep the blue file; the picked rows store the green picture under the
        // saved NIS.
        QVERIFY(StudentFixture::looksLike(QImage(fx.folder.file(QStringLiteral("photos/%1.jpg").arg(nis))),
                                          photo == QLatin1String("own") ? QColor(Qt::blue) : QColor(Qt::green)));
        // Then the form went where the clerk sent it.
        if (then == QLatin1String("close")) {
            // After a held close, the notice has been taken off, and the only other message is the
            // save's.
            QCOMPARE(said.size(), 1);
            QVERIFY(!frmAggota::isLoaded());
            return;
        }
        // While a picked picture was pending, the follow-up press was refused, so the form still
        // shows the saved, locked student.
        if (waited) {
            // Pressed while the Save waited, and not taken: the form is on the student saved.
            QCOMPARE(said, QStringList{done});
            QCOMPARE(edit("TextNis")->text(), nis);
            QCOMPARE(edit("Textnama")->text(), QStringLiteral("Ani Baru"));
            QVERIFY(!edit("TextNis")->isEnabled());
            return;
        }
        // With no wait, Hapus runs after the save and asks about 1001, which the queued No
        // declines.
        if (then == QLatin1String("Hapus")) {
            QCOMPARE(said, (QStringList{done, QStringLiteral("Apakah Anda Yakin Menghapus 1001 ?")}));
            return;
        }
        // Only the save's message; Tambah and the next-student click add none.
        QCOMPARE(said.size(), 1);
        if (then == QLatin1String("next student")) {
            QCOMPARE(edit("TextNis")->text(), QStringLiteral("1002"));
            QCOMPARE(edit("Textnama")->text(), QStringLiteral("Budi"));
            QVERIFY(!edit("TextNis")->isEnabled());
        } else {
            // Tambah cleared the fields and unlocked the NIS.
            QCOMPARE(edit("TextNis")->text(), QString());
            QVERIFY(edit("TextNis")->isEnabled());
        }
    }

    // The clerk changes a student, picks a photo whose read is held, presses Simpan and goes on at
    // once: clicks the next student and types a name into Nama, or types over the fields. What is
    // stored is what Simpan was pressed with; no other student changes. Meanwhile the form says
    // which photo it waits for and takes no edit and no press.
    void saveStoresTheFieldsSimpanWasPressedWith_data()
    {
        // 3001 is a new student typed in; 1001 is picked from the list.
        QTest::addColumn<QString>("nis"); // the student saved: 1001 from the list, or a new one
        QTest::addColumn<bool>("nextStudent");
        QTest::newRow("next student clicked, a name typed") << "1001" << true;
        QTest::newRow("the name typed over") << "1001" << false;
        QTest::newRow("a new student, its NIS and name typed over") << "3001" << false;
    }

    // Fields are changed after Simpan while the picked picture is held; the stored row must hold
    // the values Simpan was pressed with, and no other row may change.
    void saveStoresTheFieldsSimpanWasPressedWith()
    {
        QFETCH(QString, nis);
        QFETCH(bool, nextStudent);
        StudentFixture fx;
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        QVERIFY(fx.addStudent(QStringLiteral("1002"), QStringLiteral("Budi")));
        const QString picked = pickedPhoto(fx);
        QVERIFY(!picked.isEmpty());
        // Any NIS other than 1001 is treated as a new student.
        const bool newStudent = nis != QLatin1String("1001");
        const QString pressedName = newStudent ? QStringLiteral("Cici") : QStringLiteral("Ani Baru");
        frmAggota::showForm();
        WhileWaiting seen;
        {
            WorkerGate gate;
            QVERIFY(gate.closed());
            if (newStudent)
                edit("TextNis")->setText(nis);
            else
                clickRowOnly(0);
            fx.dialogs->fileAnswers.enqueue(picked);
            click("cmdfoto");
            edit("Textnama")->setText(pressedName);
            click("Cmdsimpan");
            // Sampled right after Simpan, while the picture read is still held.
            seen = whileWaiting();
            if (nextStudent)
                clickRowOnly(1);
            // Clicks, selects all and types real keystrokes, so a disabled field ignores them, as
            // a user's typing would be ignored.
            auto typeInto = [](const char *name, const QString &text) {
                QLineEdit *field = edit(name);
                QTest::mouseClick(field, Qt::LeftButton);
                field->selectAll();
                QTest::keyClicks(field, text);
            };
            if (newStudent)
                typeInto("TextNis", QStringLiteral("3999"));
            typeInto("Textnama", QStringLiteral("Budi Baru"));
            gate.open();
            QVERIFY(workDone());
        }
        // The rows: the student saved holds what Simpan was pressed with, the others are as they were.
        QCOMPARE(namaOf(fx, nis), pressedName);
        QCOMPARE(namaOf(fx, QStringLiteral("1002")), QStringLiteral("Budi"));
        // For an update the saved row is 1001 itself; for a new student 1001 keeps its old name.
        QCOMPARE(namaOf(fx, QStringLiteral("1001")), newStudent ? QStringLiteral("Ani") : pressedName);
        QCOMPARE(fx.count(), newStudent ? QStringLiteral("3") : QStringLiteral("2"));
        // Nothing typed after Simpan reached any row, neither the name nor the NIS 3999.
        QCOMPARE(fx.count(QStringLiteral("nama='Budi Baru' or NIS='3999'")), QStringLiteral("0"));
        QVERIFY(StudentFixture::looksLike(QImage(fx.folder.file(QStringLiteral("photos/%1.jpg").arg(nis))), Qt::green));
        QCOMPARE(fx.dialogs->messageTexts(),
                 QStringList{newStudent ? QStringLiteral("Data Sudah Tersimpan") : QStringLiteral("Data Terupdate")});
        // While it waited, the form named the photo and took nothing from the clerk.
        QVERIFY2(seen.notice.contains(QLatin1String("picked.jpg")), qPrintable(seen.notice));
        QVERIFY(!seen.fieldsTakeEdits);
        QVERIFY(!seen.buttonsTakePresses);
    }

    // The Return twice: Simpan pressed with Return while the photo is read, then Return
    // again, and Return on every box that comes (its default button, Ya on a question). The focus
    // rests on nothing that deletes, and no student is deleted.
    void returnAfterSimpanDeletesNoStudent()
    {
        StudentFixture fx;
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        QVERIFY(fx.addStudent(QStringLiteral("1002"), QStringLiteral("Budi")));
        QVERIFY(fx.writePhoto(QStringLiteral("1001.jpg"), Qt::blue));
        const QString picked = pickedPhoto(fx);
        QVERIFY(!picked.isEmpty());
        // Every question box is answered Yes, as Return on its default button would, so a stray
        // delete confirmation would go ahead.
        fx.dialogs->defaultAnswer = MsgResult::Yes; // Return on a box presses its default button
        frmAggota::showForm();
        QVERIFY(testmain::waitForWindowActive(form()));
        QString focusedBetween;
        {
            WorkerGate gate;
            QVERIFY(gate.closed());
            clickRowOnly(0);
            fx.dialogs->fileAnswers.enqueue(picked);
            click("cmdfoto");
            edit("Textnama")->setText(QStringLiteral("Ani Baru"));
            auto *simpan = form()->findChild<QPushButton *>(QStringLiteral("Cmdsimpan"));
            simpan->setFocus();
            // Return on the focused button presses it, starting the save that waits for the picked
            // picture.
            QTest::keyClick(simpan, Qt::Key_Return);
            QWidget *focused = QApplication::focusWidget();
            focusedBetween = focused ? focused->objectName() : QString();
            // The second Return goes to whatever holds focus now, or to the form when nothing
            // does.
            QTest::keyClick(focused ? focused : form(), Qt::Key_Return);
            gate.open();
            QVERIFY(workDone());
        }
        QCoreApplication::processEvents();
        QCOMPARE(fx.count(QStringLiteral("NIS='1001'")), QStringLiteral("1"));
        QCOMPARE(namaOf(fx, QStringLiteral("1001")), QStringLiteral("Ani Baru"));
        QVERIFY(StudentFixture::looksLike(QImage(fx.folder.file(QStringLiteral("photos/1001.jpg"))), Qt::green));
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{QStringLiteral("Data Terupdate")});
        // The focus taken after Simpan must not rest on the delete button.
        QVERIFY2(focusedBetween != QLatin1String("Cmdhapus"), qPrintable(focusedBetween));
    }

    // A photo read that does not end (held here): the clerk gives the wait up with Batal. Nothing
    // is stored and the clerk is told so, naming the photo; the fields stay as typed and the form
    // answers again, without waiting for the read: it closes, or saves the fields without the
    // photo. The read that comes at last changes nothing.
    void givingUpTheWaitKeepsTheFields_data()
    {
        QTest::addColumn<QString>("nis");
        QTest::addColumn<QString>("then"); // "Tutup" or "Simpan"
        QTest::newRow("a student, then Tutup") << "1001"
                                               << "Tutup";
        QTest::newRow("a student, then Simpan") << "1001"
                                                << "Simpan";
        QTest::newRow("a new student, then Simpan") << "3001"
                                                    << "Simpan";
    }

    // After Batal the wait is dropped: one message says nothing was stored and names the picked
    // file, the fields stay as typed with the apostrophe cleaned, and the form takes presses
    // again. The held read is released only at the end, and it must change nothing.
    void givingUpTheWaitKeepsTheFields()
    {
        QFETCH(QString, nis);
        QFETCH(QString, then);
        StudentFixture fx;
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        QVERIFY(fx.writePhoto(QStringLiteral("1001.jpg"), Qt::blue));
        const QString picked = pickedPhoto(fx);
        QVERIFY(!picked.isEmpty());
        const bool newStudent = nis != QLatin1String("1001");
        frmAggota::showForm();
        // Declared at function scope, so the read stays held through the second Simpan or Tutup
        // until it is opened below.
        WorkerGate gate;
        QVERIFY(gate.closed());
        if (newStudent)
            edit("TextNis")->setText(nis);
        else
            clickRowOnly(0);
        fx.dialogs->fileAnswers.enqueue(picked);
        click("cmdfoto");
        edit("Textnama")->setText(QStringLiteral("Ani'Baru"));
        click("Cmdsimpan");
        // cmdbatal is expected to show only while a save waits.
        auto *cancel = form()->findChild<QPushButton *>(QStringLiteral("cmdbatal"));
        QVERIFY(cancel);
        QVERIFY(cancel->isVisible() && cancel->isEnabled());
        cancel->click();

        QCOMPARE(fx.dialogs->messages().size(), 1);
        const QString said = fx.dialogs->messages().first().text;
        // The message names the picked file by its full path.
        QVERIFY2(said.contains(QLatin1String("Data belum disimpan")) && said.contains(picked), qPrintable(said));
        QCOMPARE(namaOf(fx, QStringLiteral("1001")), QStringLiteral("Ani"));
        QCOMPARE(fx.count(), QStringLiteral("1"));
        QCOMPARE(edit("TextNis")->text(), nis);
        QCOMPARE(edit("Textnama")->text(), QStringLiteral("Ani`Baru"));
        // A student picked from the list stays locked; a new student's NIS stays editable.
        QCOMPARE(edit("TextNis")->isEnabled(), newStudent);
        QVERIFY(!cancel->isVisible());
        // Both fields and buttons take input again once the wait has been given up.
        QVERIFY(whileWaiting().buttonsTakePresses && whileWaiting().fieldsTakeEdits);

        fx.dialogs->clear();
        if (then == QLatin1String("Tutup")) {
            click("Cmdtutup");
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!frmAggota::isLoaded());
        } else {
            // The second Simpan saves at once, without the abandoned picture.
            click("Cmdsimpan");
            QCOMPARE(fx.dialogs->messageTexts(), QStringList{newStudent ? QStringLiteral("Data Sudah Tersimpan")
                                                                        : QStringLiteral("Data Terupdate")});
            QCOMPARE(namaOf(fx, nis), QStringLiteral("Ani`Baru"));
            fx.dialogs->clear();
        }
        // Releases the late read; the checks below show it neither filled the box nor wrote a
        // file.
        gate.open();
        QVERIFY(workDone());
        QCoreApplication::processEvents();
        // The photo that came at last reached neither the box nor a file, and nothing was said.
        QVERIFY(fx.dialogs->messages().isEmpty());
        const QString photo = fx.folder.file(QStringLiteral("photos/%1.jpg").arg(nis));
        // The saved photo file is not the green picture.
        QVERIFY(!StudentFixture::looksLike(QImage(photo), Qt::green));
        if (frmAggota::isLoaded())
            QVERIFY(!StudentFixture::looksLike(form()->image1()->picture(), Qt::green));
        // Closing after Batal saves nothing, so 1001 keeps its name.
        if (then == QLatin1String("Tutup"))
            QCOMPARE(namaOf(fx, QStringLiteral("1001")), QStringLiteral("Ani"));
    }
};

// Expands to the test program's main for this class; the moc include follows it because the
// Q_OBJECT class is defined in this source file.
ZELVANO_TEST_MAIN(tst_frmaggota)
#include "tst_frmaggota.moc"
