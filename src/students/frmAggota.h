#pragma once

#include "data/Value.h"
#include "students/Student.h"

#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class AlphaImgCtl;
class OffThread;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeView;
class StudentListModel;
struct StoreOutcome;
struct StudentPhoto;

// "Entry Data": types in, shows, changes and deletes one student and gives it a
// photo. Modeless, one instance. Touching it while it is closed loads it hidden
// (instance()); closing destroys it, and the next touch loads it afresh.
// The register's rules and queries live in StudentStore; the form reads its
// fields into a Student, hands it to the store and shows what came back.
//
// A picture for the photo box (Add Foto, Paste, a student's photo file) is read and decoded
// on a worker thread, so the form keeps answering while a photo of many megapixels is read;
// it takes the picture when it comes. The last one asked for wins: another picture, Tambah,
// a row chosen or the form closed meanwhile drops the one under way.
//
// A Simpan stores the fields as they were when it was pressed, and is never dropped. Pressed
// while the student's own photo is read (only to be shown: it is already the student's
// photo), it saves at once. Pressed while a picture the clerk gave (Add Foto, Paste) is read,
// it takes the fields then and waits for the picture, then stores them with it. Meanwhile the
// form says which picture it waits for and takes no edit and no press but "Batal", which
// gives the wait up (nothing stored, the fields kept); a picture or a student from another
// window and closing wait for the Save, closing saying what it waits for. A picture that
// cannot be read is told, nothing is saved and the form stays where it is, with the fields.
class frmAggota : public QWidget
{
    Q_OBJECT
public:
    // The loaded form, loading it hidden (and running its load) when it is not.
    static frmAggota *instance();
    static bool isLoaded();
    // The ribbon's "Input Data": loads when needed, shows modeless without owner, raises.
    static void showForm();
    // What "Local webcame" runs; the webcam window installs it. Nothing until then.
    static void setLocalWebcamOpener(std::function<void()> opener);

    ~frmAggota() override;

    // The student's ten fields, in list order (sub-items 1 to 10): TextNis,
    // Textnisn, Textnama, TextTTL, Textagama, Textkelamin, Textalamat, combo2,
    // Textdata1 and combo1's text. A disabled TextNis means an existing student.
    QLineEdit *TextNis() const { return m_fields[0]; }
    QLineEdit *field(int subItem) const { return m_fields[subItem - 1]; } // 1..9
    QComboBox *combo1() const { return m_combo1; }
    AlphaImgCtl *image1() const { return m_image1; }

    // The student list's edit: the photo box gets the placeholder and then the
    // student's photo, the fields take the student, the NIS is locked and the
    // form shown.
    void showStudent(const Student &student);
    // A picture for the photo box from another window (the webcam's crop); the
    // fields keep what they hold, and the form is shown.
    void takePicture(const QImage &picture, const QString &sourceFile = QString());

    // The form's public procedure that empties it; `update` of the original is updateStudent
    // (below, as QWidget::update() repaints), and stores the fields as Simpan took them.
    void Bersih();

    // While a Simpan waits for its picture: what it waits for, in the clerk's words (the
    // student and the picture); empty when no Save waits.
    QString waitingFor() const;
    // The same of the loaded form, without loading one.
    static QString saveWaitingFor();
    // A close of `closing` held for the Save: says what the Save waits for, that `then` follows
    // once it is stored, and how to give the wait up.
    void tellWhatClosingWaitsFor(QWidget *closing, const QString &then);

signals:
    // A Simpan that waited for its picture is done: `stored`, or told to the clerk as not.
    void waitingSaveDone(bool stored);

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    frmAggota();

