/*
 * Gives the form's combo boxes a flat border and its own drop-down button by hooking their
 * messages through a SubclassEngine. The control itself stays hidden. Its border colours, button
 * pictures and theme type are read from and written to a PropertyBag, and reading them hooks the
 * form for WM_ACTIVATE and WM_THEMECHANGED. On activation, ActivateCombos hooks each combo, its
 * parent and a simple combo's list. Subclass_WndProc then follows the pointer through a 10 ms
 * timer and the button messages, keeping m_mouseState and m_buttonHeld. It repaints through
 * PaintCombo after each widget's own painting.
 */
#include "unreferenced/ThemedComboBox.h"

#include "platform/OleColor.h"
#include "platform/Twips.h"
#include "ribbon/PropertyBag.h"
#include "unreferenced/ComboKinds.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QHash>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

using namespace WindowMessage;

namespace {
const QString kBorderColorStyle = QStringLiteral("BorderColorStyle");
const QString kButtonDisabled = QStringLiteral("ButtonDisabled");
const QString kButtonNormal = QStringLiteral("ButtonNormal");
const QString kButtonOver = QStringLiteral("ButtonOver");
const QString kButtonPressed = QStringLiteral("ButtonPressed");
const QString kButtonThemeType = QStringLiteral("ButtonThemeType");
const QString kComboBoxBorderColor = QStringLiteral("ComboBoxBorderColor");
const QString kDriveListBoxBorderColor = QStringLiteral("DriveListBoxBorderColor");
const QString kImageComboBorderColor = QStringLiteral("ImageComboBorderColor");

// The control's box at design time is 252 x 240 twips.
constexpr int kDesignWidthTwips = 252;
constexpr int kDesignHeightTwips = 240;

QColor resolve(quint32 colour)
{
    return OleColor::toColor(colour);
}

// The colour a combo shows behind its text.
QColor backgroundOf(const QWidget *h)
{
    // A non-editable combo paints its face with the Button role and an editable one with Base, so
    // the flat border is filled with whatever shows behind the text.
    if (const auto *combo = qobject_cast<const QComboBox *>(h); combo && !combo->isEditable())
        return h->palette().color(QPalette::Button);
    return h->palette().color(QPalette::Base);
}

// A Win32 rectangle (right and bottom exclusive) as a QRect.
QRect winRect(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}
} // namespace

ThemedComboBox::ThemedComboBox(QWidget *form) : QWidget(form), m_engine(new SubclassEngine(*this, this))
{
    setObjectName(QStringLiteral("ThemedComboBox"));
    setFixedSize(Twips::toPixels(kDesignWidthTwips), Twips::toPixels(kDesignHeightTwips));
    hide(); // never seen while the program runs
    m_stylesActive = VisualStylesActive();
}

ThemedComboBox::~ThemedComboBox()
{
    stopHoverTimer();
    // clearTable stops every layer before emptying the table. An exception from StopSubclass ends
    // that walk and is swallowed here, since a destructor must not throw.
    try {
        m_engine->clearTable();
    } catch (...) {
        // the walk ends early, as the control's end always did
    }
}

void ThemedComboBox::InitProperties()
{
    // A fresh control gives every kind of combo the theme's border colour.
    const quint32 c = GetThemeBorderColor();
    m_themeBorderColor = c;
    m_comboBoxBorderColor = c;
    m_driveListBoxBorderColor = c;
    m_imageComboBorderColor = c;
}

