/*
 * Form12 is the card designer window, kept as a single instance that instance() creates on first
 * need and loads through Form_Load. The load first puts the panels back at their design places,
 * then runs each step on its own: spacing, barcode list, picture names, picture loader, pictures,
 * backgrounds, texts and sizes, finishing with the slider preset and m_savedState, the baseline
 * for unsaved changes. connectHandlers links check boxes, text boxes, option buttons and lists to
 * card elements so that each edit shows on the card at once. The two scroll bars shift the panels
 * from their recorded design places. Closing asks through mayClose, releases pictures and pending
 * reads, and makes loadedForm forget the window.
 */
#include "designer/Form12.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/Files.h"
#include "data/Vb.h"
#include "designer/CardElementView.h"
#include "designer/CardPictureReads.h"
#include "designer/DesignerControls.h"
#include "designer/PicturePickers.h"
#include "designer/SizeSliders.h"
#include "imaging/PictureDoor.h"
#include "imaging/stdPicEx2.h"
#include "layout/CardPictures.h"
#include "layout/LayoutSave.h"
#include "layout/LayoutStore.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/LoadedWindow.h"
#include "platform/Steps.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"

#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include <optional>
#include <utility>

namespace {
// The one live designer window; get() makes it when none is held, and forget() clears it when the
// window goes.
LoadedWindow<Form12> loadedForm;

// Twips, in the frame of the elements' Top.
constexpr float belowFace = 3000; // an element whose Top is greater stands below its face
const QString code128 = QStringLiteral("Code 128");
const QString qrCode = QStringLiteral("QR Code");
// Spelled as the list shows it; entries are always matched by this exact text.
const QString disabled = QStringLiteral("Desable");

} // namespace

Form12 *Form12::instance()
{
    // Form_Load runs once, when the window is made, not on each showModal.
    return loadedForm.get([] {
        auto *form = new Form12();
        form->Form_Load();
        return form;
    });
}

void Form12::showModal(QWidget *owner)
{
    Form12 *form = instance();
    // The window keeps its place across the change of parent; modality is set on every call.
    if (form->parentWidget() != owner) {
        const QPoint at = form->pos();
        form->setParent(owner, form->windowFlags());
        form->move(at);
    }
    form->setWindowModality(Qt::ApplicationModal);
    form->exec();
}

Form12::Form12() : QDialog(nullptr), m_cardPictures(new CardPictureReads([this] { return pictureLoader.get(); }, this))
{
    // A closed window is freed; its destructor makes loadedForm forget it.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    WindowKeys::serve(this);
}

Form12::~Form12()
{
    loadedForm.forget(this);
}

QList<int> Form12::frontLineIndices()
{
    // The front text lines in use; indices 4 to 10 have no handlers here.
    return {0, 1, 2, 3, 11, 12, 13, 14};
}

CheckControl &Form12::Check1(int i)
{
    // The index must be one the list holds, since the pointer value() returns is dereferenced
    // unchecked.
    return *m_Check1.value(i);
}
CheckControl &Form12::Check11(int i)
{
    return *m_Check11.value(i);
}
CheckControl &Form12::Check12(int i)
{
    return *m_Check12.value(i);
}
CheckControl &Form12::Check4(int i)
{
    return *m_Check4.value(i);
}
CheckControl &Form12::Check2()
{
    return *m_Check2;
}
CheckControl &Form12::Check3()
{
    return *m_Check3;
}
CheckControl &Form12::Check5()
{
    return *m_Check5;
}
CheckControl &Form12::Check6()
{
    return *m_Check6;
}
CheckControl &Form12::Check7()
{
    return *m_Check7;
}
CheckControl &Form12::Check8()
{
    return *m_Check8;
}
CheckControl &Form12::Check9()
{
    return *m_Check9;
}
CheckControl &Form12::Check13()
{
    return *m_Check13;
}
OptionControl &Form12::Option1()
{
    return *m_Option1;
}
OptionControl &Form12::Option2()
{
    return *m_Option2;
}
ListControl &Form12::CmbBarcode()
{
    return *m_CmbBarcode;
}
ListControl &Form12::CmbNilaiBarcode()
{
    return *m_CmbNilaiBarcode;
}
TextControl &Form12::text1(int i)
{
    return *m_text1.value(i);
}
TextControl &Form12::text3(int i)
{
    return *m_text3.value(i);
}
TextControl &Form12::text4(int i)
{
    return *m_text4.value(i);
}
TextControl &Form12::Text5(int i)
{
    return *m_Text5.value(i);
}

