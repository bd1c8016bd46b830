#include "reports/preview/PrintNotes.h"

#include "reports/engine/CodeGrid.h"

#include <QStringList>

#include <cmath>

namespace reports::PrintNotes {

namespace {
// Cards named in one list; a class of forty is not listed in full.
constexpr int namedCards = 8;

QString dotsText(double dots)
{
    if (dots < 1.0 - 1e-6)
        return QStringLiteral("kurang dari 1 titik");
    const double whole = std::round(dots);
    return QStringLiteral("%1 titik")
        .arg(std::abs(dots - whole) < 1e-6 ? QString::number(whole, 'f', 0) : QString::number(dots, 'f', 1));
}

// "- subject (detail)" lines, the first namedCards of them, then how many more.
QString listed(const QStringList &lines)
{
    QStringList shown = lines.mid(0, namedCards);
    if (lines.size() > namedCards)
        shown << QStringLiteral("- dan %1 kartu lainnya").arg(lines.size() - namedCards);
    return shown.join(QLatin1Char('\n'));
}

QString subjectOf(const QString &subject, int instance)
{
    return subject.isEmpty() ? QStringLiteral("kartu ke-%1").arg(instance + 1) : subject;
}
} // namespace

QString codesText(const std::vector<Document::NarrowCode> &codes, double dpi)
{
    if (codes.empty())
        return QString();
    QStringList lines;
    for (const Document::NarrowCode &code : codes) {
        const QString subject = subjectOf(code.subject, code.instance);
        lines << (code.dots > 0 ? QStringLiteral("- %1: %2 per modul, perlu %3")
                                      .arg(subject, dotsText(code.dots), dotsText(code.needed))
                                : QStringLiteral("- %1: nilainya terlalu panjang untuk kode batang, kode tidak dicetak")
                                      .arg(subject));
    }
    const double millimetres = CodeGrid::barDots * 25.4 / dpi;
    return QStringLiteral("Kode pada kartu berikut terlalu rapat untuk dibaca pemindai bila dicetak %1 dpi "
                          "(garis kode batang perlu %2 titik printer = %3 mm, kotak kode QR %4 titik):\n%5\n"
                          "Lebarkan kotak kode di desain kartu, atau pakai nilai kode yang lebih pendek.")
        .arg(QString::number(dpi, 'f', 0))
        .arg(CodeGrid::barDots)
        .arg(QString::number(millimetres, 'f', 2))
        .arg(CodeGrid::qrDots)
        .arg(listed(lines));
}

QString notesText(const std::vector<Document::Note> &notes)
{
    QStringList topics;
    QList<QStringList> lines;
    for (const Document::Note &note : notes) {
        qsizetype at = topics.indexOf(note.topic);
        if (at < 0) {
            topics << note.topic;
            lines.append(QStringList());
            at = topics.size() - 1;
        }
        lines[at] << QStringLiteral("- %1 (%2)").arg(subjectOf(note.subject, note.instance), note.reason);
    }
    QStringList paragraphs;
    for (qsizetype i = 0; i < topics.size(); ++i)
        paragraphs << topics[i] + QStringLiteral(":\n") + listed(lines[i]);
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString printAnywayText(const std::vector<Document::NarrowCode> &codes, double dpi)
{
    return codesText(codes, dpi) + QStringLiteral("\n\nTetap cetak kartu-kartu ini?");
}

} // namespace reports::PrintNotes
