/*
 * Backs the student lists with a shared, unchanging StudentTable plus a list of Shown entries,
 * each holding a table index and a running number, and optional number texts of their own. The
 * other source is a followed PrintQueue. While m_queue is set, counts, texts and students come
 * from the queue and the row edits do nothing. Otherwise they come through m_shown into
 * m_students. Each way of setting rows detaches the queue inside a model reset. Cell texts are
 * built only when data() is asked. snapshot() freezes the current rows so they can be read apart
 * from the model.
 */
#include "students/StudentListModel.h"

#include "data/Connection.h"
#include "students/PrintQueue.h"

#include <numeric>

namespace {
// One empty table shared by all models, so m_students points at a table from construction on and
// clear() needs no new one.
const ListedStudents noStudents = std::make_shared<const StudentTable>();
} // namespace

StudentListModel::StudentListModel(QObject *parent) : QAbstractTableModel(parent), m_students(noStudents) {}

namespace {
char foldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// Whether `haystack` contains `needle`, A-Z matching a-z and nothing else
// folded, as SQLite's LIKE compares. Both are valid UTF-8, where those
// letters' bytes stand for nothing else, so bytes compare as characters would.
bool containsFolded(QByteArrayView haystack, QByteArrayView needle)
{
    // last is negative when the needle is longer than the haystack, so the loop never runs.
    // needle.front() needs a non-empty needle, which matching guarantees by returning early on an
    // empty keyword. Example: for haystack "Budi" and needle "UD", i = 1 matches 'u' and then 'd',
    // so the result is true.
    const qsizetype last = haystack.size() - needle.size();
    const char first = foldAscii(needle.front());
    for (qsizetype i = 0; i <= last; ++i) {
        if (foldAscii(haystack[i]) != first)
            continue;
        qsizetype j = 1;
        while (j < needle.size() && foldAscii(haystack[i + j]) == foldAscii(needle[j]))
            ++j;
        if (j == needle.size())
            return true;
    }
    return false;
}
} // namespace

Result<ListedStudents> StudentListModel::read(Connection &db, const QString &sql, const QList<Value> &params)
{
    // The table is read in full and then moved into a shared const holder, so that many models and
    // snapshots can point at the same rows.
    Result<StudentTable> table = StudentTable::read(db, sql, params);
    if (!table)
        return Result<ListedStudents>::failure(table);
    return ListedStudents(std::make_shared<const StudentTable>(std::move(*table)));
}

QVector<int> StudentListModel::matching(const StudentTable &students, const QVector<int> &order,
                                        const QStringList &keywords)
{
    QList<QByteArray> needles;
    for (const QString &keyword : keywords) {
        // An empty keyword matches every row, so the whole order comes back unchanged.
        if (keyword.isEmpty())
            return order;
        // Half a surrogate pair is in no stored text.
        if (keyword.isValidUtf16())
            needles.append(keyword.toUtf8());
    }
    // Only keywords that are not valid UTF-16 were given: none can match, so there are no rows.
    if (needles.isEmpty())
        return {};
    // NIS, nisn, nama, ttl and agama.
    constexpr int searched = 5;
    QVector<int> out;
    for (int i : order) {
        bool found = false;
        // Each row stops at its first matching column and keyword. With the keyword "ali", a row
        // whose nama is "ALIYAH" is kept, but a row with "ali" only in alamat is not, because only
        // columns 0 to 4 are searched.
        for (int c = 0; c < searched && !found; ++c)
            for (const QByteArray &needle : needles)
                if ((found = containsFolded(students.utf8(i, c), needle)))
                    break;
        if (found)
            out.append(i);
    }
    return out;
}

