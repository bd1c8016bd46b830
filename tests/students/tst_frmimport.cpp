/*
 * Tests for Frmimport, the student import window, and for SheetReader, the workbook reader it
 * uses. Each test builds a workbook with WorkbookFixture, with libxlsxwriter through Workbooks, or
 * part by part with QuaZip, and then drives the window by clicking its children found by object
 * name. Before each click that opens a file dialog, the test queues that dialog's answer in
 * fixture->dialogs. The test then checks the listed rows and labels, the students stored in the
 * fixture's database, and the messages and shell requests that fixture->dialogs recorded. Every
 * test row gets a fresh StudentFixture built with captionsSql, and cleanup destroys it, so no
 * database, folder or dialog record carries over from one row to the next.
 */
#include "FileSizeLimit.h"
#include "ForkedCost.h"
#include "StudentFixture.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "WorkbookFixture.h"

#include "data/Connection.h"
#include "platform/SystemReason.h"
#include "students/Frmimport.h"
#include "students/SheetReader.h"
#include "students/Workbooks.h"
#include "students/XlsxWriterLibrary.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>

namespace {

// Captions of the card texts, each different, so the order of the headings shows.
const QString captionsSql = QStringLiteral(
    "UPDATE templete SET Label5='Nomor Induk', Label6='N I S N', Label7='Nama Siswa', Label8='Tempat Lahir',"
    " Label9='Agama Siswa', Label10='L/P', Label11='Alamat Rumah';"
    " UPDATE templete2 SET text3='Kelas Asal', Label27='bukan ini', Label28='Ekstra';"
    // The database refuses one name, as it would refuse a row it cannot take.
    " CREATE TRIGGER refuse_tolak BEFORE INSERT ON tblanggota WHEN NEW.nama = 'TOLAK'"
    " BEGIN SELECT RAISE(ABORT, 'nama ditolak'); END;");

// The headings the window is expected to build from the card captions set above: "No" first, then
// the seven templete labels in order, then text3 and Label28 of templete2, and "Kelas" last.
// Label27's caption is set too but must not appear, which shows that only chosen captions become
// headings. templateHoldsTheHeadings compares one entry per column up to Frmimport::sheetColumns.
const QStringList expectedHeadings{
    QStringLiteral("No"),         QStringLiteral("Nomor Induk"),  QStringLiteral("N I S N"),
    QStringLiteral("Nama Siswa"), QStringLiteral("Tempat Lahir"), QStringLiteral("Agama Siswa"),
    QStringLiteral("L/P"),        QStringLiteral("Alamat Rumah"), QStringLiteral("Kelas Asal"),
    QStringLiteral("Ekstra"),     QStringLiteral("Kelas")};

using WorkbookFixture::Cell;
using WorkbookFixture::Formula;
using WorkbookFixture::SheetRows;
using WorkbookFixture::writeBook;

// Writes a zip at path with the entries in list order. It returns false at the first entry that
// cannot be opened or is written short. The last check reads QuaZip's error after close, because a
// failure while writing the central directory only shows there.
bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto &entry : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)) ||
            file.write(entry.second) != entry.second.size())
            return false;
        file.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

// "row|A|B|...|K" per row read.
QStringList readBack(const QString &path, QString *error = nullptr)
{
    // Reads the first sheet up to Frmimport::sheetColumns columns and turns each row into "row
    // number|cell|cell|...". On failure, error gets the reader's message and the list is empty. On
    // success, error is set to an empty string, so a caller can compare it with QString().
    const auto rows = SheetReader::readFirstSheet(path, Frmimport::sheetColumns);
    if (error)
        *error = rows ? QString() : rows.message();
    QStringList out;
    if (rows)
        for (const SheetReader::Row &r : *rows)
            out << QString::number(r.number) + QLatin1Char('|') + r.cells.join(QLatin1Char('|'));
    return out;
}

// Builds the expected form of one read row, padded with empty cells to sheetColumns. For example,
// line(2, {"1", "x"}) is "2|1|x" followed by one '|' for each remaining empty column. A list
// longer than sheetColumns is not cut.
QString line(int number, const QStringList &cells)
{
    QStringList padded = cells;
    while (padded.size() < Frmimport::sheetColumns)
        padded << QString();
    return QString::number(number) + QLatin1Char('|') + padded.join(QLatin1Char('|'));
}

// The fixtures live under the source tree named by ZELVANO_SOURCE_DIR. When that variable is
// unset, qEnvironmentVariable gives an empty string and the path starts at
// "/tests/students/fixtures/".
QString fixtureFile(const QString &name)
{
    return qEnvironmentVariable("ZELVANO_SOURCE_DIR") + QStringLiteral("/tests/students/fixtures/") + name;
}

// Finds a descendant widget by its object name. findChild returns null when no widget of type T
// has that name, so the tests depend on these names staying as they are.
template <typename T> T *child(QWidget *form, const char *name)
{
    return form->findChild<T *>(QLatin1String(name));
}

// Collects one column of the form's list, top to bottom, using the row model's text(row, column).
QStringList listColumn(const Frmimport &form, int column)
{
    QStringList out;
    for (int r = 0; r < form.rows()->count(); ++r)
        out << form.rows()->text(r, column);
    return out;
}

// The students of the 2,500-row workbook: NIS 20240001..20242500, half of them
// typed as numbers; student 5's name holds an apostrophe, 7's address a CR LF
// and 8's a lone LF; every tenth data1 is a formula.
QString nisOf(int k)
{
    // For example, nisOf(5) is "20240005". Every k from 1 to 2500 gives an eight-digit number,
    // which the consecutive-NIS check after the import relies on.
    return QString::number(20240000 + k);
}

// Builds the eleven cells of student k in heading order. For k = 20: No is 20.0, NIS is the number
// 20240020 (k is even), NISN is "0020", data1 is a formula with saved result 20.5 (k is a multiple
// of ten) and the class is "X-3" (20 % 3 + 1). The import test checks exactly "0020|20.5|X-3".
QList<Cell> studentCells(int k)
{
    QList<Cell> row;
    row << Cell(double(k));
    // Even students get the NIS as a number cell and odd students as text. The reader must give
    // both as the same digits, which the import test checks on student 2.
    row << (k % 2 == 0 ? Cell(double(20240000 + k)) : Cell(nisOf(k)));
    row << Cell(QStringLiteral("00%1").arg(k));
    row << Cell(k == 5 ? QStringLiteral("Dian O'Neil") : QStringLiteral("Siswa %1").arg(k));
    row << Cell(QStringLiteral("Kota, 1 Jan 2008")) << Cell(QStringLiteral("Islam"))
        << Cell(k % 2 ? QStringLiteral("L") : QStringLiteral("P"));
    row << Cell(k == 7   ? QStringLiteral("Jl. A\r\nNo. 7")
                : k == 8 ? QStringLiteral("Jl. B\nNo. 8")
                         : QStringLiteral("Jl. Mawar %1").arg(k));
    row << Cell(QStringLiteral("X IPA"));
    // Formula cells carry a saved result, and the reader is expected to return that result rather
    // than the formula. Student 10's data1 reads as "10.5".
    row << (k % 10 == 0 ? Cell(Formula{"=1+1", double(k) + 0.5}) : Cell(double(k) + 0.5));
    row << Cell(QStringLiteral("X-%1").arg(k % 3 + 1));
    return row;
}

// Pads a row of texts to the eleven columns of a workbook row.
QList<Cell> texts(const QStringList &values)
{
    // An empty string becomes a blank cell rather than an empty text cell, so a missing NIS is
    // simply absent in the workbook. Strings of blanks stay text cells.
    QList<Cell> row;
    for (const QString &v : values)
        row << (v.isEmpty() ? Cell() : Cell(v));
    return row;
}

} // namespace

// QtTest runs the private slots below in declaration order, calling init before and cleanup after
// every test function, and for data-driven tests once per data row.
class TestFrmimport : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each row starts from a new fixture whose database already holds the captions and the
        // trigger from captionsSql. The check stops the row before any click if that setup failed.
        fixture = std::make_unique<StudentFixture>(captionsSql);
        QVERIFY(fixture->ok);
    }
    // Dropping the fixture after every row means files, students and recorded dialogs never leak
    // into the next row.
    void cleanup() { fixture.reset(); }

    // Each test with a matching _data slot runs once per row that slot adds, fetching its columns
    // with QFETCH.
    void writerAndReaderShareTheProgram();
    void templateHoldsTheHeadings();
    void aTemplateCutShortIsRefused();
    void readsCells_data();
    void readsCells();
    void importsWorkbookOf2500Students();
    void importsXlsWorkbook();
    void refusesAnEmptyList();
    void aRowWithoutNisIsToldAndTheOthersStored_data();
    void aRowWithoutNisIsToldAndTheOthersStored();
    void unreadableFileKeepsEverything_data();
    void unreadableFileKeepsEverything();
    void damagedPartRefusesTheWorkbook_data();
    void damagedPartRefusesTheWorkbook();
    void workbookOverALimitIsRefused_data();
    void workbookOverALimitIsRefused();
    void numbersKeepTheirDigits_data();
    void numbersKeepTheirDigits();
    void formulaWithoutResultRefusesItsRow_data();
    void formulaWithoutResultRefusesItsRow();
    void importedStudentDoesNotInheritAnOldPhoto();
    void readingLetsTheWindowAnswer_data();
    void readingLetsTheWindowAnswer();
    void readerStopsWhenAsked();
    void aReadNoThreadCanRunIsTold();
    void databaseThatRefusesEveryChangeIsToldOnce_data();
    void databaseThatRefusesEveryChangeIsToldOnce();

private:
    // Names a file in the fixture's folder, so the files of a row sit beside that row's database.
    QString temp(const QString &name) const { return fixture->folder.file(name); }
    std::unique_ptr<StudentFixture> fixture;
};

