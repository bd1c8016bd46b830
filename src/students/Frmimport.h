#pragma once

#include "students/SheetReader.h"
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
//
// A workbook is read on a thread of its own, so the window keeps painting and
// answering however large the file; meanwhile the progress bar shows how far
// the reading is, the other buttons are disabled and "Tutup" reads "Batal":
// it stops the reading and leaves the list as it was.
class Frmimport : public QDialog
{
    Q_OBJECT
public:
    explicit Frmimport(QWidget *owner = nullptr);
    ~Frmimport() override;

    StudentListModel *rows() const { return m_model; }
    bool importing() const { return m_importing; }
    bool reading() const { return m_reading; }

    // Sets up `lvwlist` with its eleven columns and their headings.
    void SetImportListColumns();
    // The eleven headings of the list and the template, from the card texts.
    QStringList headings() const { return m_headings; }

    // Fills the list from a workbook (what "&Open" does after its dialog); false
    // (and a message shown, the list kept) when the file cannot be read, and
    // false with nothing shown when "Batal" stopped the reading. Returns when
    // the reading is over; the window's messages run meanwhile.
    bool readWorkbook(const QString &path);

    // The workbook's columns read: A the row's "No", B to K the student's fields.
    static constexpr int sheetColumns = 11;

    // Rows stored between pending-message runs while importing.
    static constexpr int rowsPerYield = 1000;
    // How often the progress of a reading is shown, in milliseconds.
    static constexpr int readingProgressMs = 100;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildControls();
    void setBusy(bool busy);
    void setReading(bool reading);
    void showProgress(int done, int total);
    // The NIS column's heading (column B).
    QString nisHeading() const { return m_headings.value(1); }

    void cmdCariFileExcel_Click();
    void cmdImportToAccess_Click();
    void Command2_Click();
    void Command1_Click();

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
    bool m_reading = false;
    SheetReader::Watch *m_watch = nullptr; // the reading under way, while m_reading
};
