#include "imaging/TiffDecoder.h"

#include "imaging/Orientation.h"
#include "imaging/PictureCaps.h"

#include <QFloat16>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

#include <tiffio.h>

namespace imaging {

namespace {

// Entries of one directory read at most: a scanner's or a camera's list a few dozen tags.
constexpr quint64 MaxEntries = 4096;

// What libtiff said of a file while one call read it: its errors (a warning, such as a tag it
// does not know, says nothing of the picture), and whether one of them was memory refused.
struct Said
{
    int errors = 0;
    bool memory = false;
};

int onError(TIFF *, void *user, const char *, const char *format, va_list args)
{
    auto *said = static_cast<Said *>(user);
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    ++said->errors;
    if (std::strstr(text, "emory") || std::strstr(text, "No space"))
        said->memory = true;
    return 1;
}

int onWarning(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

// The bytes libtiff reads, where it asks for them: in memory, read where they lie (libtiff's
// mapping); of a file, through positioned reads.
struct Client
{
    const PictureBytes *bytes;
    qint64 position = 0;
};

tmsize_t readBytes(thandle_t handle, void *out, tmsize_t size)
{
    auto *client = static_cast<Client *>(handle);
    const qint64 n = client->bytes->readAt(client->position, out, qint64(size));
    if (n < 0)
        return -1;
    client->position += n;
    return tmsize_t(n);
}

tmsize_t writeBytes(thandle_t, void *, tmsize_t)
{
    return 0;
}

toff_t seekBytes(thandle_t handle, toff_t offset, int whence)
{
    auto *client = static_cast<Client *>(handle);
    const quint64 base = whence == SEEK_CUR   ? quint64(client->position)
                         : whence == SEEK_END ? quint64(client->bytes->size())
                                              : 0;
    const quint64 to = base + quint64(offset);
    if (to > quint64(std::numeric_limits<qint64>::max()))
        return toff_t(-1);
    client->position = qint64(to);
    return toff_t(to);
}

int closeBytes(thandle_t)
{
    return 0;
}

toff_t sizeOfBytes(thandle_t handle)
{
    return toff_t(static_cast<Client *>(handle)->bytes->size());
}

int mapBytes(thandle_t handle, void **base, toff_t *size)
{
    const PictureBytes *bytes = static_cast<Client *>(handle)->bytes;
    if (!bytes->inMemory())
        return 0;
    *base = const_cast<char *>(bytes->start().constData());
    *size = toff_t(bytes->size());
    return 1;
}

void unmapBytes(thandle_t, void *, toff_t) {}

// A TIFF opened by libtiff at one of its pages, closed with this; no handle when it cannot be
// opened there.
class Open
{
public:
    Open(const PictureBytes &bytes, int page) : m_client{&bytes}
    {
        TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
        if (!options) {
            m_said.memory = true;
            return;
        }
        TIFFOpenOptionsSetErrorHandlerExtR(options, onError, &m_said);
        TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, &m_said);
        m_tiff = TIFFClientOpenExt("picture", "r", &m_client, readBytes, writeBytes, seekBytes, closeBytes, sizeOfBytes,
                                   mapBytes, unmapBytes, options);
        TIFFOpenOptionsFree(options);
        if (m_tiff && page > 0 && !TIFFSetDirectory(m_tiff, tdir_t(page))) {
            TIFFClose(m_tiff);
            m_tiff = nullptr;
        }
    }
    ~Open()
    {
        if (m_tiff)
            TIFFClose(m_tiff);
    }
    Open(const Open &) = delete;
    Open &operator=(const Open &) = delete;

    TIFF *tiff() const { return m_tiff; }
    const Said &said() const { return m_said; }
    // Why nothing more is read: memory, or damage.
    PictureReason failure() const { return m_said.memory ? PictureReason::OutOfMemory : PictureReason::Damaged; }

private:
    Client m_client;
    Said m_said;
    TIFF *m_tiff = nullptr;
};

enum class Alpha { None, Associated, Unassociated };

// What the first page's tags say of its pixels.
struct Layout
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 1;
    uint16_t samples = 1;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint16_t inkSet = INKSET_CMYK;
    Alpha alpha = Alpha::None;
    bool tiled = false;
    uint32_t pieceRows = 0; // rows of a strip or of a tile
};

Layout layoutOf(TIFF *tiff)
{
    Layout l;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &l.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &l.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &l.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &l.planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &l.compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &l.sampleFormat);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &l.orientation);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &l.inkSet);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &l.photometric))
        l.photometric = l.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    uint16_t extra = 0;
    uint16_t *kinds = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extra, &kinds);
    // As libtiff's own conversion takes them: an extra sample of no stated kind beside three
    // colours is alpha, premultiplied.
    if (extra >= 1 && kinds) {
        if (kinds[0] == EXTRASAMPLE_ASSOCALPHA || (kinds[0] == EXTRASAMPLE_UNSPECIFIED && l.samples > 3))
            l.alpha = Alpha::Associated;
        else if (kinds[0] == EXTRASAMPLE_UNASSALPHA)
            l.alpha = Alpha::Unassociated;
    }
    l.tiled = TIFFIsTiled(tiff);
    if (l.tiled)
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &l.pieceRows);
    else
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &l.pieceRows);
    l.pieceRows = std::clamp<uint32_t>(l.pieceRows, 1, std::max<uint32_t>(l.height, 1));
    return l;
}