void Form12::connectHandlers()
{
    // stateChanged fires for the user and for code alike, only on a real change; so setting a box
    // from code also flips its element's visibility.
    auto onClick = [this](ShowBox *box, auto handler) { connect(box, &QCheckBox::stateChanged, this, handler); };
    for (int i : frontLineIndices())
        onClick(m_Check1.value(i), [this, i] { showToggle(*m_label3.value(i), PullBack::Label); });
    // Fields 0 to 8: Check11 shows the caption (Label10), Check12 the value line (Label9).
    for (int i = 0; i <= 8; ++i) {
        onClick(m_Check11.value(i), [this, i] { showToggle(*m_Label10.value(i), PullBack::Label); });
        onClick(m_Check12.value(i), [this, i] { showToggle(*m_Label9.value(i), PullBack::Label); });
    }
    for (int i = 0; i <= 11; ++i)
        onClick(m_Check4.value(i), [this, i] { Check4_Click(i); });
    onClick(m_Check2, [this] { showToggle(*m_Photo, PullBack::Picture); });
    onClick(m_Check5, [this] { showToggle(*m_logo, PullBack::Picture); });
    onClick(m_Check6, [this] { showToggle(*m_Logo2, PullBack::Picture); });
    onClick(m_Check7, [this] { showToggle(*m_Image1, PullBack::Picture); });
    onClick(m_Check13, [this] { showToggle(*m_Image5, PullBack::Signature); });
    onClick(m_Check9, [this] { showToggle(*m_ttd, PullBack::Never); });
    onClick(m_Check3, [this] { borderToggle(*m_Photo); });
    onClick(m_Check8, [this] { borderToggle(*m_Image1); });
    connect(m_Option1, &OptionButton::Click, this, &Form12::Option1_Click);
    connect(m_Option2, &OptionButton::Click, this, &Form12::Option2_Click);

    connect(m_CmbBarcode, &ListBox::Click, this, &Form12::CmbBarcode_Click);
    connect(findChild<QPushButton *>(QStringLiteral("Command9")), &QPushButton::clicked, this, &Form12::Command9_Click);

    for (int i : frontLineIndices()) {
        connect(m_text1.value(i), &QLineEdit::textChanged, this, [this, i] { text1_Change(i); });
        connect(m_text1.value(i), &TextBox::DblClick, this, [this, i] { moveToCorner(*m_label3.value(i)); });
    }
    for (int i = 0; i <= 11; ++i) {
        // A double-click on a back text box moves its label6 line to the top left corner.
        auto dblClick = [this, i] {
            // Top first for the back lines.
            m_label6.value(i)->setTop(100);
            m_label6.value(i)->setLeft(100);
        };
        // A back text index can be a single-line or a multi-line box; the cast picks the change
        // signal that exists. A widget of neither kind gets no handler.
        if (auto *box = qobject_cast<TextBox *>(m_text2Widgets.value(i))) {
            connect(box, &QLineEdit::textChanged, this, [this, i] { text2_Change(i); });
            connect(box, &TextBox::DblClick, this, dblClick);
        } else if (auto *multi = qobject_cast<MultiLineBox *>(m_text2Widgets.value(i))) {
            connect(multi, &QPlainTextEdit::textChanged, this, [this, i] { text2_Change(i); });
            connect(multi, &MultiLineBox::DblClick, this, dblClick);
        }
    }
    for (int i = 0; i <= 8; ++i) {
        connect(m_text3.value(i), &QLineEdit::textChanged, this, [this, i] { text3_Change(i); });
        connect(m_text3.value(i), &TextBox::DblClick, this, [this, i] { moveToCorner(*m_Label10.value(i)); });
        // Both boxes of a field drive one value line, which joins their texts.
        for (TextBox *box : {m_text4.value(i), m_Text5.value(i)}) {
            connect(box, &QLineEdit::textChanged, this, [this, i] { valueLine_Change(i); });
            connect(box, &TextBox::DblClick, this, [this, i] { moveToCorner(*m_Label9.value(i)); });
        }
    }

    connect(findChild<QPushButton *>(QStringLiteral("Command2")), &QPushButton::clicked, this, &Form12::Command2_Click);
    connect(findChild<QPushButton *>(QStringLiteral("Command3")), &QPushButton::clicked, this,
            &Form12::Command3_Pressed);
    // Change and Scroll: valueChanged comes while the thumb is dragged and when it settles.
    connect(m_VScroll1, &QScrollBar::valueChanged, this, &Form12::ScrollPanelsHorizontally);
    connect(m_VScroll2, &QScrollBar::valueChanged, this, &Form12::ScrollPanelsVertically);

    // Records each top-level panel's place in twips as its design place; resetScrolling and
    // placePanels measure every shift from these.
    for (QWidget *panel : findChildren<QGroupBox *>(QString(), Qt::FindDirectChildrenOnly))
        m_panelDesign.insert(panel, QPoint(Twips::fromPixels(panel->x()), Twips::fromPixels(panel->y())));

    connectEditing();
}

