// Pictures from the program's resources: bitmaps, icons and cursors kept without their file
// headers are rebuilt as whole files and loaded like any file.
#include "imaging/stdPicEx2.h"

#include "imaging/ResourceFiles.h"
#include "imaging/RuntimeError.h"

#include <QFile>

namespace imaging {

namespace {

constexpr qint32 ResourceNotFound = 326;
constexpr qint32 RtCursor = 1, RtBitmap = 2, RtIcon = 3, GroupOffset = 11;

} // namespace

QByteArray stdPicEx2::readQtResource(const QVariant &id, qint32 type)
{
    QFile file(QStringLiteral(":/res/%1/%2").arg(type).arg(id.toString()));
    if (id.toString().isEmpty() || !file.open(QIODevice::ReadOnly))
        throw RuntimeError(ResourceNotFound);
    return file.readAll();
}

PicturePtr stdPicEx2::LoadResPictureEx(const QVariant &resId, qint32 resType, qint32 manageStyle, qint32 *imageDpi,
                                       qint32 iconIndex, qint32 iconCx, qint32 iconCy, qint32 iconDepth)
{
    if (resType < 0 || resType > 2 || !m_resourceReader)
        return nullptr;
    QByteArray file;
    if (resType == 0) {
        try {
            file = ResourceFiles::bitmapFile(m_resourceReader(resId, RtBitmap));
        } catch (const RuntimeError &) {
            return nullptr;
        }
    } else {
        const bool cursor = resType == 2;
        const qint32 imageType = cursor ? RtCursor : RtIcon;
        QByteArray group;
        try {
            group = m_resourceReader(resId, imageType + GroupOffset);
        } catch (const RuntimeError &) {
            return nullptr;
        }
        if (group.size() < 6)
            return nullptr;
        // From here on a missing or short image is the caller's to hear of.
        QList<QByteArray> images;
        for (const ResourceFiles::GroupEntry &entry : ResourceFiles::groupEntries(group))
            images.append(m_resourceReader(QVariant(int(entry.imageId)), imageType));
        file = ResourceFiles::iconFile(group, images, cursor);
    }
    return LoadPictureEx(file, manageStyle, false, imageDpi, 0x80000005, iconIndex, iconCx, iconCy, iconDepth);
}

} // namespace imaging
