/*
 * A two-part report. The constructor stores an A4 portrait page with the front and back reports
 * embedded side by side in one Detail, and reportStart passes this report's student list, side and
 * pictures to both parts before the run. Only for an A4 paper does reportStart replace the stored
 * side margins with the Form12 ones. pictureFiles and queryClose reach the embedded reports
 * through frontPart and backPart, which look them up by name.
 */
#include "reports/aclapTempGanda.h"

#include "platform/Steps.h"
#include "reports/PaperModes.h"
#include "reports/aclapTemp.h"
#include "reports/card_belakangTemp.h"
#include "reports/engine/SubReport.h"

namespace reports {

aclapTempGanda::aclapTempGanda()
{
    setTitle(QStringLiteral("Zelvano"));
    setPreviewCaption(QStringLiteral("Cetak Kartu samping"));
    setPreviewClientSize(12840, 6555);
    setPrintWidth(11430);
    setSide(QStringLiteral("Depan Belakang"));
    PageSettings &page = pageSettings();
    page.setPaperSize(PageSettings::A4);
    page.setPageWidth(11904);
    page.setPageHeight(16836);
    page.setOrientation(PageSettings::Portrait);
    // Stored margins as the card reports' A4 pages: 200 at the top, none at the
    // bottom, and 11904 - 2 x 237 = 11430, the stored printable width.
    page.setTopMargin(200);
    page.setBottomMargin(0);
    page.setLeftMargin(237);
    page.setRightMargin(237);

    detail().setHeight(4410);
    detail().setColumnCount(1);
    detail().addSubReport(QStringLiteral("SubReport1"), 0, 0, 5130, 1710).setReport(std::make_unique<aclapTemp>());
    detail()
        .addSubReport(QStringLiteral("SubReport2"), 5670, 0, 5130, 1710)
        .setReport(std::make_unique<card_belakangTemp>());
}

SubReport &aclapTempGanda::frontPart() const
{
    return detail().subReport(QStringLiteral("SubReport1"));
}

SubReport &aclapTempGanda::backPart() const
{
    return detail().subReport(QStringLiteral("SubReport2"));
}

void aclapTempGanda::reportStart()
{
    auto handOver = [this](SubReport &part) {
        return [this, &part] {
            // A part whose report is missing, or is not a CardReport, makes this step return false
            // and gets nothing.
            auto *embedded = dynamic_cast<CardReport *>(part.report());
            if (!embedded)
                return false;
            embedded->setDaftarMhs(daftarMhs());
            embedded->setSide(side());
            embedded->setReadPictures(readPictures());
            return true;
        };
    };
    QString paper;
    PageSettings &page = pageSettings();
    Steps::runEach({
        handOver(frontPart()),
        handOver(backPart()),
        [&] {
            // The parts hold what was read for them until they have loaded it.
            setReadPictures(nullptr);
            return true;
        },
        [&] {
            paper = PaperModes::setting(QStringLiteral("cmbkertas"));
            return true;
        },
    });
    if (!PaperModes::isA4(paper))
        return; // any other paper keeps the stored page, margins and printable width
    // The print width is recomputed only after both margins are set. For example, 0.5 cm a side
    // gives 283.5 twips each, so the width is 11904 - 567 = 11337.
    Steps::runEach({
        [&] { return page.setLeftMargin(PaperModes::margin(QStringLiteral("textleft"), page.leftMargin())), true; },
        [&] { return page.setRightMargin(PaperModes::margin(QStringLiteral("textright"), page.rightMargin())), true; },
        [&] { return setPrintWidth(page.pageWidth() - (page.leftMargin() + page.rightMargin())), true; },
    });
}

QStringList aclapTempGanda::pictureFiles()
{
    QStringList files;
    // Files come in first-seen order, front part first, with duplicates dropped; a part without a
    // CardReport adds none.
    for (SubReport *part : {&frontPart(), &backPart()})
        if (auto *embedded = dynamic_cast<CardReport *>(part->report()))
            for (const QString &file : embedded->pictureFiles())
                if (!files.contains(file))
                    files << file;
    return files;
}

void aclapTempGanda::queryClose(int &cancel, int closeMode)
{
    (void)cancel;
    (void)closeMode;
    // The close is never cancelled. Once both reports are released, handOver and pictureFiles find
    // no report in either part.
    frontPart().setReport(nullptr);
    backPart().setReport(nullptr);
}

} // namespace reports
