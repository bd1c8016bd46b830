#pragma once

#include "designer/ElementDrag.h"
#include "layout/DesignerSurface.h"
#include "layout/LayoutSave.h"

#include <QDialog>
#include <QHash>
#include <QMap>
#include <QPoint>

#include <memory>

class CardElementView;
class CardPictureReads;
class ListBox;
class MultiLineBox;
class OptionButton;
class PicturePickers;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class ShowBox;
class SizeSliders;
class TextBox;
namespace imaging {
class stdPicEx2;
} // namespace imaging

// A control array: the members that exist, by index (gaps allowed).
template <typename T> using ControlArray = QMap<int, T *>;

// "Setting Card": the card designer. Both faces of the card at real size with
// every element, and the panels that edit them. One window at a time: touching
// it while closed (instance()) loads it hidden and runs its load; the ribbon
// shows that same window modally; closing destroys it, and the next touch
// loads it afresh.
//
// Controls are named as the designer names them; members of a control array
// carry their index after an underscore ("label3_11", "Check12_8").
class Form12 : public QDialog, public DesignerSurface
{
    Q_OBJECT
public:
    // What the window says when metafiles cannot be drawn for a missing program file.
    static QString programFolderIncomplete(const QString &missingFile);
    // The window's design size in twips; the panels are placed in it.
    static constexpr int designWidth = 15495;
    static constexpr int designHeight = 8925;

    static Form12 *instance();
    // The ribbon's "Pengaturan": the loaded window (loading it when needed),
    // owned by `owner` and shown modally. Returns when it closes.
    static void showModal(QWidget *owner);

    ~Form12() override;

    // DesignerSurface
    CardElement &label3(int i) override { return *m_label3.value(i); }
    CardElement &Label10(int i) override { return *m_Label10.value(i); }
    CardElement &Label9(int i) override { return *m_Label9.value(i); }
    CardElement &Photo() override { return *m_Photo; }
    CardElement &logo() override { return *m_logo; }
    CardElement &Logo2() override { return *m_Logo2; }
    CardElement &Image5() override { return *m_Image5; }
    CardElement &ttd() override { return *m_ttd; }
    CardElement &Image3() override { return *m_Image3; }
    CardElement &image4() override { return *m_image4; }
    CardElement &label6(int i) override { return *m_label6.value(i); }
    CardElement &Image1() override { return *m_Image1; }
    CardElement &Image2() override { return *m_Image2; }
    CardElement &image6() override { return *m_image6; }
    CheckControl &Check1(int i) override;
    CheckControl &Check11(int i) override;
    CheckControl &Check12(int i) override;
    CheckControl &Check4(int i) override;
    CheckControl &Check2() override;
    CheckControl &Check3() override;
    CheckControl &Check5() override;
    CheckControl &Check6() override;
    CheckControl &Check7() override;
    CheckControl &Check8() override;
    CheckControl &Check9() override;
    CheckControl &Check13() override;
    OptionControl &Option1() override;
    OptionControl &Option2() override;
    ListControl &CmbBarcode() override;
    ListControl &CmbNilaiBarcode() override;
    TextControl &text1(int i) override;
    TextControl &text2(int i) override { return *m_text2.value(i); }
    TextControl &text3(int i) override;
    TextControl &text4(int i) override;
    TextControl &Text5(int i) override;
    layout::PickedPictures &pickedPictures() override { return m_pickedPictures; }

    // Elements outside the faces that lend their pictures to the barcode box.
    CardElement &Image7() override { return *m_Image7; }
    CardElement &Image8() { return *m_Image8; }

    // Indices of the front text lines (label3, text1, Check1, lvButtons_H6).
    static QList<int> frontLineIndices();

    // Public procedures of the window.
    void TampilComboNIlaiBarcode();
    void BukaTblSpasi();
    void BukaUkuran3();

    // The window's own state.
    QString frontBackgroundName;
    QString backBackgroundName;
    std::unique_ptr<imaging::stdPicEx2> pictureLoader;
    ElementDrag drag; // dragOffsetX, dragOffsetY, dragging
    int lastHScrollValue = 0;
    int lastVScrollValue = 0;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    void reject() override; // Esc

private:
    Form12();

    // Building (Form12Build.cpp).
    void buildControls();
    void buildCardPanel();
    void buildPhotoPanels();
    void buildPicturePanels();
    // A size slider, kept for the sliders' wiring.
    QScrollBar *sizeSlider(QWidget *parent, const QString &name, int left, int top, int width);
    void buildBarcodePanel();
    void buildTextRows();
    void buildBackRows();
    void buildElements();
    void connectHandlers();
    CardElement *element(CardElement::Kind kind, const QString &name, int index, float left, float top, float width,
                         float height);
    CardElementView *view(CardElement *element, QWidget *face);

