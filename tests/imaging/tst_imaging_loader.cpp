// Loading entry: sources, manage styles, the shared registry of managed pictures and their records.
#include "Fixtures.h"
#include "ForkedCost.h"
#include "HostileFixtures.h"
#include "ProcessorTime.h"
#include "TestMain.h"

#include "imaging/ImageFlags.h"
#include "imaging/PicProps.h"
#include "imaging/PngDecoder.h"
#include "imaging/RuntimeError.h"
#include "imaging/SharedState.h"
#include "imaging/standin/GdiHandles.h"
#include "imaging/stdPicEx2.h"
#include "platform/OleColor.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace imaging;
using standin::GdiHandles;

namespace {

// The loader of a process that has no session (no GUI application): this test's own process
// has one.
class LoaderWithoutSession : public stdPicEx2
{
public:
    LoaderWithoutSession() : stdPicEx2(WithoutSession{}) {}
};

} // namespace

// Qt Test runs each private slot in the order declared, and a slot named with "_data" fills the
// rows its namesake reads through QFETCH. Every slot makes its own stdPicEx2, yet managed pictures
// are recorded in the process-wide SharedState, so a slot that leaves one alive would change the
// counts that recordsComeAndGo checks.
class TestLoader : public QObject
{
    Q_OBJECT

private:
    // The folder lives as long as the test object, so the files initTestCase writes stay readable
    // by later slots and go away with the object.
    QTemporaryDir m_dir;
    // Gives the full path inside m_dir whatever is written; an empty QByteArray makes a file of
    // zero length, which sources() expects to load as no picture.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Reads the flag word the shared registry holds for a picture, or 0 while no registry exists,
    // so a picture loaded before any registry is made still gives a number to compare.
    static quint32 flagsOf(const PicturePtr &pic)
    {
        const auto state = SharedState::existing();
        return state ? state->flags(pic.get()) : 0;
    }

private slots:
    // Runs once before the first test slot; the two files written here are the ones sources()
    // names by path.
    void initTestCase()
    {
        fixtures::installScreenFacts();
        write(QStringLiteral("alpha.png"), fixtures::pngPartialAlpha());
        write(QStringLiteral("empty.png"), QByteArray());
    }

