// The boxes that take digits only (the print setup's margins and card spacing,
// Custome Print's print limit) keep out typed characters, never the keyboard:
// Tab and Shift+Tab leave them, Esc closes the window, Enter, the arrows,
// Home, End and Delete do what they do anywhere, and none of them is answered
// with the warning.

#include "PrintFixture.h"
#include "TestMain.h"
#include "TextBoxMenu.h"

#include "printing/FrmPreviewTemp.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

class TestDigitBoxes : public QObject
{
    Q_OBJECT

private slots:
    void keysThatTypeNothingPass_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");    // what the keyboard sends with the key
        QTest::addColumn<QString>("outcome"); // "leaves", "closes", or the box's text and cursor: "1|2"
        const QList<QPair<QString, QString>> boxes = {{"FrmPreviewTemp", "TextLeft"},
                                                      {"FrmPreviewTemp", "TextRight"},
                                                      {"FrmPreviewTemp", "TextSpasi"},
                                                      {"FrmKenaikanKelas", "Text2"}};
        // The text is what a keyboard on X11 sends (xkb): a control character for
        // Tab, Esc, Enter, Delete and Backspace, nothing for Shift+Tab, the arrows,
        // Home, End and F1. (QTest alone sends Delete with no text.)
        struct Key
        {
            const char *name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char *text;
            const char *outcome; // the box holds "12" with the cursor after "1" before the key
        };
        const Key keys[] = {
            {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", "leaves"},
            {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "", "leaves"},
            {"Esc", Qt::Key_Escape, Qt::NoModifier, "\x1b", "closes"},
            {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", "12|1"},
            {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", "12|1"},
            {"Left", Qt::Key_Left, Qt::NoModifier, "", "12|0"},
            {"Right", Qt::Key_Right, Qt::NoModifier, "", "12|2"},
            {"Home", Qt::Key_Home, Qt::NoModifier, "", "12|0"},
            {"End", Qt::Key_End, Qt::NoModifier, "", "12|2"},
            {"Up", Qt::Key_Up, Qt::NoModifier, "", "12|1"},
            {"Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", "1|1"},
            {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", "2|0"},
            {"F1", Qt::Key_F1, Qt::NoModifier, "", "12|1"},
        };
        for (const auto &[window, box] : boxes)
            for (const Key &k : keys)
                QTest::addRow("%s %s: %s", qPrintable(window), qPrintable(box), k.name)
                    << window << box << int(k.key) << int(k.modifiers) << QString::fromLatin1(k.text)
                    << QString::fromLatin1(k.outcome);
    }

    void keysThatTypeNothingPass()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, outcome);
        PrintFixture fx;
        QVERIFY(fx.ok);
        QVERIFY(fx.addStudent(QStringLiteral("A")));
        std::unique_ptr<FrmPreviewTemp> setup;
        QPointer<QWidget> w;
        if (window == QLatin1String("FrmPreviewTemp")) {
            setup = std::make_unique<FrmPreviewTemp>(nullptr);
            w = setup.get();
        } else {
            w = FrmKenaikanKelas::instance();
        }
        w->show();
        w->activateWindow();
        QVERIFY(testmain::waitForWindowActive(w));
        auto *edit = w->findChild<QLineEdit *>(box);
        QVERIFY(edit);
        edit->setFocus(Qt::TabFocusReason);
        edit->setText(QStringLiteral("12"));
        edit->setCursorPosition(1);
        fx.dialogs->clear();

        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));

