/*
 * Runs the class-name master dialog. The constructor builds fixed-size controls, sets up a
 * one-column list and fills it from ClassStore. The current mode lives only in the button
 * captions: Cmdtambah_Click enters add mode on its first press and saves on its second,
 * cmdtutup_Click closes or cancels, and setBrowseMode restores both captions. Saves and deletes
 * each use a fresh ClassStore, report the outcome in a message box, then bring the list in line
 * with the table.
 */
#include "students/frmkelas.h"

#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/FormPlacement.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "students/ClassStore.h"
#include "students/ReportList.h"
#include "students/StudentArt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// These captions double as mode state: the click handlers compare each button's current text
// against these constants, so changing one string changes both what is shown and what is checked.
const QString browseAdd = QStringLiteral("Tambah");
const QString addSave = QStringLiteral("Simpan");
const QString browseClose = QStringLiteral("Tutup");
const QString addCancel = QStringLiteral("Batal");

using FormPlacement::place;

} // namespace

// Controls must be built first, because ReportList works on m_lv1, which buildControls creates.
frmkelas::frmkelas(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmkelas"));
    buildControls();

    // Load
    ReportList::setUp(m_lv1);
    ReportList::addColumn(m_lv1, QStringLiteral("kelas"), 2550);
    LoadClassList();
}

