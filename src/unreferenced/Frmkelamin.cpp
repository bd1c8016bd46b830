/*
 * Maintains the list of sex values through SexListStore in a small dialog with two modes. The
 * captions of Cmdtambah and cmdtutup are the only record of which mode is active: browse shows
 * Tambah and Tutup, entry shows Simpan and Batal. Tambah switches to entry, Simpan saves and
 * returns to browse only on success, and Batal leaves entry. Hapus deletes whatever value is in
 * the text box after a Yes/No confirmation. Every way of closing passes through done, which first
 * hands the current class names to the entry form.
 */
#include "unreferenced/Frmkelamin.h"

#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/FormPlacement.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "students/ClassNews.h"
#include "students/ClassStore.h"
#include "students/ReportList.h"
#include "students/StudentArt.h"
#include "students/frmAggota.h"
#include "unreferenced/SexListStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// These texts double as mode markers: the click handlers compare button captions against them, so
// a caption changed here changes both the label and the test.
const QString browseAdd = QStringLiteral("Tambah");
const QString addSave = QStringLiteral("Simpan");
const QString browseClose = QStringLiteral("Tutup");
const QString addCancel = QStringLiteral("Batal");

using FormPlacement::place;
} // namespace

Frmkelamin::Frmkelamin(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frmkelamin"));
    buildControls();
    LoadSexList();
}

