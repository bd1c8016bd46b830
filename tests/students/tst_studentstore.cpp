// The register's store without any window: the rules the entry form, the import
// and the print list share.
#include "Fixtures.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "data/Files.h"
#include "students/ClassStore.h"
#include "students/PictureFiles.h"
#include "students/StudentStore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

namespace {
using Status = StoreOutcome::Status;

// Solid pictures are 40x50 unless sized otherwise, so the checks that read pixel (20, 25) are
// reading the centre.
QImage solid(const QColor &color, int width = 40, int height = 50)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

Student student(const QString &nis, const QString &nama = QStringLiteral("Siswa"))
{
    // Sets fields by column name; "Siswa" is also the name Register::add stores.
    Student s;
    s.setValue(QStringLiteral("NIS"), nis);
    s.setValue(QStringLiteral("nama"), nama);
    return s;
}

// Every stored student in row-id order, as the list windows read them.
Result<QList<Student>> storedStudents()
{
    // Reads the whole table in one call; on failure, failure(table) passes its message on.
    const Result<StudentTable> table = StudentStore().table();
    if (!table)
        return Result<QList<Student>>::failure(table);
    QList<Student> all;
    for (int row = 0; row < table->size(); ++row)
        all.append(table->student(row));
    return all;
}

// Whether a student is stored whose NIS, blanks at both ends removed, is `nis` trimmed.
bool nisStored(const QString &nis)
{
    // Relies on checkNew reporting NisTaken; any other outcome, such as a clash over only the
    // photo file name, counts as not stored. So " 0007 " is found, while "7" is not, because the
    // leading zeros are kept.
    return StudentStore().checkNew(student(nis)).status == StoreOutcome::Status::NisTaken;
}

StudentPhoto picture(const QColor &color)
{
    // No path and not a placeholder: a new picture to be written.
    return StudentPhoto{solid(color), QString(), false};
}

// A photo-like picture, so a JPEG of it has a long scan to cut.
QImage busy()
{
    // The damaged-picture tests expect this 200x150 size back whenever a file is accepted.
    QImage image(200, 150, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
    return image;
}

// A register in a throw-away program folder, on the shared connection.
struct Register
{
    // ok is true only if the folder's database was created and also opened on the shared
    // connection.
    Register() { ok = folder.createDatabase() && BukaData::OpenDatabaseFile(); }
    // Closes the shared connection, so the next test's Register opens its own folder.
    ~Register() { BukaData::closeDatabase(); }

    bool add(const QString &nis)
    {
        // Doubles each single quote so the NIS stays inside the SQL literal: O'1 becomes 'O''1'.
        QString quoted = nis;
        quoted.replace(QLatin1String("'"), QLatin1String("''"));
        // Status '0' is also what a successful insert stores, as insertAndItsPhotoAreOneUnit
        // checks.
        return folder.execRaw(
            QStringLiteral("insert into tblanggota (NIS, nama, status) values ('%1', 'Siswa', '0')").arg(quoted));
    }
    // The count comes back as text and is compared as a string, or converted with toInt.
    QString count() { return folder.queryRaw(QStringLiteral("select count(*) from tblanggota")); }
    // Gives the path under photos/ whether or not the file or the folder exists.
    QString photo(const QString &name) { return folder.file(QStringLiteral("photos/") + name); }
    bool writePhoto(const QString &name, const QColor &color)
    {
        // mkpath comes first because the photos folder may not exist yet.
        return QDir(folder.path()).mkpath(QStringLiteral("photos")) && solid(color).save(photo(name), "JPEG");
    }

    TestFolder folder;
    bool ok = false;
};
} // namespace

class tst_studentstore : public QObject
{
    Q_OBJECT
private slots:
    // Column names match without regard to case ("NAMA", "Kelas2", "KELAS2"). An unknown name such
    // as "foto" cannot be set and reads as empty.
    void studentIsReadAndWrittenByColumnName()
    {
        Student s;
        QVERIFY(s.setValue(QStringLiteral("NAMA"), QStringLiteral("Ani")));
        QVERIFY(s.setValue(QStringLiteral("Kelas2"), QStringLiteral("X-1")));
        QVERIFY(!s.setValue(QStringLiteral("foto"), QStringLiteral("x")));
        QCOMPARE(s.value(QStringLiteral("nama")), QStringLiteral("Ani"));
        QCOMPARE(s.valueAt(Student::columnIndex(QStringLiteral("KELAS2"))), QStringLiteral("X-1"));
        QCOMPARE(s.value(QStringLiteral("foto")), QString());
        QCOMPARE(Student::columns().size(), Student::columnCount);
        QCOMPARE(Student::columns().first(), QStringLiteral("NIS"));
        QCOMPARE(Student::columns().last(), QStringLiteral("status"));
    }

