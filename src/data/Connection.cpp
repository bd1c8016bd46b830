#include "data/Connection.h"

#include "data/ConnectionHandle.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace {

QString notOpenError()
{
    return QStringLiteral("Operation is not allowed when the database is not open.");
}

bool isBitType(const char *decl)
{
    if (!decl)
        return false;
    return qstrnicmp(decl, "bit", 3) == 0 || qstrnicmp(decl, "bool", 4) == 0;
}

Value readColumn(sqlite3_stmt *st, int i, bool bit)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return Value();
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(st, i);
        return bit ? Value(v != 0) : Value(v);
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(st, i);
        return bit ? Value(v != 0.0) : Value(v);
    }
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(st, i));
        return Value(QByteArray(p, sqlite3_column_bytes(st, i)));
    }
    default: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        const QString text = QString::fromUtf8(p, sqlite3_column_bytes(st, i));
        if (bit) {
            // A flag stored as text by an older program: "True"/"-1"/"1" are set.
            const QString t = text.trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return Value(true);
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return Value(false);
            bool ok = false;
            const double d = t.toDouble(&ok);
            if (ok)
                return Value(d != 0.0);
        }
        return Value(text);
    }
    }
}

int bindValue(sqlite3_stmt *st, int index, const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null: return sqlite3_bind_null(st, index);
    case Value::Type::Integer: return sqlite3_bind_int64(st, index, v.integer());
    case Value::Type::Real: return sqlite3_bind_double(st, index, v.real());
    case Value::Type::Boolean: return sqlite3_bind_int(st, index, v.boolean() ? 1 : 0);
    case Value::Type::Blob:
        return sqlite3_bind_blob64(st, index, v.blob().constData(), sqlite3_uint64(v.blob().size()), SQLITE_TRANSIENT);
    case Value::Type::Text: {
        const QByteArray utf8 = v.text().toUtf8();
        return sqlite3_bind_text64(st, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    }
    return SQLITE_MISUSE;
}

QString quoteIdentifier(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// "select <list> from ..." becomes "select <list>, _rowid_ AS <hidden> from ...", so a
// recordset over one table can find its rows again when it stores edits. The hidden
// column goes last so that ORDER BY a column position keeps its meaning.
QString withRowId(const QString &sql)
{
    const QString trimmed = sql.trimmed();
    if (!trimmed.startsWith(QLatin1String("select"), Qt::CaseInsensitive) || trimmed.size() < 7
        || !trimmed.at(6).isSpace())
        return QString();
    if (trimmed.mid(7).trimmed().startsWith(QLatin1String("distinct"), Qt::CaseInsensitive))
        return QString();
    int depth = 0;
    QChar quote;
    for (int i = 6; i + 4 <= trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && c.isSpace() && i + 5 < trimmed.size()
                   && trimmed.mid(i + 1, 4).compare(QLatin1String("from"), Qt::CaseInsensitive) == 0
                   && !(trimmed.at(i + 5).isLetterOrNumber() || trimmed.at(i + 5) == QLatin1Char('_'))) {
            return trimmed.left(i) + QStringLiteral(", _rowid_ AS zelvano_rowid_") + trimmed.mid(i);
        }
    }
    return QString();
}

const char *const kRowIdColumn = "zelvano_rowid_";

} // namespace

// --- ConnectionHandle ---------------------------------------------------------

ConnectionHandle::~ConnectionHandle()
{
    sqlite3_close_v2(m_db);
}

QString ConnectionHandle::lastError() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

sqlite3_stmt *ConnectionHandle::prepare(const QString &sql, const QList<Value> &params, QString *error) const
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &st, &tail) != SQLITE_OK) {
        *error = lastError();
        sqlite3_finalize(st);
        return nullptr;
    }
    if (!st) {
        *error = QStringLiteral("Empty statement.");
        return nullptr;
    }
    // Only one statement per call: anything after it (another statement) is refused.
    if (tail && !QByteArray(tail).trimmed().isEmpty()) {
        const QByteArray rest = QByteArray(tail).trimmed();
        if (rest != ";") {
            *error = QStringLiteral("Characters found after end of SQL statement.");
            sqlite3_finalize(st);
            return nullptr;
        }
    }
    if (sqlite3_bind_parameter_count(st) != params.size()) {
        *error = QStringLiteral("Wrong number of parameters: the statement has %1, %2 given.")
                     .arg(sqlite3_bind_parameter_count(st))
                     .arg(params.size());
        sqlite3_finalize(st);
        return nullptr;
    }
    for (int i = 0; i < params.size(); ++i) {
        if (bindValue(st, i + 1, params.at(i)) != SQLITE_OK) {
            *error = lastError();
            sqlite3_finalize(st);
            return nullptr;
        }
    }
    return st;
}