    void buildControls();
    bool SetStudentListColumns();
    bool LoadStudentList();
    void ShowSelectedStudent(bool byClick);
    void ShowStudentPhoto();
    void showPhotoOf(const QString &nis);
    void showPlaceholder();
    // A picture read for the photo box, with the file it stands for.
    struct PhotoRead
    {
        QImage picture;
        QString sourceFile;
    };
    // Whether the read is still wanted, as its worker sees it.
    using Wanted = std::shared_ptr<const std::atomic<bool>>;
    // `given`: a picture the clerk gave (Add Foto, Paste), named in the clerk's words, whose
    // failure is told and for which a Simpan waits; empty for the student's own photo, only shown.
    void readPhoto(std::function<Result<PhotoRead>(const Wanted &)> read, std::function<void(const PhotoRead &)> take,
                   const QString &given);
    void dropPhotoRead();
    static Result<PhotoRead> pictureFile(const QString &file);
    bool readingGivenPicture() const;
    bool saveWaiting() const;
    // The form moving on at another window's word: now, or once the Simpan that waits for its
    // picture is done.
    void afterSave(std::function<void()> step);
    // A Simpan pressed while the picture is read: the fields as they are now, and the picture.
    struct WaitingSave
    {
        Student student; // cleaned, as the fields show it
        bool existing;   // the existing-student state at the press: an update
    };
    void waitForPicture(const WaitingSave &save);
    // The form answers again; the focus back on Simpan.
    void endWaiting();
    void finishWaitingSave(const WaitingSave &save, bool pictureCame);
    void cmdbatal_Click();
    void updateCount();
    // The class choices of combo1, its text emptied.
    void fillClasses(const QStringList &classes);
    void setCaption(int field, const QString &caption);

    // The fields as a student (the nine texts and combo1's as kelas2), and back.
    Student studentInFields() const;
    void putInFields(const Student &student);
    StudentPhoto photoInBox() const;
    // The fields cleaned for a save of this state, written back into them; nothing when the
    // save is refused at once (told).
    std::optional<Student> fieldsToSave(bool existing);
    bool save(const Student &student, bool existing);
    // True when the student was stored.
    bool insertStudent(const Student &student);
    bool updateStudent(const Student &student);
    void deleteStudent();
    void showOutcome(const StoreOutcome &outcome, const QString &title);

    void Form_Load();
    void Form_Activate();
    void Cmdtambah_Click();
    void Cmdsimpan_Click();
    void Cmdhapus_Click();
    void Cmdcetak_Click();
    void Cmdtutup_Click();
    void Command2_Click();
    void cmdfoto_Click();
    void lvButtons_H1_Click();
    void Command1_Click();
    void Local_Click();
    void Online_Click();
    void lv1_ItemClick();
    void lv1_KeyDown();
    void lv1_KeyUp();
    void Field_KeyPress(QObject *field);

    std::array<QLineEdit *, 9> m_fields{};
    std::array<QLabel *, 9> m_captions{};
    QComboBox *m_combo1 = nullptr;
    AlphaImgCtl *m_image1 = nullptr;
    QLabel *m_Picture1 = nullptr;
    QLineEdit *m_Textjumlah = nullptr;
    QTreeView *m_lv1 = nullptr;
    StudentListModel *m_model = nullptr;
    QPushButton *m_Cmdsimpan = nullptr;
    QWidget *m_Frame3 = nullptr;
    QWidget *m_Frame2 = nullptr;
    QWidget *m_waitNotice = nullptr; // over the photo buttons while a Simpan waits
    QLabel *m_waitText = nullptr;
    QMenu *m_webcame = nullptr;
    QString m_rememberedFile; // the file dialog's last choice, until the next save
    OffThread *m_reads = nullptr;
    std::shared_ptr<std::atomic<bool>> m_readWanted; // of the read under way
    bool m_readGiven = false;                        // the read under way is of a picture the clerk gave
    QString m_readShown;                             // that picture, in the clerk's words
    std::optional<WaitingSave> m_waitingSave;        // Simpan waits for the picture being read
    std::function<void()> m_afterSave;               // where the clerk moved on meanwhile (the last)
    bool m_closeAfterSave = false;                   // the form was closed meanwhile
    bool m_centred = false;
};
