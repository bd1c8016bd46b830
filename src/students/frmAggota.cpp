#include "students/frmAggota.h"

#include "data/Files.h"
#include "layout/CardCaptions.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/FormPlacement.h"
#include "platform/LoadedWindow.h"
#include "platform/Maker.h"
#include "platform/OffThread.h"
#include "platform/OleColor.h"
#include "platform/Steps.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "students/AlphaImgCtl.h"
#include "students/ClassNews.h"
#include "students/ClassStore.h"
#include "students/PictureFiles.h"
#include "students/PrintListService.h"
#include "students/ReportList.h"
#include "students/StudentArt.h"
#include "students/StudentListModel.h"
#include "students/StudentListView.h"
#include "students/StudentStore.h"
#include "students/frmkelas.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <mutex>
#include <utility>

namespace {
LoadedWindow<frmAggota> loadedForm;

std::function<void()> &webcamOpener()
{
    static std::function<void()> opener;
    return opener;
}

// The maker's page for taking a photo online.
QString onlinePhotoPage()
{
    return Maker::webAddress() + QStringLiteral("/foto-online");
}

const QString velmora = Maker::name();
constexpr int photoRead = 0; // the photo box's one read, under its key
std::mutex scratchWrites;    // of the paste's scratch file, by the workers
const QString simpanTitle = QStringLiteral("Simpan");

// A chosen picture file may be at most this long; the message says "300kb".
constexpr qint64 maxPhotoFileBytes = 302400;

struct FieldSpec
{
    const char *name;
    const char *column;  // its column of tblanggota
    const char *caption; // objectName of its caption label
    int captionTop;
    int captionLeft;
    int captionWidth;
    int top;
};

// In list order (sub-items 1 to 9); places in twips inside Frame3.
constexpr std::array<FieldSpec, 9> fieldSpecs{{
    {"TextNis", "NIS", "label3", 480, 360, 1455, 360},
    {"Textnisn", "nisn", "Label4", 960, 360, 1455, 840},
    {"Textnama", "nama", "Label5", 1440, 360, 1455, 1320},
    {"TextTTL", "ttl", "Label6", 1920, 360, 1455, 1800},
    {"Textagama", "agama", "Label12", 2400, 360, 1455, 2280},
    {"Textkelamin", "kelamin", "Label7", 2760, 360, 1455, 2760},
    {"Textalamat", "alamat", "Label8", 3240, 240, 1575, 3240},
    {"combo2", "kelas", "Label9", 3720, 360, 1455, 3700},
    {"Textdata1", "data1", "Label11", 4200, 360, 1455, 4150},
}};

enum Field { Nis };

const QString kelas2Column = QStringLiteral("kelas2");

constexpr int captionHeight = 255;

using FormPlacement::place;

// The fields' captions from the card texts, blanks at both ends removed.
std::optional<QStringList> fieldCaptions()
{
    const Result<CardCaptions> read = CardCaptions::read();
    if (!read)
        return std::nullopt;
    QStringList captions = read->all();
    for (QString &caption : captions)
        caption = caption.trimmed();
    return captions;
}

void showFailure(const QString &text, QWidget *owner)
{
    MsgBox(text, MsgButtons::OKOnly, MsgIcon::None, QString(), owner);
}
} // namespace

frmAggota *frmAggota::instance()
{
    return loadedForm.get([] {
        auto *form = new frmAggota();
        form->Form_Load();
        return form;
    });
}

bool frmAggota::isLoaded()
{
    return loadedForm.isLoaded();
}

void frmAggota::showForm()
{
    frmAggota *form = instance();
    form->show();
    form->raise();
    form->activateWindow();
}

void frmAggota::setLocalWebcamOpener(std::function<void()> opener)
{
    webcamOpener() = std::move(opener);
}

