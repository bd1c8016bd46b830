#include "students/StudentStore.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/Files.h"
#include "data/SafeReplace.h"
#include "data/Transaction.h"
#include "data/Vb.h"
#include "platform/AppPaths.h"
#include "students/PictureFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <unistd.h>
#include <utility>

namespace {
// SQLite's trim() removes only spaces unless told which characters; these are
// the ones QString::trimmed() removes from the typed NIS.
const QString trimmedNisColumn = QStringLiteral("trim(NIS, char(32, 9, 10, 11, 12, 13))");

const QString insertSql =
    QStringLiteral("Insert Into tblanggota (NIS,nisn,Nama,ttl,agama,kelamin,alamat,kelas,data1,KELAS2,status) "
                   "values (?,?,?,?,?,?,?,?,?,?,'0')");
const QString updateSql =
    QStringLiteral("UPDATE [tblanggota] Set [NIS]=?,[kelamin]=?,[nama]=?,[ttl]=?,[nisn]=?,[agama]=?,[alamat]=?,"
                   "[kelas]=?,[data1]=?,[kelas2]=? WHERE [nis]=?");

using Status = StoreOutcome::Status;

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The nine typed texts: every column but kelas2 and status.
constexpr int typedColumns = 9;

} // namespace

namespace {

const char kAsideFirstLine[] = "Zelvano photos aside 1";

QString asideJournalPath()
{
    return AppPaths::photosFolder() + QStringLiteral("/.lama-journal");
}

QByteArray asideLine(const QString &from, const QString &to)
{
    return "move " + from.toUtf8().toPercentEncoding() + ' ' + to.toUtf8().toPercentEncoding() + '\n';
}

} // namespace

// Photo files found under a new student's name before the student is stored:
// left by a student the register no longer holds (taken away by a restore) or
// put there by hand. They are moved into photos/lama/ under a dated name, so
// the new student starts with its own photo (or the placeholder) and the old
// file is still there for whoever needs it. Every way a student is added goes
// through here; an add that fails puts them back.
//
// Each move is written first into a journal beside the photos
// (photos/.lama-journal), which goes once the students are stored or the files
// put back: should the program end in between, the next start puts back every
// file whose student was not stored (StudentStore::putBackPhotosAside).
class StalePhotos
{
public:
    ~StalePhotos()
    {
        if (m_journal.isOpen())
            m_journal.close();
    }

    // Takes the photo folder as it is now, once, for many students (the Excel
    // import); without it each student's file is looked for on its own.
    void listFolder()
    {
        m_listed = true;
        const QDir dir(AppPaths::photosFolder());
        const QStringList names = dir.entryList(QDir::Files);
        for (const QString &name : names)
            m_files[name.toCaseFolded()].append(dir.filePath(name));
    }

    // Empty when every such file was moved (or there was none), else what went wrong.
    QString moveAside(const QString &nis)
    {
        if (m_listed) {
            const auto found = m_files.find(StudentStore::photoKey(nis));
            if (found == m_files.end())
                return QString();
            const QStringList files = std::exchange(*found, {});
            for (const QString &file : files)
                if (QFileInfo(file).isFile())
                    if (const QString error = moveFile(file); !error.isEmpty())
                        return error;
            return QString();
        }
        // One file per spelling of the name; the bound only guards against a file that will not go.
        for (int moved = 0; moved < 64; ++moved) {
            const QString stale = findPhotoFile(nis);
            if (stale.isEmpty())
                return QString();
            if (const QString error = moveFile(stale); !error.isEmpty())
                return error;
        }
        return QStringLiteral("Foto lama %1 tidak dapat dipindahkan").arg(photoFileName(nis));
    }

    // How many files have been moved: a mark to put back to.
    qsizetype moved() const { return m_moved.size(); }

    // Puts back the files moved since `mark`, newest first. Back to no move at
    // all, the journal goes.
    void putBack(qsizetype mark = 0)
    {
        while (m_moved.size() > mark) {
            const auto [from, to] = m_moved.takeLast();
            QFile::rename(to, from);
        }
        if (m_moved.isEmpty())
            forgetJournal();
    }

