/*
 * Reads the animation chunks of a PNG and turns its frames into the pages of one image.
 * ParseApngChunks resets the state and walks the chunks after the signature. It checks each
 * animation chunk's CRC and the sequence numbers shared by fcTL and fdAT, and records for each
 * frame its rectangle, delay, disposal, blending and the file offsets of its compressed data.
 * BuildApngFrames then rebuilds each frame as a standalone PNG, decodes it, composes it onto a
 * canvas and stores the canvas after each frame as a re-encoded PNG page. A failed check answers 0
 * or null. Parse must run before Build, on the same file bytes.
 */
#include "imaging/ApngFrames.h"

#include "imaging/PngDecoder.h"
#include "imaging/standin/ImageHeaders.h"
#include "imaging/standin/Win32Math.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

namespace imaging {

using standin::GpImage;
using standin::GpImagePtr;
using standin::ImageHeaders;
using standin::roundHalfEven;

namespace {

quint32 be32(const QByteArray &d, qint64 at)
{
    return qFromBigEndian<quint32>(d.constData() + at);
}

quint16 be16(const QByteArray &d, qint64 at)
{
    return qFromBigEndian<quint16>(d.constData() + at);
}

// A PNG chunk: a four-byte big-endian length, the type, the data, and a CRC over the type and data
// but not the length. An IEND without data comes to 12 bytes.
QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray out(8, '\0');
    qToBigEndian(quint32(data.size()), out.data());
    memcpy(out.data() + 4, type, 4);
    out += data;
    QByteArray crc(4, '\0');
    qToBigEndian(ImageHeaders::pngCrc(out.constData() + 4, out.size() - 4), crc.data());
    return out + crc;
}

QByteArray encodePage(const QImage &canvas)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(50); // a middle zlib level: pages are written once, read when selected
    // An empty array on failure, which BuildApngFrames refuses.
    return writer.write(canvas) ? out : QByteArray();
}

// Each frame through the decoder and the limits of every PNG from outside.
QImage decodePng(const QByteArray &png)
{
    return PngDecoder::decode(png);
}

} // namespace

quint32 ApngFrames::ReverseLongBytes(quint32 value)
{
    // Reverses the byte order: 0x11223344 becomes 0x44332211.
    return qbswap(value);
}

quint32 ApngFrames::CheckChunkCrc(const QByteArray &bytes, qint64 start, qint64 count)
{
    // A range outside the bytes answers 0 without reading anything.
    if (start < 0 || count < 0 || start + count > bytes.size())
        return 0;
    // Swapped so that it equals the stored CRC bytes read little-endian in ParseApngChunks, on any
    // host.
    return ReverseLongBytes(ImageHeaders::pngCrc(bytes.constData() + start, count));
}

quint32 ApngFrames::frameDelay(quint16 num, quint16 den)
{
    // A denominator of 0 counts as 100, following APNG's rule. Example: num 150 with den 1000
    // gives 15.0, which is 15 hundredths.
    if (den == 0 || den == 100)
        return num;
    if (den == 1000)
        return quint32(roundHalfEven(num / 10.0));
    // Other denominators: num 1 with den 30 gives 1 / 0.3 = 3.33, which rounds to 3. Halves go to
    // the even neighbour, so num 25 with den 1000 gives 2.
    const double hundredths = den / 100.0;
    if (hundredths == 0)
        return num;
    return quint32(roundHalfEven(num / hundredths));
}

void ApngFrames::release()
{
    *this = ApngFrames();
}

int ApngFrames::ReadAnimationControl(const QByteArray &file, qint64 length, qint64 typeOffset, quint32 storedCrc)
{
    // Only the first acTL counts; a second one, or one shorter than its 8 bytes, is damage.
    if (m_declared != 0 || length < 8)
        return 1;
    // The CRC covers the four type bytes and the chunk's data.
    if (CheckChunkCrc(file, typeOffset, 4 + length) != storedCrc)
        return 1;
    const quint32 frames = be32(file, typeOffset + 4);
    // Fewer than two frames is no animation.
    if (frames < 2 || frames > MaxFrames)
        return 1;
    m_declared = frames;
    m_frames.resize(frames); // a record filled by an earlier fcTL stays
    // The play count is read as signed, and a negative count becomes 0. Only a nonzero count
    // becomes a loop item later.
    const qint32 plays = qint32(be32(file, typeOffset + 8));
    m_plays = plays < 0 ? 0 : quint32(plays);
    return 0;
}

