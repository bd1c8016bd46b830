/*
 * Wraps four queries on t_kelamin, each opening the shared connection through BukaData::db() and
 * binding the value as a parameter. Any database failure becomes a failed Result rather than a
 * partial answer.
 */
#include "unreferenced/SexListStore.h"

#include "data/BukaData.h"
#include "data/Connection.h"

namespace SexListStore {

Result<QStringList> list()
{
    Result<Recordset> rs = BukaData::db().openRecordset(QStringLiteral("select * from t_kelamin order by 1"));
    if (!rs)
        return Result<QStringList>::failure(rs);
    QStringList values;
    for (; !rs->eof(); rs.value().moveNext()) {
        // The first field read that fails abandons the whole list, and the values read so far are
        // dropped.
        const Result<Value> v = rs->field(1);
        if (!v)
            return Result<QStringList>::failure(v);
        values.append(v->displayText());
    }
    return values;
}

Result<bool> contains(const QString &value)
{
    const Result<Recordset> rs =
        BukaData::db().openRecordset(QStringLiteral("select * from t_kelamin where kelamin = ?"), {Value(value)});
    if (!rs)
        return Result<bool>::failure(rs);
    return !rs->eof();
}

Result<bool> add(const QString &value)
{
    const Result<int> done =
        BukaData::db().execute(QStringLiteral("insert into t_kelamin (kelamin) values (?)"), {Value(value)});
    if (!done)
        return Result<bool>::failure(done);
    return true;
}

Result<int> remove(const QString &value)
{
    return BukaData::db().execute(QStringLiteral("delete from t_kelamin where kelamin = ?"), {Value(value)});
}

} // namespace SexListStore