    // Each row names a kind of source that sources() builds and what the load must give. "null"
    // means no picture at all. "empty" means a picture of type none with handle 0. "picture" means
    // an 8 x 8 picture with managed style 2. A path of blanks alone is empty, but a real path with
    // a leading blank is null, so a path is not trimmed. Zero or one byte is empty, while longer
    // bytes that are no picture are null.
    void sources_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank path") << "blank"
                                    << "empty";
        QTest::newRow("leading blank is not trimmed") << "leadingBlank"
                                                      << "null";
        QTest::newRow("missing file") << "missing"
                                      << "null";
        QTest::newRow("empty file") << "emptyFile"
                                    << "null";
        QTest::newRow("folder") << "folder"
                                << "null";
        QTest::newRow("no bytes") << "bytes0"
                                  << "empty";
        QTest::newRow("one byte") << "bytes1"
                                  << "empty";
        QTest::newRow("bytes of no picture") << "garbage"
                                             << "null";
        QTest::newRow("bytes of a PNG") << "pngBytes"
                                        << "picture";
        QTest::newRow("path of a PNG") << "pngPath"
                                       << "picture";
        QTest::newRow("a number of another kind") << "double"
                                                  << "null";
        QTest::newRow("an object") << "object"
                                   << "null";
        QTest::newRow("nothing") << "invalid"
                                 << "null";
    }
    void sources()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        // For the "invalid" row no branch matches, so the QVariant stays invalid.
        QVariant source;
        if (kind == "blank")
            source = QStringLiteral("   ");
        else if (kind == "leadingBlank")
            source = QStringLiteral(" ") + m_dir.filePath("alpha.png");
        else if (kind == "missing")
            source = m_dir.filePath("nothere.png");
        else if (kind == "emptyFile")
            source = m_dir.filePath("empty.png");
        else if (kind == "folder")
            source = m_dir.path();
        else if (kind == "bytes0")
            source = QByteArray();
        else if (kind == "bytes1")
            source = QByteArray("\x89");
        else if (kind == "garbage")
            source = QByteArray("this is not a picture at all");
        else if (kind == "pngBytes")
            source = fixtures::pngPartialAlpha();
        else if (kind == "pngPath")
            source = m_dir.filePath("alpha.png");
        else if (kind == "double")
            source = 3.5;
        else if (kind == "object")
            source = QVariant::fromValue(static_cast<QObject *>(this));

        stdPicEx2 loader;
        // Starting at 1234 proves the loader itself wrote 0 for every result that is not a
        // picture, rather than leaving the value alone.
        qint32 dpi = 1234;
        const PicturePtr pic = loader.LoadPictureEx(source, -1, false, &dpi);
        // Only a real picture may report a resolution; null and empty results must set it to 0.
        if (expected != "picture")
            QCOMPARE(dpi, 0);
        if (expected == "null") {
            QVERIFY(!pic);
        } else if (expected == "empty") {
            QVERIFY(pic);
            // An empty result is a real picture object with type none and no handle, unlike the
            // null result, which has no object.
            QCOMPARE(pic->type(), int(StdPicture::TypeNone));
            QCOMPARE(pic->handle(), Handle(0));
        } else {
            QVERIFY(pic);
            QCOMPARE(pic->pixelSize(), QSize(8, 8));
            // Automatic style (-1) on a PNG gives managed style 2, the same value manageStyleClamp
            // expects for -1.
            QCOMPARE(loader.IsManaged(pic), 2);
        }
    }

    // Styles 0 to 3 stay as given and -1 becomes 2 for a PNG; any other value, such as -2 or 7, is
    // taken as 0, a plain picture.
    void manageStyleClamp_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("managed");
        QTest::newRow("-2 is taken as 0") << -2 << 0;
        QTest::newRow("automatic") << -1 << 2;
        QTest::newRow("plain") << 0 << 0;
        QTest::newRow("managed") << 1 << 1;
        QTest::newRow("managed, image path") << 2 << 2;
        QTest::newRow("owner drawn") << 3 << 3;
        QTest::newRow("7 is taken as 0") << 7 << 0;
    }
    void manageStyleClamp()
    {
        QFETCH(int, style);
        QFETCH(int, managed);
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(fixtures::pngPartialAlpha(), style);
        QVERIFY(pic);
        QCOMPARE(loader.IsManaged(pic), managed);
    }

    void imageDpi_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("dpi");
        // A plain 4 x 4 picture, so each row differs only in the resolution its encoder writes.
        QImage px = fixtures::solid(4, 4, qRgb(10, 20, 30));
        QTest::newRow("JPEG recording 300 dpi") << fixtures::jpegWithDpi(px, 300) << 300;
        QImage m = px;
        // 2835 dots per metre times 0.0254 metres per inch is 72.009, which the loader reports as
        // 72.
        m.setDotsPerMeterX(2835);
        m.setDotsPerMeterY(2835);
        QTest::newRow("PNG recording 2835 dots per metre") << fixtures::encode(m, "png") << 72;
        // A GIF reports 0 whatever resolution it might carry.
        QTest::newRow("GIF always 0") << fixtures::transparentGif() << 0;
    }
    void imageDpi()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, dpi);
        stdPicEx2 loader;
        // Starting at -1 makes the GIF row prove that 0 was written and not left over.
        qint32 out = -1;
        QVERIFY(loader.LoadPictureEx(bytes, -1, false, &out));
        QCOMPARE(out, dpi);
    }

    // When the source is already a picture, a managed or empty one comes back as the very same
    // pointer. A null pointer comes back null, and a plain bitmap is copied.
    void pictureSource()
    {
        stdPicEx2 loader;
        const PicturePtr managed = loader.LoadPictureEx(fixtures::pngPartialAlpha());
        QVERIFY(managed);
        QCOMPARE(loader.LoadPictureEx(QVariant::fromValue(managed)), managed);

        const PicturePtr empty = StdPicture::createEmpty();
        QCOMPARE(loader.LoadPictureEx(QVariant::fromValue(empty)), empty);
        QVERIFY(!loader.LoadPictureEx(QVariant::fromValue(PicturePtr())));

        // A plain bitmap picture comes back as a managed copy; the source stays as it was.
        const PicturePtr plain = loader.LoadPictureEx(fixtures::pngPartialAlpha(), 0);
        // Style 0 makes a plain picture, which is the case the loader copies below.
        QCOMPARE(loader.IsManaged(plain), 0);
        // The handle is noted so that the check at the end can prove the copy left the source's
        // bitmap in place.
        const Handle sourceHandle = plain->handle();
        const PicturePtr copy = loader.LoadPictureEx(QVariant::fromValue(plain));
        QVERIFY(copy && copy != plain);
        QCOMPARE(loader.IsManaged(copy), 2);
        QCOMPARE(loader.IsManaged(plain), 0);
        QCOMPARE(plain->handle(), sourceHandle);
        // This is the same flag word handleSources expects for a picture made from a bitmap
        // handle, so both ways of copying a bitmap end in the same record.
        QCOMPARE(flagsOf(copy), 0x21001303u);
    }

    // A photo as the card reports load it (automatic style) and take it at its own size is the
    // loader's bitmap itself, shared: not drawn again into a second picture of the whole size.
    // A picture with transparency is drawn, as its alpha asks.
    void photoTakenAsItsOwnPixels_data()
    {
        // The "shared" column says whether toImage must hand back the bitmap's own pixel buffer
        // (true) or a drawn copy (false).
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shared");
        const QImage photo = fixtures::cameraPixels(QSize(320, 240));
        QTest::newRow("jpeg") << fixtures::encode(photo, "JPEG", 90) << true;
        // Orientation 6 asks for a quarter turn, so the upright picture must still share its
        // pixels after the turn.
        QTest::newRow("jpeg, turned") << fixtures::jpegWithOrientation(photo, 6) << true;
        QTest::newRow("png, opaque") << fixtures::encode(photo, "PNG") << true;
        QTest::newRow("png with alpha") << fixtures::pngPartialAlpha() << false;
    }
    void photoTakenAsItsOwnPixels()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shared);
        stdPicEx2 loader;
        const PicturePtr picture = loader.LoadPictureEx(bytes, -1, false, nullptr, 0x80000005);
        QVERIFY(picture && picture->type() == StdPicture::TypeBitmap);
        const QImage shown = picture->toImage();
        // The image has the picture's own size, so no scaling takes place before the buffers are
        // compared.
        QCOMPARE(shown.size(), picture->pixelSize());
        // The two data pointers are equal only when toImage returns the loader's bitmap buffer
        // itself rather than a copy drawn from it.
        QCOMPARE(shown.constBits() == GdiHandles::bitmapPixels(picture->handle()).constBits(), shared);
    }

    // A loader without a session reports GDI+ version 0 and refuses both PNG and TIFF. It still
    // loads JPEG and GIF, and only as plain pictures.
    void withoutSession()
    {
        LoaderWithoutSession loader;
        QCOMPARE(loader.GdiplusVersion(), 0.f);
        QVERIFY(!loader.LoadPictureEx(fixtures::pngPartialAlpha()));
        QVERIFY(!loader.LoadPictureEx(fixtures::tiff({fixtures::solid(4, 4, qRgb(1, 2, 3))})));

        // A JPEG loads plain, as stored (no upright turn), and keeps no bytes.
        const PicturePtr jpeg =
            loader.LoadPictureEx(fixtures::jpegWithOrientation(fixtures::solid(6, 4, qRgb(9, 9, 9)), 6), 2, true);
        QVERIFY(jpeg);
        QCOMPARE(loader.IsManaged(jpeg), 0);
        // Orientation 6 would give 4 x 6 if the picture were turned, so 6 x 4 shows the stored
        // size was kept. Asking for style 2 and for the original bytes changes neither result.
        QCOMPARE(jpeg->pixelSize(), QSize(6, 4));
        QVERIFY(!loader.HasOriginalFormat(jpeg));

        const PicturePtr gif = loader.LoadPictureEx(fixtures::transparentGif());
        QVERIFY(gif);
        QCOMPARE(loader.IsManaged(gif), 0);
        // A plain GIF comes back as the same pointer here, whereas a plain bitmap passed in with a
        // session is copied (see pictureSource).
        QCOMPARE(loader.LoadPictureEx(QVariant::fromValue(gif)), gif);
    }

    // An integer source is taken as a handle. Handle 0 with style 3 gives a 1 x 1 owner-drawn
    // placeholder, while handle 0 with style 2 or with automatic style gives nothing.
    void handleSources()
    {
        stdPicEx2 loader;
        const PicturePtr placeholder = loader.LoadPictureEx(0, 3);
        QVERIFY(placeholder);
        QCOMPARE(loader.IsManaged(placeholder), 3);
        QCOMPARE(placeholder->pixelSize(), QSize(1, 1));
        QCOMPARE(flagsOf(placeholder), 0x01002000u);
        QVERIFY(!loader.LoadPictureEx(0, 2));
        QVERIFY(!loader.LoadPictureEx(0, -1));

        QImage straight(2, 1, QImage::Format_ARGB32);
        straight.setPixel(0, 0, 0x80C80000); // red 200 above alpha 128: straight
        straight.setPixel(1, 0, 0xFF000000);
        const Handle mine = GdiHandles::createDibSection(straight);
        // The handle goes in as a plain number, in the same way the loader receives any integer
        // source.
        const PicturePtr pic = loader.LoadPictureEx(uint(mine));
        QVERIFY(pic);
        // The loader keeps a bitmap of its own, so deleting the caller's handle below must not
        // affect the picture.
        QVERIFY(pic->handle() != mine);
        QCOMPARE(flagsOf(pic), 0x21001303u);
        GdiHandles::deleteObject(mine);
        // The opaque black pixel still reads black after the source handle is deleted, which shows
        // the picture holds its own copy of the pixels.
        QCOMPARE(pic->toImage().pixelColor(1, 0), QColor(0, 0, 0));

        QVERIFY(!loader.LoadPictureEx(int(0x7FFF1234))); // neither a bitmap nor an icon
    }

    void twoLoadersShareTheRegistry()
    {
        // The first loader is held through a unique_ptr so it can be destroyed while the picture
        // it made is still alive.
        auto first = std::make_unique<stdPicEx2>();
        stdPicEx2 second;
        const PicturePtr pic = first->LoadPictureEx(fixtures::pngPartialAlpha());
        // The second loader never loaded this picture, yet it sees it as managed style 2, because
        // the registry is shared between loaders.
        QCOMPARE(second.IsManaged(pic), 2);
        // Destroying the loader that made the picture leaves the picture's record in place.
        first.reset();
        QCOMPARE(second.IsManaged(pic), 2);

        // Still draws with its alpha after the loader that made it is gone.
        QImage canvas(8, 8, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        QVERIFY(pic->render(p, QRectF(0, 0, 8, 8)));
        p.end();
        // The fixture's transparent pixel at (1, 1) lets the white canvas show through, while its
        // opaque pixel at (6, 1) draws red.
        QCOMPARE(canvas.pixelColor(1, 1), QColor(Qt::white));
        QCOMPARE(canvas.pixelColor(6, 1), QColor(255, 0, 0));
    }

    void recordsComeAndGo()
    {
        stdPicEx2 loader;
        const auto state = SharedState::existing();
        QVERIFY(state);
        // The count is 0 here only if every managed picture from earlier slots has been released.
        QCOMPARE(state->hookedCount(), 0);
        const int handlesBefore = GdiHandles::liveCount();

        PicturePtr a = loader.LoadPictureEx(fixtures::pngPartialAlpha());
        PicturePtr b = loader.LoadPictureEx(fixtures::pngPartialAlpha());
        PicturePtr c = loader.LoadPictureEx(fixtures::pngPartialAlpha());
        QCOMPARE(state->hookedCount(), 3);
        const int ra = state->findRecord(a.get()), rb = state->findRecord(b.get()), rc = state->findRecord(c.get());
        QVERIFY(ra > 0 && rb > 0 && rc > 0);
        // Three records fill three slots.
        QCOMPARE(state->slotCount(), 3);
        PicturePtr d = loader.LoadPictureEx(fixtures::pngPartialAlpha());
        // The fourth record grows the table from 3 slots to 6. The checks that follow prove the
        // existing records kept their indices.
        QCOMPARE(state->slotCount(), 6);
        QCOMPARE(state->findRecord(a.get()), ra);
        QCOMPARE(state->findRecord(b.get()), rb);
        QCOMPARE(state->findRecord(c.get()), rc);

        // A copy of the handle keeps the record; it goes with the last one.
        std::weak_ptr<GpImage> image = state->imageData(a.get())->gdipImage;
        QVERIFY(!image.expired());
        PicturePtr alsoA = a;
        a.reset();
        QVERIFY(!image.expired());
        // With alsoA still holding the picture, all four records remain.
        QCOMPARE(state->hookedCount(), 4);
        alsoA.reset();
        QVERIFY(image.expired());
        // Dropping the last reference to the picture removes its record and frees the decoded
        // image.
        QCOMPARE(state->hookedCount(), 3);

        // Taking back: plain again, a second time does nothing.
        QCOMPARE(loader.UnmanagePicture(b), b);
        QCOMPARE(loader.IsManaged(b), 0);
        QCOMPARE(state->hookedCount(), 2);
        // A second call on a picture that is already plain changes no count.
        QCOMPARE(loader.UnmanagePicture(b), b);
        QCOMPARE(state->hookedCount(), 2);

        b.reset();
        c.reset();
        d.reset();
        QCOMPARE(state->hookedCount(), 0);
        // With every picture gone the slot table shrinks back to 0, and the live GDI handle count
        // returns to where it began.
        QCOMPARE(state->slotCount(), 0);
        QCOMPARE(GdiHandles::liveCount(), handlesBefore);
    }

    void originalBytes()
    {
        stdPicEx2 loader;
        const QByteArray bytes = fixtures::pngPartialAlpha();
        // Style 2 with the third argument true keeps the file's own bytes beside the picture.
        const PicturePtr pic = loader.LoadPictureEx(bytes, 2, true);
        const auto state = SharedState::existing();
        QVERIFY(loader.HasOriginalFormat(pic));
        QCOMPARE(flagsOf(pic) & ImageFlag::OriginalFormat, ImageFlag::OriginalFormat);
        const ImageDataRecord *data = state->imageData(pic.get());
        QVERIFY(data && data->originalStream);
        // The stream is moved away from its start to prove that readOriginalBytes reads from byte
        // 0 and then puts the position back at 5.
        data->originalStream->seek(5);
        QCOMPARE(state->readOriginalBytes(pic.get()), bytes);
        QCOMPARE(data->originalStream->position(), 5);
        QByteArray out;
        // GetImageData hands out exactly the kept bytes.
        QVERIFY(loader.GetImageData(pic, out));
        QCOMPARE(out, bytes);
    }

    // System colours come from the program's one table: the indices the loader's former
    // table answered differently (12 application workspace, 6 window frame, 22 3-D light, ...)
    // and unknown ones give what the rest of the program shows.
    // The loader checks every file against its own caps and leaves the limit of Qt's readers
    // as it is: raised for the whole process, it would open the doors of every other reader.
    void loadingLeavesTheReadersLimitAlone()
    {
        // The limit is noted before any load, so the last check can prove the loads never changed
        // it.
        const int limit = QImageReader::allocationLimit();
        QImage soft(16, 12, QImage::Format_ARGB32);
        soft.fill(qRgba(10, 200, 30, 128));
        stdPicEx2 loader;
        // A 16-bit PNG is loaded as well as the 8-bit fixture; the limit must stay unchanged for
        // both.
        for (const QByteArray &bytes : {fixtures::pngPartialAlpha(), fixtures::png16(soft)}) {
            const PicturePtr pic = loader.LoadPictureEx(bytes);
            QVERIFY(pic);
            QVERIFY(!pic->toImage().isNull());
        }
        QCOMPARE(QImageReader::allocationLimit(), limit);
    }

    void systemColoursFollowTheProgramTable_data()
    {
        QTest::addColumn<quint32>("ole");
        for (quint32 index : {0x00u, 0x04u, 0x05u, 0x06u, 0x0Cu, 0x0Du, 0x0Fu, 0x10u, 0x14u, 0x16u, 0x18u, 0xEEu})
            QTest::addRow("index %u", index) << (0x80000000u | index);
        // Bits of the top byte other than the highest are ignored: 0x8F00000C is read as index
        // 0x0C.
        QTest::newRow("any value with the top bit") << 0x8F00000Cu;
    }
    void systemColoursFollowTheProgramTable()
    {
        QFETCH(quint32, ole);
        // The expected colour comes from the program's table, using the low byte alone as the
        // index.
        const QColor expected = OleColor::toColor(0x80000000u | (ole & 0xFF));
        // The result is always fully opaque, with 0xFF placed above the table's RGB.
        QCOMPARE(stdPicEx2::ColorToARGB(ole), 0xFF000000u | expected.rgb());
        // Index 0x0C gives 0xA0A0A0 in the table the tests install.
        if ((ole & 0xFF) == 0x0C)
            QCOMPARE(stdPicEx2::ColorToARGB(ole), 0xFFA0A0A0u); // the palette's mid tone
    }

    void helpers()
    {
        // An OLE colour stores red in its low byte (0x00BBGGRR), so 0x0000FF becomes opaque red
        // 0xFFFF0000.
        QCOMPARE(stdPicEx2::ColorToARGB(0x0000FF), 0xFFFF0000u);
        QCOMPARE(stdPicEx2::ColorToARGB(0x80000005), 0xFFFFFFFFu);
        QCOMPARE(stdPicEx2::ColorToARGB(0x8000000F), 0xFFC0C0C0u);

        const QUuid jpeg = GpImage::rawFormatId(0xB96B3CAE);
        QCOMPARE(stdPicEx2::GetPictureTypeFromRawFormat(jpeg), 6);
        QUuid near = jpeg;
        // A format GUID that differs only in its last byte still maps to type 6, so the match does
        // not need the whole GUID to be equal.
        near.data4[7] ^= 0xFF;
        QCOMPARE(stdPicEx2::GetPictureTypeFromRawFormat(near), 6);
        QCOMPARE(stdPicEx2::GetPictureTypeFromRawFormat(GpImage::rawFormatId(0xB96B3CB2)), 0); // EXIF
        QCOMPARE(stdPicEx2::GetPictureTypeFromRawFormat(GpImage::rawFormatId(0xB96B3CB5)), 3);
        QCOMPARE(stdPicEx2::GetPictureTypeFromRawFormat(GpImage::rawFormatId(0xB96B3CAA)), 1);

        // With PicProps(2), row and column indices run from 1 to 2. Every pair tried below lies
        // outside that range in at least one index, and each throws RuntimeError number 9.
        PicProps props(2);
        props(2, 2) = 7;
        QCOMPARE(props(2, 2), 7);
        for (auto [row, col] : {std::pair{3, 1}, {0, 0}, {0, 3}, {-1, 1}}) {
            try {
                props(row, col) = 1;
                QFAIL("no error for an index outside");
            } catch (const RuntimeError &e) {
                QCOMPARE(e.number(), 9);
            }
        }
    }

    // A file the loader is pointed at is looked at from its start before the rest is read:
    // one that is no picture, or whose first chunks already ask for too much work, is refused
    // with a small part of it read, at the cost of that part, as the picture door refuses it.
    void fileRefusedFromItsStart_data()
    {
        // The 60 MB row is no picture at all and is refused as undecodable. The 30 MB row is a PNG
        // whose empty data chunks alone ask for too much work, and it is refused as too large.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("failure");
        QTest::newRow("60 MB of zeros") << QByteArray(60 * 1024 * 1024, '\0')
                                        << int(stdPicEx2::LoadFailure::Undecodable);
        QTest::newRow("30 MB of empty image data chunks")
            << fixtures::hostile::zeroLengthIdatPng(30 * 1024 * 1024) << int(stdPicEx2::LoadFailure::TooLarge);
    }
    void fileRefusedFromItsStart()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, failure);
        const QString path = write(QStringLiteral("start.bin"), bytes);
        bytes.clear();
        // rchar in /proc/self/io is the number of bytes this process has read so far; -1 means the
        // file or its field could not be read.
        const auto bytesRead = [] {
            QFile io(QStringLiteral("/proc/self/io"));
            if (!io.open(QIODevice::ReadOnly))
                return qint64(-1);
            for (const QByteArray &line : io.readAll().split('\n'))
                if (line.startsWith("rchar:"))
                    return line.mid(6).trimmed().toLongLong();
            return qint64(-1);
        };
        // Returns the kilobytes the load read, or a negative code when it did not refuse.
        const ForkedCost::Cost cost = ForkedCost::run([&] {
            stdPicEx2 loader;
            const qint64 before = bytesRead();
            const PicturePtr picture = loader.LoadPictureEx(path);
            const qint64 after = bytesRead();
            if (picture)
                return -1;
            if (int(loader.lastFailure()) != failure)
                return -2;
            // The difference in bytes is turned into kilobytes, so 1.5 MB read gives 1536.
            return before < 0 || after < 0 ? -3 : int((after - before) / 1024);
        });
        QVERIFY(cost.ran);
        QVERIFY2(cost.code >= 0, qPrintable(QStringLiteral("code %1").arg(cost.code)));
        // Processor time in the program's own code: the kernel's share is mostly the fork's
        // and the first touch of memory, which a crowded machine multiplies.
        qInfo("read %d KB, %lld ms of processor time (%lld ms in the kernel)", cost.code, cost.userMs, cost.systemMs);
        // At most 2048 KB may be read, out of a file of 30 or 60 MB.
        QVERIFY2(cost.code <= 2 * 1024, qPrintable(QStringLiteral("%1 KB read").arg(cost.code)));
