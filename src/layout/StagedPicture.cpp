#include "layout/StagedPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace CardPictures {

namespace {

// True when the file at `path` holds exactly `bytes` (read no further than one byte past them).
bool holdsExactly(const QString &path, const QByteArray &bytes)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(bytes.size() + 1) == bytes && file.error() == QFileDevice::NoError;
}

QString fileNameOf(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

} // namespace

QString writeBeside(const QString &target, const QByteArray &bytes, QString *error)
{
    const QFileInfo info(target);
    // A dot name that no loader looks for.
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open()) {
        *error = file.errorString();
        return QString();
    }
    const QString path = file.fileName();
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0 &&
                         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                             QFileDevice::ReadOther);
    QString reason;
    if (!written)
        reason = file.error() != QFileDevice::NoError ? file.errorString() : qt_error_string(errno);
    file.close();
    if (reason.isEmpty() && file.error() != QFileDevice::NoError)
        reason = file.errorString();
    if (reason.isEmpty())
        return path;
    QFile::remove(path);
    *error = reason;
    return QString();
}

StagedPicture::StagedPicture(const QString &target, const QByteArray &bytes) : m_target(target)
{
    if (holdsExactly(target, bytes))
        return;
    const QFileInfo info(target);
    if (!QDir().mkpath(info.absolutePath())) {
        m_error = QStringLiteral("Folder %1 tidak dapat dibuat").arg(QDir::toNativeSeparators(info.absolutePath()));
        return;
    }
    m_staged = writeBeside(target, bytes, &m_error);
    // A regular file (or a link) is kept aside while the new one is placed, so the
    // target never goes missing; anything else (a folder) makes the rename fail.
    if (!m_staged.isEmpty() && (info.isSymLink() || info.isFile()))
        m_old =
            info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lama.") + m_staged.right(6);
}

StagedPicture::~StagedPicture()
{
    if (m_placed)
        undo();
    else if (!m_staged.isEmpty())
        QFile::remove(m_staged);
}

QString StagedPicture::targetName() const
{
    return fileNameOf(m_target);
}

QString StagedPicture::stagedName() const
{
    return fileNameOf(m_staged);
}

QString StagedPicture::keptName() const
{
    return fileNameOf(m_old);
}

QString StagedPicture::place()
{
    if (!m_error.isEmpty())
        return m_error;
    if (m_staged.isEmpty() || m_placed)
        return QString();
    const QByteArray target = QFile::encodeName(m_target);
    if (!m_old.isEmpty() && ::link(target.constData(), QFile::encodeName(m_old).constData()) != 0) {
        // A file system without hard links: a copy does as well, complete before it takes the name.
        QFile old(m_target);
        if (!old.open(QIODevice::ReadOnly))
            return old.errorString();
        const QByteArray bytes = old.readAll();
        if (old.error() != QFileDevice::NoError)
            return old.errorString();
        QString reason;
        const QString copy = writeBeside(m_target, bytes, &reason);
        if (copy.isEmpty())
            return reason;
        if (::rename(QFile::encodeName(copy).constData(), QFile::encodeName(m_old).constData()) != 0) {
            reason = qt_error_string(errno);
            QFile::remove(copy);
            return reason;
        }
    }
    // rename(2) replaces the target in one step; QFile::rename would refuse an existing target.
    if (::rename(QFile::encodeName(m_staged).constData(), target.constData()) != 0) {
        const QString reason = qt_error_string(errno);
        if (!m_old.isEmpty())
            QFile::remove(m_old);
        return reason;
    }
    m_placed = true;
    return QString();
}

void StagedPicture::keep()
{
    if (!m_placed)
        return;
    if (!m_old.isEmpty())
        QFile::remove(m_old);
    m_old.clear();
    m_staged.clear();
    m_placed = false;
}

bool StagedPicture::undo()
{
    if (!m_placed)
        return true;
    const QByteArray target = QFile::encodeName(m_target);
    const bool back = m_old.isEmpty() ? ::unlink(target.constData()) == 0 || errno == ENOENT
                                      : ::rename(QFile::encodeName(m_old).constData(), target.constData()) == 0;
    m_old.clear();
    m_staged.clear();
    m_placed = false;
    return back;
}

} // namespace CardPictures