bool grey(const Layout &l)
{
    return l.photometric == PHOTOMETRIC_MINISBLACK || l.photometric == PHOTOMETRIC_MINISWHITE;
}

bool cmyk(const Layout &l)
{
    return l.photometric == PHOTOMETRIC_SEPARATED && l.inkSet == INKSET_CMYK && l.samples >= 4;
}

// Samples of floating point: single (32 bits) or half (16 bits) precision, as renderers and
// scanners of high range write them; libtiff undoes their predictor (3) as it reads them.
bool floats(const Layout &l)
{
    return l.sampleFormat == SAMPLEFORMAT_IEEEFP && (l.bits == 32 || l.bits == 16);
}

// A layout whose rows are read as stored and made pixels here: what scanners and cameras
// write, the colours of print (CMYK) at 16 bits and the samples of floating point, which
// libtiff's own conversion does not take. A colour JPEG's rows come from libjpeg as colour
// (setJpegColour).
bool readAsStored(const Layout &l)
{
    if (l.planar != PLANARCONFIG_CONTIG || l.tiled)
        return false;
    if (l.sampleFormat == SAMPLEFORMAT_IEEEFP)
        return floats(l) && ((grey(l) && l.samples >= 1) || (l.photometric == PHOTOMETRIC_RGB && l.samples >= 3));
    if (l.sampleFormat != SAMPLEFORMAT_UINT)
        return false;
    const bool lowBits = l.bits == 1 || l.bits == 2 || l.bits == 4;
    if (grey(l))
        return (lowBits && l.samples == 1) || ((l.bits == 8 || l.bits == 16) && l.samples >= 1);
    if (l.photometric == PHOTOMETRIC_PALETTE)
        return (lowBits || l.bits == 8) && l.samples == 1;
    if (l.photometric == PHOTOMETRIC_RGB)
        return (l.bits == 8 || l.bits == 16) && l.samples >= 3;
    if (cmyk(l))
        return l.bits == 16;
    return l.photometric == PHOTOMETRIC_YCBCR && l.compression == COMPRESSION_JPEG && l.bits == 8 && l.samples == 3;
}

// libtiff's JPEG codec has libjpeg take its buffers for each strip and give them back after it
// (a scan has hundreds of strips). glibc gives memory freed at the top of its heap back to the
// system unless a large block has been freed before (which raises its threshold, as any program
// that has shown a window has done), and then each strip faults its buffers in afresh: three
// times the decode's time. Such a block freed first lets glibc raise it as it does itself.
void keepStripBuffersInTheHeap()
{
    constexpr size_t Large = size_t(4) * 1024 * 1024;
    void *volatile block = std::malloc(Large);
    std::free(block);
}

// A JPEG page of YCbCr read as colour, converted by libjpeg.
void setJpegColour(TIFF *tiff, Layout &l)
{
    if (l.photometric == PHOTOMETRIC_YCBCR && l.compression == COMPRESSION_JPEG) {
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        l.photometric = PHOTOMETRIC_RGB;
    }
}

// The samples of a pixel's colour, before its alpha.
int colourSamples(const Layout &l)
{
    return grey(l) ? 1 : cmyk(l) ? 4 : 3;
}

