#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace imaging {

// JPEG through libjpeg itself, with the work it does counted where it does it: its progress
// monitor ends the decode past a number of scans and past a budget of work (blocks and
// compressed bytes, scan by scan, each weighted for what its kind of scan costs), and the
// same work is summed from the scans' headers and coded bytes before the first scan. No second parser estimates the
// cost beside the decoder, so no arrangement of the file's bytes can disagree with it.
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
    struct Result
    {
        Outcome outcome = Outcome::NotJpeg;
        QImage image; // RGB32, or Grayscale8 for one component; upright when asked
        Header header;
        int scans = 0;   // scans begun
        qint64 work = 0; // work units counted
        QString why;     // for the refusals of work: what the file asks for, in words

        // The orientation tag's value the picture was turned by (1: as stored).
        int orientation = 1;
    };
    // Chooses the 1/1, 1/2, 1/4 or 1/8 scale to decode at from the declared size (turned as
    // the orientation tag asks when `upright`); 0 refuses the size.
    using ScaleChooser = std::function<int(const Header &)>;

    static Result decode(const QByteArray &bytes, const ScaleChooser &chooseScale, bool upright);
    // The header alone (an empty size for none the decoder reads).
    static Header header(const QByteArray &bytes);
    // The memory a decode at the scale chosen holds at once, from the header alone: the
    // coefficients of every block for a file of several scans (kept until the last one), the
    // decoded pixels, and the strip a turned picture is decoded through. 0 for no JPEG header.
    static qint64 workingBytes(const QByteArray &bytes, const ScaleChooser &chooseScale);

    // The monitor's bounds. libjpeg's own progressive script writes 10 scans (6 for grey),
    // cameras and phones write one, drawing programs up to about a dozen.
    static constexpr int MaxScans = 24;
    // Scans that go over the blocks of one component: libjpeg's script reads the brightness
    // in 6 (its first DC scan, four AC scans, the DC refinement), colour components in fewer.
    static constexpr int MaxScansPerComponent = 8;
    // The work of a decode, in units of what one compressed byte of a sequential Huffman-coded
    // scan costs the decoder (about 10 ns): each scan's compressed bytes and its blocks, each at
    // its scan's weight; every block once more for the pass that makes pixels of it, and again
    // for a file of several scans, whose coefficients are all cleared, kept and read back; and
    // the whole file once, read. Weighed so that the dearest file within the budget costs the
    // whole process under a second on a busy machine. A camera's 24 MP baseline photo at
    // quality 95 weighs about 25 million (4:2:0) to 41 million (4:4:4), decoded at 1/2; in
    // libjpeg's progressive script a 12 MP one 48 million (4:2:0), a 16 MP one at quality 90
    // 51 million. Past the budget: the 16 MP one at quality 92 and more (59 million at 95), a 12 MP
    // progressive 4:4:4 one (78 million, 0.75 s of the decoder's own) and every 24 MP
    // progressive one (a second and more).
    static constexpr qint64 MaxWork = qint64(53) * 1000 * 1000;
    // The whole file's bytes, read and passed over: one unit for this many.
    static constexpr int BytesPerUnit = 4;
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
    // The pass from coefficients to pixels, per block decoded at full size; divided by the
    // scale the pixel cap brings the picture to (PictureCaps::decodeDivisor).
    static constexpr int OutputWeight = 26;
    // Each block of a file of several scans, cleared, kept and read back.
    static constexpr int KeptWeight = 42;
    // A file of several scans keeps the coefficients of every block until its last scan, and
    // the decoder clears and goes over all of them: no more than a 21 MP photo in libjpeg's
    // progressive script takes (a 12 MP one takes 36 MB).
    static constexpr qint64 MaxCoefficientBytes = qint64(64) * 1024 * 1024;

    // Segments a file may have (a camera's or a drawing program's write a few dozen), and
    // bytes of tables (Huffman, quantization, arithmetic conditioning) in all of them: each is
    // read and built by the decoder, however many times a file redefines them.
    static constexpr int MaxSegments = 1000;
    static constexpr qint64 MaxTableBytes = 256 * 1024;

    // Whether a JPEG of `totalBytes` whose start is `head` is refused for its work before the
    // rest is read: its compressed bytes alone are too many for any coding, its segments too
    // many (when `head` is the whole file), or its scans need too many coefficients. False
    // when `head` does not hold the whole header.
    static bool refusedFromItsStart(const QByteArray &head, qint64 totalBytes, QString *why);

    // For the tests only: with the monitor off, the decode runs to its end, whatever it costs.
    static void setMonitorEnabled(bool on);
};

} // namespace imaging
