/*
 * Turns a print dialog's choice into a finished job. PrintChoice::of reads the dialog's QPrinter,
 * and PrintJob::print refuses a document that is not whole. Otherwise it writes the pages straight
 * to the chosen PDF file, or writes them to a temporary PDF at the queue's resolution and hands
 * that, with media, copies, collation and sides, to the Spooler. Spooler::instance gives the
 * spooler set by Spooler::install, else a static LpSpooler that runs CUPS's lp and, on a refusal,
 * lpstat to learn whether the queue rejects every job. Each failure returns Failed with a message
 * from the *Text functions below; a stop asked by goOn returns Cancelled.
 */
#include "reports/preview/PrintJob.h"

#include "platform/SystemFile.h"
#include "platform/SystemReason.h"
#include "reports/engine/Document.h"
#include "reports/preview/CupsQueue.h"

#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>

namespace reports {

namespace {
// The print system answers in seconds; a scheduler that hangs must not hang the program.
constexpr int spoolerWaitMs = 120000;

QString points(double value)
{
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// CUPS's tools answer in the desktop's language ("Anfrage-ID ist ..." on a German desktop),
// and their answers are read here: they run in the C locale, whose words are the ones matched.
QProcessEnvironment untranslated()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and every other LC_ variable, and LANGUAGE is dropped because gettext
    // can prefer it for message translations.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("LANGUAGE"));
    return environment;
}

// CUPS's `lp`: the job exists once it has answered with its request id.
class LpSpooler : public Spooler
{
public:
    // Accepted only when lp exits normally with code 0 and its output holds "request id is <id>".
    // Any other ending keeps the trouble Refused, with stderr stripped of lp's prefix as the
    // reason (stdout when stderr is empty), and askWhyRejected adds the queue's own words.
    SpoolAnswer submit(const SpoolRequest &request) override
    {
        // Copies are clamped to at least 1, so lp never receives "-n 0" or a negative count.
        QStringList arguments{QStringLiteral("-d"), request.queue,        QStringLiteral("-t"),
                              request.title,        QStringLiteral("-n"), QString::number(std::max(1, request.copies))};
        // With no media, the queue's default paper stands.
        if (!request.media.isEmpty())
            arguments << QStringLiteral("-o") << QStringLiteral("media=") + request.media;
        // The page at the paper's top left corner, at its size. The queue's paper need
        // not be the page to the point (a card printer's CR80 may be 242.65 x 153.07
        // points where ours is 243 x 153), and centred on it the page moves by a
        // fraction of a printer dot, which every bar of a code then gains.
        arguments << QStringLiteral("-o") << QStringLiteral("position=top-left") << QStringLiteral("-o")
                  << QStringLiteral("print-scaling=none");
        if (!request.sides.isEmpty())
            arguments << QStringLiteral("-o") << QStringLiteral("sides=") + request.sides;
        // Collation is only sent when there is more than one copy to collate.
        if (request.copies > 1)
            arguments << QStringLiteral("-o")
                      << (request.collate ? QStringLiteral("collate=true") : QStringLiteral("collate=false"));
        // "--" ends the options, so a path starting with '-' is still read as the file.
        arguments << QStringLiteral("--") << request.file;

        SpoolAnswer answer;
        // findExecutable searches PATH; an empty result means no lp here, reported before any
        // process is started.
        const QString program = QStandardPaths::findExecutable(QStringLiteral("lp"));
        if (program.isEmpty()) {
            answer.trouble = SpoolAnswer::Trouble::LpMissing;
            return answer;
        }
        QProcess lp;
        lp.setProcessEnvironment(untranslated());
        lp.setProcessChannelMode(QProcess::SeparateChannels);
        // lp reads nothing from stdin; the PDF is passed as an argument.
        lp.start(program, arguments, QIODevice::ReadOnly);
        if (!lp.waitForStarted()) {
            answer.trouble = SpoolAnswer::Trouble::LpNotStarted;
            return answer;
        }
        // After a timeout the process is killed, then waited for, so it has ended before the
        // QProcess goes out of scope.
        if (!lp.waitForFinished(spoolerWaitMs)) {
            lp.kill();
            lp.waitForFinished();
            answer.trouble = SpoolAnswer::Trouble::NoAnswer;
            return answer;
        }
        const QString out = QString::fromLocal8Bit(lp.readAllStandardOutput()).trimmed();
        QString err = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        // Matched against C-locale output, e.g. "request id is cards-17 (1 file(s))" captures
        // "cards-17".
        static const QRegularExpression requestId(QStringLiteral("request id is (\\S+)"));
        const QRegularExpressionMatch match = requestId.match(out);
        // A request id alone is not enough: lp must also have exited normally with code 0.
        if (lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0 && match.hasMatch()) {
            answer.accepted = true;
            answer.job = match.captured(1);
            return answer;
        }
        // Strips an optional path ending in '/', "lp:" and an optional "Error -", so "/usr/bin/lp:
        // Error - no such queue" leaves "no such queue".
        static const QRegularExpression prefix(QStringLiteral("^(\\S*/)?lp:\\s*(Error\\s*-\\s*)?"));
        err.remove(prefix);
        answer.reason = !err.isEmpty() ? err : out;
        // Kept for refusedText, which names the exit code when lp gave no words.
        answer.exitCode = lp.exitCode();
        askWhyRejected(request.queue, &answer);
        return answer;
    }

