#include "imaging/JpegDecoder.h"

#include "imaging/FreshPicture.h"
#include "imaging/Orientation.h"
#include "imaging/PictureBytes.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

#include <jerror.h>
#include <jpeglib.h>

namespace imaging {

// What a header read hands to its decode (HeldSession below).
struct JpegDecoder::Started
{
    virtual ~Started() = default;
};

namespace {

// Bytes of a segment's body the pre-count reads at once: a scan's header of every component a
// file may list (1 + 2 x 255 + 3), and a frame's of four.
constexpr qint64 SegmentHeadBytes = 1024;

// Why the decoder stopped, set by the error manager or the progress monitor before they jump.
enum class Stop { None, Error, Scans, Work };

// Everything one decode keeps in libjpeg's reach: plain data only, since the error manager
// and the monitor leave through longjmp.
struct Session
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    Stop stop;
    int warnings;
    bool monitored;
    int lastScan;
    int componentScans[MAX_COMPONENTS];
    JDIMENSION lastRow;
    qint64 rowCost;
    // The scans' passes over blocks so far, and the most the file's blocks allow.
    qint64 passes;
    qint64 passesAllowed;
};

// A picture's bytes handed to the decoder as it asks for them: in memory all at once, a file's
// a buffer at a time (libjpeg's own sources do the same from a stdio file). At the end it is
// given an end marker and warned (a file cut short), as its memory source does.
constexpr size_t SourceBufferBytes = 64 * 1024;

struct ByteSource
{
    jpeg_source_mgr manager;
    const PictureBytes *bytes;
    qint64 position; // of the next byte handed over
    JOCTET *buffer;  // a file's
};

void initSource(j_decompress_ptr) {}

void termSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo)
{
    auto *source = reinterpret_cast<ByteSource *>(cinfo->src);
    const PictureBytes &bytes = *source->bytes;
    qint64 n = 0;
    if (bytes.inMemory() && source->position < bytes.size()) {
        n = bytes.size() - source->position;
        source->manager.next_input_byte =
            reinterpret_cast<const JOCTET *>(bytes.start().constData()) + source->position;
        source->position += n;
    } else if (!bytes.inMemory()) {
        n = bytes.readAt(source->position, source->buffer, qint64(SourceBufferBytes));
        source->manager.next_input_byte = source->buffer;
        if (n > 0)
            source->position += n;
    }
    if (n <= 0) {
        WARNMS(cinfo, JWRN_JPEG_EOF);
        static const JOCTET end[2] = {0xFF, JPEG_EOI};
        source->manager.next_input_byte = end;
        n = 2;
    }
    source->manager.bytes_in_buffer = size_t(n);
    return TRUE;
}

// Segments the decoder passes over (EXIF blocks, profiles, comments) are not read at all.
void skipInput(j_decompress_ptr cinfo, long count)
{
    auto *source = reinterpret_cast<ByteSource *>(cinfo->src);
    if (count <= 0)
        return;
    if (size_t(count) <= source->manager.bytes_in_buffer) {
        source->manager.next_input_byte += count;
        source->manager.bytes_in_buffer -= size_t(count);
        return;
    }
    source->position += qint64(count) - qint64(source->manager.bytes_in_buffer);
    source->manager.bytes_in_buffer = 0;
    if (source->position > source->bytes->size())
        fillInput(cinfo);
}

// A session whose decoder is let go however the read or decode ends (also when it was never
// made: libjpeg lets go of a struct it has not set up as of nothing).
struct OwnedSession
{
    Session s{};
    ByteSource source{};
    PictureBytes bytes; // what the source reads
    std::unique_ptr<JOCTET[]> buffer;
    OwnedSession() = default;
    OwnedSession(const OwnedSession &) = delete;
    OwnedSession &operator=(const OwnedSession &) = delete;
    ~OwnedSession() { jpeg_destroy_decompress(&s.cinfo); }
};

Session *sessionOf(j_common_ptr cinfo)
{
    return static_cast<Session *>(cinfo->client_data);
}

void errorExit(j_common_ptr cinfo)
{
    Session *s = sessionOf(cinfo);
    if (s->stop == Stop::None)
        s->stop = Stop::Error;
    std::longjmp(s->jump, 1);
}

