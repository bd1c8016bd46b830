// Runs a restore on a real display, to look at its closing message:
//   demo_restore <wrong-columns | empty-layout | complete | disk-full | special-files> [--shot <file.png>]
// The restore works on a throw-away program folder and backup folder. With --shot,
// the screen is saved into the PNG file while the message is up, and the demo ends.
#include "DbFiles.h"
#include "TestFiles.h"

#include "data/BukaData.h"
#include "platform/AppPaths.h"
#include "shell/Frmrestore.h"
#include "shell/backup.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QStringList modes{QStringLiteral("wrong-columns"), QStringLiteral("empty-layout"), QStringLiteral("complete"),
                            QStringLiteral("disk-full"), QStringLiteral("special-files")};
    if (args.size() < 2 || !modes.contains(args.at(1))) {
        QTextStream(stderr) << "usage: demo_restore <" << modes.join(QStringLiteral(" | ")) << "> [--shot <file.png>]"
                            << Qt::endl;
        return 2;
    }
    const QString mode = args.at(1);
    const qsizetype shotAt = args.indexOf(QStringLiteral("--shot"));
    const QString shot = shotAt > 0 && shotAt + 1 < args.size() ? args.at(shotAt + 1) : QString();

    QTemporaryDir program;
    QTemporaryDir backupFolder;
    AppPaths::setProgramFolder(program.path());
    QDir().mkpath(program.path() + QStringLiteral("/database"));
    if (!DbFiles::createFromSchema(program.path() + QStringLiteral("/database/base.db"),
                                   QStringLiteral("insert into tblanggota (NIS, nama) values ('1', 'Ani');")))
        return 1;
    BukaData::OpenDatabaseFile();
    const QString chosen = backupFolder.path() + QStringLiteral("/base.db");
    QString change;
    if (mode == QLatin1String("wrong-columns"))
        change = QStringLiteral("alter table t_kelas rename column kelas to nama_kelas;"
                                "drop table ukuran; create table ukuran (id integer);");
    if (mode == QLatin1String("empty-layout"))
        change = QStringLiteral("delete from ukuran; delete from ukuran2; delete from ukuran3;"
                                "delete from templete; delete from templete2; delete from tblspasi;");
    if (!DbFiles::createFromSchema(chosen, change))
        return 1;
    // What a restore takes as a picture: a JPEG's and a GIF's marks at the start.
    for (int i = 0; i < 40; ++i)
        TestFiles::write(backupFolder.path() + QStringLiteral("/Photos/%1.jpg").arg(2025000001 + i),
                         QByteArray("\xFF\xD8\xFF\xE0photo", 9));
    TestFiles::write(backupFolder.path() + QStringLiteral("/Images/logo.gif"), "GIF89a logo");
    if (mode == QLatin1String("special-files")) {
        // Pipes where the photo record and a photo belong: nothing a backup writes.
        for (const QString &name : {QStringLiteral("daftar-foto.txt"), QStringLiteral("Photos/2025000003.jpg")}) {
            QFile::remove(backupFolder.path() + QLatin1Char('/') + name);
            ::mkfifo(QFile::encodeName(backupFolder.path() + QLatin1Char('/') + name).constData(), 0644);
        }
    }
    if (mode == QLatin1String("disk-full")) {
        // Room for three photos, then the disk is full.
        static int photos = 0;
        backup::setWriteCall([](int fd, const char *data, qint64 size) -> qint64 {
            if (QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)).contains(QLatin1String("/photos/")) &&
                photos++ >= 3) {
                errno = ENOSPC;
                return -1;
            }
            return ::write(fd, data, size_t(size));
        });
    }

    Frmrestore window;
    window.Text1()->setText(chosen);
    window.show();
    QTimer::singleShot(500, &window, [&window] { window.cmdrestore_Click(); });
    if (!shot.isEmpty())
        QTimer::singleShot(2500, &app, [shot] {
            QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
            QCoreApplication::exit(0);
        });
    return app.exec();
}
