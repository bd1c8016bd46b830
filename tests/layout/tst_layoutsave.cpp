/*
 * Drives the designer's Save, LayoutStore::Simpan, on FakeSurface designers against a database
 * each test makes afresh through open(), and checks the raw values read back by SQL as well as
 * what loadAll puts on a new surface. elements() lists two surfaces' elements in one order so
 * compareSurfaces can compare them by index, together with every box, option and card text. The
 * failure tests expect a refused table, an unwritable or unplaceable picture or a closed database
 * to leave tables, image files and picks as they were; ReadOnlyImages locks the images folder for
 * one Save. The last tests cover the start's journal repair and UnshiftText.
 */
#include "FakeSurface.h"
#include "LayoutFixture.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "layout/CardPictures.h"
#include "layout/LayoutFamilies.h"
#include "layout/LayoutSave.h"
#include "layout/LayoutStore.h"
#include "layout/SaveJournal.h"
#include "layout/UnshiftText.h"

#include <QDir>
#include <QtTest>

#include <cerrno>
#include <sys/fsuid.h>
#include <unistd.h>

using layout::PictureSlot;
using LayoutFixture::loadAll;

namespace {

// Every element of the surface with its name.
QList<std::pair<QString, CardElement *>> elements(FakeSurface &s)
{
    // Families first, named 'family ' plus their name, then the eight picture elements under their
    // own names; compareSurfaces pairs two such lists by index, so both must come from this
    // function.
    QList<std::pair<QString, CardElement *>> out;
    for (const QString &n : LayoutFixture::families())
        out.append({QStringLiteral("family ") + n, layout::familyTarget(s, n)->element});
    for (CardElement *e :
         {&s.Photo(), &s.logo(), &s.Logo2(), &s.Image5(), &s.ttd(), &s.Image3(), &s.Image1(), &s.Image2()})
        out.append({e->name(), e});
    return out;
}

void compareSurfaces(FakeSurface &a, FakeSurface &b)
{
    // Both lists come from elements() on the same surface type, so entry i names the same element
    // in each.
    const auto ea = elements(a), eb = elements(b);
    for (int i = 0; i < ea.size(); ++i) {
        const CardElement &x = *ea[i].second, &y = *eb[i].second;
        // The element's name travels with every failure, so a mismatch says which element differs.
        const QByteArray what = ea[i].first.toUtf8();
        QVERIFY2(x.visible() == y.visible(), what);
        QVERIFY2(x.left() == y.left() && x.top() == y.top(), what);
        QVERIFY2(x.width() == y.width() && x.height() == y.height(), what);
        QVERIFY2(x.fontName() == y.fontName() && x.fontSize() == y.fontSize(), what);
        QVERIFY2(x.bold() == y.bold() && x.italic() == y.italic() && x.underline() == y.underline(), what);
        QVERIFY2(x.foreColor() == y.foreColor() && x.alignment() == y.alignment(), what);
        QVERIFY2(x.borderStyle() == y.borderStyle(), what);
    }
    // Each family's show box is compared apart from its element, whose visual properties were
    // checked above.
    for (const QString &n : LayoutFixture::families())
        QCOMPARE(layout::familyTarget(b, n)->showBox->value(), layout::familyTarget(a, n)->showBox->value());
    // The unary plus turns each captureless lambda into a plain function pointer, so the braced
    // list has one element type the loop variable can take.
    for (CheckControl *(*box)(FakeSurface &) :
         {+[](FakeSurface &s) { return &s.Check2(); }, +[](FakeSurface &s) { return &s.Check3(); },
          +[](FakeSurface &s) { return &s.Check5(); }, +[](FakeSurface &s) { return &s.Check6(); },
          +[](FakeSurface &s) { return &s.Check7(); }, +[](FakeSurface &s) { return &s.Check8(); },
          +[](FakeSurface &s) { return &s.Check9(); }, +[](FakeSurface &s) { return &s.Check13(); }})
        QCOMPARE(box(b)->value(), box(a)->value());
    QCOMPARE(b.Option1().value(), a.Option1().value());
    QCOMPARE(b.Option2().value(), a.Option2().value());
    QCOMPARE(b.photoStacking, a.photoStacking);
    QCOMPARE(b.CmbBarcode().text(), a.CmbBarcode().text());
    QCOMPARE(b.CmbNilaiBarcode().text(), a.CmbNilaiBarcode().text());
    // Only these eight text1 positions are compared; cardTextsAtTheirPositions writes and checks
    // the same set.
    for (int i : {0, 1, 2, 3, 11, 12, 13, 14})
        QCOMPARE(b.text1(i).text(), a.text1(i).text());
    // text2 has twelve entries, text3 and Text5 nine each, compared index by index.
    for (int i = 0; i <= 11; ++i)
        QCOMPARE(b.text2(i).text(), a.text2(i).text());
    for (int i = 0; i <= 8; ++i) {
        QCOMPARE(b.text3(i).text(), a.text3(i).text());
        QCOMPARE(b.Text5(i).text(), a.Text5(i).text());
    }
}

using LayoutFixture::solid;

// The program folder's images folder made read-only while this lives, the rest
// as it was. Root writes anywhere, so under root this thread's file access is
// also checked as an ordinary user and group (setfsuid, setfsgid), for whom the
// program folder is opened: it enters the folders and writes the database
// folder (the journal).
class ReadOnlyImages
{
public:
    explicit ReadOnlyImages(const QString &programFolder)
        : m_root(programFolder), m_images(programFolder + QStringLiteral("/images")),
          m_database(programFolder + QStringLiteral("/database"))
    {
        // Root and database permissions are saved for the destructor; the images folder is not
        // saved and is reset to owner read, write and execute there instead.
        m_rootPermissions = QFile::permissions(m_root);
        m_databasePermissions = QFile::permissions(m_database);
        const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Execute for others on the root lets the ordinary user pass through it to the database
        // and images folders.
        QFile::setPermissions(m_root, m_rootPermissions | QFileDevice::ExeOther);
        // The database folder is opened to everyone, since the journal is written there during the
        // Save.
        QFile::setPermissions(m_database, all);
        // Read and enter only, for owner and others: new files cannot be made, while the old
        // pictures stay readable.
        QFile::setPermissions(m_images, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
        // setfsuid and setfsgid change only this thread's file-system ids, so the process keeps
        // root for everything but file access.
        if (::geteuid() == 0) {
            ::setfsgid(65534);
            ::setfsuid(65534);
        }
    }
    ~ReadOnlyImages()
    {
        // Root is taken back before any permission change, since the folders were made by root and
        // the ordinary user could not change their modes.
        if (::geteuid() == 0) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
        // The images folder gets owner read, write and execute rather than any saved bits.
        QFile::setPermissions(m_images, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(m_database, m_databasePermissions);
        QFile::setPermissions(m_root, m_rootPermissions);
    }
    // Copying is deleted so the permissions are restored exactly once, by the one guard that
    // changed them.
    ReadOnlyImages(const ReadOnlyImages &) = delete;
    ReadOnlyImages &operator=(const ReadOnlyImages &) = delete;

    // No file can be made in the images folder, its files can be read, and the
    // database folder takes new files.
    bool holds() const { return !canCreate(m_images) && canCreate(m_database) && QDir(m_images).isReadable(); }

private:
    static bool canCreate(const QString &folder)
    {
        // A file can be made when opening a new file named probe for writing succeeds; it is
        // removed again so the check leaves nothing in the folder.
        QFile probe(folder + QStringLiteral("/probe"));
        if (!probe.open(QIODevice::WriteOnly))
            return false;
        probe.remove();
        return true;
    }

    QString m_root, m_images, m_database;
    QFileDevice::Permissions m_rootPermissions, m_databasePermissions;
};

} // namespace

// The designer's Save, on a fake designer: every table, the card texts and the picked pictures.
class tst_LayoutSave : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;

