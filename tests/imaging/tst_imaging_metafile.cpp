// Windows metafiles: WMF and EMF load at their own size and draw, the manage-style rules of
// the metafile step, the EMF-to-WMF conversion and its placeable header, damaged headers.
#include "BitmapFixtures.h"
#include "Fixtures.h"
#include "MetafileFixtures.h"
#include "TestMain.h"

#include "MetafileGate.h"
#include "ProcessorTime.h"

#include "imaging/ImageFlags.h"
#include "imaging/MetafileMeasure.h"
#include "imaging/Metafiles.h"
#include "imaging/PictureCaps.h"
#include "imaging/SharedState.h"
#include "imaging/standin/Metafile.h"
#include "imaging/standin/MetafileHelper.h"
#include "imaging/standin/PlainPictureLoader.h"
#include "imaging/stdPicEx2.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <thread>

using namespace imaging;
using standin::Metafile;
using standin::MetafileHelper;
using standin::PlainPictureLoader;
using standin::StdPicture;

namespace {

const QRgb FillRed = qRgb(255, 0, 0);

using fixtures::near;

using fixtures::flagsOf;

// The left half filled red.
QByteArray leftHalfWmf()
{
    return fixtures::wmf(QSize(200, 100), 96, QRect(0, 0, 100, 100), FillRed);
}

QByteArray leftHalfEmf(const QSize &size = QSize(120, 60))
{
    return fixtures::emf(size, QRect(0, 0, size.width() / 2, size.height()), FillRed);
}

QByteArray patched32(QByteArray b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
    return b;
}

// The picture loads, and drawn at its own size its left quarter is red.
void checkLeftHalfRed(const QByteArray &bytes)
{
    stdPicEx2 loader;
    const PicturePtr pic = loader.LoadPictureEx(bytes);
    QVERIFY(pic);
    const QSize size = pic->pixelSize();
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    QVERIFY(pic->render(p, QRectF(QPointF(0, 0), QSizeF(size))));
    p.end();
    const QColor seen = canvas.pixelColor(size.width() / 4, size.height() * 3 / 4);
    QVERIFY2(near(seen, Qt::red, 8), qPrintable(seen.name()));
}

// Processor time so far, in milliseconds: this process's own, and that of its finished
// child processes (the helper).
struct ProcessorUse
{
    qint64 own = 0;
    qint64 children = 0;
};

ProcessorUse processorUse()
{
    auto ms = [](const rusage &u) {
        return qint64(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
    };
    rusage own{}, children{};
    getrusage(RUSAGE_SELF, &own);
    getrusage(RUSAGE_CHILDREN, &children);
    return {ms(own), ms(children)};
}

// A stand-in for the helper: a shell script that does as `script` says.
QString standInHelper(const QTemporaryDir &dir, const QByteArray &script, bool takesInput = true)
{
    const QString path = dir.filePath(QStringLiteral("helper"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(QByteArray("#!/bin/sh\n") + (takesInput ? "cat > /dev/null\n" : "") + script + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The stand-in helper of `script` with `limits` while this lives; then the real helper
// with the limits it had.
class StandIn
{
public:
    StandIn(const QByteArray &script, const MetafileHelper::Limits &limits, bool takesInput = true)
        : m_saved(MetafileHelper::limits())
    {
        const QString path = m_dir.isValid() ? standInHelper(m_dir, script, takesInput) : QString();
        if (path.isEmpty())
            return;
        MetafileHelper::setLimits(limits);
        MetafileHelper::setProgram(path);
        m_ready = true;
    }
    ~StandIn()
    {
        MetafileHelper::setProgram({});
        MetafileHelper::setLimits(m_saved);
    }
    bool ready() const { return m_ready; }

private:
    QTemporaryDir m_dir;
    MetafileHelper::Limits m_saved;
    bool m_ready = false;
};

// A drawing not kept yet, through the prepared helper: the left half of a WMF of `width`
// pixels, `red` of them red, drawn at its own size, is red there and transparent past it.
bool drawsRedPart(int width, int red, MetafileHelper::Outcome *seen = nullptr)
{
    const QByteArray bytes = fixtures::wmf(QSize(width, 40), 96, QRect(0, 0, red, 40), FillRed);
    MetafileHelper::Outcome outcome = MetafileHelper::Outcome::Refused;
    const QImage drawn = MetafileHelper::draw(bytes, QSize(width, 40), QRectF(0, 0, 1, 1), &outcome);
    if (seen)
        *seen = outcome;
    return outcome == MetafileHelper::Outcome::Converted && !drawn.isNull() &&
           near(drawn.pixelColor(red - 2, 20), Qt::red, 8) && drawn.pixelColor(red + 2, 20).alpha() == 0;
}

} // namespace

class TestMetafile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fixtures::installScreenFacts(); }
    void cleanup() { PlainPictureLoader::setReadsEnhancedMetafiles(true); }

    // Each loads at its own size, draws its rectangle, and leaves the rest untouched.
    void loadsAndDraws_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("type");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("wmf") << leftHalfWmf() << int(StdPicture::TypeMetafile) << QSize(200, 100);
        QTest::newRow("emf") << leftHalfEmf() << int(StdPicture::TypeEnhMetafile) << QSize(120, 60);
    }
    void loadsAndDraws()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, type);
        QFETCH(QSize, pixels);
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(bytes);
        QVERIFY(pic);
        QCOMPARE(pic->type(), type);
        QVERIFY(qAbs(pic->pixelSize().width() - pixels.width()) <= 1);
        QVERIFY(qAbs(pic->pixelSize().height() - pixels.height()) <= 1);

        for (const QSize &drawn : {pixels, pixels * 2}) { // own size and stretched
            QImage canvas(drawn, QImage::Format_RGB32);
            canvas.fill(Qt::white);
            QPainter p(&canvas);
            QVERIFY(pic->render(p, QRectF(QPointF(0, 0), QSizeF(drawn))));
            p.end();
            const int y = drawn.height() / 2;
            QVERIFY2(near(canvas.pixelColor(drawn.width() / 4, y), Qt::red, 8),
                     qPrintable(canvas.pixelColor(drawn.width() / 4, y).name()));
            QVERIFY(near(canvas.pixelColor(drawn.width() * 3 / 4, y), Qt::white, 8));
        }
        // Drawn pixels opaque, untouched ones transparent.
        const QImage own = pic->toImage();
        QCOMPARE(own.pixelColor(own.width() / 4, own.height() / 2).alpha(), 255);
        QCOMPARE(own.pixelColor(own.width() * 3 / 4, own.height() / 2).alpha(), 0);
        // Saving gives the metafile's own bytes.
        QByteArray saved;
        QVERIFY(pic->saveAsFile(&saved, true));
        QCOMPARE(saved, bytes);
    }