frmAggota::frmAggota() : QWidget(nullptr), m_reads(new OffThread(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
}

frmAggota::~frmAggota()
{
    loadedForm.forget(this);
}

void frmAggota::buildControls()
{
    setObjectName(QStringLiteral("frmAggota"));
    StudentArt::dressWindow(this, QStringLiteral("Entry Data"), Qt::Window, 9330, 8130);
    const QFont tahoma(QStringLiteral("Tahoma"), 9);
    setFont(tahoma);

    auto *frame3 = new QGroupBox(this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    place(frame3, -120, 480, 9375, 5055);
    m_Frame3 = frame3;

    for (int i = 0; i < int(fieldSpecs.size()); ++i) {
        const FieldSpec &entry = fieldSpecs[i];
        auto *caption = new QLabel(QStringLiteral("LabelW1"), frame3);
        caption->setObjectName(QLatin1String(entry.caption));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(caption, entry.captionLeft, entry.captionTop, entry.captionWidth, captionHeight);
        m_captions[i] = caption;

        auto *edit = new QLineEdit(frame3);
        edit->setObjectName(QLatin1String(entry.name));
        place(edit, 2040, entry.top, 3135, 375);
        edit->installEventFilter(this);
        caption->setBuddy(edit);
        m_fields[i] = edit;
    }

    auto *status = new QLabel(QStringLiteral("Kelas"), frame3);
    status->setObjectName(QStringLiteral("Status"));
    status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(status, 360, 4560, 1455, captionHeight);

    m_combo1 = new QComboBox(frame3);
    m_combo1->setObjectName(QStringLiteral("combo1"));
    m_combo1->setEditable(true);
    m_combo1->setInsertPolicy(QComboBox::NoInsert); // Enter moves on; it must not add to the class list
    place(m_combo1, 2040, 4560, 3135, 330);
    m_combo1->installEventFilter(this);
    m_combo1->lineEdit()->installEventFilter(this);
    m_combo1->setAccessibleName(status->text());
    m_combo1->lineEdit()->setAccessibleName(status->text()); // it holds the focus while typing
    status->setBuddy(m_combo1);

    auto *command2 = new QPushButton(QStringLiteral("+"), frame3);
    command2->setObjectName(QStringLiteral("Command2"));
    command2->setAccessibleName(QStringLiteral("Tambah kelas")); // it opens the class list
    place(command2, 5160, 4560, 255, 375);

    auto *label10 = new QLabel(QStringLiteral("Total Record"), frame3);
    label10->setObjectName(QStringLiteral("Label10"));
    label10->setFont(Fonts::named(QStringLiteral("Trebuchet MS"), 9.75));
    label10->move(Twips::toPixels(5760), Twips::toPixels(4560));
    label10->adjustSize();

    m_Textjumlah = new QLineEdit(frame3);
    m_Textjumlah->setObjectName(QStringLiteral("Textjumlah"));
    m_Textjumlah->setReadOnly(true);
    place(m_Textjumlah, 7080, 4560, 2055, 315);
    m_Textjumlah->setAccessibleName(label10->text());

    m_image1 = new AlphaImgCtl(frame3);
    m_image1->setObjectName(QStringLiteral("image1"));
    place(m_image1, 6600, 480, 2085, 2565);

    auto *cmdfoto = new QPushButton(QStringLiteral("Add Foto"), frame3);
    cmdfoto->setObjectName(QStringLiteral("cmdfoto"));
    place(cmdfoto, 6600, 3120, 2055, 375);
    auto *command1 = new QPushButton(QStringLiteral("Webcame"), frame3);
    command1->setObjectName(QStringLiteral("Command1"));
    place(command1, 6600, 3600, 2055, 375);
    auto *paste = new QPushButton(QStringLiteral("Paste"), frame3);
    paste->setObjectName(QStringLiteral("lvButtons_H1"));
    place(paste, 6600, 4080, 2055, 375);

    m_Picture1 = new QLabel(frame3);
    m_Picture1->setObjectName(QStringLiteral("Picture1"));
    m_Picture1->move(Twips::toPixels(5040), Twips::toPixels(240));
    m_Picture1->hide();

    // The header lies over the top edge of Frame3, so it is made after it.
    auto *frame1 = new QWidget(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    place(frame1, 0, 0, 9495, 615);
    auto *image2 = new QLabel(frame1);
    image2->setObjectName(QStringLiteral("Image2"));
    image2->setGeometry(frame1->rect());
    image2->setScaledContents(true);
    image2->setPixmap(StudentArt::banner(frame1->size()));
    auto *label1 = new QLabel(QStringLiteral("ENTRI DATA"), frame1);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setFont(Fonts::named(QStringLiteral("Tahoma"), 14.25, true));
    label1->move(Twips::toPixels(120), Twips::toPixels(120));
    label1->adjustSize();

    m_model = new StudentListModel(this);
    m_lv1 = new StudentListView(this);
    m_lv1->setObjectName(QStringLiteral("lv1"));
    m_lv1->setAccessibleName(QStringLiteral("Daftar siswa"));
    ReportList::setUp(m_lv1);
    m_lv1->setModel(m_model);
    place(m_lv1, 0, 5520, 9255, 1695);
    m_lv1->installEventFilter(this);

    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setAutoFillBackground(true);
    QPalette linePal = line->palette();
    linePal.setColor(QPalette::Window, OleColor::toColor(OleColor::ActiveBorder));
    line->setPalette(linePal);
    line->setGeometry(Twips::toPixels(120), Twips::toPixels(7200), Twips::toPixels(9360 - 120), 1);

    auto *frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    place(frame2, 0, 7200, 9375, 855);
    m_Frame2 = frame2;
    struct ButtonSpec
    {
        const char *name;
        const char *caption;
        int left;
        int width;
        void (frmAggota::*click)();
    };
    const ButtonSpec buttons[] = {{"Cmdtambah", "&Tambah", 120, 1575, &frmAggota::Cmdtambah_Click},
                                  {"Cmdsimpan", "&Simpan", 1800, 1215, &frmAggota::Cmdsimpan_Click},
                                  {"Cmdhapus", "&Hapus", 3120, 1575, &frmAggota::Cmdhapus_Click},
                                  {"Cmdcetak", "&Cetak", 4800, 1695, &frmAggota::Cmdcetak_Click},
                                  {"Cmdtutup", "T&utup", 7680, 1215, &frmAggota::Cmdtutup_Click}};
    for (const ButtonSpec &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), frame2);
        button->setObjectName(QLatin1String(b.name));
        place(button, b.left, 240, b.width, 495);
        connect(button, &QPushButton::clicked, this, b.click);
    }
    line->raise();
    m_Cmdsimpan = frame2->findChild<QPushButton *>(QStringLiteral("Cmdsimpan"));

    // While a Simpan waits for its picture, this lies over the photo buttons (which take no
    // press then): which picture it waits for, and the one press the form takes.
    auto *notice = new QFrame(this);
    notice->setObjectName(QStringLiteral("FrameTunggu"));
    notice->setFrameShape(QFrame::StyledPanel);
    notice->setAutoFillBackground(true);
    place(notice, 6480, 3600, 2055, 1335);
    m_waitText = new QLabel(notice);
    m_waitText->setObjectName(QStringLiteral("LabelTunggu"));
    m_waitText->setWordWrap(true);
    m_waitText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // It takes the focus while the Save waits, so that a Return pressed again meets nothing.
    m_waitText->setFocusPolicy(Qt::TabFocus);
    place(m_waitText, 60, 60, 1935, 840);
    auto *cancel = new QPushButton(QStringLiteral("&Batal"), notice);
    cancel->setObjectName(QStringLiteral("cmdbatal"));
    cancel->setAccessibleName(QStringLiteral("Batal menyimpan"));
    place(cancel, 60, 900, 1935, 375);
    connect(cancel, &QPushButton::clicked, this, &frmAggota::cmdbatal_Click);
    notice->hide();
    m_waitNotice = notice;

    for (QPushButton *b : findChildren<QPushButton *>())
        b->setFont(tahoma);

    m_webcame = new QMenu(QStringLiteral("Webcame"), this);
    m_webcame->setObjectName(QStringLiteral("webcame"));
    QAction *local = m_webcame->addAction(QStringLiteral("Local webcame"));
    local->setObjectName(QStringLiteral("Local"));
    QAction *online = m_webcame->addAction(QStringLiteral("Online Webcame"));
    online->setObjectName(QStringLiteral("Online"));

    // Tab goes in reading order: the fields and the class, then the photo's
    // column down to the total, the list, and the buttons under it.
    QList<QWidget *> order(m_fields.begin(), m_fields.end());
    order << m_combo1 << command2 << cmdfoto << command1 << paste << m_Textjumlah << m_lv1;
    for (const ButtonSpec &b : buttons)
        order << frame2->findChild<QPushButton *>(QLatin1String(b.name));
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order.at(i), order.at(i + 1));

    connect(command2, &QPushButton::clicked, this, &frmAggota::Command2_Click);
    connect(cmdfoto, &QPushButton::clicked, this, &frmAggota::cmdfoto_Click);
    connect(paste, &QPushButton::clicked, this, &frmAggota::lvButtons_H1_Click);
    connect(command1, &QPushButton::clicked, this, &frmAggota::Command1_Click);
    connect(local, &QAction::triggered, this, &frmAggota::Local_Click);
    connect(online, &QAction::triggered, this, &frmAggota::Online_Click);
    connect(m_lv1, &QTreeView::clicked, this, &frmAggota::lv1_ItemClick);
    connect(&ClassNews::instance(), &ClassNews::namesChanged, this, &frmAggota::fillClasses);
    WindowKeys::serve(this);
}

