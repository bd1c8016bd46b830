#pragma once

#include "data/DatabaseRestore.h"
#include "shell/backup.h"

#include <QDialog>

#include <functional>
#include <memory>

class BackupFolder;
class QLineEdit;
class QPushButton;

// What a restore found of the photos. A backup that records its photos is
// checked against the record: the photos it should hold and does not; a damaged
// record is told as such, with what could be read of it. For an older one,
// without the record, what is known is the students of the restored register
// without a photo, some of whom may never have had one.
struct RestorePhotoCheck
{
    backup::PhotoRecord record;
    DatabaseRestore::MissingPhotos noPhoto; // no record: told as information
};

// "Restore": puts a backed-up database back in place of the program's database,
// with the photos and pictures kept beside it in the backup folder.
class Frmrestore : public QDialog
{
    Q_OBJECT

public:
    explicit Frmrestore(QWidget *owner = nullptr);
    ~Frmrestore() override;

    QLineEdit *Text1() const { return m_Text1; }

    // Copy the backed-up photos (Photos/*.jpg*) and pictures (Images/*) back into
    // the program folder (backup::stageFiles): each file looked at by the restore's check
    // (looked at now when there was none) is opened once and copied from that handle beside
    // its place, where it waits for the database to be restored before it takes its name.
    // What was and was not copied comes back, nothing is shown.
    backup::CopyReport KOpi();
    backup::CopyReport KOpi2();

    using PhotoCheck = RestorePhotoCheck;
    // The closing message of a restore whose database was replaced: "Restore
    // Complete" when every photo and picture was copied back and the backup's
    // whole record lacks none of its photos, else what was restored and what was
    // not (a damaged record among it), a line for each file not copied, naming it;
    // for an older backup, how many students have no photo, as information; and
    // where the replaced database was kept. Names in it are shortened, at most five
    // of each kind.
    static QString restoreSummary(const backup::CopyReport &photos, const backup::CopyReport &pictures,
                                  const QString &keptAs, const PhotoCheck &check = {});
    // Whether that message tells of a failure (warning) or not (information).
    static bool restoreFailedInPart(const backup::CopyReport &photos, const backup::CopyReport &pictures,
                                    const PhotoCheck &check);

    void Command1_Click();
    void cmdrestore_Click();
    void Command2_Click();

    // What runs between the restore's check of the backup and the copy of its files (tests
    // change the backup there); null: nothing.
    static void setAfterCheck(std::function<void()> step);

signals:
    // The program's database has been replaced and opened again.
    void databaseRestored();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    QString backupFolder() const;
    // The backup folder of the file in Text1, opened for this restore.
    BackupFolder &backup();
    backup::CopyReport copyBack(const QString &folder, const QString &pattern, const QString &to);
    // What of the backup the restore would read and cannot (BackupFolder): the photo record,
    // then the photos and the pictures.
    QList<backup::Unusable> unusableInBackup();
    // The restore refused before anything is replaced, naming what of the backup it cannot read.
    void refuseWhole(const QList<backup::Unusable> &unusable);

    QLineEdit *m_Text1 = nullptr;
    std::unique_ptr<BackupFolder> m_backup;
    backup::StagedCopies m_staged;
    QString m_dialogFileName; // what the file dialog last returned
    bool m_centred = false;
};