// Interleaves the two zip users in both orders: a QuaZip write, then a workbook write and
// read-back, then again. A cross-call between their minizip functions would break one of the
// writes or the read-back.
void TestFrmimport::writerAndReaderShareTheProgram()
{
    // The workbook writer (libxlsxwriter with the system's minizip) and QuaZip,
    // whose own minizip exports the same function names, in one program: each
    // keeps its own functions, whichever runs first and however often.
    const QString first = temp(QStringLiteral("first.xlsx"));
    const QString zipped = temp(QStringLiteral("zipped.zip"));
    const QString second = temp(QStringLiteral("second.xlsx"));
    QVERIFY(writeZip(zipped, {{QStringLiteral("a.txt"), QByteArray("a")}}));
    QVERIFY(Workbooks::writeStrings(first, {{QStringLiteral("a"), QStringLiteral("b")}}).ok());
    // The read-back of the one-row workbook must give row 1 with "a" and "b" and empty cells after
    // them.
    QCOMPARE(readBack(first), QStringList{line(1, {QStringLiteral("a"), QStringLiteral("b")})});
    QVERIFY(writeZip(zipped, {{QStringLiteral("b.txt"), QByteArray("b")}}));
    QVERIFY(Workbooks::writeStrings(second, {{QStringLiteral("c")}}).ok());
    QCOMPARE(readBack(second), QStringList{line(1, {QStringLiteral("c")})});
}

// The headings come from the captions set in the fixture's database, both as the form's list and
// as the list view's horizontal header.
void TestFrmimport::templateHoldsTheHeadings()
{
    Frmimport form;
    QCOMPARE(form.headings(), expectedHeadings);
    for (int c = 0; c < Frmimport::sheetColumns; ++c)
        QCOMPARE(form.rows()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), expectedHeadings[c]);

    // The name given without its extension gets ".xlsx"; the template is opened afterwards.
    fixture->dialogs->fileAnswers.enqueue(temp(QStringLiteral("Templete")));
    // Command2 writes the template. The queued answer is the path the save dialog returns, given
    // here without an extension.
    child<QPushButton>(&form, "Command2")->click();
    const QString path = temp(QStringLiteral("Templete.xlsx"));
    QString error;
    // The written template holds exactly one row, the headings, and reads with no error.
    QCOMPARE(readBack(path, &error), QStringList{line(1, expectedHeadings)});
    QVERIFY(error.isEmpty());
    // The dialog must be asked in Save mode, and the file written must then be handed once to the
    // shell to open, under its ".xlsx" name.
    QCOMPARE(fixture->dialogs->asked.first().file.mode, FileDialogRequest::Mode::Save);
    QCOMPARE(fixture->dialogs->shellRequests().size(), 1);
    QCOMPARE(fixture->dialogs->shellRequests().first().file, path);
    QVERIFY(fixture->dialogs->messages().isEmpty());

    // Cancelling the save dialog writes nothing and says nothing.
    fixture->dialogs->clear();
    // An empty answer stands for a cancelled dialog.
    fixture->dialogs->fileAnswers.enqueue(QString());
    child<QPushButton>(&form, "Command2")->click();
    QVERIFY(fixture->dialogs->messages().isEmpty());
    QVERIFY(fixture->dialogs->shellRequests().isEmpty());
}

// "Buat Templete" with the program held to a file-size limit that cuts the writing library's
// scratch file of the largest part (the theme, which the import never reads) while the zip
// still fits: the template is refused with the file named, and an earlier one stays.
void TestFrmimport::aTemplateCutShortIsRefused()
{
    // The first click writes a full template. Its zip is then measured so the limit can be chosen
    // between the file's own size and its largest uncompressed part.
    Frmimport form;
    const QString path = temp(QStringLiteral("Templete.xlsx"));
    fixture->dialogs->fileAnswers.enqueue(path);
    child<QPushButton>(&form, "Command2")->click();
    // Starts below any real size, so the loop's max always takes the first part's size.
    qint64 largestPart = -1;
    {
        QuaZip zip(path);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        for (const QuaZipFileInfo64 &info : zip.getFileInfoList64())
            largestPart = std::max(largestPart, qint64(info.uncompressedSize));
    }
    const qint64 whole = QFileInfo(path).size();
    // The midpoint of the two sizes lies between them whenever the zip is smaller than its largest
    // part. For example, a 9000-byte file with a 21000-byte part gives a limit of 15000: enough
    // for the zip, too small for that part's scratch file. The check after this prints all three
    // numbers when that ordering fails.
    const qint64 limit = (whole + largestPart) / 2;
    QVERIFY2(whole < limit && limit < largestPart,
             qPrintable(QStringLiteral("%1 < %2 < %3").arg(whole).arg(limit).arg(largestPart)));
    // Replaces the template with known bytes, so the test can show that a refused save leaves the
    // earlier file exactly as it was.
    const QByteArray earlier("a template written before");
    TestFiles::write(path, earlier);
    fixture->dialogs->clear();

    // The size limit is set inside the block given to runSaying, and only the bytes the block
    // returns come back, as written.said. When no limit can be set, the block returns a text that
    // fails the prefix check below.
    const ForkedCost::Cost written = ForkedCost::runSaying([&] {
        if (!holdFileSizeTo(limit))
            return QByteArray("no limit set");
        fixture->dialogs->fileAnswers.enqueue(path);
        child<QPushButton>(&form, "Command2")->click();
        // Joins every message text with a separator and appends the number of shell requests. The
        // checks can then test the first message's start and the "opened" count's end in one
        // string.
        return (fixture->dialogs->messageTexts().join(QStringLiteral("\n--\n")) + QStringLiteral("\nopened: ") +
                QString::number(fixture->dialogs->shellRequests().size()))
            .toUtf8();
    });
    // ran must be true before anything said is trusted; ending() gives the text shown when it is
    // not.
    QVERIFY2(written.ran, written.ending().constData());
    const QString said = QString::fromUtf8(written.said);
    qInfo("%s", qPrintable(said));
    // The message must name the native path and then give SystemReason's text for a file that is
    // too large. On failure, the check also shows how large the file became.
    QVERIFY2(said.startsWith(
                 QStringLiteral("Templete tidak dapat disimpan sebagai %1:\n%2")
                     .arg(QDir::toNativeSeparators(path), SystemReason::causeText(SystemReason::Cause::TooLarge))),
             qPrintable(QStringLiteral("%1\nthe file is now %2 bytes").arg(said).arg(QFileInfo(path).size())));
    // A refused template is never handed to the shell to open.
    QVERIFY2(said.endsWith(QLatin1String("\nopened: 0")), qPrintable(said));
    QCOMPARE(TestFiles::read(path), earlier);
}

void TestFrmimport::readsCells_data()
{
    // Each row's expected list holds only sheet rows with a value in the first sheetColumns
    // columns, so blank rows and rows with cells only further right are absent, and row numbers
    // keep their gaps.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("expected");

    // Written by libxlsxwriter: shared strings, numbers, a formula's saved result,
    // a CR LF kept, blank rows left out.
    QTest::newRow("xlsx by libxlsxwriter")
        << QStringLiteral("writer")
        << QStringList{line(1, {QStringLiteral("No"), QStringLiteral("NIS")}),
                       line(2, {QStringLiteral("1"), QStringLiteral("0012"), QStringLiteral("12345678901234"),
                                QStringLiteral("2.5"), QStringLiteral("7"), QStringLiteral("a\r\nb")}),
                       line(5, {QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                                QString(), QString(), QStringLiteral("K")})};

    // Written by hand: the first sheet is named through the relationships, inline
    // strings, rich text without its phonetic part, a formula's saved text, dates
    // by their cell format, TRUE, an error code, _x000D_, cells without references.
    QTest::newRow("xlsx by hand")
        << QStringLiteral("hand")
        << QStringList{
               line(1, {QStringLiteral("No"), QStringLiteral("NIS")}),
               line(2, {QStringLiteral("1"), QStringLiteral("4001"), QStringLiteral("Abcd"), QStringLiteral("ab"),
                        QStringLiteral("2008-01-01"), QStringLiteral("TRUE"), QStringLiteral("#DIV/0!"),
                        QStringLiteral("Jl. A\r\nNo"), QString(), QStringLiteral("0.3"), QStringLiteral("12345678")}),
               line(4, {QStringLiteral("x"), QStringLiteral("7")}),
               line(6, {QString(), QString(), QStringLiteral("2008-01-01 12:00:00")})};

    // Made by a spreadsheet program as Excel 97-2003: numbers, texts with leading
    // zeros, blank rows left out; J4 holds a formula: the result the file saved.
    QTest::newRow("xls")
        << QStringLiteral("xls")
        << QStringList{
               line(1, QStringLiteral("No|NIS|NISN|Nama|TTL|Agama|Kelamin|Alamat|Kelas|Data1|Kelas").split('|')),
               line(2, QStringLiteral("1|3001|0031|Budi O'Neil|Bandung, 1 Jan 2008|Islam|L|Jl. Mawar 1|X IPA|12.5|X-1")
                           .split('|')),
               line(4, QStringLiteral("2|3002|99|Siti|Garut, 2 Feb 2008|Islam|P|Jl. Melati 2|X IPS|20|X-2").split('|')),
               line(6, QStringLiteral("3|3001|0033|Dobel|||L||||X-1").split('|')),
               line(7, QStringLiteral("4|3004|0034|TOLAK|||P||||X-3").split('|')),
               line(8, QStringLiteral("5|3005|0035|Rina|Cianjur, 5 Mei 2009|Kristen|P|Jl. Anggrek 5|XI IPA||X-3")
                           .split('|'))};
}

