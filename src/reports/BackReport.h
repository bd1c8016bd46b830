#pragma once

#include "reports/CardReport.h"

#include <QString>

#include <memory>

namespace imaging {
class stdPicEx2;
}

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
class BackReport : public CardReport
{
public:
    ~BackReport() override;

    // Values the start-up keeps for the run (read by tests).
    const QString &frontBackgroundName() const { return m_frontBackgroundName; }
    const QString &backBackgroundName() const { return m_backBackgroundName; }
    int recordCounter() const { return m_recordCounter; }

    // The start-up's layout procedures. Each stops at its first failure and returns
    // false; what was set before the failure stays. Ambildata reads each background
    // name on its own, so an unreadable front name leaves the back name alone.
    bool Ambildata();
    bool BukaUkuran1();

protected:
    BackReport();

    void reportStart() override;
    bool hasFetchData() const override { return true; }
    void fetchData(bool &eof) override;
    void reportEnd() override;

    // The template's page for its paper; runs after the pictures are loaded.
    virtual void setUpPage() = 0;

private:
    void loadPictures();
    void labelHeightsToCardEdge();

    std::unique_ptr<imaging::stdPicEx2> m_pictureLoader;
    QString m_frontBackgroundName;
    QString m_backBackgroundName;
    qint32 m_recordCounter = 0;
};

} // namespace reports
