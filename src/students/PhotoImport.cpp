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
    const QString source = QDir(folder).filePath(fileName);
    const QString target = targetPath(fileName);
    // The photo's name must be the file's own name: a name the photo rule would
    // change (blanks around it) could otherwise land on another student's photo.
    const QString base = fileName.left(fileName.size() - extensionOf(fileName).size());
    if (QFileInfo(target).fileName() == QStringLiteral(".jpg") || photoFileName(base) != base + QStringLiteral(".jpg"))
        return Result<Outcome>::failure(
            QStringLiteral("Nama file tidak dapat dipakai untuk foto: %1 (nama file harus tepat NIS siswa, tanpa spasi "
                           "di awal atau akhir)")
                .arg(QDir::toNativeSeparators(source)));
    if (QFileInfo(target).isFile() && sameBytes(source, target))
        return Outcome::AlreadyThere;
    // Through the photo folder's door: at most its bytes, the picture decoded no larger than
    // the photo it becomes needs.
    const Result<QImage> picture = PictureFiles::load(source, imaging::Door::PhotoFolder);
    if (!picture)
        return Result<Outcome>::failure(picture.message());
    const Result<bool> saved = PictureFiles::save(*picture, target, PictureFiles::Format::Jpeg);
    if (!saved)
        return Result<Outcome>::failure(saved);
    return Outcome::Saved;
}

} // namespace PhotoImport
