// Large, valid PNGs as photo viewers and wallpaper packages have them (an 8192 x 8192 photo of
// some 88 MB, an interlaced 5K wallpaper), opened through every door that takes a picture
// (PictureDoor::read), through the PNG decoder at the scale a screen shows and through the
// picture loader, each in a forked child, beside pngtopnm on the same file in the same run
// (ForkedCost, wait4): processor time (user + system) and peak resident size (VmHWM) of each,
// and their ratios.
// The files are written by libpng (its default filters and compression) from pixels like a
// photo's: smooth light and shade with a sensor's grain.
// Not a test: run it by hand:
//   bench_validpng [--keep DIR] [rounds [name...]]
// 3 rounds by default; with DIR the files are kept there and written only when missing.
#include "DoorNames.h"
#include "ForkedCost.h"

#include "imaging/PictureCaps.h"
#include "imaging/PictureDoor.h"
#include "imaging/PngDecoder.h"
#include "imaging/stdPicEx2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {

struct Picture
{
    const char *name;
    QSize size;
    int depth;    // 8 or 16
    bool alpha;   // RGBA, else RGB
    double grain; // levels of 255 either way
    bool interlaced;
};

const Picture pictures[] = {
    {"5120x2880 8-bit RGB", QSize(5120, 2880), 8, false, 3.0, false},
    // A photo's grain: some 88 MB, as ImageMagick writes such a photo.
    {"8192x8192 8-bit RGB", QSize(8192, 8192), 8, false, 3.0, false},
    // About 44 MB, as a 16-bit export of a camera's photo.
    {"4096x3072 16-bit RGBA", QSize(4096, 3072), 16, true, 0.1, false},
    {"5120x2880 8-bit RGB interlaced", QSize(5120, 2880), 8, false, 3.0, true},
};

// Light and shade that change slowly over the picture, different for each channel, and a
// sensor's grain on top: a few levels of 255 either way.
class PhotoRows
{
public:
    PhotoRows(const Picture &p) : m_picture(p)
    {
        const int w = p.size.width(), h = p.size.height();
        for (int c = 0; c < 4; ++c) {
            m_across[c].resize(size_t(w));
            m_down[c].resize(size_t(h));
            for (int x = 0; x < w; ++x)
                m_across[c][size_t(x)] = 0.25 + 0.2 * std::sin(x * (3.0 + c) / w + c) + 0.15 * double(x) / w;
            for (int y = 0; y < h; ++y)
                m_down[c][size_t(y)] = 0.2 + 0.2 * std::cos(y * (2.0 + c) / h * 1.7 + c * 0.5);
        }
    }
    void row(int y, uchar *out)
    {
        const int channels = m_picture.alpha ? 4 : 3;
        const double top = m_picture.depth == 16 ? 65535.0 : 255.0;
        const double grain = m_picture.grain * top / 255.0;
        for (int x = 0; x < m_picture.size.width(); ++x)
            for (int c = 0; c < channels; ++c) {
                m_state ^= m_state << 13;
                m_state ^= m_state >> 17;
                m_state ^= m_state << 5;
                const double noise = (double(m_state >> 8) / double(1u << 24) - 0.5) * 2 * grain;
                const double light =
                    c == 3 ? 0.55 + 0.45 * m_across[3][size_t(x)] : m_across[c][size_t(x)] + m_down[c][size_t(y)];
                const auto v = quint32(std::clamp(light * top + (c == 3 ? 0 : noise), 0.0, top));
                if (m_picture.depth == 16) {
                    *out++ = uchar(v >> 8);
                    *out++ = uchar(v);
                } else {
                    *out++ = uchar(v);
                }
            }
    }

private:
    Picture m_picture;
    std::vector<double> m_across[4], m_down[4];
    quint32 m_state = 0x2545F491u;
};

// libpng leaves through longjmp: nothing here has a destructor.
bool writeRows(png_structp png, png_infop info, FILE *file, const Picture &p, PhotoRows *rows, uchar *row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(p.size.width()), png_uint_32(p.size.height()), p.depth,
                 p.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // An interlaced file is written in seven passes over every row: the rows are made again
    // for each, the same for the same row.
    const int passes = p.interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass) {
        PhotoRows again(p);
        for (int y = 0; y < p.size.height(); ++y) {
            (pass == 0 ? rows : &again)->row(y, row);
            png_write_row(png, row);
        }
    }
    png_write_end(png, nullptr);
    return true;
}

bool writePng(const Picture &p, const QString &path)
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uchar> row(size_t(p.size.width()) * size_t(p.alpha ? 4 : 3) * size_t(p.depth / 8));
    PhotoRows rows(p);
    const bool written = png && info && writeRows(png, info, file, p, &rows, row.data());
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}

struct Cost
{
    bool ran = false;
    qint64 processorMs = 0;
    qint64 peakKb = 0;
    QString said;
};

