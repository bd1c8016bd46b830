#include "reports/engine/Document.h"

#include "platform/OleColor.h"
#include "platform/SystemFile.h"
#include "platform/Twips.h"
#include "reports/engine/Code128.h"
#include "reports/engine/CodeGrid.h"
#include "reports/engine/DocumentStore.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "reports/engine/PageSettings.h"
#include "reports/engine/PdfPageBox.h"
#include "reports/engine/ReportErrors.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace reports {

// ---------------------------------------------------------------- Instance

namespace {
// Whether the PDF just written into `file` is there whole, read back from the file: as many
// bytes as were written to it, and its end as a PDF's end ("startxref", the offset of the
// cross-reference table, "%%EOF") with the table where that offset says. A few hundred bytes
// are read, whatever the size of the file; the file is left at its end.
bool pdfReadsBackWhole(SystemFile &file)
{
    const qint64 written = file.pos();
    const qint64 size = file.size();
    if (size != written || size < 16)
        return false;
    constexpr qint64 tailBytes = 256;
    bool whole = file.seek(size - std::min(size, tailBytes));
    const QByteArray tail = whole ? file.read(tailBytes).simplified() : QByteArray();
    const qsizetype at = tail.lastIndexOf("startxref ");
    whole = at >= 0 && tail.endsWith(" %%EOF");
    bool isNumber = false;
    const qint64 table = whole ? tail.mid(at + 10, tail.size() - 6 - (at + 10)).toLongLong(&isNumber) : -1;
    whole = whole && isNumber && table >= 0 && table < size && file.seek(table) && file.read(4) == "xref";
    return file.seek(size) && whole;
}
} // namespace

// ---------------------------------------------------------------- drawing

namespace {

struct Device
{
    double sx; // device units per twip
    double sy;
    // A PDF, or a printer that is fed one: every change of the painter's clip or
    // transform writes the whole graphics state again, so drawing keeps them few.
    bool pdf = false;
    // The printer whose dots codes are drawn on (0: not known; CodeGrid).
    double printerDpi = 0;
    // Device units per inch of the paper (sx is less where the page is drawn scaled to fit).
    double dpi = 0;
    QRectF map(const QRectF &twips) const
    {
        return QRectF(twips.left() * sx, twips.top() * sy, twips.width() * sx, twips.height() * sy);
    }
};

Qt::PenStyle outlinePen(int style)
{
    switch (style) {
    case 2: return Qt::DashLine;
    case 3: return Qt::DotLine;
    case 4: return Qt::DashDotLine;
    case 5: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// Captions are laid out at this resolution on every device and the painter scales
// the lines to the device. Glyph advances and font pixel sizes are rounded per
// resolution, so laid out at the device's own resolution the same caption takes
// different widths in the preview at each zoom, on the printer and in the PDF, and
// a value that just fits its label in print wraps onto the next row on screen.
constexpr double textDpi = 1200.0;

QFont labelFont(const ControlSnapshot &c)
{
    QFont font(c.font.name());
    font.setPixelSize(std::max(1, int(std::lround(c.font.size() * textDpi / 72.0))));
    font.setBold(c.font.bold());
    font.setItalic(c.font.italic());
    font.setUnderline(c.font.underline());
    return font;
}

// How a caption lays out in its label (text units): the height of the whole lines
// that fit in `room` (a line that would be cut is left out, the first line is
// always kept) and how many characters of the caption they hold (-1: all), and
// whether it is one line that fits the width and the label's height, so that a
// clip around it would cut nothing.
struct CaptionFit
{
    double kept = 0;
    qsizetype keptLength = -1;
    bool inside = false;
};

CaptionFit measureCaption(const QFont &font, const QString &caption, double width, double height, double room)
{
    const QFontMetricsF metrics(font);
    CaptionFit fit;
    const bool oneLine = !caption.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(caption) <= width;
    if (oneLine) {
        fit.kept = std::max(room, metrics.height() + std::max(0.0, metrics.leading()));
        fit.inside = metrics.height() <= std::min(height, fit.kept);
        return fit;
    }
    QString text = caption;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double bottom = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, bottom));
        bottom += line.height() + std::max(0.0, metrics.leading());
        if (bottom > room && fit.kept > 0) {
            fit.keptLength = line.textStart();
            break;
        }
        fit.kept = bottom;
    }
    layout.endLayout();
    return fit;
}

} // namespace

