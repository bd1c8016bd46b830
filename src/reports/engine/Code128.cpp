#include "reports/engine/Code128.h"

#include "reports/engine/CodeGrid.h"

#include <QList>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <zint.h>

#include <cmath>
#include <memory>

namespace reports::Code128 {

namespace {
struct SymbolDelete
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDelete>;

// The encoded symbol with its vector output, or nullptr.
Symbol encode(const QString &text)
{
    if (text.isEmpty())
        return nullptr;
    Symbol symbol(ZBarcode_Create());
    if (!symbol)
        return nullptr;
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    const QByteArray utf8 = text.toUtf8();
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size())) >=
        ZINT_ERROR)
        return nullptr;
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 ||
        symbol->vector->height <= 0)
        return nullptr;
    return symbol;
}
} // namespace

int modules(const QString &text)
{
    const Symbol symbol = encode(text);
    return symbol && symbol->width > 0 ? symbol->width + 2 * quietModules : 0;
}

bool draw(QPainter &painter, const QRectF &deviceRect, const QString &text, double dpi, double printerDpi)
{
    if (deviceRect.width() <= 0 || deviceRect.height() <= 0)
        return false;
    const Symbol symbol = encode(text);
    if (!symbol || symbol->width <= 0)
        return false;
    const zint_vector &vector = *symbol->vector;
    const int bodyModules = symbol->width;
    const int modules = bodyModules + 2 * quietModules;
    const double unitsPerModule = vector.width / bodyModules; // zint's vector units
    const CodeGrid grid = CodeGrid::fit(deviceRect.width(), modules, dpi, printerDpi);
    const bool printed = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf;
    // A picture on screen or in memory gets its pixels as drawn; a PDF goes to a
    // printer, whose dots a bar's edges keep clear of.
    const double inset = printed ? grid.barInset() : 0.0;
    const double zoneLeft = grid.centred(deviceRect.left(), deviceRect.width(), modules);
    // The white band is the symbol's own: whatever the card shows beside the box
    // (a background picture, a logo) stays out of the quiet zones.
    const QRectF band(zoneLeft, deviceRect.top(), modules * grid.module, deviceRect.height());
    const double left = zoneLeft + quietModules * grid.module;
    QList<QRectF> bars;
    for (const zint_vector_rect *rect = vector.rectangles; rect; rect = rect->next) {
        if (rect->colour > 0 && rect->colour != 7) // only foreground (and black) bars
            continue;
        const double start = std::round(rect->x / unitsPerModule);
        const double width = std::round(rect->width / unitsPerModule);
        // Bars run the full height of the control: a linear symbol has one row.
        bars.append(QRectF(left + start * grid.module + inset, deviceRect.top(), width * grid.module - 2 * inset,
                           deviceRect.height()));
    }
    if (printed) {
        // A PDF (or a printer fed one) takes each bar as one rectangle operator rather
        // than a path of five points, and the painter's state is changed and put back
        // without a save and restore, which would write the whole graphics state again.
        const QPen pen = painter.pen();
        const QBrush brush = painter.brush();
        const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRect(band);
        painter.setBrush(Qt::black);
        painter.drawRects(bars);
        painter.setBrush(brush);
        painter.setPen(pen);
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
        return true;
    }
    QPainterPath path;
    for (const QRectF &bar : bars)
        path.addRect(bar);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(band, Qt::white);
    painter.fillPath(path, Qt::black);
    painter.restore();
    return true;
}

} // namespace reports::Code128