// ---- start-up, activation, the list ----

void frmAggota::Form_Load()
{
    SetStudentListColumns();
    LoadStudentList();
    Bersih();
}

void frmAggota::Form_Activate()
{
    if (const std::optional<QStringList> captions = fieldCaptions()) {
        for (int i = 0; i < int(fieldSpecs.size()); ++i)
            if (!captions->at(i).isEmpty())
                setCaption(i, captions->at(i));
    }
    updateCount();
}

void frmAggota::setCaption(int field, const QString &caption)
{
    m_captions[field]->setText(caption);
    m_fields[field]->setAccessibleName(caption);
}

bool frmAggota::SetStudentListColumns()
{
    // Without card texts the columns still come, without captions, so the students show.
    const std::optional<QStringList> captions = fieldCaptions();
    const QStringList fields = captions ? *captions : QStringList(int(fieldSpecs.size()));
    ReportList::setColumns(
        m_lv1, m_model,
        QList<StudentColumn>{StudentColumn::number(QStringLiteral("No"), 750)} +
            ReportList::cardFieldColumns(fields, 1250, 1250) +
            QList<StudentColumn>{StudentColumn::of(Student::Field::Kelas2, QStringLiteral("Kelas"), 1000)});
    // The labels wait for the first activation; a screen reader names the fields at once.
    for (int i = 0; i < int(fieldSpecs.size()); ++i)
        if (!fields[i].isEmpty())
            m_fields[i]->setAccessibleName(fields[i]);
    return captions.has_value();
}

