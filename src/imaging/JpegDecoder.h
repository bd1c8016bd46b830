#pragma once

#include "imaging/PictureBytes.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace imaging {

// JPEG through libjpeg itself. What a decode will cost is found once, before the first scan,
// by the plan: the header as the decoder reads it, the memory the decode holds at the scale
// chosen, and from the file's segments and its scans' headers the passes the scans make over
// the blocks (the pre-count). A file whose scans go over its blocks more often than any common
// encoder's do is refused there. While it decodes, libjpeg's progress monitor counts the same
// passes as the decoder makes them and ends a decode past the same line; a test holds its
// count within the plan's over every file the tests make, so that it stops only a file whose
// bytes the pre-count could not follow. Reentrant: a plan and a decode keep nothing beyond
// their own call.
class JpegDecoder
{
public:
    enum class Outcome {
        Picture,
        NotJpeg,  // no JPEG header the decoder reads
        Damaged,  // an error, or a warning (a file cut short, bad data inside)
        Unusable, // the scale chooser refused the header (components no picture is made of)
        TooManyScans,
        TooMuchWork,
        OutOfMemory // the decoder's buffers or the picture's could not be had
    };
    struct Header
    {
        QSize size;
        int components = 0;
        bool progressive = false;
        bool arithmetic = false;
    };
    // Chooses the 1/1, 1/2, 1/4 or 1/8 scale to decode at from the size as shown (turned by the
    // orientation asked for); 0 refuses the size.
    using ScaleChooser = std::function<int(const Header &)>;

    // What a file is and what decoding it takes, found once from its header and its segments,
    // before any scan is decoded.
    struct Plan
    {
        // Picture when the file may be decoded; else why not (no JPEG, damaged header, no
        // picture made of its components, too many scans, too much work).
        Outcome outcome = Outcome::NotJpeg;
        QString why;   // for the refusals of work: what the file asks for, in words
        Header header; // as stored
        // The orientation tag's value the picture is turned by (1: as stored).
        int orientation = 1;
        QSize shown; // the size as shown: the stored one, turned for orientations 5 to 8
        int scale = 0;
        // The memory the decode holds at once: the coefficients of every block for a file of
        // several scans (kept until the last one), the decoded pixels, and the strip a turned
        // picture is decoded through.
        qint64 workingBytes = 0;
        // The passes of the scans over the blocks, as the pre-count finds them, and the most
        // the file's blocks allow (refused past it).
        qint64 passes = 0;
        qint64 passesAllowed = 0;
    };
    struct Result
    {
        Outcome outcome = Outcome::NotJpeg;
        QImage image; // RGB32, or Grayscale8 for one component; turned as asked
        Header header;
        int scans = 0;     // scans begun
        qint64 passes = 0; // the scans' passes over the blocks, counted by the monitor
        QString why;       // for the refusals of work: what the file asks for, in words

        // The orientation tag's value the picture was turned by (1: as stored).
        int orientation = 1;
    };

    // `orientation` is the orientation tag's value (2 to 8) to turn the picture by, 1 to keep it
    // as stored: the caller reads the tag once, through ImageHeaders::jpegOrientation, and the
    // decoder keeps no EXIF block of its own.
    static Plan plan(const QByteArray &bytes, const ScaleChooser &chooseScale, int orientation);
    // The same of bytes in memory or read from their file as the decoder asks (PictureBytes):
    // the pre-count walks the file a window at a time, and the decode reads it a buffer at a
    // time, so that a file decoded holds none of itself in memory.
    static Plan plan(const PictureBytes &bytes, const ScaleChooser &chooseScale, int orientation);
    // Decodes as planned (a plan made of these bytes); a plan that refuses gives its refusal.
    static Result decode(const QByteArray &bytes, const Plan &plan);
    static Result decode(const PictureBytes &bytes, const Plan &plan);
    static Result decode(const QByteArray &bytes, const ScaleChooser &chooseScale, int orientation);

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

    // Whether a JPEG whose start is `head` is refused before the rest is read: its segments or
    // tables before the first scan too many. The scans themselves are counted by the plan, once.
    static bool refusedFromItsStart(const QByteArray &head, QString *why);
};

} // namespace imaging