void ThemedComboBox::ReadProperties(const PropertyBag &bag)
{
    m_themeBorderColor = GetThemeBorderColor();
    // The current theme colour is the default for each border colour, so a bag that lacks them
    // follows the theme.
    const QVariant theme = QVariant::fromValue(m_themeBorderColor);
    m_borderColorStyle = bag.ReadProperty(kBorderColorStyle, 0).toInt();
    // The pictures are stored by button state minus one (normal 0, over 1, pressed 2, disabled 3),
    // matching the states 1 to 4 from ButtonStateFor.
    m_picButtonState[3] = bag.ReadProperty(kButtonDisabled, QImage()).value<QImage>();
    m_picButtonState[0] = bag.ReadProperty(kButtonNormal, QImage()).value<QImage>();
    m_picButtonState[1] = bag.ReadProperty(kButtonOver, QImage()).value<QImage>();
    m_picButtonState[2] = bag.ReadProperty(kButtonPressed, QImage()).value<QImage>();
    m_buttonThemeType = bag.ReadProperty(kButtonThemeType, 0).toInt();
    m_comboBoxBorderColor = bag.ReadProperty(kComboBoxBorderColor, theme).toUInt();
    m_driveListBoxBorderColor = bag.ReadProperty(kDriveListBoxBorderColor, theme).toUInt();
    m_imageComboBorderColor = bag.ReadProperty(kImageComboBorderColor, theme).toUInt();
    // Runs after both the pictures and the theme type are in, so a user theme without a normal
    // picture falls back to type 0.
    CheckButtonPictures();

    // Styles are always supported here: watch the form for its activation and theme changes.
    QWidget *form = window();
    // The hook goes on the top-level window, not on this hidden control; its WM_ACTIVATE later
    // sets up the combos.
    m_engine->StartSubclass(form);
    m_engine->AddSubclassMessage(form, WM_ACTIVATE, SubclassEngine::After);
    m_engine->AddSubclassMessage(form, WM_THEMECHANGED, SubclassEngine::After);
}

void ThemedComboBox::WriteProperties(PropertyBag &bag)
{
    // The default is taken from the theme at write time, matching the default that ReadProperties
    // supplies.
    auto colourDefault = [this] { return QVariant::fromValue(GetThemeBorderColor()); };
    bag.WriteProperty(kBorderColorStyle, m_borderColorStyle, 0);
    bag.WriteProperty(kButtonDisabled, m_picButtonState[3], QImage());
    bag.WriteProperty(kButtonNormal, m_picButtonState[0], QImage());
    bag.WriteProperty(kButtonOver, m_picButtonState[1], QImage());
    bag.WriteProperty(kButtonPressed, m_picButtonState[2], QImage());
    bag.WriteProperty(kButtonThemeType, m_buttonThemeType, 0);
    bag.WriteProperty(kComboBoxBorderColor, QVariant::fromValue(m_comboBoxBorderColor), colourDefault());
    bag.WriteProperty(kDriveListBoxBorderColor, QVariant::fromValue(m_driveListBoxBorderColor), colourDefault());
    bag.WriteProperty(kImageComboBorderColor, QVariant::fromValue(m_imageComboBorderColor), colourDefault());
}

void ThemedComboBox::setBorderColorStyle(int NewBorderColorStyle)
{
    // Clamped to 0 or 1; PaintCombo only tests whether it is non-zero.
    m_borderColorStyle = qBound(0, NewBorderColorStyle, 1);
    emit PropertyChanged(kBorderColorStyle);
}

void ThemedComboBox::setButtonDisabled(const QImage &NewButtonDisabled)
{
    m_picButtonState[3] = NewButtonDisabled;
    emit PropertyChanged(kButtonDisabled);
}

void ThemedComboBox::setButtonNormal(const QImage &NewButtonNormal)
{
    m_picButtonState[0] = NewButtonNormal;
    emit PropertyChanged(kButtonNormal);
    // Clearing the normal picture while the theme type is 1 falls back to type 0 at once.
    CheckButtonPictures();
}

void ThemedComboBox::setButtonOver(const QImage &NewButtonOver)
{
    m_picButtonState[1] = NewButtonOver;
    emit PropertyChanged(kButtonOver);
}

void ThemedComboBox::setButtonPressed(const QImage &NewButtonPressed)
{
    m_picButtonState[2] = NewButtonPressed;
    emit PropertyChanged(kButtonPressed);
}

