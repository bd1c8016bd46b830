#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class PrintQueue;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class Student;

// "Custome Print": the clerk picks unprinted students (candidates, `Lv1`) into
// the print list (`lv2`), previews them through the print setup and marks them
// printed. `lv2` shows the program's print list (PrintListService's queue),
// which the entry form and the print-by-class dialog fill too.
//
// The form is loaded once and stays loaded (hidden when another window touched
// the print list first) until it is closed; loading reopens the database and
// lists the candidates, with an empty print list.
class FrmKenaikanKelas : public QDialog
{
    Q_OBJECT
public:
    // The loaded form; loads it hidden when it is not.
    static FrmKenaikanKelas *instance();
    // Shows the form modally, owned by `owner` (loads it when needed).
    static void showForm(QWidget *owner);

    // What Preview opens; by default the print setup dialog, modal, owned by `owner`.
    static void setPrintSetupOpener(std::function<void(QWidget *owner)> opener);
    static void openPrintSetup(QWidget *owner);

    // The leading whole number of a limit text ("007" -> 7, "" or "x" -> 0),
    // saturated at the int range.
    static int leadingNumber(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    FrmKenaikanKelas();
    ~FrmKenaikanKelas() override;
    void buildControls();
    void loadStep();
    void unload();

    static PrintQueue &printQueue();
    int limit() const;
    void fillCandidates(const QList<Student> &students);
    // Moves the students at `rows` of `from` to the end of `to`; the row that
    // takes the place of the last one moved (or the new last row) becomes the
    // selected one of `fromList`.
    static void moveRows(PrintQueue &from, QTreeView *fromList, const QList<int> &rows, PrintQueue &to);
    static int selectedRow(QTreeView *list);
    static void selectRow(QTreeView *list, int row);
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
    PrintQueue *m_candidates = nullptr;
    QTreeView *m_Lv1 = nullptr;
    QTreeView *m_lv2 = nullptr;
    QPushButton *m_Command2 = nullptr;
};
