#pragma once

#include "imaging/standin/GpImage.h"

#include <QByteArray>
#include <QList>

namespace imaging {

// The frames of an animated PNG (chunks acTL, fcTL, fdAT). A loader keeps one for the
// duration of a PNG load: ParseApngChunks walks the file and fills the frame table,
// BuildApngFrames composes the frames on the canvas and answers an image whose pages are
// the composed frames (held PNG-compressed, decoded when selected), with the frame delays
// (0x5100) and the loop count (0x5101) as property items. Every bound is checked in 64 bits
// and the work is capped, so a crafted file stays a plain PNG instead of costing memory.
class ApngFrames
{
public:
    struct Piece
    {
        qint64 offset = 0; // of the compressed data in the file
        qint64 length = 0;
    };
    struct Frame
    {
        QList<Piece> pieces;
        quint32 delay = 0; // hundredths of a second
        qint64 x = 0, y = 0, width = 0, height = 0;
        quint8 disposeOp = 0;    // 0 none, 1 background, 2 previous
        quint8 blendOp = 0;      // 0 source, 1 over
        bool controlled = false; // its fcTL was read
    };

    // Each frame is composed and kept compressed at some 0.25 ms of processor time even when
    // tiny; the pixels decoded and composed over all frames cost some 15 ms a megabyte.
    static constexpr quint32 MaxFrames = PictureCaps::MaxApngFrames;
    // Work a file may ask for: canvas pixels (as 32-bit) and the pixels decoded and
    // composed over all frames together; the composed pages kept compressed.
    static constexpr qint64 MaxCanvasBytes = PictureCaps::MaxDecodedPixels * 4;
    static constexpr qint64 MaxTotalDecodedBytes = qint64(64) * 1024 * 1024;
    static constexpr qint64 MaxKeptBytes = qint64(256) * 1024 * 1024;

    // The declared frame count when the walk reached IEND without damage, else 0.
    quint32 ParseApngChunks(const QByteArray &file, qint64 byteCount, qint32 canvasWidth, qint32 canvasHeight);
    // The composed frames as pages, or null (the picture then stays a plain PNG).
    standin::GpImagePtr BuildApngFrames(standin::GpImage *decoded, const QByteArray &file, qint64 byteCount);
    // Forgets the frame table (after a load).
    void release();

    // CRC-32 of a byte range as PNG stores it, read as a little-endian number.
    static quint32 CheckChunkCrc(const QByteArray &bytes, qint64 start, qint64 count);
    static quint32 ReverseLongBytes(quint32 value);
    // Delay in hundredths from an fcTL's numerator and denominator.
    static quint32 frameDelay(quint16 num, quint16 den);

    // Parser state, readable for tests.
    quint32 declaredFrames() const { return m_declared; }
    quint32 playCount() const { return m_plays; }
    bool defaultImageExcluded() const { return m_defaultExcluded; }
    const QList<Frame> &frames() const { return m_frames; }

private:
    int ReadAnimationControl(const QByteArray &file, qint64 length, qint64 typeOffset, quint32 storedCrc);
    int ReadFrameControl(const QByteArray &file, qint64 length, qint64 typeOffset, quint32 storedCrc);
    int ReadFrameData(const QByteArray &file, qint64 length, qint64 typeOffset, quint32 storedCrc);
    QByteArray framePng(const QByteArray &file, const Frame &frame) const;

    quint32 m_declared = 0;
    quint32 m_plays = 0;
    qint64 m_firstIdat = 0;
    qint64 m_canvasWidth = 0, m_canvasHeight = 0;
    quint32 m_controls = 0;
    quint32 m_nextSequence = 0;
    bool m_previousDisposal = false;
    bool m_defaultExcluded = false;
    QList<Frame> m_frames;
};

} // namespace imaging
