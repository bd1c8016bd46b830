#pragma once

#include "students/StudentListModel.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeView;

// "Import File Excel": writes the import template (row 1 = the eleven headings),
// reads a workbook's student rows into the import list `lvwlist` and stores
// them in `tblanggota` in one transaction, with status "0". Shown modally by the
// main window; loaded afresh each time.
//
// A row the import cannot store (a NIS of blanks only, one already stored or
// earlier in the list, one the database refuses) is not stored and is told by
// its NIS; the other rows are stored. So is a row holding a formula whose
// workbook saved no result: it is told with its sheet row and the reason. Those rows stay in the list afterwards;
// the stored ones leave it. While the import runs, the buttons are disabled,
// the window does not close, and a progress bar counts the rows.
class Frmimport : public QDialog
{
    Q_OBJECT
public:
    explicit Frmimport(QWidget *owner = nullptr);
    ~Frmimport() override;

    StudentListModel *rows() const { return m_model; }
    bool importing() const { return m_importing; }

    // Sets up `lvwlist` with its eleven columns and their headings.
    void SetImportListColumns();
    // The eleven headings of the list and the template, from the card texts.
    QStringList headings() const { return m_headings; }

    // Fills the list from a workbook (what "&Open" does after its dialog); false
    // (and a message shown, the list kept) when the file cannot be read.
    bool readWorkbook(const QString &path);

    // The workbook's columns read: A the row's "No", B to K the student's fields.
    static constexpr int sheetColumns = 11;

    // Rows stored between pending-message runs while importing.
    static constexpr int rowsPerYield = 1000;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildControls();
    void setBusy(bool busy);
    void showProgress(int done, int total);
    // The NIS column's heading (column B).
    QString nisHeading() const { return m_headings.value(1); }
    // Why a row whose formulas in `columns` have no saved result is not stored; "" when none counts.
    QString unvaluedProblem(const QList<int> &columns) const;

    void cmdCariFileExcel_Click();
    void cmdImportToAccess_Click();
    void Command2_Click();

    QLineEdit *m_Textpath = nullptr;
    QPushButton *m_cmdCariFileExcel = nullptr;
    QPushButton *m_cmdImportToAccess = nullptr;
    QPushButton *m_Command2 = nullptr;
    QPushButton *m_Command1 = nullptr;
    QProgressBar *m_ProgressBar1 = nullptr;
    QLabel *m_LabelProgress = nullptr;
    QTreeView *m_lvwlist = nullptr;
    StudentListModel *m_model = nullptr;
    QVector<int> m_sheetRows; // per list row: its row number in the workbook
    QStringList m_problems;   // per list row: why it cannot be stored, "" when it can
    QStringList m_headings;
    bool m_importing = false;
};
