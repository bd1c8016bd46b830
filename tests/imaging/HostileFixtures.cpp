/*
 * Builds large or unusual picture files in memory for tests that push the decoders hard. Covered
 * are JPEGs with many scans, segments or repeated scans, PNGs padded with runs of chunks, GIFs and
 * APNGs of many frames, TIFFs with long directory chains or many strips or tiles, icons with many
 * entries, and noisy or photo-like JPEGs and PNGs. Large outputs come from a few shared helpers:
 * deflateRows streams PNG rows into zlib one at a time, appendRepeated grows repeated runs by
 * doubling, and blockFlatGreyJpeg writes JPEG DCT coefficients directly instead of pixels. Two
 * results are cached in function-local statics that last across calls: scanRepeatJpeg's pieces for
 * each size, and textChunkPng's compressed text.
 */
#include "HostileFixtures.h"

#include "Fixtures.h"
#include "JpegRows.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace fixtures::hostile {

namespace {

// Packs a value as four big-endian bytes, the order PNG uses for chunk lengths and IHDR and APNG
// fields.
QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// Two-byte big-endian counterpart of be32, used for the APNG delay fraction.
QByteArray be16(quint16 v)
{
    QByteArray b(2, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// Appends the low `bytes` bytes of v, lowest first, as GIF, TIFF and ICO store numbers; putLe(out,
// 0x1234, 2) appends 0x34 then 0x12, and any higher bytes are dropped.
void putLe(QByteArray &out, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// `piece` appended `count` times, by copying what is already there, doubling each time: a
// file of millions of small chunks is a few copies, not millions of appends.
void appendRepeated(QByteArray &out, const QByteArray &piece, qint64 count)
{
    // A zero or negative count, or an empty piece, leaves `out` unchanged.
    if (count <= 0 || piece.isEmpty())
        return;
    const qsizetype start = out.size();
    const qsizetype total = qsizetype(piece.size() * count);
    // The buffer is grown once to its final size, so the copies below never reallocate.
    out.resize(start + total);
    char *at = out.data() + start;
    std::memcpy(at, piece.constData(), size_t(piece.size()));
    // Each pass copies from the start of the filled region, which always holds whole pieces, so
    // piece boundaries stay aligned; for a 3-byte piece and count 5 (15 bytes), done goes 3, 6,
    // 12, 15.
    for (qsizetype done = piece.size(); done < total;) {
        const qsizetype step = std::min(done, total - done);
        std::memcpy(at + done, at, size_t(step));
        done += step;
    }
}

// Deflates the rows that rowAt(i) hands out, for i below count, as one zlib stream.
QByteArray deflateRows(qint64 count, const std::function<QByteArray(qint64)> &rowAt)
{
    // A zero-initialised stream leaves zalloc, zfree and opaque null, so zlib uses its default
    // allocator; level 6 is zlib's usual default.
    z_stream z{};
    deflateInit(&z, 6);
    QByteArray data;
    std::vector<char> buffer(65536);
    // Runs count + 1 times: the extra pass has no input and sends Z_FINISH, which flushes and
    // closes the stream.
    for (qint64 i = 0; i <= count; ++i) {
        const bool last = i == count;
        const QByteArray row = last ? QByteArray() : rowAt(i);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        z.avail_in = uInt(row.size());
        // A completely filled output buffer may mean more output is pending, so deflate is called
        // again until room is left over.
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            data.append(buffer.data(), qsizetype(buffer.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return data;
}

// Where each segment of a JPEG starts; a scan runs on to the next marker that is neither a
// stuffed byte nor a restart.
QList<qsizetype> jpegMarkers(const QByteArray &jpeg)
{
    // Each entry is the offset of a marker's 0xFF byte; the search starts at 2 to step over the
    // SOI marker.
    QList<qsizetype> at;
    const auto *p = reinterpret_cast<const uchar *>(jpeg.constData());
    const qsizetype n = jpeg.size();
    qsizetype i = 2;
    while (i + 1 < n) {
        if (p[i] != 0xFF) {
            ++i;
            continue;
        }
        const uchar marker = p[i + 1];
        at.append(i);
        // Stops at EOI, or when the file is too short to hold the segment's length field.
        if (marker == 0xD9 || i + 3 >= n)
            break;
        // The length field counts itself but not the marker, so a segment FF E0 00 10 moves i on
        // by 2 + 16 to the next marker.
        i += 2 + (p[i + 2] << 8 | p[i + 3]);
        // After an SOS header comes entropy-coded data: FF 00 (stuffed byte) and FF D0 to FF D7
        // (restarts) are skipped until a real marker is reached.
        if (marker == 0xDA)
            while (i + 1 < n && !(p[i] == 0xFF && p[i + 1] != 0 && (p[i + 1] < 0xD0 || p[i + 1] > 0xD7)))
                ++i;
    }
    return at;
}

// GIF's variable-length LZW of one frame, with the minimum code size of two bits.
QByteArray gifLzw(const QByteArray &indexes)
{
    // With a minimum code size of 2, the clear code is 4 and end-of-information is 5, so every
    // index must be below four.
    constexpr int minCodeSize = 2;
    constexpr int clear = 1 << minCodeSize;
    QByteArray packed;
    quint32 bits = 0;
    int bitCount = 0;
    int codeSize = minCodeSize + 1;
    // Packs each code least significant bit first at the current width, emitting whole bytes as
    // they fill.
    auto put = [&](int code) {
        bits |= quint32(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            packed += char(bits & 0xFF);
            bits >>= 8;
            bitCount -= 8;
        }
    };
    // Each known string is keyed by its prefix code shifted left by 8 and OR-ed with its last
    // index; the value is the string's code.
    QHash<int, int> table; // (prefix code << 8 | index) -> code
    int next = clear + 2;
    put(clear);
    int current = -1;
    for (char c : indexes) {
        const int index = quint8(c);
        if (current < 0) {
            current = index;
            continue;
        }
        // If the current string plus this index is already in the table, the string grows and
        // nothing is written yet.
        const auto found = table.constFind(current << 8 | index);
        if (found != table.cend()) {
            current = *found;
            continue;
        }
        // Otherwise the current string's code is written and the extended string gets the next
        // free code.
        put(current);
        table.insert(current << 8 | index, next++);
        // Width grows once next passes a power of two: at width 3, adding code 8 makes next 9, so
        // later codes take 4 bits, up to a limit of 12.
        if (next > (1 << codeSize) && codeSize < 12)
            ++codeSize;
        // Near the 12-bit limit a clear code is written, and the table, next code and width go
        // back to their starting values.
        if (next >= 4095) {
            put(clear);
            table.clear();
            next = clear + 2;
            codeSize = minCodeSize + 1;
        }
        current = index;
    }
    // Writes the last pending string, then the end-of-information code.
    put(current);
    put(clear + 1);
    if (bitCount > 0)
        packed += char(bits & 0xFF);
    // GIF image data: the minimum code size byte, then sub-blocks of at most 255 bytes each led by
    // its length, then a zero-length terminator.
    QByteArray blocks;
    blocks += char(minCodeSize);
    for (qsizetype i = 0; i < packed.size(); i += 255) {
        const QByteArray part = packed.mid(i, 255);
        blocks += char(part.size());
        blocks += part;
    }
    blocks += '\0';
    return blocks;
}

} // namespace

namespace {

// A progressive grey JPEG of that script whose every 8 x 8 block is of one level,
// levelOf(column, row) of the block: written from its DC coefficients alone. These are
// what the encoder makes of such a picture from its samples (a flat block's only
// coefficient is its DC, the level's offset from mid-grey times eight, rounded to the
// table's step), so the file is the same, without the per-pixel work.
QByteArray blockFlatGreyJpeg(QSize size, int quality, const std::function<int(int, int)> &levelOf,
                             const jpeg_scan_info *scans, int scanCount)
{
    // Writes through jpeg_write_coefficients rather than scanlines, so each block is set directly
    // from its single DC value.
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char *mem = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&cinfo, &mem, &length);
    cinfo.image_width = JDIMENSION(size.width());
    cinfo.image_height = JDIMENSION(size.height());
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Set after jpeg_set_defaults, which would otherwise clear any scan script.
    cinfo.scan_info = scans;
    cinfo.num_scans = scanCount;
    // Block counts are rounded up, so a 20-pixel width gives 3 block columns.
    const JDIMENSION across = (JDIMENSION(size.width()) + 7) / 8, down = (JDIMENSION(size.height()) + 7) / 8;
    jvirt_barray_ptr blocks =
        cinfo.mem->request_virt_barray(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, TRUE, across, down, 1);
    // The coefficient array is read only when jpeg_finish_compress runs, so filling it after this
    // call is in time.
    jpeg_write_coefficients(&cinfo, &blocks);
    // The DC quantiser step times eight, on the same scale as dc below; at quality 75 a DC table
    // entry of 8 gives a step of 64.
    const int step = cinfo.quant_tbl_ptrs[cinfo.comp_info[0].quant_tbl_no]->quantval[0] * 8;
    for (JDIMENSION y = 0; y < down; ++y) {
        JBLOCKARRAY row = cinfo.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&cinfo), blocks, y, 1, TRUE);
        for (JDIMENSION x = 0; x < across; ++x) {
            // A flat block at level 200 gives (200 - 128) * 64 = 4608; with a step of 64 that
            // rounds to 72, and level 0x80 gives 0.
            const int dc = (levelOf(int(x), int(y)) - 128) * 64; // the DCT's output, scaled by eight
            // Rounds half away from zero on both sides of zero, so -4608 gives -72 just as 4608
            // gives 72.
            row[0][x][0] = JCOEF(dc < 0 ? -((-dc + step / 2) / step) : (dc + step / 2) / step);
        }
    }
    jpeg_finish_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char *>(mem), qsizetype(length));
    jpeg_destroy_compress(&cinfo);
    // jpeg_mem_dest hands back a malloc'd buffer that the caller owns; it is copied into `out`
    // before being released.
    free(mem);
    return out;
}

} // namespace

// Returns a grey JPEG whose second scan, the full AC band, appears `repeats` times between the DC
// scan and the end of the file; a repeats of 0 leaves that scan out.
QByteArray scanRepeatJpeg(QSize size, int repeats)
{
    // The file of one AC scan is made once for each size; the repeats are spliced in.
    struct Made
    {
        // The bytes before the AC scan, the AC scan itself, and everything after it (the EOI
        // marker).
        QByteArray head, scan, tail;
    };
    // Cached for each width and height, so tests calling with many repeat counts build the JPEG
    // only once.
    static QHash<QPair<int, int>, Made> made;
    const QPair<int, int> key(size.width(), size.height());
    if (!made.contains(key)) {
        // The DC scan, then every AC coefficient in one scan at full precision.
        static const jpeg_scan_info script[2] = {{1, {0, 0, 0, 0}, 0, 0, 0, 0}, {1, {0, 0, 0, 0}, 1, 63, 0, 0}};
        const QByteArray jpeg = blockFlatGreyJpeg(
            size, 75, [](int, int) { return 0x80; }, script, 2);
        const QList<qsizetype> markers = jpegMarkers(jpeg);
        qsizetype scanStart = -1, scanEnd = -1;
        int scans = 0;
        // k + 1 < size keeps a following marker available to mark where the scan ends.
        for (qsizetype k = 0; k + 1 < markers.size(); ++k) {
            // The second SOS marker found is the AC scan, the second entry of the script.
            if (quint8(jpeg[markers[k] + 1]) == 0xDA && ++scans == 2) {
                scanStart = markers[k];
                scanEnd = markers[k + 1];
            }
        }
        // When no second scan is found the result is empty and nothing is cached, so the next call
        // tries again.
        if (scanStart < 0)
            return {};
        made.insert(key, {jpeg.left(scanStart), jpeg.mid(scanStart, scanEnd - scanStart), jpeg.mid(scanEnd)});
    }
    const Made &m = made[key];
    return m.head + m.scan.repeated(repeats) + m.tail;
}

QByteArray withSegmentAfterStart(const QByteArray &jpeg, const QByteArray &segment)
{
    return jpeg.left(2) + segment + jpeg.mid(2);
}

namespace {

// The DC scan of all components, then for each component its AC coefficients in the bands
// `widths` gives, each band a first scan at half precision and a refinement.
std::vector<jpeg_scan_info> bandScript(int components, const QList<int> &widths)
{
    // For n bands the script holds 1 + components * 2n scans: with widths summing to 63 the AC
    // coefficients 1 to 63 are each covered exactly once.
    std::vector<jpeg_scan_info> script;
    // Zero-initialised, the DC scan covers coefficient 0 alone at full precision.
    jpeg_scan_info dc{};
    dc.comps_in_scan = components;
    for (int c = 0; c < components; ++c)
        dc.component_index[c] = c;
    script.push_back(dc);
    for (int c = 0; c < components; ++c) {
        int from = 1;
        for (int width : widths) {
            jpeg_scan_info first{};
            first.comps_in_scan = 1;
            first.component_index[0] = c;
            first.Ss = from;
            first.Se = from + width - 1;
            // Ah 0 and Al 1 send all but the lowest bit; the refinement (Ah 1, Al 0) then sends
            // that bit.
            first.Ah = 0;
            first.Al = 1;
            jpeg_scan_info refine = first;
            refine.Ah = 1;
            refine.Al = 0;
            script.push_back(first);
            script.push_back(refine);
            from += width;
        }
    }
    return script;
}

} // namespace

QByteArray manyScanCmykJpeg(QSize size, bool arithmeticNoise)
{
    // Nine bands of 5 and three of 6 cover coefficients 1 to 63, so the script has 1 + 4 * 24 = 97
    // scans.
    const std::vector<jpeg_scan_info> script = bandScript(4, {5, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6});
    // The xorshift state carries over from row to row, so the noise depends on rows being
    // requested top to bottom.
    quint32 state = 0x2545F491u;
    const auto fill = [&](int y, JSAMPLE *row) {
        for (int x = 0; x < size.width(); ++x)
            for (int c = 0; c < 4; ++c) {
                // The same flag chooses random samples at quality 92 and is also passed as
                // jpegOfRows' last argument.
                if (arithmeticNoise) {
                    state ^= state << 13;
                    state ^= state >> 17;
                    state ^= state << 5;
                    row[x * 4 + c] = JSAMPLE(state >> 24);
                } else {
                    // Without noise the samples form smooth diagonal ramps that differ by channel
                    // and wrap at 256.
                    row[x * 4 + c] = JSAMPLE((x * (c + 1) / 16 + y * (4 - c) / 12) & 0xFF);
                }
            }
    };
    return jpegOfRows(size, 4, JCS_CMYK, arithmeticNoise ? 92 : 85, fill, JDCT_ISLOW, script.data(), int(script.size()),
                      arithmeticNoise);
}

QByteArray manyScanGreyJpeg(QSize size)
{
    // 35 one-coefficient bands and 14 two-coefficient bands cover 63 coefficients, so the script
    // has 1 + 49 * 2 = 99 scans.
    QList<int> widths(35, 1);
    widths += QList<int>(14, 2);
    const std::vector<jpeg_scan_info> script = bandScript(1, widths);
    // Steps of sixteen pixels: each block is of one level.
    const auto level = [](int x, int y) { return (x / 2 + y / 2) & 0xFF; };
    return blockFlatGreyJpeg(size, 75, level, script.data(), int(script.size()));
}

QByteArray flatWebp(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(40, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(100); // lossless
    if (!writer.write(image))
        return {};
    return bytes;
}

namespace {

// Start column and row of a pass, and its step across and down.
struct Adam7Pass
{
    int x0, y0, dx, dy;
};

QList<Adam7Pass> pngPasses(bool interlaced)
{
    // The seven Adam7 passes in order, or one pass covering every pixel when the image is not
    // interlaced.
    return interlaced ? QList<Adam7Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                      : QList<Adam7Pass>{{0, 0, 1, 1}};
}

} // namespace

QByteArray rgba16Png(QSize size, bool interlaced)
{
    // The 13-byte IHDR body: width, height, bit depth, colour type, compression, filter and
    // interlace method.
    QByteArray header = be32(quint32(size.width())) + be32(quint32(size.height()));
    header += char(16);
    header += char(6); // RGBA
    header += char(0);
    header += char(0);
    header += char(interlaced ? 1 : 0);
    struct Rows
    {
        Adam7Pass pass;
        qint64 width, height;
    };
    QList<Rows> passes;
    qint64 total = 0;
    for (const Adam7Pass &p : pngPasses(interlaced)) {
        // A pass's width is the ceiling of (width - x0) / dx: for width 5 the pass starting at x0
        // = 4 with dx = 8 has (5 - 4 + 7) / 8 = 1 column.
        const qint64 w = size.width() > p.x0 ? (size.width() - p.x0 + p.dx - 1) / p.dx : 0;
        const qint64 h = size.height() > p.y0 ? (size.height() - p.y0 + p.dy - 1) / p.dy : 0;
        // Empty passes carry no rows in PNG data, so they are left out entirely.
        if (w == 0 || h == 0)
            continue;
        passes.append({p, w, h});
        total += h;
    }
    // The global row number i is matched to its pass by subtracting the heights of earlier passes.
    const QByteArray data = deflateRows(total, [&](qint64 i) {
        for (const Rows &r : passes) {
            if (i < r.height) {
                const qint64 y = r.pass.y0 + i * r.pass.dy;
                // Eight bytes a pixel (four 16-bit channels) after the filter byte.
                QByteArray row(1 + r.width * 8, '\0'); // filter: none
                uchar *d = reinterpret_cast<uchar *>(row.data()) + 1;
                for (qint64 k = 0; k < r.width; ++k) {
                    const qint64 x = r.pass.x0 + k * r.pass.dx;
                    // Red follows x, green steps every 16 rows, blue rises slowly with y, and
                    // alpha falls across each run of 64 columns.
                    const quint16 v[4] = {quint16((x & 255) * 257), quint16(((y >> 4) & 255) * 257),
                                          quint16((y >> 6) * 97), quint16(0xFFFF - (x & 63) * 512)};
                    for (int c = 0; c < 4; ++c)
                        qToBigEndian(v[c], d + k * 8 + c * 2);
                }
                return row;
            }
            i -= r.height;
        }
        return QByteArray();
    });
    // Signature, header and the whole stream in one IDAT chunk, then IEND.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", data) +
           pngChunk("IEND", {});
}

QByteArray flatGreyPng(QSize size, int bitDepth, bool interlaced)
{
    QByteArray header = be32(quint32(size.width())) + be32(quint32(size.height()));
    header += char(bitDepth);
    header += char(0); // grey
    header += char(0);
    header += char(0);
    header += char(interlaced ? 1 : 0);
    // One reduced image per pass (the whole image when not interlaced), row after row.
    struct Pass
    {
        int x0, y0, dx, dy;
    };
    const QList<Pass> passes = interlaced ? QList<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                          : QList<Pass>{{0, 0, 1, 1}};
    // For each non-empty pass: its row count and its row length in bytes, filter byte included.
    QList<QPair<qint64, qint64>> rowsAndBytes; // per pass
    qint64 total = 0;
    for (const Pass &p : passes) {
        const qint64 w = size.width() > p.x0 ? (size.width() - p.x0 + p.dx - 1) / p.dx : 0;
        const qint64 h = size.height() > p.y0 ? (size.height() - p.y0 + p.dy - 1) / p.dy : 0;
        if (w == 0 || h == 0)
            continue;
        // Samples are packed, so a 10-pixel row at depth 1 takes 1 + (10 + 7) / 8 = 3 bytes.
        rowsAndBytes.append({h, 1 + (w * bitDepth + 7) / 8});
        total += h;
    }
    const QByteArray data = deflateRows(total, [&](qint64 i) {
        for (const auto &[rows, bytes] : rowsAndBytes) {
            if (i < rows) {
                // Every data byte is 0x80: at depth 8 each sample is mid-grey, and at smaller
                // depths each byte packs several samples of the same bit pattern.
                QByteArray row(bytes, char(0x80));
                row[0] = 0; // filter: none
                return row;
            }
            i -= rows;
        }
        return QByteArray();
    });
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", data) +
           pngChunk("IEND", {});
}

QByteArray manyFrameGif(QSize screen, int frames)
{
    QByteArray gif("GIF89a", 6);
    putLe(gif, quint32(screen.width()), 2);
    putLe(gif, quint32(screen.height()), 2);
    // Global colour table flag set with a size field of 0, which means a table of 2 entries.
    gif += char(0x80); // a global table of two colours
    gif += char(0);
    gif += char(0);
    gif += QByteArray("\x80\x80\x80\xFF\xFF\xFF", 6);
    gif += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    // Encoded once and shared by every frame, because each frame covers the whole screen in colour
    // 0.
    const QByteArray image =
        gifLzw(QByteArray(qsizetype(screen.width()) * screen.height(), '\0')); // every pixel the first colour
    QByteArray frame("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8);                   // 1/10 s, no transparency
    frame += ',';
    putLe(frame, 0, 2);
    putLe(frame, 0, 2);
    putLe(frame, quint32(screen.width()), 2);
    putLe(frame, quint32(screen.height()), 2);
    // No local colour table and no interlacing.
    frame += char(0);
    frame += image;
    // Frames are identical copies, so a large frame count costs only the copying.
    gif += frame.repeated(frames);
    gif += ';';
    return gif;
}

QByteArray manyFrameApng(QSize canvas, int frames)
{
    QByteArray header = be32(quint32(canvas.width())) + be32(quint32(canvas.height()));
    header += QByteArray("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA
    // One compressed mid-grey image, reused by the default image and every fdAT chunk.
    const QByteArray data = deflateRows(canvas.height(), [&](qint64) {
        QByteArray row(1 + qsizetype(canvas.width()) * 4, char(0x80));
        row[0] = 0;
        return row;
    });
    quint32 sequence = 0;
    // fcTL and fdAT share one sequence counter, so the numbers run 0 (fcTL), 1 (fcTL), 2 (fdAT), 3
    // (fcTL), and so on.
    auto control = [&] {
        QByteArray d = be32(sequence++) + be32(quint32(canvas.width())) + be32(quint32(canvas.height())) + be32(0) +
                       be32(0) + be16(1) + be16(10);
        d += char(0); // keep
        d += char(0); // replace
        return pngChunk("fcTL", d);
    };
    // acTL holds the frame count and a play count of 0.
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
                     pngChunk("acTL", be32(quint32(frames)) + be32(0));
    // The first fcTL comes before IDAT, so the default image is frame 0.
    png += control() + pngChunk("IDAT", data);
    for (int i = 1; i < frames; ++i) {
        png += control();
        // Each fdAT body is its own sequence number followed by the same compressed data.
        png += pngChunk("fdAT", be32(sequence++) + data);
    }
    return png + pngChunk("IEND", {});
}

namespace {

// A directory entry whose count-1 short or long value is stored in the value field itself; with a
// larger count, value holds an offset.
struct TiffEntry
{
    quint16 tag;
    quint16 type; // 3 short, 4 long
    quint32 count;
    quint32 value;
};

// Entry count (2 bytes), 12 bytes for each entry, then the 4-byte offset of the next directory: 2
// + 12n + 4 bytes, 114 for nine entries.
QByteArray tiffDirectory(const QList<TiffEntry> &entries, quint32 next)
{
    QByteArray d;
    putLe(d, quint32(entries.size()), 2);
    for (const TiffEntry &e : entries) {
        putLe(d, e.tag, 2);
        putLe(d, e.type, 2);
        putLe(d, e.count, 4);
        putLe(d, e.value, 4);
    }
    putLe(d, next, 4);
    return d;
}

} // namespace

QByteArray longTiffChain(int pages)
{
    // The header, the one pixel every page shows, a pad byte, then the directories.
    QByteArray tiff("II*\0\x0A\0\0\0\x80\0", 10);
    // Each page is a 1 x 1 8-bit grey picture, uncompressed, whose single strip is the one byte at
    // offset 8.
    const QList<TiffEntry> entries = {{256, 3, 1, 1}, {257, 3, 1, 1}, {258, 3, 1, 8}, {259, 3, 1, 1}, {262, 3, 1, 1},
                                      {273, 4, 1, 8}, {277, 3, 1, 1}, {278, 3, 1, 1}, {279, 4, 1, 1}};
    // Every directory has the same size, so the position of each next one is known before it is
    // written.
    const quint32 size = quint32(tiffDirectory(entries, 0).size());
    for (int p = 0; p < pages; ++p) {
        // Each directory points just past itself: the first sits at 10, the second at 124, and the
        // last one ends the chain with 0; zero pages leave just the header.
        const quint32 next = p + 1 < pages ? quint32(tiff.size()) + size : 0;
        tiff += tiffDirectory(entries, next);
    }
    return tiff;
}

namespace {

// A one-page grey TIFF whose pieces (strips or tiles) all read the same bytes.
QByteArray tiffOfPieces(QSize size, quint32 pieces, quint32 pieceBytes, const std::function<quint32(quint32)> &bytesOf,
                        const QList<TiffEntry> &layout, quint16 offsetsTag, quint16 countsTag)
{
    // The first-directory offset is left as 8 for now and patched once the directory's position is
    // known.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    const quint32 pixels = 8;
    // A single piece of data at offset 8 that every offset entry points to, which keeps files with
    // many pieces small.
    tiff += QByteArray(pieceBytes, char(0x80));
    const quint32 offsets = quint32(tiff.size());
    // Offsets and byte counts are written as arrays before the directory, whose entries refer to
    // them by offset.
    for (quint32 s = 0; s < pieces; ++s)
        putLe(tiff, pixels, 4);
    const quint32 counts = quint32(tiff.size());
    for (quint32 s = 0; s < pieces; ++s)
        putLe(tiff, bytesOf(s), 4);
    const quint32 directory = quint32(tiff.size());
    qToLittleEndian(directory, tiff.data() + 4);
    QList<TiffEntry> entries = {{256, 4, 1, quint32(size.width())},
                                {257, 4, 1, quint32(size.height())},
                                {258, 3, 1, 8},
                                {259, 3, 1, 1},
                                {262, 3, 1, 1},
                                {277, 3, 1, 1}};
    entries += layout;
    entries += {{offsetsTag, 4, pieces, offsets}, {countsTag, 4, pieces, counts}};
    // TIFF directories list tags in ascending order, so the entries added from `layout` are sorted
    // into place.
    std::sort(entries.begin(), entries.end(), [](const TiffEntry &a, const TiffEntry &b) { return a.tag < b.tag; });
    return tiff + tiffDirectory(entries, 0);
}

} // namespace

QByteArray manyStripTiff(QSize size, int rowsPerStrip)
{
    // Rounds up: height 10 with 4 rows per strip gives 3 strips.
    const quint32 strips = quint32((size.height() + rowsPerStrip - 1) / rowsPerStrip);
    return tiffOfPieces(
        size, strips, quint32(size.width()) * quint32(rowsPerStrip),
        [&](quint32 s) {
            // The last strip counts only its leftover rows: in that example min(4, 10 - 8) = 2
            // rows times the width.
            return qMin<quint32>(rowsPerStrip, quint32(size.height()) - s * quint32(rowsPerStrip)) *
                   quint32(size.width());
        },
        {{278, 4, 1, quint32(rowsPerStrip)}}, 273, 279);
}

QByteArray manyTileTiff(QSize size, int side)
{
    // Tile counts round up in each direction, and every byte count is a full tile even at the
    // right and bottom edges.
    const quint32 across = quint32((size.width() + side - 1) / side), down = quint32((size.height() + side - 1) / side);
    const quint32 tileBytes = quint32(side) * quint32(side);
    return tiffOfPieces(
        size, across * down, tileBytes, [&](quint32) { return tileBytes; },
        {{322, 3, 1, quint32(side)}, {323, 3, 1, quint32(side)}}, 324, 325);
}

QByteArray manyEntryIcon(int entries, int side)
{
    QByteArray image;
    // A 40-byte BITMAPINFOHEADER: size, width, doubled height, one plane, 32 bits per pixel, and
    // 24 zero bytes for the rest.
    putLe(image, 40, 4);
    putLe(image, quint32(side), 4);
    putLe(image, quint32(side * 2), 4); // colour rows and mask rows
    putLe(image, 1, 2);
    putLe(image, 32, 2);
    image += QByteArray(24, '\0');
    QByteArray colour(4, '\0');
    colour[0] = char(0x80);
    colour[1] = char(0x80);
    colour[2] = char(0x80);
    colour[3] = char(0xFF);
    // Pixels are stored blue, green, red, alpha, so each one is opaque mid-grey.
    image += colour.repeated(side * side);
    // The 1-bit AND mask, each row padded to a multiple of 32 bits: (side + 31) / 32 * 4 bytes a
    // row.
    image += QByteArray(qsizetype((side + 31) / 32 * 4) * side, '\0');
    QByteArray icon("\0\0\1\0", 4);
    putLe(icon, quint32(entries), 2);
    // The 6-byte header plus 16 bytes for each entry: every entry points to the same single image
    // placed after the directory.
    const quint32 offset = quint32(6 + 16 * entries);
    QByteArray entry;
    // A width or height byte of 0 stands for 256 or more.
    entry += char(side >= 256 ? 0 : side);
    entry += char(side >= 256 ? 0 : side);
    entry += QByteArray("\0\0\1\0\x20\0", 6);
    putLe(entry, quint32(image.size()), 4);
    putLe(entry, offset, 4);
    icon += entry.repeated(entries);
    return icon + image;
}

namespace {

QByteArray smallPng()
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(qRgb(20, 120, 200));
    return fixtures::encode(image, "PNG", 90);
}

// The PNG with `chunk` repeated after its header until the file holds `bytes` bytes.
QByteArray pngWithChunks(const QByteArray &chunk, qint64 bytes)
{
    const QByteArray png = smallPng();
    // The 8-byte signature plus the IHDR chunk (12 bytes of framing and 13 of data).
    const qsizetype afterHeader = 8 + 25;
    const qint64 room = bytes - png.size();
    QByteArray out;
    out.reserve(bytes + chunk.size());
    out += png.left(afterHeader);
    // Rounds up, so the output reaches at least `bytes`: with 100 bytes of room and a 30-byte
    // chunk, 4 copies are added.
    const qint64 count = room > 0 ? (room + chunk.size() - 1) / chunk.size() : 0;
    appendRepeated(out, chunk, count);
    out += png.mid(afterHeader);
    return out;
}

QByteArray jpeg8()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 40));
    return fixtures::encode(image, "JPEG", 90);
}

QByteArray segment(quint8 marker, const QByteArray &body)
{
    // The length field counts itself as well as the body, so a body can be at most 65533 bytes.
    return QByteArray("\xFF", 1) + char(marker) + be16(quint16(body.size() + 2)) + body;
}

QByteArray jpegWithSegments(const QByteArray &repeated, qint64 bytes)
{
    const QByteArray jpeg = jpeg8();
    QByteArray out = jpeg.left(2);
    out.reserve(bytes + repeated.size());
    // Adds whole segments until the segments and the small JPEG together reach `bytes`; when the
    // JPEG alone is that big, none are added.
    while (out.size() + jpeg.size() < bytes)
        out += repeated;
    return out + jpeg.mid(2);
}

} // namespace

QByteArray textChunkPng(qint64 bytes)
{
    // The text is compressed once for every file made of it.
    static const QByteArray packed = [] {
        // 64 bytes under 8 MiB of one letter, which level 9 compresses to a small fraction of
        // that, so every chunk holds a great deal of text in few bytes.
        const QByteArray text(8 * 1024 * 1024 - 64, 'a');
        uLongf packedSize = compressBound(uLong(text.size()));
        QByteArray out(qsizetype(packedSize), '\0');
        compress2(reinterpret_cast<Bytef *>(out.data()), &packedSize, reinterpret_cast<const Bytef *>(text.constData()),
                  uLong(text.size()), 9);
        out.resize(qsizetype(packedSize));
        return out;
    }();
    // The zTXt body is the keyword, its NUL terminator, and the compression-method byte 0,
    // followed by the zlib stream.
    return pngWithChunks(fixtures::pngChunk("zTXt", QByteArray("Comment\0\0", 9) + packed), bytes);
}

QByteArray zeroLengthIdatPng(qint64 bytes)
{
    // Before the real image data: empty pieces of it, which the decoder reads as such.
    const QByteArray png = smallPng();
    // Steps back 4 bytes from the type to the chunk's length field, so the cut falls where the
    // chunk starts.
    const qsizetype idat = png.indexOf("IDAT") - 4;
    const QByteArray empty = fixtures::pngChunk("IDAT", {});
    QByteArray out = png.left(idat);
    out.reserve(bytes + 12);
    // Room left once the head and the real IDAT, IEND and everything after them are counted, so
    // the total lands close to `bytes`.
    const qint64 room = bytes - out.size() - (png.size() - idat);
    appendRepeated(out, empty, room > 0 ? (room + empty.size() - 1) / empty.size() : 0);
    out += png.mid(idat);
    return out;
}

QByteArray smallTextChunkPng(qint64 bytes)
{
    // A 15-byte chunk (12 bytes of framing, keyword "a", NUL, text "b"), so even a modest size
    // means very many chunks.
    return pngWithChunks(fixtures::pngChunk("tEXt", QByteArray("a\0b", 3)), bytes);
}

QByteArray iconOfPng(const QByteArray &png)
{
    QByteArray out("\0\0\1\0\1\0", 6);
    // Width and height are read from the IHDR data, at offsets 16 and 20 of the PNG.
    const quint32 width = qFromBigEndian<quint32>(png.constData() + 16);
    const quint32 height = qFromBigEndian<quint32>(png.constData() + 20);
    out += char(width < 256 ? width : 0); // 0 for 256 and more
    out += char(height < 256 ? height : 0);
    out += char(0);
    out += char(0);
    putLe(out, 1, 2);
    putLe(out, 32, 2);
    putLe(out, quint32(png.size()), 4);
    // The image begins at offset 22: 6 bytes of header and one 16-byte entry.
    putLe(out, 22, 4);
    return out + png;
}

QByteArray jpegBehindExif(qint64 bytes)
{
    // "Exif", then a little-endian TIFF header whose first directory holds the orientation.
    QByteArray exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x01\0\0\0\0\0\0\0", 32);
    // Pads the body to 65531 bytes, so the segment's length field is 65533 and each APP1 segment
    // is as large as a segment can be.
    exif += QByteArray(65533 - 2 - exif.size(), '\0');
    return jpegWithSegments(segment(0xE1, exif), bytes);
}

QByteArray jpegBehindTables(qint64 bytes)
{
    // One luminance DC table of one code, defined over and over in each segment.
    QByteArray table(1, '\0');
    table += char(1);
    table += QByteArray(15, '\0');
    table += char(0);
    QByteArray body;
    // 3640 entries fit, making a body of 65520 bytes.
    while (body.size() + table.size() <= 65533)
        body += table;
    return jpegWithSegments(segment(0xC4, body), bytes);
}

QByteArray jpegHeaderPastItsStart(qint64 bytes)
{
    const QByteArray jpeg = jpeg8();
    const QByteArray comment = segment(0xFE, QByteArray(65533, 'c'));
    // Two full-size comments after SOI push the rest of the header beyond the first 131 KB or so.
    QByteArray out = jpeg.left(2) + comment + comment + jpeg.mid(2);
    out.reserve(bytes);
    // After EOI comes padding of zeros, out to `bytes`.
    out += QByteArray(bytes - out.size(), '\0');
    return out;
}

namespace {

QByteArray noiseJpeg(QSize size, int components, int quality, const std::vector<jpeg_scan_info> &script,
                     bool arithmetic = false, bool fullColour = true)
{
    quint32 state = 0x9E3779B9u;
    // The state is captured by reference, so the noise continues across rows instead of starting
    // again for each one.
    const auto noise = [&state, width = size.width() * components](int, JSAMPLE *row) {
        for (int i = 0; i < width; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            row[i] = JSAMPLE(state >> 24);
        }
    };
    return jpegOfRows(size, components, components == 1 ? JCS_GRAYSCALE : JCS_RGB, quality, noise, JDCT_ISLOW,
                      script.empty() ? nullptr : script.data(), int(script.size()), arithmetic, fullColour);
}

// libjpeg's own progressive script for that many components, as cjpeg -progressive writes it.
std::vector<jpeg_scan_info> libjpegScript(int components)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // The script lives in memory owned by cinfo, so it is copied out before jpeg_destroy_compress
    // frees it.
    jpeg_simple_progression(&cinfo);
    std::vector<jpeg_scan_info> script(cinfo.scan_info, cinfo.scan_info + cinfo.num_scans);
    jpeg_destroy_compress(&cinfo);
    return script;
}

// One component's 8 scans: DC at a point transform of 1, then refined; the whole AC band at
// a point transform of 5, then refined bit by bit.
void refinedScans(std::vector<jpeg_scan_info> &script, int component)
{
    const auto scan = [&](int ss, int se, int ah, int al) {
        jpeg_scan_info s{};
        s.comps_in_scan = 1;
        s.component_index[0] = component;
        s.Ss = ss;
        s.Se = se;
        s.Ah = ah;
        s.Al = al;
        script.push_back(s);
    };
    // Order: DC at Al 1, the AC band at Al 5, AC refinements from (Ah 5, Al 4) down to (Ah 1, Al
    // 0), each Ah matching the Al before it, then the DC refinement.
    scan(0, 0, 0, 1);
    scan(1, 63, 0, 5);
    for (int al = 4; al >= 0; --al)
        scan(1, 63, al + 1, al);
    scan(0, 0, 1, 0);
}

} // namespace