    // A queue that refuses jobs says why in the words its administrator gave (`cupsreject -r`),
    // which `lpstat -a` shows indented below "<queue> not accepting requests since ...". CUPS
    // puts "Reason Unknown" there when none was given: no words of the queue's own.
    static void askWhyRejected(const QString &queue, SpoolAnswer *answer)
    {
        // Here lpstat is started by name through PATH. If it cannot start, times out or fails, the
        // answer is left as lp gave it.
        QProcess lpstat;
        lpstat.setProcessEnvironment(untranslated());
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-a"), queue}, QIODevice::ReadOnly);
        if (!lpstat.waitForStarted() || !lpstat.waitForFinished(spoolerWaitMs)) {
            lpstat.kill();
            lpstat.waitForFinished();
            return;
        }
        if (lpstat.exitStatus() != QProcess::NormalExit || lpstat.exitCode() != 0)
            return;
        const QStringList lines = QString::fromUtf8(lpstat.readAllStandardOutput()).split(QLatin1Char('\n'));
        const QString rejecting = queue + QStringLiteral(" not accepting requests");
        // Only the first line starting with "<queue> not accepting requests" counts. The
        // tab-indented lines after it are the reason, e.g. "\tout of ribbon" gives queueSays "out
        // of ribbon".
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!lines[i].startsWith(rejecting))
                continue;
            answer->queueRejects = true;
            QStringList said;
            for (qsizetype k = i + 1; k < lines.size() && lines[k].startsWith(QLatin1Char('\t')); ++k)
                said.append(lines[k].trimmed());
            const QString words = said.join(QLatin1Char(' ')).trimmed();
            // For "Reason Unknown", queueRejects stays true but queueSays stays empty, so
            // refusedText uses its no-reason sentence.
            if (words != QLatin1String("Reason Unknown"))
                answer->queueSays = words;
            return;
        }
    }

    int resolution(const QString &queue) override { return CupsQueue::resolution(queue); }
};

// A function-local static, so the slot exists on first use whatever the order of static
// initialisation; empty until Spooler::install fills it.
std::unique_ptr<Spooler> &installed()
{
    static std::unique_ptr<Spooler> spooler;
    return spooler;
}

// Maps the dialog's duplex to CUPS sides values; DuplexAuto gives "", so print passes no sides
// option and the queue's default applies.
QString sidesOf(const QPrinter &printer)
{
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide: return QStringLiteral("two-sided-long-edge");
    case QPrinter::DuplexShortSide: return QStringLiteral("two-sided-short-edge");
    case QPrinter::DuplexNone: return QStringLiteral("one-sided");
    case QPrinter::DuplexAuto: break;
    }
    return QString();
}

