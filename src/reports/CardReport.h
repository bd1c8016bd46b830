#pragma once

#include "reports/engine/Report.h"
#include "students/DaftarMhs.h"

#include <QString>

#include <memory>

namespace reports {

// What every card report is handed before it runs: the students (keys "1".."n",
// in print order) and the side chosen in the print dialog ("Depan", "Belakang"
// or "Depan Belakang"). A report without a list prints no card.
class CardReport : public Report
{
public:
    void setDaftarMhs(std::shared_ptr<const DaftarMhs> list) { m_daftarMhs = std::move(list); }
    std::shared_ptr<const DaftarMhs> daftarMhs() const { return m_daftarMhs; }

    // On the A4 papers "Depan Belakang" lays the cards out in one column.
    void setSide(const QString &side) { m_side = side; }
    const QString &side() const { return m_side; }

    // One card a student.
    int expectedDetails() const override { return m_daftarMhs ? m_daftarMhs->Count() : 0; }

protected:
    CardReport() = default;

private:
    std::shared_ptr<const DaftarMhs> m_daftarMhs;
    QString m_side;
};

} // namespace reports
