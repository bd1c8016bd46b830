#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace imaging {

// JPEG through libjpeg itself, with the work it does counted where it does it: its progress
// monitor ends the decode past a number of scans and past a budget of coefficient blocks
// decoded (scan by scan, arithmetic coding weighted for its cost), and the compressed bytes
// it is to go through are weighed before the first scan. No second parser estimates the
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
    // The work of a decode, in units of what one Huffman-coded block of a DC scan costs the
    // decoder, summed over every scan: each block of a scan weighs as its scan does
    // (scanWeight), every block of a file of several scans once more for the pass that turns
    // its kept coefficients into pixels, and the compressed bytes their own. A 24 MP colour
    // photo in libjpeg's progressive script weighs about 17 million, baseline about 5.
    static constexpr qint64 MaxWork = qint64(20) * 1000 * 1000;
    // An arithmetic-coded block costs the decoder about this many Huffman-coded ones.
    static constexpr int ArithmeticWeight = 3;
    // Compressed bytes cost work of their own (a noisy scan has many bits a block): one unit
    // for this many bytes, counted for the whole file before the first scan.
    static constexpr int BytesPerUnit = 4;
    // The pass from kept coefficients to pixels, per block.
    static constexpr int OutputWeight = 4;
    // One block of a scan: a DC scan 1; an AC scan 1 and a share of its band (the coefficients
    // it may decode), a refinement's share eight times a first pass's: it reads a correction
    // bit for every coefficient already set, and over noise nearly all are; a sequential scan
    // as a first pass over the whole band. Times ArithmeticWeight for arithmetic coding.
    static constexpr qint64 scanWeight(bool arithmetic, int ss, int se, int ah)
    {
        const qint64 band = ss == 0 ? 0 : se - ss + 1;
        const qint64 weight = ah > 0 ? 1 + band / 8 : 1 + band / 32;
        return weight * (arithmetic ? ArithmeticWeight : 1);
    }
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
