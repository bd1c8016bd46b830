#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Master Kelas": the list of class names (`t_kelas`) the entry form offers,
// kept through ClassStore.
// Shown modally by the entry form's "+" button; loaded afresh each time. The
// mode (browse or add) lives in the two buttons' captions, as stored files
// and users know it: "Tambah"/"Tutup" while browsing, "Simpan"/"Batal" while adding.
class frmkelas : public QDialog
{
    Q_OBJECT
public:
    explicit frmkelas(QWidget *owner);

    // Appends one list row per class of the table (the list is not emptied first).
    void LoadClassList();

private:
    void buildControls();
    void saveClass();
    void setBrowseMode();

    void lv1_ItemClick();
    void Cmdtambah_Click();
    void CMDHapus_Click();
    void cmdtutup_Click();

    QLabel *m_Image1 = nullptr;
    QLineEdit *m_Text1 = nullptr;
    QTreeWidget *m_lv1 = nullptr;
    QPushButton *m_Cmdtambah = nullptr;
    QPushButton *m_CMDHapus = nullptr;
    QPushButton *m_cmdtutup = nullptr;
};
