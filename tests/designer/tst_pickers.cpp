#include "DesignerFixture.h"
#include "ForkedCost.h"
#include "HostileFixtures.h"
#include "LoadedWindows.h"
#include "ProcessorTime.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "TurnedFixtures.h"

#include "designer/PicturePickers.h"
#include "designer/SizeSliders.h"
#include "imaging/DoorTexts.h"
#include "imaging/PictureDoor.h"
#include "imaging/standin/Metafile.h"
#include "imaging/standin/MetafileHelper.h"
#include "layout/CardElement.h"
#include "layout/CardPictures.h"
#include "platform/AppPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QtTest>

#include <sys/wait.h>

#include <csignal>
#include <functional>

using layout::PictureSlot;

namespace {
// Clicks, and waits for what the click reads off the window's thread.
void click(const QString &button)
{
    auto *b = form()->findChild<QPushButton *>(button);
    QVERIFY2(b, qPrintable(button));
    b->click();
    QVERIFY(DesignerFixture::waitForPictures());
}

// How `run` ends in a child process, so that this one goes on: stopped as qFatal
// stops the program (SIGABRT), or returned.
ForkedCost::Cost runAlone(const std::function<void()> &run)
{
    return ForkedCost::run([&] {
        // Quietly: neither the message nor the test runner's crash report.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        std::signal(SIGABRT, SIG_DFL);
        run();
        return 0;
    });
}

QColor colourOf(const CardElement *e)
{
    const QImage &picture = e->picture();
    return picture.isNull() ? QColor() : picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

// A PNG of one colour, padded with trailing bytes (which decoders ignore) to
// `bytes` when given.
QString writePicture(const QString &path, QColor colour, qint64 bytes = 0)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG"))
        return QString();
    if (bytes > 0) {
        QFile file(path);
        const qint64 pad = bytes - file.size();
        if (pad < 0 || !file.open(QIODevice::Append) || file.write(QByteArray(pad, '\0')) != pad)
            return QString();
    }
    return path;
}

QString writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Slot
{
    const char *button, *element;
    PictureSlot slot;
};

const QList<Slot> &pickerSlots()
{
    static const QList<Slot> all{
        {"lvButtons_H5", "logo", PictureSlot::Logo},      {"Command8", "Logo2", PictureSlot::Logo2},
        {"Command5", "Image5", PictureSlot::Signature},   {"Command10", "ttd", PictureSlot::Stamp},
        {"lvButtons_H8", "Image1", PictureSlot::Extra},   {"Command6", "image4", PictureSlot::Background1},
        {"Command7", "image6", PictureSlot::Background2},
    };
    return all;
}
} // namespace

// The picture and background pickers.
class tst_Pickers : public QObject
{
    Q_OBJECT

    std::unique_ptr<DesignerFixture> m_fixture;
    ScriptedDialogs *dialogs() { return m_fixture->dialogs; }
    QString file(const QString &name) { return m_fixture->folder.file(name); }

    // The rows of a test that leaves the designer as it found it (it only refuses pictures,
    // cancels a pick, or builds the parts in a child process) share one designer, made for
    // the first of them.
    static bool sharesTheDesigner(const char *test)
    {
        for (const char *sharing : {"refusedPictureKeepsTheOld", "missingPartStopsTheProgram", "dialogPerButton",
                                    "backgroundOverTheCapsKeepsTheOld", "taggedTiffPickedUpright"})
            if (qstrcmp(test, sharing) == 0)
                return true;
        return false;
    }
    QByteArray m_fixtureFor;

private slots:
    void init()
    {
        const char *test = QTest::currentTestFunction();
        if (!m_fixture || m_fixtureFor != test || !sharesTheDesigner(test)) {
            m_fixture.reset();
            m_fixture = std::make_unique<DesignerFixture>();
            m_fixtureFor = test;
        }
        QVERIFY(m_fixture->ok);
        QVERIFY(form());
        QVERIFY(DesignerFixture::waitForPictures());
        dialogs()->clear();
        dialogs()->fileAnswers.clear();
    }
    void cleanup()
    {
        if (!sharesTheDesigner(QTest::currentTestFunction()))
            m_fixture.reset();
    }
    void cleanupTestCase() { m_fixture.reset(); }

