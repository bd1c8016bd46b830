/*
 * Checks how SystemReason turns errno values and SQLite result codes into a Cause and an
 * Indonesian reason, and how openRegular refuses anything but a regular file. Each test slot reads
 * its rows from the matching _data table through QFETCH. fromErrno compares the cause and the full
 * message, which is the reason followed by the strerror text. reasonOf compares the reason alone,
 * and the two SQLite slots compare the cause and the text built from a code and its errno.
 * openRegular builds a real file, fifo, socket or folder in a temporary directory and expects the
 * same code again from SystemFile::openToRead.
 */
#include "TestMain.h"
#include "data/SqliteReason.h"

#include <QtTest>

#include <sqlite3.h>

#include "platform/SystemFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using SystemReason::Cause;

// Registers Cause as a meta-type so QTest::addColumn<Cause> and QFETCH can carry it as a column of
// the data tables.
Q_DECLARE_METATYPE(SystemReason::Cause)

class tst_SystemReason : public QObject
{
    Q_OBJECT

private slots:
    // Every common cause, however it reached us, reads as its Indonesian reason
    // first, with the system's own words only after it.
    void fromErrno_data()
    {
        // Each row holds an errno value, the Cause it must map to, and the reason fromErrno puts
        // first. An empty reason marks an errno with no common cause.
        QTest::addColumn<int>("error");
        QTest::addColumn<Cause>("cause");
        QTest::addColumn<QString>("reason");
        // Several errno values share one cause and one text. ENOSPC and EDQUOT both read as
        // DiskFull, so each member of a group gets its own row.
        QTest::newRow("disk full") << int(ENOSPC) << Cause::DiskFull << "Disk penuh";
        QTest::newRow("quota used up") << int(EDQUOT) << Cause::DiskFull << "Disk penuh";
        QTest::newRow("no permission") << int(EACCES) << Cause::NoPermission << "Tidak ada izin akses";
        QTest::newRow("not permitted") << int(EPERM) << Cause::NoPermission << "Tidak ada izin akses";
        QTest::newRow("not found") << int(ENOENT) << Cause::NotFound << "File atau folder tidak ditemukan";
        QTest::newRow("read-only") << int(EROFS) << Cause::ReadOnly << "Tempat penyimpanan hanya dapat dibaca";
        QTest::newRow("busy") << int(EBUSY) << Cause::InUse << "File sedang dipakai program lain";
        QTest::newRow("locked") << int(EWOULDBLOCK) << Cause::InUse << "File sedang dipakai program lain";
        QTest::newRow("I/O error") << int(EIO) << Cause::IoError << "Disk gagal membaca atau menulis data";
        QTest::newRow("a folder") << int(EISDIR) << Cause::NotAFile << "Bukan file biasa";
        // ENXIO counts as NotAFile because it is what opening a socket fails with, as the
        // openRegular table below expects.
        QTest::newRow("a socket") << int(ENXIO) << Cause::NotAFile << "Bukan file biasa";
        QTest::newRow("past the file size limit")
            << int(EFBIG) << Cause::TooLarge << "File melebihi batas ukuran yang boleh ditulis";
        QTest::newRow("a link that loops") << int(ELOOP) << Cause::LinkLoop << "Tautan simbolik berputar tanpa ujung";
        QTest::newRow("a name too long") << int(ENAMETOOLONG) << Cause::NameTooLong
                                         << "Nama file atau folder terlalu panjang";
        QTest::newRow("too many files open, the program")
            << int(EMFILE) << Cause::TooManyOpen << "Terlalu banyak file yang sedang dibuka";
        QTest::newRow("too many files open, the system")
            << int(ENFILE) << Cause::TooManyOpen << "Terlalu banyak file yang sedang dibuka";
        QTest::newRow("out of memory") << int(ENOMEM) << Cause::OutOfMemory << "Memori tidak cukup";
        QTest::newRow("already there") << int(EEXIST) << Cause::Exists << "Sudah ada file atau folder dengan nama itu";
        QTest::newRow("a folder not empty")
            << int(ENOTEMPTY) << Cause::Exists << "Sudah ada file atau folder dengan nama itu";
        // The shared text is held once so all four NotSupported rows compare against the identical
        // string.
        const char *unsupported = "Disk atau sistem file ini tidak mendukung langkah itu";
        QTest::newRow("a rename onto another disk") << int(EXDEV) << Cause::NotSupported << unsupported;
        QTest::newRow("not supported there") << int(EOPNOTSUPP) << Cause::NotSupported << unsupported;
        QTest::newRow("a name the disk refuses") << int(EINVAL) << Cause::NotSupported << unsupported;
        QTest::newRow("too many links") << int(EMLINK) << Cause::NotSupported << unsupported;
        const char *gone = "Disk atau folder jaringan tidak tersedia lagi";
        QTest::newRow("a network file gone stale") << int(ESTALE) << Cause::Unavailable << gone;
        QTest::newRow("a disk unplugged") << int(ENODEV) << Cause::Unavailable << gone;
        QTest::newRow("no medium") << int(ENOMEDIUM) << Cause::Unavailable << gone;
        // ECHILD stands for an errno with no common cause. Its empty reason tells fromErrno to
        // expect the system text alone, with no brackets.
        QTest::newRow("other") << int(ECHILD) << Cause::Other << "";
    }
    // Both the cause and the full text are compared, so a right cause with the wrong text, or the
    // reverse, still fails the row.
    void fromErrno()
    {
        QFETCH(int, error);
        QFETCH(Cause, cause);
        QFETCH(QString, reason);
        QCOMPARE(SystemReason::causeOfErrno(error), cause);
        // The system words come from strerror at run time, so the expected text follows the C
        // library and locale in use rather than fixed English.
        const QString system = QString::fromLocal8Bit(strerror(error));
        // Worked case: ENOSPC expects "Disk penuh (" + strerror(ENOSPC) + ")". ECHILD, whose
        // reason is empty, expects strerror(ECHILD) unchanged.
        const QString expected = reason.isEmpty() ? system : QStringLiteral("%1 (%2)").arg(reason, system);
        QCOMPARE(SystemReason::fromErrno(error), expected);
    }