// The work in a forked child of this process (its peak from the fork, its time since).
Cost inChild(const std::function<QString()> &work)
{
    // What the child says comes back through a file: ForkedCost carries only a code.
    const QString note = QDir::temp().filePath(QStringLiteral("bench_validpng.%1").arg(getpid()));
    malloc_trim(0);
    const ForkedCost::Cost c = ForkedCost::run([&] {
        const QString said = work();
        QFile out(note);
        return out.open(QIODevice::WriteOnly) && out.write(said.toUtf8()) >= 0 ? 0 : 1;
    });
    Cost cost;
    cost.ran = c.ran;
    cost.processorMs = c.userMs + c.systemMs;
    cost.peakKb = c.peakKb;
    QFile in(note);
    if (in.open(QIODevice::ReadOnly))
        cost.said = QString::fromUtf8(in.readAll());
    in.remove();
    return cost;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString sizeOf(const QImage &image)
{
    return QStringLiteral("%1x%2").arg(image.width()).arg(image.height());
}

// pngtopnm on the file, its output thrown away: the whole process as the kernel counts it
// (the shell that sends its output away becomes pngtopnm).
Cost pngtopnm(const QString &path)
{
    const ForkedCost::Ended ended = ForkedCost::runProgram(
        {"/bin/sh", "-c", "exec pngtopnm \"$1\" >/dev/null 2>&1", "sh", QFile::encodeName(path)});
    Cost cost;
    cost.ran = ended.succeeded();
    cost.processorMs = qint64(ended.cpuMs);
    cost.peakKb = qint64(ended.peakMb) * 1024;
    cost.said = cost.ran ? QStringLiteral("read")
                : ended.waited && WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 127
                    ? QStringLiteral("not installed")
                    : QStringLiteral("failed");
    return cost;
}

void print(const char *how, const Cost &c, const Cost &floor)
{
    std::printf("    %-22s %6lld ms %5lld MB", how, c.processorMs, c.peakKb / 1024);
    if (floor.ran && floor.processorMs > 0 && c.ran && &c != &floor)
        std::printf("   x%.2f time, %+5lld MB", double(c.processorMs) / double(floor.processorMs),
                    (c.peakKb - floor.peakKb) / 1024);
    std::printf("   %s\n", qPrintable(c.said));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString keep;
    if (argc > 2 && QByteArray(argv[1]) == "--keep") {
        keep = QFile::decodeName(argv[2]);
        argv += 2;
        argc -= 2;
    }
    const int rounds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 3;
    QStringList only;
    for (int i = 2; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);
    QTemporaryDir temporary;
    const QDir folder(keep.isEmpty() ? temporary.path() : keep);
    bool ok = true;
    for (const Picture &p : pictures) {
        if (!only.isEmpty() && !std::any_of(only.begin(), only.end(),
                                            [&](const QString &o) { return QString::fromLatin1(p.name).contains(o); }))
            continue;
        const QString path = folder.filePath(QString::fromLatin1(p.name).replace(QLatin1Char(' '), QLatin1Char('-')) +
                                             QStringLiteral(".png"));
        if (!QFileInfo::exists(path) && !writePng(p, path)) {
            std::printf("%s: could not be written\n", p.name);
            ok = false;
            continue;
        }
        const int scale = imaging::PictureCaps::decodeDivisor(p.size.width(), p.size.height());
        std::printf("%s, %.1f MB\n", p.name, double(QFileInfo(path).size()) / (1024 * 1024));
        const Cost idle = inChild([] { return QStringLiteral("nothing read"); });
        std::printf("    %-22s %6lld ms %5lld MB   the forked child's start, in the rows below\n", "(a child alone)",
                    idle.processorMs, idle.peakKb / 1024);
        for (int round = 0; round < rounds; ++round) {
            std::printf("  round %d\n", round + 1);
            const Cost floor = pngtopnm(path);
            print("pngtopnm", floor, floor);
            for (const fixtures::DoorName &d : fixtures::photoDoors) {
                const Cost door = inChild([&] {
                    const imaging::PictureDoor::Opened o =
                        d.door == imaging::Door::Paste
                            ? imaging::PictureDoor::open(d.door, readFile(path), QStringLiteral("clipboard"))
                            : imaging::PictureDoor::read(d.door, path);
                    return o ? sizeOf(o.picture) : o.text.section(QLatin1Char('\n'), 0, 0);
                });
                print(qPrintable(QStringLiteral("door %1").arg(QLatin1String(d.name))), door, floor);
                ok = ok && door.ran;
            }
            const Cost decoder = inChild([&] {
                const imaging::PictureBytes png(readFile(path));
                const imaging::PngDecoder::Result r =
                    imaging::PngDecoder::decode(png, imaging::PngDecoder::readHeader(png), scale, 1);
                return !r.refused.refused() ? sizeOf(r.image) : QStringLiteral("refused");
            });
            const Cost loader = inChild([&] {
                imaging::stdPicEx2 pictures;
                qint32 dpi = 0;
                const imaging::PicturePtr picture = pictures.LoadPictureEx(path, -1, false, &dpi, 0x80000005);
                return picture && !picture->isEmpty() ? sizeOf(picture->toImage()) : QStringLiteral("refused");
            });
            print(qPrintable(QStringLiteral("decoder at 1/%1").arg(scale)), decoder, floor);
            print("loader (stdPicEx2)", loader, floor);
            ok = ok && floor.ran && decoder.ran && loader.ran;
        }
    }
    return ok ? 0 : 1;
}