bool hasAlpha(const Layout &l)
{
    // Grey or colour with an alpha sample: a grey one needs two samples of 8 bits or more.
    return l.alpha != Alpha::None && l.samples > colourSamples(l) && (!grey(l) || l.bits >= 8);
}

RowPicture::Pixels pixelsOf(const Layout &l)
{
    if (hasAlpha(l))
        return RowPicture::Pixels::Alpha;
    return grey(l) ? RowPicture::Pixels::Grey : RowPicture::Pixels::Opaque;
}

// The largest strip or tile as stored, no larger than the file.
qint64 largestPiece(TIFF *tiff, qint64 fileSize)
{
    const uint32_t pieces = TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    qint64 largest = 0;
    for (uint32_t i = 0; i < pieces; ++i)
        largest = std::max<qint64>(largest, qint64(std::min<uint64_t>(TIFFGetStrileByteCount(tiff, i), fileSize)));
    return largest;
}

uchar eightOf16(uint16_t v)
{
    return uchar((quint32(v) * 255u + 32895u) >> 16);
}

uchar unpremultiplied(int c, int a)
{
    return a == 0 ? 0 : uchar(std::min(255, (c * 255 + a / 2) / a));
}

// The colour map of a palette page: 16 bits a value, or 8 in the files of writers that store
// them so (every value below 256), as libtiff's own conversion tells them apart.
struct Palette
{
    QRgb colours[256] = {};
};

bool paletteOf(TIFF *tiff, int bits, Palette *palette)
{
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
        return false;
    const int n = 1 << bits;
    bool sixteen = false;
    for (int i = 0; i < n; ++i)
        sixteen = sixteen || red[i] >= 256 || green[i] >= 256 || blue[i] >= 256;
    for (int i = 0; i < n; ++i) {
        const auto of = [sixteen](uint16_t v) { return sixteen ? int(v >> 8) : int(v); };
        palette->colours[i] = qRgb(of(red[i]), of(green[i]), of(blue[i]));
    }
    return true;
}

// The grey level of each value of a page of 1, 2 or 4 bits a pixel (0 is white in a
// MINISWHITE page's), from black to white; for 1 bit (a fax, a black-and-white scan) the eight
// levels of each byte's value too, as its pixels stand from its highest bit.
struct Greys
{
    uchar levels[16] = {};
    uchar ofByte[256][8] = {};
};

void fillGreys(const Layout &l, Greys *greys)
{
    if (l.bits >= 8)
        return;
    const int mask = (1 << l.bits) - 1;
    const bool white = l.photometric == PHOTOMETRIC_MINISWHITE;
    for (int v = 0; v <= mask; ++v)
        greys->levels[v] = uchar((white ? mask - v : v) * 255 / mask);
    if (l.bits == 1)
        for (int byte = 0; byte < 256; ++byte)
            for (int k = 0; k < 8; ++k)
                greys->ofByte[byte][k] = greys->levels[(byte >> (7 - k)) & 1];
}

// A row of grey of 1 bit a pixel, a byte of the page at a time.
void oneBitRow(const uchar *in, int width, const Greys &greys, uchar *out)
{
    const int whole = width / 8;
    for (int i = 0; i < whole; ++i)
        std::memcpy(out + qsizetype(i) * 8, greys.ofByte[in[i]], 8);
    if (const int rest = width - whole * 8; rest > 0)
        std::memcpy(out + qsizetype(whole) * 8, greys.ofByte[in[whole]], size_t(rest));
}

// A row of values of `Bits` bits, packed into bytes from their highest bits (the last byte
// perhaps not full), each made the table's entry for it. The table and each byte are read into
// locals, which no pixel written can change.
template <int Bits, typename Pixel> void unpackedRow(const uchar *in, int width, const Pixel *table, Pixel *out)
{
    constexpr int perByte = 8 / Bits, mask = (1 << Bits) - 1;
    Pixel entries[mask + 1];
    std::copy(table, table + mask + 1, entries);
    const auto unpack = [&entries](unsigned byte, int count, Pixel *to) {
        for (int k = 0; k < count; ++k, byte <<= Bits)
            to[k] = entries[(byte >> (8 - Bits)) & mask];
    };
    const int whole = width / perByte;
    for (int i = 0; i < whole; ++i, out += perByte)
        unpack(in[i], perByte, out);
    if (const int rest = width - whole * perByte; rest > 0)
        unpack(in[whole], rest, out);
}

