/*
 * Checks the platform layer's small helpers: OLE colour codes and twips against Qt colours and
 * pixels, the two ways of running a list of steps, where the program's files lie, scripted message
 * boxes, the desktop shell's refusals and the loading of Qt's own translations. Each slot that
 * changes shared state (the program folder, the installed dialog layer, the environment, the
 * application's translators) puts it back before it ends, so the next slot starts from the
 * defaults.
 */
#include "TestMain.h"
#include "platform/AppPaths.h"
#include "platform/OleColor.h"
#include "platform/QtDialogs.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Steps.h"
#include "platform/Translations.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <stdexcept>

class tst_Platform : public QObject
{
    Q_OBJECT

private slots:
    void oleColors_data()
    {
        QTest::addColumn<quint32>("ole");
        QTest::addColumn<QColor>("color");
        // OLE colours keep blue in the high byte and red in the low one, so 0x00336699 is red
        // 0x99, green 0x66, blue 0x33.
        QTest::newRow("red") << quint32(0x0000FF) << QColor(255, 0, 0);
        QTest::newRow("blue") << quint32(0xFF0000) << QColor(0, 0, 255);
        QTest::newRow("mixed BBGGRR") << quint32(0x00336699) << QColor(0x99, 0x66, 0x33);
        // System colour codes are read from the running palette, not from fixed values.
        QTest::newRow("window text") << quint32(OleColor::WindowText)
                                     << QGuiApplication::palette().color(QPalette::Text);
        QTest::newRow("button face") << quint32(OleColor::ButtonFace)
                                     << QGuiApplication::palette().color(QPalette::Button);
    }

    void oleColors()
    {
        QFETCH(quint32, ole);
        QFETCH(QColor, color);
        QCOMPARE(OleColor::toColor(ole).rgb(), color.rgb());
        // Only plain BBGGRR values are checked on the way back to a code; a system code maps to a
        // palette colour, not from one.
        if (!OleColor::isSystemColor(ole))
            QCOMPARE(OleColor::fromColor(color), ole);
    }

