#include "TestMain.h"
#include "data/SqliteReason.h"

#include <QtTest>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

using SystemReason::Cause;

Q_DECLARE_METATYPE(SystemReason::Cause)

class tst_SystemReason : public QObject
{
    Q_OBJECT

private slots:
    // Every common cause, however it reached us, reads as its Indonesian reason
    // first, with the system's own words only after it.
    void fromErrno_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<Cause>("cause");
        QTest::addColumn<QString>("reason");
        QTest::newRow("disk full") << int(ENOSPC) << Cause::DiskFull << "Disk penuh";
        QTest::newRow("quota used up") << int(EDQUOT) << Cause::DiskFull << "Disk penuh";
        QTest::newRow("no permission") << int(EACCES) << Cause::NoPermission << "Tidak ada izin akses";
        QTest::newRow("not permitted") << int(EPERM) << Cause::NoPermission << "Tidak ada izin akses";
        QTest::newRow("not found") << int(ENOENT) << Cause::NotFound << "File atau folder tidak ditemukan";
        QTest::newRow("read-only") << int(EROFS) << Cause::ReadOnly << "Tempat penyimpanan hanya dapat dibaca";
        QTest::newRow("busy") << int(EBUSY) << Cause::InUse << "File sedang dipakai program lain";
        QTest::newRow("locked") << int(EWOULDBLOCK) << Cause::InUse << "File sedang dipakai program lain";
        QTest::newRow("I/O error") << int(EIO) << Cause::IoError << "Disk gagal membaca atau menulis data";
        QTest::newRow("other") << int(EXDEV) << Cause::Other << "";
    }
    void fromErrno()
    {
        QFETCH(int, error);
        QFETCH(Cause, cause);
        QFETCH(QString, reason);
        QCOMPARE(SystemReason::causeOfErrno(error), cause);
        const QString system = QString::fromLocal8Bit(strerror(error));
        const QString expected = reason.isEmpty() ? system : QStringLiteral("%1 (%2)").arg(reason, system);
        QCOMPARE(SystemReason::fromErrno(error), expected);
    }

    void fromSqlite_data()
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
        QTest::newRow("cannot open") << int(SQLITE_CANTOPEN) << 0 << Cause::NotFound;
        QTest::newRow("cannot open, no permission") << int(SQLITE_CANTOPEN) << int(EACCES) << Cause::NoPermission;
        QTest::newRow("permission") << int(SQLITE_PERM) << 0 << Cause::NoPermission;
        QTest::newRow("I/O error") << int(SQLITE_IOERR_WRITE) << 0 << Cause::IoError;
        QTest::newRow("I/O error, read-only file system") << int(SQLITE_IOERR_WRITE) << int(EROFS) << Cause::ReadOnly;
        QTest::newRow("constraint") << int(SQLITE_CONSTRAINT_UNIQUE) << 0 << Cause::Other;
    }
    void fromSqlite()
    {
        QFETCH(int, code);
        QFETCH(int, systemErrno);
        QFETCH(Cause, cause);
        QCOMPARE(SystemReason::causeOfSqlite(code, systemErrno), cause);
        const QString message = QStringLiteral("engine text");
        const QString reason = SystemReason::causeText(cause);
        QCOMPARE(SystemReason::fromSqlite(code, message, systemErrno),
                 reason.isEmpty() ? message : QStringLiteral("%1 (%2)").arg(reason, message));
        // Without a message of its own, SQLite's text of the code is the detail.
        QVERIFY(
            SystemReason::fromSqlite(code, QString(), systemErrno).contains(QString::fromUtf8(sqlite3_errstr(code))));
    }

    // No detail, or a detail that says the same: the reason alone, no empty brackets.
    void reasonAlone()
    {
        QCOMPARE(SystemReason::describe(Cause::DiskFull, QString()), QStringLiteral("Disk penuh"));
        QCOMPARE(SystemReason::describe(Cause::DiskFull, QStringLiteral("disk penuh")), QStringLiteral("Disk penuh"));
        QCOMPARE(SystemReason::describe(Cause::Other, QStringLiteral(" odd ")), QStringLiteral("odd"));
        // A text mapped once is not wrapped again.
        const QString once = SystemReason::fromErrno(ENOSPC);
        QCOMPARE(SystemReason::describe(Cause::DiskFull, once), once);
    }
};

ZELVANO_TEST_GUILESS_MAIN(tst_SystemReason)
#include "tst_systemreason.moc"