int ConnectionHandle::run(const QString &sql, const QList<Value> &params, QString *error) const
{
    sqlite3_stmt *st = prepare(sql, params, error);
    if (!st)
        return -1;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        *error = lastError();
        return -1;
    }
    return sqlite3_changes(m_db);
}

// --- Connection ---------------------------------------------------------------

Connection::Connection() = default;
Connection::~Connection() = default;

Result<bool> Connection::openDatabase(const QString &path)
{
    m_handle.reset();
    m_path = path;
    if (!QFileInfo(path).isFile())
        return Result<bool>::failure(QStringLiteral("Could not find file '%1'.").arg(path));

    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString err = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return Result<bool>::failure(QStringLiteral("Could not open '%1': %2").arg(path, err));
    }
    sqlite3_busy_timeout(db, 3000);
    auto handle = std::make_shared<ConnectionHandle>(db);
    // SQLite opens any file lazily; read the schema now so a damaged file is reported here.
    QString error;
    if (handle->run(QStringLiteral("select count(*) from sqlite_master"), {}, &error) < 0)
        return Result<bool>::failure(QStringLiteral("Could not open '%1': %2").arg(path, error));
    m_handle = std::move(handle);
    return true;
}

bool Connection::isOpen() const
{
    return m_handle != nullptr;
}

void Connection::close()
{
    m_handle.reset();
}

Result<int> Connection::execute(const QString &sql, const QList<Value> &params)
{
    if (!m_handle)
        return Result<int>::failure(notOpenError());
    QString error;
    const int changed = m_handle->run(sql, params, &error);
    if (changed < 0)
        return Result<int>::failure(error);
    return changed;
}

Result<Recordset> Connection::openRecordset(const QString &sql, const QList<Value> &params)
{
    if (!m_handle)
        return Result<Recordset>::failure(notOpenError());

    QString error;
    bool hasRowId = false;
    sqlite3_stmt *st = nullptr;
    const QString rowIdSql = withRowId(sql);
    if (!rowIdSql.isEmpty()) {
        QString ignored;
        st = m_handle->prepare(rowIdSql, params, &ignored);
        hasRowId = st != nullptr;
    }
    if (!st)
        st = m_handle->prepare(sql, params, &error);
    if (!st)
        return Result<Recordset>::failure(error);
    if (sqlite3_stmt_readonly(st) == 0) {
        sqlite3_finalize(st);
        return Result<Recordset>::failure(QStringLiteral("Only a query can open a recordset."));
    }

    Recordset rs;
    const int columns = sqlite3_column_count(st);
    const int last = hasRowId ? columns - 1 : columns; // the hidden row id is the last column
    std::vector<bool> bits;
    QString table;
    bool singleTable = hasRowId;
    for (int i = 0; i < last; ++i) {
        rs.m_names.append(QString::fromUtf8(sqlite3_column_name(st, i)));
        const char *decl = sqlite3_column_decltype(st, i);
        rs.m_declTypes.append(decl ? QString::fromUtf8(decl) : QString());
        bits.push_back(isBitType(decl));
        const char *t = sqlite3_column_table_name(st, i);
        const char *origin = sqlite3_column_origin_name(st, i);
        if (!t || !origin || (!table.isEmpty() && table.compare(QString::fromUtf8(t), Qt::CaseInsensitive) != 0))
            singleTable = false;
        else
            table = QString::fromUtf8(t);
        rs.m_originNames.append(origin ? QString::fromUtf8(origin) : QString());
    }
    if (hasRowId && qstrcmp(sqlite3_column_name(st, columns - 1), kRowIdColumn) != 0)
        singleTable = false;

    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<Value> row;
        row.reserve(size_t(last));
        for (int i = 0; i < last; ++i)
            row.push_back(readColumn(st, i, bits[size_t(i)]));
        rs.m_rows.push_back(std::move(row));
        if (hasRowId)
            rs.m_rowIds.push_back(sqlite3_column_int64(st, columns - 1));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return Result<Recordset>::failure(m_handle->lastError());

    if (singleTable && !table.isEmpty() && last > 0) {
        rs.m_table = table;
        rs.m_connection = m_handle;
    } else {
        rs.m_rowIds.clear();
        rs.m_originNames.clear();
    }
    return rs;
}

