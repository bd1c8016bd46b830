#pragma once

#include <QDialog>

class QComboBox;

// "Preview" by class: every student of the chosen class goes into the print
// list, the print setup prints them, and the print list is emptied again.
class FrmPreviewKelas : public QDialog
{
    Q_OBJECT
public:
    explicit FrmPreviewKelas(QWidget *owner);

private:
    void Form_Load();
    void BTampil_Click();

    QComboBox *m_cmbnis = nullptr;
};