    // A negative width draws the picture mirrored left to right.
    void mirrored()
    {
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(leftHalfEmf());
        QImage canvas(120, 60, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        QCOMPARE(pic->Render(&p, 120, 0, -120, 60, 0, pic->height(), pic->width(), -pic->height()), StdPicture::S_Ok);
        p.end();
        QVERIFY(near(canvas.pixelColor(90, 30), Qt::red, 8));
        QVERIFY(near(canvas.pixelColor(30, 30), Qt::white, 8));
    }

    // ManageStyle -1 and 0 give a plain picture, 1 and 2 a managed one of style 1; a listener's
    // style outside 0..3 gives a plain picture.
    void styleRules_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("listenerStyle"); // -9: the listener leaves it
        QTest::addColumn<quint32>("flags");     // 0: not managed
        QTest::newRow("wmf, automatic") << leftHalfWmf() << -1 << -9 << 0u;
        QTest::newRow("wmf, style 1") << leftHalfWmf() << 1 << -9 << 0x02000000u;
        QTest::newRow("emf, style 2") << leftHalfEmf() << 2 << -9 << 0x04000000u;
        QTest::newRow("emf, style 3") << leftHalfEmf() << 3 << -9 << 0x04002000u;
        QTest::newRow("emf, listener asks 5") << leftHalfEmf() << 2 << 5 << 0u;
    }
    void styleRules()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, style);
        QFETCH(int, listenerStyle);
        QFETCH(quint32, flags);
        stdPicEx2 loader;
        PreLoadPictureEvent seen;
        connect(&loader, &stdPicEx2::PreLoadPicture, this, [&](PreLoadPictureEvent &e) {
            seen = e;
            if (listenerStyle != -9)
                e.manageStyle = listenerStyle;
        });
        const PicturePtr pic = loader.LoadPictureEx(bytes, style);
        QVERIFY(pic);
        QCOMPARE(loader.IsManaged(pic) != 0, flags != 0);
        if (flags)
            QCOMPARE(flagsOf(pic), flags);
        QCOMPARE(seen.picType, pic->type() == StdPicture::TypeMetafile ? PicTypeWmf : PicTypeEmf);
        QCOMPARE(seen.manageStyle, style == -1 ? 0 : style == 2 ? 1 : style);
        QVERIFY(seen.keepOriginalFormat); // straight from the file
        QCOMPARE(seen.picProps(0, 1), pic->pixelSize().width());
        QCOMPARE(seen.picProps(1, 1), pic->pixelSize().height());
        QCOMPARE(seen.picProps(2, 1), 0);
    }

    // An EMF the plain loading refuses is converted to a WMF of its own proportions.
    void emfConvertedToWmf()
    {
        PlainPictureLoader::setReadsEnhancedMetafiles(false);
        const QByteArray bytes = leftHalfEmf(QSize(160, 90));
        stdPicEx2 loader;
        PreLoadPictureEvent seen;
        connect(&loader, &stdPicEx2::PreLoadPicture, this, [&](PreLoadPictureEvent &e) {
            seen = e;
            e.keepOriginalFormat = true;
            e.manageStyle = 1;
        });
        const PicturePtr pic = loader.LoadPictureEx(bytes);
        QVERIFY(pic);
        QCOMPARE(seen.picType, PicTypeWmf);
        QCOMPARE(seen.picProps(2, 1), 1);
        QVERIFY(!seen.keepOriginalFormat);
        QCOMPARE(pic->type(), int(StdPicture::TypeMetafile));
        QCOMPARE(flagsOf(pic), 0x02000400u);
        QCOMPARE(pic->pixelSize(), QSize(256, 144)); // 16:9 kept, 256 pixels wide
        QByteArray kept;
        QVERIFY(loader.GetImageData(pic, kept));
        QCOMPARE(kept, bytes);

        QImage canvas(256, 144, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        QVERIFY(pic->render(p, QRectF(0, 0, 256, 144)));
        p.end();
        QVERIFY(near(canvas.pixelColor(60, 72), Qt::red, 24));
        QVERIFY(near(canvas.pixelColor(200, 72), Qt::white, 24));
    }

    void convertedBox_data()
    {
        QTest::addColumn<QSizeF>("frame");
        QTest::addColumn<QSize>("box");
        QTest::newRow("16:9") << QSizeF(1920, 1080) << QSize(3840, 2160);
        QTest::newRow("square") << QSizeF(500, 500) << QSize(3840, 3840);
        QTest::newRow("portrait") << QSizeF(100, 200) << QSize(1920, 3840);
    }
    void convertedBox()
    {
        QFETCH(QSizeF, frame);
        QFETCH(QSize, box);
        QCOMPARE(stdPicEx2::ConvertedMetafileBox(frame, 96), box);
    }

    void placeableHeader()
    {
        const QByteArray h = Metafile::placeableHeader(3840, 2160);
        QCOMPARE(h.size(), 22);
        QCOMPARE(qFromLittleEndian<quint32>(h.constData()), 0x9AC6CDD7u);
        QCOMPARE(qFromLittleEndian<quint16>(h.constData() + 10), quint16(3840));
        QCOMPARE(qFromLittleEndian<quint16>(h.constData() + 12), quint16(2160));
        QCOMPARE(qFromLittleEndian<quint16>(h.constData() + 14), quint16(1440));
        QCOMPARE(qFromLittleEndian<quint16>(h.constData() + 20), quint16(0x55C1));
    }

    // Headers are checked before any library reads the file.
    void damagedHeaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray wmf = leftHalfWmf();
        const QByteArray emf = leftHalfEmf();
        auto patched32 = [](QByteArray b, int at, quint32 v) {
            qToLittleEndian(v, b.data() + at);
            return b;
        };
        auto patched16 = [](QByteArray b, int at, quint16 v) {
            qToLittleEndian(v, b.data() + at);
            return b;
        };
        QTest::newRow("wmf header words") << patched16(wmf, 22 + 2, 10);
        QTest::newRow("wmf record past the end") << patched32(wmf, 22 + 18, 0x40000000);
        QTest::newRow("wmf record of no length") << patched32(wmf, 22 + 18, 0);
        QTest::newRow("wmf without its end") << wmf.left(wmf.size() - 6);
        QTest::newRow("wmf empty box") << patched16(wmf, 10, 0);
        QTest::newRow("wmf zero inch") << patched16(wmf, 14, 0);
        QTest::newRow("wmf cut in the header") << wmf.left(30);
        QTest::newRow("emf size past the end") << patched32(emf, 48, quint32(emf.size() + 4));
        QTest::newRow("emf no records") << patched32(emf, 52, 0);
        QTest::newRow("emf more records than bytes") << patched32(emf, 52, 0x10000000);
        QTest::newRow("emf empty frame") << patched32(emf, 32, 0);
        QTest::newRow("emf huge frame") << patched32(emf, 32, 0x7FFFFFFF);
        QTest::newRow("emf record of no length") << patched32(emf, 88 + 4, 0);
        QTest::newRow("emf header size past the end") << patched32(emf, 4, 0x10000);
    }
    void damagedHeaders()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!Metafile::readHeader(bytes));
        stdPicEx2 loader;
        for (int style : {-1, 0, 2})
            QVERIFY(!loader.LoadPictureEx(bytes, style));
        QCOMPARE(loader.lastFailure(), stdPicEx2::LoadFailure::Damaged);
    }

    // Header quirks other readers accept: the file size and the largest record are taken
    // from the records, which must still lie within the bytes and end properly.
    void headerQuirksAccepted_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray wmf = leftHalfWmf();
        const quint32 words = qFromLittleEndian<quint32>(wmf.constData() + 22 + 6);
        QTest::newRow("size counts the placeable header") << patched32(wmf, 22 + 6, words + 11);
        QTest::newRow("size in bytes") << patched32(wmf, 22 + 6, words * 2);
        QTest::newRow("size past the end") << patched32(wmf, 22 + 6, 0x7FFFFFFF);
        QTest::newRow("size zero") << patched32(wmf, 22 + 6, 0);
        QTest::newRow("largest record larger than the file") << patched32(wmf, 22 + 12, 0xFFFFFFFF);
        QTest::newRow("largest record zero") << patched32(wmf, 22 + 12, 0);
    }
    void headerQuirksAccepted()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(Metafile::readHeader(bytes));
        checkLeftHalfRed(bytes);
    }

    // EMF+ records inside comments are walked like the EMF records: each must lie within its
    // comment, with a known type and its data within its own size.
    void emfPlusRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        const QSize size(120, 60);
        const QRect half(0, 0, 60, 60);
        const QByteArray end = fixtures::emfPlusRecord(0x4002, 0, {});
        const QByteArray rect = QByteArray::fromHex("0000000002000000"
                                                    "0000000000000000"
                                                    "0000803f0000803f");
        QTest::newRow("header and end") << fixtures::emfWithPlus(size, half, FillRed, fixtures::emfPlusHeader() + end)
                                        << true;
        QTest::newRow("comment of another kind")
            << fixtures::emfWithPlus(size, half, FillRed, QByteArray(), 0).replace(88 + 12, 4, "GDIC") << true;
        QTest::newRow("record past its comment")
            << fixtures::emfWithPlus(size, half, FillRed,
                                     fixtures::emfPlusHeader() + fixtures::emfPlusRecord(0x400A, 0, rect, 64) + end)
            << false;
        QTest::newRow("record data past its size")
            << fixtures::emfWithPlus(size, half, FillRed,
                                     fixtures::emfPlusHeader() + fixtures::emfPlusRecord(0x400A, 0, rect, 0, 4) + end)
            << false;
        QTest::newRow("record shorter than its own fields")
            << fixtures::emfWithPlus(size, half, FillRed,
                                     fixtures::emfPlusHeader() + fixtures::emfPlusRecord(0x4002, 0, {}, -4))
            << false;
        QTest::newRow("record cut by the comment's end")
            << fixtures::emfWithPlus(size, half, FillRed, fixtures::emfPlusHeader() + QByteArray("\x02\x40\0\0", 4))
            << false;
        QTest::newRow("unknown record type")
            << fixtures::emfWithPlus(size, half, FillRed,
                                     fixtures::emfPlusHeader() + fixtures::emfPlusRecord(0x7001, 0, {}))
            << false;
        QTest::newRow("comment data past its record")
            << fixtures::emfWithPlus(size, half, FillRed, fixtures::emfPlusHeader() + end, 8) << false;
    }
    void emfPlusRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QCOMPARE(bool(Metafile::readHeader(bytes)), accepted);
        if (accepted) {
            checkLeftHalfRed(bytes);
        } else {
            stdPicEx2 loader;
            QVERIFY(!loader.LoadPictureEx(bytes));
            QCOMPARE(loader.lastFailure(), stdPicEx2::LoadFailure::Damaged);
        }
    }

    // Text makes the EMF library look up fonts through fontconfig, and shut fontconfig down
    // under the program's feet; loaded again and again, each still draws, and the program
    // goes on.
    void emfWithTextLoadsAgain_data()
    {
        QTest::addColumn<QString>("face");
        QTest::newRow("installed face") << QStringLiteral("Tahoma");
        QTest::newRow("substituted face") << QStringLiteral("Arial");
        QTest::newRow("unknown face") << QStringLiteral("Zelvano No Such Face");
    }
    void emfWithTextLoadsAgain()
    {
        QFETCH(QString, face);
        const QSize size(160, 60);
        const QByteArray bytes =
            fixtures::emfWithText(size, QRect(0, 30, 80, 30), FillRed, face, QStringLiteral("Nama Siswa"));
        for (int round = 0; round < 3; ++round) {
            MetafileHelper::clearCache();
            checkLeftHalfRed(bytes);
            // The text is drawn in black above the red half.
            const QImage drawn = Metafile::draw(bytes, size);
            QVERIFY(!drawn.isNull());
            int dark = 0;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < size.width(); ++x)
                    dark += qAlpha(drawn.pixel(x, y)) > 128 && qGray(drawn.pixel(x, y)) < 100;
            QVERIFY2(dark > 10, qPrintable(QString::number(dark)));
        }
        checkLeftHalfRed(leftHalfEmf());
    }

    // Whatever the helper does, the program gets the pixels asked for or a refusal, and goes on.
    void helperFailuresAreRefusals_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("outcome");
        using O = MetafileHelper::Outcome;
        QTest::newRow("waits forever") << QByteArray("exec sleep 600") << int(O::TimedOut);
        QTest::newRow("endless output") << QByteArray("exec yes '<svg>'") << int(O::OutputTooLarge);
        QTest::newRow("too few bytes") << QByteArray("echo '<html></html>'") << int(O::NotPixels);
        QTest::newRow("refuses") << QByteArray("echo '<svg/>'; exit 2") << int(O::Refused);
        QTest::newRow("crashes") << QByteArray("echo '<svg/>'; kill -SEGV $$") << int(O::Crashed);
        QTest::newRow("missing") << QByteArray() << int(O::NotStarted);
    }
    void helperFailuresAreRefusals()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, outcome);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("helper"));
        if (!script.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\ncat > /dev/null\n" + script + "\n");
            f.close();
            QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const MetafileHelper::Limits saved = MetafileHelper::limits();
        MetafileHelper::Limits limits = saved;
        // Only the helper that never ends meets the wall-time limit, whenever it is reached
        // (its outcome is the same however busy the machine): a short one keeps the wait
        // short. The others end by themselves, however slowly on a busy machine.
        limits.wallMs = outcome == int(MetafileHelper::Outcome::TimedOut) ? 100 : 600000;
        MetafileHelper::setLimits(limits);
        MetafileHelper::setProgram(path);
        const QByteArray emf = leftHalfEmf();
        MetafileHelper::Outcome seen = MetafileHelper::Outcome::Converted;
        const QImage drawn = MetafileHelper::draw(emf, QSize(120, 60), QRectF(0, 0, 1, 1), &seen);
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(leftHalfWmf());
        MetafileHelper::setProgram({});
        MetafileHelper::setLimits(saved);
        QVERIFY(drawn.isNull());
        QCOMPARE(int(seen), outcome);
        QVERIFY(!pic);
        QCOMPARE(loader.lastFailure(), stdPicEx2::LoadFailure::Undecodable);
        checkLeftHalfRed(emf); // the real helper again
    }

    // Files of many small records are work that grows with their content: all of it is done
    // in the helper. Loaded and drawn, they cost the program's own process a small part of a
    // second of processor time (drawing 60,000 rectangles in the program took seconds), and
    // program and helper together less than a second: a file that asks for more is refused
    // by the measure of its records, before any helper starts, on every machine. Fewer
    // records are drawn.
    void manyRecordsCostTheProgramLittle_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<int>("touched"); // pixels drawn on, at least
        const QSize size(400, 300);
        QTest::newRow("emf, 60000 rectangles") << fixtures::emfWithRectangles(size, 60000) << false << 0;
        QTest::newRow("wmf, 60000 rectangles") << fixtures::wmfWithRectangles(size, 60000) << false << 0;
        // The EMF+ records are read, and the picture is what the EMF records draw: nothing.
        QTest::newRow("emf+, 4500 rectangles") << fixtures::emfPlusWithRectangles(size, 4500) << true << 0;
        QTest::newRow("emf, 1000 rectangles") << fixtures::emfWithRectangles(size, 1000) << true << 500;
        QTest::newRow("wmf, 1000 rectangles") << fixtures::wmfWithRectangles(size, 1000) << true << 500;
        QTest::newRow("emf+, 1000 rectangles") << fixtures::emfPlusWithRectangles(size, 1000) << true << 0;
    }
    void manyRecordsCostTheProgramLittle()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, drawn);
        QFETCH(int, touched);
        MetafileHelper::clearCache();
        // A file refused for its records starts no helper: the gate counts those started.
        std::optional<MetafileGate> gate;
        if (!drawn)
            gate.emplace();
        const ProcessorUse before = processorUse();
        stdPicEx2 loader;
        const PicturePtr pic = loader.LoadPictureEx(bytes);
        QImage picture;
        if (pic)
            picture = pic->toImage();
        const ProcessorUse after = processorUse();
        const qint64 own = after.own - before.own;
        const qint64 total = own + after.children - before.children;
        qInfo("program %lld ms, program and helper %lld ms of processor time", own, total);
        QVERIFY2(own < 500, qPrintable(QString::number(own)));
