// The card designer never waits on a picture file: a 13 MB PNG as a picked element or as one of
// the pictures the window opens with is read off the window's thread. Right after the pick (or
// the opening) returns, the picture is not taken yet and the busy cursor shows; the window
// answers before it comes; then the right picture comes, with its pick recorded whole. A pick
// made again wins, a Save waits for the pictures still read, and a window closed meanwhile
// takes nothing.
#include "DesignerFixture.h"
#include "Fixtures.h"
#include "LoadedWindows.h"
#include "TestMain.h"
#include "WindowProbe.h"

#include "designer/PicturesComing.h"
#include "layout/CardElement.h"
#include "layout/CardPictures.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

using layout::PictureSlot;

// Named: the folder's tests build as one unit, and tst_pickers has helpers of these names.
namespace designerreads {

// Made when the tests are built (tests/imaging/make_picture_fixtures.cpp): 13.3 MB.
constexpr const char *largePng = "photo-like-5120x2880.png";
const QSize largeSize(5120, 2880);

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString writeColour(const QString &path, QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG") ? path : QString();
}

QColor centre(const CardElement &e)
{
    const QImage &p = e.picture();
    return p.isNull() ? QColor() : p.pixelColor(p.width() / 2, p.height() / 2);
}

void click(const char *button)
{
    form()->findChild<QPushButton *>(QLatin1String(button))->click();
}

bool busyCursor()
{
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
}

// The probe's answers when `element` first shows a picture of `size`, and whether it did.
struct Arrival
{
    int answers = -1;
    bool came() const { return answers >= 0; }
};
[[nodiscard]] auto watch(CardElement &element, QSize size, const WindowProbe &probe, Arrival &arrival)
{
    const QMetaObject::Connection watching =
        QObject::connect(&element, &CardElement::changed, &element, [&element, size, &probe, &arrival] {
            if (!arrival.came() && element.picture().size() == size)
                arrival.answers = probe.answers();
        });
    return qScopeGuard([watching] { QObject::disconnect(watching); });
}

// The picture of `size` as the designer shows it: covering shownAtMost(), keeping its shape.
QSize shown(QSize size)
{
    return size.scaled(CardPictures::shownAtMost(), Qt::KeepAspectRatioByExpanding);
}

} // namespace designerreads

using namespace designerreads;

class tst_DesignerReads : public QObject
{
    Q_OBJECT

    std::unique_ptr<DesignerFixture> m_fixture;
    QString file(const QString &name) const { return m_fixture->folder.file(name); }
    ScriptedDialogs *dialogs() const { return m_fixture->dialogs; }

private slots:
    void init()
    {
        m_fixture = std::make_unique<DesignerFixture>();
        QVERIFY(m_fixture->ok);
    }
    void cleanup() { m_fixture.reset(); }

    // The extra picture picked from a 13 MB PNG: back from the pick at once, the window
    // answering while it is read, then shown at its size with the file's own bytes recorded.
    void largeElementPickLeavesTheWindowAnswering()
    {
        const QByteArray png = fixtures::madeAtBuild(largePng);
        QVERIFY(png.size() > 13'000'000);
        const QString path = file(QStringLiteral("pilihan/besar.png"));
        QVERIFY(designerreads::writeBytes(path, png));
        QVERIFY(form());
        QVERIFY(DesignerFixture::waitForPictures());
        CardElement &extra = form()->Image1();
        const QImage before = extra.picture();
        WindowProbe probe;
        Arrival arrival;
        const auto watching = watch(extra, shown(largeSize), probe, arrival);

        dialogs()->fileAnswers.enqueue(path);
        probe.start();
        designerreads::click("lvButtons_H8");
        // Not taken yet: the picture, its frame and its pick all come together.
        QCOMPARE(extra.picture(), before);
        QVERIFY(!form()->pickedPictures().picked(PictureSlot::Extra));
        QVERIFY(busyCursor());
        QVERIFY(picturesComing(*form()));

        ZWAIT_VERIFY(arrival.came());
        QVERIFY2(arrival.answers > 0, "the window answered nothing before the picture came");
        QVERIFY(DesignerFixture::waitForPictures());
        QVERIFY(dialogs()->messages().isEmpty());
        QCOMPARE(extra.picture().size(), shown(largeSize));
        QCOMPARE(extra.width(), 1000.f);
        QCOMPARE(form()->pickedPictures().picked(PictureSlot::Extra)->path, path);
        QCOMPARE(form()->pickedPictures().picked(PictureSlot::Extra)->bytes, png);
        ZWAIT_VERIFY(!QGuiApplication::overrideCursor());
    }