// ---------------------------------------------------------------------------
// The load: every step stands alone, a failing one is skipped without a message.

void Form12::Form_Load()
{
    // Every load starts with the panels at their design places and the bars at 0.
    resetScrolling();
    // The order matters: the picture loader is made before the picture and background steps that
    // read through it, and the barcode value list is filled after the card texts, since it reads
    // the caption boxes.
    Steps::runEach({
        [this] {
            BukaTblSpasi();
            return true;
        },
        [this] {
            m_VScroll1->move(findChild<QWidget *>(QStringLiteral("Frame1"))->x(), m_VScroll1->y());
            return true;
        },
        [this] {
            for (const QString &kind : {disabled, code128, qrCode})
                m_CmbBarcode->addEntry(kind);
            // The new list selects nothing, so this setText selects Code 128 and emits Click; the
            // step fails only when that entry is missing.
            return m_CmbBarcode->setText(code128);
        },
        [this] {
            loadPictureSettings();
            return true;
        },
        [this] {
            // m_cardPictures reaches the loader through the lambda given in the constructor, so it
            // must exist before any picture read starts.
            pictureLoader = std::make_unique<imaging::stdPicEx2>();
            connect(pictureLoader.get(), &imaging::stdPicEx2::ProgramFolderIncomplete, this,
                    &Form12::sayProgramFolderIncomplete);
            return true;
        },
        [this] {
            loadCardPictures();
            return true;
        },
        [this] {
            loadBackgrounds();
            return true;
        },
        [this] {
            loadCardTexts();
            return true;
        },
        [this] {
            LayoutStore::loadUkuran(*this);
            return true;
        },
        [this] {
            LayoutStore::loadUkuran2(*this);
            return true;
        },
        [this] {
            arrangeWindow();
            return true;
        },
        [this] {
            TampilComboNIlaiBarcode();
            return true;
        },
        [this] {
            BukaUkuran3();
            return true;
        },
    });
    // The sliders stand at the loaded sizes, so their first click is one small step.
    m_sliders->preset();
    // The baseline hasUnsavedChanges compares against; a successful save replaces it.
    m_savedState = LayoutStore::layoutState(*this);
}

void Form12::BukaTblSpasi()
{
    LayoutStore::BukaTblSpasi(*this);
}

void Form12::BukaUkuran3()
{
    LayoutStore::BukaUkuran3(*this);
}

void Form12::loadPictureSettings()
{
    const LayoutStore::BackgroundNames names = LayoutStore::readBackgroundNames();
    // A name the store does not return keeps the current one.
    if (names.front)
        frontBackgroundName = *names.front;
    if (names.back)
        backBackgroundName = *names.back;
}

void Form12::loadCardPictures()
{
    // Each picture comes to its element once it is read (and a metafile drawn); a file that
    // cannot be read or that the door refuses shows nothing, as the loader would show nothing.
    LayoutStore::loadCardPictures(*this, [this](const QString &path, layout::PictureSlot slot) {
        // The read finishes later: the empty image returned now sets nothing, and the element gets
        // the picture from the callback.
        m_cardPictures->readElement(slot, imaging::Door::DesignerImage, path,
                                    [this, slot](const CardPictureReads::Made &made) {
                                        CardPictures::element(*this, slot).setPicture(made.image);
                                    });
        return QImage();
    });
}

QString Form12::programFolderIncomplete(const QString &missingFile)
{
    return QStringLiteral("Folder program tidak lengkap: file %1 tidak ada.\nGambar WMF dan EMF tidak dapat dibuka "
                          "sampai file itu dipasang kembali.")
        .arg(QDir::toNativeSeparators(missingFile));
}