template <typename Pixel> void unpackedRow(const uchar *in, int width, int bits, const Pixel *table, Pixel *out)
{
    switch (bits) {
    case 1: unpackedRow<1>(in, width, table, out); break;
    case 2: unpackedRow<2>(in, width, table, out); break;
    default: unpackedRow<4>(in, width, table, out); break;
    }
}

// A sample of 8 bits, or one of 16 made 8.
uchar eight(uchar v)
{
    return v;
}

uchar eight(uint16_t v)
{
    return eightOf16(v);
}

// A row of grey of 8 or 16 bits a sample without alpha: the first sample of each pixel.
template <typename Sample> void greyRow(const Sample *in, int width, int samples, bool white, uchar *out)
{
    if (std::is_same_v<Sample, uchar> && samples == 1 && !white) {
        std::memcpy(out, in, size_t(width));
    } else if (white) {
        for (int x = 0; x < width; ++x, in += samples)
            out[x] = uchar(255 - eight(*in));
    } else {
        for (int x = 0; x < width; ++x, in += samples)
            out[x] = eight(*in);
    }
}

// A row of colour, or of grey with alpha, of 8 or 16 bits a sample.
template <typename Sample> void colourRow(const Layout &l, const Sample *in, QRgb *out)
{
    const int width = int(l.width), samples = l.samples;
    const bool alpha = hasAlpha(l), premultiplied = l.alpha == Alpha::Associated;
    if (!alpha) {
        // Grey without alpha is greyRow's.
        for (int x = 0; x < width; ++x, in += samples)
            out[x] = qRgb(eight(in[0]), eight(in[1]), eight(in[2]));
        return;
    }
    if (!grey(l) && !premultiplied) {
        for (int x = 0; x < width; ++x, in += samples)
            out[x] = qRgba(eight(in[0]), eight(in[1]), eight(in[2]), eight(in[3]));
        return;
    }
    const bool white = l.photometric == PHOTOMETRIC_MINISWHITE;
    const int alphaAt = colourSamples(l);
    for (int x = 0; x < width; ++x, in += samples) {
        int r = eight(in[0]), g, b;
        if (grey(l)) {
            r = white ? 255 - r : r;
            g = b = r;
        } else {
            g = eight(in[1]);
            b = eight(in[2]);
        }
        const int a = eight(in[alphaAt]);
        out[x] = premultiplied ? qRgba(unpremultiplied(r, a), unpremultiplied(g, a), unpremultiplied(b, a), a)
                               : qRgba(r, g, b, a);
    }
}

// A row of CMYK of 16 bits a sample: each colour is what its ink and the black leave of the
// paper's white.
void cmykRow(const Layout &l, const uint16_t *in, QRgb *out)
{
    const int width = int(l.width), samples = l.samples;
    const bool alpha = hasAlpha(l), premultiplied = l.alpha == Alpha::Associated;
    for (int x = 0; x < width; ++x, in += samples) {
        const quint32 paper = 65535u - in[3];
        const auto left = [&](int s) { return eightOf16(uint16_t(((65535u - in[s]) * paper + 32767u) / 65535u)); };
        const int r = left(0), g = left(1), b = left(2);
        const int a = alpha ? eightOf16(in[4]) : 255;
        out[x] = alpha && premultiplied ? qRgba(unpremultiplied(r, a), unpremultiplied(g, a), unpremultiplied(b, a), a)
                                        : qRgba(r, g, b, a);
    }
}

// One stored row made the picture's pixels: each layout's loop of its own, with nothing asked
// of the layout inside it.
void rowAsStored(const Layout &l, const Palette &palette, const Greys &greys, const uchar *in, uchar *out)
{
    const int width = int(l.width);
    auto *pixels = reinterpret_cast<QRgb *>(out);
    const auto *in16 = reinterpret_cast<const uint16_t *>(in);
    const bool paletted = l.photometric == PHOTOMETRIC_PALETTE;
    if (l.bits == 1 && !paletted) {
        oneBitRow(in, width, greys, out);
    } else if (l.bits < 8) {
        if (paletted)
            unpackedRow(in, width, l.bits, palette.colours, pixels);
        else
            unpackedRow(in, width, l.bits, greys.levels, out);
    } else if (paletted) {
        for (int x = 0; x < width; ++x)
            pixels[x] = palette.colours[in[x]];
    } else if (cmyk(l)) {
        cmykRow(l, in16, pixels);
    } else if (grey(l) && !hasAlpha(l)) {
        const bool white = l.photometric == PHOTOMETRIC_MINISWHITE;
        if (l.bits == 16)
            greyRow(in16, width, l.samples, white, out);
        else
            greyRow(in, width, l.samples, white, out);
    } else if (l.bits == 16) {
        colourRow(l, in16, pixels);
    } else {
        colourRow(l, in, pixels);
    }
}