    void twips_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        // The rows imply 15 twips to a pixel, rounded to the nearest: 1740/15 = 116, 487/15 ≈
        // 32.47 gives 32, 488/15 ≈ 32.53 gives 33, and -30/15 = -2.
        QTest::newRow("ribbon height") << 1740 << 116;
        QTest::newRow("rounds down") << 487 << 32;
        QTest::newRow("rounds up") << 488 << 33;
        QTest::newRow("negative") << -30 << -2;
    }

    void twips()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(Twips::toPixels(twips), pixels);
        // 1440 twips are one inch, so at 300 dots an inch they make 300 dots; a centimetre is 567
        // twips, and 1.5 × 567 = 850.5.
        QCOMPARE(Twips::toDevice(1440, 300), 300.0);
        QCOMPARE(Twips::fromCentimetres(1.5), 850.5);
    }

    void failureStyles()
    {
        QStringList ran;
        auto step = [&](const char *name, bool ok) {
            return [&ran, name, ok] {
                ran.append(QLatin1String(name));
                return ok;
            };
        };
        // runEach runs every step, even after one returns false or throws, and counts both as
        // failures: "b" returned false and "c" threw, so 2, and "d" still ran.
        const int failed = Steps::runEach({step("a", true), step("b", false),
                                           [&] {
                                               ran.append(QStringLiteral("c"));
                                               throw std::runtime_error("boom");
                                               return true;
                                           },
                                           step("d", true)});
        QCOMPARE(failed, 2);
        QCOMPARE(ran, (QStringList{"a", "b", "c", "d"}));

        ran.clear();
        // runUntilFailure stops at the first false, so "c" never runs and the whole run reports
        // false.
        QVERIFY(!Steps::runUntilFailure({step("a", true), step("b", false), step("c", true)}));
        QCOMPARE(ran, (QStringList{"a", "b"}));
        QVERIFY(Steps::runUntilFailure({step("x", true)}));
    }

    void programFolderCanBeMoved()
    {
        // The folder given ends in a slash, and the paths built from it have no doubled slash; an
        // empty folder brings back the application's own folder.
        AppPaths::setProgramFolder(QStringLiteral("/tmp/zelvano-test/"));
        QCOMPARE(AppPaths::databasePath(), QStringLiteral("/tmp/zelvano-test/database/base.db"));
        QCOMPARE(AppPaths::settingsPath(), QStringLiteral("/tmp/zelvano-test/setting.ini"));
        AppPaths::setProgramFolder(QString());
        QCOMPARE(AppPaths::programFolder(), QCoreApplication::applicationDirPath());
    }

    void scriptedDialogsAnswerAndRecord()
    {
        // Queued answers are given in order; once the queue is empty a box gets its default, and
        // every message is recorded. Removing the layer at the end keeps it from later slots.
        ScriptedDialogs &d = ScriptedDialogs::install();
        d.messageAnswers.enqueue(MsgResult::No);
        QCOMPARE(MsgBox(QStringLiteral("Hapus?"), MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("t")),
                 MsgResult::No);
        QCOMPARE(MsgBox(QStringLiteral("Selesai")), MsgResult::OK); // nothing scripted: the default answer
        QCOMPARE(d.messageTexts(), (QStringList{"Hapus?", "Selesai"}));
        QCOMPARE(d.messages().first().icon, MsgIcon::Question);
        QCOMPARE(programTitle(), QStringLiteral("Zelvano"));
        Dialogs::install(nullptr);
    }

    // The desktop layer says "not opened" when nothing on the desktop can show it.
    void shellReportsWhatTheDesktopCannotOpen()
    {
        QTemporaryDir bin;
        const QString xdgMime = bin.filePath(QStringLiteral("xdg-mime"));
        const QString xdgOpen = bin.filePath(QStringLiteral("xdg-open"));
        // Both scripts exit 0 and print nothing, so with PATH holding only their folder and
        // BROWSER unset, no program opens a web page or a missing file, and each call must return
        // false.
        for (const QString &path : {xdgMime, xdgOpen}) {
            QFile script(path);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nexit 0\n"); // knows no program for anything
            script.close();
            QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        const QByteArray browser = qgetenv("BROWSER");
        qputenv("PATH", QFile::encodeName(bin.path()));
        qunsetenv("BROWSER");
        QtDialogs dialogs;
        const bool page =
            dialogs.shellExecute(nullptr, {QStringLiteral("open"), QStringLiteral("https://example.org/"), {}});
        const bool missing =
            dialogs.shellExecute(nullptr, {QStringLiteral("open"), bin.filePath(QStringLiteral("none.pdf")), {}});
        // The environment is restored before the checks, since a failing QVERIFY returns from the
        // slot.
        qputenv("PATH", path);
        if (!browser.isNull())
            qputenv("BROWSER", browser);
        QVERIFY(!page);
        QVERIFY(!missing);
    }

    // The desktop's language reaches Qt's own buttons; the tests themselves run in the C locale.
    void qtTextsFollowTheDesktopLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::newRow("Indonesian") << QLocale(QLocale::Indonesian, QLocale::Indonesia) << "&Ya"
                                    << "&Tidak";
        QTest::newRow("German, from Qt's own set") << QLocale(QLocale::German, QLocale::Germany) << "&Ja"
                                                   << "&Nein";
    }

    void qtTextsFollowTheDesktopLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        const auto text = [](const char *source) { return QCoreApplication::translate("QPlatformTheme", source); };
        // Without a translator the source text comes back unchanged.
        QCOMPARE(text("&Yes"), QStringLiteral("&Yes"));
        AppPaths::setProgramFolder(QStringLiteral(ZELVANO_PROGRAM_DIR)); // where the build lays our catalogue
        const bool installed = installQtTranslations(*QCoreApplication::instance(), locale);
        AppPaths::setProgramFolder(QString());
        QVERIFY2(installed, "no translation (our qt_id.qm, or package qt6-translations-l10n)");
        QCOMPARE(text("&Yes"), yes);
        QCOMPARE(text("&No"), no);
        // Removing and deleting every translator lets the next data row start from the English
        // texts, as the following check proves.
        for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        QCOMPARE(text("&Yes"), QStringLiteral("&Yes"));
        // No catalogue exists for Zulu, so nothing is installed and the call reports false.
        QVERIFY(!installQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::Zulu, QLocale::SouthAfrica)));
    }
};

ZELVANO_TEST_MAIN(tst_Platform)
#include "tst_platform.moc"
