// demo_side_by_side [SHOT.png]: twelve students' fronts beside their backs in the
// preview window, to look at under a real display (run by hand, not part of the
// test run). With SHOT the window is photographed after a moment and closed, and
// the demo says whether closing released both embedded reports.
#include "CardFixtures.h"
#include "ReportFixtures.h"
#include "TestFolder.h"

#include "data/BukaData.h"
#include "data/Settings.h"
#include "reports/aclapTempGanda.h"
#include "reports/engine/SubReport.h"
#include "reports/preview/PreviewWindow.h"
#include "students/DaftarMhs.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString shot = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    TestFolder folder;
    if (!cardfixtures::prepareFolder(folder)) {
        std::fprintf(stderr, "cannot make the database\n");
        return 1;
    }
    QDir(folder.path()).mkpath("images");
    fixtures::gradient({1000, 650}, QColor(225, 240, 250), QColor(120, 170, 220))
        .save(folder.file("images/depan.jpg"), "JPEG");
    fixtures::gradient({1000, 650}, QColor(250, 240, 215), QColor(215, 180, 120))
        .save(folder.file("images/belakang.jpg"), "JPEG");
    fixtures::gradient({300, 400}, QColor(200, 200, 200), QColor(120, 120, 120))
        .save(folder.file("images/temp.jpg"), "JPEG");

    auto list = std::make_shared<DaftarMhs>();
    for (int k = 1; k <= 12; ++k) {
        auto s = std::make_shared<mahasiswa>();
        s->setNis(QString("2024%1").arg(k, 3, 10, QChar('0')));
        s->setNama(QString("Siswa Nomor %1").arg(k));
        s->setKelas("XI IPA 2");
        list->Add(QString::number(k), s);
    }

    reports::PreviewWindow::install();
    reports::aclapTempGanda report;
    report.setDaftarMhs(list);
    if (!shot.isEmpty()) {
        QTimer::singleShot(1500, [&] {
            QApplication::primaryScreen()->grabWindow(0).save(shot);
            if (QWidget *window = QApplication::activeModalWidget())
                window->close();
        });
    }
    report.showModal();
    std::printf("front part released: %s, back part released: %s\n", report.frontPart().report() ? "no" : "yes",
                report.backPart().report() ? "no" : "yes");
    BukaData::closeDatabase();
    return 0;
}
