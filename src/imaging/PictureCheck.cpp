/*
 * Vets a picture before Qt decodes it. A reader's format must be on a short list. A PNG's chunks
 * must fit the file and a GIF's canvas must be within the caps. The declared size must be within
 * the caps, and the file must ask no more work than PictureWork allows. An oversized JPEG gets a
 * scaled decode. readFile runs these checks on a file's bytes and decodes only when they pass.
 * refusalText turns a verdict into the user's message.
 */
#include "imaging/PictureCheck.h"

#include "imaging/PictureCaps.h"
#include "imaging/PictureWork.h"
#include "imaging/standin/ImageHeaders.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace imaging {

namespace {

using standin::ImageHeaders;

// Formats read from outside. Others that Qt's plugins would read (SVG above all, drawn with
// work the file decides) are no picture here.
bool decodedHere(const QByteArray &format)
{
    static const QByteArray formats[] = {"bmp", "gif", "jpeg", "jpg", "png", "tiff", "tif", "ico", "cur", "webp"};
    for (const QByteArray &f : formats)
        if (format == f)
            return true;
    return false;
}

} // namespace

PictureCheck::Result PictureCheck::beforeRead(QImageReader &reader, const QByteArray &bytes)
{
    Result result;
    const QByteArray format = reader.format().toLower();
    // Unknown formats leave with the default verdict, so readFile gives no image.
    if (!decodedHere(format))
        return result;
    if (format == "png" && !ImageHeaders::walkPng(bytes, [](const ImageHeaders::PngChunk &) { return true; }))
        return result; // a chunk that claims more bytes than the file holds
    if (format == "gif") {
        // Readers draw every image on a canvas of the whole screen, whatever the first image says.
        const ImageHeaders::Gif gif = ImageHeaders::readGif(bytes);
        // An empty canvas skips this check.
        if (!gif.canvas.isEmpty() && !PictureCaps::gifCanvasWithinCaps(gif.canvas.width(), gif.canvas.height())) {
            result.verdict = Verdict::TooLarge;
            result.declared = gif.canvas.size();
            return result;
        }
    }
    const QSize size = reader.size();
    // An unreadable or empty declared size also leaves with the default verdict.
    if (!size.isValid() || size.isEmpty())
        return result;
    result.declared = size;
    // Set before the checks below, so every early return after this reports too large with the
    // declared size.
    result.verdict = Verdict::TooLarge;
    if (!PictureCaps::withinCaps(size.width(), size.height(), PictureCaps::bytesPerPixel(reader.imageFormat())))
        return result;
    result.excess = PictureWork::excess(bytes);
    if (!result.excess.isEmpty()) {
        result.verdict = Verdict::TooMuchWork;
        return result;
    }
    // For an 8000 x 6000 picture, 48,000,000 pixels exceed 4096 x 3072 = 12,582,912. At d = 2 it
    // is 4000 x 3000 = 12,000,000, so d is 2.
    const int d = PictureCaps::decodeDivisor(size.width(), size.height());
    if (d > 1) {
        // Only a JPEG reader that can scale is given a smaller decode. A PNG of that size stays
        // refused as too large.
        if ((format != "jpeg" && format != "jpg") || !reader.supportsOption(QImageIOHandler::ScaledSize))
            return result;
        // Rounds up, so 8001 wide at d = 2 becomes 4001.
        reader.setScaledSize(QSize((size.width() + d - 1) / d, (size.height() + d - 1) / d));
    }
    result.verdict = Verdict::Fits;
    return result;
}

QImage PictureCheck::readFile(const QString &path, Result *why, QByteArray *read)
{
    Result ignored;
    Result &result = why ? *why : ignored;
    // Cleared first, so the caller never keeps a verdict from an earlier call.
    result = Result{};
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    // Reads one byte past the limit, so a file above MaxFileBytes shows by its size and is
    // refused.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (bytes.isEmpty() || bytes.size() > MaxFileBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Lets the reader stand the picture upright by its orientation tag.
    reader.setAutoTransform(true);
    result = beforeRead(reader, bytes);
    if (!result)
        return {};
    QImage image = reader.read();
    // The bytes go back to the caller only when an image came out of them.
    if (read && !image.isNull())
        *read = bytes;
    return image;
}

QString PictureCheck::tooLargeText(const QSize &declared, const QString &file)
{
    return QStringLiteral("Gambar terlalu besar (%1 x %2 titik) dan tidak dibuka, gambar tidak diganti:\n%3")
        .arg(declared.width())
        .arg(declared.height())
        .arg(file);
}

QString PictureCheck::refusalText(const Result &result, const QString &file)
{
    if (result.verdict == Verdict::TooLarge)
        return tooLargeText(result.declared, file);
    if (result.verdict == Verdict::TooMuchWork)
        return QStringLiteral("Gambar tidak dibuka karena %1; gambar tidak diganti:\n%2").arg(result.excess, file);
    return {};
}

} // namespace imaging
