// The files the program writes, and the numbers it reads back, are the same whatever the
// desktop's locale. localefiles_helper starts as the program starts and writes every kind
// of file (workbooks, card PDFs, metafile drawings, backup, settings, database); it runs
// once under C.UTF-8 and once under each desktop locale that writes numbers with a decimal
// comma, and what it wrote must be the same byte for byte. Only what carries the time of
// writing is left out: the workbooks' and the PDFs' creation dates.
//
// The locales must be installed (scripts/install-deps.sh makes them): without one the test
// fails, since it could then prove nothing.

#include "TestFolder.h"
#include "TestMain.h"
#include "WorkbookFixture.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <langinfo.h>
#include <locale.h>

namespace {

const char *const baseline = "C.UTF-8";

// A run of the helper: its program folder and what it wrote.
struct Run
{
    QTemporaryDir folder;
    QString out() const { return folder.filePath(QStringLiteral("out")); }
};

// The decimal separator the C library uses under `name`; empty when the locale is missing.
QString decimalPoint(const char *name)
{
    locale_t l = newlocale(LC_ALL_MASK, name, locale_t(nullptr));
    if (!l)
        return {};
    const QString point = QString::fromUtf8(nl_langinfo_l(RADIXCHAR, l));
    freelocale(l);
    return point;
}

bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const QString target = to + QLatin1Char('/') + f.fileName();
        if (f.isDir() ? !copyTree(f.filePath(), target) : !QFile::copy(f.filePath(), target))
            return false;
    }
    return true;
}

// Every file under `root`, by path relative to it, sorted.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The entries of a zip file, by name, in the file's order.
QList<std::pair<QString, QByteArray>> zipEntries(const QString &path)
{
    QList<std::pair<QString, QByteArray>> entries;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return {{QStringLiteral("<not a zip file>"), readFile(path)}};
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile part(&zip);
        entries.append({zip.getCurrentFileName(), part.open(QIODevice::ReadOnly) ? part.readAll() : "<unreadable>"});
    }
    return entries;
}

// The time of writing, which two runs never share, blanked.
QByteArray withoutTimes(QByteArray bytes, const QString &fileName)
{
    static const QRegularExpression workbookDate(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ"));
    static const QRegularExpression pdfDate(QStringLiteral("\\(D:[0-9+\\-Z']*\\)"));
    if (fileName == QLatin1String("docProps/core.xml"))
        return QString::fromUtf8(bytes).replace(workbookDate, QStringLiteral("<date>")).toUtf8();
    if (fileName.endsWith(QLatin1String(".pdf")))
        return QString::fromLatin1(bytes).replace(pdfDate, QStringLiteral("(<date>)")).toLatin1();
    return bytes;
}

// "" when alike; else where they part, with a little of each around it.
QString difference(const QByteArray &expected, const QByteArray &actual)
{
    if (expected == actual)
        return {};
    qsizetype at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 30);
    auto around = [from](const QByteArray &b) {
        return QString::fromLatin1(b.mid(from, 70).toPercentEncoding(" <>=\"/:,."));
    };
    return QStringLiteral("they part at byte %1 of %2/%3:\n  %4: %5\n  here: %6")
        .arg(at)
        .arg(expected.size())
        .arg(actual.size())
        .arg(QLatin1String(baseline), around(expected), around(actual));
}

// "" when the two files hold the same; else what differs. A workbook is compared part by part.
QString compareFiles(const QString &expected, const QString &actual, const QString &name)
{
    if (!name.endsWith(QLatin1String(".xlsx")))
        return difference(withoutTimes(readFile(expected), name), withoutTimes(readFile(actual), name));
    const auto expectedParts = zipEntries(expected), actualParts = zipEntries(actual);
    QStringList expectedNames, actualNames;
    for (const auto &[part, bytes] : expectedParts)
        expectedNames << part;
    for (const auto &[part, bytes] : actualParts)
        actualNames << part;
    if (expectedNames != actualNames)
        return QStringLiteral("the parts differ: %1 / %2").arg(expectedNames.join(' '), actualNames.join(' '));
    for (qsizetype i = 0; i < expectedParts.size(); ++i) {
        const QString part = expectedParts[i].first;
        const QString d =
            difference(withoutTimes(expectedParts[i].second, part), withoutTimes(actualParts[i].second, part));
        if (!d.isEmpty())
            return part + QStringLiteral(": ") + d;
    }
    return {};
}

} // namespace

class tst_LocaleFiles : public QObject
{
    Q_OBJECT

    TestFolder m_fixtures;
    QString m_numbers;
    Run m_baseline;

