#include "students/SheetReader.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <quazip.h>
#include <quazipfile.h>

#include <freexl.h>

#include <cmath>
#include <memory>

namespace SheetReader {

namespace {

using Rows = QList<Row>;

const QString notAWorkbook = QStringLiteral("File %1 bukan file Excel (.xlsx atau .xls).");
const QString damaged = QStringLiteral("File Excel %1 rusak atau tidak dapat dibaca: %2");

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
        case ';': i = int(code.size()); break; // the first section decides
        case 'd':
        case 'y': date = true; break;
        case 'h':
        case 's': time = true; break;
        case 'm': date = date || !time; break; // months unless next to hours or seconds
        default: break;
        }
    }
    if (date && time)
        return DateKind::DateTime;
    return date ? DateKind::Date : time ? DateKind::Time : DateKind::None;
}

DateKind dateKindOfBuiltIn(int id)
{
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
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return numberText(serial);
    const QDate epoch = from1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    qint64 days = qint64(std::floor(serial));
    int seconds = int(std::llround((serial - double(days)) * 86400.0));
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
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
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x')
            && text[i + 6] == QLatin1Char('_')) {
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

// --- .xlsx ----------------------------------------------------------------------

class XlsxBook
{
public:
    explicit XlsxBook(const QString &path) : m_zip(path) {}

    Result<Rows> read(int columns);

private:
    // The whole part, or an empty array with `found` false when the package lacks it.
    QByteArray part(const QString &name, bool *found);
    // Relationship id -> (type, target part name) of the rels part of `owner`.
    QHash<QString, QPair<QString, QString>> relationships(const QString &owner);
    void readStyles(const QString &name);
    void readSharedStrings(const QString &name);
    Result<Rows> readSheet(const QString &name, int columns);
    QString cellText(const QString &type, const QString &value, const QString &inlineText, int style) const;

    QuaZip m_zip;
    QStringList m_shared;
    QList<DateKind> m_xfDates; // per cell format: which date parts it shows
    bool m_1904 = false;
    QString m_error;
};

QString partDirectory(const QString &name)
{
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : name.left(slash + 1);
}

QString resolveTarget(const QString &owner, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(partDirectory(owner) + target);
}

QString localAttribute(const QXmlStreamAttributes &attributes, QLatin1String name, bool namespaced)
{
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == name && (!namespaced || !a.namespaceUri().isEmpty()))
            return a.value().toString();
    return QString();
}

QByteArray XlsxBook::part(const QString &name, bool *found)
{
    *found = false;
    if (!m_zip.setCurrentFile(name, QuaZip::csInsensitive))
        return {};
    QuaZipFile file(&m_zip);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("bagian %1 tidak dapat dibuka").arg(name);
        return {};
    }
    QByteArray bytes = file.readAll();
    file.close();
    if (file.getZipError() != UNZ_OK) {
        m_error = QStringLiteral("bagian %1 rusak").arg(name);
        return {};
    }
    *found = true;
    return bytes;
}

QHash<QString, QPair<QString, QString>> XlsxBook::relationships(const QString &owner)
{
    QHash<QString, QPair<QString, QString>> out;
    const QString name = partDirectory(owner) + QStringLiteral("_rels/") + owner.mid(partDirectory(owner).size())
        + QStringLiteral(".rels");
    bool found = false;
    QXmlStreamReader xml(part(name, &found));
    while (found && !xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = xml.attributes();
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            out.insert(a.value(QLatin1String("Id")).toString(),
                       {a.value(QLatin1String("Type")).toString(),
                        resolveTarget(owner, a.value(QLatin1String("Target")).toString())});
        }
    }
    return out;
}

void XlsxBook::readStyles(const QString &name)
{
    bool found = false;
    QXmlStreamReader xml(part(name, &found));
    QHash<int, DateKind> custom;
    bool inCellXfs = false;
    while (found && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("numFmt")) {
            custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                          dateKindOfFormat(a.value(QLatin1String("formatCode")).toString()));
        } else if (xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            m_xfDates << custom.value(id, dateKindOfBuiltIn(id));
        }
    }
}