bool frmAggota::LoadStudentList()
{
    Result<StudentTable> stored = StudentStore().table();
    if (!stored)
        return false;
    m_model->setStudents(std::make_shared<const StudentTable>(std::move(*stored)));
    return true;
}

void frmAggota::updateCount()
{
    m_Textjumlah->setText(QString::number(m_model->count()));
}

void frmAggota::ShowSelectedStudent(bool byClick)
{
    const QModelIndexList selected = m_lv1->selectionModel()->selectedRows();
    if (!selected.isEmpty())
        putInFields(m_model->studentAt(selected.first().row()));
    if (byClick)
        TextNis()->setEnabled(false);
    ShowStudentPhoto();
}

void frmAggota::ShowStudentPhoto()
{
    showPhotoOf(TextNis()->text());
}

// The placeholder at once, the student's photo once its file has been read. A photo that cannot
// be read leaves the placeholder, as a missing one does.
void frmAggota::showPhotoOf(const QString &nis)
{
    showPlaceholder();
    const QString file = findPhotoFile(nis);
    if (!file.isEmpty())
        readPhoto([file](const Wanted &) { return pictureFile(file); },
                  [this](const PhotoRead &photo) { m_image1->setPicture(photo.picture, photo.sourceFile); }, QString());
    m_image1->setDisplay(true);
}

// `read` runs on a worker thread; `take` gets what it read here, unless another read, a picture
// put in the box or the form's closing came first (the read's `Wanted` then turns false). A
// Simpan that waited stores its fields after it.
void frmAggota::readPhoto(std::function<Result<PhotoRead>(const Wanted &)> read,
                          std::function<void(const PhotoRead &)> take, const QString &given)
{
    if (m_readWanted)
        *m_readWanted = false;
    m_readWanted = std::make_shared<std::atomic<bool>>(true);
    m_readGiven = !given.isEmpty();
    m_readShown = given;
    m_reads->start<Result<PhotoRead>>(
        photoRead, [read = std::move(read), wanted = Wanted(m_readWanted)] { return read(wanted); },
        [this, take = std::move(take), given = m_readGiven](const Result<PhotoRead> &photo) {
            const std::optional<WaitingSave> waiting = std::exchange(m_waitingSave, std::nullopt);
            if (waiting)
                endWaiting();
            if (photo)
                take(*photo);
            else if (given) // the box keeps its picture
                showFailure(waiting ? photo.message() + QStringLiteral("\nData belum disimpan.") : photo.message(),
                            this);
            if (waiting)
                finishWaitingSave(*waiting, photo || !given);
        });
}

// Simpan pressed while the picture the clerk gave is read: the fields are taken now, and the
// form takes nothing more until the picture comes or the clerk gives the wait up. The focus
// leaves the buttons, so that a Return pressed again presses nothing.
void frmAggota::waitForPicture(const WaitingSave &save)
{
    m_waitingSave = save;
    const QString file = QFileInfo(m_readShown).fileName();
    m_waitText->setText(QStringLiteral("Menunggu foto %1 terbaca. Data disimpan setelah itu.")
                            .arg(m_waitText->fontMetrics().elidedText(file.isEmpty() ? m_readShown : file,
                                                                      Qt::ElideMiddle, m_waitText->width())));
    m_waitText->setToolTip(waitingFor());
    m_waitText->setAccessibleName(waitingFor());
    m_waitNotice->show();
    m_waitNotice->raise();
    m_waitText->setFocus();
    m_Frame3->setEnabled(false);
    m_lv1->setEnabled(false);
    m_Frame2->setEnabled(false);
}