// Caption measures of one rendering job: most captions (the field names, the
// separators, the school's name) are the same on every card, so each is laid out
// once, not once a card. Bounded: it starts afresh when full.
class CaptionMeasures
{
public:
    CaptionFit fit(const QFont &font, const QString &caption, double width, double height, double room)
    {
        const Key key{font.key(), caption, width, height, room};
        auto found = m_fits.constFind(key);
        if (found != m_fits.constEnd())
            return *found;
        if (m_fits.size() >= maxKept)
            m_fits.clear();
        const CaptionFit measured = measureCaption(font, caption, width, height, room);
        m_fits.insert(key, measured);
        return measured;
    }

private:
    struct Key
    {
        QString font;
        QString caption;
        double width;
        double height;
        double room;
        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &k, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, k.font, k.caption, k.width, k.height, k.room);
        }
    };
    static constexpr qsizetype maxKept = 4096;
    QHash<Key, CaptionFit> m_fits;
};

namespace {

// `room` is how far down from its top the label may draw, twips: its own height,
// or less where another label's row starts below it.
void drawLabel(QPainter &painter, const ControlSnapshot &c, const QRectF &rect, double room, const Device &device,
               CaptionMeasures &measures)
{
    if (c.caption.isEmpty())
        return;
    const QFont font = labelFont(c);
    const int horizontal = c.alignment == Label::Right    ? Qt::AlignRight
                           : c.alignment == Label::Center ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
    const int flags = horizontal | Qt::AlignTop | Qt::TextWordWrap;
    const double toText = textDpi / Twips::perInch;
    const QRectF lines(0, 0, c.rect.width() * toText, c.rect.height() * toText);
    const bool shortened = room < c.rect.height();
    const double roomText = shortened ? room * toText : lines.height();
    CaptionFit fit;
    if (shortened || device.pdf)
        fit = measures.fit(font, c.caption, lines.width(), lines.height(), roomText);
    painter.setFont(font);
    painter.setPen(OleColor::toColor(c.foreColor));
    const double scaleX = device.sx / toText, scaleY = device.sy / toText;
    if (device.pdf && fit.inside && scaleX == 1.0 && scaleY == 1.0) {
        // Nothing to clip and nothing to scale: drawn where it stands, the page's
        // graphics state stays as it is.
        painter.drawText(lines.translated(rect.topLeft()), flags, c.caption);
        return;
    }
    painter.save();
    QRectF clip = rect;
    if (shortened)
        clip.setHeight(std::min(rect.height(), fit.kept / toText * device.sy));
    painter.setClipRect(clip, Qt::IntersectClip);
    painter.translate(rect.topLeft());
    painter.scale(scaleX, scaleY);
    // The lines left out are not drawn at all: hinted and smoothed at a small size,
    // the tops of the next line's letters would reach above the clip.
    painter.drawText(lines, flags, fit.keptLength >= 0 ? c.caption.left(fit.keptLength) : c.caption);
    painter.restore();
}

// For each control, how far down a label may draw: a card's layout is fixed, so a
// value that wraps stops where the next row's text starts (the first label below
// it that shares some of its width) instead of printing over it, and above the
// end of the Detail's printable area (`printableBottom`, 0 for none).
std::vector<double> labelRooms(const std::vector<ControlSnapshot> &controls, double printableBottom)
{
    auto draws = [](const ControlSnapshot &c) {
        return c.kind == Control::Kind::Label && c.visible && !c.caption.isEmpty() && c.rect.width() > 0 &&
               c.rect.height() > 0;
    };
    std::vector<double> rooms(controls.size(), 0.0);
    for (size_t i = 0; i < controls.size(); ++i) {
        const ControlSnapshot &c = controls[i];
        if (!draws(c))
            continue;
        double bottom = c.rect.bottom();
        if (printableBottom > 0)
            bottom = std::min(bottom, printableBottom);
        for (const ControlSnapshot &other : controls)
            if (&other != &c && draws(other) && other.rect.top() > c.rect.top() && other.rect.top() < bottom &&
                other.rect.left() < c.rect.right() && other.rect.right() > c.rect.left())
                bottom = other.rect.top();
        rooms[i] = bottom - c.rect.top();
    }
    return rooms;
}

// Where a picture goes in its frame (device units): a QR symbol on whole printer
// dots, centred; else as its fit says.
QRectF pictureTarget(const ControlSnapshot &c, const QRectF &rect, const Device &device)
{
    const QImage &picture = c.picture;
    if (c.symbol) {
        const int modules = picture.width();
        const CodeGrid grid =
            CodeGrid::fit(std::min(rect.width(), rect.height()), modules, device.dpi, device.printerDpi);
        const double side = modules * grid.module;
        return QRectF(grid.centred(rect.left(), rect.width(), modules),
                      grid.centred(rect.top(), rect.height(), modules), side, side);
    }
    if (c.pictureFit == Image::Zoom) {
        QSizeF size = QSizeF(picture.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        return QRectF(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(),
                      size.height());
    }
    if (c.pictureFit == Image::Clip) {
        // The picture's own size: its resolution, or 96 dpi (15 twips a pixel) when it has none.
        const double screen = Twips::dotsPerMetre(Twips::screenDpi);
        const double dpmX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() : screen;
        const double dpmY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() : screen;
        const double wTwips = Twips::fromDots(picture.width(), dpmX);
        const double hTwips = Twips::fromDots(picture.height(), dpmY);
        return QRectF(rect.topLeft(), QSizeF(wTwips * device.sx, hTwips * device.sy));
    }
    return rect;
}

void drawPicture(QPainter &painter, const ControlSnapshot &c, const QRectF &rect, const Device &device)
{
    const QImage &picture = c.picture;
    if (c.symbol) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setRenderHint(QPainter::LosslessImageRendering, true);
    } else {
        const bool bilevel = picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !bilevel);
        // Line art (codes, logos and signatures with transparency) stays lossless in a PDF; photos
        // and backgrounds are stored as JPEG.
        painter.setRenderHint(QPainter::LosslessImageRendering, bilevel || picture.hasAlphaChannel());
    }
    const QRectF target = pictureTarget(c, rect, device);
    // In a PDF a picture that stays inside its frame is drawn without a clip of its own.
    constexpr double slack = 1e-6;
    if (device.pdf && rect.adjusted(-slack, -slack, slack, slack).contains(target)) {
        painter.drawImage(target, picture);
        return;
    }
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawImage(target, picture);
    painter.restore();
}

