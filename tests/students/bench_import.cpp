// Importing a workbook of 10,000 students made here with libxlsxwriter: the time
// to read it into the import list and to store it, in rows per second. When a
// spreadsheet program (soffice) is on the PATH, its conversion of the same file
// to CSV is timed beside it. Then three workbooks that inflate to 3 GB each, and
// to 250 MB each, are read, each in a fresh process of this program: the time to
// refuse them and the process's peak memory (getrusage). Not a test: run it by hand
// (bench_import [count], default 10000).
#include "TestFolder.h"
#include "WorkbookFixture.h"

#include "data/BukaData.h"
#include "platform/ScriptedDialogs.h"
#include "students/Frmimport.h"
#include "students/SheetReader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <sys/resource.h>

#include <cstdio>

namespace {
bool writeBook(const QString &path, int count)
{
    using WorkbookFixture::Cell;
    WorkbookFixture::SheetRows rows;
    rows.reserve(count + 1);
    QList<Cell> headings;
    for (const char *h : {"No", "NIS", "NISN", "Nama", "TTL", "Agama", "Kelamin", "Alamat", "Kelas", "Data1", "Kelas"})
        headings.append(QString::fromLatin1(h));
    rows.append(headings);
    for (int i = 1; i <= count; ++i)
        rows.append({double(i), double(20240000 + i), QStringLiteral("00%1").arg(i, 8, 10, QLatin1Char('0')),
                     QStringLiteral("Siswa Nomor %1").arg(i), QStringLiteral("Kota, 1 Jan 2008"),
                     QStringLiteral("Islam"), i % 2 ? QStringLiteral("L") : QStringLiteral("P"),
                     QStringLiteral("Jl. Mawar No. %1").arg(i), QStringLiteral("X IPA"), QStringLiteral("ekstra"),
                     QStringLiteral("X-%1").arg(i % 12)});
    return WorkbookFixture::writeBook(path, rows);
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// In a process of its own: reads one workbook and tells how it ended; exits with 0
// when it was read, 1 when it was refused.
int readOnce(const QString &path)
{
    QElapsedTimer t;
    t.start();
    const auto rows = SheetReader::readFirstSheet(path, 11);
    const double ms = msSince(t);
    std::printf("%s in %7.1f ms, peak %6.1f MB: %s\n", rows ? "READ   " : "REFUSED", ms, peakKilobytes() / 1024.0,
                qPrintable(rows ? QStringLiteral("%1 rows").arg(rows->size()) : rows.message()));
    return rows ? 0 : 1;
}

void benchBombs(const TestFolder &folder)
{
    const struct
    {
        WorkbookFixture::Bomb bomb;
        const char *name;
    } bombs[] = {{WorkbookFixture::Bomb::Blanks, "blanks"},
                 {WorkbookFixture::Bomb::LongString, "one shared string"},
                 {WorkbookFixture::Bomb::Rows, "student rows"}};
    // 3 GB as in the wild; 250 MB stays under the size of a part, so the limits
    // checked while reading have to catch it.
    for (const qint64 megabytes : {qint64(3072), qint64(250)}) {
        for (const auto &b : bombs) {
            const QString path = folder.file(QStringLiteral("bomb.xlsx"));
            if (!WorkbookFixture::writeBomb(path, b.bomb, megabytes)) {
                std::printf("  %s: could not be written\n", b.name);
                continue;
            }
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), path});
            child.waitForFinished(-1);
            QByteArray said = child.readAllStandardOutput();
            // Only the exit code says whether the reader ended as it printed (a killed one prints nothing).
            if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != (said.startsWith("READ") ? 0 : 1))
                said += QStringLiteral("  the reader ended abnormally (%1, exit code %2)\n")
                            .arg(child.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                                           : QStringLiteral("exited"))
                            .arg(child.exitCode())
                            .toUtf8();
            std::printf("  %lld MB of %s (%.1f MB on disk): %s", megabytes, b.name, QFileInfo(path).size() / 1048576.0,
                        said.constData());
            QFile::remove(path);
        }
    }
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--read") == 0) {
        QCoreApplication core(argc, argv);
        return readOnce(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    TestFolder folder;
    const QString book = folder.file(QStringLiteral("siswa.xlsx"));
    if (!folder.createDatabase() || !BukaData::OpenDatabaseFile() || !writeBook(book, count)) {
        std::fprintf(stderr, "could not make a database and a workbook of %d students\n", count);
        return 1;
    }
    ScriptedDialogs &dialogs = ScriptedDialogs::install();
    std::printf("%d students, workbook %lld bytes\n", count, QFileInfo(book).size());

    for (int round = 0; round < 3; ++round) {
        folder.execRaw(QStringLiteral("delete from tblanggota"));
        Frmimport form;
        QElapsedTimer t;
        t.start();
        if (!form.readWorkbook(book) || form.rows()->count() != count)
            return 1;
        const double read = msSince(t);
        t.restart();
        dialogs.clear();
        form.findChild<QPushButton *>(QStringLiteral("cmdImportToAccess"))->click();
        const double stored = msSince(t);
        if (form.rows()->count() != 0 ||
            folder.queryRaw(QStringLiteral("select count(*) from tblanggota")).toInt() != count)
            return 1;
        std::printf("  round %d: read %7.1f ms (%8.0f rows/s), store %7.1f ms (%8.0f rows/s), together %8.0f rows/s\n",
                    round + 1, read, count / read * 1000, stored, count / stored * 1000,
                    count / (read + stored) * 1000);
    }

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (!soffice.isEmpty()) {
        QElapsedTimer t;
        t.start();
        QProcess::execute(soffice, {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                                    QStringLiteral("--outdir"), folder.path(), book});
        std::printf("  soffice --headless --convert-to csv of the same file: %7.1f ms (%8.0f rows/s)\n", msSince(t),
                    count / msSince(t) * 1000);
    }
    benchBombs(folder);
    BukaData::closeDatabase();
    return 0;
}
