/*
 * Lists the students the store marks as printed and lets one be released so it can be printed
 * again. The constructor lays out the dialog, sets columns from the card captions and fills the
 * model from PrintStore::printedStudents; typing in the search box refills it from searchPrinted.
 * A double-click asks for confirmation and sets the student's status to notPrinted by NIS. It
 * removes the row only when the store accepted the change, so the list stays in step with the
 * store.
 */
#include "printing/FrmDatacetak.h"

#include "layout/CardCaptions.h"
#include "platform/Dialogs.h"
#include "platform/FormPlacement.h"
#include "platform/Maker.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "printing/PrintStore.h"
#include "students/ReportList.h"
#include "students/StudentListModel.h"
#include "students/StudentListView.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

namespace {
using FormPlacement::place;
} // namespace

FrmDatacetak::FrmDatacetak(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmDatacetak"));
    setWindowTitle(QStringLiteral("Daftar data sudah Cetak"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The dialog's size is given in twips and converted to pixels, so it matches the twip
    // positions used for the controls.
    setFixedSize(Twips::toPixels(10635), Twips::toPixels(7860));
    setFont(QFont(QStringLiteral("Tahoma"), 9));

    auto *frame2 = place(new QGroupBox(QStringLiteral("Pencarian <"), this), "Frame2", 120, 120, 10335, 855);
    m_Text1 = place(new QLineEdit(frame2), "Text1", 120, 360, 9975, 375);
    auto *frame1 = place(new QGroupBox(this), "frame1", 120, 840, 10335, 6255);
    m_lv1 = place(new StudentListView(frame1), "lv1", 120, 240, 9975, 5895);
    m_lv1->setAccessibleName(QStringLiteral("Daftar siswa sudah dicetak"));
    auto *frame3 = place(new QGroupBox(this), "Frame3", 120, 7080, 8895, 615);
    QLabel *hint =
        place(new QLabel(QStringLiteral("Double Klik pada data yang dipilih untuk mengeluarkan dari data sudah "
                                        "di cetak agar bisa di cetak ulang"),
                         frame3),
              "Label1", 120, 240, 8415, 255);
    hint->setStyleSheet(QStringLiteral("color: #0000C0"));
    auto *close = place(new QPushButton(QStringLiteral("Tutup"), this), "Command1", 9120, 7200, 1335, 495);

    // "No", the card texts of NIS .. kelas (not data1), and the class group.
    ReportList::setUp(m_lv1);
    m_model = new StudentListModel(m_lv1);
    m_lv1->setModel(m_model);
    const CardCaptions captions = CardCaptions::readOrEmpty();
    ReportList::setColumns(
        m_lv1, m_model,
        QList<StudentColumn>{StudentColumn::number(QStringLiteral("No"), 950)} +
            ReportList::cardFieldColumns(captions.all(), 1400, 1450, false) +
            QList<StudentColumn>{StudentColumn::of(Student::Field::Kelas2, QStringLiteral("KELAS"), 1000)});

    const Result<QList<Student>> printed = PrintStore::printedStudents();
    // A failed read shows an empty list rather than an error.
    fill(printed ? *printed : QList<Student>());

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_Text1, &QLineEdit::textChanged, this, &FrmDatacetak::Text1_Change);
    connect(m_lv1, &QTreeView::doubleClicked, this, &FrmDatacetak::lv1_DblClick);
    WindowKeys::serve(this);
}

void FrmDatacetak::fill(const QList<Student> &students)
{
    // Repainting is held off while the model is replaced and the first row selected, so the view
    // redraws once.
    m_lv1->setUpdatesEnabled(false);
    m_model->setStudents(students);
    ReportList::selectFirstRow(m_lv1);
    m_lv1->setUpdatesEnabled(true);
}

void FrmDatacetak::Text1_Change()
{
    const Result<QList<Student>> found = PrintStore::searchPrinted(m_Text1->text());
    // A failed search, or one with no matches, leaves the list showing what it already had.
    if (found && !found->isEmpty())
        fill(*found);
}

void FrmDatacetak::lv1_DblClick()
{
    const QModelIndexList selected = m_lv1->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    if (MsgBox(QStringLiteral("Apakah anda ingin mengeluarkan data dari daftar cetak agar bisa di cetak lagi?"),
               MsgButtons::YesNo, MsgIcon::None, Maker::name(), this) != MsgResult::Yes)
        return;
    // The row is checked against the model's count after the modal question and before it indexes
    // the model.
    const int index = selected.first().row();
    if (index < 0 || index >= m_model->count())
        return;
    // On failure the row stays and the store's message is shown, so the release can be tried
    // again.
    const Result<int> released = PrintStore::setStatus(m_model->nisAt(index), PrintStore::notPrinted);
    if (!released) {
        MsgBox(QStringLiteral("Data tidak dapat dikeluarkan dari daftar cetak: ") + released.message(),
               MsgButtons::OKOnly, MsgIcon::Exclamation, QString(), this);
        return;
    }
    // The row leaves the view only after the store has succeeded.
    m_model->removeRowAt(index);
    MsgBox(QStringLiteral("data berhasil di keluarkan"), MsgButtons::OKOnly, MsgIcon::Information, QString(), this);
}
