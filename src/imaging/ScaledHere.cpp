#include "imaging/ScaledHere.h"

#include "imaging/FreshPicture.h"
#include "imaging/RowPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace imaging {

namespace {

// How a picture's pixels are summed: one channel of grey, three of opaque colour, or four of
// colour with alpha, straight or premultiplied.
enum class Kind { Grey, Opaque, Straight, Premultiplied };

Kind kindOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Grayscale8: return Kind::Grey;
    case QImage::Format_RGB32: return Kind::Opaque;
    case QImage::Format_ARGB32: return Kind::Straight;
    case QImage::Format_ARGB32_Premultiplied: return Kind::Premultiplied;
    default: break;
    }
    return QImage(1, 1, format).hasAlphaChannel() ? Kind::Straight : Kind::Opaque;
}

QImage::Format formatOf(Kind kind)
{
    switch (kind) {
    case Kind::Grey: return QImage::Format_Grayscale8;
    case Kind::Opaque: return QImage::Format_RGB32;
    case Kind::Straight: break;
    case Kind::Premultiplied: return QImage::Format_ARGB32_Premultiplied;
    }
    return QImage::Format_ARGB32;
}

constexpr int channelsOf(Kind kind)
{
    return kind == Kind::Grey ? 1 : kind == Kind::Opaque ? 3 : 4;
}

// Row `y` of `picture` in `format`, written to `out`: a picture of one row has no rows for Qt
// to share out among threads, so its conversion runs here.
void convertRow(const QImage &picture, int y, QImage::Format format, uchar *out)
{
    QImage row(picture.constScanLine(y), picture.width(), 1, picture.bytesPerLine(), picture.format());
    if (picture.format() == QImage::Format_Indexed8 || picture.depth() == 1)
        row.setColorTable(picture.colorTable());
    const QImage converted = row.convertToFormat(format);
    if (converted.isNull())
        throw std::bad_alloc();
    std::memcpy(out, converted.constScanLine(0), size_t(converted.width()) * size_t(converted.depth() / 8));
}

// The source pixels each target pixel of one side is made of, and the share of each: the area
// a smaller side's pixel covers (its edge pixels in part), or the two nearest pixels of a larger
// side's.
struct Shares
{
    struct Span
    {
        int first = 0;
        int count = 0;
        qsizetype at = 0; // where its shares start in `shares`
    };
    std::vector<Span> spans;
    std::vector<float> shares;
};

Shares sharesOf(int length, int target)
{
    Shares s;
    s.spans.resize(size_t(target));
    s.shares.reserve(size_t(length) + 2 * size_t(target));
    const double k = double(length) / target;
    for (int j = 0; j < target; ++j) {
        Shares::Span &span = s.spans[size_t(j)];
        span.at = qsizetype(s.shares.size());
        if (k > 1.0) {
            const double from = j * k, to = std::min(double(length), (j + 1) * k);
            span.first = std::min(length - 1, int(std::floor(from)));
            const int last = std::clamp(int(std::ceil(to)) - 1, span.first, length - 1);
            span.count = last - span.first + 1;
            for (int x = span.first; x <= last; ++x)
                s.shares.push_back(float((std::min<double>(to, x + 1) - std::max<double>(from, x)) / (to - from)));
        } else {
            // Sampled at the centre of the target pixel, between the centres of its neighbours.
            const double at = std::clamp((j + 0.5) * k - 0.5, 0.0, double(length - 1));
            span.first = int(at);
            const float right = float(at - span.first);
            span.count = span.first + 1 < length && right > 0.f ? 2 : 1;
            s.shares.push_back(span.count == 2 ? 1.f - right : 1.f);
            if (span.count == 2)
                s.shares.push_back(right);
        }
    }
    return s;
}