void StudentListModel::setColumns(const QList<StudentColumn> &columns)
{
    // With the same number of columns the model is not reset: views are only told that the headers
    // changed. A different count resets the model.
    if (columns.size() == m_columns.size()) {
        m_columns = columns;
        if (!m_columns.isEmpty())
            emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
        return;
    }
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void StudentListModel::setStudents(ListedStudents students)
{
    // Indexes 0 to size - 1: a table of 3 students gives {0, 1, 2}.
    QVector<int> all(qsizetype(students->size()));
    std::iota(all.begin(), all.end(), 0);
    setStudents(std::move(students), std::move(all));
}

void StudentListModel::setStudents(ListedStudents students, QVector<int> indexes)
{
    show(std::move(students), indexes, {});
}

void StudentListModel::setStudents(const QList<Student> &students, const QStringList &numbers)
{
    QVector<int> all(students.size());
    std::iota(all.begin(), all.end(), 0);
    QStringList own = numbers;
    // The numbers are padded with empty texts or cut down to one per student. An empty list stays
    // empty, so the rows get running numbers.
    if (!own.isEmpty())
        own.resize(students.size());
    show(std::make_shared<const StudentTable>(students), all, std::move(own));
}

void StudentListModel::show(ListedStudents students, const QVector<int> &indexes, QStringList numbers)
{
    beginResetModel();
    // The queue is detached inside the reset so that its signals no longer insert or remove rows
    // in a model that now shows other students.
    followQueue(nullptr);
    m_students = std::move(students);
    m_shown.clear();
    m_shown.reserve(indexes.size());
    int number = 1;
    // Numbers count positions in indexes, not table indexes: indexes {4, 2} show table rows 4 and
    // 2 numbered 1 and 2.
    for (int i : indexes)
        m_shown.append(Shown{i, number++});
    m_numbers = std::move(numbers);
    endResetModel();
}

void StudentListModel::appendStudents(const ListedStudents &students, const QVector<int> &indexes)
{
    if (indexes.isEmpty())
        return;
    // With nothing shown or a queue followed, the rows are simply shown afresh, numbered from 1.
    if (m_shown.isEmpty() || m_queue) {
        setStudents(students, indexes);
        return;
    }
    // The rows shown and the new ones in one table, the shown ones keeping their numbers.
    auto joined = std::make_shared<StudentTable>();
    // Shared tables are const and may also be held by snapshots, so a new table is built from the
    // shown rows rather than extending the current one.
    joined->reserve(int(m_shown.size() + indexes.size()));
    QVector<Shown> shown;
    shown.reserve(m_shown.size() + indexes.size());
    for (const Shown &s : std::as_const(m_shown)) {
        shown.append(Shown{joined->size(), s.number});
        joined->append(*m_students, s.student);
    }
    // The new rows carry on the numbering: with 3 rows shown, the new ones get 4, 5 and so on.
    int number = count() + 1;
    for (int i : indexes) {
        shown.append(Shown{joined->size(), number++});
        joined->append(*students, i);
    }
    // count() still reports the old rows here because m_shown is swapped only afterwards. With 3
    // rows shown and 2 new, rows 3 to 4 are inserted.
    beginInsertRows(QModelIndex(), count(), int(shown.size()) - 1);
    m_students = std::move(joined);
    m_shown = std::move(shown);
    // Own numbers get empty texts for the appended rows, keeping one entry per row.
    if (!m_numbers.isEmpty())
        m_numbers.resize(m_shown.size());
    endInsertRows();
}

void StudentListModel::showQueue(PrintQueue *queue)
{
    beginResetModel();
    m_students = noStudents;
    m_shown.clear();
    m_numbers.clear();
    // The queue is attached after the clear and inside the reset, so views see its rows only once
    // the reset ends.
    followQueue(queue);
    endResetModel();
}

void StudentListModel::followQueue(PrintQueue *queue)
{
    // Only this model's connections to the old queue are cut.
    if (m_queue)
        disconnect(m_queue, nullptr, this, nullptr);
    m_queue = queue;
    if (!queue)
        return;
    // The queue's before and after signals are forwarded as the matching model notifications, so
    // views update row by row without a reset.
    connect(queue, &PrintQueue::aboutToInsert, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(queue, &PrintQueue::inserted, this, &StudentListModel::endInsertRows);
    connect(queue, &PrintQueue::aboutToRemove, this,
            [this](int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(queue, &PrintQueue::removed, this, &StudentListModel::endRemoveRows);
    connect(queue, &PrintQueue::aboutToReset, this, &StudentListModel::beginResetModel);
    connect(queue, &PrintQueue::wasReset, this, &StudentListModel::endResetModel);
    // When the queue is destroyed the model falls back to its own rows, which showQueue left
    // empty, inside a reset so views drop the queue's rows.
    connect(queue, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_queue = nullptr;
        endResetModel();
    });
}

void StudentListModel::clear()
{
    setStudents(noStudents, {});
}

void StudentListModel::removeRowAt(int row)
{
    // A queue's rows change only through the queue, and a row out of range is ignored.
    if (m_queue || row < 0 || row >= count())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    // The student stays in the shared table. Only its Shown entry goes, and the remaining rows
    // keep their numbers.
    m_shown.removeAt(row);
    if (!m_numbers.isEmpty())
        m_numbers.removeAt(row);
    endRemoveRows();
}

void StudentListModel::keepRows(const QVector<int> &rows)
{
    if (m_queue)
        return;
    QVector<Shown> shown;
    QStringList numbers;
    shown.reserve(rows.size());
    for (int row : rows) {
        // Rows out of range are skipped, and a row listed twice is shown twice.
        if (row < 0 || row >= count())
            continue;
        shown.append(m_shown[row]);
        if (!m_numbers.isEmpty())
            numbers.append(m_numbers[row]);
    }
    beginResetModel();
    m_shown = std::move(shown);
    m_numbers = std::move(numbers);
    endResetModel();
}

int StudentListModel::count() const
{
    return m_queue ? m_queue->count() : int(m_shown.size());
}

QString StudentListModel::numberAt(int row) const
{
    // Queue rows are numbered by their position, from 1.
    if (m_queue)
        return QString::number(row + 1);
    return m_numbers.isEmpty() ? QString::number(m_shown[row].number) : m_numbers[row];
}

QString StudentListModel::fieldAt(int row, Student::Field field) const
{
    if (m_queue)
        return m_queue->at(row).value(field);
    return m_students->text(m_shown[row].student, int(field));
}

QString StudentListModel::text(int row, int column) const
{
    const StudentColumn &c = m_columns[column];
    return c.shows == StudentColumn::Shows::Number ? numberAt(row) : fieldAt(row, c.field);
}

StudentListModel::Snapshot StudentListModel::snapshot() const
{
    Snapshot taken;
    taken.m_columns = m_columns;
    // A queue row's number is its position plus 1. Its students are copied into a new table, so
    // later changes to the queue do not reach the snapshot.
    if (m_queue) {
        // A queue changes itself: its students as they stand are copied.
        QList<Student> students;
        students.reserve(m_queue->count());
        for (int row = 0; row < m_queue->count(); ++row) {
            students.append(m_queue->at(row));
            taken.m_shown.append(Shown{row, row + 1});
        }
        taken.m_students = std::make_shared<const StudentTable>(students);
        return taken;
    }
    // Otherwise the snapshot shares the const table by pointer and copies only the row list and
    // numbers.
    taken.m_students = m_students;
    taken.m_shown = m_shown;
    taken.m_numbers = m_numbers;
    return taken;
}

QString StudentListModel::Snapshot::text(int row, int column) const
{
    const StudentColumn &c = m_columns[column];
    const Shown &shown = m_shown[row];
    if (c.shows == StudentColumn::Shows::Number)
        return m_numbers.isEmpty() ? QString::number(shown.number) : m_numbers[row];
    return m_students->text(shown.student, int(c.field));
}

Student StudentListModel::studentAt(int row) const
{
    return m_queue ? m_queue->at(row) : m_students->student(m_shown[row].student);
}

int StudentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int StudentListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant StudentListModel::data(const QModelIndex &index, int role) const
{
    // Rows or columns outside the model give an empty value for every role.
    if (!index.isValid() || index.row() >= count() || index.column() >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return text(index.row(), index.column());
    // Only column 0 carries the accessible name, for example "12345, Budi".
    if (role == Qt::AccessibleTextRole && index.column() == 0)
        return accessibleRowName(index.row());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QString StudentListModel::accessibleRowName(int row) const
{
    QStringList parts;
    for (Student::Field field : {Student::Field::Nis, Student::Field::Nama})
        if (const QString part = fieldAt(row, field); !part.isEmpty())
            parts.append(part);
    // With neither an NIS nor a name, the first cell's text is used instead.
    return parts.isEmpty() ? text(row, 0) : parts.join(QStringLiteral(", "));
}

QVariant StudentListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return caption(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}