void drawImage(QPainter &painter, const ControlSnapshot &c, const QRectF &rect, const Device &device)
{
    if (c.backStyle == Image::Opaque)
        painter.fillRect(rect, OleColor::toColor(c.backColor));
    if (!c.picture.isNull())
        drawPicture(painter, c, rect, device);
    if (c.outlineStyle != 0 && c.outlineWeight > 0) {
        const double weight = std::max(1.0, c.outlineWeight * 15 * device.sx);
        QPen pen(OleColor::toColor(c.outlineColor), weight, outlinePen(c.outlineStyle));
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const double inset = weight / 2;
        painter.drawRect(rect.adjusted(inset, inset, -inset, -inset));
    }
}

void drawControl(QPainter &painter, const ControlSnapshot &c, const QRectF &rect, double room, const Device &device,
                 CaptionMeasures &measures)
{
    switch (c.kind) {
    case Control::Kind::Label: drawLabel(painter, c, rect, room, device, measures); break;
    case Control::Kind::Image: drawImage(painter, c, rect, device); break;
    case Control::Kind::Barcode: Code128::draw(painter, rect, c.caption, device.dpi, device.printerDpi); break;
    case Control::Kind::SubReport: break;
    }
}

void drawControls(QPainter &painter, const std::vector<ControlSnapshot> &controls, const Placement &placement,
                  const Device &device, CaptionMeasures &measures)
{
    const QPointF origin = placement.origin;
    painter.save();
    painter.setClipRect(device.map(placement.clip), Qt::IntersectClip);
    const std::vector<double> rooms = labelRooms(controls, placement.printableBottom);
    for (size_t i = 0; i < controls.size(); ++i) {
        const ControlSnapshot &c = controls[i];
        if (!c.visible || c.rect.width() <= 0 || c.rect.height() <= 0 || c.kind == Control::Kind::SubReport)
            continue;
        const QRectF rect = device.map(c.rect.translated(origin));
        if (device.pdf) {
            // Each control sets the pen, brush, font and hints it draws with and
            // clips only where it needs to: a save and restore around each would
            // write the card's clip and the whole graphics state again every time.
            drawControl(painter, c, rect, rooms[i], device, measures);
            continue;
        }
        painter.save();
        drawControl(painter, c, rect, rooms[i], device, measures);
        painter.restore();
    }
    painter.restore();
}

} // namespace