    // The students are stored: the moves stand, and the journal goes.
    void stored()
    {
        m_moved.clear();
        forgetJournal();
    }

private:
    // The move written (and flushed) into the journal before it is made.
    bool journalMove(const QString &from, const QString &to)
    {
        const QString folder = AppPaths::photosFolder() + QLatin1Char('/');
        const QByteArray line = asideLine(from.mid(folder.size()), to.mid(folder.size()));
        if (!m_journal.isOpen()) {
            m_journal.setFileName(asideJournalPath());
            if (!SafeReplace::writeWhole(m_journal.fileName(), QByteArray(kAsideFirstLine) + '\n' + line))
                return false;
            return m_journal.open(QIODevice::WriteOnly | QIODevice::Append);
        }
        return m_journal.write(line) == line.size() && m_journal.flush() && ::fsync(m_journal.handle()) == 0;
    }

    void forgetJournal()
    {
        if (!m_journal.isOpen())
            return;
        m_journal.close();
        SafeReplace::removed(m_journal.fileName());
    }

    QString moveFile(const QString &stale)
    {
        const QString aside = AppPaths::photosFolder() + QStringLiteral("/lama");
        if (m_stamp.isEmpty())
            m_stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        if (!QDir().mkpath(aside))
            return QStringLiteral("Folder %1 tidak dapat dibuat").arg(QDir::toNativeSeparators(aside));
        const QFileInfo info(stale);
        QString target = QStringLiteral("%1/%2-%3.%4").arg(aside, info.completeBaseName(), m_stamp, info.suffix());
        for (int n = 2; QFileInfo::exists(target); ++n)
            target =
                QStringLiteral("%1/%2-%3-%4.%5").arg(aside, info.completeBaseName(), m_stamp).arg(n).arg(info.suffix());
        const QString cannot = QStringLiteral("Foto lama %1 tidak dapat dipindahkan ke %2")
                                   .arg(QDir::toNativeSeparators(stale), QDir::toNativeSeparators(aside));
        if (!journalMove(stale, target) || !QFile::rename(stale, target))
            return cannot;
        m_moved.append({stale, target});
        return QString();
    }

    QList<std::pair<QString, QString>> m_moved; // where each file was, where it is now
    QHash<QString, QStringList> m_files;        // the listed folder: case-folded name -> files
    bool m_listed = false;
    QString m_stamp;
    QFile m_journal; // open while moves are written in it
};

Connection &StudentStore::db() const
{
    return m_db ? *m_db : BukaData::db();
}

QString StudentStore::trimmedNis(const QString &typed)
{
    return typed.trimmed();
}

QString StudentStore::photoKey(const QString &nis)
{
    return photoFileName(nis).toCaseFolded();
}

Student StudentStore::cleanedForInsert(Student student)
{
    for (int i = 0; i < typedColumns; ++i)
        student.setValueAt(i, Vb::cleanText(student.valueAt(i)));
    return student;
}

QStringList StudentStore::searchForms(const QString &keyword)
{
    const QString stored = Vb::cleanText(keyword);
    return stored == keyword ? QStringList{keyword} : QStringList{keyword, stored};
}

Student StudentStore::cleanedForUpdate(Student student)
{
    for (int i = 1; i < typedColumns; ++i)
        student.setValueAt(i, QString(student.valueAt(i)).replace(QLatin1Char('\''), QLatin1Char('`')));
    return student;
}

Result<std::optional<Student>> StudentStore::find(const QString &nis) const
{
    const Result<Recordset> rs =
        db().openRecordset(QStringLiteral("SELECT * from tblanggota where nis = ?"), {Value(nis)});
    if (!rs)
        return Result<std::optional<Student>>::failure(rs.message());
    if (rs->eof())
        return std::optional<Student>();
    return std::optional<Student>(Student::fromRow(*rs));
}

Result<StudentTable> StudentStore::table() const
{
    return StudentTable::read(db(), QStringLiteral("Select * From tblanggota order by 1"));
}

