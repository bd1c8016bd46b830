/*
 * Tests ThemedComboBox, the control that hooks the combo boxes on its form through its own
 * SubclassEngine, then draws their frames flat in chosen colours and paints their drop-down
 * buttons from pictures. Form builds a 420 x 260 form with one combo of each kind and a label,
 * then loads the control from its PropertyBag or through InitProperties; activate shows the form
 * and sends WindowActivate, which makes the control hook the combos. Property tests cover
 * clamping, signals, persistence and descriptions. Hook tests drive the combos with SendMessage or
 * real events, then read MouseState, ButtonHeld, HoverTracking and grabbed pixels.
 * setMouseOverProbe decides whether the pointer counts as over a combo, so no test moves the real
 * pointer.
 */
#include "TestMain.h"
#include "platform/OleColor.h"
#include "ribbon/PropertyBag.h"
#include "unreferenced/ComboKinds.h"
#include "unreferenced/ThemedComboBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace WindowMessage;

namespace {
// One colour over 8 x 8, so any pixel of a drawn button picture shows which picture was used.
QImage solidPicture(QColor c)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Grabs afresh on each call, so the pixel reflects the widget's current state.
QColor pixel(QWidget *w, int x, int y)
{
    return w->grab().toImage().pixelColor(x, y);
}

// A form carrying the control and one combo of each kind.
// Counts the timer events a widget receives.
struct TimerTicks : QObject
{
    explicit TimerTicks(QObject *watched) { watched->installEventFilter(this); }
    // Only counts; returning false leaves every event to the widget and its hooks.
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Timer;
        return false;
    }
    int count = 0;
};

struct Form
{
    // withCombos false leaves the control alone on the form. stored false takes the InitProperties
    // path instead of loading the bag, which holds nothing yet at this point.
    explicit Form(bool withCombos = true, bool stored = true)
    {
        form.setObjectName(QStringLiteral("Form1"));
        form.resize(420, 260);
        if (withCombos) {
            editable = new QComboBox(&form);
            editable->setObjectName(QStringLiteral("Combo1"));
            editable->setEditable(true);
            editable->setGeometry(10, 10, 160, 24);
            plain = new QComboBox(&form);
            plain->setObjectName(QStringLiteral("Combo2"));
            plain->setGeometry(10, 50, 160, 24);
            drive = new DriveListCombo(&form);
            drive->setObjectName(QStringLiteral("Drive1"));
            drive->setGeometry(10, 90, 160, 24);
            image = new ImageCombo(&form);
            image->setObjectName(QStringLiteral("ImageCombo1"));
            image->setGeometry(10, 130, 160, 24);
            // The same two items go into every combo.
            for (QComboBox *c : {editable, plain, static_cast<QComboBox *>(drive), static_cast<QComboBox *>(image)})
                c->addItems({QStringLiteral("Laki-laki"), QStringLiteral("Perempuan")});
            auto *label = new QLabel(QStringLiteral("Kelamin"), &form);
            label->setGeometry(200, 10, 80, 20);
        }
        themed = new ThemedComboBox(&form);
        if (stored)
            themed->ReadProperties(bag);
        else
            themed->InitProperties();
    }

    void activate()
    {
        form.show();
        QVERIFY(testmain::waitForWindowExposed(&form));
        // The form's activation is what subclasses its combos.
        QEvent activateEvent(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&form, &activateEvent);
    }

    // Freed entries hold nullptr, so only live layers on w are counted.
    int entriesOf(const QObject *w) const
    {
        int n = 0;
        for (const auto &e : themed->engine().SubclassTable())
            n += e.window == w ? 1 : 0;
        return n;
    }

    // The first entry for w in table order; the pointer points into the table and must be read
    // before the table changes.
    const SubclassEngine::Entry *entryOf(const QObject *w) const
    {
        for (const auto &e : themed->engine().SubclassTable())
            if (e.window == w)
                return &e;
        return nullptr;
    }

    // Declared before form so it exists when the constructor reads it; a test may fill it and
    // build a new control to load it.
    PropertyBag bag;
    QWidget form;
    QComboBox *editable = nullptr;
    QComboBox *plain = nullptr;
    DriveListCombo *drive = nullptr;
    ImageCombo *image = nullptr;
    ThemedComboBox *themed = nullptr;
};
} // namespace