// A warning is damage the decoder would go on over (data cut short, bytes that are no
// marker, a bad code): the file is not whole, and the decode ends there. Warnings about
// labels only (a newer JFIF revision, an unknown Adobe transform code, a bad ICC profile)
// leave the picture whole, and the decode goes on as any viewer's does.
void emitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    switch (cinfo->err->msg_code) {
    case JWRN_JFIF_MAJOR:
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC: return;
    default: break;
    }
    Session *s = sessionOf(cinfo);
    ++s->warnings;
    s->stop = Stop::Error;
    std::longjmp(s->jump, 1);
}

void outputMessage(j_common_ptr) {}

QString scansRefusal(bool inAll)
{
    return inAll ? QStringLiteral("berkas JPEG ini terdiri atas lebih dari %1 scan").arg(JpegDecoder::MaxScans)
                 : QStringLiteral("berkas JPEG ini membaca satu komponen warna dalam lebih dari %1 scan")
                       .arg(JpegDecoder::MaxScansPerComponent);
}

QString workRefusal()
{
    return QStringLiteral("scan berkas JPEG ini meminta kerja lebih dari batas pembacaan foto");
}

// What one walk over a file's segments finds, before any scan is decoded: what its scans ask,
// summed from their headers as the monitor counts them while the decoder reads, and what the
// first JFIF and EXIF blocks before the first scan say.
struct Walk
{
    QString refusal;   // the segments' or scans' count past a bound, in words; empty when none
    qint64 passes = 0; // the scans' passes over blocks, each of its scan's weight
    int tag = 1;       // the orientation tag of the first EXIF block
    std::optional<standin::ImageHeaders::Resolution> density; // of the first JFIF block
};

// A JFIF block's density (its units, then its two densities), when it names one.
std::optional<standin::ImageHeaders::Resolution> jfifDensity(const uchar *body, qint64 bodyLength)
{
    if (bodyLength < 12 || std::memcmp(body, "JFIF\0", 5) != 0)
        return std::nullopt;
    const int units = body[7];
    const double x = body[8] << 8 | body[9], y = body[10] << 8 | body[11];
    if ((units != 1 && units != 2) || x <= 0 || y <= 0)
        return std::nullopt;
    const double perInch = units == 2 ? 2.54 : 1.0;
    return standin::ImageHeaders::Resolution{x * perInch, y * perInch};
}

