#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

namespace imaging::standin {

// Metafile drawings kept on disk, one file each, so that a drawing the helper made once is
// not made again after the program restarts. A file names, and holds, the hash (SHA-256)
// and length of the metafile bytes it was drawn from, the size and part drawn and the
// program's version, and ends with a hash of all it holds: a file that is cut, damaged,
// made by another version or for other bytes is never used (and is removed), and the drawing
// is made again.
class DrawingFiles
{
public:
    struct Key
    {
        QByteArray content; // SHA-256 of the metafile bytes
        qint64 bytes = 0;   // their length
        QSize size;
        QRectF view;
        bool operator==(const Key &o) const
        {
            return content == o.content && bytes == o.bytes && size == o.size && view == o.view;
        }
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.content, key.bytes, key.size.width(), key.size.height());
        }
    };

    // The kept drawing for `key` in `folder`; null when there is none that can be trusted.
    static QImage read(const QString &folder, const Key &key);
    // Keeps `pixels` (premultiplied ARGB32 of key.size) for `key`, replacing the file in one
    // step; then the oldest files go while the folder holds more than MaxFolderBytes.
    static bool write(const QString &folder, const Key &key, const QImage &pixels);

    static QString fileName(const Key &key);
    static constexpr qint64 MaxFolderBytes = qint64(64) * 1024 * 1024;
};

} // namespace imaging::standin
