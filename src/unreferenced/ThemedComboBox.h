#pragma once

#include "unreferenced/SubclassEngine.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class PropertyBag;
class QPainter;

// Gives the combo boxes of the form that carries it a flat look in the current style: a
// one-pixel frame in a border colour, the combo's background inside it, and a drop button
// drawn by the style or from four pictures. It paints over each combo after the combo has
// painted itself, through the hooks of its subclassing engine, and follows the mouse for
// the button's hot and pressed looks. Invisible while the program runs.
class ThemedComboBox : public QWidget, private SubclassHook
{
    Q_OBJECT

public:
    // The form's combos are reached once the form is activated (after ReadProperties).
    explicit ThemedComboBox(QWidget *form);
    ~ThemedComboBox() override;

    // The host's lifecycle: a control placed new, or one loaded with its stored values.
    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag);

    // 0: every combo framed in ThemeBorderColor; 1: each kind in its own colour. Set clamps to 0..1.
    int BorderColorStyle() const { return m_borderColorStyle; }
    void setBorderColorStyle(int NewBorderColorStyle);
    QImage ButtonDisabled() const { return m_picButtonState[3]; }
    void setButtonDisabled(const QImage &NewButtonDisabled);
    QImage ButtonNormal() const { return m_picButtonState[0]; }
    void setButtonNormal(const QImage &NewButtonNormal);
    QImage ButtonOver() const { return m_picButtonState[1]; }
    void setButtonOver(const QImage &NewButtonOver);
    QImage ButtonPressed() const { return m_picButtonState[2]; }
    void setButtonPressed(const QImage &NewButtonPressed);
    // 0: the button from the style; 1 (and any other value): from the pictures.
    int ButtonThemeType() const { return m_buttonThemeType; }
    void setButtonThemeType(int NewButtonThemeType);
    // Colours as OLE values (0x00BBGGRR, high bit: system colour).
    quint32 ComboBoxBorderColor() const { return m_comboBoxBorderColor; }
    void setComboBoxBorderColor(quint32 NewComboBoxBorderColor);
    quint32 DriveListBoxBorderColor() const { return m_driveListBoxBorderColor; }
    void setDriveListBoxBorderColor(quint32 NewDriveListBoxBorderColor);
    quint32 ImageComboBorderColor() const { return m_imageComboBorderColor; }
    void setImageComboBorderColor(quint32 NewImageComboBoxBorderColor);
    bool Activated() const { return m_activated; }

    // A one-pixel line from (X1,Y1) up to, not including, (X2,Y2); system colours resolved.
    static void DrawLine(QPainter &hDC, int X1, int Y1, int X2, int Y2, quint32 Color);
    static QString PropertyDescription(const QString &property);

    // The button state (1 normal, 2 hot, 3 pressed, 4 disabled) for a paint, and what the
    // paint does to ButtonHeld.
    static int ButtonStateFor(bool enabled, int mouseState, bool mouseOver, bool droppedDown, bool &buttonHeld);

    quint32 ThemeBorderColor() const { return m_themeBorderColor; }
    int MouseState() const { return m_mouseState; }
    bool ButtonHeld() const { return m_buttonHeld; }
    bool HoverTracking() const { return m_hoverTracking; }
    QWidget *HoveredWindow() const { return m_hoveredWindow; }
    bool StylesActive() const { return m_stylesActive; }
    const SubclassEngine &engine() const { return *m_engine; }

    // Where the pointer is (default: the widget under the cursor) and the screen's twips
    // per pixel (default: from the form's logical dpi); tests replace them.
    void setMouseOverProbe(std::function<bool(const QWidget *)> probe) { m_mouseOver = std::move(probe); }
    void setScreenTwipsPerPixel(int twips) { m_twipsPerPixel = twips; }

signals:
    void PropertyChanged(const QString &name);

private:
    struct ButtonInfo
    {
        QWidget *list = nullptr;
        int W = 1; // drop button width + 1
        bool visible = true;
    };

    void Subclass_WndProc(bool bBefore, bool &bHandled, qintptr &lReturn, QObject *&lhWnd, qint32 &uMsg,
                          quintptr &wParam, qintptr &lParam) override;
    void ActivateCombos();
    void PaintCombo(QWidget *h);
    void FlattenSimpleComboList(QWidget *list);
    void CheckButtonPictures();
    bool GetClassBorderColor(QWidget *&h, quint32 &color) const;
    ButtonInfo GetComboButtonInfo(QWidget *h) const;
    quint32 GetThemeBorderColor() const;
    static bool VisualStylesActive();
    bool IsMouseOver(const QWidget *h) const;
    bool DroppedDown(const QWidget *h) const;
    int twipsPerPixel() const;
    void startHoverTimer(QWidget *h);
    void stopHoverTimer();
    void drawThemeButton(QPainter &dc, QWidget *h, const QRect &B, int state) const;
    static void DrawRectFrame(QPainter &dc, int x, int y, int width, int height, quint32 colour);

    SubclassEngine *m_engine;
    std::array<QImage, 4> m_picButtonState; // normal, over, pressed, disabled
    int m_borderColorStyle = 0;
    int m_buttonThemeType = 0;
    quint32 m_comboBoxBorderColor = 0;
    quint32 m_driveListBoxBorderColor = 0;
    quint32 m_imageComboBorderColor = 0;
    quint32 m_themeBorderColor = 0;
    int m_mouseState = 0;
    bool m_buttonHeld = false;
    bool m_stylesActive = false;
    bool m_activated = false;
    bool m_hoverTracking = false;
    int m_hoverTimerId = 0;
    QPointer<QWidget> m_hoverTimerOwner;
    QPointer<QWidget> m_hoveredWindow;
    std::function<bool(const QWidget *)> m_mouseOver;
    int m_twipsPerPixel = 0;
};
