/*
 * Saves a picture to a file as GIF, JPEG or PNG through one shared PicSave, and reports the
 * outcome as an Error holding a code, a source and a text. SavePicture checks its arguments and
 * converts the picture to 32-bit RGB. It then checks that the target's folder exists and encodes
 * the bytes in memory: GIF through giflib in encodeGif, the others through QImageWriter. It hands
 * those bytes to PictureFiles::replaceWithPicture. An empty encoding is an encode failure, and a
 * default Error means the file was written.
 */
#include "students/PicSave.h"

#include "students/PictureFiles.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

#include <gif_lib.h>

#include <memory>
#include <vector>

namespace {
constexpr int kGenericError = 2;                     // the status of an encoder that could not write
constexpr qint32 kPathNotFound = qint32(0x80070003); // the code of a folder that does not exist

// giflib's output callback appends each block to the QByteArray passed as user data and reports
// the whole length as written.
int writeToBuffer(GifFileType *gif, const GifByteType *bytes, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), length);
    return length;
}

// Deleter for encodeGif's handle, so every early return still closes the encoder.
struct CloseGif
{
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};
} // namespace

PicSave &PicSave::instance()
{
    static PicSave shared;
    return shared;
}

QByteArray PicSave::encodeGif(const QImage &picture)
{
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8);
    if (indexed.isNull())
        return {};
    QList<QRgb> table = indexed.colorTable();
    // Smallest depth whose palette holds the table, at least 1: a 5-colour table gives 3 bits and
    // is padded with black to 8 entries.
    int bits = 1;
    while ((1 << bits) < table.size())
        ++bits;
    table.resize(1 << bits, qRgb(0, 0, 0));
    std::vector<GifColorType> colours(table.size());
    for (qsizetype i = 0; i < table.size(); ++i)
        colours[size_t(i)] =
            GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])), GifByteType(qBlue(table[i]))};

    QByteArray out;
    int error = 0;
    std::unique_ptr<GifFileType, CloseGif> gif(EGifOpen(&out, writeToBuffer, &error));
    if (!gif)
        return {};
    // Freed right after the two descriptors, whether or not they were written.
    ColorMapObject *map = GifMakeMapObject(int(colours.size()), colours.data());
    if (!map)
        return {};
    const bool ok = EGifPutScreenDesc(gif.get(), indexed.width(), indexed.height(), bits, 0, map) == GIF_OK &&
                    EGifPutImageDesc(gif.get(), 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    GifFreeMapObject(map);
    if (!ok)
        return {};
    for (int y = 0; y < indexed.height(); ++y)
        if (EGifPutLine(gif.get(), const_cast<GifPixelType *>(indexed.constScanLine(y)), indexed.width()) != GIF_OK)
            return {};
    // Released first so the deleter does not close it again; its result decides whether `out` is
    // returned.
    if (EGifCloseFile(gif.release(), &error) != GIF_OK)
        return {};
    return out;
}

PicSave::Error PicSave::SavePicture(const QImage &StdPicture, const QString &FileName, int Format, int JpegQualityPct)
{
    // The quality range is checked for every format, not only JPEG.
    if (StdPicture.isNull() || Format < Gif || Format > Png || JpegQualityPct < 1 || JpegQualityPct > 100)
        return Error{InvalidArgument, QStringLiteral("Zelvano"), QStringLiteral("Invalid procedure call or argument")};

    QImage bitmap = StdPicture.convertToFormat(QImage::Format_RGB32);
    if (bitmap.isNull())
        return Error{BitmapFailed, QStringLiteral("PicSave"),
                     QStringLiteral("GdipCreateBitmapFromHBITMAP error %1").arg(kGenericError)};

    // A missing folder is told before anything is encoded.
    if (!QFileInfo(QFileInfo(FileName).absolutePath()).isDir())
        return Error{StreamFailed, QStringLiteral("PicSave"),
                     QStringLiteral("SHCreateStreamOnFile error %1").arg(kPathNotFound)};

    QByteArray bytes;
    if (Format == Gif) {
        bytes = encodeGif(bitmap);
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, Format == Jpeg ? "jpeg" : "png");
        if (Format == Jpeg)
            writer.setQuality(JpegQualityPct);
        if (!writer.write(bitmap))
            bytes.clear();
    }
    const auto encodeFailed = [] {
        return Error{EncodeFailed, QStringLiteral("PicSave"),
                     QStringLiteral("GdipSaveImageToStream error %1").arg(kGenericError)};
    };
    if (bytes.isEmpty())
        return encodeFailed();
    // Written under a hidden name and read back whole before it takes the file's name.
    static const QByteArray formats[] = {"gif", "jpeg", "png"};
    const Result<bool> written = PictureFiles::replaceWithPicture(FileName, bytes, formats[Format], bitmap.size());
    if (written)
        return Error{};
    // A file the folder does not let be made, as opening the stream fails; the rest fails in the save.
    using SystemReason::Cause;
    const Cause cause = written.cause();
    if (cause == Cause::NoPermission || cause == Cause::NotFound || cause == Cause::ReadOnly || cause == Cause::InUse)
        return Error{StreamFailed, QStringLiteral("PicSave"),
                     QStringLiteral("SHCreateStreamOnFile error %1").arg(kPathNotFound)};
    return encodeFailed();
}