#if defined(__SANITIZE_ADDRESS__)
        constexpr qint64 slowedBy = 10; // the checkers slow our own loops about tenfold
#else
        constexpr qint64 slowedBy = 1;
#endif
        // The processor-time bound is a tenth of the time one picture is allowed, multiplied by
        // slowedBy under the address checker.
        QVERIFY2(cost.userMs <= ProcessorTime::onePictureMs / 10 * slowedBy,
                 qPrintable(QStringLiteral("%1 ms").arg(cost.userMs)));
    }

    // A large picture with an alpha channel, loaded and drawn small in a card's picture box,
    // holds no more than its decoded pixels and a little: drawn smaller, it is filtered from
    // its own straight-alpha pixels, never through a premultiplied copy of the whole picture
    // (48 MB more at 4096 x 3072).
    void largeAlphaPictureDrawnSmallHoldsOnePicture_data()
    {
        QTest::addColumn<bool>("interlaced");
        QTest::newRow("16-bit RGBA 4096x3072 PNG") << false;
        QTest::newRow("the same, interlaced") << true;
    }
    void largeAlphaPictureDrawnSmallHoldsOnePicture()
    {
        QFETCH(bool, interlaced);
        // Made at build time: fixtures::hostile::rgba16Png(QSize(4096, 3072), interlaced).
        const QByteArray png = fixtures::madeAtBuild(interlaced ? "rgba16-interlaced.png" : "rgba16.png");
        QVERIFY2(!png.isEmpty(), "a picture made at build time is missing");
        // Decoding alone, in its own process, sets the memory baseline that the load and draw
        // below are held to.
        const ForkedCost::Cost decoded =
            ForkedCost::run([&] { return PngDecoder::decode(png).size() == QSize(4096, 3072) ? 0 : 1; });
        const ForkedCost::Cost drawn = ForkedCost::run([&] {
            stdPicEx2 loader;
            qint32 dpi = 0;
            const PicturePtr picture = loader.LoadPictureEx(png, -1, false, &dpi, 0x80000005);
            if (!picture || picture->pixelSize() != QSize(4096, 3072))
                return 1;
            QImage box(295, 370, QImage::Format_RGB32);
            box.fill(Qt::white);
            QPainter p(&box);
            picture->render(p, QRectF(0, 0, 295, 370));
            p.end();
            // Code 2 means the centre of the box stayed white, that is, nothing was drawn.
            return box.pixel(150, 180) != qRgb(255, 255, 255) ? 0 : 2;
        });
        QVERIFY(decoded.ran && drawn.ran);
        QCOMPARE(decoded.code, 0);
        QCOMPARE(drawn.code, 0);
        // 4096 x 3072 pixels at four bytes each is 48 MB, so a premultiplied copy of the whole
        // picture would exceed this 16 MB allowance.
        QVERIFY2(drawn.peakKb <= decoded.peakKb + 16 * 1024,
                 qPrintable(QStringLiteral("loaded and drawn %1 MB, decoded alone %2 MB")
                                .arg(drawn.peakKb / 1024)
                                .arg(decoded.peakKb / 1024)));
    }

    // Drawn smaller, a picture with straight alpha looks as Qt's smooth scaling of it does,
    // within one level of 255 (and a second for the blend over the box).
    void straightAlphaDrawnSmallAsSmoothScaled_data()
    {
        QTest::addColumn<QSize>("box");
        QTest::newRow("a seventh") << QSize(43, 29);
        QTest::newRow("by thirds and halves") << QSize(100, 100);
        QTest::newRow("narrower only") << QSize(77, 200);
    }
    void straightAlphaDrawnSmallAsSmoothScaled()
    {
        QFETCH(QSize, box);
        // 301 x 200 does not divide evenly into any of the boxes, so the filter is tested on
        // uneven ratios.
        const QByteArray png = fixtures::hostile::rgba16Png(QSize(301, 200), false);
        stdPicEx2 loader;
        const PicturePtr picture = loader.LoadPictureEx(png);
        QVERIFY(picture);
        QImage drawn(box, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter p(&drawn);
            picture->render(p, QRectF(QPointF(0, 0), QSizeF(box)));
        }
        // The reference is built from the decoder's straight-alpha ARGB32 pixels, which Qt scales
        // smoothly.
        const QImage pixels = PngDecoder::decode(png);
        QCOMPARE(pixels.format(), QImage::Format_ARGB32);
        QImage expected(box, QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter p(&expected);
            p.drawImage(QPoint(0, 0), pixels.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        // worst keeps the largest difference found in any one colour channel over every pixel of
        // the box.
        int worst = 0;
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x) {
                const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                worst =
                    std::max({worst, qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))});
            }
        // Two levels are allowed: one for the scaling and one for the blend over white.
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("off by %1").arg(worst)));
    }

    void unsignedAdd_data()
    {
        QTest::addColumn<quint32>("address");
        QTest::addColumn<double>("offset");
        // A result of -6 means the call must throw RuntimeError number 6 instead of returning a
        // value.
        QTest::addColumn<qint64>("result"); // -6: overflow
        // The address is unsigned, and the sum must stay within 0 to 0xFFFFFFFF. This row shows
        // 0xFFFFFFFF plus 0 is still valid.
        QTest::newRow("top address, no offset") << 0xFFFFFFFFu << 0.0 << qint64(0xFFFFFFFF);
        QTest::newRow("into the top bit") << 0x7FFFFFFFu << 1.0 << qint64(0x80000000);
        QTest::newRow("out of the top bit") << 0x80000000u << -1.0 << qint64(0x7FFFFFFF);
        // 0xFFFFFFFF plus 1 is 2^32, one past the largest value.
        QTest::newRow("past the top") << 0xFFFFFFFFu << 1.0 << qint64(-6);
        QTest::newRow("below zero") << 0u << -1.0 << qint64(-6);
        // Adding an offset of 2^32 to 0 reaches the same value as the row above and overflows in
        // the same way.
        QTest::newRow("offset of 2^32") << 0u << 4294967296.0 << qint64(-6);
    }
    void unsignedAdd()
    {
        QFETCH(quint32, address);
        QFETCH(double, offset);
        QFETCH(qint64, result);
        try {
            const quint32 r = stdPicEx2::UnsignedAdd(address, offset);
            QCOMPARE(qint64(r), result);
        } catch (const RuntimeError &e) {
            // The error number is negated so that it can be compared with the -6 in the table.
            QCOMPARE(qint64(-e.number()), result);
        }
    }
};

ZELVANO_TEST_MAIN(TestLoader)
#include "tst_imaging_loader.moc"