// Shrinks `picture` by whole boxes of `box` x `box` pixels through RowPicture's sums, a row at a
// time; with straight alpha, which RowPicture weighs the colours by. Null when its memory is
// refused.
QImage boxShrunk(const QImage &picture, Kind kind, int box)
{
    const RowPicture::Pixels pixels = kind == Kind::Grey     ? RowPicture::Pixels::Grey
                                      : kind == Kind::Opaque ? RowPicture::Pixels::Opaque
                                                             : RowPicture::Pixels::Alpha;
    RowPicture shrunk(picture.size(), box, pixels);
    if (!shrunk.ready())
        return {};
    const QImage::Format rows = formatOf(kind == Kind::Premultiplied ? Kind::Straight : kind);
    const bool asIs = picture.format() == rows;
    const size_t rowBytes = size_t(picture.width()) * size_t(RowPicture::bytesPerPixel(pixels));
    for (int y = 0; y < picture.height(); ++y) {
        if (asIs)
            std::memcpy(shrunk.row(y), picture.constScanLine(y), rowBytes);
        else
            convertRow(picture, y, rows, shrunk.row(y));
        shrunk.put(y);
    }
    return shrunk.picture();
}

// Source row `in` spread over the target's columns: for each, the sums of its channels,
// premultiplied by alpha where there is one.
template <Kind K> void spreadRow(const uchar *in, const Shares &columns, float *out)
{
    constexpr int channels = channelsOf(K);
    const auto *colours = reinterpret_cast<const QRgb *>(in);
    for (const Shares::Span &span : columns.spans) {
        const float *share = columns.shares.data() + span.at;
        float s[4] = {0.f, 0.f, 0.f, 0.f};
        for (int i = 0; i < span.count; ++i) {
            const int at = span.first + i;
            if constexpr (K == Kind::Grey) {
                s[0] += in[at] * share[i];
            } else {
                const QRgb p = colours[at];
                const float w = K == Kind::Straight ? qAlpha(p) * share[i] * (1.f / 255.f) : share[i];
                s[0] += qRed(p) * w;
                s[1] += qGreen(p) * w;
                s[2] += qBlue(p) * w;
                if constexpr (K == Kind::Straight)
                    s[3] += qAlpha(p) * share[i];
                else if constexpr (K == Kind::Premultiplied)
                    s[3] += qAlpha(p) * w;
            }
        }
        for (int c = 0; c < channels; ++c)
            out[c] = s[c];
        out += channels;
    }
}

// The picture resampled side by side (Shares): each source row is spread over the target's
// columns once, and each target row is summed of the spread rows it covers.
class Resampler
{
public:
    Resampler(const QImage &source, Kind kind, QSize target)
        : m_source(source), m_kind(kind), m_channels(channelsOf(kind)),
          m_columns(sharesOf(source.width(), target.width())), m_rows(sharesOf(source.height(), target.height()))
    {
        if (source.format() != formatOf(kind))
            m_converted.resize(size_t(source.width()));
        for (Cached &c : m_cache)
            c.sums.resize(size_t(target.width()) * size_t(m_channels));
        m_sum.resize(size_t(target.width()) * size_t(m_channels));
    }

    void into(QImage &out)
    {
        for (int j = 0; j < out.height(); ++j) {
            std::fill(m_sum.begin(), m_sum.end(), 0.f);
            const Shares::Span &span = m_rows.spans[size_t(j)];
            float *sum = m_sum.data();
            const size_t n = m_sum.size();
            for (int i = 0; i < span.count; ++i) {
                const float share = m_rows.shares[size_t(span.at + i)];
                const float *row = spread(span.first + i);
                for (size_t k = 0; k < n; ++k)
                    sum[k] += row[k] * share;
            }
            put(out.scanLine(j), out.width());
        }
    }

private:
    struct Cached
    {
        int y = -1;
        std::vector<float> sums;
    };