void ThemedComboBox::setButtonThemeType(int NewButtonThemeType)
{
    m_buttonThemeType = NewButtonThemeType;
    emit PropertyChanged(kButtonThemeType);
    // Setting type 1 without a normal picture is turned back to 0 by CheckButtonPictures, which
    // calls this setter again and so emits a second change.
    CheckButtonPictures();
}

void ThemedComboBox::setComboBoxBorderColor(quint32 NewComboBoxBorderColor)
{
    m_comboBoxBorderColor = NewComboBoxBorderColor;
    emit PropertyChanged(kComboBoxBorderColor);
}

void ThemedComboBox::setDriveListBoxBorderColor(quint32 NewDriveListBoxBorderColor)
{
    m_driveListBoxBorderColor = NewDriveListBoxBorderColor;
    emit PropertyChanged(kDriveListBoxBorderColor);
}

void ThemedComboBox::setImageComboBorderColor(quint32 NewImageComboBoxBorderColor)
{
    m_imageComboBorderColor = NewImageComboBoxBorderColor;
    emit PropertyChanged(kImageComboBorderColor);
}

void ThemedComboBox::CheckButtonPictures()
{
    if (m_buttonThemeType == 1 && m_picButtonState[0].isNull())
        setButtonThemeType(0);
}

QString ThemedComboBox::PropertyDescription(const QString &property)
{
    static const QHash<QString, QString> descriptions{
        {kBorderColorStyle, QStringLiteral("Returns/sets the border style for an object.")},
        {kButtonDisabled, QStringLiteral("Returns/sets a graphic to be displayed when the control is disabled. "
                                         "(Only if ButtonThemeType is set to User!)")},
        {kButtonNormal, QStringLiteral("Returns/sets a graphic to be displayed in an button normal state of the "
                                       "control. (Only if ButtonThemeType is set to User!)")},
        {kButtonOver, QStringLiteral("Returns/sets a graphic to be displayed in an button over state of the "
                                     "control. (Only if ButtonThemeType is set to User!)")},
        {kButtonPressed, QStringLiteral("Returns/sets a graphic to be displayed in an button pressed state of the "
                                        "control. (Only if ButtonThemeType is set to User!)")},
        {kButtonThemeType, QStringLiteral("Returns/sets a theme type of the ThemedComboBox control.")},
        {kComboBoxBorderColor, QStringLiteral("Returns/sets the color of an ComboBox border.")},
        {kDriveListBoxBorderColor, QStringLiteral("Returns/sets the color of an DriveListBox border.")},
        {kImageComboBorderColor, QStringLiteral("Returns/sets the color of an ImageCombo border.")},
    };
    return descriptions.value(property);
}

int ThemedComboBox::ButtonStateFor(bool enabled, int mouseState, bool mouseOver, bool droppedDown, bool &buttonHeld)
{
    // States are 1 normal, 2 over, 3 pressed and 4 disabled. Subclass_WndProc sets mouseState to 1
    // when the pointer enters and to 3 on a press or on a move seen off the combo. It sets 5 on
    // release and 0 when the timer finds the pointer gone. Example: enabled, mouseState 5, pointer
    // over: the state is 2 and buttonHeld is cleared.
    int s = 1;
    if (!enabled) {
        s = 4;
    } else if (mouseState == 1) {
        s = buttonHeld ? 3 : 2;
    } else if (mouseState == 3) {
        s = 3;
        buttonHeld = true;
    } else if (mouseState == 5) {
        s = mouseOver ? 2 : 1;
        buttonHeld = false;
    } else {
        s = buttonHeld ? 3 : 1;
    }
    // A list dropped from the keyboard shows the normal button.
    if (droppedDown && !buttonHeld)
        s = 1;
    return s;
}

