#include "layout/CardPictures.h"

#include "data/Files.h"
#include "imaging/PictureCheck.h"
#include "layout/DesignerSurface.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

using layout::PictureSlot;

namespace CardPictures {

CardElement &element(DesignerSurface &s, PictureSlot slot)
{
    switch (slot) {
    case PictureSlot::Logo: return s.logo();
    case PictureSlot::Logo2: return s.Logo2();
    case PictureSlot::Signature: return s.Image5();
    case PictureSlot::Stamp: return s.ttd();
    case PictureSlot::Extra: return s.Image1();
    case PictureSlot::Background1: return s.image4();
    case PictureSlot::Background2: return s.image6();
    }
    return s.logo();
}

QString fixedFileName(PictureSlot slot)
{
    switch (slot) {
    case PictureSlot::Logo: return QStringLiteral("logo.gif");
    case PictureSlot::Logo2: return QStringLiteral("logo2.gif");
    case PictureSlot::Signature: return QStringLiteral("ttd.gif");
    case PictureSlot::Stamp: return QStringLiteral("ttd2.gif");
    case PictureSlot::Extra: return QStringLiteral("lain.gif");
    case PictureSlot::Background1:
    case PictureSlot::Background2: break;
    }
    return QString();
}

const QStringList &reservedNames()
{
    // The five fixed pictures, the placeholder photo and the main window's wallpaper.
    static const QStringList names = {
        QStringLiteral("logo.gif"), QStringLiteral("logo2.gif"), QStringLiteral("ttd.gif"),  QStringLiteral("ttd2.gif"),
        QStringLiteral("lain.gif"), QStringLiteral("temp.jpg"),  QStringLiteral("latar.jpg")};
    return names;
}

bool isReservedName(const QString &name)
{
    return reservedNames().contains(name.trimmed(), Qt::CaseInsensitive);
}

void loadFixedPictures(DesignerSurface &s, const PictureReader &read)
{
    const QString images = AppPaths::imagesFolder() + QLatin1Char('/');
    for (PictureSlot slot :
         {PictureSlot::Logo, PictureSlot::Signature, PictureSlot::Logo2, PictureSlot::Extra, PictureSlot::Stamp})
        element(s, slot).setPicture(read(images + fixedFileName(slot), slot));
}

void loadBackground(CardElement &background, const QString &storedName)
{
    const QString path = fileInFolder(AppPaths::imagesFolder(), storedName);
    background.setPicture(path.isEmpty() ? QImage() : imaging::PictureCheck::readFile(path));
}

namespace {
bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}
} // namespace

QString backgroundTargetName(int face, const QString &sourcePath, const QString &otherFaceName)
{
    // A name the loaders take back as it is: no separators, no blanks around it.
    QString name = QFileInfo(sourcePath).fileName().trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    const QString prefix = QStringLiteral("latar%1_").arg(face);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = prefix + QStringLiteral("gambar");
    const QString images = AppPaths::imagesFolder() + QLatin1Char('/');
    auto taken = [&](const QString &candidate) {
        if (isReservedName(candidate))
            return true;
        const bool otherUsesIt = candidate.compare(otherFaceName.trimmed(), Qt::CaseInsensitive) == 0;
        return otherUsesIt && !sameFile(sourcePath, images + candidate);
    };
    while (taken(name))
        name.prepend(prefix);
    return name;
}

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
    // A dot name that no loader looks for, in the target's own folder, so the rename stays on one file system.
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open()) {
        m_error = file.errorString();
        return;
    }
    const QString staged = file.fileName();
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0 &&
                         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                             QFileDevice::ReadOther);
    if (!written)
        m_error = file.error() != QFileDevice::NoError ? file.errorString() : qt_error_string(errno);
    file.close();
    if (m_error.isEmpty() && file.error() != QFileDevice::NoError)
        m_error = file.errorString();
    if (m_error.isEmpty())
        m_staged = staged;
    else
        QFile::remove(staged);
}

StagedPicture::~StagedPicture()
{
    if (m_placed)
        undo();
    else if (!m_staged.isEmpty())
        QFile::remove(m_staged);
}

namespace {
// A name beside `path` that nothing has yet, for the old file while the new one is placed.
QString freeNameBeside(const QString &path, QString *error)
{
    const QFileInfo info(path);
    QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                           QStringLiteral(".lama.XXXXXX"));
    if (!reserve.open()) {
        *error = reserve.errorString();
        return QString();
    }
    const QString name = reserve.fileName();
    reserve.close();
    QFile::remove(name); // link(2) needs a name that does not exist
    return name;
}
} // namespace

QString StagedPicture::place()
{
    if (!m_error.isEmpty())
        return m_error;
    if (m_staged.isEmpty() || m_placed)
        return QString();
    const QByteArray target = QFile::encodeName(m_target);
    const QFileInfo existing(m_target);
    // A regular file (or a link) is kept aside under a second name, so the target
    // never goes missing; anything else (a folder) makes the rename fail below.
    if (existing.isSymLink() || existing.isFile()) {
        QString reason;
        m_old = freeNameBeside(m_target, &reason);
        if (m_old.isEmpty())
            return reason;
        if (::link(target.constData(), QFile::encodeName(m_old).constData()) != 0) {
            // A file system without hard links: a copy does as well.
            QFile old(m_target);
            if (!old.copy(m_old)) {
                reason = old.errorString();
                QFile::remove(m_old);
                m_old.clear();
                return reason;
            }
        }
    }
    // rename(2) replaces the target in one step; QFile::rename would refuse an existing target.
    if (::rename(QFile::encodeName(m_staged).constData(), target.constData()) != 0) {
        const QString reason = qt_error_string(errno);
        if (!m_old.isEmpty())
            QFile::remove(m_old);
        m_old.clear();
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

void StagedPicture::undo()
{
    if (!m_placed)
        return;
    const QByteArray target = QFile::encodeName(m_target);
    if (!m_old.isEmpty())
        ::rename(QFile::encodeName(m_old).constData(), target.constData());
    else
        ::unlink(target.constData());
    m_old.clear();
    m_staged.clear();
    m_placed = false;
}

} // namespace CardPictures