// The segments are counted up to the end of the image, the scans' coded data passed over, and
// every scan's passes over its blocks counted as the decoder makes them: an interleaved scan
// over every MCU of each row of MCUs, a scan of one component over its blocks in whole rows of
// the decoder's MCUs. Before the first scan, the first JFIF block's density and the first EXIF
// block's orientation are read (that block alone is read whole, at most 64 KB). A file that
// gets lost among its bytes is walked up to there and left to the decoder, which warns about
// it, and to the monitor.
Walk walk(const PictureBytes &bytes)
{
    Walk count;
    ByteWindow window(bytes);
    const qint64 n = bytes.size();
    qint64 at = 2, segments = 0, tableBytes = 0;
    struct Component
    {
        int id;
        int h, v;
        qint64 widthInBlocks;
        int scans;
    };
    Component components[4] = {};
    int componentCount = 0, scans = 0;
    bool arithmetic = false, progressive = false, singleScan = false, exif = false;
    qint64 mcusPerRow = 0, mcuRows = 0;
    while (at + 4 <= n) {
        // A segment's marker, its length and as much of its body as a frame or a scan header
        // can hold.
        qint64 available = 0;
        const uchar *d = window.at(at, 4 + SegmentHeadBytes, &available);
        if (!d || available < 4 || d[0] != 0xFF)
            return count;
        const uchar marker = d[1];
        if (marker == 0xFF) { // fill
            ++at;
            continue;
        }
        if (marker == 0xD9) // the end of the image
            return count;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        qint64 length = d[2] << 8 | d[3];
        if (length < 2) {
            // The decoder takes a segment it skips (APPn, COM) of length 0 or 1 as the two bytes
            // of its length, and reads on; any other it refuses as damaged.
            if (!((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE))
                return count;
            length = 2;
        }
        if (++segments > JpegDecoder::MaxSegments) {
            count.refusal =
                QStringLiteral("berkas JPEG ini terdiri atas lebih dari %1 segmen").arg(JpegDecoder::MaxSegments);
            return count;
        }
        if (marker == 0xC4 || marker == 0xDB || marker == 0xCC) {
            tableBytes += length;
            if (tableBytes > JpegDecoder::MaxTableBytes) {
                count.refusal =
                    QStringLiteral("tabel berkas JPEG ini lebih dari %1 KB").arg(JpegDecoder::MaxTableBytes / 1024);
                return count;
            }
        }
        const uchar *body = d + 4;
        const qint64 bodyLength = qMin<qint64>(length - 2, available - 4);
        if (marker == 0xE0 && scans == 0 && !count.density)
            count.density = jfifDensity(body, bodyLength);
        if (marker == 0xE1 && scans == 0 && !exif && length - 2 >= 6 && bodyLength >= 6 &&
            std::memcmp(body, "Exif\0\0", 6) == 0) {
            // The first EXIF block alone is read, as the decoder keeps it: a later one is never
            // a second opinion.
            exif = true;
            QByteArray tiff(qsizetype(length - 2 - 6), Qt::Uninitialized);
            if (bytes.readAt(at + 4 + 6, tiff.data(), tiff.size()) == tiff.size())
                count.tag = standin::ImageHeaders::exifOrientation(tiff);
        }
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC &&
            componentCount == 0 && bodyLength >= 6) {
            arithmetic = marker >= 0xC9;
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            const qint64 height = body[1] << 8 | body[2], width = body[3] << 8 | body[4];
            const int declared = body[5];
            int maxH = 1, maxV = 1;
            for (int i = 0; i < declared && i < 4 && 6 + 3 * i + 2 < bodyLength; ++i) {
                maxH = qMax(maxH, body[7 + 3 * i] >> 4);
                maxV = qMax(maxV, body[7 + 3 * i] & 15);
            }
            for (int i = 0; i < declared && i < 4 && 6 + 3 * i + 2 < bodyLength; ++i) {
                const int h = qMax(1, body[7 + 3 * i] >> 4), v = qMax(1, body[7 + 3 * i] & 15);
                components[componentCount++] = {body[6 + 3 * i], h, v, (width * h + 8 * maxH - 1) / (8 * maxH), 0};
            }
            mcusPerRow = (width + 8 * maxH - 1) / (8 * maxH);
            mcuRows = (height + 8 * maxV - 1) / (8 * maxV);
        }
        if (marker == 0xDA && bodyLength >= 1) {
            const int inScan = body[0];
            if (bodyLength >= 1 + 2 * inScan + 3) {
                const int ss = body[1 + 2 * inScan], se = body[2 + 2 * inScan], ah = body[3 + 2 * inScan] >> 4;
                const qint64 weight = progressive ? JpegDecoder::scanWeight(arithmetic, ss, se, ah)
                                                  : JpegDecoder::scanWeight(arithmetic, 1, 63, 0);
                if (++scans > JpegDecoder::MaxScans) {
                    count.refusal = scansRefusal(true);
                    return count;
                }
                qint64 blocksInMcu = 0, rowBlocks = 0;
                for (int i = 0; i < inScan; ++i)
                    for (int k = 0; k < componentCount; ++k)
                        if (components[k].id == body[1 + 2 * i]) {
                            if (++components[k].scans > JpegDecoder::MaxScansPerComponent) {
                                count.refusal = scansRefusal(false);
                                return count;
                            }
                            blocksInMcu += components[k].h * components[k].v;
                            rowBlocks = components[k].widthInBlocks * components[k].v;
                        }
                count.passes += (inScan > 1 ? mcusPerRow * blocksInMcu : rowBlocks) * mcuRows * weight;
                singleScan = !progressive && scans == 1 && inScan >= componentCount;
            }
        }
        at += 2 + length;
        if (marker != 0xDA)
            continue;
        // A sequential scan of every component is the file's only one (the decoder refuses a
        // second) and the decode ends with its last row.
        if (singleScan)
            return count;
        // The scan's coded data, passed over up to the next marker (or the end of a file cut
        // short), a window at a time.
        while (true) {
            const uchar *data = window.at(at, 2, &available);
            if (!data)
                return count;
            const void *ff = std::memchr(data, 0xFF, size_t(available));
            if (!ff) {
                at += available;
                continue;
            }
            at += static_cast<const uchar *>(ff) - data;
            const uchar *pair = window.at(at, 2, &available);
            if (!pair || available < 2)
                return count;
            const uchar next = pair[1];
            if (next == 0xFF)
                ++at;
            else if (next == 0 || (next >= 0xD0 && next <= 0xD7))
                at += 2;
            else
                break;
        }
    }
    return count;
}

