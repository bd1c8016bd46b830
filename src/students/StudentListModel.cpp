#include "students/StudentListModel.h"

#include "data/Connection.h"

#include <numeric>

namespace {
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
    Result<StudentTable> table = StudentTable::read(db, sql, params);
    if (!table)
        return Result<ListedStudents>::failure(table);
    return ListedStudents(std::make_shared<const StudentTable>(std::move(*table)));
}

QVector<int> StudentListModel::matching(const StudentTable &students, const QVector<int> &order, const QString &keyword)
{
    if (keyword.isEmpty())
        return order;
    // Half a surrogate pair is in no stored text.
    if (!keyword.isValidUtf16())
        return {};
    const QByteArray needle = keyword.toUtf8();
    // NIS, nisn, nama, ttl and agama.
    constexpr int searched = 5;
    QVector<int> out;
    for (int i : order) {
        for (int c = 0; c < searched; ++c) {
            if (containsFolded(students.utf8(i, c), needle)) {
                out.append(i);
                break;
            }
        }
    }
    return out;
}

void StudentListModel::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

void StudentListModel::setStudents(ListedStudents students)
{
    QVector<int> all(qsizetype(students->size()));
    std::iota(all.begin(), all.end(), 0);
    setStudents(std::move(students), std::move(all));
}

void StudentListModel::setStudents(ListedStudents students, QVector<int> indexes)
{
    beginResetModel();
    m_students = std::move(students);
    m_shown.clear();
    m_shown.reserve(indexes.size());
    int number = 1;
    for (int i : indexes)
        m_shown.append(Shown{i, number++});
    endResetModel();
}

void StudentListModel::appendStudents(const ListedStudents &students, const QVector<int> &indexes)
{
    if (indexes.isEmpty())
        return;
    if (m_shown.isEmpty()) {
        setStudents(students, indexes);
        return;
    }
    // The rows shown and the new ones in one table, the shown ones keeping their numbers.
    auto joined = std::make_shared<StudentTable>();
    joined->reserve(int(m_shown.size() + indexes.size()));
    QVector<Shown> shown;
    shown.reserve(m_shown.size() + indexes.size());
    for (const Shown &s : std::as_const(m_shown)) {
        shown.append(Shown{joined->size(), s.number});
        joined->append(*m_students, s.student);
    }
    int number = count() + 1;
    for (int i : indexes) {
        shown.append(Shown{joined->size(), number++});
        joined->append(*students, i);
    }
    beginInsertRows(QModelIndex(), count(), int(shown.size()) - 1);
    m_students = std::move(joined);
    m_shown = std::move(shown);
    endInsertRows();
}

void StudentListModel::clear()
{
    setStudents(noStudents, {});
}

void StudentListModel::removeRowAt(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_shown.removeAt(row);
    endRemoveRows();
}

QString StudentListModel::cell(int row, int column) const
{
    const Shown &s = m_shown[row];
    return column == 0 ? QString::number(s.number) : m_students->text(s.student, column - 1);
}

StudentListModel::Row StudentListModel::rowAt(int row) const
{
    Row out;
    for (int c = 0; c < columns; ++c)
        out[size_t(c)] = cell(row, c);
    return out;
}

int StudentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int StudentListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant StudentListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || index.column() >= columns)
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant StudentListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_captions.value(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}
