// The designer with the keyboard alone: Tab leaves every multi-line box and no
// tab reaches a card text; each size slider is reached by Tab beside what it
// sizes, moved by keys as a drag moves it, and saved; the Front/back pair is one
// group of radio buttons.

#include "DesignerFixture.h"
#include "TestMain.h"

#include "designer/DesignerControls.h"
#include "designer/SizeSliders.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {
// What a screen reader calls the control that has the focus.
QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(no focus)");
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(focus);
    return item ? item->text(QAccessible::Name) : QString();
}

// A key to the control with the focus, as the keyboard sends it.
void keyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

// Tab from the control called `from` until the focus comes round to it again:
// the names heard on the way, in order.
QStringList tabRound(const QString &from)
{
    QStringList heard;
    for (int i = 0; i < 600; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString name = focusName();
        if (name == from)
            return heard;
        heard << name;
    }
    return heard;
}
} // namespace

class tst_DesignerKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<DesignerFixture> m_fixture;

    bool openActive()
    {
        Form12 *f = form();
        f->show();
        f->activateWindow();
        return testmain::waitForWindowActive(f);
    }

    void focusOn(const QString &objectName)
    {
        QWidget *w = DesignerFixture::control(objectName);
        QVERIFY2(w, qPrintable(objectName));
        w->setFocus(Qt::TabFocusReason);
        QVERIFY2(w->hasFocus(), qPrintable(objectName));
    }

    void save()
    {
        auto *simpan = DesignerFixture::control<QPushButton>(QStringLiteral("Command3"));
        QVERIFY(simpan);
        simpan->click();
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<DesignerFixture>();
        QVERIFY(m_fixture->ok);
        QVERIFY(openActive());
    }
    void cleanup() { m_fixture.reset(); }

    // ---- Tab in the multi-line boxes

    void tabLeavesEveryMultiLineBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("landsOn");
        struct Way
        {
            const char *name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            bool forward;
        };
        const Way ways[] = {
            {"Tab", Qt::Key_Tab, Qt::NoModifier, true},
            {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, false},
            {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, true},
            {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, false},
        };
        // Every multi-line box of the designer, with its neighbours in the Tab order.
        const struct
        {
            const char *box, *next, *previous;
        } boxes[] = {
            {"text2_11", "Belakang baris 12: tampil", "Belakang baris 11: huruf"},
        };
        for (const auto &b : boxes)
            for (const Way &w : ways)
                QTest::addRow("%s, %s", b.box, w.name) << QString::fromLatin1(b.box) << int(w.key) << int(w.modifiers)
                                                       << QString::fromLatin1(w.forward ? b.next : b.previous);
    }

    void tabLeavesEveryMultiLineBox()
    {
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, landsOn);
        // The table holds every multi-line box there is.
        QStringList boxes;
        for (QPlainTextEdit *edit : form()->findChildren<QPlainTextEdit *>())
            boxes << edit->objectName();
        QCOMPARE(boxes, QStringList{QStringLiteral("text2_11")});

        auto *edit = DesignerFixture::control<QPlainTextEdit>(box);
        const QString before = edit->toPlainText();
        const QString caption = form()->label6(11).caption();
        focusOn(box);
        QCOMPARE(focusName(), QStringLiteral("Belakang baris 12: teks"));
        QTextCursor end = edit->textCursor();
        end.movePosition(QTextCursor::End);
        edit->setTextCursor(end);
        keyToFocus(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!edit->hasFocus());
        QCOMPARE(focusName(), landsOn);
        QCOMPARE(edit->toPlainText(), before);
        QCOMPARE(form()->label6(11).caption(), caption);
    }

    // A tab that comes another way (a paste, a stored text) is stored as a
    // space, never as a tab: in the box, on the card and in the database.
    void noTabReachesACardText_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("line"); // the back line (label6) it writes
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("pasted"); // else set as the load sets it
        QTest::newRow("multi-line box, pasted") << "text2_11" << 11 << "Label27" << true;
        QTest::newRow("multi-line box, loaded") << "text2_11" << 11 << "Label27" << false;
        QTest::newRow("one-line box, pasted") << "text2_8" << 8 << "Label24" << true;
        QTest::newRow("one-line box, loaded") << "text2_8" << 8 << "Label24" << false;
    }

    void noTabReachesACardText()
    {
        QFETCH(QString, box);
        QFETCH(int, line);
        QFETCH(QString, column);
        QFETCH(bool, pasted);
        TextControl &text = form()->text2(line);
        if (pasted) {
            text.setText(QString());
            focusOn(box);
            QApplication::clipboard()->setText(QStringLiteral("NIP.\t-\t1"));
            keyToFocus(Qt::Key_V, Qt::ControlModifier);
        } else {
            text.setText(QStringLiteral("NIP.\t-\t1"));
        }
        const QString shown = box == QLatin1String("text2_11")
                                  ? DesignerFixture::control<QPlainTextEdit>(box)->toPlainText()
                                  : DesignerFixture::control<QLineEdit>(box)->text();
        QCOMPARE(shown, QStringLiteral("NIP. - 1"));
        QCOMPARE(text.text(), QStringLiteral("NIP. - 1"));
        QCOMPARE(form()->label6(line).caption(), QStringLiteral("NIP. - 1"));
        save();
        QCOMPARE(m_fixture->folder.queryRaw(QStringLiteral("select %1 from templete2").arg(column)),
                 QStringLiteral("NIP. - 1"));
    }

    // ---- the size sliders

    // Tab reaches each slider once, right after the controls of what it sizes.
    void slidersInTheTabOrder()
    {
        focusOn(QStringLiteral("Command3"));
        const QStringList heard = tabRound(focusName());
        const struct
        {
            const char *after;
            const char *sized;
        } places[] = {
            {"Foto: Border", "foto"},     {"Tanda tangan: Show", "tanda tangan"},
            {"Stempel: Show", "stempel"}, {"Logo 1: Show", "logo 1"},
            {"Logo 2: Show", "logo 2"},   {"Image Tambahan: Border", "image tambahan"},
            {"Reload", "barcode"},
        };
        int sliders = 0;
        for (const QString &name : heard)
            sliders += name.startsWith(QLatin1String("Ukuran ")) ? 1 : 0;
        QVERIFY2(sliders == 14, qPrintable(heard.join(QLatin1String(" | "))));
        for (const auto &p : places) {
            const qsizetype at = heard.indexOf(QLatin1String(p.after));
            QVERIFY2(at >= 0 && at + 2 < heard.size(), p.after);
            const QString sized = QLatin1String(p.sized);
            QCOMPARE(heard.mid(at + 1, 2), (QStringList{QStringLiteral("Ukuran %1: tinggi").arg(sized),
                                                        QStringLiteral("Ukuran %1: lebar").arg(sized)}));
        }
    }

    // The photo's height by keys: each key moves the slider as a drag does, the
    // photo and its caption follow, and Save stores the size.
    void keysResizeThePhoto_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected"); // twips, from a height of 1575
        // Steps of the photo's height: 158 small, 631 large; 300 to 3150.
        QTest::newRow("Right") << int(Qt::Key_Right) << 1575 + 158;
        QTest::newRow("Down") << int(Qt::Key_Down) << 1575 + 158;
        QTest::newRow("Left") << int(Qt::Key_Left) << 1575 - 158;
        QTest::newRow("Up") << int(Qt::Key_Up) << 1575 - 158;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 1575 + 631;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 1575 - 631;
        QTest::newRow("Home") << int(Qt::Key_Home) << 300;
        QTest::newRow("End") << int(Qt::Key_End) << 3150;
    }

    void keysResizeThePhoto()
    {
        QFETCH(int, key);
        QFETCH(int, expected);
        CardElement &photo = form()->Photo();
        photo.setHeight(1575);
        const float width = photo.width();
        // From "Foto: Border", Tab reaches the height.
        focusOn(QStringLiteral("Check3"));
        keyToFocus(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("Ukuran foto: tinggi"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("HScroll1"));
        keyToFocus(Qt::Key(key));
        QCOMPARE(photo.height(), float(expected));
        QCOMPARE(photo.width(), width);
        QCOMPARE(form()->findChild<QLabel *>(QStringLiteral("Label2_0"))->text(),
                 QStringLiteral("Height : ") + SizeSliders::centimetres(float(expected)) + QStringLiteral(" Cm"));
        save();
        QCOMPARE(m_fixture->folder.queryRaw(QStringLiteral("select PhotoH from ukuran")), QString::number(expected));
    }

    // The focused slider is framed.
    void focusedSliderIsFramed()
    {
        QScrollBar *bar = DesignerFixture::control<QScrollBar>(QStringLiteral("HScroll4"));
        focusOn(QStringLiteral("Check2"));
        const QImage unfocused = bar->grab().toImage();
        focusOn(QStringLiteral("HScroll4"));
        const QImage focused = bar->grab().toImage();
        const QRgb highlight = bar->palette().color(QPalette::Highlight).rgb();
        QCOMPARE(focused.pixel(0, focused.height() / 2), highlight);
        QVERIFY(unfocused.pixel(0, unfocused.height() / 2) != highlight);
    }

    // ---- Front and back

    // Told as radio buttons of one group: Tab reaches the one set, the arrows
    // choose; each choice runs its handler, and code may still clear both.
    void frontAndBackAreOneRadioGroup()
    {
        auto *front = DesignerFixture::control<OptionButton>(QStringLiteral("Option1"));
        auto *back = DesignerFixture::control<OptionButton>(QStringLiteral("Option2"));
        for (OptionButton *b : {front, back})
            QCOMPARE(QAccessible::queryAccessibleInterface(b)->role(), QAccessible::RadioButton);
        QVERIFY(front->isChecked() && !back->isChecked());
        QSignalSpy frontClicks(front, &OptionButton::Click);
        QSignalSpy backClicks(back, &OptionButton::Click);

        focusOn(QStringLiteral("HScroll4"));
        keyToFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), front);
        keyToFocus(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), back);
        QVERIFY(back->isChecked() && !front->isChecked());
        QCOMPARE(backClicks.size(), 1);
        // Tab goes on past the group, Shift+Tab comes back to the one set.
        keyToFocus(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("Depan"));
        keyToFocus(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), back);
        keyToFocus(Qt::Key_Up);
        QVERIFY(front->isChecked() && !back->isChecked());
        QCOMPARE(frontClicks.size(), 1);
        // Space on the one set runs its click again.
        keyToFocus(Qt::Key_Space);
        QCOMPARE(frontClicks.size(), 2);
        QVERIFY(front->isChecked());

        form()->Option1().setValue(false);
        form()->Option2().setValue(false);
        QVERIFY(!front->isChecked() && !back->isChecked());
        form()->Option2().setValue(true);
        QVERIFY(!front->isChecked() && back->isChecked());
    }
};

ZELVANO_TEST_MAIN(tst_DesignerKeys)
#include "tst_designerkeys.moc"