#if !defined(__SANITIZE_ADDRESS__)
        QVERIFY2(total < 1000, qPrintable(QString::number(total)));
#endif
        if (!drawn) {
            QVERIFY(!pic);
            QCOMPARE(loader.lastFailure(), stdPicEx2::LoadFailure::TooLarge);
            QVERIFY(gate->ready());
            QCOMPARE(gate->starts(), 0);
            return;
        }
        QVERIFY(pic);
        // The rectangles are drawn: a pixel square each, along the diagonals.
        QVERIFY(!picture.isNull());
        int seen = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                seen += qAlpha(picture.pixel(x, y)) > 0;
        QVERIFY2(seen >= touched, qPrintable(QString::number(seen)));
    }

    // Whether a file is drawn is decided by its records, counted before anything is drawn:
    // just within the bound, or just past it, by each kind of work alone, and by the size it
    // declares. Files past it are refused without a helper, with a message naming the counts.
    void measureDecidesByTheFileAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<qint64>>("counts"); // records, points, characters, bitmap pixels
        QTest::addColumn<bool>("accepted");
        using M = MetafileMeasure;
        const QSize size(400, 300);
        // Records besides those of the work: the WMF fixtures' set-up and end, the EMF
        // fixtures' header, set-up and end.
        const qint64 wmfOwn = 7, emfOwn = 5;
        auto rows = [](qint64 own, qint64 each) { return (M::MaxWork - own * M::PerRecord) / each; };

        const qint64 rectangles = rows(wmfOwn, M::PerRecord);
        for (qint64 n : {rectangles, rectangles + 1})
            QTest::addRow("wmf, %lld rectangles", n)
                << fixtures::wmfWithRectangles(size, int(n)) << QList<qint64>{n + wmfOwn, 0, 0, 0} << (n == rectangles);
        const qint64 emfRectangles = rows(emfOwn, M::PerRecord);
        for (qint64 n : {emfRectangles, emfRectangles + 1})
            QTest::addRow("emf, %lld rectangles", n) << fixtures::emfWithRectangles(size, int(n))
                                                     << QList<qint64>{n + emfOwn, 0, 0, 0} << (n == emfRectangles);

        const int corners = 1000;
        const qint64 polygons = rows(wmfOwn, M::PerRecord + corners * M::PerPoint);
        for (qint64 n : {polygons, polygons + 1})
            QTest::addRow("wmf, %lld polygons of %d corners", n, corners)
                << fixtures::wmfWithPolygons(size, int(n), corners, 2) << QList<qint64>{n + wmfOwn, n * corners, 0, 0}
                << (n == polygons);
        const qint64 emfPolygons = rows(emfOwn + 1, M::PerRecord + corners * M::PerPoint);
        for (qint64 n : {emfPolygons, emfPolygons + 1})
            QTest::addRow("emf, %lld polygons of %d corners", n, corners)
                << fixtures::emfWithPolygons(size, int(n), corners) << QList<qint64>{n + emfOwn + 1, n * corners, 0, 0}
                << (n == emfPolygons);

        // Text: the font's records besides the runs (two in a WMF, three in an EMF).
        const QByteArray line(1000, 'M');
        const qint64 runs = rows(wmfOwn + 2, M::PerRecord + M::PerTextRun + line.size() * M::PerCharacter);
        for (qint64 n : {runs, runs + 1})
            QTest::addRow("wmf, %lld runs of %lld characters", n, qint64(line.size()))
                << fixtures::wmfWithText(size, int(n), line, 12) << QList<qint64>{n + wmfOwn + 2, 0, n * line.size(), 0}
                << (n == runs);
        const qint64 emfText = emfOwn + 1; // one run
        const qint64 characters = (M::MaxWork - emfText * M::PerRecord - M::PerTextRun) / M::PerCharacter;
        for (qint64 n : {characters, characters + 1})
            QTest::addRow("emf, one run of %lld characters", n)
                << fixtures::emfWithTextRuns(size, 1, QString(n, QLatin1Char('M'))) << QList<qint64>{emfText, 0, n, 0}
                << (n == characters);
        // A run declaring more characters than its record holds counts as declared: the
        // count lies 44 bytes into the record, whose string starts at 76.
        QByteArray declared = fixtures::emfWithTextRuns(size, 1, QStringLiteral("Nama"));
        const qsizetype record = declared.indexOf(QByteArray("N\0a\0m\0a\0", 8)) - 76;
        qToLittleEndian(quint32(0x7FFFFFFF), declared.data() + record + 44);
        QTest::newRow("emf, a run declaring 2^31 characters")
            << declared << QList<qint64>{emfText, 0, 0x7FFFFFFF, 0} << false;

        // Bitmaps as their headers declare them, whether their pixels are there or not.
        const qint64 pixels = (M::MaxWork - (wmfOwn + 1) * M::PerRecord) * M::BitmapPixelsPerMicrosecond;
        const int side = int(std::sqrt(double(pixels)));
        QTest::newRow("wmf, bitmap within the bound") << fixtures::wmfWithBitmap(size, side, side, false)
                                                      << QList<qint64>{wmfOwn + 1, 0, 0, qint64(side) * side} << true;
        const int wider = int(pixels / side) + 1; // the least width past the bound at that height
        QTest::newRow("wmf, bitmap past the bound") << fixtures::wmfWithBitmap(size, wider, side, false)
                                                    << QList<qint64>{wmfOwn + 1, 0, 0, qint64(wider) * side} << false;
        QTest::newRow("emf, bitmap declaring 30000 x 30000") << fixtures::emfWithBitmap(size, 30000, 30000, false)
                                                             << QList<qint64>{3, 0, 0, qint64(30000) * 30000} << false;

        // A detailed logo of 20,000 small polygons (640 KB): well formed, and more than a
        // second of processor time on a busy machine.
        QTest::newRow("wmf, 640 KB logo of 20000 polygons")
            << fixtures::wmfWithPolygons(size, 20000, 6, 5) << QList<qint64>{20000 + wmfOwn, 120000, 0, 0} << false;

        // The size declared: within the metafile cap at 96 dpi, or one pixel past it.
        QTest::newRow("wmf, the largest picture")
            << fixtures::wmf(QSize(1664, 1248), 96, QRect(0, 0, 9, 9), FillRed) << QList<qint64>{8, 0, 0, 0} << true;
        QTest::newRow("wmf, one pixel too wide")
            << fixtures::wmf(QSize(1665, 1248), 96, QRect(0, 0, 9, 9), FillRed) << QList<qint64>{8, 0, 0, 0} << false;
        QTest::newRow("emf, one pixel too high")
            << fixtures::emf(QSize(1664, 1249), QRect(0, 0, 9, 9), FillRed) << QList<qint64>{6, 0, 0, 0} << false;
    }
    void measureDecidesByTheFileAlone()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<qint64>, counts);
        QFETCH(bool, accepted);
        const auto measure = Metafile::measure(bytes);
        QVERIFY(measure);
        QCOMPARE(measure->records, counts.at(0));
        QCOMPARE(measure->points, counts.at(1));
        QCOMPARE(measure->characters, counts.at(2));
        QCOMPARE(measure->bitmapPixels, counts.at(3));
        QCOMPARE(measure->withinBounds(), accepted);
        const QString refusal = imaging::metafileRefusal(bytes, QStringLiteral("logo.wmf"));
        QCOMPARE(refusal.isEmpty(), accepted);
        if (accepted)
            return;
        QVERIFY2(refusal.endsWith(QLatin1String("\nlogo.wmf")), qPrintable(refusal));
        if (PictureCaps::metafileWithinCaps(measure->frame.width(), measure->frame.height())) {
            const QString records = QLocale(QLocale::Indonesian, QLocale::Indonesia).toString(counts.at(0));
            QVERIFY2(refusal.startsWith(QLatin1String("Gambar WMF/EMF terlalu rumit")) && refusal.contains(records),
                     qPrintable(refusal));
        } else {
            QVERIFY2(refusal.startsWith(QLatin1String("Gambar terlalu besar")), qPrintable(refusal));
        }
        // Refused at once, without a helper: the same on any machine.
        const MetafileGate gate;
        QVERIFY(gate.ready());
        MetafileHelper::clearCache();
        stdPicEx2 loader;
        QVERIFY(!loader.LoadPictureEx(bytes));
        QCOMPARE(loader.lastFailure(), stdPicEx2::LoadFailure::TooLarge);
        QVERIFY(Metafile::draw(bytes, QSize(40, 30)).isNull());
        QCOMPARE(gate.starts(), 0);
    }

    // The dearest files both measures let through, each kind of work at its bound, are drawn
    // by the helper, far within its processor limit, whatever the machine's load: within a
    // second of processor time, program and helper together, with every core busy
    // (bench_designer_logo and the report of the change have the figures).
    void dearestAcceptedFilesAreDrawn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QSize size(400, 300);
        using M = MetafileMeasure;
        const int records = int(M::MaxWork / M::PerRecord) - 16;
        QTest::newRow("emf, rectangles") << fixtures::emfWithRectangles(size, records, 4);
        QTest::newRow("wmf, lines") << fixtures::wmfWithLines(size, records * M::PerRecord / 22, 10);
        // Polygons of six corners, as a drawing program writes a detailed logo; and text. The
        // WMF fixtures' own records are seven, and two more for the font.
        const int polygons = int((M::MaxWork - 7 * M::PerRecord) / (M::PerRecord + 6 * M::PerPoint));
        QTest::newRow("wmf, polygons") << fixtures::wmfWithPolygons(size, polygons, 6, 5);
        const QByteArray text("Kartu Pelajar");
        const int runs =
            int((M::MaxWork - 9 * M::PerRecord) / (M::PerRecord + M::PerTextRun + text.size() * M::PerCharacter));
        QTest::newRow("wmf, text") << fixtures::wmfWithText(size, runs, text, 7);
        const int side = int(std::sqrt(double((M::MaxWork - 8 * M::PerRecord) * M::BitmapPixelsPerMicrosecond)));
        QTest::newRow("wmf, bitmap") << fixtures::wmfWithBitmap(size, side, side, true);
    }
    void dearestAcceptedFilesAreDrawn()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(Metafile::measure(bytes)->withinBounds());
