// The photo folder import: which files become which photos, the questions it
// asks, and what it refuses while it runs.
#include "Fixtures.h"
#include "StudentFixture.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "WindowProbe.h"
#include "WorkerGate.h"

#include "students/Form4.h"
#include "students/PicSave.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

namespace {
// The two colours differ enough that a photo's colour shows which source picture it was made from,
// which the tests that let one picture replace another rely on.
const QColor blue(0, 0, 220);
const QColor green(0, 200, 0);
// The whole summary text when nothing was refused and every photo reached a student; several tests
// compare against it exactly.
const QString success = QStringLiteral("Foto Berhasil di import");

// Makes a solid 30 by 40 picture of the colour in the named format, with quality 95 where the
// format uses one; only importReadsOffTheWindowsThread checks that the result is not empty.
QByteArray encoded(const QColor &color, const char *format)
{
    if (qstrcmp(format, "GIF") == 0) // Qt reads GIF but does not write it
        return PicSave::encodeGif(StudentFixture::solidImage(color, 30, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    StudentFixture::solidImage(color, 30, 40).save(&buffer, format, 95);
    return bytes;
}

// The format a picture's extension names; anything else gets PNG bytes, so a
// file that should be skipped would still decode if it were taken.
const char *formatFor(const QString &name)
{
    // Compared in lower case, so "A.JPG" and "b.JPEG" are written as real JPEG data and "a.Png" as
    // PNG.
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String(".bmp")))
        return "BMP";
    if (lower.endsWith(QLatin1String(".gif")))
        return "GIF";
    if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg")))
        return "JPEG";
    return "PNG";
}

// True only if the file opens and every byte is written; a short write counts as failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array, which can never equal the encoded photo it is
// compared with.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The order in which the import meets the files of a folder.
QStringList listingOrder(const QString &folder)
{
    // QDir::Unsorted keeps the file system's own order, which the tests use to predict which file
    // the import meets first. QDir::Files leaves out folders, and without QDir::Hidden it also
    // leaves out hidden files.
    return QDir(folder).entryList(QDir::Files, QDir::Unsorted);
}
} // namespace

// init gives each test, and each data row, a new StudentFixture and a new source folder, so no
// photos, students or queued dialog answers carry over from one test to the next.
class TestForm4 : public QObject
{
    Q_OBJECT

private:
    // The fixture's folder holds the photos directory. Its dialogs record every message box and
    // folder question, and answer them from the folderAnswers and messageAnswers queues.
    std::unique_ptr<StudentFixture> m_fx;
    // The folder the import reads; resetting it removes the folder together with everything
    // written into it.
    std::unique_ptr<QTemporaryDir> m_source;

    QString source(const QString &name) const { return m_source->filePath(name); }
    // The photo path for a name under the fixture folder's photos directory, which is where the
    // import writes.
    QString photo(const QString &name) const { return m_fx->folder.file(QStringLiteral("photos/") + name); }
    QStringList photos() const
    {
        // QDir::Hidden is included so that a hidden photo such as ".jpg" would still be caught.
        // Sorting makes the comparison independent of the listing order.
        QStringList names = QDir(m_fx->folder.file(QStringLiteral("photos"))).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }

    // Finds a child of the form by object name and type; it gives null if no child of that name
    // has that type.
    template <typename T = QWidget> static T *control(Form4 &form, const char *name)
    {
        return form.findChild<T *>(QLatin1String(name));
    }

    // Types the folder and clicks Import.
    void startImport(Form4 &form, const QString &folder)
    {
        // Text1 is the folder box and cmdimport the Import button; the click goes through the
        // mouse so the button's own signal path runs.
        control<QLineEdit>(form, "Text1")->setText(folder);
        QTest::mouseClick(control<QPushButton>(form, "cmdimport"), Qt::LeftButton);
    }
    // The same, and waits for the import's end.
    void runImport(Form4 &form, const QString &folder)
    {
        startImport(form, folder);
        // The import can end on a later pass of the event loop, so this waits until isImporting
        // turns false before the caller looks at photos or messages.
        QVERIFY(testmain::waitFor([&] { return !form.isImporting(); }));
    }
    // Students whose photos the named files become: the names less their extension as NIS.
    [[nodiscard]] bool addStudentsFor(const QStringList &fileNames)
    {
        // Only the last extension is dropped: "0012.2020.png" gives NIS "0012.2020". The loop
        // stops at the first student that cannot be added.
        for (const QString &name : fileNames)
            if (!m_fx->addStudent(name.left(name.lastIndexOf(QLatin1Char('.'))), QStringLiteral("Siswa")))
                return false;
        return true;
    }

private slots:
    void init()
    {
        // A failed fixture stops the test here, before any form is built on it.
        m_fx = std::make_unique<StudentFixture>();
        QVERIFY(m_fx->ok);
        m_source = std::make_unique<QTemporaryDir>();
        QVERIFY(m_source->isValid());
    }