QByteArray noiseJpeg24Scans(QSize size)
{
    std::vector<jpeg_scan_info> script;
    for (int c = 0; c < 3; ++c)
        refinedScans(script, c);
    // Three components of 8 scans each give 24, at a low quality of 20.
    return noiseJpeg(size, 3, 20, script);
}

QByteArray greyNoiseRefinedJpeg(QSize size)
{
    std::vector<jpeg_scan_info> script;
    refinedScans(script, 0);
    return noiseJpeg(size, 1, 20, script);
}

QByteArray colourNoiseJpeg(QSize size, int quality, NoiseScans scans, bool fullColour)
{
    // Progressive uses libjpeg's script; Arithmetic passes an empty script with the arithmetic
    // flag set; any other value passes neither.
    return noiseJpeg(size, 3, quality,
                     scans == NoiseScans::Progressive ? libjpegScript(3) : std::vector<jpeg_scan_info>(),
                     scans == NoiseScans::Arithmetic, fullColour);
}

QByteArray cameraJpeg(QSize size, int quality, bool progressive, bool fullColour)
{
    const QImage pixels = fixtures::cameraPixels(size);
    const auto row = [&pixels](int y, JSAMPLE *out) {
        // Reads each line as QRgb values, so cameraPixels must return a 32-bit-per-pixel format.
        const auto *in = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            out[3 * x] = JSAMPLE(qRed(in[x]));
            out[3 * x + 1] = JSAMPLE(qGreen(in[x]));
            out[3 * x + 2] = JSAMPLE(qBlue(in[x]));
        }
    };
    // Kept as a named local so its data stays valid for the whole jpegOfRows call.
    const std::vector<jpeg_scan_info> script = progressive ? libjpegScript(3) : std::vector<jpeg_scan_info>();
    return jpegOfRows(size, 3, JCS_RGB, quality, row, JDCT_ISLOW, progressive ? script.data() : nullptr,
                      int(script.size()), false, fullColour);
}