    // The load and its steps.
    void Form_Load();
    void loadPictureSettings();
    // The card pictures and the backgrounds come as they are read: the window opens without
    // waiting for them (m_cardPictures).
    void loadCardPictures();
    void loadBackgrounds();
    void loadCardTexts();
    void arrangeWindow();
    QSize openingSize() const;

    // Handlers.
    enum class PullBack { Label, Picture, Signature, Never };
    void showToggle(CardElement &element, PullBack pullBack);
    void borderToggle(CardElement &element);
    void Check4_Click(int i);
    void Option1_Click();
    void Option2_Click();
    void CmbBarcode_Click();
    void Command9_Click();
    bool Command3_Click(); // true when everything was stored
    // "&Simpan" pressed: saves now, or once the picks still read have come.
    void Command3_Pressed();
    void Command2_Click();
    bool mayClose();
    // Said once a window: metafiles cannot be drawn while the program folder misses a file.
    void sayProgramFolderIncomplete(const QString &missingFile);
    void text1_Change(int i);
    void text2_Change(int i);
    void text3_Change(int i);
    void valueLine_Change(int i);
    void moveToCorner(CardElement &element);
    void ScrollPanelsHorizontally();
    void ScrollPanelsVertically();
    void placePanels();
    void resetScrolling();
    void releasePictures();

    // Editing (Form12Editing.cpp): dragging, font buttons, size sliders, the size dialog.
    void connectEditing();
    void lvButtons_H6_Click(int i);
    void cmd1_Click(int i);
    void Command1_Click(int i);
    SizeSliders *m_sliders = nullptr;

    // Card faces and elements.
    QWidget *m_CardF = nullptr;
    QWidget *m_CardB = nullptr;
    ControlArray<CardElement> m_label3, m_Label10, m_Label9, m_label6;
    CardElement *m_Photo = nullptr, *m_logo = nullptr, *m_Logo2 = nullptr, *m_Image5 = nullptr, *m_ttd = nullptr,
                *m_Image3 = nullptr, *m_image4 = nullptr, *m_Image1 = nullptr, *m_Image2 = nullptr, *m_image6 = nullptr,
                *m_Image7 = nullptr, *m_Image8 = nullptr;
    QMap<CardElement *, CardElementView *> m_views;

    // Editing controls.
    ControlArray<ShowBox> m_Check1, m_Check11, m_Check12, m_Check4;
    ShowBox *m_Check2 = nullptr, *m_Check3 = nullptr, *m_Check5 = nullptr, *m_Check6 = nullptr, *m_Check7 = nullptr,
            *m_Check8 = nullptr, *m_Check9 = nullptr, *m_Check13 = nullptr;
    OptionButton *m_Option1 = nullptr, *m_Option2 = nullptr;
    ListBox *m_CmbBarcode = nullptr, *m_CmbNilaiBarcode = nullptr;
    ControlArray<TextBox> m_text1, m_text3, m_text4, m_Text5;
    ControlArray<TextControl> m_text2;
    ControlArray<QWidget> m_text2Widgets;
    QHash<QString, QScrollBar *> m_sizeBars; // by objectName
    // The picture pickers' buttons.
    QPushButton *m_lvButtons_H5 = nullptr, *m_Command8 = nullptr, *m_Command5 = nullptr, *m_Command10 = nullptr,
                *m_lvButtons_H8 = nullptr, *m_Command6 = nullptr, *m_Command7 = nullptr;
    QScrollBar *m_VScroll1 = nullptr; // horizontal, along the bottom
    QScrollBar *m_VScroll2 = nullptr; // vertical, along the right
    ControlArray<QLabel> m_Label2;
    // Panels' design places (twips) and how far the bars have shifted them.
    QMap<QWidget *, QPoint> m_panelDesign;
    QMap<QWidget *, QPoint> m_panelShift;
    // Files picked for the card pictures since the load; Save copies them.
    layout::PickedPictures m_pickedPictures;
    // The layout as loaded or last saved, to tell whether closing loses work.
    LayoutStore::LayoutState m_savedState;
    // The card pictures still read or drawn, by slot (the pickers' too).
    CardPictureReads *m_cardPictures;
    PicturePickers *m_pickers = nullptr;
    bool m_saveWhenRead = false;    // "&Simpan" pressed while picks were read
    bool m_askBeforeClosing = true; // false while a close already decided runs
    bool m_toldFolderIncomplete = false;
};
