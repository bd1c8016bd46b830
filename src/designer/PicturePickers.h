#pragma once

#include "imaging/PictureDoor.h"
#include "layout/PickedPictures.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class DesignerSurface;
class QImage;
class QPushButton;
class QWidget;
namespace imaging {
class PictureLoads;
class stdPicEx2;
} // namespace imaging

// The seven buttons that put a picture file on the card: the two logos, the
// signature, the stamp and the extra picture (through the window's picture
// loader), and the two backgrounds (size-checked first). Each asks for the file
// through the dialog layer and shows it in its element as soon as it is drawn (at
// once, but a metafile once the helper has drawn it: the window goes on
// meanwhile); the pick is then recorded in the window's picked pictures, so
// "&Simpan" copies it into the images folder.
//
// Cancel ends a picker without a word. A file that is no readable picture keeps
// the element as it was (picture and size) and says so; a metafile past the
// bounds on its work says that; any other failure is shown with its own text.
class PicturePickers : public QObject
{
    Q_OBJECT
public:
    struct Picker
    {
        const char *button; // the button's objectName
        layout::PictureSlot slot;
        QString folder; // initial folder of the dialog, empty for its default
        float size;     // Height and Width after a pick, 0 to keep the size
    };

    // The five element pickers, by button.
    static QList<Picker> elementPickers();

    static QString elementFilter();    // logos, signature, stamp, extra picture
    static QString backgroundFilter(); // both backgrounds
    // The picture doors' byte caps (imaging::PictureDoor's table).
    static qint64 backgroundLimit() { return imaging::PictureDoor::row(imaging::Door::FrontBackground).maxBytes; }

    // The warnings for a background over the limit, front and back.
    static QString frontTooLarge();
    static QString notAPicture(const QString &path);
    static QString tooLarge(const QString &path); // over the element door's cap

    // The window's picture loader; nullptr when it could not be made.
    using LoaderAccess = std::function<imaging::stdPicEx2 *()>;

    // The seven buttons, handed over by the window that holds them.
    struct Buttons
    {
        QPushButton *logo;            // lvButtons_H5
        QPushButton *logo2;           // Command8
        QPushButton *signature;       // Command5
        QPushButton *stamp;           // Command10
        QPushButton *extra;           // lvButtons_H8
        QPushButton *frontBackground; // Command6
        QPushButton *backBackground;  // Command7
        // The button of an element picker's slot; nullptr for a background's.
        QPushButton *of(layout::PictureSlot slot) const;
    };

    // Connects the seven buttons of `window`; picks land on `surface` (the same
    // window), element pictures loaded through `loader`, their metafile drawings
    // waited for through `loads` (the window's, so that a pick replaces a picture
    // still coming; none: the pickers' own). A button missing is a window built
    // wrong: the program stops at once, naming it.
    PicturePickers(QWidget *window, const Buttons &buttons, DesignerSurface &surface, LoaderAccess loader,
                   imaging::PictureLoads *loads = nullptr);

    void pickElement(const Picker &picker);
    // face 1: image4 (front, Command6); face 2: image6 (back, Command7).
    void pickBackground(int face);

private:
    // A picked element picture once drawn: shown and recorded, or the reason it is not.
    void showPick(const Picker &picker, const QString &path, const QByteArray &bytes, const QImage &image,
                  const QString &failure);

    QWidget *m_window;
    DesignerSurface &m_surface;
    LoaderAccess m_loader;
    imaging::PictureLoads *m_loads;
    // The name chosen last with each element picker's dialog, offered again.
    QMap<QString, QString> m_lastNames;
};
