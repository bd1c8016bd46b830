/*
 * Makes a designer Save's picture moves recoverable after a crash. tablesDigest hashes every row
 * of the tables a Save writes, each value prefixed by its type and length, and write stores that
 * digest with the moves as a text journal. At start-up, finishInterruptedSave parses the journal
 * and compares the digest with the tables as they now are. A match means the transaction
 * committed, so each move is finished; otherwise each is undone. The journal is removed only after
 * every move succeeds, and stray hidden files go last.
 */
#include "layout/SaveJournal.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/RowCursor.h"
#include "data/SafeReplace.h"
#include "platform/AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cstring>
#include <optional>

namespace SaveJournal {

namespace {

const char kFirstLine[] = "Zelvano designer save 1";

const char *const kTables[] = {"ukuran", "ukuran2", "ukuran3", "tblspasi", "templete", "templete2", "tblsetting"};

// Writes n as eight bytes, lowest first, so the digest does not depend on the machine's byte
// order; 258 adds 02 01 00 00 00 00 00 00.
void addNumber(QCryptographicHash &hash, quint64 n)
{
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((n >> (8 * i)) & 0xff);
    hash.addData(QByteArrayView(bytes, 8));
}

// The length prefix keeps neighbouring values apart, so "ab" then "c" and "a" then "bc" give
// different digests.
void addBytes(QCryptographicHash &hash, const QByteArray &bytes)
{
    addNumber(hash, quint64(bytes.size()));
    hash.addData(bytes);
}

void addValue(QCryptographicHash &hash, const Value &v)
{
    // One tag letter per type, so values of different types whose bytes agree still hash
    // differently.
    const char tag = "NIRTBb"[int(v.type())];
    hash.addData(QByteArrayView(&tag, 1));
    switch (v.type()) {
    case Value::Type::Null: break;
    case Value::Type::Integer: addNumber(hash, quint64(v.integer())); break;
    case Value::Type::Real: {
        quint64 bits;
        const double d = v.real();
        // Takes the double's exact bit pattern, with no rounding or formatting.
        std::memcpy(&bits, &d, sizeof bits);
        addNumber(hash, bits);
        break;
    }
    case Value::Type::Text: addBytes(hash, v.text().toUtf8()); break;
    case Value::Type::Blob: addBytes(hash, v.blob()); break;
    case Value::Type::Boolean: addNumber(hash, v.boolean() ? 1 : 0); break;
    }
}

// A file name inside the images folder, as the journal may name one: no
// separator, not blank, not "." or "..".
bool plainName(const QString &name)
{
    // Rejecting separators, NUL, "." and ".." keeps a journal name, once joined to the folder,
    // inside the images folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QByteArray encoded(const QString &name)
{
    // Percent-encoding keeps spaces and newlines out of the space-separated move line. An empty
    // kept name becomes an empty last field, so "move a b " still splits into four fields.
    return name.toUtf8().toPercentEncoding();
}

struct Contents
{
    QByteArray digest;
    QList<Move> moves;
};

// The journal's contents; none when it is not one this program wrote whole.
std::optional<Contents> parse(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    // A journal written whole ends in "end\n", so splitting gives "end" and then an empty last
    // element. For example, "first\ntables H\nend\n" splits into four lines. A file cut off
    // earlier fails this test.
    if (lines.size() < 3 || lines.first() != kFirstLine || lines.last() != "" || lines.at(lines.size() - 2) != "end")
        return std::nullopt;
    Contents c;
    const QList<QByteArray> digest = lines.at(1).split(' ');
    if (digest.size() != 2 || digest.first() != "tables")
        return std::nullopt;
    c.digest = QByteArray::fromHex(digest.at(1));
    // 32 bytes is the length of a SHA-256 result, the kind tablesDigest makes.
    if (c.digest.size() != 32)
        return std::nullopt;
    // The move lines lie between the tables line and "end"; any other line rejects the whole
    // journal.
    for (qsizetype i = 2; i < lines.size() - 2; ++i) {
        const QList<QByteArray> fields = lines.at(i).split(' ');
        if (fields.size() != 4 || fields.first() != "move")
            return std::nullopt;
        const auto name = [&](int f) { return QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(f))); };
        const Move m{name(1), name(2), name(3)};
        if (!plainName(m.target) || !plainName(m.staged) || !(m.kept.isEmpty() || plainName(m.kept)))
            return std::nullopt;
        c.moves.append(m);
    }
    return c;
}

using SafeReplace::present;
using SafeReplace::removed;

// Where a move's files are, by path.
SafeReplace::Move inFolder(const QString &folder, const Move &m)
{
    // folder already ends with '/', so this joins names without adding one.
    return {folder + m.target, folder + m.staged, m.kept.isEmpty() ? QString() : folder + m.kept};
}

// The hidden files a Save stages (".<name>.XXXXXX"), keeps aside (".<name>.lama.XXXXXX",
// through ".<kept name>.part" where the file system has no links) or writes its journal through.
void removeStrayFiles(const QString &folder)
{
    // Matches hidden names ending in six letters or digits (a staged file such as
    // ".ttd.gif.a1B2c3") or in ".lama." plus six letters or digits plus ".part".
    static const QRegularExpression stray(QStringLiteral("^\\..+\\.([A-Za-z0-9]{6}|lama\\.[A-Za-z0-9]{6}\\.part)$"));
    SafeReplace::removeMatching(folder, stray);
}

} // namespace

