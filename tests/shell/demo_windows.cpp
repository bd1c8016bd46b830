// Opens one window of the program on the display for a look, over a throw-away
// program folder with twelve students and a fake camera:
//   demo_windows main|frmAggota|Frmcari|Form12|FrmKenaikanKelas|FrmPreviewTemp|preview|
//                Frmimport|Form4|webcam|Frmbackup|Frmrestore|FrmPreviewKelas|FrmDatacetak|file|printer
// The window stays open until it is closed.

#include "TestFolder.h"

#include "data/BukaData.h"
#include "platform/AppPaths.h"
#include "platform/Translations.h"
#include "printing/FrmDatacetak.h"
#include "printing/FrmKenaikanKelas.h"
#include "printing/FrmPreviewTemp.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramWindows.h"
#include "shell/WindowRegistry.h"
#include "students/CameraBackend.h"
#include "students/FakeCamera.h"
#include "students/frmWebcame.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {
// Builds the SQL for twelve students numbered with six zero-padded digits. For example, i = 1
// gives NIS '2025000001', nisn '00000001' and the name 'Siswa Nomor 000001'.
QString studentRows()
{
    // Every NIS has the same length, so the text comparison "nis <= '2025000004'" below matches
    // exactly students 1 to 4.
    QString rows;
    for (int i = 1; i <= 12; ++i)
        rows += QStringLiteral("insert into tblanggota (NIS, nisn, nama, ttl, agama, kelamin, alamat, kelas, data1, "
                               "kelas2, status) values ('2025%1', '00%1', 'Siswa Nomor %1', 'Kota Contoh, 1 Januari "
                               "2010', 'Islam', 'Laki-laki', 'Jl. Pendidikan No. %1', 'X', 'Pramuka', 'X-1', '0');")
                    .arg(i, 6, 10, QLatin1Char('0'));
    // The first four printed already, for the printed-cards list.
    return rows + QStringLiteral("insert into t_kelas (kelas) values ('X-1');"
                                 "update tblanggota set status = 'Tercetak' where nis <= '2025000004';");
}

// Clicks the FrmKenaikanKelas window's Command2 button, which the two preview cases and the
// FrmKenaikanKelas case do before their window opens.
void fillPrintList()
{
    FrmKenaikanKelas::instance()->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("main");
    // Qt's own texts in Indonesian from the build's program folder.
    const QString programDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin");
    TestFolder folder;
    AppPaths::setProgramFolder(programDir);
    useProgramLanguage(app);
    AppPaths::setProgramFolder(folder.path());
    // Both steps must work before any window opens, or the demo ends with status 1.
    if (!folder.createDatabase(studentRows()) || !BukaData::OpenDatabaseFile()) {
        std::fprintf(stderr, "no database\n");
        return 1;
    }
    // Every camera the program asks for is a fake one with a single device, "Kamera Kelas".
    CameraBackend::setFactory([] { return std::make_unique<FakeCamera>(QStringList{QStringLiteral("Kamera Kelas")}); });
    // Registration must come before WindowRegistry::open below, which opens windows by their
    // registered names.
    registerProgramWindows();
    MDIForm1 main(QStringLiteral("/admin"));
    main.MDIForm_Load();
    main.show();

    // A zero-delay call runs once app.exec() has started, with the main window shown, so the modal
    // dialogs opened here nest inside the running loop.
    QTimer::singleShot(0, &app, [name, &main] {
        if (name == QLatin1String("file")) {
            QFileDialog::getOpenFileName(&main, QStringLiteral("Buka"), QDir::homePath(),
                                         QStringLiteral("Gambar (*.jpg *.png)"));
        } else if (name == QLatin1String("printer")) {
            QPrinter printer;
            QPrintDialog dialog(&printer, &main);
            dialog.exec();
        } else if (name == QLatin1String("webcam")) {
            frmWebcame::showWindow();
        } else if (name == QLatin1String("FrmPreviewTemp")) {
            fillPrintList();
            FrmPreviewTemp::showDialog(&main);
        } else if (name == QLatin1String("preview")) {
            fillPrintList();
            // This call fires once showDialog's own modal loop is running, and clicks BTampil in
            // whatever modal window is active then, if it has one.
            QTimer::singleShot(0, [] {
                if (QWidget *setup = QApplication::activeModalWidget())
                    if (auto *show = setup->findChild<QPushButton *>(QStringLiteral("BTampil")))
                        show->click();
            });
            FrmPreviewTemp::showDialog(&main);
        } else if (name == QLatin1String("FrmDatacetak")) {
            // Opened directly as a modal dialog, not through WindowRegistry.
            FrmDatacetak list(&main);
            list.exec();
        } else if (name == QLatin1String("FrmKenaikanKelas")) {
            fillPrintList();
            WindowRegistry::open(name, &main);
        } else if (name != QLatin1String("main") && !WindowRegistry::open(name, &main)) {
            std::fprintf(stderr, "no window %s\n", qPrintable(name));
        }
    });
    return app.exec();
}
