// What the files the program writes through a library cost, each as a whole process of its
// own (a forked child): an export of 1,000 and of 20,000 students over an earlier workbook,
// and 200 stored photos (JPEG, 1011 x 758, the largest a stored photo is) over earlier ones.
// Then the same exports as the clerk makes them, from Data Siswa listing the students: how
// long the window goes without answering while it exports (the longest stretch between two
// answers to a timer of its thread that asks every millisecond), beside the export's wall time
// from the press of Export to "Export Completed".
// Not a test: run it by hand (bench_saves [runs], default 5), beside the same bench built
// from the last main; each line gives the median of the runs. `bench_saves --once export N`
// or `bench_saves --once photos` does one of them in this process alone, for timing the
// process from outside (/usr/bin/time -v).
#include "ForkedCost.h"
#include "StudentSheet.h"
#include "TestFolder.h"
#include "TestMain.h"
#include "WindowProbe.h"

#include "data/BukaData.h"
#include "platform/ScriptedDialogs.h"
#include "platform/WriteLimit.h"
#include "students/Frmcari.h"
#include "students/PictureFiles.h"
#include "students/Workbooks.h"
#include "students/XlsxWriterLibrary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The median processor time (user and system, ms) and peak (MB) of `runs` children doing `work`.
void report(const char *label, int runs, const std::function<int()> &work)
{
    std::vector<qint64> ms, kb;
    for (int r = 0; r < runs; ++r) {
        const ForkedCost::Cost cost = ForkedCost::run(work);
        if (!cost.ran || cost.code != 0) {
            std::printf("%-44s failed (%s, code %d)\n", label, cost.ending().constData(), cost.code);
            return;
        }
        ms.push_back(cost.userMs + cost.systemMs);
        kb.push_back(cost.peakKb);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(kb.begin(), kb.end());
    std::printf("%-44s %7lld ms processor time, peak %6.1f MB\n", label, static_cast<long long>(ms[ms.size() / 2]),
                double(kb[kb.size() / 2]) / 1024.0);
    std::fflush(stdout);
}

// `count` students as studentSheet() lists them, stored in one statement.
QString studentsSql(int count)
{
    return QStringLiteral(
               "insert into tblanggota (NIS,nisn,nama,ttl,agama,kelamin,alamat,kelas,data1,kelas2,status) "
               "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
               "select '0' || (4100000000 + i), '00' || (9000000 + i), 'Siswa ' || i || ' Putri Lestari', "
               "'Bandung, ' || (i % 28 + 1) || ' Januari 2008', 'Islam', case i % 2 when 1 then 'L' else 'P' end, "
               "'Jl. Merdeka No. ' || i || ', Bandung', 'X IPA', '', 'X-' || (i % 3 + 1), '0' from n;")
        .arg(count);
}

// In the child: Data Siswa opened on the folder's database and shown, then Export pressed and
// its result waited for, with the window's thread asked to answer every millisecond. Says
// "<longest stretch without an answer, ms> <wall time, ms>", or why it failed.
QByteArray exportFromTheWindow(const QString &target)
{
    if (!BukaData::OpenDatabaseFile())
        return "failed: no database";
    ScriptedDialogs &dialogs = ScriptedDialogs::install();
    Frmcari::showForm();
    Frmcari *form = Frmcari::instance();
    if (!testmain::waitForWindowExposed(form))
        return "failed: the window was not shown";
    auto *tutup = form->findChild<QPushButton *>(QStringLiteral("Cmdtutup"));
    dialogs.fileAnswers << target;
    WindowProbe probe(1);
    QElapsedTimer wall;
    probe.start();
    wall.start();
    form->findChild<QPushButton *>(QStringLiteral("Export"))->click();
    while (dialogs.messages().isEmpty() || tutup->text() != QLatin1String("Tutup"))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 wallMs = wall.elapsed();
    probe.stop();
    if (dialogs.messageTexts() != QStringList{QStringLiteral("Export Completed")})
        return "failed: " + dialogs.messageTexts().join(QLatin1Char(' ')).toUtf8();
    return QByteArray::number(probe.longestGapMs()) + ' ' + QByteArray::number(wallMs);
}

// The medians of `runs` children exporting `students` from the window.
void reportWindow(int students, int runs)
{
    const QString label = QStringLiteral("window, export of %1 students").arg(students);
    TestFolder folder;
    const QString target = folder.file(QStringLiteral("Export Data.xlsx"));
    if (!folder.createDatabase(studentsSql(students)) || !Workbooks::writeStrings(target, studentSheet(3))) {
        std::printf("%-44s no database or earlier workbook\n", qPrintable(label));
        return;
    }
    std::vector<qint64> gap, wall, ms, kb;
    for (int r = 0; r < runs; ++r) {
        const ForkedCost::Cost cost = ForkedCost::runSaying([&target] { return exportFromTheWindow(target); });
        if (!cost.ran || cost.said.startsWith("failed")) {
            std::printf("%-44s failed (%s: %s)\n", qPrintable(label), cost.ending().constData(), cost.said.constData());
            return;
        }
        const QList<QByteArray> figures = cost.said.split(' ');
        gap.push_back(figures.value(0).toLongLong());
        wall.push_back(figures.value(1).toLongLong());
        ms.push_back(cost.userMs + cost.systemMs);
        kb.push_back(cost.peakKb);
    }
    for (auto *v : {&gap, &wall, &ms, &kb})
        std::sort(v->begin(), v->end());
    const size_t m = gap.size() / 2;
    std::printf("%-44s longest without answering %5lld ms, export %6lld ms; whole process %6lld ms "
                "processor time, peak %6.1f MB\n",
                qPrintable(label), static_cast<long long>(gap[m]), static_cast<long long>(wall[m]),
                static_cast<long long>(ms[m]), double(kb[m]) / 1024.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    ignoreFileSizeSignal();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool once = args.value(1) == QLatin1String("--once");
    const int runs = !once && argc > 1 ? std::max(1, args.value(1).toInt()) : 5;
    XlsxWriterLibrary::get(); // loaded once, before the children
    QTemporaryDir dir;
    const QString earlier = dir.filePath(QStringLiteral("earlier.xlsx"));
    if (!Workbooks::writeStrings(earlier, studentSheet(3), {0, 1, 9}))
        return 1;
    const auto exportOf = [&earlier](int students) {
        return [&earlier, sheet = studentSheet(students)] {
            return Workbooks::writeStrings(earlier, sheet, {0, 1, 9}) ? 0 : 1;
        };
    };
    QImage photo(1011, 758, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 3) % 256, (x ^ y) % 256));
    const auto photos = [&] {
        for (int i = 0; i < 200; ++i)
            if (!PictureFiles::save(photo, dir.filePath(QStringLiteral("photo%1.jpg").arg(i % 10)),
                                    PictureFiles::Format::Jpeg))
                return 1;
        return 0;
    };
    if (once)
        return args.value(2) == QLatin1String("export") ? exportOf(args.value(3).toInt())() : photos();
    for (const int students : {1000, 20000})
        report(qPrintable(QStringLiteral("export of %1 students").arg(students)), runs, exportOf(students));
    report("200 stored photos", runs, photos);
    for (const int students : {1000, 20000})
        reportWindow(students, runs);
    return 0;
}