    void cleanup()
    {
        // The source folder is dropped before the fixture, the reverse of the order init builds
        // them in.
        m_source.reset();
        m_fx.reset();
    }

    // Each row changes Label5 of the templete table before the form exists. The caption is set
    // between the fixed texts; the row with blanks shows it is not trimmed, and with no rows it is
    // empty.
    void loadShowsTheNisCaption_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("caption");
        QTest::newRow("shipped caption") << QString() << QStringLiteral("NIS");
        QTest::newRow("caption renamed") << QStringLiteral("update templete set Label5 = 'No. Induk'")
                                         << QStringLiteral("No. Induk");
        QTest::newRow("blanks kept") << QStringLiteral("update templete set Label5 = ' Nomor Siswa '")
                                     << QStringLiteral(" Nomor Siswa ");
        QTest::newRow("no card texts") << QStringLiteral("delete from templete") << QString();
    }

    void loadShowsTheNisCaption()
    {
        QFETCH(QString, sql);
        QFETCH(QString, caption);
        // An empty statement leaves the fixture's data as it was built.
        if (!sql.isEmpty())
            QVERIFY(m_fx->folder.execRaw(sql));
        {
            // The form is built after the table change, so its caption shows the changed value
            // from construction on.
            Form4 form(nullptr);
            QCOMPARE(form.windowTitle(), QStringLiteral("Import Foto"));
            QCOMPARE(control<QLineEdit>(form, "Text1")->text(), QString());
            QCOMPARE(control<QLabel>(form, "Label3")->text(),
                     QStringLiteral("Catatatan : Nama File foto harus sama dengan ") + caption +
                         QStringLiteral(" masing-masing siswa dan berformat *.jpg. atau *.png"));
        }
    }

    void openFillsTheFolderBoxUnlessCancelled()
    {
        Form4 form(nullptr);
        auto *text1 = control<QLineEdit>(form, "Text1");
        // Two answers are queued: a folder for the first click, then an empty string for a dialog
        // that was cancelled.
        m_fx->dialogs->folderAnswers.enqueue(m_source->path());
        m_fx->dialogs->folderAnswers.enqueue(QString());
        QTest::mouseClick(control<QPushButton>(form, "cmdopen"), Qt::LeftButton);
        QCOMPARE(text1->text(), m_source->path());
        // After the cancelled second click the box still holds the first folder.
        QTest::mouseClick(control<QPushButton>(form, "cmdopen"), Qt::LeftButton);
        QCOMPARE(text1->text(), m_source->path());
        QCOMPARE(m_fx->dialogs->asked.size(), 2);
        QCOMPARE(m_fx->dialogs->asked.at(0).kind, QStringLiteral("folder"));
        // The folder question must have the form as its owner.
        QCOMPARE(m_fx->dialogs->asked.at(0).owner, &form);
    }

    void emptyFolderBoxAsksForAFolder()
    {
        Form4 form(nullptr);
        // An empty folder box gives one OK-only exclamation box with no title, and the import ends
        // without reading anything.
        runImport(form, QString());
        const QList<MessageBoxRequest> asked = m_fx->dialogs->messages();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).text, QStringLiteral("pilih folder terlebih dahulu"));
        QCOMPARE(asked.at(0).icon, MsgIcon::Exclamation);
        QCOMPARE(asked.at(0).buttons, MsgButtons::OKOnly);
        QCOMPARE(asked.at(0).title, QString());
    }

    void picturesBecomePhotosUnderTheirBaseName_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expected");
        // A photo keeps its base name's case but always gets a lower-case ".jpg": "A.JPG" becomes
        // "A.jpg".
        QTest::newRow("extension in any case")
            << QStringList{"A.JPG", "a.Png", "b.JPEG"} << QStringList{"A.jpg", "a.jpg", "b.jpg"};
        QTest::newRow("every picture kind") << QStringList{"c.bmp", "d.gif", "e.jpg", "f.jpeg", "g.png"}
                                            << QStringList{"c.jpg", "d.jpg", "e.jpg", "f.jpg", "g.jpg"};
        QTest::newRow("only the last extension goes")
            << QStringList{"0012.2020.png", "2019-0001.jpg"} << QStringList{"0012.2020.jpg", "2019-0001.jpg"};
        // "trailing." and "photo.jpg.bak" show that only a picture extension at the very end
        // counts.
        QTest::newRow("other files are skipped")
            << QStringList{"9.jpg", "notes.txt", "scan.tif", "README", "photo.jpg.bak", "trailing."}
            << QStringList{"9.jpg"};
        QTest::newRow("hidden files and folders are skipped")
            << QStringList{"5.png", ".hidden.png", "folder.png/", ".jpg"} << QStringList{"5.jpg"};
        QTest::newRow("no picture at all") << QStringList{"notes.txt"} << QStringList{};
        QTest::newRow("empty folder") << QStringList{} << QStringList{};
    }

    void picturesBecomePhotosUnderTheirBaseName()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, expected);
        for (const QString &name : files) {
            // A name ending in '/' is made as a folder without the slash; any other name is
            // written as picture bytes.
            if (name.endsWith(QLatin1Char('/')))
                QVERIFY(QDir(m_source->path()).mkdir(name.chopped(1)));
            else
                QVERIFY(writeFile(source(name), encoded(blue, formatFor(name))));
        }
        // Students are added only for the expected photos, so each photo reaches a student and the
        // summary is the plain success text.
        QVERIFY(addStudentsFor(expected));
        Form4 form(nullptr);
        runImport(form, m_source->path());

        expected.sort();
        QCOMPARE(photos(), expected);
        for (const QString &name : expected) {
            QImageReader reader(photo(name));
            // Checks the bytes themselves, not the name, so PNG, BMP and GIF sources must have
            // been re-encoded as JPEG.
            QCOMPARE(reader.format(), QByteArray("jpeg"));
            QVERIFY2(StudentFixture::looksLike(reader.read(), blue), qPrintable(name));
        }
        const QList<MessageBoxRequest> asked = m_fx->dialogs->messages();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).text, success);
        QCOMPARE(asked.at(0).icon, MsgIcon::Information);
        QCOMPARE(asked.at(0).title, QString());
        // Label4 counts the picture files found, "n dari n file"; skipped names do not count.
        QCOMPARE(control<QLabel>(form, "Label4")->text(), QStringLiteral("%1 dari %1 file").arg(expected.size()));
        // Every source is still there.
        QCOMPARE(QDir(m_source->path()).entryList(QDir::Files | QDir::Hidden).size(),
                 qsizetype(files.size() - files.filter(QStringLiteral("/")).size()));
    }

    void laterListedPictureOfOneNameWins()
    {
        // Both files give the photo name 12345.jpg; each colour marks one of them.
        QVERIFY(writeFile(source(QStringLiteral("12345.png")), encoded(blue, "PNG")));
        QVERIFY(writeFile(source(QStringLiteral("12345.jpg")), encoded(green, "JPEG")));
        Form4 form(nullptr);
        runImport(form, m_source->path());
        // The file listed last is asked for here rather than fixed, so the test holds for whatever
        // order the file system gives.
        const QString last = listingOrder(m_source->path()).last();
        QCOMPARE(photos(), QStringList{"12345.jpg"});
        QVERIFY(StudentFixture::looksLike(QImage(photo(QStringLiteral("12345.jpg"))),
                                          last.endsWith(QLatin1String(".png")) ? blue : green));
    }

    void badFileAsksWhetherToContinue_data()
    {
        QTest::addColumn<MsgResult>("answer");
        QTest::newRow("yes goes on") << MsgResult::Yes;
        QTest::newRow("no stops") << MsgResult::No;
    }

    void badFileAsksWhetherToContinue()
    {
        QFETCH(MsgResult, answer);
        // Six good pictures, each with a student, so only bad.jpg can be refused.
        for (int i = 1; i <= 6; ++i) {
            QVERIFY(writeFile(source(QStringLiteral("%1.png").arg(i)), encoded(blue, "PNG")));
            QVERIFY(m_fx->addStudent(QString::number(i), QStringLiteral("Siswa")));
        }
        QVERIFY(writeFile(source(QStringLiteral("bad.jpg")), QByteArrayLiteral("this is no picture")));
        // Exactly one answer is queued, for the question about bad.jpg.
        m_fx->dialogs->messageAnswers.enqueue(answer);
        Form4 form(nullptr);
        runImport(form, m_source->path());

        QStringList before, after;
        bool seenBad = false;
        // The listing order splits the good files into those met before bad.jpg and those met
        // after it. Example: 4, bad.jpg, 1, 2, 3, 5, 6 gives before = {4.jpg}; with No, only 4.jpg
        // must exist.
        for (const QString &name : listingOrder(m_source->path())) {
            if (name == QLatin1String("bad.jpg"))
                seenBad = true;
            else
                (seenBad ? after : before).append(QFileInfo(name).completeBaseName() + QStringLiteral(".jpg"));
        }
        QStringList expected = answer == MsgResult::Yes ? before + after : before;
        expected.sort();
        QCOMPARE(photos(), expected);

        const QList<MessageBoxRequest> asked = m_fx->dialogs->messages();
        // With Yes the summary follows the question; with No the question is the only message.
        QCOMPARE(asked.size(), answer == MsgResult::Yes ? 2 : 1);
        // The question ends with a fixed "\r\nContinue?" after the file's description, and it has
        // the Yes and No buttons.
        QVERIFY(asked.at(0).text.endsWith(QLatin1String("\r\nContinue?")));
        QVERIFY(asked.at(0).text.contains(QLatin1String("bad.jpg")));
        QCOMPARE(asked.at(0).buttons, MsgButtons::YesNo);
        QCOMPARE(asked.at(0).title, QStringLiteral("Error"));
        if (answer == MsgResult::Yes)
            QCOMPARE(
                asked.at(1).text,
                QStringLiteral("%1 foto berhasil di import, 1 file tidak di import:\nbad.jpg").arg(expected.size()));
        QVERIFY(!form.isImporting());
        // However the import ended, the Import button is usable again.
        QVERIFY(control<QPushButton>(form, "cmdimport")->isEnabled());
    }

    void nameWithoutBaseIsRefusedNotHidden()
    {
        // " .png" is no hidden file, but its photo would be photos/.jpg, a hidden one.
        QVERIFY(writeFile(source(QStringLiteral(" .png")), encoded(blue, "PNG")));
        // The one Yes answers the question about " .png"; the summary still says nothing was
        // imported.
        m_fx->dialogs->messageAnswers.enqueue(MsgResult::Yes);
        Form4 form(nullptr);
        runImport(form, m_source->path());
        QVERIFY(photos().isEmpty());
        const QStringList texts = m_fx->dialogs->messageTexts();
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts.at(0).startsWith(QLatin1String("Nama file tidak dapat dipakai untuk foto: ")));
        QVERIFY(texts.at(0).endsWith(QLatin1String("\r\nContinue?")));
        QCOMPARE(texts.at(1), QStringLiteral("Tidak ada foto yang berhasil di import, 1 file tidak di import:\n .png"));
    }

    void missingFolderIsReportedNotImported_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("no such folder") << QStringLiteral("gone");
        // Passing a path to a file must be refused just like a folder that does not exist.
        QTest::newRow("a file, not a folder") << QStringLiteral("1.png");
    }

    void missingFolderIsReportedNotImported()
    {
        QFETCH(QString, relative);
        QVERIFY(writeFile(source(QStringLiteral("1.png")), encoded(blue, "PNG")));
        const QString folder = source(relative);
        Form4 form(nullptr);
        runImport(form, folder);
        const QList<MessageBoxRequest> asked = m_fx->dialogs->messages();
        QCOMPARE(asked.size(), 1);
        // The message names the folder exactly as it was typed.
        QCOMPARE(asked.at(0).text, QStringLiteral("Folder tidak ditemukan: ") + folder);
        QCOMPARE(asked.at(0).title, QStringLiteral("Error"));
        QCOMPARE(asked.at(0).buttons, MsgButtons::OKOnly);
        // No photos directory content and no question are produced, even though 1.png sits in the
        // source folder.
        QVERIFY(photos().isEmpty());
        QVERIFY(!form.isImporting());
    }

    // Each file is read and decoded on a worker thread: right after Import is clicked nothing is
    // written yet, the window shows that it works and answers; the photos come after, one by
    // one. Meanwhile a second Import, Open and the folder box do nothing. A phone's 48 MP photo
    // among them.
    void importReadsOffTheWindowsThread()
    {
        // One large JPEG made when the tests are built, and two small pictures; an empty result of
        // madeAtBuild fails the check below.
        const QList<QPair<QString, QByteArray>> files{
            {QStringLiteral("1001.jpg"), fixtures::madeAtBuild("phone-48mp-baseline.jpg")},
            {QStringLiteral("1002.jpg"), encoded(green, "JPEG")},
            {QStringLiteral("1003.png"), encoded(blue, "PNG")}};
        for (const auto &[name, bytes] : files) {
            QVERIFY(!bytes.isEmpty());
            QVERIFY(writeFile(source(name), bytes));
            QVERIFY(addStudentsFor({name}));
        }
        Form4 form(nullptr);
        form.show();
        QVERIFY(testmain::waitForWindowExposed(&form));
        auto *progress = control<QProgressBar>(form, "ProgressBar1");
        auto *count = control<QLabel>(form, "Label4");

        WorkerGate gate;
        // The gate starts closed; while it stays closed, no photo may appear, as the checks below
        // require.
        QVERIFY(gate.closed());
        startImport(form, m_source->path());
        // An empty photos folder right after the click shows that no file was decoded and written
        // inside the click itself.
        QVERIFY2(photos().isEmpty(), "a photo was written before Import returned");
        QVERIFY(form.isImporting());
        QVERIFY(progress->isVisible());
        // The count already knows the three files before any of them is read.
        QCOMPARE(count->text(), QStringLiteral("0 dari 3 file"));
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        for (const char *name : {"cmdopen", "cmdimport"})
            QVERIFY2(!control<QPushButton>(form, name)->isEnabled(), name);
        QVERIFY(control<QLineEdit>(form, "Text1")->isReadOnly());
        // Three answers from the probe while the gate is still closed show that the window's
        // thread keeps working during the import.
        WindowProbe probe(1);
        probe.start();
        ZWAIT_VERIFY(probe.answers() >= 3);
        // A second Import while one runs must change neither photos nor count.
        control<QPushButton>(form, "cmdimport")->click();
        QVERIFY(photos().isEmpty());
        QCOMPARE(count->text(), QStringLiteral("0 dari 3 file"));

        gate.open();
        QVERIFY(testmain::waitFor([&] { return !form.isImporting(); }));
        QCOMPARE(m_fx->dialogs->messageTexts(), QStringList{success});
        QCOMPARE(photos(), (QStringList{"1001.jpg", "1002.jpg", "1003.jpg"}));
        for (const QString &name : photos()) {
            const QImage photo(this->photo(name));
            // No side may exceed 1011 pixels, so a 48 MP source must have been scaled down rather
            // than copied.
            QVERIFY2(qMax(photo.width(), photo.height()) <= 1011 && !photo.isNull(), qPrintable(name));
        }
        QCOMPARE(count->text(), QStringLiteral("3 dari 3 file"));
        QCOMPARE(progress->value(), 3);
        QVERIFY(workDone());
        // At the end all three buttons work again and the folder box can be edited.
        for (const char *name : {"cmdopen", "cmdimport", "Cmdtutup"})
            QVERIFY2(control<QPushButton>(form, name)->isEnabled(), name);
        QVERIFY(!control<QLineEdit>(form, "Text1")->isReadOnly());
        // Tutup hides the form; the test only checks that it is not visible afterwards.
        QTest::mouseClick(control<QPushButton>(form, "Cmdtutup"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }

    // Closing the window while a file is read stops the import: the file's picture is dropped
    // when it comes, nothing more is written and nothing is said after the close.
    void closingStopsTheImport_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Tutup") << "Tutup";
        QTest::newRow("the close box") << "close";
        QTest::newRow("Escape") << "Escape";
    }

    void closingStopsTheImport()
    {
        QFETCH(QString, how);
        // No students are added, since nothing may be written whatever happens.
        for (int i = 1; i <= 3; ++i)
            QVERIFY(writeFile(source(QStringLiteral("%1.png").arg(i)), encoded(blue, "PNG")));
        Form4 form(nullptr);
        form.show();
        QVERIFY(testmain::waitForWindowExposed(&form));
        WorkerGate gate;
        QVERIFY(gate.closed());
        startImport(form, m_source->path());
        QVERIFY(form.isImporting());
        if (how == QLatin1String("Tutup"))
            QTest::mouseClick(control<QPushButton>(form, "Cmdtutup"), Qt::LeftButton);
        else if (how == QLatin1String("close"))
            form.close();
        else
            QTest::keyClick(&form, Qt::Key_Escape);
        // Every way of closing must end the import at once, before the worker is let go.
        QVERIFY(!form.isVisible());
        QVERIFY(!form.isImporting());
        // Opening the gate after the close lets the file being read arrive; its picture must be
        // dropped.
        gate.open();
        QVERIFY(workDone());
        // Delivers any result the worker posted, so a late photo or message would show up in the
        // checks below.
        QCoreApplication::processEvents();
        QVERIFY(photos().isEmpty());
        QVERIFY(m_fx->dialogs->messages().isEmpty());
    }

    // The end of an import says how many photos went in and which files did not.
    void summaryCountsWhatWentIn_data()
    {
        QTest::addColumn<int>("good");
        QTest::addColumn<QStringList>("bad");
        QTest::addColumn<QString>("says"); // %1: the refused files, one a line, in listing order
        QTest::newRow("all went in") << 3 << QStringList{} << "Foto Berhasil di import";
        QTest::newRow("an empty folder") << 0 << QStringList{} << "Foto Berhasil di import";
        QTest::newRow("2 of 3 refused") << 1 << QStringList{"rusak.jpg", " .png"}
                                        << "1 foto berhasil di import, 2 file tidak di import:%1";
        QTest::newRow("none went in") << 0 << QStringList{"rusak.jpg", "kosong.png"}
                                      << "Tidak ada foto yang berhasil di import, 2 file tidak di import:%1";
        QStringList twelve;
        for (int i = 1; i <= 12; ++i)
            twelve << QStringLiteral("rusak%1.jpg").arg(i);
        // Only the first ten refused files are named, followed by a line counting the rest: 12 -
        // 10 = 2.
        QTest::newRow("12 refused, ten named")
            << 2 << twelve << "2 foto berhasil di import, 12 file tidak di import:%1\ndan 2 file lainnya";
    }

    void summaryCountsWhatWentIn()
    {
        QFETCH(int, good);
        QFETCH(QStringList, bad);
        QFETCH(QString, says);
        for (int i = 1; i <= good; ++i) {
            QVERIFY(writeFile(source(QStringLiteral("%1.png").arg(i)), encoded(blue, "PNG")));
            QVERIFY(m_fx->addStudent(QString::number(i), QStringLiteral("Siswa")));
        }
        // Refused files are the two bytes "no", which do not decode, except " .png", which decodes
        // but has no usable name.
        for (const QString &name : bad)
            QVERIFY(writeFile(source(name), name == QLatin1String(" .png") ? encoded(blue, "PNG") : QByteArray("no")));
        for (qsizetype i = 0; i < bad.size(); ++i)
            m_fx->dialogs->messageAnswers.enqueue(MsgResult::Yes);
        Form4 form(nullptr);
        runImport(form, m_source->path());

        QStringList refused;
        // The refused names are listed in the order the import meets them.
        for (const QString &name : listingOrder(m_source->path()))
            if (bad.contains(name))
                refused << name;
        QString named;
        // mid(0, 10) keeps at most ten names, each on its own line.
        for (const QString &name : refused.mid(0, 10))
            named += QLatin1Char('\n') + name;
        // The strings for rows without refused files have no %1, so they are compared as they are.
        const QString expected = bad.isEmpty() ? says : says.arg(named);
        const QList<MessageBoxRequest> asked = m_fx->dialogs->messages();
        QCOMPARE(asked.size(), bad.size() + 1); // a question for each refused file, then the summary
        QCOMPARE(asked.last().text, expected);
        // The summary is an exclamation box when anything was refused and an information box
        // otherwise.
        QCOMPARE(asked.last().icon, bad.isEmpty() ? MsgIcon::Information : MsgIcon::Exclamation);
        QCOMPARE(asked.last().buttons, MsgButtons::OKOnly);
        QCOMPARE(asked.last().title, QString());
        QCOMPARE(photos().size(), qsizetype(good));
    }

    // Every name of the folder with a picture's extension is counted in one of the summary's
    // groups, by name: the photos that reached a student, the names not imported (a pipe and a
    // link to nothing among them, refused with their reason and without a question) and the
    // photos of a NIS no student has, which are still written. Other names are skipped without
    // a word.
    void everyNameIsCountedInOneGroup()
    {
        const QStringList ofStudents{"1001.jpg", "1002.png", "1003.jpg"};
        for (const QString &name : ofStudents)
            QVERIFY(writeFile(source(name), encoded(blue, formatFor(name))));
        QVERIFY(writeFile(source(QStringLiteral("9999.jpg")), encoded(green, "JPEG")));
        // A named pipe with a picture's name; it is refused without being read, so the import
        // cannot block on it.
        QCOMPARE(::mkfifo(QFile::encodeName(source(QStringLiteral("1004.jpg"))).constData(), 0600), 0);
        // 1005.png is a link to gone.jpg, which never exists, so the link points to nothing.
        QVERIFY(QFile::link(source(QStringLiteral("gone.jpg")), source(QStringLiteral("1005.png"))));
        QVERIFY(writeFile(source(QStringLiteral("notes.txt")), "no picture"));
        // Students exist for the pipe and the link too, so their refusal has nothing to do with a
        // missing student.
        QVERIFY(addStudentsFor(ofStudents + QStringList{"1004.jpg", "1005.png"}));
        Form4 form(nullptr);
        runImport(form, m_source->path());

        // Six counted: the three student photos, 9999.jpg, the pipe and the link; notes.txt is not
        // counted.
        QCOMPARE(control<QLabel>(form, "Label4")->text(), QStringLiteral("6 dari 6 file"));
        const QHash<QString, QString> refusedAs{{"1004.jpg", "1004.jpg (Bukan file biasa)"},
                                                {"1005.png", "1005.png (File atau folder tidak ditemukan)"}};
        QString refused;
        // QDir::System is needed to list the pipe and the broken link; Unsorted gives the order
        // their reasons appear in the summary.
        for (const QString &name : QDir(m_source->path()).entryList(QDir::Files | QDir::System, QDir::Unsorted))
            if (refusedAs.contains(name))
                refused += QLatin1Char('\n') + refusedAs.value(name);
        const QList<MessageBoxRequest> asked = m_fx->dialogs->messages();
        QCOMPARE(asked.size(), 1); // no question for a file that is not read
        // The groups follow one another in the same text: photos that went in, refused names with
        // reasons, then photos of an unknown NIS.
        QCOMPARE(asked.at(0).text, QStringLiteral("3 foto berhasil di import, 2 file tidak di import:%1\n"
                                                  "1 foto disalin ke folder photos, tetapi tidak ada siswa dengan "
                                                  "NIS itu:\n9999.jpg")
                                       .arg(refused));
        QCOMPARE(asked.at(0).icon, MsgIcon::Exclamation);
        QCOMPARE(photos(), (QStringList{"1001.jpg", "1002.jpg", "1003.jpg", "9999.jpg"}));
    }

    // A file that fails while the import runs is named in the question with its cause in
    // Indonesian, before the fixed "Continue?": no word of the system's own (English) text.
    void failureIsToldInIndonesianNamingTheFile_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("the photo cannot be written") << "photo";
        QTest::newRow("the file cannot be read") << "file";
    }

    void failureIsToldInIndonesianNamingTheFile()
    {
        QFETCH(QString, where);
        QVERIFY(writeFile(source(QStringLiteral("1001.jpg")), encoded(blue, "JPEG")));
        QVERIFY(addStudentsFor({QStringLiteral("1001.jpg")}));
        m_fx->dialogs->messageAnswers.enqueue(MsgResult::Yes);
        Form4 form(nullptr);
        QString expected;
        if (where == QLatin1String("photo")) {
            // A folder where the photo is to be written.
            QVERIFY(QDir(m_fx->folder.path()).mkpath(QStringLiteral("photos/1001.jpg")));
            runImport(form, m_source->path());
            expected = QStringLiteral("Foto tidak dapat disimpan ke %1: Bukan file biasa")
                           .arg(QDir::toNativeSeparators(photo(QStringLiteral("1001.jpg"))));
        } else {
            // The file becomes a folder once listed, before it is read.
            WorkerGate gate;
            QVERIFY(gate.closed());
            startImport(form, m_source->path());
            // Done while the gate is closed: the file has already been listed and counted, but is
            // not read until the gate opens.
            QVERIFY(QFile::remove(source(QStringLiteral("1001.jpg"))));
            QVERIFY(QDir(m_source->path()).mkdir(QStringLiteral("1001.jpg")));
            gate.open();
            QVERIFY(testmain::waitFor([&] { return !form.isImporting(); }));
            expected = QStringLiteral("File tidak dapat dibaca: %1 (Bukan file biasa)")
                           .arg(QDir::toNativeSeparators(source(QStringLiteral("1001.jpg"))));
        }
        const QList<MessageBoxRequest> asked = m_fx->dialogs->messages();
        // Only the first message is checked; the summary that may follow is not.
        QVERIFY(!asked.isEmpty());
        QCOMPARE(asked.at(0).text, expected + QStringLiteral("\r\nContinue?"));
        QCOMPARE(asked.at(0).title, QStringLiteral("Error"));
        QCOMPARE(asked.at(0).buttons, MsgButtons::YesNo);
    }

    void existingPhotoIsNeverReplacedByACopyOfItself_data()
    {
        QTest::addColumn<bool>("fromPhotosFolder");
        QTest::newRow("a copy of the photo elsewhere") << false;
        QTest::newRow("the photos folder itself") << true;
    }

    void existingPhotoIsNeverReplacedByACopyOfItself()
    {
        QFETCH(bool, fromPhotosFolder);
        const QByteArray original = encoded(green, "JPEG");
        // The photos directory is made first so that the photos can be written into it.
        QVERIFY(QDir(m_fx->folder.path()).mkpath(QStringLiteral("photos")));
        QVERIFY(writeFile(photo(QStringLiteral("77.jpg")), original));
        QVERIFY(writeFile(photo(QStringLiteral("78.jpg")), original));
        // Only 77.jpg is backdated, so a rewrite of it would change its time stamp.
        QVERIFY(TestFiles::backdate(photo(QStringLiteral("77.jpg")))); // a rewrite would show in the time stamp
        QVERIFY(addStudentsFor({QStringLiteral("77.jpg"), QStringLiteral("78.jpg")}));
        const QDateTime stamp = QFileInfo(photo(QStringLiteral("77.jpg"))).lastModified();
        QString folder = m_fx->folder.file(QStringLiteral("photos"));
        if (!fromPhotosFolder) {
            folder = m_source->path();
            QVERIFY(writeFile(source(QStringLiteral("77.jpg")), original));
            // "78.JPG" differs from the photo only in its extension's case, and must still be seen
            // as the same picture.
            QVERIFY(writeFile(source(QStringLiteral("78.JPG")), original));
        }
        Form4 form(nullptr);
        // In the second row the import reads the photos directory itself, so each source is the
        // photo it would replace.
        runImport(form, folder);

        QCOMPARE(photos(), (QStringList{"77.jpg", "78.jpg"}));
        QCOMPARE(readFile(photo(QStringLiteral("77.jpg"))), original);
        QCOMPARE(readFile(photo(QStringLiteral("78.jpg"))), original);
        // Same bytes and same time stamp show that 77.jpg was not rewritten at all.
        QCOMPARE(QFileInfo(photo(QStringLiteral("77.jpg"))).lastModified(), stamp);
        QCOMPARE(m_fx->dialogs->messageTexts(), QStringList{success});
    }

    void differentPictureReplacesThePhoto()
    {
        // An existing green photo for NIS 77; no student is added, since only the file is checked.
        QVERIFY(m_fx->writePhoto(QStringLiteral("77.jpg"), green));
        QVERIFY(writeFile(source(QStringLiteral("77.png")), encoded(blue, "PNG")));
        Form4 form(nullptr);
        runImport(form, m_source->path());
        QCOMPARE(photos(), QStringList{"77.jpg"});
        // The blue source differs from the photo, so it replaces it under the same name.
        QVERIFY(StudentFixture::looksLike(QImage(photo(QStringLiteral("77.jpg"))), blue));
    }
};

// Runs the test class; the moc include that follows supplies the Q_OBJECT code for a class
// declared in this .cpp file.
ZELVANO_TEST_MAIN(TestForm4)
#include "tst_form4.moc"