// One hook serves the form, each combo, the combos' parents and simple-combo lists; only lhWnd and
// the message number tell which window sent the message.
void ThemedComboBox::Subclass_WndProc(bool, bool &, qintptr &, QObject *&lhWnd, qint32 &uMsg, quintptr &wParam,
                                      qintptr &lParam)
{
    if (uMsg == WM_DESTROY) {
        // The window is going away: only its identity may be used.
        try {
            // out_of_range is ignored because the window may already lack an entry; windowGone
            // frees any that remain after this dispatch.
            m_engine->StopSubclass(lhWnd);
        } catch (const std::out_of_range &) {
        }
        return;
    }
    QWidget *w = qobject_cast<QWidget *>(lhWnd);
    switch (uMsg) {
    case WM_ACTIVATE:
        // m_activated turns true once ActivateCombos meets any other control, so later activations
        // do nothing.
        if (!m_activated && m_stylesActive)
            ActivateCombos();
        break;
    case WM_THEMECHANGED: m_stylesActive = VisualStylesActive(); break;
    case WM_PAINT:
        if (w) {
            // A simple combo's list is painted flat once and then unhooked; every other window
            // hooked for WM_PAINT is a combo.
            if (GetComboButtonInfo(w).list == w)
                FlattenSimpleComboList(w);
            else
                PaintCombo(w);
        }
        break;
    case WM_MOUSEMOVE:
        if (!w)
            break;
        if (IsMouseOver(w)) {
            m_hoveredWindow = w;
            // Only the first move over a combo starts the timer and sets state 1; later moves just
            // keep m_hoveredWindow current.
            if (!m_hoverTracking) {
                m_hoverTracking = true;
                m_mouseState = 1;
                startHoverTimer(w);
                PaintCombo(w);
            }
        } else {
            // A move the combo hears while the pointer is elsewhere sets state 3, which draws the
            // button pressed.
            m_mouseState = 3;
        }
        break;
    case WM_TIMER:
        if (!w)
            break;
        // Each tick checks the pointer. Once it has left, tracking ends, the timer stops and the
        // button is repainted as normal.
        if (IsMouseOver(w)) {
            m_hoverTracking = true;
            // While the list is open, the hover state is restored unless a press is in progress.
            if (DroppedDown(w) && m_mouseState != 3)
                m_mouseState = 1;
        } else {
            m_hoverTracking = false;
            m_mouseState = 0;
            stopHoverTimer();
            PaintCombo(w);
        }
        break;
    case WM_LBUTTONDOWN:
        if (w && w == m_hoveredWindow) {
            m_mouseState = 3;
            PaintCombo(w);
        }
        break;
    case WM_LBUTTONUP:
        if (w && w == m_hoveredWindow) {
            m_mouseState = 5;
            PaintCombo(w);
        }
        break;
    case WM_COMMAND:
        // Arrives on the parent with lParam naming the combo, so only notifications from the
        // hovered combo count.
        if (m_hoveredWindow && lParam == qintptr(m_hoveredWindow.data())) {
            // The notification code is the high 16 bits of wParam; CBN_CLOSEUP resets all hover
            // state because the list has closed.
            if (((wParam >> 16) & 0xFFFF) == quintptr(CBN_CLOSEUP)) {
                m_buttonHeld = false;
                m_mouseState = 0;
                m_hoverTracking = false;
                stopHoverTimer();
            }
            PaintCombo(m_hoveredWindow);
        }
        break;
    default: break;
    }
}

