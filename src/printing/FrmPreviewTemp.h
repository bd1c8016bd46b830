#pragma once

#include "printing/CardPrintControls.h"

#include <QDialog>

#include <memory>

class OffThread;
namespace reports {
class Report;
}

// "Preview": the print setup between the print list and the card reports. The
// clerk picks the side, the paper, the margins and the card spacing; the paper
// is stored when chosen, the four numbers when a preview starts (setting.ini,
// section "Form12"), and a choice the file does not take is told with its
// reason. Preview turns the print list into the report's student list and runs
// the report of the side and the paper, once its card pictures are read: they are
// read off the window's thread (a large picture takes long to decode), the window
// answering and the busy cursor showing meanwhile. Preview pressed again meanwhile
// runs the newer request instead; closing the window drops it.
class FrmPreviewTemp : public QDialog
{
    Q_OBJECT
public:
    explicit FrmPreviewTemp(QWidget *owner);
    ~FrmPreviewTemp() override;

    // Shows the dialog modally, owned by `owner`; returns when it is closed.
    static void showDialog(QWidget *owner);
    static const QStringList &papers();

private:
    void buildControls();
    void load();
    // The chosen paper's presets and sides; gives the paper.
    QString applyPaper();
    void CmbKertas_Click();
    void BTampil_Click();
    // Runs the report whose pictures have been read.
    void showReadReport();

    CardPrintControls m_c;
    OffThread *m_pictureReads = nullptr;
    std::unique_ptr<reports::Report> m_report; // made at Preview, run once its pictures are read
};
