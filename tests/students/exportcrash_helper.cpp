// Writes the export's workbook over an earlier one, as Data Siswa > Export does,
// and stops for good at a chosen point of the work, so that the test can kill it
// exactly there. Usage:
//   exportcrash_helper workbook STOP
//
// The workbook holds a heading row and 300 students of ten columns.
//
// The points are CrashPoints' (tests/support/CrashPoints.h): the start of the work, every
// call that changes a file or a name, whoever makes it, and its end. At point number STOP
// the helper prints "stopped <n> <what>" and waits to be killed; when the work ends first
// it prints "finished <points>" and exits with 0, or with 1 and the error on stderr.
#include "CrashPoints.h"

#include "students/Workbooks.h"
#include "students/XlsxWriterLibrary.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

int work(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    bool stopOk = false;
    const long stop = args.value(2).toLong(&stopOk);
    if (args.size() != 3 || !stopOk)
        return 2;
    QList<QStringList> rows{
        {"NO", "NIS", "NISN", "Nama", "TTL", "Agama", "Jenis Kelamin", "Alamat", "Kelas", "Keterangan"}};
    for (int i = 1; i <= 300; ++i)
        rows.append({QString::number(i), QStringLiteral("0%1").arg(4100000000 + i), QString(),
                     QStringLiteral("Siswa %1").arg(i), QStringLiteral("Bandung"), QStringLiteral("Islam"),
                     QStringLiteral("L"), QStringLiteral("Jl. Merdeka %1").arg(i), QStringLiteral("X-1"), QString()});
    CrashPoints::begin(stop, false);
    const Result<bool> written = Workbooks::writeStrings(args.at(1), rows, {0, 1, 9});
    return CrashPoints::finish(!written ? qPrintable(written.message()) : nullptr);
}

} // namespace

// Started as `--serve`, a prepared server that forks a child for each run
// (CrashPoints::serve), so that a run costs no process start.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    XlsxWriterLibrary::get(); // loaded once, before any run
    return CrashPoints::serve(argc, argv, work);
}
