#pragma once

#include "students/PrintListService.h"

// The default service: the rows live here, the print-setup request does nothing.
class MemoryPrintList : public PrintListService
{
public:
    struct Row
    {
        QString nis;
        QStringList subItems;
    };

    void clearPrintList() override;
    void addPrintListRow(const QString &nis, const QStringList &subItems) override;
    void showPrintSetup(QWidget *owner) override;

    const QList<Row> &rows() const { return m_rows; }

private:
    QList<Row> m_rows;
};
