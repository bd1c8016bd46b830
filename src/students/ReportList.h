#pragma once

#include <QString>

class QTreeWidget;

// The register's lists in report (details) view: one row per record, whole-row
// selection, grid lines, columns with fixed widths in twips.
namespace ReportList {
void setUp(QTreeWidget *list);
void addColumn(QTreeWidget *list, const QString &caption, int widthTwips);
} // namespace ReportList