// The job's PDF, which is made in the temporary folder before the print system takes it, could
// not be written there: the file named, so the reason stands alone.
QString notWrittenText(const QString &path, const PdfFailure &failure)
{
    // The system's reason for the error code when the failure carries one, else the failure's own
    // reason.
    return QStringLiteral("Kartu tidak dapat dikirim ke printer: berkas cetak sementara %1 tidak dapat ditulis (%2); "
                          "kartu tidak dicetak.")
        .arg(QDir::toNativeSeparators(path),
             failure.error != 0 ? SystemReason::reasonOf(failure.error) : failure.reason());
}
} // namespace

// PdfFormat means "Print to File": the file is set and the queue left empty. dpi stays 0, so the
// resolution is asked when the job is made.
PrintChoice PrintChoice::of(const QPrinter &printer)
{
    PrintChoice choice;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        choice.file = printer.outputFileName();
    else
        choice.queue = printer.printerName();
    choice.title = printer.docName();
    // Converts the dialog's 1-based range to 0-based, with last never before first. From 3 to 5
    // gives first 2, last 4; from 5 to 3 gives 4, 4. Without a range, first 0 and last -1 mean the
    // whole document.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        choice.first = printer.fromPage() - 1;
        choice.last = std::max(choice.first, printer.toPage() - 1);
    }
    choice.copies = std::max(1, printer.copyCount());
    choice.collate = printer.collateCopies();
    choice.sides = sidesOf(printer);
    return choice;
}

Spooler &Spooler::instance()
{
    static LpSpooler lp;
    // An installed spooler wins; the static LpSpooler is used whenever none is installed.
    return installed() ? *installed() : lp;
}

void Spooler::install(std::unique_ptr<Spooler> spooler)
{
    // Installing nullptr empties the slot, so instance falls back to lp.
    installed() = std::move(spooler);
}

