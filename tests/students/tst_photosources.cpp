/*
 * Drives the student entry form through each way its photo box gets a picture: Add Foto from a
 * file, Paste from the clipboard, and a student's stored photo. It also covers the webcam menu and
 * the Cetak print button. Each test builds a StudentFixture, queues answers for the fake dialogs,
 * presses a widget by its object name, waits on workDone(), and then checks the recorded messages,
 * the photo box and the files in the fixture folder. Where a test must look at the form in the
 * middle of a read, a closed WorkerGate holds the read back until open() is called. The cleanup
 * slot resets the form, the print service and the webcam opener so that no test sees another's
 * state.
 */
#include "Fixtures.h"
#include "HostileFixtures.h"
#include "ProcessorTime.h"
#include "StudentFixture.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "WindowProbe.h"
#include "WorkerGate.h"

#include "students/AlphaImgCtl.h"
#include "students/MemoryPrintList.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#include <sys/stat.h>

namespace {
// Finds a QAction on the entry form by its object name and fires it, as a menu click would. The
// name must match an action that exists, because the pointer from findChild is used without a
// check.
void trigger(const char *action)
{
    form()->findChild<QAction *>(QLatin1String(action))->trigger();
}

// A JPEG file of one colour, padded with trailing bytes to exactly `size` bytes.
bool writeJpegOfSize(const QString &path, const QColor &color, qint64 size)
{
    // Encodes a 30 x 40 picture into memory first, so its byte count is known before any padding
    // is added.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Returns false and writes no file when encoding fails or when the JPEG alone is already
    // longer than the size asked for.
    if (!StudentFixture::solidImage(color, 30, 40).save(&buffer, "JPEG", 90) || bytes.size() > size)
        return false;
    // Pads with zero bytes up to the exact size. For example, asked for 5000 bytes with an
    // encoding of N bytes, 5000 - N zeros follow the picture. The tests rely on the padded file
    // still reading as the solid colour.
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    QFile f(path);
    // True only when the file opens and every one of the size bytes is written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == size;
}

// Records what the print-setup dialog would print from.
class FakePrintList : public MemoryPrintList
{
public:
    // Copies the queue's students at the moment the print-setup dialog would open, so a test can
    // see what would have been printed even after the queue is emptied again. Each call appends
    // one list.
    void showPrintSetup(QWidget *owner) override
    {
        seenAtSetup.append(queue().students());
        this->owner = owner;
    }
    QList<QList<Student>> seenAtSetup;
    // The widget the dialog was asked to open over; it stays nullptr until showPrintSetup runs.
    QWidget *owner = nullptr;
};

// Keeps a reference before ownership moves to the print service. The reference is usable only
// while the service holds this object, which ends when cleanup installs nullptr.
FakePrintList &installFakePrintList()
{
    auto fake = std::make_unique<FakePrintList>();
    FakePrintList &ref = *fake;
    PrintListService::install(std::move(fake));
    return ref;
}

} // namespace

