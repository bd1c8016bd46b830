#pragma once

#include <QByteArray>
#include <QString>

// Turns the user guide, kept as plain text with a few markdown marks, into the
// PDF that the program opens from its folder. Understood: "# " title,
// "## "/"### " headings, paragraphs separated by blank lines, "- " and "1. "
// list items, and **bold** inside a line.
class GuideRenderer
{
public:
    static QString toHtml(const QString &markdown);
    // A4 pages with a running header and "Halaman n dari m" at the foot.
    static QByteArray renderPdf(const QString &markdown, QString *error = nullptr);
};
