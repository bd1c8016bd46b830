#include "DbFiles.h"
#include "ForkedCost.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "data/Settings.h"
#include "platform/AppPaths.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SystemReason.h"
#include "shell/Frmrestore.h"
#include "shell/backup.h"
#include "students/Frmimport.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <memory>

// Every file the program opens from a user's choice or from a backup, met by something
// that is not a regular file under that name: a pipe (FIFO), which an open waits on until
// a writer comes (for ever), a device (through a link) that never ends, a socket, a folder.
// Each place refuses it by its name, at once and without waiting (the child that tries it
// is ended after a few seconds: a place that waits fails there), and a restore changes
// nothing for it.
class tst_SpecialFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<QTemporaryDir> m_backup;
    ScriptedDialogs *m_dialogs = nullptr;

    QString inBackup(const QString &name) const { return m_backup->path() + QLatin1Char('/') + name; }

    // `kind` put under `path` in place of a file.
    static bool makeSpecial(const QString &path, const QString &kind)
    {
        const QByteArray name = QFile::encodeName(path);
        QFile::remove(path);
        if (kind == QLatin1String("pipe"))
            return ::mkfifo(name.constData(), 0644) == 0;
        if (kind == QLatin1String("device"))
            return ::symlink("/dev/zero", name.constData()) == 0;
        if (kind == QLatin1String("folder"))
            return QDir().mkpath(path);
        // A socket with nothing listening on it, left behind.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd < 0 || name.size() >= qsizetype(sizeof address.sun_path))
            return false;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }

    // The restore as the clerk runs it, in the child: the backup's base.db chosen, Restore.
    QString restore(const QString &chosen)
    {
        if (!BukaData::OpenDatabaseFile())
            return QStringLiteral("the program's database did not open");
        Frmrestore window;
        window.Text1()->setText(chosen);
        window.cmdrestore_Click();
        return m_dialogs->messageTexts().join(QLatin1Char('\n'));
    }

    // The students the program's database holds, read from the file.
    QString studentsOnDisk() const
    {
        return DbFiles::column(m_folder->file(QStringLiteral("database/base.db")),
                               QStringLiteral("select nama from tblanggota order by id"));
    }