void ThemedComboBox::ActivateCombos()
{
    QWidget *form = window();
    const QList<QWidget *> controls = form->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (control == this || isAncestorOf(control))
            continue;
        // Set for any other control, even one that is not a combo, so the form counts as activated
        // once it has any.
        m_activated = true;
        QWidget *h = control;
        quint32 colour = 0;
        if (!GetClassBorderColor(h, colour))
            continue;
        // Each step on its own: one that fails leaves the next to run.
        try {
            auto *combo = static_cast<QComboBox *>(h);
            ensureComboNotifications(combo);
            h->setMouseTracking(true); // a window always hears the pointer moving over it
            m_engine->StartSubclass(h);
            // WM_LBUTTONDOWN and WM_DESTROY are taken before the combo's own handling and the rest
            // after it, so the paint hook draws over what the combo painted.
            for (const auto &[msg, when] : {std::pair{WM_COMMAND, SubclassEngine::After},
                                            {WM_DESTROY, SubclassEngine::Before},
                                            {WM_LBUTTONDOWN, SubclassEngine::Before},
                                            {WM_LBUTTONUP, SubclassEngine::After},
                                            {WM_MOUSEMOVE, SubclassEngine::After},
                                            {WM_TIMER, SubclassEngine::After},
                                            {WM_PAINT, SubclassEngine::After}})
                m_engine->AddSubclassMessage(h, msg, when);
            h->update(); // a combo painted before the form was activated takes the flat look now
        } catch (const std::exception &) {
        }
        // The parent is hooked for WM_COMMAND, where the combo's notifications are looked for. A
        // parent shared by several combos gets one layer for each combo.
        try {
            QWidget *p = h->parentWidget();
            m_engine->StartSubclass(p);
            m_engine->AddSubclassMessage(p, WM_COMMAND, SubclassEngine::After);
        } catch (const std::exception &) {
        }
        const ButtonInfo info = GetComboButtonInfo(h);
        // Only a combo without a visible button has its list hooked, for a single flat repaint.
        if (info.visible || !info.list)
            continue;
        try {
            m_engine->StartSubclass(info.list);
            m_engine->AddSubclassMessage(info.list, WM_PAINT, SubclassEngine::After);
        } catch (const std::exception &) {
        }
    }
}

void ThemedComboBox::PaintCombo(QWidget *h)
{
    // The state is computed before the paint check, so ButtonStateFor's change to m_buttonHeld
    // happens even when only a repaint is requested.
    const int s = ButtonStateFor(h->isEnabled(), m_mouseState, IsMouseOver(h), DroppedDown(h), m_buttonHeld);
    // Drawing happens within the window's own paint; asked from elsewhere, it asks for one.
    if (!h->testAttribute(Qt::WA_WState_InPaintEvent)) {
        h->update();
        return;
    }
    QPainter dc(h);
    const ButtonInfo info = GetComboButtonInfo(h);
    const int W = info.W;
    const int right = h->width();
    const int bottom = h->height();
    const quint32 Bg = OleColor::fromColor(backgroundOf(h));
    auto *combo = qobject_cast<QComboBox *>(h);
    QLineEdit *edit = combo ? combo->lineEdit() : nullptr;

    // Style 0 frames every kind with the theme colour; any other style uses the colour for the
    // combo's kind.
    quint32 Fc = m_themeBorderColor;
    if (m_borderColorStyle != 0) {
        QWidget *kind = h;
        Fc = 0; // a window of no known kind is framed in black
        GetClassBorderColor(kind, Fc);
    }

    // Fills the two columns left of the button with the background, from row 2 up to bottom - 2.
    // Example: right 100 and W 18 give columns 82 and 81.
    for (int i = 0; i <= 1; ++i)
        DrawLine(dc, right - W - i, 2, right - W - i, bottom - 2, Bg);
    if (info.visible) {
        if (edit)
            edit->setGeometry(3, 3, right - W - 3, bottom - 5);
    } else {
        // Rows 19 to 25 take the background, except one separator row in the frame colour, chosen
        // by twipsPerPixel.
        const int separatorRow = twipsPerPixel() == 12 ? 24 : 21;
        for (int y = 19; y <= 25; ++y)
            DrawLine(dc, 0, y, right, y, y == separatorRow ? Fc : Bg);
    }
    DrawRectFrame(dc, 1, 1, right - 2, bottom - 2, Bg);
    DrawRectFrame(dc, 0, 0, right, bottom, Fc);

    if (!info.visible)
        return;
    // Example: right 100, bottom 20 and W 18 give a button from (82, 1) sized 17 x 18.
    const QRect B = winRect(right - W, 1, right - 1, bottom - 1);
    if (m_buttonThemeType == 0) {
        drawThemeButton(dc, h, B, s);
    } else {
        const QImage &picture = m_picButtonState[std::size_t(s - 1)];
        if (picture.isNull())
            dc.fillRect(B, resolve(OleColor::ButtonFace)); // the empty picture box, stretched
        else
            dc.drawImage(QRectF(B), picture, QRectF(picture.rect()));
    }
}

