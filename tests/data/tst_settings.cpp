/*
 * Checks the INI settings functions and a few file helpers: default and trimmed reads, in-place
 * writes, refusal of text the file cannot hold, read-only files, FileExtension, SelectDirectory
 * through scripted dialogs, photo paths and fileInFolder. Each test makes a TestFolder, and
 * SettingsPath() then points to setting.ini inside it. readFile and writeFile go around the code
 * under test, so fixtures are raw bytes and results are compared byte for byte.
 */
#include "TestFolder.h"
#include "TestMain.h"

#include "data/Files.h"
#include "data/IniFile.h"
#include "data/Settings.h"
#include "platform/FolderPicker.h"
#include "platform/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class tst_Settings : public QObject
{
    Q_OBJECT

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // A missing or unreadable file reads as empty bytes, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        // A failed QVERIFY here returns only from this helper, but the failure is still recorded
        // for the running test.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void readWithoutFileGivesDefaultAsText()
    {
        TestFolder folder;
        // SettingsPath() lies in the test's own folder, so no test touches a real settings file.
        QCOMPARE(SettingsPath(), folder.file(QStringLiteral("setting.ini")));
        QCOMPARE(ReadSetting(QStringLiteral("Form12"), QStringLiteral("textleft"), QStringLiteral("1.2")),
                 QStringLiteral("1.2"));
        // Defaults given as int or double come back as text: 1440 gives "1440" and 0.5 gives
        // "0.5".
        QCOMPARE(ReadSetting(QStringLiteral("Form12"), QStringLiteral("textleft"), 1440), QStringLiteral("1440"));
        QCOMPARE(ReadSetting(QStringLiteral("Form12"), QStringLiteral("textleft"), 0.5), QStringLiteral("0.5"));
        // Reading alone never creates the file.
        QVERIFY(!QFile::exists(SettingsPath()));
    }

    void emptyValueKeepsTheKey()
    {
        TestFolder folder;
        QVERIFY(WriteSetting(QStringLiteral("Form12"), QStringLiteral("texttop"), QString()));
        // An empty value is still written as a key with nothing after '=' and a CRLF line end.
        QVERIFY(readFile(SettingsPath()).contains("texttop=\r\n"));
        // The stored empty value wins over the default "9".
        QCOMPARE(ReadSetting(QStringLiteral("Form12"), QStringLiteral("texttop"), QStringLiteral("9")), QString());
    }

    void readsAreCutTo254Characters()
    {
        TestFolder folder;
        const QString value(300, QLatin1Char('x'));
        QVERIFY(WriteSetting(QStringLiteral("Form12"), QStringLiteral("cmbkertas"), value));
        // Writing 300 characters stores them all, but a read returns only the first 254.
        QCOMPARE(ReadSetting(QStringLiteral("Form12"), QStringLiteral("cmbkertas"), QString()), value.left(254));
    }

    void reads_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // The fixture has a section spelled in another case, a key padded with blanks, a quoted
        // value and a line without '='. The same key in [Other] must not be picked up.
        const QByteArray f =
            "[Other]\r\ntextleft=9\r\n[form12]\r\n  TextLeft =  1.5  \r\ncmbkertas=\"A4 HVS\"\r\nbad line\r\n";
        QTest::newRow("case-blind section and key, blanks trimmed") << f << "FORM12"
                                                                    << "textleft"
                                                                    << "1.5";
        QTest::newRow("quotes stripped") << f << "Form12"
                                         << "cmbkertas"
                                         << "A4 HVS";
        // textright appears in no section, so the default comes back.
        QTest::newRow("other section not read") << f << "Form12"
                                                << "textright"
                                                << "def";
        QTest::newRow("missing section") << f << "Nothing"
                                         << "textleft"
                                         << "def";
        QTest::newRow("LF line ends") << QByteArray("[Form12]\ntexttop=2\n") << "Form12"
                                      << "texttop"
                                      << "2";
        // The byte 0xE9 is read as the 8-bit character é.
        QTest::newRow("8-bit text") << QByteArray("[Form12]\nnama=Jos\xe9\n") << "Form12"
                                    << "nama" << QString::fromUtf8("José");
    }

    void reads()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        TestFolder folder;
        writeFile(SettingsPath(), file);
        QCOMPARE(ReadSetting(section, key, QStringLiteral("def")), expected);
    }

    void writesReplaceInPlaceAndKeepOtherLines()
    {
        TestFolder folder;
        // The fixture has a comment line, a blank line that ends [Form12], and a second section
        // after it.
        writeFile(SettingsPath(), "; comment\r\n[Form12]\r\ntextleft=1\r\ntextright=2\r\n\r\n[Other]\r\nk=v\r\n");
        // TEXTLEFT matches textleft without regard to case, and the line keeps its existing
        // spelling with only the value changed.
        QVERIFY(WriteSetting(QStringLiteral("FORM12"), QStringLiteral("TEXTLEFT"), QStringLiteral("1.25")));
        QVERIFY(WriteSetting(QStringLiteral("Form12"), QStringLiteral("textspasi"), QStringLiteral("0.3")));
        QVERIFY(WriteSetting(QStringLiteral("New"), QStringLiteral("a"), QStringLiteral("b")));
        // A new key goes after the last key of its section, before the blank line. A new section
        // goes at the end of the file, and every other line is left as it was.
        QCOMPARE(readFile(SettingsPath()),
                 QByteArray(
                     "; comment\r\n[Form12]\r\ntextleft=1.25\r\ntextright=2\r\ntextspasi=0.3\r\n\r\n[Other]\r\nk=v\r\n"
                     "[New]\r\na=b\r\n"));
        QCOMPARE(ReadSetting(QStringLiteral("Form12"), QStringLiteral("textleft"), QString()), QStringLiteral("1.25"));
    }

    // A value is stored as given or not at all: it never adds a key or a section and never becomes "?".
    void textTheFileCannotHoldIsRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason");
        QTest::newRow("new line makes a section") << "Form12"
                                                  << "cmbkertas"
                                                  << "A4\n[Form12]\ntextleft=9"
                                                  << "pindah baris";
        QTest::newRow("carriage return") << "Form12"
                                         << "cmbkertas"
                                         << "A4\rtextleft=9"
                                         << "pindah baris";
        QTest::newRow("outside 8 bits") << "Form12"
                                        << "cmbkertas" << QString::fromUtf8("Kertas \u20ac 山") << "8-bit";
        QTest::newRow("key with line break") << "Form12"
                                             << "a\nb"
                                             << "1"
                                             << "pindah baris";
        QTest::newRow("key with equals") << "Form12"
                                         << "a=b"
                                         << "1"
                                         << "=";
        QTest::newRow("section with bracket") << "Form]12"
                                              << "a"
                                              << "1"
                                              << "]";
    }

    void textTheFileCannotHoldIsRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        TestFolder folder;
        // A refused value must leave these exact bytes in place.
        const QByteArray before = "[Form12]\r\ncmbkertas=A4\r\ntextleft=1\r\n";
        writeFile(SettingsPath(), before);
        QString error;
        QVERIFY(!WriteSetting(section, key, value, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(readFile(SettingsPath()), before);
        // 8-bit text that fits is stored as such
        QVERIFY(WriteSetting(QStringLiteral("Form12"), QStringLiteral("nama"), QString::fromUtf8("José"), &error));
        // é is stored as the single byte 0xE9.
        QVERIFY(readFile(SettingsPath()).contains("nama=Jos\xe9\r\n"));
    }

    void failedWriteIsReported()
    {
        TestFolder folder;
        // A file in a folder that does not exist cannot be written, and the write reports false.
        QVERIFY(!IniFile::write(folder.file(QStringLiteral("no/such/folder/setting.ini")), QStringLiteral("S"),
                                QStringLiteral("k"), QStringLiteral("v")));
    }

    // A file marked read-only keeps its text and its mark, for root too (a new file
    // renamed over it would drop both), and the refusal says why in Indonesian first.
    void aReadOnlyFileIsNotReplaced()
    {
        TestFolder folder;
        const QByteArray before = "[Form12]\r\ncmbkertas=A4 HVS\r\n";
        writeFile(SettingsPath(), before);
        // The file is made read-only for everyone.
        QVERIFY(QFile::setPermissions(SettingsPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QString error;
        QVERIFY(!WriteSetting(QStringLiteral("Form12"), QStringLiteral("cmbkertas"), QStringLiteral("A4 PVC"), &error));
        // The refusal starts with Indonesian text followed by " (" and names the file with native
        // separators.
        QVERIFY2(error.startsWith(QStringLiteral("Tidak ada izin akses (")), qPrintable(error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(SettingsPath())), qPrintable(error));
        QCOMPARE(readFile(SettingsPath()), before);
        // No write bit was added back to the file.
        QCOMPARE(QFileInfo(SettingsPath()).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        // Only setting.ini itself matches, so the refused write left no temporary copy beside it.
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*setting.ini*")}, QDir::Files | QDir::Hidden),
                 QStringList{"setting.ini"});
        // Writable again, it takes the value.
        QVERIFY(QFile::setPermissions(SettingsPath(), QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(WriteSetting(QStringLiteral("Form12"), QStringLiteral("cmbkertas"), QStringLiteral("A4 PVC"), &error));
        QCOMPARE(ReadSetting(QStringLiteral("Form12"), QStringLiteral("cmbkertas"), QString()),
                 QStringLiteral("A4 PVC"));
    }

    void fileExtension_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // FileExtension returns everything after the leftmost dot, skipping a dot in the first
        // place. Separators are not treated specially, so "/tmp/x.y/z.gif" gives "y/z.gif".
        QTest::newRow("simple") << "foto.jpg"
                                << "jpg";
        QTest::newRow("leftmost dot") << "a.b.c"
                                      << "b.c";
        QTest::newRow("leading dot skipped") << ".hidden.png"
                                             << "png";
        QTest::newRow("path") << "/tmp/x.y/z.gif"
                              << "y/z.gif";
    }

    void fileExtension()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(FileExtension(text), expected);
    }

    void selectDirectory_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        // A cancelled dialog gives an empty path. "/" is kept as it is, and any other folder loses
        // its trailing separator.
        QTest::newRow("cancelled") << ""
                                   << "";
        QTest::newRow("root keeps separator") << "/"
                                              << "/";
        QTest::newRow("folder without trailing separator") << "/home/tu/foto/"
                                                           << "/home/tu/foto";
    }

    void selectDirectory()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        // The scripted dialogs answer from a queue and record each request, so the dialog's title
        // can be checked below.
        ScriptedDialogs &dialogs = ScriptedDialogs::install();
        dialogs.folderAnswers.enqueue(answer);
        QCOMPARE(SelectDirectory(nullptr), expected);
        QCOMPARE(dialogs.asked.first().title, QStringLiteral("Select Directory"));
        // Installing null again keeps the scripted answers from reaching later tests.
        Dialogs::install(nullptr);
    }

    void photoFiles()
    {
        TestFolder folder;
        // The code is trimmed, its slashes become dashes, and ".jpg" is added in the photos
        // folder: " 12/34/A " gives photos/12-34-A.jpg.
        QCOMPARE(photoFilePath(QStringLiteral(" 12/34/A ")), folder.file(QStringLiteral("photos/12-34-A.jpg")));
        // With no photos folder, nothing is found and the result is empty.
        QCOMPARE(findPhotoFile(QStringLiteral("77")), QString());
        QDir(folder.path()).mkpath(QStringLiteral("photos"));
        writeFile(folder.file(QStringLiteral("photos/AB7.JPG")), "x");
        // The lookup ignores case, so "ab7" finds AB7.JPG.
        QCOMPARE(findPhotoFile(QStringLiteral("ab7")), folder.file(QStringLiteral("photos/AB7.JPG")));
        writeFile(folder.file(QStringLiteral("photos/ab7.jpg")), "x");
        // When both exist, the lower-case ab7.jpg is returned, the same form that photoFilePath
        // builds.
        QCOMPARE(findPhotoFile(QStringLiteral("ab7")), folder.file(QStringLiteral("photos/ab7.jpg")));
    }

    void storedNamesStayInsideTheirFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        // A blank name, an absolute path and any name with ".." are all refused, whether it uses
        // '/' or '\\'.
        QTest::newRow("plain") << "depan.jpg" << true;
        QTest::newRow("blank") << "  " << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("parent") << "../base.db" << false;
        QTest::newRow("backslash") << "..\\x.jpg" << false;
        QTest::newRow("dot-dot") << ".." << false;
    }

    void storedNamesStayInsideTheirFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        // An accepted name is one for which fileInFolder returns a non-empty path.
        QCOMPARE(!fileInFolder(QStringLiteral("/prog/images"), name).isEmpty(), accepted);
    }
};

ZELVANO_TEST_MAIN(tst_Settings)
#include "tst_settings.moc"
