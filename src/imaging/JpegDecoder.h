#pragma once

#include "imaging/DoorTypes.h"
#include "imaging/PictureBytes.h"
#include "imaging/standin/ImageHeaders.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace imaging {

// JPEG through libjpeg itself, one of the decoders the plan asks (PicturePlan.h): its header
// read once, the memory a decode holds at a scale, and a decode as planned.
//
// The header read walks the file's segments once, from its start to its end, without decoding
// any: it counts them and their tables, reads the first JFIF block's density and the first
// EXIF block's orientation, and sums from the scans' headers the passes the scans make over
// the blocks (the pre-count). A file whose scans go over its blocks more often than any common
// encoder's do is refused there. Then libjpeg reads the header, once: the decoder it started
// is handed to the decode of the same bytes. While it decodes, libjpeg's progress monitor
// counts the same passes as the decoder makes them and ends a decode past the same line; a
// test holds its count within the header's over every file the tests make, so that it stops
// only a file whose bytes the pre-count could not follow. Reentrant: nothing is kept beyond a
// call but what a header hands to its decode.
class JpegDecoder
{
public:
    struct Started; // libjpeg as it stands after reading a header

    struct Header
    {
        DecoderRefusal refused; // no JPEG, a damaged header, components no picture is made of,
                                // too many segments or scans, too much work
        QSize size;             // as stored
        // The orientation tag's value, 1 to 8: a tag of one SHORT in the first EXIF block;
        // 1 for none or any other.
        int tag = 1;
        std::optional<standin::ImageHeaders::Resolution> density; // of the first JFIF block
        int components = 0;
        bool progressive = false;
        bool arithmetic = false;
        // The passes of the scans over the blocks, as the pre-count finds them, and the most
        // the file's blocks allow (refused past it).
        qint64 passes = 0;
        qint64 passesAllowed = 0;
        // What a decode of several scans holds until its last one: the coefficients of every
        // block (none for one interleaved scan, decoded a row of blocks at a time).
        qint64 coefficientBytes = 0;
        // libjpeg after reading this header, taken by the first decode of the same bytes; a
        // decode that finds it taken, or of other bytes, reads the header again.
        std::shared_ptr<Started> started;
    };
    // The header of bytes in memory or read from their file as the decoder asks (PictureBytes):
    // the walk reads a window at a time, so that a file holds none of itself in memory.
    static Header readHeader(const PictureBytes &bytes);
    // The memory a decode at 1/scale (1, 2, 4 or 8) holds at once: the coefficients, the
    // decoded pixels, and the strip a picture turned by the tag `turn` (1: as stored) is
    // decoded through.
    static qint64 workingBytes(const Header &header, int scale, int turn);

    struct Result
    {
        DecoderRefusal refused; // damaged, too many scans, too much work, or out of memory
        // RGB32, or Grayscale8 for one component; at 1/scale, turned as the tag `turn` asks.
        QImage image;
        int scans = 0;     // scans begun
        qint64 passes = 0; // the scans' passes over the blocks, counted by the monitor
    };
    // Decodes bytes whose header this is at 1/scale, turned by the orientation tag `turn`
    // (2 to 8; 1 as stored); a refused header gives its refusal.
    static Result decode(const PictureBytes &bytes, const Header &header, int scale, int turn);

    // The monitor's bounds. libjpeg's own progressive script writes 10 scans (6 for grey),
    // cameras and phones write one, drawing programs up to about a dozen.
    static constexpr int MaxScans = 24;
    // Scans that go over the blocks of one component: libjpeg's script reads the brightness
    // in 6 (its first DC scan, four AC scans, the DC refinement), colour components in fewer.
    static constexpr int MaxScansPerComponent = 8;

    // The passes of all scans over a block, each scan weighed by scanWeight(), may come to
    // PassesPerBlock (Huffman) or PassesPerBlockArithmetic: in libjpeg's progressive script
    // (cjpeg -progressive, ImageMagick, most editors) the brightness takes 14 (99 in arithmetic
    // coding), its colour 8 (66), a sequential file 1 (32). Past it: scans refining every
    // coefficient bit by bit, the same band read again and again, which cost the decoder their
    // passes however few bytes they hold. What a file's bytes and pixels cost is what the
    // standard decoder spends on them, and its memory is weighed by the door.
    static constexpr int PassesPerBlock = 20;
    static constexpr int PassesPerBlockArithmetic = 120;
    // One block of a scan, whatever its bytes: 1; a Huffman refinement walks its band for
    // the coefficients already set, at a unit for 14 of them; arithmetic coding decides on
    // every coefficient of the band however few bytes it takes, at a unit for 2. A sequential
    // scan as a first pass over the whole band.
    static constexpr qint64 scanWeight(bool arithmetic, int ss, int se, int ah)
    {
        const qint64 band = ss == 0 ? 0 : se - ss + 1;
        return arithmetic ? 1 + band / 2 : ah > 0 ? 1 + band / 14 : 1;
    }

    // Segments a file may have (a camera's or a drawing program's write a few dozen), and
    // bytes of tables (Huffman, quantization, arithmetic conditioning) in all of them: each is
    // read and built by the decoder, however many times a file redefines them.
    static constexpr int MaxSegments = 1000;
    static constexpr qint64 MaxTableBytes = 256 * 1024;
};

} // namespace imaging