void frmAggota::endWaiting()
{
    m_Frame3->setEnabled(true);
    m_lv1->setEnabled(true);
    m_Frame2->setEnabled(true);
    const bool hadFocus = m_waitNotice->isAncestorOf(QApplication::focusWidget());
    m_waitNotice->hide();
    if (hadFocus)
        m_Cmdsimpan->setFocus();
}

QString frmAggota::waitingFor() const
{
    if (!saveWaiting())
        return QString();
    return QStringLiteral("Data siswa %1 belum tersimpan: Entry Data menunggu foto %2 terbaca.")
        .arg(StudentStore::trimmedNis(m_waitingSave->student.nis()), m_readShown);
}

QString frmAggota::saveWaitingFor()
{
    return isLoaded() ? instance()->waitingFor() : QString();
}

// Said once the close has been answered, from the window's event loop, in a box of its own: the
// Save may come and close `closing` while the box is open.
void frmAggota::tellWhatClosingWaitsFor(QWidget *closing, const QString &then)
{
    const QString text = waitingFor() + QLatin1Char('\n') + then +
                         QStringLiteral(" Untuk berhenti menunggu, tekan Batal di Entry Data (data tidak disimpan).");
    QTimer::singleShot(0, closing,
                       [text] { MsgBox(text, MsgButtons::OKOnly, MsgIcon::Information, velmora, nullptr); });
}

// "Batal" while a Simpan waits: the picture is given up (a read that never ends holds nothing
// more), nothing is stored, and the fields stay as the clerk typed them. Wherever the clerk or
// another window meant the form to go after the Save, it stays.
void frmAggota::cmdbatal_Click()
{
    if (!saveWaiting())
        return;
    const QString shown = m_readShown;
    m_waitingSave.reset();
    dropPhotoRead();
    endWaiting();
    m_afterSave = {};
    m_closeAfterSave = false;
    MsgBox(QStringLiteral("Foto %1 belum terbaca; menunggunya dibatalkan.\nData belum disimpan.").arg(shown),
           MsgButtons::OKOnly, MsgIcon::Exclamation, simpanTitle, this);
    emit waitingSaveDone(false);
}

// The Simpan that waited for the picture now read: its fields stored with the picture, and then
// the form goes where another window sent it meanwhile. A Save that stores nothing (the picture
// unreadable, the student refused) has been told, and the form stays with the clerk's fields.
void frmAggota::finishWaitingSave(const WaitingSave &waiting, bool pictureCame)
{
    const bool stored = pictureCame && save(waiting.student, waiting.existing);
    const std::function<void()> step = std::exchange(m_afterSave, {});
    const bool closing = std::exchange(m_closeAfterSave, false);
    if (stored) {
        if (closing)
            close();
        else if (step)
            step();
    }
    emit waitingSaveDone(stored);
}

void frmAggota::afterSave(std::function<void()> step)
{
    if (saveWaiting())
        m_afterSave = std::move(step);
    else
        step();
}

// A picture file for the photo box, read as a student's photo is.
Result<frmAggota::PhotoRead> frmAggota::pictureFile(const QString &file)
{
    const Result<QImage> picture = PictureFiles::load(file);
    if (!picture)
        return Result<PhotoRead>::failure(picture);
    return PhotoRead{*picture, file};
}

bool frmAggota::readingGivenPicture() const
{
    return m_readGiven && m_reads->running(photoRead);
}

bool frmAggota::saveWaiting() const
{
    return m_waitingSave && m_reads->running(photoRead);
}

// Every way the form moves on waits for a Simpan that waits for its picture (afterSave), so the
// read dropped here is only ever one no Save needs.
void frmAggota::dropPhotoRead()
{
    Q_ASSERT(!saveWaiting());
    if (m_readWanted)
        *m_readWanted = false;
    // A read of a file on a share that stopped answering may never end: nothing waits for it.
    m_reads->abandon(photoRead);
    m_waitingSave.reset();
}

void frmAggota::showPlaceholder()
{
    dropPhotoRead();
    const Result<QImage> placeholder = PictureFiles::load(PictureFiles::placeholderPath());
    // Without a placeholder the box is emptied: keeping the last picture would
    // hand one student's photo to the next.
    m_image1->setPlaceholder(placeholder ? *placeholder : QImage());
}

