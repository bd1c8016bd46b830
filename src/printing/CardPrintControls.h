#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class DaftarMhs;
class Student;
class QComboBox;
class QLineEdit;
class QWidget;

// The controls every card print dialog shares: the side list, the paper list,
// the top, left and right margin boxes and the card spacing box (centimetres,
// "." as decimal point), with their captions, placed on a frame at the top left
// of the window.
struct CardPrintControls
{
    QComboBox *CmbPilihan = nullptr;
    QComboBox *CmbKertas = nullptr;
    QLineEdit *TextTop = nullptr;
    QLineEdit *TextLeft = nullptr;
    QLineEdit *TextRight = nullptr;
    QLineEdit *TextSpasi = nullptr;

    // Where the rows stand, in twips on the window: the side caption at
    // `sideTop`, the side list 240 lower, the paper row 720 below the side
    // caption, the spacing row at `spasiTop`; captions of the margin rows are
    // `captionWidth` wide.
    struct Rows
    {
        int sideTop = 240;
        int spasiTop = 2520;
        int captionWidth = 600;
    };
    static CardPrintControls build(QWidget *frame, Rows rows);

    // "A4 HVS", "A4 PVC", "Tray ID Card", "ID Card CR80i".
    static const QStringList &papers();

    // Fills the paper's presets into the boxes (top, left, right, spacing, each
    // only where the paper has one); false and nothing changed for a text that
    // is not a paper.
    bool applyPaperPreset(const QString &paper) const;

    // The four boxes from section "Form12": left, right, top, spacing, each
    // read with the box's text as default.
    void loadBoxes() const;

    // The number boxes given take digits, "." and blank (a TypingRule); any
    // other printable character is dropped after a warning owned by `owner`.
    // Keys that type nothing printable (Tab, Esc, Enter, the arrows, Delete)
    // pass. A paste, a middle-button paste or a drop goes in whole when all of
    // it passes, and is refused whole with the same warning when not.
    static void acceptNumbersOnly(std::initializer_list<QLineEdit *> boxes, QWidget *owner);

    // The settings section of the print dialogs.
    static const QString section;
};

// The card reports' student list from students in print order, keyed "1".."n".
std::shared_ptr<DaftarMhs> studentListFrom(const QList<Student> &students);
