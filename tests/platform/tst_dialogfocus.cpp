// Where the keyboard is after a dialog of the dialog layer closes: back on the
// window and the control that opened it, whichever way the dialog was
// answered, the file dialog's Enter in its open completion list included.
// Keys go through the window system's door (the focused window), as typing
// does, so a key typed where no window is active is lost, as it is for a clerk.

#include "TestMain.h"
#include "platform/OpenerFocus.h"
#include "platform/QtDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

using Answer = std::function<void(const QString &folder)>;

QString describe(const QWidget *w)
{
    return w ? QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName()
             : QStringLiteral("nothing");
}

// Types into whatever window has the keyboard; false when none has.
bool typeKey(Qt::Key key, const QString &text = QString())
{
    QWindow *window = QGuiApplication::focusWindow();
    if (!window)
        return false;
    QTest::sendKeyEvent(QTest::KeyAction::Click, window, key, text, Qt::NoModifier);
    return true;
}

bool typeText(const QString &text)
{
    for (QChar c : text)
        if (!typeKey(Qt::Key(c.toUpper().unicode()), QString(c)))
            return false;
    return true;
}

// Waits until a modal dialog of `className` is shown and has the keyboard.
bool dialogUp(const char *className)
{
    return testmain::waitFor([className] {
        QWidget *modal = QApplication::activeModalWidget();
        return modal && modal->inherits(className) && QApplication::activeWindow() == modal &&
               QGuiApplication::focusWindow() == modal->windowHandle();
    });
}

// A full path typed into the file dialog's name box opens its completion list;
// Enter is pressed while the list is shown.
void typePathWithCompletionOpen(const QString &path, const char *className)
{
    QVERIFY(dialogUp(className));
    QVERIFY(typeText(path));
    QVERIFY(testmain::waitFor([] {
        auto *popup = qobject_cast<QAbstractItemView *>(QApplication::activePopupWidget());
        return popup && popup->isVisible() && popup->model()->rowCount() > 0;
    }));
    QVERIFY(typeKey(Qt::Key_Return));
}

// What happens to a window and its control while the keyboard comes back to them: each
// hand-back raises the window (Qt tells the window by a z-order change), activates it and
// focuses the control.
class HandBacks : public QObject
{
public:
    HandBacks(QWidget *window, QWidget *control) : m_window(window), m_control(control)
    {
        window->installEventFilter(this);
        control->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (now == m_control)
                ++focusChanges;
        });
    }

    void reset() { raised = activated = focusIns = focusChanges = 0; }

    QString counts() const
    {
        return QStringLiteral("raised %1, activated %2, focused %3 (%4 focus changes)")
            .arg(raised)
            .arg(activated)
            .arg(focusIns)
            .arg(focusChanges);
    }
    static QString once() { return QStringLiteral("raised 1, activated 1, focused 1 (1 focus changes)"); }

    int raised = 0;
    int activated = 0;
    int focusIns = 0;
    int focusChanges = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::ZOrderChange)
            ++raised;
        else if (watched == m_window && event->type() == QEvent::WindowActivate)
            ++activated;
        else if (watched == m_control && event->type() == QEvent::FocusIn)
            ++focusIns;
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    QWidget *m_control;
};

// Lets the event loop run `rounds` times through what is posted by then: what a closed
// window set off (timers of no delay, the window system's answers) is done.
bool settle(int rounds = 5)
{
    int left = rounds;
    bool done = false;
    std::function<void()> round = [&] {
        if (--left > 0)
            QTimer::singleShot(0, qApp, round);
        else
            done = true;
    };
    QTimer::singleShot(0, qApp, round);
    return testmain::waitFor([&] { return done; });
}

} // namespace

Q_DECLARE_METATYPE(Answer)