// The work of one iMCU row of the scan being read: its blocks, each of its scan's weight.
qint64 rowCostOf(const jpeg_decompress_struct &c)
{
    if (c.comps_in_scan <= 0)
        return 0;
    const qint64 blocks = c.comps_in_scan == 1 && c.cur_comp_info[0]
                              ? qint64(c.cur_comp_info[0]->width_in_blocks) * c.cur_comp_info[0]->v_samp_factor
                              : qint64(c.MCUs_per_row) * c.blocks_in_MCU;
    const bool sequential = !c.progressive_mode;
    return blocks *
           JpegDecoder::scanWeight(c.arith_code, sequential ? 1 : c.Ss, sequential ? 63 : c.Se, sequential ? 0 : c.Ah);
}

// Called by libjpeg before each iMCU row it reads (every scan of a progressive file while it
// absorbs them, the one scan of a baseline file while its rows are read out).
void monitor(j_common_ptr common)
{
    Session *s = sessionOf(common);
    if (!s->monitored)
        return;
    const jpeg_decompress_struct &c = s->cinfo;
    if (c.input_scan_number != s->lastScan) {
        s->lastScan = c.input_scan_number;
        s->lastRow = c.input_iMCU_row;
        s->rowCost = rowCostOf(c);
        bool again = s->lastScan > JpegDecoder::MaxScans;
        for (int i = 0; i < c.comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i) {
            const int index = c.cur_comp_info[i] ? c.cur_comp_info[i]->component_index : -1;
            if (index >= 0 && index < MAX_COMPONENTS && ++s->componentScans[index] > JpegDecoder::MaxScansPerComponent)
                again = true;
        }
        if (again) {
            s->stop = Stop::Scans;
            std::longjmp(s->jump, 1);
        }
        return;
    }
    if (c.input_iMCU_row > s->lastRow) {
        s->passes += qint64(c.input_iMCU_row - s->lastRow) * s->rowCost;
        s->lastRow = c.input_iMCU_row;
    }
    // Rows are counted as the decoder finishes them, as the pre-count counts them: a file it
    // let through ends within its allowance.
    if (s->passes > s->passesAllowed) {
        s->stop = Stop::Work;
        std::longjmp(s->jump, 1);
    }
}

// The steps below each set the jump point themselves and hold no object with a destructor,
// so that a longjmp out of libjpeg skips nothing that needed to run.

// The bytes in memory are handed over where they are; a file's through the source's buffer.
bool start(Session &s, ByteSource &source)
{
    s.cinfo.err = jpeg_std_error(&s.err);
    s.err.error_exit = errorExit;
    s.err.emit_message = emitMessage;
    s.err.output_message = outputMessage;
    s.cinfo.client_data = &s;
    if (setjmp(s.jump))
        return false;
    jpeg_create_decompress(&s.cinfo);
    source.manager.init_source = initSource;
    source.manager.fill_input_buffer = fillInput;
    source.manager.skip_input_data = skipInput;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = termSource;
    source.manager.bytes_in_buffer = 0;
    source.manager.next_input_byte = nullptr;
    source.position = 0;
    s.cinfo.src = &source.manager;
    s.progress.progress_monitor = monitor;
    s.cinfo.progress = &s.progress;
    return jpeg_read_header(&s.cinfo, TRUE) == JPEG_HEADER_OK;
}

// A session started on the bytes, with the buffer a file is read through: its header read.
bool begin(OwnedSession &owned, const PictureBytes &bytes)
{
    owned.bytes = bytes;
    owned.source.bytes = &owned.bytes;
    if (!bytes.inMemory()) {
        owned.buffer.reset(new (std::nothrow) JOCTET[SourceBufferBytes]);
        if (!owned.buffer)
            return false;
        owned.source.buffer = owned.buffer.get();
    }
    return start(owned.s, owned.source);
}

