/*
 * Builds the Indonesian texts shown about a document's cards. codesText explains which codes print
 * too narrow at a resolution, and notesText groups the document's notes by topic. printAnywayText
 * joins an unknown-resolution warning, the narrow codes and a closing question. Every list names
 * at most namedCards cards and counts the rest, as "- " lines or inline, per Listing.
 */
#include "reports/preview/PrintNotes.h"

#include "reports/engine/Code128.h"
#include "reports/engine/CodeGrid.h"
#include "reports/engine/QrCode.h"

#include <QStringList>

#include <cmath>

namespace reports::PrintNotes {

namespace {
// Cards named in one list; a class of forty is not listed in full.
constexpr int namedCards = 8;

// Below one dot (within 1e-6) gets the "less than 1" phrase. A whole number within 1e-6 is shown
// without decimals, else one decimal: 0.9999999 gives "1 titik", 1.5 gives "1.5 titik".
QString dotsText(double dots)
{
    if (dots < 1.0 - 1e-6)
        return QStringLiteral("kurang dari 1 titik");
    const double whole = std::round(dots);
    return QStringLiteral("%1 titik")
        .arg(std::abs(dots - whole) < 1e-6 ? QString::number(whole, 'f', 0) : QString::number(dots, 'f', 1));
}

// The first namedCards items, then how many more: "- item" lines, or "item, item
// dan 3 kartu lainnya".
QString listed(const QStringList &items, Listing listing)
{
    // With 11 items, 8 are named and "3" more are counted; with 8 or fewer, nothing is added.
    const QStringList shown = items.mid(0, namedCards);
    const qsizetype more = items.size() - shown.size();
    if (listing == Listing::Lines) {
        QString text = QStringLiteral("- ") + shown.join(QStringLiteral("\n- "));
        if (more > 0)
            text += QStringLiteral("\n- dan %1 kartu lainnya").arg(more);
        return text;
    }
    QString text = shown.join(QStringLiteral(", "));
    if (more > 0)
        text += QStringLiteral(" dan %1 kartu lainnya").arg(more);
    return text;
}

QString subjectOf(const QString &subject, int instance)
{
    // A card with no subject is named by its 1-based position, so instance 0 reads "kartu ke-1".
    return subject.isEmpty() ? QStringLiteral("kartu ke-%1").arg(instance + 1) : subject;
}

QString lead(Listing listing)
{
    return listing == Listing::Lines ? QStringLiteral(":\n") : QStringLiteral(": ");
}
} // namespace

QString codesText(const std::vector<Document::NarrowCode> &codes, double dpi, Listing listing)
{
    // Empty when nothing is narrow, so callers can test the text for "".
    if (codes.empty())
        return QString();
    QStringList items;
    for (const Document::NarrowCode &code : codes) {
        const QString subject = subjectOf(code.subject, code.instance);
        // Three cases: no room for any code; module dots known (dots > 0), shown against the dots
        // needed; otherwise the value is too long for a barcode.
        if (code.noRoom)
            items << QStringLiteral("%1 (kotak kodenya terlalu kecil untuk kode apa pun, kode tidak dicetak)")
                         .arg(subject);
        else if (code.dots > 0)
            items << QStringLiteral("%1 (%2 per modul, perlu %3)")
                         .arg(subject, dotsText(code.dots), dotsText(code.needed));
        else
            items << QStringLiteral("%1 (nilainya terlalu panjang untuk kode batang, kode tidak dicetak)").arg(subject);
    }
    // Each printer dot is 25.4 / dpi mm wide (about 0.085 mm at 300 dpi), so the bar width in mm
    // is barDots times that.
    const double millimetres = CodeGrid::barDots * 25.4 / dpi;
    // The box holds the white margins too: said, so that a box that looks wide enough
    // for its bars is understood.
    return QStringLiteral("Kode pada kartu berikut terlalu rapat untuk dibaca pemindai bila dicetak %1 dpi "
                          "(garis kode batang perlu %2 titik printer = %3 mm, kotak kode QR %4 titik; kotak kode "
                          "juga memuat tepi putih %5 modul di kiri dan kanan kode batang, %6 modul di sekeliling "
                          "kode QR)%7%8%9"
                          "Lebarkan kotak kode di desain kartu, atau pakai nilai kode yang lebih pendek.")
        .arg(QString::number(dpi, 'f', 0))
        .arg(CodeGrid::barDots)
        .arg(QString::number(millimetres, 'f', 2))
        .arg(CodeGrid::qrDots)
        .arg(Code128::quietModules)
        .arg(QrCode::quietModules)
        .arg(lead(listing), listed(items, listing),
             listing == Listing::Lines ? QStringLiteral("\n") : QStringLiteral(". "));
}

QString notesText(const std::vector<Document::Note> &notes, Listing listing)
{
    QStringList topics;
    QList<QStringList> items;
    for (const Document::Note &note : notes) {
        // Topics keep the order in which they first appear: notes with topics A, B, A make an A
        // paragraph of two cards, then a B paragraph of one.
        qsizetype at = topics.indexOf(note.topic);
        if (at < 0) {
            topics << note.topic;
            items.append(QStringList());
            at = topics.size() - 1;
        }
        items[at] << QStringLiteral("%1 (%2)").arg(subjectOf(note.subject, note.instance), note.reason);
    }
    QStringList paragraphs;
    for (qsizetype i = 0; i < topics.size(); ++i)
        paragraphs << topics[i] + lead(listing) + listed(items[i], listing) +
                          (listing == Listing::Inline ? QStringLiteral(".") : QString());
    // Paragraphs are separated by a blank line for Lines and a single newline inline; no notes
    // gives "".
    return paragraphs.join(listing == Listing::Lines ? QStringLiteral("\n\n") : QStringLiteral("\n"));
}

QString unknownResolutionText(const QString &queue, double dpi)
{
    return QStringLiteral("Resolusi printer \"%1\" tidak dapat diketahui dari sistem cetak; kode pada kartu dinilai "
                          "untuk printer %2 dpi. Pada printer yang lebih kasar (printer label 203 dpi, misalnya) kode "
                          "yang rapat bisa tidak terbaca pemindai.")
        .arg(queue, QString::number(dpi, 'f', 0));
}

// An empty unknownQueue means the resolution was learnt, so no warning. The question always comes
// last, so with no codes and a known queue the text is only the question.
QString printAnywayText(const std::vector<Document::NarrowCode> &codes, double dpi, const QString &unknownQueue)
{
    QStringList parts;
    if (!unknownQueue.isEmpty())
        parts << unknownResolutionText(unknownQueue, dpi);
    if (!codes.empty())
        parts << codesText(codes, dpi, Listing::Lines);
    parts << QStringLiteral("Tetap cetak kartu-kartu ini?");
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace reports::PrintNotes