void frmAggota::Bersih()
{
    for (QLineEdit *f : m_fields)
        f->clear();
    TextNis()->setEnabled(true);
    m_Cmdsimpan->setEnabled(true);
    showPlaceholder();
    m_combo1->clear();
    m_combo1->clearEditText();
    const Result<QStringList> classes = ClassStore().distinctNames();
    if (!classes)
        return;
    fillClasses(*classes);
}

void frmAggota::fillClasses(const QStringList &classes)
{
    m_combo1->clear();
    m_combo1->addItems(classes);
    m_combo1->clearEditText();
}

void frmAggota::showStudent(const Student &student)
{
    afterSave([this, student] {
        showPhotoOf(student.nis());
        putInFields(student);
        TextNis()->setEnabled(false);
    });
    showForm();
}

void frmAggota::takePicture(const QImage &picture, const QString &sourceFile)
{
    afterSave([this, picture, sourceFile] {
        dropPhotoRead();
        m_image1->setPicture(picture, sourceFile);
        m_image1->setDisplay(true);
    });
    showForm();
}

Student frmAggota::studentInFields() const
{
    Student student;
    for (int i = 0; i < int(fieldSpecs.size()); ++i)
        student.setValue(QLatin1String(fieldSpecs[i].column), m_fields[i]->text());
    student.setValue(kelas2Column, m_combo1->currentText());
    return student;
}

void frmAggota::putInFields(const Student &student)
{
    for (int i = 0; i < int(fieldSpecs.size()); ++i)
        m_fields[i]->setText(student.value(QLatin1String(fieldSpecs[i].column)));
    m_combo1->setEditText(student.value(kelas2Column));
}

StudentPhoto frmAggota::photoInBox() const
{
    return StudentPhoto{m_image1->picture(), m_image1->sourceFile(), m_image1->isPlaceholder()};
}

// Refusals are warnings under the action's title; a failure shows its own text.
void frmAggota::showOutcome(const StoreOutcome &outcome, const QString &title)
{
    if (outcome.status == StoreOutcome::Status::Failed)
        showFailure(outcome.error, this);
    else if (!outcome.done())
        MsgBox(StudentStore::describe(outcome), MsgButtons::OKOnly, MsgIcon::Exclamation, title, this);
}

// ---- Tambah, Simpan, Hapus, Tutup, "+" ----

void frmAggota::Cmdtambah_Click()
{
    Bersih();
    TextNis()->setFocus();
}

// The fields are taken as they are at the press, and that is what is stored, also when the
// Save waits for the picture the clerk gave. The student's own photo still being read holds
// nothing up: it already is the student's photo, and the box's placeholder never replaces it.
void frmAggota::Cmdsimpan_Click()
{
    const bool existing = !TextNis()->isEnabled();
    const std::optional<Student> student = fieldsToSave(existing);
    if (!student)
        return;
    if (readingGivenPicture()) {
        waitForPicture(WaitingSave{*student, existing});
        return;
    }
    save(*student, existing);
}

std::optional<Student> frmAggota::fieldsToSave(bool existing)
{
    // The cleaned texts go back into the fields, also when the save is refused.
    const Student student = existing ? StudentStore::cleanedForUpdate(studentInFields())
                                     : StudentStore::cleanedForInsert(studentInFields());
    for (int i = 0; i < int(fieldSpecs.size()); ++i)
        m_fields[i]->setText(student.value(QLatin1String(fieldSpecs[i].column)));
    if (existing && student.nis().isEmpty()) {
        MsgBox(QStringLiteral("Pilih Record terlebih dahulu"), MsgButtons::OKOnly, MsgIcon::Exclamation, velmora, this);
        return std::nullopt;
    }
    // A new student the register refuses is told now, not after the wait for its picture.
    if (!existing && readingGivenPicture()) {
        const StoreOutcome allowed = StudentStore().checkNew(student);
        if (!allowed.done()) {
            showOutcome(allowed, simpanTitle);
            return std::nullopt;
        }
    }
    return student;
}

bool frmAggota::save(const Student &student, bool existing)
{
    return existing ? updateStudent(student) : insertStudent(student);
}

bool frmAggota::insertStudent(const Student &student)
{
    const StoreOutcome saved = StudentStore().insert(student, photoInBox());
    if (!saved.done()) {
        showOutcome(saved, simpanTitle);
        return false;
    }
    m_rememberedFile.clear();
    m_Cmdsimpan->setEnabled(false);
    if (!LoadStudentList()) {
        showFailure(QStringLiteral("Daftar siswa tidak dapat dimuat ulang"), this);
        return true;
    }
    updateCount();
    MsgBox(QStringLiteral("Data Sudah Tersimpan"), MsgButtons::OKOnly, MsgIcon::Information, simpanTitle, this);
    Cmdtambah_Click();
    return true;
}

