/*
 * Drives hand editing of the card designer: dragging elements on the card faces with synthetic
 * mouse events, the font buttons that chain a font dialog and then a colour dialog, the size
 * sliders with their preset ranges and steps, the per-label size dialog, the two bars that shift
 * the panels, and the barcode value list while captions change. init gives each test a fresh
 * DesignerFixture and installs a RecordingDialogs through Dialogs::install. Answers are queued on
 * it before a click, and the presets the code passed to each dialog are checked afterwards. Places
 * are compared in twips on the model and in pixels on the views, at 15 twips to a pixel.
 */
#include "DesignerFixture.h"
#include "TestMain.h"

#include "designer/FProperti.h"
#include "designer/SizeSliders.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

namespace {
// Finds an element's view on the form by object name. It returns null when nothing matches, and
// every caller dereferences the result, so the name must exist.
CardElementView *viewOf(const QString &name)
{
    return form()->findChild<CardElementView *>(name);
}

// A mouse event on an element's view at a place given in pixels on its face.
void mouse(QEvent::Type type, CardElementView *view, QPointF facePx, Qt::MouseButton button = Qt::LeftButton,
           Qt::MouseButtons held = Qt::LeftButton)
{
    // facePx is in the face's coordinates, the view's parent, so subtracting the view's position
    // gives view-local coordinates: a view at (40, 10) hit at face (42, 12) receives (2, 2).
    const QPointF local = facePx - QPointF(view->pos());
    QMouseEvent event(type, local, view->mapToGlobal(local), button, held, Qt::NoModifier);
    // sendEvent delivers synchronously, so a check on the next line already sees what the view's
    // handler did with the event.
    QCoreApplication::sendEvent(view, &event);
}

// Records the presets the font dialog was opened with.
class RecordingDialogs : public ScriptedDialogs
{
public:
    // One entry per fontDialog call, appended before the scripted answer is taken, so a cancelled
    // dialog still leaves its preset here.
    QList<QFont> presetFonts;
    // Filled the same way by colorDialog; tests read its size to tell whether the colour dialog
    // was opened at all.
    QList<QColor> presetColors;
    // Records the initial font and then hands the call to ScriptedDialogs, which answers from
    // fontAnswers.
    std::optional<QFont> fontDialog(QWidget *owner, const QFont &initial, const QString &title) override
    {
        presetFonts << initial;
        return ScriptedDialogs::fontDialog(owner, initial, title);
    }
    std::optional<QColor> colorDialog(QWidget *owner, const QColor &initial, const QString &title) override
    {
        presetColors << initial;
        return ScriptedDialogs::colorDialog(owner, initial, title);
    }
};

// Copy of every element property a font edit may touch. The defaulted operator== compares member
// by member, so two lists of snapshots are equal only if no field of any element changed.
struct Snapshot
{
    QRectF place;
    QString font;
    // Compared exactly as a float; the values come from the model and are not recomputed, so exact
    // comparison holds.
    float size;
    bool bold, italic, underline, autoSize;
    quint32 color;
    int alignment;
    bool operator==(const Snapshot &) const = default;
};

// Fills the fields in declaration order: place as (left, top, width, height) in twips, then font
// name, size, styles, auto-size, colour and alignment.
Snapshot snapshot(const CardElement &e)
{
    return {QRectF(e.left(), e.top(), e.width(), e.height()),
            e.fontName(),
            e.fontSize(),
            e.bold(),
            e.italic(),
            e.underline(),
            e.autoSize(),
            e.foreColor(),
            e.alignment()};
}

// Searches `in` when it is given, otherwise the form. The size dialog has sliders with the same
// object names as the form's (HScroll1, HScroll2), so dialog tests must pass the dialog to reach
// the right one.
QScrollBar *bar(const QString &name, QObject *in = nullptr)
{
    return (in ? in : form())->findChild<QScrollBar *>(name);
}

// Position of the named panel in its parent's pixel coordinates. It dereferences the lookup, so
// the name must exist.
QPoint panelAt(const char *name)
{
    return form()->findChild<QWidget *>(QLatin1String(name))->pos();
}

// Design top-left of each shifted panel, in twips. It is a function-local static, so it is built
// once and shared by checkPanels and sidePanelsPassUnderTheCardPanel.
const QList<std::pair<const char *, QPoint>> &panelDesigns()
{
    static const QList<std::pair<const char *, QPoint>> designs{
        {"Frame1", {0, 0}},    {"Frame11", {11640, 2760}}, {"Frame12", {11640, 1200}}, {"Frame13_0", {11640, 0}},
        {"Frame2", {5280, 0}}, {"Frame7", {5280, 1920}},   {"Frame4", {5280, 3240}},   {"frame6", {7080, 0}},
        {"Frame8", {9120, 0}}, {"Frame14", {14400, 60}},   {"Frame16", {0, 7440}}};
    return designs;
}

// Every panel stands at its design place less the bars' values (the card and
// button panels never move sideways).
void checkPanels(int h, int v)
{
    for (const auto &[name, design] : panelDesigns()) {
        // Only Frame1 and Frame16 ignore the horizontal value; all other panels take both.
        const bool sideways = qstrcmp(name, "Frame1") != 0 && qstrcmp(name, "Frame16") != 0;
        // Each expected place is computed from the design place, never from the previous position.
        // For example, Frame2 at (5280, 0) with h = 300 and v = 0 is expected at toPixels(4980),
        // toPixels(0), while Frame1 with v = 300 goes to toPixels(-300) on y.
        const QPoint expected(Twips::toPixels(design.x() - (sideways ? h : 0)), Twips::toPixels(design.y() - v));
        // The panel name is the failure message, so a failure names the panel that was out of
        // place.
        QVERIFY2(panelAt(name) == expected, name);
    }
}
} // namespace

