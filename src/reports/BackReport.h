#pragma once

#include "reports/CardSideReport.h"

#include <QString>

namespace reports {

// The card back: the back background `front`, the extra picture `image1` and the
// twelve text lines `Label1`..`Label12`, laid out from the stored layout and card
// texts. Every back is the same; one is printed per student of the list, whose
// values are not read. A template adds its stored page and its paper set-up.
//
//   card_belakangTemp report;                 // or card_belakangTempIdCard
//   report.setDaftarMhs(list);                // keys "1".."n"
//   report.setSide(QStringLiteral("Belakang"));
//   report.showModal(dialog);                 // or: report.run().writePdf(path)
class BackReport : public CardSideReport
{
public:
    ~BackReport() override;

    const QString &backBackgroundName() const { return m_backBackgroundName; }

    // The start-up's layout procedures. Each stops at its first failure and returns
    // false; what was set before the failure stays. Ambildata reads each background
    // name on its own, so an unreadable front name leaves the back name alone.
    bool Ambildata() override;
    bool BukaUkuran1();

protected:
    BackReport();

    std::vector<PictureUse> pictureUses() const override;
    std::vector<Steps::Step> layoutSteps() override;
    void fetchData(bool &eof) override;

private:
    void labelHeightsToCardEdge();

    QString m_backBackgroundName;
};

} // namespace reports
