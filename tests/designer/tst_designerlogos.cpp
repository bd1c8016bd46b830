// The card designer and Windows metafile logos: the window never waits for the metafile
// helper (it opens, and takes picks, while the helper draws; the logo comes when drawn),
// drawings are made once, and a metafile past the bounds is refused with its reason.
#include "DesignerFixture.h"
#include "MetafileFixtures.h"
#include "MetafileGate.h"
#include "TestMain.h"

#include "imaging/Metafiles.h"
#include "imaging/PictureLoads.h"
#include "imaging/standin/Metafile.h"
#include "imaging/standin/MetafileHelper.h"
#include "imaging/stdPicEx2.h"
#include "layout/CardElement.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using imaging::standin::Metafile;
using imaging::standin::MetafileHelper;
using layout::PictureSlot;

namespace {

// A WMF logo whose left half is red, 200 x 100 pixels.
QByteArray redHalfLogo()
{
    return fixtures::wmf(QSize(200, 100), 96, QRect(0, 0, 100, 100), qRgb(255, 0, 0));
}

bool saveBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool redOnTheLeft(const QImage &picture)
{
    if (picture.isNull())
        return false;
    const QColor seen = picture.pixelColor(picture.width() / 4, picture.height() / 2);
    return seen.red() > 200 && seen.green() < 60 && seen.blue() < 60;
}

// The real helper behind a gate: each start is noted, then it waits until the test opens
// the gate (however long: it is not taken for stalled meanwhile).
class GatedHelper
{
public:
    GatedHelper() : m_saved(MetafileHelper::limits())
    {
        const QString real = MetafileHelper::program();
        const QString path = m_dir.filePath(QStringLiteral("helper"));
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly))
            return;
        // Should the test end without opening the gate, the helper goes when the test has gone.
        script.write("#!/bin/sh\necho started >> '" + note("started") + "'\nwhile [ ! -e '" + note("go") +
                     "' ] && kill -0 $PPID 2>/dev/null; do sleep 0.02; done\nexec '" + real.toLocal8Bit() +
                     "' \"$@\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        MetafileHelper::Limits limits = m_saved;
        limits.stallMs = 600000;
        // A window that waited for the helper would wait this long, then find no logo.
        limits.wallMs = 60000;
        MetafileHelper::setLimits(limits);
        MetafileHelper::setProgram(path);
    }
    ~GatedHelper()
    {
        open();
        MetafileHelper::setProgram({});
        MetafileHelper::setLimits(m_saved);
    }
    int starts() const
    {
        QFile f(QString::fromLocal8Bit(note("started")));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }
    void open() { QFile(QString::fromLocal8Bit(note("go"))).open(QIODevice::WriteOnly); }

private:
    QByteArray note(const char *name) const { return m_dir.filePath(QLatin1String(name)).toLocal8Bit(); }

    QTemporaryDir m_dir;
    MetafileHelper::Limits m_saved;
};

// The designer opened on a program folder whose stored logo is redHalfLogo().
Form12 *openWithLogo(const DesignerFixture &fixture)
{
    if (!fixture.ok || !saveBytes(fixture.folder.file(QStringLiteral("images/logo.gif")), redHalfLogo()))
        return nullptr;
    return form();
}

void pickFile(DesignerFixture &fixture, const QString &button, const QString &path)
{
    fixture.dialogs->fileAnswers.enqueue(path);
    auto *b = form()->findChild<QPushButton *>(button);
    QVERIFY2(b, qPrintable(button));
    b->click();
}

} // namespace

class tst_DesignerLogos : public QObject
{
    Q_OBJECT

private slots:
    void init() { MetafileHelper::clearCache(); }

    // The window opens, and its event loop runs, while the helper has not drawn the logo
    // (it waits at the gate); the logo appears once the helper is let go.
    void opensBeforeTheLogoIsDrawn()
    {
        GatedHelper gate;
        DesignerFixture fixture;
        Form12 *f = openWithLogo(fixture);
        QVERIFY(f);
        f->show();
        QVERIFY(f->isVisible());
        QVERIFY(f->logo().picture().isNull());
        ZWAIT_VERIFY(gate.starts() == 1);
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
        tick.start(1);
        ZWAIT_VERIFY(ticks >= 3);
        QVERIFY(f->logo().picture().isNull());
        gate.open();
        ZWAIT_VERIFY(redOnTheLeft(f->logo().picture()));
        QCOMPARE(gate.starts(), 1);
        QVERIFY(fixture.dialogs->asked.isEmpty());
    }

    // The logo is drawn once: the next opening finds it in memory, and an opening after a
    // restart (memory forgotten) on disk, as does a print; none starts the helper or waits.
    void nextOpeningsStartNoHelper()
    {
        DesignerFixture fixture;
        imaging::keepMetafileDrawingsIn(fixture.folder.file(QStringLiteral("cache/metafile")));
        const auto restore = qScopeGuard([] { imaging::keepMetafileDrawingsIn(QString()); });
        const MetafileGate gate;
        QVERIFY(gate.ready());
        QVERIFY(openWithLogo(fixture));
        ZWAIT_VERIFY(redOnTheLeft(form()->logo().picture()));
        QCOMPARE(gate.starts(), 1);
        DesignerFixture::closeDesigner();
        QVERIFY(form() && DesignerFixture::waitForPictures());
        QVERIFY(redOnTheLeft(form()->logo().picture()));
        DesignerFixture::closeDesigner();
        MetafileHelper::clearCache();
        QVERIFY(form() && DesignerFixture::waitForPictures());
        QVERIFY(redOnTheLeft(form()->logo().picture()));
        // A print loads the logo as the card reports do, and finds it kept as well.
        imaging::stdPicEx2 loader;
        qint32 dpi = 0;
        const imaging::PicturePtr printed =
            loader.LoadPictureEx(fixture.folder.file(QStringLiteral("images/logo.gif")), -1, false, &dpi, 0x80000005);
        QVERIFY(printed && redOnTheLeft(printed->toImage()));
        QCOMPARE(gate.starts(), 1);
    }

