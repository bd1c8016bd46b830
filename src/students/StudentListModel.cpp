#include "students/StudentListModel.h"

#include "data/Recordset.h"

#include <numeric>

namespace {
const ListedStudents noStudents = std::make_shared<const QList<Student>>();
} // namespace

StudentListModel::StudentListModel(QObject *parent) : QAbstractTableModel(parent), m_students(noStudents) {}

namespace {
QChar foldAscii(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + ('a' - 'A')) : c;
}

// Whether `haystack` contains `needle`, A-Z matching a-z and nothing else
// folded, as SQLite's LIKE compares.
bool containsFolded(QStringView haystack, QStringView needle)
{
    const qsizetype last = haystack.size() - needle.size();
    for (qsizetype i = 0; i <= last; ++i) {
        qsizetype j = 0;
        while (j < needle.size() && foldAscii(haystack[i + j]) == foldAscii(needle[j]))
            ++j;
        if (j == needle.size())
            return true;
    }
    return false;
}
} // namespace

ListedStudents StudentListModel::read(Recordset &rows)
{
    return std::make_shared<const QList<Student>>(Student::allRows(std::move(rows)));
}

QVector<int> StudentListModel::matching(const QList<Student> &students, const QVector<int> &order,
                                        const QString &keyword)
{
    if (keyword.isEmpty())
        return order;
    // NIS, nisn, nama, ttl and agama.
    constexpr int searched = 5;
    QVector<int> out;
    for (int i : order) {
        const Student &s = students[i];
        for (int c = 0; c < searched; ++c) {
            if (containsFolded(s.valueAt(c), keyword)) {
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
    QVector<int> all(students->size());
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

void StudentListModel::appendStudents(const ListedStudents &students)
{
    if (students->isEmpty())
        return;
    if (m_shown.isEmpty()) {
        setStudents(students);
        return;
    }
    // The rows shown and the new ones in one list, the shown ones keeping their numbers.
    auto joined = std::make_shared<QList<Student>>();
    joined->reserve(m_shown.size() + students->size());
    QVector<Shown> shown;
    shown.reserve(joined->capacity());
    for (const Shown &s : std::as_const(m_shown)) {
        shown.append(Shown{int(joined->size()), s.number});
        joined->append(m_students->at(s.student));
    }
    int number = count() + 1;
    for (const Student &s : *students) {
        shown.append(Shown{int(joined->size()), number++});
        joined->append(s);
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
    return column == 0 ? QString::number(s.number) : m_students->at(s.student).valueAt(column - 1);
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