    bool open(const QString &sql = QString())
    {
        // The previous connection is closed and its folder dropped before a fresh one is made, so
        // a test can switch databases midway, as roundTrip does after loading.
        BukaData::closeDatabase();
        m_folder.reset();
        m_folder = std::make_unique<TestFolder>();
        return m_folder->createDatabase(sql) && BukaData::OpenDatabaseFile();
    }

    // Returns one value as text; failureKeepsThePreviousLayout also calls it after
    // BukaData::closeDatabase.
    QString raw(const QString &sql) { return m_folder->queryRaw(sql); }

private slots:
    void cleanup()
    {
        // Closed before the folder is released, in the same order as open().
        BukaData::closeDatabase();
        m_folder.reset();
    }

    // A layout with its own value in every column, saved into a fresh database
    // and loaded again, comes back whole.
    void roundTrip_data() { LayoutFixture::flagsColumn(); }

    void roundTrip()
    {
        QFETCH(bool, flags);
        // The data row's flags choose the values written into every family, picture and check
        // column, so both settings are saved and read back; nilaibarcode is set to 'Nama' and
        // check_6 follows the flag.
        QVERIFY(open(LayoutFixture::distinctFamiliesSql(flags) + LayoutFixture::distinctPicturesSql(flags) +
                     LayoutFixture::distinctTextsSql() +
                     QStringLiteral("update ukuran3 set nilaibarcode='Nama', check_6=%1;").arg(flags ? 1 : 0)));
        FakeSurface before;
        loadAll(before);
        QCOMPARE(before.CmbNilaiBarcode().text(), QStringLiteral("Nama"));
        // A fresh default database replaces the one just loaded, so everything compared afterwards
        // can only come from what Simpan writes.
        QVERIFY(open());
        const LayoutStore::SaveOutcome outcome = LayoutStore::Simpan(before);
        QVERIFY2(outcome.ok(), qPrintable(outcome.message()));
        QCOMPARE(outcome.message(), QStringLiteral("Pengaturan kartu telah disimpan."));
        FakeSurface after;
        loadAll(after);
        compareSurfaces(before, after);
        // The two-line back text is checked on its own: its newline must survive the write and the
        // load.
        QCOMPARE(after.text2(11).text(), QStringLiteral("U4\nlagi"));
        // Also after a restart: a new connection on the same file.
        BukaData::closeDatabase();
        QVERIFY(BukaData::OpenDatabaseFile());
        FakeSurface restarted;
        loadAll(restarted);
        compareSurfaces(before, restarted);
    }