    // The designer opened with that PNG as its extra picture (lain.gif): open before it is
    // read, answering meanwhile, and the picture comes.
    void largeCardPictureLeavesTheOpeningAnswering()
    {
        DesignerFixture::closeDesigner();
        QVERIFY(designerreads::writeBytes(file(QStringLiteral("images/lain.gif")), fixtures::madeAtBuild(largePng)));
        WindowProbe probe;
        probe.start();
        Form12 *f = form();
        QVERIFY(f->Image1().picture().isNull());
        QVERIFY(busyCursor());
        Arrival arrival;
        const auto watching = watch(f->Image1(), shown(largeSize), probe, arrival);
        ZWAIT_VERIFY(arrival.came());
        QVERIFY2(arrival.answers > 0, "the window answered nothing before the picture came");
        QVERIFY(form()->pickedPictures().isEmpty());
    }

    // What the user may do while a pick is read, and what then comes: the pick made last wins
    // (the one before never shows, whichever comes first), a Save waits for the pictures still
    // read and stores them, and a window closed meanwhile takes nothing and says nothing.
    void whileAPickIsRead_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("picked again") << "again";
        QTest::newRow("saved") << "save";
        QTest::newRow("closed") << "close";
        QTest::newRow("background picked and closed") << "background";
    }
    void whileAPickIsRead()
    {
        QFETCH(QString, then);
        const QString red = writeColour(file(QStringLiteral("pilihan/merah.png")), Qt::red);
        const QString blue = writeColour(file(QStringLiteral("pilihan/biru.png")), Qt::blue);
        QVERIFY(!red.isEmpty() && !blue.isEmpty());
        QVERIFY(form());
        QVERIFY(DesignerFixture::waitForPictures());
        const bool background = then == QLatin1String("background");
        const QString stored = AppPaths::imagesFolder() + QStringLiteral("/logo.gif");
        const QByteArray storedBefore = designerreads::fileBytes(stored);
        CardElement &logo = form()->logo();
        CardElement &target = background ? form()->image4() : logo;
        QList<QColor> seen;
        const QMetaObject::Connection seeing =
            connect(&target, &CardElement::changed, &target, [&] { seen << designerreads::centre(target); });
        const auto unsee = qScopeGuard([seeing] { QObject::disconnect(seeing); });

        dialogs()->fileAnswers.enqueue(red);
        designerreads::click(background ? "Command6" : "lvButtons_H5");
        if (then == QLatin1String("again")) {
            dialogs()->fileAnswers.enqueue(blue);
            designerreads::click("lvButtons_H5");
            QVERIFY(DesignerFixture::waitForPictures());
            QVERIFY(!seen.contains(QColor(Qt::red)));
            QCOMPARE(designerreads::centre(logo), QColor(Qt::blue));
            QCOMPARE(form()->pickedPictures().picked(PictureSlot::Logo)->path, blue);
        } else if (then == QLatin1String("save")) {
            designerreads::click("Command3");
            QVERIFY(dialogs()->messages().isEmpty()); // waits for the logo
            ZWAIT_COMPARE(dialogs()->messageTexts(), QStringList{QStringLiteral("Pengaturan kartu telah disimpan.")});
            QCOMPARE(designerreads::centre(logo), QColor(Qt::red));
            QCOMPARE(designerreads::fileBytes(stored), designerreads::fileBytes(red));
            QVERIFY(form()->pickedPictures().isEmpty());
        } else {
            QVERIFY(busyCursor());
            DesignerFixture::closeDesigner();
            QVERIFY(!isLoaded<Form12>());
            // The read comes back to nobody: the busy cursor goes, nothing is shown, said or stored.
            ZWAIT_VERIFY(!QGuiApplication::overrideCursor());
            QCoreApplication::processEvents();
            QVERIFY(!seen.contains(QColor(Qt::red)));
            QVERIFY(dialogs()->messages().isEmpty());
            QCOMPARE(designerreads::fileBytes(stored), storedBefore);
            QCOMPARE(QDir(AppPaths::imagesFolder()).entryList({QStringLiteral("merah*")}), QStringList());
        }
    }
};

ZELVANO_TEST_MAIN(tst_DesignerReads)
#include "tst_designerreads.moc"