void TestFrmimport::readsCells()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, expected);

    QString path;
    if (kind == QLatin1String("writer")) {
        path = temp(QStringLiteral("writer.xlsx"));
        SheetRows rows;
        rows << texts({QStringLiteral("No"), QStringLiteral("NIS")});
        // Row 2: the whole number 1 reads as "1", the text "0012" keeps its zeros,
        // 12345678901234.0 reads with all its digits, and the formula reads as its saved 7.
        rows << QList<Cell>{Cell(1.0), Cell(QStringLiteral("0012")), Cell(12345678901234.0),
                            Cell(2.5), Cell(Formula{"=3+4", 7}),     Cell(QStringLiteral("a\r\nb"))};
        // Row 3 has no cells, and row 4 has only a blank cell; neither appears in the expected
        // rows.
        rows << QList<Cell>{} << texts({QString()}); // rows 3 and 4 blank
        // Row 5 has its only in-range value in column K, the eleventh. Its twelfth cell lies
        // beyond sheetColumns and is dropped.
        rows << QList<Cell>{Cell(),
                            Cell(),
                            Cell(),
                            Cell(),
                            Cell(),
                            Cell(),
                            Cell(),
                            Cell(),
                            Cell(),
                            Cell(),
                            Cell(QStringLiteral("K")),
                            Cell(QStringLiteral("L is beyond K"))};
        // Row 6 has a value only in the twelfth column, so within the columns read it is blank and
        // not listed at all.
        rows << QList<Cell>{Cell(), Cell(), Cell(), Cell(), Cell(), Cell(),
                            Cell(), Cell(), Cell(), Cell(), Cell(), Cell(QStringLiteral("only L"))};
        QVERIFY(writeBook(path, rows));
    } else if (kind == QLatin1String("hand")) {
        path = temp(QStringLiteral("hand.xlsx"));
        // The package relationships point to xl/workbook.xml as the office document, the route a
        // reader takes to find the sheets.
        const QByteArray rels =
            R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
        // "Siswa" is listed first but has sheetId 7 and relationship rId9, while the second sheet
        // has sheetId 1 and rId1. Reading "Siswa" shows that "first" means first in this list, not
        // the lowest id.
        const QByteArray workbook =
            R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
            R"(<sheet name="Siswa" sheetId="7" r:id="rId9"/><sheet name="Lain" sheetId="1" r:id="rId1"/></sheets></workbook>)";
        // rId9 has an absolute Target starting at the package root. The shared strings and styles
        // have non-default file names, so they can only be found through these relationships.
        const QByteArray workbookRels =
            R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
            R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/data.xml"/>)"
            R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>)"
            R"(<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
            R"(</Relationships>)";
        // Three shared strings. The second has two runs, "Ab" and a bold "cd", plus a phonetic
        // part that must not be read, giving "Abcd". The third's _x000D_ before a newline yields
        // the CR LF of "Jl. A\r\nNo".
        const QByteArray strings =
            R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
            R"(<si><t>No</t></si><si><r><t>Ab</t></r><r><rPr><b/></rPr><t>cd</t></r><rPh sb="0" eb="1"><t>X</t></rPh></si>)"
            "<si><t>Jl. A_x000D_\nNo</t></si></sst>";
        // Cells index cellXfs, not cellStyleXfs. Index 1 uses built-in format 14 and index 2 uses
        // custom format 164 with a time. The serial 39448 thus reads as "2008-01-01", and 39448.5
        // under format 164 reads as "2008-01-01 12:00:00".
        const QByteArray styles =
            R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
            R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="dd/mm/yyyy\ hh:mm"/></numFmts>)"
            R"(<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>)"
            R"(<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/></cellXfs></styleSheet>)";
        // Row 2 covers each cell type in turn. I2 has a formula and no saved value, and reads
        // empty. J2's 0.30000000000000004 reads as "0.3". Row 4's cells have no references and
        // take columns A and B in order. Row 5 has a value only in L and is not listed.
        const QByteArray data =
            R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
            R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>NIS</t></is></c></row>)"
            R"(<row r="2"><c r="A2"><v>1</v></c><c r="B2" t="inlineStr"><is><t>4001</t></is></c><c r="C2" t="s"><v>1</v></c>)"
            R"(<c r="D2" t="str"><f>CONCAT("a","b")</f><v>ab</v></c><c r="E2" s="1"><v>39448</v></c>)"
            R"(<c r="F2" t="b"><v>1</v></c><c r="G2" t="e"><f>1/0</f><v>#DIV/0!</v></c><c r="H2" t="s"><v>2</v></c>)"
            R"(<c r="I2"><f>A1*2</f></c><c r="J2"><v>0.30000000000000004</v></c><c r="K2"><v>12345678</v></c></row>)"
            R"(<row r="4"><c t="inlineStr"><is><t>x</t></is></c><c><v>7</v></c></row>)"
            R"(<row r="5"><c r="L5"><v>9</v></c></row>)"
            R"(<row r="6"><c r="C6" s="2"><v>39448.5</v></c></row>)"
            R"(</sheetData></worksheet>)";
        // The second sheet's only text must never show up; it would if the reader took rId1 or the
        // lowest sheetId.
        const QByteArray other =
            R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
            R"(<row r="1"><c r="A1" t="inlineStr"><is><t>wrong sheet</t></is></c></row></sheetData></worksheet>)";
        QVERIFY(writeZip(path, {{QStringLiteral("_rels/.rels"), rels},
                                {QStringLiteral("xl/workbook.xml"), workbook},
                                {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels},
                                {QStringLiteral("xl/strings.xml"), strings},
                                {QStringLiteral("xl/styles.xml"), styles},
                                {QStringLiteral("xl/worksheets/data.xml"), data},
                                {QStringLiteral("xl/worksheets/sheet1.xml"), other}}));
    } else {
        // The Excel 97-2003 fixture is kept in the source tree rather than written by the test.
        path = fixtureFile(QStringLiteral("students.xls"));
    }
    QString error;
    // Rows and error are both compared, so a read that fails must not pass as an empty sheet.
    QCOMPARE(readBack(path, &error), expected);
    QCOMPARE(error, QString());
}

void TestFrmimport::importsWorkbookOf2500Students()
{
    // A student stored before the import, whose NIS the workbook repeats with spaces around it.
    QVERIFY(fixture->addStudent(QStringLiteral("DB-1"), QStringLiteral("Sudah Ada")));

    // Heading, 2,500 students with two blank rows among them, then four rows
    // that cannot be stored.
    SheetRows sheet;
    sheet << texts(expectedHeadings);
    // Blank rows come before students 11 and 2001. Student k therefore sits on sheet row k + 1 up
    // to 10, k + 2 up to 2000 and k + 3 after that: student 2500 is on row 2503, so the four extra
    // rows are rows 2504 to 2507, the row numbers the message must name.
    for (int k = 1; k <= 2500; ++k) {
        if (k == 11 || k == 2001)
            sheet << QList<Cell>{};
        sheet << studentCells(k);
    }
    // " DB-1 " must match the stored "DB-1", which the message gives without its spaces.
    sheet << texts({QStringLiteral("2501"), QStringLiteral(" DB-1 "), QString(), QStringLiteral("Dobel Database")});
    // Repeats student 3's NIS further down the same file.
    sheet << texts({QStringLiteral("2502"), nisOf(3), QString(), QStringLiteral("Dobel File")});
    // Blanks only, reported with an empty NIS like a missing cell.
    sheet << texts({QStringLiteral("2503"), QStringLiteral("   "), QString(), QStringLiteral("Tanpa NIS")});
    // The name the trigger in captionsSql aborts on, so this row fails inside the database.
    sheet << texts({QStringLiteral("2504"), QStringLiteral("9999"), QString(), QStringLiteral("TOLAK")});
    const QString path = temp(QStringLiteral("siswa.xlsx"));
    QVERIFY(writeBook(path, sheet));

    Frmimport form;
    form.show();
    fixture->dialogs->fileAnswers.enqueue(path);
    child<QPushButton>(&form, "cmdCariFileExcel")->click();
    QCOMPARE(child<QLineEdit>(&form, "Textpath")->text(), QDir::toNativeSeparators(path));
    // 2500 students and four extra rows are listed. The heading and the two blank rows are not.
    QCOMPARE(form.rows()->count(), 2504);
    // The rows read are told as the data rows: the heading and the blank rows are none.
    QCOMPARE(child<QLabel>(&form, "LabelProgress")->text(), QStringLiteral("Membaca file: 2504 baris"));
    // List row 1 is student 2, whose NIS was a number cell; it must list as the same digits as
    // text.
    QCOMPARE(form.rows()->text(1, 1), nisOf(2));               // a number cell as text
    // List row 9 is student 10; column 9 is data1, whose formula lists as its saved 10.5.
    QCOMPARE(form.rows()->text(9, 9), QStringLiteral("10.5")); // a formula's saved result
    QVERIFY(fixture->dialogs->messages().isEmpty());

    // While the rows are stored the window lets its messages run: then every
    // button is disabled, the progress shows, and the window does not close.
    struct Seen
    {
        // Filled in by the queued call below while the import is still running, and checked after
        // the click returns.
        bool ran = false, anyEnabled = true, visibleAfterClose = false, progressShown = false;
        QString count;
    } seen;
    // A zero-time call queued before the click can only run while the click is still storing if
    // the import lets events through. seen.ran shows that it did.
    QTimer::singleShot(0, &form, [&] {
        seen.ran = true;
        seen.anyEnabled = false;
        // Every button, "Command1" included, must be disabled while rows are stored.
        for (const char *name : {"cmdCariFileExcel", "cmdImportToAccess", "Command2", "Command1"})
            seen.anyEnabled = seen.anyEnabled || child<QPushButton>(&form, name)->isEnabled();
        // At the first chance events get, the bar must be visible and show rowsPerYield rows done.
        seen.progressShown = child<QProgressBar>(&form, "ProgressBar1")->isVisible() &&
                             child<QProgressBar>(&form, "ProgressBar1")->value() == Frmimport::rowsPerYield;
        seen.count = child<QLabel>(&form, "LabelProgress")->text();
        // Both a close request and Escape are tried during the import. visibleAfterClose needs the
        // window still shown and still importing after both.
        form.close();
        QTest::keyClick(&form, Qt::Key_Escape);
        seen.visibleAfterClose = form.isVisible() && form.importing();
    });
    child<QPushButton>(&form, "cmdImportToAccess")->click();
    QVERIFY(seen.ran);
    QVERIFY(!seen.anyEnabled);
    QVERIFY(seen.progressShown);
    // The label at that first chance gives the rows stored so far out of all listed.
    QCOMPARE(seen.count, QStringLiteral("1000 dari 2504 data"));
    QVERIFY(seen.visibleAfterClose);
    QVERIFY(form.isVisible());
    // After the import, the buttons are enabled again and the progress bar is hidden.
    QVERIFY(child<QPushButton>(&form, "cmdImportToAccess")->isEnabled());
    QVERIFY(!child<QProgressBar>(&form, "ProgressBar1")->isVisible());

    // 2,500 students stored in list order with status "0" and the cleaning; the
    // pre-stored student untouched.
    QCOMPARE(fixture->count(), QStringLiteral("2501"));
    QCOMPARE(fixture->count(QStringLiteral("status = '0' and nis <> 'DB-1'")), QStringLiteral("2500"));
    // Ids follow list order. The pre-stored student holds the first id, so ids 2, 3 and 2501 hold
    // students 1, 2 and 2500.
    QCOMPARE(fixture->folder.queryRaw(QStringLiteral("select group_concat(nis) from (select nis from tblanggota "
                                                     "where id in (2, 3, 2501) order by id)")),
             nisOf(1) + QLatin1Char(',') + nisOf(2) + QLatin1Char(',') + nisOf(2500));
    // Counts neighbouring ids whose NIS values are not consecutive integers. Zero means no student
    // was stored out of sheet order.
    QCOMPARE(fixture->folder.queryRaw(
                 QStringLiteral("select count(*) from tblanggota a join tblanggota b on b.id = a.id + 1 "
                                "where a.id >= 2 and cast(b.nis as integer) <> cast(a.nis as integer) + 1")),
             QStringLiteral("0"));
    // The apostrophe of student 5's name is stored as a backtick.
    QCOMPARE(fixture->folder.queryRaw(QStringLiteral("select nama from tblanggota where nis = '%1'").arg(nisOf(5))),
             QStringLiteral("Dian O`Neil"));
    // Student 7's CR LF is removed from the address, while student 8's lone LF is kept.
    QCOMPARE(fixture->folder.queryRaw(QStringLiteral("select alamat from tblanggota where nis = '%1'").arg(nisOf(7))),
             QStringLiteral("Jl. ANo. 7"));
    QCOMPARE(fixture->folder.queryRaw(QStringLiteral("select alamat from tblanggota where nis = '%1'").arg(nisOf(8))),
             QStringLiteral("Jl. B\nNo. 8"));
    QCOMPARE(fixture->folder.queryRaw(QStringLiteral("select nisn || '|' || data1 || '|' || kelas2 from tblanggota "
                                                     "where nis = '%1'")
                                          .arg(nisOf(20))),
             QStringLiteral("0020|20.5|X-3"));
    // The pre-stored student keeps its own name; the "Dobel Database" row did not overwrite it.
    QCOMPARE(fixture->count(QStringLiteral("nama = 'Sudah Ada'")), QStringLiteral("1"));

    // The rows not stored are told with their NIS and stay listed; the success
    // text comes with the true count.
    const QList<MessageBoxRequest> messages = fixture->dialogs->messages();
    // One message for the whole import: success with the true stored count, then every refused row
    // with its sheet row and NIS.
    QCOMPARE(messages.size(), 1);
    const QString text = messages.first().text;
    QVERIFY2(
        text.startsWith(QStringLiteral("Data berhasil diimport\r\n2500 data tersimpan.\r\n4 data tidak diimport:")),
        qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Baris 2504, Nomor Induk \"DB-1\": sudah ada di database")),
             qPrintable(text));
    QVERIFY2(
        text.contains(QStringLiteral("Baris 2505, Nomor Induk \"%1\": sudah ada di baris sebelumnya").arg(nisOf(3))),
        qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Baris 2506, Nomor Induk \"\": kosong")), qPrintable(text));
    QVERIFY2(
        text.contains(QStringLiteral("Baris 2507, Nomor Induk \"9999\": ditolak database (nama ditolak (database ")),
        qPrintable(text));
    QCOMPARE(messages.first().icon, MsgIcon::Exclamation);
    // The stored rows leave the list, and the four refused rows stay in sheet order.
    QCOMPARE(listColumn(form, 3), (QStringList{QStringLiteral("Dobel Database"), QStringLiteral("Dobel File"),
                                               QStringLiteral("Tanpa NIS"), QStringLiteral("TOLAK")}));
}

