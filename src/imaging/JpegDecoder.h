#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace imaging {

// JPEG through libjpeg itself. What a decode will cost is found once, before the first scan,
// by the plan: the header as the decoder reads it, and from the file's segments, its scans'
// headers and their coded bytes, the passes the scans make over the blocks and the bytes they
// decode (the pre-count). A file whose scans go over its blocks more often than any common
// encoder's do is refused there. While it decodes, libjpeg's progress monitor counts the same
// units as the decoder meets them and ends a decode past the same line; a test holds its
// count within the plan's over every file the tests make, so that it stops only a file whose
// bytes the pre-count could not follow.
class JpegDecoder
{
public:
    enum class Outcome {
        Picture,
        NotJpeg,  // no JPEG header the decoder reads
        Damaged,  // an error, or a warning (a file cut short, bad data inside)
        TooLarge, // the size chooser refused the declared size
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
        // Picture when the file may be decoded; else why not (no JPEG, damaged header, too
        // large, too many scans, too much work).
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
        // The work of the decode at that scale, in the monitor's units, as the pre-count finds
        // it; and of it, the passes of the scans over the blocks, with the most the file's
        // blocks allow (refused past it).
        qint64 work = 0;
        qint64 passes = 0;
        qint64 passesAllowed = 0;
    };
    struct Result
    {
        Outcome outcome = Outcome::NotJpeg;
        QImage image; // RGB32, or Grayscale8 for one component; turned as asked
        Header header;
        int scans = 0;     // scans begun
        qint64 work = 0;   // work units counted by the monitor
        qint64 passes = 0; // of them, the scans' passes over the blocks
        QString why;       // for the refusals of work: what the file asks for, in words

        // The orientation tag's value the picture was turned by (1: as stored).
        int orientation = 1;
    };

    // `orientation` is the orientation tag's value (2 to 8) to turn the picture by, 1 to keep it
    // as stored: the caller reads the tag once, through ImageHeaders::jpegOrientation, and the
    // decoder keeps no EXIF block of its own.
    static Plan plan(const QByteArray &bytes, const ScaleChooser &chooseScale, int orientation);
    // Decodes as planned (a plan made of these bytes); a plan that refuses gives its refusal.
    static Result decode(const QByteArray &bytes, const Plan &plan);
    static Result decode(const QByteArray &bytes, const ScaleChooser &chooseScale, int orientation);
    // The header alone (an empty size for none the decoder reads).
    static Header header(const QByteArray &bytes);

    // The monitor's bounds. libjpeg's own progressive script writes 10 scans (6 for grey),
    // cameras and phones write one, drawing programs up to about a dozen.
    static constexpr int MaxScans = 24;
    // Scans that go over the blocks of one component: libjpeg's script reads the brightness
    // in 6 (its first DC scan, four AC scans, the DC refinement), colour components in fewer.
    static constexpr int MaxScansPerComponent = 8;

    // The work of a decode, in units of what one compressed byte of a sequential Huffman-coded
    // scan costs the decoder (about 10 ns): each scan's compressed bytes and its passes over
    // blocks, each at its scan's weight; every block once more for the pass that makes pixels
    // of it, and again for a file of several scans, whose coefficients are all cleared, kept
    // and read back; and the whole file once, read.
    //
    // What a file may ask: its bytes cost what they cost (a byte is at most 5 units in Huffman
    // coding, 14 in arithmetic coding), and so do its pixels, once; what no encoder writes is
    // scans that go over the same blocks again and again. The passes of all scans over a block,
    // weighed as below, may come to PassesPerBlock (Huffman) or PassesPerBlockArithmetic: in
    // libjpeg's progressive script (cjpeg -progressive, ImageMagick, most editors) the
    // brightness takes 14 (99 in arithmetic coding), its colour 8 (66), a sequential file 1
    // (32). Past it: scans refining every coefficient bit by bit, the same band read again and
    // again, which cost the decoder their passes however few bytes they hold.
    static constexpr int PassesPerBlock = 20;
    static constexpr int PassesPerBlockArithmetic = 120;
    // One compressed byte of a scan: a sequential scan 1; a progressive first pass 2 (its
    // bits are spread over more blocks and bands); a refinement 5 (a correction bit for each
    // coefficient already set, decoded one by one); arithmetic coding 14 (each of a byte's
    // many binary decisions decoded on its own).
    static constexpr int scanByteWeight(bool arithmetic, bool progressive, int ah)
    {
        return arithmetic ? 14 : !progressive ? 1 : ah > 0 ? 5 : 2;
    }
    // One block of a scan, whatever its bytes: 1; a Huffman refinement walks its band for
    // the coefficients already set, at a unit for 14 of them; arithmetic coding decides on
    // every coefficient of the band however few bytes it takes, at a unit for 2. A sequential
    // scan as a first pass over the whole band.
    static constexpr qint64 scanWeight(bool arithmetic, int ss, int se, int ah)
    {
        const qint64 band = ss == 0 ? 0 : se - ss + 1;
        return arithmetic ? 1 + band / 2 : ah > 0 ? 1 + band / 14 : 1;
    }
    // The whole file's bytes, read and passed over: one unit for this many.
    static constexpr int BytesPerUnit = 4;
    // The pass from coefficients to pixels, per block decoded at full size; divided by the
    // scale it is decoded at.
    static constexpr int OutputWeight = 26;
    // Each block of a file of several scans, cleared, kept and read back.
    static constexpr int KeptWeight = 42;
    // A file of several scans keeps the coefficients of every block until its last scan: no
    // more than a colour picture at the largest size a door takes (8192 x 8192), every
    // component whole, needs (a 24 MP photo in libjpeg's progressive script takes 72 MB).
    static constexpr qint64 MaxCoefficientBytes = qint64(8192) * 8192 * 3 * 2;

    // Segments a file may have (a camera's or a drawing program's write a few dozen), and
    // bytes of tables (Huffman, quantization, arithmetic conditioning) in all of them: each is
    // read and built by the decoder, however many times a file redefines them.
    static constexpr int MaxSegments = 1000;
    static constexpr qint64 MaxTableBytes = 256 * 1024;

    // Whether a JPEG of `totalBytes` whose start is `head` is refused before the rest is read:
    // its segments before the first scan too many, or its scans need too many coefficients.
    // False when `head` does not hold the whole header. The scans themselves are counted by
    // the plan, once.
    static bool refusedFromItsStart(const QByteArray &head, qint64 totalBytes, QString *why);
};

} // namespace imaging