    // The designer hands the pickers and the sliders what they act on; one
    // missing is a designer built wrong, and the program stops at once instead
    // of leaving a button or slider that does nothing.
    void missingPartStopsTheProgram_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<bool>("stops");
        QTest::newRow("nothing missing") << QString() << false;
        QTest::newRow("stamp button") << "Command10" << true;
        QTest::newRow("back background button") << "Command7" << true;
        QTest::newRow("slider") << "HScroll8" << true;
        QTest::newRow("element") << "ttd" << true;
        QTest::newRow("photo caption") << "Label2_1" << true;
    }
    void missingPartStopsTheProgram()
    {
        QFETCH(QString, missing);
        Form12 *window = form();
        auto part = [&](auto *found, const QString &name) { return name == missing ? nullptr : found; };
        auto button = [&](const char *name) {
            return part(window->findChild<QPushButton *>(QLatin1String(name)), QLatin1String(name));
        };
        const PicturePickers::Buttons buttons{button("lvButtons_H5"), button("Command8"),     button("Command5"),
                                              button("Command10"),    button("lvButtons_H8"), button("Command6"),
                                              button("Command7")};
        SizeSliders::Parts parts;
        for (const SizeSliders::Slider &s : SizeSliders::table()) {
            const QString bar = QLatin1String(s.name), element = QLatin1String(s.element);
            if (QScrollBar *b = part(window->findChild<QScrollBar *>(bar), bar))
                parts.bars.insert(bar, b);
            if (CardElement *e = part(window->findChild<CardElement *>(element), element))
                parts.elements.insert(element, e);
        }
        parts.heightCaption = part(window->findChild<QLabel *>(QStringLiteral("Label2_0")), QStringLiteral("Label2_0"));
        parts.widthCaption = part(window->findChild<QLabel *>(QStringLiteral("Label2_1")), QStringLiteral("Label2_1"));
        const ForkedCost::Cost child = runAlone([&] {
            new PicturePickers(window, buttons, *window, {});
            new SizeSliders(parts, window);
        });
        QVERIFY2(child.status >= 0, "the child was not forked");
        const bool stops = WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGABRT;
        QVERIFY2(stops || child.ran, child.ending().constData());
        QTEST(stops, "stops");
    }

    // Each button asks with its own filter, folder and title; Cancel ends it
    // without a box and changes nothing.
    void dialogPerButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("element");
        const QString pictures = QStringLiteral("Pictures (*.gif *.jpg *.png)");
        const QString backgrounds = QStringLiteral("Pictures (*.gif *.jpg *.jpeg)");
        QTest::newRow("logo") << "lvButtons_H5"
                              << "" << pictures << ""
                              << "logo";
        QTest::newRow("logo 2") << "Command8"
                                << "" << pictures << ""
                                << "Logo2";
        QTest::newRow("signature") << "Command5"
                                   << "" << pictures << "photos"
                                   << "Image5";
        QTest::newRow("stamp") << "Command10"
                               << "" << pictures << "photos"
                               << "ttd";
        QTest::newRow("extra") << "lvButtons_H8"
                               << "" << pictures << "Graphics"
                               << "Image1";
        QTest::newRow("front") << "Command6"
                               << "Open" << backgrounds << "background"
                               << "image4";
        QTest::newRow("back") << "Command7"
                              << "Open" << backgrounds << "background"
                              << "image6";
    }
    void dialogPerButton()
    {
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QFETCH(QString, folder);
        QFETCH(QString, element);
        CardElement *e = ::element(element);
        QImage before(8, 8, QImage::Format_RGB32);
        before.fill(Qt::magenta);
        e->setPicture(before);
        const QRectF place(e->left(), e->top(), e->width(), e->height());

        dialogs()->fileAnswers.enqueue(QString()); // Cancel
        click(button);
        QCOMPARE(dialogs()->asked.size(), 1); // no box after Cancel
        const ScriptedDialogs::Asked &asked = dialogs()->asked.first();
        QCOMPARE(asked.kind, QStringLiteral("file"));
        QCOMPARE(asked.owner, form());
        QCOMPARE(asked.file.mode, FileDialogRequest::Mode::Open);
        QCOMPARE(asked.file.title, title);
        QCOMPARE(asked.file.filter, filter);
        QCOMPARE(asked.file.folder, folder.isEmpty() ? QString() : AppPaths::file(folder));
        QCOMPARE(asked.file.fileName, QString());
        QCOMPARE(colourOf(e), QColor(Qt::magenta));
        QCOMPARE(QRectF(e->left(), e->top(), e->width(), e->height()), place);
        QVERIFY(form()->pickedPictures().isEmpty());
    }

    // Logos become 700 x 700 and the extra picture 1000 x 1000 whatever they were;
    // the signature and the stamp keep their size; the pick is recorded for Save.
    void pickedPictureAndSize_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("slot");
        QTest::addColumn<float>("size");
        QTest::addColumn<QString>("heightSlider");
        QTest::newRow("logo") << "lvButtons_H5"
                              << "logo" << int(PictureSlot::Logo) << 700.f << "HScroll3";
        QTest::newRow("logo 2") << "Command8"
                                << "Logo2" << int(PictureSlot::Logo2) << 700.f << "HScroll11";
        QTest::newRow("signature") << "Command5"
                                   << "Image5" << int(PictureSlot::Signature) << 0.f << "HScroll9";
        QTest::newRow("stamp") << "Command10"
                               << "ttd" << int(PictureSlot::Stamp) << 0.f << "HScroll14";
        QTest::newRow("extra") << "lvButtons_H8"
                               << "Image1" << int(PictureSlot::Extra) << 1000.f << "HScroll5";
    }
    void pickedPictureAndSize()
    {
        QFETCH(QString, button);
        QFETCH(QString, element);
        QFETCH(int, slot);
        QFETCH(float, size);
        QFETCH(QString, heightSlider);
        CardElement *e = ::element(element);
        e->setWidth(1234.5f);
        e->setHeight(567);
        const bool visible = e->visible();
        const QString path = writePicture(file(QStringLiteral("pilihan/gambar.png")), Qt::darkCyan);
        QVERIFY(!path.isEmpty());

        dialogs()->fileAnswers.enqueue(path);
        click(button);
        QVERIFY2(dialogs()->messageTexts().isEmpty(), qPrintable(dialogs()->messageTexts().join('|')));
        QCOMPARE(colourOf(e), QColor(Qt::darkCyan));
        QCOMPARE(e->width(), size > 0 ? size : 1234.5f);
        QCOMPARE(e->height(), size > 0 ? size : 567.f);
        QCOMPARE(e->visible(), visible); // the hidden extra picture stays hidden
        QCOMPARE(form()->findChild<QScrollBar *>(heightSlider)->value(), qRound(e->height()));
        QCOMPARE(form()->pickedPictures().picked(PictureSlot(slot))->path, path);
        QCOMPARE(form()->pickedPictures().picked(PictureSlot(slot))->bytes, fileBytes(path));

        // The next time the same button offers the file chosen last; the others do not.
        dialogs()->clear();
        click(button);
        click(button == QLatin1String("Command8") ? QStringLiteral("lvButtons_H5") : QStringLiteral("Command8"));
        QCOMPARE(dialogs()->asked.size(), 2);
        QCOMPARE(dialogs()->asked[0].file.fileName, path);
        QCOMPARE(dialogs()->asked[1].file.fileName, QString());
    }

    // A TIFF stored turned or mirrored, tagged to stand upright (LZW, tiled deflate, JPEG
    // inside, as scanners and editors write it), is shown upright as the element's picture.
    void taggedTiffPickedUpright_data() { fixtures::turned::addTaggedTiffRows(); }
    void taggedTiffPickedUpright()
    {
        QFETCH(int, kind);
        QFETCH(int, tag);
        const QImage upright = fixtures::turned::quarters(QSize(480, 640));
        const QString path = writeBytes(file(QStringLiteral("logo-%1.tif").arg(tag)),
                                        fixtures::turned::taggedTiff(upright, tag, fixtures::turned::TiffKind(kind)));
        QVERIFY(!path.isEmpty());
        dialogs()->fileAnswers.enqueue(path);
        click(QStringLiteral("lvButtons_H5"));
        QVERIFY2(dialogs()->messageTexts().isEmpty(), qPrintable(dialogs()->messageTexts().join('|')));
        const QString wrong = fixtures::turned::quartersMismatch(element(QStringLiteral("logo"))->picture(), upright);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // The signature's button fills the signature and the stamp's the stamp.
    void signatureAndStampNotSwapped()
    {
        dialogs()->fileAnswers.enqueue(writePicture(file(QStringLiteral("a.png")), Qt::red));
        click(QStringLiteral("Command5"));
        dialogs()->fileAnswers.enqueue(writePicture(file(QStringLiteral("b.png")), Qt::blue));
        click(QStringLiteral("Command10"));
        QCOMPARE(colourOf(&form()->Image5()), QColor(Qt::red));
        QCOMPARE(colourOf(&form()->ttd()), QColor(Qt::blue));
    }

    // A background of exactly the limit is taken; one byte more is refused with
    // the face's own warning and the old background stays.
    void backgroundLimit_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("face");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("warning");
        const QString front = QStringLiteral("Size File Background Tidak boleh lebih dari 1 MB ( 1000 KB )");
        const QString back = QStringLiteral("Size File Photo Tidak boleh lebih dari 1 MB (1000 KB)");
        QTest::newRow("front at the limit") << "Command6" << 1 << qint64(1002400) << "";
        QTest::newRow("front one over") << "Command6" << 1 << qint64(1002401) << front;
        QTest::newRow("front far over") << "Command6" << 1 << qint64(3000000) << front;
        QTest::newRow("back at the limit") << "Command7" << 2 << qint64(1002400) << "";
        QTest::newRow("back one over") << "Command7" << 2 << qint64(1002401) << back;
    }
    void backgroundLimit()
    {
        QFETCH(QString, button);
        QFETCH(int, face);
        QFETCH(qint64, bytes);
        QFETCH(QString, warning);
        CardElement &background = face == 1 ? form()->image4() : form()->image6();
        QImage old(8, 8, QImage::Format_RGB32);
        old.fill(Qt::gray);
        background.setPicture(old);
        const QString path = writePicture(file(QStringLiteral("background/besar.png")), Qt::darkGreen, bytes);
        QVERIFY(!path.isEmpty());
        QCOMPARE(QFileInfo(path).size(), bytes);

        const QString frontName = form()->frontBackgroundName, backName = form()->backBackgroundName;
        dialogs()->fileAnswers.enqueue(path);
        click(button);
        const PictureSlot slot = face == 1 ? PictureSlot::Background1 : PictureSlot::Background2;
        if (warning.isEmpty()) {
            QVERIFY(dialogs()->messages().isEmpty());
            QCOMPARE(colourOf(&background), QColor(Qt::darkGreen));
            QVERIFY(form()->pickedPictures().picked(slot));
            QCOMPARE(form()->pickedPictures().picked(slot)->path, path);
            QCOMPARE(form()->pickedPictures().picked(slot)->bytes, fileBytes(path));
        } else {
            QCOMPARE(dialogs()->messages().size(), 1);
            const MessageBoxRequest box = dialogs()->messages().first();
            QCOMPARE(box.text, warning);
            QCOMPARE(box.title, QStringLiteral("Velmora"));
            QCOMPARE(box.icon, MsgIcon::Exclamation);
            QCOMPARE(box.buttons, MsgButtons::OKOnly);
            QCOMPARE(colourOf(&background), QColor(Qt::gray));
            QVERIFY(!form()->pickedPictures().picked(slot));
        }
        // The stored names change only through Save.
        QCOMPARE(form()->frontBackgroundName, frontName);
        QCOMPARE(form()->backBackgroundName, backName);
    }

    // A file that is no readable picture, or one the picture check refuses, keeps the
    // element's picture and size, says why in the user's words (for the logos, signature,
    // stamp and extra picture as for the backgrounds), and is not recorded for Save.
    void refusedPictureKeepsTheOld_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("says");
        const QString unreadable = PicturePickers::notAPicture(QString());
        const QByteArray scans = fixtures::hostile::scanRepeatJpeg(QSize(4000, 4000), 5000);
        for (int i = 0; i < pickerSlots().size(); ++i) {
            const char *button = pickerSlots()[i].button;
            QTest::addRow("%s text", button) << i << "rusak.gif" << QByteArray("bukan gambar\n") << unreadable;
            QTest::addRow("%s empty", button) << i << "rusak.gif" << QByteArray() << unreadable;
            QTest::addRow("%s broken png", button)
                << i << "rusak.gif" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << unreadable;
            QTest::addRow("%s, GIF screen 5860 x 16764", button)
                << i << "besar.jpg" << TestFiles::gifWithScreen(5860, 16764)
                << "Gambar terlalu besar (5860 x 16764 titik) dan tidak dibuka, gambar tidak diganti:\n";
            QTest::addRow("%s, one AC scan 5000 times", button)
                << i << "besar.jpg" << scans
                << "Gambar tidak dibuka karena berkas JPEG ini membaca satu komponen warna dalam lebih dari 8 scan; "
                   "gambar tidak "
                   "diganti:\n";
        }
    }
    void refusedPictureKeepsTheOld()
    {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        const Slot &slot = pickerSlots()[row];
        CardElement *e = element(QLatin1String(slot.element));
        QImage old(8, 8, QImage::Format_RGB32);
        old.fill(Qt::magenta);
        e->setPicture(old);
        e->setWidth(1111);
        e->setHeight(2222);
        const QString path = writeBytes(file(name), content);
        QVERIFY(!path.isEmpty());

        dialogs()->fileAnswers.enqueue(path);
        const ProcessorTime::Span work;
        click(QLatin1String(slot.button));
        const qint64 spent = work.spent();
        QCOMPARE(dialogs()->messageTexts(), QStringList{says + path});
        QCOMPARE(dialogs()->messages().first().title, QString());
        QCOMPARE(colourOf(e), QColor(Qt::magenta));
        QCOMPARE(e->width(), 1111.f);
        QCOMPARE(e->height(), 2222.f);
        QVERIFY(!form()->pickedPictures().picked(slot.slot));
        QVERIFY2(spent < ProcessorTime::onePictureMs, qPrintable(QStringLiteral("%1 ms of processor time").arg(spent)));
    }

    // A background whose header asks for more than the caps is refused before anything is
    // decoded, whatever Qt's process-wide reader limit (raised here as the picture loader
    // once raised it when the designer opened): a clear message, and the old background stays.
    void backgroundOverTheCapsKeepsTheOld_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("front, GIF screen 4096 x 4096 named .jpg") << "Command6" << TestFiles::gifWithScreen(4096, 4096);
        QTest::newRow("back, GIF screen 8190 x 8190") << "Command7" << TestFiles::gifWithScreen(8190, 8190);
        QTest::newRow("front, GIF screen 5860 x 16764") << "Command6" << TestFiles::gifWithScreen(5860, 16764);
    }
    void backgroundOverTheCapsKeepsTheOld()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, bytes);
        const int limit = QImageReader::allocationLimit();
        const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
        QImageReader::setAllocationLimit(512);
        CardElement *e =
            element(button == QLatin1String("Command6") ? QStringLiteral("image4") : QStringLiteral("image6"));
        QImage old(8, 8, QImage::Format_RGB32);
        old.fill(Qt::magenta);
        e->setPicture(old);
        const QString path = writeBytes(file(QStringLiteral("besar.jpg")), bytes);
        QVERIFY(!path.isEmpty());

        dialogs()->fileAnswers.enqueue(path);
        click(button);
        QCOMPARE(dialogs()->messages().size(), 1);
        const QString text = dialogs()->messages().first().text;
        QVERIFY2(text.startsWith(QLatin1String("Gambar terlalu besar")) && text.contains(path), qPrintable(text));
        QCOMPARE(colourOf(e), QColor(Qt::magenta));
        QVERIFY(!form()->pickedPictures().picked(button == QLatin1String("Command6") ? PictureSlot::Background1
                                                                                     : PictureSlot::Background2));
    }

    // With the metafile helper missing from the program folder, metafiles cannot be drawn:
    // the window says once that the folder is incomplete and which file is missing.
    void missingMetafileHelperIsSaidOnce()
    {
        using imaging::standin::Metafile;
        using imaging::standin::MetafileHelper;
        const auto restore = qScopeGuard([] { MetafileHelper::setProgram({}); });
        const QString missing = file(QStringLiteral("bin/zelvano-metafile"));
        MetafileHelper::setProgram(missing);
        QImage red(10, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString path =
            writeBytes(file(QStringLiteral("logo.wmf")),
                       Metafile::placeableHeader(1440, 1440) + Metafile::wmfBodyWithImage(red, 1440, 1440));
        QVERIFY(!path.isEmpty());
        for (int round = 0; round < 2; ++round) {
            dialogs()->fileAnswers.enqueue(path);
            click(QStringLiteral("lvButtons_H5"));
        }
        QStringList told;
        for (const QString &text : dialogs()->messageTexts())
            if (text.contains(QLatin1String("tidak lengkap")))
                told << text;
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(missing), qPrintable(told.first()));
    }

    // Any other failure still shows its own text: a background that cannot be read.
    void failureIsShown()
    {
        const QString missing = file(QStringLiteral("background/hilang.jpg"));
        dialogs()->fileAnswers.enqueue(missing);
        click(QStringLiteral("Command6"));
        QCOMPARE(dialogs()->messages().size(), 1);
        const MessageBoxRequest box = dialogs()->messages().first();
        // Not the warning for a front background over the limit.
        const QString frontTooLarge =
            imaging::DoorTexts::overCap(imaging::PictureDoor::row(imaging::Door::FrontBackground), QString()).text;
        QVERIFY2(!box.text.isEmpty() && box.text != frontTooLarge, qPrintable(box.text));
        QCOMPARE(box.title, QString());
        QVERIFY(form()->image4().picture().isNull());
    }

    // With "&Simpan" the picked pictures and backgrounds come back at the next opening.
    void pickedPicturesSurviveSaveAndReopen()
    {
        const QList<std::pair<const char *, QColor>> picks{
            {"lvButtons_H5", Qt::red},     {"Command8", Qt::green},    {"Command5", Qt::blue},
            {"Command10", Qt::darkYellow}, {"lvButtons_H8", Qt::cyan}, {"Command6", Qt::darkRed},
            {"Command7", Qt::darkBlue},
        };
        int n = 0;
        for (const auto &[button, colour] : picks) {
            const QString path = writePicture(file(QStringLiteral("pilihan/%1.png").arg(++n)), colour);
            QVERIFY(!path.isEmpty());
            dialogs()->fileAnswers.enqueue(path);
            click(QLatin1String(button));
        }
        QVERIFY(dialogs()->messages().isEmpty());
        click(QStringLiteral("Command3"));
        QCOMPARE(dialogs()->messages().size(), 1);
        QCOMPARE(dialogs()->messages().first().icon, MsgIcon::Information);

        DesignerFixture::closeDesigner();
        QVERIFY(!isLoaded<Form12>());
        QVERIFY(form() && DesignerFixture::waitForPictures());
        for (int i = 0; i < picks.size(); ++i)
            QCOMPARE(colourOf(element(QLatin1String(pickerSlots()[i].element))), picks[i].second);
        QCOMPARE(form()->logo().width(), 700.f);
        QCOMPARE(form()->Logo2().height(), 700.f);
        QCOMPARE(form()->Image1().width(), 1000.f);
        QCOMPARE(form()->frontBackgroundName, QStringLiteral("6.png"));
        QCOMPARE(form()->backBackgroundName, QStringLiteral("7.png"));
        QVERIFY(form()->pickedPictures().isEmpty());
    }

    // Save stores the file as it was checked at the pick: a picked file replaced
    // afterwards (by 3.2 MB of text, or by another picture) never reaches the images folder.
    void saveStoresTheBytesCheckedAtThePick_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("replacement");
        QImage other(50, 50, QImage::Format_RGB32);
        other.fill(Qt::yellow);
        QByteArray otherPng;
        QBuffer buffer(&otherPng);
        buffer.open(QIODevice::WriteOnly);
        other.save(&buffer, "PNG");
        for (int i = 0; i < pickerSlots().size(); ++i) {
            QTest::addRow("%s, text after the pick", pickerSlots()[i].button) << i << QByteArray(3200000, 'x');
            QTest::addRow("%s, other picture after the pick", pickerSlots()[i].button) << i << otherPng;
        }
    }
    void saveStoresTheBytesCheckedAtThePick()
    {
        QFETCH(int, row);
        QFETCH(QByteArray, replacement);
        const Slot &slot = pickerSlots()[row];
        const QString path = writePicture(file(QStringLiteral("pilihan/tukar.jpg")), Qt::darkMagenta);
        QVERIFY(!path.isEmpty());
        const QByteArray checked = fileBytes(path);
        dialogs()->fileAnswers.enqueue(path);
        click(QLatin1String(slot.button));
        QVERIFY(dialogs()->messages().isEmpty());
        QVERIFY(writeBytes(path, replacement) == path);

        click(QStringLiteral("Command3"));
        QCOMPARE(dialogs()->messageTexts(), QStringList{QStringLiteral("Pengaturan kartu telah disimpan.")});
        const QString name = CardPictures::fixedFileName(slot.slot).isEmpty() ? QStringLiteral("tukar.jpg")
                                                                              : CardPictures::fixedFileName(slot.slot);
        QCOMPARE(fileBytes(AppPaths::imagesFolder() + QLatin1Char('/') + name), checked);
    }
};

ZELVANO_TEST_MAIN(tst_Pickers)
#include "tst_pickers.moc"
