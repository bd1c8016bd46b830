#include "students/PhotoImport.h"

#include "data/Files.h"
#include "students/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PhotoImport {

namespace {
const QStringList pictureExtensions{QStringLiteral(".bmp"), QStringLiteral(".gif"), QStringLiteral(".jpg"),
                                    QStringLiteral(".jpeg"), QStringLiteral(".png")};

bool sameBytes(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 chunk = 64 * 1024;
    while (!first.atEnd()) {
        const QByteArray left = first.read(chunk);
        if (left.isEmpty() || left != second.read(chunk))
            return false;
    }
    return second.atEnd();
}
} // namespace

QString extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot).toLower();
}

bool isPictureName(const QString &fileName)
{
    return pictureExtensions.contains(extensionOf(fileName));
}

QString targetPath(const QString &fileName)
{
    return photoFilePath(fileName.left(fileName.size() - extensionOf(fileName).size()));
}

Result<QStringList> pictureFiles(const QString &folder)
{
    const QFileInfo info(folder);
    const QString shown = QDir::toNativeSeparators(folder);
    if (!info.isDir())
        return Result<QStringList>::failure(QStringLiteral("Folder tidak ditemukan: %1").arg(shown));
    const QDir dir(folder);
    if (!info.isReadable() || !info.isExecutable())
        return Result<QStringList>::failure(QStringLiteral("Folder tidak dapat dibaca: %1").arg(shown));
    QStringList pictures;
    for (const QString &name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted))
        if (isPictureName(name))
            pictures.append(name);
    return pictures;
}

Result<Outcome> importPicture(const QString &folder, const QString &fileName)
{
    const Result<QString> target = photoFor(folder, fileName);
    if (!target)
        return Result<Outcome>::failure(target);
    const Result<Read> read = readFor(QDir(folder).filePath(fileName), *target);
    if (!read)
        return Result<Outcome>::failure(read);
    return write(*read, *target);
}

Result<QString> photoFor(const QString &folder, const QString &fileName)
{
    const QString target = targetPath(fileName);
    // The photo's name must be the file's own name: a name the photo rule would
    // change (blanks around it) could otherwise land on another student's photo.
    const QString base = fileName.left(fileName.size() - extensionOf(fileName).size());
    if (QFileInfo(target).fileName() == QStringLiteral(".jpg") || photoFileName(base) != base + QStringLiteral(".jpg"))
        return Result<QString>::failure(
            QStringLiteral("Nama file tidak dapat dipakai untuk foto: %1 (nama file harus tepat NIS siswa, tanpa spasi "
                           "di awal atau akhir)")
                .arg(QDir::toNativeSeparators(QDir(folder).filePath(fileName))));
    return target;
}

Result<Read> readFor(const QString &source, const QString &target)
{
    if (QFileInfo(target).isFile() && sameBytes(source, target))
        return Read{Outcome::AlreadyThere, {}};
    // Through the photo folder's door: at most its bytes, the picture decoded no larger than
    // the photo it becomes needs.
    const Result<QImage> picture = PictureFiles::load(source, imaging::Door::PhotoFolder);
    if (!picture)
        return Result<Read>::failure(picture);
    return Read{Outcome::Saved, *picture};
}

Result<Outcome> write(const Read &read, const QString &target)
{
    if (read.outcome == Outcome::AlreadyThere)
        return Outcome::AlreadyThere;
    const Result<bool> saved = PictureFiles::save(read.picture, target, PictureFiles::Format::Jpeg);
    if (!saved)
        return Result<Outcome>::failure(saved);
    return Outcome::Saved;
}

QString summary(int imported, const QStringList &refused)
{
    if (refused.isEmpty())
        return QStringLiteral("Foto Berhasil di import");
    constexpr int namedAtMost = 10;
    QString text = imported == 0 ? QStringLiteral("Tidak ada foto yang berhasil di import")
                                 : QStringLiteral("%1 foto berhasil di import").arg(imported);
    text += QStringLiteral(", %1 file tidak di import:").arg(refused.size());
    for (const QString &name : refused.mid(0, namedAtMost))
        text += QLatin1Char('\n') + name;
    if (refused.size() > namedAtMost)
        text += QStringLiteral("\ndan %1 file lainnya").arg(refused.size() - namedAtMost);
    return text;
}

} // namespace PhotoImport
