#include "designer/PicturePickers.h"

#include "imaging/PictureDoor.h"
#include "imaging/PictureLoads.h"
#include "imaging/stdPicEx2.h"
#include "layout/CardPictures.h"
#include "layout/DesignerSurface.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Maker.h"

#include <QPushButton>

#include <exception>
#include <memory>

using layout::PictureSlot;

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

QString PicturePickers::frontTooLarge()
{
    return QString::fromUtf8(PictureDoor::row(Door::FrontBackground).overCap);
}

QString PicturePickers::notAPicture(const QString &path)
{
    return QString::fromUtf8(PictureDoor::row(Door::Element).notAPicture).arg(path);
}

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
    if (!button)
        qFatal("The card designer has no picture button %s", name);
    return button;
}
} // namespace

PicturePickers::PicturePickers(QWidget *window, const Buttons &buttons, DesignerSurface &surface, LoaderAccess loader,
                               imaging::PictureLoads *loads)
    : QObject(window), m_window(window), m_surface(surface), m_loader(std::move(loader)),
      m_loads(loads ? loads : new imaging::PictureLoads(this))
{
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

QString PicturePickers::tooLarge(const QString &path)
{
    return QString::fromUtf8(PictureDoor::row(Door::Element).overCap).arg(path);
}

void PicturePickers::pickElement(const Picker &picker)
{
    const QString button = QLatin1String(picker.button);
    FileDialogRequest request;
    request.filter = elementFilter();
    request.folder = picker.folder;
    request.fileName = m_lastNames.value(button);
    const QString path = Dialogs::instance().fileDialog(m_window, request);
    if (path.isEmpty())
        return; // cancelled
    m_lastNames.insert(button, path);

    // Through the picture door, the file read once: the bytes checked here are the bytes the
    // loader shows and Save stores. A raster picture decoded here is handed to the loader with
    // its plan. Decoded no larger than the designer shows it: Save stores the file's bytes, not
    // these pixels.
    PictureDoor::Options options;
    options.cover = CardPictures::shownAtMost();
    options.ownBitmapDecoders = true;
    const PictureDoor::Opened opened = PictureDoor::read(Door::Element, path, options);
    if (opened.refused()) {
        if (opened.reason == PictureDoor::Reason::Missing || opened.reason == PictureDoor::Reason::Unreadable)
            showError(m_window, opened.text);
        else
            MsgBox(opened.text, MsgButtons::OKOnly, MsgIcon::Exclamation, QString(), m_window);
        return;
    }
    const QByteArray bytes = opened.bytes;
    // The picture is shown, and the pick recorded, when it is drawn: at once, or once the
    // metafile helper has drawn it (the window does not wait for the helper).
    auto failure = std::make_shared<QString>();
    auto load = [this, opened, failure] {
        QImage image;
        try {
            // The window's loader; should its making have failed at the load, one of our own.
            std::unique_ptr<imaging::stdPicEx2> own;
            imaging::stdPicEx2 *loader = m_loader ? m_loader() : nullptr;
            if (!loader) {
                own = std::make_unique<imaging::stdPicEx2>();
                loader = own.get();
            }
            qint32 dpi = 0;
            const imaging::PicturePtr picture = loader->LoadPictureEx(opened, -1, false, &dpi, 0x80000005);
            if (picture && !picture->isEmpty())
                image = CardPictures::shownImage(*picture);
        } catch (const std::exception &error) {
            *failure = QString::fromLocal8Bit(error.what());
        }
        return image;
    };
    auto show = [this, picker, path, bytes, failure](const QImage &image) {
        showPick(picker, path, bytes, image, *failure);
    };
    const QImage image = m_loads->start(int(picker.slot), load, show);
    if (!m_loads->waiting(int(picker.slot)))
        show(image);
}

void PicturePickers::showPick(const Picker &picker, const QString &path, const QByteArray &bytes, const QImage &image,
                              const QString &failure)
{
    if (!failure.isEmpty()) {
        showError(m_window, failure);
        return;
    }
    if (image.isNull()) {
        // Nothing came: the door says why (a metafile the helper refused to draw, as it now
        // knows), or the file is no picture the loader shows.
        const PictureDoor::Opened again = PictureDoor::open(Door::Element, bytes, path);
        MsgBox(again.refused() ? again.text : notAPicture(path), MsgButtons::OKOnly, MsgIcon::Exclamation, QString(),
               m_window);
        return;
    }

    CardElement &element = CardPictures::element(m_surface, picker.slot);
    if (picker.size > 0) {
        element.setHeight(picker.size);
        element.setWidth(picker.size);
    }
    element.setPicture(image);
    m_surface.pickedPictures().pick(picker.slot, path, bytes);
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

    // Through the picture door, the file read once, at most one byte over the limit: what is
    // measured is what is shown, and what Save stores, whatever happens to the file meanwhile.
    const Door door = face == 1 ? Door::FrontBackground : Door::BackBackground;
    PictureDoor::Options options;
    options.cover = CardPictures::shownAtMost();
    const PictureDoor::Opened opened = PictureDoor::read(door, path, options);
    if (!opened) {
        if (opened.reason == PictureDoor::Reason::Missing || opened.reason == PictureDoor::Reason::Unreadable)
            showError(m_window, opened.text);
        else if (opened.reason == PictureDoor::Reason::OverCap)
            MsgBox(opened.text, MsgButtons::OKOnly, MsgIcon::Exclamation, Maker::name(), m_window);
        else
            MsgBox(opened.text, MsgButtons::OKOnly, MsgIcon::Exclamation, QString(), m_window);
        return;
    }
    const QImage image = opened.picture;
    const QByteArray bytes = opened.bytes;
    const PictureSlot slot = face == 1 ? PictureSlot::Background1 : PictureSlot::Background2;
    CardPictures::element(m_surface, slot).setPicture(image);
    m_surface.pickedPictures().pick(slot, path, bytes);
}
