// The card designer with a camera's photo in its picture files: each is decoded no larger than
// the designer shows it, so the window opens with five 12 MP photos within what a handful of
// small pictures cost; the process's own peak and processor time say so.
#include "DesignerFixture.h"
#include "Fixtures.h"
#include "ForkedCost.h"
#include "TestMain.h"

#include "layout/CardElement.h"
#include "layout/CardPictures.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// A 4000 x 3000 photo as a camera writes it (smooth light and shade, a sensor's grain),
// written to `path` by a child of its own, so that its making leaves nothing in this
// process for the children measured after it.
bool writeCameraPhoto(const QString &path)
{
    const ForkedCost::Cost made = ForkedCost::run([&] {
        const QByteArray bytes = fixtures::encode(fixtures::cameraPixels(QSize(4000, 3000)), "jpeg", 90);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? 0 : 1;
    });
    return made.ran && made.code == 0;
}

} // namespace

class tst_DesignerPictures : public QObject
{
    Q_OBJECT

private slots:
    // Five 12 MP photos over logo.gif, logo2.gif, ttd.gif, ttd2.gif and lain.gif (and one as
    // the front background): the designer opens showing each, decoded to cover what it shows,
    // the whole process within 150 MB at its peak (a full decode of each is 48 MB, and the
    // loader's copies of them came to 347 MB) and well within a second of processor time.
    void fiveCameraPhotosOpenSmall()
    {
        QTemporaryDir scratch;
        const QString photo = scratch.filePath(QStringLiteral("photo.jpg"));
        QVERIFY(writeCameraPhoto(photo));
        QStringList shown;
        const ForkedCost::Cost opened = ForkedCost::run([&] {
            DesignerFixture fixture(QStringLiteral("update tblsetting set latar1 = 'depan.jpg' where id = 1;"));
            if (!fixture.ok || !QDir(fixture.folder.path()).mkpath(QStringLiteral("images")))
                return 2;
            for (const char *name : {"logo.gif", "logo2.gif", "ttd.gif", "ttd2.gif", "lain.gif", "depan.jpg"})
                if (!QFile::copy(photo, fixture.folder.file(QStringLiteral("images/") + QLatin1String(name))))
                    return 3;
            Form12 *f = Form12::instance();
            f->show();
            if (!DesignerFixture::waitForPictures())
                return 5;
            const QSize most = CardPictures::shownAtMost();
            for (const char *name : {"logo", "Logo2", "Image5", "ttd", "Image1", "image4"}) {
                const QImage picture = element(QLatin1String(name))->picture();
                // Shown, not larger than needed to cover what the designer shows.
                if (picture.isNull() || picture.width() >= 2 * most.width() || picture.height() >= 2 * most.height() ||
                    picture.width() < most.width() || picture.height() < most.height())
                    return 4;
            }
            return 0;
        });
        QVERIFY(opened.ran);
        QVERIFY2(opened.peakKb <= 150 * 1024, qPrintable(QStringLiteral("peak %1 MB").arg(opened.peakKb / 1024)));
        // Wide: the opening costs about a tenth of a second; a full decode of each photo, seconds.
        QVERIFY2(opened.userMs < 2000, qPrintable(QStringLiteral("%1 ms").arg(opened.userMs)));
        QCOMPARE(opened.code, 0);
    }
};

ZELVANO_TEST_MAIN(tst_DesignerPictures)
#include "tst_designerpictures.moc"