    // The value forms the tables keep, as other readers see them.
    void storedForms()
    {
        QVERIFY(open());
        FakeSurface s;
        loadAll(s);
        // label6(2) maps to the columns ending in 25, label6(3) to those ending in 26 and
        // Label10(7) to 31, as the queries below read them.
        s.label6(2).setFontSize(8.25f);
        s.label6(2).setBold(true);
        s.label6(2).setItalic(true);
        s.label6(2).setUnderline(false);
        s.Label10(7).setFontSize(8.25f);
        // 0x80000008 does not fit a signed 32-bit integer; taken as one it is -2147483648 + 8 =
        // -2147483640, the value Color31 must hold.
        s.Label10(7).setForeColor(0x80000008);
        s.Label10(7).setFontName(QStringLiteral("MS Sans Serif"));
        s.Check4(3).setValue(0); // a hidden back line keeps its font and place
        s.label6(3).setTop(3100.5f);
        s.label6(3).setFontName(QStringLiteral("Tahoma"));
        // Choosing 'Desable' stores that text in barcode and 0 in barcodeShow, while Image3's top
        // goes to barcodeTop in ukuran2.
        s.CmbBarcode().setText(QStringLiteral("Desable"));
        s.Image3().setTop(2222);
        s.Label10(8).setVisible(false);
        s.Label9(4).setAlignment(1);
        s.Check9().setValue(1); // the stamp, shipped hidden
        QVERIFY(LayoutStore::Simpan(s).ok());
        // Fractional font sizes keep their decimals: 8.25, not a rounded 8.
        QCOMPARE(raw(QStringLiteral("select FontSize25 from ukuran2")), QStringLiteral("8.25"));
        QCOMPARE(raw(QStringLiteral("select FontSize31 from ukuran2")), QStringLiteral("8.25"));
        QCOMPARE(raw(QStringLiteral("select Color31 from ukuran2")), QStringLiteral("-2147483640"));
        QCOMPARE(raw(QStringLiteral("select FontName31 from ukuran2")), QStringLiteral("MS Sans Serif"));
        QCOMPARE(raw(QStringLiteral("select FontBold25||FontItalic25||FontUnderline25 from ukuran2")),
                 QStringLiteral("110"));
        // Unchecking Check4(3) writes 0 to Label26 but leaves Top26 and FontName26 with the values
        // just set.
        QCOMPARE(raw(QStringLiteral("select Label26||'/'||Top26||'/'||FontName26 from ukuran2")),
                 QStringLiteral("0/3100.5/Tahoma"));
        QCOMPARE(raw(QStringLiteral("select barcode||'/'||barcodeShow||'/'||barcodeTop from ukuran3, ukuran2")),
                 QStringLiteral("Desable/0/2222"));
        // Label10(8) hidden gives 0 in Label37, and Label9(4)'s alignment 1 lands in label9_4_al.
        QCOMPARE(raw(QStringLiteral("select Label37 from ukuran3")), QStringLiteral("0"));
        QCOMPARE(raw(QStringLiteral("select label9_4_al from ukuran3")), QStringLiteral("1"));
        QCOMPARE(raw(QStringLiteral("select check_6||check9 from ukuran3")), QStringLiteral("11"));
        // Never written: the key and the columns no reader acts on.
        QCOMPARE(raw(QStringLiteral("select count(*) from ukuran where idukuran=1")), QStringLiteral("1"));
    }

    // Tables without their row get one (found again by its key); tblspasi ends with one row.
    void missingRowsAreAppended()
    {
        QVERIFY(open());
        FakeSurface s;
        loadAll(s);
        s.Text5(0).setText(QStringLiteral("="));
        s.text3(0).setText(QStringLiteral("Nomor Induk"));
        // The rows are removed after the surface was loaded, and the single tblspasi row is
        // doubled, so Simpan meets both empty tables and an extra row.
        QVERIFY(m_folder->execRaw(QStringLiteral(
            "delete from ukuran; delete from ukuran2; delete from ukuran3; delete from templete; delete from templete2;"
            "insert into tblspasi select * from tblspasi;")));
        QCOMPARE(raw(QStringLiteral("select count(*) from tblspasi")), QStringLiteral("2"));
        const LayoutStore::SaveOutcome outcome = LayoutStore::Simpan(s);
        QVERIFY2(outcome.ok(), qPrintable(outcome.message()));
        // Each ukuran table ends with exactly one row keyed 1, read back joined as "1/1".
        for (const char *table : {"ukuran", "ukuran2", "ukuran3"})
            QCOMPARE(raw(QStringLiteral("select count(*)||'/'||idukuran from %1").arg(QLatin1String(table))),
                     QStringLiteral("1/1"));
        // The two tblspasi rows become one, holding the new separator text "=".
        QCOMPARE(raw(QStringLiteral("select count(*)||'/'||text5_0 from tblspasi")), QStringLiteral("1/="));
        QCOMPARE(raw(QStringLiteral("select count(*)||'/'||Label5 from templete")), QStringLiteral("1/Nomor Induk"));
        FakeSurface after;
        loadAll(after);
        // The reload matching the saved surface shows the appended rows are the ones the load
        // reads.
        compareSurfaces(s, after);
    }

    // A column the table lacks is skipped; the rest of the row is stored.
    void missingColumnIsSkipped()
    {
        // FontName3 goes from ukuran and Cadangan1 from templete before the connection is opened.
        QVERIFY(open(
            QStringLiteral("alter table ukuran drop column FontName3; alter table templete drop column Cadangan1;")));
        FakeSurface s;
        loadAll(s);
        s.label3(2).setTop(1500);
        s.label3(2).setFontName(QStringLiteral("Arial"));
        s.text1(11).setText(QStringLiteral("baris lima"));
        const LayoutStore::SaveOutcome outcome = LayoutStore::Simpan(s);
        QVERIFY2(outcome.ok(), qPrintable(outcome.message()));
        // Top3 is stored although FontName3, set on the same element, has no column any more.
        QCOMPARE(raw(QStringLiteral("select Top3 from ukuran")), QStringLiteral("1500"));
        // One column fewer moves every later text one position up; the load reads the same positions.
        FakeSurface after;
        loadAll(after);
        QCOMPARE(after.text1(11).text(), QStringLiteral("baris lima"));
    }