#if defined(__SANITIZE_ADDRESS__)
        // Under the address checker libwmf's SVG output of tens of thousands of records takes
        // over a minute (80 s of processor time measured): past even the checkers' limits.
        if (Metafile::looksLikeWmf(bytes))
            QSKIP("libwmf under the address checker");
#endif
        MetafileHelper::clearCache();
        const ProcessorTime::Span span;
        MetafileHelper::Outcome seen = MetafileHelper::Outcome::Refused;
        const QImage drawn = MetafileHelper::draw(bytes, QSize(400, 300), QRectF(0, 0, 1, 1), &seen);
        const qint64 spent = span.spent();
        qInfo("program and helper %lld ms of processor time", spent);
        QCOMPARE(int(seen), int(MetafileHelper::Outcome::Converted));
        QVERIFY(!drawn.isNull());
#if !defined(__SANITIZE_ADDRESS__)
        // About 0.4 s on a quiet machine, under a second with every core busy: twice that
        // leaves room for a busier one.
        QVERIFY2(spent < 2000, qPrintable(QString::number(spent)));
#endif
    }

    // A user who is not root draws what root draws: the helper keeps its drawing from starting
    // processes of its own, yet lets Qt's painting start its threads (a limit on the user's
    // processes stopped those too, for every user but root, and the drawing hung).
    void drawnByAUserWhoIsNotRoot_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Pictures of a million pixels and more are converted by Qt on threads.
        QTest::newRow("wmf, bitmap") << fixtures::wmfWithBitmap(QSize(400, 300), 1024, 1024, true);
        QTest::newRow("emf") << leftHalfEmf(QSize(1600, 1200));
    }
    void drawnByAUserWhoIsNotRoot()
    {
        QFETCH(QByteArray, bytes);
        const MetafileHelper::Limits limits = MetafileHelper::limits();
        // The build may lie in a folder only its owner can enter (root's home): the helper is
        // copied where anyone may run it.
        char folderName[] = "/tmp/zelvano-helper-XXXXXX";
        QVERIFY(mkdtemp(folderName) != nullptr);
        const QString folder = QString::fromLocal8Bit(folderName);
        const auto removeFolder = qScopeGuard([&] { QDir(folder).removeRecursively(); });
        const QString program = folder + QStringLiteral("/zelvano-metafile");
        QVERIFY(QFile::copy(MetafileHelper::program(), program));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                                  QFile::ExeGroup));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther |
                                                   QFile::ReadGroup | QFile::ExeGroup));
        QProcess helper;
        helper.setProgram(program);
        helper.setArguments({QStringLiteral("--memory-mib"), QString::number(limits.memoryMiB),
                             QStringLiteral("--cpu-ms"), QString::number(limits.cpuMs), QStringLiteral("--width"),
                             QStringLiteral("400"), QStringLiteral("--height"), QStringLiteral("300")});
        // Run as root, the test draws as "nobody"; run as another user, as that user.
        helper.setChildProcessModifier([] {
            if (geteuid() != 0)
                return;
            const gid_t nogroup = 65534;
            const uid_t nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setresgid(nogroup, nogroup, nogroup) != 0 ||
                setresuid(nobody, nobody, nobody) != 0)
                _exit(120);
        });
        helper.start();
        QVERIFY2(helper.waitForStarted(testmain::kEventWaitMs),
                 qPrintable(helper.program() + QStringLiteral(": ") + helper.errorString()));
        helper.write(bytes);
        helper.closeWriteChannel();
        QVERIFY(helper.waitForFinished(testmain::kEventWaitMs));
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 0);
        QVERIFY(!helper.readAllStandardOutput().isEmpty());
    }

    // A drawing whose own work passes the helper's bound (thin lines across the whole
    // picture: the rasteriser's work grows with the box of each) is refused by the helper
    // before it draws, every time and at little cost; the refusal holds for that size only,
    // and the same file drawn smaller is drawn.
    void drawingOverItsBoundIsRefusedAtThatSize()
    {
        const QByteArray bytes = fixtures::wmfWithLines(QSize(400, 300), 3000, 280);
        QVERIFY(Metafile::measure(bytes)->withinBounds());
        for (int round = 0; round < 3; ++round) {
            MetafileHelper::clearCache();
            const ProcessorTime::Span span;
            MetafileHelper::Outcome seen = MetafileHelper::Outcome::Converted;
            QVERIFY(MetafileHelper::draw(bytes, QSize(400, 300), QRectF(0, 0, 1, 1), &seen).isNull());
            QCOMPARE(int(seen), int(MetafileHelper::Outcome::TooComplex));
#if !defined(__SANITIZE_ADDRESS__)
            QVERIFY2(span.spent() < 1000, qPrintable(QString::number(span.spent())));
#endif
        }
        QVERIFY(Metafile::refusedAsTooComplex(bytes));
        QVERIFY2(imaging::metafileRefusal(bytes, QStringLiteral("garis.wmf"))
                     .startsWith(QLatin1String("Gambar WMF/EMF terlalu rumit")),
                 qPrintable(imaging::metafileRefusal(bytes, QStringLiteral("garis.wmf"))));
        const MetafileGate gate;
        QVERIFY(gate.ready());
        MetafileHelper::Outcome seen = MetafileHelper::Outcome::Refused;
        const QImage small = MetafileHelper::draw(bytes, QSize(100, 75), QRectF(0, 0, 1, 1), &seen);
        QCOMPARE(int(seen), int(MetafileHelper::Outcome::Converted));
        QVERIFY(!small.isNull());
        QCOMPARE(gate.starts(), 1);
    }

    // A helper that sleeps without using processor time is stalled and ended; one that
    // works is left to work, however long a loaded machine makes it take.
    void stalledHelperEndedBusyOneNot_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("outcome");
        // The pixels' bytes from the shell itself: the helper works alone, as the real one does
        // (a child process would leave it asleep while the child runs).
        const QByteArray pixels = "printf '%" + QByteArray::number(120 * 60 * 4) + "s' ''";
        QTest::newRow("sleeps") << "sleep 3; " + pixels << int(MetafileHelper::Outcome::TimedOut);
        // Half a second of work or more: several times what ending a stalled helper takes.
        QTest::newRow("works") << "i=0; while [ $i -lt 500000 ]; do i=$((i+1)); done; " + pixels
                               << int(MetafileHelper::Outcome::Converted);
    }
    void stalledHelperEndedBusyOneNot()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, outcome);
        MetafileHelper::Limits limits = MetafileHelper::limits();
        limits.stallMs = 100;
        limits.wallMs = 600000;
        const StandIn standIn(script, limits, false);
        QVERIFY(standIn.ready());
        MetafileHelper::Outcome seen = MetafileHelper::Outcome::Refused;
        MetafileHelper::draw(leftHalfEmf(), QSize(120, 60), QRectF(0, 0, 1, 1), &seen);
        QCOMPARE(int(seen), outcome);
    }

    // The helper found by default is prepared once and forks a child for each drawing; a child
    // that crashes, reaches a limit or stalls is a refusal, ended on its own: the prepared
    // helper goes on, and the next drawing is made by it, without a new start. The prepared
    // helper is the gate's, whose child crashes or stops itself the moment it starts, before
    // it reads a byte, or becomes the real helper, which meets its limits.
    void childEndsAloneServerGoesOn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("memoryMiB"); // 0: the limits as they are
        QTest::addColumn<int>("cpuMs");
        QTest::addColumn<int>("act"); // what the child does as soon as it starts; -1 nothing
        QTest::addColumn<QList<int>>("outcomes");
        using O = MetafileHelper::Outcome;
        using Act = MetafileGate::Act;
        // Aborts, as on a failed check (not a fault: that the address checker would report).
        QTest::newRow("crashes") << leftHalfEmf() << 0 << 0 << int(Act::Abort) << QList<int>{int(O::Crashed)};
        // Stopped for good before it reads: it uses no processor time, and is ended for it.
        QTest::newRow("stalls") << leftHalfEmf() << 0 << 0 << int(Act::Stop) << QList<int>{int(O::TimedOut)};
        // Hundreds of milliseconds of work against one of processor time.
        QTest::newRow("processor limit") << fixtures::emfWithRectangles(QSize(400, 300), 20000, 4) << 0 << 1 << -1
                                         << QList<int>{int(O::Crashed)};
        // A comment of 8 MiB that the child must hold, in 1 MiB.
        QByteArray big =
            fixtures::emfWithPlus(QSize(120, 60), QRect(0, 0, 60, 60), FillRed, QByteArray(8 * 1024 * 1024, 'x'));
        big.replace(88 + 12, 4, "GDIC");
        QTest::newRow("memory limit") << big << 1 << 0 << -1 << QList<int>{int(O::Refused), int(O::Crashed)};
    }
    void childEndsAloneServerGoesOn()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, memoryMiB);
        QFETCH(int, cpuMs);
        QFETCH(int, act);
        QFETCH(QList<int>, outcomes);