void XlsxBook::readSharedStrings(const QString &name)
{
    bool found = false;
    QXmlStreamReader xml(part(name, &found));
    int phonetic = 0; // inside <rPh>: reading aids, not part of the text
    QString current;
    bool inItem = false;
    while (found && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("si")) {
                inItem = true;
                current.clear();
            } else if (xml.name() == QLatin1String("rPh")) {
                ++phonetic;
            } else if (inItem && xml.name() == QLatin1String("t")) {
                const QString t = xml.readElementText();
                if (phonetic == 0)
                    current += t;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == QLatin1String("si")) {
                m_shared << decodeEscapes(current);
                inItem = false;
            }
        }
    }
}

QString XlsxBook::cellText(const QString &type, const QString &value, const QString &inlineText, int style) const
{
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.trimmed().toInt(&ok);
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
    const DateKind kind = style >= 0 && style < m_xfDates.size() ? m_xfDates[style] : DateKind::None;
    return kind == DateKind::None ? numberText(number) : serialText(number, kind, m_1904);
}

// "BC12" -> 54 (0-based column); -1 when the reference has no letters.
int columnOfReference(QStringView ref)
{
    int column = 0, letters = 0;
    for (const QChar ch : ref) {
        const char16_t u = ch.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            break;
        column = column * 26 + (u - 'A' + 1);
        ++letters;
        if (letters > 3)
            return -1;
    }
    return letters == 0 ? -1 : column - 1;
}

Result<Rows> XlsxBook::readSheet(const QString &name, int columns)
{
    if (!m_zip.setCurrentFile(name, QuaZip::csInsensitive))
        return Result<Rows>::failure(QStringLiteral("lembar kerja %1 tidak ada").arg(name));
    QuaZipFile file(&m_zip);
    if (!file.open(QIODevice::ReadOnly))
        return Result<Rows>::failure(QStringLiteral("lembar kerja %1 tidak dapat dibuka").arg(name));

    Rows rows;
    QXmlStreamReader xml(&file);
    QStringList cells;
    int rowNumber = 0, column = -1, style = -1;
    QString type, value, inlineText;
    bool inRow = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView tag = xml.name();
            if (tag == QLatin1String("row")) {
                bool ok = false;
                const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
                rowNumber = ok && r > 0 ? r : rowNumber + 1;
                cells = QStringList(columns);
                column = -1;
                inRow = true;
            } else if (inRow && tag == QLatin1String("c")) {
                const QXmlStreamAttributes a = xml.attributes();
                const QStringView ref = a.value(QLatin1String("r"));
                const int c = ref.isEmpty() ? -1 : columnOfReference(ref);
                column = c >= 0 ? c : column + 1;
                type = a.value(QLatin1String("t")).toString();
                bool ok = false;
                style = a.value(QLatin1String("s")).toInt(&ok);
                if (!ok)
                    style = -1;
                value.clear();
                inlineText.clear();
            } else if (tag == QLatin1String("v")) {
                value = xml.readElementText();
            } else if (tag == QLatin1String("f")) {
                xml.skipCurrentElement(); // the formula itself is never used
            } else if (tag == QLatin1String("rPh")) {
                xml.skipCurrentElement();
            } else if (tag == QLatin1String("t") && type == QLatin1String("inlineStr")) {
                inlineText += xml.readElementText();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView tag = xml.name();
            if (inRow && tag == QLatin1String("c")) {
                if (column >= 0 && column < columns)
                    cells[column] = cellText(type, value, inlineText, style);
            } else if (tag == QLatin1String("row")) {
                if (!isBlank(cells))
                    rows.append({rowNumber, cells});
                inRow = false;
            }
        }
    }
    const bool zipFailed = file.getZipError() != UNZ_OK;
    file.close();
    if (xml.hasError())
        return Result<Rows>::failure(QStringLiteral("lembar kerja %1 rusak (%2)").arg(name, xml.errorString()));
    if (zipFailed)
        return Result<Rows>::failure(QStringLiteral("lembar kerja %1 rusak").arg(name));
    return rows;
}