void ThemedComboBox::FlattenSimpleComboList(QWidget *list)
{
    QWidget *combo = list->parentWidget();
    if (combo) {
        const int cRight = combo->width();
        const int cBottom = combo->height();
        auto *frame = qobject_cast<QFrame *>(list);
        // The list's client height, excluding its frame, decides how far up from the combo's
        // bottom the list is placed.
        const QRect client = frame ? frame->contentsRect() : list->rect();
        const int top = cBottom - client.height() - 2;
        // Example: a 120 x 100 combo with client height 60 gives top 38, so the list goes to (1,
        // 38) sized 118 x 91.
        list->setGeometry(1, top, cRight - 2, top + client.height() - 7);
        if (frame)
            frame->setFrameShape(QFrame::NoFrame);
    }
    PaintCombo(list);
    try {
        m_engine->StopSubclass(list); // from within the list's own paint
    } catch (const std::out_of_range &) {
    }
}

bool ThemedComboBox::GetClassBorderColor(QWidget *&h, quint32 &color) const
{
    // The specific kinds are tested before QComboBox, so a kind that is also a QComboBox gets its
    // own colour.
    if (qobject_cast<ImageCombo *>(h)) {
        color = m_imageComboBorderColor; // its inner combo is itself
        return true;
    }
    if (qobject_cast<DriveListCombo *>(h)) {
        color = m_driveListBoxBorderColor;
        return true;
    }
    if (qobject_cast<QComboBox *>(h)) {
        color = m_comboBoxBorderColor;
        return true;
    }
    return false;
}

ThemedComboBox::ButtonInfo ThemedComboBox::GetComboButtonInfo(QWidget *h) const
{
    ButtonInfo info;
    // A simple combo and its list report the list and no visible button; for any other QComboBox,
    // W is the style's arrow width plus one.
    if (auto *simple = qobject_cast<SimpleComboBox *>(h)) {
        info.list = simple->list();
        info.visible = false;
        return info;
    }
    if (auto *simple = qobject_cast<SimpleComboBox *>(h ? h->parentWidget() : nullptr); simple && simple->list() == h) {
        info.list = h;
        info.visible = false;
        return info;
    }
    if (auto *combo = qobject_cast<QComboBox *>(h)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.frame = combo->hasFrame();
        opt.subControls = QStyle::SC_All;
        const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo);
        info.list = combo->view();
        info.W = arrow.width() + 1;
    }
    return info;
}

quint32 ThemedComboBox::GetThemeBorderColor() const
{
    // The style's edit frame drawn on the control's background; a pixel of its left edge.
    QImage surface(16, 16, QImage::Format_RGB32);
    // Filled first with the window colour, so the sampled pixel is either the frame or, where the
    // style draws none, that colour.
    surface.fill(palette().color(QPalette::Window));
    QPainter p(&surface);
    QStyleOptionFrame opt;
    opt.initFrom(this);
    opt.rect = surface.rect();
    opt.state |= QStyle::State_Enabled | QStyle::State_Sunken;
    opt.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, this);
    style()->drawPrimitive(QStyle::PE_FrameLineEdit, &opt, &p, this);
    p.end();
    // Sampled at column 0, halfway down, which falls on the frame's left edge.
    return OleColor::fromColor(surface.pixelColor(0, surface.height() / 2));
}

bool ThemedComboBox::VisualStylesActive()
{
    const QStyle *style = QApplication::style();
    return style && !style->name().isEmpty();
}

bool ThemedComboBox::IsMouseOver(const QWidget *h) const
{
    if (m_mouseOver)
        return m_mouseOver(h);
    return QApplication::widgetAt(QCursor::pos()) == h;
}

