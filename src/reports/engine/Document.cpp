#include "reports/engine/Document.h"

#include "reports/engine/Code128.h"
#include "reports/engine/DocumentStore.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "reports/engine/PageSettings.h"
#include "reports/engine/PdfPageBox.h"
#include "reports/engine/ReportErrors.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPagedPaintDevice>

#include <algorithm>
#include <cmath>

namespace reports {

// ---------------------------------------------------------------- Instance

const ControlSnapshot *Instance::control(const QString &name) const
{
    for (const ControlSnapshot &c : controls)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

namespace {
const ControlSnapshot &existing(const Instance &instance, const QString &name)
{
    const ControlSnapshot *c = instance.control(name);
    if (!c)
        throw NoSuchControl("no control named " + name.toStdString() + " in the instance");
    return *c;
}
} // namespace

QString Instance::caption(const QString &name) const { return existing(*this, name).caption; }
bool Instance::visible(const QString &name) const { return existing(*this, name).visible; }
QImage Instance::picture(const QString &name) const { return existing(*this, name).picture; }
QRectF Instance::rect(const QString &name) const { return existing(*this, name).rect; }

// ---------------------------------------------------------------- drawing

namespace {

struct Device
{
    double sx; // device units per twip
    double sy;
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

void drawLabel(QPainter &painter, const ControlSnapshot &c, const QRectF &rect, const Device &device)
{
    if (c.caption.isEmpty())
        return;
    QFont font(c.font.name());
    font.setPixelSize(std::max(1, int(std::lround(c.font.size() * textDpi / 72.0))));
    font.setBold(c.font.bold());
    font.setItalic(c.font.italic());
    font.setUnderline(c.font.underline());
    painter.setFont(font);
    painter.setPen(OleColor::toColor(c.foreColor));
    const int horizontal = c.alignment == Label::Right    ? Qt::AlignRight
                           : c.alignment == Label::Center ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.translate(rect.topLeft());
    painter.scale(device.sx * Twips::perInch / textDpi, device.sy * Twips::perInch / textDpi);
    const QRectF lines(0, 0, c.rect.width() * textDpi / Twips::perInch, c.rect.height() * textDpi / Twips::perInch);
    painter.drawText(lines, horizontal | Qt::AlignTop | Qt::TextWordWrap, c.caption);
}

void drawPicture(QPainter &painter, const ControlSnapshot &c, const QRectF &rect, const Device &device)
{
    const QImage &picture = c.picture;
    const bool bilevel = picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !bilevel);
    // Line art (codes, logos and signatures with transparency) stays lossless in a PDF; photos
    // and backgrounds are stored as JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering, bilevel || picture.hasAlphaChannel());
    painter.setClipRect(rect, Qt::IntersectClip);
    QRectF target = rect;
    if (c.pictureFit == Image::Zoom) {
        QSizeF size = QSizeF(picture.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        target = QRectF(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(),
                        size.height());
    } else if (c.pictureFit == Image::Clip) {
        // The picture's own size: its resolution, or 96 dpi (15 twips a pixel) when it has none.
        const double dpmX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() : 96 / 0.0254;
        const double dpmY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() : 96 / 0.0254;
        const double wTwips = picture.width() / dpmX / 0.0254 * 1440;
        const double hTwips = picture.height() / dpmY / 0.0254 * 1440;
        target = QRectF(rect.topLeft(), QSizeF(wTwips * device.sx, hTwips * device.sy));
    }
    painter.drawImage(target, picture);
}

void drawImage(QPainter &painter, const ControlSnapshot &c, const QRectF &rect, const Device &device)
{
    if (c.backStyle == Image::Opaque)
        painter.fillRect(rect, OleColor::toColor(c.backColor));
    if (!c.picture.isNull()) {
        painter.save();
        drawPicture(painter, c, rect, device);
        painter.restore();
    }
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

void drawControls(QPainter &painter, const std::vector<ControlSnapshot> &controls, QPointF origin,
                  const QRectF &clip, const Device &device)
{
    painter.save();
    painter.setClipRect(device.map(clip), Qt::IntersectClip);
    for (const ControlSnapshot &c : controls) {
        if (!c.visible || c.rect.width() <= 0 || c.rect.height() <= 0 || c.kind == Control::Kind::SubReport)
            continue;
        const QRectF rect = device.map(c.rect.translated(origin));
        painter.save();
        switch (c.kind) {
        case Control::Kind::Label: drawLabel(painter, c, rect, device); break;
        case Control::Kind::Image: drawImage(painter, c, rect, device); break;
        case Control::Kind::Barcode: Code128::draw(painter, rect, c.caption); break;
        case Control::Kind::SubReport: break;
        }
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
    QPageSize size = m_paperSize == PageSettings::A4 && std::abs(points.width() - 595.2) < 2 &&
                             std::abs(points.height() - 841.8) < 2
                         ? QPageSize(QPageSize::A4)
                         : QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
    // Portrait keeps width x height as given; the layout's own orientation never turns it.
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

void Document::render(QPainter &painter, int page) const
{
    if (page < 0 || page >= m_pageCount || !painter.device())
        return;
    const Device device{painter.device()->logicalDpiX() / 1440.0, painter.device()->logicalDpiY() / 1440.0};
    for (int index : m_pages[size_t(page)]) {
        const Placement &p = m_store->placements[size_t(index)];
        drawControls(painter, m_store->read(p), p.origin, p.clip, device);
    }
}

QImage Document::renderPage(int page, double dpi) const
{
    const QSize size(std::max(1, int(std::lround(m_pageSize.width() * dpi / 1440))),
                     std::max(1, int(std::lround(m_pageSize.height() * dpi / 1440))));
    QImage image(size, QImage::Format_RGB32);
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    render(painter, page);
    return image;
}

bool Document::writePdf(const QString &path) const
{
    {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setTitle(m_title);
        writer.setCreator(QStringLiteral("Zelvano"));
        writer.setPageLayout(pageLayout());
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        for (int page = 0; page < m_pageCount; ++page) {
            if (page > 0)
                writer.newPage();
            render(painter, page);
        }
        if (!painter.end())
            return false;
    }
    const QSizeF millimetres = pageLayout().pageSize().size(QPageSize::Millimeter);
    const QSizeF exact = pageLayout().pageSize().id() == QPageSize::A4 ? millimetres * (72 / 25.4)
                                                                       : m_pageSize / 20.0;
    setExactPageBox(path, exact);
    return true;
}

bool Document::print(QPagedPaintDevice &device, int first, int last) const
{
    first = std::clamp(first, 0, m_pageCount - 1);
    last = last < 0 ? m_pageCount - 1 : std::clamp(last, first, m_pageCount - 1);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = first; page <= last; ++page) {
        if (page > first)
            device.newPage();
        render(painter, page);
    }
    return painter.end();
}

int Document::instanceCount() const { return int(m_store->placements.size()); }

Instance Document::instance(int index) const
{
    const Placement &p = m_store->placements.at(size_t(index));
    Instance instance;
    instance.page = p.page;
    instance.origin = p.origin;
    instance.clip = p.clip;
    if (p.subReport >= 0)
        instance.subReport = m_store->name(p.subReport);
    instance.controls = m_store->read(p);
    return instance;
}

std::vector<int> Document::instancesOnPage(int page) const
{
    if (page < 0 || page >= m_pageCount)
        return {};
    return m_pages[size_t(page)];
}

} // namespace reports
