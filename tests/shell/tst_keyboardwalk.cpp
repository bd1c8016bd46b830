// A clerk's morning with the keyboard alone and a screen reader: from a cold
// start, add a student in the entry form (NIS, name, class, Simpan), open By
// Kelas from the ribbon, choose the class, Preview, Preview again in the print
// setup, print from the preview, and close every window again. The keys go
// through the display's XTest extension, as a keyboard's would, to whatever
// has the focus; the test never puts the focus anywhere itself. It listens on
// the accessibility bus as a screen reader does, keeping the name it was told
// for each object it met, and checks what it hears at each step. A window manager on the display
// does what a desktop does: it gives the keyboard to a window that opens and
// back to the one under a window that closes. Printing goes to a PDF file
// through a stand-in print dialog (keyboardwalk_app), never to a printer.
//
// Twice: going back to the main window after closing the entry form, and
// reaching the ribbon from the entry form itself (F10), Esc going back there.
// The display, the buses and the window manager serve every row; each row starts
// the program afresh and hears only that program's events.

#include "AtspiDesktop.h"
#include "DisplayInput.h"
#include "TestFolder.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

namespace {

using namespace atspi;

} // namespace

// QVERIFY2 makes its message whether the check holds or not; these make it only when the
// check fails, for the message asks the program over the bus (the kind of the object
// heard last) and most checks hold.
#define VERIFY_LAZY(statement, message)                                                                                \
    do {                                                                                                               \
        if (!(statement)) {                                                                                            \
            if (!QTest::qVerify(false, #statement, qPrintable(message), __FILE__, __LINE__))                           \
                return;                                                                                                \
        }                                                                                                              \
    } while (false)
// With what the reader heard last as the message.
#define VERIFY_HEARD(statement) VERIFY_LAZY(statement, said())

class tst_KeyboardWalk : public QObject
{
    Q_OBJECT

    std::unique_ptr<Desktop> m_desktop;
    Bus *m_bus = nullptr;
    std::unique_ptr<TestFolder> m_folder;
    QProcess m_app;
    AtspiRef m_program;
    std::unique_ptr<DisplayInput> m_keyboard;
    QHash<QString, QString> m_told; // what the reader was told each object is called, by path
    QString m_focus;                // the path of the object that last got the focus
    int m_focusEvents = 0;

    // ---- the screen reader's ear ----

    QString heard() const { return m_told.value(m_focus); }
    // What was heard last, and the kind of object, for a failure's message.
    QString said() const { return heard() + QLatin1String(" (") + roleOf(m_focus) + QLatin1Char(')'); }

    QString roleOf(const QString &path) const
    {
        return m_bus->roleName(AtspiRef{m_program.service, QDBusObjectPath(path)});
    }

    void listen()
    {
        // Tell the registry what is listened to, as a screen reader does; the
        // program sends only events someone listens for.
        const AtspiRef registry{QStringLiteral("org.a11y.atspi.Registry"),
                                QDBusObjectPath(QStringLiteral("/org/a11y/atspi/registry"))};
        for (const char *event : {"object:state-changed:focused", "object:property-change:accessible-name"}) {
            const QDBusMessage reply = m_bus->call(registry, "org.a11y.atspi.Registry", "RegisterEvent",
                                                   {QString::fromLatin1(event), QStringList(), QString()});
            QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        }
        // The program sends every change of state once any is listened for (a window that
        // opens shows hundreds of controls); the bus hands this ear only the focus's, and
        // only the name among the properties.
        QVERIFY(m_bus->connection().connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                                            QStringLiteral("StateChanged"), {QStringLiteral("focused")}, QString(),
                                            this, SLOT(stateChanged(QDBusMessage))));
        QVERIFY(m_bus->connection().connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                                            QStringLiteral("PropertyChange"), {QStringLiteral("accessible-name")},
                                            QString(), this, SLOT(propertyChanged(QDBusMessage))));
    }

    // ---- the keyboard ----

    // Lets the program finish telling what the keys so far did (a focus may be
    // told twice, the second time from work it queued): it answers a question
    // only after the work queued before it, and its events come before its answer.
    void settle()
    {
        m_bus->name(m_program);
        QCoreApplication::processEvents();
    }

    // Presses a key ("Tab", "alt+s") on the display once the program has told
    // all it had to tell of the keys before; returns the focus events heard until
    // then. The display keeps the keys in order: the next one needs no pause.
    int key(const QString &keys)
    {
        settle();
        const int before = m_focusEvents;
        if (const QString failed = m_keyboard->press(keys); !failed.isEmpty())
            QTest::qFail(qPrintable(failed), __FILE__, __LINE__);
        return before;
    }

    void type(const QString &text)
    {
        settle();
        const QString failed = m_keyboard->type(text);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // Presses a key and waits for the focus to move; returns what the reader heard.
    QString press(const QString &keys)
    {
        const int before = key(keys);
        if (!waitFor([&] { return m_focusEvents > before; }))
            return QStringLiteral("(the focus did not move)");
        return heard();
    }

    // Presses a key that moves the focus until the reader hears `name` (of
    // `role`, when given); false after `most` presses.
    bool pressUntil(const QString &key, const QString &name, int most, const QString &role = QString())
    {
        for (int i = 0; i < most; ++i)
            if (press(key) == name && (role.isEmpty() || roleOf(m_focus) == role))
                return true;
        return false;
    }

    // Presses a key whose work moves the focus, maybe into another window, and
    // waits until the reader hears `name` there.
    bool pressAndHear(const QString &keys, const QString &name)
    {
        const int before = key(keys);
        return waitFor([&] { return m_focusEvents > before && heard() == name; });
    }

    // Presses a key that closes the window on top, and waits until the window
    // under it has the keyboard and the reader hears `name` there. (The focus may
    // come in steps: the ribbon's item is told after the bar.)
    bool pressToClose(const QString &keys, const QString &name)
    {
        const int windows = windowCount();
        const int before = key(keys);
        return waitFor([&] { return m_focusEvents > before && heard() == name && windowCount() == windows - 1; });
    }

    int windowCount() const { return m_bus->windowCount(m_program); }

    // Whether a window is the active one, the one the keyboard goes to (AT-SPI state
    // "active": bit 1).
    bool isActive(const AtspiRef &window) const
    {
        const QDBusMessage reply = m_bus->call(window, accessibleInterface, "GetState");
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return false;
        const QList<uint> states = qdbus_cast<QList<uint>>(reply.arguments().constFirst());
        return !states.isEmpty() && (states.constFirst() & (1u << 1));
    }

    // The object called `name` in the window on top (whose focus the reader heard last).
    AtspiRef inFocusedWindow(const QString &name) const
    {
        for (const AtspiRef &window : m_bus->children(m_program)) {
            if (!m_bus->isVisible(window))
                continue;
            const AtspiRef focused{m_program.service, QDBusObjectPath(m_focus)};
            const auto isFocused = [&](const AtspiRef &c) { return c.path == focused.path; };
            if (m_bus->find(window, isFocused, 6).isNull())
                continue;
            return m_bus->find(
                window, [&](const AtspiRef &c) { return m_bus->name(c) == name; }, 6);
        }
        return {};
    }

public slots:
    void stateChanged(const QDBusMessage &event)
    {
        if (!m_bus || event.service() != m_program.service)
            return; // a late event of an earlier row's program, or one before this row's is found
        const QVariantList args = event.arguments();
        if (args.size() < 2 || args.at(0).toString() != QLatin1String("focused") || args.at(1).toInt() != 1)
            return;
        // A reader asks an object's name the first time it meets it and keeps it.
        if (!m_told.contains(event.path()))
            m_told.insert(event.path(), m_bus->name(AtspiRef{event.service(), QDBusObjectPath(event.path())}));
        m_focus = event.path();
        ++m_focusEvents;
    }

    void propertyChanged(const QDBusMessage &event)
    {
        // Told that a name changed, the reader asks it again: at once for the object with
        // the focus, else when the focus next comes to it (a window fills in hundreds of
        // labels as it opens, and the status bar's banner moves every 200 ms).
        if (!m_bus || event.service() != m_program.service)
            return;
        const QVariantList args = event.arguments();
        if (args.isEmpty() || args.at(0).toString() != QLatin1String("accessible-name"))
            return;
        if (event.path() == m_focus)
            m_told.insert(event.path(), m_bus->name(AtspiRef{event.service(), QDBusObjectPath(event.path())}));
        else
            m_told.remove(event.path());
    }

private slots:
    void initTestCase()
    {
        if (const QString missing = Desktop::missing(true); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        m_desktop = std::make_unique<Desktop>();
        const QString started = m_desktop->start(true);
        QVERIFY2(started.isEmpty(), qPrintable(started));
        m_bus = &m_desktop->bus();
        m_keyboard = std::make_unique<DisplayInput>();
        const QString opened = m_keyboard->open(m_desktop->displayName());
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        listen();
    }

    void cleanupTestCase()
    {
        m_bus = nullptr; // gone with its desktop
        m_keyboard.reset();
        m_desktop.reset();
    }

    void init()
    {
        m_program = {};
        m_told.clear();
        m_focus.clear();
        m_focusEvents = 0;

        // A cold start of the program on a register with one class and no student,
        // on an Indonesian desktop.
        m_folder = std::make_unique<TestFolder>();
        QVERIFY(m_folder->createDatabase(QStringLiteral("insert into t_kelas (kelas) values ('7A');")));
        QProcessEnvironment env = m_desktop->programEnvironment();
        env.insert(QStringLiteral("LANG"), QStringLiteral("id_ID.UTF-8"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("id_ID.UTF-8"));
        m_app.setProcessEnvironment(env);
        m_app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app.start(QStringLiteral(ZELVANO_WALK_APP), {m_folder->path(), m_folder->file(QStringLiteral("kartu.pdf"))});
        QVERIFY2(m_app.waitForStarted(testmain::kEventWaitMs), "keyboardwalk_app did not start");
        m_program = m_desktop->program(QStringLiteral("Zelvano"));
        QVERIFY2(!m_program.isNull(), "the program did not appear on the accessibility bus");
        // The main window, after the splash, with the keyboard: a key sent before the
        // window manager gives it the keyboard would reach no window.
        QVERIFY(waitFor([this] {
            for (const AtspiRef &w : m_bus->children(m_program))
                if (m_bus->isVisible(w) && m_bus->name(w).startsWith(QLatin1String("Zelvano V.")))
                    return windowCount() == 1 && isActive(w);
            return false;
        }));
    }

    void cleanup()
    {
        Desktop::stop(m_app);
        m_program = {};
        m_folder.reset();
    }

    void keyboardAlone_data()
    {
        QTest::addColumn<bool>("fromEntryForm");
        QTest::newRow("back in the main window") << false;
        QTest::newRow("from the entry form") << true;
    }

    void keyboardAlone()
    {
        QFETCH(bool, fromEntryForm);

        // The ribbon, down to Input Data.
        VERIFY_HEARD(pressAndHear(QStringLiteral("F10"), QStringLiteral("MAIN MENU")));
        QCOMPARE(press(QStringLiteral("Down")), QStringLiteral("Import Excel"));
        VERIFY_HEARD(pressUntil(QStringLiteral("Right"), QStringLiteral("Input Data"), 5));

        // The entry form: a new student of class 7A.
        VERIFY_HEARD(pressAndHear(QStringLiteral("Return"), QStringLiteral("NIS")));
        type(QStringLiteral("2024001"));
        VERIFY_HEARD(pressUntil(QStringLiteral("Tab"), QStringLiteral("Nama"), 3));
        type(QStringLiteral("Budi Santoso"));
        VERIFY_HEARD(pressUntil(QStringLiteral("Tab"), QStringLiteral("Kelas"), 10, QStringLiteral("combo box")));
        type(QStringLiteral("7A"));
        VERIFY_HEARD(pressUntil(QStringLiteral("Tab"), QStringLiteral("Simpan"), 12));
        // Enter presses the focused button; the message box takes the keyboard, Enter closes it.
        VERIFY_HEARD(pressAndHear(QStringLiteral("Return"), QStringLiteral("OK")));
        QCOMPARE(
            m_folder->queryRaw(QStringLiteral("select nama || '/' || kelas2 from tblanggota where NIS = '2024001'")),
            QStringLiteral("Budi Santoso/7A"));
        // The form is ready for the next student.
        VERIFY_HEARD(pressToClose(QStringLiteral("Return"), QStringLiteral("NIS")));
        QCOMPARE(windowCount(), 2);

        if (fromEntryForm) {
            // F10 from the entry form: the ribbon, on its selected tab.
            VERIFY_HEARD(pressAndHear(QStringLiteral("F10"), QStringLiteral("MAIN MENU")));
        } else {
            // Tutup; the main window takes the keyboard back, on the ribbon's button.
            VERIFY_HEARD(pressUntil(QStringLiteral("Tab"), QStringLiteral("Tutup"), 25));
            VERIFY_HEARD(pressAndHear(QStringLiteral("Return"), QStringLiteral("Input Data")));
            QCOMPARE(windowCount(), 1);
            QCOMPARE(press(QStringLiteral("Up")), QStringLiteral("MAIN MENU"));
        }
        // The PRINT tab's first button is By Kelas, where MAIN MENU has Import
        // Excel: the reader must hear the button the keyboard is on.
        QCOMPARE(press(QStringLiteral("Right")), QStringLiteral("PRINT"));
        QCOMPARE(press(QStringLiteral("Down")), QStringLiteral("By Kelas"));

        // By Kelas opens on its class list, named by its caption.
        VERIFY_HEARD(
            pressAndHear(QStringLiteral("Return"), QStringLiteral("Silakan Pilih Kelas Yang kana di cetak Kartunya")));
        key(QStringLiteral("Down")); // the class
        QCOMPARE(press(QStringLiteral("Tab")), QStringLiteral("Preview"));
        // The print setup opens on its side list, showing "Depan".
        VERIFY_HEARD(pressAndHear(QStringLiteral("Return"), QStringLiteral("Depan")));
        // Through the margins to Preview: no box holds the keyboard.
        QStringList passed;
        for (int i = 0; i < 10 && heard() != QLatin1String("Preview"); ++i)
            passed << press(QStringLiteral("Tab"));
        QVERIFY2(heard() == QLatin1String("Preview"), qPrintable(passed.join(QLatin1String(", "))));
        for (const char *box : {"Top", "Left", "Right", "Spasi Kartu"})
            QVERIFY2(passed.contains(QLatin1String(box)), box);
        // The preview opens on its first button that acts, zoom out.
        VERIFY_HEARD(pressAndHear(QStringLiteral("Return"), QStringLiteral("Perkecil")));

        // A screen reader's press of Cetak is answered before the print dialog opens.
        const AtspiRef print = inFocusedWindow(QStringLiteral("Cetak"));
        QVERIFY(!print.isNull());
        const int windows = windowCount();
        const QDBusMessage reply = m_bus->call(print, "org.a11y.atspi.Action", "DoAction", {0});
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage,
                 qPrintable(reply.errorName() + QLatin1Char(' ') + reply.errorMessage()));
        QVERIFY(waitFor([&] { return windowCount() > windows; }));
        QVERIFY(waitFor([&] { return heard() == QLatin1String("Cetak"); })); // the dialog's own button
        // Esc: no print; the keyboard goes back to the preview.
        VERIFY_HEARD(pressAndHear(QStringLiteral("Escape"), QStringLiteral("Perkecil")));
        QCOMPARE(windowCount(), windows);
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("kartu.pdf"))));

        // Cetak with the keyboard, and Enter in the dialog prints.
        VERIFY_HEARD(pressUntil(QStringLiteral("Tab"), QStringLiteral("Cetak"), 10));
        VERIFY_HEARD(pressAndHear(QStringLiteral("Return"), QStringLiteral("Cetak")));
        QCOMPARE(windowCount(), windows + 1);
        VERIFY_HEARD(pressToClose(QStringLiteral("Return"), QStringLiteral("Cetak")));
        QFile pdf(m_folder->file(QStringLiteral("kartu.pdf")));
        QVERIFY(waitFor([&] { return pdf.exists() && pdf.size() > 0; }));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");

        // Esc closes the preview, the print setup and By Kelas in turn, each time
        // back on the button that opened it; last on the ribbon's button.
        const QList<std::pair<const char *, QString>> closing = {{"preview", QStringLiteral("Preview")},
                                                                 {"print setup", QStringLiteral("Preview")},
                                                                 {"By Kelas", QStringLiteral("By Kelas")}};
        for (const auto &[window, backOn] : closing)
            VERIFY_LAZY(pressToClose(QStringLiteral("Escape"), backOn),
                        QLatin1String(window) + QLatin1String(": ") + said());
        QCOMPARE(heard(), QStringLiteral("By Kelas"));
        if (fromEntryForm) {
            // Esc leaves the ribbon for the entry form, where Tutup closes it.
            QVERIFY(press(QStringLiteral("Escape")) != QLatin1String("By Kelas"));
            VERIFY_HEARD(pressUntil(QStringLiteral("Tab"), QStringLiteral("Tutup"), 25));
            VERIFY_HEARD(pressToClose(QStringLiteral("Return"), QStringLiteral("PRINT")));
        }
        QCOMPARE(windowCount(), 1); // the main window alone
    }

    // The card designer by keys alone: SETTING > Pengaturan, Tab once round every
    // control (each one named; Tab leaves the multi-line box; the size sliders
    // come beside what they size), the photo made taller with the Right arrow,
    // Alt+S saves, and the database holds the new height.
    void designerByKeys()
    {
        VERIFY_HEARD(pressAndHear(QStringLiteral("F10"), QStringLiteral("MAIN MENU")));
        VERIFY_HEARD(pressUntil(QStringLiteral("Right"), QStringLiteral("SETTING"), 5));
        QCOMPARE(press(QStringLiteral("Down")), QStringLiteral("Pengaturan"));
        const int before = key(QStringLiteral("Return"));
        QVERIFY(waitFor(
            [&] { return windowCount() == 2 && m_focusEvents > before && heard() != QLatin1String("Pengaturan"); }));

        // Once round: every stop named, none met twice before the first comes back.
        const QString first = m_focus;
        QStringList names{heard()};
        QStringList paths{first};
        for (int i = 0; i < 400; ++i) {
            const QString name = press(QStringLiteral("Tab"));
            QVERIFY2(name != QLatin1String("(the focus did not move)"), qPrintable(names.join(QLatin1String(" | "))));
            if (m_focus == first)
                break;
            VERIFY_LAZY(!name.trimmed().isEmpty(),
                        QStringLiteral("unnamed %1 after %2").arg(roleOf(m_focus), names.constLast()));
            QVERIFY2(!paths.contains(m_focus), qPrintable(QStringLiteral("%1 twice").arg(name)));
            names << name;
            paths << m_focus;
        }
        QCOMPARE(m_focus, first);
        const auto follows = [&](const QString &a, const QString &b) {
            const qsizetype at = names.indexOf(a);
            return at >= 0 && names.value(at + 1) == b;
        };
        QVERIFY2(follows(QStringLiteral("Belakang baris 12: teks"), QStringLiteral("Belakang baris 12: tampil")),
                 qPrintable(names.join(QLatin1String(" | "))));
        QVERIFY2(follows(QStringLiteral("Foto: Border"), QStringLiteral("Ukuran foto: tinggi")),
                 qPrintable(names.join(QLatin1String(" | "))));
        QCOMPARE(names.filter(QStringLiteral("Ukuran ")).size(), 14);

        // The photo one small step taller (158 twips), saved.
        const int height = m_folder->queryRaw(QStringLiteral("select PhotoH from ukuran")).toInt();
        QVERIFY(height > 0 && height + 158 <= 3150);
        // Back to the photo's height from the first stop the shorter way round:
        // Tab forward, or Shift+Tab backward.
        const qsizetype at = names.indexOf(QStringLiteral("Ukuran foto: tinggi"));
        const bool forward = at <= names.size() - at;
        const QString step = forward ? QStringLiteral("Tab") : QStringLiteral("shift+Tab");
        for (qsizetype i = 0; i < (forward ? at : names.size() - at); ++i)
            VERIFY_LAZY(press(step) != QLatin1String("(the focus did not move)"), step + QLatin1String(": ") + said());
        QCOMPARE(heard(), QStringLiteral("Ukuran foto: tinggi"));
        QCOMPARE(m_focus, paths.at(at));
        key(QStringLiteral("Right"));
        VERIFY_HEARD(pressAndHear(QStringLiteral("alt+s"), QStringLiteral("OK")));
        VERIFY_HEARD(pressToClose(QStringLiteral("Return"), QStringLiteral("Ukuran foto: tinggi")));
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select PhotoH from ukuran")).toInt(), height + 158);
        VERIFY_HEARD(pressToClose(QStringLiteral("Escape"), QStringLiteral("Pengaturan")));
        QCOMPARE(windowCount(), 1);
    }

    // Add Foto's file dialog, a full path typed so that its completion list
    // opens, and Enter while the list is shown: the picture is taken, the entry
    // form is the active window again, Add Foto has the focus the reader hears,
    // and Tab moves on, heard.
    void fileDialogAcceptedFromItsCompletionList()
    {
        QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("foto")));
        const QString picture = m_folder->file(QStringLiteral("foto/budi-santoso.jpg"));
        QImage photo(120, 160, QImage::Format_RGB32);
        photo.fill(QColor(40, 90, 160));
        QVERIFY(photo.save(picture, "JPG"));

        // The entry form, from the ribbon, and its Add Foto.
        VERIFY_HEARD(pressAndHear(QStringLiteral("F10"), QStringLiteral("MAIN MENU")));
        QCOMPARE(press(QStringLiteral("Down")), QStringLiteral("Import Excel"));
        VERIFY_HEARD(pressUntil(QStringLiteral("Right"), QStringLiteral("Input Data"), 5));
        VERIFY_HEARD(pressAndHear(QStringLiteral("Return"), QStringLiteral("NIS")));
        VERIFY_HEARD(pressUntil(QStringLiteral("Tab"), QStringLiteral("Add Foto"), 25));
        const QString addFoto = m_focus;
        const int windows = windowCount();

        // Enter opens the file dialog on its file name box; the path typed in
        // full opens the completion list, which takes no focus of its own.
        int before = key(QStringLiteral("Return"));
        QVERIFY(waitFor([&] { return windowCount() == windows + 1 && m_focusEvents > before; }));
        // The list is a popup: no window of the accessibility bus, but one the display shows.
        const auto shownOnDisplay = [this] { return m_keyboard->shownWindows(m_app.processId()); };
        const int shownBefore = shownOnDisplay();
        type(picture);
        QVERIFY2(waitFor([&] { return shownOnDisplay() > shownBefore; }), "the completion list did not open");

        // Enter in the list: the dialog takes the picture and goes; the reader
        // hears Add Foto again, in the active entry form.
        before = key(QStringLiteral("Return"));
        QVERIFY(waitFor([&] { return windowCount() == windows; }));
        VERIFY_HEARD(waitFor([&] { return m_focusEvents > before && m_focus == addFoto; }));
        QCOMPARE(heard(), QStringLiteral("Add Foto"));
        const AtspiRef form = [&] {
            for (const AtspiRef &w : m_bus->children(m_program))
                if (m_bus->isVisible(w) && !m_bus
                                                ->find(
                                                    w, [&](const AtspiRef &c) { return c.path.path() == addFoto; }, 8)
                                                .isNull())
                    return w;
            return AtspiRef{};
        }();
        QVERIFY(!form.isNull());
        QVERIFY2(waitFor([&] { return isActive(form); }), "the entry form is not the active window");
        for (const AtspiRef &w : m_bus->children(m_program))
            QVERIFY2(w.path.path() == form.path.path() || !isActive(w), qPrintable(m_bus->name(w)));

        // Tab moves the focus on, heard.
        const QString next = press(QStringLiteral("Tab"));
        VERIFY_HEARD(next != QLatin1String("(the focus did not move)") && m_focus != addFoto);
    }
};

ZELVANO_TEST_MAIN(tst_KeyboardWalk)
#include "tst_keyboardwalk.moc"
