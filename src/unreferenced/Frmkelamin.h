#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Master Kelamin": the list of values for a student's sex (`t_kelamin`), kept
// through SexListStore. The mode lives in the two buttons' captions:
// "Tambah"/"Tutup" while browsing, "Simpan"/"Batal" while entering a value.
// Closing it (either way) refills the entry form's class list.
class Frmkelamin : public QDialog
{
    Q_OBJECT
public:
    explicit Frmkelamin(QWidget *owner = nullptr);

    // Appends one list row per stored value (the list is not emptied first).
    void LoadSexList();

protected:
    void done(int result) override;

private:
    void buildControls();
    void saveValue();
    void setBrowseMode();
    void reloadList();
    void Form_Unload();

    void lv1_ItemClick();
    void Cmdtambah_Click();
    void CMDHapus_Click();
    void cmdtutup_Click();

    QLineEdit *m_Text1 = nullptr;
    QTreeWidget *m_lv1 = nullptr;
    QPushButton *m_Cmdtambah = nullptr;
    QPushButton *m_CMDHapus = nullptr;
    QPushButton *m_cmdtutup = nullptr;
};