class tst_ThemedComboBox : public QObject
{
    Q_OBJECT

private slots:
    void propertiesClampAndSignal()
    {
        // Setters keep BorderColorStyle within 0 and 1, and they refuse ButtonThemeType 1 while
        // ButtonNormal has no picture, falling back at once. Each setter call emits
        // PropertyChanged once with its own name, even when it clamps; clearing ButtonNormal while
        // the type is 1 emits ButtonNormal and then ButtonThemeType as the type drops to 0.
        Form f(false);
        QSignalSpy changed(f.themed, &ThemedComboBox::PropertyChanged);
        // -3 becomes 0, and 7 below becomes 1.
        f.themed->setBorderColorStyle(-3);
        QCOMPARE(f.themed->BorderColorStyle(), 0);
        f.themed->setBorderColorStyle(7);
        QCOMPARE(f.themed->BorderColorStyle(), 1);
        f.themed->setButtonThemeType(1); // no ButtonNormal picture: back to 0 at once
        QCOMPARE(f.themed->ButtonThemeType(), 0);
        f.themed->setButtonNormal(solidPicture(Qt::red));
        f.themed->setButtonThemeType(1);
        QCOMPARE(f.themed->ButtonThemeType(), 1);
        f.themed->setButtonNormal(QImage()); // clearing the picture while 1
        QCOMPARE(f.themed->ButtonThemeType(), 0);
        f.themed->setComboBoxBorderColor(0xFF);
        QStringList names;
        for (const auto &args : changed)
            names.append(args.at(0).toString());
        QCOMPARE(names, (QStringList{"BorderColorStyle", "BorderColorStyle", "ButtonThemeType", "ButtonThemeType",
                                     "ButtonNormal", "ButtonThemeType", "ButtonNormal", "ButtonThemeType",
                                     "ComboBoxBorderColor"}));
    }

    void persistence()
    {
        PropertyBag stored;
        stored.WriteProperty(QStringLiteral("BorderColorStyle"), 5, 0);
        stored.WriteProperty(QStringLiteral("ButtonThemeType"), 2, 0);
        stored.WriteProperty(QStringLiteral("ComboBoxBorderColor"), QVariant::fromValue(quint32(0xFF)), QVariant());
        QWidget form;
        ThemedComboBox loaded(&form);
        loaded.ReadProperties(stored);
        QCOMPARE(loaded.BorderColorStyle(), 5); // not clamped on load
        QCOMPARE(loaded.ButtonThemeType(), 2);  // only 1 goes back to 0 without pictures
        QCOMPARE(loaded.ComboBoxBorderColor(), quint32(0xFF));
        // A DriveListBoxBorderColor that was never stored falls back to the theme border colour.
        QCOMPARE(loaded.DriveListBoxBorderColor(), loaded.ThemeBorderColor());

        PropertyBag one;
        one.WriteProperty(QStringLiteral("ButtonThemeType"), 1, 0);
        ThemedComboBox reset(&form);
        reset.ReadProperties(one);
        QCOMPARE(reset.ButtonThemeType(), 0);

        // Values equal to their defaults are not written.
        QWidget other;
        ThemedComboBox fresh(&other);
        fresh.InitProperties();
        PropertyBag written;
        fresh.WriteProperties(written);
        QVERIFY(written.values().isEmpty());
        fresh.setBorderColorStyle(1);
        fresh.setDriveListBoxBorderColor(0x00FF00);
        fresh.setButtonOver(solidPicture(Qt::green));
        fresh.WriteProperties(written);
        // Only the three changed values are written, keyed by property name, and they come back in
        // this order.
        QCOMPARE(written.values().keys(), (QStringList{"BorderColorStyle", "ButtonOver", "DriveListBoxBorderColor"}));
        // Round trip: a new control reading the bag gets the colour and the picture back.
        ThemedComboBox back(&other);
        back.ReadProperties(written);
        QCOMPARE(back.DriveListBoxBorderColor(), quint32(0x00FF00));
        QCOMPARE(back.ButtonOver().pixelColor(0, 0), QColor(Qt::green));
    }

