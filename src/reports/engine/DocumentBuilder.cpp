#include "reports/engine/DocumentBuilder.h"

#include "reports/engine/Barcode.h"
#include "reports/engine/Code128.h"
#include "reports/engine/CodeGrid.h"
#include "reports/engine/Document.h"
#include "reports/engine/DocumentStore.h"
#include "reports/engine/Image.h"
#include "reports/engine/QrCode.h"
#include "reports/engine/Report.h"
#include "reports/engine/SubReport.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <new>

namespace reports {

namespace {
// Runs an event handler; whatever it throws stays here. Returns false when it threw,
// with what it threw in words in `why` when given.
template <class F> bool guarded(F &&handler, QString *why = nullptr)
{
    try {
        handler();
        return true;
    } catch (const std::bad_alloc &) {
        if (why)
            *why = QStringLiteral("memori tidak cukup");
    } catch (const std::exception &e) {
        if (why)
            *why = QString::fromLocal8Bit(e.what());
    } catch (...) {
        if (why)
            *why = QStringLiteral("kesalahan yang tidak dikenal");
    }
    return false;
}
// Of the codes a Detail shows, the one that needs the finest printer: the span and
// the number of its modules, and the dots a module needs. A bar code whose value
// cannot be encoded (too long, or not Latin-1) draws nothing: no modules. A box
// with no width or no height left for its code (its stored size is less than the
// margins the layout takes off) draws nothing either: no span.
void measureCodes(const std::vector<std::unique_ptr<Control>> &controls, Placement &placement)
{
    double neededDpi = 0;
    for (const auto &control : controls) {
        if (!control->visible())
            continue;
        float span = std::min(control->width(), control->height());
        int modules = 0;
        int dots = 0;
        if (control->kind() == Control::Kind::Barcode) {
            const QString &value = static_cast<const Barcode &>(*control).caption();
            if (value.isEmpty())
                continue;
            span = control->height() > 0 ? control->width() : 0;
            modules = Code128::modules(value);
            dots = CodeGrid::barDots;
        } else if (control->kind() == Control::Kind::Image) {
            const QImage &picture = static_cast<const Image &>(*control).picture();
            if (!QrCode::isSymbol(picture))
                continue;
            modules = picture.width();
            dots = CodeGrid::qrDots;
        } else {
            continue;
        }
        const double module = span > 0 ? CodeGrid::printedModule(span, modules) : 0;
        const double needed = module > 0 ? dots / module : std::numeric_limits<double>::infinity();
        if (needed > neededDpi) {
            neededDpi = needed;
            placement.codeSpan = std::max(0.0f, span);
            placement.codeModules = modules;
            placement.codeDots = dots;
        }
    }
}
} // namespace

DocumentBuilder::DocumentBuilder(Report &report, Document &document) : m_report(report), m_document(document)
{
    m_document.m_store = std::make_unique<DocumentStore>();
    m_store = m_document.m_store.get();
    m_document.m_title = m_report.title();
}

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

void DocumentBuilder::start()
{
    m_report.m_ran = true;
    guarded([&] { m_report.reportStart(); });
    if (!m_report.hasFetchData()) // the Detail is taken once
        guardedDetail();
}

bool DocumentBuilder::takeNext()
{
    if (!m_report.hasFetchData())
        return false;
    bool eof = true; // a handler that never sets it ends the data
    QString why;
    if (!guarded([&] { m_report.fetchData(eof); }, &why)) {
        failRest(why);
        return false;
    }
    return !eof && guardedDetail();
}

bool DocumentBuilder::guardedDetail()
{
    QString why;
    if (guarded([&] { takeDetail(); }, &why))
        return true;
    failRest(why);
    return false;
}

// The data ends here, short of the cards still to come: the document says so.
void DocumentBuilder::failRest(const QString &why)
{
    m_report.m_detailNotes.clear();
    m_report.m_detailFailures.clear();
    const QString next = QStringLiteral("kartu ke-%1 dan seterusnya").arg(m_store->placements.size() + 1);
    m_report.m_detailSubject.clear();
    m_document.m_failures.push_back(
        {-1, next, QStringLiteral("pembuatan kartu terhenti (%1)").arg(why.isEmpty() ? QStringLiteral("?") : why)});
}

void DocumentBuilder::end()
{
    guarded([&] { m_report.reportEnd(); });
    if (!m_geometry)
        freeze();
    m_document.m_title = m_report.title();
    m_document.m_paperSize = m_report.pageSettings().paperSize();
    publish(true);
}

// Sorts the new placements into their pages. Details are placed in page order, so
// every page before the last one holding a Detail is final.
void DocumentBuilder::publish(bool final)
{
    Document &doc = m_document;
    for (; m_published < m_store->placements.size(); ++m_published) {
        const size_t page = size_t(m_store->placements[m_published].page);
        if (doc.m_pages.size() <= page)
            doc.m_pages.resize(page + 1);
        doc.m_pages[page].push_back(int(m_published));
    }
    if (final) {
        if (doc.m_pages.empty())
            doc.m_pages.resize(1);
        doc.m_pageCount = int(doc.m_pages.size());
        doc.m_complete = true;
    } else {
        doc.m_pageCount = std::max(0, int(doc.m_pages.size()) - 1);
    }
}

void DocumentBuilder::freeze()
{
    m_geometry = PageGeometry::of(m_report);
    m_flow.emplace(*m_geometry);
    m_document.m_pageSize = QSizeF(m_geometry->pageWidth, m_geometry->pageHeight);
    m_document.m_paperSize = m_report.pageSettings().paperSize();
}

void DocumentBuilder::takeDetail()
{
    if (!m_geometry)
        freeze();
    const Cell cell = m_flow->next();
    const End end = place(m_report, cell, cell.rect, -1, *m_geometry);
    if (end.page > cell.page || end.y > cell.rect.bottom() + 1e-3)
        m_flow->continueBelow(end.page, end.y);
    publish(false);
}

DocumentBuilder::End DocumentBuilder::place(Report &report, const Cell &cell, const QRectF &clip, int subReport,
                                            const PageGeometry &geometry)
{
    Placement placement = m_store->write(report.detail().controls());
    placement.page = cell.page;
    placement.origin = cell.rect.topLeft();
    placement.clip = clip;
    placement.subReport = subReport;
    placement.printableBottom = report.detail().printableBottom();
    measureCodes(report.detail().controls(), placement);
    if (!report.m_detailSubject.isEmpty())
        placement.subject = m_store->nameIndex(report.m_detailSubject);
    const int instance = int(m_store->placements.size());
    m_store->placements.push_back(placement);
    for (auto &[topic, reason] : report.m_detailNotes)
        m_document.m_notes.push_back({instance, topic, reason});
    report.m_detailNotes.clear();
    for (const QString &reason : report.m_detailFailures)
        m_document.m_failures.push_back({instance,
                                         report.m_detailSubject.isEmpty()
                                             ? QStringLiteral("kartu ke-%1").arg(instance + 1)
                                             : report.m_detailSubject,
                                         reason});
    report.m_detailFailures.clear();
    report.m_detailSubject.clear();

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
                inner->detailHeight = embedded->detail().height();
                flow.emplace(*inner, cell.page, cell.rect.top() + sub.top());
            }
            const Cell innerCell = flow->next();
            const QRectF innerClip = innerCell.rect.intersected(
                QRectF(band.left(), innerCell.rect.top(), band.width(), innerCell.rect.height()));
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
