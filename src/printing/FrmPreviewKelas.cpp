/*
 * Builds a fixed-size dialog that lists the class names of t_kelas. Preview loads every student of
 * the chosen class into the shared print list, opens the print setup over that list and empties
 * the list once the setup returns. The constructor fills the combo through Form_Load before the
 * window is shown. The custom-print form is touched before the list is filled, because its first
 * load empties that list.
 */
#include "printing/FrmPreviewKelas.h"

#include "platform/Dialogs.h"
#include "platform/FormPlacement.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "printing/FrmKenaikanKelas.h"
#include "printing/PrintStore.h"
#include "students/PrintListService.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {
using FormPlacement::place;
} // namespace

FrmPreviewKelas::FrmPreviewKelas(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPreviewKelas"));
    setWindowTitle(QStringLiteral("Preview"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips::toPixels(4485), Twips::toPixels(4725));
    setFont(QFont(QStringLiteral("Tahoma"), 9));

    auto *frame1 = place(new QGroupBox(this), "Frame1", 0, 0, 4455, 3855);
    QLabel *label2 = place(new QLabel(QStringLiteral("Silakan Pilih Kelas Yang kana di cetak Kartunya"), frame1),
                           "Label2", 120, 120, 3975, 255);
    m_cmbnis = place(new QComboBox(frame1), "cmbnis", 120, 480, 4215, 330);
    label2->setBuddy(m_cmbnis);
    auto *frame2 = place(new QGroupBox(this), "Frame2", 0, 3840, 4455, 855);
    auto *show = place(new QPushButton(QStringLiteral("Preview"), frame2), "BTampil", 120, 240, 1455, 495);
    auto *close = place(new QPushButton(QStringLiteral("Tutup"), frame2), "Btutup", 3000, 240, 1215, 495);
    connect(show, &QPushButton::clicked, this, &FrmPreviewKelas::BTampil_Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
    WindowKeys::serve(this);
}

void FrmPreviewKelas::Form_Load()
{
    m_cmbnis->clear();
    const Result<QStringList> classes = PrintStore::classNames();
    if (classes)
        m_cmbnis->addItems(*classes);
    m_cmbnis->setCurrentIndex(-1); // no class chosen until the user picks one
}

void FrmPreviewKelas::BTampil_Click()
{
    // With no class picked the current text is empty, so the query looks for students whose kelas2
    // equals the empty text.
    const Result<QList<Student>> students = PrintStore::ofClass(m_cmbnis->currentText());
    // A failed query and a class without students get the same message, and nothing is added to
    // the print list.
    if (!students || students->isEmpty()) {
        MsgBox(QStringLiteral("Maaf, data tidak ada dalam database"), MsgButtons::OKOnly, MsgIcon::Exclamation,
               QString(), this);
        return;
    }
    // The first touch loads the custom-print form hidden (it empties the print list).
    FrmKenaikanKelas::instance();
    PrintQueue &printList = PrintListService::instance().queueAsItStands();
    printList.append(*students);
    FrmKenaikanKelas::openPrintSetup(this);
    // clear() empties the whole list once openPrintSetup returns, so anything already queued
    // before Preview is dropped along with this class.
    printList.clear();
}