void Form12::sayProgramFolderIncomplete(const QString &missingFile)
{
    // The message shows at most once per window, however many reads report the missing file.
    if (m_toldFolderIncomplete)
        return;
    m_toldFolderIncomplete = true;
    MsgBox(programFolderIncomplete(missingFile), MsgButtons::OKOnly, MsgIcon::Exclamation, QString(), this);
}

void Form12::loadBackgrounds()
{
    LayoutStore::loadBackgrounds(
        *this, frontBackgroundName, backBackgroundName, [this](const QString &path, layout::PictureSlot slot) {
            m_cardPictures->readBackground(slot, imaging::Door::DesignerImage, path,
                                           [this, slot](const CardPictureReads::Made &made) {
                                               CardPictures::element(*this, slot).setPicture(made.image);
                                           });
            return QImage();
        });
}

void Form12::loadCardTexts()
{
    LayoutStore::loadCardTexts(*this);
}

void Form12::arrangeWindow()
{
    Steps::runEach({
        [this] {
            const QScreen *screen = QGuiApplication::primaryScreen();
            if (!screen)
                return false;
            const QRect area = screen->geometry();
            // Centres on the primary screen; without one the step fails and the window stays where
            // it is.
            move(area.x() + area.width() / 2 - width() / 2, area.y() + area.height() / 2 - height() / 2);
            return true;
        },
        [this] {
            // Twips of the window's design size and the bars' design sizes: the
            // ranges reach every panel whatever size the window opened at.
            const int W = designWidth;
            // Both ranges run from 0 to the design size less the bar's own size in twips; one
            // click and one page both move ten pixels' worth of twips.
            const int w = Twips::fromPixels(m_VScroll1->width());
            const int step = 10 * Twips::perPixel;
            m_VScroll1->resize(width(), m_VScroll1->height());
            m_VScroll1->setRange(0, W - w);
            m_VScroll1->setSingleStep(step);
            m_VScroll1->setPageStep(step);
            const int H = designHeight;
            const int h = Twips::fromPixels(m_VScroll1->height());
            m_VScroll2->resize(m_VScroll2->width(), height());
            m_VScroll2->setRange(0, H - h);
            m_VScroll2->setSingleStep(step);
            m_VScroll2->setPageStep(step);
            return true;
        },
        [this] {
            // The barcode preview follows the chosen kind; "Desable" leaves its picture as it is.
            if (m_CmbBarcode->text() == code128)
                m_Image3->setPicture(m_Image7->picture());
            else if (m_CmbBarcode->text() == qrCode)
                m_Image3->setPicture(m_Image8->picture());
            return true;
        },
        [this] {
            // Label2(1) shows the photo's width and Label2(0) its height, in centimetres.
            m_Label2.value(1)->setText(QStringLiteral("Width : ") + SizeSliders::centimetres(m_Photo->width()) +
                                       QStringLiteral(" Cm"));
            m_Label2.value(0)->setText(QStringLiteral("Height : ") + SizeSliders::centimetres(m_Photo->height()) +
                                       QStringLiteral(" Cm"));
            return true;
        },
    });
}

void Form12::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The bars stay along the bottom and the right edge; their ranges stay as loaded.
    m_VScroll1->setGeometry(0, height() - m_VScroll1->height(), std::max(0, width() - m_VScroll2->width()),
                            m_VScroll1->height());
    m_VScroll2->setGeometry(width() - m_VScroll2->width(), 0, m_VScroll2->width(), height());
    m_VScroll1->raise();
    m_VScroll2->raise();
}

