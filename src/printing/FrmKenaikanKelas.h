#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Student;

// "Custome Print": the clerk picks unprinted students (candidates, `Lv1`) into
// the print list (`lv2`), previews them through the print setup and marks them
// printed. The print list is the program's one queue of students to print: the
// entry form and the print-by-class dialog fill it too, through printList().
//
// The form is loaded once and stays loaded (hidden when another window touched
// the print list first) until it is closed; loading reopens the database and
// lists the candidates, with an empty print list.
class FrmKenaikanKelas : public QDialog
{
    Q_OBJECT
public:
    // The loaded form; loads it hidden when it is not.
    static FrmKenaikanKelas *printList();
    static bool isLoaded();
    // Shows the form modally, owned by `owner` (loads it when needed).
    static void showForm(QWidget *owner);

    // What Preview opens; by default the print setup dialog, modal, owned by `owner`.
    static void setPrintSetupOpener(std::function<void(QWidget *owner)> opener);
    static void openPrintSetup(QWidget *owner);
    // What "Data sudah Cetak" opens (the printed-cards list, modal).
    static void setPrintedListOpener(std::function<void(QWidget *owner)> opener);

    // The print list: item text NIS, sub-items 1..9 = nisn nama ttl agama
    // kelamin alamat kelas data1 kelas2. Rows 1..count in print order.
    void clearPrintList();
    void addPrintListRow(const QString &nis, const QStringList &subItems);
    int printListCount() const;
    // Item text then the nine sub-items of row `row` (1-based).
    QStringList printListRow(int row) const;

    // The leading whole number of a limit text ("007" -> 7, "" or "x" -> 0),
    // saturated at the int range.
    static int leadingNumber(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FrmKenaikanKelas();
    ~FrmKenaikanKelas() override;
    void buildControls();
    void loadStep();
    void unload();

    int limit() const;
    void fillCandidates(const QList<Student> &students);
    static void moveRow(QTreeWidget *from, QTreeWidgetItem *row, QTreeWidget *to);
    static QTreeWidgetItem *selectedRow(QTreeWidget *list);
    void writeCounters(const QString &candidatePrefix, const QString &printPrefix);

    void moveOneCandidate(const QString &limitMessage);
    void Command1_Click();
    void Lv1_DblClick();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command8_Click();
    void PushButton1_Click();
    void Command9_Click();
    void Text1_Change();
    void Text2_Change();

    QLabel *m_Label3 = nullptr;
    QLabel *m_Label6 = nullptr;
    QLabel *m_Label8 = nullptr;
    QLineEdit *m_Text1 = nullptr;
    QLineEdit *m_Text2 = nullptr;
    QTreeWidget *m_Lv1 = nullptr;
    QTreeWidget *m_lv2 = nullptr;
    QPushButton *m_Command2 = nullptr;
};