    void descriptions_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("text");
        QTest::newRow("style") << "BorderColorStyle"
                               << "Returns/sets the border style for an object.";
        QTest::newRow("disabled") << "ButtonDisabled"
                                  << "Returns/sets a graphic to be displayed when the control is disabled. (Only if "
                                     "ButtonThemeType is set to User!)";
        QTest::newRow("normal") << "ButtonNormal"
                                << "Returns/sets a graphic to be displayed in an button normal state of the control. "
                                   "(Only if ButtonThemeType is set to User!)";
        QTest::newRow("over") << "ButtonOver"
                              << "Returns/sets a graphic to be displayed in an button over state of the control. "
                                 "(Only if ButtonThemeType is set to User!)";
        QTest::newRow("pressed") << "ButtonPressed"
                                 << "Returns/sets a graphic to be displayed in an button pressed state of the "
                                    "control. (Only if ButtonThemeType is set to User!)";
        QTest::newRow("type") << "ButtonThemeType"
                              << "Returns/sets a theme type of the ThemedComboBox control.";
        QTest::newRow("combo") << "ComboBoxBorderColor"
                               << "Returns/sets the color of an ComboBox border.";
        QTest::newRow("drive") << "DriveListBoxBorderColor"
                               << "Returns/sets the color of an DriveListBox border.";
        QTest::newRow("image") << "ImageComboBorderColor"
                               << "Returns/sets the color of an ImageCombo border.";
    }

    void descriptions()
    {
        QFETCH(QString, property);
        QFETCH(QString, text);
        // PropertyDescription is static and keyed by property name; each text must match to the
        // character.
        QCOMPARE(ThemedComboBox::PropertyDescription(property), text);
    }

    void buttonStates_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("mouseState");
        QTest::addColumn<bool>("over");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<bool>("heldBefore");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("heldAfter");
        QTest::newRow("disabled, pressed") << false << 3 << true << false << true << 4 << true;
        QTest::newRow("disabled, away") << false << 0 << false << false << false << 4 << false;
        QTest::newRow("over") << true << 1 << true << false << false << 2 << false;
        QTest::newRow("over while held") << true << 1 << true << false << true << 3 << true;
        QTest::newRow("pressed") << true << 3 << false << false << false << 3 << true;
        QTest::newRow("released over") << true << 5 << true << false << true << 2 << false;
        QTest::newRow("released away") << true << 5 << false << false << true << 1 << false;
        QTest::newRow("away") << true << 0 << false << false << false << 1 << false;
        QTest::newRow("away while held") << true << 0 << false << false << true << 3 << true;
        QTest::newRow("dropped from the keyboard") << true << 1 << true << true << false << 1 << false;
        QTest::newRow("dropped while held") << true << 3 << true << true << false << 3 << true;
    }

    void buttonStates()
    {
        QFETCH(bool, enabled);
        QFETCH(int, mouseState);
        QFETCH(bool, over);
        QFETCH(bool, dropped);
        QFETCH(bool, heldBefore);
        QFETCH(int, state);
        QFETCH(bool, heldAfter);
        bool held = heldBefore;
        // ButtonStateFor maps mouseState (0 away, 1 over, 3 pressed, 5 released, as the row names
        // use them) to a drawing state, and updates held through its reference. From the rows:
        // disabled always gives 4 and leaves held as it was; a press gives 3 and sets held; a
        // release clears held and gives 2 over the button or 1 away; while held, over or away
        // still gives 3; a dropped list turns over into 1.
        QCOMPARE(ThemedComboBox::ButtonStateFor(enabled, mouseState, over, dropped, held), state);
        QCOMPARE(held, heldAfter);
    }

    void activation()
    {
        Form f;
        QCOMPARE(f.entriesOf(&f.form), 1); // watching the form only
        QVERIFY(!f.themed->Activated());
        // Styles count as active from construction, before any activation.
        QVERIFY(f.themed->StylesActive());
        f.activate();
        QVERIFY(f.themed->Activated());
        for (QComboBox *c :
             {f.editable, f.plain, static_cast<QComboBox *>(f.drive), static_cast<QComboBox *>(f.image)}) {
            const auto *e = f.entryOf(c);
            QVERIFY(e);
            // Each combo gets one layer with these after and before tables, in this order.
            QCOMPARE(e->afterTable, (QList<qint32>{WM_COMMAND, WM_LBUTTONUP, WM_MOUSEMOVE, WM_TIMER, WM_PAINT}));
            QCOMPARE(e->beforeTable, (QList<qint32>{WM_DESTROY, WM_LBUTTONDOWN}));
        }
        QCOMPARE(f.entriesOf(&f.form), 1 + 4); // one WM_COMMAND layer per combo
        const int entries = int(f.themed->engine().SubclassTable().size());
        QEvent again(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&f.form, &again);
        QCOMPARE(int(f.themed->engine().SubclassTable().size()), entries); // once only

        // A combo's end takes its own entry off from its destroy hook; the form keeps its layers.
        const QObject *gone = f.drive;
        delete f.drive;
        QCOMPARE(f.entriesOf(gone), 0);
        QCOMPARE(f.entriesOf(&f.form), 5);
    }

    void formsThatNeverActivate()
    {
        Form empty(false);
        empty.activate();
        QVERIFY(!empty.themed->Activated()); // nothing but the control itself
        // The form's own layer stays, but without combos nothing else is added.
        QCOMPARE(int(empty.themed->engine().SubclassTable().size()), 1);

        Form made(true, false); // created by code: nothing stored, the form is never watched
        made.activate();
        QVERIFY(!made.themed->Activated());
        QVERIFY(made.themed->engine().SubclassTable().empty());
    }

    void frameColours_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("systemColour");
        QTest::newRow("theme colour for all") << 0 << false;
        QTest::newRow("per kind") << 1 << false;
        QTest::newRow("stored 5 paints like 1") << 5 << false;
        QTest::newRow("system colour resolved") << 1 << true;
    }

    void frameColours()
    {
        QFETCH(int, style);
        QFETCH(bool, systemColour);
        Form f;
        f.bag.WriteProperty(QStringLiteral("BorderColorStyle"), style, 0);
        // OLE colours keep red in the low byte, so 0x0000FF draws red, 0x00FF00 green and 0xFF0000
        // blue, as the expected frames below show. OleColor::WindowText is a system colour and
        // draws as the palette's Text colour.
        f.bag.WriteProperty(QStringLiteral("ComboBoxBorderColor"),
                            QVariant::fromValue(systemColour ? quint32(OleColor::WindowText) : quint32(0x0000FF)),
                            QVariant());
        f.bag.WriteProperty(QStringLiteral("DriveListBoxBorderColor"), QVariant::fromValue(quint32(0x00FF00)),
                            QVariant());
        f.bag.WriteProperty(QStringLiteral("ImageComboBorderColor"), QVariant::fromValue(quint32(0xFF0000)),
                            QVariant());
        // The first control read the bag while it was still empty, so a new control is made to
        // load the values written above.
        delete f.themed;
        f.themed = new ThemedComboBox(&f.form);
        f.themed->ReadProperties(f.bag);
        f.activate();
        QVERIFY(f.themed->Activated());

        const QColor theme = OleColor::toColor(f.themed->ThemeBorderColor());
        const QColor comboColour = systemColour ? QGuiApplication::palette().color(QPalette::Text) : QColor(Qt::red);
        const struct
        {
            QComboBox *combo;
            QColor frame;
            QPalette::ColorRole background;
        } cases[] = {{f.editable, comboColour, QPalette::Base},
                     {f.plain, comboColour, QPalette::Button},
                     {f.drive, QColor(Qt::green), QPalette::Button},
                     {f.image, QColor(Qt::blue), QPalette::Button}};
        for (const auto &c : cases) {
            const QImage img = c.combo->grab().toImage();
            // Style 0 draws every frame in the theme colour; 1, and a stored 5, draw each kind in
            // its own colour.
            const QColor expected = style == 0 ? theme : c.frame;
            QCOMPARE(img.pixelColor(0, 0), expected);
            QCOMPARE(img.pixelColor(img.width() - 1, img.height() - 1), expected);
            QCOMPARE(img.pixelColor(img.width() / 2, 0), expected);
            // One pixel in from the edge is the fill (Base for the editable combo, Button for the
            // rest), so the frame is one pixel wide.
            QCOMPARE(img.pixelColor(1, 1), c.combo->palette().color(c.background));
            QCOMPARE(img.pixelColor(img.width() / 2, img.height() - 2), c.combo->palette().color(c.background));
        }
        // The edit field moves inside the flat frame.
        const QRect edit = f.editable->lineEdit()->geometry();
        QCOMPARE(edit.topLeft(), QPoint(3, 3));
        QCOMPARE(edit.height(), f.editable->height() - 5);
    }

    void picturedButton()
    {
        Form f;
        f.activate();
        bool over = false;
        // Reports the pointer over f.plain only while over is true, so the test switches hovering
        // on and off.
        f.themed->setMouseOverProbe([&](const QWidget *w) { return over && w == f.plain; });
        f.themed->setButtonNormal(solidPicture(Qt::red));
        f.themed->setButtonOver(solidPicture(Qt::green));
        f.themed->setButtonPressed(solidPicture(Qt::blue));
        f.themed->setButtonDisabled(solidPicture(Qt::yellow));
        f.themed->setButtonThemeType(1);
        // A point inside the drop-down button: 4 pixels in from the right edge, at half the
        // height.
        const int bx = f.plain->width() - 4;
        const int by = f.plain->height() / 2;
        auto send = [&](qint32 msg) { SubclassEngine::SendMessage(f.plain, Message{msg, 0, 0}); };

        // Nothing hovered yet, so the normal picture.
        QCOMPARE(pixel(f.plain, bx, by), QColor(Qt::red));
        over = true;
        // A real pointer move reaches the hook through the combo's own events.
        QMouseEvent move(QEvent::MouseMove, QPointF(bx, by), QPointF(bx, by), QPointF(bx, by), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.plain, &move);
        QCOMPARE(f.themed->HoveredWindow(), f.plain);
        QVERIFY(f.themed->HoverTracking());
        QCOMPARE(f.themed->MouseState(), 1);
        QCOMPARE(pixel(f.plain, bx, by), QColor(Qt::green));

        send(WM_LBUTTONDOWN);
        QCOMPARE(f.themed->MouseState(), 3);
        QVERIFY(f.themed->ButtonHeld());
        over = false;
        QCOMPARE(pixel(f.plain, bx, by), QColor(Qt::blue)); // held: pressed even with the pointer away
        send(WM_LBUTTONUP);
        // A release with the pointer away goes back to the normal picture and ends the hold.
        QCOMPARE(pixel(f.plain, bx, by), QColor(Qt::red));
        QVERIFY(!f.themed->ButtonHeld());

        send(WM_TIMER); // the pointer has gone
        QCOMPARE(f.themed->MouseState(), 0);
        QVERIFY(!f.themed->HoverTracking());

        f.plain->setEnabled(false);
        // Disabling repaints with the disabled picture.
        QCOMPARE(pixel(f.plain, bx, by), QColor(Qt::yellow));
        f.plain->setEnabled(true);

        // A state without its picture shows the empty picture box.
        f.themed->setButtonOver(QImage());
        over = true;
        send(WM_MOUSEMOVE);
        QCOMPARE(pixel(f.plain, bx, by), OleColor::toColor(OleColor::ButtonFace));
    }

    void closeUpReleasesTheButton()
    {
        Form f;
        f.activate();
        f.themed->setMouseOverProbe([&](const QWidget *w) { return w == f.plain; });
        SubclassEngine::SendMessage(f.plain, Message{WM_MOUSEMOVE, 0, 0});
        // A move and a press over the button hold it before the list drops down.
        SubclassEngine::SendMessage(f.plain, Message{WM_LBUTTONDOWN, 0, 0});
        QVERIFY(f.themed->ButtonHeld());
        f.plain->showPopup();
        ZWAIT_VERIFY(f.plain->view()->isVisible());
        QVERIFY(f.themed->ButtonHeld()); // a drop-down repaints only
        f.plain->hidePopup();
        // Closing the list is what releases the hold; the hover state goes back to 0 and tracking
        // ends.
        ZWAIT_VERIFY(!f.themed->ButtonHeld());
        QCOMPARE(f.themed->MouseState(), 0);
        QVERIFY(!f.themed->HoverTracking());
    }

    void hoverTimerNoticesThePointerLeaving()
    {
        Form f;
        f.activate();
        bool over = true;
        f.themed->setMouseOverProbe([&](const QWidget *w) { return over && w == f.editable; });
        // A move over the combo starts hover tracking in state 1.
        SubclassEngine::SendMessage(f.editable, Message{WM_MOUSEMOVE, 0, 0});
        QVERIFY(f.themed->HoverTracking());
        QCOMPARE(f.themed->MouseState(), 1);
        // Ticks while the pointer stays change nothing.
        TimerTicks ticks(f.editable);
        // Waits for at least three timer events while the probe still says over.
        ZWAIT_VERIFY(ticks.count >= 3);
        QCOMPARE(f.themed->MouseState(), 1);
        over = false;
        // The combo's own timer events carry the ticks through its hooks.
        ZWAIT_VERIFY(!f.themed->HoverTracking());
        QCOMPARE(f.themed->MouseState(), 0);
    }

    void themeChangeKeepsSampledColours()
    {
        Form f;
        f.activate();
        // ComboBoxBorderColor was never stored, so it matches the theme colour sampled at load; a
        // StyleChange must resample neither.
        const quint32 sampled = f.themed->ThemeBorderColor();
        QEvent change(QEvent::StyleChange);
        QCoreApplication::sendEvent(&f.form, &change);
        QVERIFY(f.themed->StylesActive());
        QCOMPARE(f.themed->ThemeBorderColor(), sampled);
        QCOMPARE(f.themed->ComboBoxBorderColor(), sampled);
    }

    void drawLine_data()
    {
        QTest::addColumn<QLine>("line");
        QTest::addColumn<QList<QPoint>>("drawn");
        QTest::addColumn<QList<QPoint>>("notDrawn");
        // Each row draws from (x1, y1) toward (x2, y2) and leaves the end point out, so a line
        // from a point to itself draws nothing; pixels beyond either end stay white.
        QTest::newRow("down") << QLine(2, 1, 2, 4) << QList<QPoint>{{2, 1}, {2, 3}} << QList<QPoint>{{2, 4}, {2, 0}};
        QTest::newRow("left") << QLine(5, 2, 1, 2) << QList<QPoint>{{5, 2}, {2, 2}} << QList<QPoint>{{1, 2}, {6, 2}};
        QTest::newRow("one point") << QLine(3, 3, 3, 3) << QList<QPoint>{} << QList<QPoint>{{3, 3}};
    }

    void drawLine()
    {
        QFETCH(QLine, line);
        QFETCH(QList<QPoint>, drawn);
        QFETCH(QList<QPoint>, notDrawn);
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        // OleColor::Highlight is a system colour and draws as the palette's Highlight colour.
        ThemedComboBox::DrawLine(p, line.x1(), line.y1(), line.x2(), line.y2(), OleColor::Highlight);
        p.end();
        const QColor ink = QGuiApplication::palette().color(QPalette::Highlight); // a system colour, resolved
        for (const QPoint &pt : drawn)
            QCOMPARE(img.pixelColor(pt), ink);
        for (const QPoint &pt : notDrawn)
            QCOMPARE(img.pixelColor(pt), QColor(Qt::white));
    }

    void simpleComboSeparator_data()
    {
        QTest::addColumn<int>("twipsPerPixel");
        QTest::addColumn<int>("row");
        // The row where the separator is expected: 21 at 15 twips a pixel, 24 at 12.
        QTest::newRow("96 dpi") << 15 << 21;
        QTest::newRow("120 dpi") << 12 << 24;
    }

    void simpleComboSeparator()
    {
        QFETCH(int, twipsPerPixel);
        QFETCH(int, row);
        Form f(false);
        auto *simple = new SimpleComboBox(&f.form);
        simple->setGeometry(200, 20, 150, 120);
        simple->addItems({QStringLiteral("X-A"), QStringLiteral("X-B")});
        // The separator's row is worked from this value, as the two data rows show.
        f.themed->setScreenTwipsPerPixel(twipsPerPixel);
        f.activate();
        QVERIFY(f.themed->Activated());
        QVERIFY(!f.entryOf(simple->list())); // the list is flattened at its first paint, then left alone
        QCOMPARE(simple->list()->frameShape(), QFrame::NoFrame);

        // The combo's own surface, without its children on top.
        QImage surface(simple->size(), QImage::Format_RGB32);
        surface.fill(Qt::magenta);
        // Empty render flags draw neither the window background nor the children, so only what the
        // combo paints itself covers the magenta; the list and edit on top are left out.
        simple->render(&surface, QPoint(), QRegion(), QWidget::RenderFlags());
        const QColor line = OleColor::toColor(f.themed->ThemeBorderColor());
        const QColor background = simple->palette().color(QPalette::Base);
        // The line must differ from the fill, or the row check below could not tell them apart.
        QVERIFY(line != background);
        const int x = simple->width() / 2;
        // Of rows 19 to 25 in the middle column, only the expected row shows the theme border
        // colour.
        for (int y = 19; y <= 25; ++y)
            QCOMPARE(surface.pixelColor(x, y), y == row ? line : background);
    }
};

ZELVANO_TEST_MAIN(tst_ThemedComboBox)
#include "tst_themedcombobox.moc"