// A row of floating-point samples made 16-bit samples in its place: 0 to 1 is the range from
// black to full light, as ImageMagick takes it; what lies beyond is clamped there, and what is
// not a number is black. Each sample is read before the narrower one is written over it.
void floatsTo16(const Layout &l, uchar *row)
{
    const qsizetype n = qsizetype(l.width) * l.samples;
    const auto level = [](float v) {
        return !(v > 0.f) ? uint16_t(0) : v >= 1.f ? uint16_t(65535) : uint16_t(v * 65535.f + 0.5f);
    };
    for (qsizetype i = 0; i < n; ++i) {
        float v;
        if (l.bits == 32) {
            std::memcpy(&v, row + i * 4, 4);
        } else {
            qfloat16 half;
            std::memcpy(&half, row + i * 2, 2);
            v = float(half);
        }
        const uint16_t sixteen = level(v);
        std::memcpy(row + i * 2, &sixteen, 2);
    }
}

PictureReason readRowsAsStored(TIFF *tiff, const Layout &stored, RowPicture &picture)
{
    // Floating-point samples are made 16-bit ones as each row is read.
    Layout l = stored;
    if (floats(stored)) {
        l.bits = 16;
        l.sampleFormat = SAMPLEFORMAT_UINT;
    }
    Palette palette;
    if (l.photometric == PHOTOMETRIC_PALETTE && !paletteOf(tiff, l.bits, &palette))
        return PictureReason::Damaged;
    Greys greys;
    fillGreys(l, &greys);
    const tmsize_t rowBytes = TIFFScanlineSize(tiff);
    const qint64 needed = (qint64(stored.width) * stored.samples * stored.bits + 7) / 8;
    if (rowBytes < needed)
        return PictureReason::Damaged;
    const std::unique_ptr<uchar[]> row(new (std::nothrow) uchar[size_t(rowBytes)]);
    if (!row)
        return PictureReason::OutOfMemory;
    for (uint32_t y = 0; y < l.height; ++y) {
        if (TIFFReadScanline(tiff, row.get(), y, 0) < 0)
            return PictureReason::Damaged;
        if (floats(stored))
            floatsTo16(stored, row.get());
        rowAsStored(l, palette, greys, row.get(), picture.row(int(y)));
        picture.put(int(y));
    }
    return PictureReason::None;
}

// A row of libtiff's conversion (ABGR, premultiplied) made the picture's pixels.
void convertedRow(const uint32_t *in, int width, RowPicture::Pixels pixels, uchar *out)
{
    auto *colours = reinterpret_cast<QRgb *>(out);
    switch (pixels) {
    case RowPicture::Pixels::Grey:
        for (int x = 0; x < width; ++x)
            out[x] = uchar(TIFFGetR(in[x]));
        break;
    case RowPicture::Pixels::Opaque:
        for (int x = 0; x < width; ++x)
            colours[x] = qRgb(int(TIFFGetR(in[x])), int(TIFFGetG(in[x])), int(TIFFGetB(in[x])));
        break;
    case RowPicture::Pixels::Alpha:
        for (int x = 0; x < width; ++x) {
            const uint32_t v = in[x];
            const int a = int(TIFFGetA(v));
            colours[x] = qRgba(unpremultiplied(int(TIFFGetR(v)), a), unpremultiplied(int(TIFFGetG(v)), a),
                               unpremultiplied(int(TIFFGetB(v)), a), a);
        }
        break;
    }
}