Result<bool> Connection::beginTrans()
{
    const Result<int> r = execute(QStringLiteral("BEGIN"));
    return r ? Result<bool>(true) : Result<bool>::failure(r.error());
}

Result<bool> Connection::commitTrans()
{
    const Result<int> r = execute(QStringLiteral("COMMIT"));
    return r ? Result<bool>(true) : Result<bool>::failure(r.error());
}

Result<bool> Connection::rollbackTrans()
{
    const Result<int> r = execute(QStringLiteral("ROLLBACK"));
    return r ? Result<bool>(true) : Result<bool>::failure(r.error());
}

bool Connection::inTransaction() const
{
    return m_handle && sqlite3_get_autocommit(m_handle->db()) == 0;
}

// --- Recordset ----------------------------------------------------------------

int Recordset::ordinal(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Recordset::moveFirst()
{
    m_adding = false;
    m_pending.clear();
    m_pos = 0;
}

void Recordset::moveNext()
{
    m_adding = false;
    m_pending.clear();
    if (m_pos < int(m_rows.size()))
        ++m_pos;
}

Result<Value> Recordset::field(const QString &name) const
{
    const int i = ordinal(name);
    if (i < 0)
        return Result<Value>::failure(QStringLiteral("Item cannot be found in the collection: '%1'.").arg(name));
    return field(i);
}

Result<Value> Recordset::field(int i) const
{
    if (i < 0 || i >= m_names.size())
        return Result<Value>::failure(QStringLiteral("Item cannot be found in the collection: %1.").arg(i));
    if (!m_pending.empty())
        return m_pending[size_t(i)];
    if (eof())
        return Result<Value>::failure(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    return m_rows[size_t(m_pos)][size_t(i)];
}

Result<bool> Recordset::addNew()
{
    if (!isUpdatable())
        return Result<bool>::failure(QStringLiteral("The recordset cannot be updated."));
    m_adding = true;
    m_pending.assign(size_t(m_names.size()), Value());
    m_touched.assign(size_t(m_names.size()), false);
    return true;
}

Result<bool> Recordset::setField(const QString &name, const Value &value)
{
    if (!isUpdatable())
        return Result<bool>::failure(QStringLiteral("The recordset cannot be updated."));
    const int i = ordinal(name);
    if (i < 0)
        return Result<bool>::failure(QStringLiteral("Item cannot be found in the collection: '%1'.").arg(name));
    if (m_pending.empty()) {
        if (eof())
            return Result<bool>::failure(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
        m_pending = m_rows[size_t(m_pos)];
        m_touched.assign(size_t(m_names.size()), false);
    }
    m_pending[size_t(i)] = value;
    m_touched[size_t(i)] = true;
    return true;
}

Result<bool> Recordset::update()
{
    if (!isUpdatable())
        return Result<bool>::failure(QStringLiteral("The recordset cannot be updated."));
    if (m_pending.empty())
        return true; // nothing edited

    QStringList columns;
    QList<Value> params;
    for (int i = 0; i < m_names.size(); ++i) {
        if (!m_touched[size_t(i)] || m_originNames.at(i).isEmpty())
            continue;
        columns.append(quoteIdentifier(m_originNames.at(i)));
        params.append(m_pending[size_t(i)]);
    }

    QString error;
    if (m_adding) {
        QString sql;
        if (columns.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(m_table));
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks.append(QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteIdentifier(m_table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        if (m_connection->run(sql, params, &error) < 0)
            return Result<bool>::failure(error);
        m_rows.push_back(m_pending);
        m_rowIds.push_back(sqlite3_last_insert_rowid(m_connection->db()));
        m_pos = int(m_rows.size()) - 1;
    } else {
        if (!columns.isEmpty()) {
            QStringList sets;
            for (const QString &c : columns)
                sets.append(c + QStringLiteral("=?"));
            params.append(Value(m_rowIds[size_t(m_pos)]));
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_=?")
                                    .arg(quoteIdentifier(m_table), sets.join(QLatin1Char(',')));
            if (m_connection->run(sql, params, &error) < 0)
                return Result<bool>::failure(error);
        }
        m_rows[size_t(m_pos)] = m_pending;
    }
    m_adding = false;
    m_pending.clear();
    return true;
}