QString path()
{
    return AppPaths::imagesFolder() + QStringLiteral("/.save-journal");
}

Result<QByteArray> tablesDigest(Connection &db)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // For each table the hash takes its name, then its column names once from the first row, then
    // every value in rowid order, and finally the row count. An empty table adds only its name and
    // 0.
    for (const char *table : kTables) {
        addBytes(hash, QByteArray(table));
        bool named = false;
        const Result<int> rows = db.forEachRow(
            QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(table)), {}, [&](const RowCursor &row) {
                if (!named) {
                    for (const QString &column : row.columnNames())
                        addBytes(hash, column.toUtf8());
                    named = true;
                }
                for (int c = 0; c < row.columnCount(); ++c)
                    addValue(hash, row.value(c));
            });
        // One unreadable table fails the whole digest, since a partial digest could wrongly match
        // or miss.
        if (!rows)
            return Result<QByteArray>::failure(QStringLiteral("%1: %2").arg(QLatin1String(table), rows.message()));
        addNumber(hash, quint64(*rows));
    }
    return hash.result();
}

QString write(const QByteArray &digest, const QList<Move> &moves)
{
    QByteArray text = QByteArray(kFirstLine) + "\ntables " + digest.toHex() + '\n';
    for (const Move &m : moves)
        text += "move " + encoded(m.target) + ' ' + encoded(m.staged) + ' ' + encoded(m.kept) + '\n';
    text += "end\n";
    const QString journal = path();
    // writeWhole makes the journal appear complete or not at all, which parse relies on.
    const Result<bool> written = SafeReplace::writeWhole(journal, text);
    return written ? QString() : written.message();
}

void remove()
{
    removed(path());
}

Repair finishInterruptedSave()
{
    const QString folder = AppPaths::imagesFolder() + QLatin1Char('/');
    Repair repair = Repair::Nothing;
    if (present(path())) {
        QFile file(path());
        std::optional<Contents> journal;
        // Reads at most 1 << 20 = 1048576 bytes.
        if (file.open(QIODevice::ReadOnly))
            journal = parse(file.read(1 << 20));
        else if (file.exists())
            return Repair::Unresolved; // there, but not readable now
        file.close();
        if (journal) {
            const Result<QByteArray> digest = tablesDigest(BukaData::db());
            if (!digest)
                return Repair::Unresolved;
            // Equal digests mean the Save's transaction reached the database, so its pictures must
            // go forward; any other digest means they go back.
            const bool committed = *digest == journal->digest;
            // The first move that fails stops the repair and leaves the journal, so the next start
            // tries again from the same record.
            for (const Move &m : journal->moves)
                if (!(committed ? SafeReplace::finish(inFolder(folder, m)) : SafeReplace::undo(inFolder(folder, m))))
                    return Repair::Unresolved;
            repair = committed ? Repair::Completed : Repair::Undone;
        }
        // A journal this program did not write whole names nothing it can act on.
        remove();
    }
    // Runs even without a journal, clearing files left by a Save cut short before its journal
    // existed.
    removeStrayFiles(folder);
    return repair;
}

} // namespace SaveJournal
