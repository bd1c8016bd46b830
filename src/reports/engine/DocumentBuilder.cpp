#include "reports/engine/DocumentBuilder.h"

#include "reports/engine/Document.h"
#include "reports/engine/DocumentStore.h"
#include "reports/engine/Report.h"
#include "reports/engine/SubReport.h"

#include <algorithm>

namespace reports {

namespace {
// Runs an event handler; whatever it throws stays here. Returns false when it threw.
template <class F> bool guarded(F &&handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        return false;
    }
}
} // namespace

DocumentBuilder::DocumentBuilder(Report &report) : m_report(report) {}

DocumentBuilder::~DocumentBuilder() = default;

void DocumentBuilder::runEvents(Report &report, const std::function<void()> &onDetail)
{
    report.m_ran = true;
    guarded([&] { report.reportStart(); });
    if (report.hasFetchData()) {
        for (;;) {
            bool eof = true; // a handler that never sets it ends the data
            if (!guarded([&] { report.fetchData(eof); }) || eof)
                break;
            onDetail();
        }
    } else {
        onDetail();
    }
    guarded([&] { report.reportEnd(); });
}

std::unique_ptr<Document> DocumentBuilder::build()
{
    m_document.reset(new Document);
    m_document->m_store = std::make_unique<DocumentStore>();
    m_store = m_document->m_store.get();
    runEvents(m_report, [this] { takeDetail(); });
    if (!m_geometry)
        freeze();

    Document &doc = *m_document;
    doc.m_title = m_report.title();
    doc.m_pageSize = QSizeF(m_geometry->pageWidth, m_geometry->pageHeight);
    doc.m_paperSize = m_report.pageSettings().paperSize();
    int lastPage = 0;
    for (const Placement &p : m_store->placements)
        lastPage = std::max(lastPage, p.page);
    doc.m_pageCount = lastPage + 1;
    doc.m_pages.assign(size_t(doc.m_pageCount), {});
    for (size_t i = 0; i < m_store->placements.size(); ++i)
        doc.m_pages[size_t(m_store->placements[i].page)].push_back(int(i));
    return std::move(m_document);
}

void DocumentBuilder::freeze()
{
    m_geometry = PageGeometry::of(m_report);
    m_flow.emplace(*m_geometry);
}

void DocumentBuilder::takeDetail()
{
    if (!m_geometry)
        freeze();
    const Cell cell = m_flow->next();
    const End end = place(m_report, cell, cell.rect, -1, *m_geometry);
    if (end.page > cell.page || end.y > cell.rect.bottom() + 1e-3)
        m_flow->continueBelow(end.page, end.y);
}

DocumentBuilder::End DocumentBuilder::place(Report &report, const Cell &cell, const QRectF &clip, int subReport,
                                            const PageGeometry &geometry)
{
    Placement placement = m_store->write(report.detail().controls());
    placement.page = cell.page;
    placement.origin = cell.rect.topLeft();
    placement.clip = clip;
    placement.subReport = subReport;
    m_store->placements.push_back(placement);

    End end{cell.page, cell.rect.bottom()};
    for (const auto &control : report.detail().controls()) {
        if (control->kind() != Control::Kind::SubReport || !control->visible())
            continue;
        auto &sub = static_cast<SubReport &>(*control);
        Report *embedded = sub.report();
        if (!embedded || embedded->hasRun())
            continue;
        const int subName = m_store->nameIndex(sub.name());
        const double left = cell.rect.left() + sub.left();
        const QRectF band(left, 0, std::max(0.0f, sub.width()), geometry.pageHeight);
        std::optional<PageGeometry> inner;
        std::optional<DetailFlow> flow;
        runEvents(*embedded, [&] {
            if (!inner) { // the embedded report's Detail as its start left it
                inner = geometry;
                inner->leftMargin = left;
                inner->printWidth = sub.width();
                inner->columns = embedded->detail().columnCount();
                inner->columnSpacing = embedded->detail().columnSpacing();
                inner->detailHeight = embedded->detail().height();
                flow.emplace(*inner, cell.page, cell.rect.top() + sub.top());
            }
            const Cell innerCell = flow->next();
            const QRectF innerClip = innerCell.rect.intersected(QRectF(band.left(), innerCell.rect.top(),
                                                                       band.width(), innerCell.rect.height()));
            const End innerEnd = place(*embedded, innerCell, innerClip, subName, *inner);
            if (innerEnd.page > innerCell.page || innerEnd.y > innerCell.rect.bottom() + 1e-3)
                flow->continueBelow(innerEnd.page, innerEnd.y);
        });
        if (flow && (flow->endPage() > end.page || (flow->endPage() == end.page && flow->endY() > end.y)))
            end = End{flow->endPage(), flow->endY()};
    }
    return end;
}

} // namespace reports