    // Runs the helper in a fresh program folder under the desktop locale `name`.
    void runUnder(const char *name, Run &run)
    {
        QVERIFY(run.folder.isValid());
        QVERIFY(QDir().mkpath(run.folder.filePath(QStringLiteral("database"))));
        QVERIFY(QFile::copy(m_fixtures.file(QStringLiteral("database/base.db")),
                            run.folder.filePath(QStringLiteral("database/base.db"))));
        QVERIFY(copyTree(QStringLiteral(ZELVANO_PROGRAM_DIR "/images"), run.folder.filePath(QStringLiteral("images"))));
        QVERIFY(QDir().mkpath(run.out()));

        QProcess helper;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QLatin1String(name));
        env.insert(QStringLiteral("LANG"), QLatin1String(name));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Qt's PDF writer lists a document's fonts in hash order, which differs from run to
        // run unless the hash seed is fixed.
        env.insert(QStringLiteral("QT_HASH_SEED"), QStringLiteral("0"));
        if (!env.contains(QStringLiteral("ZELVANO_METAFILE_HELPER")))
            env.insert(QStringLiteral("ZELVANO_METAFILE_HELPER"),
                       QStringLiteral(ZELVANO_PROGRAM_DIR "/zelvano-metafile"));
        helper.setProcessEnvironment(env);
        helper.start(QStringLiteral(LOCALEFILES_HELPER), {run.folder.path(), run.out(), m_numbers,
                                                          qEnvironmentVariable("ZELVANO_SOURCE_DIR") +
                                                              QStringLiteral("/tests/students/fixtures/students.xls")});
        QVERIFY2(helper.waitForFinished(240000), "the helper did not finish");
        const QString said = QString::fromLocal8Bit(helper.readAllStandardOutput());
        QVERIFY2(helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0,
                 qPrintable(said + QString::fromLocal8Bit(helper.readAllStandardError())));
        // The helper really ran under that locale, and the clerk still sees Indonesian numbers.
        QVERIFY2(said.contains(QStringLiteral("locale %1\n").arg(QLatin1String(name))), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("shown 1.234,50\n")), qPrintable(said));
    }

private slots:
    void initTestCase()
    {
        // Numbers with and without fractions, as cells and as formula results.
        using namespace WorkbookFixture;
        QVERIFY(m_fixtures.createDatabase());
        m_numbers = m_fixtures.file(QStringLiteral("numbers.xlsx"));
        // Rows of the import's eleven columns: NO, NIS, name, data1 (J) and kelas2 (K).
        const auto student = [](Cell no, Cell nis, const QString &nama, Cell data1) {
            QList<Cell> cells(11);
            cells[0] = no;
            cells[1] = nis;
            cells[3] = nama;
            cells[9] = data1;
            cells[10] = QStringLiteral("X-1");
            return cells;
        };
        SheetRows sheet{{QStringLiteral("NO"), QStringLiteral("NIS"), QStringLiteral("NISN"), QStringLiteral("Nama")}};
        sheet << student(1.0, QStringLiteral("4001"), QStringLiteral("Ani"), 12.5)
              << student(2.0, 4002.0, QStringLiteral("Budi"), 0.000125)
              << student(3.0, QStringLiteral("4003"), QStringLiteral("Citra"), 1234567.891)
              << student(4.0, 4004.0, QStringLiteral("Dodi"), Formula{"=J2/4", 3.125});
        QVERIFY(writeBook(m_numbers, sheet));

        runUnder(baseline, m_baseline);
    }

    void sameFilesUnderEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("Indonesian") << QStringLiteral("id_ID.UTF-8");
        QTest::newRow("German") << QStringLiteral("de_DE.UTF-8");
    }

    void sameFilesUnderEveryLocale()
    {
        QFETCH(QString, locale);
        const QByteArray name = locale.toLatin1();
        // A locale that writes "0.5" would prove nothing; a missing one cannot be tried.
        QVERIFY2(
            decimalPoint(name.constData()) == QLatin1String(","),
            qPrintable(
                QStringLiteral("The locale %1 is not installed here (scripts/install-deps.sh makes it).").arg(locale)));

        Run run;
        runUnder(name.constData(), run);
        if (QTest::currentTestFailed())
            return;
        const QStringList expected = filesUnder(m_baseline.out());
        QVERIFY(expected.contains(QStringLiteral("export.xlsx")));
        QVERIFY(expected.contains(QStringLiteral("backup/Backup - 2026.01.02/base.db")));
        QCOMPARE(filesUnder(run.out()), expected);
        QStringList differing;
        for (const QString &file : expected) {
            const QString d =
                compareFiles(m_baseline.out() + QLatin1Char('/') + file, run.out() + QLatin1Char('/') + file, file);
            if (!d.isEmpty())
                differing << file + QStringLiteral(": ") + d;
        }
        QVERIFY2(differing.isEmpty(),
                 qPrintable(QStringLiteral("Under %1, not as under %2:\n").arg(locale, QLatin1String(baseline)) +
                            differing.join(QLatin1Char('\n'))));
    }
};

ZELVANO_TEST_MAIN(tst_LocaleFiles)
#include "tst_localefiles.moc"
