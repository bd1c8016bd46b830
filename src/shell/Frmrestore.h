#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Restore": puts a backed-up database back in place of the program's database,
// with the photos and pictures kept beside it in the backup folder.
class Frmrestore : public QDialog
{
    Q_OBJECT

public:
    explicit Frmrestore(QWidget *owner = nullptr);

    QLineEdit *Text1() const { return m_Text1; }

    // Copy the backed-up photos (Photos/*.jpg*) and pictures (Images/*) back into
    // the program folder; a failure is shown and ends that copy. True when done.
    bool KOpi();
    bool KOpi2();

    void Command1_Click();
    void cmdrestore_Click();
    void Command2_Click();

signals:
    // The program's database has been replaced and opened again.
    void databaseRestored();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    QString backupFolder() const;
    bool copyBack(const QString &subFolder, const QString &pattern, const QString &target);

    QLineEdit *m_Text1 = nullptr;
    QString m_dialogFileName; // what the file dialog last returned
    bool m_centred = false;
};
