#pragma once

#include "reports/engine/PageSettings.h"
#include "reports/engine/Section.h"

#include <QSizeF>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QWidget;

namespace reports {

class Document;

// Base of every report template. A derived class adds its controls to the
// sections in its constructor (which is also its creation event), overrides the
// event handlers it needs, and is run once:
//
//   auto report = std::make_unique<aclapTemp>();
//   report->setDaftarMhs(list);
//   report->showModal(dialog);       // run + preview (see Presenter.h)
//   // or: const Document &doc = report->run(); doc.writePdf(path);
//
// A run: reportStart(), then fetchData(eof) until it leaves eof true (eof is set
// to true before every call, so a handler that never touches it ends the data;
// without a fetchData handler the Detail is taken once), then reportEnd(). Each
// Detail taken is copied as it stands (captions, visibility, geometry, pictures)
// and placed on the pages across, then down. An exception escaping a handler is
// caught: out of fetchData (or out of taking the Detail) it ends the data and the
// document is not whole (Document::failures()), otherwise the run goes on.
class Report
{
public:
    Report();
    virtual ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    const QString &previewCaption() const { return m_previewCaption; }
    void setPreviewCaption(const QString &caption) { m_previewCaption = caption; }
    // Client area of the preview window in twips (15 per pixel on screen).
    QSizeF previewClientSize() const { return m_previewClientSize; }
    void setPreviewClientSize(float widthTwips, float heightTwips);

    // Width of the printed area from the left margin; refuses negative values.
    float printWidth() const { return m_printWidth; }
    void setPrintWidth(float twips);

    PageSettings &pageSettings() { return m_page; }
    const PageSettings &pageSettings() const { return m_page; }
    PrinterSettings &printer() { return m_printer; }
    const PrinterSettings &printer() const { return m_printer; }

    Section &pageHeader() { return m_pageHeader; }
    Section &detail() { return m_detail; }
    Section &pageFooter() { return m_pageFooter; }
    const Section &pageHeader() const { return m_pageHeader; }
    const Section &detail() const { return m_detail; }
    const Section &pageFooter() const { return m_pageFooter; }

    // Runs the report once; later calls return the same document. Throws when the
    // document cannot be kept (memory runs out). ReportRun takes a run in slices.
    const Document &run();
    bool hasRun() const { return m_ran; }
    // The document of the run (still growing during a ReportRun), or nullptr before
    // it (and for an embedded report).
    const Document *document() const { return m_document.get(); }

    // Runs the report and hands it to the installed presenter (the modal preview
    // window in the program); returns when the presenter is done. A run presenter
    // (Presenter.h) gets the run as it starts and takes it on itself. A failure of the
    // run or of the presenter goes to the installed failure notice (a message box
    // in the program) and never out of here.
    void showModal(QWidget *owner = nullptr);

    // Who the Detail about to be taken is about (a student's NIS and name). It goes
    // with the Detail, so that what the preview tells before printing can name it.
    void setDetailSubject(const QString &subject) { m_detailSubject = subject; }
    // Tells that the Detail about to be taken prints without something it should
    // show: `topic` says what (the same text for every Detail that lacks it), `reason`
    // why for this one. The preview tells a run's notes once, before printing.
    void noteDetail(const QString &topic, const QString &reason);
    // Tells that the Detail about to be taken could not be made whole (memory ran out,
    // a file it needs could not be read): `reason` says why. The document is then not
    // whole (Document::failures()): the preview names the card, and nothing is printed.
    void failDetail(const QString &reason);

    // How many Details a run is expected to take, for a progress bar; -1 when unknown.
    virtual int expectedDetails() const { return -1; }

    // Asked by the preview window before it closes: false keeps it open.
    // closeMode 0 = the window's close box or Esc, 1 = the Close button.
    bool requestClose(int closeMode);

protected:
    // Event handlers; the defaults do nothing.
    virtual void reportStart() {}
    virtual bool hasFetchData() const { return false; }
    virtual void fetchData(bool &eof) { (void)eof; }
    virtual void reportEnd() {}
    virtual void queryClose(int &cancel, int closeMode)
    {
        (void)cancel;
        (void)closeMode;
    }

private:
    friend class DocumentBuilder;
    friend class ReportRun;

    // The document of the run, made empty on first use.
    const Document &newDocument();

    QString m_title;
    QString m_previewCaption;
    QSizeF m_previewClientSize{12840, 6555};
    float m_printWidth = 11430.0f;
    PageSettings m_page;
    PrinterSettings m_printer;
    Section m_pageHeader{QStringLiteral("PageHeader")};
    Section m_detail{QStringLiteral("Detail")};
    Section m_pageFooter{QStringLiteral("PageFooter")};
    bool m_ran = false;
    std::unique_ptr<Document> m_document;
    QString m_detailSubject; // of the Detail about to be taken, and its notes
    std::vector<std::pair<QString, QString>> m_detailNotes;
    std::vector<QString> m_detailFailures;
};

} // namespace reports
