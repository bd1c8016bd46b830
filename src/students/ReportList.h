#pragma once

#include <QList>
#include <QString>

class QAbstractItemView;
class QTreeView;
class QTreeWidget;

// The register's lists in report (details) view: one row per record, whole-row
// selection, grid lines, columns with fixed widths in twips.
namespace ReportList {
void setUp(QTreeView *list);
// A list of items of its own also loses its columns.
void setUp(QTreeWidget *list);
// For a list over a model: the widths of its first columns.
void setColumnWidths(QTreeView *list, const QList<int> &widthsTwips);
void addColumn(QTreeWidget *list, const QString &caption, int widthTwips);
// A list that has just been filled has its first row selected and current, as
// the original's list control did, so buttons acting on "the selected row" act
// at once. Nothing happens to an empty list.
void selectFirstRow(QAbstractItemView *list);
} // namespace ReportList
