// bench_card_photos: the front cards of students whose photos are a phone's large photos, each
// card its own file, printed through the card report; one line a run:
//   cards=50 laid_out=50 failed=0 without_own_photo=0 peak_mb=330 cpu_seconds=191.5 limit_mb=none
//
//   bench_card_photos [--photos DIR] [--size WxH] [--quality Q] [--cards 1,3,50] [--limit-mb 600]
//
// The photo is a photo-like picture (fixtures::hostile::photoLikeJpeg) of WxH (default 8000 x
// 6000, 48 MP) at quality Q (default 98), progressive in libjpeg's script with its colour kept
// whole (4:4:4), as phones' and editors' large photos are: 27 MB. It is made once into DIR
// (default: a folder in the temporary folder) and kept there for the next run. Each card's file
// is that photo with a comment naming the card, so that no two files hold the same bytes.
// Each count of --cards runs in a forked child of its own (the folder is laid out before), whose
// whole process's peak resident size (VmHWM) and processor time are given; with --limit-mb the
// largest count runs once more under that address-space limit, as `ulimit -v` sets it.
#include "AssetGenerator.h"
#include "ForkedCost.h"
#include "HostileFixtures.h"
#include "TestFolder.h"

#include "data/BukaData.h"
#include "data/Settings.h"
#include "reports/aclapTemp.h"
#include "reports/engine/Document.h"
#include "students/DaftarMhs.h"
#include "students/mahasiswa.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

QByteArray withComment(const QByteArray &jpeg, const QByteArray &comment)
{
    const int length = int(comment.size()) + 2;
    QByteArray segment("\xFF\xFE", 2);
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(comment);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

int usage()
{
    std::fprintf(stderr, "usage: bench_card_photos [--photos DIR] [--size WxH] [--quality Q] [--cards 1,3,50] "
                         "[--limit-mb MB]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // The program's allocator: one malloc arena for every thread, as app/main.cpp sets it.
    mallopt(M_ARENA_MAX, 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString photos = QDir::temp().filePath(QStringLiteral("zelvano-card-photos"));
    QSize size(8000, 6000);
    int quality = 98;
    QList<int> counts{1, 3, 50};
    long limitMb = 0;
    for (int i = 1; i < args.size(); ++i) {
        if (i + 1 >= args.size())
            return usage();
        const QString &a = args[i], &value = args[++i];
        if (a == "--photos") {
            photos = value;
        } else if (a == "--size") {
            const QStringList wh = value.split('x');
            size = wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
        } else if (a == "--quality") {
            quality = value.toInt();
        } else if (a == "--cards") {
            counts.clear();
            for (const QString &n : value.split(','))
                counts << n.toInt();
        } else if (a == "--limit-mb") {
            limitMb = value.toLong();
        } else {
            return usage();
        }
    }
    if (size.isEmpty() || quality < 1 || quality > 100 || counts.isEmpty() ||
        *std::min_element(counts.begin(), counts.end()) < 1)
        return usage();
    const int most = *std::max_element(counts.begin(), counts.end());

    // The photo, made in a child so that its encoding leaves nothing in this process.
    const QString photo = QDir(photos).filePath(
        QStringLiteral("photo-%1x%2-q%3-progressive-444.jpg").arg(size.width()).arg(size.height()).arg(quality));
    if (!QFile::exists(photo)) {
        const ForkedCost::Cost made = ForkedCost::run([&] {
            QSaveFile file(photo);
            const QByteArray bytes = fixtures::hostile::photoLikeJpeg(size, quality, true, true);
            return QDir().mkpath(photos) && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                           file.commit()
                       ? 0
                       : 1;
        });
        if (!made.ran || made.code != 0) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(photo));
            return 1;
        }
    }
    QByteArray bytes;
    {
        QFile file(photo);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        bytes = file.readAll();
    }
    std::printf("photo=%s bytes=%lld\n", qPrintable(photo), qint64(bytes.size()));

    TestFolder folder;
    AssetGenerator generator({folder.path(), TestFolder::schemaFile(), QString(), folder.file("generated.txt")});
    generator.run(); // the guide is not needed; the database and the pictures are
    if (!BukaData::OpenDatabaseFile()) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    WriteSetting("Form12", "cmbkertas", "A4 HVS");
    WriteSetting("Form12", "textleft", "1.2");
    WriteSetting("Form12", "textright", "0");
    auto list = std::make_shared<DaftarMhs>();
    for (int k = 1; k <= most; ++k) {
        const QString nis = QStringLiteral("2024%1").arg(k, 5, 10, QChar('0'));
        QFile file(folder.file(QStringLiteral("photos/%1.jpg").arg(nis)));
        const QByteArray own = withComment(bytes, "card " + QByteArray::number(k));
        if (!file.open(QIODevice::WriteOnly) || file.write(own) != own.size()) {
            std::fprintf(stderr, "cannot write the photos (disk full?)\n");
            return 1;
        }
        auto s = std::make_shared<mahasiswa>();
        s->setNis(nis);
        s->setNama(QStringLiteral("Siswa %1").arg(k));
        s->setKelas(QStringLiteral("XI IPA 2"));
        list->Add(QString::number(k), s);
    }
    bytes.clear();
    malloc_trim(0);

    const auto run = [&](int cards, long limit) {
        const ForkedCost::Cost cost = ForkedCost::runSaying([&]() -> QByteArray {
            if (limit > 0) {
                const rlimit address{rlim_t(limit) << 20, rlim_t(limit) << 20};
                if (setrlimit(RLIMIT_AS, &address) != 0)
                    return "no limit";
            }
            auto some = std::make_shared<DaftarMhs>();
            for (int k = 1; k <= cards; ++k)
                some->Add(QString::number(k), list->Item(QString::number(k)));
            reports::aclapTemp report;
            report.setDaftarMhs(some);
            const reports::Document &doc = report.run();
            return QByteArray::number(doc.instanceCount()) + ' ' + QByteArray::number(qint64(doc.failures().size())) +
                   ' ' + QByteArray::number(qint64(doc.notes().size())) + ' ' +
                   (doc.failures().empty() ? QByteArray() : doc.failures().front().reason.toUtf8());
        });
        if (!cost.ran) {
            std::printf("cards=%d limit_mb=%ld: the child did not end well\n", cards, limit);
            return;
        }
        // The cards laid out, those that could not be made, those printed without their own photo;
        // the first failure's reason.
        const QList<QByteArray> said = cost.said.split(' ');
        const QByteArray reason =
            said.size() > 3 ? cost.said.mid(said[0].size() + said[1].size() + said[2].size() + 3) : "";
        std::printf(
            "cards=%d laid_out=%d failed=%d without_own_photo=%d peak_mb=%lld cpu_seconds=%.1f limit_mb=%s%s%s\n",
            cards, said.value(0).toInt(), said.value(1).toInt(), said.value(2).toInt(), cost.peakKb / 1024,
            (cost.userMs + cost.systemMs) / 1000.0, limit > 0 ? QByteArray::number(qint64(limit)).constData() : "none",
            reason.isEmpty() ? "" : " first failure: ", reason.constData());
        std::fflush(stdout);
    };
    for (int cards : counts)
        run(cards, 0);
    if (limitMb > 0)
        run(most, limitMb);
    BukaData::closeDatabase();
    return 0;
}