bool prepare(Session &s, int scale)
{
    if (setjmp(s.jump))
        return false;
    s.cinfo.scale_num = 1;
    s.cinfo.scale_denom = unsigned(scale);
    s.cinfo.dct_method = JDCT_ISLOW;
    // Smoothing guesses the bits of coefficients a file never refines: a whole file refines
    // every one it means, and smoothing every block costs as much as the scans themselves.
    s.cinfo.do_block_smoothing = FALSE;
    switch (s.cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE: s.cinfo.out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK: s.cinfo.out_color_space = JCS_CMYK; break;
    default: s.cinfo.out_color_space = JCS_EXT_BGRX; break;
    }
    jpeg_calc_output_dimensions(&s.cinfo);
    return true;
}

// Where the decoded rows go: a picture laid out as prepare() chose, turned as the orientation
// tag asks (2 to 8), each strip of rows put in its turned place as it is decoded.
struct Target
{
    uchar *pixels;
    qsizetype stride;
    int bytesPerPixel; // 1 or 4
    int orientation;   // 1 for rows as stored
    uchar *strip;      // StripRows decoded rows, when turned
};

constexpr int StripRows = 64;

// Puts `count` decoded rows, the first of them row `top` of the stored picture, where the
// orientation tag has them; the picture is the stored one turned, so that no second picture
// of the whole size is made for the turn. Across a strip of rows, then down it: the writes of
// a quarter turn land side by side.
template <int Tag, typename Pixel> void placeRows(const Target &t, int top, int count, int width, int height)
{
    constexpr Orientation orientation(Tag);
    auto put = [&](int x, int y, Pixel value) {
        const QPoint to = orientation.placed(x, y, width, height);
        reinterpret_cast<Pixel *>(t.pixels + qsizetype(to.y()) * t.stride)[to.x()] = value;
    };
    auto in = [&](int r) { return reinterpret_cast<const Pixel *>(t.strip) + qsizetype(r) * width; };
    if constexpr (!orientation.swapsSides()) {
        for (int r = 0; r < count; ++r)
            for (int x = 0; x < width; ++x)
                put(x, top + r, in(r)[x]);
    } else {
        for (int x = 0; x < width; ++x)
            for (int r = 0; r < count; ++r)
                put(x, top + r, in(r)[x]);
    }
}

template <typename Pixel> void placeRowsOf(const Target &t, int top, int count, int width, int height)
{
    switch (t.orientation) {
    case 2: placeRows<2, Pixel>(t, top, count, width, height); break;
    case 3: placeRows<3, Pixel>(t, top, count, width, height); break;
    case 4: placeRows<4, Pixel>(t, top, count, width, height); break;
    case 5: placeRows<5, Pixel>(t, top, count, width, height); break;
    case 6: placeRows<6, Pixel>(t, top, count, width, height); break;
    case 7: placeRows<7, Pixel>(t, top, count, width, height); break;
    case 8: placeRows<8, Pixel>(t, top, count, width, height); break;
    default: break;
    }
}

// Decodes into the target.
bool readRows(Session &s, const Target &t)
{
    if (setjmp(s.jump))
        return false;
    if (!jpeg_start_decompress(&s.cinfo))
        return false;
    const int width = int(s.cinfo.output_width), height = int(s.cinfo.output_height);
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        const int top = int(s.cinfo.output_scanline);
        if (t.orientation == 1) {
            JSAMPROW row = t.pixels + qsizetype(top) * t.stride;
            if (jpeg_read_scanlines(&s.cinfo, &row, 1) != 1)
                return false;
            continue;
        }
        JSAMPROW rows[StripRows];
        const int wanted = qMin(StripRows, height - top);
        for (int r = 0; r < wanted; ++r)
            rows[r] = t.strip + qsizetype(r) * width * t.bytesPerPixel;
        int count = 0;
        while (count < wanted) {
            const JDIMENSION got = jpeg_read_scanlines(&s.cinfo, rows + count, JDIMENSION(wanted - count));
            if (got == 0)
                return false;
            count += int(got);
        }
        if (t.bytesPerPixel == 4)
            placeRowsOf<quint32>(t, top, count, width, height);
        else
            placeRowsOf<uchar>(t, top, count, width, height);
    }
    // After the last row of a file of one scan, nothing the picture needs: what follows it
    // is not read (a file of several scans has been read to its end already).
    if (jpeg_has_multiple_scans(&s.cinfo))
        jpeg_finish_decompress(&s.cinfo);
    return true;
}

