#pragma once

#include "students/PhotoImport.h"

#include <QDialog>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <memory>

class OffThread;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Import Foto": every picture file of a chosen folder becomes a student photo
// under its own base name (PhotoImport). Modal, loaded afresh each time. Every name
// with a picture's extension is counted, the special files among them (refused
// without a question), and the summary tells the photos that reached a student
// from those of a NIS no student has.
//
// An import reads, decodes and writes one file at a time on a worker thread, so the window keeps
// answering (a phone's photo of 108 MP takes most of a second). Meanwhile Open, Import and the
// folder box are disabled, and ProgressBar1 with Label4 tell how far it is. Closing the window
// stops the import: no photo is written after it (but one whose writing had begun), and nothing
// more is said.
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
    void importNext();
    void countNext();
    bool fileDone(const QString &fileName, const QString &failure);
    void stopImport();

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
    OffThread *m_reads = nullptr;
    std::shared_ptr<std::atomic<bool>> m_fileWanted; // the file under way is still to be written
    struct Import
    {
        QString folder;
        QList<PhotoImport::Listed> files;
        QSet<QString> students; // their photo files
        int next = 0;           // the file read now, or the next to read
        PhotoImport::Tally tally;
    };
    Import m_import;
    bool m_importing = false;
    bool m_centred = false;
};
