#include "printing/FrmDatacetak.h"

#include "platform/Dialogs.h"
#include "platform/FormPlacement.h"
#include "platform/Maker.h"
#include "platform/Twips.h"
#include "printing/PrintStore.h"
#include "students/ReportList.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
using FormPlacement::place;
} // namespace

FrmDatacetak::FrmDatacetak(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmDatacetak"));
    setWindowTitle(QStringLiteral("Daftar data sudah Cetak"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips::toPixels(10635), Twips::toPixels(7860));
    setFont(QFont(QStringLiteral("Tahoma"), 9));

    auto *frame2 = place(new QGroupBox(QStringLiteral("Pencarian <"), this), "Frame2", 120, 120, 10335, 855);
    m_Text1 = place(new QLineEdit(frame2), "Text1", 120, 360, 9975, 375);
    auto *frame1 = place(new QGroupBox(this), "frame1", 120, 840, 10335, 6255);
    m_lv1 = place(new QTreeWidget(frame1), "lv1", 120, 240, 9975, 5895);
    auto *frame3 = place(new QGroupBox(this), "Frame3", 120, 7080, 8895, 615);
    QLabel *hint =
        place(new QLabel(QStringLiteral("Double Klik pada data yang dipilih untuk mengeluarkan dari data sudah "
                                        "di cetak agar bisa di cetak ulang"),
                         frame3),
              "Label1", 120, 240, 8415, 255);
    hint->setStyleSheet(QStringLiteral("color: #0000C0"));
    auto *close = place(new QPushButton(QStringLiteral("Tutup"), this), "Command1", 9120, 7200, 1335, 495);
    close->setAutoDefault(false);

    // Columns: "No", the card texts of NIS .. kelas, and the class group (kelas2).
    const QStringList headers = PrintStore::listHeaders();
    static const int widths[] = {950, 1400, 1450, 2500, 1500, 1500, 1500, 1000, 1000, 1000};
    ReportList::setUp(m_lv1);
    ReportList::addColumn(m_lv1, QStringLiteral("No"), widths[0]);
    for (int c = 0; c < 8; ++c)
        ReportList::addColumn(m_lv1, headers.value(c), widths[c + 1]);
    ReportList::addColumn(m_lv1, headers.value(9), widths[9]);

    const Result<QList<Student>> printed = PrintStore::printedStudents();
    fill(printed ? *printed : QList<Student>());

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_Text1, &QLineEdit::textChanged, this, &FrmDatacetak::Text1_Change);
    connect(m_lv1, &QTreeWidget::itemDoubleClicked, this, &FrmDatacetak::lv1_DblClick);
}

void FrmDatacetak::fill(const QList<Student> &students)
{
    QList<QTreeWidgetItem *> rows;
    rows.reserve(students.size());
    for (const Student &student : students) {
        QStringList cells{QString::number(rows.size() + 1)};
        for (int i = 0; i < 8; ++i)
            cells.append(student.valueAt(i));
        cells.append(student.valueAt(9)); // kelas2
        rows.append(new QTreeWidgetItem(cells));
    }
    m_lv1->setUpdatesEnabled(false);
    m_lv1->clear();
    m_shown = students;
    m_lv1->addTopLevelItems(rows);
    ReportList::selectFirstRow(m_lv1);
    m_lv1->setUpdatesEnabled(true);
}

void FrmDatacetak::Text1_Change()
{
    const Result<QList<Student>> found = PrintStore::searchPrinted(m_Text1->text());
    if (found && !found->isEmpty())
        fill(*found);
}

void FrmDatacetak::lv1_DblClick()
{
    const QList<QTreeWidgetItem *> selected = m_lv1->selectedItems();
    if (selected.isEmpty())
        return;
    if (MsgBox(QStringLiteral("Apakah anda ingin mengeluarkan data dari daftar cetak agar bisa di cetak lagi?"),
               MsgButtons::YesNo, MsgIcon::None, Maker::name(), this) != MsgResult::Yes)
        return;
    QTreeWidgetItem *row = selected.first();
    const int index = m_lv1->indexOfTopLevelItem(row);
    if (index < 0 || index >= m_shown.size())
        return;
    const Result<int> released = PrintStore::setStatus(m_shown.at(index).nis(), PrintStore::notPrinted);
    if (!released) {
        MsgBox(QStringLiteral("Data tidak dapat dikeluarkan dari daftar cetak: ") + released.error(),
               MsgButtons::OKOnly, MsgIcon::Exclamation, QString(), this);
        return;
    }
    m_shown.removeAt(index);
    delete row;
    MsgBox(QStringLiteral("data berhasil di keluarkan"), MsgButtons::OKOnly, MsgIcon::Information, QString(), this);
}
