#pragma once

#include <QList>
#include <QString>

class QAbstractItemView;
class QTreeView;
class QTreeWidget;
class StudentListModel;
struct StudentColumn;

// The register's lists in report (details) view: one row per record, whole-row
// selection, grid lines, columns with fixed widths in twips.
namespace ReportList {
void setUp(QTreeView *list);
// A list of items of its own also loses its columns.
void setUp(QTreeWidget *list);
// A student list's columns as its window describes them: what each shows and
// its caption to the model, its width to the list.
void setColumns(QTreeView *list, StudentListModel *model, const QList<StudentColumn> &columns);
// The card-text fields as the lists show them, NIS to alamat, kelas, and data1
// unless left out: `captions` are the nine card-text captions in field order
// (CardCaptions::all()); NIS and nisn take the widths given, the others the
// widths every list gives them.
QList<StudentColumn> cardFieldColumns(const QStringList &captions, int nisTwips, int nisnTwips, bool withData1 = true);
void addColumn(QTreeWidget *list, const QString &caption, int widthTwips);
// A list that has just been filled has its first row selected and current, as
// the original's list control did, so buttons acting on "the selected row" act
// at once. Nothing happens to an empty list.
void selectFirstRow(QAbstractItemView *list);
} // namespace ReportList
