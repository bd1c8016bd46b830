/*
 * Lets the user choose which unprinted students go into the print list, then preview them or mark
 * them as printed. The left list shows m_candidates, a queue this form owns and fills from
 * PrintStore. The right list shows the queue held by the print list service. Buttons and
 * double-clicks move rows between the two queues, and moves into the print list are refused or cut
 * short at the limit typed in Text2. Counters are rewritten after each move. One form is loaded at
 * a time through loadedForm: the constructor builds the controls and then loads the data, and
 * unloading clears the shared print list.
 */
#include "printing/FrmKenaikanKelas.h"

#include "data/BukaData.h"
#include "layout/CardCaptions.h"
#include "platform/Dialogs.h"
#include "platform/FormPlacement.h"
#include "platform/LoadedWindow.h"
#include "platform/Maker.h"
#include "platform/Twips.h"
#include "platform/TypingRule.h"
#include "platform/WindowKeys.h"
#include "printing/FrmDatacetak.h"
#include "printing/FrmPreviewTemp.h"
#include "printing/PrintStore.h"
#include "students/PrintListService.h"
#include "students/ReportList.h"
#include "students/StudentArt.h"
#include "students/StudentListModel.h"
#include "students/StudentListView.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>
#include <limits>

namespace {
// The one loaded form. instance() creates it on demand, and both unload and the destructor forget
// it.
LoadedWindow<FrmKenaikanKelas> loadedForm;

std::function<void(QWidget *)> &printSetupOpener()
{
    static std::function<void(QWidget *)> opener;
    return opener;
}

// Read once when this file's statics are initialized; it titles most of the warnings.
const QString velmora = Maker::name();
const QString siswaPrefix = QStringLiteral("Jumlah Siswa : ");
const QString dataPrefix = QStringLiteral("Jumlah data : ");

using FormPlacement::place;
using FormPlacement::twipsRect;

void showQueue(QTreeView *list, PrintQueue *queue)
{
    ReportList::setUp(list);
    // Sorting stays off because selected view rows are passed to the queues as positions, so the
    // view's order must be the queue's order.
    list->setSortingEnabled(false);
    auto *model = new StudentListModel(list);
    model->showQueue(queue);
    list->setModel(model);
}

// Both lists: the card texts' fields and the class group.
void describeColumns(QTreeView *list, const CardCaptions &captions)
{
    // NIS wide enough for ten digits ("2025000001") in the list's font.
    ReportList::setColumns(
        list, static_cast<StudentListModel *>(list->model()),
        ReportList::cardFieldColumns(captions.all(), 1350, 1450) +
            QList<StudentColumn>{StudentColumn::of(Student::Field::Kelas2, QStringLiteral("KELAS"), 1000)});
}
} // namespace

FrmKenaikanKelas *FrmKenaikanKelas::instance()
{
    // Returns the loaded form, constructing one when none is loaded.
    return loadedForm.get([] { return new FrmKenaikanKelas(); });
}

void FrmKenaikanKelas::showForm(QWidget *owner)
{
    QPointer<FrmKenaikanKelas> form = instance();
    // Passing the form's own flags keeps it a dialog window; setParent with a parent alone would
    // reset the flags and make it a child widget.
    form->setParent(owner, form->windowFlags());
    // exec blocks until the form is closed or rejected, and either one unloads it.
    form->exec();
}

void FrmKenaikanKelas::setPrintSetupOpener(std::function<void(QWidget *)> opener)
{
    printSetupOpener() = std::move(opener);
}

void FrmKenaikanKelas::openPrintSetup(QWidget *owner)
{
    // An installed opener takes the place of the default setup dialog.
    if (printSetupOpener())
        printSetupOpener()(owner);
    else
        FrmPreviewTemp::showDialog(owner);
}

FrmKenaikanKelas::FrmKenaikanKelas()
{
    setObjectName(QStringLiteral("FrmKenaikanKelas"));
    // The controls come first, because loadStep writes into the lists, counters and labels they
    // create.
    buildControls();
    loadStep();
}

FrmKenaikanKelas::~FrmKenaikanKelas()
{
    // Keeps loadedForm from handing out this form after it is deleted.
    loadedForm.forget(this);
}

