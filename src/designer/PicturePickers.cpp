#include "designer/PicturePickers.h"

#include "data/SystemReason.h"
#include "imaging/Metafiles.h"
#include "imaging/PictureCheck.h"
#include "imaging/PictureLoads.h"
#include "imaging/stdPicEx2.h"
#include "layout/CardPictures.h"
#include "layout/DesignerSurface.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Maker.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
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

QString PicturePickers::frontTooLarge()
{
    return QStringLiteral("Size File Background Tidak boleh lebih dari 1 MB ( 1000 KB )");
}

QString PicturePickers::backTooLarge()
{
    return QStringLiteral("Size File Photo Tidak boleh lebih dari 1 MB (1000 KB)");
}

QString PicturePickers::notAPicture(const QString &path)
{
    return QStringLiteral("File ini bukan gambar yang dapat dibaca, gambar tidak diganti:\n%1").arg(path);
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
    return QStringLiteral("File gambar lebih dari 32 MB, gambar tidak diganti:\n%1").arg(path);
}

QString PicturePickers::readPicked(const QString &path, qint64 limit, QByteArray *bytes)
{
    bytes->clear();
    // Only a regular file: a pipe or a device must not hang or flood the window.
    if (!QFileInfo(path).isFile())
        return QStringLiteral("File tidak ditemukan: %1").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SystemReason::fromFile(file);
    *bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        bytes->clear();
        return SystemReason::fromFile(file);
    }
    return QString();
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

    // The file is read once: the bytes checked here are the bytes Save stores.
    QByteArray bytes;
    const QString readError = readPicked(path, elementLimit, &bytes);
    if (!readError.isEmpty()) {
        showError(m_window, readError);
        return;
    }
    if (bytes.size() > elementLimit) {
        MsgBox(tooLarge(path), MsgButtons::OKOnly, MsgIcon::Exclamation, QString(), m_window);
        return;
    }

    // A metafile whose records ask more work than the bound is refused before it is drawn.
    if (const QString refusal = imaging::metafileRefusal(bytes, path); !refusal.isEmpty()) {
        MsgBox(refusal, MsgButtons::OKOnly, MsgIcon::Exclamation, QString(), m_window);
        return;
    }
    // The picture is shown, and the pick recorded, when it is drawn: at once, or once the
    // metafile helper has drawn it (the window does not wait for the helper).
    auto failure = std::make_shared<QString>();
    auto refusal = std::make_shared<imaging::PictureCheck::Result>(); // a raster file past the caps
    auto load = [this, bytes, failure, refusal] {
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
            const imaging::PicturePtr picture = loader->LoadPictureEx(bytes, -1, false, &dpi, 0x80000005);
            if (picture && !picture->isEmpty())
                image = picture->toImage();
            else if (loader->lastFailure() == imaging::stdPicEx2::LoadFailure::TooLarge)
                *refusal = loader->lastRefusal();
        } catch (const std::exception &error) {
            *failure = QString::fromLocal8Bit(error.what());
        }
        return image;
    };
    auto show = [this, picker, path, bytes, failure, refusal](const QImage &image) {
        showPick(picker, path, bytes, image, *failure, *refusal);
    };
    const QImage image = m_loads->start(int(picker.slot), load, show);
    if (!m_loads->waiting(int(picker.slot)))
        show(image);
}

void PicturePickers::showPick(const Picker &picker, const QString &path, const QByteArray &bytes, const QImage &image,
                              const QString &failure, const imaging::PictureCheck::Result &refusal)
{
    if (!failure.isEmpty()) {
        showError(m_window, failure);
        return;
    }
    if (image.isNull()) {
        const QString metafile = imaging::metafileRefusal(bytes, path);
        const QString said = refusal.refused()     ? imaging::PictureCheck::refusalText(refusal, path)
                             : !metafile.isEmpty() ? metafile
                                                   : notAPicture(path);
        MsgBox(said, MsgButtons::OKOnly, MsgIcon::Exclamation, QString(), m_window);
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

    // The file is read once, at most one byte over the limit: what is measured is
    // what is shown, and what Save stores, whatever happens to the file meanwhile.
    QByteArray bytes;
    const QString readError = readPicked(path, backgroundLimit, &bytes);
    if (!readError.isEmpty()) {
        showError(m_window, readError);
        return;
    }
    if (bytes.size() > backgroundLimit) {
        MsgBox(face == 1 ? frontTooLarge() : backTooLarge(), MsgButtons::OKOnly, MsgIcon::Exclamation, Maker::name(),
               m_window);
        return;
    }

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Nothing is decoded before the header has been checked against the caps.
    const imaging::PictureCheck::Result checked = imaging::PictureCheck::beforeRead(reader, bytes);
    if (checked.refused()) {
        MsgBox(imaging::PictureCheck::refusalText(checked, path), MsgButtons::OKOnly, MsgIcon::Exclamation, QString(),
               m_window);
        return;
    }
    const QImage image = checked ? reader.read() : QImage();
    if (image.isNull()) {
        MsgBox(notAPicture(path), MsgButtons::OKOnly, MsgIcon::Exclamation, QString(), m_window);
        return;
    }
    const PictureSlot slot = face == 1 ? PictureSlot::Background1 : PictureSlot::Background2;
    CardPictures::element(m_surface, slot).setPicture(image);
    m_surface.pickedPictures().pick(slot, path, bytes);
}