        QCOMPARE(fx.dialogs->messageTexts(), QStringList());
        if (outcome == QLatin1String("closes")) {
            ZWAIT_VERIFY(!w || !w->isVisible());
            return;
        }
        QVERIFY(w->isVisible());
        QCOMPARE(edit->text(), outcome == QLatin1String("leaves") ? QStringLiteral("12") : outcome.section('|', 0, 0));
        if (outcome == QLatin1String("leaves")) {
            QVERIFY(QApplication::focusWidget() != edit);
        } else {
            QCOMPARE(QApplication::focusWidget(), edit);
            QCOMPARE(edit->cursorPosition(), outcome.section('|', 1).toInt());
        }
    }

    // What a box keeps out is every other printable character; the print limit
    // drops it silently, the print setup with its warning.
    void printableCharactersStayOut_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("warnings");
        QTest::newRow("margin") << "FrmPreviewTemp"
                                << "TextLeft"
                                << "1,a. 5x"
                                << "1. 5" << 3;
        QTest::newRow("print limit") << "FrmKenaikanKelas"
                                     << "Text2"
                                     << "1,a. 5x"
                                     << "15" << 0;
    }

    void printableCharactersStayOut()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(int, warnings);
        PrintFixture fx;
        QVERIFY(fx.ok);
        std::unique_ptr<FrmPreviewTemp> setup;
        QWidget *w = nullptr;
        if (window == QLatin1String("FrmPreviewTemp")) {
            setup = std::make_unique<FrmPreviewTemp>(nullptr);
            w = setup.get();
        } else {
            w = FrmKenaikanKelas::instance();
        }
        auto *edit = w->findChild<QLineEdit *>(box);
        edit->clear();
        fx.dialogs->clear();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
        QCOMPARE(fx.dialogs->messageTexts().size(), warnings);
    }
    // A paste goes through the rule typing follows, by key or from the box's
    // context menu: text holding anything but digits, "." and blanks is refused
    // whole with the typing's warning, the box unchanged; other text goes in.
    void pasteFollowsTheTypingRule_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept"); // the box holds "2" with the cursor at its end before
        for (const char *box : {"TextLeft", "TextRight", "TextSpasi"})
            for (const char *way : {"Ctrl+V", "Shift+Insert", "context menu"}) {
                QTest::addRow("%s, %s: 1,5", box, way) << box << way << "1,5"
                                                       << "2";
                QTest::addRow("%s, %s: 1,5x", box, way) << box << way << "1,5x"
                                                        << "2";
                QTest::addRow("%s, %s: 1.5", box, way) << box << way << "1.5"
                                                       << "21.5";
            }
    }

    void pasteFollowsTheTypingRule()
    {
        QFETCH(QString, box);
        QFETCH(QString, way);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        PrintFixture fx;
        QVERIFY(fx.ok);
        FrmPreviewTemp setup(nullptr);
        setup.show();
        setup.activateWindow();
        QVERIFY(testmain::waitForWindowActive(&setup));
        auto *edit = setup.findChild<QLineEdit *>(box);
        QVERIFY(edit);
        edit->setFocus(Qt::TabFocusReason);
        edit->setText(QStringLiteral("2"));
        QGuiApplication::clipboard()->setText(pasted);
        fx.dialogs->clear();

        if (way == QLatin1String("Ctrl+V")) {
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else if (way == QLatin1String("Shift+Insert")) {
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            // The box's own menu, opened as the menu key or a right click opens
            // it; its Paste chosen.
            QString chosen;
            QTimer::singleShot(0, edit, [&chosen] {
                if (!testmain::waitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); })) {
                    chosen = QStringLiteral("no menu");
                    return;
                }
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QAction *paste = textboxmenu::paste(menu);
                menu->close();
                if (paste)
                    paste->trigger();
                chosen = paste ? QStringLiteral("Paste") : QStringLiteral("a menu without Paste");
            });
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, edit->rect().center(),
                                      edit->mapToGlobal(edit->rect().center()));
            QCoreApplication::sendEvent(edit, &menuKey);
            QVERIFY(testmain::waitFor([&chosen] { return !chosen.isEmpty(); }));
            QCOMPARE(chosen, QStringLiteral("Paste"));
        }

        QCOMPARE(edit->text(), kept);
        const QStringList warnings =
            kept == QLatin1String("2") ? QStringList{QStringLiteral("Isikan Angka Saja, jika koma, ganti dengan titik")}
                                       : QStringList();
        QCOMPARE(fx.dialogs->messageTexts(), warnings);
        for (const MessageBoxRequest &asked : fx.dialogs->messages()) {
            QCOMPARE(asked.title, QStringLiteral("Perhatian"));
            QCOMPARE(asked.icon, MsgIcon::Exclamation);
        }
    }
};

ZELVANO_TEST_MAIN(TestDigitBoxes)
#include "tst_digitboxes.moc"
