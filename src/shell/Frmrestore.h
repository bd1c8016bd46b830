#pragma once

#include "data/DatabaseRestore.h"
#include "shell/backup.h"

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
    // the program folder; what was and was not copied comes back, nothing is shown.
    backup::CopyReport KOpi();
    backup::CopyReport KOpi2();

    // The closing message of a restore whose database was replaced: "Restore
    // Complete" only when every photo and picture was copied back and every
    // student has a photo, else what was restored and what was not (with the
    // students left without a photo); and where the replaced database was kept.
    static QString restoreSummary(const backup::CopyReport &photos, const backup::CopyReport &pictures,
                                  const QString &keptAs, const DatabaseRestore::MissingPhotos &missing = {});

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
    backup::CopyReport copyBack(const QString &subFolder, const QString &pattern, const QString &target);

    QLineEdit *m_Text1 = nullptr;
    QString m_dialogFileName; // what the file dialog last returned
    bool m_centred = false;
};
