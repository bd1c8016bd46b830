/*
 * Brings a database file up to the tables and columns the program expects. The two fixed lists add
 * known columns one statement at a time. addMissingFromSchema builds the shipped schema script in
 * an in-memory database and compares it with the file by name, without regard to case. It then
 * adds each missing table, with its rows, and each missing column as a separate step with its own
 * transaction. A mutex-guarded cache of the last script's table and column names lets a later call
 * with the same script skip the in-memory build when the file already has all of them.
 */
#include "data/SchemaUpgrade.h"

#include "data/Connection.h"
#include "data/ShippedSchema.h"
#include "data/Transaction.h"
#include "platform/Steps.h"

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <vector>

namespace SchemaUpgrade {

QStringList tambahFieldStatements()
{
    return {QStringLiteral("Alter table tblsetting add column latar1 text(100)")};
}

// Eleven columns: five text settings in tblsetting and six in ukuran3, one statement each, so a
// column that is already there fails on its own.
QStringList tambahField2Statements()
{
    return {
        QStringLiteral("Alter table tblsetting add column latar2 text(100)"),
        QStringLiteral("Alter table tblsetting add column logo text(100)"),
        QStringLiteral("Alter table tblsetting add column logo2 text(100)"),
        QStringLiteral("Alter table tblsetting add column ttd text(100)"),
        QStringLiteral("Alter table tblsetting add column lain text(100)"),
        QStringLiteral("Alter table ukuran3 add column ttd_v bit"),
        QStringLiteral("Alter table ukuran3 add column ttd_h integer"),
        QStringLiteral("Alter table ukuran3 add column ttd_w integer"),
        QStringLiteral("Alter table ukuran3 add column ttd_l integer"),
        QStringLiteral("Alter table ukuran3 add column ttd_t integer"),
        QStringLiteral("Alter table ukuran3 add column check9 bit"),
    };
}

namespace {

// Each statement skipped on failure (the column is already there).
int runAll(Connection &connection, const QStringList &statements)
{
    std::vector<Steps::Step> steps;
    // Each step captures its statement by value and the connection by reference; all the steps run
    // inside this call, while `connection` is alive.
    for (const QString &sql : statements)
        steps.push_back([&connection, sql] { return connection.execute(sql).ok(); });
    return int(statements.size()) - Steps::runEach(steps);
}

QString quoted(const QString &identifier)
{
    QString q = identifier;
    // Doubles embedded quotes so any name stays one SQL identifier: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QStringList firstColumn(Connection &connection, const QString &sql, const QList<Value> &params = {})
{
    QStringList out;
    auto rs = connection.openRecordset(sql, params);
    // A query that fails gives no recordset, and the list then comes back empty, the same as for
    // no rows.
    for (; rs && !rs->eof(); rs->moveNext())
        out.append(rs->field(0)->displayText());
    return out;
}

// Copies the rows a new table has in the schema (the one-row layout tables).
bool copyRows(Connection &from, Connection &to, const QString &table)
{
    auto rows = from.openRecordset(QStringLiteral("select * from %1").arg(quoted(table)));
    if (!rows)
        return false;
    // One column name and one ? per field, in the recordset's order, so each row's values bind by
    // position. Example: columns a and b give insert into "t" ("a","b") values (?,?).
    QStringList columns, marks;
    for (int i = 0; i < rows->fieldCount(); ++i) {
        columns.append(quoted(rows->fieldName(i)));
        marks.append(QStringLiteral("?"));
    }
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(quoted(table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    for (; !rows->eof(); rows->moveNext()) {
        QList<Value> values;
        for (int i = 0; i < rows->fieldCount(); ++i)
            values.append(*rows->field(i));
        // The first failed insert stops the copy, and the caller then does not commit.
        if (!to.execute(insert, values))
            return false;
    }
    return true;
}

// The tables a schema script makes and the columns of each, names case-folded.
using Shape = QHash<QString, QStringList>;

Shape shapeOf(Connection &connection)
{
    Shape shape;
    // Tables whose names begin with sqlite belong to SQLite itself and are left out.
    for (const QString &table : firstColumn(
             connection,
             QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite%'"))) {
        QStringList columns;
        for (const QString &column :
             firstColumn(connection, QStringLiteral("select name from pragma_table_info(?)"), {table}))
            columns.append(column.toCaseFolded());
        // Table and column names are both case-folded, so this comparison is case-blind like the
        // ones in addMissingFromSchema.
        shape.insert(table.toCaseFolded(), columns);
    }
    return shape;
}

// The shape of the last schema script read whole. Every start checks the file against
// the same script, and reading it (making its tables in memory) is most of that check;
// a file that already has every table and column of that shape needs nothing added.
struct KnownSchema
{
    QMutex lock;
    QString script;
    Shape shape;
};

KnownSchema &knownSchema()
{
    // One cache for the process, created on first use. The mutex guards script and shape together,
    // so a reader never sees one without the other.
    static KnownSchema known;
    return known;
}

bool lacksNothingOf(Connection &connection, const QString &schema)
{
    Shape wanted;
    {
        KnownSchema &known = knownSchema();
        QMutexLocker locker(&known.lock);
        // With an empty cache or a different script, the file is never taken as complete; false
        // sends addMissingFromSchema down its full path.
        if (known.script.isEmpty() || known.script != schema)
            return false;
        // The shape is copied out, so the lock is not held while the file is queried.
        wanted = known.shape;
    }
    const Shape have = shapeOf(connection);
    // Only what the schema wants is checked; tables and columns the file has in addition do not
    // matter.
    for (auto table = wanted.cbegin(); table != wanted.cend(); ++table) {
        const auto found = have.constFind(table.key());
        if (found == have.cend())
            return false;
        for (const QString &column : table.value())
            if (!found->contains(column))
                return false;
    }
    return true;
}

void remember(const QString &schema, Connection &shipped)
{
    // The shape is read before the lock is taken, so the lock guards only the assignment.
    Shape shape = shapeOf(shipped);
    KnownSchema &known = knownSchema();
    QMutexLocker locker(&known.lock);
    known.script = schema;
    known.shape = std::move(shape);
}

} // namespace

int TambahField(Connection &connection)
{
    return runAll(connection, tambahFieldStatements());
}

int TambahField2(Connection &connection)
{
    return runAll(connection, tambahField2Statements());
}

QString shippedSchema()
{
    return QString::fromUtf8(kShippedSchema);
}

int addMissingFromSchema(Connection &connection, const QString &schema)
{
    if (!connection.isOpen())
        return 0;
    // When the last script read is this one and the file already has all its tables and columns,
    // nothing is built or added and 0 is returned.
    if (lacksNothingOf(connection, schema))
        return 0;
    Connection shipped;
    // Gives -1 when the schema cannot be built in memory; nothing is added to the file then.
    if (!shipped.openMemory() || !shipped.executeScript(schema))
        return -1;
    // The shape comes from the shipped database, not from the file, so the next call checks the
    // file against it afresh.
    remember(schema, shipped);

    const QString tablesSql = QStringLiteral(
        "select name from sqlite_master where type = 'table' and name not like 'sqlite%' order by rowid");
    const QString columnsSql = QStringLiteral("select name from pragma_table_info(?)");
    const QStringList existing = firstColumn(connection, tablesSql);
    std::vector<Steps::Step> steps;
    for (const QString &table : firstColumn(shipped, tablesSql)) {
        // Table names are compared without regard to case, as SQLite treats them.
        const bool present = std::any_of(existing.begin(), existing.end(), [&](const QString &name) {
            return name.compare(table, Qt::CaseInsensitive) == 0;
        });
        if (!present) {
            // A whole table: made as the schema makes it, with its rows, in one step.
            steps.push_back([&connection, &shipped, table] {
                // The table's own CREATE statement as stored in sqlite_master, so the new table
                // gets the schema's columns, types and constraints.
                const QStringList create =
                    firstColumn(shipped, QStringLiteral("select sql from sqlite_master where name = ?"), {table});
                // The create and the row copy share one transaction, and any failure returns false
                // before the commit.
                Transaction transaction(connection);
                return transaction.began() && !create.isEmpty() && connection.execute(create.first()) &&
                       copyRows(shipped, connection, table) && transaction.commit();
            });
            continue;
        }
        const QStringList have = firstColumn(connection, columnsSql, {table});
        // A one-row table (layout, card texts, picture settings) also takes the shipped row's value.
        auto shippedRows = shipped.openRecordset(QStringLiteral("select * from %1").arg(quoted(table)));
        // Only a table with exactly one shipped row counts as one-row; with no rows or several,
        // new columns get no value copied.
        const bool oneRow = shippedRows && shippedRows->recordCount() == 1;
        auto info = shipped.openRecordset(
            QStringLiteral("select name, type, dflt_value, \"notnull\" from pragma_table_info(?)"), {table});
        for (; info && !info->eof(); info->moveNext()) {
            const QString column = info->field(0)->displayText();
            const bool missing = std::none_of(have.begin(), have.end(), [&](const QString &name) {
                return name.compare(column, Qt::CaseInsensitive) == 0;
            });
            if (!missing)
                continue;
            // Type and default are the schema's own text, so an older file reads like a new one.
            QString sql = QStringLiteral("alter table %1 add column %2 %3")
                              .arg(quoted(table), quoted(column), info->field(1)->displayText());
            const Value fallback = *info->field(2);
            if (!fallback.isNull())
                sql += QStringLiteral(" default ") + fallback.displayText();
            // NOT NULL is added only together with a default, because SQLite refuses to add a NOT
            // NULL column whose default is NULL. Example: type integer, default 0 and notnull 1
            // give alter table "t" add column "c" integer default 0 not null.
            if (info->field(3)->displayText() == QLatin1String("1") && !fallback.isNull())
                sql += QStringLiteral(" not null");
            // The shipped row's value for this column, or NULL when the table is not one-row; a
            // NULL value skips the update.
            const Value shippedValue = oneRow ? shippedRows->field(column).value() : Value();
            // Each column commits on its own, so a column that fails leaves the others added.
            steps.push_back([&connection, sql, table, column, shippedValue] {
                Transaction transaction(connection);
                if (!transaction.began() || !connection.execute(sql))
                    return false;
                // The update has no where clause, so every row of the file's table takes the
                // shipped value.
                if (!shippedValue.isNull() &&
                    !connection.execute(QStringLiteral("update %1 set %2 = ?").arg(quoted(table), quoted(column)),
                                        {shippedValue}))
                    return false;
                return transaction.commit().ok();
            });
        }
    }
    // The steps run only here, while `shipped` is still open for the table steps that read from it
    // by reference.
    return int(steps.size()) - Steps::runEach(steps);
}

} // namespace SchemaUpgrade