// ---------------------------------------------------------------- Document

Document::Document() = default;

Document::~Document() = default;

QPageLayout Document::pageLayout() const
{
    const QSizeF points(m_pageSize.width() / 20.0, m_pageSize.height() / 20.0);
    QPageSize size =
        m_paperSize == PageSettings::A4 && std::abs(points.width() - 595.2) < 2 && std::abs(points.height() - 841.8) < 2
            ? QPageSize(QPageSize::A4)
            : QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
    // Portrait keeps width x height as given; the layout's own orientation never turns it.
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QSizeF Document::pdfPagePoints() const
{
    return printSystemPage(pageLayout().pageSize().size(QPageSize::Millimeter) * (72 / 25.4));
}

double Document::pdfFit() const
{
    const QSizeF laid = pageLayout().pageSize().size(QPageSize::Millimeter) * (72 / 25.4);
    const QSizeF printed = pdfPagePoints();
    return std::min({1.0, printed.width() / laid.width(), printed.height() / laid.height()});
}

bool Document::render(QPainter &painter, int page) const
{
    CaptionMeasures measures;
    return render(painter, page, measures);
}

bool Document::render(QPainter &painter, int page, CaptionMeasures &measures, int printerDpi, double fit) const
{
    if (page < 0 || page >= m_pageCount || !painter.device())
        return false;
    const QPaintEngine *engine = painter.paintEngine();
    // Scaled here, not by the painter: codes are fitted to the printer's dots in the
    // device's own units.
    const Device device{painter.device()->logicalDpiX() / double(Twips::perInch) * fit,
                        painter.device()->logicalDpiY() / double(Twips::perInch) * fit,
                        engine && engine->type() == QPaintEngine::Pdf, double(std::max(0, printerDpi)),
                        double(painter.device()->logicalDpiX())};
    bool whole = true;
    for (int index : m_pages[size_t(page)]) {
        const Placement &p = m_store->placements[size_t(index)];
        bool read = true;
        drawControls(painter, m_store->read(p, &read), p, device, measures);
        whole = whole && read;
    }
    return whole;
}

QImage Document::renderPage(int page, double dpi) const
{
    const QSize size(std::max(1, int(std::lround(Twips::toDevice(m_pageSize.width(), dpi)))),
                     std::max(1, int(std::lround(Twips::toDevice(m_pageSize.height(), dpi)))));
    QImage image(size, QImage::Format_RGB32);
    const int dpm = int(std::lround(Twips::dotsPerMetre(dpi)));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    render(painter, page);
    return image;
}

bool Document::writePdf(const QString &path, PdfFailure *failure, int first, int last, const PageProgress &goOn) const
{
    SystemFile file;
    if (!file.openBeside(path)) {
        if (failure)
            *failure = PdfFailure::of(PdfFailure::Step::Write, file);
        return false;
    }
    if (!writePdf(file, failure, first, last, goOn))
        return false; // the new file is removed when `file` closes: the old one stays
    if (!file.commit()) {
        if (failure)
            *failure = PdfFailure::of(PdfFailure::Step::Write, file);
        return false;
    }
    return true;
}

bool Document::writePdf(QIODevice &device, PdfFailure *failure, int first, int last, const PageProgress &goOn,
                        int printerDpi) const
{
    auto fail = [failure](PdfFailure why) {
        if (failure)
            *failure = why;
        return false;
    };
    using Step = PdfFailure::Step;
    if (!whole())
        return fail({Step::NotWhole});
    first = std::clamp(first, 0, m_pageCount - 1);
    last = last < 0 ? m_pageCount - 1 : std::clamp(last, first, m_pageCount - 1);

    const QSizeF printed = pdfPagePoints();
    const double fit = pdfFit();
    // Qt's PDF writer neither checks its writes nor writes exact page boxes: it writes
    // to a scratch file that is checked, then copied with the exact boxes.
    SystemFile scratch;
    if (!scratch.openTemporary())
        return fail(PdfFailure::of(Step::Write, scratch));
    {
        QPdfWriter writer(&scratch);
        writer.setResolution(int(CodeGrid::pdfDpi));
        writer.setTitle(m_title);
        writer.setCreator(QStringLiteral("Zelvano"));
        writer.setPageLayout(QPageLayout(QPageSize(printed, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer))
            return fail({Step::Start});
        CaptionMeasures measures;
        for (int page = first; page <= last; ++page) {
            if (goOn && !goOn(page - first)) {
                painter.end();
                return fail({Step::Stopped});
            }
            if (page > first && !writer.newPage()) {
                painter.end();
                return fail({Step::NewPage, page});
            }
            if (!render(painter, page, measures, printerDpi, fit)) {
                painter.end();
                return fail({Step::Unreadable, page});
            }
        }
        if (!painter.end())
            return fail({Step::Finish});
    }
    if (scratch.systemError() != 0)
        return fail(PdfFailure::of(Step::Write, scratch));
    if (!copyWithExactPageBox(scratch, device, printed, failure))
        return false;
    if (auto *file = qobject_cast<QFileDevice *>(&device);
        file && (!file->flush() || file->error() != QFileDevice::NoError))
        return fail(PdfFailure::of(Step::Write, device));
    // A file of ours is read back before it is handed on or takes its name.
    if (auto *file = dynamic_cast<SystemFile *>(&device); file && !pdfReadsBackWhole(*file))
        return fail(PdfFailure::of(Step::ReadBack, *file));
    if (goOn)
        goOn(last - first + 1);
    return true;
}

bool Document::print(QPagedPaintDevice &device, int first, int last) const
{
    if (!whole())
        return false;
    first = std::clamp(first, 0, m_pageCount - 1);
    last = last < 0 ? m_pageCount - 1 : std::clamp(last, first, m_pageCount - 1);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    CaptionMeasures measures;
    for (int page = first; page <= last; ++page) {
        if ((page > first && !device.newPage()) || !render(painter, page, measures)) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}

QString Document::failuresText() const
{
    if (m_failures.empty())
        return {};
    // A run short of memory can fail on every card: the first ones are named, the rest counted.
    constexpr size_t named = 10;
    QStringList lines{QStringLiteral("Kartu berikut tidak dapat dibuat:")};
    for (size_t i = 0; i < m_failures.size() && i < named; ++i) {
        const Failure &f = m_failures[i];
        lines.append(QStringLiteral("%1: %2").arg(f.subject, f.reason));
    }
    if (m_failures.size() > named)
        lines.append(QStringLiteral("dan %1 kartu lainnya").arg(m_failures.size() - named));
    return lines.join(QLatin1Char('\n'));
}

int Document::instanceCount() const
{
    return int(m_store->placements.size());
}

Instance Document::instance(int index) const
{
    const Placement &p = m_store->placements.at(size_t(index));
    Instance instance;
    instance.page = p.page;
    instance.origin = p.origin;
    instance.clip = p.clip;
    if (p.subReport >= 0)
        instance.subReport = m_store->name(p.subReport);
    if (p.subject >= 0)
        instance.subject = m_store->name(p.subject);
    instance.controls = m_store->read(p);
    return instance;
}

std::vector<Document::Note> Document::notes() const
{
    std::vector<Note> notes;
    notes.reserve(m_notes.size());
    for (const NoteTaken &n : m_notes) {
        const int subject = m_store->placements.at(size_t(n.instance)).subject;
        notes.push_back({n.instance, subject >= 0 ? m_store->name(subject) : QString(), n.topic, n.reason});
    }
    return notes;
}

bool Document::hasCodes() const
{
    return std::any_of(m_store->placements.begin(), m_store->placements.end(),
                       [](const Placement &p) { return p.codeDots > 0; });
}

std::vector<Document::NarrowCode> Document::narrowCodes(double printerDpi) const
{
    std::vector<NarrowCode> narrow;
    for (size_t i = 0; i < m_store->placements.size(); ++i) {
        const Placement &p = m_store->placements[i];
        if (p.codeDots <= 0)
            continue;
        NarrowCode code{int(i), p.subject >= 0 ? m_store->name(p.subject) : QString(), 0.0, p.codeDots};
        code.noRoom = p.codeSpan <= 0;
        if (!code.noRoom && p.codeModules > 0)
            code.dots = CodeGrid::printedModule(p.codeSpan * pdfFit(), p.codeModules, printerDpi) * printerDpi;
        if (code.dots < p.codeDots - 1e-6)
            narrow.push_back(code);
    }
    return narrow;
}

} // namespace reports