void FrmKenaikanKelas::buildControls()
{
    setWindowTitle(QStringLiteral("Custome Print"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Fixed at 12345 × 8775 twips, converted to pixels.
    setFixedSize(Twips::toPixels(12345), Twips::toPixels(8775));
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    setBackgroundRole(QPalette::Midlight);
    setAutoFillBackground(true);

    QLabel *image2 = place(new QLabel(this), "Image2", 0, 0, 12345, 900);
    image2->setScaledContents(true);
    image2->setPixmap(StudentArt::banner(image2->size())); // the header art of the register's windows

    auto *frame2 = place(new QGroupBox(this), "Frame2", 0, 960, 5295, 855);
    m_Label3 = place(new QLabel(QStringLiteral("Cari Nama Siswa"), frame2), "Label3", 120, 360, 2535, 375);
    m_Text1 = place(new QLineEdit(frame2), "Text1", 1680, 240, 3495, 375);
    m_Label3->setBuddy(m_Text1);

    auto *frame3 = place(new QGroupBox(this), "Frame3", 7080, 960, 5175, 855);
    frame3->setFont(QFont(QStringLiteral("Trebuchet MS"), 9));
    QLabel *label1 = place(new QLabel(QStringLiteral("Jumlah maksimal Cetak"), frame3), "Label1", 240, 360, 2295, 375);
    m_Text2 =
        place(new QLineEdit(QStringLiteral("10"), frame3), "Text2", 2640, 360, 855, 375); // clear of Label1's text
    label1->setBuddy(m_Text2);
    m_Text2->setAlignment(Qt::AlignRight);
    // The limit takes the digits 0 to 9 (not those of other scripts), silently.
    TypingRule::hold(m_Text2);

    // The candidate queue is a child of this form and is deleted with it; the print queue belongs
    // to the service.
    m_candidates = new PrintQueue(this);
    m_Lv1 = place(new StudentListView(this), "Lv1", 0, 1920, 5295, 4935);
    m_lv2 = place(new StudentListView(this), "lv2", 7080, 1920, 5175, 4935);
    m_Lv1->setAccessibleName(QStringLiteral("Daftar siswa belum dicetak"));
    m_lv2->setAccessibleName(QStringLiteral("Daftar cetak"));
    showQueue(m_Lv1, m_candidates);
    // Each list shows its queue through its own model, so changing a queue is what changes the
    // list.
    showQueue(m_lv2, &printQueue());

    auto button = [this](QWidget *parent, const char *name, const QString &caption, int l, int t, int w, int h) {
        return place(new QPushButton(caption, parent), name, l, t, w, h);
    };
    QPushButton *command1 = button(this, "Command1", QStringLiteral(">"), 5400, 2760, 1575, 495);
    m_Command2 = button(this, "Command2", QStringLiteral(">>"), 5400, 3360, 1575, 495);
    QPushButton *command3 = button(this, "Command3", QStringLiteral("<<"), 5400, 4320, 1575, 495);
    QPushButton *command4 = button(this, "Command4", QStringLiteral("<"), 5400, 4920, 1575, 495);
    // The arrows in words, for a screen reader.
    command1->setAccessibleName(QStringLiteral("Pindahkan siswa terpilih ke daftar cetak"));
    m_Command2->setAccessibleName(QStringLiteral("Pindahkan siswa ke daftar cetak sampai jumlah maksimal"));
    command3->setAccessibleName(QStringLiteral("Kembalikan siswa terpilih dari daftar cetak"));
    command4->setAccessibleName(QStringLiteral("Kembalikan semua siswa dari daftar cetak"));

    m_Label6 = place(new QLabel(QStringLiteral("0"), this), "Label6", 1200, 6960, 2535, 375);
    m_Label8 = place(new QLabel(QStringLiteral("0"), this), "Label8", 8040, 6960, 2655, 375);
    // Both counters start at "0" and later take their text from writeCounters.
    for (QLabel *counter : {m_Label6, m_Label8}) {
        counter->setFrameShape(QFrame::Box);
        counter->setAlignment(Qt::AlignCenter);
    }
    QPushButton *preview = button(this, "PushButton1", QStringLiteral("Preview"), 8040, 7440, 2655, 495);

    auto *frame1 = place(new QGroupBox(QStringLiteral("-**********"), this), "Frame1", 120, 7440, 6135, 1215);
    QLabel *help =
        place(new QLabel(
                  QStringLiteral("Fasilitas ini memungkinkan anda untuk mencetak kartu anggota secara acak, dan jika "
                                 "sudah dicetak anda bisa memasukkan ke dalam daftar sudah tercetak sehingga data yang "
                                 "sudah tercetak tidak akan tercetak lagi. Fasilitas ini bisa anda gunakan jika "
                                 "Spesifikasi PC anda Minim."),
                  frame1),
              "Label4", 120, 240, 5895, 855);
    help->setWordWrap(true);

    // Two lines, as the original's buttons wrapped captions wider than themselves.
    QPushButton *command8 =
        button(this, "Command8", QStringLiteral("Tambahkan ke Data\nsudah Cetak"), 6840, 8040, 2055, 615);
    QPushButton *command9 = button(this, "Command9", QStringLiteral("Data sudah\nCetak"), 9000, 8040, 1335, 615);
    QPushButton *command5 = button(this, "Command5", QStringLiteral("Tutup"), 10440, 8040, 1815, 615);

    connect(command1, &QPushButton::clicked, this, &FrmKenaikanKelas::Command1_Click);
    connect(m_Command2, &QPushButton::clicked, this, &FrmKenaikanKelas::Command2_Click);
    connect(command3, &QPushButton::clicked, this, &FrmKenaikanKelas::Command3_Click);
    connect(command4, &QPushButton::clicked, this, &FrmKenaikanKelas::Command4_Click);
    connect(command8, &QPushButton::clicked, this, &FrmKenaikanKelas::Command8_Click);
    connect(command9, &QPushButton::clicked, this, &FrmKenaikanKelas::Command9_Click);
    connect(preview, &QPushButton::clicked, this, &FrmKenaikanKelas::PushButton1_Click);
    // Closing goes through closeEvent, which unloads the form.
    connect(command5, &QPushButton::clicked, this, &QWidget::close);
    connect(m_Lv1, &QTreeView::doubleClicked, this, &FrmKenaikanKelas::Lv1_DblClick);
    // Double-clicking the print list sends the selected student back, the same as the "<<" button.
    connect(m_lv2, &QTreeView::doubleClicked, this, &FrmKenaikanKelas::Command3_Click);
    connect(m_Text1, &QLineEdit::textChanged, this, &FrmKenaikanKelas::Text1_Change);
    connect(m_Text2, &QLineEdit::textChanged, this, &FrmKenaikanKelas::Text2_Change);
    WindowKeys::serve(this);
}

void FrmKenaikanKelas::loadStep()
{
    // The database is opened before the captions and the unprinted students are read.
    BukaData::OpenDatabaseFile();
    const CardCaptions captions = CardCaptions::readOrEmpty();
    for (QTreeView *list : {m_Lv1, m_lv2})
        describeColumns(list, captions);
    const Result<QList<Student>> candidates = PrintStore::unprinted();
    // If the read fails, the form starts with no candidates.
    fillCandidates(candidates ? *candidates : QList<Student>());
    // A form loaded afresh starts with an empty print list.
    printQueue().clear();
    writeCounters(siswaPrefix, siswaPrefix);
    // Called once here so the ">>" caption shows the starting limit before anything is typed.
    Text2_Change();
    // The search caption names the NIS field by its card caption.
    m_Label3->setText(QStringLiteral("Masukkan ") + captions.caption(CardCaptions::Nis));
}

void FrmKenaikanKelas::unload()
{
    // Only the loaded form clears the shared print list. A form that was already forgotten leaves
    // the list to the form now loaded.
    if (loadedForm.is(this)) {
        loadedForm.forget(this);
        printQueue().clear(); // the print list goes with the form
    }
    // Deletion is deferred because this runs inside the form's own event handling.
    deleteLater();
}

void FrmKenaikanKelas::closeEvent(QCloseEvent *event)
{
    // Closing with the window button and rejecting both unload. A second call finds the form
    // already forgotten and only schedules deletion again.
    unload();
    QDialog::closeEvent(event);
}

void FrmKenaikanKelas::reject()
{
    unload();
    QDialog::reject();
}

// Skips leading spaces, reads an optional sign, then reads digits up to the first non-digit,
// clamping at int's maximum. For example, "  12 siswa" gives 12, "-5" gives -5, "abc" and "" give
// 0, and "99999999999" gives 2147483647.
int FrmKenaikanKelas::leadingNumber(const QString &text)
{
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    qint64 value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > std::numeric_limits<int>::max()) {
            value = std::numeric_limits<int>::max();
            break;
        }
    }
    return int(negative ? -value : value);
}

