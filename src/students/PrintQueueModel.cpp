/*
 * Shows a PrintQueue as a table with a fixed number of columns. The row count comes straight from
 * the queue, and cells are read only when a view asks for them. The queue's change signals are
 * passed on as the model's begin/end notifications, so views stay in step with the list.
 */
#include "students/PrintQueueModel.h"

#include "students/PrintQueue.h"

PrintQueueModel::PrintQueueModel(PrintQueue *queue, QObject *parent) : QAbstractTableModel(parent), m_queue(queue)
{
    connect(queue, &PrintQueue::aboutToAppend, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(queue, &PrintQueue::appended, this, &PrintQueueModel::endInsertRows);
    connect(queue, &PrintQueue::aboutToReset, this, &PrintQueueModel::beginResetModel);
    connect(queue, &PrintQueue::wasReset, this, &PrintQueueModel::endResetModel);
    // The empty reset makes views ask for the row count again, which reads 0 once m_queue, a
    // QPointer, no longer points at the queue.
    connect(queue, &QObject::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

void PrintQueueModel::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    // Every column's header is announced as changed, 0 to columns - 1, even when fewer captions
    // are given.
    emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

int PrintQueueModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gets 0; a queue that is gone also gives 0.
    return parent.isValid() || !m_queue ? 0 : m_queue->count();
}

int PrintQueueModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant PrintQueueModel::data(const QModelIndex &index, int role) const
{
    // A null queue is covered here too, since rowCount() is then 0 and every row fails this check.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columns)
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_queue->at(index.row()).valueAt(index.column());
    return {};
}

QVariant PrintQueueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_captions.value(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}