void Frmkelamin::buildControls()
{
    setWindowTitle(QStringLiteral("Master Kelamin"));
    setWindowIcon(StudentArt::windowIcon());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Twips::toPixels(4695), Twips::toPixels(4380));

    auto *image1 = new QLabel(this);
    image1->setObjectName(QStringLiteral("Image1"));
    place(image1, 0, 0, 4815, 735);
    image1->setScaledContents(true);
    // The banner is requested at the label's placed size, so place has to come first.
    image1->setPixmap(StudentArt::banner(image1->size()));

    auto *label2 = new QLabel(QStringLiteral("Untuk Input data Jenis Kelamin"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setFont(Fonts::named(QStringLiteral("Trebuchet MS"), 8.25));
    place(label2, 120, 240, 3135, 255);

    auto *label1 = new QLabel(QStringLiteral("Kelamin"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setFont(Fonts::named(QStringLiteral("Trebuchet MS"), 8.25));
    label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(label1, 120, 840, 1215, 375);

    m_Text1 = new QLineEdit(this);
    m_Text1->setObjectName(QStringLiteral("Text1"));
    m_Text1->setFont(Fonts::named(QStringLiteral("Trebuchet MS"), 8.25));
    place(m_Text1, 1200, 840, 3495, 375);

    m_lv1 = new QTreeWidget(this);
    m_lv1->setObjectName(QStringLiteral("lv1"));
    m_lv1->setFont(Fonts::named(QStringLiteral("Trebuchet MS"), 8.25));
    place(m_lv1, 0, 1200, 4695, 2415);
    ReportList::setUp(m_lv1);
    ReportList::addColumn(m_lv1, QStringLiteral("Kelamin"), 4500);
    connect(m_lv1, &QTreeWidget::itemClicked, this, &Frmkelamin::lv1_ItemClick);

    // All three buttons share one row and one font; only the left edge and the width differ.
    auto button = [this](const char *name, const QString &caption, int left, int width) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setFont(Fonts::named(QStringLiteral("Trebuchet MS"), 8.25));
        place(b, left, 3720, width, 495);
        return b;
    };
    m_Cmdtambah = button("Cmdtambah", browseAdd, 120, 1335);
    m_CMDHapus = button("CMDHapus", QStringLiteral("Hapus"), 1560, 1455);
    m_cmdtutup = button("cmdtutup", browseClose, 3120, 1455);
    connect(m_Cmdtambah, &QPushButton::clicked, this, &Frmkelamin::Cmdtambah_Click);
    connect(m_CMDHapus, &QPushButton::clicked, this, &Frmkelamin::CMDHapus_Click);
    connect(m_cmdtutup, &QPushButton::clicked, this, &Frmkelamin::cmdtutup_Click);
    WindowKeys::serve(this);
}

void Frmkelamin::LoadSexList()
{
    const Result<QStringList> values = SexListStore::list();
    // A failing query adds nothing; after reloadList this leaves the list empty.
    if (!values)
        return;
    QList<QTreeWidgetItem *> rows;
    for (const QString &value : *values)
        rows.append(new QTreeWidgetItem(QStringList{value}));
    // Rows are added in one batch, in the order the store returns them.
    m_lv1->addTopLevelItems(rows);
}

void Frmkelamin::reloadList()
{
    // Clear first, because LoadSexList only appends.
    m_lv1->clear();
    LoadSexList();
}

void Frmkelamin::lv1_ItemClick()
{
    const QList<QTreeWidgetItem *> selected = m_lv1->selectedItems();
    // Runs in either mode, so clicking a row while entering replaces what was typed.
    if (!selected.isEmpty())
        m_Text1->setText(selected.first()->text(0));
}

void Frmkelamin::Cmdtambah_Click()
{
    // The caption decides: Tambah opens entry mode on an empty box, and any other caption is taken
    // as Simpan and saves.
    if (m_Cmdtambah->text() == browseAdd) {
        m_Cmdtambah->setText(addSave);
        m_Text1->clear();
        m_Text1->setFocus();
        m_cmdtutup->setText(addCancel);
        return;
    }
    saveValue();
}

void Frmkelamin::saveValue()
{
    const QString value = m_Text1->text(); // exactly as typed
    if (value.isEmpty()) {
        MsgBox(QStringLiteral("Data belum lengkap"), MsgButtons::OKOnly, MsgIcon::Exclamation, QStringLiteral("Simpan"),
               this);
        return;
    }
    // A look-up that fails refuses the value like a duplicate: better than storing it twice.
    const Result<bool> taken = SexListStore::contains(value);
    if (!taken || *taken) {
        MsgBox(QStringLiteral("Jenis Kelamin sudah digunakan, silakan pilih  yang lain"), MsgButtons::OKOnly,
               MsgIcon::Exclamation, QStringLiteral("Master Kelamin"), this);
        return;
    }
    const Result<bool> added = SexListStore::add(value);
    if (!added) {
        MsgBox(QStringLiteral("Data gagal disimpan: %1").arg(added.message()), MsgButtons::OKOnly, MsgIcon::Critical,
               QStringLiteral("Simpan"), this);
        return; // stays in entry mode with the value in the box
    }
    // Only a successful add gets here, so entry mode ends only after the value is stored.
    MsgBox(QStringLiteral("Data Sudah Tersimpan"), MsgButtons::OKOnly, MsgIcon::Information, QStringLiteral("Simpan"),
           this);
    m_Text1->setFocus();
    reloadList();
    setBrowseMode();
}

void Frmkelamin::CMDHapus_Click()
{
    // Deletion goes by the text box, not by the list selection; a value typed by hand is passed to
    // remove as it is.
    const QString value = m_Text1->text();
    if (value.isEmpty()) {
        MsgBox(QStringLiteral("Pilih Record yang akan di hapus"), MsgButtons::OKOnly, MsgIcon::Exclamation,
               QStringLiteral("Hapus"), this);
        return;
    }
    if (MsgBox(QStringLiteral("Apakah Anda Yakin Menghapus?"), MsgButtons::YesNo, MsgIcon::None,
               QStringLiteral("Konfirmasi"), this) != MsgResult::Yes)
        return;
    // The count in the result is not looked at; only a failure is reported.
    const Result<int> deleted = SexListStore::remove(value);
    if (!deleted) {
        MsgBox(QStringLiteral("Data gagal dihapus: %1").arg(deleted.message()), MsgButtons::OKOnly, MsgIcon::Critical,
               QStringLiteral("Hapus"), this);
        return;
    }
    // The typed value may differ from the selected row: show what the table now holds.
    reloadList();
    m_Text1->clear();
    MsgBox(QStringLiteral("Telah dihapus"), MsgButtons::OKOnly, MsgIcon::Information, QStringLiteral("Hapus"), this);
}

void Frmkelamin::cmdtutup_Click()
{
    // Tutup closes by reject, which also ends in done and so in Form_Unload.
    if (m_cmdtutup->text() == browseClose) {
        reject();
    } else if (m_cmdtutup->text() == addCancel) {
        m_Text1->clear();
        setBrowseMode();
    }
}

void Frmkelamin::setBrowseMode()
{
    m_Cmdtambah->setText(browseAdd);
    m_cmdtutup->setText(browseClose);
}

// The close box ends in done() as well (QDialog::closeEvent rejects).
void Frmkelamin::done(int result)
{
    // Form_Unload runs before the base done, while the dialog is still open, whether the dialog is
    // accepted, rejected or closed by the close box.
    Form_Unload();
    QDialog::done(result);
}

void Frmkelamin::Form_Unload()
{
    // The entry form offers the classes as they now stand. A closed entry form
    // is loaded (hidden) to hear it, as the form this replaces did by touching
    // its class list; a failing query loads and tells nothing, and the entry
    // form's list stays as it was.
    const Result<QStringList> classes = ClassStore().distinctNames();
    if (!classes)
        return;
    frmAggota::instance();
    // The whole current list of class names is announced, not only what changed.
    ClassNews::instance().announce(*classes);
}
