#include "students/PictureFiles.h"

#include "platform/AppPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace PictureFiles {

namespace {
constexpr int jpegQuality = 90;

QImage flattenOnWhite(const QImage &picture)
{
    if (!picture.hasAlphaChannel())
        return picture;
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.setDevicePixelRatio(picture.devicePixelRatio());
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, picture);
    p.end();
    return flat;
}
} // namespace

Result<QImage> load(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return Result<QImage>::failure(QStringLiteral("File tidak ditemukan: %1").arg(QDir::toNativeSeparators(path)));
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true); // Paste's scratch file is a bitmap named .jpg
    QImage image = reader.read();
    if (image.isNull())
        return Result<QImage>::failure(
            QStringLiteral("Gambar tidak dapat dibaca: %1 (%2)").arg(QDir::toNativeSeparators(path), reader.errorString()));
    return image;
}

Result<bool> save(const QImage &picture, const QString &path, Format format)
{
    if (picture.isNull())
        return Result<bool>::failure(QStringLiteral("Tidak ada gambar untuk disimpan"));
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return Result<bool>::failure(QStringLiteral("Folder tidak dapat dibuat: %1").arg(info.absolutePath()));

    // Encode in memory first, so a picture that cannot be encoded never opens the file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == Format::Jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("bmp"));
    if (format == Format::Jpeg)
        writer.setQuality(jpegQuality);
    if (!writer.write(format == Format::Jpeg ? flattenOnWhite(picture) : picture))
        return Result<bool>::failure(QStringLiteral("Gambar tidak dapat disimpan: %1").arg(writer.errorString()));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Result<bool>::failure(
            QStringLiteral("Gambar tidak dapat disimpan ke %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return true;
}

QString placeholderPath()
{
    return AppPaths::file(QStringLiteral("images/temp.jpg"));
}

} // namespace PictureFiles
