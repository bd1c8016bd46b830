#include "students/StudentListView.h"

void StudentListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (hasFocus()) {
        QTreeView::currentChanged(current, previous);
        return;
    }
    // The tree's own step would announce the row; what it draws differently,
    // the rows of the old and the new current index, is drawn again here.
    QAbstractItemView::currentChanged(current, previous);
    viewport()->update();
}