#if defined(__SANITIZE_ADDRESS__)
        if (memoryMiB > 0)
            QSKIP("the address checker needs unlimited address space");
#endif
        MetafileHelper::clearCache();
        MetafileGate gate;
        QVERIFY(gate.ready());
        QVERIFY(drawsRedPart(100, 30)); // the prepared helper runs
        const qint64 server = MetafileHelper::serverProcessId();
        QVERIFY(server > 0);
        const int starts = MetafileHelper::serverStarts();
        QCOMPARE(gate.starts(), 1);
        const MetafileHelper::Limits saved = MetafileHelper::limits();
        MetafileHelper::Limits limits = saved;
        if (memoryMiB > 0)
            limits.memoryMiB = memoryMiB;
        if (cpuMs > 0)
            limits.cpuMs = cpuMs;
        if (act == int(MetafileGate::Act::Stop))
            limits.stallMs = 100;
        MetafileHelper::setLimits(limits);
        if (act >= 0)
            gate.next(MetafileGate::Act(act));
        MetafileHelper::Outcome seen = MetafileHelper::Outcome::Converted;
        const QImage drawn = MetafileHelper::draw(bytes, QSize(120, 60), QRectF(0, 0, 1, 1), &seen);
        MetafileHelper::setLimits(saved);
        QVERIFY(drawn.isNull());
        QVERIFY2(outcomes.contains(int(seen)), qPrintable(QString::number(int(seen))));
        QVERIFY(drawsRedPart(100, 70));
        QCOMPARE(gate.starts(), 3);
        QCOMPARE(MetafileHelper::serverStarts(), starts);
        QCOMPARE(MetafileHelper::serverProcessId(), server);
    }

    // A prepared helper ended from outside is started again at the next drawing. The child of
    // a drawing is the program's own, not the prepared helper's: a drawing in progress when
    // the prepared helper ends (the gate's child ends it as it starts) is still waited for, its
    // status known, and its pixels whole.
    void endedServerIsReplaced_data()
    {
        QTest::addColumn<bool>("duringDrawing");
        QTest::newRow("between drawings") << false;
        QTest::newRow("during a drawing") << true;
    }
    void endedServerIsReplaced()
    {
        QFETCH(bool, duringDrawing);
        MetafileHelper::clearCache();
        std::optional<MetafileGate> gate;
        if (duringDrawing)
            QVERIFY(gate.emplace().ready());
        QVERIFY(drawsRedPart(100, 40));
        const qint64 server = MetafileHelper::serverProcessId();
        QVERIFY(server > 0);
        const int starts = MetafileHelper::serverStarts();
        if (duringDrawing) {
            gate->next(MetafileGate::Act::EndPreparedHelper);
            QVERIFY(drawsRedPart(100, 50));
            QCOMPARE(MetafileHelper::serverStarts(), starts);
        } else {
            // The program's child until it is waited for: the pid is its own.
            QCOMPARE(kill(pid_t(server), SIGKILL), 0);
        }
        QVERIFY(drawsRedPart(100, 60));
        QCOMPARE(MetafileHelper::serverStarts(), starts + 1);
        QVERIFY(MetafileHelper::serverProcessId() > 0);
        QVERIFY(drawsRedPart(100, 65));
        QCOMPARE(MetafileHelper::serverStarts(), starts + 1);
    }

    // Drawings asked for by several threads at once each come back right, from one prepared
    // helper, each drawn once.
    void drawingsFromSeveralThreads()
    {
        MetafileHelper::clearCache();
        const MetafileGate gate;
        QVERIFY(gate.ready());
        QVERIFY(drawsRedPart(100, 20));
        const int starts = MetafileHelper::serverStarts();
        QCOMPARE(gate.starts(), 1);
        constexpr int Threads = 4;
        std::atomic<int> right{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t)
            threads.emplace_back([t, &right] {
                for (int round = 0; round < 2; ++round)
                    right += drawsRedPart(90 + 2 * t, 10 + 20 * round + t);
            });
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(right.load(), Threads * 2);
        QCOMPARE(gate.starts(), 1 + Threads * 2);
        QCOMPARE(MetafileHelper::serverStarts(), starts);
    }

    // A drawing made once is kept on disk by the hash and length of the bytes drawn: after
    // a restart (the memory forgotten) it is read back, and no helper starts.
    void drawingsKeptOnDisk()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        imaging::keepMetafileDrawingsIn(dir.path());
        const auto restore = qScopeGuard([] { imaging::keepMetafileDrawingsIn(QString()); });
        MetafileHelper::clearCache();
        const MetafileGate gate;
        QVERIFY(gate.ready());
        const QImage first = Metafile::draw(leftHalfWmf(), QSize(200, 100));
        QVERIFY(!first.isNull());
        QCOMPARE(gate.starts(), 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
        MetafileHelper::clearCache();
        QCOMPARE(Metafile::draw(leftHalfWmf(), QSize(200, 100)), first);
        stdPicEx2 loader;
        checkLeftHalfRed(leftHalfWmf());
        QCOMPARE(gate.starts(), 1);
    }

    // A kept drawing that was cut, damaged or belongs to other bytes is never used: the
    // helper draws again, and the file is made anew.
    void damagedDrawingFileIsDrawnAgain_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("cut short") << 0;
        QTest::newRow("a pixel byte changed") << 1;
        QTest::newRow("its width changed") << 2;
        QTest::newRow("empty") << 3;
        QTest::newRow("another file's drawing") << 4;
        QTest::newRow("another version's drawing") << 5;
    }
    void damagedDrawingFileIsDrawnAgain()
    {
        QFETCH(int, damage);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        imaging::keepMetafileDrawingsIn(dir.path());
        const auto restore = qScopeGuard([] { imaging::keepMetafileDrawingsIn(QString()); });
        MetafileHelper::clearCache();
        const QSize size(200, 100);
        const QImage drawn = Metafile::draw(leftHalfWmf(), size);
        QVERIFY(!drawn.isNull());
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString path = dir.filePath(files.first());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        switch (damage) {
        case 0: bytes.chop(bytes.size() / 2); break;
        case 1: bytes[bytes.size() - 40] = char(bytes.at(bytes.size() - 40) ^ 0x10); break;
        case 2: {
            // The width lies after the magic, the version and the bytes' length and hash.
            const qsizetype at = 8 + 4 + qFromLittleEndian<quint32>(bytes.constData() + 8) + 8 + 32;
            qToLittleEndian(quint32(size.width() + 1), bytes.data() + at);
            break;
        }
        case 3: bytes.clear(); break;
        case 4: {
            // The drawing of other bytes of the same size, under this one's name.
            const QImage other =
                Metafile::draw(fixtures::wmf(QSize(200, 100), 96, QRect(0, 0, 50, 100), FillRed), size);
            QVERIFY(!other.isNull());
            for (const QString &name : QDir(dir.path()).entryList(QDir::Files)) {
                if (name != files.first()) {
                    QFile otherFile(dir.filePath(name));
                    QVERIFY(otherFile.open(QIODevice::ReadOnly));
                    bytes = otherFile.readAll();
                }
            }
            break;
        }
        case 5: {
            const qsizetype at = 8 + 4;
            bytes[at] = char(bytes.at(at) ^ 0x01);
            break;
        }
        }
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        MetafileHelper::clearCache();
        const MetafileGate gate;
        QVERIFY(gate.ready());
        QCOMPARE(Metafile::draw(leftHalfWmf(), size), drawn);
        QCOMPARE(gate.starts(), 1);
        // Made anew: read back after the next restart.
        MetafileHelper::clearCache();
        QCOMPARE(Metafile::draw(leftHalfWmf(), size), drawn);
        QCOMPARE(gate.starts(), 1);
    }

    // A helper that stalls or floods is a refusal remembered for the file's content: loading
    // the file again starts no helper again. The helper, started for the drawing, stops for
    // good or floods its output the moment it starts; its start is noted before either, so
    // that however long a busy machine takes to start it, the stalled one is counted.
    void refusalIsRemembered_data()
    {
        QTest::addColumn<int>("act");
        QTest::addColumn<int>("stallMs");
        // Ended for its stall whenever that is seen: the limit only sets how long the row waits.
        QTest::newRow("stalls") << int(MetafileGate::Act::Stop) << 100;
        QTest::newRow("floods") << int(MetafileGate::Act::Flood) << 0; // the limit as it is
    }
    void refusalIsRemembered()
    {
        QFETCH(int, act);
        QFETCH(int, stallMs);
        MetafileHelper::clearCache();
        const MetafileHelper::Limits saved = MetafileHelper::limits();
        MetafileHelper::Limits limits = saved;
        if (stallMs > 0)
            limits.stallMs = stallMs;
        MetafileHelper::setLimits(limits);
        const auto restore = qScopeGuard([&] { MetafileHelper::setLimits(saved); });
        const MetafileGate gate(MetafileGate::Mode::StartedEach);
        QVERIFY(gate.ready());
        gate.next(MetafileGate::Act(act));
        const QByteArray emf = leftHalfEmf();
        bool loaded = false;
        for (int round = 0; round < 3; ++round) {
            stdPicEx2 loader;
            loaded = loaded || loader.LoadPictureEx(emf);
        }
        QVERIFY(!loaded);
        QCOMPARE(gate.starts(), 1);
    }

    // A file of megabytes goes through the pipe whole while the helper answers.
    void largeFileThroughTheHelper()
    {
        QByteArray emf =
            fixtures::emfWithPlus(QSize(120, 60), QRect(0, 0, 60, 60), FillRed, QByteArray(6 * 1024 * 1024, 'x'));
        emf.replace(88 + 12, 4, "GDIC");
        checkLeftHalfRed(emf);
    }

    // The helper cannot take more memory than it is given.
    void helperMemoryLimit()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address checker needs unlimited address space");