void TestFrmimport::importsXlsWorkbook()
{
    Frmimport form;
    fixture->dialogs->fileAnswers.enqueue(fixtureFile(QStringLiteral("students.xls")));
    child<QPushButton>(&form, "cmdCariFileExcel")->click();
    // The second 3001 is a duplicate within the file, and 3004 carries the name the trigger
    // refuses.
    QCOMPARE(listColumn(form, 1), (QStringList{QStringLiteral("3001"), QStringLiteral("3002"), QStringLiteral("3001"),
                                               QStringLiteral("3004"), QStringLiteral("3005")}));
    QCOMPARE(listColumn(form, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                               QStringLiteral("4"), QStringLiteral("5")}));
    // Five data rows are counted, though the fixture's sheet numbers them up to row 8.
    QCOMPARE(child<QLabel>(&form, "LabelProgress")->text(), QStringLiteral("Membaca file: 5 baris"));
    child<QPushButton>(&form, "cmdImportToAccess")->click();

    // Only 3001, 3002 and 3005 are stored, in sheet order. Row 8's empty data1 is stored as an
    // empty text, so "Rina" ends with "::0".
    QCOMPARE(fixture->folder.queryRaw(QStringLiteral("select group_concat(nis || ':' || nama || ':' || data1 || ':' "
                                                     "|| status, ';') from (select * from tblanggota order by id)")),
             QStringLiteral("3001:Budi O`Neil:12.5:0;3002:Siti:20:0;3005:Rina::0"));
    const QString text = fixture->dialogs->messageTexts().value(0);
    QVERIFY2(text.startsWith(QStringLiteral("Data berhasil diimport\r\n3 data tersimpan.\r\n2 data tidak diimport:")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Baris 6, Nomor Induk \"3001\": sudah ada di baris sebelumnya")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Baris 7, Nomor Induk \"3004\": ditolak database")), qPrintable(text));

    // Importing the same workbook again stores nothing and does not claim success.
    fixture->dialogs->clear();
    // The same file read again lists all five rows, and each is now refused, so the text must not
    // claim success.
    QVERIFY(form.readWorkbook(fixtureFile(QStringLiteral("students.xls"))));
    child<QPushButton>(&form, "cmdImportToAccess")->click();
    QCOMPARE(fixture->count(), QStringLiteral("3"));
    const QString again = fixture->dialogs->messageTexts().value(0);
    QVERIFY2(again.startsWith(QStringLiteral("Tidak ada data yang diimport.\r\n5 data tidak diimport:")),
             qPrintable(again));
    QVERIFY(!again.contains(QStringLiteral("berhasil")));
    // Nothing was stored this time, so all five rows stay listed.
    QCOMPARE(form.rows()->count(), 5);
}

// No thread can start (the process's memory at its limit): the workbook is not read, the
// clerk is told so with its file, and the window does not wait for a reader that never ran.
void TestFrmimport::aReadNoThreadCanRunIsTold()
{
#if defined(__SANITIZE_ADDRESS__)
    // This test runs the import under a memory limit tight enough that no thread can start, which
    // the address checker cannot work under.
    QSKIP("the address checker needs unlimited address space");
#endif
    // A program of its own: a thread this one ran left its stack for the next to reuse.
    const QString path = fixtureFile(QStringLiteral("students.xls"));
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // THREADLESS_IMPORT names a separate program that reads the fixture with the offscreen
    // platform. Its standard output is what the checks below read, and its errors go to this
    // test's output.
    program.start(QStringLiteral(THREADLESS_IMPORT), {QStringLiteral("-platform"), QStringLiteral("offscreen"), path});
    QVERIFY(program.waitForStarted(60000));
    // Waits for the program to end. If it does not end, it is killed so its output can still be
    // read and no process is left behind.
    const bool ended = testmain::waitFor([&] { return program.state() == QProcess::NotRunning; });
    if (!ended) {
        program.kill();
        program.waitForFinished(60000);
    }
    const QString said = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(ended, qPrintable("the read is still waited for; it said: " + said));
    // The program's output must begin with "not read 0" and must include the window's message
    // naming the native path of the workbook.
    QVERIFY2(said.startsWith(QLatin1String("not read 0\n")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("File Excel %1 belum dibaca").arg(QDir::toNativeSeparators(path))),
             qPrintable(said));
}

void TestFrmimport::refusesAnEmptyList()
{
    Frmimport form;
    // Importing with nothing read must give one titled warning and store nothing.
    child<QPushButton>(&form, "cmdImportToAccess")->click();
    QCOMPARE(fixture->dialogs->messages().size(), 1);
    QCOMPARE(fixture->dialogs->messages().first().text, QStringLiteral("Data yang akan di import masih kosong"));
    QCOMPARE(fixture->dialogs->messages().first().title, QStringLiteral("Import"));
    QCOMPARE(fixture->dialogs->messages().first().icon, MsgIcon::Exclamation);
    QCOMPARE(fixture->count(), QStringLiteral("0"));
}

void TestFrmimport::aRowWithoutNisIsToldAndTheOthersStored_data()
{
    QTest::addColumn<QString>("nis");
    QTest::newRow("empty cell") << QString();
    QTest::newRow("three spaces") << QStringLiteral("   ");
    // A tab and a no-break space: blanks beyond the ASCII space must also count as an empty NIS.
    QTest::newRow("a tab and a no-break space") << QStringLiteral("\t\u00a0");
}

// A NIS cell that is empty and one that holds only blanks are one case: the row is told
// as not imported, by its row in the sheet, and stays listed; the other rows are stored.
void TestFrmimport::aRowWithoutNisIsToldAndTheOthersStored()
{
    QFETCH(QString, nis);
    // The third student row is the sheet's fifth, below a blank one.
    const QString path = temp(QStringLiteral("kosong.xlsx"));
    // A heading, a blank row, then four students on sheet rows 3 to 6, so the third student is
    // sheet row 5.
    QVERIFY(writeBook(path, {texts(expectedHeadings), QList<Cell>{},
                             texts({QStringLiteral("1"), QStringLiteral("11"), QString(), QStringLiteral("Satu")}),
                             texts({QStringLiteral("2"), QStringLiteral("12"), QString(), QStringLiteral("Dua")}),
                             texts({QStringLiteral("3"), nis, QString(), QStringLiteral("Tiga")}),
                             texts({QStringLiteral("4"), QStringLiteral("14"), QString(), QStringLiteral("Empat")})}));
    Frmimport form;
    QVERIFY(form.readWorkbook(path));
    QCOMPARE(form.rows()->count(), 4);
    child<QPushButton>(&form, "cmdImportToAccess")->click();

    QCOMPARE(fixture->dialogs->messages().size(), 1);
    // The whole text is compared, line endings included: success, three stored, one refused as
    // sheet row 5 with an empty NIS, then the closing line.
    QCOMPARE(fixture->dialogs->messages().first().text,
             QStringLiteral("Data berhasil diimport\r\n3 data tersimpan.\r\n1 data tidak diimport:\r\n"
                            "Baris 5, Nomor Induk \"\": kosong\r\nData yang tidak diimport tetap ada di daftar."));
    QCOMPARE(fixture->dialogs->messages().first().icon, MsgIcon::Exclamation);
    QCOMPARE(fixture->folder.queryRaw(QStringLiteral("select group_concat(nis || ':' || nama, ';') from "
                                                     "(select * from tblanggota order by id)")),
             QStringLiteral("11:Satu;12:Dua;14:Empat"));
    // Only the refused student stays listed after the import.
    QCOMPARE(listColumn(form, 3), QStringList{QStringLiteral("Tiga")});
}

