/*
 * Stores each drawing as one file made of a head built from the key and the program version, a
 * little-endian packed length, the qCompress-packed pixels, and a SHA-256 of everything before it.
 * write builds that file, replaces it in one step, then prunes the folder by age. read rebuilds
 * the expected head from the key and checks size bounds, the head, the hash and the lengths before
 * unpacking; it deletes any file that fails a check.
 */
#include "imaging/standin/DrawingFiles.h"

#include "platform/Version.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>

namespace imaging::standin {

namespace {

constexpr char Magic[8] = {'Z', 'L', 'V', 'D', 'R', 'A', 'W', '1'};
constexpr qsizetype HashBytes = 32;
constexpr qsizetype MaxVersionBytes = 64;
const QString Suffix = QStringLiteral(".pixels");

void appendLe32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void appendLe64(QByteArray &out, quint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

// Copies the double's exact bit pattern, so views that differ in any bit give different heads and
// names.
quint64 bitsOf(double v)
{
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The part of a file before its pixels: everything that must match the key.
QByteArray head(const DrawingFiles::Key &key)
{
    QByteArray out(Magic, sizeof Magic);
    // The version is cut to 64 bytes and written after its length, so the fields after it are
    // always found at a known offset.
    const QByteArray version = Version::number().toUtf8().left(MaxVersionBytes);
    appendLe32(out, quint32(version.size()));
    out += version;
    appendLe64(out, quint64(key.bytes));
    out += key.content;
    appendLe32(out, quint32(key.size.width()));
    appendLe32(out, quint32(key.size.height()));
    for (double v : {key.view.left(), key.view.top(), key.view.right(), key.view.bottom()})
        appendLe64(out, bitsOf(v));
    return out;
}

bool validKey(const DrawingFiles::Key &key)
{
    // The content must be a full 32-byte digest. The pixel count is capped at 64 Mi, so pixelBytes
    // stays within 256 MiB and fits the int cast in write.
    return key.content.size() == HashBytes && key.bytes > 0 && key.size.width() > 0 && key.size.height() > 0 &&
           qint64(key.size.width()) * key.size.height() <= qint64(64) * 1024 * 1024;
}

// Removes the oldest drawings while the folder holds more than its share.
void prune(const QString &folder, const QString &keep)
{
    QDir dir(folder);
    // QDir::Time lists newest first and Reversed flips that, so the loop below removes the oldest
    // files first.
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*") + Suffix}, QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed);
    qint64 total = 0;
    for (const QFileInfo &f : files)
        total += f.size();
    for (const QFileInfo &f : files) {
        if (total <= DrawingFiles::MaxFolderBytes)
            break;
        // The file just written is never removed, even when it alone is over the limit.
        if (f.fileName() == keep)
            continue;
        if (QFile::remove(f.absoluteFilePath()))
            total -= f.size();
    }
}

} // namespace

QString DrawingFiles::fileName(const Key &key)
{
    QString name = QString::fromLatin1(key.content.toHex()) + QLatin1Char('-') + QString::number(key.bytes) +
                   QLatin1Char('-') + QString::number(key.size.width()) + QLatin1Char('x') +
                   QString::number(key.size.height());
    // The whole view (0,0,1,1) adds nothing to the name. Any other view, such as (0,0,0.5,1), adds
    // 16 hex digits of the hash of its four coordinates' bits.
    if (key.view != QRectF(0, 0, 1, 1)) {
        QByteArray view;
        for (double v : {key.view.left(), key.view.top(), key.view.right(), key.view.bottom()})
            appendLe64(view, bitsOf(v));
        name += QLatin1Char('-') + QString::fromLatin1(sha256(view).toHex().left(16));
    }
    return name + Suffix;
}

QImage DrawingFiles::read(const QString &folder, const Key &key)
{
    if (folder.isEmpty() || !validKey(key))
        return {};
    const QString path = QDir(folder).filePath(fileName(key));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray expectedHead = head(key);
    const qint64 pixelBytes = qint64(key.size.width()) * key.size.height() * 4;
    // Compressed pixels never take much more room than the pixels themselves.
    const qint64 most = expectedHead.size() + 4 + 4 + pixelBytes + pixelBytes / 500 + 1024 + HashBytes;
    // Deletes the file so that a bad one is not read again, then returns a null image.
    auto refuse = [&] {
        file.close();
        QFile::remove(path);
        return QImage();
    };
    // The smallest file is the head, the length, qCompress's 4-byte prefix and the hash. For
    // example, a 100x100 key allows 40000 pixel bytes plus 80 + 1024 bytes of slack.
    if (file.size() > most || file.size() < expectedHead.size() + 4 + 4 + HashBytes)
        return refuse();
    const QByteArray data = file.read(most);
    if (data.size() != file.size() || file.error() != QFileDevice::NoError)
        return refuse();
    const qsizetype body = data.size() - HashBytes;
    // A matching head ties the file to this key and version. The trailing hash covers everything
    // before it, so a cut or altered file fails here.
    if (!data.startsWith(expectedHead) || sha256(data.left(body)) != data.mid(body))
        return refuse();
    const qsizetype at = expectedHead.size();
    const quint32 packedSize = qFromLittleEndian<quint32>(data.constData() + at);
    // The stored length must span every byte between its field and the hash, and must hold at
    // least the 4-byte prefix read next.
    if (qint64(packedSize) != body - at - 4 || packedSize < 4)
        return refuse();
    const QByteArray packed = data.mid(at + 4, packedSize);
    // qCompress puts the unpacked length first (big-endian): it must be the pixels' length.
    if (qFromBigEndian<quint32>(packed.constData()) != quint64(pixelBytes))
        return refuse();
    const QByteArray pixels = qUncompress(packed);
    if (pixels.size() != pixelBytes)
        return refuse();
    QImage image(key.size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.bytesPerLine() != key.size.width() * 4)
        return {};
    std::memcpy(image.bits(), pixels.constData(), size_t(pixelBytes));
    return image;
}

bool DrawingFiles::write(const QString &folder, const Key &key, const QImage &pixels)
{
    // Only unpadded premultiplied ARGB32 of the key's size is stored, which is what read rebuilds.
    if (folder.isEmpty() || !validKey(key) || pixels.size() != key.size ||
        pixels.format() != QImage::Format_ARGB32_Premultiplied || pixels.bytesPerLine() != key.size.width() * 4)
        return false;
    if (!QDir().mkpath(folder))
        return false;
    QByteArray data = head(key);
    const QByteArray packed = qCompress(pixels.constBits(), int(pixels.sizeInBytes()), 1);
    if (packed.isEmpty())
        return false;
    appendLe32(data, quint32(packed.size()));
    data += packed;
    // The hash is taken after the length and the packed pixels are appended, so it covers every
    // byte of the file before itself.
    data += sha256(data);
    const QString name = fileName(key);
    QSaveFile file(QDir(folder).filePath(name));
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file in
    // place.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return false;
    prune(folder, name);
    return true;
}

} // namespace imaging::standin