// Read through libtiff's conversion to colour (premultiplied, as it makes it), as stored: a band
// of whole strips or tiles at a time, so that no strip is decoded twice.
PictureReason readRowsConverted(TIFF *tiff, const Layout &l, int bandRows, RowPicture::Pixels pixels,
                                RowPicture &picture)
{
    char message[1024] = {};
    TIFFRGBAImage image;
    if (!TIFFRGBAImageBegin(&image, tiff, 1, message))
        return PictureReason::Damaged;
    struct Ender // libtiff's conversion is let go however the read ends
    {
        TIFFRGBAImage *image;
        ~Ender() { TIFFRGBAImageEnd(image); }
    } ender{&image};
    image.req_orientation = image.orientation;
    const int width = int(l.width);
    const std::unique_ptr<uint32_t[]> band(new (std::nothrow) uint32_t[size_t(width) * size_t(bandRows)]);
    if (!band)
        return PictureReason::OutOfMemory;
    for (int top = 0; top < int(l.height); top += bandRows) {
        const int rows = std::min(bandRows, int(l.height) - top);
        image.row_offset = top;
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, band.get(), uint32_t(width), uint32_t(rows)))
            return PictureReason::Damaged;
        for (int r = 0; r < rows; ++r) {
            convertedRow(band.get() + qsizetype(r) * width, width, pixels, picture.row(top + r));
            picture.put(top + r);
        }
    }
    return PictureReason::None;
}

// Reads what lies at `at` in the byte order of the file; 0 past the end.
class Fields
{
public:
    // A small window: the directories lie wherever the file puts them, often a page apart.
    explicit Fields(const PictureBytes &bytes) : m_window(bytes, 1024)
    {
        uchar start[2] = {};
        m_big = bytes.readAt(0, start, 2) == 2 && start[0] == 'M';
    }
    quint64 u16(qint64 at) { return read(at, 2); }
    quint64 u32(qint64 at) { return read(at, 4); }
    quint64 u64(qint64 at) { return read(at, 8); }

private:
    quint64 read(qint64 at, int bytes)
    {
        qint64 available = 0;
        const uchar *p = m_window.at(at, bytes, &available);
        if (!p || available < bytes)
            return 0;
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = m_big ? v << 8 | p[i] : v | quint64(p[i]) << (8 * i);
        return v;
    }

    ByteWindow m_window;
    bool m_big = false;
};

} // namespace

QString TiffDecoder::excess(const PictureBytes &bytes, int *pagesCounted)
{
    Fields f(bytes);
    const qint64 size = bytes.size();
    const bool bigTiff = f.u16(2) == 43;
    const int countBytes = bigTiff ? 8 : 2, entryBytes = bigTiff ? 20 : 12;
    quint64 directory = bigTiff ? f.u64(8) : f.u32(4);
    QSet<quint64> seen;
    int pages = 0;
    const auto counted = [&](const QString &why) {
        if (pagesCounted)
            *pagesCounted = pages;
        return why;
    };
    while (directory != 0 && directory < quint64(size) && !seen.contains(directory)) {
        seen.insert(directory);
        if (++pages > PictureCaps::MaxTiffPages)
            return counted(
                QStringLiteral("berkas TIFF ini terdiri atas lebih dari %1 halaman").arg(PictureCaps::MaxTiffPages));
        const qint64 at = qint64(directory);
        const quint64 entries = bigTiff ? f.u64(at) : f.u16(at);
        if (entries > MaxEntries)
            break; // damage
        for (quint64 e = 0; e < entries; ++e) {
            const qint64 entry = at + countBytes + qint64(e) * entryBytes;
            const quint64 tag = f.u16(entry);
            if (tag != TIFFTAG_STRIPOFFSETS && tag != TIFFTAG_TILEOFFSETS)
                continue;
            const quint64 pieces = bigTiff ? f.u64(entry + 4) : f.u32(entry + 4);
            if (pieces > quint64(PictureCaps::MaxTiffPieces))
                return counted(QStringLiteral("halaman %1 berkas TIFF ini terbagi atas %2 bagian (paling banyak %3)")
                                   .arg(pages)
                                   .arg(pieces)
                                   .arg(PictureCaps::MaxTiffPieces));
        }
        const qint64 next = at + countBytes + qint64(entries) * entryBytes;
        directory = bigTiff ? f.u64(next) : f.u32(next);
    }
    return counted({});
}

namespace {

// The page's resolution, as its tags state it: in dots per inch or per centimetre, the
// vertical the horizontal when it is missing; none without a unit or a horizontal one.
std::optional<standin::ImageHeaders::Resolution> densityOf(TIFF *tiff)
{
    float x = 0, y = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) || !(x > 0) ||
        (unit != RESUNIT_INCH && unit != RESUNIT_CENTIMETER))
        return std::nullopt;
    if (!TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y) || !(y > 0))
        y = x;
    const double perInch = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    return standin::ImageHeaders::Resolution{x * perInch, y * perInch};
}

} // namespace

