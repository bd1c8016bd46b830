/*
 * Refuses icon-directory files, those starting with either of the two four-byte signatures
 * checked, whose little-endian image count at byte 4 exceeds PictureCaps::MaxIconImages, returning
 * the user message; anything else returns empty.
 */
#include "imaging/PictureWork.h"

#include "imaging/PictureCaps.h"

#include <QtEndian>

namespace imaging {

QString PictureWork::excess(const QByteArray &bytes)
{
    if ((bytes.startsWith(QByteArray("\0\0\1\0", 4)) || bytes.startsWith(QByteArray("\0\0\2\0", 4))) &&
        bytes.size() >= 6) {
        const int images = qFromLittleEndian<quint16>(bytes.constData() + 4);
        if (images > PictureCaps::MaxIconImages)
            return QStringLiteral("berkas ikon ini memuat %1 gambar (paling banyak %2)")
                .arg(images)
                .arg(PictureCaps::MaxIconImages);
    }
    return {};
}

} // namespace imaging
