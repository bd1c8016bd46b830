#include "FileSizeLimit.h"
#include "ForgetfulDisk.h"
#include "ForkedCost.h"
#include "StudentSheet.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "platform/SystemReason.h"
#include "students/SheetReader.h"
#include "students/Workbooks.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip.h>

using SystemReason::Cause;

namespace {

constexpr int sheetWidth = 11;
const QList<int> textColumns{0, 1, 9};

// The size of the workbook at `path`, and the largest size a part of it takes unpacked.
QPair<qint64, qint64> workbookSizes(const QString &path)
{
    QuaZip zip(path);
    qint64 largest = -1;
    if (zip.open(QuaZip::mdUnzip))
        for (const QuaZipFileInfo64 &info : zip.getFileInfoList64())
            largest = std::max(largest, qint64(info.uncompressedSize));
    return {QFileInfo(path).size(), largest};
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// What an export's workbook at `target` is now, for a failure's message.
QString workbookNow(const QString &target)
{
    const Result<QList<SheetReader::Row>> rows = SheetReader::readFirstSheet(target, sheetWidth);
    return QStringLiteral("%1 bytes, %2")
        .arg(QFileInfo(target).size())
        .arg(rows ? QStringLiteral("%1 rows read").arg(rows->size()) : rows.message());
}

} // namespace

// An export is written only when the workbook the writing library made reads back whole:
// every row and every cell written, equal. Otherwise the earlier workbook stays as it was,
// byte for byte, and the clerk reads why, in Indonesian, with the file named.
class tst_Workbooks : public QObject
{
    Q_OBJECT

private slots:
    void anExportCutShortInTheTemporaryFolderIsRefused_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::newRow("20,000 bytes, as a clerk met it") << "20000";
        QTest::newRow("just above the whole workbook") << "workbook";
        QTest::newRow("halfway to its largest part") << "halfway";
    }

    // The library writes each part of the workbook into a scratch file of the temporary folder
    // first, does not notice when one stops growing (a file-size limit, a full disk), and zips
    // what it finds: a workbook that fits under the limit, with its sheet cut. 1,000 students
    // exported over an earlier export, in a child held to a limit that cuts the scratch files
    // while the zip still fits.
    void anExportCutShortInTheTemporaryFolderIsRefused()
    {
        QFETCH(QString, limit);
        const QList<QStringList> sheet = studentSheet(1000);
        QTemporaryDir dir;
        const QString whole = dir.filePath(QStringLiteral("utuh.xlsx"));
        QVERIFY(Workbooks::writeStrings(whole, sheet, textColumns).ok());
        const auto [workbook, largestPart] = workbookSizes(whole);
        QVERIFY(QFile::remove(whole));
        const qint64 bytes = limit == QLatin1String("20000")      ? 20000
                             : limit == QLatin1String("workbook") ? workbook + 1
                                                                  : (workbook + largestPart) / 2;
        // The limit cuts a part, and the whole workbook, which is larger than its cut one, fits.
        QVERIFY2(bytes < largestPart, qPrintable(QStringLiteral("%1 < %2").arg(bytes).arg(largestPart)));
        QVERIFY(limit == QLatin1String("20000") || workbook < bytes);

        const QString target = dir.filePath(QStringLiteral("Export Data 01082024.xlsx"));
        QVERIFY(Workbooks::writeStrings(target, studentSheet(3), textColumns).ok());
        const QByteArray earlier = TestFiles::read(target);
        const QStringList namesBefore = namesIn(dir.path());

        const ForkedCost::Cost child = ForkedCost::runSaying([&] {
            if (!holdFileSizeTo(bytes))
                return QByteArray("no limit set");
            const Result<bool> written = Workbooks::writeStrings(target, sheet, textColumns);
            return written ? QByteArray("written") : written.message().toUtf8();
        });
        QVERIFY2(child.ran, child.ending().constData());
        const QString said = QString::fromUtf8(child.said);
        QVERIFY2(said != QLatin1String("written"),
                 qPrintable(QStringLiteral("under a limit of %1 bytes the export took the earlier one's place: %2")
                                .arg(bytes)
                                .arg(workbookNow(target))));
        qInfo("under %lld bytes: %s", static_cast<long long>(bytes), qPrintable(said));
        QVERIFY2(said.startsWith(SystemReason::causeText(Cause::TooLarge)), qPrintable(said));
        QVERIFY2(said.contains(QDir::toNativeSeparators(target)), qPrintable(said));
        QVERIFY2(said.contains(QLatin1String("tidak utuh ketika dibaca kembali")), qPrintable(said));
        QCOMPARE(TestFiles::read(target), earlier);
        QCOMPARE(namesIn(dir.path()), namesBefore);
    }

