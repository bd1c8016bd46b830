#include "shell/ProgramStart.h"

#include "platform/AppPaths.h"
#include "platform/FileNumbers.h"
#include "platform/Translations.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramIcon.h"
#include "shell/ProgramWindows.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The descriptor that holds the lock; -1 while none is held. Close-on-exec, so
// no program this copy starts holds it on after this copy ends.
int lockDescriptor = -1;

} // namespace

void prepareProgram(QApplication &app)
{
    useFileNumbers();
    QApplication::setApplicationName(QStringLiteral("Zelvano"));
    QApplication::setQuitOnLastWindowClosed(false); // the main window decides when the program ends
    QApplication::setWindowIcon(programIcon());
    useProgramLanguage(app); // Indonesian whatever the desktop's language
    registerProgramWindows();
}

QString programLockPath()
{
    return AppPaths::file(QStringLiteral("zelvano.lock"));
}

QString alreadyOpenMessage()
{
    return QStringLiteral("Program Zelvano sudah dibuka dari folder ini:\n%1\n\nGunakan jendela program yang sudah "
                          "terbuka. Dua program yang bekerja pada data yang sama dapat saling menimpa perubahan.")
        .arg(QDir::toNativeSeparators(AppPaths::programFolder()));
}

bool claimProgramFolder(const QString &commandLine, QString *refusal)
{
    releaseProgramFolder();
    const QByteArray path = QFile::encodeName(programLockPath());
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) // a program folder the user may only read: a lock file put there by hand still serves
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return true; // a folder that cannot even hold the file: the database will say what is wrong
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        if (!held)
            return true; // a file system without locks: nothing to go by
        if (refusal)
            *refusal = alreadyOpenMessage();
        return false;
    }
    // The copy that only starts the program again opens nothing and lets go at once.
    if (MDIForm1::needsRelaunch(commandLine)) {
        ::close(fd);
        return true;
    }
    lockDescriptor = fd;
    return true;
}

void releaseProgramFolder()
{
    if (lockDescriptor >= 0) {
        ::close(lockDescriptor);
        lockDescriptor = -1;
    }
}
