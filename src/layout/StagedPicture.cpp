#include "layout/StagedPicture.h"

#include "data/SafeReplace.h"
#include "platform/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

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

StagedPicture::StagedPicture(const QString &target, const QByteArray &bytes) : m_target(target)
{
    if (holdsExactly(target, bytes))
        return;
    const QFileInfo info(target);
    if (!QDir().mkpath(info.absolutePath())) {
        m_error = QStringLiteral("Folder %1 tidak dapat dibuat").arg(QDir::toNativeSeparators(info.absolutePath()));
        return;
    }
    const Result<QString> staged = SafeReplace::writeBeside(target, bytes);
    if (staged)
        m_staged = *staged;
    else
        m_error = staged.message();
    // A regular file (or a link) is kept aside while the new one is placed, so the
    // target never goes missing; anything else (a folder) makes the rename fail.
    if (!m_staged.isEmpty() && (info.isSymLink() || info.isFile()))
        m_old = SafeReplace::hiddenBeside(target, QStringLiteral(".lama.") + m_staged.right(6));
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
    if (!m_old.isEmpty()) {
        const Result<bool> kept = SafeReplace::keepAs(m_target, m_old);
        if (!kept)
            return kept.message();
    }
    // rename(2) replaces the target in one step; QFile::rename would refuse an existing target.
    if (!SafeReplace::renamed(m_staged, m_target)) {
        const int error = errno;
        const QString reason = SystemReason::describe(
            SystemReason::causeOfErrno(error),
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_target), QString::fromLocal8Bit(strerror(error))));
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
    const bool back = m_old.isEmpty() ? SafeReplace::removed(m_target) : SafeReplace::renamed(m_old, m_target);
    m_old.clear();
    m_staged.clear();
    m_placed = false;
    return back;
}

} // namespace CardPictures
