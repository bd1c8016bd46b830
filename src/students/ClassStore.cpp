/*
 * Reads, adds and removes class names in t_kelas with parameterised statements, turning each
 * database result into a name list or a StoreOutcome.
 */
#include "students/ClassStore.h"

#include "data/BukaData.h"
#include "data/Connection.h"

namespace {
using Status = StoreOutcome::Status;

// Collects column `ordinal` of every row as text. A failed query passes its message on, and rows
// whose field fails to read or is NULL are skipped.
Result<QStringList> names(Result<Recordset> rs, int ordinal)
{
    if (!rs)
        return Result<QStringList>::failure(rs.message());
    QStringList out;
    for (Recordset rows = std::move(*rs); !rows.eof(); rows.moveNext()) {
        const Result<Value> name = rows.field(ordinal);
        if (name && !name->isNull())
            out.append(name->displayText());
    }
    return out;
}
} // namespace

Connection &ClassStore::db() const
{
    return m_db ? *m_db : BukaData::db();
}

Result<QStringList> ClassStore::list() const
{
    // The name is read from column 1 of each full row, while distinctNames reads column 0 of its
    // single-column result.
    return names(db().openRecordset(QStringLiteral("select * from t_kelas order by KELAS")), 1);
}

Result<QStringList> ClassStore::distinctNames() const
{
    return names(db().openRecordset(QStringLiteral("Select Distinct KELAS From t_KELAS order By 1")), 0);
}

StoreOutcome ClassStore::add(const QString &name) const
{
    if (name.isEmpty())
        return StoreOutcome::of(Status::Incomplete, name);
    const Result<Recordset> existing =
        db().openRecordset(QStringLiteral("Select * From T_kelas where kelas=?"), {Value(name)});
    if (!existing || !existing->eof())
        return StoreOutcome::of(Status::NameTaken, name);
    const Result<int> inserted = db().execute(QStringLiteral("Insert Into T_kelas (kelas) values (?)"), {Value(name)});
    if (!inserted)
        return StoreOutcome::failed(name, inserted.message());
    return StoreOutcome::succeeded(name, *inserted);
}

StoreOutcome ClassStore::remove(const QString &name) const
{
    if (name.isEmpty())
        return StoreOutcome::of(Status::Incomplete, name);
    const Result<int> deleted = db().execute(QStringLiteral("DELETE FROM t_kelas WHERE kelas=?"), {Value(name)});
    if (!deleted)
        return StoreOutcome::failed(name, deleted.message());
    // A delete that succeeds on zero rows means the name was absent. When the name was stored more
    // than once, all its rows go together and the outcome carries their count.
    if (*deleted == 0)
        return StoreOutcome::of(Status::NotFound, name);
    return StoreOutcome::succeeded(name, *deleted);
}