// CMYK samples as RGB32, in place. Files with an Adobe marker keep their inks inverted.
void cmykToRgb(QImage &image, bool inverted)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const uchar *in = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            int c = in[4 * x], m = in[4 * x + 1], ye = in[4 * x + 2], k = in[4 * x + 3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                ye = 255 - ye;
                k = 255 - k;
            }
            line[x] = qRgb(c * k / 255, m * k / 255, ye * k / 255);
        }
    }
}

qint64 coefficientBytes(const jpeg_decompress_struct &c)
{
    if (!c.progressive_mode && c.comps_in_scan >= c.num_components)
        return 0; // one interleaved scan: decoded a row of blocks at a time
    qint64 bytes = 0;
    for (int i = 0; i < c.num_components; ++i)
        bytes += qint64(c.comp_info[i].width_in_blocks) * c.comp_info[i].height_in_blocks * qint64(sizeof(JBLOCK));
    return bytes;
}

qint64 blocksOf(const jpeg_decompress_struct &c)
{
    qint64 blocks = 0;
    for (int i = 0; i < c.num_components; ++i)
        blocks += qint64(c.comp_info[i].width_in_blocks) * c.comp_info[i].height_in_blocks;
    return blocks;
}

// The most passes over its blocks the file's scans may make.
qint64 passesAllowedOf(const jpeg_decompress_struct &c)
{
    return blocksOf(c) * (c.arith_code ? JpegDecoder::PassesPerBlockArithmetic : JpegDecoder::PassesPerBlock);
}

// libjpeg after reading a header, until a decode of the same bytes takes it.
class HeldSession final : public JpegDecoder::Started
{
public:
    explicit HeldSession(std::unique_ptr<OwnedSession> read) : m_session(std::move(read)) {}

    // The session, for the bytes it read the header of: the same bytes in memory or the same
    // open file; or that file now read whole into memory (by the door, which holds it to the
    // file it read), whence it reads on from where it stands. None when taken before.
    std::unique_ptr<OwnedSession> takeFor(const PictureBytes &bytes)
    {
        std::lock_guard lock(m_mutex);
        if (!m_session || m_session->bytes.size() != bytes.size())
            return nullptr;
        if (!m_session->bytes.sameAs(bytes)) {
            if (m_session->bytes.inMemory() || !bytes.inMemory())
                return nullptr;
            ByteSource &source = m_session->source;
            source.position -= qint64(source.manager.bytes_in_buffer);
            source.manager.bytes_in_buffer = 0;
            source.manager.next_input_byte = nullptr;
            m_session->bytes = bytes;
            m_session->buffer.reset();
            source.buffer = nullptr;
        }
        return std::move(m_session);
    }

private:
    std::mutex m_mutex;
    std::unique_ptr<OwnedSession> m_session;
};

} // namespace

JpegDecoder::Header JpegDecoder::readHeader(const PictureBytes &bytes)
{
    Header header;
    header.refused.reason = PictureReason::NotAPicture;
    if (bytes.size() < 4)
        return header;
    // Segments and scans first: a flood of segments costs the decoder's header read more than
    // the answer may.
    const Walk walked = walk(bytes);
    if (!walked.refusal.isEmpty()) {
        header.refused = {PictureReason::TooMuchWork, walked.refusal};
        return header;
    }
    auto owned = std::make_unique<OwnedSession>();
    const Session &s = owned->s;
    if (!begin(*owned, bytes)) {
        // A file that starts as a JPEG but whose header the decoder cannot read (or warns
        // about) is a damaged one.
        if (s.stop == Stop::Error || s.warnings > 0)
            header.refused.reason = PictureReason::Damaged;
        return header;
    }
    const jpeg_decompress_struct &c = s.cinfo;
    header.size = QSize(int(c.image_width), int(c.image_height));
    header.components = c.num_components;
    header.progressive = c.progressive_mode;
    header.arithmetic = c.arith_code;
    header.tag = walked.tag;
    header.density = walked.density;
    if (header.components != 1 && header.components != 3 && header.components != 4)
        return header; // no picture is made of them
    header.coefficientBytes = coefficientBytes(c);
    header.passes = walked.passes;
    header.passesAllowed = passesAllowedOf(c);
    if (header.passes > header.passesAllowed) {
        header.refused = {PictureReason::TooMuchWork, workRefusal()};
        return header;
    }
    header.refused = {};
    header.started = std::make_shared<HeldSession>(std::move(owned));
    return header;
}

