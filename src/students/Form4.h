#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Import Foto": every picture file of a chosen folder becomes a student photo
// under its own base name (PhotoImport). Modal, loaded afresh each time.
//
// While an import runs the window lets pending events through after each
// picture, so it repaints; meanwhile its buttons and folder box are disabled and
// it cannot be closed, and ProgressBar1 with Label4 tell how far it is.
class Form4 : public QDialog
{
    Q_OBJECT
public:
    explicit Form4(QWidget *owner);
    ~Form4() override;

    // The ribbon's "Import Photo": shown modally over `owner`; returns when closed.
    static void showModal(QWidget *owner);

    bool isImporting() const { return m_importing; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildControls();
    void Form_Load();
    void setImporting(bool importing);
    void showCount(int done, int total);

    void cmdopen_Click();
    void cmdimport_Click();
    void Cmdtutup_Click();

    QLabel *m_Image1A = nullptr;
    QLabel *m_Label3 = nullptr;
    QLabel *m_Label4 = nullptr;
    QLineEdit *m_Text1 = nullptr;
    QPushButton *m_cmdopen = nullptr;
    QPushButton *m_cmdimport = nullptr;
    QPushButton *m_Cmdtutup = nullptr;
    QProgressBar *m_ProgressBar1 = nullptr;
    bool m_importing = false;
    bool m_centred = false;
};
