/*
 * Tests two conversions: DirectShowDIB turns a frame, given as a list of 32-bit words holding a
 * packed bitmap, into a QImage, and PicSave writes a QImage to a file as GIF, JPEG or PNG at a
 * given quality. Both are reached through instance(), so one object serves every test, and
 * LastError and LastDescription carry over from one test to the next. The dib helper builds frames
 * byte by byte for the conversion checks, and packFrame builds one from a QImage for the round
 * trip. ForgetfulDisk keeps only the first kilobyte of each write, which shows that PicSave and
 * PictureFiles::save both check a file before it takes its name and leave the earlier file as it
 * was.
 */
#include "ForgetfulDisk.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "students/DirectShowDIB.h"
#include "students/PicSave.h"
#include "students/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

// Video frames as packed bitmaps into pictures, and pictures into GIF, JPEG and PNG files.
class tst_PicSave : public QObject
{
    Q_OBJECT

    // A packed bitmap: header, `palette` colour entries, then the rows as given
    // (each padded to four bytes), bottom row first when `height` is positive.
    static QList<qint32> dib(int width, int height, int bits, const QList<quint32> &palette, const QByteArray &rows)
    {
        // The 40-byte header starts zeroed, so every field the lines below do not set stays 0.
        QByteArray bytes(40, '\0');
        // Writes in the host's byte order, and the returned words are copied back in that same
        // order, so each header field fills exactly one element of the list.
        auto put32 = [&](int at, qint32 v) { std::memcpy(bytes.data() + at, &v, 4); };
        put32(0, 40);
        put32(4, width);
        put32(8, height);
        // Planes (low half, always 1) and bit count (high half) share the word at offset 12; for
        // example, 24 bits gives 0x00180001.
        const quint32 planesBits = 1u | (quint32(bits) << 16);
        std::memcpy(bytes.data() + 12, &planesBits, 4);
        // The colour count is the palette's length: 0 for the 24- and 32-bit rows, 256 for the
        // 8-bit row.
        put32(32, qint32(palette.size()));
        // Each entry goes in as four host-order bytes; on a little-endian host 0x00112233 becomes
        // 33 22 11 00, which is blue, green, red, then a spare byte.
        for (quint32 entry : palette)
            bytes.append(reinterpret_cast<const char *>(&entry), 4);
        // Rows are appended exactly as passed, so the caller adds each row's own padding.
        bytes.append(rows);
        // Pads the end so the bytes split into whole 32-bit words: the 16-bit case has 40 + 4 = 44
        // bytes, and the "rows missing" case has 48, so neither needs padding.
        while (bytes.size() % 4)
            bytes.append('\0');
        QList<qint32> out(bytes.size() / 4);
        std::memcpy(out.data(), bytes.constData(), size_t(bytes.size()));
        return out;
    }

private slots:
    void framesBecomePictures_data()
    {
        QTest::addColumn<QList<qint32>>("frame");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("topLeft");
        QTest::addColumn<QRgb>("bottomRight");
        // 2x2, 24 bits: rows padded to 8 bytes, bottom row first (blue, green, red).
        QTest::newRow("24-bit, bottom-up") << dib(2, 2, 24, {},
                                                  QByteArray::fromHex("0000ff00ff00"
                                                                      "0000"
                                                                      "ff0000ffffff"
                                                                      "0000"))
                                           << QSize(2, 2) << qRgb(0, 0, 255) << qRgb(0, 255, 0);
        // The same bytes with height -2 make the first row given the top row, so the top-left
        // pixel (bytes 00 00 ff) is red and the bottom-right pixel (ff ff ff) is white.
        QTest::newRow("24-bit, top-down") << dib(2, -2, 24, {},
                                                 QByteArray::fromHex("0000ff00ff00"
                                                                     "0000"
                                                                     "ff0000ffffff"
                                                                     "0000"))
                                          << QSize(2, 2) << qRgb(255, 0, 0) << qRgb(255, 255, 255);
        // Three pixels of 4 bytes give 12 bytes, which needs no padding. Bytes 10 20 30 read as
        // blue 0x10, green 0x20, red 0x30. The expected colours are opaque, so the fourth byte of
        // each pixel (00 or ff) must not come out as transparency.
        QTest::newRow("32-bit") << dib(3, 1, 32, {},
                                       QByteArray::fromHex("10203000"
                                                           "40506000"
                                                           "708090ff"))
                                << QSize(3, 1) << qRgb(0x30, 0x20, 0x10) << qRgb(0x90, 0x80, 0x70);
        // Only entries 1 and 200 (hex c8) are set; every other colour is black.
        QList<quint32> palette(256, 0);
        palette[1] = 0x00112233; // blue 0x33, green 0x22, red 0x11
        palette[200] = 0x00AABBCC;
        // Each row is two index bytes plus two bytes of padding. The bottom row comes first and is
        // 200, 200; the top row is 1, 200, so the top-left pixel takes entry 1 and the
        // bottom-right pixel takes entry 200.
        QTest::newRow("8-bit with its own 256 colours")
            << dib(2, 2, 8, palette,
                   QByteArray::fromHex("c8c80000"
                                       "01c80000"))
            << QSize(2, 2) << qRgb(0x11, 0x22, 0x33) << qRgb(0xAA, 0xBB, 0xCC);
    }