Result<Rows> XlsxBook::read(int columns)
{
    if (!m_zip.open(QuaZip::mdUnzip))
        return Result<Rows>::failure(QStringLiteral("arsip tidak dapat dibuka (kode %1)").arg(m_zip.getZipError()));

    // The workbook part: named by the package's relationships, usually xl/workbook.xml.
    QString workbook = QStringLiteral("xl/workbook.xml");
    for (const auto &rel : relationships(QString()))
        if (rel.first.endsWith(QLatin1String("/officeDocument")))
            workbook = rel.second;
    bool found = false;
    const QByteArray workbookXml = part(workbook, &found);
    if (!found)
        return Result<Rows>::failure(m_error.isEmpty() ? QStringLiteral("bagian %1 tidak ada").arg(workbook) : m_error);

    QString firstSheetId;
    {
        QXmlStreamReader xml(workbookXml);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const QStringView d = xml.attributes().value(QLatin1String("date1904"));
                m_1904 = d == QLatin1String("1") || d == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet") && firstSheetId.isEmpty()) {
                firstSheetId = localAttribute(xml.attributes(), QLatin1String("id"), true);
            }
        }
        if (xml.hasError())
            return Result<Rows>::failure(QStringLiteral("bagian %1 rusak (%2)").arg(workbook, xml.errorString()));
    }

    const auto rels = relationships(workbook);
    QString sheet = rels.value(firstSheetId).second;
    if (sheet.isEmpty())
        sheet = partDirectory(workbook) + QStringLiteral("worksheets/sheet1.xml");
    QString sharedStrings, styles;
    for (const auto &rel : rels) {
        if (rel.first.endsWith(QLatin1String("/sharedStrings")))
            sharedStrings = rel.second;
        else if (rel.first.endsWith(QLatin1String("/styles")))
            styles = rel.second;
    }
    if (!styles.isEmpty())
        readStyles(styles);
    readSharedStrings(sharedStrings.isEmpty() ? partDirectory(workbook) + QStringLiteral("sharedStrings.xml")
                                              : sharedStrings);
    if (!m_error.isEmpty())
        return Result<Rows>::failure(m_error);
    return readSheet(sheet, columns);
}

// --- .xls -----------------------------------------------------------------------

struct FreexlCloser
{
    void operator()(const void *handle) const { freexl_close(handle); }
};

QString freexlError(int code)
{
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("memori tidak cukup");
    default: return QStringLiteral("struktur file tidak sah (kode %1)").arg(code);
    }
}

Result<Rows> readXls(const QString &path, int columns)
{
    const void *raw = nullptr;
    const QByteArray name = QFile::encodeName(path);
    const int opened = freexl_open(name.constData(), &raw);
    std::unique_ptr<const void, FreexlCloser> book(raw);
    if (opened != FREEXL_OK)
        return Result<Rows>::failure(freexlError(opened));
    // freexl reports some files it cannot take as opened, without a workbook.
    if (!raw)
        return Result<Rows>::failure(QStringLiteral("struktur file tidak dikenali"));
    if (const int rc = freexl_select_active_worksheet(raw, 0); rc != FREEXL_OK)
        return Result<Rows>::failure(freexlError(rc));
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (const int rc = freexl_worksheet_dimensions(raw, &rowCount, &columnCount); rc != FREEXL_OK)
        return Result<Rows>::failure(freexlError(rc));

    Rows rows;
    const int used = std::min(int(columnCount), columns);
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList cells(columns);
        for (int c = 0; c < used; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(raw, r, static_cast<unsigned short>(c), &cell) != FREEXL_OK)
                continue;
            switch (cell.type) {
            case FREEXL_CELL_INT: cells[c] = QString::number(cell.value.int_value); break;
            case FREEXL_CELL_DOUBLE: cells[c] = numberText(cell.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: cells[c] = QString::fromUtf8(cell.value.text_value); break;
            default: break;
            }
        }
        if (!isBlank(cells))
            rows.append({int(r) + 1, cells});
    }
    return rows;
}

} // namespace

QString numberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

Result<QList<Row>> readFirstSheet(const QString &path, int columns)
{
    const QString shown = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<Rows>::failure(QStringLiteral("File %1 tidak dapat dibuka: %2").arg(shown, file.errorString()));
    const QByteArray head = file.read(8);
    file.close();

    if (head.startsWith("PK\x03\x04")) {
        XlsxBook book(path);
        Result<Rows> rows = book.read(columns);
        if (!rows)
            return Result<Rows>::failure(damaged.arg(shown, rows.error()));
        return rows;
    }
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        Result<Rows> rows = readXls(path, columns);
        if (!rows)
            return Result<Rows>::failure(damaged.arg(shown, rows.error()));
        return rows;
    }
    return Result<Rows>::failure(notAWorkbook.arg(shown));
}

} // namespace SheetReader
