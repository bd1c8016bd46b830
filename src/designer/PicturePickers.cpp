/*
 * Turns button clicks into pictures on the card. Each element or background button opens a file
 * dialog. The chosen path goes to `CardPictureReads`, whose callback later shows the result or a
 * message and records the pick in the surface's picked pictures. `m_coming` holds the slots of
 * reads not yet come back, and `picksCame` fires when the last of them comes. Element pickers also
 * remember the last file chosen with each button.
 */
#include "designer/PicturePickers.h"

#include "imaging/PictureDoor.h"
#include "layout/CardPictures.h"
#include "layout/DesignerSurface.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Maker.h"

#include <QPushButton>

#include <utility>

using layout::PictureSlot;

// Logo and Logo2 are resized to 700 after a pick and Extra to 1000. Signature and Stamp keep their
// size and open in the photos folder. An empty folder leaves the dialog at its default.
QList<PicturePickers::Picker> PicturePickers::elementPickers()
{
    return {
        {"lvButtons_H5", PictureSlot::Logo, QString(), 700},
        {"Command8", PictureSlot::Logo2, QString(), 700},
        {"Command5", PictureSlot::Signature, AppPaths::photosFolder(), 0},
        {"Command10", PictureSlot::Stamp, AppPaths::photosFolder(), 0},
        {"lvButtons_H8", PictureSlot::Extra, AppPaths::file(QStringLiteral("Graphics")), 1000},
    };
}

// Element pickers accept png; the background filter below takes jpeg instead of png.
QString PicturePickers::elementFilter()
{
    return QStringLiteral("Pictures (*.gif *.jpg *.png)");
}

QString PicturePickers::backgroundFilter()
{
    return QStringLiteral("Pictures (*.gif *.jpg *.jpeg)");
}

using imaging::Door;
using imaging::PictureDoor;
using imaging::PictureReason;

// The text comes from the element door's row, the same row used for damaged-file messages.
QString PicturePickers::notAPicture(const QString &path)
{
    return imaging::DoorTexts::notAPicture(PictureDoor::row(Door::Element), path).text;
}

// Background slots return nullptr because their buttons are handed over as separate fields.
QPushButton *PicturePickers::Buttons::of(PictureSlot slot) const
{
    switch (slot) {
    case PictureSlot::Logo: return logo;
    case PictureSlot::Logo2: return logo2;
    case PictureSlot::Signature: return signature;
    case PictureSlot::Stamp: return stamp;
    case PictureSlot::Extra: return extra;
    case PictureSlot::Background1:
    case PictureSlot::Background2: break;
    }
    return nullptr;
}

namespace {
QPushButton *pickerButton(QPushButton *button, const char *name)
{
    // `qFatal` ends the program here, so a window built without a picker button never runs with
    // that button unconnected.
    if (!button)
        qFatal("The card designer has no picture button %s", name);
    return button;
}
} // namespace

PicturePickers::PicturePickers(QWidget *window, const Buttons &buttons, DesignerSurface &surface, LoaderAccess loader,
                               CardPictureReads *reads)
    : QObject(window), m_window(window), m_surface(surface),
      m_reads(reads ? reads : new CardPictureReads(std::move(loader), this))
{
    // Each lambda holds its own copy of the picker entry, so the temporary list may go once the
    // loop ends.
    for (const Picker &picker : elementPickers())
        connect(pickerButton(buttons.of(picker.slot), picker.button), &QPushButton::clicked, this,
                [this, picker] { pickElement(picker); });
    connect(pickerButton(buttons.frontBackground, "Command6"), &QPushButton::clicked, this,
            [this] { pickBackground(1); });
    connect(pickerButton(buttons.backBackground, "Command7"), &QPushButton::clicked, this,
            [this] { pickBackground(2); });
}

namespace {
// A failure other than Cancel: its own text, the program's title.
void showError(QWidget *owner, const QString &text)
{
    MsgBox(text, MsgButtons::OKOnly, MsgIcon::None, QString(), owner);
}
} // namespace

void PicturePickers::pickElement(const Picker &picker)
{
    // The button's objectName is the key of `m_lastNames`.
    const QString button = QLatin1String(picker.button);
    FileDialogRequest request;
    request.filter = elementFilter();
    request.folder = picker.folder;
    // Offers the previous file of this button; empty on its first use.
    request.fileName = m_lastNames.value(button);
    const QString path = Dialogs::instance().fileDialog(m_window, request);
    if (path.isEmpty())
        return; // cancelled
    // Only a file actually chosen is remembered; a cancel leaves the old name.
    m_lastNames.insert(button, path);

    // Through the picture door, the file read once off the window's thread: the bytes checked
    // there are the bytes the loader shows and Save stores.
    m_coming.insert(int(picker.slot));
    // `came` runs after `showPick`, so `picksCame` is emitted only once the picture is shown and
    // recorded, or refused. `m_coming` is a set, so a slot counts once however many picks of it
    // are pending.
    m_reads->readElement(picker.slot, Door::Element, path, [this, picker, path](const CardPictureReads::Made &made) {
        showPick(picker, path, made);
        came(picker.slot);
    });
}