void TestFrmimport::unreadableFileKeepsEverything_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("says");
    QTest::newRow("text file") << QByteArray("No;NIS;Nama\n1;100;Budi\n") << QStringLiteral("bukan file Excel");
    // "zip" and "cut" are markers that the test turns into files: a zip with no workbook parts,
    // and the first half of a good workbook's bytes.
    QTest::newRow("zip without a workbook") << QByteArray("zip") << QStringLiteral("rusak");
    QTest::newRow("cut-off xlsx") << QByteArray("cut") << QStringLiteral("rusak");
    QTest::newRow("broken xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 and nothing more", 32)
                                << QStringLiteral("rusak");
}

void TestFrmimport::unreadableFileKeepsEverything()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, says);

    // A good workbook is read first; the bad one must leave it listed.
    const QString good = temp(QStringLiteral("baik.xlsx"));
    QVERIFY(writeBook(good, {texts(expectedHeadings), texts({QStringLiteral("1"), QStringLiteral("11")})}));
    const QString bad = temp(QStringLiteral("salah.xlsx"));
    if (content == "zip") {
        QVERIFY(writeZip(bad, {{QStringLiteral("readme.txt"), QByteArray("not a workbook")}}));
    } else if (content == "cut") {
        // Half the bytes of a real workbook, so the zip starts correctly but its central directory
        // is lost.
        QFile whole(good);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile out(bad);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(whole.readAll().left(int(whole.size() / 2)));
    } else {
        QFile out(bad);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }

    Frmimport form;
    // A good workbook is listed first. The failed read must leave its rows, its path in Textpath
    // and the database untouched.
    QVERIFY(form.readWorkbook(good));
    fixture->dialogs->fileAnswers.enqueue(bad);
    child<QPushButton>(&form, "cmdCariFileExcel")->click();
    const QList<MessageBoxRequest> messages = fixture->dialogs->messages();
    QCOMPARE(messages.size(), 1);
    // The message must carry the expected reason and the bad file's name, shown with the Critical
    // icon.
    QVERIFY2(messages.first().text.contains(says) && messages.first().text.contains(QStringLiteral("salah.xlsx")),
             qPrintable(messages.first().text));
    QCOMPARE(messages.first().icon, MsgIcon::Critical);
    QCOMPARE(child<QLineEdit>(&form, "Textpath")->text(), QDir::toNativeSeparators(good));
    QCOMPARE(listColumn(form, 1), QStringList{QStringLiteral("11")});
    QCOMPARE(fixture->count(), QStringLiteral("0"));
}

namespace {

const QByteArray mainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The parts of a small workbook of 50 students written by hand: names from the
// shared strings (ten of them), NIS inline, dates through the styles.
QMap<QString, QByteArray> studentParts()
{
    // Fifty students on sheet rows 2 to 51. Student k has its number in A, 5000 + k as inline text
    // in B, shared string k % 10 in D and the serial 39448 under style 1 in E. Students 9, 19, 29,
    // 39 and 49 thus get "Nama 9", five in all, as the undamaged row checks.
    QMap<QString, QByteArray> parts;
    parts[QStringLiteral("_rels/.rels")] =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
    parts[QStringLiteral("xl/workbook.xml")] =
        R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
        R"(<sheet name="Siswa" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    parts[QStringLiteral("xl/_rels/workbook.xml.rels")] =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
        R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
        R"(</Relationships>)";
    parts[QStringLiteral("xl/styles.xml")] =
        R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
    QByteArray strings = R"(<?xml version="1.0"?><sst xmlns=")" + mainNs + R"(">)";
    for (int i = 0; i < 10; ++i)
        strings += "<si><t>Nama " + QByteArray::number(i) + "</t></si>";
    parts[QStringLiteral("xl/sharedStrings.xml")] = strings + "</sst>";
    QByteArray sheet = R"(<?xml version="1.0"?><worksheet xmlns=")" + mainNs +
                       R"("><sheetData>)"
                       R"(<row r="1"><c r="A1" t="inlineStr"><is><t>No</t></is></c></row>)";
    for (int k = 1; k <= 50; ++k) {
        const QByteArray r = QByteArray::number(k + 1);
        sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + QByteArray::number(k) + "</v></c><c r=\"B" + r +
                 "\" t=\"inlineStr\"><is><t>" + QByteArray::number(5000 + k) + "</t></is></c><c r=\"D" + r +
                 "\" t=\"s\"><v>" + QByteArray::number(k % 10) + "</v></c><c r=\"E" + r +
                 "\" s=\"1\"><v>39448</v></c></row>";
    }
    parts[QStringLiteral("xl/worksheets/sheet1.xml")] = sheet + "</sheetData></worksheet>";
    return parts;
}

// QMap iterates in key order, so the parts are written in name order rather than in package order.
bool writeParts(const QString &path, const QMap<QString, QByteArray> &parts)
{
    QList<QPair<QString, QByteArray>> entries;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        entries.append({it.key(), it.value()});
    return writeZip(path, entries);
}

using WorkbookFixture::RepeatedPart;

// A workbook whose sheet is `head`, `body` `times` over and `tail` inside sheetData.
bool writeRepeatedSheet(const QString &path, const QByteArray &head, const QByteArray &body, qint64 times,
                        const QByteArray &tail = {})
{
    const QByteArray open = R"(<?xml version="1.0"?><worksheet xmlns=")" + mainNs + R"("><sheetData>)";
    // The sheet is given as name, head, body, repeat count and tail. The empty shared-strings part
    // is given with no body and a count of zero.
    return WorkbookFixture::writeRepeatedZip(
        path, WorkbookFixture::workbookParts({QStringLiteral("xl/worksheets/sheet1.xml"), open + head, body, times,
                                              tail + "</sheetData></worksheet>"},
                                             {QStringLiteral("xl/sharedStrings.xml"),
                                              R"(<?xml version="1.0"?><sst xmlns=")" + mainNs + R"("/>)",
                                              {},
                                              0,
                                              {}}));
}

} // namespace

void TestFrmimport::damagedPartRefusesTheWorkbook_data()
{
    // part names the part the error message must name, and the first occurrence of from in the
    // workbook is rewritten as to.
    QTest::addColumn<QString>("part");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");

    // The good workbook itself, to show that only the damage refuses it.
    QTest::newRow("no damage") << QString() << QByteArray() << QByteArray();
    // An undefined entity placed before the ninth item. Had it been skipped, every shared string
    // from there on would shift.
    QTest::newRow("shared strings: unknown entity before the 9th")
        << QStringLiteral("xl/sharedStrings.xml") << QByteArray("<si><t>Nama 8</t></si>")
        << QByteArray("<si><t>&undefined;</t></si><si><t>Nama 8</t></si>");
    // A DTD declaring nested entities, where c would expand to 10 × 10 × 10 copies of a. None of
    // them is used in the body, so the DTD alone must refuse the part.
    QTest::newRow("shared strings: entity expansion")
        << QStringLiteral("xl/sharedStrings.xml") << QByteArray("<?xml version=\"1.0\"?>")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                      "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>");
    // The sixth item is cut off inside its text, and the rest of the part follows as if nothing
    // were missing.
    QTest::newRow("shared strings: cut in the middle")
        << QStringLiteral("xl/sharedStrings.xml") << QByteArray("<si><t>Nama 5</t></si>") << QByteArray("<si><t>Nam");
    // Row 30's start tag loses its '>', so the row's first cell becomes part of the tag.
    QTest::newRow("sheet: tag left open in the middle")
        << QStringLiteral("xl/worksheets/sheet1.xml") << QByteArray("<row r=\"30\">") << QByteArray("<row r=\"30\"");
    // The closing tag no longer matches its opening tag.
    QTest::newRow("workbook: mismatched end")
        << QStringLiteral("xl/workbook.xml") << QByteArray("</sheets>") << QByteArray("</sheet>");
    // Removing the '<' leaves text before the root element.
    QTest::newRow("workbook relationships: not XML")
        << QStringLiteral("xl/_rels/workbook.xml.rels") << QByteArray("<Relationships") << QByteArray("Relationships");
    // A second root element follows the first.
    QTest::newRow("package relationships: two roots") << QStringLiteral("_rels/.rels") << QByteArray("</Relationships>")
                                                      << QByteArray("</Relationships><Relationships/>");
    // An attribute value without quotes.
    QTest::newRow("styles: bad attribute")
        << QStringLiteral("xl/styles.xml") << QByteArray("numFmtId=\"14\"") << QByteArray("numFmtId=14");

    // Well-formed parts that hold what a well-made workbook never does.
    QTest::newRow("shared strings: closed after 6 of the 10 items")
        << QStringLiteral("xl/sharedStrings.xml")
        << QByteArray("<si><t>Nama 6</t></si><si><t>Nama 7</t></si><si><t>Nama 8</t></si><si><t>Nama 9</t></si>")
        << QByteArray();
    // Every shared-string reference to item 3 becomes a letter, in each of the five rows that use
    // it.
    QTest::newRow("sheet: a shared string index that is no number")
        << QStringLiteral("xl/worksheets/sheet1.xml") << QByteArray("t=\"s\"><v>3</v>")
        << QByteArray("t=\"s\"><v>x</v>");
    // The text matched is in the sheet, not in styles.xml, so the loop in the test moves the
    // change there. Style index 2 is past the two entries in cellXfs.
    QTest::newRow("styles: cells use a format past the list")
        << QStringLiteral("xl/styles.xml") << QByteArray("s=\"1\"><v>39448") << QByteArray("s=\"2\"><v>39448");
    // Row 11 gets two D11 cells, the second after E's place.
    QTest::newRow("sheet: a cell written twice")
        << QStringLiteral("xl/worksheets/sheet1.xml") << QByteArray("<c r=\"E11\"") << QByteArray("<c r=\"D11\"");
    // F20 comes before B20.
    QTest::newRow("sheet: cells out of order")
        << QStringLiteral("xl/worksheets/sheet1.xml") << QByteArray("<c r=\"A20\">") << QByteArray("<c r=\"F20\">");
    // A cell named D31 inside row 30.
    QTest::newRow("sheet: a cell of another row")
        << QStringLiteral("xl/worksheets/sheet1.xml") << QByteArray("<c r=\"D30\"") << QByteArray("<c r=\"D31\"");
    // Row 30 is relabelled 29, a row number already used.
    QTest::newRow("sheet: a row written twice")
        << QStringLiteral("xl/worksheets/sheet1.xml") << QByteArray("<row r=\"30\">") << QByteArray("<row r=\"29\">");
    // A reference with the row before the column.
    QTest::newRow("sheet: a cell reference that is no cell")
        << QStringLiteral("xl/worksheets/sheet1.xml") << QByteArray("<c r=\"B40\"") << QByteArray("<c r=\"40B\"");
    QTest::newRow("workbook relationships: the sheet points nowhere")
        << QStringLiteral("xl/_rels/workbook.xml.rels") << QByteArray("Target=\"worksheets/sheet1.xml\"")
        << QByteArray("Target=\"worksheets/sheet9.xml\"");
    QTest::newRow("workbook relationships: the shared strings point nowhere")
        << QStringLiteral("xl/_rels/workbook.xml.rels") << QByteArray("Target=\"sharedStrings.xml\"")
        << QByteArray("Target=\"strings9.xml\"");
    // The text matched is in workbook.xml, so the sheet's r:id changes there to one the
    // relationships do not hold. The message must still name the relationships part.
    QTest::newRow("workbook relationships: none for the first sheet")
        << QStringLiteral("xl/_rels/workbook.xml.rels") << QByteArray("r:id=\"rId1\"") << QByteArray("r:id=\"rId7\"");
}

