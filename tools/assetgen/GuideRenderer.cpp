/*
 * Renders Markdown text into an A4 PDF in memory. fill() loads the Markdown into a QTextDocument
 * and restyles each block by heading level. renderPdf() lays that document out in page-sized
 * slices and paints each slice below a running header and above a page-number footer.
 */
#include "GuideRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

const QColor kHeading(0x1f, 0x3a, 0x68);
const QColor kSubHeading(0x2a, 0x4f, 0x80);
const QColor kText(0x1d, 0x23, 0x2b);

// Space above/below in points, sizes in points, per heading level (0: body text).
struct Look
{
    qreal size;
    qreal above;
    qreal below;
    QColor color;
};

// Levels above 3 fall to the default and are styled as body text, though fill() still makes them
// bold.
Look lookOf(int headingLevel)
{
    switch (headingLevel) {
    case 1: return {20, 0, 10, kHeading};
    case 2: return {13.5, 14, 5, kHeading};
    case 3: return {11, 8, 3, kSubHeading};
    default: return {10, 0, 6, kText};
    }
}

} // namespace

void GuideRenderer::fill(QTextDocument &doc, const QString &markdown)
{
    doc.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);

    // Qt's Markdown reader marks headings by level; the guide's look is set on top of that.
    // Margins are taken in CSS pixels (1/96 inch, scaled to the device).
    const qreal pointsToDevice = 96.0 / 72.0;
    QTextCursor cursor(&doc);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        const Look look = lookOf(level);
        cursor.setPosition(block.position());
        QTextBlockFormat format = block.blockFormat();
        format.setTopMargin(look.above * pointsToDevice);
        // List items get a fixed 2 pt gap, so list lines sit closer than paragraphs.
        format.setBottomMargin((block.textList() ? 2 : look.below) * pointsToDevice);
        format.setLineHeight(level == 0 ? 125 : 100, QTextBlockFormat::ProportionalHeight);
        cursor.setBlockFormat(format);
        // length() includes the block separator, so subtracting one selects exactly the block's
        // text.
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        QTextCharFormat chars;
        chars.setFontPointSize(look.size);
        chars.setForeground(look.color);
        if (level > 0)
            chars.setFontWeight(QFont::Bold);
        // Merging keeps the bold, italic and links set by the Markdown while overriding size,
        // colour and heading weight.
        cursor.mergeCharFormat(chars);
    }
}

QByteArray GuideRenderer::renderPdf(const QString &markdown, QString *error)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);

    QPdfWriter writer(&buffer);
    // At 300 dpi one point is 300/72 ≈ 4.17 device pixels.
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Panduan Pengguna Zelvano"));
    writer.setCreator(QStringLiteral("Zelvano"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 22, 20, 22),
                                     QPageLayout::Millimeter));

    const qreal dpi = writer.resolution();
    // The painter's origin is the top left corner inside the margins.
    const QRectF page(QPointF(0, 0), QSizeF(writer.pageLayout().paintRectPixels(writer.resolution()).size()));
    // Header and footer are 0.35 inch each (105 pixels), so the body is about 2008 × 2778 pixels.
    const qreal headerHeight = dpi * 0.35;
    const qreal footerHeight = dpi * 0.35;
    const QRectF body(0, headerHeight, page.width(), page.height() - headerHeight - footerHeight);

    QTextDocument doc;
    // Set before fill() so that text is measured at the writer's resolution.
    doc.documentLayout()->setPaintDevice(&writer);
    fill(doc, markdown);
    // Setting the page size makes the layout split the text into body-sized pages, which
    // pageCount() then counts.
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
        // A pen of dpi/150 pixels is 1/150 inch wide, 2 pixels at 300 dpi.
        painter.setPen(QPen(QColor(0x1f, 0x3a, 0x68), dpi / 150.0));
        painter.drawLine(QPointF(0, headerHeight * 0.8), QPointF(page.width(), headerHeight * 0.8));
        painter.setPen(QColor(0x6b, 0x76, 0x85));
        painter.drawText(QRectF(0, page.height() - footerHeight * 0.8, page.width(), footerHeight * 0.8),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Halaman %1 dari %2").arg(i + 1).arg(pages));

        painter.save();
        // Page i shows document y from i × body height; translating by minus that amount puts the
        // slice at body.top(), and the clip hides the slices above and below it.
        painter.translate(body.left(), body.top() - i * body.height());
        const QRectF clip(0, i * body.height(), body.width(), body.height());
        painter.setClipRect(clip);
        doc.drawContents(&painter, clip);
        painter.restore();
    }
    painter.end();
    return out;
}