    // Where the message names the file, the reason stands alone, in Indonesian: the C library has
    // no Indonesian words. What the file is stays said; an errno of no common cause keeps its text.
    void reasonOf_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        // These give the same reason as in fromErrno, but without the bracketed system text,
        // because the surrounding message already names the file.
        QTest::newRow("a link that loops") << int(ELOOP) << "Tautan simbolik berputar tanpa ujung";
        QTest::newRow("past the file size limit") << int(EFBIG) << "File melebihi batas ukuran yang boleh ditulis";
        QTest::newRow("not found") << int(ENOENT) << "File atau folder tidak ditemukan";
        // NotARegularFile is SystemReason's own code, not an errno. EISDIR and ENXIO each get
        // their own bracketed detail after the same "Bukan file biasa" start.
        QTest::newRow("a pipe") << SystemReason::NotARegularFile << "Bukan file biasa (pipa, perangkat atau soket)";
        QTest::newRow("a folder") << int(EISDIR) << "Bukan file biasa (folder)";
        QTest::newRow("a socket") << int(ENXIO) << "Bukan file biasa (soket atau perangkat)";
        // An errno with no common cause comes back as strerror's words alone.
        QTest::newRow("other") << int(ECHILD) << QString::fromLocal8Bit(strerror(ECHILD));
    }
    void reasonOf()
    {
        QFETCH(int, error);
        QFETCH(QString, reason);
        QCOMPARE(SystemReason::reasonOf(error), reason);
    }

    // A pipe, a device, a socket or a folder where a file was expected is refused at the open,
    // at once: a pipe with no writer would hold the open (and the window) for ever.
    void openRegular_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        // Error 0 marks the one kind that must open. Every other row names the code openRegular
        // must report through its out parameter.
        QTest::newRow("file") << "file" << 0;
        QTest::newRow("pipe without a writer") << "fifo" << SystemReason::NotARegularFile;
        QTest::newRow("device") << "device" << SystemReason::NotARegularFile;
        QTest::newRow("socket") << "socket" << int(ENXIO); // a socket cannot be opened at all
        QTest::newRow("folder") << "folder" << int(EISDIR);
        QTest::newRow("missing") << "missing" << int(ENOENT);
    }
    void openRegular()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        // Each row gets a fresh temporary directory, so the named entry exists only if the branch
        // below creates it. The "missing" kind creates nothing and so yields ENOENT.
        QTemporaryDir dir;
        QString path = dir.filePath(kind);
        // encodeName gives the byte form of the path that mkfifo and the socket address need.
        const QByteArray name = QFile::encodeName(path);
        if (kind == QLatin1String("file")) {
            QFile file(path);
            // Exactly three bytes are written so the read after a successful open can expect 3
            // back.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("isi") == 3);
        } else if (kind == QLatin1String("fifo")) {
            // The fifo never gets a writer, so a plain blocking open of it would wait. This is the
            // case openRegular must refuse without hanging.
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == QLatin1String("device")) {
            // An existing character device is used in place of the entry in the temporary
            // directory, so no device node has to be created.
            path = QStringLiteral("/dev/zero");
        } else if (kind == QLatin1String("socket")) {
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // qstrncpy copies at most sizeof sun_path bytes and terminates the copy.
            qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
            // Binding creates the socket file at the path. The descriptor is closed right after,
            // leaving the file in place with nothing listening.
            QVERIFY(s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
            ::close(s);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(kind));
        }
        // got starts at -1 so the comparison fails unless openRegular writes a result, 0 on
        // success included.
        int got = -1;
        const int fd = SystemReason::openRegular(path, &got);
        QCOMPARE(got, error);
        // A descriptor must come back exactly when no error is reported, and never alongside one.
        QCOMPARE(fd >= 0, error == 0);
        if (fd >= 0) {
            char bytes[8];
            QCOMPARE(::read(fd, bytes, sizeof bytes), ssize_t(3)); // blocking again, and whole
            // The returned descriptor must carry FD_CLOEXEC, so it is not inherited by a program
            // executed after the open.
            QVERIFY(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
            ::close(fd);
        }
        // For the two refusals with a bracketed detail, the full fromErrno message must begin with
        // the not-a-regular-file reason and its opening bracket.
        if (error == SystemReason::NotARegularFile || error == EISDIR)
            QVERIFY(SystemReason::fromErrno(error).startsWith(QStringLiteral("Bukan file biasa (")));
        // SystemFile, which the workbook readers open files through, refuses the same way.
        SystemFile file;
        // The same path opened through SystemFile must succeed only for the regular file and
        // report the identical code from systemError.
        QCOMPARE(file.openToRead(path), error == 0);
        QCOMPARE(file.systemError(), error);
    }

    // Each row pairs an extended SQLite code with the errno behind it. An empty reason column
    // means the expected text is causeText of the row's cause.
    void reasonOfSqlite_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("systemErrno");
        QTest::addColumn<Cause>("cause");
        QTest::addColumn<QString>("reason"); // "" for the cause's own text
        QTest::newRow("write error, disk full")
            << int(SQLITE_IOERR_WRITE) << int(ENOSPC) << Cause::DiskFull << QString();
        QTest::newRow("write error, past the file size limit")
            << int(SQLITE_IOERR_WRITE) << int(EFBIG) << Cause::TooLarge << QString();
        // With errno 0 the code decides alone: a read error is IoError, while SQLITE_IOERR_NOMEM
        // is OutOfMemory.
        QTest::newRow("I/O error, no errno") << int(SQLITE_IOERR_READ) << 0 << Cause::IoError << QString();
        QTest::newRow("I/O error, no memory") << int(SQLITE_IOERR_NOMEM) << 0 << Cause::OutOfMemory << QString();
        QTest::newRow("not a database") << int(SQLITE_NOTADB) << 0 << Cause::NotADatabase << QString();
        QTest::newRow("damaged") << int(SQLITE_CORRUPT) << 0 << Cause::Damaged << QString();
        QTest::newRow("damaged index") << int(SQLITE_CORRUPT_INDEX) << 0 << Cause::Damaged << QString();
        // Codes of cause Other get their own text followed by the numeric extended code.
        // SQLITE_CONSTRAINT_UNIQUE is 19 + 8 × 256 = 2067, and SQLITE_ERROR is 1.
        QTest::newRow("constraint") << int(SQLITE_CONSTRAINT_UNIQUE) << 0 << Cause::Other
                                    << QStringLiteral("Data yang sama sudah ada di database (kode SQLite 2067)");
        QTest::newRow("a statement refused")
            << int(SQLITE_ERROR) << 0 << Cause::Other
            << QStringLiteral("Database tidak dapat menjalankan perintah (kode SQLite 1)");
    }
    // The reason of a whole file's failure is made from the code (and the errno behind it) alone,
    // in Indonesian: SQLite's own English for the code is never part of it.
    void reasonOfSqlite()
    {
        QFETCH(int, code);
        QFETCH(int, systemErrno);
        QFETCH(Cause, cause);
        QFETCH(QString, reason);
        QCOMPARE(SystemReason::causeOfSqlite(code, systemErrno), cause);
        const QString text = SystemReason::reasonOfSqlite(code, systemErrno);
        // Falling back to causeText keeps the table from restating each cause's text.
        QCOMPARE(text, reason.isEmpty() ? SystemReason::causeText(cause) : reason);
        // sqlite3_errstr gives SQLite's English text for the code. It is matched
        // case-insensitively so no capitalised copy passes, and the produced text is printed on
        // failure.
        QVERIFY2(!text.contains(QString::fromUtf8(sqlite3_errstr(code)), Qt::CaseInsensitive), qPrintable(text));
    }

    // The rows cover primary and extended codes. For example, SQLITE_READONLY_DBMOVED must fall
    // under the same cause as SQLITE_READONLY.
    void causeOfSqlite_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("systemErrno");
        QTest::addColumn<Cause>("cause");
        QTest::newRow("full") << int(SQLITE_FULL) << 0 << Cause::DiskFull;
        QTest::newRow("write error, disk full") << int(SQLITE_IOERR_WRITE) << int(ENOSPC) << Cause::DiskFull;
        QTest::newRow("read-only") << int(SQLITE_READONLY) << 0 << Cause::ReadOnly;
        QTest::newRow("read-only database moved") << int(SQLITE_READONLY_DBMOVED) << 0 << Cause::ReadOnly;
        QTest::newRow("busy") << int(SQLITE_BUSY) << 0 << Cause::InUse;
        QTest::newRow("locked") << int(SQLITE_LOCKED) << 0 << Cause::InUse;
        // SQLITE_CANTOPEN with no errno reads as NotFound, but an errno given with it takes over:
        // EACCES gives NoPermission and ELOOP gives LinkLoop.
        QTest::newRow("cannot open") << int(SQLITE_CANTOPEN) << 0 << Cause::NotFound;
        QTest::newRow("cannot open, no permission") << int(SQLITE_CANTOPEN) << int(EACCES) << Cause::NoPermission;
        QTest::newRow("permission") << int(SQLITE_PERM) << 0 << Cause::NoPermission;
        // SQLITE_IOERR_WRITE yields IoError, ReadOnly or TooLarge depending only on the errno
        // passed with it.
        QTest::newRow("I/O error") << int(SQLITE_IOERR_WRITE) << 0 << Cause::IoError;
        QTest::newRow("I/O error, read-only file system") << int(SQLITE_IOERR_WRITE) << int(EROFS) << Cause::ReadOnly;
        QTest::newRow("I/O error, past the file size limit")
            << int(SQLITE_IOERR_WRITE) << int(EFBIG) << Cause::TooLarge;
        QTest::newRow("cannot open, a link that loops") << int(SQLITE_CANTOPEN) << int(ELOOP) << Cause::LinkLoop;
        QTest::newRow("constraint") << int(SQLITE_CONSTRAINT_UNIQUE) << 0 << Cause::Other;
    }
    void causeOfSqlite()
    {
        QFETCH(int, code);
        QFETCH(int, systemErrno);
        QFETCH(Cause, cause);
        QCOMPARE(SystemReason::causeOfSqlite(code, systemErrno), cause);
    }

    // No detail, or a detail that says the same: the reason alone, no empty brackets.
    void reasonAlone()
    {
        // An empty detail leaves the reason standing alone, with no "()" appended.
        QCOMPARE(SystemReason::describe(Cause::DiskFull, QString()), QStringLiteral("Disk penuh"));
        // A detail that equals the reason apart from letter case is dropped rather than repeated
        // in brackets.
        QCOMPARE(SystemReason::describe(Cause::DiskFull, QStringLiteral("disk penuh")), QStringLiteral("Disk penuh"));
        // For Other the detail is itself the whole text, and it is trimmed of surrounding spaces.
        QCOMPARE(SystemReason::describe(Cause::Other, QStringLiteral(" odd ")), QStringLiteral("odd"));
        // A text mapped once is not wrapped again.
        const QString once = SystemReason::fromErrno(ENOSPC);
        // A text already built by fromErrno passed back in must come out unchanged, not wrapped in
        // a second bracket.
        QCOMPARE(SystemReason::describe(Cause::DiskFull, once), once);
    }
};

ZELVANO_TEST_GUILESS_MAIN(tst_SystemReason)
#include "tst_systemreason.moc"