#endif
        const MetafileHelper::Limits saved = MetafileHelper::limits();
        MetafileHelper::Limits limits = saved;
        limits.memoryMiB = 1;
        MetafileHelper::setLimits(limits);
        // A comment of 8 MiB that the helper must hold.
        QByteArray emf =
            fixtures::emfWithPlus(QSize(120, 60), QRect(0, 0, 60, 60), FillRed, QByteArray(8 * 1024 * 1024, 'x'));
        emf.replace(88 + 12, 4, "GDIC");
        QVERIFY(Metafile::readHeader(emf));
        MetafileHelper::Outcome seen = MetafileHelper::Outcome::Converted;
        const QImage drawn = MetafileHelper::draw(emf, QSize(120, 60), QRectF(0, 0, 1, 1), &seen);
        MetafileHelper::setLimits(saved);
        QVERIFY(drawn.isNull());
        QVERIFY(seen == MetafileHelper::Outcome::Refused || seen == MetafileHelper::Outcome::Crashed);
    }

    void overTheSizeCap()
    {
        QByteArray big = leftHalfWmf();
        big.append(QByteArray(Metafile::MaxFileBytes, '\0'));
        QVERIFY(!Metafile::readHeader(big));
        QVERIFY(Metafile::draw(big, QSize(200, 100)).isNull());
    }

    // At the program's end the prepared helper is ended with the drawings, and none is started
    // again. Last: nothing is drawn by a helper after it.
    void abandonEndsTheServer()
    {
        MetafileHelper::clearCache();
        QVERIFY(drawsRedPart(100, 45));
        const qint64 server = MetafileHelper::serverProcessId();
        QVERIFY(server > 0);
        // The program's child until it is waited for: the pid is its own until abandon() ends it.
        const int pidfd = int(syscall(SYS_pidfd_open, pid_t(server), 0));
        QVERIFY(pidfd >= 0);
        const auto closing = qScopeGuard([pidfd] { close(pidfd); });
        const int starts = MetafileHelper::serverStarts();
        MetafileHelper::abandon();
        QCOMPARE(MetafileHelper::serverProcessId(), 0);
        pollfd ended{pidfd, POLLIN, 0};
        QCOMPARE(poll(&ended, 1, 0), 1); // the process has ended
        MetafileHelper::Outcome seen = MetafileHelper::Outcome::Converted;
        QVERIFY(!drawsRedPart(100, 55, &seen));
        QCOMPARE(int(seen), int(MetafileHelper::Outcome::NotStarted));
        QCOMPARE(MetafileHelper::serverStarts(), starts);
    }
};

ZELVANO_TEST_MAIN(TestMetafile)
#include "tst_imaging_metafile.moc"