// ---- helpers ----

PrintQueue &FrmKenaikanKelas::printQueue()
{
    // The service's queue as it stands, shared with anything else that uses the print list.
    return PrintListService::instance().queueAsItStands();
}

int FrmKenaikanKelas::limit() const
{
    // Text that does not start with a number gives 0. With a limit of 0 or below, every move into
    // the print list is refused.
    return leadingNumber(m_Text2->text());
}

void FrmKenaikanKelas::fillCandidates(const QList<Student> &students)
{
    // Replaces all candidates, then selects the first row so the move buttons have a row to act
    // on.
    m_candidates->assign(students);
    ReportList::selectFirstRow(m_Lv1);
}

int FrmKenaikanKelas::selectedRow(QTreeView *list)
{
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    // Returns -1 when nothing is selected; only the first selected row is used.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void FrmKenaikanKelas::selectRow(QTreeView *list, int row)
{
    // Makes the row current and selects it as a whole row, dropping any earlier selection.
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void FrmKenaikanKelas::moveRows(PrintQueue &from, QTreeView *fromList, const QList<int> &rows, PrintQueue &to)
{
    // The rows are positions in `from` before the move. Afterwards the selection goes to the row
    // now at the first moved position, or to the last row if that is past the end: moving row 4 of
    // 5 selects row 3. A list left empty gets no selection.
    from.transfer(rows, to);
    const int count = from.count();
    if (count > 0)
        selectRow(fromList, std::min(rows.first(), count - 1));
}

void FrmKenaikanKelas::writeCounters(const QString &candidatePrefix, const QString &printPrefix)
{
    // Callers pass different prefixes, so the same counter can change its wording from one move to
    // the next.
    m_Label6->setText(candidatePrefix + QString::number(m_candidates->count()));
    m_Label8->setText(printPrefix + QString::number(printQueue().count()));
}

// ---- operations ----

void FrmKenaikanKelas::moveOneCandidate(const QString &limitMessage)
{
    // The limit is checked before the selection, so a full print list warns even when no candidate
    // is selected.
    if (printQueue().count() >= limit()) {
        MsgBox(limitMessage, MsgButtons::OKOnly, MsgIcon::Exclamation, velmora, this);
        return;
    }
    const int row = selectedRow(m_Lv1);
    if (row < 0)
        return;
    moveRows(*m_candidates, m_Lv1, {row}, printQueue());
    writeCounters(siswaPrefix, siswaPrefix);
}

void FrmKenaikanKelas::Command1_Click()
{
    moveOneCandidate(QStringLiteral("Maksimal Query Cetak %1, Silakan cetak terlebih dahulu").arg(limit()));
}

void FrmKenaikanKelas::Lv1_DblClick()
{
    moveOneCandidate(QStringLiteral("Maksimal Query Cetak%1, Silakan cetak terlebih dahulu").arg(limit()));
}

void FrmKenaikanKelas::Command2_Click()
{
    const int n = limit();
    // After this check at least one place is free, so at most the limit minus the queued count
    // will move.
    if (printQueue().count() >= n) {
        MsgBox(QStringLiteral("Maksimal Query %1 , Silakan cetak terlebih dahulu").arg(n), MsgButtons::OKOnly,
               MsgIcon::Exclamation, velmora, this);
        return;
    }
    if (m_candidates->isEmpty()) {
        MsgBox(QStringLiteral("Daftar Siswa Masih Kosong"), MsgButtons::OKOnly, MsgIcon::Exclamation,
               QStringLiteral("Kenaikan Kelas"), this);
        return;
    }
    // One at a time, the selected candidate goes and the one taking its place
    // is selected: the rows from the selected one to the end, then those above
    // it from the nearest up. They all move in one step.
    const int start = selectedRow(m_Lv1);
    // With nothing selected, nothing moves, but the counters are still rewritten.
    if (start >= 0) {
        const int candidates = m_candidates->count();
        const int wanted = std::min(n - printQueue().count(), candidates);
        const int below = candidates - start;
        QList<int> rows;
        rows.reserve(wanted);
        for (int k = 0; k < wanted; ++k)
            rows.append(k < below ? start + k : start - 1 - (k - below));
        moveRows(*m_candidates, m_Lv1, rows, printQueue());
    }
    writeCounters(siswaPrefix, siswaPrefix);
}

void FrmKenaikanKelas::Command3_Click()
{
    const int row = selectedRow(m_lv2);
    if (row < 0)
        return;
    // Moves one row back to the candidates; the limit does not apply in this direction.
    moveRows(printQueue(), m_lv2, {row}, *m_candidates);
    writeCounters(dataPrefix, dataPrefix);
}

void FrmKenaikanKelas::Command4_Click()
{
    if (printQueue().isEmpty()) {
        MsgBox(QStringLiteral("Daftar Siswa Masih Kosong"), MsgButtons::OKOnly, MsgIcon::Exclamation,
               QStringLiteral("Kenaikan Kelas"), this);
        return;
    }
    // Every queued student is appended to the candidates before the queue is emptied.
    m_candidates->append(printQueue().students());
    printQueue().clear();
    ReportList::selectFirstRow(m_Lv1);
    writeCounters(QStringLiteral("Jumlah data: "), dataPrefix);
}

void FrmKenaikanKelas::Command8_Click()
{
    if (printQueue().isEmpty()) {
        MsgBox(QStringLiteral("data masih kosong"), MsgButtons::OKOnly, MsgIcon::Exclamation, velmora, this);
        return;
    }
    // All rows or none: after a failure the list stays as it was, to be marked again.
    QStringList nisList;
    for (const Student &student : printQueue().students())
        nisList.append(student.nis());
    // All queued students are marked by NIS in one call, and the queue is cleared only after that
    // call succeeds.
    const Result<int> marked = PrintStore::markPrinted(nisList);
    if (!marked) {
        MsgBox(QStringLiteral("Data gagal ditandai sudah cetak, tidak ada yang diubah:\n") + marked.message(),
               MsgButtons::OKOnly, MsgIcon::Exclamation, velmora, this);
        return;
    }
    // The marked students left the candidate list when they were queued, so clearing the queue
    // removes them from both lists.
    printQueue().clear();
    writeCounters(siswaPrefix, siswaPrefix);
    MsgBox(QStringLiteral("Berhasil ditambahkan"), MsgButtons::OKOnly, MsgIcon::Information, Maker::name().toLower(),
           this);
}

void FrmKenaikanKelas::PushButton1_Click()
{
    if (printQueue().isEmpty()) {
        MsgBox(QStringLiteral("silakan pindahkan data ke daftar cetak dulu"), MsgButtons::OKOnly, MsgIcon::Exclamation,
               QStringLiteral("Preview"), this);
        return;
    }
    // The setup opens only when at least one student is queued.
    openPrintSetup(this);
}

void FrmKenaikanKelas::Command9_Click()
{
    // Modal and on the stack, so it is gone when exec returns.
    FrmDatacetak list(this);
    list.exec();
}

void FrmKenaikanKelas::Text1_Change()
{
    // A failed or empty search empties the candidates, and the counter then shows the bare number
    // without its prefix.
    const Result<QList<Student>> found = PrintStore::searchUnprinted(m_Text1->text());
    fillCandidates(found ? *found : QList<Student>());
    m_Label6->setText(QString::number(m_candidates->count()));
}

void FrmKenaikanKelas::Text2_Change()
{
    // With "10" in the box the button reads ">> (1 s/d 10 )"; the text is copied as it stands.
    m_Command2->setText(QStringLiteral(">> (1 s/d ") + m_Text2->text() + QStringLiteral(" )"));
}