namespace {

quint32 latticeHash(qint32 x, qint32 y, quint32 seed)
{
    // Mixes the lattice point and seed into 32 bits, so the same inputs always give the same
    // value.
    quint32 h = quint32(x) * 0x8DA6B343u ^ quint32(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

// Smooth noise in -1..1 of features `cell` pixels across: values at the corners of a lattice,
// blended between them.
float valueNoise(int x, int y, int cell, quint32 seed)
{
    // Lattice cell and position within it: with cell 160, x = 80 gives fx = 0.5, which the
    // smoothstep below keeps at 0.5.
    const int cx = x / cell, cy = y / cell;
    float fx = float(x - cx * cell) / float(cell), fy = float(y - cy * cell) / float(cell);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    // The top 24 bits of the hash scaled to the range -1 up to, but not including, 1.
    const auto at = [seed](int i, int j) { return float(latticeHash(i, j, seed) >> 8) / float(1 << 23) - 1.0f; };
    const float top = at(cx, cy) + (at(cx + 1, cy) - at(cx, cy)) * fx;
    const float bottom = at(cx, cy + 1) + (at(cx + 1, cy + 1) - at(cx, cy + 1)) * fx;
    return top + (bottom - top) * fy;
}

} // namespace

void photoLikeRow(QSize size, int y, unsigned char *rgb)
{
    const int width = size.width(), height = size.height();
    // Features scale with the frame a little, as a scene's do with a camera's resolution.
    const int scale = qMax(1, qMin(width, height) / 750);
    quint32 grain = 0x9E3779B9u ^ quint32(y) * 0x85EBCA6Bu;
    for (int x = 0; x < width; ++x) {
        const float shade = float(x) / float(width) * 0.6f + float(y) / float(height) * 0.4f;
        const float objects = valueNoise(x, y, 160 * scale, 11) > 0.15f ? 1.0f : 0.0f;
        const float texture =
            30 * valueNoise(x, y, 24 * scale, 12) + 20 * valueNoise(x, y, 6, 13) + 12 * valueNoise(x, y, 2, 14);
        grain ^= grain << 13;
        grain ^= grain >> 17;
        grain ^= grain << 5;
        // The top 5 bits minus 16 give -16..15, halved to -8..7.5 levels of grain.
        const float noise = float(int(grain >> 27) - 16) * 0.5f;
        // A diagonal shade, flat patches where the coarse noise passes 0.15, textures at three
        // scales and the grain, all added as light.
        const float light = 40 + 120 * shade + 45 * objects + texture + noise;
        const float warm = 25 * valueNoise(x, y, 300 * scale, 15) + 20 * objects;
        const float cool = 25 * valueNoise(x, y, 220 * scale, 16) - 15 * objects;
        // Clamps to 0..255 before narrowing, so a sum of 270 becomes 255 instead of wrapping.
        const auto clamp = [](float v) { return uchar(v < 0 ? 0 : v > 255 ? 255 : int(v)); };
        rgb[3 * x] = clamp(light + warm);
        rgb[3 * x + 1] = clamp(light);
        rgb[3 * x + 2] = clamp(light + cool);
    }
}

QByteArray photoLikeJpeg(QSize size, int quality, bool progressive, bool fullColour)
{
    const std::vector<jpeg_scan_info> script = progressive ? libjpegScript(3) : std::vector<jpeg_scan_info>();
    return jpegOfRows(
        size, 3, JCS_RGB, quality, [size](int y, JSAMPLE *row) { photoLikeRow(size, y, row); }, JDCT_ISLOW,
        progressive ? script.data() : nullptr, int(script.size()), false, fullColour);
}

QImage grainyPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    quint32 state = 0x2545F491u;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The top four bits of a state that runs through the whole image, so the picture
            // depends on filling rows in order.
            const int grain = int(state >> 28); // 0..15
            line[x] = qRgb((x * 200 / size.width() + grain) & 0xFF, (y * 180 / size.height() + grain) & 0xFF,
                           (120 + (x + y) % 64 + grain) & 0xFF);
        }
    }
    return image;
}

QByteArray photoLikePng(QSize size, int compression)
{
    // `compression` is handed to encode as its quality argument.
    return fixtures::encode(grainyPicture(size), "PNG", compression);
}

} // namespace fixtures::hostile
