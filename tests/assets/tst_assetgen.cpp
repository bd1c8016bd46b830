// The program folder the build lays out: which files it holds, what they look
// like, and that a later build never throws away what a user changed.

#include "AssetGenerator.h"
#include "DatabaseInstaller.h"
#include "GifWriter.h"
#include "GuideRenderer.h"
#include "TestFolder.h"
#include "TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <sqlite3.h>

namespace {

// If ZELVANO_SOURCE_DIR is unset, the path starts at "/" followed by the relative path.
QString sourceFile(const QString &relative)
{
    return qEnvironmentVariable("ZELVANO_SOURCE_DIR") + QLatin1Char('/') + relative;
}

// A file that cannot be opened reads as an empty array, the same as an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is truncated first, and the result is true only when every byte was written.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool execSql(const QString &dbPath, const char *sql)
{
    sqlite3 *db = nullptr;
    // There is no create flag, so a missing database fails here instead of being made empty. The
    // handle is closed even on failure, because the open can allocate one anyway.
    if (sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    // sqlite3_exec runs every statement in the string in turn.
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// First column of the first row as text, "<error>" when the query fails.
QString queryText(const QString &dbPath, const char *sql)
{
    sqlite3 *db = nullptr;
    QString out = QStringLiteral("<error>");
    // The database is opened read-only. count(*) comes back as text, for example "0". A NULL first
    // column gives an empty string.
    if (sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// A program folder with its own copy of the schema, so a test can change it.
class Layout
{
public:
    // The temporary folder and everything in it go when the Layout is destroyed. bin is not made
    // here, so a test that writes into bin before the first run must make the folder itself. The
    // schema is copied in so changeSchema never touches the shared file.
    Layout()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("src"));
        QFile::copy(TestFolder::schemaFile(), schema());
    }

    // A copy of another layout's folder (its program folder, schema and the generator's
    // record), as if the generator had run here.
    explicit Layout(const Layout &other)
    {
        const QDir from(other.m_dir.path());
        QDirIterator it(from.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            // Paths are taken relative to the source root so the copy mirrors its tree. The target
            // folder is new, so QFile::copy never meets an existing file.
            const QString target = m_dir.filePath(from.relativeFilePath(source));
            if (it.fileInfo().isDir())
                QDir().mkpath(target);
            else
                QFile::copy(source, target);
        }
    }

    QString program(const QString &relative = QString()) const
    {
        // An empty argument gives the bin folder itself.
        return relative.isEmpty() ? m_dir.filePath(QStringLiteral("bin"))
                                  : m_dir.filePath(QStringLiteral("bin/") + relative);
    }
    QString schema() const { return m_dir.filePath(QStringLiteral("src/schema.sql")); }
    QString database() const { return program(QStringLiteral("database/base.db")); }

    bool run(QStringList *notes = nullptr)
    {
        // Each call makes a new generator over this layout's program folder and schema, the guide
        // from the source tree, and a record file kept outside bin. The notes are copied out even
        // when the run fails.
        AssetGenerator generator({program(), schema(), sourceFile(QStringLiteral("assets/panduan.md")),
                                  m_dir.filePath(QStringLiteral("record.txt"))});
        const bool ok = generator.run();
        if (notes)
            *notes = generator.notes();
        return ok;
    }

    void changeSchema()
    {
        QFile f(schema());
        QVERIFY(f.open(QIODevice::Append));
        // Only an SQL comment is added, so the schema file changes but the tables it builds do
        // not.
        f.write("\n-- a later version of the schema\n");
    }

private:
    QTemporaryDir m_dir;
};

// A program folder the generator has made, once for the whole run, and what its run
// said. Tests only read it; a test that changes a folder works on a copy.
struct Fresh
{
    // layout and notes are declared before ok, so both are constructed before the run that
    // initializes ok uses them.
    Fresh() : ok(layout.run(&notes)) {}
    Layout layout;
    QStringList notes;
    bool ok;
};
// The static is made by whichever test calls this first and lives to the end of the run. Every
// test shares it.
const Fresh &fresh()
{
    static const Fresh made;
    return made;
}

int countPdfPages(const QByteArray &pdf)
{
    // "[^s]" counts page objects but not the "/Type /Pages" tree node. Latin-1 turns each byte
    // into one character, so binary streams cannot break the match.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(pdf).count(page));
}

} // namespace

class tst_AssetGen : public QObject
{
    Q_OBJECT

private slots:
    void freshFolderHoldsEveryFile();
    void picturesHaveTheirShape_data();
    void picturesHaveTheirShape();
    void backgroundsNamedByTheSettingsShip();
    void gifKeepsTransparencyAndColour();
    void gifOfAFullyTransparentPicture();
    void rerunKeepsWhatTheUserChanged();
    void rerunRestoresDeletedFiles();
    void databasePolicy_data();
    void databasePolicy();
    void brokenSchemaFailsWithoutLeavingAFile();
    void guideBecomesAShortPdf();
    void guideMarks();
};

void tst_AssetGen::freshFolderHoldsEveryFile()
{
    const Layout &layout = fresh().layout;
    const QStringList &notes = fresh().notes;
    QVERIFY2(fresh().ok, qPrintable(notes.join(QLatin1Char('\n'))));
    QVERIFY2(notes.isEmpty(), qPrintable(notes.join(QLatin1Char('\n'))));
    // Every listed file must exist and be non-empty. The notes are the failure message.
    for (const QString &file : AssetGenerator::generatedFiles())
        QVERIFY2(QFileInfo(layout.program(file)).size() > 0, qPrintable(file));
    for (const QString &folder : {QStringLiteral("photos"), QStringLiteral("background"), QStringLiteral("ttd")})
        QVERIFY2(QFileInfo(layout.program(folder)).isDir(), qPrintable(folder));
    QVERIFY(QDir(layout.program(QStringLiteral("photos"))).isEmpty());
    QVERIFY(!QFile::exists(layout.program(QStringLiteral("setting.ini"))));
    QVERIFY(!QFile::exists(layout.database() + QStringLiteral(".new")));

    // The database is expected with no students and one ukuran3 row with idukuran 1.
    QCOMPARE(queryText(layout.database(), "select count(*) from tblanggota"), QStringLiteral("0"));
    QCOMPARE(queryText(layout.database(), "select count(*) from ukuran3 where idukuran = 1"), QStringLiteral("1"));
}

void tst_AssetGen::picturesHaveTheirShape_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("transparent");

    QTest::newRow("placeholder photo") << "images/temp.jpg" << QByteArray("jpeg") << QSize(300, 400) << false;
    QTest::newRow("wallpaper") << "images/latar.jpg" << QByteArray("jpeg") << QSize(1920, 1080) << false;
    QTest::newRow("front background") << "images/depan.jpg" << QByteArray("jpeg") << QSize(1011, 638) << false;
    QTest::newRow("back background") << "images/belakang.jpg" << QByteArray("jpeg") << QSize(1011, 638) << false;
    QTest::newRow("front sample") << "background/depan.jpg" << QByteArray("jpeg") << QSize(1011, 638) << false;
    QTest::newRow("back sample") << "background/belakang.jpg" << QByteArray("jpeg") << QSize(1011, 638) << false;
    // An invalid QSize skips the size check for the GIFs.
    QTest::newRow("logo") << "images/logo.gif" << QByteArray("gif") << QSize() << true;
    QTest::newRow("logo 2") << "images/logo2.gif" << QByteArray("gif") << QSize() << true;
    QTest::newRow("signature") << "images/ttd.gif" << QByteArray("gif") << QSize() << true;
    QTest::newRow("stamp") << "images/ttd2.gif" << QByteArray("gif") << QSize() << true;
    QTest::newRow("extra picture") << "images/lain.gif" << QByteArray("gif") << QSize() << true;
}

void tst_AssetGen::picturesHaveTheirShape()
{
    const Layout &layout = fresh().layout;
    QVERIFY(fresh().ok);

    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(bool, transparent);

    QImageReader reader(layout.program(file));
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    if (size.isValid())
        QCOMPARE(image.size(), size);
    QCOMPARE(image.hasAlphaChannel(), transparent);
    // Both corners must be fully transparent. Sampling every fourth pixel both ways must find over
    // 50 fully opaque ones; a 100×100 logo gives 625 samples.
    if (transparent) {
        // Clear around the drawing, ink in the middle.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(qAlpha(argb.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(argb.pixel(argb.width() - 1, argb.height() - 1)), 0);
        int opaque = 0;
        for (int y = 0; y < argb.height(); y += 4) {
            for (int x = 0; x < argb.width(); x += 4)
                opaque += qAlpha(argb.pixel(x, y)) == 255;
        }
        QVERIFY2(opaque > 50, qPrintable(QString::number(opaque)));
    }
}

void tst_AssetGen::backgroundsNamedByTheSettingsShip()
{
    const Layout &layout = fresh().layout;
    QVERIFY(fresh().ok);
    for (const char *sql :
         {"select latar1 from tblsetting where id = 1", "select latar2 from tblsetting where id = 1"}) {
        // A failed query gives "<error>", which names no file, so the test fails.
        const QString name = queryText(layout.database(), sql);
        QVERIFY2(QFile::exists(layout.program(QStringLiteral("images/") + name)), qPrintable(name));
        QVERIFY2(QFile::exists(layout.program(QStringLiteral("background/") + name)), qPrintable(name));
    }
}

void tst_AssetGen::gifKeepsTransparencyAndColour()
{
    QImage source(40, 20, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    // Columns 0–19 stay transparent, 20–29 are opaque red and 30–39 are blue at alpha 200. Pixels
    // (5,5), (25,10) and (35,10) sample one zone each.
    for (int y = 0; y < 20; ++y) {
        for (int x = 20; x < 40; ++x)
            source.setPixel(x, y, x < 30 ? qRgb(200, 30, 40) : qRgba(10, 60, 190, 200));
    }
    const QByteArray gif = GifWriter::encode(source);
    QVERIFY(gif.startsWith("GIF89a"));

    QBuffer buffer;
    buffer.setData(gif);
    const QImage back = QImageReader(&buffer, "gif").read().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(back.size(), source.size());
    QCOMPARE(qAlpha(back.pixel(5, 5)), 0);
    const QRgb red = back.pixel(25, 10);
    const QRgb blue = back.pixel(35, 10);
    QCOMPARE(qAlpha(red), 255);
    QCOMPARE(qAlpha(blue), 255); // mostly opaque becomes opaque
    // Each channel may drift up to 8 because a GIF holds colours in a palette.
    QVERIFY(qAbs(qRed(red) - 200) <= 8 && qAbs(qGreen(red) - 30) <= 8 && qAbs(qBlue(red) - 40) <= 8);
    QVERIFY(qAbs(qRed(blue) - 10) <= 8 && qAbs(qGreen(blue) - 60) <= 8 && qAbs(qBlue(blue) - 190) <= 8);
}

void tst_AssetGen::gifOfAFullyTransparentPicture()
{
    QImage source(8, 8, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    QBuffer buffer;
    buffer.setData(GifWriter::encode(source));
    const QImage back = QImageReader(&buffer, "gif").read().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(back.size(), QSize(8, 8));
    QCOMPARE(qAlpha(back.pixel(4, 4)), 0);

    QString error;
    // A null image gives empty output and a non-empty error.
    QVERIFY(GifWriter::encode(QImage(), &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

void tst_AssetGen::rerunKeepsWhatTheUserChanged()
{
    QVERIFY(fresh().ok);
    // The test works on a copy of the shared folder so that folder stays untouched.
    Layout layout(fresh().layout);
    // The designer copies a picked logo over images/logo.gif.
    const QByteArray mine("GIF89a not really, but the user's own logo");
    QVERIFY(writeAll(layout.program(QStringLiteral("images/logo.gif")), mine));
    const QByteArray photo = readAll(layout.program(QStringLiteral("images/temp.jpg")));

    QStringList notes;
    QVERIFY(layout.run(&notes));
    QCOMPARE(readAll(layout.program(QStringLiteral("images/logo.gif"))), mine);
    // Exactly one note is expected, and it names the kept file. temp.jpg, which nobody touched,
    // must come back byte for byte.
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.constFirst().contains(QLatin1String("images/logo.gif")), qPrintable(notes.constFirst()));
    QCOMPARE(readAll(layout.program(QStringLiteral("images/temp.jpg"))), photo);

    // A file that was there before the generator ever ran is not its own either.
    Layout other;
    // bin does not exist before the first run, so images/ is made by hand.
    QDir().mkpath(other.program(QStringLiteral("images")));
    QVERIFY(writeAll(other.program(QStringLiteral("images/latar.jpg")), QByteArray("the school's own wallpaper")));
    QVERIFY(other.run());
    QCOMPARE(readAll(other.program(QStringLiteral("images/latar.jpg"))), QByteArray("the school's own wallpaper"));
}

void tst_AssetGen::rerunRestoresDeletedFiles()
{
    QVERIFY(fresh().ok);
    Layout layout(fresh().layout);
    const QByteArray stamp = readAll(layout.program(QStringLiteral("images/ttd2.gif")));
    QVERIFY(QFile::remove(layout.program(QStringLiteral("images/ttd2.gif"))));
    QVERIFY(QDir(layout.program(QStringLiteral("ttd"))).removeRecursively());
    QVERIFY(layout.run());
    // The restored stamp must equal the first run's bytes.
    QCOMPARE(readAll(layout.program(QStringLiteral("images/ttd2.gif"))), stamp);
    QVERIFY(QFileInfo(layout.program(QStringLiteral("ttd"))).isDir());
}

// An existing database is never replaced by the build, whatever the schema says:
// it holds the user's classes and layout (new columns come from the start-up upgrade).
void tst_AssetGen::databasePolicy_data()
{
    QTest::addColumn<bool>("changeSchema");
    QTest::addColumn<QString>("oldState"); // "students", "layout", "garbage"

    QTest::newRow("same schema, students") << false << "students";
    QTest::newRow("same schema, edited layout") << false << "layout";
    QTest::newRow("new schema, class and edited layout, no students") << true << "layout";
    QTest::newRow("new schema, students") << true << "students";
    QTest::newRow("new schema, unreadable file") << true << "garbage";
}

void tst_AssetGen::databasePolicy()
{
    QFETCH(bool, changeSchema);
    QFETCH(QString, oldState);

    // Each row starts from a folder the generator made (made once, then copied).
    QVERIFY(fresh().ok);
    Layout layout(fresh().layout);
    // There are three starting states: a student row, a class plus a moved photo, or 4096 'x'
    // bytes that are not an SQLite file at all.
    if (oldState == QLatin1String("students")) {
        QVERIFY(execSql(layout.database(), "insert into tblanggota (NIS, nama, status) values ('001', 'Ani', '0')"));
    } else if (oldState == QLatin1String("layout")) {
        QVERIFY(execSql(layout.database(), "insert into t_kelas (kelas) values ('7A')"));
        QVERIFY(execSql(layout.database(), "update ukuran set PhotoLeft = 100 where idukuran = 1"));
    } else {
        QVERIFY(writeAll(layout.database(), QByteArray(4096, 'x')));
    }
    // The database is read after the state is set and before the schema changes, so the run must
    // leave the state exactly as it was.
    const QByteArray before = readAll(layout.database());
    if (changeSchema)
        layout.changeSchema();

    QStringList notes;
    QVERIFY(layout.run(&notes));
    QCOMPARE(readAll(layout.database()), before);
    QVERIFY(!QFile::exists(layout.database() + QStringLiteral(".new")));
    QVERIFY2(notes.isEmpty(), qPrintable(notes.join(QLatin1Char('\n'))));
    if (oldState == QLatin1String("layout")) {
        QCOMPARE(queryText(layout.database(), "select PhotoLeft from ukuran"), QStringLiteral("100"));
        QCOMPARE(queryText(layout.database(), "select kelas from t_kelas"), QStringLiteral("7A"));
    }

    // A missing database is made again.
    QVERIFY(QFile::remove(layout.database()));
    QVERIFY(layout.run());
    // Only after the file is removed does a run rebuild it from the schema, with PhotoLeft back at
    // its built value of 150.
    QCOMPARE(queryText(layout.database(), "select PhotoLeft from ukuran"), QStringLiteral("150"));
}

void tst_AssetGen::brokenSchemaFailsWithoutLeavingAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("base.db"));
    QString error;
    // The CREATE succeeds and the INSERT into a missing table fails. The error must name that
    // table, no file may be left at the path, and studentCount of a missing file is −1.
    QVERIFY(!DatabaseInstaller::build("CREATE TABLE a (x text); INSERT INTO nowhere VALUES (1);", path, &error));
    QVERIFY2(error.contains(QLatin1String("nowhere")), qPrintable(error));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(DatabaseInstaller::studentCount(path), qint64(-1));
}

void tst_AssetGen::guideBecomesAShortPdf()
{
    const QByteArray text = readAll(sourceFile(QStringLiteral("assets/panduan.md")));
    QVERIFY(!text.isEmpty());
    QString error;
    const QByteArray pdf = GuideRenderer::renderPdf(QString::fromUtf8(text), &error);
    QVERIFY2(pdf.startsWith("%PDF"), qPrintable(error));
    const int pages = countPdfPages(pdf);
    // Two to four pages are expected. The error text is shown only when the output is not a PDF.
    QVERIFY2(pages >= 2 && pages <= 4, qPrintable(QString::number(pages)));
}

// The guide's Markdown is read by Qt: headings, lists, bold and paragraphs come through.
void tst_AssetGen::guideMarks()
{
    QTextDocument doc;
    // The two lines "satu" and "dua" must join into one paragraph with a space between. The
    // indented "lanjut" must continue item "x". The ampersand and quotes must stay literal.
    GuideRenderer::fill(doc, QStringLiteral("# Judul\n## Bagian\n\nsatu\ndua\n\n- a\n- b\n\n1. x\n   lanjut\n2. y\n\n"
                                            "Klik **Simpan** & \"x\""));
    QStringList blocks;
    // Each block is recorded as heading level, "o" for a decimal list or "u" for any other list
    // (empty outside lists), a colon, then the text.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks << QStringLiteral("%1%2:%3")
                      .arg(b.blockFormat().headingLevel())
                      .arg(b.textList() ? (b.textList()->format().style() == QTextListFormat::ListDecimal ? "o" : "u")
                                        : "")
                      .arg(b.text());
    QCOMPARE(blocks, QStringList({"1:Judul", "2:Bagian", "0:satu dua", "0u:a", "0u:b", "0o:x lanjut", "0o:y",
                                  "0:Klik Simpan & \"x\""}));
    const QTextBlock last = doc.lastBlock();
    // Only the fragment "Simpan" may be bold.
    for (QTextBlock::iterator it = last.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        QCOMPARE(f.charFormat().fontWeight() >= QFont::Bold, f.text() == QLatin1String("Simpan"));
    }
    const auto pointSize = [](const QTextBlock &b) { return b.begin().fragment().charFormat().fontPointSize(); };
    // Level 1 must be larger than level 2, and level 2 larger than body text.
    QVERIFY(pointSize(doc.begin()) > pointSize(doc.begin().next()));
    QVERIFY(pointSize(doc.begin().next()) > pointSize(doc.lastBlock()));
}

ZELVANO_TEST_MAIN(tst_AssetGen)
#include "tst_assetgen.moc"
