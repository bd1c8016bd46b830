#include "GuideRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>

namespace {

// Font sizes in points. The rich-text engine takes margins only in CSS pixels
// (1/96 inch, scaled to the device), so points are converted to those.
QString styleSheet()
{
    auto px = [](qreal points) { return QString::number(qRound(points * 96.0 / 72.0)); };
    return QStringLiteral(
               "body { font-family: 'Liberation Sans', 'DejaVu Sans', sans-serif; font-size: 10pt; color: #1d232b; }"
               "h1 { font-size: 20pt; color: #1f3a68; margin-bottom: %1px; }"
               "h2 { font-size: 13.5pt; color: #1f3a68; margin-top: %2px; margin-bottom: %3px; }"
               "h3 { font-size: 11pt; color: #2a4f80; margin-top: %4px; margin-bottom: %5px; }"
               "p { margin-top: 0px; margin-bottom: %6px; line-height: 130%; }"
               "ul, ol { margin-top: 0px; margin-bottom: %6px; }"
               "li { margin-bottom: %7px; line-height: 125%; }")
        .arg(px(10), px(14), px(5), px(8), px(3), px(6), px(2));
}

QString inlineMarks(const QString &line)
{
    QString html = line.toHtmlEscaped();
    static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"));
    html.replace(bold, QStringLiteral("<b>\\1</b>"));
    return html;
}

} // namespace

QString GuideRenderer::toHtml(const QString &markdown)
{
    static const QRegularExpression numbered(QStringLiteral("^\\d+\\.\\s+(.*)$"));
    QString html = QStringLiteral("<html><body>");
    QStringList paragraph;
    QString openList; // "ul", "ol" or empty

    auto flushParagraph = [&] {
        if (!paragraph.isEmpty())
            html += QStringLiteral("<p>") + inlineMarks(paragraph.join(QLatin1Char(' '))) + QStringLiteral("</p>");
        paragraph.clear();
    };
    auto closeList = [&] {
        if (!openList.isEmpty())
            html += QStringLiteral("</%1>").arg(openList);
        openList.clear();
    };
    auto listItem = [&](const QString &kind, const QString &text) {
        flushParagraph();
        if (openList != kind) {
            closeList();
            html += QStringLiteral("<%1>").arg(kind);
            openList = kind;
        }
        html += QStringLiteral("<li>") + inlineMarks(text) + QStringLiteral("</li>");
    };

    const QStringList lines = markdown.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            flushParagraph();
            closeList();
            continue;
        }
        int level = 0;
        while (level < line.size() && line.at(level) == QLatin1Char('#'))
            ++level;
        if (level > 0 && level <= 3 && line.size() > level && line.at(level) == QLatin1Char(' ')) {
            flushParagraph();
            closeList();
            html += QStringLiteral("<h%1>%2</h%1>").arg(level).arg(inlineMarks(line.mid(level + 1)));
            continue;
        }
        if (line.startsWith(QLatin1String("- "))) {
            listItem(QStringLiteral("ul"), line.mid(2));
            continue;
        }
        const QRegularExpressionMatch m = numbered.match(line);
        if (m.hasMatch()) {
            listItem(QStringLiteral("ol"), m.captured(1));
            continue;
        }
        if (!openList.isEmpty()) {
            // A wrapped continuation of the last list item.
            html.chop(int(QStringLiteral("</li>").size()));
            html += QLatin1Char(' ') + inlineMarks(line) + QStringLiteral("</li>");
            continue;
        }
        paragraph << line;
    }
    flushParagraph();
    closeList();
    html += QStringLiteral("</body></html>");
    return html;
}

QByteArray GuideRenderer::renderPdf(const QString &markdown, QString *error)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);

    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Panduan Pengguna Zelvano"));
    writer.setCreator(QStringLiteral("Zelvano"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 22, 20, 22),
                                     QPageLayout::Millimeter));

    const qreal dpi = writer.resolution();
    // The painter's origin is the top left corner inside the margins.
    const QRectF page(QPointF(0, 0), QSizeF(writer.pageLayout().paintRectPixels(writer.resolution()).size()));
    const qreal headerHeight = dpi * 0.35;
    const qreal footerHeight = dpi * 0.35;
    const QRectF body(0, headerHeight, page.width(), page.height() - headerHeight - footerHeight);

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDefaultStyleSheet(styleSheet());
    doc.setHtml(toHtml(markdown));
    doc.setPageSize(body.size());
    doc.setDocumentMargin(0);
    const int pages = doc.pageCount();

    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("cannot start the PDF");
        return QByteArray();
    }
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPointSizeF(8.5);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.setFont(small);
        painter.setPen(QColor(0x6b, 0x76, 0x85));
        painter.drawText(QRectF(0, 0, page.width(), headerHeight * 0.7), Qt::AlignLeft | Qt::AlignBottom,
                         QStringLiteral("Zelvano \u2014 Panduan Pengguna"));
        painter.setPen(QPen(QColor(0x1f, 0x3a, 0x68), dpi / 150.0));
        painter.drawLine(QPointF(0, headerHeight * 0.8), QPointF(page.width(), headerHeight * 0.8));
        painter.setPen(QColor(0x6b, 0x76, 0x85));
        painter.drawText(QRectF(0, page.height() - footerHeight * 0.8, page.width(), footerHeight * 0.8),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Halaman %1 dari %2").arg(i + 1).arg(pages));

        painter.save();
        painter.translate(body.left(), body.top() - i * body.height());
        const QRectF clip(0, i * body.height(), body.width(), body.height());
        painter.setClipRect(clip);
        doc.drawContents(&painter, clip);
        painter.restore();
    }
    painter.end();
    return out;
}