void TestFrmimport::damagedPartRefusesTheWorkbook()
{
    QFETCH(QString, part);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);

    QMap<QString, QByteArray> parts = studentParts();
    if (!part.isEmpty()) {
        // The change is made in the part named, or, where that part is to blame
        // for what another one holds (a format past its list), in the one part holding `from`.
        QString changedIn = part;
        // Searches the other parts only when the named part lacks from. Since the condition never
        // changes, the loop visits every part, and the last part holding from is the one used.
        for (auto it = parts.cbegin(); !parts[part].contains(from) && it != parts.cend(); ++it)
            if (it.value().contains(from))
                changedIn = it.key();
        // Guards against a from that matches nowhere, which would silently test the undamaged
        // workbook.
        QVERIFY(parts[changedIn].contains(from));
        // QByteArray::replace changes every occurrence, so shared-string index 3 and style 1 are
        // rewritten in every row that has them.
        parts[changedIn].replace(from, to);
    }
    const QString path = temp(QStringLiteral("rusak.xlsx"));
    QVERIFY(writeParts(path, parts));

    Frmimport form;
    fixture->dialogs->fileAnswers.enqueue(path);
    child<QPushButton>(&form, "cmdCariFileExcel")->click();
    child<QPushButton>(&form, "cmdImportToAccess")->click();
    const QList<MessageBoxRequest> messages = fixture->dialogs->messages();
    // The undamaged row: all 50 students are stored, and five of them have "Nama 9" and the date
    // read as "2008-01-01".
    if (part.isEmpty()) {
        QCOMPARE(fixture->count(), QStringLiteral("50"));
        QCOMPARE(fixture->count(QStringLiteral("nama = 'Nama 9' and ttl = '2008-01-01'")), QStringLiteral("5"));
        return;
    }
    // The part is named; nothing is listed, so the import has nothing to store.
    QVERIFY(!messages.isEmpty());
    const QString text = messages.first().text;
    QVERIFY2(text.contains(QStringLiteral("bagian ") + part + QStringLiteral(" rusak")), qPrintable(text));
    QVERIFY2(text.startsWith(QStringLiteral("File Excel rusak.xlsx rusak")), qPrintable(text));
    QCOMPARE(messages.first().icon, MsgIcon::Critical);
    QCOMPARE(form.rows()->count(), 0);
    QCOMPARE(fixture->count(), QStringLiteral("0"));
    QVERIFY(!messages.last().text.contains(QStringLiteral("berhasil")));
}

void TestFrmimport::workbookOverALimitIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");

    // Most limits are reported against the sheet part, so their expected texts share this prefix.
    const QString part = QStringLiteral("bagian xl/worksheets/sheet1.xml ");
    // The three workbooks of 3 GB, and the same under the size of a part: those
    // the limits checked while reading stop.
    QTest::newRow("3 GB of blanks") << QStringLiteral("blanks")
                                    << part + QStringLiteral("lebih besar dari batas 256 MB");
    QTest::newRow("one shared string of 3 GB")
        << QStringLiteral("string") << QStringLiteral("bagian xl/sharedStrings.xml lebih besar dari batas 256 MB");
    QTest::newRow("3 GB of rows") << QStringLiteral("rows") << part + QStringLiteral("lebih besar dari batas 256 MB");
    // The same blank workbook, small enough to pass the part-size limit, is then stopped by the
    // text-length limit while being read.
    QTest::newRow("250 MB of blanks") << QStringLiteral("blanks 250")
                                      << part + QStringLiteral("memuat teks lebih panjang dari batas 32768 karakter");
    QTest::newRow("one shared string of 250 MB")
        << QStringLiteral("string 250")
        << QStringLiteral("bagian xl/sharedStrings.xml memuat teks lebih panjang dari batas 32768 karakter");
    QTest::newRow("a cell of 32769 characters")
        << QStringLiteral("cell") << part + QStringLiteral("memuat teks lebih panjang dari batas 32768 karakter");
    // Row 2 holds one empty cell more than the column limit, and the message must name that row.
    QTest::newRow("a row of 16385 cells")
        << QStringLiteral("columns") << part + QStringLiteral("memuat lebih dari batas 16384 kolom di baris 2");
    // One row more than the limit on rows with values, each holding a single number.
    QTest::newRow("200001 rows with values")
        << QStringLiteral("rows with values") << part + QStringLiteral("memuat lebih dari batas 200000 baris berisi");
    // Empty rows, one more than the limit on row elements, though none of them holds a value.
    QTest::newRow("1048577 rows") << QStringLiteral("row elements")
                                  << part + QStringLiteral("memuat lebih dari batas 1048576 baris");
    // One hundred nested elements inside a row, each closed in turn after the last.
    QTest::newRow("elements 100 deep") << QStringLiteral("deep") << part + QStringLiteral("rusak (unsur bertingkat");
    // The zip's directory gives a size the part exceeds when inflated.
    QTest::newRow("more inflated than declared") << QStringLiteral("lying") << part + QStringLiteral("rusak");
}

void TestFrmimport::workbookOverALimitIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);

    using WorkbookFixture::Bomb;
    const QString path = temp(QStringLiteral("besar.xlsx"));
    const QByteArray heading = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>No</t></is></c></row>)";
    bool written = false;
    if (kind == QLatin1String("blanks"))
        written = WorkbookFixture::writeBomb(path, Bomb::Blanks);
    else if (kind == QLatin1String("string"))
        written = WorkbookFixture::writeBomb(path, Bomb::LongString);
    else if (kind == QLatin1String("rows"))
        written = WorkbookFixture::writeBomb(path, Bomb::Rows);
    else if (kind == QLatin1String("blanks 250"))
        written = WorkbookFixture::writeBomb(path, Bomb::Blanks, 250);
    else if (kind == QLatin1String("string 250"))
        written = WorkbookFixture::writeBomb(path, Bomb::LongString, 250);
    else if (kind == QLatin1String("cell"))
        written = writeRepeatedSheet(path, heading + R"(<row r="2"><c r="B2" t="inlineStr"><is><t>)", "x",
                                     SheetReader::Limits::cellChars + 1, "</t></is></c></row>");
    else if (kind == QLatin1String("columns"))
        written =
            writeRepeatedSheet(path, heading + R"(<row r="2">)", "<c/>", SheetReader::Limits::columns + 1, "</row>");
    else if (kind == QLatin1String("rows with values"))
        written = writeRepeatedSheet(path, heading, "<row><c><v>1</v></c></row>", SheetReader::Limits::rows + 1);
    else if (kind == QLatin1String("row elements"))
        written = writeRepeatedSheet(path, heading, "<row/>", SheetReader::Limits::rowElements + 1);
    else if (kind == QLatin1String("deep"))
        written = writeRepeatedSheet(path, heading + "<row>", "<x>", 100, QByteArray("</x>").repeated(100) + "</row>");
    else if (kind == QLatin1String("lying")) {
        // The zip's directory says the sheet is far smaller than it inflates to.
        QVERIFY(writeRepeatedSheet(path, heading, "<row/>", 1000));
        // Patches the written zip in place. Every occurrence of the sheet's name is found, and the
        // 4-byte uncompressed size before it is overwritten with a far smaller figure.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const QByteArray name = "xl/worksheets/sheet1.xml";
        // The uncompressed size: 22 bytes into a local header, 24 into a central one.
        for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
            qsizetype size = -1;
            if (at >= 46 && bytes.mid(at - 46, 4) == QByteArray("PK\x01\x02"))
                size = at - 46 + 24;
            else if (at >= 30 && bytes.mid(at - 30, 4) == QByteArray("PK\x03\x04"))
                size = at - 30 + 22;
            if (size >= 0)
                bytes.replace(size, 4, QByteArray("\x0a\x00\x00\x00", 4));
        }
        // The patched bytes have the same length as before, so writing them over the file from its
        // start replaces it.
        file.seek(0);
        written = file.write(bytes) == bytes.size();
    }
    QVERIFY(written);

    Frmimport form;
    // Each workbook over a limit must fail to read, give one Critical message with the expected
    // text, and list nothing.
    QVERIFY(!form.readWorkbook(path));
    const QList<MessageBoxRequest> messages = fixture->dialogs->messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().text.contains(says), qPrintable(messages.first().text));
    QCOMPARE(messages.first().icon, MsgIcon::Critical);
    QCOMPARE(form.rows()->count(), 0);
}

void TestFrmimport::numbersKeepTheirDigits_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("16-digit national ID") << 3201010101010101.0 << QStringLiteral("3201010101010101");
    // 2^53, the largest double up to which every whole number is exact, must read with all its
    // digits.
    QTest::newRow("2^53") << 9007199254740992.0 << QStringLiteral("9007199254740992");
    QTest::newRow("negative whole") << -3201010101010101.0 << QStringLiteral("-3201010101010101");
    // A whole number beyond 2^53 still reads as plain digits, without an exponent.
    QTest::newRow("beyond 2^53") << 1e20 << QStringLiteral("100000000000000000000");
    QTest::newRow("fraction") << 12.5 << QStringLiteral("12.5");
    QTest::newRow("long fraction") << 12345678901234.5 << QStringLiteral("12345678901234.5");
    // The double for 0.1 + 0.2 is not exactly 0.3, yet the expected text is "0.3".
    QTest::newRow("sum as Excel shows it") << 0.1 + 0.2 << QStringLiteral("0.3");
    // A small number also reads in plain decimal notation, without an exponent.
    QTest::newRow("small") << 1.5e-10 << QStringLiteral("0.00000000015");
    QTest::newRow("large with a fraction") << 123456789.125 << QStringLiteral("123456789.125");
}

