#pragma once

#include "students/StudentRows.h"

#include <QWidget>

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
    static bool isLoaded();
    // The ribbon's "Data Siswa": loads when needed, shows modeless without owner, raises.
    static void showForm();

    ~Frmcari() override;

    StudentRowsModel *rows() const { return m_model; }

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
    void updateTotal();
    QStringList selectedValues() const;
    int selectedRow() const;

    void cmbkelas_Click();
    void Text1_Change();
    void Text1_Enter();
    void Command1_Click();
    void cmdbersih_Click();
    void PushButton2_Click();
    void PushButton1_Click();
    void Export_Click();

    QComboBox *m_cmbkelas = nullptr;
    QLineEdit *m_Text1 = nullptr;
    QLabel *m_Label1 = nullptr;
    QLabel *m_Label2 = nullptr;
    QTreeView *m_lv1 = nullptr;
    StudentRowsModel *m_model = nullptr;
};