    void framesBecomePictures()
    {
        QFETCH(QList<qint32>, frame);
        QFETCH(QSize, size);
        QFETCH(QRgb, topLeft);
        QFETCH(QRgb, bottomRight);
        DirectShowDIB &converter = DirectShowDIB::instance();
        // Starting from a non-zero code proves that a successful conversion resets LastError to 0,
        // rather than it simply never having been set.
        converter.LastError = -5;
        const QImage picture = converter.CreatePicture(frame);
        QCOMPARE(picture.size(), size);
        QCOMPARE(picture.pixel(0, 0), topLeft);
        QCOMPARE(picture.pixel(size.width() - 1, size.height() - 1), bottomRight);
        QCOMPARE(converter.LastError, 0);
        QCOMPARE(converter.LastDescription, QString());
    }

    void aPackedFrameRoundTrips()
    {
        QImage frame(5, 3, QImage::Format_RGB32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                frame.setPixel(x, y, qRgb(x * 40, y * 80, 7));
        // packFrame writes a QImage in the layout CreatePicture reads, and the result must compare
        // equal to the original image, not just look close to it. The colours reach 160 in red and
        // green.
        QCOMPARE(DirectShowDIB::instance().CreatePicture(DirectShowDIB::packFrame(frame)), frame);
    }

    void badFramesAreDescribed_data()
    {
        QTest::addColumn<QList<qint32>>("frame");
        QTest::addColumn<QString>("description");
        // Only two words (8 bytes), far short of the 40-byte header.
        QTest::newRow("too short for a header") << QList<qint32>{40, 1} << "CreateDIBSection error 0x00000057 (87)";
        QTest::newRow("16 bits") << dib(1, 1, 16, {}, QByteArray(4, '\0')) << "CreateDIBSection error 0x00000057 (87)";
        // A 4x4 24-bit frame needs 4 rows of 12 bytes, but only 8 bytes are given, so the failure
        // comes at the later SetDIBits step rather than at CreateDIBSection.
        QTest::newRow("rows missing") << dib(4, 4, 24, {}, QByteArray(8, '\0')) << "SetDIBits error 0x00000057 (87)";
    }

    void badFramesAreDescribed()
    {
        QFETCH(QList<qint32>, frame);
        QFETCH(QString, description);
        DirectShowDIB &converter = DirectShowDIB::instance();
        // A failure returns a null picture and sets both the code and the text.
        QVERIFY(converter.CreatePicture(frame).isNull());
        QCOMPARE(converter.LastError, 87);
        QCOMPARE(converter.LastDescription, description);
    }

    void descriptionsShowNegativeCodesInTwoForms()
    {
        // describe appends the code's 32-bit pattern as eight upper-case hex digits, then its
        // signed decimal value in brackets: -1 becomes FFFFFFFF (-1).
        QCOMPARE(DirectShowDIB::describe(QStringLiteral("SetDIBits error 0x"), -1),
                 QStringLiteral("SetDIBits error 0xFFFFFFFF (-1)"));
        // The cast wraps 0x80004005 to a negative qint32, so the decimal part comes out negative.
        QCOMPARE(DirectShowDIB::describe(QStringLiteral("OleCreatePictureIndirect error 0x"), qint32(0x80004005)),
                 QStringLiteral("OleCreatePictureIndirect error 0x80004005 (-2147467259)"));
    }

    void picturesAreWrittenInEachFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("readerFormat");
        QTest::addColumn<QByteArray>("signature");
        // PicSave numbers the formats 0 for GIF, 1 for JPEG and 2 for PNG; each signature is the
        // first bytes of a file in that format.
        QTest::newRow("GIF") << 0 << QByteArray("gif") << QByteArray("GIF8");
        QTest::newRow("JPEG") << 1 << QByteArray("jpeg") << QByteArray("\xFF\xD8");
        QTest::newRow("PNG") << 2 << QByteArray("png") << QByteArray("\x89PNG");
    }

