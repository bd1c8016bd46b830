// The photo folder import without its window: which file names may become a
// student's photo.
#include "StudentFixture.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "students/PhotoImport.h"

#include <QImageReader>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

class TestPhotoImport : public QObject
{
    Q_OBJECT

private slots:
    void nameMustBeTheNisItself_data();
    void nameMustBeTheNisItself();
    void pictureOverTheCapsIsRefused();
};

void TestPhotoImport::nameMustBeTheNisItself_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("photo"); // the photo file it becomes, when taken

    QTest::newRow("exactly the NIS") << QStringLiteral("2025000020.png") << true << QStringLiteral("2025000020.jpg");
    QTest::newRow("blank before the extension") << QStringLiteral("2025000020 .png") << false << QString();
    QTest::newRow("blank before the name") << QStringLiteral(" 2025000020.png") << false << QString();
    QTest::newRow("tab before the extension") << QStringLiteral("2025000020\t.png") << false << QString();
    QTest::newRow("blank inside is part of the NIS")
        << QStringLiteral("2025 000020.png") << true << QStringLiteral("2025 000020.jpg");
}

void TestPhotoImport::nameMustBeTheNisItself()
{
    QFETCH(QString, fileName);
    QFETCH(bool, taken);
    QFETCH(QString, photo);

    StudentFixture fx;
    QVERIFY(fx.ok);
    // Student 2025000020 already has a (green) photo.
    QVERIFY(fx.writePhoto(QStringLiteral("2025000020.jpg"), QColor(0, 200, 0)));
    QTemporaryDir source;
    QVERIFY(source.isValid());
    QVERIFY(StudentFixture::solidImage(QColor(0, 0, 220), 30, 40).save(source.filePath(fileName), "PNG"));

    const Result<PhotoImport::Outcome> done = PhotoImport::importPicture(source.path(), fileName);
    QCOMPARE(done.ok(), taken);
    const QString photos = fx.folder.file(QStringLiteral("photos"));
    if (taken) {
        QVERIFY(StudentFixture::looksLike(QImage(photos + QLatin1Char('/') + photo), QColor(0, 0, 220)));
    } else {
        QVERIFY2(done.error().contains(fileName), qPrintable(done.error()));
        QCOMPARE(QDir(photos).entryList(QDir::Files), QStringList{QStringLiteral("2025000020.jpg")});
    }
    if (photo != QLatin1String("2025000020.jpg"))
        QVERIFY(StudentFixture::looksLike(QImage(photos + QStringLiteral("/2025000020.jpg")), QColor(0, 200, 0)));
}

// A file of the folder whose header asks for more than the caps is refused before it is
// decoded, whatever Qt's process-wide reader limit, and the student's photo stays.
void TestPhotoImport::pictureOverTheCapsIsRefused()
{
    const int limit = QImageReader::allocationLimit();
    const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
    QImageReader::setAllocationLimit(512);
    StudentFixture fx;
    QVERIFY(fx.ok);
    QVERIFY(fx.writePhoto(QStringLiteral("2025000020.jpg"), QColor(0, 200, 0)));
    QTemporaryDir source;
    QVERIFY(source.isValid());
    TestFiles::write(source.filePath(QStringLiteral("2025000020.jpg")), TestFiles::gifWithScreen(8190, 8190));

    const Result<PhotoImport::Outcome> done =
        PhotoImport::importPicture(source.path(), QStringLiteral("2025000020.jpg"));
    QVERIFY(!done.ok());
    QVERIFY2(done.error().startsWith(QLatin1String("Gambar terlalu besar")), qPrintable(done.error()));
    QVERIFY(
        StudentFixture::looksLike(QImage(fx.folder.file(QStringLiteral("photos/2025000020.jpg"))), QColor(0, 200, 0)));
}

ZELVANO_TEST_MAIN(TestPhotoImport)
#include "tst_photoimport.moc"
