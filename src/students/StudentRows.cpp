/*
 * Holds student rows as fixed arrays of eleven texts copied out of a recordset. readRows walks the
 * recordset from its current row to its end, puts a running number in column 0 and the display
 * text of fields 1 to 10 in the other columns. setFromRecordset replaces every row, numbered from
 * 1. appendFromRecordset adds rows numbered after those held, with an insert notification. Views
 * read cells and captions straight from the stored arrays.
 */
#include "students/StudentRows.h"

#include "data/Recordset.h"

StudentRowsModel::StudentRowsModel(QObject *parent) : QAbstractTableModel(parent) {}

void StudentRowsModel::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    // All eleven headers are reported changed even when fewer captions are given. A caption that
    // is missing reads as empty through value().
    emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

QVector<StudentRowsModel::Row> StudentRowsModel::readRows(Recordset &rows, int firstNumber) const
{
    QVector<Row> out;
    out.reserve(rows.recordCount());
    int number = firstNumber;
    // The recordset is used up: it is left at its end.
    for (; !rows.eof(); rows.moveNext()) {
        Row row;
        row[0] = QString::number(number++);
        // Positions 1 to 10 of a table row; position 0 is the row id.
        for (int c = 1; c < columns; ++c) {
            const Result<Value> v = rows.field(c);
            // A field that cannot be read leaves its cell empty instead of stopping the row.
            if (v)
                row[size_t(c)] = v->displayText();
        }
        out.append(std::move(row));
    }
    return out;
}

void StudentRowsModel::setFromRecordset(Recordset &rows)
{
    setRows(readRows(rows, 1));
}

void StudentRowsModel::appendFromRecordset(Recordset &rows)
{
    // With 5 rows held, the appended rows start at number 6. An empty recordset adds nothing and
    // sends no notification.
    QVector<Row> more = readRows(rows, count() + 1);
    if (more.isEmpty())
        return;
    beginInsertRows(QModelIndex(), count(), count() + int(more.size()) - 1);
    m_rows += more;
    endInsertRows();
}

void StudentRowsModel::setRows(QVector<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void StudentRowsModel::clear()
{
    setRows({});
}

void StudentRowsModel::removeRowAt(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

int StudentRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int StudentRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant StudentRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_rows[index.row()][size_t(index.column())];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant StudentRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_captions.value(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}
