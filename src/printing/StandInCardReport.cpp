/*
 * Lays out one placeholder card section from the request: a framed picture plus report-name, NIS
 * and name labels. Each fetch then fills the NIS and name from the request's student list, one
 * student per call.
 */
#include "printing/StandInCardReport.h"

#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "students/DaftarMhs.h"

StandInCardReport::StandInCardReport(CardPrintRequest request) : m_request(std::move(request))
{
    setTitle(QStringLiteral("Zelvano"));
    setPreviewCaption(QStringLiteral("Cetak Kartu Double"));
    // A report name ending in "IdCard" gives a page exactly one card in size; any other name gives
    // an A4 page with margins.
    const bool oneCard = m_request.reportName.endsWith(QLatin1String("IdCard"));
    const float cardWidth = oneCard ? 4870 : 4950;
    const float cardHeight = oneCard ? 3060 : 3199;
    if (oneCard) {
        pageSettings().setPaperSize(256);
        pageSettings().setPageWidth(4870);
        pageSettings().setPageHeight(3060);
        setPrintWidth(4870);
        detail().setHeight(3060);
    } else {
        pageSettings().setPaperSize(9);
        pageSettings().setPageWidth(11904);
        pageSettings().setPageHeight(16833);
        pageSettings().setTopMargin(200);
        pageSettings().setLeftMargin(237);
        pageSettings().setRightMargin(237);
        setPrintWidth(11430);
        detail().setHeight(3270);
        // Two 4950-wide cells fit in the 11430 print width, so single sides go two across.
        detail().setColumnCount(m_request.side == QLatin1String("Depan Belakang") ? 1 : 2);
    }
    reports::Image &frame = detail().addImage(QStringLiteral("front"), 0, 0, cardWidth, cardHeight);
    frame.setOutlineStyle(1);
    reports::Label &name = detail().addLabel(QStringLiteral("Report"), 200, 200, cardWidth - 400, 400);
    name.setCaption(m_request.reportName + QStringLiteral(" (") + m_request.side + QLatin1Char(')'));
    detail().addLabel(QStringLiteral("Nis"), 200, 900, cardWidth - 400, 400);
    detail().addLabel(QStringLiteral("Nama"), 200, 1400, cardWidth - 400, 800);
}

void StandInCardReport::fetchData(bool &eof)
{
    ++m_counter;
    // The counter is raised before the check, so students are asked for by the keys "1" to
    // Count(). Past Count(), or with no list, eof is left untouched.
    if (!m_request.students || m_request.students->Count() < m_counter)
        return;
    eof = false;
    const std::shared_ptr<mahasiswa> student = m_request.students->Item(QString::number(m_counter));
    detail().label(QStringLiteral("Nis")).setCaption(student ? student->nis() : QString());
    detail().label(QStringLiteral("Nama")).setCaption(student ? student->nama() : QString());
}