class tst_photosources : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls cleanup after every test function. It closes the entry form, removes any fake
    // print list and clears the local webcam opener, so the next test starts without them.
    void cleanup()
    {
        StudentFixture::closeEntryForm();
        PrintListService::install(nullptr);
        frmAggota::setLocalWebcamOpener({});
    }

    // The two rows sit one byte apart, so the limit is pinned exactly: 302400 bytes is taken and
    // 302401 bytes is refused.
    void addFotoSizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("taken");
        QTest::newRow("302400 bytes") << qint64(302400) << true;
        QTest::newRow("302401 bytes") << qint64(302401) << false;
    }

    void addFotoSizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, taken);
        StudentFixture fx;
        const QString file = fx.folder.file(QStringLiteral("chosen.jpg"));
        QVERIFY(writeJpegOfSize(file, Qt::green, size));
        // Queues the file as the answer to the next file dialog, then presses Add Foto. The
        // picture checks run only after workDone() passes.
        fx.dialogs->fileAnswers.enqueue(file);
        click("cmdfoto");
        QVERIFY(workDone());

        // The request the form made is checked as well: an Open dialog titled "Open" whose filter
        // lists both *.jpg and *.png.
        QCOMPARE(fx.dialogs->asked.first().kind, QStringLiteral("file"));
        const FileDialogRequest request = fx.dialogs->asked.first().file;
        QCOMPARE(request.mode, FileDialogRequest::Mode::Open);
        QCOMPARE(request.title, QStringLiteral("Open"));
        QVERIFY(request.filter.contains(QLatin1String("*.jpg")) && request.filter.contains(QLatin1String("*.png")));

        AlphaImgCtl *box = form()->image1();
        // When the file is taken, no message appears and the green picture shows with display()
        // set and no placeholder. When it is refused, one exclamation message gives the size rule
        // and the box keeps its placeholder.
        if (taken) {
            QVERIFY(fx.dialogs->messages().isEmpty());
            QVERIFY(StudentFixture::looksLike(box->picture(), Qt::green));
            QVERIFY(box->display());
            QVERIFY(!box->isPlaceholder());
        } else {
            QCOMPARE(fx.dialogs->messageTexts(),
                     QStringList{QStringLiteral("Size File Photo Tidak boleh lebih dari 300kb")});
            QCOMPARE(fx.dialogs->messages().first().title, QStringLiteral("Velmora"));
            QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::Exclamation);
            QVERIFY(box->isPlaceholder());
            QVERIFY(StudentFixture::looksLike(box->picture(), StudentFixture::placeholderColor));
        }
    }

    // A name typed in the dialog that its filter does not list is what the clerk chose: read
    // through the photo door like any other.
    void addFotoReadsANameItsFilterDoesNotShow_data()
    {
        // TIFF and BMP pictures are saved under names whose extension the dialog's filter does not
        // list. A green 60 x 80 picture must still arrive without any message.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("scan.tif") << "scan.tif" << QByteArray("TIFF");
        QTest::newRow("scan.bmp") << "scan.bmp" << QByteArray("BMP");
    }

    void addFotoReadsANameItsFilterDoesNotShow()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        StudentFixture fx;
        const QString file = fx.folder.file(name);
        QVERIFY(StudentFixture::solidImage(Qt::green, 60, 80).save(file, format.constData()));
        fx.dialogs->fileAnswers.enqueue(file);
        click("cmdfoto");
        QVERIFY(workDone());
        // If a message did appear, the failure output shows all message texts joined by '|', so
        // the reason for the refusal can be seen.
        QVERIFY2(fx.dialogs->messages().isEmpty(), qPrintable(fx.dialogs->messageTexts().join('|')));
        // section('.', -1) takes the text after the last dot, for example "tif" from "scan.tif".
        // The filter must not contain it, which proves the row really tests an unlisted name.
        QVERIFY(!fx.dialogs->asked.first().file.filter.contains(name.section('.', -1)));
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::green));
        QVERIFY(!form()->image1()->isPlaceholder());
    }

    void addFotoCancelledOrUnreadable_data()
    {
        // An empty answer stands for a cancelled dialog and must raise no message. A text file
        // named .jpg and a name that does not exist must each raise exactly one message.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("failure");
        QTest::newRow("cancelled") << "" << false;
        QTest::newRow("not a picture") << "bad.jpg" << true;
        QTest::newRow("missing") << "missing.png" << true;
    }

    void addFotoCancelledOrUnreadable()
    {
        QFETCH(QString, answer);
        QFETCH(bool, failure);
        StudentFixture fx;
        QFile bad(fx.folder.file(QStringLiteral("bad.jpg")));
        // bad.jpg is written in every row, although only the "not a picture" row picks it.
        QVERIFY(bad.open(QIODevice::WriteOnly) && bad.write("not a picture") > 0);
        bad.close();
        // A blue picture goes into the box first, so that each row can prove the box kept it.
        form()->takePicture(StudentFixture::solidImage(Qt::blue, 20, 20));
        // The empty answer is queued as it is rather than joined to the folder path, since a
        // joined path would no longer be empty.
        fx.dialogs->fileAnswers.enqueue(answer.isEmpty() ? answer : fx.folder.file(answer));
        click("cmdfoto");
        QVERIFY(workDone());
        QCOMPARE(fx.dialogs->messages().size(), failure ? 1 : 0);
        if (failure) {
            // A failure message has no icon and no title. Its text contains the chosen bare name,
            // such as "missing.png".
            QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::None);
            QVERIFY(fx.dialogs->messages().first().title.isEmpty());
            QVERIFY(fx.dialogs->messages().first().text.contains(answer));
        }
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::blue));
    }

    // A name chosen with Add Foto that is no file to read: told by its cause, in Indonesian,
    // naming it; the photo box keeps its picture.
    void addFotoSaysWhyItIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("a pipe") << "fifo"
                                << "Bukan file biasa (pipa, perangkat atau soket)";
        QTest::newRow("a folder") << "folder"
                                  << "Bukan file biasa (folder)";
    }

    void addFotoSaysWhyItIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        StudentFixture fx;
        const QString chosen = fx.folder.file(QStringLiteral("foto.jpg"));
        // mkfifo from sys/stat.h makes a named pipe at mode 0644, and mkpath makes a folder.
        // Either way the chosen name ends in .jpg but is no regular file.
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(chosen).constData(), 0644), 0);
        else
            QVERIFY(QDir().mkpath(chosen));
        form()->takePicture(StudentFixture::solidImage(Qt::blue, 20, 20));
        fx.dialogs->fileAnswers.enqueue(chosen);
        click("cmdfoto");
        QVERIFY(workDone());
        QCOMPARE(fx.dialogs->messages().size(), 1);
        const QString said = fx.dialogs->messages().first().text;
        // The message must carry both the cause text for that kind and the full chosen path.
        QVERIFY2(said.contains(cause) && said.contains(chosen), qPrintable(said));
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::blue));
    }

    void addFotoRefusesADamagedPicture_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("JPEG cut short") << QByteArray("JPEG");
        QTest::newRow("bitmap cut short") << QByteArray("BMP");
    }

    void addFotoRefusesADamagedPicture()
    {
        QFETCH(QByteArray, format);
        StudentFixture fx;
        // The pixel values depend on x and y, so the picture is not a single colour. For example,
        // pixel (10, 0) is qRgb(90, 0, 10).
        QImage busy(120, 90, QImage::Format_RGB32);
        for (int y = 0; y < busy.height(); ++y)
            for (int x = 0; x < busy.width(); ++x)
                busy.setPixel(x, y, qRgb((x * 9) % 256, (y * 3) % 256, (x + y) % 256));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(busy.save(&buffer, format.constData(), 90));
        // Both formats are written under the same .jpg name, so the refusal cannot rest on the
        // extension.
        const QString file = fx.folder.file(QStringLiteral("cut.jpg"));
        QFile cut(file);
        // Only the first half of the encoded bytes reaches the file; for an encoding of 40000
        // bytes, 20000 would be written.
        QVERIFY(cut.open(QIODevice::WriteOnly) && cut.write(bytes.left(bytes.size() / 2)) > 0);
        cut.close();

        form()->takePicture(StudentFixture::solidImage(Qt::blue, 20, 20));
        fx.dialogs->fileAnswers.enqueue(file);
        click("cmdfoto");
        QVERIFY(workDone());
        QCOMPARE(fx.dialogs->messages().size(), 1);
        QVERIFY2(fx.dialogs->messages().first().text.startsWith(QLatin1String("Gambar rusak atau tidak lengkap")),
                 qPrintable(fx.dialogs->messages().first().text));
        QVERIFY(fx.dialogs->messages().first().text.contains(QLatin1String("cut.jpg")));
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::blue));

        // Saving afterwards shows the refused file left nothing behind: the photo stored for NIS
        // 3001 is the blue picture the box kept.
        edit("TextNis")->setText(QStringLiteral("3001"));
        edit("Textnama")->setText(QStringLiteral("Baru"));
        click("Cmdsimpan");
        QVERIFY(StudentFixture::looksLike(QImage(fx.folder.file(QStringLiteral("photos/3001.jpg"))), Qt::blue));
    }

    // A picture whose header asks for more than the caps is refused before anything is
    // decoded, whatever Qt's process-wide reader limit (raised here as the picture loader
    // once raised it): a clear message, and the photo box keeps its picture.
    void addFotoRefusesAPictureOverTheCaps_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("GIF screen 4096 x 4096 named .jpg") << TestFiles::gifWithScreen(4096, 4096);
        QTest::newRow("GIF screen 8190 x 8190") << TestFiles::gifWithScreen(8190, 8190);
        QTest::newRow("GIF screen 5860 x 16764") << TestFiles::gifWithScreen(5860, 16764);
    }

    void addFotoRefusesAPictureOverTheCaps()
    {
        QFETCH(QByteArray, bytes);
        // allocationLimit is process-wide, so the old value is saved. The scope guard puts it back
        // however the test ends, including when a failed check returns early.
        const int limit = QImageReader::allocationLimit();
        const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
        // The limit is in megabytes. At four bytes a pixel, 8190 x 8190 needs about 268 MB, which
        // is under 512. So a refusal here must come from the program's own caps and not from Qt's
        // reader.
        QImageReader::setAllocationLimit(512);
        StudentFixture fx;
        // Every row is written to the same .jpg name, whatever format its bytes really hold.
        const QString file = fx.folder.file(QStringLiteral("besar.jpg"));
        TestFiles::write(file, bytes);
        form()->takePicture(StudentFixture::solidImage(Qt::blue, 20, 20));
        fx.dialogs->fileAnswers.enqueue(file);
        click("cmdfoto");
        QVERIFY(workDone());
        QCOMPARE(fx.dialogs->messages().size(), 1);
        const QString text = fx.dialogs->messages().first().text;
        QVERIFY2(text.startsWith(QLatin1String("Gambar terlalu besar")) && text.contains(QLatin1String("besar.jpg")),
                 qPrintable(text));
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::blue));
    }

    // Files within every size cap that ask the decoder for seconds of work: refused at once,
    // saying why, and the photo box keeps its picture.
    void addFotoRefusesWorkNoWellMadeFileAsks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        using namespace fixtures::hostile;
        // Both rows are 4000 x 4000 JPEGs that repeat one scan 500 or 5000 times, far past the 8
        // scans the expected message names.
        QTest::newRow("JPEG, one AC scan 5000 times")
            << scanRepeatJpeg(QSize(4000, 4000), 5000)
            << "Gambar tidak dibuka karena berkas JPEG ini membaca satu komponen warna dalam "
               "lebih dari 8 scan; gambar tidak diganti:";
        QTest::newRow("JPEG, one AC scan 500 times")
            << scanRepeatJpeg(QSize(4000, 4000), 500)
            << "Gambar tidak dibuka karena berkas JPEG ini membaca satu komponen warna dalam "
               "lebih dari 8 scan; gambar tidak diganti:";
    }

    void addFotoRefusesWorkNoWellMadeFileAsks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        // Each file must stay within 300 x 1024 = 307200 bytes, so the refusal cannot be blamed on
        // the file's size.
        QVERIFY(bytes.size() <= 300 * 1024);
        StudentFixture fx;
        const QString file = fx.folder.file(QStringLiteral("kerja.jpg"));
        TestFiles::write(file, bytes);
        form()->takePicture(StudentFixture::solidImage(Qt::blue, 20, 20));
        fx.dialogs->fileAnswers.enqueue(file);
        // The span is taken around the click and the wait, so the processor time spent on the
        // refused read can be bounded.
        const ProcessorTime::Span work;
        click("cmdfoto");
        QVERIFY(workDone());
        const qint64 spent = work.spent();
        QCOMPARE(fx.dialogs->messages().size(), 1);
        const QString text = fx.dialogs->messages().first().text;
        QVERIFY2(text.startsWith(says) && text.contains(QLatin1String("kerja.jpg")), qPrintable(text));
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::blue));
        // Decoded, each would cost seconds; refused, within what one picture may cost.
        QVERIFY2(spent < ProcessorTime::onePictureMs, qPrintable(QStringLiteral("%1 ms of processor time").arg(spent)));
    }

    // Paste takes the encoded bytes the clipboard offers through the same check as Add Foto;
    // nothing is decoded before the check, and a refusal keeps the photo.
    void pasteChecksTheOfferBeforeDecoding_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        // Each expected message is matched with startsWith. For the GIF it includes the measured
        // 5860 x 16764 size and the clipboard as the source.
        QTest::newRow("wide-screen GIF as image/gif") << "image/gif" << TestFiles::gifWithScreen(5860, 16764)
                                                      << "Gambar terlalu besar (5860 x 16764 titik) dan tidak dibuka, "
                                                         "gambar tidak diganti:\ngambar dari clipboard";
        QTest::newRow("scan-repeat JPEG as image/jpeg")
            << "image/jpeg" << fixtures::hostile::scanRepeatJpeg(QSize(4000, 4000), 5000)
            << "Gambar tidak dibuka karena berkas JPEG ini membaca satu komponen warna dalam lebih dari 8 scan";
        // An SVG offered under its own MIME type must be refused as not a known picture.
        QTest::newRow("SVG as image/svg+xml")
            << "image/svg+xml"
            << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' "
                          "height='10'/></svg>")
            << "Gambar tidak dapat dibaca: gambar dari clipboard (bukan gambar yang dikenal)";
    }

    void pasteChecksTheOfferBeforeDecoding()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        StudentFixture fx;
        form()->takePicture(StudentFixture::solidImage(Qt::blue, 20, 20));
        // The clipboard takes ownership of the QMimeData given to setMimeData, so the test does
        // not delete it.
        auto *offer = new QMimeData;
        offer->setData(format, bytes);
        QApplication::clipboard()->setMimeData(offer);
        const ProcessorTime::Span work;
        // lvButtons_H1 is the button these tests press to paste.
        click("lvButtons_H1");
        QVERIFY(workDone());
        const qint64 spent = work.spent();
        QCOMPARE(fx.dialogs->messages().size(), 1);
        const QString text = fx.dialogs->messages().first().text;
        QVERIFY2(text.startsWith(says), qPrintable(text));
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::blue));
        // A refused paste must not leave the temp.jpg scratch file behind.
        QVERIFY(!QFileInfo::exists(fx.folder.file(QStringLiteral("temp.jpg"))));
        // A refusal from the clipboard must cost less than 500 ms of processor time.
        QVERIFY2(spent < 500, qPrintable(QStringLiteral("%1 ms of processor time").arg(spent)));
    }

    // Pixels offered only as pixels (as this program itself offers a picture) are already held,
    // whatever their size: they come to the photo box at a stored photo's size, the two halves
    // where they were, however many pixels and however long a side.
    void pastePixelsOnlyComeAtTheStoredSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("13 MP, over what a picture is decoded at") << QSize(4200, 3100);
        QTest::newRow("a panorama of 33000 x 400, a side over 32768") << QSize(33000, 400);
    }

    void pastePixelsOnlyComeAtTheStoredSize()
    {
        QFETCH(QSize, size);
        StudentFixture fx;
        QImage pixels(size, QImage::Format_RGB32);
        pixels.fill(Qt::green);
        // Writes the raw 32-bit pixels of the right half of each row in yellow. For a width of
        // 33000, pixels from 16500 onward are yellow.
        for (int y = 0; y < size.height(); ++y)
            std::fill_n(reinterpret_cast<QRgb *>(pixels.scanLine(y)) + size.width() / 2, size.width() / 2,
                        qRgb(255, 255, 0));
        QApplication::clipboard()->setImage(pixels);
        // Drops the test's own copy, so only the clipboard still holds the pixels.
        pixels = QImage();
        click("lvButtons_H1");
        QVERIFY(workDone());
        QVERIFY2(fx.dialogs->messages().isEmpty(), qPrintable(fx.dialogs->messageTexts().join(QLatin1Char('\n'))));
        const QImage box = form()->image1()->picture();
        // The box gets the size scaled to fit 1011 x 1011 with its ratio kept. 4200 x 3100 comes
        // to 1011 x 746 (3100 x 1011 / 4200 = 746.2, cut to 746), and 33000 x 400 comes to 1011 x
        // 12.
        QCOMPARE(box.size(), size.scaled(1011, 1011, Qt::KeepAspectRatio));
        const int middle = box.height() / 2;
        // A pixel at a quarter of the width and one at three quarters, both on the middle row,
        // prove the two halves kept their places.
        QCOMPARE(box.pixelColor(box.width() / 4, middle), QColor(Qt::green));
        QCOMPARE(box.pixelColor(box.width() * 3 / 4, middle), QColor(Qt::yellow));
        // The scratch file is read with a BMP format hint despite its .jpg name, and must be the
        // same size as the box.
        QCOMPARE(QImageReader(fx.folder.file(QStringLiteral("temp.jpg")), "bmp").size(), box.size());
    }

    // Of the encodings offered, PNG is taken first, then JPEG, GIF and BMP.
    void pasteTakesTheBestEncodingOffered()
    {
        StudentFixture fx;
        // Encodes a 30 x 20 solid picture in the given format; the colour marks which encoding was
        // taken.
        auto encoded = [](const QColor &colour, const char *format) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            StudentFixture::solidImage(colour, 30, 20).save(&buffer, format);
            return bytes;
        };
        // BMP, JPEG and PNG are all offered in one QMimeData, in that order, so a green box shows
        // PNG won regardless of insertion order.
        auto *offer = new QMimeData;
        offer->setData(QStringLiteral("image/bmp"), encoded(Qt::red, "BMP"));
        offer->setData(QStringLiteral("image/jpeg"), encoded(Qt::yellow, "JPEG"));
        offer->setData(QStringLiteral("image/png"), encoded(Qt::green, "PNG"));
        QApplication::clipboard()->setMimeData(offer);
        click("lvButtons_H1");
        QVERIFY(workDone());
        QVERIFY(fx.dialogs->messages().isEmpty());
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::green));

        // With PNG gone, the yellow JPEG must be chosen over the red BMP.
        auto *second = new QMimeData;
        second->setData(QStringLiteral("image/bmp"), encoded(Qt::red, "BMP"));
        second->setData(QStringLiteral("image/jpeg"), encoded(Qt::yellow, "JPEG"));
        QApplication::clipboard()->setMimeData(second);
        click("lvButtons_H1");
        QVERIFY(workDone());
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::yellow));
        // The scratch file holds the chosen picture at its own 30 x 20 size.
        QCOMPARE(QImage(fx.folder.file(QStringLiteral("temp.jpg"))).size(), QSize(30, 20));
    }

    // After a successful pick, the next Add Foto dialog opens with that file already named. After
    // a Simpan it opens with no name.
    void addFotoRemembersTheFileUntilASave()
    {
        StudentFixture fx;
        const QString file = fx.folder.file(QStringLiteral("chosen.jpg"));
        QVERIFY(writeJpegOfSize(file, Qt::green, 5000));
        fx.dialogs->fileAnswers.enqueue(file);
        click("cmdfoto");
        QVERIFY(workDone());
        // No answer is queued for this second dialog, so it acts as cancelled.
        click("cmdfoto"); // cancelled
        // The first request carried no file name; the second named the file that was picked.
        QCOMPARE(fx.dialogs->asked.at(0).file.fileName, QString());
        QCOMPARE(fx.dialogs->asked.at(1).file.fileName, file);

        fx.dialogs->fileAnswers.enqueue(file);
        click("cmdfoto");
        QVERIFY(workDone());
        edit("TextNis")->setText(QStringLiteral("3001"));
        edit("Textnama")->setText(QStringLiteral("Baru"));
        click("Cmdsimpan");
        QVERIFY(StudentFixture::looksLike(QImage(fx.folder.file(QStringLiteral("photos/3001.jpg"))), Qt::green));
        // clear() empties the recorded requests, so first() below is the dialog opened after the
        // save.
        fx.dialogs->clear();
        click("cmdfoto");
        QCOMPARE(fx.dialogs->asked.first().file.fileName, QString());
    }

    // Tambah, pressed between the pick and Simpan, drops the picked picture, so the photo stored
    // for 3001 is the placeholder.
    void pictureDroppedBeforeSaveNeverReachesThePhoto()
    {
        StudentFixture fx;
        const QString file = fx.folder.file(QStringLiteral("chosen.jpg"));
        QVERIFY(writeJpegOfSize(file, Qt::green, 5000));
        fx.dialogs->fileAnswers.enqueue(file);
        click("cmdfoto");
        QVERIFY(workDone());
        click("Cmdtambah");
        edit("TextNis")->setText(QStringLiteral("3001"));
        edit("Textnama")->setText(QStringLiteral("Baru"));
        click("Cmdsimpan");
        QVERIFY(StudentFixture::looksLike(QImage(fx.folder.file(QStringLiteral("photos/3001.jpg"))),
                                          StudentFixture::placeholderColor));
    }

    void pasteGoesThroughTheScratchFile()
    {
        StudentFixture fx;
        const QString scratch = fx.folder.file(QStringLiteral("temp.jpg"));
        QApplication::clipboard()->setImage(StudentFixture::solidImage(Qt::yellow, 33, 44));
        click("lvButtons_H1");
        QVERIFY(workDone());
        QCOMPARE(form()->image1()->picture().size(), QSize(33, 44));
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::yellow));
        // A pasted picture shows with display() false, unlike a picture picked with Add Foto.
        QVERIFY(!form()->image1()->display());
        QCOMPARE(QImage(scratch).size(), QSize(33, 44));

        QApplication::clipboard()->setImage(StudentFixture::solidImage(Qt::cyan, 20, 10));
        click("lvButtons_H1");
        QVERIFY(workDone());
        QCOMPARE(QImage(scratch).size(), QSize(20, 10)); // every paste replaces it

        edit("TextNis")->setText(QStringLiteral("3001"));
        edit("Textnama")->setText(QStringLiteral("Baru"));
        click("Cmdsimpan");
        // The stored photo comes from the latest paste, cyan, and the save reports "Data Sudah
        // Tersimpan".
        QVERIFY(StudentFixture::looksLike(QImage(fx.folder.file(QStringLiteral("photos/3001.jpg"))), Qt::cyan));
        QVERIFY(fx.dialogs->messageTexts().contains(QStringLiteral("Data Sudah Tersimpan")));
    }

    // A photo another program offers as a 2000 x 2000 PNG is decoded once, given to the photo
    // box at the size a stored photo has, and written to the scratch file as that very picture;
    // nothing reads the scratch file back (which once cost seconds through a 12 MB bitmap).
    void pasteDecodesOnceAtTheStoredSize()
    {
        StudentFixture fx;
        const QString scratch = fx.folder.file(QStringLiteral("temp.jpg"));
        auto *offer = new QMimeData;
        const QByteArray png = fixtures::madeAtBuild("photo-like-2000x2000.png");
        // A missing build-time fixture fails here rather than as a confusing check further on.
        QVERIFY(!png.isEmpty());
        offer->setData(QStringLiteral("image/png"), png);
        QApplication::clipboard()->setMimeData(offer);
        const ProcessorTime::Span work;
        click("lvButtons_H1");
        QVERIFY(workDone());
        const qint64 spent = work.spent();
        QVERIFY(fx.dialogs->messages().isEmpty());
        // 2000 x 2000 scaled to fit 1011 x 1011 stays square at 1011 x 1011, both in the box and
        // in the scratch file read as BMP.
        QCOMPARE(form()->image1()->picture().size(), QSize(1011, 1011));
        QCOMPARE(QImageReader(scratch, "bmp").size(), QSize(1011, 1011));
        QVERIFY2(spent < ProcessorTime::onePictureMs, qPrintable(QStringLiteral("%1 ms of processor time").arg(spent)));
    }

    // Every road by which the photo box gets a picture from a file or the clipboard reads it on
    // a worker thread: right after the step the box still shows what it showed, the busy cursor
    // shows and the form answers; then the right picture comes, and the cursor goes. The paste
    // is what a photo viewer puts on the clipboard for a phone's photo or a 5K wallpaper: a PNG
    // of 5120 x 2880 with a photo's grain, kept at a stored photo's size.
    void photoBoxReadsOffTheWindowsThread_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("Paste, a viewer's 5120 x 2880 PNG") << "paste";
        QTest::newRow("Add Foto") << "file";
        QTest::newRow("a student's photo, opened from the student list") << "student";
    }

    void photoBoxReadsOffTheWindowsThread()
    {
        QFETCH(QString, road);
        StudentFixture fx;
        const QString chosen = fx.folder.file(QStringLiteral("chosen.jpg"));
        QVERIFY(writeJpegOfSize(chosen, Qt::green, 5000));
        // The student road reads photos/1001.jpg, and the file road reads chosen.jpg. Both are
        // green, so either arriving is easy to tell from the blue picture.
        QVERIFY(fx.writePhoto(QStringLiteral("1001.jpg"), Qt::green));
        form()->takePicture(StudentFixture::solidImage(Qt::blue, 20, 20));
        AlphaImgCtl *box = form()->image1();
        // On the student road the box must show the placeholder until the photo arrives; on the
        // other two roads it must keep the blue picture.
        const QColor before = road == QLatin1String("student") ? StudentFixture::placeholderColor : QColor(Qt::blue);

        WorkerGate gate;
        // The read started below is held behind the closed gate until gate.open(), so the form can
        // be checked while the read is still under way.
        QVERIFY(gate.closed());
        if (road == QLatin1String("paste")) {
            auto *offer = new QMimeData;
            offer->setData(QStringLiteral("image/png"), fixtures::madeAtBuild("photo-like-5120x2880.png"));
            QVERIFY(!offer->data(QStringLiteral("image/png")).isEmpty());
            QApplication::clipboard()->setMimeData(offer);
            click("lvButtons_H1");
        } else if (road == QLatin1String("file")) {
            fx.dialogs->fileAnswers.enqueue(chosen);
            click("cmdfoto");
        } else {
            Student student;
            student.setValue(QStringLiteral("NIS"), QStringLiteral("1001"));
            form()->showStudent(student);
        }
        // These checks run as soon as the step returns and before the gate opens. The busy cursor
        // must be set as the override cursor.
        QVERIFY2(StudentFixture::looksLike(box->picture(), before), "the picture was taken before the step returned");
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        WindowProbe probe(1);
        probe.start();
        // The test waits until the probe has counted at least three answers, showing the window
        // still responds during the held read.
        ZWAIT_VERIFY(probe.answers() >= 3);
        QVERIFY(StudentFixture::looksLike(box->picture(), before));

        gate.open();
        QVERIFY(workDone());
        QVERIFY2(fx.dialogs->messages().isEmpty(), qPrintable(fx.dialogs->messageTexts().join(QLatin1Char('\n'))));
        QVERIFY(!box->isPlaceholder());
        if (road == QLatin1String("paste")) {
            // 5120 x 2880 fits 1011 x 1011 as 1011 x 568 (2880 x 1011 / 5120 = 568.69, cut to
            // 568).
            const QSize stored = QSize(5120, 2880).scaled(1011, 1011, Qt::KeepAspectRatio);
            QCOMPARE(box->picture().size(), stored);
            QVERIFY(!StudentFixture::looksLike(box->picture(), Qt::blue));
            QCOMPARE(QImageReader(fx.folder.file(QStringLiteral("temp.jpg")), "bmp").size(), stored);
        } else {
            QVERIFY(StudentFixture::looksLike(box->picture(), Qt::green));
            // For Add Foto, sourceFile() is the picked path; for a student, it is the photo named
            // by the NIS under photos/.
            QCOMPARE(box->sourceFile(),
                     road == QLatin1String("file") ? chosen : fx.folder.file(QStringLiteral("photos/1001.jpg")));
            QVERIFY(box->display());
        }
    }

    // What the clerk can do while a picture is read: the picture under way is dropped by a later
    // one, Tambah, another student or the form's closing, with nothing written; Simpan waits for
    // it and saves with it, or saves nothing when it cannot be read.
    void meanwhileWhileAPictureIsRead_data()
    {
        // meanwhile names the step taken while the first read is held. picture names that first
        // read: a green paste, a green file pick, or a damaged file.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("picture"); // pasted, or picked with Add Foto ("file:")
        QTest::newRow("a second paste wins") << "paste yellow"
                                             << "green";
        QTest::newRow("Add Foto after a paste wins") << "pick yellow"
                                                     << "green";
        QTest::newRow("Tambah drops it") << "Tambah"
                                         << "green";
        QTest::newRow("another student opened drops it") << "student"
                                                         << "green";
        QTest::newRow("closing the form drops it") << "close"
                                                   << "green";
        QTest::newRow("Simpan waits for the pasted photo") << "Simpan"
                                                           << "green";
        QTest::newRow("Simpan waits for the picked photo") << "Simpan"
                                                           << "file:green";
        QTest::newRow("Simpan waits, the picture is refused") << "Simpan"
                                                              << "file:damaged";
    }

    void meanwhileWhileAPictureIsRead()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, picture);
        StudentFixture fx;
        const QString chosen = fx.folder.file(QStringLiteral("chosen.jpg"));
        // The damaged case writes only the first half of a 300 x 200 JPEG, so the read can only
        // fail, and it fails after Simpan has been pressed.
        if (picture == QLatin1String("file:damaged")) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(StudentFixture::solidImage(Qt::green, 300, 200).save(&buffer, "JPEG", 90));
            TestFiles::write(chosen, bytes.left(bytes.size() / 2));
        } else {
            QVERIFY(writeJpegOfSize(chosen, Qt::green, 5000));
        }
        const QString other = fx.folder.file(QStringLiteral("other.jpg"));
        // other.jpg is the yellow picture that a later Add Foto picks.
        QVERIFY(writeJpegOfSize(other, Qt::yellow, 5000));
        const QString scratch = fx.folder.file(QStringLiteral("temp.jpg"));
        // Offers a 30 x 20 solid picture as PNG and presses Paste.
        auto paste = [](const QColor &colour) {
            auto *offer = new QMimeData;
            offer->setData(QStringLiteral("image/png"),
                           fixtures::encode(StudentFixture::solidImage(colour, 30, 20), "PNG"));
            QApplication::clipboard()->setMimeData(offer);
            click("lvButtons_H1");
        };
        form();
        // The NIS and name are typed before any read starts, so a Simpan has a student to store.
        edit("TextNis")->setText(QStringLiteral("3001"));
        edit("Textnama")->setText(QStringLiteral("Baru"));
        // Kept so the test can see that Simpan is disabled while it waits and enabled again after
        // a refusal.
        auto *simpan = form()->findChild<QPushButton *>(QStringLiteral("Cmdsimpan"));

        WorkerGate gate;
        QVERIFY(gate.closed());
        if (picture.startsWith(QLatin1String("file:"))) {
            fx.dialogs->fileAnswers.enqueue(chosen);
            click("cmdfoto");
        } else {
            paste(Qt::green);
        }
        // The colour the box must show at the end: green, unless a later step replaces or drops
        // the first picture.
        QColor shown = Qt::green;
        if (meanwhile == QLatin1String("paste yellow")) {
            paste(Qt::yellow);
            shown = Qt::yellow;
        } else if (meanwhile == QLatin1String("pick yellow")) {
            fx.dialogs->fileAnswers.enqueue(other);
            click("cmdfoto");
            shown = Qt::yellow;
        } else if (meanwhile == QLatin1String("Tambah")) {
            click("Cmdtambah");
            shown = StudentFixture::placeholderColor;
        } else if (meanwhile == QLatin1String("student")) {
            Student student; // without a photo file
            student.setValue(QStringLiteral("NIS"), QStringLiteral("1001"));
            form()->showStudent(student);
            shown = StudentFixture::placeholderColor;
        } else if (meanwhile == QLatin1String("close")) {
            click("Cmdtutup");
            // Sending the posted DeferredDelete events carries out pending deleteLater() calls
            // now, so the form is gone before the gate opens.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!frmAggota::isLoaded());
        } else {
            click("Cmdsimpan");
            // Nothing stored yet, and Simpan waits.
            QCOMPARE(fx.count(), QStringLiteral("0"));
            QVERIFY(!simpan->isEnabled());
            QVERIFY(fx.dialogs->messages().isEmpty());
        }
        // Opening the gate lets the held read finish. processEvents then handles anything still
        // pending before the checks.
        gate.open();
        QVERIFY(workDone());
        QCoreApplication::processEvents();

        if (meanwhile == QLatin1String("close")) {
            // Nothing came after the close: no message, no scratch file, and the next form is new.
            QVERIFY(!frmAggota::isLoaded());
            QVERIFY(fx.dialogs->messages().isEmpty());
            QVERIFY(!QFileInfo::exists(scratch));
            QVERIFY(form()->image1()->isPlaceholder());
            return;
        }
        if (meanwhile != QLatin1String("Simpan")) {
            QVERIFY(fx.dialogs->messages().isEmpty());
            QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), shown));
            // The scratch file is the last paste's, or none.
            const bool pasted = meanwhile == QLatin1String("paste yellow");
            // The dropped green paste must have written nothing. So only the "paste yellow" row
            // finds a scratch file, and it reads as yellow BMP data.
            QCOMPARE(QFileInfo::exists(scratch), pasted);
            if (pasted)
                QVERIFY(StudentFixture::looksLike(QImage(scratch, "bmp"), Qt::yellow));
            return;
        }
        const QString photo = fx.folder.file(QStringLiteral("photos/3001.jpg"));
        if (picture == QLatin1String("file:damaged")) {
            // Told why, and the student not stored: the clerk chooses another photo or saves again.
            QCOMPARE(fx.dialogs->messages().size(), 1);
            QVERIFY2(fx.dialogs->messages().first().text.startsWith(QLatin1String("Gambar rusak atau tidak lengkap")),
                     qPrintable(fx.dialogs->messages().first().text));
            QCOMPARE(fx.count(), QStringLiteral("0"));
            QVERIFY(!QFileInfo::exists(photo));
            // After the refusal Simpan is enabled again and the typed NIS is kept, so the clerk
            // can try again.
            QVERIFY(simpan->isEnabled());
            QCOMPARE(edit("TextNis")->text(), QStringLiteral("3001"));
            return;
        }
        // A good read ends with exactly one message, one stored student, and a green stored photo.
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{QStringLiteral("Data Sudah Tersimpan")});
        QCOMPARE(fx.count(), QStringLiteral("1"));
        QVERIFY(StudentFixture::looksLike(QImage(photo), Qt::green));
    }

    void pasteWithoutAPictureChangesNothing()
    {
        StudentFixture fx;
        // The clipboard holds only text. Paste is pressed without waiting on workDone(), and no
        // picture, scratch file or dialog results from it.
        QApplication::clipboard()->setText(QStringLiteral("just text"));
        form()->takePicture(StudentFixture::solidImage(Qt::blue, 20, 20));
        click("lvButtons_H1");
        QVERIFY(StudentFixture::looksLike(form()->image1()->picture(), Qt::blue));
        QVERIFY(!QFileInfo::exists(fx.folder.file(QStringLiteral("temp.jpg"))));
        QVERIFY(fx.dialogs->asked.isEmpty());
    }

    void webcameMenuAndOnlinePage_data()
    {
        // yes picks the answer queued for the question box.
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }

    void webcameMenuAndOnlinePage()
    {
        QFETCH(bool, yes);
        StudentFixture fx;
        frmAggota::showForm();
        // Command1 shows the "webcame" menu with exactly two actions. It is hidden again before
        // the Online action is fired.
        click("Command1");
        auto *menu = form()->findChild<QMenu *>(QStringLiteral("webcame"));
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Local webcame"));
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Online Webcame"));
        menu->hide();

        fx.dialogs->messageAnswers.enqueue(yes ? MsgResult::Yes : MsgResult::No);
        trigger("Online");
        const MessageBoxRequest question = fx.dialogs->messages().first();
        QCOMPARE(question.text,
                 QStringLiteral("Pastikan komputer anda terpasang webcame dan terhubung dengan internet, "
                                "dan seting google chrome sebagai default browser, Klik yes untuk "
                                "melanjutkan"));
        QCOMPARE(question.title, QStringLiteral("Velmora"));
        QCOMPARE(question.buttons, MsgButtons::YesNo);
        QCOMPARE(question.icon, MsgIcon::None);
        QCOMPARE(fx.dialogs->shellRequests().size(), yes ? 1 : 0);
        if (yes) {
            const ShellRequest shell = fx.dialogs->shellRequests().first();
            QCOMPARE(shell.verb, QStringLiteral("open"));
            QVERIFY(shell.file.startsWith(QLatin1String("https://")));
            QVERIFY(shell.parameters.isEmpty());
        }
    }

    void onlinePageThatCannotOpenIsReported()
    {
        StudentFixture fx;
        // With shellSucceeds false the page cannot open. A second box then appears with an
        // exclamation icon, names the same target and says "tidak dapat dibuka".
        fx.dialogs->shellSucceeds = false;
        fx.dialogs->messageAnswers.enqueue(MsgResult::Yes);
        trigger("Online");
        QCOMPARE(fx.dialogs->shellRequests().size(), 1);
        const QList<MessageBoxRequest> boxes = fx.dialogs->messages();
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes.at(1).text.contains(fx.dialogs->shellRequests().first().file), qPrintable(boxes.at(1).text));
        QVERIFY(boxes.at(1).text.contains(QLatin1String("tidak dapat dibuka")));
        QCOMPARE(boxes.at(1).title, QStringLiteral("Velmora"));
        QCOMPARE(boxes.at(1).icon, MsgIcon::Exclamation);
    }

    void localWebcamRunsTheInstalledOpener()
    {
        StudentFixture fx;
        // Before an opener is set, Local does nothing. After setLocalWebcamOpener, one trigger
        // calls the opener once and asks no dialog. cleanup clears the opener again.
        trigger("Local"); // nothing installed yet: nothing happens
        int opened = 0;
        frmAggota::setLocalWebcamOpener([&] { ++opened; });
        trigger("Local");
        QCOMPARE(opened, 1);
        QVERIFY(fx.dialogs->asked.isEmpty());
    }

    void cetakWithEmptyNis()
    {
        StudentFixture fx;
        FakePrintList &print = installFakePrintList();
        Student stale;
        stale.setValue(QStringLiteral("NIS"), QStringLiteral("9999"));
        // A stale 9999 entry already sits in the queue; with no NIS typed it must stay untouched,
        // as the final count of 1 checks.
        print.queueAsItStands().append(stale);
        activate();
        click("Cmdcetak");
        // With no NIS, Cetak gives one exclamation message titled "Preview" and the print dialog
        // never opens.
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{QStringLiteral("Pilih NIS Terlebih dahulu")});
        QCOMPARE(fx.dialogs->messages().first().title, QStringLiteral("Preview"));
        QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::Exclamation);
        QVERIFY(print.seenAtSetup.isEmpty());
        QCOMPARE(print.queueAsItStands().count(), 1);
    }

    void cetakOfUnknownNis_data()
    {
        QTest::addColumn<QString>("nis");
        QTest::newRow("typed, not saved") << "3001";
        // A NIS full of quotes must be taken as an ordinary value that matches no stored student.
        QTest::newRow("injection") << "x' OR '1'='1";
    }

    void cetakOfUnknownNis()
    {
        QFETCH(QString, nis);
        StudentFixture fx;
        QVERIFY(fx.addStudent(QStringLiteral("1001"), QStringLiteral("Ani")));
        FakePrintList &print = installFakePrintList();
        Student stale;
        stale.setValue(QStringLiteral("NIS"), QStringLiteral("9999"));
        print.queueAsItStands().append(stale); // picked earlier in the custom-print form
        form();
        edit("TextNis")->setText(nis);
        click("Cmdcetak");
        QCOMPARE(fx.dialogs->messageTexts(),
                 QStringList{QStringLiteral("Data tersebut belum ada di database, silakan cek kembali")});
        QVERIFY(fx.dialogs->messages().first().title.isEmpty());
        QCOMPARE(fx.dialogs->messages().first().icon, MsgIcon::Exclamation);
        QVERIFY(print.seenAtSetup.isEmpty());
        // An unknown NIS also empties the queue, dropping the stale 9999 entry.
        QVERIFY(print.queueAsItStands().isEmpty());
    }

    void cetakPrintsTheStoredRowOnly_data()
    {
        QTest::addColumn<QString>("nis");
        QTest::newRow("plain") << "1001";
        QTest::newRow("injection-like NIS") << "x' OR '1'='1";
    }

    void cetakPrintsTheStoredRowOnly()
    {
        QFETCH(QString, nis);
        StudentFixture fx;
        // An unrelated 0999 student and two students sharing the NIS are stored. Only the first of
        // the two, with class XI-2, may be printed.
        QVERIFY(fx.addStudent(QStringLiteral("0999"), QStringLiteral("Other")));
        QVERIFY(fx.addStudent(nis, QStringLiteral("Ani"), QStringLiteral("0"), QStringLiteral("XI-2")));
        QVERIFY(fx.addStudent(nis, QStringLiteral("Second of that NIS")));
        FakePrintList &print = installFakePrintList();
        Student stale;
        stale.setValue(QStringLiteral("NIS"), QStringLiteral("9999"));
        print.queueAsItStands().append(stale);
        form();
        edit("TextNis")->setText(nis);
        // The name typed in the form is never saved, and the printed row must not show it; the row
        // comes from the store.
        edit("Textnama")->setText(QStringLiteral("Not saved"));
        click("Cmdcetak");

        QVERIFY(fx.dialogs->messages().isEmpty());
        QCOMPARE(print.seenAtSetup.size(), 1);
        // The print dialog is opened over the entry form itself.
        QCOMPARE(print.owner, static_cast<QWidget *>(form()));
        const QList<Student> printed = print.seenAtSetup.first();
        QCOMPARE(printed.size(), 1);
        QStringList cells;
        // The first ten values of the printed row are compared. Besides the NIS, the name and
        // XI-2, they are the values the fixture stored for that student.
        for (int i = 0; i < 10; ++i)
            cells.append(printed.first().valueAt(i));
        QCOMPARE(cells, (QStringList{nis, QStringLiteral("N") + nis, "Ani", "Kota, 1 Jan 2008", "Islam", "L",
                                     "Jl. Mawar", "X IPA", "ekstra", "XI-2"}));
        QVERIFY(print.queueAsItStands().isEmpty()); // emptied again once the dialog closed
    }
};

// tst_photosources.moc, included next, holds the moc output for this Q_OBJECT class declared in a
// .cpp file. Without it, the slots would not link.
ZELVANO_TEST_MAIN(tst_photosources)
#include "tst_photosources.moc"