StoreOutcome StudentStore::findConflict(const QString &nis) const
{
    // The photo rule compares file names the way the photo look-up does, so
    // the whole column is read rather than asking SQLite to fold case.
    Result<Recordset> rs = db().openRecordset(QStringLiteral("Select NIS From tblanggota"));
    if (!rs)
        return StoreOutcome::failed(nis, rs.message());
    const QString key = photoKey(nis);
    StoreOutcome found = StoreOutcome::of(Status::Done, nis);
    for (Recordset stored = std::move(*rs); !stored.eof(); stored.moveNext()) {
        const Result<Value> v = stored.field(0);
        if (!v || v->isNull())
            continue;
        const QString other = trimmedNis(v->displayText());
        if (other == nis) {
            found.status = Status::NisTaken;
            found.other = other;
            return found;
        }
        if (found.done() && photoKey(other) == key) {
            found.status = Status::PhotoTaken;
            found.other = other;
        }
    }
    return found;
}

StoreOutcome StudentStore::checkNew(const Student &student) const
{
    const QString nis = trimmedNis(student.nis());
    if (student.nis().isEmpty() || student.value(QStringLiteral("nama")).isEmpty())
        return StoreOutcome::of(Status::Incomplete, nis);
    if (nis.isEmpty())
        return StoreOutcome::of(Status::BlankNis, nis);
    if (nis.size() > maxNisLength)
        return StoreOutcome::of(Status::NisTooLong, nis);
    return findConflict(nis);
}

StoreOutcome StudentStore::insert(const Student &student) const
{
    StoreOutcome out = checkNew(student);
    if (!out.done())
        return out;
    QList<Value> values{Value(out.key)};
    for (int i = 1; i <= typedColumns; ++i)
        values.append(Value(student.valueAt(i)));
    const Result<int> inserted = db().execute(insertSql, values);
    if (!inserted)
        return StoreOutcome::failed(out.key, inserted.message());
    out.rows = *inserted;
    return out;
}

StoreOutcome StudentStore::insert(const Student &student, const StudentPhoto &photo) const
{
    Connection &connection = db();
    Transaction tx(connection);
    if (!tx.began())
        return StoreOutcome::failed(trimmedNis(student.nis()), tx.error());
    StoreOutcome out = StudentStore(connection).insert(student);
    if (!out.done())
        return out;
    // No stored student has this photo file (checkNew saw to that), so a file
    // already there belongs to nobody: the new student never inherits it.
    StalePhotos stale;
    const QString asideError = stale.moveAside(out.key);
    if (!asideError.isEmpty()) {
        stale.putBack();
        return StoreOutcome::failed(out.key, asideError); // the row goes with the transaction
    }
    const Result<bool> written = savePhoto(out.key, photo);
    if (!written) {
        stale.putBack();
        return StoreOutcome::failed(out.key, written.message());
    }
    const auto committed = tx.commit();
    if (!committed) {
        QFile::remove(photoFilePath(out.key));
        stale.putBack();
        return StoreOutcome::failed(out.key, committed.message());
    }
    stale.stored();
    return out;
}

StoreOutcome StudentStore::update(const Student &student, const StudentPhoto &photo) const
{
    const QString nis = student.nis();
    if (nis.isEmpty())
        return StoreOutcome::of(Status::Incomplete, nis);
    Connection &connection = db();
    Transaction tx(connection);
    if (!tx.began())
        return StoreOutcome::failed(nis, tx.error());
    auto text = [&student](const char *column) { return Value(student.value(QLatin1String(column))); };
    const Result<int> updated = connection.execute(
        updateSql, {Value(nis), text("kelamin"), text("nama"), text("ttl"), text("nisn"), text("agama"), text("alamat"),
                    text("kelas"), text("data1"), text("kelas2"), Value(nis)});
    if (!updated)
        return StoreOutcome::failed(nis, updated.message());
    if (*updated == 0)
        return StoreOutcome::of(Status::NotFound, nis);
    const Result<bool> written = savePhoto(nis, photo);
    if (!written)
        return StoreOutcome::failed(nis, written.message());
    const auto committed = tx.commit();
    if (!committed)
        return StoreOutcome::failed(nis, committed.message());
    return StoreOutcome::succeeded(nis, *updated);
}

