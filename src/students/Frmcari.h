#pragma once

#include "students/StudentListModel.h"

#include <QWidget>

#include <memory>

class Connection;

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

// "Data Siswa": the register as a list. Narrows it by class, by a keyword typed
// into Text1 or by an exact NIS (Enter), deletes the selected student with the
// photo, opens it in the entry form and exports the rows shown to an .xlsx
// workbook. Modeless, one instance; closing destroys it.
class Frmcari : public QWidget
{
    Q_OBJECT
public:
    static Frmcari *instance();
    // The ribbon's "Data Siswa": loads when needed, shows modeless without owner, raises.
    static void showForm();

    ~Frmcari() override;

    StudentListModel *rows() const { return m_model; }

    // The procedures of the window.
    void LoadAllStudents();
    void SetSearchListColumns();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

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

    QComboBox *m_cmbkelas = nullptr;
    QLineEdit *m_Text1 = nullptr;
    QLabel *m_Label1 = nullptr;
    QLabel *m_Label2 = nullptr;
    QTreeView *m_lv1 = nullptr;
    StudentListModel *m_model = nullptr;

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