void TestFrmimport::numbersKeepTheirDigits()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    // Through a workbook, as the import meets it.
    const QString path = temp(QStringLiteral("angka.xlsx"));
    // The number goes through a written workbook and the reader, the same route the import takes.
    QVERIFY(writeBook(path, {texts({QStringLiteral("No")}), QList<Cell>{Cell(1.0), Cell(value)}}));
    QCOMPARE(readBack(path), (QStringList{line(1, {QStringLiteral("No")}), line(2, {QStringLiteral("1"), text})}));
}

void TestFrmimport::formulaWithoutResultRefusesItsRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("told");

    // The reason names the column letter followed by its heading in parentheses: J is the tenth
    // column, "Ekstra", and B is the second, "Nomor Induk".
    const QString reason = QStringLiteral("rumus tanpa nilai tersimpan di kolom ");
    // Rows 3 (J) and 6 (the NIS in B) hold formulas a script wrote without their
    // results; row 5 has one only in A, which is not stored.
    QTest::newRow("xlsx") << QStringLiteral("xlsx") << QStringLiteral("6001,6003,6004")
                          << QStringList{QStringLiteral("Baris 3, Nomor Induk \"6002\": ") + reason +
                                             QStringLiteral("J (Ekstra)"),
                                         QStringLiteral("Baris 6, Nomor Induk \"\": ") + reason +
                                             QStringLiteral("B (Nomor Induk)")};
    // As openpyxl and other scripts write a formula they never computed: an
    // empty <v> without a type. Rows 2, 3, 4 and 6 are refused, with the NIS of row 3
    // named as the formula it is; a formula whose result is an empty text
    // (t="str", as Excel and LibreOffice write ="") and one with its result are stored.
    QTest::newRow("xlsx by a script")
        << QStringLiteral("script") << QStringLiteral("7005,7006")
        << QStringList{QStringLiteral("Baris 2, Nomor Induk \"7001\": ") + reason + QStringLiteral("H (Alamat Rumah)"),
                       QStringLiteral("Baris 3, Nomor Induk \"\": ") + reason + QStringLiteral("B (Nomor Induk)"),
                       QStringLiteral("Baris 4, Nomor Induk \"7003\": ") + reason + QStringLiteral("J (Ekstra)"),
                       QStringLiteral("Baris 6, Nomor Induk \"7004\": ") + reason + QStringLiteral("F (Agama Siswa)")};
    // The spreadsheet's J4 formula with its result made unreadable.
    QTest::newRow("xls") << QStringLiteral("xls") << QStringLiteral("3001,3005")
                         << QStringList{QStringLiteral("Baris 4, Nomor Induk \"3002\": ") + reason +
                                        QStringLiteral("J (Ekstra)")};
}

void TestFrmimport::formulaWithoutResultRefusesItsRow()
{
    QFETCH(QString, kind);
    QFETCH(QString, stored);
    QFETCH(QStringList, told);

    QString path;
    if (kind == QLatin1String("script")) {
        path = temp(QStringLiteral("skrip.xlsx"));
        QMap<QString, QByteArray> parts = studentParts();
        QByteArray sheet = R"(<?xml version="1.0"?><worksheet xmlns=")" + mainNs +
                           R"("><sheetData>)"
                           R"(<row r="1"><c r="A1" t="inlineStr"><is><t>No</t></is></c></row>)";
        // Row 2 has an address formula with an empty value, row 3 a formula as its NIS, row 4 a
        // formula closed as <v/>, and row 6 a boolean formula with no value. All four are refused.
        // Row 7's text formula with an empty value and row 8's formula with its result are stored,
        // which gives "7005,7006".
        const char *rows[] = {
            R"(<row r="2"><c r="B2" t="inlineStr"><is><t>7001</t></is></c><c r="D2" t="s"><v>1</v></c>)"
            R"(<c r="H2"><f>"Jl. "&amp;"Formula"</f><v></v></c></row>)",
            R"(<row r="3"><c r="B3"><f>"70"&amp;"02"</f><v></v></c><c r="D3" t="s"><v>2</v></c></row>)",
            R"(<row r="4"><c r="B4" t="inlineStr"><is><t>7003</t></is></c><c r="J4"><f>1+1</f><v/></c></row>)",
            R"(<row r="6"><c r="B6" t="inlineStr"><is><t>7004</t></is></c><c r="F6" t="b"><f>TRUE()</f><v></v></c></row>)",
            R"(<row r="7"><c r="B7" t="inlineStr"><is><t>7005</t></is></c><c r="D7" t="str"><f>""</f><v></v></c></row>)",
            R"(<row r="8"><c r="B8" t="inlineStr"><is><t>7006</t></is></c><c r="J8"><f>1+1</f><v>2</v></c></row>)"};
        for (const char *r : rows)
            sheet += r;
        parts[QStringLiteral("xl/worksheets/sheet1.xml")] = sheet + "</sheetData></worksheet>";
        QVERIFY(writeParts(path, parts));
    } else if (kind == QLatin1String("xlsx")) {
        path = temp(QStringLiteral("rumus.xlsx"));
        QMap<QString, QByteArray> parts = studentParts();
        QByteArray sheet = R"(<?xml version="1.0"?><worksheet xmlns=")" + mainNs +
                           R"("><sheetData>)"
                           R"(<row r="1"><c r="A1" t="inlineStr"><is><t>No</t></is></c></row>)";
        // Row 3's J3 formula has no <v> at all and is refused. Row 4's t="str" formula has an
        // empty value and is stored. Row 5's formula sits only in A, a column not stored, so 6004
        // is stored and row 5 is never reported. Row 6's NIS is a formula, so it is reported with
        // an empty NIS.
        const char *rows[] = {
            R"(<row r="2"><c r="B2" t="inlineStr"><is><t>6001</t></is></c><c r="J2"><f>1+1</f><v>2</v></c></row>)",
            R"(<row r="3"><c r="B3" t="inlineStr"><is><t>6002</t></is></c><c r="J3"><f>1+1</f></c></row>)",
            R"(<row r="4"><c r="B4" t="inlineStr"><is><t>6003</t></is></c><c r="J4" t="str"><f>""</f><v></v></c></row>)",
            R"(<row r="5"><c r="A5"><f>ROW()</f></c><c r="B5" t="inlineStr"><is><t>6004</t></is></c></row>)",
            R"(<row r="6"><c r="B6"><f>A1</f></c><c r="D6" t="inlineStr"><is><t>Tanpa NIS</t></is></c></row>)"};
        for (const char *r : rows)
            sheet += r;
        parts[QStringLiteral("xl/worksheets/sheet1.xml")] = sheet + "</sheetData></worksheet>";
        QVERIFY(writeParts(path, parts));
    } else {
        QFile fixtureXls(fixtureFile(QStringLiteral("students.xls")));
        QVERIFY(fixtureXls.open(QIODevice::ReadOnly));
        QByteArray bytes = fixtureXls.readAll();
        // The FORMULA record of J4 (row 3, column 9): its result becomes a text
        // that no STRING record follows.
        const QByteArray formula = QByteArray::fromHex("06001f00030009001500");
        // The record's fixed start must be found in the fixture, or the row would test an
        // unchanged file.
        const qsizetype at = bytes.indexOf(formula);
        QVERIFY(at > 0);
        // The eight bytes right after the matched ten are overwritten in place, so the file keeps
        // its length and every later record its offset.
        bytes.replace(at + formula.size(), 8, QByteArray::fromHex("000000000000ffff"));
        path = temp(QStringLiteral("rumus.xls"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    }

    Frmimport form;
    QVERIFY(form.readWorkbook(path));
    child<QPushButton>(&form, "cmdImportToAccess")->click();
    QCOMPARE(fixture->folder.queryRaw(
                 QStringLiteral("select group_concat(nis) from (select nis from tblanggota order by id)")),
             stored);
    const QList<MessageBoxRequest> messages = fixture->dialogs->messages();
    QCOMPARE(messages.size(), 1);
    for (const QString &t : told)
        QVERIFY2(messages.first().text.contains(t), qPrintable(messages.first().text));
    // A formula in a column that is not stored never puts its row into the message.
    QVERIFY(!messages.first().text.contains(QStringLiteral("Baris 5,")));
}

namespace {
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An empty array when the file cannot be opened, so a photo that was never written compares
    // unequal to one that was.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A workbook of `count` students, NIS 8000001 on, for the tests that need a reading that takes a while.
bool writeManyStudents(const QString &path, int count)
{
    // Student k gets the NIS 8000000 + k as text, an empty NISN and a name, so the last of 20,000
    // students has NIS 8020000.
    SheetRows sheet;
    sheet << texts(expectedHeadings);
    for (int k = 1; k <= count; ++k)
        sheet << QList<Cell>{Cell(double(k)), Cell(QString::number(8000000 + k)), Cell(),
                             Cell(QStringLiteral("Siswa %1").arg(k))};
    return writeBook(path, sheet);
}

// A workbook of 20,000 students, written once for the tests that only read it; "" when
// it cannot be written.
constexpr int manyStudents = 20000;
QString manyStudentsBook()
{
    // The statics are set up on the first call only. The directory and its workbook last until the
    // program ends, and a failed write makes every later call return "", which the tests check
    // first.
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("besar.xlsx"));
    static const bool written = dir.isValid() && writeManyStudents(path, manyStudents);
    return written ? path : QString();
}
} // namespace