TiffDecoder::Header TiffDecoder::readHeader(const PictureBytes &bytes, int page)
{
    Header h;
    h.page = page;
    uchar start[4] = {};
    if (bytes.readAt(0, start, 4) != 4 ||
        !(std::memcmp(start, "II*\0", 4) == 0 || std::memcmp(start, "MM\0*", 4) == 0 ||
          std::memcmp(start, "II+\0", 4) == 0 || std::memcmp(start, "MM\0+", 4) == 0))
        return h;
    h.refused = {PictureReason::Damaged, {}};
    // The pages and pieces counted before libtiff reads a directory: it reads every piece's
    // place and size at once.
    if (const QString why = excess(bytes, &h.pages); !why.isEmpty()) {
        h.refused = {PictureReason::TooMuchWork, why};
        return h;
    }
    Open open(bytes, page);
    TIFF *tiff = open.tiff();
    if (!tiff) {
        h.refused.reason = open.failure();
        return h;
    }
    Layout l = layoutOf(tiff);
    h.size = QSize(int(std::min<uint32_t>(l.width, INT_MAX)), int(std::min<uint32_t>(l.height, INT_MAX)));
    h.tag = Orientation(l.orientation).tag();
    h.density = densityOf(tiff);
    if (l.width == 0 || l.height == 0)
        return h;
    if (!RowPicture::withinSize(l.width, l.height)) {
        h.refused = {PictureReason::TooLarge, {}};
        return h;
    }
    h.pixels = pixelsOf(l);
    const qint64 piece = largestPiece(tiff, bytes.size());
    if (readAsStored(l)) {
        setJpegColour(tiff, l);
        h.readerBytes = qint64(TIFFScanlineSize64(tiff)) + piece;
    } else {
        char message[1024] = {};
        if (!TIFFRGBAImageOK(tiff, message))
            return h;
        h.converted = true;
        // Libtiff's conversion tells a grey page's alpha as it tells any other.
        if (h.pixels == RowPicture::Pixels::Grey && l.alpha != Alpha::None)
            h.pixels = RowPicture::Pixels::Alpha;
        h.bandRows = int(l.pieceRows);
        const qint64 decoded = l.tiled ? qint64(TIFFTileSize64(tiff)) : qint64(TIFFStripSize64(tiff));
        h.readerBytes = qint64(l.width) * h.bandRows * 4 + decoded + piece;
    }
    if (open.said().errors > 0) {
        h.refused.reason = open.failure();
        return h;
    }
    h.refused = {};
    return h;
}

qint64 TiffDecoder::workingBytes(const Header &header, int scale, int turn)
{
    return RowPicture::workingBytes(header.size, scale, header.pixels, turn) + header.readerBytes;
}

TiffDecoder::Result TiffDecoder::decode(const PictureBytes &bytes, const Header &header, int scale, int turn)
{
    Result result;
    result.refused = header.refused;
    if (header.refused.refused())
        return result;
    const auto failed = [&result](PictureReason reason) {
        result.refused.reason = reason;
        return result;
    };
    Open open(bytes, header.page);
    TIFF *tiff = open.tiff();
    if (!tiff)
        return failed(open.failure());
    Layout l = layoutOf(tiff);
    if (QSize(int(l.width), int(l.height)) != header.size)
        return failed(PictureReason::Damaged);
    RowPicture picture(header.size, scale, header.pixels, turn);
    if (!picture.ready())
        return failed(PictureReason::OutOfMemory);
    PictureReason read = PictureReason::Damaged;
    if (header.converted) {
        read = readRowsConverted(tiff, l, header.bandRows, header.pixels, picture);
    } else {
        setJpegColour(tiff, l);
        if (l.compression == COMPRESSION_JPEG)
            keepStripBuffersInTheHeap();
        read = readRowsAsStored(tiff, l, picture);
    }
    if (read == PictureReason::None && open.said().errors > 0)
        read = open.failure();
    if (read != PictureReason::None)
        return failed(read == PictureReason::OutOfMemory ? read : open.failure());
    result.image = picture.picture();
    return result;
}

} // namespace imaging
