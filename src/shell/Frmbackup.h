#pragma once

#include <QDate>
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// "Back Up": once a destination folder is chosen, every tick of Timer1 runs one
// pass that copies the database, the photos and the pictures into the dated
// folder "Backup - yyyy.MM.dd" inside it; ten passes fill the bar.
class Frmbackup : public QDialog
{
    Q_OBJECT

public:
    explicit Frmbackup(QWidget *owner = nullptr);
    ~Frmbackup() override;

    // Where the date of the dated folder comes from (tests fix it); null: today.
    static void setToday(std::function<QDate()> today);

    QString sourcePath() const { return m_sourcePath; }
    qint16 percentage() const { return m_percentage; }
    // The date the passes of this backup write under: fixed at the first pass,
    // so a backup running across midnight stays in one folder.
    QDate folderDate() const { return m_folderDate; }

    void cmdbrowse_Click();
    void Timer1_Timer();
    void Command1_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    bool runPass(QString *error);
    void AdvanceBackupLabel();
    void stopOnFailure(const QString &error);

    QLineEdit *m_txtDestination = nullptr;
    QLabel *m_lblInform = nullptr;
    QLabel *m_lblCount = nullptr;
    QProgressBar *m_progStat = nullptr;
    QPushButton *m_cmdbrowse = nullptr;
    QPushButton *m_Command1 = nullptr;
    QTimer *m_Timer1 = nullptr;

    QString m_sourcePath;
    qint16 m_percentage = 0;
    QDate m_folderDate;
    bool m_inPass = false;
    bool m_finished = false;
    bool m_centred = false;
};
