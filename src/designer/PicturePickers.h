#pragma once

#include "designer/CardPictureReads.h"
#include "imaging/PictureDoor.h"
#include "layout/PickedPictures.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

class DesignerSurface;
class QPushButton;
class QWidget;

// The seven buttons that put a picture file on the card: the two logos, the
// signature, the stamp and the extra picture (through the window's picture
// loader), and the two backgrounds (size-checked first). Each asks for the file
// through the dialog layer; the file is read off the window's thread (the window
// goes on meanwhile, the busy cursor showing) and shown in its element once it is
// read and drawn (a metafile once the helper has drawn it). The pick is recorded
// in the window's picked pictures at that moment, with its picture and its size,
// so "&Simpan" copies it into the images folder: never half a pick. A pick made
// while an earlier one of the same element is still read wins over it.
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

    // The words for a file that is no picture the loader shows (the element door's).
    static QString notAPicture(const QString &path);

    // The window's picture loader; nullptr when it could not be made.
    using LoaderAccess = CardPictureReads::LoaderAccess;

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
    // window), read through `reads` (the window's, so that a pick replaces a
    // picture of its opening still coming; none: the pickers' own, whose element
    // pictures `loader` loads). A button missing is a window built wrong: the
    // program stops at once, naming it.
    PicturePickers(QWidget *window, const Buttons &buttons, DesignerSurface &surface, LoaderAccess loader,
                   CardPictureReads *reads = nullptr);

    void pickElement(const Picker &picker);
    // face 1: image4 (front, Command6); face 2: image6 (back, Command7).
    void pickBackground(int face);

    // Picks still read (or drawn), not yet shown or refused.
    bool picksComing() const { return !m_coming.isEmpty(); }

signals:
    // The last pick still coming has come: shown and recorded, or refused.
    void picksCame();

private:
    // A pick of `slot` has come; the last one coming says so.
    void came(layout::PictureSlot slot);
    // A picked element picture once read and drawn: shown and recorded, or the reason it is not.
    void showPick(const Picker &picker, const QString &path, const CardPictureReads::Made &made);
    // A picked background once read: shown and recorded, or the reason it is not.
    void showBackground(int face, const QString &path, const CardPictureReads::Made &made);

    QWidget *m_window;
    DesignerSurface &m_surface;
    CardPictureReads *m_reads;
    // The name chosen last with each element picker's dialog, offered again.
    QMap<QString, QString> m_lastNames;
    QSet<int> m_coming; // the slots of picks read, not yet come
};