bool ThemedComboBox::DroppedDown(const QWidget *h) const
{
    const auto *combo = qobject_cast<const QComboBox *>(h);
    return combo && !qobject_cast<const SimpleComboBox *>(h) && combo->view()->isVisible();
}

int ThemedComboBox::twipsPerPixel() const
{
    if (m_twipsPerPixel > 0)
        return m_twipsPerPixel;
    // Twips per inch divided by the vertical dpi, rounded; a dpi of 0 is treated as 1.
    return qRound(double(Twips::perInch) / qMax(1, logicalDpiY()));
}

void ThemedComboBox::startHoverTimer(QWidget *h)
{
    stopHoverTimer();
    // Ticks arrive as the combo's own timer events, and so through its hooks.
    m_hoverTimerId = h->startTimer(10);
    m_hoverTimerOwner = h;
}

void ThemedComboBox::stopHoverTimer()
{
    if (m_hoverTimerId != 0 && m_hoverTimerOwner)
        m_hoverTimerOwner->killTimer(m_hoverTimerId);
    m_hoverTimerId = 0;
    m_hoverTimerOwner = nullptr;
}

void ThemedComboBox::drawThemeButton(QPainter &dc, QWidget *h, const QRect &B, int state) const
{
    QStyleOptionButton opt;
    opt.initFrom(h);
    opt.rect = B;
    // The hover, press, focus and enabled flags that initFrom copied are dropped, so only the
    // computed state decides.
    opt.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_HasFocus | QStyle::State_Enabled);
    if (state != 4)
        opt.state |= QStyle::State_Enabled;
    if (state == 2)
        opt.state |= QStyle::State_MouseOver;
    opt.state |= state == 3 ? (QStyle::State_Sunken | QStyle::State_On) : QStyle::State_Raised;
    dc.save();
    dc.setClipRect(B);
    h->style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &dc, h);
    QStyleOption arrow(opt);
    arrow.rect = QRect(0, 0, qMin(B.width(), 9), qMin(B.height(), 9));
    arrow.rect.moveCenter(B.center());
    h->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &dc, h);
    dc.restore();
}

void ThemedComboBox::DrawLine(QPainter &hDC, int X1, int Y1, int X2, int Y2, quint32 Color)
{
    const QColor c = resolve(Color);
    if (X1 == X2 || Y1 == Y2) {
        // Pixels from the start up to the end point, which is not drawn.
        auto span = [](int from, int to) {
            // The start pixel is drawn and the end pixel is not. Example: from 5 to 2 gives start
            // 3 and length 3, so pixels 3, 4 and 5 are drawn but not 2.
            return to >= from ? std::pair{from, to - from} : std::pair{to + 1, from - to};
        };
        auto [x, w] = X1 == X2 ? std::pair{X1, 1} : span(X1, X2);
        auto [y, h] = Y1 == Y2 ? std::pair{Y1, 1} : span(Y1, Y2);
        if (X1 == X2 && Y1 == Y2)
            return;
        hDC.fillRect(x, y, w, h, c);
        return;
    }
    hDC.save();
    hDC.setRenderHint(QPainter::Antialiasing, false);
    hDC.setPen(QPen(c, 0));
    hDC.drawLine(X1, Y1, X2, Y2);
    hDC.restore();
}

void ThemedComboBox::DrawRectFrame(QPainter &dc, int x, int y, int width, int height, quint32 colour)
{
    // Each edge is a 1-pixel fill, so the right and bottom edges sit at x + width - 1 and y +
    // height - 1.
    if (width <= 0 || height <= 0)
        return;
    const QColor c = resolve(colour); // system colours resolved here too
    dc.fillRect(x, y, width, 1, c);
    dc.fillRect(x, y + height - 1, width, 1, c);
    dc.fillRect(x, y, 1, height, c);
    dc.fillRect(x + width - 1, y, 1, height, c);
}
