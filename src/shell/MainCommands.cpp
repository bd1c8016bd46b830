#include "shell/MainCommands.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Maker.h"
#include "shell/MDIForm1.h"
#include "students/frmAggota.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace MainCommands {

bool EmptyFolder(const QString &path)
{
    const QDir dir(path);
    if (!QFileInfo(path).isDir())
        return false;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files) {
        // A symbolic link is removed itself; what it points to, inside the folder or
        // out of it, is never touched (no permission change through the link).
        if (file.isSymLink()) {
            QFile::remove(file.absoluteFilePath());
            continue;
        }
        QFile f(file.absoluteFilePath());
        f.setPermissions(f.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        f.remove(); // a file that cannot go is skipped
    }
    return dir.entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

bool StudentsMayChange(QWidget *owner)
{
    const QString waiting = frmAggota::saveWaitingFor();
    if (waiting.isEmpty())
        return true;
    MsgBox(waiting + QStringLiteral("\nTunggu sampai data tersimpan, atau tekan Batal di Entry Data, lalu ulangi."),
           MsgButtons::OKOnly, MsgIcon::Exclamation, programTitle(), owner);
    return false;
}

void Reset(QWidget *owner)
{
    if (MsgBox(QStringLiteral("Semua Record Akan dihapus?"), MsgButtons::YesNo, MsgIcon::None, QStringLiteral("hapus"),
               owner) != MsgResult::Yes)
        return;
    const Result<int> deleted = BukaData::db().execute(QStringLiteral("DELETE FROM TblAnggota"));
    if (!deleted) {
        // The students are still there: say so, and leave their photos alone.
        MsgBox(QStringLiteral("Data siswa gagal dihapus: %1").arg(deleted.message()), MsgButtons::OKOnly,
               MsgIcon::Critical, QStringLiteral("Hapus"), owner);
        return;
    }
    EmptyFolder(AppPaths::photosFolder());
    MsgBox(QStringLiteral("Semua Record Telah berhasil dihapus"), MsgButtons::OKOnly, MsgIcon::Information,
           QStringLiteral("Hapus"), owner);
}

void Wallpaper(MDIForm1 *window)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.filter = QStringLiteral("Pictures (*.jpg)");
    const QString chosen = Dialogs::instance().fileDialog(window, request);
    if (chosen.isEmpty())
        return;
    // Read, then stored, each off the window's thread; the file is not read twice: what was
    // checked and shown is what is stored.
    window->readWallpaper(chosen, [window](const MDIForm1::WallpaperRead &read) {
        if (!read.shown) {
            // The old wallpaper stays, in the window and in images/latar.jpg.
            MsgBox(read.why, MsgButtons::OKOnly, MsgIcon::Exclamation, programTitle(), window);
            return;
        }
        // latar.jpg replaced in one step, so a failed copy leaves the old wallpaper.
        window->storeWallpaper(read.bytes, [window](const Result<bool> &written) {
            if (!written) {
                MsgBox(QStringLiteral("Wallpaper tidak dapat disimpan: %1").arg(written.message()), MsgButtons::OKOnly,
                       MsgIcon::Critical, programTitle(), window);
                return;
            }
            MsgBox(QStringLiteral("silakan tutup aplikasi, kemudian buka lagi aplikasi untuk melihat perubahan"),
                   MsgButtons::OKOnly, MsgIcon::Information, QStringLiteral("Aplikasi Kartu Anggota"), window);
            window->refreshRibbon();
        });
    });
}

void UserGuide(QWidget *owner)
{
    const QString guide = AppPaths::file(QStringLiteral("panduan.pdf"));
    if (!Dialogs::instance().shellExecute(owner, ShellRequest{QStringLiteral("open"), guide, QString()}))
        MsgBox(QStringLiteral("Panduan tidak dapat dibuka. Buka berkas ini dengan penampil PDF:\n%1").arg(guide),
               MsgButtons::OKOnly, MsgIcon::Exclamation, programTitle(), owner);
}

void MakerWebPage(QWidget *owner)
{
    if (!Dialogs::instance().shellExecute(owner, ShellRequest{QStringLiteral("open"), Maker::webAddress(), QString()}))
        MsgBox(QStringLiteral("Halaman web tidak dapat dibuka karena tidak ada peramban. Kunjungi alamat ini:\n%1")
                   .arg(Maker::webAddress()),
               MsgButtons::OKOnly, MsgIcon::Exclamation, programTitle(), owner);
}

} // namespace MainCommands