    void picturesAreWrittenInEachFormat()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, readerFormat);
        QFETCH(QByteArray, signature);
        QTemporaryDir dir;
        // The ".pic" name says nothing about the format, so the format must come from the
        // argument, and QImageReader must tell the type from the file's content.
        const QString path = dir.filePath(QStringLiteral("out.pic"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x')); // an earlier, longer file is replaced whole
        old.close();

        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(qRgb(200, 30, 30));
        // Blue on the left half (x below 20), red on the right; the points read back at x 5 and x
        // 35 sit well away from the edge, and a tolerance of 20 allows for JPEG loss and the GIF
        // palette.
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 30; ++y)
                picture.setPixel(x, y, qRgb(20, 40, 220));
        const PicSave::Error error = PicSave::instance().SavePicture(picture, path, format, 70);
        // An Error converts to true only when the save failed.
        QVERIFY2(!error, qPrintable(error.description));

        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Reads only as many bytes as the signature has.
        QVERIFY(written.read(signature.size()) == signature);
        QImageReader reader(path);
        QCOMPARE(reader.format(), readerFormat);
        const QImage back = reader.read();
        QCOMPARE(back.size(), QSize(40, 30));
        const QColor left = back.pixelColor(5, 15);
        const QColor right = back.pixelColor(35, 15);
        QVERIFY(qAbs(left.blue() - 220) < 20 && qAbs(right.red() - 200) < 20);
    }

    void jpegQualityCounts()
    {
        QTemporaryDir dir;
        QImage picture(120, 120, QImage::Format_RGB32);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x)
                picture.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x * y) % 256));
        QVERIFY(!PicSave::instance().SavePicture(picture, dir.filePath("low.jpg"), 1, 10));
        QVERIFY(!PicSave::instance().SavePicture(picture, dir.filePath("high.jpg"), 1, 95));
        // Quality 10 must give a strictly smaller file than quality 95.
        QVERIFY(QFileInfo(dir.filePath("low.jpg")).size() < QFileInfo(dir.filePath("high.jpg")).size());
    }

    void refusedArgumentsAreError5_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("nullPicture");
        for (int format : {0, 1, 2}) {
            // Quality 0 and quality 101 lie on either side of 1 to 100, and each is tried with
            // every format.
            QTest::addRow("quality 0, format %d", format) << format << 0 << false;
            QTest::addRow("quality 101, format %d", format) << format << 101 << false;
        }
        // Formats outside 0 to 2.
        QTest::newRow("format 3") << 3 << 70 << false;
        QTest::newRow("format -1") << -1 << 70 << false;
        // A null picture with otherwise valid arguments.
        QTest::newRow("no picture") << 1 << 70 << true;
    }

    void refusedArgumentsAreError5()
    {
        QFETCH(int, format);
        QFETCH(int, quality);
        QFETCH(bool, nullPicture);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.jpg"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old file");
        old.close();
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::green);
        const PicSave::Error error =
            PicSave::instance().SavePicture(nullPicture ? QImage() : picture, path, format, quality);
        // Every refused case gives error number 5, whatever the reason.
        QCOMPARE(error.number, 5);
        QVERIFY(old.open(QIODevice::ReadOnly));
        // A refused call must not touch the existing file at all.
        QCOMPARE(old.readAll(), QByteArray("the old file"));
    }

    void aPictureTheDiskKeepsShortIsRefused_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<int>("format");
        // The photo store's own Format enum is cast to int here, and cast back with
        // PictureFiles::Format(format) when the test runs.
        QTest::newRow("a student's photo") << "photo store" << int(PictureFiles::Format::Jpeg);
        QTest::newRow("a pasted picture's scratch file") << "photo store" << int(PictureFiles::Format::Bmp);
        QTest::newRow("a webcam snapshot, JPEG") << "PicSave" << int(PicSave::Jpeg);
        QTest::newRow("PicSave, GIF") << "PicSave" << int(PicSave::Gif);
        QTest::newRow("PicSave, PNG") << "PicSave" << int(PicSave::Png);
    }

    // A picture written onto a disk that keeps only its first kilobyte, without an error (a
    // network share, a failing memory stick), is read back before it takes its name: the save
    // fails, and the picture there before stays as it was.
    void aPictureTheDiskKeepsShortIsRefused()
    {
        QFETCH(QString, writer);
        QFETCH(int, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("1001.jpg"));
        TestFiles::write(path, "the photo from before");
        // Noise, which no encoder makes small.
        QImage picture(200, 150, QImage::Format_RGB32);
        // Each pixel takes the next value of a multiply-and-add sequence, with the top byte forced
        // to 0xff so the pixel is opaque; the encoded file then always runs past the 1024 bytes
        // the disk keeps.
        quint32 seed = 69;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) | 0xff000000u);

        QString said;
        {
            // The braces end this ForgetfulDisk before any of the checks below run.
            ForgetfulDisk disk(dir.path(), 1024);
            if (writer == QLatin1String("photo store")) {
                const Result<bool> saved = PictureFiles::save(picture, path, PictureFiles::Format(format));
                // A Result<bool> is true on success; said then stays empty and the check below
                // fails, showing the file's size.
                said = saved ? QString() : saved.message();
            } else {
                said = PicSave::instance().SavePicture(picture, path, format, 90).description;
            }
        }
        QVERIFY2(!said.isEmpty(), qPrintable(QStringLiteral("saved, now %1 bytes").arg(QFileInfo(path).size())));
        // Only the start of the store's message is fixed: the file's native path and the 1024
        // bytes it read back. The text after that is not checked.
        if (writer == QLatin1String("photo store"))
            QVERIFY2(said.startsWith(QStringLiteral("Gambar tidak dapat disimpan ke %1: gambar yang ditulis tidak utuh "
                                                    "ketika dibaca kembali (file berisi 1024 byte dari ")
                                         .arg(QDir::toNativeSeparators(path))),
                     qPrintable(said));
        else
            QCOMPARE(said, QStringLiteral("GdipSaveImageToStream error 2"));
        // The earlier file keeps its content.
        QCOMPARE(TestFiles::read(path), QByteArray("the photo from before"));
        // Hidden files are listed too, so no temporary or partial file can be left next to the
        // target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"1001.jpg"});
    }

    void aMissingFolderIsReported()
    {
        QTemporaryDir dir;
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::green);
        const PicSave::Error error =
            PicSave::instance().SavePicture(picture, dir.filePath(QStringLiteral("no/such/folder/x.png")), 2, 70);
        // Both lines compare the same code, once as a bit pattern cast to qint32 and once as its
        // signed decimal value.
        QCOMPARE(error.number, qint32(0x80044850));
        QCOMPARE(error.number, -2147202992);
        QCOMPARE(error.source, QStringLiteral("PicSave"));
        // Only the name of the call that failed is checked; the code after it is not.
        QVERIFY2(error.description.startsWith(QStringLiteral("SHCreateStreamOnFile error ")),
                 qPrintable(error.description));
    }
};

ZELVANO_TEST_GUILESS_MAIN(tst_PicSave)
#include "tst_picsave.moc"