int ApngFrames::ReadFrameControl(const QByteArray &file, qint64 length, qint64 typeOffset, quint32 storedCrc)
{
    // 26 bytes: sequence, width, height, x and y at 4 each, the delay's numerator and denominator
    // at 2 each, then dispose and blend at 1 each.
    if (length < 26)
        return 1;
    if (CheckChunkCrc(file, typeOffset, 4 + length) != storedCrc)
        return 1;
    const qint64 data = typeOffset + 4;
    const quint32 sequence = be32(file, data);
    // Sequence numbers run across fcTL and fdAT together, starting at 0. Before any acTL the table
    // holds only the slot made by ParseApngChunks, so one fcTL may come first.
    if (sequence != m_nextSequence || m_controls >= quint32(m_frames.size()))
        return 1;
    Frame &f = m_frames[m_controls];
    // Signed 32-bit fields, summed in 64 bits so that no sum wraps past a check.
    const qint64 width = qint32(be32(file, data + 4));
    const qint64 height = qint32(be32(file, data + 8));
    const qint64 x = qint32(be32(file, data + 12));
    const qint64 y = qint32(be32(file, data + 16));
    // Each rectangle must lie within the canvas: on a canvas 100 wide, x 90 with width 20 reaches
    // 110 and is refused.
    if (width < 1 || x < 0 || x + width > m_canvasWidth || height < 1 || y < 0 || y + height > m_canvasHeight)
        return 1;
    // Counters advance only once every check has passed.
    ++m_controls;
    m_nextSequence = sequence + 1;
    f.width = width;
    f.height = height;
    f.x = x;
    f.y = y;
    f.delay = frameDelay(be16(file, data + 20), be16(file, data + 22));
    // Stored as read. BuildApngFrames acts only on a disposal of 1 or 2, and treats every blend
    // other than 0 as drawing over.
    f.disposeOp = quint8(file[data + 24]);
    f.blendOp = quint8(file[data + 25]);
    f.controlled = true;
    if (f.disposeOp == 2)
        m_previousDisposal = true;
    return 0;
}

int ApngFrames::ReadFrameData(const QByteArray &file, qint64 length, qint64 typeOffset, quint32 storedCrc)
{
    // An fdAT counts only after an acTL, at least one fcTL and the first IDAT.
    if (m_declared == 0 || m_controls == 0 || m_firstIdat == 0 || length < 4)
        return 1;
    if (CheckChunkCrc(file, typeOffset, 4 + length) != storedCrc)
        return 1;
    const quint32 sequence = be32(file, typeOffset + 4);
    if (sequence != m_nextSequence)
        return 1;
    m_nextSequence = sequence + 1;
    // The piece skips the type and the four-byte sequence number, so it is four bytes shorter than
    // the chunk's data.
    m_frames[m_controls - 1].pieces.append({typeOffset + 8, length - 4});
    return 0;
}

quint32 ApngFrames::ParseApngChunks(const QByteArray &file, qint64 byteCount, qint32 canvasWidth, qint32 canvasHeight)
{
    release();
    m_canvasWidth = canvasWidth;
    m_canvasHeight = canvasHeight;
    // Slot 0 is the default image, which an fcTL read before the first IDAT describes.
    m_frames.resize(1);
    const qint64 end = qMin<qint64>(byteCount, file.size());
    // The eight-byte signature is skipped, not checked here.
    qint64 pos = 8;
    while (true) {
        if (pos + 8 > end)
            return 0;
        const quint32 length = be32(file, pos);
        // A chunk spans 12 bytes plus its data: length, type, data and CRC. An IEND at pos
        // therefore needs pos + 12 to be within the end.
        if (length > 0x7FFFFFFFu || pos + 12 + qint64(length) > end)
            return 0;
        const QByteArray type = file.mid(pos + 4, 4);
        // The stored CRC bytes read as a little-endian number, as CheckChunkCrc answers them.
        const quint32 storedCrc = qFromLittleEndian<quint32>(file.constData() + pos + 8 + length);
        int damage = 0;
        if (type == "IEND") {
            // The walk ends with the declared count, which is 0 when no acTL was read.
            return m_declared;
        } else if (type == "acTL") {
            damage = ReadAnimationControl(file, length, pos + 4, storedCrc);
        } else if (type == "fcTL") {
            damage = ReadFrameControl(file, length, pos + 4, storedCrc);
        } else if (type == "IDAT") {
            if (m_declared < 2)
                return 0;
            // A next sequence number of 1 means one fcTL came before this IDAT, so the still image
            // is frame 0 and every IDAT adds a piece to it. Otherwise the still image is not part
            // of the animation.
            if (m_nextSequence == 1)
                m_frames[0].pieces.append({pos + 8, qint64(length)});
            else
                m_defaultExcluded = true;
            // The first IDAT bounds the chunks framePng copies and gates every fdAT.
            if (m_firstIdat == 0)
                m_firstIdat = pos;
        } else if (type == "fdAT") {
            damage = ReadFrameData(file, length, pos + 4, storedCrc);
        }
        if (damage)
            return 0;
        pos += qint64(length) + 12;
    }
}

