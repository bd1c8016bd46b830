// The photo folder import without its window: which file names may become a
// student's photo.
#include "JpegRows.h"
#include "StudentFixture.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "students/PhotoImport.h"

#include <QDir>
#include <QImageReader>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// One picture file of `folder` made its photo, through the import's three steps as the photo
// import's window takes them.
Result<PhotoImport::Outcome> importPicture(const QString &folder, const QString &fileName)
{
    const Result<QString> target = PhotoImport::photoFor(folder, fileName);
    if (!target)
        return Result<PhotoImport::Outcome>::failure(target);
    const Result<PhotoImport::Read> read = PhotoImport::readFor(QDir(folder).filePath(fileName), *target);
    if (!read)
        return Result<PhotoImport::Outcome>::failure(read);
    return PhotoImport::write(*read, *target);
}
} // namespace

class TestPhotoImport : public QObject
{
    Q_OBJECT

private slots:
    void nameMustBeTheNisItself_data();
    void nameMustBeTheNisItself();
    void pictureOverTheCapsIsRefused();
    void storedNoLargerThanTheCardsPrint_data();
    void storedNoLargerThanTheCardsPrint();
    void fileOverTheImportsBytesIsRefused();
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

    const Result<PhotoImport::Outcome> done = importPicture(source.path(), fileName);
    QCOMPARE(done.ok(), taken);
    const QString photos = fx.folder.file(QStringLiteral("photos"));
    if (taken) {
        QVERIFY(StudentFixture::looksLike(QImage(photos + QLatin1Char('/') + photo), QColor(0, 0, 220)));
    } else {
        QVERIFY2(done.message().contains(fileName), qPrintable(done.message()));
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

    const Result<PhotoImport::Outcome> done = importPicture(source.path(), QStringLiteral("2025000020.jpg"));
    QVERIFY(!done.ok());
    QVERIFY2(done.message().startsWith(QLatin1String("Gambar terlalu besar")), qPrintable(done.message()));
    QVERIFY(
        StudentFixture::looksLike(QImage(fx.folder.file(QStringLiteral("photos/2025000020.jpg"))), QColor(0, 200, 0)));
}

// A camera's photo becomes a photo no larger than a card prints it (the card's longer side at
// 300 dpi); a smaller one keeps its size.
void TestPhotoImport::storedNoLargerThanTheCardsPrint_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("stored");
    QTest::newRow("12 MP, upright") << QSize(3000, 4000) << QSize(758, 1011);
    QTest::newRow("12 MP, sideways") << QSize(4000, 3000) << QSize(1011, 758);
    QTest::newRow("small stays") << QSize(600, 800) << QSize(600, 800);
}

void TestPhotoImport::storedNoLargerThanTheCardsPrint()
{
    QFETCH(QSize, source);
    QFETCH(QSize, stored);
    StudentFixture fx;
    QVERIFY(fx.ok);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The photo of one colour written a row at a time: a 12 MP picture is never held.
    const QByteArray jpeg = fixtures::jpegOfRows(source, 3, JCS_RGB, 95, [&source](int, JSAMPLE *row) {
        for (int x = 0; x < source.width(); ++x) {
            row[3 * x] = 0;
            row[3 * x + 1] = 0;
            row[3 * x + 2] = 220;
        }
    });
    QFile file(folder.filePath(QStringLiteral("2025000020.jpg")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size());
    file.close();
    const Result<PhotoImport::Outcome> done = importPicture(folder.path(), QStringLiteral("2025000020.jpg"));
    QVERIFY2(done.ok(), qPrintable(done.message()));
    const QImage photo(fx.folder.file(QStringLiteral("photos/2025000020.jpg")));
    QCOMPARE(photo.size(), stored);
    QVERIFY(StudentFixture::looksLike(photo, QColor(0, 0, 220)));
}

// The import reads at most what the largest picture a device writes takes (600 MB): a larger
// file is refused by its size, naming it, and the student's photo stays.
void TestPhotoImport::fileOverTheImportsBytesIsRefused()
{
    StudentFixture fx;
    QVERIFY(fx.ok);
    QVERIFY(fx.writePhoto(QStringLiteral("2025000020.jpg"), QColor(0, 200, 0)));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("2025000020.jpg"));
    QVERIFY(StudentFixture::solidImage(QColor(0, 0, 220), 30, 40).save(path, "JPEG"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.resize(qint64(600) * 1024 * 1024 + 1));
    }
    const Result<PhotoImport::Outcome> done = importPicture(folder.path(), QStringLiteral("2025000020.jpg"));
    QVERIFY(!done.ok());
    QCOMPARE(done.message(),
             QStringLiteral("File gambar lebih dari 600 MB dan tidak diimpor: %1").arg(QDir::toNativeSeparators(path)));
    QVERIFY(
        StudentFixture::looksLike(QImage(fx.folder.file(QStringLiteral("photos/2025000020.jpg"))), QColor(0, 200, 0)));
}

ZELVANO_TEST_MAIN(TestPhotoImport)
#include "tst_photoimport.moc"