void TestFrmimport::importedStudentDoesNotInheritAnOldPhoto()
{
    // Photo files left by students the register no longer holds, one under
    // another case of its name; and the photo of a student still stored.
    QVERIFY(fixture->addStudent(QStringLiteral("DB-1"), QStringLiteral("Sudah Ada")));
    // Photos of NIS values the database does not hold, plus the photo of the stored student DB-1.
    QVERIFY(fixture->writePhoto(QStringLiteral("7101.jpg"), Qt::blue));
    QVERIFY(fixture->writePhoto(QStringLiteral("7102-A.JPG"), Qt::green));
    QVERIFY(fixture->writePhoto(QStringLiteral("DB-1.jpg"), Qt::yellow));
    const QString photos = fixture->folder.file(QStringLiteral("photos/"));
    const QByteArray blue = fileBytes(photos + QStringLiteral("7101.jpg"));
    const QByteArray green = fileBytes(photos + QStringLiteral("7102-A.JPG"));
    const QByteArray yellow = fileBytes(photos + QStringLiteral("DB-1.jpg"));

    const QString path = temp(QStringLiteral("foto.xlsx"));
    // 7101 matches its photo exactly. The test expects "7102-A.JPG" to count as a photo of
    // "7102/a". 7103 has no photo. The DB-1 row is refused as already stored.
    QVERIFY(
        writeBook(path, {texts(expectedHeadings),
                         texts({QStringLiteral("1"), QStringLiteral("7101"), QString(), QStringLiteral("Satu")}),
                         texts({QStringLiteral("2"), QStringLiteral("7102/a"), QString(), QStringLiteral("Dua")}),
                         texts({QStringLiteral("3"), QStringLiteral("7103"), QString(), QStringLiteral("Tiga")}),
                         texts({QStringLiteral("4"), QStringLiteral("DB-1"), QString(), QStringLiteral("Dobel")})}));
    Frmimport form;
    QVERIFY(form.readWorkbook(path));
    child<QPushButton>(&form, "cmdImportToAccess")->click();
    // Three new students plus DB-1.
    QCOMPARE(fixture->count(), QStringLiteral("4"));

    // The new students have no photo file; the old files are kept whole in
    // photos/lama/; the stored student keeps its own.
    QCOMPARE(QDir(photos).entryList(QDir::Files), QStringList{QStringLiteral("DB-1.jpg")});
    QCOMPARE(fileBytes(photos + QStringLiteral("DB-1.jpg")), yellow);
    const QDir aside(photos + QStringLiteral("lama"));
    QList<QByteArray> moved;
    for (const QString &name : aside.entryList(QDir::Files))
        moved << fileBytes(aside.filePath(name));
    QCOMPARE(moved.size(), 2);
    QVERIFY(moved.contains(blue));
    QVERIFY(moved.contains(green));
}

void TestFrmimport::readingLetsTheWindowAnswer_data()
{
    QTest::addColumn<bool>("batal");
    QTest::newRow("read to the end") << false;
    QTest::newRow("Batal") << true;
}

void TestFrmimport::readingLetsTheWindowAnswer()
{
    QFETCH(bool, batal);

    // A list already read, and a large workbook to read in its place.
    const QString small = temp(QStringLiteral("kecil.xlsx"));
    QVERIFY(writeBook(small, {texts(expectedHeadings), texts({QStringLiteral("1"), QStringLiteral("11")})}));
    const QString large = manyStudentsBook();
    QVERIFY(!large.isEmpty());
    constexpr int students = manyStudents;
    Frmimport form;
    form.show();
    // A small workbook is listed first. A stopped read of the large one must leave that list and
    // its path in place.
    QVERIFY(form.readWorkbook(small));

    // A call queued before the reading starts is delivered while it runs: the
    // window's messages go on. The other buttons are disabled then, the
    // progress shows, and "Tutup" reads "Batal".
    struct Seen
    {
        bool ran = false, reading = false, othersEnabled = true, progressShown = false, batalEnabled = false,
             visibleAfterClose = false;
        QString batal;
    } seen;
    // Queued before reading the large workbook starts, this call runs only if the reading lets
    // events through. It checks the window's state mid-read, tries to close the window, and in the
    // "Batal" row presses Command1, whose text is then "Batal".
    QTimer::singleShot(0, &form, [&] {
        seen.ran = true;
        seen.reading = form.reading();
        seen.othersEnabled = false;
        for (const char *name : {"cmdCariFileExcel", "cmdImportToAccess", "Command2"})
            seen.othersEnabled = seen.othersEnabled || child<QPushButton>(&form, name)->isEnabled();
        seen.progressShown = child<QProgressBar>(&form, "ProgressBar1")->isVisible();
        seen.batal = child<QPushButton>(&form, "Command1")->text();
        seen.batalEnabled = child<QPushButton>(&form, "Command1")->isEnabled();
        form.close();
        QTest::keyClick(&form, Qt::Key_Escape);
        seen.visibleAfterClose = form.isVisible();
        if (batal)
            child<QPushButton>(&form, "Command1")->click();
    });
    // readWorkbook returns true when the read reaches the end and false when it is stopped.
    QCOMPARE(form.readWorkbook(large), !batal);
    QVERIFY(seen.ran);
    QVERIFY(seen.reading);
    QVERIFY(!seen.othersEnabled);
    QVERIFY(seen.progressShown);
    QCOMPARE(seen.batal, QStringLiteral("Batal"));
    QVERIFY(seen.batalEnabled);
    QVERIFY(seen.visibleAfterClose);

    // After the read, whether finished or stopped, the window is back to normal: not reading, the
    // button reads "Tutup" again, the buttons are enabled and the bar is hidden.
    QVERIFY(!form.reading());
    QCOMPARE(child<QPushButton>(&form, "Command1")->text(), QStringLiteral("Tutup"));
    QVERIFY(child<QPushButton>(&form, "cmdImportToAccess")->isEnabled());
    QVERIFY(!child<QProgressBar>(&form, "ProgressBar1")->isVisible());
    QVERIFY(fixture->dialogs->messages().isEmpty());
    if (batal) {
        // Stopped: the list and its file are as they were, and nothing is stored.
        QCOMPARE(listColumn(form, 1), QStringList{QStringLiteral("11")});
        QCOMPARE(child<QLineEdit>(&form, "Textpath")->text(), QDir::toNativeSeparators(small));
    } else {
        QCOMPARE(form.rows()->count(), students);
        // The last listed NIS is 8000000 + 20000, so no row at the end was lost.
        QCOMPARE(form.rows()->nisAt(students - 1), QString::number(8000000 + students));
    }
    QCOMPARE(fixture->count(), QStringLiteral("0"));
}

void TestFrmimport::readerStopsWhenAsked()
{
    const QString path = manyStudentsBook();
    QVERIFY(!path.isEmpty());
    for (const QString &file : {path, fixtureFile(QStringLiteral("students.xls"))}) {
        // A Watch passed to the reader reports whether it stopped and how many rows it read. A
        // full read must count some rows and not be stopped.
        SheetReader::Watch watch;
        const auto whole = SheetReader::readFirstSheet(file, Frmimport::sheetColumns, &watch);
        QVERIFY2(whole, qPrintable(whole.message()));
        QVERIFY(!watch.stopped);
        QVERIFY(watch.rows > 0);

        SheetReader::Watch stopping;
        // A stop asked for before reading starts must fail the read, set stopped and count no
        // rows, for both the xlsx and the xls reader.
        stopping.stop = true;
        const auto stopped = SheetReader::readFirstSheet(file, Frmimport::sheetColumns, &stopping);
        QVERIFY(!stopped);
        QVERIFY(stopping.stopped);
        QCOMPARE(stopping.rows.load(), 0);
    }
}

void TestFrmimport::databaseThatRefusesEveryChangeIsToldOnce_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("read-only") << QStringLiteral("read-only");
    QTest::newRow("held by another program") << QStringLiteral("held");
}

void TestFrmimport::databaseThatRefusesEveryChangeIsToldOnce()
{
    QFETCH(QString, cause);

    const QString path = temp(QStringLiteral("siswa.xlsx"));
    QVERIFY(writeManyStudents(path, 50));
    // A photo file the first student would have moved aside stays where it is.
    QVERIFY(fixture->writePhoto(QStringLiteral("8000001.jpg"), Qt::blue));
    Frmimport form;
    QVERIFY(form.readWorkbook(path));

    Connection other;
    // The busy wait is saved so it can be restored for the tests after this one.
    const int wait = Connection::busyWaitMs();
    QString says;
    if (cause == QLatin1String("read-only")) {
        // What a folder the journal cannot be written in, or a read-only file, does to every change.
        QVERIFY(BukaData::db().execute(QStringLiteral("PRAGMA query_only = ON")));
        says = Connection::readOnlyMessage(BukaData::dbPath());
    } else {
        // A second connection takes the write lock with BEGIN IMMEDIATE. The busy wait is cut to
        // 100 ms so that each write attempt gives up quickly instead of waiting for the lock.
        QVERIFY(other.openDatabase(BukaData::dbPath()));
        QVERIFY(other.execute(QStringLiteral("BEGIN IMMEDIATE")));
        Connection::setBusyWaitMs(100);
        says = Connection::busyMessage();
    }
    child<QPushButton>(&form, "cmdImportToAccess")->click();
    // The wait, the lock and query_only are all undone before any check, so a failed check cannot
    // leave the database locked or read-only for the next row.
    Connection::setBusyWaitMs(wait);
    if (other.isOpen())
        QVERIFY(other.execute(QStringLiteral("ROLLBACK")));
    BukaData::db().execute(QStringLiteral("PRAGMA query_only = OFF"));

    // One message that says why and what to do, in Indonesian; no row told.
    const QList<MessageBoxRequest> messages = fixture->dialogs->messages();
    QCOMPARE(messages.size(), 1);
    const QString text = messages.first().text;
    QVERIFY2(text.contains(says), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Tidak ada data yang tersimpan.")), qPrintable(text));
    // One Critical message with the expected reason: no per-row lines, and not the raw "readonly"
    // text.
    QVERIFY2(!text.contains(QStringLiteral("Baris ")) && !text.contains(QStringLiteral("readonly")), qPrintable(text));
    QCOMPARE(messages.first().icon, MsgIcon::Critical);
    QCOMPARE(fixture->count(), QStringLiteral("0"));
    // All 50 rows stay listed, nothing is stored, and no photo is moved.
    QCOMPARE(form.rows()->count(), 50);
    QVERIFY(QFile::exists(fixture->folder.file(QStringLiteral("photos/8000001.jpg"))));
    QVERIFY(!QDir(fixture->folder.file(QStringLiteral("photos/lama"))).exists() ||
            QDir(fixture->folder.file(QStringLiteral("photos/lama"))).isEmpty());
}

// Expands to the program's main for this test class. The included moc file supplies the
// meta-object code that QtTest needs to find the slots.
ZELVANO_TEST_MAIN(TestFrmimport)
#include "tst_frmimport.moc"