namespace PrintJob {

QString mediaName(const Document &document)
{
    const QPageSize size = document.pageLayout().pageSize();
    // A4 is recognised by its page size id. Any other size is named from pdfPagePoints, so 243 x
    // 153.5 points gives "Custom.243x153.5".
    if (size.id() == QPageSize::A4)
        return QStringLiteral("A4");
    const QSizeF page = document.pdfPagePoints();
    return QStringLiteral("Custom.%1x%2").arg(points(page.width()), points(page.height()));
}

JobResolution resolutionOf(const PrintChoice &choice)
{
    // A file, or no queue at all, gets the default {assumedDpi, false}: nothing to ask and nothing
    // unknown.
    if (!choice.file.isEmpty() || choice.queue.isEmpty())
        return {};
    if (const int dpi = Spooler::instance().resolution(choice.queue); dpi > 0)
        return {dpi, false};
    // The spooler answered 0 or less, so the job is judged at assumedDpi and flagged unknown for
    // the caller's warning.
    return {assumedDpi, true};
}

int resolution(const PrintChoice &choice)
{
    return resolutionOf(choice).dpi;
}

QString pdfFailedText(const QString &path, const PdfFailure &failure)
{
    return QStringLiteral("Berkas PDF tidak dapat disimpan: %1\n%2\n\nBerkas tersebut tidak dibuat atau diubah.")
        .arg(failure.reason(), QDir::toNativeSeparators(path));
}

QString refusedText(const QString &queue, const SpoolAnswer &answer)
{
    const auto notSent = [&queue](const QString &reason) {
        return QStringLiteral("Kartu tidak dapat dikirim ke printer \"%1\" (%2); kartu tidak dicetak.")
            .arg(queue, reason);
    };
    // The three troubles where lp never gave an answer share the "not sent" sentence. Refused
    // falls through to the queue's rejection or the print system's reason.
    switch (answer.trouble) {
    case SpoolAnswer::Trouble::LpMissing:
        return notSent(QStringLiteral("program lp dari sistem cetak tidak ditemukan"));
    case SpoolAnswer::Trouble::LpNotStarted:
        return notSent(QStringLiteral("program lp dari sistem cetak tidak dapat dijalankan"));
    case SpoolAnswer::Trouble::NoAnswer: return notSent(QStringLiteral("sistem cetak tidak menjawab"));
    case SpoolAnswer::Trouble::Refused: break;
    }
    // The queue's own words stand for the print system's general sentence, which says no more.
    if (answer.queueRejects)
        return answer.queueSays.isEmpty()
                   ? QStringLiteral(
                         "Printer \"%1\" sedang menolak semua pekerjaan cetak (tanpa alasan yang disebutkan); "
                         "kartu tidak dicetak.")
                         .arg(queue)
                   : QStringLiteral("Printer \"%1\" sedang menolak semua pekerjaan cetak; kartu tidak dicetak.\n"
                                    "Alasan dari printer: %2")
                         .arg(queue, answer.queueSays);
    // With no words from lp, the sentence falls back to its exit code.
    return QStringLiteral("Printer \"%1\" tidak menerima pekerjaan cetak ini; kartu tidak dicetak.\n"
                          "Alasan dari sistem cetak: %2")
        .arg(queue, answer.reason.isEmpty() ? QStringLiteral("program lp berakhir dengan kode %1").arg(answer.exitCode)
                                            : answer.reason);
}

QString notPreparedText(const QString &reason)
{
    return QStringLiteral("Kartu tidak dapat dikirim ke printer (%1); kartu tidak dicetak.").arg(reason);
}

QString notWholeText(const Document &document, const PrintChoice &choice)
{
    // The document's failures come first, then whether it was the printer or the PDF file that got
    // nothing.
    return document.failuresText() +
           (choice.file.isEmpty()
                ? QStringLiteral("\n\nTidak ada kartu yang dikirim ke printer.")
                : QStringLiteral("\n\nBerkas PDF tidak dibuat: %1").arg(QDir::toNativeSeparators(choice.file)));
}

PrintOutcome print(const PrintChoice &choice, const Document &document, const Document::PageProgress &goOn)
{
    PdfFailure failure;
    bool stopped = false;
    // Records whether goOn asked to stop, so a writePdf failure caused by that stop is reported as
    // Cancelled, not Failed. With no goOn, the job never stops.
    const Document::PageProgress follow = [&](int done) {
        stopped = goOn && !goOn(done);
        return !stopped;
    };
    // Checked before anything is opened or written, so an incomplete document leaves no file and
    // sends no job.
    if (!document.whole())
        return {PrintOutcome::Failed, notWholeText(document, choice)};
    if (!choice.file.isEmpty()) {
        if (!document.writePdf(choice.file, &failure, choice.first, choice.last, follow)) {
            if (stopped)
                return {PrintOutcome::Cancelled, QString()};
            return {PrintOutcome::Failed, pdfFailedText(choice.file, failure)};
        }
        return {PrintOutcome::Printed, QString()};
    }
    if (choice.queue.isEmpty())
        return {PrintOutcome::Failed, notPreparedText(QStringLiteral("tidak ada printer yang dipilih"))};
    // The job's PDF, removed when this returns: the print system keeps its own copy.
    SystemFile pdf;
    const QString pattern = QStringLiteral("zelvano-print-XXXXXX.pdf");
    // With no temporary file made, there is no real path, so the message names the temp folder
    // plus the pattern.
    if (!pdf.openTemporary(pattern))
        return {PrintOutcome::Failed, notWrittenText(QDir::tempPath() + QLatin1Char('/') + pattern,
                                                     PdfFailure::of(PdfFailure::Step::Write, pdf))};
    // Codes on the queue's own dots.
    const int dpi = choice.dpi > 0 ? choice.dpi : resolution(choice);
    if (!document.writePdf(pdf, &failure, choice.first, choice.last, follow, dpi)) {
        if (stopped)
            return {PrintOutcome::Cancelled, QString()};
        return {PrintOutcome::Failed, notWrittenText(pdf.path(), failure)};
    }

    SpoolRequest request;
    request.queue = choice.queue;
    request.file = pdf.path();
    // The dialog's document name when it set one, else the document's own title.
    request.title = choice.title.isEmpty() ? document.title() : choice.title;
    request.media = mediaName(document);
    request.copies = choice.copies;
    request.collate = choice.collate;
    request.sides = choice.sides;
    // Submitted while the temporary PDF still exists; the request's file may be removed once
    // submit returns.
    const SpoolAnswer answer = Spooler::instance().submit(request);
    if (!answer.accepted)
        return {PrintOutcome::Failed, refusedText(choice.queue, answer)};
    return {PrintOutcome::Printed, QString()};
}

} // namespace PrintJob
} // namespace reports