// Each panel stands at its design place less the bar's value: a change moves the
// panels by the difference from the last value.
void Form12::ScrollPanelsHorizontally()
{
    // Example: last value 0, new value 150; each listed panel's shift loses 150 twips, so it
    // stands 150 twips left of its design place. Frame1 is not listed here and never moves
    // sideways.
    const int value = m_VScroll1->value();
    for (const char *name :
         {"Frame11", "Frame12", "Frame13_0", "Frame2", "Frame7", "Frame4", "frame6", "Frame8", "Frame14"})
        if (QWidget *panel = findChild<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            m_panelShift[panel].rx() += lastHScrollValue - value;
    lastHScrollValue = value;
    placePanels();
}

void Form12::ScrollPanelsVertically()
{
    // Frame1 and Frame16 move only vertically.
    const int value = m_VScroll2->value();
    for (const char *name : {"Frame1", "Frame11", "Frame12", "Frame13_0", "Frame2", "Frame7", "Frame4", "frame6",
                             "Frame8", "Frame14", "Frame16"})
        if (QWidget *panel = findChild<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            m_panelShift[panel].ry() += lastVScrollValue - value;
    lastVScrollValue = value;
    placePanels();
}

void Form12::resetScrolling()
{
    for (QScrollBar *bar : {m_VScroll1, m_VScroll2}) {
        // Blocked, so resetting the value computes no shift; the shifts are then dropped and each
        // panel goes back to its design place.
        const QSignalBlocker quiet(bar);
        bar->setValue(0);
    }
    lastHScrollValue = 0;
    lastVScrollValue = 0;
    m_panelShift.clear();
    for (auto it = m_panelDesign.cbegin(); it != m_panelDesign.cend(); ++it)
        it.key()->move(Twips::toPixels(it.value().x()), Twips::toPixels(it.value().y()));
}

void Form12::placePanels()
{
    // Only panels that have a shift are moved; a panel with no recorded design place is measured
    // from 0,0.
    for (auto it = m_panelShift.cbegin(); it != m_panelShift.cend(); ++it) {
        const QPoint design = m_panelDesign.value(it.key());
        it.key()->move(Twips::toPixels(design.x() + it.value().x()), Twips::toPixels(design.y() + it.value().y()));
    }
}

void Form12::releasePictures()
{
    // The four pictures are dropped, pending reads are cancelled so no callback writes afterwards,
    // and only then is the loader they read through destroyed.
    for (CardElement *e : {m_logo, m_Image5, m_Logo2, m_Image1})
        e->setPicture(QImage());
    m_cardPictures->cancelAll();
    pictureLoader.reset();
}

void Form12::closeEvent(QCloseEvent *event)
{
    // The close box asks as "&Tutup" does; a close from the program's own code does not.
    if (m_askBeforeClosing && event->spontaneous() && !mayClose()) {
        event->ignore();
        return;
    }
    releasePictures();
    // QDialog's own close runs reject(), which must not ask a second time.
    const bool ask = std::exchange(m_askBeforeClosing, false);
    QDialog::closeEvent(event);
    m_askBeforeClosing = ask;
    // The instance is forgotten only when the close goes ahead.
    if (event->isAccepted())
        loadedForm.forget(this);
}

void Form12::reject()
{
    // Esc asks like the close box; without an answer that allows it, the window stays open.
    if (!m_askBeforeClosing || mayClose())
        QDialog::reject();
}

void Form12::done(int result)
{
    // Accept and reject both end here: pictures go, the instance is forgotten and the window is
    // freed later.
    releasePictures();
    loadedForm.forget(this);
    QDialog::done(result);
    deleteLater();
}

// ---------------------------------------------------------------------------
// Handlers.

void Form12::showToggle(CardElement &element, PullBack pullBack)
{
    element.setVisible(!element.visible());
    // Only visibility flips when the element has no pull-back or stands on its face. Example: Top
    // 3500 and Label puts it at 100,100; Picture sets Top 200 only; Signature sets Top 2800. The
    // test runs after the flip, whether it was shown or hidden.
    if (pullBack == PullBack::Never || !(element.top() > belowFace))
        return;
    switch (pullBack) {
    case PullBack::Label:
        element.setTop(100);
        element.setLeft(100);
        break;
    case PullBack::Picture: element.setTop(200); break;
    case PullBack::Signature: element.setTop(2800); break;
    case PullBack::Never: break;
    }
}

void Form12::borderToggle(CardElement &element)
{
    // Any border other than 1 becomes 1; 1 becomes 0.
    element.setBorderStyle(element.borderStyle() == 1 ? 0 : 1);
}

void Form12::Check4_Click(int i)
{
    // The caption is refreshed from the box before the line is shown or hidden.
    m_label6.value(i)->setCaption(text2(i).text());
    showToggle(*m_label6.value(i), PullBack::Label);
}

void Form12::Option1_Click()
{
    // Puts the photo's view in front of the other element views.
    m_views.value(m_Photo)->raise();
}

void Form12::Option2_Click()
{
    // Behind every element of the face, the background included.
    m_views.value(m_Photo)->lower();
}

void Form12::CmbBarcode_Click()
{
    const QString kind = m_CmbBarcode->text();
    if (kind == code128) {
        m_CmbNilaiBarcode->setEnabled(true);
        m_Image3->setPicture(m_Image7->picture());
        m_Image3->setVisible(true);
        m_Image3->setWidth(1200);
        m_Image3->setHeight(300);
    } else if (kind == qrCode) {
        m_CmbNilaiBarcode->setEnabled(true);
        m_Image3->setVisible(true);
        m_Image3->setPicture(m_Image8->picture());
        m_Image3->setWidth(500);
        m_Image3->setHeight(500);
    } else if (kind == disabled) {
        m_Image3->setVisible(false);
        m_CmbNilaiBarcode->setEnabled(false);
    }
    // The preview is pulled back whichever kind was chosen, even when it was just hidden.
    if (m_Image3->top() > belowFace) {
        m_Image3->setTop(100);
        m_Image3->setLeft(100);
    }
}

void Form12::TampilComboNIlaiBarcode()
{
    // Eight captions and then "All Data", with the first caption selected.
    m_CmbNilaiBarcode->clearList();
    for (int i = 0; i <= 7; ++i)
        m_CmbNilaiBarcode->addEntry(text3(i).text());
    m_CmbNilaiBarcode->addEntry(QStringLiteral("All Data"));
    m_CmbNilaiBarcode->setText(text3(0).text());
}

void Form12::Command9_Click()
{
    TampilComboNIlaiBarcode();
}

void Form12::text1_Change(int i)
{
    m_label3.value(i)->setCaption(text1(i).text());
}

void Form12::text2_Change(int i)
{
    m_label6.value(i)->setCaption(text2(i).text());
}

void Form12::text3_Change(int i)
{
    m_Label10.value(i)->setCaption(text3(i).text());
    // The value line's text follows the caption as it is typed.
    text4(i).setText(text3(i).text());
    // The chosen barcode value stays chosen when its caption is renamed, so typing
    // never changes what the printed barcode carries; the load and "Reload" go
    // back to the first caption.
    const int chosen = m_CmbNilaiBarcode->currentIndex();
    TampilComboNIlaiBarcode();
    if (chosen >= 0 && chosen < m_CmbNilaiBarcode->count()) {
        const QSignalBlocker quiet(m_CmbNilaiBarcode);
        m_CmbNilaiBarcode->setCurrentIndex(chosen);
    }
}

void Form12::valueLine_Change(int i)
{
    // The value line shows Text5, a space, then text4.
    m_Label9.value(i)->setCaption(Text5(i).text() + QLatin1Char(' ') + text4(i).text());
}

// "&Simpan": the layout store saves everything; the user learns what could not be stored.
bool Form12::Command3_Click()
{
    const LayoutStore::SaveOutcome outcome = LayoutStore::Simpan(*this);
    // The baseline moves only on a full save, so a partial one still counts as unsaved.
    if (outcome.ok())
        m_savedState = LayoutStore::layoutState(*this);
    MsgBox(outcome.message(), MsgButtons::OKOnly, outcome.ok() ? MsgIcon::Information : MsgIcon::Critical, QString(),
           this);
    return outcome.ok();
}

// A Save stores the pictures picked so far with their frames; one still read when "&Simpan" is
// pressed is what the user meant to store, so the Save waits for the picks still coming (the
// window answering meanwhile) rather than store the card without them and then show them
// unsaved. Closing the window meanwhile drops both.
void Form12::Command3_Pressed()
{
    if (m_pickers->picksComing()) {
        // This press stores nothing yet; the flag asks for the save once the picks arrive.
        m_saveWhenRead = true;
        return;
    }
    Command3_Click();
}

// "&Tutup".
void Form12::Command2_Click()
{
    // close() is not spontaneous, so closeEvent does not ask again.
    if (mayClose())
        close();
}

// With changes not yet stored, asks whether to save them first: Ya saves and
// closes only when everything was stored, Tidak closes without saving, Batal
// keeps the window open. Without changes nothing is asked.
bool Form12::mayClose()
{
    if (!LayoutStore::hasUnsavedChanges(*this, m_savedState))
        return true;
    switch (MsgBox(QStringLiteral("Simpan perubahan kartu?"), MsgButtons::YesNoCancel, MsgIcon::Question, QString(),
                   this)) {
    // Ya closes only when the save stored everything; a failed save keeps the window open.
    case MsgResult::Yes: return Command3_Click();
    case MsgResult::No: return true;
    // Batal, or any other answer, keeps the window open.
    default: return false;
    }
}

void Form12::moveToCorner(CardElement &element)
{
    // Left first, then Top; back lines move in the other order.
    element.setLeft(100);
    element.setTop(100);
}
