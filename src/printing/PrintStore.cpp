/*
 * Runs the print windows' queries on the shared BukaData connection with bound parameters. Each
 * recordset becomes either a list of students or a list of first-column texts, and a failure to
 * open passes on its message and code. The two search calls wrap both forms from
 * StudentStore::searchForms in "%" so that each can match anywhere. markPrinted updates a whole
 * NIS list in one statement inside a transaction. When that statement is refused, it retries NIS
 * by NIS only to name the one that fails.
 */
#include "printing/PrintStore.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/Recordset.h"
#include "data/Transaction.h"
#include "students/StudentStore.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace PrintStore {

namespace {
Result<QList<Student>> students(const QString &sql, const QList<Value> &params)
{
    Result<Recordset> rs = BukaData::db().openRecordset(sql, params);
    if (!rs)
        return Result<QList<Student>>::failure(rs.message(), rs.code());
    return Student::allRows(std::move(*rs));
}

// The first column of every row, as text.
Result<QStringList> firstColumn(const QString &sql)
{
    Result<Recordset> rs = BukaData::db().openRecordset(sql);
    if (!rs)
        return Result<QStringList>::failure(rs.message(), rs.code());
    QStringList texts;
    for (; !rs->eof(); rs->moveNext()) {
        const Result<Value> v = rs->field(0);
        // A field that cannot be read becomes an empty string, so the list still holds one entry
        // per row.
        texts.append(v ? v->displayText() : QString());
    }
    return texts;
}

const QString setStatusSql = QStringLiteral("UPDATE tblanggota Set status = ? where nis = ?");

QString containing(const QString &text)
{
    // Nothing is escaped: "%" and "_" typed by the clerk stay wildcards, and "12" becomes "%12%".
    return QLatin1Char('%') + text + QLatin1Char('%');
}
} // namespace

Result<QList<Student>> unprinted()
{
    return students(QStringLiteral("select * from tblanggota WHERE STATUS = ? order by 1"), {notPrinted});
}

Result<QList<Student>> searchUnprinted(const QString &text)
{
    const QStringList forms = StudentStore::searchForms(text);
    return students(QStringLiteral("Select * From Tblanggota where (nis like ?1 or nis like ?2) and status = ?3"),
                    {containing(forms.first()), containing(forms.last()), notPrinted});
}

Result<QList<Student>> printedStudents()
{
    return students(QStringLiteral("select * from tblanggota WHERE STATUS = ? order by 1"), {printed});
}

Result<QList<Student>> searchPrinted(const QString &text)
{
    const QStringList forms = StudentStore::searchForms(text);
    // ?1 and ?2 are each bound once and used three times, so one search text covers nis, nama and
    // nisn in both of its forms.
    return students(QStringLiteral("select * from tblanggota where (nis like ?1 or nama like ?1 or nisn like ?1 or "
                                   "nis like ?2 or nama like ?2 or nisn like ?2) and status = ?3 order by 1"),
                    {containing(forms.first()), containing(forms.last()), printed});
}

Result<QList<Student>> ofClass(const QString &kelas)
{
    return students(QStringLiteral("select * from tblanggota where kelas2 = ? order by 1"), {kelas});
}

Result<QStringList> classNames()
{
    return firstColumn(QStringLiteral("Select Distinct kelas From t_kelas order By 1"));
}

Result<QList<Student>> withNis(const QString &nis)
{
    return students(QStringLiteral("SELECT * from tblanggota where nis = ?"), {nis});
}

Result<QList<Student>> allByNis()
{
    return students(QStringLiteral("SELECT * from tblanggota order by nis"), {});
}

Result<QStringList> nisList()
{
    return firstColumn(QStringLiteral("Select Distinct nis From tblanggota order By 1"));
}

Result<int> setStatus(const QString &nis, const QString &status)
{
    return BukaData::db().execute(setStatusSql, {status, nis});
}

Result<int> markPrinted(const QStringList &nisList)
{
    Connection &db = BukaData::db();
    Transaction transaction(db);
    if (!transaction.began())
        return Result<int>::failure(transaction.error());
    // Every NIS in one statement (the list as one bound JSON array): NIS has no
    // index, so a statement per NIS would read the whole table once for each.
    const QString list =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(nisList)).toJson(QJsonDocument::Compact));
    // json_each yields one row per array element, so each NIS is compared as a separate value. An
    // empty list binds "[]", matches no row and commits a count of 0.
    const Result<int> all =
        db.execute(QStringLiteral("UPDATE tblanggota Set status = ? where nis in (select value from json_each(?))"),
                   {printed, list});
    if (!all) {
        // Busy, or a failure that ended the transaction itself: nothing to name.
        if (Connection::isBusyCode(all.code()) || !db.inTransaction())
            return all;
        // A row was refused: name the NIS it belongs to. Each NIS on its own
        // finds it; the guard takes back whatever this marks.
        for (const QString &nis : nisList) {
            const Result<int> one = db.execute(setStatusSql, {printed, nis});
            if (!one)
                return Result<int>::failure(QStringLiteral("NIS %1: %2").arg(nis, one.message()), one.code());
        }
        // When every single update succeeds, the combined failure is still returned and nothing is
        // committed.
        return all;
    }
    // Only a successful commit makes the marks stand; a failed commit returns its own failure
    // instead of the row count.
    const Result<bool> committed = transaction.commit();
    if (!committed)
        return Result<int>::failure(committed);
    return *all;
}

} // namespace PrintStore
