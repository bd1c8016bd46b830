/*
 * Drives the Formttd import dialog, and in one case SignatureImport::run directly, to check how
 * signature files are copied from a chosen source folder into the ttd folder beside the test
 * database. TtdFixture builds that database and folder and installs ScriptedDialogs, so folder
 * pickers and message boxes answer from queues and are recorded; its destructor undoes both. Each
 * test makes its own fixture before it constructs the form. importFrom types a path into Text1 and
 * clicks cmdimport the way a user would. lastBox from MessageChecks reads the last message as
 * text|title|icon.
 */
#include "MessageChecks.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "platform/ScriptedDialogs.h"
#include "unreferenced/Formttd.h"
#include "unreferenced/SignatureImport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// True only if the file opens and every byte is written; a short write counts as a failure.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// Returns the marker "<missing>" when the file cannot be opened, so a comparison against expected
// content fails visibly instead of matching an empty file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct TtdFixture
{
    TestFolder folder;
    QTemporaryDir source;
    ScriptedDialogs *dialogs = nullptr;
    bool ok = false;
    // ok is true only when three steps succeed: the database is created with Label5 set to 'NIS',
    // it is opened, and the ttd subfolder is made unless withTtd is false. The failures test
    // passes false to get a database without that folder. The dialogs are installed even when ok
    // is false.
    explicit TtdFixture(bool withTtd = true)
    {
        ok = folder.createDatabase(QStringLiteral("update templete set Label5 = 'NIS';")) &&
             BukaData::OpenDatabaseFile() && (!withTtd || QDir(folder.path()).mkdir(QStringLiteral("ttd")));
        dialogs = &ScriptedDialogs::install();
    }
    // Closes the database and removes the installed dialogs so the next test starts without
    // either.
    ~TtdFixture()
    {
        BukaData::closeDatabase();
        Dialogs::install(nullptr);
    }
    QString src(const QString &name) const { return source.path() + QLatin1Char('/') + name; }
    QString ttd(const QString &name) const { return folder.file(QStringLiteral("ttd/") + name); }
    // Lists the ttd entries sorted by name, case-sensitively, so "B.GIF" sorts before "a.gif"; a
    // folder that doesn't exist gives an empty list.
    QStringList ttdFiles() const
    {
        return QDir(folder.file(QStringLiteral("ttd"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }
};

void importFrom(Formttd &form, const QString &folder)
{
    form.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(folder);
    form.findChild<QPushButton *>(QStringLiteral("cmdimport"))->click();
}

} // namespace

class tst_formttd : public QObject
{
    Q_OBJECT
private slots:
    void hintNamesTheFieldCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        // With a null caption no source is set, so the form is expected to use the stored caption,
        // which the fixture sets to 'NIS'.
        QTest::newRow("stored") << QString()
                                << "Catatatan : Nama File ttd harus sama dengan NIS masing-masing siswa "
                                   "dan berformat *.gif.";
        // The caption sits between "dengan " and " masing-masing", so an empty caption leaves two
        // spaces there.
        QTest::newRow("empty caption") << ""
                                       << "Catatatan : Nama File ttd harus sama dengan  masing-masing siswa dan "
                                          "berformat *.gif.";
    }
    void hintNamesTheFieldCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        TtdFixture fx;
        QVERIFY(fx.ok);
        // The source must be set before the form is built, because the hint label is already
        // checked right after construction.
        if (!caption.isNull())
            Formttd::setFieldCaptionSource([caption] { return caption; });
        Formttd form;
        // Resets the static source straight after construction so later tests see the default
        // caption again.
        Formttd::setFieldCaptionSource(nullptr);
        QCOMPARE(form.windowTitle(), QStringLiteral("Import Foto"));
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("Label3"))->text(), hint);
        QVERIFY(form.findChild<QLineEdit *>(QStringLiteral("Text1"))->text().isEmpty());
    }

    void pickerFillsBoxCancelKeepsIt()
    {
        TtdFixture fx;
        Formttd form;
        auto *text1 = form.findChild<QLineEdit *>(QStringLiteral("Text1"));
        // Two answers are queued: a folder for the first click, and a null string for the second,
        // which the form is expected to treat as a cancel.
        fx.dialogs->folderAnswers << QStringLiteral("/some/folder") << QString();
        form.findChild<QPushButton *>(QStringLiteral("cmdopen"))->click();
        QCOMPARE(text1->text(), QStringLiteral("/some/folder"));
        form.findChild<QPushButton *>(QStringLiteral("cmdopen"))->click(); // cancelled
        QCOMPARE(text1->text(), QStringLiteral("/some/folder"));
        // Only the first picker request is checked for its title.
        QCOMPARE(fx.dialogs->asked.first().title, QStringLiteral("This is the title"));
    }

    void copiesOnlyMatchingRegularFiles()
    {
        TtdFixture fx;
        QVERIFY(fx.ok);
        QVERIFY(writeFile(fx.src("a.gif"), "A"));
        QVERIFY(writeFile(fx.src("B.GIF"), "B"));
        // The expected list shows that c.gif.bak is copied along with the .gif files, while d.jpg
        // and e.png are not.
        QVERIFY(writeFile(fx.src("c.gif.bak"), "C"));
        QVERIFY(writeFile(fx.src("d.jpg"), "D"));
        QVERIFY(writeFile(fx.src("e.png"), "E"));
        // A folder named like a gif, and the file inside it, are expected to be skipped; only
        // top-level files are copied.
        QVERIFY(QDir(fx.source.path()).mkpath(QStringLiteral("sub.gif")));
        QVERIFY(writeFile(fx.src("sub.gif/f.gif"), "F"));
        QVERIFY(writeFile(fx.folder.file(QStringLiteral("secret")), "S"));
        // link.gif points at a file outside the source folder and is expected to be left out, so
        // the file it points to never lands in ttd.
        QVERIFY(QFile::link(fx.folder.file(QStringLiteral("secret")), fx.src("link.gif")));
        // An existing target with the same name is expected to be overwritten.
        QVERIFY(writeFile(fx.ttd("a.gif"), "old"));
        // The source gets mode rwx--x--x; the copy is later expected to have rw-r--r--, so the
        // source permissions are not carried over.
        QVERIFY(QFile::setPermissions(fx.src("a.gif"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                           QFile::ExeGroup | QFile::ExeOther));

        Formttd form;
        importFrom(form, fx.source.path()); // without the closing separator
        QCOMPARE(lastBox(*fx.dialogs), QStringLiteral("TTD telah diimport|NISN|64"));
        QCOMPARE(fx.ttdFiles(), (QStringList{"B.GIF", "a.gif", "c.gif.bak"}));
        QCOMPARE(readFile(fx.ttd("a.gif")), QByteArray("A")); // replaced
        // The 0x7077 mask keeps Qt's owner, group and other permission bits and drops the
        // current-user bits; 0x6044 is ReadOwner | WriteOwner | ReadGroup | ReadOther.
        QCOMPARE(int(QFile::permissions(fx.ttd("a.gif"))) & 0x7077, 0x6044);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("box");
        // %S and %T are filled in by failures() with the source and test folder paths, which exist
        // only once the fixture is built.
        QTest::newRow("empty box") << "empty"
                                   << "pilih folder terlebih dahulu|NISN|48";
        // The missing path is shown as typed, trailing separator included, followed by a space and
        // the text.
        QTest::newRow("no source") << "nosource"
                                   << "%S/missing/ folder tidak ditemukan|NISN|48";
        // Unlike the other rows, the icon field is 16, and no space separates the path from the
        // text.
        QTest::newRow("no ttd folder") << "nottd"
                                       << "%T/ttd/tidak ditemukan|NISN|16";
        QTest::newRow("only jpeg and png") << "nomatch"
                                           << "File ttd berformat *.gif tidak ditemukan di folder tersebut|NISN|48";
    }
    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, box);
        // Only the "nottd" row builds the fixture without the ttd folder.
        TtdFixture fx(kind != QLatin1String("nottd"));
        QVERIFY(fx.ok);
        // Every case has a .gif in the source except "nomatch", which gets a.jpg; b.png is always
        // present and never matches.
        QVERIFY(writeFile(fx.src(kind == QLatin1String("nomatch") ? "a.jpg" : "a.gif"), "A"));
        QVERIFY(writeFile(fx.src("b.png"), "B"));
        Formttd form;
        // "empty" leaves Text1 blank, and "nosource" points at a folder below the source that
        // doesn't exist. The other kinds use the real source with a trailing separator.
        const QString folder = kind == QLatin1String("empty")      ? QString()
                               : kind == QLatin1String("nosource") ? fx.source.path() + QStringLiteral("/missing/")
                                                                   : fx.source.path() + QLatin1Char('/');
        importFrom(form, folder);
        box.replace(QLatin1String("%S"), fx.source.path()).replace(QLatin1String("%T"), fx.folder.path());
        // Exactly one message each time: the failure is reported once and no success box follows
        // it.
        QCOMPARE(fx.dialogs->messages().size(), 1);
        QCOMPARE(lastBox(*fx.dialogs), box);
        // Nothing reaches the ttd folder; in the "nottd" case the folder is absent, so the list is
        // empty anyway.
        QVERIFY(fx.ttdFiles().isEmpty());
    }

    void copyFailureIsItsOwnMessageAndKeepsEarlierCopies()
    {
        TtdFixture fx;
        QVERIFY(writeFile(fx.src("a.gif"), "A"));
        QVERIFY(writeFile(fx.src("b.gif"), "B"));
        QVERIFY(writeFile(fx.src("c.gif"), "C"));
        // Files are expected in name order: a.gif is copied, b.gif fails because a folder has its
        // name, and c.gif is never reached.
        QVERIFY(QDir(fx.folder.path()).mkpath(QStringLiteral("ttd/b.gif"))); // a folder where b.gif should go
        Formttd form;
        importFrom(form, fx.source.path());
        QVERIFY2(lastBox(*fx.dialogs).startsWith(QLatin1String("Gagal menyalin file b.gif")),
                 qPrintable(lastBox(*fx.dialogs)));
        // The rest of the message is not fixed, so only its start and its title and icon fields
        // are checked.
        QVERIFY(lastBox(*fx.dialogs).endsWith(QLatin1String("|NISN|48")));
        QCOMPARE(readFile(fx.ttd("a.gif")), QByteArray("A"));
        QVERIFY(!QFile::exists(fx.ttd("c.gif")));
    }

    void linkInTargetIsNotWrittenThrough()
    {
        TtdFixture fx;
        QVERIFY(writeFile(fx.src("a.gif"), "A"));
        QVERIFY(writeFile(fx.folder.file(QStringLiteral("outside")), "keep"));
        QVERIFY(QFile::link(fx.folder.file(QStringLiteral("outside")), fx.ttd("a.gif")));
        // Calls the import directly, with a trailing separator on both folders, while the target
        // a.gif is a symlink to a file outside ttd.
        const SignatureImport::Outcome out =
            SignatureImport::run(fx.source.path() + QLatin1Char('/'), fx.folder.file(QStringLiteral("ttd/")));
        // The copy must fail rather than write through the link, and the linked file keeps its
        // content.
        QCOMPARE(out.status, SignatureImport::Outcome::Status::CopyFailed);
        QCOMPARE(readFile(fx.folder.file(QStringLiteral("outside"))), QByteArray("keep"));
    }
};

ZELVANO_TEST_MAIN(tst_formttd)
#include "tst_formttd.moc"
