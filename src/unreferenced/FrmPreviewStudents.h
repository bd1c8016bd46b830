#pragma once

#include "printing/CardPrintControls.h"
#include "students/Student.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;

// "Preview" straight from the student table, without the print list: the
// cards of one NIS (FrmPreviewNis) or of every student (FrmPreviewAll). The
// clerk picks the side, the paper, the margins and the card spacing; the paper
// is stored when picked, the four numbers when a preview starts (setting.ini,
// section "Form12"). Preview queries the table afresh, stages the rows, turns
// them into the report's student list and runs the card report of the side.
class FrmPreviewStudents : public QDialog
{
    Q_OBJECT
public:
    enum class Mode {
        ByNis, // FrmPreviewNis: the rows of the NIS chosen in CmbNIS; front, back or both side by side
        All,   // FrmPreviewAll: every row, ordered by NIS; front or back
    };

    FrmPreviewStudents(Mode mode, QWidget *owner);

    Mode mode() const { return m_mode; }

    // The card report a side prints with: aclapTemp, card_belakangTemp or
    // aclapTempGanda whatever the paper; "" when the side prints nothing.
    static QString reportFor(Mode mode, const QString &side);

    // The students the last preview staged, in query order. They stay until the next preview.
    const QList<Student> &stagedRows() const { return m_Lv1; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void load();
    void CmbKertas_Click();
    void BTampil_Click();

    const Mode m_mode;
    CardPrintControls m_c;
    QComboBox *m_CmbNIS = nullptr;
    QList<Student> m_Lv1;
    bool m_centred = false;
};