QByteArray ApngFrames::framePng(const QByteArray &file, const Frame &frame) const
{
    // A fresh file: the chunks before the image data (less the animation's own), the
    // header sized to the frame, the frame's pieces as image data, and an end.
    QByteArray png = file.left(8);
    qint64 pos = 8;
    // Every chunk before the image data is copied except the animation chunks, so a palette placed
    // before the data carries over.
    while (pos < m_firstIdat) {
        const quint32 length = be32(file, pos);
        const QByteArray type = file.mid(pos + 4, 4);
        if (type == "IHDR" && length >= 8) {
            QByteArray header = file.mid(pos + 8, length);
            // Width and height are the first eight bytes of IHDR, and chunk() computes a new CRC
            // over them.
            qToBigEndian(quint32(frame.width), header.data());
            qToBigEndian(quint32(frame.height), header.data() + 4);
            png += chunk("IHDR", header);
        } else if (type != "acTL" && type != "fcTL" && type != "fdAT") {
            png += file.mid(pos, 12 + qint64(length));
        }
        pos += 12 + qint64(length);
    }
    for (const Piece &piece : frame.pieces)
        png += chunk("IDAT", file.mid(piece.offset, piece.length));
    png += chunk("IEND", {});
    return png;
}

GpImagePtr ApngFrames::BuildApngFrames(GpImage *decoded, const QByteArray &file, qint64)
{
    if (m_declared < 2 || m_frames.size() != qsizetype(m_declared) || m_firstIdat == 0)
        return nullptr;
    // A 500 × 400 canvas comes to 800,000 bytes.
    const qint64 canvasBytes = m_canvasWidth * m_canvasHeight * 4;
    if (canvasBytes <= 0 || canvasBytes > MaxCanvasBytes)
        return nullptr;
    qint64 work = 0;
    for (const Frame &f : std::as_const(m_frames)) {
        if (!f.controlled || f.pieces.isEmpty())
            return nullptr; // a declared frame without its control or data cannot be shown
        // Each frame costs its own pixels plus a whole canvas: ten 100 × 100 frames on a 200 × 200
        // canvas add 10 × (40,000 + 160,000) = 2,000,000 bytes.
        work += f.width * f.height * 4 + canvasBytes;
        if (work > MaxTotalDecodedBytes)
            return nullptr;
    }

    QImage canvas(int(m_canvasWidth), int(m_canvasHeight), QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return nullptr;
    canvas.fill(Qt::transparent);
    QList<QByteArray> pages;
    qint64 kept = 0;
    for (qsizetype i = 0; i < m_frames.size(); ++i) {
        const Frame &f = m_frames[i];
        int dispose = f.disposeOp;
        // The first frame has nothing before it to restore, so disposal to the previous canvas
        // becomes clearing to the background.
        if (i == 0 && dispose == 2)
            dispose = 1;
        // Nothing is drawn after the last frame, so its disposal is skipped.
        if (i == m_frames.size() - 1)
            dispose = 0;

        QImage image;
        // Frame 0 reuses the already decoded still picture when that picture belongs to the
        // animation; every other frame is rebuilt and decoded.
        if (i == 0 && !m_defaultExcluded && decoded)
            image = decoded->pixels();
        else
            image = decodePng(framePng(file, f));
        // A decoded frame smaller than its rectangle is refused. A larger one is cropped by the
        // source rectangle below.
        if (image.isNull() || image.width() < f.width || image.height() < f.height)
            return nullptr;

        const QRect rect(int(f.x), int(f.y), int(f.width), int(f.height));
        QImage saved;
        if (dispose == 2)
            saved = canvas.copy(0, rect.y(), canvas.width(), rect.height());
        {
            QPainter p(&canvas);
            // Blend 0 replaces the pixels, alpha included; any other blend draws over them.
            p.setCompositionMode(f.blendOp == 0 ? QPainter::CompositionMode_Source
                                                : QPainter::CompositionMode_SourceOver);
            p.drawImage(rect, image, QRect(0, 0, rect.width(), rect.height()));
        }
        // Encoded after drawing and before disposal, so each page shows the frame as it is
        // displayed.
        const QByteArray page = encodePage(canvas);
        kept += page.size();
        // The compressed pages of all frames together are held to MaxKeptBytes.
        if (page.isEmpty() || kept > MaxKeptBytes)
            return nullptr;
        pages.append(page);
        if (dispose == 1 || dispose == 2) {
            QPainter p(&canvas);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            if (dispose == 1)
                p.fillRect(rect, Qt::transparent);
            else
                p.drawImage(QPoint(0, rect.y()), saved);
        }
    }

    QList<GpImage::PropertyItem> items;
    // Four bytes per frame, each a little-endian delay in hundredths: three frames take 12 bytes.
    GpImage::PropertyItem delays{GpImage::PropertyTagFrameDelay, quint32(m_frames.size() * 4), 4, {}};
    delays.value.resize(m_frames.size() * 4);
    for (qsizetype i = 0; i < m_frames.size(); ++i)
        qToLittleEndian(m_frames[i].delay, delays.value.data() + i * 4);
    items.append(delays);
    if (m_plays > 0) {
        GpImage::PropertyItem loop{GpImage::PropertyTagLoopCount, 2, 3, QByteArray(2, '\0')};
        // Only the low 16 bits are kept: 70,000 plays is stored as 4,464.
        qToLittleEndian(quint16(m_plays & 0xFFFF), loop.value.data());
        items.append(loop);
    }
    return GpImage::fromPages(pages, canvas.size(), items);
}

} // namespace imaging