    void listReadsEveryStudentInRowOrder()
    {
        Register r;
        QVERIFY(r.ok);
        // Both inserts run in one execRaw, and nisn is stored as NULL.
        QVERIFY(r.folder.execRaw(QStringLiteral(
            "insert into tblanggota (NIS, nisn, nama, kelas2, status) values ('0012', NULL, 'Budi', 'XI', 'Tercetak');"
            "insert into tblanggota (NIS, nama, status) values ('0007', 'Ani', '0');")));
        const Result<QList<Student>> all = storedStudents();
        QVERIFY(all);
        QCOMPARE(all->size(), 2);
        QCOMPARE(all->at(0).nis(), QStringLiteral("0012")); // zeros kept, row-id order
        QCOMPARE(all->at(0).value(QStringLiteral("nisn")), QString());
        QCOMPARE(all->at(0).value(QStringLiteral("status")), QStringLiteral("Tercetak"));
        QCOMPARE(all->at(1).value(QStringLiteral("nama")), QStringLiteral("Ani"));
        // Ids rise in insertion order, which is the order the list returned.
        QVERIFY(all->at(0).id() > 0 && all->at(1).id() > all->at(0).id());

        const Result<std::optional<Student>> found = StudentStore().find(QStringLiteral("0012"));
        QVERIFY(found && found->has_value());
        QCOMPARE((*found)->value(QStringLiteral("kelas2")), QStringLiteral("XI"));
        // find matches the stored text exactly, so "12" does not find "0012".
        QVERIFY(!StudentStore().find(QStringLiteral("12"))->has_value());
        QVERIFY(nisStored(QStringLiteral(" 0007 ")));
        QVERIFY(!nisStored(QStringLiteral("7")));
    }

    void newNisIsRefused_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        // " 1001 " clashes with 1001 once its blanks are trimmed.
        QTest::newRow("same NIS with blanks")
            << "1001"
            << " 1001 " << int(Status::NisTaken) << "NIS 1001 sudah ada di database, silakan gunakan NIS yang lain";
        // A slash and a hyphen give the same photo file name, so 2024/002 and 2024-002 would share
        // 2024-002.jpg; the message names both NIS values and the file.
        QTest::newRow("slash becomes the hyphen of another")
            << "2024/002"
            << "2024-002" << int(Status::PhotoTaken)
            << "NIS 2024-002 memakai file foto yang sama dengan NIS 2024/002 (2024-002.jpg), silakan gunakan NIS yang "
               "lain";
        // An empty text means only the status is compared.
        QTest::newRow("hyphen becomes the slash of another") << "2024-002"
                                                             << "2024/002" << int(Status::PhotoTaken) << "";
        // File names clash regardless of case.
        QTest::newRow("other case") << "sma-01"
                                    << "SMA-01" << int(Status::PhotoTaken) << "";
        // The stored NIS " ab/1 " is trimmed, its slash becomes a hyphen and case is ignored, so
        // it clashes with AB-1.
        QTest::newRow("stored with blanks") << " ab/1 "
                                            << "AB-1" << int(Status::PhotoTaken) << "";
        // 51 characters, one more than the limit.
        QTest::newRow("longer than a file name holds")
            << "1001" << QString(51, QLatin1Char('7')) << int(Status::NisTooLong)
            << "NIS tidak boleh lebih dari 50 karakter";
        QTest::newRow("blank") << "1001"
                               << "   " << int(Status::BlankNis) << "NIS tidak boleh kosong";
        // Only blanks gives BlankNis, while a fully empty NIS gives Incomplete.
        QTest::newRow("empty") << "1001"
                               << "" << int(Status::Incomplete) << "Data belum lengkap";
    }