    // Any table that cannot be written leaves every table as it was, and says which.
    void failureKeepsThePreviousLayout_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        // The trigger refuses every insert into tblspasi; by then the Save has deleted the table's
        // row, and the count check below expects that delete undone.
        QTest::newRow("separator row refused after the delete")
            << "create trigger refuse before insert on tblspasi begin select raise(abort, 'ditolak'); end;"
            << "tblspasi";
        // A missing ukuran2 is reported under its own table name.
        QTest::newRow("table missing") << "drop table ukuran2;"
                                       << "ukuran2";
        QTest::newRow("card text refused")
            << "create trigger refuse before update on templete2 begin select raise(abort, 'ditolak'); end;"
            << "templete2";
        // An empty table column means the connection is closed just before the Save, so a database
        // error is expected instead of a table name.
        QTest::newRow("database closed") << QString() << QString();
    }

    void failureKeepsThePreviousLayout()
    {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        QVERIFY(open(sql));
        FakeSurface s;
        loadAll(s);
        // One joined value over the four tables, taken before the edits, compared again after the
        // failed Save.
        const QString before =
            raw(QStringLiteral("select Top1||Label5||text5_0||text3 from ukuran, templete, tblspasi, templete2"));
        // label3(0) writes Top1, text3(0) Label5, text3(7) templete2's text3 and Text5(0)
        // tblspasi's text5_0, so each table in the snapshot has a pending change.
        s.label3(0).setTop(2900);
        s.text3(0).setText(QStringLiteral("Nomor"));
        s.text3(7).setText(QStringLiteral("Rombel"));
        s.Text5(0).setText(QStringLiteral("="));
        // Pictures picked in the same Save keep their old files, and leave nothing behind.
        const QString images = m_folder->file(QStringLiteral("images/"));
        QVERIFY(QDir().mkpath(images));
        QVERIFY(QDir().mkpath(m_folder->file(QStringLiteral("picked"))));
        // The old logo is 5 pixels wide and the new one 9, so the width tells which file is in
        // place.
        QVERIFY(solid(5, 5, Qt::blue).save(images + QStringLiteral("logo.gif"), "PNG"));
        const QString newLogo = m_folder->file(QStringLiteral("picked/logo baru.png"));
        const QString newFront = m_folder->file(QStringLiteral("picked/depan baru.png"));
        QVERIFY(solid(9, 5, Qt::red).save(newLogo, "PNG"));
        QVERIFY(solid(11, 5, Qt::red).save(newFront, "PNG"));
        LayoutFixture::pickFile(s.pickedPictures(), PictureSlot::Logo, newLogo);
        LayoutFixture::pickFile(s.pickedPictures(), PictureSlot::Background1, newFront);
        // Read while the connection is still open, for the rows that close it before the Save.
        const QString latar = raw(QStringLiteral("select latar1 from tblsetting"));
        if (table.isEmpty())
            BukaData::closeDatabase();
        const LayoutStore::SaveOutcome outcome = LayoutStore::Simpan(s);
        QVERIFY(!outcome.ok());
        QVERIFY(!outcome.message().contains(QStringLiteral("telah disimpan")));
        if (table.isEmpty()) {
            QVERIFY(!outcome.databaseError.isEmpty());
        } else {
            // Exactly one failed table, the row's own, and the message lists it after '- '.
            QCOMPARE(outcome.failedTables.size(), 1);
            QCOMPARE(outcome.failedTables.first().first, table);
            QVERIFY(outcome.message().contains(QStringLiteral("- ") + table));
        }
        QCOMPARE(raw(QStringLiteral("select Top1||Label5||text5_0||text3 from ukuran, templete, tblspasi, templete2")),
                 before);
        // Still one tblspasi row: the delete before the refused insert did not stay.
        QCOMPARE(raw(QStringLiteral("select count(*) from tblspasi")), QStringLiteral("1"));
        QCOMPARE(raw(QStringLiteral("select latar1 from tblsetting")), latar);
        QCOMPARE(QImage(images + QStringLiteral("logo.gif")).width(), 5);
        // Only the old logo is in the images folder: no staged copy of either picked picture
        // remains.
        QCOMPARE(QDir(images).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("logo.gif")});
        // Nothing was stored, so the picks wait for the next Save.
        QVERIFY(s.pickedPictures().picked(PictureSlot::Logo));
        QVERIFY(s.pickedPictures().picked(PictureSlot::Background1));
    }

    // The card texts go back to the very positions the load reads, under the
    // table's own column names; the positions the designer does not own keep theirs.
    void cardTextsAtTheirPositions()
    {
        QVERIFY(open(LayoutFixture::distinctTextsSql()));
        FakeSurface s;
        loadAll(s);
        for (int i : {0, 1, 2, 3, 11, 12, 13, 14})
            s.text1(i).setText(QStringLiteral("baris %1").arg(i));
        for (int i = 0; i <= 8; ++i)
            s.text3(i).setText(QStringLiteral("judul %1").arg(i));
        for (int i = 0; i <= 11; ++i)
            s.text2(i).setText(QStringLiteral("belakang %1").arg(i));
        s.text2(11).setText(QStringLiteral("dua\nbaris"));
        QVERIFY(LayoutStore::Simpan(s).ok());
        auto at = [this](const char *table, int position) {
            const QString column = raw(QStringLiteral("select name from pragma_table_info('%1') where cid=%2")
                                           .arg(QLatin1String(table))
                                           .arg(position));
            return raw(QStringLiteral("select %1 from %2").arg(column, QLatin1String(table)));
        };
        // templete holds text1 0–3 at positions 0–3, text3 0–6 at 4–10, seven untouched T values
        // from distinctTextsSql at 11–17, text1 11–14 at 18–21 (p − 7) and text2 0–7 at 22–29.
        for (int p = 0; p <= 3; ++p)
            QCOMPARE(at("templete", p), QStringLiteral("baris %1").arg(p));
        for (int p = 4; p <= 10; ++p)
            QCOMPARE(at("templete", p), QStringLiteral("judul %1").arg(p - 4));
        for (int p = 11; p <= 17; ++p)
            QCOMPARE(at("templete", p), QStringLiteral("T%1").arg(p));
        for (int p = 18; p <= 21; ++p)
            QCOMPARE(at("templete", p), QStringLiteral("baris %1").arg(p - 7));
        for (int p = 22; p <= 29; ++p)
            QCOMPARE(at("templete", p), QStringLiteral("belakang %1").arg(p - 22));
        // templete2 holds text3(7) in its text3 column, text2 8–10 at positions 1–3, the two-line
        // text2(11) at 4 and text3(8) at 5.
        QCOMPARE(raw(QStringLiteral("select text3 from templete2")), QStringLiteral("judul 7"));
        for (int p = 1; p <= 3; ++p)
            QCOMPARE(at("templete2", p), QStringLiteral("belakang %1").arg(p + 7));
        QCOMPARE(at("templete2", 4), QStringLiteral("dua\nbaris"));
        QCOMPARE(at("templete2", 5), QStringLiteral("judul 8"));
        // Other windows read the captions from the joined row by position.
        QVERIFY(BukaData::db().openRecordset(QStringLiteral("select * from templete,templete2"))->field(35)->text() ==
                QStringLiteral("judul 8"));
    }

    // Picked pictures land in the images folder under their fixed names and
    // come back on their elements: signature and stamp are not swapped.
    void pickedPicturesAreCopied()
    {
        QVERIFY(open());
        const QString images = m_folder->file(QStringLiteral("images/"));
        QVERIFY(QDir().mkpath(images));
        QVERIFY(QDir().mkpath(m_folder->file(QStringLiteral("picked"))));
        // Each slot gets a picture of its own width, 11 to 17, so a width read back names the slot
        // whose file landed there.
        const struct
        {
            PictureSlot slot;
            int width;
        } picks[] = {{PictureSlot::Logo, 11},       {PictureSlot::Logo2, 12}, {PictureSlot::Signature, 13},
                     {PictureSlot::Stamp, 14},      {PictureSlot::Extra, 15}, {PictureSlot::Background1, 16},
                     {PictureSlot::Background2, 17}};
        FakeSurface s;
        loadAll(s);
        for (const auto &p : picks) {
            const QString path = m_folder->file(QStringLiteral("picked/p%1.png").arg(p.width));
            QVERIFY(solid(p.width, 5, Qt::red).save(path, "PNG"));
            LayoutFixture::pickFile(s.pickedPictures(), p.slot, path);
        }
        const LayoutStore::SaveOutcome outcome = LayoutStore::Simpan(s);
        QVERIFY2(outcome.ok(), qPrintable(outcome.message()));
        // A successful Save empties the picks.
        QVERIFY(s.pickedPictures().isEmpty());
        // The signature lands in ttd.gif and the stamp in ttd2.gif, told apart by widths 13 and
        // 14.
        QCOMPARE(QImage(images + QStringLiteral("ttd.gif")).width(), 13);
        QCOMPARE(QImage(images + QStringLiteral("ttd2.gif")).width(), 14);
        // Backgrounds keep their picked file names in tblsetting: p16.png for the front, p17.png
        // for the back.
        QCOMPARE(raw(QStringLiteral("select latar1||'/'||latar2 from tblsetting")), QStringLiteral("p16.png/p17.png"));
        FakeSurface after;
        loadAll(after);
        for (const auto &p : picks)
            QCOMPARE(CardPictures::element(after, p.slot).picture().width(), p.width);
        QCOMPARE(after.Image5().picture().width(), 13); // signature
        QCOMPARE(after.ttd().picture().width(), 14);    // stamp
    }

    // A background keeps its own name, but never one that belongs to another
    // picture nor the name the other face keeps; a file already in place is not copied.
    void backgroundNames_data()
    {
        QTest::addColumn<QString>("front");
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("latar1");
        QTest::addColumn<QString>("latar2");
        // A front picked as 'depan baru.jpg' keeps that name; with no back picked, latar2 stays
        // belakang.jpg.
        QTest::newRow("own names") << "a/depan baru.jpg"
                                   << ""
                                   << "depan baru.jpg"
                                   << "belakang.jpg";
        // LOGO.gif differs from the existing logo.gif only in case and still gets the latar1_
        // prefix; latar.jpg, already in the images folder, becomes latar2_latar.jpg.
        QTest::newRow("reserved name") << "a/LOGO.gif"
                                       << "a/latar.jpg"
                                       << "latar1_LOGO.gif"
                                       << "latar2_latar.jpg";
        // The front takes x.jpg first, so the back's x.jpg becomes latar2_x.jpg.
        QTest::newRow("both faces one name") << "a/x.jpg"
                                             << "b/x.jpg"
                                             << "x.jpg"
                                             << "latar2_x.jpg";
        // belakang.jpg is the back's stored name, so a front picked under that name is kept as
        // latar1_belakang.jpg.
        QTest::newRow("the back's stored name") << "a/belakang.jpg"
                                                << ""
                                                << "latar1_belakang.jpg"
                                                << "belakang.jpg";
        // Files picked from inside the images folder keep their names and are not copied again.
        QTest::newRow("already in place") << "images/depan.jpg"
                                          << "images/belakang.jpg"
                                          << "depan.jpg"
                                          << "belakang.jpg";
    }

    void backgroundNames()
    {
        QFETCH(QString, front);
        QFETCH(QString, back);
        QFETCH(QString, latar1);
        QFETCH(QString, latar2);
        QVERIFY(open());
        for (const char *folder : {"a", "b", "images"})
            QVERIFY(QDir().mkpath(m_folder->file(QLatin1String(folder))));
        const QString images = m_folder->file(QStringLiteral("images/"));
        // Four existing images, 5 to 8 pixels wide; logo.gif and latar.jpg must keep their widths
        // after the Save.
        QVERIFY(solid(5, 5, Qt::blue).save(images + QStringLiteral("logo.gif"), "PNG"));
        QVERIFY(solid(6, 5, Qt::blue).save(images + QStringLiteral("depan.jpg"), "PNG"));
        QVERIFY(solid(7, 5, Qt::blue).save(images + QStringLiteral("belakang.jpg"), "PNG"));
        QVERIFY(solid(8, 5, Qt::blue).save(images + QStringLiteral("latar.jpg"), "PNG"));
        // A rewrite would show in the time stamp.
        QVERIFY(TestFiles::backdate(images + QStringLiteral("depan.jpg")));
        const QDateTime stamp = QFileInfo(images + QStringLiteral("depan.jpg")).lastModified();
        FakeSurface s;
        loadAll(s);
        if (!front.isEmpty()) {
            // Pictures outside the images folder are written first, 20 wide for the front and 30
            // for the back; a pick from images/ uses the file already there.
            if (!front.startsWith(QLatin1String("images/")))
                QVERIFY(solid(20, 5, Qt::green).save(m_folder->file(front), "PNG"));
            LayoutFixture::pickFile(s.pickedPictures(), PictureSlot::Background1, m_folder->file(front));
        }
        if (!back.isEmpty()) {
            if (!back.startsWith(QLatin1String("images/")))
                QVERIFY(solid(30, 5, Qt::green).save(m_folder->file(back), "PNG"));
            LayoutFixture::pickFile(s.pickedPictures(), PictureSlot::Background2, m_folder->file(back));
        }
        const LayoutStore::SaveOutcome outcome = LayoutStore::Simpan(s);
        QVERIFY2(outcome.ok(), qPrintable(outcome.message()));
        QCOMPARE(raw(QStringLiteral("select latar1 from tblsetting")), latar1);
        QCOMPARE(raw(QStringLiteral("select latar2 from tblsetting")), latar2);
        // The pictures of the program's own names are untouched.
        QCOMPARE(QImage(images + QStringLiteral("logo.gif")).width(), 5);
        QCOMPARE(QImage(images + QStringLiteral("latar.jpg")).width(), 8);
        // depan.jpg keeps its time stamp, so it was not rewritten even when picked in place.
        QCOMPARE(QFileInfo(images + QStringLiteral("depan.jpg")).lastModified(), stamp);
        FakeSurface after;
        loadAll(after);
        // Only copied pictures are checked on the reloaded surface: image4 shows the front, image6
        // the back.
        if (!front.isEmpty() && !front.startsWith(QLatin1String("images/")))
            QCOMPARE(after.image4().picture().width(), 20);
        if (!back.isEmpty() && !back.startsWith(QLatin1String("images/")))
            QCOMPARE(after.image6().picture().width(), 30);
    }

    // A stored name reaching outside the images folder gives no background.
    void backgroundOutsideTheFolder()
    {
        // latar1 climbs out with '..' and latar2 is an absolute path.
        QVERIFY(open(QStringLiteral("update tblsetting set latar1='../x.png', latar2='/tmp/y.png';")));
        // x.png really exists one level above images, so a null picture means the name was
        // refused, not that the file was missing.
        QVERIFY(solid(9, 9, Qt::red).save(m_folder->file(QStringLiteral("x.png")), "PNG"));
        FakeSurface s;
        loadAll(s);
        QVERIFY(s.image4().picture().isNull());
        QVERIFY(s.image6().picture().isNull());
    }

    // A picture that cannot be written into the images folder (read-only here)
    // stops the Save before any table is written: the frame picked with the new
    // logo is not stored around the old one. One message names the file and the
    // system's reason; the picks wait, and a later Save stores everything.
    void aPictureThatCannotBeStagedStoresNothing()
    {
        QVERIFY(open());
        const QString images = m_folder->file(QStringLiteral("images/"));
        QVERIFY(QDir().mkpath(images));
        QVERIFY(QDir().mkpath(m_folder->file(QStringLiteral("picked"))));
        QVERIFY(solid(5, 5, Qt::blue).save(images + QStringLiteral("logo.gif"), "PNG"));
        // A 70×70 logo replaces a 5-pixel one and the frame grows to 1050 with it, so a frame
        // stored without its picture would show.
        QVERIFY(solid(70, 70, Qt::red).save(m_folder->file(QStringLiteral("picked/logo besar.png")), "PNG"));
        QVERIFY(solid(12, 5, Qt::red).save(m_folder->file(QStringLiteral("picked/depan.png")), "PNG"));
        FakeSurface s;
        loadAll(s);
        LayoutFixture::pickFile(s.pickedPictures(), PictureSlot::Logo,
                                m_folder->file(QStringLiteral("picked/logo besar.png")));
        LayoutFixture::pickFile(s.pickedPictures(), PictureSlot::Background1,
                                m_folder->file(QStringLiteral("picked/depan.png")));
        s.logo().setWidth(1050);
        s.logo().setHeight(1050);
        s.label3(0).setTop(2900);
        const QString tables =
            QStringLiteral("select LogoW||'x'||LogoH||' '||Top1||' '||latar1 from ukuran, tblsetting");
        const QString before = raw(tables);

        QString failure;
        {
            // The guard lives only in this block, so the folder is writable again for the second
            // Save below.
            const ReadOnlyImages readOnly(m_folder->path());
            // Without the lock in force the failure path would not be reached, so the test stops
            // here.
            QVERIFY2(readOnly.holds(), "the images folder is not read-only, or the database folder is");
            failure = LayoutStore::Simpan(s).message();
        }
        QCOMPARE(raw(tables), before);
        QCOMPARE(QImage(images + QStringLiteral("logo.gif")).width(), 5);
        // The system's text for EACCES, which the message must quote after the file's native path.
        const QString reason = qt_error_string(EACCES);
        QVERIFY2(failure.startsWith(QStringLiteral("Pengaturan kartu tidak dapat disimpan.")), qPrintable(failure));
        // The reason in Indonesian first, the system's words after it.
        QVERIFY2(failure.contains(QStringLiteral("- logo.gif: Tidak ada izin akses (%1: %2)")
                                      .arg(QDir::toNativeSeparators(images + QStringLiteral("logo.gif")), reason)),
                 qPrintable(failure));
        QVERIFY2(failure.contains(QStringLiteral("Tidak ada tabel maupun gambar yang diubah.")), qPrintable(failure));
        QVERIFY2(!failure.contains(QStringLiteral("telah disimpan")), qPrintable(failure));
        // No staged copy of either pick is left in the images folder.
        QCOMPARE(QDir(images).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("logo.gif")});
        QVERIFY(s.pickedPictures().picked(PictureSlot::Logo));
        QVERIFY(s.pickedPictures().picked(PictureSlot::Background1));

        // Writable again: the same Save stores the frame and the picture together,
        // and leaves no old file behind.
        const LayoutStore::SaveOutcome outcome = LayoutStore::Simpan(s);
        QVERIFY2(outcome.ok(), qPrintable(outcome.message()));
        // The frame, Top1 and the front background are stored together with the pictures:
        // 1050x1050, 2900 and depan.png.
        QCOMPARE(raw(tables), QStringLiteral("1050x1050 2900 depan.png"));
        QCOMPARE(QImage(images + QStringLiteral("logo.gif")).width(), 70);
        // Exactly the two placed files remain, with no old logo or staged copy.
        QCOMPARE(QDir(images).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{QStringLiteral("depan.png"), QStringLiteral("logo.gif")}));
        QVERIFY(s.pickedPictures().isEmpty());
    }

    // A picture that was staged but cannot take its name (a folder holds it)
    // undoes the pictures already placed and every table: the old files are back
    // and nothing half-stored is left.
    void aPictureThatCannotBePlacedStoresNothing()
    {
        QVERIFY(open());
        const QString images = m_folder->file(QStringLiteral("images/"));
        // Folders where the files would go: no file can be renamed over them.
        QVERIFY(QDir().mkpath(images + QStringLiteral("ttd2.gif/isi")));
        // baru.jpg is blocked as well, yet only ttd2.gif is expected among the failed pictures
        // below.
        QVERIFY(QDir().mkpath(images + QStringLiteral("baru.jpg/isi")));
        QVERIFY(solid(5, 5, Qt::blue).save(images + QStringLiteral("logo.gif"), "PNG"));
        QVERIFY(QDir().mkpath(m_folder->file(QStringLiteral("picked"))));
        // Widths 7 to 10 identify the four picks.
        QVERIFY(solid(7, 5, Qt::red).save(m_folder->file(QStringLiteral("picked/stempel.png")), "PNG"));
        QVERIFY(solid(8, 5, Qt::red).save(m_folder->file(QStringLiteral("picked/baru.jpg")), "PNG"));
        QVERIFY(solid(9, 5, Qt::red).save(m_folder->file(QStringLiteral("picked/logo.png")), "PNG"));
        QVERIFY(solid(10, 5, Qt::red).save(m_folder->file(QStringLiteral("picked/tanda tangan.png")), "PNG"));
        FakeSurface s;
        loadAll(s);
        LayoutFixture::pickFile(s.pickedPictures(), PictureSlot::Stamp,
                                m_folder->file(QStringLiteral("picked/stempel.png")));
        LayoutFixture::pickFile(s.pickedPictures(), PictureSlot::Background1,
                                m_folder->file(QStringLiteral("picked/baru.jpg")));
        LayoutFixture::pickFile(s.pickedPictures(), PictureSlot::Logo,
                                m_folder->file(QStringLiteral("picked/logo.png")));
        LayoutFixture::pickFile(s.pickedPictures(), PictureSlot::Signature,
                                m_folder->file(QStringLiteral("picked/tanda tangan.png")));
        // A table change in the same Save; Top1 must still read the fresh database's 200
        // afterwards.
        s.label3(0).setTop(2000);
        const LayoutStore::SaveOutcome outcome = LayoutStore::Simpan(s);
        QVERIFY(!outcome.ok());
        // The logo and the signature were placed before the stamp failed.
        QCOMPARE(outcome.failedPictures.size(), 1);
        QCOMPARE(outcome.failedPictures.first().first, QStringLiteral("ttd2.gif"));
        QVERIFY2(outcome.message().contains(
                     QStringLiteral("- ttd2.gif: Bukan file biasa (%1: %2)")
                         .arg(QDir::toNativeSeparators(images + QStringLiteral("ttd2.gif")), qt_error_string(EISDIR))),
                 qPrintable(outcome.message()));
        QVERIFY(!outcome.message().contains(QStringLiteral("telah disimpan")));
        // latar1 stays depan.jpg and Top1 200: the tables are as the fresh database had them.
        QCOMPARE(raw(QStringLiteral("select latar1 from tblsetting")), QStringLiteral("depan.jpg"));
        QCOMPARE(raw(QStringLiteral("select Top1 from ukuran")), QStringLiteral("200"));
        QCOMPARE(QImage(images + QStringLiteral("logo.gif")).width(), 5);
        // ttd.gif, placed for the signature before the stamp failed, is gone again, and the folder
        // in the stamp's way is left as it was.
        QVERIFY(!QFileInfo::exists(images + QStringLiteral("ttd.gif")));
        QVERIFY(QFileInfo(images + QStringLiteral("ttd2.gif/isi")).isDir());
        QCOMPARE(QDir(images).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("logo.gif")});
        for (PictureSlot slot :
             {PictureSlot::Stamp, PictureSlot::Background1, PictureSlot::Logo, PictureSlot::Signature})
            QVERIFY(s.pickedPictures().picked(slot)); // kept for the next Save
    }

    // What a Save's journal names is taken as file names inside the images folder
    // only: a journal naming anything else is none, and the start moves nothing.
    void aJournalNamingFilesOutsideTheImagesFolderMovesNothing_data()
    {
        QTest::addColumn<bool>("committed");
        QTest::addColumn<QByteArray>("move");
        // Names in a move line are percent-encoded, %2F standing for '/', so each row carries a
        // path with a parent step, an absolute start or a separator.
        QTest::newRow("new picture from the database folder")
            << true << QByteArray("logo.gif ..%2Fdatabase%2Fbase.db ");
        QTest::newRow("the database as a picture without an old file")
            << false << QByteArray("..%2Fdatabase%2Fbase.db .logo.gif.AbCdEf ");
        QTest::newRow("old picture kept by an absolute name")
            << false << QByteArray("logo.gif .logo.gif.AbCdEf %2Fetc%2Fhostname");
        QTest::newRow("a name with a separator") << true << QByteArray("logo.gif sub%2F.logo.gif.AbCdEf ");
    }

    void aJournalNamingFilesOutsideTheImagesFolderMovesNothing()
    {
        QFETCH(bool, committed);
        QFETCH(QByteArray, move);
        QVERIFY(open());
        const QString images = m_folder->file(QStringLiteral("images/"));
        const QString database = m_folder->file(QStringLiteral("database/base.db"));
        TestFiles::write(images + QStringLiteral("logo.gif"), "logo");
        TestFiles::write(images + QStringLiteral(".logo.gif.AbCdEf"), "staged");
        // The current tables' digest, which a committed row writes into the journal's tables line.
        const Result<QByteArray> digest = SaveJournal::tablesDigest(BukaData::db());
        QVERIFY(digest);
        const QByteArray databaseBytes = TestFiles::read(database);
        // committed chooses the real digest or 32 bytes of 'x' in hex, so the rows cover a journal
        // that matches the tables and one that does not.
        TestFiles::write(SaveJournal::path(), "Zelvano designer save 1\ntables " +
                                                  (committed ? *digest : QByteArray(32, 'x')).toHex() + "\nmove " +
                                                  move + "\nend\n");
        QCOMPARE(SaveJournal::finishInterruptedSave(), SaveJournal::Repair::Nothing);
        QCOMPARE(TestFiles::read(images + QStringLiteral("logo.gif")), "logo");
        QCOMPARE(TestFiles::read(database), databaseBytes);
        // Only logo.gif is listed, hidden files included, so the staged .logo.gif.AbCdEf does not
        // remain although nothing was moved.
        QCOMPARE(QDir(images).entryList(QDir::Files | QDir::Hidden), QStringList{"logo.gif"});
    }

    void unshiftText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("ok");
        // An empty text and a key of 0 both come back unchanged, euro sign and accented letter
        // included.
        QTest::newRow("empty") << "" << 7 << "" << true;
        QTest::newRow("key 0") << QStringLiteral("Kartu \u20AC \u00E9") << 0 << QStringLiteral("Kartu \u20AC \u00E9")
                               << true;
        // 'L' less 1 is 'K', so 'Lbsuv' gives 'Kartu'; the key −1 below shifts the other way.
        QTest::newRow("shifted") << "Lbsuv" << 1 << "Kartu" << true;
        // U+0081 less 1 comes back as the euro sign, U+20AC.
        QTest::newRow("code page high half") << QStringLiteral("\u0081") << 1 << QStringLiteral("\u20AC") << true;
        QTest::newRow("negative key") << "Kartu" << -1 << "Lbsuv" << true;
        // 'A' is 65; less 66 gives −1, below the byte range, so the result fails with code 5.
        QTest::newRow("below 0") << "A" << 66 << "" << false;
        // U+00FF is 255; less −1 gives 256, above the range.
        QTest::newRow("above 255") << QStringLiteral("\u00FF") << -1 << "" << false;
        // U+4E00 is outside the code page and counts as '?', 63; less 1 gives 62, which is '>'.
        QTest::newRow("outside the code page counts as ?") << QStringLiteral("\u4E00") << 1 << ">" << true;
    }

    void unshiftText()
    {
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(QString, expected);
        QFETCH(bool, ok);
        const Result<QString> r = UnshiftText(text, key);
        QCOMPARE(r.ok(), ok);
        if (!ok) {
            QCOMPARE(r.code(), 5);
            return;
        }
        QCOMPARE(*r, expected);
        // Shifted the other way (as the text is kept), it comes back.
        if (const Result<QString> shifted = UnshiftText(text, -20); shifted && !text.contains(QChar(0x4E00)))
            QCOMPARE(*UnshiftText(*shifted, 20), text);
    }
};

ZELVANO_TEST_MAIN(tst_LayoutSave)
#include "tst_layoutsave.moc"
