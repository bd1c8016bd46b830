#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Turns the user guide, kept in Markdown (read by Qt's own Markdown support),
// into the PDF that the program opens from its folder.
class GuideRenderer
{
public:
    // The guide's text with its look (heading sizes and colours, spacing).
    static void fill(QTextDocument &doc, const QString &markdown);
    // A4 pages with a running header and "Halaman n dari m" at the foot.
    static QByteArray renderPdf(const QString &markdown, QString *error = nullptr);
};