bool frmAggota::updateStudent(const Student &student)
{
    // Each step skipped on failure: the list is refilled whatever the save did.
    bool stored = false;
    const int failed = Steps::runEach({
        [&] {
            const StoreOutcome saved = StudentStore().update(student, photoInBox());
            m_rememberedFile.clear();
            showOutcome(saved, velmora);
            stored = saved.done();
            return stored;
        },
        [&] { return LoadStudentList(); },
    });
    if (failed == 0)
        MsgBox(QStringLiteral("Data Terupdate"), MsgButtons::OKOnly, MsgIcon::Information, velmora, this);
    return stored;
}

void frmAggota::Cmdhapus_Click()
{
    deleteStudent();
}

void frmAggota::deleteStudent()
{
    const QString nis = StudentStore::trimmedNis(TextNis()->text());
    if (nis.isEmpty()) {
        MsgBox(QStringLiteral("Pilih Record yang akan di hapus"), MsgButtons::OKOnly, MsgIcon::Exclamation, velmora,
               this);
        return;
    }
    if (MsgBox(QStringLiteral("Apakah Anda Yakin Menghapus %1 ?").arg(nis), MsgButtons::YesNo, MsgIcon::None, velmora,
               this) != MsgResult::Yes)
        return;
    const StoreOutcome deleted = StudentStore().remove(nis);
    if (deleted.rows == 0) {
        // Nothing went from the table: the list, the fields and the photo stay.
        showOutcome(deleted, velmora);
        return;
    }
    // Every row of that NIS went, whether it was clicked or typed; the others
    // keep their running numbers until the next fill.
    for (int row = m_model->count() - 1; row >= 0; --row)
        if (StudentStore::trimmedNis(m_model->nisAt(row)) == nis)
            m_model->removeRowAt(row);
    Bersih();
    showPlaceholder();
    if (deleted.done())
        MsgBox(QStringLiteral("Telah dihapus"), MsgButtons::OKOnly, MsgIcon::Information, velmora, this);
    else
        showOutcome(deleted, velmora); // the photo could not be deleted
    updateCount();
}

void frmAggota::Cmdtutup_Click()
{
    close();
}

void frmAggota::Command2_Click()
{
    frmkelas classes(this);
    classes.exec();
}

// ---- photo sources ----

void frmAggota::cmdfoto_Click()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.title = QStringLiteral("Open");
    request.filter = QStringLiteral("Pictures (*.jpg *.png)");
    request.fileName = m_rememberedFile;
    const QString file = Dialogs::instance().fileDialog(this, request);
    if (file.isEmpty())
        return;
    m_rememberedFile = file;
    // Only a file's size is looked at here. What is missing, or no file (a pipe, a device, a
    // folder), the picture door refuses by its cause, naming it.
    const QFileInfo info(file);
    if (info.isFile() && info.size() > maxPhotoFileBytes) {
        MsgBox(QStringLiteral("Size File Photo Tidak boleh lebih dari 300kb"), MsgButtons::OKOnly, MsgIcon::Exclamation,
               velmora, this);
        return;
    }
    readPhoto([file](const Wanted &) { return pictureFile(file); },
              [this](const PhotoRead &picture) {
                  m_image1->setPicture(picture.picture, picture.sourceFile);
                  m_image1->setDisplay(true);
              },
              QDir::toNativeSeparators(file));
}

void frmAggota::lvButtons_H1_Click()
{
    // The clipboard is asked here; its picture is read (from another program, over a connection
    // of the worker's own) and decoded on a worker thread.
    const PictureFiles::Offer offer = PictureFiles::offered();
    if (offer.isEmpty())
        return; // nothing to paste: the photo box keeps its picture
    const QString scratch = AppPaths::file(QStringLiteral("temp.jpg"));
    readPhoto(
        [offer, scratch](const Wanted &wanted) -> Result<PhotoRead> {
            const Result<QImage> clip = PictureFiles::picture(offer, [wanted] { return wanted->load(); });
            if (!clip)
                return Result<PhotoRead>::failure(clip);
            if (clip->isNull())
                return PhotoRead{}; // another program offers no picture: the box keeps its own
            // The scratch file holds the very picture just decoded: it is written, never read
            // back through a second decode. Written here, one paste at a time and only while the
            // paste is still wanted, so that the last paste's picture is the one it holds, and a
            // paste dropped before its write writes nothing.
            const std::lock_guard<std::mutex> oneAtATime(scratchWrites);
            const bool written = *wanted && bool(PictureFiles::save(*clip, scratch, PictureFiles::Format::Bmp));
            return PhotoRead{*clip, written ? scratch : QString()};
        },
        [this](const PhotoRead &clip) {
            if (clip.picture.isNull())
                return;
            m_Picture1->setPixmap(QPixmap::fromImage(clip.picture));
            m_Picture1->adjustSize();
            m_image1->setPicture(clip.picture, clip.sourceFile);
        },
        QStringLiteral("yang ditempel"));
}