private slots:
    void init()
    {
        m_dialogs = &ScriptedDialogs::install();
        BukaData::setOpenFailureHandler({});
        m_folder = std::make_unique<TestFolder>();
        QVERIFY(m_folder->createDatabase(QStringLiteral("insert into tblanggota (NIS, nama) values ('1', 'Ani');")));
        TestFiles::write(m_folder->file(QStringLiteral("photos/1.jpg")), "photo one");
        // A backup as the backup window writes it: the database, two photos and their record.
        m_backup = std::make_unique<QTemporaryDir>();
        QVERIFY(DbFiles::createFromSchema(inBackup(QStringLiteral("base.db")),
                                          QStringLiteral("insert into tblanggota (NIS, nama) values ('7', 'Citra');")));
        TestFiles::write(inBackup(QStringLiteral("Photos/7.jpg")), "photo seven");
        TestFiles::write(inBackup(QStringLiteral("Photos/8.jpg")), "photo eight");
        TestFiles::write(inBackup(QStringLiteral("Images/logo.gif")), "backed-up logo");
        TestFiles::write(inBackup(backup::photoListName()), "Zelvano: foto di dalam backup ini\n7.jpg\n8.jpg\n");
    }

    void cleanup()
    {
        BukaData::closeDatabase();
        m_folder.reset();
        m_backup.reset();
        Dialogs::install(nullptr);
    }

    void refusedByNameAtOnce_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("kind");
        const QStringList places{"restore file",  "photo record", "photo",          "photo, met by the copy",
                                 "workbook xlsx", "workbook xls", "settings, read", "settings, write"};
        for (const QString &place : places)
            QTest::addRow("%s, pipe", qPrintable(place)) << place << "pipe";
        QTest::newRow("restore file, device") << "restore file"
                                              << "device";
        QTest::newRow("photo record, folder") << "photo record"
                                              << "folder";
        QTest::newRow("photo, socket") << "photo"
                                       << "socket";
        QTest::newRow("workbook xlsx, device") << "workbook xlsx"
                                               << "device";
        QTest::newRow("settings, write, socket") << "settings, write"
                                                 << "socket";
    }

    void refusedByNameAtOnce()
    {
        QFETCH(QString, place);
        QFETCH(QString, kind);
        // Where the special file goes, and the name the clerk must read.
        QString path;
        QString named;
        if (place == QLatin1String("restore file")) {
            path = inBackup(QStringLiteral("base.db"));
            named = QDir::toNativeSeparators(path);
            // The device is reached through a link, which the backup's folder refuses itself.
            if (kind == QLatin1String("device"))
                named = QStringLiteral("\nbase.db: Tautan ke luar folder backup (/dev/zero)");
        } else if (place == QLatin1String("photo record")) {
            path = inBackup(backup::photoListName());
            named = backup::photoListName();
        } else if (place.startsWith(QLatin1String("photo"))) {
            path = inBackup(QStringLiteral("Photos/8.jpg"));
            named = QDir::toNativeSeparators(QStringLiteral("Photos/8.jpg"));
        } else if (place.startsWith(QLatin1String("workbook"))) {
            path = m_backup->path() + (place.endsWith(QLatin1String("xls")) ? QStringLiteral("/siswa.xls")
                                                                            : QStringLiteral("/siswa.xlsx"));
            named = QFileInfo(path).fileName();
        } else {
            path = AppPaths::settingsPath();
            named = QDir::toNativeSeparators(path);
        }
        // Met by the copy: put there once the backup has been looked at.
        const bool metByTheCopy = place == QLatin1String("photo, met by the copy");
        if (!metByTheCopy)
            QVERIFY(makeSpecial(path, kind));

        const ForkedCost::Cost child = ForkedCost::runSaying(
            [&]() -> QByteArray {
                if (metByTheCopy) // a pipe put there after the backup was looked at: the copy refuses it
                    Frmrestore::setAfterCheck([&] { makeSpecial(path, kind); });
                if (place.startsWith(QLatin1String("workbook"))) {
                    if (!BukaData::OpenDatabaseFile())
                        return "the program's database did not open";
                    Frmimport form;
                    if (form.readWorkbook(path))
                        return "read";
                    return m_dialogs->messageTexts().join(QLatin1Char('\n')).toUtf8();
                }
                if (place == QLatin1String("settings, read"))
                    return ReadSetting(QStringLiteral("Form12"), QStringLiteral("texttop"), QStringLiteral("100"))
                        .toUtf8();
                if (place == QLatin1String("settings, write")) {
                    QString error;
                    if (WriteSetting(QStringLiteral("Form12"), QStringLiteral("texttop"), QStringLiteral("90"), &error))
                        return "written";
                    return error.toUtf8();
                }
                return restore(inBackup(QStringLiteral("base.db"))).toUtf8();
            },
            10);
        QVERIFY2(child.ran, child.ending().constData());
        // Refused, not read: far under a second of processor time.
        QVERIFY2(child.userMs + child.systemMs < 1000,
                 qPrintable(QStringLiteral("%1 ms of processor time").arg(child.userMs + child.systemMs)));
        const QString said = QString::fromUtf8(child.said);

        if (place == QLatin1String("settings, read")) {
            QCOMPARE(said, QStringLiteral("100")); // as a file without the key
            return;
        }
        QVERIFY2(said.contains(named), qPrintable(said));
        if (!(place == QLatin1String("restore file") && kind == QLatin1String("device")))
            QVERIFY2(said.contains(QLatin1String("bukan file biasa"), Qt::CaseInsensitive), qPrintable(said));
        QVERIFY2(!said.contains(QLatin1String("Restore Complete")), qPrintable(said));
        // Nothing replaced: the program's database and photos as they were, nothing kept beside them.
        QCOMPARE(studentsOnDisk(), QStringLiteral("Ani"));
        QCOMPARE(QDir(m_folder->file(QStringLiteral("database"))).entryList(QDir::Files), QStringList{"base.db"});
        if (metByTheCopy)
            QVERIFY2(said.startsWith(QStringLiteral("Restore dibatalkan, tidak ada yang diubah.")) &&
                         said.contains(QStringLiteral("\nPhotos/8.jpg: Bukan file biasa")),
                     qPrintable(said));
        // Nothing copied beside them either.
        QCOMPARE(QDir(AppPaths::photosFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"1.jpg"});
        if (place == QLatin1String("settings, write"))
            QVERIFY(!QFileInfo(path).isFile()); // not written over
    }
};

ZELVANO_TEST_MAIN(tst_SpecialFiles)
#include "tst_specialfiles.moc"