StoreOutcome StudentStore::remove(const QString &typedNis) const
{
    const QString nis = trimmedNis(typedNis);
    if (nis.isEmpty())
        return StoreOutcome::of(Status::Incomplete, nis);
    const Result<int> deleted =
        db().execute(QStringLiteral("DELETE FROM tblanggota WHERE %1 = ?").arg(trimmedNisColumn), {Value(nis)});
    if (!deleted)
        return StoreOutcome::failed(nis, deleted.message());
    if (*deleted == 0)
        return StoreOutcome::of(Status::NotFound, nis);
    StoreOutcome out = StoreOutcome::of(Status::Done, nis);
    out.rows = *deleted;

    const QString photo = findPhotoFile(nis);
    if (photo.isEmpty())
        return out;
    // Another student whose NIS gives the same file name still uses the photo.
    const StoreOutcome holder = findConflict(nis);
    if (holder.status == Status::Failed) {
        out.status = Status::Failed;
        out.error = holder.error;
        return out;
    }
    if (holder.done() && !QFile::remove(photo)) {
        out.status = Status::Failed;
        out.error = QStringLiteral("Foto %1 tidak dapat dihapus").arg(photo);
    }
    return out;
}

Result<bool> StudentStore::savePhoto(const QString &nis, const StudentPhoto &photo) const
{
    const QString trimmed = trimmedNis(nis);
    if (trimmed.isEmpty() || photo.picture.isNull())
        return true;
    const QString existing = findPhotoFile(trimmed);
    // The placeholder never replaces a real photo, and a photo shown straight
    // from the student's file is already there (re-encoding it would only lose
    // quality). A photo found under another case of its name is replaced in
    // place, so the student keeps one file.
    if (!existing.isEmpty() && (photo.placeholder || sameFile(photo.sourceFile, existing)))
        return true;
    return PictureFiles::save(photo.picture, existing.isEmpty() ? photoFilePath(trimmed) : existing,
                              PictureFiles::Format::Jpeg);
}

QString StudentStore::describe(const StoreOutcome &outcome)
{
    switch (outcome.status) {
    case Status::Done: return QString();
    case Status::NotFound: return QStringLiteral("Data dengan NIS %1 tidak ditemukan di database").arg(outcome.key);
    case Status::Incomplete: return QStringLiteral("Data belum lengkap");
    case Status::BlankNis: return QStringLiteral("NIS tidak boleh kosong");
    case Status::NisTooLong: return QStringLiteral("NIS tidak boleh lebih dari %1 karakter").arg(maxNisLength);
    case Status::NisTaken:
        return QStringLiteral("NIS %1 sudah ada di database, silakan gunakan NIS yang lain").arg(outcome.key);
    case Status::PhotoTaken:
        return QStringLiteral("NIS %1 memakai file foto yang sama dengan NIS %2 (%3), silakan gunakan NIS yang lain")
            .arg(outcome.key, outcome.other, photoFileName(outcome.key));
    case Status::NameTaken: return QStringLiteral("Nama Kelas sudah digunakan, silakan pilih  yang lain");
    case Status::Failed: return outcome.error;
    }
    return outcome.error;
}

StudentBatch::StudentBatch(Connection &db)
    : m_db(db), m_tx(std::make_unique<Transaction>(db)), m_stale(std::make_unique<StalePhotos>())
{
    if (!m_tx->began()) {
        m_error = m_tx->error();
        return;
    }
    Result<Recordset> rs = m_db.openRecordset(QStringLiteral("Select NIS From tblanggota"));
    if (!rs) {
        m_error = rs.message();
        return;
    }
    for (Recordset stored = std::move(*rs); !stored.eof(); stored.moveNext()) {
        const Result<Value> v = stored.field(0);
        if (!v || v->isNull())
            continue;
        const QString nis = StudentStore::trimmedNis(v->displayText());
        m_nis.insert(nis);
        m_photoKeys.insert(StudentStore::photoKey(nis), nis);
    }
    m_stale->listFolder();
    m_ready = true;
}

StudentBatch::~StudentBatch()
{
    // Not committed: the students are gone, so their old photos come back.
    if (!m_committed)
        m_stale->putBack();
}