void frmkelas::buildControls()
{
    setWindowTitle(QStringLiteral("Master Kelas"));
    setWindowIcon(StudentArt::windowIcon());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Twips::toPixels(6495), Twips::toPixels(5235));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, OleColor::toColor(OleColor::Light3D));
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("Tahoma"), 9));

    m_Image1 = new QLabel(this);
    m_Image1->setObjectName(QStringLiteral("Image1"));
    place(m_Image1, 0, 0, 6495, 735);
    m_Image1->setScaledContents(true);
    // The banner is rendered at the label's current size, so this has to come after place has set
    // that size.
    m_Image1->setPixmap(StudentArt::banner(m_Image1->size()));

    auto *label2 = new QLabel(QStringLiteral("Untuk Input data Kelas"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    QFont bold(QStringLiteral("Tahoma"), 9);
    bold.setBold(true);
    label2->setFont(bold);
    place(label2, 120, 120, 3135, 255);

    auto *label1 = new QLabel(QStringLiteral("Kelas"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setFont(Fonts::named(QStringLiteral("Trebuchet MS"), 9));
    label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(label1, 120, 840, 855, 375);

    m_Text1 = new QLineEdit(this);
    m_Text1->setObjectName(QStringLiteral("Text1"));
    place(m_Text1, 840, 840, 2415, 375);
    label1->setBuddy(m_Text1);

    m_lv1 = new QTreeWidget(this);
    m_lv1->setObjectName(QStringLiteral("lv1"));
    m_lv1->setAccessibleName(QStringLiteral("Daftar kelas"));
    place(m_lv1, 0, 1320, 6375, 3255);
    connect(m_lv1, &QTreeWidget::itemClicked, this, &frmkelas::lv1_ItemClick);

    auto button = [this](const char *name, const QString &caption, int left, int width) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setFont(Fonts::named(QStringLiteral("Trebuchet MS"), 8.25));
        place(b, left, 4680, width, 495);
        return b;
    };
    m_Cmdtambah = button("Cmdtambah", browseAdd, 120, 1335);
    m_CMDHapus = button("CMDHapus", QStringLiteral("Hapus"), 1560, 1335);
    m_cmdtutup = button("cmdtutup", browseClose, 5280, 1215);
    connect(m_Cmdtambah, &QPushButton::clicked, this, &frmkelas::Cmdtambah_Click);
    connect(m_CMDHapus, &QPushButton::clicked, this, &frmkelas::CMDHapus_Click);
    connect(m_cmdtutup, &QPushButton::clicked, this, &frmkelas::cmdtutup_Click);
    WindowKeys::serve(this);
}

// A failed read returns quietly and leaves the rows as they were. On success, rows are appended in
// store order, so a caller that wants a fresh list clears m_lv1 first, as saveClass does.
void frmkelas::LoadClassList()
{
    const Result<QStringList> names = ClassStore().list();
    if (!names)
        return;
    QList<QTreeWidgetItem *> rows;
    for (const QString &name : *names)
        rows.append(new QTreeWidgetItem(QStringList{name}));
    m_lv1->addTopLevelItems(rows);
}

// Copies the first selected row's name into the text box, which CMDHapus_Click later uses as the
// delete target; with no selection nothing changes.
void frmkelas::lv1_ItemClick()
{
    const QList<QTreeWidgetItem *> selected = m_lv1->selectedItems();
    if (!selected.isEmpty())
        m_Text1->setText(selected.first()->text(0));
}

// Under the "Tambah" caption this only enters add mode: it clears and focuses the box and turns
// Tutup into Batal. Under any other caption it saves.
void frmkelas::Cmdtambah_Click()
{
    if (m_Cmdtambah->text() == browseAdd) {
        m_Cmdtambah->setText(addSave);
        m_Text1->clear();
        m_Text1->setFocus();
        m_cmdtutup->setText(addCancel);
        return;
    }
    saveClass();
}

// Only Done reaches the tail, which clears the list, reloads it from the store and resets the
// captions. Each failure shows a message and returns, so the dialog stays in add mode with the
// typed text kept for another try.
void frmkelas::saveClass()
{
    const StoreOutcome saved = ClassStore().add(m_Text1->text()); // stored exactly as typed
    switch (saved.status) {
    case StoreOutcome::Status::Done: break;
    case StoreOutcome::Status::Incomplete:
        MsgBox(QStringLiteral("Data belum lengkap"), MsgButtons::OKOnly, MsgIcon::Exclamation, QStringLiteral("Simpan"),
               this);
        return;
    case StoreOutcome::Status::NameTaken:
        MsgBox(QStringLiteral("Nama Kelas sudah digunakan, silakan pilih  yang lain"), MsgButtons::OKOnly,
               MsgIcon::Exclamation, QStringLiteral("Master Kelas"), this);
        return;
    // Any other status shows the store's own error text, with no icon and no title.
    default: MsgBox(saved.error, MsgButtons::OKOnly, MsgIcon::None, QString(), this); return;
    }
    MsgBox(QStringLiteral("Data Sudah Tersimpan"), MsgButtons::OKOnly, MsgIcon::Information, QStringLiteral("Simpan"),
           this);
    m_Text1->setFocus();
    m_lv1->clear();
    LoadClassList();
    setBrowseMode();
}

// Deletes the class named in the text box, whether typed or picked from the list. An empty box is
// refused before any question, and a No answer leaves the store untouched. Matching rows are taken
// from the last index down, so removing one row does not shift the indices still to be checked.
void frmkelas::CMDHapus_Click()
{
    const QString name = m_Text1->text();
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("Pilih Record yang akan di hapus"), MsgButtons::OKOnly, MsgIcon::Exclamation,
               QStringLiteral("Hapus"), this);
        return;
    }
    if (MsgBox(QStringLiteral("Apakah Anda Yakin Menghapus?"), MsgButtons::YesNo, MsgIcon::None,
               QStringLiteral("Konfirmasi"), this) != MsgResult::Yes)
        return;
    const StoreOutcome deleted = ClassStore().remove(name);
    if (deleted.status == StoreOutcome::Status::NotFound) {
        MsgBox(QStringLiteral("Kelas %1 tidak ditemukan di database").arg(name), MsgButtons::OKOnly,
               MsgIcon::Exclamation, QStringLiteral("Hapus"), this);
        return;
    }
    if (!deleted.done()) {
        MsgBox(deleted.error, MsgButtons::OKOnly, MsgIcon::None, QString(), this);
        return;
    }
    // The table lost every row of that name, whichever row is selected (the name may have been typed).
    for (int i = m_lv1->topLevelItemCount() - 1; i >= 0; --i)
        if (m_lv1->topLevelItem(i)->text(0) == name)
            delete m_lv1->takeTopLevelItem(i);
    m_Text1->clear();
    MsgBox(QStringLiteral("Telah dihapus"), MsgButtons::OKOnly, MsgIcon::Information, QStringLiteral("Hapus"), this);
}

// Tutup closes the dialog by rejecting it. Batal drops the typed name and returns to browse mode.
// Any other caption does nothing.
void frmkelas::cmdtutup_Click()
{
    if (m_cmdtutup->text() == browseClose) {
        reject();
    } else if (m_cmdtutup->text() == addCancel) {
        m_Text1->clear();
        setBrowseMode();
    }
}

// Resets only the two captions; clearing the text box or list is left to the caller.
void frmkelas::setBrowseMode()
{
    m_Cmdtambah->setText(browseAdd);
    m_cmdtutup->setText(browseClose);
}