    // Row `y` spread; the last two are kept, as the rows of one target row follow on from those
    // of the one before.
    const float *spread(int y)
    {
        for (const Cached &c : m_cache)
            if (c.y == y)
                return c.sums.data();
        Cached &c = m_cache[0].y < m_cache[1].y ? m_cache[0] : m_cache[1];
        c.y = y;
        const uchar *in = m_source.constScanLine(y);
        if (!m_converted.empty()) {
            convertRow(m_source, y, formatOf(m_kind), reinterpret_cast<uchar *>(m_converted.data()));
            in = reinterpret_cast<const uchar *>(m_converted.data());
        }
        switch (m_kind) {
        case Kind::Grey: spreadRow<Kind::Grey>(in, m_columns, c.sums.data()); break;
        case Kind::Opaque: spreadRow<Kind::Opaque>(in, m_columns, c.sums.data()); break;
        case Kind::Straight: spreadRow<Kind::Straight>(in, m_columns, c.sums.data()); break;
        case Kind::Premultiplied: spreadRow<Kind::Premultiplied>(in, m_columns, c.sums.data()); break;
        }
        return c.sums.data();
    }

    void put(uchar *line, int width) const
    {
        const auto level = [](float v) { return int(std::clamp(v + 0.5f, 0.f, 255.f)); };
        auto *pixels = reinterpret_cast<QRgb *>(line);
        const float *s = m_sum.data();
        for (int x = 0; x < width; ++x, s += m_channels) {
            if (m_kind == Kind::Grey) {
                line[x] = uchar(level(s[0]));
            } else if (m_kind == Kind::Opaque) {
                pixels[x] = qRgb(level(s[0]), level(s[1]), level(s[2]));
            } else if (m_kind == Kind::Premultiplied) {
                const int a = level(s[3]);
                pixels[x] = qRgba(std::min(a, level(s[0])), std::min(a, level(s[1])), std::min(a, level(s[2])), a);
            } else {
                const int a = level(s[3]);
                const float unmade = s[3] > 0.f ? 255.f / s[3] : 0.f;
                pixels[x] = a == 0 ? 0 : qRgba(level(s[0] * unmade), level(s[1] * unmade), level(s[2] * unmade), a);
            }
        }
    }

    const QImage &m_source;
    const Kind m_kind;
    const int m_channels;
    const Shares m_columns;
    const Shares m_rows;
    std::vector<QRgb> m_converted;
    Cached m_cache[2];
    std::vector<float> m_sum;
};

} // namespace

QImage scaledHere(const QImage &picture, QSize size)
{
    if (picture.isNull() || size.isEmpty())
        return {};
    const Kind kind = kindOf(picture.format());
    if (size == picture.size() && picture.format() == formatOf(kind))
        return picture;
    try {
        // A picture a whole number of times the size asked, both ways alike, is shrunk by whole
        // boxes of pixels: each box is exactly the area its pixel covers.
        const int box = picture.width() / size.width();
        if (box >= 2 && picture.width() == size.width() * box && picture.height() == size.height() * box) {
            const QImage shrunk = boxShrunk(picture, kind, box);
            return shrunk.isNull() || shrunk.format() == formatOf(kind) ? shrunk
                                                                        : convertedHere(shrunk, formatOf(kind));
        }
        QImage out = freshPicture(size, formatOf(kind));
        if (out.isNull())
            return {};
        Resampler(picture, kind, size).into(out);
        out.setDotsPerMeterX(picture.dotsPerMeterX());
        out.setDotsPerMeterY(picture.dotsPerMeterY());
        return out;
    } catch (const std::bad_alloc &) {
        return {};
    }
}

QImage convertedHere(const QImage &picture, QImage::Format format)
{
    if (picture.isNull() || picture.format() == format)
        return picture;
    QImage out = freshPicture(picture.size(), format);
    if (out.isNull())
        return {};
    try {
        for (int y = 0; y < picture.height(); ++y)
            convertRow(picture, y, format, out.scanLine(y));
    } catch (const std::bad_alloc &) {
        return {};
    }
    out.setDotsPerMeterX(picture.dotsPerMeterX());
    out.setDotsPerMeterY(picture.dotsPerMeterY());
    return out;
}

} // namespace imaging