    void whatReadsBackOtherwiseIsRefused_data()
    {
        QTest::addColumn<QString>("name");  // the second student's
        QTest::addColumn<QString>("named"); // what the refusal names; "" when written
        QTest::newRow("a text the format takes for an escape") << QStringLiteral("_x0041_") << QStringLiteral("sel D3");
        QTest::newRow("a character XML cannot carry")
            << QStringLiteral("Siti") + QChar(0xFFFF) << QStringLiteral("xl/sharedStrings.xml");
        QTest::newRow("texts that read back as written")
            << QStringLiteral("  Dian O'Neil & <Ani> \"A\"\tJl. 7\r\nNo. 8\rRT 1\x01 ") +
                   QString::fromUtf8("\xF0\x9F\x98\x80")
            << QString();
    }

    // A workbook the reader reads otherwise than it was written (a cell that reads as another
    // text, a part that is no longer well-formed XML) is refused like a cut one; texts that
    // read back equal are written.
    void whatReadsBackOtherwiseIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("siswa.xlsx"));
        QVERIFY(Workbooks::writeStrings(target, studentSheet(3), textColumns).ok());
        const QByteArray earlier = TestFiles::read(target);
        QList<QStringList> sheet = studentSheet(3);
        sheet[2][3] = name;

        const Result<bool> written = Workbooks::writeStrings(target, sheet, textColumns);
        if (named.isEmpty()) {
            QVERIFY2(written.ok(), qPrintable(written.message()));
            const Result<QList<SheetReader::Row>> rows = SheetReader::readFirstSheet(target, sheetWidth);
            QVERIFY2(rows.ok(), qPrintable(rows.message()));
            QCOMPARE(rows->value(2).cells.value(3), name);
            return;
        }
        QVERIFY2(!written.ok(), qPrintable(QStringLiteral("written: %1").arg(workbookNow(target))));
        const QString said = written.message();
        qInfo("%s", qPrintable(said));
        QVERIFY2(said.startsWith(QStringLiteral("File Excel yang dibuat untuk %1 tidak utuh ketika dibaca kembali (")
                                     .arg(QDir::toNativeSeparators(target))),
                 qPrintable(said));
        QVERIFY2(said.contains(named), qPrintable(said));
        QCOMPARE(TestFiles::read(target), earlier);
        QCOMPARE(namesIn(dir.path()), QStringList{"siswa.xlsx"});
    }

    // The workbook proved whole is written beside the earlier one by the program itself, onto a
    // disk that keeps only its first 4 KB without an error (a network share, a failing memory
    // stick): read back, it takes no name, and the earlier workbook stays.
    void aWorkbookTheDiskKeepsShortIsRefused()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("siswa.xlsx"));
        QVERIFY(Workbooks::writeStrings(target, studentSheet(3), textColumns).ok());
        const QByteArray earlier = TestFiles::read(target);
        Result<bool> written = true;
        {
            ForgetfulDisk disk(dir.path(), 4096);
            written = Workbooks::writeStrings(target, studentSheet(300), textColumns);
        }
        QVERIFY2(!written.ok(), qPrintable(QStringLiteral("written: %1").arg(workbookNow(target))));
        qInfo("%s", qPrintable(written.message()));
        QCOMPARE(written.message(),
                 QStringLiteral("File Excel %1 tidak utuh ketika dibaca kembali dari disk (isinya tidak sama dengan "
                                "yang ditulis)")
                     .arg(QDir::toNativeSeparators(target)));
        QCOMPARE(TestFiles::read(target), earlier);
        QCOMPARE(namesIn(dir.path()), QStringList{"siswa.xlsx"});
    }
};

ZELVANO_TEST_MAIN(tst_Workbooks)
#include "tst_workbooks.moc"
