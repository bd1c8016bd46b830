#pragma once

#include "students/Student.h"

#include <QDialog>
#include <QList>

class QLineEdit;
class QTreeView;
class StudentListModel;

// "Daftar data sudah Cetak": the students marked printed, with a search; a
// double-click releases one (status back to "0") so its card can be printed again.
class FrmDatacetak : public QDialog
{
    Q_OBJECT
public:
    explicit FrmDatacetak(QWidget *owner);

private:
    void fill(const QList<Student> &students);
    void Text1_Change();
    void lv1_DblClick();

    QLineEdit *m_Text1 = nullptr;
    QTreeView *m_lv1 = nullptr;
    StudentListModel *m_model = nullptr;
};