class tst_DialogFocus : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // Opens a dialog of that kind ("message", "file", "folder", else colour) over `form`
    // through the dialog layer; the file or folder it answered.
    QString openDialog(QWidget *form, const QString &kind)
    {
        Dialogs &dialogs = Dialogs::instance();
        if (kind == QLatin1String("message")) {
            MessageBoxRequest request;
            request.text = QStringLiteral("Data tersimpan");
            dialogs.messageBox(form, request);
        } else if (kind == QLatin1String("file")) {
            FileDialogRequest request;
            request.title = QStringLiteral("Pilih foto");
            request.folder = m_folder.path();
            return dialogs.fileDialog(form, request);
        } else if (kind == QLatin1String("folder")) {
            return dialogs.folderDialog(form, QStringLiteral("Pilih folder"), m_folder.path());
        } else {
            dialogs.colorDialog(form, Qt::red, QStringLiteral("Warna"));
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QFile photo(m_folder.filePath(QStringLiteral("foto-siswa.jpg")));
        QVERIFY(photo.open(QIODevice::WriteOnly));
        QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("cadangan")));
        Dialogs::install(std::make_unique<QtDialogs>());
        // As the program's main window does.
        OpenerFocus::follow();
    }

    void cleanupTestCase() { Dialogs::install(nullptr); }

    // A window of the program over another one, with a box in which Enter
    // opens the dialog; after the dialog the box has the keyboard again: its
    // window is active, it is the focus, a typed key lands in it and Tab goes on.
    void focusReturnsToTheOpener_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("chosen");

        const auto enter = [](const char *className) {
            return Answer([className](const QString &) {
                QVERIFY(dialogUp(className));
                QVERIFY(typeKey(Qt::Key_Return));
            });
        };
        const auto escape = [](const char *className) {
            return Answer([className](const QString &) {
                QVERIFY(dialogUp(className));
                QVERIFY(typeKey(Qt::Key_Escape));
            });
        };
        QTest::newRow("message box, Enter") << "message" << enter("QMessageBox") << "";
        QTest::newRow("file dialog, Enter in the open completion list") << "file" << Answer([](const QString &folder) {
            typePathWithCompletionOpen(folder + QStringLiteral("/foto-siswa.jpg"), "QFileDialog");
        }) << "foto-siswa.jpg";
        QTest::newRow("file dialog, Esc") << "file" << escape("QFileDialog") << "";
        QTest::newRow("folder dialog, Enter in the open completion list")
            << "folder" << Answer([](const QString &folder) {
                   typePathWithCompletionOpen(folder + QStringLiteral("/cadangan"), "QFileDialog");
               })
            << "cadangan";
        QTest::newRow("colour dialog, Esc") << "color" << escape("QColorDialog") << "";
    }

    void focusReturnsToTheOpener()
    {
        QFETCH(QString, kind);
        QFETCH(Answer, answer);
        QFETCH(QString, chosen);

        QWidget main;
        main.setObjectName(QStringLiteral("main"));
        main.resize(600, 400);
        main.show();
        QDialog form(&main);
        form.setObjectName(QStringLiteral("form"));
        auto *layout = new QVBoxLayout(&form);
        auto *name = new QLineEdit(&form);
        name->setObjectName(QStringLiteral("name"));
        auto *opener = new QLineEdit(&form);
        opener->setObjectName(QStringLiteral("opener"));
        auto *close = new QPushButton(QStringLiteral("Tutup"), &form);
        close->setObjectName(QStringLiteral("close"));
        close->setAutoDefault(false);
        for (QWidget *w : {static_cast<QWidget *>(name), static_cast<QWidget *>(opener), static_cast<QWidget *>(close)})
            layout->addWidget(w);

        QString answered;
        connect(opener, &QLineEdit::returnPressed, &form, [&] { answered = openDialog(&form, kind); });

        form.show();
        form.activateWindow(); // a display without a window manager activates nothing by itself
        QVERIFY(testmain::waitForWindowActive(&form));
        opener->setFocus();
        QVERIFY(testmain::waitFor([&] { return QApplication::focusWidget() == opener; }));

        bool answeredInTime = false;
        QTimer::singleShot(0, &form, [&] {
            answer(m_folder.path());
            answeredInTime = true;
        });
        QVERIFY(typeKey(Qt::Key_Return)); // opens the dialog; returns when it has closed
        QVERIFY(answeredInTime);
        QCOMPARE(QFileInfo(answered).fileName(), chosen);

        // The form is active again and the box that opened the dialog has the keyboard.
        QVERIFY2(testmain::waitFor([&] { return QApplication::activeWindow() == &form; }),
                 qPrintable(QStringLiteral("active: ") + describe(QApplication::activeWindow())));
        QVERIFY2(QApplication::focusWidget() == opener,
                 qPrintable(QStringLiteral("focus: ") + describe(QApplication::focusWidget())));
        QVERIFY(typeText(QStringLiteral("q")));
        QCOMPARE(opener->text(), QStringLiteral("q"));
        QVERIFY(typeKey(Qt::Key_Tab));
        QVERIFY2(QApplication::focusWidget() == close,
                 qPrintable(QStringLiteral("focus after Tab: ") + describe(QApplication::focusWidget())));
    }

    // A box or dialog opened from a window, closed: the keyboard is handed back once, to
    // the control that opened it. Two hands that each raise and activate the window and
    // focus the control would leave the keyboard wherever the later one's events land.
    void oneHandBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<Qt::Key>("key");

        QTest::newRow("message box from a window, Enter") << "message" << false << Qt::Key_Return;
        QTest::newRow("message box from a modal dialog, Enter") << "message" << true << Qt::Key_Return;
        QTest::newRow("message box from a modal dialog, Esc") << "message" << true << Qt::Key_Escape;
        QTest::newRow("file dialog from a modal dialog, Esc") << "file" << true << Qt::Key_Escape;
        QTest::newRow("colour dialog from a window, Esc") << "color" << false << Qt::Key_Escape;
    }

    void oneHandBack()
    {
        QFETCH(QString, kind);
        QFETCH(bool, modal);
        QFETCH(Qt::Key, key);

        QWidget main;
        main.setObjectName(QStringLiteral("main"));
        main.resize(600, 400);
        main.show();
        QDialog form(&main);
        form.setObjectName(QStringLiteral("form"));
        if (modal)
            form.setWindowModality(Qt::ApplicationModal);
        auto *layout = new QVBoxLayout(&form);
        auto *name = new QLineEdit(&form);
        name->setObjectName(QStringLiteral("name"));
        auto *opener = new QLineEdit(&form);
        opener->setObjectName(QStringLiteral("opener"));
        layout->addWidget(name);
        layout->addWidget(opener);
        connect(opener, &QLineEdit::returnPressed, &form, [&] { openDialog(&form, kind); });

        form.show();
        form.activateWindow();
        QVERIFY(testmain::waitForWindowActive(&form));
        opener->setFocus();
        QVERIFY(testmain::waitFor([&] { return QApplication::focusWidget() == opener; }));
        QVERIFY(settle());

        HandBacks handBacks(&form, opener);
        const char *className = kind == QLatin1String("message") ? "QMessageBox"
                                : kind == QLatin1String("file")  ? "QFileDialog"
                                                                 : "QColorDialog";
        bool answered = false;
        QTimer::singleShot(0, &form, [&] {
            QVERIFY(dialogUp(className));
            QVERIFY(settle());
            handBacks.reset(); // from here on, only what its closing does
            QVERIFY(typeKey(key));
            answered = true;
        });
        QVERIFY(typeKey(Qt::Key_Return)); // opens it; returns when it has closed
        QVERIFY(answered);

        QVERIFY2(testmain::waitFor([&] {
                     return QApplication::activeWindow() == &form && QApplication::focusWidget() == opener &&
                            QGuiApplication::focusWindow() == form.windowHandle();
                 }),
                 qPrintable(QStringLiteral("active: ") + describe(QApplication::activeWindow()) +
                            QStringLiteral(", focus: ") + describe(QApplication::focusWidget())));
        QVERIFY(settle());
        QCOMPARE(handBacks.counts(), HandBacks::once());
        QVERIFY(typeText(QStringLiteral("q")));
        QCOMPARE(opener->text(), QStringLiteral("q"));
    }
};

ZELVANO_TEST_MAIN(tst_DialogFocus)
#include "tst_dialogfocus.moc"
