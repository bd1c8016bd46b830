// demo_frmpreview nis|all [SHOT.png [PREVIEW.png]]: the print-by-student or the
// print-all dialog over a small student table, to look at under a real display
// (run by hand, not part of the test run). With SHOT the dialog is photographed
// after a moment; with PREVIEW too, Preview is pressed and the card preview
// photographed; then everything closes.
#include "TestFolder.h"

#include "data/BukaData.h"
#include "data/Settings.h"
#include "reports/preview/PreviewWindow.h"
#include "unreferenced/FrmPreviewStudents.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {
void shoot(const QString &file)
{
    QApplication::primaryScreen()->grabWindow(0).save(file);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool all = argc > 1 && QByteArray(argv[1]) == "all";
    const QString shot = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString previewShot = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    TestFolder folder;
    if (!folder.createDatabase() || !BukaData::OpenDatabaseFile()) {
        std::fprintf(stderr, "cannot make the database\n");
        return 1;
    }
    for (int k = 1; k <= 6; ++k)
        folder.execRaw(QStringLiteral("insert into tblanggota (NIS, nisn, nama, kelas, kelas2, status) values "
                                      "('2024%1', '00%1', 'Siswa Nomor %1', 'XI IPA', 'XI', '0')")
                           .arg(k, 3, 10, QLatin1Char('0')));
    WriteSetting("Form12", "cmbkertas", "A4 HVS");
    reports::PreviewWindow::install();

    FrmPreviewStudents dialog(all ? FrmPreviewStudents::Mode::All : FrmPreviewStudents::Mode::ByNis, nullptr);
    if (!shot.isEmpty()) {
        QTimer::singleShot(1000, [&] {
            shoot(shot);
            if (previewShot.isEmpty()) {
                dialog.close();
                return;
            }
            if (auto *nis = dialog.findChild<QComboBox *>("CmbNIS"))
                nis->setCurrentIndex(1);
            if (auto *side = dialog.findChild<QComboBox *>("CmbPilihan"); side && !all)
                side->setCurrentIndex(2);
            QTimer::singleShot(1500, [&] {
                shoot(previewShot);
                if (QWidget *preview = QApplication::activeModalWidget(); preview && preview != &dialog)
                    preview->close();
                QTimer::singleShot(300, &dialog, &QDialog::close);
            });
            dialog.findChild<QPushButton *>("BTampil")->click();
        });
    }
    dialog.exec();
    BukaData::closeDatabase();
    return 0;
}
