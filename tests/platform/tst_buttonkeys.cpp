// What a served window does with Enter and with a screen reader's press, in a
// dialog with a text box, a default button, another button and a tool button;
// and which keys count as typing.

#include "TestMain.h"
#include "platform/WindowKeys.h"

#include <QAccessible>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

struct Served
{
    Served()
    {
        auto *layout = new QVBoxLayout(&dialog);
        box = new QLineEdit(&dialog);
        ok = new QPushButton(QStringLiteral("OK"), &dialog);
        other = new QPushButton(QStringLiteral("Batal"), &dialog);
        tool = new QToolButton(&dialog);
        tool->setText(QStringLiteral("&Cetak"));
        for (QWidget *w : {static_cast<QWidget *>(box), static_cast<QWidget *>(ok), static_cast<QWidget *>(other),
                           static_cast<QWidget *>(tool)})
            layout->addWidget(w);
        ok->setDefault(true);
        WindowKeys::serve(&dialog);
    }

    QDialog dialog;
    QLineEdit *box;
    QPushButton *ok;
    QPushButton *other;
    QToolButton *tool;
};

} // namespace

class tst_ButtonKeys : public QObject
{
    Q_OBJECT

private slots:
    // Enter on a focused button presses that button; in the text box it presses
    // the dialog's default, as it did before; no button becomes the default by
    // having had the focus.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("Enter on another button") << "other" << int(Qt::Key_Return) << "other";
        QTest::newRow("keypad Enter on another button") << "other" << int(Qt::Key_Enter) << "other";
        QTest::newRow("Enter on a tool button") << "tool" << int(Qt::Key_Return) << "tool";
        QTest::newRow("Enter on the default") << "ok" << int(Qt::Key_Return) << "ok";
        QTest::newRow("Enter in the box") << "box" << int(Qt::Key_Return) << "ok";
        QTest::newRow("Enter in the box after a button had the focus") << "other,box" << int(Qt::Key_Return) << "ok";
        QTest::newRow("Space on another button") << "other" << int(Qt::Key_Space) << "other";
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(QString, pressed);
        Served w;
        w.dialog.show();
        w.dialog.activateWindow();
        QVERIFY(testmain::waitForWindowActive(&w.dialog));
        const QHash<QString, QWidget *> named{{"box", w.box}, {"ok", w.ok}, {"other", w.other}, {"tool", w.tool}};
        QStringList presses;
        for (auto it = named.begin(); it != named.end(); ++it)
            if (auto *button = qobject_cast<QAbstractButton *>(it.value()))
                connect(button, &QAbstractButton::clicked, this, [&presses, name = it.key()] { presses << name; });
        for (const QString &name : focused.split(QLatin1Char(',')))
            named.value(name)->setFocus(Qt::TabFocusReason);
        QWidget *target = QApplication::focusWidget();
        QCOMPARE(target, named.value(focused.section(QLatin1Char(','), -1)));
        QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(presses, QStringList{pressed});
    }

    // A screen reader's press of a tool button is answered first; the click
    // comes after. The button keeps its name (its text without "&").
    void toolButtonPressComesAfterTheAnswer()
    {
        Served w;
        QSignalSpy clicks(w.tool, &QToolButton::clicked);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w.tool);
        QVERIFY(accessible && accessible->actionInterface());
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Cetak"));
        QCOMPARE(accessible->role(), QAccessible::Button);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks.size(), 0);
        ZWAIT_COMPARE(clicks.size(), 1);
    }
};

ZELVANO_TEST_MAIN(tst_ButtonKeys)
#include "tst_buttonkeys.moc"
