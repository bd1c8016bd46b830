// What the files the program writes through a library cost, each as a whole process of its
// own (a forked child): an export of 1,000 and of 20,000 students over an earlier workbook,
// and 200 stored photos (JPEG, 1011 x 758, the largest a stored photo is) over earlier ones.
// Not a test: run it by hand (bench_saves [runs], default 5), beside the same bench built
// from the last main; each line gives the median of the runs. `bench_saves --once export N`
// or `bench_saves --once photos` does one of them in this process alone, for timing the
// process from outside (/usr/bin/time -v).
#include "ForkedCost.h"
#include "StudentSheet.h"

#include "platform/WriteLimit.h"
#include "students/PictureFiles.h"
#include "students/Workbooks.h"
#include "students/XlsxWriterLibrary.h"

#include <QGuiApplication>
#include <QImage>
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

} // namespace

int main(int argc, char *argv[])
{
    ignoreFileSizeSignal();
    QGuiApplication app(argc, argv);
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
    return 0;
}