// Editing the card by hand: dragging, fonts, size sliders, the size dialog, scrolling.
class tst_Editing : public QObject
{
    Q_OBJECT

    std::unique_ptr<DesignerFixture> m_fixture;
    // Non-owning pointer to the dialogs handed to Dialogs::install. Tests queue answers and read
    // presets through it, and it stays valid while that object is installed.
    RecordingDialogs *m_dialogs = nullptr;

private slots:
    void init()
    {
        // A new fixture per test, so edits made by one test never carry into the next.
        m_fixture = std::make_unique<DesignerFixture>();
        QVERIFY(m_fixture->ok);
        auto dialogs = std::make_unique<RecordingDialogs>();
        // The raw pointer is taken before the move, because after std::move the unique_ptr is
        // empty.
        m_dialogs = dialogs.get();
        Dialogs::install(std::move(dialogs));
    }
    // Dropping the fixture here tears the designer down after each test.
    void cleanup() { m_fixture.reset(); }

    // ---- dragging

    void dragMovesByThePointerDelta_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("delta"); // pixels
        // delta is in pixels and the model moves 15 twips per pixel, so (7, 3) should add (105,
        // 45) twips to the left and top.
        QTest::newRow("front line, left") << "label3_11" << int(Qt::LeftButton) << QPoint(7, 3);
        QTest::newRow("caption, right") << "Label10_2" << int(Qt::RightButton) << QPoint(-4, 11);
        QTest::newRow("value, middle") << "Label9_8" << int(Qt::MiddleButton) << QPoint(25, -2);
        // The off-face and past-edge rows show that the drag does not clamp: the final place is
        // start + delta × 15 even for (-400, -300).
        QTest::newRow("photo off the face") << "Photo" << int(Qt::LeftButton) << QPoint(-400, -300);
        QTest::newRow("logo past the edge") << "logo" << int(Qt::RightButton) << QPoint(500, 400);
        QTest::newRow("logo 2") << "Logo2" << int(Qt::LeftButton) << QPoint(1, 1);
        QTest::newRow("signature") << "Image5" << int(Qt::LeftButton) << QPoint(-30, 40);
        QTest::newRow("stamp") << "ttd" << int(Qt::LeftButton) << QPoint(13, -17);
        QTest::newRow("barcode box") << "Image3" << int(Qt::LeftButton) << QPoint(20, 20);
        QTest::newRow("back line") << "label6_9" << int(Qt::LeftButton) << QPoint(-100, 5);
        QTest::newRow("extra picture") << "Image1" << int(Qt::RightButton) << QPoint(40, 0);
    }

    void dragMovesByThePointerDelta()
    {
        QFETCH(QString, name);
        QFETCH(int, button);
        QFETCH(QPoint, delta);
        CardElement *e = element(name);
        e->setVisible(true);
        // A half-twip offset checks that a drag adds the delta to the stored place, instead of
        // re-deriving the place from the view's whole-pixel position.
        QVERIFY(e->setLeft(e->left() + 0.5f)); // a stored place between two pixels stays exact
        const QPointF start(e->left(), e->top());
        // Saved because a press shows border 1 while dragging and a release must put this value
        // back.
        const int border = e->borderStyle();
        CardElementView *v = viewOf(name);
        const auto b = Qt::MouseButton(button);
        // Two pixels inside the view's top-left corner, so the press lands on the view and not its
        // neighbour.
        const QPointF grab = QPointF(v->pos()) + QPointF(2, 2);

        // The pressed button is also passed as held, matching what a real press reports; right and
        // middle buttons drag as well as the left.
        mouse(QEvent::MouseButtonPress, v, grab, b, b);
        QCOMPARE(e->borderStyle(), 1);
        QVERIFY(form()->drag.dragging);
        // Several moves; the last one decides.
        mouse(QEvent::MouseMove, v, grab + QPointF(delta) / 2, Qt::NoButton, b);
        mouse(QEvent::MouseMove, v, grab + QPointF(delta), Qt::NoButton, b);
        QCOMPARE(QPointF(e->left(), e->top()), start + QPointF(delta) * 15);
        mouse(QEvent::MouseButtonRelease, v, grab + QPointF(delta), b, Qt::NoButton);
        QVERIFY(!form()->drag.dragging);
        // The release itself does not move the element again; the place is the one set by the last
        // move.
        QCOMPARE(QPointF(e->left(), e->top()), start + QPointF(delta) * 15);
        QCOMPARE(e->borderStyle(), border);
        // A move after the release changes nothing.
        mouse(QEvent::MouseMove, v, grab, Qt::NoButton, Qt::NoButton);
        QCOMPARE(QPointF(e->left(), e->top()), start + QPointF(delta) * 15);
    }

    void moveWithoutPressAndPressWithoutMove()
    {
        // The pointer moves with the left button reported as held but with no press before it,
        // which must not start a drag.
        CardElement &e = form()->Label9(3);
        const QPointF start(e.left(), e.top());
        CardElementView *v = viewOf(QStringLiteral("Label9_3"));
        mouse(QEvent::MouseMove, v, QPointF(v->pos()) + QPointF(9, 9), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(QPointF(e.left(), e.top()), start);
        // A press and release at the same point must neither move the element nor leave the drag
        // border showing.
        mouse(QEvent::MouseButtonPress, v, QPointF(v->pos()) + QPointF(1, 1));
        mouse(QEvent::MouseButtonRelease, v, QPointF(v->pos()) + QPointF(1, 1), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(QPointF(e.left(), e.top()), start);
        QCOMPARE(e.borderStyle(), 0);
    }

    // The photo and the extra picture keep the border their boxes show.
    void releaseRestoresTheBorder()
    {
        // Both elements start visible with their border boxes checked, so after the drag the
        // restored border is 1, not 0.
        for (const char *name : {"Photo", "Image1"}) {
            CardElement *e = element(QLatin1String(name));
            e->setVisible(true);
            CardElementView *v = viewOf(QLatin1String(name));
            const QPointF at = QPointF(v->pos()) + QPointF(3, 3);
            mouse(QEvent::MouseButtonPress, v, at);
            mouse(QEvent::MouseMove, v, at + QPointF(5, 5));
            mouse(QEvent::MouseButtonRelease, v, at + QPointF(5, 5), Qt::LeftButton, Qt::NoButton);
            QCOMPARE(e->borderStyle(), 1);
        }
        // Check3 is the Photo's border box and still reads checked after the drag.
        QCOMPARE(form()->Check3().value(), 1);
        // The border box still toggles the right way.
        form()->findChild<QCheckBox *>(QStringLiteral("Check3"))->click();
        QCOMPARE(form()->Photo().borderStyle(), 0);
        // An element without a border gets none back.
        CardElementView *v = viewOf(QStringLiteral("Photo"));
        // Now the Photo has no border. A press shows 1 while dragging, and the release must return
        // it to 0, so the restore follows the border the element had at the press.
        mouse(QEvent::MouseButtonPress, v, QPointF(v->pos()) + QPointF(3, 3));
        QCOMPARE(form()->Photo().borderStyle(), 1);
        mouse(QEvent::MouseButtonRelease, v, QPointF(v->pos()) + QPointF(3, 3), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(form()->Photo().borderStyle(), 0);
    }

    // The second click of a double-click is no press: holding it and moving drags nothing.
    void doubleClickNeverDrags()
    {
        // Label10(5), a caption line, is used here.
        CardElement &e = form()->Label10(5);
        const QPointF start(e.left(), e.top());
        CardElementView *v = viewOf(QStringLiteral("Label10_5"));
        const QPointF at = QPointF(v->pos()) + QPointF(2, 2);
        mouse(QEvent::MouseButtonPress, v, at);
        mouse(QEvent::MouseButtonRelease, v, at, Qt::LeftButton, Qt::NoButton);
        // The double-click event arrives with the left button held, as after a real second click;
        // the handler must not treat it as a new press.
        mouse(QEvent::MouseButtonDblClick, v, at);
        mouse(QEvent::MouseMove, v, at + QPointF(30, 30));
        QCOMPARE(QPointF(e.left(), e.top()), start);
        // No drag has started, so the move above left the element in place.
        QVERIFY(!form()->drag.dragging);
        mouse(QEvent::MouseButtonRelease, v, at + QPointF(30, 30), Qt::LeftButton, Qt::NoButton);
        // The release after the double-click leaves no drag border.
        QCOMPARE(e.borderStyle(), 0);
    }

    void backgroundsAreNotDragged()
    {
        // Both backgrounds let mouse events pass through to the elements above them, so they can
        // never be grabbed and dragged.
        for (const char *name : {"image4", "image6"})
            QVERIFY(viewOf(QLatin1String(name))->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // ---- font buttons

    void fontButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("changed");
        // For -1 the element keeps the alignment 1 the test sets first; the front-line button
        // instead forces 2.
        QTest::addColumn<int>("alignment"); // -1: left as it was
        // Twips added to the text height when the element is auto-sized: none for front lines, 85
        // for back lines and field rows.
        QTest::addColumn<float>("extra");
        QTest::newRow("front line") << "lvButtons_H6_12" << QStringList{"label3_12"} << 2 << 0.f;
        QTest::newRow("back line") << "cmd1_10" << QStringList{"label6_10"} << -1 << 85.f;
        QTest::newRow("field") << "Command1_7" << QStringList{"Label9_7", "Label10_7"} << -1 << 85.f;
    }

    void fontButtons()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, changed);
        QFETCH(int, alignment);
        QFETCH(float, extra);
        // Every changed element starts at alignment 1, so the -1 rows can check that it is kept
        // and the front-line row that it changes to 2.
        for (const QString &name : changed)
            QVERIFY(element(name)->setAlignment(1));
        // The dialog opens with the (caption's) font and colour.
        CardElement *source = element(changed.constLast());
        source->setFontName(QStringLiteral("Liberation Sans"));
        QVERIFY(source->setFontSize(10));
        // As an OLE colour the red byte is the lowest, so 0x000000FF is expected to reach the
        // colour dialog as Qt::red.
        source->setForeColor(0x000000FF);

        QFont chosen(QStringLiteral("Liberation Serif"));
        chosen.setPointSizeF(14);
        chosen.setBold(true);
        chosen.setItalic(true);
        chosen.setUnderline(true);
        // Strike-out is set here to check that it is dropped: the elements take bold, italic and
        // underline but never strike-out.
        chosen.setStrikeOut(true);
        m_dialogs->fontAnswers.enqueue(chosen);
        m_dialogs->colorAnswers.enqueue(QColor(0x11, 0x22, 0x33));
        // The click runs the font dialog and then the colour dialog synchronously, using the two
        // queued answers in that order.
        form()->findChild<QPushButton *>(button)->click();

        QCOMPARE(m_dialogs->presetFonts.size(), 1);
        QCOMPARE(m_dialogs->presetFonts[0].family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(m_dialogs->presetFonts[0].pointSizeF(), 10.0);
        QCOMPARE(m_dialogs->presetColors.value(0), QColor(Qt::red));
        for (const QString &name : changed) {
            CardElement *e = element(name);
            QCOMPARE(e->fontName(), QStringLiteral("Liberation Serif"));
            QCOMPARE(e->fontSize(), 14.f);
            QVERIFY(e->bold() && e->italic() && e->underline());
            QVERIFY(!e->font().strikeOut());
            // QColor(0x11, 0x22, 0x33) stored as an OLE colour puts blue in the high byte:
            // 0x00332211.
            QCOMPARE(e->foreColor(), quint32(0x00332211));
            QCOMPARE(e->alignment(), alignment < 0 ? 1 : alignment);
            QVERIFY(e->autoSize());
            // A word-wrapped element is measured at its own width, so only its height follows the
            // text. Any other element is measured unbounded (-1), so both its dimensions follow
            // the text.
            const QSizeF text = CardElement::textSize(e->caption(), e->font(), e->wordWrap() ? e->width() : -1);
            QCOMPARE(e->height(), float(text.height()) + extra);
            if (!e->wordWrap())
                QCOMPARE(e->width(), float(text.width()));
        }
        // No message box was raised by either dialog path.
        QVERIFY(m_dialogs->messages().isEmpty());

        // OK again without a change: the same size, not another 85 twips.
        const float height = element(changed.constFirst())->height();
        m_dialogs->fontAnswers.enqueue(chosen);
        m_dialogs->colorAnswers.enqueue(QColor(0x11, 0x22, 0x33));
        form()->findChild<QPushButton *>(button)->click();
        QCOMPARE(element(changed.constFirst())->height(), height);
    }

    void fontCancelChangesNothing()
    {
        // One button per kind: front line, back line and field row.
        for (const char *button : {"lvButtons_H6_0", "cmd1_3", "Command1_2"}) {
            QList<Snapshot> before;
            // The same four elements are snapshotted for every button, so a cancel that touched
            // any row other than its own would also fail.
            for (CardElement *e : {&form()->label3(0), &form()->label6(3), &form()->Label9(2), &form()->Label10(2)})
                before << snapshot(*e);
            // A null font answer acts as Cancel.
            m_dialogs->fontAnswers.enqueue(std::nullopt);
            form()->findChild<QPushButton *>(QLatin1String(button))->click();
            QList<Snapshot> after;
            for (CardElement *e : {&form()->label3(0), &form()->label6(3), &form()->Label9(2), &form()->Label10(2)})
                after << snapshot(*e);
            QVERIFY2(before == after, button);
        }
        QVERIFY(m_dialogs->messages().isEmpty());
        // A cancelled font ends the handler before the colour dialog, so no colour preset was ever
        // recorded.
        QCOMPARE(m_dialogs->presetColors.size(), 0); // no colour asked after a cancelled font
    }

    // A face this system stands in for keeps its stored name when the user keeps it.
    void keptFaceKeepsItsStoredName()
    {
        CardElement &line = form()->label6(1);
        // The name is set through the model. The font the system actually builds may report a
        // different family.
        line.setFontName(QStringLiteral("MS Sans Serif"));
        QFont same = line.font();
        // QFontInfo gives the family the system really uses for that font. Answering with it acts
        // as the user pressing OK without changing the face.
        same.setFamily(QFontInfo(line.font()).family());
        m_dialogs->fontAnswers.enqueue(same);
        form()->findChild<QPushButton *>(QStringLiteral("cmd1_1"))->click();
        // The stored name stays the one set above, not the family the system resolved it to.
        QCOMPARE(line.fontName(), QStringLiteral("MS Sans Serif"));
        // A cancelled colour keeps the element's colour (a system colour as its RGB).
        QCOMPARE(line.foreColor(), OleColor::fromColor(m_dialogs->presetColors.constLast()));
    }

    // ---- size sliders

    void sliderTable_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("height");
        // Expected minimum and maximum in twips, then the single (arrow) step and the page step.
        QTest::addColumn<QList<int>>("range"); // min, max, small, large
        auto row = [](const char *s, const char *e, bool h, QList<int> r) {
            QTest::newRow(s) << QString::fromLatin1(s) << QString::fromLatin1(e) << h << r;
        };
        // The Photo's height slider: small step 158 and page step 631 are the values
        // stepsRoundHalfToEven pins for a maximum of 3150.
        row("HScroll1", "Photo", true, {300, 3150, 158, 631});
        row("HScroll4", "Photo", false, {300, 5000, 251, 1001});
        row("HScroll3", "logo", true, {300, 3000, 151, 601});
        row("HScroll2", "logo", false, {300, 4700, 236, 941});
        row("HScroll11", "Logo2", true, {300, 3000, 151, 601});
        row("HScroll12", "Logo2", false, {300, 4700, 236, 941});
        row("HScroll9", "Image5", true, {300, 3000, 151, 601});
        row("HScroll10", "Image5", false, {300, 4700, 236, 941});
        row("HScroll14", "ttd", true, {300, 3000, 151, 601});
        row("HScroll13", "ttd", false, {300, 4700, 236, 941});
        row("HScroll5", "Image1", true, {300, 3000, 151, 601});
        row("HScroll6", "Image1", false, {300, 4700, 236, 941});
        // The barcode box's sliders have their own minimums, 100 for height and 400 for width.
        row("HScroll7", "Image3", true, {100, 5000, 101, 501});
        row("HScroll8", "Image3", false, {400, 5000, 251, 1001});
    }

    void sliderTable()
    {
        QFETCH(QString, slider);
        QFETCH(QString, name);
        QFETCH(bool, height);
        QFETCH(QList<int>, range);
        CardElement *e = element(name);
        // Reads whichever dimension this slider drives, so the checks below work for height and
        // width rows alike.
        auto size = [&] { return height ? e->height() : e->width(); };
        QScrollBar *s = bar(slider);
        // Preset after the load: range, steps and the element's own size.
        QCOMPARE((QList<int>{s->minimum(), s->maximum(), s->singleStep(), s->pageStep()}), range);
        // After loading, each slider stands at its element's size rounded to a whole twip.
        QCOMPARE(s->value(), qRound(size()));
        // The first arrow click is one small step from the loaded size.
        const float before = size();
        // Holds the place and the dimension this slider does not drive, with the driven one
        // zeroed, so the final comparison sees only what must not change.
        const QRectF other(e->left(), e->top(), height ? e->width() : 0, height ? 0 : e->height());
        // A single-step add grows the size by the small step, capped at the maximum. For example,
        // a height of 1575 with step 158 becomes 1733.
        s->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(size(), std::min(float(range[1]), before + range[2]));
        // A page-step subtract then takes off the page step, floored at the minimum: 1733 − 631 =
        // 1102.
        s->triggerAction(QAbstractSlider::SliderPageStepSub);
        QCOMPARE(size(), std::max(float(range[0]), std::min(float(range[1]), before + range[2]) - range[3]));
        s->setValue(range[0]);
        QCOMPARE(size(), float(range[0]));
        // A value past the maximum is clamped by the scroll bar itself, so the element gets
        // exactly the maximum.
        s->setValue(range[1] + 500);
        QCOMPARE(size(), float(range[1]));
        // The other dimension and the place stay.
        QCOMPARE(QRectF(e->left(), e->top(), height ? e->width() : 0, height ? 0 : e->height()), other);
    }

    void stepsRoundHalfToEven()
    {
        // The expected steps match the table: 158 and 631 for HScroll1, 101 for HScroll7, 236 for
        // HScroll10. 3150/20 is 157.5, so this pair covers the half case.
        QCOMPARE(SizeSliders::step(3150, 20), 158);
        QCOMPARE(SizeSliders::step(3150, 5), 631);
        QCOMPARE(SizeSliders::step(5000, 50), 101);
        QCOMPARE(SizeSliders::step(4700, 20), 236);
    }

    void photoCaptions_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("twips");
        QTest::addColumn<QString>("caption");
        // The caption shows centimetres at 567 twips each, cut to one decimal rather than rounded:
        // 1575 twips is about 2.78 cm and shows 2.7.
        QTest::newRow("height 1575") << "HScroll1" << 1575 << "Height : 2.7 Cm";
        QTest::newRow("height 567") << "HScroll1" << 567 << "Height : 1 Cm";
        QTest::newRow("height 300") << "HScroll1" << 300 << "Height : 0.5 Cm";
        QTest::newRow("height 3150") << "HScroll1" << 3150 << "Height : 5.5 Cm";
        QTest::newRow("width 2268") << "HScroll4" << 2268 << "Width : 4 Cm";
        // 5000 twips is about 8.82 cm and shows 8.8; 2268 is exactly 4 cm and shows no decimals.
        QTest::newRow("width 5000") << "HScroll4" << 5000 << "Width : 8.8 Cm";
    }

    void photoCaptions()
    {
        QFETCH(QString, slider);
        QFETCH(int, twips);
        QFETCH(QString, caption);
        bar(slider)->setValue(twips);
        // Only HScroll1 writes the height caption (Label2_0); the width slider writes Label2_1.
        const bool height = slider == QLatin1String("HScroll1");
        QCOMPARE(form()->findChild<QLabel *>(height ? QStringLiteral("Label2_0") : QStringLiteral("Label2_1"))->text(),
                 caption);
        // The other sliders leave their captions alone.
        bar(QStringLiteral("HScroll3"))->setValue(1000);
        bar(QStringLiteral("HScroll6"))->setValue(1000);
        QCOMPARE(form()->findChild<QLabel *>(QStringLiteral("Label2_2"))->text(), QStringLiteral("Height"));
        QCOMPARE(form()->findChild<QLabel *>(QStringLiteral("Label2_5"))->text(), QStringLiteral("Width"));
    }

    // A size set elsewhere moves the slider along without running it.
    void slidersFollowSizesSetElsewhere()
    {
        // Choosing QR Code sets the barcode box to 500 × 500 (as barcodeKinds shows), and both of
        // its sliders follow to 500.
        QVERIFY(form()->CmbBarcode().setText(QStringLiteral("QR Code")));
        QCOMPARE(bar(QStringLiteral("HScroll7"))->value(), 500);
        QCOMPARE(bar(QStringLiteral("HScroll8"))->value(), 500);
        // One small step on the width slider gives 500 + 251 = 751. The height stays 500, so
        // moving the sliders above did not run their handlers against the element.
        bar(QStringLiteral("HScroll8"))->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(form()->Image3().width(), 751.f);
        QCOMPARE(form()->Image3().height(), 500.f);
    }

    // ---- the size dialog

    void sizeDialogOnValueLine()
    {
        CardElement &e = form()->Label9(3);
        // A half-twip width: the width slider shows it as 1235, rounded half away from zero by
        // qRound.
        QVERIFY(e.setWidth(1234.5f));
        QVERIFY(e.setHeight(255));
        FProperti dialog(form());
        // Targeting the label puts a border on it for as long as it is the dialog's target.
        dialog.setTarget(e, 3, FProperti::Target::ValueLine);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Label9(3)"));
        QCOMPARE(e.borderStyle(), 1);
        auto *align = dialog.findChild<QComboBox *>(QStringLiteral("cmbAlign"));
        // Item order is Left, Right, Center, so an index is stored directly as the alignment value
        // and index 2 means Center.
        QCOMPARE(align->count(), 3);
        QCOMPARE(align->itemText(0), QStringLiteral("Left"));
        QCOMPARE(align->itemText(1), QStringLiteral("Right"));
        QCOMPARE(align->itemText(2), QStringLiteral("Center"));
        // Opening changes nothing; both sliders stand at the label's size.
        QCOMPARE(e.width(), 1234.5f);
        QCOMPARE(e.height(), 255.f);
        QScrollBar *h = bar(QStringLiteral("HScroll1"), &dialog);
        QScrollBar *w = bar(QStringLiteral("HScroll2"), &dialog);
        // The dialog's sliders have a minimum of 100 and are preset from the label's size without
        // changing it.
        QCOMPARE((QList<int>{h->minimum(), h->maximum(), h->singleStep(), h->pageStep(), h->value()}),
                 (QList<int>{100, 3000, 151, 601, 255}));
        QCOMPARE((QList<int>{w->minimum(), w->maximum(), w->singleStep(), w->pageStep(), w->value()}),
                 (QList<int>{100, 4700, 236, 941, 1235}));
        QVERIFY(h->isEnabled());

        // The combo box writes alignment at once, without waiting for the dialog to close.
        align->setCurrentIndex(2);
        QCOMPARE(e.alignment(), 2);
        // One small step adds 151 to the height: 255 + 151 = 406.
        h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(e.height(), 406.f);
        w->setValue(2000);
        QCOMPARE(e.width(), 2000.f);
        // CommandButtonW1 closes the dialog. The drag border goes back to 0, while every change
        // made through the dialog stays.
        dialog.findChild<QPushButton *>(QStringLiteral("CommandButtonW1"))->click();
        QCOMPARE(e.borderStyle(), 0);
        QCOMPARE(e.alignment(), 2);
        QCOMPARE(e.width(), 2000.f);
        QCOMPARE(e.height(), 406.f);
    }

    void sizeDialogOnBackLine()
    {
        CardElement &e = form()->label6(10);
        const float height = e.height();
        FProperti dialog(form());
        // The title uses the "Label6" spelling even though the element is label6(10).
        dialog.setTarget(e, 10, FProperti::Target::BackLine);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Label6(10)"));
        dialog.findChild<QComboBox *>(QStringLiteral("cmbAlign"))->setCurrentIndex(1);
        QCOMPARE(e.alignment(), 1);
        QScrollBar *h = bar(QStringLiteral("HScroll1"), &dialog);
        // A back line's height is not editable here: the slider is disabled, and even a
        // programmatic setValue leaves the height as it was.
        QVERIFY(!h->isEnabled());
        h->setValue(2500);
        QCOMPARE(e.height(), height);
        bar(QStringLiteral("HScroll2"), &dialog)->setValue(3000);
        QCOMPARE(e.width(), 3000.f);
        // Esc closes it as "Simpan" does.
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isHidden());
        QCOMPARE(e.borderStyle(), 0);
        QCOMPARE(e.width(), 3000.f);
    }

    void sizeDialogCloseBoxActsAsSimpan()
    {
        CardElement &e = form()->Label9(0);
        FProperti dialog(form());
        dialog.setTarget(e, 0, FProperti::Target::ValueLine);
        dialog.show();
        // close() returns true, and the dialog ends as Accepted, the same result the button gives.
        QVERIFY(dialog.close());
        QCOMPARE(e.borderStyle(), 0);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The dialog holds its label, not a name: a label gone while it is open is left alone.
    void sizeDialogOutlivesItsLabel()
    {
        // A label made here and owned by the test, not one on the form, so it can be deleted while
        // the dialog still holds it.
        auto *label = new CardElement(CardElement::Kind::PlainLabel, QStringLiteral("Label9(4)"));
        FProperti dialog(form());
        dialog.setTarget(*label, 4, FProperti::Target::ValueLine);
        // The title is changed so nothing can find the label through its name or the title; the
        // dialog must reach it only through setTarget.
        dialog.setWindowTitle(QStringLiteral("something else"));
        bar(QStringLiteral("HScroll2"), &dialog)->setValue(700);
        QCOMPARE(label->width(), 700.f);
        delete label;
        // After the delete, target() reads null.
        QVERIFY(!dialog.target());
        // Moving a slider and closing after the label is gone must not touch it; the test passes
        // if these calls return normally.
        bar(QStringLiteral("HScroll2"), &dialog)->setValue(900);
        dialog.findChild<QPushButton *>(QStringLiteral("CommandButtonW1"))->click();
    }

    // Double-clicks on the face: value lines and back lines open the dialog, captions and front lines nothing.
    void doubleClickOpensTheDialog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title"); // empty: no dialog
        QTest::newRow("value line") << "Label9_3"
                                    << "Label9(3)";
        QTest::newRow("back line") << "label6_10"
                                   << "Label6(10)";
        QTest::newRow("caption") << "Label10_3"
                                 << "";
        QTest::newRow("front line") << "label3_2"
                                    << "";
    }

    void doubleClickOpensTheDialog()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        CardElement *e = element(name);
        const QPointF start(e->left(), e->top());
        QString seen;
        // -1 stays if no dialog opens, so it cannot be mistaken for a real border value.
        int borderWhileOpen = -1;
        // The double-click handler blocks in the dialog's modal loop, and this zero-delay timer
        // fires inside that loop. It records the title and the border shown while the dialog is
        // open, then closes the dialog. If no dialog opens, it fires at processEvents below and
        // finds no modal widget.
        QTimer::singleShot(0, [&] {
            if (auto *dialog = qobject_cast<FProperti *>(QApplication::activeModalWidget())) {
                seen = dialog->windowTitle();
                borderWhileOpen = e->borderStyle();
                dialog->findChild<QPushButton *>(QStringLiteral("CommandButtonW1"))->click();
            }
        });
        CardElementView *v = viewOf(name);
        const QPointF at = QPointF(v->pos()) + QPointF(2, 2);
        mouse(QEvent::MouseButtonPress, v, at);
        mouse(QEvent::MouseButtonRelease, v, at, Qt::LeftButton, Qt::NoButton);
        mouse(QEvent::MouseButtonDblClick, v, at);
        // Runs the timer when no modal loop did, so `seen` is settled before the comparison.
        QCoreApplication::processEvents();
        QCOMPARE(seen, title);
        // While the dialog is open the label shows the drag border, as setTarget gives it.
        if (!title.isEmpty())
            QCOMPARE(borderWhileOpen, 1);
        // After the dialog the pointer moves with the button still down: nothing is dragged.
        mouse(QEvent::MouseMove, v, at + QPointF(20, 20));
        mouse(QEvent::MouseButtonRelease, v, at + QPointF(20, 20), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(QPointF(e->left(), e->top()), start);
        QCOMPARE(e->borderStyle(), 0);
    }

    // ---- scrolling

    void scrollingByManyStepsEndsExactly()
    {
        // VScroll1 shifts the panels sideways and VScroll2 up and down, as checkPanels(h, v)
        // expects, so they are named h and v here.
        QScrollBar *h = bar(QStringLiteral("VScroll1"));
        QScrollBar *v = bar(QStringLiteral("VScroll2"));
        // Many changes in both directions. Because the expected places are computed from the
        // design places, any rounding that carried from one change to the next would fail the
        // checks below.
        for (int value : {17, 150, 299, 42, 480, 333, 500}) {
            h->setValue(value);
            v->setValue(value / 2);
        }
        v->setValue(500);
        // Ends at h = 500 (the loop's last value) with v set to 500 after it.
        checkPanels(500, 500);
        h->setValue(300);
        v->setValue(0);
        checkPanels(300, 0);
        h->setValue(0);
        checkPanels(0, 0);
    }

    // Shifted sideways, the side panels pass under the card and button panels, which stay in view.
    void sidePanelsPassUnderTheCardPanel()
    {
        auto *frame1 = form()->findChild<QWidget *>(QStringLiteral("Frame1"));
        auto *frame16 = form()->findChild<QWidget *>(QStringLiteral("Frame16"));
        // A shift of 3000 twips pushes several side panels left over the card and button panels.
        bar(QStringLiteral("VScroll1"))->setValue(3000);
        int overlapping = 0;
        for (const auto &[name, design] : panelDesigns()) {
            QWidget *panel = form()->findChild<QWidget *>(QLatin1String(name));
            if (panel == frame1 || panel == frame16)
                continue;
            // The | of two QRects is their bounding rectangle, so this tests overlap with the area
            // spanned by both fixed panels.
            const QRect overlap = panel->geometry() & (frame1->geometry() | frame16->geometry());
            if (overlap.isEmpty())
                continue;
            ++overlapping;
            // childAt returns the topmost widget at a point, so the fixed panels, or one of their
            // children, must be found on top of every overlap.
            QWidget *top = form()->childAt(overlap.center());
            QVERIFY2(top &&
                         (top == frame1 || top == frame16 || frame1->isAncestorOf(top) || frame16->isAncestorOf(top)),
                     name);
        }
        QVERIFY(overlapping >= 4); // Frame2, Frame7, Frame4, frame6 at least
    }

    // The panels stand at their design places at every opening, whatever the bars were at closing.
    void scrollingStartsAfreshAtEveryLoad()
    {
        bar(QStringLiteral("VScroll1"))->setValue(300);
        bar(QStringLiteral("VScroll2"))->setValue(450);
        // Closing unloads the designer. form() then loads a new one, which must start with both
        // bars and the stored last values at 0.
        DesignerFixture::closeDesigner();
        QCOMPARE(bar(QStringLiteral("VScroll1"))->value(), 0);
        QCOMPARE(form()->lastHScrollValue, 0);
        QCOMPARE(form()->lastVScrollValue, 0);
        checkPanels(0, 0);
        // After the reload, shifts start from the design places again, not from the values held at
        // closing.
        bar(QStringLiteral("VScroll1"))->setValue(100);
        bar(QStringLiteral("VScroll2"))->setValue(100);
        checkPanels(100, 100);
    }

    // ---- the barcode value list while captions are typed

    void renamedCaptionStaysTheChosenValue()
    {
        auto *values = form()->findChild<QComboBox *>(QStringLiteral("CmbNilaiBarcode"));
        // Selecting the text of caption box 2 selects list entry 2, since the list holds the
        // captions in row order.
        QVERIFY(form()->CmbNilaiBarcode().setText(form()->text3(2).text()));
        QCOMPARE(values->currentIndex(), 2);
        // Renaming the selected caption keeps the same index selected and shows the new text.
        form()->text3(2).setText(QStringLiteral("Nama Siswa"));
        QCOMPARE(values->currentIndex(), 2);
        QCOMPARE(values->currentText(), QStringLiteral("Nama Siswa"));
        // Renaming a caption that is not selected leaves the selection alone.
        form()->text3(5).setText(QStringLiteral("Jenis Kelamin"));
        QCOMPARE(values->currentText(), QStringLiteral("Nama Siswa"));
        QVERIFY(form()->CmbNilaiBarcode().setText(QStringLiteral("All Data")));
        // An entry that is not a caption, such as "All Data", also stays selected when a caption
        // is renamed.
        form()->text3(0).setText(QStringLiteral("Nomor Induk"));
        QCOMPARE(values->currentText(), QStringLiteral("All Data"));
        // "Reload" goes back to the first caption.
        form()->findChild<QPushButton *>(QStringLiteral("Command9"))->click();
        QCOMPARE(values->currentIndex(), 0);
        QCOMPARE(values->currentText(), QStringLiteral("Nomor Induk"));
    }
};

// Defines main for this class. The .moc include follows because tst_Editing declares Q_OBJECT in
// this .cpp.
ZELVANO_TEST_MAIN(tst_Editing)
#include "tst_editing.moc"