qint64 JpegDecoder::workingBytes(const Header &header, int scale, int turn)
{
    if (scale < 1)
        return 0;
    const qint64 width = (qint64(header.size.width()) + scale - 1) / scale;
    const qint64 pixels = width * ((qint64(header.size.height()) + scale - 1) / scale);
    // A file of several scans keeps the coefficients of every block until its last one; then
    // the picture, and the strip of rows a turned one is decoded through.
    return header.coefficientBytes + pixels * 4 + (turn != 1 ? qint64(StripRows) * width * 4 : 0);
}

JpegDecoder::Result JpegDecoder::decode(const PictureBytes &bytes, const Header &header, int scale, int turn)
{
    Result result;
    if (header.refused.refused()) {
        result.refused = header.refused;
        return result;
    }
    result.refused.reason = PictureReason::Damaged;
    std::unique_ptr<OwnedSession> owned =
        header.started ? static_cast<HeldSession &>(*header.started).takeFor(bytes) : nullptr;
    if (!owned) {
        // The header read again: these bytes' must be the one planned.
        owned = std::make_unique<OwnedSession>();
        if (!begin(*owned, bytes) ||
            QSize(int(owned->s.cinfo.image_width), int(owned->s.cinfo.image_height)) != header.size ||
            owned->s.cinfo.num_components != header.components)
            return result;
    }
    Session &s = owned->s;
    s.monitored = true;
    s.passesAllowed = passesAllowedOf(s.cinfo);
    if (!prepare(s, scale))
        return result;
    const bool grey = s.cinfo.out_color_space == JCS_GRAYSCALE;
    const bool cmyk = s.cinfo.out_color_space == JCS_CMYK;
    // Turned as it is decoded, after the scaled decode: the turn costs no picture of its own.
    const Orientation orientation(turn);
    turn = orientation.tag();
    const QSize made = orientation.upright(QSize(int(s.cinfo.output_width), int(s.cinfo.output_height)));
    QImage image = freshPicture(made, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull()) {
        result.refused.reason = PictureReason::OutOfMemory;
        return result;
    }
    const int bytesPerPixel = grey ? 1 : 4;
    QByteArray strip;
    if (turn != 1) {
        strip.resize(qsizetype(StripRows) * s.cinfo.output_width * bytesPerPixel);
        if (strip.isNull()) {
            result.refused.reason = PictureReason::OutOfMemory;
            return result;
        }
    }
    const Target target{image.bits(), image.bytesPerLine(), bytesPerPixel, turn,
                        reinterpret_cast<uchar *>(strip.data())};
    const bool read = readRows(s, target);
    result.scans = s.cinfo.input_scan_number;
    result.passes = s.passes;
    if (!read) {
        if (s.stop == Stop::Scans) {
            result.refused = {PictureReason::TooMuchWork, scansRefusal(result.scans > MaxScans)};
        } else if (s.stop == Stop::Work) {
            result.refused = {
                PictureReason::TooMuchWork,
                QStringLiteral("scan berkas JPEG ini meminta kerja lebih dari batas pembacaan foto (%1 scan)")
                    .arg(result.scans)};
        } else if (s.cinfo.err->msg_code == JERR_OUT_OF_MEMORY) {
            result.refused.reason = PictureReason::OutOfMemory;
        }
        return result;
    }
    if (s.warnings > 0)
        return result;
    if (cmyk)
        cmykToRgb(image, s.cinfo.saw_Adobe_marker);
    result.image = image;
    result.refused = {};
    return result;
}

} // namespace imaging
