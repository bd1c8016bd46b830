#pragma once

#include <QTreeView>

// A list of students as the register's windows show them. Its current row
// changes while the keyboard is elsewhere (a search typed in a box beside it,
// a button that moves rows between lists), and Qt's list announces each such
// change to a screen reader as if the row had taken the focus, so the reader
// leaves the box or button the clerk is on. This list announces its current
// row only while it has the keyboard itself.
class StudentListView : public QTreeView
{
    Q_OBJECT
public:
    using QTreeView::QTreeView;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
};
