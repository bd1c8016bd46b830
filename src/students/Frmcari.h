#pragma once

#include "students/StudentListModel.h"

#include <QWidget>

#include <memory>

class Connection;

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;
class QTreeView;

// "Data Siswa": the register as a list. Narrows it by class, by a keyword typed
// into Text1 or by an exact NIS (Enter), deletes the selected student with the
// photo, opens it in the entry form and exports the rows shown to an .xlsx
// workbook. Modeless, one instance; closing destroys it.
//
// The export takes the rows shown when Export is pressed and writes them on a
// thread of its own, so the window keeps answering and the list can be used
// meanwhile. A progress bar counts the rows written and then read back,
// Export is disabled and "Tutup" reads "Batal": it stops the export, and the
// file chosen stays as it was. Closing the window waits for the export: the
// window says so, tells the export's result when it ends, and then closes. The
// program's end waits for it too.
class Frmcari : public QWidget
{
    Q_OBJECT
public:
    static Frmcari *instance();
    // The ribbon's "Data Siswa": loads when needed, shows modeless without owner, raises.
    static void showForm();

    ~Frmcari() override;

    StudentListModel *rows() const { return m_model; }

    // How often the progress of an export is shown, in milliseconds.
    static constexpr int exportProgressMs = 100;

    // The procedures of the window.
    void LoadAllStudents();
    void SetSearchListColumns();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Frmcari();
    void buildControls();
    void Form_Load();

    // Runs a statement and shows its rows; false when it gave none (or failed).
    bool fill(const QString &sql, const QList<class Value> &params);
    // Every student as last read, for the keyword search as typed; read again
    // when the table may have changed since. False when it cannot be read.
    bool registerIsCurrent();
    // The students and the order of their NIS (indexes into them).
    bool readRegister(ListedStudents *students, QVector<int> *nisOrder);
    void updateTotal();
    int selectedRow() const;

    void cmbkelas_Click();
    void Text1_Change();
    void Text1_KeyPress();
    void Command1_Click();
    void cmdbersih_Click();
    void PushButton2_Click();
    void PushButton1_Click();
    // Back from the entry form Ubah opened: this window on top, on the student's row.
    void backFromEntryForm();
    void Export_Click();
    void Cmdtutup_Click();
    // The export under way: its start with the rows taken, its progress shown, its end told.
    void startExport(const QString &path, StudentListModel::Snapshot rows);
    void setExporting(bool exporting);
    void showExportProgress();
    void exportEnded();
    void waitForExport();

    QComboBox *m_cmbkelas = nullptr;
    QLineEdit *m_Text1 = nullptr;
    QLabel *m_Label1 = nullptr;
    QLabel *m_Label2 = nullptr;
    QTreeView *m_lv1 = nullptr;
    StudentListModel *m_model = nullptr;
    QPushButton *m_Export = nullptr;
    QPushButton *m_Cmdtutup = nullptr;
    QProgressBar *m_ProgressBar1 = nullptr;
    QLabel *m_LabelProgress = nullptr;

    // The export under way, shared with its thread; its thread, while it has not been waited for.
    struct Export;
    std::shared_ptr<Export> m_export;
    std::unique_ptr<QThread> m_exportThread;
    QTimer *m_exportProgress = nullptr;
    bool m_closeAfterExport = false;

    // What the register was read from: the connection, and its count of changes
    // (own and other connections', schema included) at that moment.
    struct Stamp
    {
        std::weak_ptr<Connection> connection;
        QString changes;
    };
    static bool stampNow(Stamp *stamp);
    ListedStudents m_register;
    QVector<int> m_registerByRowId; // indexes of m_register in row-id order
    Stamp m_registerStamp;

    // The entry form Ubah last opened, and the NIS it was opened on.
    QObject *m_entryForm = nullptr;
    QString m_editedNis;
};