void frmAggota::Command1_Click()
{
    m_webcame->popup(QCursor::pos());
}

void frmAggota::Local_Click()
{
    if (webcamOpener())
        webcamOpener()();
}

void frmAggota::Online_Click()
{
    if (MsgBox(
            QStringLiteral("Pastikan komputer anda terpasang webcame dan terhubung dengan internet, dan seting google "
                           "chrome sebagai default browser, Klik yes untuk melanjutkan"),
            MsgButtons::YesNo, MsgIcon::None, velmora, this) != MsgResult::Yes)
        return;
    const QString page = onlinePhotoPage();
    if (!Dialogs::instance().shellExecute(this, ShellRequest{QStringLiteral("open"), page, QString()}))
        MsgBox(QStringLiteral("Halaman %1 tidak dapat dibuka. Silakan buka alamat itu di browser.").arg(page),
               MsgButtons::OKOnly, MsgIcon::Exclamation, velmora, this);
}

// ---- print ----

void frmAggota::Cmdcetak_Click()
{
    const QString nis = TextNis()->text();
    if (nis.isEmpty()) {
        MsgBox(QStringLiteral("Pilih %1 Terlebih dahulu").arg(m_captions[Nis]->text()), MsgButtons::OKOnly,
               MsgIcon::Exclamation, QStringLiteral("Preview"), this);
        return;
    }
    PrintListService &service = PrintListService::instance();
    PrintQueue &printList = service.queue();
    printList.clear();
    const Result<std::optional<Student>> stored = StudentStore().find(nis);
    if (!stored) {
        showFailure(stored.message(), this);
        return;
    }
    if (!stored->has_value()) {
        MsgBox(QStringLiteral("Data tersebut belum ada di database, silakan cek kembali"), MsgButtons::OKOnly,
               MsgIcon::Exclamation, QString(), this);
        return;
    }
    printList.append(**stored);
    service.showPrintSetup(this);
    printList.clear();
}

// ---- events ----

bool frmAggota::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(e);
}

void frmAggota::lv1_ItemClick()
{
    ShowSelectedStudent(true);
}

void frmAggota::lv1_KeyDown()
{
    ShowSelectedStudent(false);
}

void frmAggota::lv1_KeyUp()
{
    ShowSelectedStudent(false);
}

bool frmAggota::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_lv1 && e->type() == QEvent::KeyPress)
        lv1_KeyDown();
    else if (watched == m_lv1 && e->type() == QEvent::KeyRelease)
        lv1_KeyUp();
    else if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            Field_KeyPress(watched);
    }
    return false; // the key itself goes on to the control
}

// Enter in a field moves the focus along the fixed chain.
void frmAggota::Field_KeyPress(QObject *watched)
{
    QWidget *next = nullptr;
    for (int i = 0; i < int(m_fields.size()); ++i)
        if (watched == m_fields[i])
            next = i + 1 < int(m_fields.size()) ? static_cast<QWidget *>(m_fields[i + 1]) : m_combo1;
    if (watched == m_combo1 || watched == m_combo1->lineEdit())
        next = findChild<QPushButton *>(QStringLiteral("cmdfoto"));
    if (next)
        next->setFocus();
}

void frmAggota::closeEvent(QCloseEvent *e)
{
    // A Simpan waiting for its picture is done first; the form closes after it, and says so.
    if (saveWaiting()) {
        m_closeAfterSave = true;
        e->ignore();
        tellWhatClosingWaitsFor(this, QStringLiteral("Entry Data ditutup setelah data tersimpan."));
        return;
    }
    // A picture still being read comes to nothing.
    dropPhotoRead();
    // From here on a touch loads a fresh form, even before this one is destroyed.
    loadedForm.forget(this);
    QWidget::closeEvent(e);
}

void frmAggota::showEvent(QShowEvent *e)
{
    if (!m_centred) {
        m_centred = true;
        FormPlacement::centreOnScreen(this);
    }
    QWidget::showEvent(e);
}
