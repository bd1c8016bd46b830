#pragma once

#include "reports/engine/Placement.h"

#include <functional>
#include <memory>
#include <optional>

// The run of a report and the laying out of its Details (not part of the interface).
namespace reports {

class Document;
class DocumentStore;
class Report;

class DocumentBuilder
{
public:
    explicit DocumentBuilder(Report &report);
    ~DocumentBuilder();

    std::unique_ptr<Document> build();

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
    End place(Report &report, const Cell &cell, const QRectF &clip, int subReport, const PageGeometry &geometry);

    Report &m_report;
    std::unique_ptr<Document> m_document;
    DocumentStore *m_store = nullptr;
    std::optional<PageGeometry> m_geometry;
    std::optional<DetailFlow> m_flow;
};

} // namespace reports
