#pragma once

#include "reports/engine/Placement.h"

#include <functional>
#include <memory>
#include <optional>

// The run of a report and the laying out of its Details (not part of the interface:
// ReportRun.h drives it).
namespace reports {

class Document;
class DocumentStore;
class Report;

class DocumentBuilder
{
public:
    // Lays the report's Details out into `document`, which must be new and empty.
    DocumentBuilder(Report &report, Document &document);
    ~DocumentBuilder();

    // Report start.
    void start();
    // One fetch and the Detail it gives; false when the data ended.
    bool takeNext();
    // Report end; every page of the document is then final.
    void end();

    // The event protocol of one run; onDetail is called for each Detail taken.
    static void runEvents(Report &report, const std::function<void()> &onDetail);

private:
    struct End
    {
        int page;
        double y;
    };

    void freeze();
    void takeDetail();
    // takeDetail(), a failure of it ending the data; false then.
    bool guardedDetail();
    void failRest(const QString &why);
    void publish(bool final);
    End place(Report &report, const Cell &cell, const QRectF &clip, int subReport, const PageGeometry &geometry);

    Report &m_report;
    Document &m_document;
    DocumentStore *m_store = nullptr;
    std::optional<PageGeometry> m_geometry;
    std::optional<DetailFlow> m_flow;
    size_t m_published = 0; // placements already sorted into pages
};

} // namespace reports
