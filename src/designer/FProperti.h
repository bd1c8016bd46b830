#pragma once

#include <QDialog>
#include <QPointer>

class CardElement;
class QComboBox;
class QScrollBar;

// "size": the small dialog that sets one label's alignment, height and width,
// opened by a double-click on a field value line (Label9) or a back text line
// (label6). Every change shows on the label at once; there is no cancel. The
// title names the label ("Label9(3)", "Label6(10)"), while the dialog holds the
// label itself through a guarded pointer. "Simpan", Esc and the close box all
// take the label's highlight border away and close the dialog.
//
// Both sliders open at the label's own size (ranges set first, no handler
// run), so opening changes nothing and the first arrow click is one small step.
// The height slider sets value lines only; for a back text line it is off.
class FProperti : public QDialog
{
    Q_OBJECT
public:
    enum class Target { ValueLine, BackLine };

    explicit FProperti(QWidget *owner);

    // Marks the label, presets the controls and shows the dialog modally; returns when it closes.
    static void open(QWidget *owner, CardElement &label, int index, Target kind);

    // Marks the label and presets the controls (open() without showing).
    void setTarget(CardElement &label, int index, Target kind);
    CardElement *target() const { return m_target; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void cmbAlign_Click(int index);
    void HScroll1_Change();
    void HScroll2_Change();
    void CommandButtonW1_Click();
    static void setRange(QScrollBar *bar, int minimum, int maximum);

    QPointer<CardElement> m_target;
    Target m_kind = Target::ValueLine;
    QComboBox *m_cmbAlign = nullptr;
    QScrollBar *m_HScroll1 = nullptr; // height
    QScrollBar *m_HScroll2 = nullptr; // width
    bool m_closing = false;
};