    // A stored logo whose records ask more work than the bound (a detailed logo of 20,000
    // small polygons, 640 KB: over a second of processor time on a busy machine) is refused
    // while the window loads: no helper starts, nothing is waited for once the window shows,
    // and the element shows no picture, as after any refusal.
    void storedLogoPastTheBoundIsNotDrawn()
    {
        DesignerFixture fixture;
        const QByteArray logo = fixtures::wmfWithPolygons(QSize(400, 300), 20000, 6, 5);
        QVERIFY(fixture.ok && saveBytes(fixture.folder.file(QStringLiteral("images/logo.gif")), logo));
        const MetafileGate gate;
        QVERIFY(gate.ready());
        Form12 *f = form();
        auto *loads = f->findChild<imaging::PictureLoads *>();
        QVERIFY(loads);
        QVERIFY(!loads->waiting(int(PictureSlot::Logo)));
        f->show();
        QVERIFY(DesignerFixture::waitForPictures());
        QVERIFY(!loads->waiting(int(PictureSlot::Logo)));
        QVERIFY(f->logo().picture().isNull());
        QCOMPARE(gate.starts(), 0);
        QVERIFY(!imaging::metafileRefusal(logo, QStringLiteral("logo.gif")).isEmpty());
        QVERIFY(fixture.dialogs->asked.isEmpty());
    }

    // A picked metafile is shown, and its pick recorded, once drawn; the window goes on
    // meanwhile and keeps the picture it had.
    void pickedMetafileShownWhenDrawn()
    {
        GatedHelper gate;
        DesignerFixture fixture;
        QVERIFY(fixture.ok);
        const QString path = fixture.folder.file(QStringLiteral("pilihan/logo.wmf"));
        QVERIFY(saveBytes(path, redHalfLogo()));
        Form12 *f = form();
        pickFile(fixture, QStringLiteral("lvButtons_H5"), path);
        QVERIFY(f->logo().picture().isNull());
        QVERIFY(!f->pickedPictures().picked(PictureSlot::Logo));
        ZWAIT_VERIFY(gate.starts() == 1);
        gate.open();
        ZWAIT_VERIFY(redOnTheLeft(f->logo().picture()));
        QVERIFY(f->pickedPictures().picked(PictureSlot::Logo));
        QVERIFY(fixture.dialogs->messages().isEmpty());
    }

    // A pick while the stored logo is still being drawn wins: the drawing that comes after
    // it does not take its place.
    void pickReplacesALogoStillComing()
    {
        GatedHelper gate;
        DesignerFixture fixture;
        Form12 *f = openWithLogo(fixture);
        QVERIFY(f);
        ZWAIT_VERIFY(gate.starts() == 1);
        auto *loads = f->findChild<imaging::PictureLoads *>();
        QVERIFY(loads);
        QSignalSpy back(loads, &imaging::PictureLoads::drawingsBack);
        QImage blue(40, 30, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        const QString path = fixture.folder.file(QStringLiteral("pilihan/biru.png"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(blue.save(path, "PNG"));
        pickFile(fixture, QStringLiteral("lvButtons_H5"), path);
        ZWAIT_COMPARE(f->logo().picture().pixelColor(20, 15), QColor(Qt::blue));
        gate.open();
        // The stored logo's drawing is made and comes back to the window, which drops what it
        // would have shown.
        ZWAIT_VERIFY(back.contains(QVariantList{int(PictureSlot::Logo)}));
        QVERIFY([] {
            MetafileHelper::Deferral deferral;
            return !Metafile::draw(redHalfLogo(), QSize(200, 100)).isNull();
        }());
        QCOMPARE(f->logo().picture().pixelColor(20, 15), QColor(Qt::blue));
        QVERIFY(f->pickedPictures().picked(PictureSlot::Logo));
    }

    // A picked metafile past a bound is refused with the reason, and the element keeps its
    // picture: past the bound on its records (no helper starts), or on its drawing (the
    // helper refuses).
    void pickedMetafileOverTheBound_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("starts");
        QTest::newRow("records") << fixtures::wmfWithRectangles(QSize(400, 300), 60000)
                                 << QLocale(QLocale::Indonesian, QLocale::Indonesia).toString(60007) << 0;
        QTest::newRow("drawing") << fixtures::wmfWithLines(QSize(400, 300), 3000, 280) << QString() << 1;
    }
    void pickedMetafileOverTheBound()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QFETCH(int, starts);
        DesignerFixture fixture;
        QVERIFY(fixture.ok);
        const QString path = fixture.folder.file(QStringLiteral("pilihan/rumit.wmf"));
        QVERIFY(saveBytes(path, bytes));
        Form12 *f = form();
        const MetafileGate gate;
        QVERIFY(gate.ready());
        pickFile(fixture, QStringLiteral("lvButtons_H5"), path);
        ZWAIT_COMPARE(fixture.dialogs->messages().size(), 1);
        const QString text = fixture.dialogs->messages().first().text;
        QVERIFY2(text.startsWith(QLatin1String("Gambar WMF/EMF terlalu rumit")) && text.contains(reason) &&
                     text.endsWith(path),
                 qPrintable(text));
        QVERIFY(f->logo().picture().isNull());
        QVERIFY(!f->pickedPictures().picked(PictureSlot::Logo));
        QCOMPARE(gate.starts(), starts);
    }
};

ZELVANO_TEST_MAIN(tst_DesignerLogos)
#include "tst_designerlogos.moc"
