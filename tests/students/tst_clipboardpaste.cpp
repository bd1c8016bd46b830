// Paste in Entry Data while another program owns the clipboard, on a real X display: the
// program's own transfer, off the window's thread. Run on a display of its own by the entry
// tst_clipboardpaste_display (tests/platform/on-display.sh); the other program is
// tests/support/clipboard_owner.
#include "ClipboardOwner.h"
#include "Fixtures.h"
#include "StudentFixture.h"
#include "TestMain.h"
#include "WindowProbe.h"

#include "students/AlphaImgCtl.h"
#include "students/PictureFiles.h"

#include <QCursor>
#include <QGuiApplication>
#include <QtTest>

namespace {

QByteArray solidEncoded(const QColor &colour, const char *format)
{
    return fixtures::encode(StudentFixture::solidImage(colour, 30, 20), format);
}

// `TYPE=FILE` for the owner, the bytes written to a file of the test folder.
QString offeredAs(StudentFixture &fx, const QString &type, const QByteArray &bytes)
{
    const QString file = fx.folder.file(QString(type).replace(QLatin1Char('/'), QLatin1Char('-')));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return QString();
    return type + QLatin1Char('=') + file;
}

} // namespace

class tst_clipboardpaste : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "needs an X display: runs through tests/platform/on-display.sh");
    }

    void cleanup() { StudentFixture::closeEntryForm(); }

    // The other program sends its picture only when the test lets it: until then the paste
    // step has returned, the photo box keeps its picture, the busy cursor shows and the window
    // answers; then the very picture offered comes, as the best type offered. A photo of
    // megabytes comes in pieces (INCR); a small picture at once.
    void anotherProgramsPictureComesWhileTheWindowAnswers_data()
    {
        QTest::addColumn<QString>("sent");  // the type the owner is asked for
        QTest::addColumn<bool>("inPieces"); // sent as INCR
        QTest::newRow("a 2000 x 2000 photo as PNG, in pieces, BMP offered too") << "image/png" << true;
        QTest::newRow("JPEG and BMP offered, a small JPEG at once") << "image/jpeg" << false;
    }

    void anotherProgramsPictureComesWhileTheWindowAnswers()
    {
        QFETCH(QString, sent);
        QFETCH(bool, inPieces);
        StudentFixture fx;
        QByteArray bytes;
        QStringList arguments{QStringLiteral("--hold")};
        if (inPieces) {
            bytes = fixtures::madeAtBuild("photo-like-2000x2000.png");
            QVERIFY(bytes.size() > 1024 * 1024);
        } else {
            bytes = solidEncoded(Qt::yellow, "JPEG");
        }
        arguments << offeredAs(fx, sent, bytes)
                  << offeredAs(fx, QStringLiteral("image/bmp"), solidEncoded(Qt::red, "BMP"));
        const Result<QImage> expected = PictureFiles::decode(bytes, QStringLiteral("diharapkan"));
        QVERIFY(expected && !expected->isNull());
        ClipboardOwner owner;
        QVERIFY(owner.start(arguments));
        form()->takePicture(StudentFixture::solidImage(Qt::blue, 20, 20));
        AlphaImgCtl *box = form()->image1();

        click("lvButtons_H1");
        QVERIFY2(StudentFixture::looksLike(box->picture(), Qt::blue), "the picture was taken before the step returned");
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QVERIFY(owner.said("asked " + sent.toLatin1()));
        WindowProbe probe(1);
        probe.start();
        ZWAIT_VERIFY(probe.answers() >= 3);
        QVERIFY(StudentFixture::looksLike(box->picture(), Qt::blue));
        QVERIFY2(fx.dialogs->messages().isEmpty(), qPrintable(fx.dialogs->messageTexts().join(QLatin1Char('\n'))));

        owner.goOn();
        QVERIFY(workDone());
        QVERIFY2(fx.dialogs->messages().isEmpty(), qPrintable(fx.dialogs->messageTexts().join(QLatin1Char('\n'))));
        QVERIFY(owner.said("sent " + sent.toLatin1()));
        QCOMPARE(box->picture(), *expected);
        QCOMPARE(QImage(fx.folder.file(QStringLiteral("temp.jpg")), "bmp"), *expected);
    }

    // A TIFF another program offers (a scanner's program, an editor) is pasted as the picture
    // it is, taken before the bitmap offered beside it, which keeps no alpha.
    void anotherProgramsTiffIsPasted()
    {
        StudentFixture fx;
        const QByteArray tiff = solidEncoded(Qt::magenta, "TIFF");
        QVERIFY(tiff.startsWith("II*") || tiff.startsWith("MM"));
        ClipboardOwner owner;
        QVERIFY(owner.start({offeredAs(fx, QStringLiteral("image/tiff"), tiff),
                             offeredAs(fx, QStringLiteral("image/bmp"), solidEncoded(Qt::red, "BMP"))}));
        form()->takePicture(StudentFixture::solidImage(Qt::blue, 20, 20));
        click("lvButtons_H1");
        QVERIFY(workDone());
        QVERIFY2(fx.dialogs->messages().isEmpty(), qPrintable(fx.dialogs->messageTexts().join(QLatin1Char('\n'))));
        QVERIFY(owner.said("sent image/tiff"));
        QCOMPARE(form()->image1()->picture().size(), QSize(30, 20));
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::magenta));
    }

    // An owner that does not give its picture is refused by name, and the photo box keeps its
    // picture: one that never answers once the time it may take without sending has passed
    // (5 s; the window answering meanwhile), one that announces more than a paste takes, one that
    // offers only a type no door takes. (tst_clipboardreader has the reader's own rows: bytes
    // past the limit as they come, and the others at limits of its own.)
    void anotherProgramThatFailsIsRefusedByName_data()
    {
        QTest::addColumn<QStringList>("misbehaves"); // the owner's options
        QTest::addColumn<QString>("type");           // offered
        QTest::addColumn<QString>("says");
        QTest::newRow("never answers") << QStringList{QStringLiteral("--silent")} << "image/png"
                                       << "Gambar tidak dapat dibaca: gambar dari clipboard (program pemilik "
                                          "clipboard tidak menjawab)";
        QTest::newRow("announces 700 MB")
            << QStringList{QStringLiteral("--announce"), QStringLiteral("700000000")} << "image/png"
            << "Gambar dari clipboard lebih dari 600 MB dan tidak dibuka";
        QTest::newRow("offers only SVG") << QStringList() << "image/svg+xml"
                                         << "Gambar tidak dapat dibaca: gambar dari clipboard (bukan gambar yang "
                                            "dikenal)";
    }

    void anotherProgramThatFailsIsRefusedByName()
    {
        QFETCH(QStringList, misbehaves);
        QFETCH(QString, type);
        QFETCH(QString, says);
        StudentFixture fx;
        ClipboardOwner owner;
        QVERIFY(owner.start(misbehaves << offeredAs(fx, type, solidEncoded(Qt::green, "PNG"))));
        form()->takePicture(StudentFixture::solidImage(Qt::blue, 20, 20));
        WindowProbe probe(1);
        probe.start();
        click("lvButtons_H1");
        if (misbehaves.contains(QLatin1String("--silent"))) {
            QVERIFY(owner.said("asked image/png"));
            ZWAIT_VERIFY(probe.answers() >= 3);
            QVERIFY2(fx.dialogs->messages().isEmpty(), "refused before the window answered");
        }
        QVERIFY(workDone());
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{says});
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::blue));
        QVERIFY(!QFileInfo::exists(fx.folder.file(QStringLiteral("temp.jpg"))));
    }

    // Another program that offers no picture (text, say): nothing is said, nothing changes.
    void anotherProgramOfferingNoPictureChangesNothing()
    {
        StudentFixture fx;
        ClipboardOwner owner;
        QVERIFY(owner.start({offeredAs(fx, QStringLiteral("text/plain"), QByteArrayLiteral("Budi Santoso"))}));
        form()->takePicture(StudentFixture::solidImage(Qt::blue, 20, 20));
        click("lvButtons_H1");
        QVERIFY(workDone());
        QVERIFY(fx.dialogs->messages().isEmpty());
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::blue));
        QVERIFY(!QFileInfo::exists(fx.folder.file(QStringLiteral("temp.jpg"))));
    }

    // Closing the form while the other program holds its picture ends the wait for it
    // (tst_clipboardreader shows that at once), and nothing comes of it.
    void closingTheFormEndsTheWait()
    {
        StudentFixture fx;
        ClipboardOwner owner;
        QVERIFY(owner.start(
            {QStringLiteral("--hold"), offeredAs(fx, QStringLiteral("image/png"), solidEncoded(Qt::green, "PNG"))}));
        click("lvButtons_H1");
        QVERIFY(owner.said("asked image/png"));
        form()->close();
        QVERIFY(workDone());
        QVERIFY(fx.dialogs->messages().isEmpty());
        QVERIFY(!QFileInfo::exists(fx.folder.file(QStringLiteral("temp.jpg"))));
    }

    // What this program itself put on the clipboard pastes as before, without a transfer.
    void ownClipboardPastes()
    {
        StudentFixture fx;
        QGuiApplication::clipboard()->setImage(StudentFixture::solidImage(Qt::yellow, 33, 44));
        click("lvButtons_H1");
        QVERIFY(workDone());
        QVERIFY(fx.dialogs->messages().isEmpty());
        QCOMPARE(form()->image1()->picture().size(), QSize(33, 44));
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::yellow));
    }
};

ZELVANO_TEST_MAIN(tst_clipboardpaste)
#include "tst_clipboardpaste.moc"
