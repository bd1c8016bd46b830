/*
 * Reads the first worksheet of an Excel workbook into rows of cell texts, from either a zip
 * package (.xlsx) or the older binary format (.xls), chosen by the file's first bytes. For a
 * package, XlsxBook follows relationships from the package to the workbook and its first sheet,
 * then reads styles and shared strings before the sheet. Each part goes through a PartReader,
 * whose PartDevice and MarkupGuard count inflated bytes and piece lengths against Limits before
 * the XML reader sees them. Every fault becomes a message in the user's language. A Watch, when
 * given, is polled for a stop request and receives row counts and progress.
 */
#include "students/SheetReader.h"

#include "platform/SystemReason.h"
#include "students/XlsFormulas.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>

#include <quazip.h>
#include <quazipfile.h>

#include <freexl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>
#include <unistd.h>

namespace SheetReader {

namespace {

// What the XML reader found wrong, in the user's words (its own text is English).
QString xmlFault(QXmlStreamReader::Error error)
{
    // Only the premature end and an unexpected element get their own words; every other code,
    // NoError included, falls through to the general text after the switch.
    switch (error) {
    case QXmlStreamReader::PrematureEndOfDocumentError: return QStringLiteral("isi XML terpotong");
    case QXmlStreamReader::UnexpectedElementError: return QStringLiteral("unsur XML yang tidak diharapkan");
    case QXmlStreamReader::NotWellFormedError:
    case QXmlStreamReader::CustomError:
    case QXmlStreamReader::NoError: break;
    }
    return QStringLiteral("susunan XML tidak sah");
}

using Rows = QList<Row>;

// Each template takes the file's shown name as %1; damaged and tooLarge also take the reader's own
// fault text as %2.
const QString notAWorkbook = QStringLiteral("File %1 bukan file Excel (.xlsx atau .xls).");
const QString damaged = QStringLiteral("File Excel %1 rusak atau tidak dapat dibaca: %2");
const QString tooLarge = QStringLiteral("File Excel %1 melewati batas yang dapat diimport: %2");

// A list of empty strings is blank, and so is an empty list.
bool isBlank(const QStringList &cells)
{
    for (const QString &c : cells)
        if (!c.isEmpty())
            return false;
    return true;
}

// --- numbers and dates --------------------------------------------------------

enum class DateKind { None, Date, Time, DateTime };

// Which date or time parts a number format shows; texts in quotes, escaped
// characters and [colour] or [$-locale] parts do not count.
DateKind dateKindOfFormat(const QString &code)
{
    // Walks the code once, character by character. Quoted text and bracketed parts are passed
    // over, except that an h or s inside brackets marks elapsed time. A backslash, underscore or
    // asterisk skips the character after it. For example "[h]:mm" gives Time: the bracketed h sets
    // time, and m then cannot set date because time is already seen.
    bool date = false, time = false, inQuote = false, inBracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (inQuote) {
            inQuote = ch != QLatin1Char('"');
            continue;
        }
        if (inBracket) {
            // [h], [mm], [ss]: elapsed time.
            const QChar l = ch.toLower();
            if (l == QLatin1Char('h') || l == QLatin1Char('s'))
                time = true;
            inBracket = ch != QLatin1Char(']');
            continue;
        }
        switch (ch.toLower().unicode()) {
        case '"': inQuote = true; break;
        case '[': inBracket = true; break;
        case '\\':
        case '_':
        case '*': ++i; break;
        // Jumping i to the end means later sections never count: "0;yyyy" gives None, because the
        // first section holds no date or time letter.
        case ';': i = int(code.size()); break; // the first section decides
        case 'd':
        case 'y': date = true; break;
        case 'h':
        case 's': time = true; break;
        // Examples: in "yyyy-mm" the m stays a month and the result is Date; in "h:mm" the m comes
        // after an hour, sets nothing, and the result is Time.
        case 'm': date = date || !time; break; // months unless next to hours or seconds
        default: break;
        }
    }
    // Both parts seen gives DateTime. In "dd/mm/yyyy hh:mm", d, m and y set date before h sets
    // time, and the last m leaves date as it was.
    if (date && time)
        return DateKind::DateTime;
    return date ? DateKind::Date : time ? DateKind::Time : DateKind::None;
}

DateKind dateKindOfBuiltIn(int id)
{
    // Built-in format ids are matched by fixed ranges only; any id outside them, 0 included, shows
    // a plain number.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
        return DateKind::Time;
    if (id == 22)
        return DateKind::DateTime;
    return DateKind::None;
}

QString serialText(double serial, DateKind kind, bool from1904)
{
    // Serials that are not finite, are negative or are above 2958466 are written as plain numbers,
    // never as dates.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return numberText(serial);
    // The workbook's 1904 flag picks which epoch day 0 stands for.
    const QDate epoch = from1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // The whole part of the serial is days and the fraction is seconds, rounded to the nearest:
    // 1.5 gives one day after the epoch at 12:00:00.
    qint64 days = qint64(std::floor(serial));
    int seconds = int(std::llround((serial - double(days)) * 86400.0));
    // Rounding can reach a full day (0.999999999 rounds to 86400 seconds); that becomes 00:00:00
    // of the next day instead of a time past midnight.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    // Dates are always written yyyy-MM-dd and times HH:mm:ss, whatever the cell's own format
    // shows.
    const QString date = epoch.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
    switch (kind) {
    case DateKind::Date: return date;
    case DateKind::Time: return time;
    case DateKind::DateTime: return date + QLatin1Char(' ') + time;
    case DateKind::None: break;
    }
    return numberText(serial);
}

// Excel writes characters XML cannot carry (a CR among them) as _xHHHH_.
QString decodeEscapes(const QString &text)
{
    // Text without "_x" is returned unchanged.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // An escape is exactly seven characters, _xHHHH_, and the closing underscore at i + 6 must
        // be inside the text. "_x000D_" becomes the one character with code 0x000D, and i then
        // moves past its closing underscore. "_xZZZZ_" fails the hex parse and is copied as
        // written.
        if (text[i] == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x') &&
            text[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// --- reading one part of a package ----------------------------------------------

// The most bytes of one piece of markup or text (a tag, a run of text between
// tags, a comment) the XML reader may have to hold at once: a cell of the longest
// kind written with entities ("&quot;" is six bytes for one character).
constexpr qint64 maxPiece = 8LL * Limits::cellChars;
// Elements inside elements; a sheet needs five.
constexpr int maxDepth = 64;
// Relationships of one part, custom number formats and cell formats.
constexpr int maxEntries = 65536;
// Short cell values shared between the cells that repeat them.
constexpr int maxPooled = 32;
// readSheet shares texts of up to maxPooled characters between cells; once the pool holds maxPool
// distinct texts, new ones are kept unshared.
constexpr int maxPool = 65536;

QString megabytes(qint64 bytes)
{
    // Whole megabytes, rounded down by integer division.
    return QString::number(bytes / (1024 * 1024));
}

// Watches the bytes of a part before the XML reader sees them, so that no single
// piece grows past maxPiece in the reader's buffers. A document type declaration
// (the only way to declare entities) has no place in a workbook part and is refused.
class MarkupGuard
{
public:
    // False at the first byte over a limit; `problem` then says which.
    bool feed(const char *data, qint64 size)
    {
        // Runs a small state machine over each byte, so one piece may span several calls: the
        // state, the open quote and the last two bytes carry over between them. m_run counts bytes
        // since the last piece boundary. A '<' starts a new run, and the end of a tag, comment,
        // CDATA section or processing instruction resets it.
        for (qint64 i = 0; i < size; ++i) {
            const char c = data[i];
            bool ends = false;
            switch (m_state) {
            // Text between tags is a piece too: its run keeps growing until the next '<'.
            case State::Text:
                if (c == '<') {
                    m_state = State::Open;
                    m_run = 0;
                }
                break;
            case State::Open:
                // The byte after '<' chooses the kind: '!' leads to a comment, CDATA or
                // declaration, '?' to a processing instruction, and anything else, end tags
                // included, to a tag. "<>" ends at once.
                m_state = c == '!' ? State::Bang : c == '?' ? State::Pi : State::Tag;
                m_quote = 0;
                ends = m_state == State::Tag && c == '>';
                break;
            // After "<!" only '-' or '[' may follow, so "<!DOCTYPE" or "<!ENTITY" stops the feed.
            // Its text is the only guard text that begins with "rusak", which PartDevice reads as
            // damage rather than a limit.
            case State::Bang:
                if (c == '-') {
                    m_state = State::Comment;
                } else if (c == '[') {
                    m_state = State::CData;
                } else {
                    problem = QStringLiteral("rusak (memuat deklarasi DTD atau entitas)");
                    return false;
                }
                break;
            // A '>' inside a quoted attribute value does not end the tag; the quote closes only on
            // the same character that opened it.
            case State::Tag:
                if (m_quote)
                    m_quote = c == m_quote ? 0 : m_quote;
                else if (c == '"' || c == '\'')
                    m_quote = c;
                else
                    ends = c == '>';
                break;
            // Comments end only at "-->", CDATA at "]]>" and processing instructions at "?>",
            // using the two bytes before the '>'.
            case State::Comment: ends = c == '>' && m_prev1 == '-' && m_prev2 == '-'; break;
            case State::CData: ends = c == '>' && m_prev1 == ']' && m_prev2 == ']'; break;
            case State::Pi: ends = c == '>' && m_prev1 == '?'; break;
            }
            m_prev2 = m_prev1;
            m_prev1 = c;
            // At an end the run and the remembered bytes start afresh for the next piece;
            // otherwise the byte joins the run, and the first byte past maxPiece fails.
            if (ends) {
                m_state = State::Text;
                m_run = 0;
                m_prev1 = m_prev2 = 0;
            } else if (++m_run > maxPiece) {
                problem =
                    QStringLiteral("memuat teks lebih panjang dari batas %1 karakter per sel").arg(Limits::cellChars);
                return false;
            }
        }
        return true;
    }

    // Set when feed returns false.
    QString problem;

private:
    enum class State { Text, Open, Bang, Tag, Comment, CData, Pi };
    State m_state = State::Text;
    qint64 m_run = 0;
    // m_quote holds the quote character that opened a value inside a tag, or 0 outside one;
    // m_prev1 and m_prev2 are the last and second-last bytes seen.
    char m_quote = 0;
    char m_prev1 = 0, m_prev2 = 0;
};

// One part of the package as the XML reader's device: inflated as it is read,
// counted against the limits of a part and of the whole workbook.
class PartDevice final : public QIODevice
{
public:
    // `total` points at one counter shared by every part of a workbook, so each device adds its
    // inflated bytes to the workbook-wide sum.
    PartDevice(QuaZipFile *file, qint64 *total) : m_file(file), m_total(total) {}

    // The size the package's directory gives for the part: inflating more than
    // that is damage.
    void setDeclared(qint64 bytes) { m_declared = bytes; }

    // The inflated stream cannot seek, so the XML reader reads it front to back.
    bool isSequential() const override { return true; }

    // Bytes inflated so far, of the size the directory gives.
    qint64 inflated() const { return m_part; }
    qint64 declared() const { return m_declared; }

    QString problem;
    bool overLimit = false;

protected:
    // Reads inflated bytes from the zip entry and checks them in order: a zip read failure, more
    // bytes than the declared size, the per-part limit, the workbook total, then the markup guard.
    // The first fault is kept in problem, and every later call returns -1 at once. PartReader
    // reports that problem in place of the XML reader's own text.
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (!problem.isEmpty())
            return -1;
        const qint64 n = m_file->read(data, maxSize);
        if (n < 0) {
            problem = QStringLiteral("rusak (data zip tidak dapat dibuka)");
            return -1;
        }
        m_part += n;
        *m_total += n;
        // The declared size defaults to partBytes until setDeclared is called.
        if (m_part > m_declared) {
            problem = QStringLiteral("rusak (isi lebih besar dari ukuran yang tercatat)");
            return -1;
        }
        if (m_part > Limits::partBytes) {
            overLimit = true;
            problem = QStringLiteral("lebih besar dari batas %1 MB per bagian (tanpa kompresi)")
                          .arg(megabytes(Limits::partBytes));
            return -1;
        }
        if (*m_total > Limits::totalBytes) {
            overLimit = true;
            problem = QStringLiteral("membuat isi workbook lebih besar dari batas %1 MB (tanpa kompresi)")
                          .arg(megabytes(Limits::totalBytes));
            return -1;
        }
        if (!m_guard.feed(data, n)) {
            // The guard's texts tell damage from limits by their prefix: a declaration is damage
            // ("rusak"), and a piece that is too long is a limit.
            overLimit = !m_guard.problem.startsWith(QLatin1String("rusak"));
            problem = m_guard.problem;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QuaZipFile *m_file;
    qint64 *m_total;
    qint64 m_part = 0;
    qint64 m_declared = Limits::partBytes;
    MarkupGuard m_guard;
};

// Reads one part token by token. Every fault (zip data, XML, a limit) ends the
// reading and is kept, in words for the user, naming the part.
class PartReader
{
public:
    // Members are initialised in declaration order (xml, m_name, m_found, m_file, m_device,
    // m_watch), so the entry is selected before m_file is built on the zip. A missing part leaves
    // the reader inert: found() is false, next() returns false and finish() succeeds, so each
    // caller decides whether absence is a fault.
    PartReader(QuaZip &zip, const QString &name, qint64 *total, const Watch *watch = nullptr)
        : m_name(name), m_found(zip.setCurrentFile(name, QuaZip::csInsensitive)), m_file(&zip),
          m_device(&m_file, total), m_watch(watch)
    {
        if (!m_found)
            return;
        // A part the package itself says is too large is refused before it is read.
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) {
            fail(QStringLiteral("tidak dapat dibuka"));
            return;
        }
        // The directory's size is clamped to totalBytes + 1 before the conversion, so a huge
        // unsigned value cannot turn negative as qint64, yet it still fails the checks below.
        const qint64 declared = qint64(std::min<quint64>(info.uncompressedSize, quint64(Limits::totalBytes) + 1));
        if (declared > Limits::partBytes) {
            fail(QStringLiteral("lebih besar dari batas %1 MB per bagian (tanpa kompresi)")
                     .arg(megabytes(Limits::partBytes)),
                 true);
            return;
        }
        // The total check counts the bytes earlier parts of this workbook have already inflated
        // through the shared counter.
        if (*total + declared > Limits::totalBytes) {
            fail(QStringLiteral("membuat isi workbook lebih besar dari batas %1 MB (tanpa kompresi)")
                     .arg(megabytes(Limits::totalBytes)),
                 true);
            return;
        }
        m_device.setDeclared(declared);
        // The XML reader gets the device only when both the entry and the device have opened;
        // after a failed open, next() stops on failed().
        if (!m_file.open(QIODevice::ReadOnly) || !m_device.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            fail(QStringLiteral("tidak dapat dibuka"));
        else
            xml.setDevice(&m_device);
    }
    // Closes an entry that finish() did not close, for instance when reading stopped at a fault.
    ~PartReader()
    {
        if (m_file.isOpen())
            m_file.close();
    }

    const QString &name() const { return m_name; }
    bool found() const { return m_found; }
    bool failed() const { return !m_failure.isEmpty(); }
    // How much of the part has been read, 0 to 1000.
    int permille() const
    {
        // The declared size is at least 1, so an empty part cannot divide by zero. 300 bytes of
        // 1200 gives 250, and anything past the declared size is capped at 1000.
        const qint64 declared = std::max<qint64>(m_device.declared(), 1);
        return int(std::min<qint64>(m_device.inflated() * 1000 / declared, 1000));
    }
    bool overLimit() const { return m_overLimit; }
    // "bagian xl/sharedStrings.xml rusak (...)".
    QString failure() const { return m_failure; }

    // The next token; false at the end of the part or at a fault.
    bool next()
    {
        if (failed() || !m_found || xml.atEnd())
            return false;
        // Cancellation is polled only on every 1024th token, with a relaxed atomic load, so a stop
        // request takes effect within that many tokens.
        if (m_watch && (++m_tokens & 1023) == 0 && m_watch->stop.load(std::memory_order_relaxed)) {
            fail(QStringLiteral("tidak dibaca sampai selesai (dibatalkan)"));
            return false;
        }
        const QXmlStreamReader::TokenType token = xml.readNext();
        // When the device has a problem, it names the real cause, so it is used; otherwise the XML
        // reader's line number and error become the text.
        if (xml.hasError()) {
            if (!m_device.problem.isEmpty())
                fail(m_device.problem, m_device.overLimit);
            else
                fail(QStringLiteral("rusak (baris %1: %2)").arg(xml.lineNumber()).arg(xmlFault(xml.error())));
            return false;
        }
        switch (token) {
        case QXmlStreamReader::StartElement:
            // Depth counts open elements; past maxDepth the part is refused as damage.
            if (++m_depth > maxDepth) {
                fail(QStringLiteral("rusak (unsur bertingkat lebih dari %1)").arg(maxDepth));
                return false;
            }
            break;
        case QXmlStreamReader::EndElement: --m_depth; break;
        // A DTD or entity reference that reaches the XML reader is refused as well, on top of the
        // guard's byte-level check.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            fail(QStringLiteral("rusak (memuat deklarasi DTD atau entitas)"));
            return false;
        // EndDocument returns false like the end of input, so every loop over next() stops there.
        case QXmlStreamReader::EndDocument: return false;
        default: break;
        }
        return true;
    }

    // The character data of the element just started, up to its end (text in
    // elements inside it is left out); false when it passes a cell's length.
    bool elementText(QString *out)
    {
        // Starts at depth 1 for the element already opened, and text is gathered only at that
        // depth: <v>12<x>3</x></v> gives "12". Going past cellChars fails the part as a limit, and
        // fail() returns false, which is returned here too. Input that ends before the element
        // closes also gives false.
        out->clear();
        int depth = 1;
        while (next()) {
            switch (xml.tokenType()) {
            case QXmlStreamReader::Characters:
                if (depth == 1) {
                    *out += xml.text();
                    if (out->size() > Limits::cellChars)
                        return fail(QStringLiteral("memuat teks lebih panjang dari batas %1 karakter per sel")
                                        .arg(Limits::cellChars),
                                    true);
                }
                break;
            case QXmlStreamReader::StartElement: ++depth; break;
            case QXmlStreamReader::EndElement:
                if (--depth == 0)
                    return true;
                break;
            default: break;
            }
        }
        return false;
    }

    // Passes over the element just started, to its end.
    bool skipElement()
    {
        // Counts nested starts and ends until the open element closes; it returns false if the
        // input ends first or a fault stops next().
        int depth = 1;
        while (next()) {
            if (xml.tokenType() == QXmlStreamReader::StartElement)
                ++depth;
            else if (xml.tokenType() == QXmlStreamReader::EndElement && --depth == 0)
                return true;
        }
        return false;
    }

    // Reads what is left and checks the zip data (its checksum is checked at
    // the end); false, with the fault kept, when the part was not whole.
    bool finish()
    {
        // Draining with next() inflates the rest of the part, so all its bytes pass the limits and
        // the guard. Only closing the entry afterwards lets getZipError report bad zip data. A
        // part that was never found counts as finished.
        while (next()) {
        }
        if (failed())
            return false;
        if (!m_found)
            return true;
        if (!m_device.problem.isEmpty())
            return fail(m_device.problem, m_device.overLimit);
        m_file.close();
        if (m_file.getZipError() != UNZ_OK)
            return fail(QStringLiteral("rusak (data zip tidak sah)"));
        return true;
    }

    // Prefixes the part's name: on xl/styles.xml, fail("tidak dapat dibuka") gives "bagian
    // xl/styles.xml tidak dapat dibuka". It always returns false, so callers can return its result
    // directly.
    bool fail(const QString &what, bool limit = false)
    {
        return failWith(QStringLiteral("bagian %1 %2").arg(m_name, what), limit);
    }
    // A fault found while reading this part that another part is to blame for.
    bool failWith(const QString &whole, bool limit = false)
    {
        // Only the first failure is kept, with its limit flag; later calls change nothing but
        // still return false.
        if (m_failure.isEmpty()) {
            m_failure = whole;
            m_overLimit = limit;
        }
        return false;
    }

    // Public so that each part's reader looks at token names and attributes straight after next().
    QXmlStreamReader xml;

private:
    QString m_name;
    bool m_found;
    QuaZipFile m_file;
    PartDevice m_device;
    const Watch *m_watch;
    int m_depth = 0;
    // Unsigned, so the token counter wraps without overflow in very long parts.
    unsigned m_tokens = 0;
    QString m_failure;
    bool m_overLimit = false;
};

// --- .xlsx ----------------------------------------------------------------------

using Relationships = QHash<QString, QPair<QString, QString>>; // id -> (type, target part)

// read() must run first: it opens the zip and fills the shared strings, the per-format date kinds
// and the 1904 flag that checkCell and cellText use while the sheet is read. m_inflated and m_kept
// add up over every part, so the workbook-wide limits cover them all. m_error keeps only the first
// fault.
class XlsxBook
{
public:
    XlsxBook(QIODevice *file, Watch *watch) : m_zip(file), m_watch(watch) {}

    Result<Rows> read(int columns);
    // read(), and then every part it did not need read to its end; `largestPart` as readBack().
    Result<Rows> readWhole(int columns, qint64 *largestPart);
    // Whether the failure is a limit passed rather than damage.
    bool overLimit() const { return m_overLimit; }

private:
    bool relationships(const QString &owner, Relationships *out);
    bool readWorkbook(const QString &name, QString *firstSheetId);
    bool readStyles(const QString &name);
    bool readSharedStrings(const QString &name);
    bool readSheet(const QString &name, int columns, Rows *rows);
    // Whether the package holds the part.
    bool hasPart(const QString &name);
    // Checks that what a cell points at is there (its shared string, its
    // format); false, with the part to blame failed, when it is not.
    bool checkCell(PartReader &part, const QString &cell, const QString &type, const QString *value, int style);
    QString cellText(const QString &type, const QString &value, const QString &inlineText, int style) const;
    bool keep(const PartReader &part);
    bool keepText(PartReader &part, qsizetype chars);

    QuaZip m_zip;
    Watch *m_watch;
    qint64 m_inflated = 0; // uncompressed bytes read from all parts
    qint64 m_kept = 0;     // characters of text kept
    QString m_sharedName;  // the shared strings part, found or not
    bool m_sharedFound = false;
    QStringList m_shared;
    QString m_stylesName;      // empty when the workbook has no styles part
    QList<DateKind> m_xfDates; // per cell format: which date parts it shows
    bool m_1904 = false;
    QString m_error;
    bool m_overLimit = false;
    QSet<QString> m_readParts; // the parts read so far, in lower case
};

QString partDirectory(const QString &name)
{
    // Everything up to and including the last slash: "xl/worksheets/sheet1.xml" gives
    // "xl/worksheets/", and a name without a slash gives an empty string.
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : name.left(slash + 1);
}

// The relationships part of `owner` ("" for the package): xl/_rels/workbook.xml.rels.
QString relationshipsPart(const QString &owner)
{
    // The owner's directory, then "_rels/", then its file name and ".rels"; the empty owner gives
    // "_rels/.rels", the package's own relationships.
    return partDirectory(owner) + QStringLiteral("_rels/") + owner.mid(partDirectory(owner).size()) +
           QStringLiteral(".rels");
}

QString resolveTarget(const QString &owner, const QString &target)
{
    // A target starting with '/' counts from the package root; any other counts from the owner's
    // directory. "worksheets/sheet1.xml" from xl/workbook.xml gives xl/worksheets/sheet1.xml, and
    // cleanPath folds away any "../".
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(partDirectory(owner) + target);
}

// Returns the first attribute with that local name. With `namespaced` the attribute must also
// carry a namespace, so a prefixed id counts but a bare id does not. Returns an empty string when
// none matches.
QString localAttribute(const QXmlStreamAttributes &attributes, QLatin1String name, bool namespaced)
{
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == name && (!namespaced || !a.namespaceUri().isEmpty()))
            return a.value().toString();
    return QString();
}

// Takes over the fault of a part; false when there was one.
bool XlsxBook::keep(const PartReader &part)
{
    // Every part passed here is recorded as read, failed or not, so readWhole does not read it a
    // second time.
    m_readParts.insert(part.name().toLower());
    if (!part.failed())
        return true;
    if (m_error.isEmpty()) {
        m_error = part.failure();
        m_overLimit = part.overLimit();
    }
    return false;
}

bool XlsxBook::keepText(PartReader &part, qsizetype chars)
{
    // m_kept adds up the characters of shared strings and of cell texts over the whole workbook;
    // the message gives the limit in units of 1024 × 1024.
    m_kept += chars;
    if (m_kept <= Limits::textChars)
        return true;
    return part.fail(QStringLiteral("membuat teks seluruh sel lebih dari batas %1 juta karakter")
                         .arg(Limits::textChars / (1024 * 1024)),
                     true);
}

bool XlsxBook::relationships(const QString &owner, Relationships *out)
{
    // A missing relationships part yields an empty map and no fault; callers judge the empty
    // result.
    PartReader part(m_zip, relationshipsPart(owner), &m_inflated, m_watch);
    while (part.next()) {
        if (part.xml.tokenType() != QXmlStreamReader::StartElement || part.xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = part.xml.attributes();
        // External targets are not parts of the package and are left out.
        if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
            continue;
        if (out->size() >= maxEntries) {
            part.fail(QStringLiteral("memuat lebih dari %1 relasi").arg(maxEntries), true);
            break;
        }
        // Entries are keyed by Id, so a repeated Id replaces the earlier entry.
        out->insert(a.value(QLatin1String("Id")).toString(),
                    {a.value(QLatin1String("Type")).toString(),
                     resolveTarget(owner, a.value(QLatin1String("Target")).toString())});
    }
    part.finish();
    return keep(part);
}

bool XlsxBook::readWorkbook(const QString &name, QString *firstSheetId)
{
    PartReader part(m_zip, name, &m_inflated, m_watch);
    // Unlike styles and shared strings, the workbook part must exist.
    if (!part.found()) {
        m_error = QStringLiteral("bagian %1 tidak ada").arg(name);
        return false;
    }
    bool sheets = false;
    while (part.next()) {
        if (part.xml.tokenType() != QXmlStreamReader::StartElement)
            continue;
        if (part.xml.name() == QLatin1String("workbookPr")) {
            const QStringView d = part.xml.attributes().value(QLatin1String("date1904"));
            // Only "1" or "true" switch to the 1904 date system, and a later workbookPr overrides
            // an earlier one.
            m_1904 = d == QLatin1String("1") || d == QLatin1String("true");
        } else if (part.xml.name() == QLatin1String("sheet") && !sheets) {
            // Only the first sheet element is used, and it must carry a namespaced relationship
            // id.
            sheets = true;
            *firstSheetId = localAttribute(part.xml.attributes(), QLatin1String("id"), true);
            if (firstSheetId->isEmpty())
                part.fail(QStringLiteral("rusak (lembar kerja pertama tanpa relasi)"));
        }
    }
    // A workbook without any sheet is damage, unless the part has already failed for another
    // reason.
    if (!sheets && !part.failed())
        part.fail(QStringLiteral("rusak (tidak memuat lembar kerja)"));
    part.finish();
    return keep(part);
}

bool XlsxBook::readStyles(const QString &name)
{
    m_stylesName = name;
    PartReader part(m_zip, name, &m_inflated, m_watch);
    // custom maps a numFmtId to the date kind of its format code. Each xf inside cellXfs appends
    // one entry to m_xfDates, so a cell's style number indexes that list. An xf outside cellXfs is
    // ignored, and a custom format takes precedence over a built-in id of the same number.
    QHash<int, DateKind> custom;
    bool inCellXfs = false;
    while (part.next()) {
        const auto token = part.xml.tokenType();
        if (token == QXmlStreamReader::EndElement && part.xml.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = part.xml.attributes();
        // The count is checked before each start element, so neither list grows past maxEntries.
        if (custom.size() >= maxEntries || m_xfDates.size() >= maxEntries) {
            part.fail(QStringLiteral("memuat lebih dari %1 format").arg(maxEntries), true);
            break;
        }
        if (part.xml.name() == QLatin1String("numFmt")) {
            custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                          dateKindOfFormat(a.value(QLatin1String("formatCode")).toString()));
        } else if (part.xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && part.xml.name() == QLatin1String("xf")) {
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            m_xfDates << custom.value(id, dateKindOfBuiltIn(id));
        }
    }
    part.finish();
    return keep(part);
}

bool XlsxBook::readSharedStrings(const QString &name)
{
    // The name is kept even when the part is missing, for checkCell's message; m_sharedFound tells
    // which case holds.
    m_sharedName = name;
    PartReader part(m_zip, name, &m_inflated, m_watch);
    m_sharedFound = part.found();
    QString current, piece;
    bool inItem = false;
    while (part.next()) {
        const auto token = part.xml.tokenType();
        if (token == QXmlStreamReader::StartElement) {
            // Each si is one shared string. Its t elements, plain or inside rich-text runs, are
            // joined in order, while rPh and the t elements inside it are skipped.
            if (part.xml.name() == QLatin1String("si")) {
                inItem = true;
                current.clear();
            } else if (part.xml.name() == QLatin1String("rPh")) {
                // Reading aids, not part of the text.
                if (!part.skipElement())
                    break;
            } else if (inItem && part.xml.name() == QLatin1String("t")) {
                if (!part.elementText(&piece))
                    break;
                current += piece;
                if (current.size() > Limits::cellChars) {
                    part.fail(QStringLiteral("memuat teks lebih panjang dari batas %1 karakter per sel")
                                  .arg(Limits::cellChars),
                              true);
                    break;
                }
            }
        } else if (token == QXmlStreamReader::EndElement && part.xml.name() == QLatin1String("si")) {
            // At each closing si the string is checked against the shared-string count and the
            // workbook text limit, then stored with its escapes decoded. Its position in m_shared
            // is the number cells refer to.
            if (m_shared.size() >= Limits::sharedStrings) {
                part.fail(QStringLiteral("memuat lebih dari batas %1 teks").arg(Limits::sharedStrings), true);
                break;
            }
            if (!keepText(part, current.size()))
                break;
            m_shared << decodeEscapes(current);
            inItem = false;
        }
    }
    part.finish();
    return keep(part);
}

bool XlsxBook::hasPart(const QString &name)
{
    // Selecting the entry tells whether it exists; it also moves the zip's current entry, which
    // each PartReader selects again for itself.
    return m_zip.setCurrentFile(name, QuaZip::csInsensitive);
}

bool XlsxBook::checkCell(PartReader &part, const QString &cell, const QString &type, const QString *value, int style)
{
    // Checks only what later reading needs: a shared-string index parsed from the value, and the
    // style number. An index past the list is blamed through failWith on the shared strings part,
    // or on its absence, rather than on the sheet.
    if (value && type == QLatin1String("s")) {
        bool ok = false;
        const int index = value->trimmed().toInt(&ok);
        if (!ok || index < 0)
            return part.fail(QStringLiteral("rusak (sel %1 menunjuk teks bersama \"%2\" yang tidak sah)")
                                 .arg(cell, value->left(20)));
        if (index >= m_shared.size()) {
            if (!m_sharedFound)
                return part.failWith(QStringLiteral("bagian %1 tidak ada (sel %2 di %3 memakai teks nomor %4)")
                                         .arg(m_sharedName, cell, part.name())
                                         .arg(index));
            return part.failWith(QStringLiteral("bagian %1 rusak (memuat %2 teks, sel %3 di %4 memakai teks nomor %5)")
                                     .arg(m_sharedName)
                                     .arg(m_shared.size())
                                     .arg(cell, part.name())
                                     .arg(index));
        }
    }
    // Format 0 is the default, there with or without a list of formats.
    if (style > 0 && style >= m_xfDates.size()) {
        // With no styles part at all, the sheet itself is to blame; otherwise the styles part is,
        // for holding too few formats. Style -1 (no s attribute) and style 0 always pass.
        if (m_stylesName.isEmpty())
            return part.fail(
                QStringLiteral("rusak (sel %1 memakai format sel nomor %2, tetapi workbook tidak memuat daftar format)")
                    .arg(cell)
                    .arg(style));
        return part.failWith(
            QStringLiteral("bagian %1 rusak (memuat %2 format sel, sel %3 di %4 memakai format nomor %5)")
                .arg(m_stylesName)
                .arg(m_xfDates.size())
                .arg(cell, part.name())
                .arg(style));
    }
    return true;
}

QString XlsxBook::cellText(const QString &type, const QString &value, const QString &inlineText, int style) const
{
    // The cell's t type chooses the text. A shared string is looked up by index, inline and str
    // texts have their escapes decoded, b becomes TRUE or FALSE, and e and d are kept as written.
    // Anything else is a number: a value that does not parse stays as written; otherwise the
    // style's date kind picks numberText or serialText, so 1.5 under a Time format gives 12:00:00.
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.trimmed().toInt(&ok);
        // An index past the list gives an empty string here; readSheet calls checkCell first,
        // which has already failed such a cell.
        return ok ? m_shared.value(index) : QString();
    }
    if (type == QLatin1String("inlineStr"))
        return decodeEscapes(inlineText);
    if (type == QLatin1String("str"))
        return decodeEscapes(value);
    if (type == QLatin1String("b"))
        return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type == QLatin1String("e") || type == QLatin1String("d"))
        return value;
    if (value.isEmpty())
        return QString();
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok)
        return value;
    // A style out of range, or -1, reads as a plain number.
    const DateKind kind = style >= 0 && style < m_xfDates.size() ? m_xfDates[style] : DateKind::None;
    return kind == DateKind::None ? numberText(number) : serialText(number, kind, m_1904);
}

// "BC12" -> column 54 (0-based), row 12; false when the text is no cell of a sheet.
bool parseReference(QStringView ref, int *column, int *row)
{
    // Letters come first, up to three and lower case accepted, read as a base-26 number with A =
    // 1, so "BC" is 2 × 26 + 3 = 55. Then come up to seven digits and nothing else. The result
    // must lie within Limits::columns and between 1 and Limits::rowElements, and the column is
    // returned 0-based.
    int c = 0, letters = 0, r = 0, digits = 0;
    qsizetype i = 0;
    for (; i < ref.size(); ++i) {
        char16_t u = ref[i].unicode();
        if (u >= 'a' && u <= 'z')
            u = char16_t(u - 'a' + 'A');
        if (u < 'A' || u > 'Z')
            break;
        c = c * 26 + (u - 'A' + 1);
        if (++letters > 3)
            return false;
    }
    for (; i < ref.size(); ++i) {
        const char16_t u = ref[i].unicode();
        if (u < '0' || u > '9' || ++digits > 7)
            return false;
        r = r * 10 + (u - '0');
    }
    if (letters == 0 || digits == 0 || c > Limits::columns || r < 1 || r > Limits::rowElements)
        return false;
    *column = c - 1;
    *row = r;
    return true;
}

bool XlsxBook::readSheet(const QString &name, int columns, Rows *rows)
{
    // Reads rows in document order into Row entries: the row number, `columns` cell texts, and the
    // columns whose formula has no saved result. The state between tokens (row, column, type,
    // style, value) is reset at each row and cell start and used at each cell end. Row numbers and
    // column positions must strictly increase.
    PartReader part(m_zip, name, &m_inflated, m_watch);
    // A missing first sheet has its own message, naming it as a worksheet.
    if (!part.found()) {
        m_error = QStringLiteral("lembar kerja %1 tidak ada").arg(name);
        return false;
    }
    QStringList cells;
    QList<int> unvalued;
    QHash<QString, QString> pool;
    int rowNumber = 0, rowElements = 0, cellsInRow = 0, column = -1, style = -1;
    bool rowNumbered = false; // the row element said its number
    QString type, value, inlineText, piece;
    bool inRow = false, hasValue = false, hasFormula = false;
    const auto cellName = [&] { return columnName(column) + QString::number(rowNumber); };
    while (part.next()) {
        const auto token = part.xml.tokenType();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView tag = part.xml.name();
            if (tag == QLatin1String("row")) {
                // rowElements counts every row element, empty or not, against its limit;
                // Limits::rows applies only to the rows that are kept.
                if (++rowElements > Limits::rowElements) {
                    part.fail(QStringLiteral("memuat lebih dari batas %1 baris").arg(Limits::rowElements), true);
                    break;
                }
                const QStringView given = part.xml.attributes().value(QLatin1String("r"));
                rowNumbered = !given.isEmpty();
                if (rowNumbered) {
                    bool ok = false;
                    const int r = given.toInt(&ok);
                    if (!ok || r < 1 || r > Limits::rowElements) {
                        part.fail(QStringLiteral("rusak (nomor baris \"%1\" tidak sah)").arg(given.left(20)));
                        break;
                    }
                    // Rows are written top to bottom, each once.
                    if (r <= rowNumber) {
                        // An equal number is a repeat and a smaller one is out of order: row 3
                        // after row 5 fails with both numbers in the text.
                        part.fail(
                            r == rowNumber
                                ? QStringLiteral("rusak (baris %1 tertulis dua kali)").arg(r)
                                : QStringLiteral("rusak (baris %1 tertulis sesudah baris %2)").arg(r).arg(rowNumber));
                        break;
                    }
                    rowNumber = r;
                } else {
                    // Without r the row follows the previous one; its first cell's reference may
                    // still set the number further down.
                    ++rowNumber;
                }
                // Each row starts with a fresh list of `columns` empty strings, so cells that are
                // not written read as empty.
                cells = QStringList(columns);
                unvalued.clear();
                column = -1;
                cellsInRow = 0;
                inRow = true;
            } else if (inRow && tag == QLatin1String("c")) {
                if (++cellsInRow > Limits::columns) {
                    part.fail(QStringLiteral("memuat lebih dari batas %1 kolom di baris %2")
                                  .arg(Limits::columns)
                                  .arg(rowNumber),
                              true);
                    break;
                }
                const QXmlStreamAttributes a = part.xml.attributes();
                const QStringView ref = a.value(QLatin1String("r"));
                // A cell without r takes the column after the previous cell, so the first such
                // cell in a row is column 0.
                if (ref.isEmpty()) {
                    if (++column >= Limits::columns) {
                        part.fail(QStringLiteral("rusak (sel sesudah kolom %1 di baris %2)")
                                      .arg(columnName(Limits::columns - 1))
                                      .arg(rowNumber));
                        break;
                    }
                } else {
                    int c = 0, r = 0;
                    if (!parseReference(ref, &c, &r)) {
                        part.fail(QStringLiteral("rusak (rujukan sel \"%1\" tidak sah)").arg(ref.left(20)));
                        break;
                    }
                    // A row that did not say its number takes it from its first cell.
                    if (!rowNumbered && cellsInRow == 1 && r > rowNumber - 1) {
                        rowNumber = r;
                        rowNumbered = true;
                    }
                    if (r != rowNumber) {
                        part.fail(
                            QStringLiteral("rusak (sel %1 tertulis di baris %2)").arg(ref.toString()).arg(rowNumber));
                        break;
                    }
                    // Cells are written left to right, each once.
                    if (c <= column) {
                        part.fail(c == column ? QStringLiteral("rusak (sel %1 tertulis dua kali)").arg(ref.toString())
                                              : QStringLiteral("rusak (sel %1 tertulis sesudah sel %2)")
                                                    .arg(ref.toString(), cellName()));
                        break;
                    }
                    column = c;
                }
                type = a.value(QLatin1String("t")).toString();
                const QStringView s = a.value(QLatin1String("s"));
                // style is -1 when the cell has no s attribute; a negative or unparsable s is
                // damage.
                style = -1;
                if (!s.isEmpty()) {
                    bool ok = false;
                    style = s.toInt(&ok);
                    if (!ok || style < 0) {
                        part.fail(QStringLiteral("rusak (format sel \"%1\" di sel %2 tidak sah)")
                                      .arg(s.left(20))
                                      .arg(cellName()));
                        break;
                    }
                }
                // The value, inline text and both flags start empty for every cell, so nothing
                // carries over from the cell before.
                value.clear();
                inlineText.clear();
                hasValue = hasFormula = false;
            } else if (tag == QLatin1String("v")) {
                // hasValue records that a v element was present, even an empty one.
                hasValue = true;
                if (!part.elementText(&value))
                    break;
            } else if (tag == QLatin1String("f")) {
                hasFormula = true;
                if (!part.skipElement()) // the formula itself is never used
                    break;
            } else if (tag == QLatin1String("rPh")) {
                if (!part.skipElement())
                    break;
            } else if (tag == QLatin1String("is")) {
                // An is element means an inline string has a value; its text arrives through the t
                // elements handled below.
                hasValue = true;
            } else if (tag == QLatin1String("t") && type == QLatin1String("inlineStr")) {
                if (!part.elementText(&piece))
                    break;
                inlineText += piece;
                if (inlineText.size() > Limits::cellChars) {
                    part.fail(QStringLiteral("memuat teks lebih panjang dari batas %1 karakter per sel")
                                  .arg(Limits::cellChars),
                              true);
                    break;
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView tag = part.xml.name();
            if (inRow && tag == QLatin1String("c")) {
                // A formula's result saved empty is a text only where the cell says
                // so; a number, a truth value or an error is never empty. Writers
                // that never compute their formulas leave <v></v> without a type.
                const bool noResult = hasFormula && (!hasValue || (value.isEmpty() && type != QLatin1String("str") &&
                                                                   type != QLatin1String("inlineStr")));
                // Examples: a formula with <v></v> and no type has no result; a formula typed str
                // with <v></v> is an empty text; a cell without a formula always has a result if
                // it has a value. A cell without a result passes no value to checkCell, so an
                // empty value is never parsed as a shared-string index.
                if (!checkCell(part, cellName(), type, hasValue && !noResult ? &value : nullptr, style))
                    break;
                // Cells past the requested column count are checked but not kept.
                if (column < columns) {
                    QString text = noResult ? QString() : cellText(type, value, inlineText, style);
                    // A shared string is kept once, however many cells show it; so is
                    // a short value that repeats (a religion, a class, a sex).
                    if (type != QLatin1String("s") && !text.isEmpty()) {
                        // A text of up to maxPooled characters is looked up by value, and a hit
                        // takes the pooled QString so equal cells share it. Shared strings skip
                        // this step and were counted when the shared strings part was read; every
                        // other non-empty text counts toward the workbook limit, pooled or not.
                        if (text.size() <= maxPooled) {
                            const auto pooled = pool.constFind(text);
                            if (pooled != pool.cend())
                                text = *pooled;
                            else if (pool.size() < maxPool)
                                pool.insert(text, text);
                        }
                        if (!keepText(part, text.size()))
                            break;
                    }
                    cells[column] = std::move(text);
                    // A formula without a saved result leaves an empty cell and puts its column in
                    // unvalued, which tells it apart from a cell that is really empty.
                    if (noResult)
                        unvalued << column;
                }
            } else if (tag == QLatin1String("row")) {
                // A row is kept when any cell has text or any formula lacks a result; blank rows
                // are dropped but still count as row elements.
                if (!isBlank(cells) || !unvalued.isEmpty()) {
                    if (rows->size() >= Limits::rows) {
                        part.fail(QStringLiteral("memuat lebih dari batas %1 baris berisi").arg(Limits::rows), true);
                        break;
                    }
                    rows->append({rowNumber, cells, unvalued});
                }
                inRow = false;
                // Progress is published once per row: the row elements seen, and how much of the
                // part has been inflated, in thousandths.
                if (m_watch) {
                    m_watch->rows.store(rowElements, std::memory_order_relaxed);
                    m_watch->permille.store(part.permille(), std::memory_order_relaxed);
                }
            }
        }
    }
    // finish() drains the rest and checks the zip data even after a break; keep() then takes the
    // first fault.
    part.finish();
    return keep(part);
}

Result<Rows> XlsxBook::read(int columns)
{
    // An open failure reports QuaZip's own error code.
    if (!m_zip.open(QuaZip::mdUnzip))
        return Result<Rows>::failure(QStringLiteral("arsip tidak dapat dibuka (kode %1)").arg(m_zip.getZipError()));

    // The workbook part: named by the package's relationships, usually xl/workbook.xml.
    QString workbook = QStringLiteral("xl/workbook.xml");
    // When the package relationships are missing, the map is empty and the default workbook name
    // stays.
    Relationships package;
    if (!relationships(QString(), &package))
        return Result<Rows>::failure(m_error);
    for (const auto &rel : std::as_const(package))
        if (rel.first.endsWith(QLatin1String("/officeDocument")))
            workbook = rel.second;
    QString firstSheetId;
    Relationships rels;
    // readWorkbook sets m_1904 and the first sheet's id; the workbook's relationships then map
    // that id to the sheet part.
    if (!readWorkbook(workbook, &firstSheetId) || !relationships(workbook, &rels))
        return Result<Rows>::failure(m_error);

    // Every part the workbook relates to is in the package; the first sheet is
    // one of them.
    const QString relsPart = relationshipsPart(workbook);
    // A missing relation is blamed on the relationships part: as damage when that part exists, as
    // absent when it does not.
    if (!rels.contains(firstSheetId))
        return Result<Rows>::failure(
            hasPart(relsPart)
                ? QStringLiteral("bagian %1 rusak (tidak ada relasi %2 untuk lembar kerja pertama)")
                      .arg(relsPart, firstSheetId)
                : QStringLiteral("bagian %1 tidak ada (relasi lembar kerja pertama %2)").arg(relsPart, firstSheetId));
    const QString sheet = rels.value(firstSheetId).second;
    QString sharedStrings, styles;
    // Only the first sheet, shared strings and styles targets must exist; other relations may
    // point anywhere. A later shared strings or styles relation replaces an earlier one.
    for (auto rel = rels.cbegin(); rel != rels.cend(); ++rel) {
        const QString &relType = rel->first;
        const bool needed = rel.key() == firstSheetId || relType.endsWith(QLatin1String("/sharedStrings")) ||
                            relType.endsWith(QLatin1String("/styles"));
        if (needed && !hasPart(rel->second))
            return Result<Rows>::failure(QStringLiteral("bagian %1 rusak (relasi %2 menunjuk %3 yang tidak ada)")
                                             .arg(relsPart, rel.key(), rel->second));
        if (relType.endsWith(QLatin1String("/sharedStrings")))
            sharedStrings = rel->second;
        else if (relType.endsWith(QLatin1String("/styles")))
            styles = rel->second;
    }
    // Without a shared strings relation, the usual name next to the workbook is tried; its absence
    // becomes a fault only once a cell refers to a shared string.
    if (sharedStrings.isEmpty())
        sharedStrings = partDirectory(workbook) + QStringLiteral("sharedStrings.xml");
    Rows rows;
    // The order matters: styles and shared strings fill m_xfDates and m_shared before the sheet's
    // cells are checked and converted. Without a styles relation m_xfDates stays empty, so only
    // style 0 or no style passes.
    if ((!styles.isEmpty() && !readStyles(styles)) || !readSharedStrings(sharedStrings) ||
        !readSheet(sheet, columns, &rows))
        return Result<Rows>::failure(m_error);
    return rows;
}

Result<Rows> XlsxBook::readWhole(int columns, qint64 *largestPart)
{
    // The sheet is read first. The entry list then gives every part's name and the largest
    // uncompressed size, clamped to qint64's range; the size is -1 when the zip never opened.
    Result<Rows> rows = read(columns);
    QStringList parts;
    if (largestPart)
        *largestPart = -1;
    if (m_zip.isOpen()) {
        const QList<QuaZipFileInfo64> infos = m_zip.getFileInfoList64();
        for (const QuaZipFileInfo64 &info : infos) {
            parts << info.name;
            if (largestPart)
                *largestPart = std::max(
                    *largestPart,
                    qint64(std::min<quint64>(info.uncompressedSize, quint64(std::numeric_limits<qint64>::max()))));
        }
    }
    // A failed read returns its fault at once; only a successful read goes on to the remaining
    // parts.
    if (!rows)
        return rows;
    for (const QString &name : std::as_const(parts)) {
        // Parts that read() already took are skipped, matching names without regard to case as
        // PartReader selects them. Every other part is inflated to its end and checked, so damage
        // or a limit anywhere in the package fails the whole read.
        if (m_readParts.contains(name.toLower()))
            continue;
        PartReader part(m_zip, name, &m_inflated);
        part.finish();
        if (!keep(part))
            return Result<Rows>::failure(m_error);
    }
    return rows;
}

// --- .xls -----------------------------------------------------------------------

struct FreexlCloser
{
    // unique_ptr calls this only for a non-null handle, on every return path after freexl_open.
    void operator()(const void *handle) const { freexl_close(handle); }
};

QString freexlError(int code)
{
    // Only the memory error has its own words; any other code is shown by number.
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("memori tidak cukup");
    default: return QStringLiteral("struktur file tidak sah (kode %1)").arg(code);
    }
}

// A formula's saved result as a cell of that kind and format would read.
QString formulaText(const XlsFormulas::Saved &saved, const XlsFormulas::Book &book)
{
    // For a number, saved.format indexes book.formats to find a number-format id (0 when missing).
    // A custom code for that id decides the date kind first, else the built-in table does. A
    // boolean is TRUE when nonzero, texts and errors are shown as saved, and None gives an empty
    // string.
    switch (saved.kind) {
    case XlsFormulas::Saved::Kind::Number: {
        const int id = book.formats.value(saved.format, 0);
        const auto custom = book.custom.constFind(id);
        const DateKind kind = custom != book.custom.cend() ? dateKindOfFormat(*custom) : dateKindOfBuiltIn(id);
        return kind == DateKind::None ? numberText(saved.number) : serialText(saved.number, kind, book.from1904);
    }
    case XlsFormulas::Saved::Kind::Boolean: return saved.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case XlsFormulas::Saved::Kind::Text:
    case XlsFormulas::Saved::Kind::Error: return saved.text;
    case XlsFormulas::Saved::Kind::None: break;
    }
    return QString();
}

// `file` is the workbook, opened and found a regular file; freexl opens it again by its
// descriptor's name in /proc, so that what it reads is that file, whatever lies under its
// path by then.
Result<Rows> readXls(const QFile &file, int columns, Watch *watch)
{
    // Both XlsFormulas and freexl open the file through this path to the descriptor already held.
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(file.handle());
    // The saved results of formulas first: freexl gives no value for them.
    const Result<XlsFormulas::Book> formulas = XlsFormulas::readFirstSheet(path);
    if (!formulas)
        return Result<Rows>::failure(formulas.message());
    const void *raw = nullptr;
    const QByteArray name = QFile::encodeName(path);
    const int opened = freexl_open(name.constData(), &raw);
    // The handle is owned before the result is checked, so a handle returned alongside an error is
    // still closed.
    std::unique_ptr<const void, FreexlCloser> book(raw);
    if (opened != FREEXL_OK)
        return Result<Rows>::failure(freexlError(opened));
    // freexl reports some files it cannot take as opened, without a workbook.
    if (!raw)
        return Result<Rows>::failure(QStringLiteral("struktur file tidak dikenali"));
    // Worksheet 0 is the first sheet, as on the .xlsx path.
    if (const int rc = freexl_select_active_worksheet(raw, 0); rc != FREEXL_OK)
        return Result<Rows>::failure(freexlError(rc));
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (const int rc = freexl_worksheet_dimensions(raw, &rowCount, &columnCount); rc != FREEXL_OK)
        return Result<Rows>::failure(freexlError(rc));

    Rows rows;
    // Only columns that both the sheet has and the caller wants are read; the rest of each row
    // stays empty.
    const int used = std::min(int(columnCount), columns);
    for (unsigned int r = 0; r < rowCount; ++r) {
        if (watch) {
            if (watch->stop.load(std::memory_order_relaxed))
                return Result<Rows>::failure(QStringLiteral("tidak dibaca sampai selesai (dibatalkan)"));
            watch->rows.store(int(r), std::memory_order_relaxed);
            // rowCount is at least 1 inside the loop, so the division is defined: row 50 of 200
            // gives 250.
            watch->permille.store(int(qint64(r) * 1000 / rowCount), std::memory_order_relaxed);
        }
        QStringList cells(columns);
        QList<int> unvalued;
        for (int c = 0; c < used; ++c) {
            FreeXL_CellValue cell;
            // A cell that freexl cannot read is left empty rather than failing the row.
            if (freexl_get_cell_value(raw, r, static_cast<unsigned short>(c), &cell) != FREEXL_OK)
                continue;
            switch (cell.type) {
            case FREEXL_CELL_INT: cells[c] = QString::number(cell.value.int_value); break;
            case FREEXL_CELL_DOUBLE: cells[c] = numberText(cell.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            // freexl gives dates and times as text already, so there is no serial conversion here.
            case FREEXL_CELL_TIME: cells[c] = QString::fromUtf8(cell.value.text_value); break;
            // Any other cell type, formula cells among them, looks for a result XlsFormulas saved
            // at the same row and column. When none is found the cell stays empty; a result of
            // kind None puts the column in unvalued.
            default: {
                const auto f = formulas->cells.constFind(XlsFormulas::Book::key(int(r), c));
                if (f == formulas->cells.cend())
                    break;
                if (f->kind == XlsFormulas::Saved::Kind::None)
                    unvalued << c;
                else
                    cells[c] = formulaText(*f, *formulas);
                break;
            }
            }
        }
        // Row numbers are 1-based like a sheet's: freexl row 0 becomes row 1.
        if (!isBlank(cells) || !unvalued.isEmpty())
            rows.append({int(r) + 1, cells, unvalued});
    }
    return rows;
}

Result<Rows> readWorkbookFile(const QString &path, int columns, Watch *watch)
{
    const QString shown = QFileInfo(path).fileName();
    // Opened once, without waiting and only as a regular file (a pipe would wait for a writer for
    // ever, a device may never end), and read through that descriptor alone. The first bytes are
    // read with the system's own call: a failure keeps its errno, and the words are made from it here.
    int error = 0;
    // A negative fd means the open itself failed, with its errno in `error`.
    const int fd = SystemReason::openRegular(path, &error);
    QByteArray head(8, '\0');
    qint64 got = -1;
    if (fd >= 0) {
        // pread reads up to eight bytes at offset 0 without moving the descriptor's offset, so the
        // readers below start at the beginning; it is retried while interrupted. A shorter file
        // leaves head shorter.
        while ((got = ::pread(fd, head.data(), size_t(head.size()), 0)) < 0 && errno == EINTR) {
        }
        error = got < 0 ? errno : 0;
        head.truncate(std::max<qint64>(got, 0));
    }
    QFile file;
    // When the head read succeeded, the QFile takes the descriptor and closes it itself. When that
    // read failed, or QFile cannot take it, the descriptor is closed here, and EIO is used when no
    // errno was recorded.
    if (fd >= 0 && (error != 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))) {
        ::close(fd);
        error = error != 0 ? error : EIO;
    }
    // The text says "dibuka" when the open failed and "dibaca" when a later step did; the cause
    // comes from the errno.
    if (error != 0)
        return Result<Rows>::told((fd >= 0 ? QStringLiteral("File %1 tidak dapat dibaca: %2")
                                           : QStringLiteral("File %1 tidak dapat dibuka: %2"))
                                      .arg(shown, SystemReason::fromErrno(error)),
                                  0, SystemReason::causeOfErrno(error));

    // A zip package goes to XlsxBook, and a limit passed there is reported with the tooLarge text.
    // The other eight-byte signature goes to the .xls reader, where every fault counts as damage.
    // Anything else is not a workbook.
    if (head.startsWith("PK\x03\x04")) {
        XlsxBook book(&file, watch);
        Result<Rows> rows = book.read(columns);
        if (!rows)
            return Result<Rows>::failure((book.overLimit() ? tooLarge : damaged).arg(shown, rows.message()));
        return rows;
    }
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        Result<Rows> rows = readXls(file, columns, watch);
        if (!rows)
            return Result<Rows>::failure(damaged.arg(shown, rows.message()));
        return rows;
    }
    return Result<Rows>::failure(notAWorkbook.arg(shown));
}

} // namespace