    void newNisIsRefused()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, status);
        QFETCH(QString, text);
        Register r;
        QVERIFY(r.add(stored));
        const StoreOutcome out = StudentStore().insert(student(typed), picture(Qt::green));
        QCOMPARE(int(out.status), status);
        if (!text.isEmpty())
            QCOMPARE(StudentStore::describe(out), text);
        QCOMPARE(r.count(), QStringLiteral("1"));
        // A refused insert adds no row and never creates the photos folder.
        QVERIFY(!QFileInfo::exists(r.folder.file(QStringLiteral("photos"))));
    }

    void nisOfFiftyCharactersIsStoredWithItsPhoto()
    {
        Register r;
        const QString nis(50, QChar(0x00e9)); // two bytes each in a file name
        // Exactly 50 characters passes, even though the file name takes 100 bytes, so the limit
        // counts characters.
        const StoreOutcome out = StudentStore().insert(student(nis), picture(Qt::green));
        QVERIFY2(out.done(), qPrintable(StudentStore::describe(out)));
        QCOMPARE(r.count(), QStringLiteral("1"));
        QVERIFY(QFileInfo::exists(r.photo(nis + QStringLiteral(".jpg"))));
    }

    void insertAndItsPhotoAreOneUnit()
    {
        Register r;
        // A plain file named photos stops the folder from being made, so writing the photo fails.
        TestFiles::write(r.folder.file(QStringLiteral("photos")), "a file where the folder should be");
        const StoreOutcome out = StudentStore().insert(student(QStringLiteral("3001")), picture(Qt::green));
        QCOMPARE(int(out.status), int(Status::Failed));
        QVERIFY(!out.error.isEmpty());
        QCOMPARE(r.count(), QStringLiteral("0")); // the row went with the photo

        QVERIFY(QFile::remove(r.folder.file(QStringLiteral("photos"))));
        // Once the blocking file is gone, the same NIS with blanks is stored trimmed, as "3001".
        const StoreOutcome again = StudentStore().insert(student(QStringLiteral(" 3001 ")), picture(Qt::green));
        QVERIFY(again.done());
        QCOMPARE(r.folder.queryRaw(QStringLiteral("select NIS || '|' || status from tblanggota")),
                 QStringLiteral("3001|0"));
        QVERIFY(QFileInfo::exists(r.photo(QStringLiteral("3001.jpg"))));
    }

    void updateOfAStudentThatIsGone()
    {
        Register r;
        QVERIFY(r.add(QStringLiteral("1001")));
        Student s = student(QStringLiteral("1001"), QStringLiteral("Baru"));
        // The row is deleted after the Student is built, so the update finds nothing to change and
        // writes no photo.
        QVERIFY(r.folder.execRaw(QStringLiteral("delete from tblanggota")));
        const StoreOutcome out = StudentStore().update(s, picture(Qt::green));
        QCOMPARE(int(out.status), int(Status::NotFound));
        QCOMPARE(StudentStore::describe(out), QStringLiteral("Data dengan NIS 1001 tidak ditemukan di database"));
        QVERIFY(!QFileInfo::exists(r.photo(QStringLiteral("1001.jpg"))));
    }

    void updateKeepsTheRowWhenThePhotoFails()
    {
        Register r;
        QVERIFY(r.add(QStringLiteral("1001")));
        // Blocks the photos folder so the photo write fails; the name must stay "Siswa", so no
        // part of the update remains.
        TestFiles::write(r.folder.file(QStringLiteral("photos")), "blocked");
        const StoreOutcome out =
            StudentStore().update(student(QStringLiteral("1001"), QStringLiteral("Baru")), picture(Qt::green));
        QCOMPARE(int(out.status), int(Status::Failed));
        QCOMPARE(r.folder.queryRaw(QStringLiteral("select nama from tblanggota")), QStringLiteral("Siswa"));
    }

    void deleteKeepsAPhotoAnotherStudentStillHas_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("photo");
        QTest::addColumn<bool>("photoKept");
        // Deleting a NIS removes its photo file unless another stored NIS still leads to the same
        // file name.
        QTest::newRow("only owner") << QStringList{"2024/002", "1001"} << "2024/002"
                                    << "2024-002.jpg" << false;
        // remove trims the typed NIS, as insert does.
        QTest::newRow("typed with blanks") << QStringList{"1001"} << "  1001 "
                                           << "1001.jpg" << false;
        QTest::newRow("found under another case") << QStringList{"abc"} << "abc"
                                                  << "ABC.jpg" << false;
        // Both spellings lead to 2024-002.jpg, so the student left behind keeps the file.
        QTest::newRow("shared through the slash") << QStringList{"2024/002", "2024-002"} << "2024/002"
                                                  << "2024-002.jpg" << true;
        QTest::newRow("shared through the case") << QStringList{"sma-01", "SMA-01"} << "SMA-01"
                                                 << "sma-01.jpg" << true;
    }

    void deleteKeepsAPhotoAnotherStudentStillHas()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, deleted);
        QFETCH(QString, photo);
        QFETCH(bool, photoKept);
        Register r;
        for (const QString &nis : stored)
            QVERIFY(r.add(nis));
        QVERIFY(r.writePhoto(photo, Qt::blue));
        const StoreOutcome out = StudentStore().remove(deleted);
        QVERIFY(out.done());
        // rows counts the deleted rows.
        QCOMPARE(out.rows, 1);
        QCOMPARE(r.count(), QString::number(stored.size() - 1));
        QCOMPARE(QFileInfo::exists(r.photo(photo)), photoKept);
    }

    void deleteOfANisNotStored()
    {
        Register r;
        QVERIFY(r.add(QStringLiteral("1001")));
        QVERIFY(r.writePhoto(QStringLiteral("1009.jpg"), Qt::blue)); // an imported photo without its student
        // Not found, even though a photo with that name exists; the file is kept.
        const StoreOutcome out = StudentStore().remove(QStringLiteral("1009"));
        QCOMPARE(int(out.status), int(Status::NotFound));
        QCOMPARE(out.rows, 0);
        QCOMPARE(r.count(), QStringLiteral("1"));
        QVERIFY(QFileInfo::exists(r.photo(QStringLiteral("1009.jpg"))));
    }

    void photoRules_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("placeholder");
        QTest::addColumn<QColor>("expected");
        // A placeholder is written only when no photo exists yet; over an existing photo it leaves
        // the blue one, while a new picture replaces it.
        QTest::newRow("placeholder, no photo yet") << false << true << QColor(Qt::red);
        QTest::newRow("placeholder over a photo") << true << true << QColor(Qt::blue);
        QTest::newRow("new picture over a photo") << true << false << QColor(Qt::green);
    }

    void photoRules()
    {
        QFETCH(bool, existing);
        QFETCH(bool, placeholder);
        QFETCH(QColor, expected);
        Register r;
        if (existing)
            QVERIFY(r.writePhoto(QStringLiteral("1001.jpg"), Qt::blue));
        // The third field marks the picture as a placeholder.
        const StudentPhoto photo{solid(placeholder ? Qt::red : Qt::green), QString(), placeholder};
        QVERIFY(StudentStore().savePhoto(QStringLiteral("1001"), photo));
        const QImage written(r.photo(QStringLiteral("1001.jpg")));
        QVERIFY(!written.isNull());
        const QColor c = written.pixelColor(written.width() / 2, written.height() / 2);
        // JPEG shifts colours, so each channel may be up to 30 off.
        QVERIFY2(qAbs(c.red() - expected.red()) < 30 && qAbs(c.green() - expected.green()) < 30 &&
                     qAbs(c.blue() - expected.blue()) < 30,
                 qPrintable(c.name()));
    }

    // A new student never inherits a photo file that was there before it was
    // stored (a student taken away by a restore left it): the file is moved into
    // photos/lama/ and the new student gets its own picture, the placeholder, or
    // none. A refused or failed add leaves the file where it was.
    void newStudentNeverInheritsAPhotoFile_data()
    {
        QTest::addColumn<QString>("nis");
        QTest::addColumn<QStringList>("staleFiles");
        QTest::addColumn<QString>("photo"); // "placeholder", "own", "none"
        QTest::addColumn<QString>("setup"); // "", "stored", "unwritable"
        QTest::addColumn<bool>("added");
        const QStringList one{QStringLiteral("ORP-1.jpg")};
        QTest::newRow("placeholder") << "ORP-1" << one << "placeholder"
                                     << "" << true;
        QTest::newRow("own picture") << "ORP-1" << one << "own"
                                     << "" << true;
        QTest::newRow("no picture") << "ORP-1" << one << "none"
                                    << "" << true;
        QTest::newRow("NIS with a slash") << "ORP/1" << one << "placeholder"
                                          << "" << true;
        QTest::newRow("two spellings of the name")
            << "ORP-1" << QStringList{QStringLiteral("ORP-1.jpg"), QStringLiteral("orp-1.JPG")} << "placeholder"
            << "" << true;
        // ORP-1 is already stored, and orp-1 leads to the same file name, so the add is refused
        // and the file stays where it is.
        QTest::newRow("a stored student's photo") << "orp-1" << one << "placeholder"
                                                  << "stored" << false;
        // A folder takes the photo's own name, so the new photo cannot be written and the add
        // fails.
        QTest::newRow("photo cannot be written") << "ORP-1" << QStringList{QStringLiteral("orp-1.jpg")} << "own"
                                                 << "unwritable" << false;
    }

    void newStudentNeverInheritsAPhotoFile()
    {
        QFETCH(QString, nis);
        QFETCH(QStringList, staleFiles);
        QFETCH(QString, photo);
        QFETCH(QString, setup);
        QFETCH(bool, added);
        Register r;
        QVERIFY(r.ok);
        for (const QString &name : staleFiles)
            QVERIFY(r.writePhoto(name, Qt::blue));
        if (setup == QLatin1String("stored"))
            QVERIFY(r.add(QStringLiteral("ORP-1")));
        if (setup == QLatin1String("unwritable"))
            QVERIFY(QDir().mkpath(r.photo(QStringLiteral("ORP-1.jpg/isi"))));
        const QString before = r.count();
        const StudentPhoto box = photo == QLatin1String("own")           ? picture(Qt::green)
                                 : photo == QLatin1String("placeholder") ? StudentPhoto{solid(Qt::red), QString(), true}
                                                                         : StudentPhoto{QImage(), QString(), true};
        const StoreOutcome out = StudentStore().insert(student(nis), box);
        QCOMPARE(out.done(), added);
        QCOMPARE(r.count().toInt(), before.toInt() + (added ? 1 : 0));

        const QDir aside(r.photo(QStringLiteral("lama")));
        const QStringList moved = aside.entryList(QDir::Files);
        if (!added) {
            // Every file stays where it was, untouched.
            QVERIFY2(moved.isEmpty(), qPrintable(moved.join(' ')));
            for (const QString &name : staleFiles)
                QCOMPARE(QImage(r.photo(name)).pixelColor(20, 25).blue() > 200, true);
            return;
        }
        // One file moved for each stale file, so both spellings in the two-name row.
        QCOMPARE(moved.size(), staleFiles.size());
        for (const QString &name : moved) {
            // Moved files are named from the NIS with its slash turned into a hyphen, so "ORP/1"
            // also gives names starting "ORP-1-".
            QVERIFY2(name.startsWith(QStringLiteral("ORP-1-"), Qt::CaseInsensitive), qPrintable(name));
            QVERIFY(QImage(aside.filePath(name)).pixelColor(20, 25).blue() > 200);
        }
        // Lists only files directly in photos/; the lama folder is not a file, so it is not
        // listed.
        const QStringList left = QDir(r.photo(QString())).entryList(QDir::Files);
        const QImage written(r.photo(QStringLiteral("ORP-1.jpg")));
        if (photo == QLatin1String("none")) {
            QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
            return;
        }
        QCOMPARE(left, QStringList{QStringLiteral("ORP-1.jpg")});
        const QColor c = written.pixelColor(written.width() / 2, written.height() / 2);
        // The new photo's centre is green for the student's own picture and red for the
        // placeholder.
        QCOMPARE(photo == QLatin1String("own") ? c.green() > 100 && c.red() < 60 : c.red() > 200 && c.blue() < 60,
                 true);
    }

    void classes()
    {
        Register r;
        QVERIFY(
            r.folder.execRaw(QStringLiteral("insert into t_kelas (kelas) values ('XII'),('X'),('XI'),('X'),(NULL)")));
        ClassStore store;
        // list is sorted, keeps duplicates and leaves out the NULL; distinctNames drops the
        // duplicates.
        QCOMPARE(*store.list(), (QStringList{"X", "X", "XI", "XII"}));
        QCOMPARE(*store.distinctNames(), (QStringList{"X", "XI", "XII"}));
        QCOMPARE(int(store.add(QString()).status), int(Status::Incomplete));
        QCOMPARE(int(store.add(QStringLiteral("XI")).status), int(Status::NameTaken));
        // The name is stored untrimmed, and the leading space sorts it before "X".
        QVERIFY(store.add(QStringLiteral(" XIII ")).done());
        QCOMPARE(*store.distinctNames(), (QStringList{" XIII ", "X", "XI", "XII"}));
        const StoreOutcome removed = store.remove(QStringLiteral("X"));
        QVERIFY(removed.done());
        // Both X rows go in one call.
        QCOMPARE(removed.rows, 2);
        QCOMPARE(int(store.remove(QStringLiteral("X")).status), int(Status::NotFound));
        QCOMPARE(int(store.remove(QStringLiteral("XIII")).status), int(Status::NotFound)); // stored with its blanks
    }

    void damagedPicturesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");
        const QByteArray jpeg = fixtures::encode(busy(), "JPEG", 90);
        const QByteArray bitmap = fixtures::encode(busy(), "BMP", 90);
        QByteArray damaged = jpeg;
        // Overwrites 64 bytes in the middle of the scan with the repeating bytes 0xFF, 0xFE, 0xFD.
        for (int i = jpeg.size() / 2; i < jpeg.size() / 2 + 64; ++i)
            damaged[i] = char(0xFF - i % 3);
        QTest::newRow("whole JPEG") << jpeg << false;
        // Zero bytes after the end of the picture are accepted.
        QTest::newRow("JPEG with bytes after its end") << jpeg + QByteArray(300, '\0') << false;
        QTest::newRow("JPEG cut short") << jpeg.left(jpeg.size() * 2 / 3) << true;
        // Only the last two bytes are missing, and that is still refused.
        QTest::newRow("JPEG cut just before its end") << jpeg.left(jpeg.size() - 2) << true;
        QTest::newRow("JPEG damaged inside") << damaged << true;
        QTest::newRow("whole bitmap") << bitmap << false;
        // A bitmap missing the last 600 bytes of its pixel data.
        QTest::newRow("bitmap cut short") << bitmap.left(bitmap.size() - 600) << true;
        QTest::newRow("PNG cut short") << fixtures::encode(busy(), "PNG", 90).left(2000) << true;
    }

    void damagedPicturesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        TestFolder folder;
        const QString path = folder.file(QStringLiteral("photo.jpg"));
        TestFiles::write(path, bytes);
        const Result<QImage> loaded = PictureFiles::load(path);
        QCOMPARE(!loaded, refused);
        if (refused)
            QVERIFY2(loaded.message().contains(QLatin1String("photo.jpg")), qPrintable(loaded.message()));
        else
            QCOMPARE(loaded->size(), QSize(200, 150));
    }
};

ZELVANO_TEST_GUILESS_MAIN(tst_studentstore)
#include "tst_studentstore.moc"
