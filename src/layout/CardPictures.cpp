/*
 * Maps picture slots to the designer's elements and to their fixed file names, and loads the fixed
 * pictures and backgrounds from the images folder through a caller-supplied reader. It scales
 * decoded pictures down for display. It also picks a file name for a new background that clashes
 * neither with the reserved names nor with the other face's file.
 */
#include "layout/CardPictures.h"

#include "data/Files.h"
#include "imaging/standin/StdPicture.h"
#include "layout/DesignerSurface.h"
#include "platform/AppPaths.h"

#include <QFileInfo>
#include <QPainter>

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
    // Reached only for a value outside the enum; it falls back to the logo element.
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
    // Names are trimmed first, so " LOGO.GIF " counts as reserved.
    return reservedNames().contains(name.trimmed(), Qt::CaseInsensitive);
}

QImage shownImage(imaging::standin::StdPicture &picture)
{
    QSize size = picture.pixelSize();
    if (picture.isEmpty() || size.isEmpty())
        return {};
    const QSize most = shownAtMost();
    // A picture is scaled only when both sides exceed 640. Expanding keeps the smaller side at
    // 640, so 4000×3000 becomes 853×640, while 1000×300 keeps its size.
    if (size.width() > most.width() && size.height() > most.height())
        size = size.scaled(most, Qt::KeepAspectRatioByExpanding);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // Filled with transparency first, so the transparent areas of the picture stay see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    picture.render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

void loadFixedPictures(DesignerSurface &s, const PictureReader &read)
{
    const QString images = AppPaths::imagesFolder() + QLatin1Char('/');
    for (PictureSlot slot :
         {PictureSlot::Logo, PictureSlot::Signature, PictureSlot::Logo2, PictureSlot::Extra, PictureSlot::Stamp})
        element(s, slot).setPicture(read(images + fixedFileName(slot), slot));
}

void loadBackground(DesignerSurface &s, PictureSlot face, const QString &storedName, const PictureReader &read)
{
    const QString path = fileInFolder(AppPaths::imagesFolder(), storedName);
    // An empty path from fileInFolder clears the picture without calling the reader.
    element(s, face).setPicture(path.isEmpty() ? QImage() : read(path, face));
}

namespace {
bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    // Canonical paths resolve links and relative parts. An empty one means the first file does not
    // exist, and that never counts as the same file.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}
} // namespace

QString backgroundTargetName(int face, const QString &sourcePath, const QString &otherFaceName)
{
    // A name the loaders take back as it is: no separators, no blanks around it.
    QString name = QFileInfo(sourcePath).fileName().trimmed();
    // fileName strips only the separators that QFileInfo splits on; any remaining backslash
    // becomes an underscore.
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
    // The prefix is added again on each clash. For face 1, logo.gif becomes latar1_logo.gif. If
    // the other face already keeps that name for a different file, it becomes
    // latar1_latar1_logo.gif.
    while (taken(name))
        name.prepend(prefix);
    return name;
}

} // namespace CardPictures