QString numberText(double value)
{
    // Infinities and NaN are written as QString::number gives them.
    if (!std::isfinite(value))
        return QString::number(value);
    // Whole numbers a double holds exactly: every digit (a 16-digit national ID).
    constexpr double exact = 9007199254740992.0; // 2^53
    // Whole values up to 2^53 in size become integers with every digit: 3.0 gives "3".
    if (value == std::floor(value) && std::fabs(value) <= exact)
        return QString::number(qint64(value));
    // Otherwise the value as Excel shows it, to 15 significant digits, written
    // with as few digits as read back to it, and never with an exponent.
    const double shown = QString::number(value, 'g', 15).toDouble();
    // Rounding to 15 digits can make a whole number: 2.9999999999999996 becomes 3 and is written
    // "3". 0.1 + 0.2 becomes 0.3 and is written "0.3" by the line after.
    if (shown == std::floor(shown) && std::fabs(shown) <= exact)
        return QString::number(qint64(shown));
    // Shortest fixed notation has no exponent: 1e20 is past 2^53 and is written
    // "100000000000000000000".
    return QString::number(shown, 'f', QLocale::FloatingPointShortest);
}

QString columnName(int column)
{
    // Bijective base 26: column 0 is A, 25 is Z and 26 is AA, while 54 gives BC, the reverse of
    // parseReference. A negative column gives an empty name.
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

Result<QList<Row>> readBack(const QByteArray &xlsx, int columns, qint64 *largestPart, Watch *watch)
{
    // The workbook bytes are read from memory through QBuffer, and every part of the package is
    // read to its end.
    QBuffer held;
    held.setData(xlsx);
    XlsxBook book(&held, watch);
    Result<Rows> rows = book.readWhole(columns, largestPart);
    // A failure while a stop was requested is marked as stopped, so the caller can tell a
    // cancellation from a damaged file.
    if (!rows && watch && watch->stop.load())
        watch->stopped = true;
    return rows;
}

Result<QList<Row>> readFirstSheet(const QString &path, int columns, Watch *watch)
{
    Result<Rows> rows = readWorkbookFile(path, columns, watch);
    // As in readBack, a failure while a stop was requested is marked as stopped.
    if (!rows && watch && watch->stop.load())
        watch->stopped = true;
    return rows;
}

} // namespace SheetReader