StoreOutcome StudentBatch::add(const Student &student)
{
    const QString nis = StudentStore::trimmedNis(student.nis());
    if (!m_ready)
        return StoreOutcome::failed(nis, m_error);
    if (nis.isEmpty())
        return StoreOutcome::of(Status::BlankNis, nis);
    if (nis.size() > StudentStore::maxNisLength)
        return StoreOutcome::of(Status::NisTooLong, nis);
    StoreOutcome refused = StoreOutcome::of(Status::NisTaken, nis);
    if (m_nis.contains(nis)) {
        refused.other = nis;
        return refused;
    }
    const QString key = StudentStore::photoKey(nis);
    if (const auto holder = m_photoKeys.constFind(key); holder != m_photoKeys.constEnd()) {
        refused.status = Status::PhotoTaken;
        refused.other = *holder;
        return refused;
    }
    // No stored student holds this photo file (see above): the same rule as StudentStore::insert.
    const qsizetype mark = m_stale->moved();
    if (const QString asideError = m_stale->moveAside(nis); !asideError.isEmpty()) {
        m_stale->putBack(mark);
        StoreOutcome photo = StoreOutcome::failed(nis, asideError);
        photo.photo = true;
        return photo;
    }
    QList<Value> values{Value(nis)};
    for (int i = 1; i <= typedColumns; ++i)
        values.append(Value(student.valueAt(i)));
    const Result<int> inserted = m_db.execute(insertSql, values);
    if (!inserted) {
        m_stale->putBack(mark);
        // A database that refuses every change (held by another program, read-only,
        // full) ends the batch at its first row: one reason, not one per row.
        if (!m_db.inTransaction() || Connection::failsEveryChange(inserted.code())) {
            m_lost = true;
            m_ready = false;
            m_error = inserted.message();
        }
        return StoreOutcome::failed(nis, inserted.message());
    }
    m_nis.insert(nis);
    m_photoKeys.insert(key, nis);
    ++m_added;
    return StoreOutcome::succeeded(nis, *inserted);
}

Result<bool> StudentBatch::commit()
{
    if (!m_ready)
        return Result<bool>::failure(m_error);
    m_ready = false;
    const Result<bool> committed = m_tx->commit();
    if (!committed) {
        m_error = committed.message();
        m_added = 0;
        return committed;
    }
    m_committed = true;
    m_stale->stored();
    return committed;
}

bool StudentStore::putBackPhotosAside(Connection &db)
{
    const QString journal = asideJournalPath();
    // A journal cut short while it was first written names no move made.
    SafeReplace::removeMatching(AppPaths::photosFolder(),
                                QRegularExpression(QStringLiteral("^\\.\\.lama-journal\\.[A-Za-z0-9]{6}$")));
    if (!SafeReplace::present(journal))
        return true;
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    Result<Recordset> rs = db.openRecordset(QStringLiteral("Select NIS From tblanggota"));
    if (!rs)
        return false; // the register cannot be read now: the next start tries again
    QSet<QString> storedKeys;
    for (Recordset stored = std::move(*rs); !stored.eof(); stored.moveNext())
        if (const Result<Value> v = stored.field(0); v && !v->isNull())
            storedKeys.insert(photoKey(trimmedNis(v->displayText())));
    const QString folder = AppPaths::photosFolder() + QLatin1Char('/');
    bool all = true;
    // The last line, cut short, names a move that was not made.
    for (qsizetype i = 1; lines.value(0) == kAsideFirstLine && i + 1 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).split(' ');
        if (fields.size() != 3 || fields.first() != "move")
            continue;
        const QString from = QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(1)));
        const QString to = QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(2)));
        if (from.isEmpty() || to.isEmpty() || from.contains(QLatin1String("..")) || to.contains(QLatin1String("..")) ||
            from.contains(QLatin1Char('/')) || !to.startsWith(QLatin1String("lama/")))
            continue; // not a name this program writes
        // A file whose student was stored stays aside.
        if (storedKeys.contains(from.toCaseFolded()))
            continue;
        all = SafeReplace::undo({folder + from, QString(), folder + to}) && all;
    }
    syncFolder(AppPaths::photosFolder());
    if (all)
        SafeReplace::removed(journal);
    return all;
}
