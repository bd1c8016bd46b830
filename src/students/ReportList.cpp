/*
 * Sets up Qt tree views as flat report lists: no tree decoration or expansion, single whole-row
 * selection, no editing, and a delegate that draws grid lines. Column widths are given in twips
 * and turned into pixels by Twips::toPixels. The QTreeWidget overload runs the QTreeView one and
 * then clears the columns, which addColumn adds back one at a time. setColumns does the same job
 * for a view backed by StudentListModel, and cardFieldColumns builds the usual card-field column
 * set for it.
 */
#include "students/ReportList.h"

#include "layout/CardCaptions.h"
#include "platform/Twips.h"
#include "students/StudentListModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {
// Grid lines between cells, as the original list control drew them.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base class paints first, so the lines land on top of the cell; save and restore keep
        // the pen change from reaching the next cell painted.
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        // Each cell draws only its bottom and right edges, so neighbouring cells together form a
        // full grid without drawing any line twice.
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Room for the grid line and a little air above and below the text.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 4);
    }
};
} // namespace

namespace ReportList {

void setUp(QTreeView *list)
{
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The delegate is parented to the list, so the list owns it and deletes it.
    list->setItemDelegate(new GridDelegate(list));
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void setUp(QTreeWidget *list)
{
    // The cast picks the QTreeView overload instead of calling this one again; setColumnCount(0)
    // then drops any columns, so addColumn starts from column 0.
    setUp(static_cast<QTreeView *>(list));
    list->setColumnCount(0);
}

void selectFirstRow(QAbstractItemView *list)
{
    const QAbstractItemModel *model = list->model();
    // A view without a model, or with no rows, is left alone.
    if (!model || model->rowCount() == 0)
        return;
    // ClearAndSelect together with Rows replaces any earlier selection with the whole first row
    // and makes its first cell current.
    list->selectionModel()->setCurrentIndex(model->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void setColumns(QTreeView *list, StudentListModel *model, const QList<StudentColumn> &columns)
{
    model->setColumns(columns);
    // Section c takes the width of columns[c], so widths follow the order of the list given.
    for (int c = 0; c < columns.size(); ++c)
        list->header()->resizeSection(c, Twips::toPixels(columns[c].widthTwips));
}

QList<StudentColumn> cardFieldColumns(const QStringList &captions, int nisTwips, int nisnTwips, bool withData1)
{
    using F = Student::Field;
    using C = CardCaptions;
    // captions.value gives an empty caption for a missing index instead of failing; only NIS and
    // nisn widths vary, the others are fixed in twips.
    QList<StudentColumn> columns{
        StudentColumn::of(F::Nis, captions.value(C::Nis), nisTwips),
        StudentColumn::of(F::Nisn, captions.value(C::Nisn), nisnTwips),
        StudentColumn::of(F::Nama, captions.value(C::Nama), 2500),
        StudentColumn::of(F::Ttl, captions.value(C::Ttl), 1500),
        StudentColumn::of(F::Agama, captions.value(C::Agama), 1500),
        StudentColumn::of(F::Kelamin, captions.value(C::Kelamin), 1500),
        StudentColumn::of(F::Alamat, captions.value(C::Alamat), 1000),
        StudentColumn::of(F::Kelas, captions.value(C::Kelas), 1000),
    };
    // data1 is appended last, so the other columns keep their positions whether or not it is
    // there.
    if (withData1)
        columns << StudentColumn::of(F::Data1, captions.value(C::Data1), 1000);
    return columns;
}

void addColumn(QTreeWidget *list, const QString &caption, int widthTwips)
{
    // The new column's index is the old count: a list with 3 columns gains column 3, and the count
    // becomes 4.
    const int column = list->columnCount();
    list->setColumnCount(column + 1);
    list->headerItem()->setText(column, caption);
    list->header()->resizeSection(column, Twips::toPixels(widthTwips));
}

} // namespace ReportList
