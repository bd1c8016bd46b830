#pragma once

#include "printing/CardPrintControls.h"

#include <QDialog>

// "Preview": the print setup between the print list and the card reports. The
// clerk picks the side, the paper, the margins and the card spacing; the paper
// is stored when chosen, the four numbers when a preview starts (setting.ini,
// section "Form12"), and a choice the file does not take is told with its
// reason. Preview turns the print list into the report's student list and runs
// the report of the side and the paper.
class FrmPreviewTemp : public QDialog
{
    Q_OBJECT
public:
    explicit FrmPreviewTemp(QWidget *owner);
    ~FrmPreviewTemp() override;

    // Shows the dialog modally, owned by `owner`; returns when it is closed.
    static void showDialog(QWidget *owner);
    // The side chosen in the open dialog; "" when none is open.
    static QString chosenSide();

    static const QStringList &papers();

private:
    void buildControls();
    void load();
    // The chosen paper's presets and sides; gives the paper.
    QString applyPaper();
    void CmbKertas_Click();
    void BTampil_Click();

    CardPrintControls m_c;
};