void PicturePickers::came(PictureSlot slot)
{
    // `remove` is true only if the slot was pending. Example: logo and stamp pending; logo comes,
    // leaving {stamp}, no signal; stamp comes, the set is empty and `picksCame` is emitted.
    if (m_coming.remove(int(slot)) && m_coming.isEmpty())
        emit picksCame();
}

void PicturePickers::showPick(const Picker &picker, const QString &path, const CardPictureReads::Made &made)
{
    const PictureDoor::Opened &opened = made.read;
    // The checks run in order: a read failure, then a door refusal, then a picture that could not
    // be drawn. Only a pick that passes all three changes the element.
    if (!made.failure.isEmpty()) {
        showError(m_window, made.failure);
        return;
    }
    if (opened.refused()) {
        // Missing and unreadable files get the plain message with no icon; every other refusal
        // gets an exclamation.
        if (opened.reason == PictureDoor::Reason::Missing || opened.reason == PictureDoor::Reason::Unreadable)
            showError(m_window, opened.text);
        else
            MsgBox(opened.text, MsgButtons::OKOnly, MsgIcon::Exclamation, QString(), m_window);
        return;
    }
    if (made.image.isNull()) {
        // Nothing came: the loader says why in its own words when it is the work (a metafile
        // the helper refused to draw), the size or the memory; a damaged file is said to be so
        // as this door says it; else the file is no picture it shows.
        const PictureReason why = made.notLoaded.reason;
        // Example: `TooLarge` shows the loader's own text; `Damaged` shows the door's damaged text
        // for this path; any other reason shows `notAPicture`.
        const bool ownWords =
            why == PictureReason::TooMuchWork || why == PictureReason::TooLarge || why == PictureReason::OutOfMemory;
        const QString said = ownWords ? made.notLoaded.text
                             : why == PictureReason::Damaged
                                 ? imaging::DoorTexts::damaged(PictureDoor::row(Door::Element), path).text
                                 : notAPicture(path);
        MsgBox(said, MsgButtons::OKOnly, MsgIcon::Exclamation, QString(), m_window);
        return;
    }

    CardElement &element = CardPictures::element(m_surface, picker.slot);
    // A size of 0 keeps the element's size; Logo, at 700, gets height and width 700.
    if (picker.size > 0) {
        element.setHeight(picker.size);
        element.setWidth(picker.size);
    }
    element.setPicture(made.image);
    // The recorded bytes are the ones the door read, not a fresh read of the file at `path`.
    m_surface.pickedPictures().pick(picker.slot, path, opened.bytes);
}

void PicturePickers::pickBackground(int face)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Open");
    request.filter = backgroundFilter();
    request.folder = AppPaths::backgroundFolder();
    const QString path = Dialogs::instance().fileDialog(m_window, request);
    if (path.isEmpty())
        return; // cancelled

    // Through the picture door, the file read once off the window's thread, at most one byte
    // over the limit: what is measured is what is shown, and what Save stores, whatever happens
    // to the file meanwhile.
    const PictureSlot slot = face == 1 ? PictureSlot::Background1 : PictureSlot::Background2;
    // The slot is marked pending before the read starts, so `picksComing` is already true while
    // the read runs.
    m_coming.insert(int(slot));
    m_reads->readBackground(slot, face == 1 ? Door::FrontBackground : Door::BackBackground, path,
                            [this, face, slot, path](const CardPictureReads::Made &made) {
                                showBackground(face, path, made);
                                came(slot);
                            });
}

void PicturePickers::showBackground(int face, const QString &path, const CardPictureReads::Made &made)
{
    const PictureDoor::Opened &opened = made.read;
    if (!made.failure.isEmpty()) {
        showError(m_window, made.failure);
        return;
    }
    if (!opened) {
        if (opened.reason == PictureDoor::Reason::Missing || opened.reason == PictureDoor::Reason::Unreadable)
            showError(m_window, opened.text);
        else if (opened.reason == PictureDoor::Reason::OverCap)
            MsgBox(opened.text, MsgButtons::OKOnly, MsgIcon::Exclamation, Maker::name(), m_window);
        else
            MsgBox(opened.text, MsgButtons::OKOnly, MsgIcon::Exclamation, QString(), m_window);
        return;
    }
    const PictureSlot slot = face == 1 ? PictureSlot::Background1 : PictureSlot::Background2;
    // Backgrounds keep their element's size; only the picture is replaced.
    CardPictures::element(m_surface, slot).setPicture(made.image);
    m_surface.pickedPictures().pick(slot, path, opened.bytes);
}
