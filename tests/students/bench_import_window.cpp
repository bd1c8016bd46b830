// The import window with a large workbook made by a spreadsheet program from a
// CSV file: how long the reading and the storing take, the largest gap between
// two ticks of a 10 ms timer of the window's thread meanwhile (how long the
// window went without painting or answering), and whether every field of every
// row, in the list and then in the database, is the CSV's. Not a test: run it by
// hand, e.g. with a workbook LibreOffice Calc saved from the CSV:
//   soffice --headless --infilter="CSV:44,34,76,1,3/2" --convert-to xlsx siswa.csv
//   bench_import_window siswa.xlsx siswa.csv
#include "TestFolder.h"

#include "data/BukaData.h"
#include "platform/ScriptedDialogs.h"
#include "students/Frmimport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// RFC 4180: fields split by commas, quoted fields may hold commas, quotes ("") and line breaks.
QList<QStringList> readCsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            row << field;
            field.clear();
            rows << row;
            row.clear();
        } else if (c != QLatin1Char('\r')) {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

// The largest gap between the ticks of a timer of the window's thread.
class GapMeter
{
public:
    GapMeter()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (now - m_last > m_largest) {
                m_largest = now - m_last;
                m_endedAt = now;
            }
            m_last = now;
            ++m_ticks;
        });
    }
    void start()
    {
        m_largest = 0;
        m_ticks = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // Stops; the gap up to now counts too.
    double stopMs()
    {
        m_timer.stop();
        const qint64 now = m_clock.nsecsElapsed();
        if (now - m_last > m_largest) {
            m_largest = now - m_last;
            m_endedAt = now;
        }
        return double(m_largest) / 1e6;
    }
    int ticks() const { return m_ticks; }
    // When the largest gap ended, from the start.
    double endedAtMs() const { return double(m_endedAt) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0, m_largest = 0, m_endedAt = 0;
    int m_ticks = 0;
};

int differences(const QList<QStringList> &expected, const QList<QStringList> &got, const char *where)
{
    int wrong = 0;
    if (expected.size() != got.size()) {
        std::printf("  %s: %lld rows, the CSV has %lld\n", where, qint64(got.size()), qint64(expected.size()));
        ++wrong;
    }
    for (qsizetype r = 0; r < std::min(expected.size(), got.size()); ++r) {
        for (qsizetype c = 0; c < expected[r].size(); ++c) {
            if (got[r].value(c) == expected[r][c])
                continue;
            if (++wrong <= 5)
                std::printf("  %s row %lld field %lld: \"%s\", the CSV has \"%s\"\n", where, qint64(r + 2),
                            qint64(c + 1), qPrintable(got[r].value(c)), qPrintable(expected[r][c]));
        }
    }
    return wrong;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_import_window BOOK.xlsx SOURCE.csv\n");
        return 2;
    }
    const QString book = QString::fromLocal8Bit(argv[1]);
    QList<QStringList> csv = readCsv(QString::fromLocal8Bit(argv[2]));
    if (csv.size() < 2) {
        std::fprintf(stderr, "the CSV holds no students\n");
        return 2;
    }
    csv.removeFirst(); // the headings
    TestFolder folder;
    if (!folder.createDatabase() || !BukaData::OpenDatabaseFile()) {
        std::fprintf(stderr, "could not make a database\n");
        return 1;
    }
    ScriptedDialogs &dialogs = ScriptedDialogs::install();

    Frmimport form;
    form.show();
    GapMeter meter;
    QElapsedTimer t;
    meter.start();
    t.start();
    const bool read = form.readWorkbook(book);
    const double readMs = double(t.nsecsElapsed()) / 1e6;
    const double readGap = meter.stopMs();
    std::printf("read %s: %lld rows in %.0f ms; largest gap between 10 ms ticks %.1f ms, ending at %.0f ms (%d "
                "ticks)\n",
                read ? "done" : "FAILED", qint64(form.rows()->count()), readMs, readGap, meter.endedAtMs(),
                meter.ticks());
    if (!read) {
        std::printf("  %s\n", qPrintable(dialogs.messageTexts().value(0)));
        return 1;
    }
    QList<QStringList> listed;
    for (int r = 0; r < form.rows()->count(); ++r) {
        QStringList row;
        for (int c = 0; c < form.rows()->columnCount(); ++c)
            row << form.rows()->text(r, c);
        listed << row;
    }
    const int listWrong = differences(csv, listed, "list");
    std::printf("  list against the CSV, field by field: %d differences\n", listWrong);

    meter.start();
    t.restart();
    form.findChild<QPushButton *>(QStringLiteral("cmdImportToAccess"))->click();
    const double storeMs = double(t.nsecsElapsed()) / 1e6;
    const double storeGap = meter.stopMs();
    std::printf("store: %.0f ms; largest gap between 10 ms ticks %.1f ms, ending at %.0f ms (%d ticks); said \"%s\"\n",
                storeMs, storeGap, meter.endedAtMs(), meter.ticks(),
                qPrintable(dialogs.messageTexts().value(0).replace(QLatin1String("\r\n"), " / ")));

    // Stored as the import stores: "'" becomes "`"; column A only numbers the rows.
    QList<QStringList> cleaned;
    for (QStringList row : std::as_const(csv)) {
        row.removeFirst();
        for (QString &v : row)
            v.replace(QLatin1Char('\''), QLatin1Char('`'));
        cleaned << row;
    }
    QList<QStringList> stored;
    {
        const QString sep = QStringLiteral("\x1f");
        const QString all = folder.queryRaw(
            QStringLiteral("select group_concat(nis || char(31) || nisn || char(31) || nama || char(31) "
                           "|| ttl || char(31) || agama || char(31) || kelamin || char(31) || alamat "
                           "|| char(31) || kelas || char(31) || data1 || char(31) || kelas2, char(30)) "
                           "from (select * from tblanggota order by id)"));
        for (const QString &line : all.split(QChar(0x1e)))
            stored << line.split(sep);
    }
    const int storedWrong = differences(cleaned, stored, "database");
    std::printf("  database against the CSV, field by field: %d differences\n", storedWrong);
    BukaData::closeDatabase();
    return listWrong + storedWrong == 0 ? 0 : 1;
}
