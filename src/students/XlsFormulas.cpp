/*
 * Reads the saved results of formula cells from the first sheet of a BIFF8 .xls workbook, along
 * with the workbook's 1904 date flag, its custom number formats and the format index of each XF
 * record. readFirstSheet loads the file through SystemFile, and CompoundFile walks the
 * compound-file structure from header to DIFAT, FAT, directory and, for small streams, the mini
 * stream to find the "Workbook" stream. Records then steps through that stream twice: once through
 * the globals, which give the first sheet's offset and the formats, and once through that sheet,
 * where each FORMULA record's cached result is decoded and a string result is taken from the
 * STRING record that follows.
 */
#include "students/XlsFormulas.h"

#include "platform/SystemFile.h"
#include "platform/SystemReason.h"
#include "students/SheetReader.h"

#include <QtEndian>

#include <cstring>

namespace XlsFormulas {

namespace {

// The compound file: sectors chained through the allocation table.
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 freeSector = 0xFFFFFFFF;
constexpr int headerDifatEntries = 109;
constexpr int directoryEntrySize = 128;

// Records of the workbook stream.
constexpr quint16 recFormula = 0x0006, recEof = 0x000A, recDateMode = 0x0022, recContinue = 0x003C,
                  recBoundSheet = 0x0085, recXf = 0x00E0, recString = 0x0207, recArray = 0x0221, recTable = 0x0236,
                  recFormat = 0x041E, recSharedFormula = 0x04BC, recBof = 0x0809;
constexpr quint16 biff8 = 0x0600;

// Little-endian reads with no bounds checks, so every caller makes sure that at + 2 (or at + 4)
// bytes exist first.
quint16 u16(const QByteArray &b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

class CompoundFile
{
public:
    explicit CompoundFile(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // The stream of that name (ASCII, any case) in the root storage; false with
    // `error` set when the file's structure does not hold together, true with an
    // empty `out` when there is no such stream.
    bool stream(const QStringList &names, QByteArray *out);
    // The reason the last call failed, in words for the user; it is set only through fail().
    QString error;

private:
    bool readHeader();
    bool chain(quint32 start, const QList<quint32> &table, qint64 sectorSize, const QByteArray &source,
               qint64 sourceOffset, qint64 limit, QByteArray *out);
    bool sectorTable(const QList<quint32> &sectors, QList<quint32> *out);
    bool fail(const QString &what)
    {
        error = what;
        return false;
    }

    QByteArray m_bytes;
    // These hold the 512-byte defaults until readHeader() sets them from the header's shift.
    int m_shift = 9;
    qint64 m_sectorSize = 512;
    // Each entry gives the sector that follows its own in a chain, or endOfChain.
    QList<quint32> m_fat;
};

// Appends every 4-byte entry of each listed sector, so one 512-byte sector adds 128 entries.
// Sector s begins at (s + 1) * sectorSize because the header fills the first sector-sized slot:
// sector 0 of a 512-byte file is at byte 512.
bool CompoundFile::sectorTable(const QList<quint32> &sectors, QList<quint32> *out)
{
    for (quint32 s : sectors) {
        const qint64 at = (qint64(s) + 1) * m_sectorSize;
        if (at + m_sectorSize > m_bytes.size())
            return fail(QStringLiteral("tabel sektor di luar file"));
        for (qint64 i = 0; i < m_sectorSize; i += 4)
            out->append(u32(m_bytes, at + i));
    }
    return true;
}

// Follows a chain of sectors of `sectorSize` in `source` (the file, or the mini
// stream), at most `limit` bytes; a loop or a sector outside ends it as damage.
bool CompoundFile::chain(quint32 start, const QList<quint32> &table, qint64 sectorSize, const QByteArray &source,
                         qint64 sourceOffset, qint64 limit, QByteArray *out)
{
    out->clear();
    quint32 s = start;
    qsizetype steps = 0;
    while (s != endOfChain && out->size() < limit) {
        // steps can never exceed the table's size in a chain without a loop, so a cycle fails here
        // rather than looping forever.
        if (s >= quint32(table.size()) || ++steps > table.size())
            return fail(QStringLiteral("rantai sektor rusak"));
        const qint64 at = sourceOffset + qint64(s) * sectorSize;
        if (at < 0 || at + sectorSize > source.size())
            return fail(QStringLiteral("sektor di luar file"));
        // Whole sectors are copied and the excess is cut off afterwards. With a limit of 1000 and
        // 512-byte sectors, two sectors give 1024 bytes, which are truncated to 1000. A limit of 0
        // copies nothing and succeeds.
        out->append(source.constData() + at, sectorSize);
        s = table[s];
    }
    if (out->size() < limit)
        return fail(QStringLiteral("aliran data terpotong"));
    out->truncate(limit);
    return true;
}

bool CompoundFile::readHeader()
{
    // The file needs at least one 512-byte header, starting with the compound-file signature.
    if (m_bytes.size() < 512 || !m_bytes.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return fail(QStringLiteral("kepala file tidak sah"));
    m_shift = u16(m_bytes, 0x1E);
    // Only shifts of 9 or 12 are accepted, giving sectors of 512 or 4096 bytes.
    if (m_shift != 9 && m_shift != 12)
        return fail(QStringLiteral("ukuran sektor tidak sah"));
    m_sectorSize = qint64(1) << m_shift;
    const qint64 sectorCount = m_bytes.size() / m_sectorSize;
    const quint32 fatSectors = u32(m_bytes, 0x2C);
    // A file cannot hold more FAT sectors than it has sectors, which also bounds the loops below.
    if (fatSectors > sectorCount)
        return fail(QStringLiteral("tabel sektor tidak sah"));
    QList<quint32> difat;
    // The header itself lists at most 109 FAT sectors, read from 0x4C onward. Any further ones
    // come from chained DIFAT sectors.
    for (int i = 0; i < headerDifatEntries && difat.size() < qsizetype(fatSectors); ++i)
        difat.append(u32(m_bytes, 0x4C + 4 * i));
    quint32 next = u32(m_bytes, 0x44);
    qint64 hops = 0;
    while (difat.size() < qsizetype(fatSectors) && next != endOfChain && next != freeSector) {
        const qint64 at = (qint64(next) + 1) * m_sectorSize;
        if (++hops > sectorCount || at + m_sectorSize > m_bytes.size())
            return fail(QStringLiteral("tabel sektor tidak sah"));
        // A DIFAT sector's last 4 bytes link to the next DIFAT sector and are not entries (i + 4 <
        // size), so a 512-byte one adds at most 127.
        for (qint64 i = 0; i + 4 < m_sectorSize && difat.size() < qsizetype(fatSectors); i += 4)
            difat.append(u32(m_bytes, at + i));
        next = u32(m_bytes, at + m_sectorSize - 4);
    }
    if (difat.size() < qsizetype(fatSectors))
        return fail(QStringLiteral("tabel sektor tidak lengkap"));
    return sectorTable(difat, &m_fat);
}

bool CompoundFile::stream(const QStringList &names, QByteArray *out)
{
    out->clear();
    if (!readHeader())
        return false;
    // The directory is as long as its chain.
    QByteArray entries;
    {
        // The directory chain starts at the sector read at 0x30, and its length is not stored, so
        // it is followed through the FAT until endOfChain, bounded like chain().
        quint32 s = u32(m_bytes, 0x30);
        qsizetype steps = 0;
        while (s != endOfChain) {
            const qint64 at = (qint64(s) + 1) * m_sectorSize;
            if (s >= quint32(m_fat.size()) || ++steps > m_fat.size() || at + m_sectorSize > m_bytes.size())
                return fail(QStringLiteral("direktori rusak"));
            entries.append(m_bytes.constData() + at, m_sectorSize);
            s = m_fat[s];
        }
    }
    if (entries.size() < directoryEntrySize)
        return fail(QStringLiteral("direktori kosong"));

    const quint32 cutoff = u32(m_bytes, 0x38);
    // Each entry is 128 bytes. Only type 2 entries with a name of 2 to 64 bytes are considered;
    // the others are passed over.
    for (qsizetype e = 0; e + directoryEntrySize <= entries.size(); e += directoryEntrySize) {
        const int nameBytes = u16(entries, e + 0x40);
        const int type = quint8(entries[e + 0x42]);
        if (type != 2 || nameBytes < 2 || nameBytes > 64)
            continue;
        QString name;
        // The stored length counts a 2-byte terminator, which i + 2 < nameBytes leaves out:
        // "Workbook" is stored as 18 bytes and gives 8 characters.
        for (int i = 0; i + 2 < nameBytes; i += 2)
            name += QChar(u16(entries, e + i));
        if (!names.contains(name, Qt::CaseInsensitive))
            continue;
        const quint32 start = u32(entries, e + 0x74);
        const qint64 size = qint64(u32(entries, e + 0x78));
        // A size beyond the file is refused before it becomes a limit for chain().
        if (size > m_bytes.size())
            return fail(QStringLiteral("ukuran aliran tidak sah"));
        // Streams at least as long as the cutoff read at 0x38 are chained through the FAT in
        // ordinary sectors. Shorter ones are chained through the mini FAT in the mini stream.
        if (size >= cutoff)
            return chain(start, m_fat, m_sectorSize, m_bytes, m_sectorSize, size, out);
        // A small stream lives in the mini stream, held by the root entry.
        QList<quint32> miniFat;
        QList<quint32> miniFatSectors;
        // The mini FAT's own sectors form a FAT chain starting at 0x3C, and its length is capped
        // at the FAT's size in case it loops.
        for (quint32 s = u32(m_bytes, 0x3C); s != endOfChain && s != freeSector; s = m_fat[s]) {
            if (s >= quint32(m_fat.size()) || miniFatSectors.size() > m_fat.size())
                return fail(QStringLiteral("tabel sektor kecil rusak"));
            miniFatSectors.append(s);
        }
        if (!sectorTable(miniFatSectors, &miniFat))
            return false;
        QByteArray mini;
        // The mini stream's start and size are read from the first directory entry (offsets 0x74
        // and 0x78 of entries itself).
        const qint64 miniSize = qint64(u32(entries, 0x78));
        if (miniSize > m_bytes.size() ||
            !chain(u32(entries, 0x74), m_fat, m_sectorSize, m_bytes, m_sectorSize, miniSize, &mini))
            return fail(QStringLiteral("aliran kecil rusak"));
        // The mini sector size is 1 shifted by the value at 0x20. With sourceOffset 0, mini sector
        // s starts at s times that size within the mini stream.
        const qint64 miniSector = qint64(1) << u16(m_bytes, 0x20);
        if (miniSector < 16 || miniSector > 4096)
            return fail(QStringLiteral("ukuran sektor kecil tidak sah"));
        return chain(start, miniFat, miniSector, mini, 0, size, out);
    }
    // No entry matched, so the result is true with an empty out, which readFirstSheet sees as an
    // empty stream.
    return true;
}

// An XLUnicodeString of a record (count of characters as `countBytes` bytes, flags,
// characters); "" when it does not fit.
QString unicodeString(const QByteArray &data, qsizetype at, int countBytes)
{
    // countBytes is 1 or 2. Bit 0 of the flags byte after the count chooses 2-byte characters. The
    // count is 3 for "abc" with flags 0, and the three bytes follow. Characters that run past the
    // data are dropped.
    if (at + countBytes + 1 > data.size())
        return QString();
    const int count = countBytes == 2 ? u16(data, at) : quint8(data[at]);
    const bool wide = quint8(data[at + countBytes]) & 1;
    const qsizetype from = at + countBytes + 1;
    QString out;
    for (int i = 0; i < count; ++i) {
        const qsizetype p = from + (wide ? 2 * i : i);
        if (p + (wide ? 1 : 0) >= data.size())
            break;
        out += wide ? QChar(u16(data, p)) : QChar(quint8(data[p]));
    }
    return out;
}

// Turns a BIFF error byte into the text Excel shows. Any byte not listed becomes "#ERROR".
QString errorCode(int code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#ERROR");
    }
}

struct Record
{
    quint16 type = 0;
    QByteArray data;
};

// Steps through records, each a 2-byte type and a 2-byte length followed by its data. It keeps a
// reference to the stream, which must outlive it. A record that would run past the end ends the
// walk.
class Records
{
public:
    Records(const QByteArray &stream, qsizetype at) : m_stream(stream), m_at(at) {}
    bool next(Record *r)
    {
        if (m_at < 0 || m_at + 4 > m_stream.size())
            return false;
        r->type = u16(m_stream, m_at);
        const quint16 length = u16(m_stream, m_at + 2);
        if (m_at + 4 + length > m_stream.size())
            return false;
        r->data = m_stream.mid(m_at + 4, length);
        m_at += 4 + length;
        return true;
    }
    // At the end this returns 0, which none of the record types compared against uses.
    quint16 peekType() const { return m_at + 2 <= m_stream.size() ? u16(m_stream, m_at) : 0; }

private:
    const QByteArray &m_stream;
    qsizetype m_at;
};

// The text of a STRING record, with its CONTINUE records: each of those begins
// with its own flags byte telling the width of the characters that follow.
QString formulaString(const Record &first, Records &records)
{
    if (first.data.size() < 3)
        return QString();
    const int count = u16(first.data, 0);
    QString out;
    bool wide = quint8(first.data[2]) & 1;
    QByteArray data = first.data;
    qsizetype p = 3;
    // count is in characters, not bytes. When the data runs out, the text carries on only in a
    // CONTINUE record directly after, whose own first byte sets the width again. Without one, the
    // shorter text is returned.
    while (out.size() < count) {
        if (p + (wide ? 2 : 1) > data.size()) {
            Record more;
            if (records.peekType() != recContinue || !records.next(&more) || more.data.isEmpty())
                break;
            data = more.data;
            wide = quint8(data[0]) & 1;
            p = 1;
            continue;
        }
        out += wide ? QChar(u16(data, p)) : QChar(quint8(data[p]));
        p += wide ? 2 : 1;
    }
    return out;
}

} // namespace

Result<Book> readFirstSheet(const QString &path)
{
    // Read with the system's own calls: a failure keeps its errno, and the words are made from it here.
    SystemFile file;
    const auto systemFailure = [&file] {
        const int error = file.systemError();
        return Result<Book>::told(SystemReason::fromErrno(error), 0, SystemReason::causeOfErrno(error));
    };
    if (!file.openToRead(path))
        return systemFailure();
    // The size is checked before anything is read, so a file beyond the limit is never loaded
    // whole.
    if (file.size() > SheetReader::Limits::xlsBytes)
        return Result<Book>::failure(
            QStringLiteral("file lebih besar dari batas %1 MB").arg(SheetReader::Limits::xlsBytes / (1024 * 1024)));
    const QByteArray bytes = file.readAll();
    if (file.systemError() != 0)
        return systemFailure();
    CompoundFile compound(bytes);
    QByteArray stream;
    if (!compound.stream({QStringLiteral("Workbook")}, &stream))
        return Result<Book>::failure(compound.error);

    Book book;
    Records globals(stream, 0);
    Record r;
    // A stream that is missing or not BIFF8 gives an empty Book rather than a failure.
    if (stream.isEmpty() || !globals.next(&r) || r.type != recBof || r.data.size() < 2 || u16(r.data, 0) != biff8)
        return book;
    qint64 firstSheet = -1;
    while (globals.next(&r) && r.type != recEof) {
        switch (r.type) {
        case recBoundSheet:
            // Only the first BOUNDSHEET counts. Its first 4 bytes are the stream offset of that
            // sheet's BOF record.
            if (firstSheet < 0 && r.data.size() >= 4)
                firstSheet = u32(r.data, 0);
            break;
        case recDateMode:
            if (r.data.size() >= 2)
                book.from1904 = u16(r.data, 0) == 1;
            break;
        case recFormat:
            // Custom formats are keyed by their format index, read from the first 2 bytes, with
            // the text following as a string that has a 2-byte count.
            if (r.data.size() >= 5)
                book.custom.insert(u16(r.data, 0), unicodeString(r.data, 2, 2));
            break;
        case recXf:
            if (r.data.size() >= 4)
                book.formats.append(u16(r.data, 2));
            break;
        default: break;
        }
    }
    // A workbook without a sheet, or one whose offset lies outside the stream, gives just the
    // globals.
    if (firstSheet < 0 || firstSheet >= stream.size())
        return book;

    Records sheet(stream, qsizetype(firstSheet));
    if (!sheet.next(&r) || r.type != recBof)
        return Result<Book>::failure(QStringLiteral("lembar kerja pertama tidak ditemukan"));
    // A formula giving a text keeps it in the STRING record after it (after a
    // shared, array or table formula record, when there is one).
    quint32 pending = 0;
    bool awaiting = false;
    while (sheet.next(&r) && r.type != recEof) {
        if (awaiting && r.type == recString) {
            book.cells[pending].kind = Saved::Kind::Text;
            book.cells[pending].text = formulaString(r, sheet);
            awaiting = false;
            continue;
        }
        // Shared, array and table records may sit between a FORMULA and its STRING. Any other
        // record means no text came, and the cell stays as it was inserted.
        if (awaiting && r.type != recSharedFormula && r.type != recArray && r.type != recTable)
            awaiting = false; // no STRING came: the result stays unknown
        if (r.type != recFormula || r.data.size() < 20)
            continue;
        Saved saved;
        saved.format = u16(r.data, 4);
        // The row is read at 0, the column at 2 and the XF index at 4. The 8-byte cached result
        // starts at 6.
        const quint32 key = Book::key(u16(r.data, 0), u16(r.data, 2));
        const char *result = r.data.constData() + 6;
        // When the result's last two bytes are both 0xFF, the result is not a double, and its
        // first byte says what it is: 0 for a text in the next STRING record, 1 for a boolean, 2
        // for an error, 3 for an empty text. Any other bytes are the IEEE double itself.
        if (quint8(result[6]) == 0xFF && quint8(result[7]) == 0xFF) {
            switch (quint8(result[0])) {
            case 0:
                awaiting = true;
                pending = key;
                break;
            case 1:
                saved.kind = Saved::Kind::Boolean;
                saved.number = quint8(result[2]) ? 1 : 0;
                break;
            case 2:
                saved.kind = Saved::Kind::Error;
                saved.text = errorCode(quint8(result[2]));
                break;
            case 3: saved.kind = Saved::Kind::Text; break;
            default: break;
            }
        } else {
            saved.kind = Saved::Kind::Number;
            // The bits are read little-endian and copied into the double, so the number is exact
            // on any host byte order.
            const quint64 bits = qFromLittleEndian<quint64>(result);
            std::memcpy(&saved.number, &bits, sizeof(double));
        }
        book.cells.insert(key, saved);
    }
    return book;
}

} // namespace XlsFormulas
