#pragma once

#include "shell/backup.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// "Back Up": once a destination folder is chosen, every tick of Timer1 runs one
// pass that copies the database, the photos and the pictures into a hidden
// unfinished folder inside it; ten passes fill the bar, and then the backup takes
// its dated name "Backup - yyyy.MM.dd" in one step. A pass that fails removes the
// unfinished folder, so nothing named like a backup is left that is not whole.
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

    // Closing the window between passes ends the backup; the passes done stay.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    std::optional<backup::Failure> runPass();
    // The backup the passes have written takes its dated name; on failure it is removed.
    std::optional<backup::Failure> finishWriting();
    void AdvanceBackupLabel();
    void stopOnFailure(const backup::Failure &failure);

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
    QString m_writingTo; // the destination of the unfinished backup, "" when none
    bool m_inPass = false;
    bool m_finished = false;
    bool m_centred = false;
};
