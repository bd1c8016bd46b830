#include "FileSizeLimit.h"
#include "ForkedCost.h"
#include "LoadedWindows.h"
#include "StudentFixture.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "data/Connection.h"
#include "data/SafeReplace.h"
#include "platform/SystemReason.h"
#include "students/AlphaImgCtl.h"
#include "students/Frmcari.h"
#include "students/SheetReader.h"
#include "students/StudentStore.h"
#include "students/frmAggota.h"

#include <QAccessible>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <atomic>
#include <semaphore>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>

namespace {
QString shownColumn(int c)
{
    Frmcari *f = Frmcari::instance();
    QStringList out;
    for (int r = 0; r < f->rows()->count(); ++r)
        out << f->rows()->text(r, c);
    return out.join(QLatin1Char(','));
}

template <typename T> T *child(const char *name)
{
    return Frmcari::instance()->findChild<T *>(QLatin1String(name));
}

void clickButton(const char *name)
{
    child<QPushButton>(name)->click();
}

void pickClass(const QString &kelas)
{
    auto *combo = child<QComboBox>("cmbkelas");
    const int i = combo->findText(kelas);
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

void select(int row)
{
    auto *lv1 = child<QTreeView>("lv1");
    lv1->setCurrentIndex(lv1->model()->index(row, 0));
}

void unselect()
{
    child<QTreeView>("lv1")->selectionModel()->clear();
}

// `count` students of the fixture's own shape, stored in one statement: NIS with a leading zero.
QString studentsSql(int count)
{
    return QStringLiteral(
               "insert into tblanggota (NIS,nisn,nama,ttl,agama,kelamin,alamat,kelas,data1,kelas2,status) "
               "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
               "select '0' || (4100000000 + i), '00' || (9000000 + i), 'Siswa ' || i || ' Putri O''Neil', "
               "'Bandung, ' || (i % 28 + 1) || ' Januari 2008', 'Islam', 'L', 'Jl. Merdeka No. ' || i, 'X IPA', "
               "'', 'X-' || (i % 3 + 1), '0' from n;")
        .arg(count);
}

// Every row of the list as the export writes it: the captions, then each row's texts.
QList<QStringList> listedSheet()
{
    const StudentListModel *rows = Frmcari::instance()->rows();
    QList<QStringList> sheet;
    QStringList captions;
    for (int c = 0; c < rows->columnCount(); ++c)
        captions << rows->caption(c);
    sheet << captions;
    for (int r = 0; r < rows->count(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows->columnCount(); ++c)
            cells << rows->text(r, c);
        sheet << cells;
    }
    return sheet;
}

// The workbook at `path` as read from disk by the import's reader: its rows' cells, or why not.
QList<QStringList> sheetOnDisk(const QString &path, QString *why)
{
    const Result<QList<SheetReader::Row>> read = SheetReader::readFirstSheet(path, 11);
    QList<QStringList> cells;
    if (!read) {
        *why = read.message();
        return cells;
    }
    for (const SheetReader::Row &row : *read)
        cells << row.cells;
    return cells;
}

// Holds the export's thread where the workbook, proved whole, is being written beside the
// file it replaces (the program's own write, before the replacing), until opened. The
// window's own thread is never held: there is no one else to open it.
class ExportHold
{
public:
    ExportHold()
    {
        SafeReplace::setWriteCall([this](int fd, const char *data, qint64 size) -> qint64 {
            if (QThread::currentThread() != QCoreApplication::instance()->thread() && !m_passed.exchange(true)) {
                m_held = true;
                m_open.acquire();
            }
            return ::write(fd, data, size_t(size));
        });
    }
    ~ExportHold()
    {
        open();
        SafeReplace::setWriteCall({});
    }
    // True once the export waits here.
    [[nodiscard]] bool holding()
    {
        return testmain::waitFor([this] { return m_held.load(); });
    }
    void open()
    {
        if (!m_opened)
            m_open.release();
        m_opened = true;
    }

private:
    std::binary_semaphore m_open{0};
    std::atomic<bool> m_passed{false}, m_held{false};
    bool m_opened = false;
};

// Waits until the export under way has ended and told its result: "Tutup" reads so again.
[[nodiscard]] bool exportDone()
{
    return testmain::waitFor([] { return child<QPushButton>("Cmdtutup")->text() == QLatin1String("Tutup"); });
}

// The entries of a zip file, each as "<length>\n<bytes>" in the order asked.
QList<QByteArray> zipEntries(const QString &zip, const QStringList &names)
{
    // Read with Python's zip reader: an unzipper of its own in this process would
    // share minizip's symbol names with the workbook writer. The system's Python, not a
    // version manager's shim found first on the path (whose scripts take several times
    // longer to start than Python itself).
    QString program =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    if (program.isEmpty())
        program = QStringLiteral("python3");
    QProcess python;
    python.start(program, QStringList{QStringLiteral("-c"),
                                      QStringLiteral("import sys, zipfile\n"
                                                     "z = zipfile.ZipFile(sys.argv[1])\n"
                                                     "for name in sys.argv[2:]:\n"
                                                     "    d = z.read(name)\n"
                                                     "    sys.stdout.buffer.write(b'%d\\n' % len(d) + d)\n"),
                                      zip} +
                              names);
    python.waitForFinished(-1); // ctest's limit catches a hang
    const QByteArray out = python.readAllStandardOutput();
    QList<QByteArray> entries;
    for (qsizetype at = 0; at < out.size();) {
        const qsizetype newline = out.indexOf('\n', at);
        if (newline < 0)
            break;
        const qsizetype length = out.mid(at, newline - at).toLongLong();
        entries.append(out.mid(newline + 1, length));
        at = newline + 1 + length;
    }
    return entries;
}

// Cell texts of Sheet1, as "A1=text" in sheet order; only shared strings are accepted.
QStringList sheetCells(const QString &zip, bool *onlyStrings)
{
    const QList<QByteArray> entries =
        zipEntries(zip, {QStringLiteral("xl/sharedStrings.xml"), QStringLiteral("xl/worksheets/sheet1.xml")});
    if (entries.size() != 2)
        return {};
    QStringList shared;
    QXmlStreamReader ss(entries[0]);
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            shared << ss.readElementText();
    QStringList cells;
    *onlyStrings = true;
    QXmlStreamReader sheet(entries[1]);
    QString ref, type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        if (sheet.name() == QLatin1String("c")) {
            ref = sheet.attributes().value(QLatin1String("r")).toString();
            type = sheet.attributes().value(QLatin1String("t")).toString();
            if (type != QLatin1String("s"))
                *onlyStrings = false;
        } else if (sheet.name() == QLatin1String("v")) {
            cells << ref + QLatin1Char('=') + shared.value(sheet.readElementText().toInt());
        }
    }
    return cells;
}

// Focus events a screen reader would be sent: the object, and the name of
// what the event is about (the list's row cell, or the object itself).
struct HeardFocus
{
    QObject *object;
    QString name;
};

QList<HeardFocus> &searchHeardFocus()
{
    static QList<HeardFocus> heard;
    return heard;
}

void listenForFocus(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::Focus)
        return;
    QAccessibleInterface *about = event->accessibleInterface();
    searchHeardFocus().append({event->object(), about ? about->text(QAccessible::Name) : QString()});
}
} // namespace

class tst_Frmcari : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        if (isLoaded<Frmcari>()) {
            QVERIFY(exportDone());
            Frmcari::instance()->close();
        }
        StudentFixture::closeEntryForm();
    }

    void listsInNisOrderAndFilters()
    {
        StudentFixture fx(QStringLiteral("insert into t_kelas (kelas) values ('X-2'),('X-1'),('XII');"
                                         "update templete set Label5='NIS SISWA', Label6='NISN', Label7='NAMA',"
                                         " Label8='TTL';"));
        QVERIFY(fx.ok);
        fx.addStudent(QStringLiteral("0300"), QStringLiteral("Citra"));
        fx.addStudent(QStringLiteral("0100"), QStringLiteral("Adi"), QStringLiteral("0"), QStringLiteral("X-2"));
        fx.addStudent(QStringLiteral("0200"), QStringLiteral("O'Brien Budi"));
        // A student with nothing in the searched columns but the NIS kept empty too.
        fx.folder.execRaw(QStringLiteral("insert into tblanggota (kelas2) values ('X-1')"));

        Frmcari::showForm();
        QCOMPARE(shownColumn(1), QStringLiteral(",0100,0200,0300"));
        QCOMPARE(shownColumn(0), QStringLiteral("1,2,3,4"));
        QCOMPARE(child<QLabel>("Label1")->text(), QStringLiteral("4"));
        QCOMPARE(child<QLabel>("Label2")->text(),
                 QStringLiteral(" Kata Kunci : NIS SISWA atau NISN atau NAMA atau TTL"));
        QCOMPARE(Frmcari::instance()->rows()->caption(1), QStringLiteral("NIS SISWA"));
        auto *combo = child<QComboBox>("cmbkelas");
        QCOMPARE(combo->currentText(), QStringLiteral("Semua Kelas"));
        QCOMPARE(combo->count(), 4);

        pickClass(QStringLiteral("X-1")); // row-id order
        QCOMPARE(shownColumn(1), QStringLiteral("0300,0200,"));
        pickClass(QStringLiteral("Semua Kelas"));
        QCOMPARE(shownColumn(1), QStringLiteral("0300,0100,0200,"));
        pickClass(QStringLiteral("XII"));
        QCOMPARE(shownColumn(1), QString());
        QCOMPARE(child<QLabel>("Label1")->text(), QStringLiteral("0"));
        QCOMPARE(fx.dialogs->messages().last().text, QStringLiteral("Tidak ditemukan data untuk kelas tersebut"));
        QCOMPARE(fx.dialogs->messages().last().title, QStringLiteral("Velmora"));

        // Typing searches every class; a quote is an ordinary character, % is no wildcard.
        fx.dialogs->clear();
        auto *text1 = child<QLineEdit>("Text1");
        text1->setText(QStringLiteral("o'b"));
        QCOMPARE(shownColumn(3), QStringLiteral("O'Brien Budi"));
        text1->setText(QStringLiteral("%"));
        QCOMPARE(shownColumn(1), QString());
        QVERIFY(fx.dialogs->messages().isEmpty());

        // Cari within a class, and its no-row message.
        text1->setText(QStringLiteral("i"));
        pickClass(QStringLiteral("X-2"));
        clickButton("Command1");
        QCOMPARE(shownColumn(1), QStringLiteral("0100"));
        text1->setText(QStringLiteral("zzz"));
        clickButton("Command1");
        QCOMPARE(fx.dialogs->messages().last().text, QStringLiteral("Data yang anda cai tidak ditemukan"));

        // Enter: the exact NIS only.
        text1->setText(QStringLiteral("020"));
        QTest::keyClick(text1, Qt::Key_Return);
        QCOMPARE(shownColumn(1), QString());
        QCOMPARE(fx.dialogs->messages().last().text, QStringLiteral("Data yang anda cai tidak ditemukan"));
        text1->setText(QStringLiteral("0200"));
        QTest::keyClick(text1, Qt::Key_Return);
        QCOMPARE(shownColumn(1), QStringLiteral("0200"));

        // Refrash keeps the student with empty searched columns, in NIS order.
        clickButton("cmdbersih");
        QCOMPARE(shownColumn(1), QStringLiteral(",0100,0200,0300"));
        QCOMPARE(text1->text(), QString());

        // One instance.
        Frmcari *first = Frmcari::instance();
        Frmcari::showForm();
        QCOMPARE(Frmcari::instance(), first);
    }

    // The list opens in the order "order by nis" gives, whichever way the
    // window works it out: from the texts it holds or by asking SQLite.
    void listsInTheStatementsNisOrder_data()
    {
        QTest::addColumn<QString>("values");
        QTest::newRow("stored in NIS order") << "('01','a'),('02','b'),('03','c')";
        QTest::newRow("shuffled") << "('03','c'),('01','a'),('10','d'),('02','b'),('100','e'),('1','f')";
        QTest::newRow("bytes, not letters") << "('a','a'),('Z','b'),('É','c'),('e','d'),('','e')";
        QTest::newRow("equal NIS") << "('02','a'),('01','b'),('02','c'),('01','d'),('02','e')";
        QTest::newRow("empty NIS") << "('02','a'),(NULL,'b'),('01','c'),(NULL,'d')";
        QTest::newRow("number and blob NIS") << "('02','a'),(5,'b'),(x'3031','c'),('10','d')";
        QTest::newRow("broken UTF-8") << "('02','a'),(cast(x'ff30' as text),'b'),('0','c')";
    }

    void listsInTheStatementsNisOrder()
    {
        QFETCH(QString, values);
        StudentFixture fx(QStringLiteral("insert into tblanggota (NIS,nama) values ") + values);
        QVERIFY(fx.ok);
        Frmcari::showForm();
        const QString expected = fx.folder.queryRaw(
            QStringLiteral("select group_concat(nama) from (select nama from tblanggota order by nis)"));
        QCOMPARE(shownColumn(3), expected);
        QStringList numbers;
        for (int i = 1; i <= Frmcari::instance()->rows()->count(); ++i)
            numbers << QString::number(i);
        QCOMPARE(Frmcari::instance()->rows()->count(),
                 fx.folder.queryRaw(QStringLiteral("select count(*) from tblanggota")).toInt());
        QCOMPARE(shownColumn(0), numbers.join(QLatin1Char(',')));
    }

    void deleteKeepsNumbersAndReportsFailure()
    {
        StudentFixture fx;
        QVERIFY(fx.ok);
        fx.addStudent(QStringLiteral("1"), QStringLiteral("A"));
        fx.addStudent(QStringLiteral("2"), QStringLiteral("B"));
        fx.addStudent(QStringLiteral("3"), QStringLiteral("C"));
        QVERIFY(fx.writePhoto(QStringLiteral("2.jpg"), Qt::blue));
        Frmcari::showForm();

        unselect(); // the filled list selected its first row
        clickButton("PushButton2");
        QCOMPARE(fx.dialogs->messages().last().text, QStringLiteral("Pilih Record yang akan di hapus"));
        select(1);
        fx.dialogs->messageAnswers << MsgResult::No;
        clickButton("PushButton2");
        QCOMPARE(fx.count(), QStringLiteral("3"));

        fx.dialogs->messageAnswers << MsgResult::Yes;
        clickButton("PushButton2");
        QCOMPARE(fx.dialogs->messages().at(fx.dialogs->messages().size() - 2).text,
                 QStringLiteral("Apakah Anda Yakin Menghapus 2"));
        QCOMPARE(fx.dialogs->messages().last().text, QStringLiteral("Telah dihapus"));
        QCOMPARE(shownColumn(0), QStringLiteral("1,3"));
        QCOMPARE(shownColumn(1), QStringLiteral("1,3"));
        QCOMPARE(child<QLabel>("Label1")->text(), QStringLiteral("2"));
        QCOMPARE(fx.count(), QStringLiteral("2"));
        QVERIFY(!QFile::exists(fx.folder.file(QStringLiteral("photos/2.jpg"))));

        // A delete the database refuses keeps the row and the photo and says so.
        QVERIFY(fx.writePhoto(QStringLiteral("1.jpg"), Qt::green));
        QVERIFY(fx.folder.execRaw(QStringLiteral("create trigger nodelete before delete on tblanggota "
                                                 "begin select raise(abort, 'locked'); end;")));
        select(0);
        fx.dialogs->messageAnswers << MsgResult::Yes;
        clickButton("PushButton2");
        QVERIFY(fx.dialogs->messages().last().text != QStringLiteral("Telah dihapus"));
        QVERIFY(fx.dialogs->messages().last().icon != MsgIcon::Information);
        QVERIFY(fx.dialogs->messages().last().text.contains(QLatin1String("locked")));
        QCOMPARE(shownColumn(1), QStringLiteral("1,3"));
        QCOMPARE(child<QLabel>("Label1")->text(), QStringLiteral("2"));
        QCOMPARE(fx.count(), QStringLiteral("2"));
        QVERIFY(QFile::exists(fx.folder.file(QStringLiteral("photos/1.jpg"))));
    }

    void ubahFillsTheEntryForm()
    {
        StudentFixture fx;
        QVERIFY(fx.ok);
        fx.addStudent(QStringLiteral("0042"), QStringLiteral("Dewi"));
        Frmcari::showForm();
        unselect();
        clickButton("PushButton1"); // nothing selected: nothing happens
        QVERIFY(!frmAggota::isLoaded());

        select(0);
        clickButton("PushButton1");
        QVERIFY(frmAggota::isLoaded());
        frmAggota *form = frmAggota::instance();
        QCOMPARE(form->TextNis()->text(), QStringLiteral("0042"));
        QVERIFY(!form->TextNis()->isEnabled());
        QCOMPARE(form->field(3)->text(), QStringLiteral("Dewi"));
        QCOMPARE(form->combo1()->currentText(), QStringLiteral("X-1"));
        QVERIFY(form->isVisible());
        // No photo file: the placeholder is shown.
        QVERIFY(form->image1()->isPlaceholder());
        QVERIFY(StudentFixture::looksLike(form->image1()->picture(), StudentFixture::placeholderColor));

        // A double-click opens the student under it, with its photo.
        fx.addStudent(QStringLiteral("0043"), QStringLiteral("Eko"), QStringLiteral("0"), QStringLiteral("X-2"));
        QVERIFY(fx.writePhoto(QStringLiteral("0043.jpg"), Qt::blue));
        clickButton("cmdbersih");
        auto *lv1 = child<QTreeView>("lv1");
        const QModelIndex second = lv1->model()->index(1, 0);
        select(1);
        emit lv1->doubleClicked(second);
        QVERIFY(workDone()); // the photo, read on a worker thread
        QCOMPARE(form->TextNis()->text(), QStringLiteral("0043"));
        QCOMPARE(form->combo1()->currentText(), QStringLiteral("X-2"));
        QVERIFY(!form->image1()->isPlaceholder());
        QVERIFY(StudentFixture::looksLike(form->image1()->picture(), Qt::blue));
    }

    // Values with quotes reach the database as values, in every statement of the window.
    void quotesAreValuesEverywhere()
    {
        StudentFixture fx(QStringLiteral("insert into t_kelas (kelas) values ('X''A');"
                                         "insert into tblanggota (NIS,nama,kelas2) values ('1''1','Ani','X''A'),"
                                         " ('2','D''Arc','X''A'), ('3','Citra','X-1');"));
        QVERIFY(fx.ok);
        Frmcari::showForm();

        pickClass(QStringLiteral("X'A"));
        QCOMPARE(shownColumn(1), QStringLiteral("1'1,2"));
        auto *text1 = child<QLineEdit>("Text1");
        text1->setText(QStringLiteral("d'a"));
        clickButton("Command1");
        QCOMPARE(shownColumn(1), QStringLiteral("2"));
        text1->setText(QStringLiteral("1'1"));
        QTest::keyClick(text1, Qt::Key_Return);
        QCOMPARE(shownColumn(1), QStringLiteral("1'1"));
        QVERIFY(fx.dialogs->messages().isEmpty());

        select(0);
        fx.dialogs->messageAnswers << MsgResult::Yes;
        clickButton("PushButton2");
        QCOMPARE(fx.dialogs->messages().last().text, QStringLiteral("Telah dihapus"));
        QCOMPARE(fx.count(QStringLiteral("nis = '1''1'")), QStringLiteral("0"));
        QCOMPARE(fx.count(), QStringLiteral("2"));
    }

    // Typing filters the students read before; it must list what the keyword
    // statement lists: the same rows in the table's row-id order, with A-Z and
    // a-z alike and nothing else folded, NULL columns as empty.
    void keywordSearchMatchesTheStatement_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::newRow("empty keeps everyone") << QString();
        QTest::newRow("ascii case") << QStringLiteral("SiTi");
        QTest::newRow("accent is not folded") << QStringLiteral("É");
        QTest::newRow("accent exact") << QStringLiteral("é");
        QTest::newRow("beyond the BMP") << QStringLiteral("😀");
        QTest::newRow("wildcard is literal") << QStringLiteral("5%");
        QTest::newRow("underscore is literal") << QStringLiteral("a_b");
        QTest::newRow("agama is searched") << QStringLiteral("hindu");
        QTest::newRow("alamat is not") << QStringLiteral("mawar");
        QTest::newRow("no match across columns") << QStringLiteral("0042N");
    }

    void keywordSearchMatchesTheStatement()
    {
        QFETCH(QString, keyword);
        StudentFixture fx(QStringLiteral("insert into tblanggota (NIS,nisn,nama,ttl,agama,alamat,kelas2) values"
                                         " ('0300','N1','Siti élève','Kota','Islam','Jl. Mawar','X-1'),"
                                         " ('0042','N0042','Budi','Kota 5%','Hindu','Jl. Mawar','X-2'),"
                                         " ('0100',NULL,'a_b 😀 ok',NULL,NULL,NULL,'X-1'),"
                                         " (NULL,NULL,NULL,NULL,NULL,'Jl. Mawar','X-1'),"
                                         " ('0200','N2','ÉMILE axb','Kota','Kristen','Jl. Melati','X-2');"));
        QVERIFY(fx.ok);
        Frmcari::showForm();
        child<QLineEdit>("Text1")->setText(QStringLiteral("?"));
        child<QLineEdit>("Text1")->setText(keyword);

        QString pattern = keyword;
        pattern.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        pattern.replace(QLatin1String("%"), QLatin1String("\\%"));
        pattern.replace(QLatin1String("_"), QLatin1String("\\_"));
        pattern.replace(QLatin1String("'"), QLatin1String("''"));
        const QString like = QStringLiteral(" like '%") + pattern + QStringLiteral("%' escape '\\'");
        QString where;
        for (const char *c : {"nis", "nisn", "nama", "ttl", "agama"})
            where += (where.isEmpty() ? QString() : QStringLiteral(" or ")) +
                     QStringLiteral("ifnull(%1,'')").arg(QLatin1String(c)) + like;
        const QString expected =
            fx.folder.queryRaw(QStringLiteral("select ifnull(group_concat(ifnull(nis,''), ','), '') from "
                                              "(select nis from tblanggota where ") +
                               where + QStringLiteral(" order by id)"));
        QCOMPARE(shownColumn(1), expected);
        QCOMPARE(child<QLabel>("Label1")->text(), QString::number(Frmcari::instance()->rows()->count()));
    }

    // The students searched as typed follow the table: a change made through
    // the program, by another program or a database put in place since shows.
    void keywordSearchSeesChanges()
    {
        StudentFixture fx;
        QVERIFY(fx.ok);
        fx.addStudent(QStringLiteral("1"), QStringLiteral("Ani"));
        Frmcari::showForm();
        auto *text1 = child<QLineEdit>("Text1");
        text1->setText(QStringLiteral("an"));
        QCOMPARE(shownColumn(3), QStringLiteral("Ani"));

        // Through the program's own connection.
        Student student;
        student.setValue(QStringLiteral("NIS"), QStringLiteral("2"));
        student.setValue(QStringLiteral("nama"), QStringLiteral("Anton"));
        QVERIFY(StudentStore().insert(student).done());
        text1->setText(QStringLiteral("a"));
        QCOMPARE(shownColumn(3), QStringLiteral("Ani,Anton"));
        QVERIFY(BukaData::db().execute(QStringLiteral("update tblanggota set nama = 'Bani' where nis = '1'")));
        text1->setText(QStringLiteral("an"));
        QCOMPARE(shownColumn(3), QStringLiteral("Bani,Anton"));

        // By another connection.
        QVERIFY(fx.folder.execRaw(QStringLiteral("delete from tblanggota where nis = '2'")));
        text1->setText(QStringLiteral("a"));
        QCOMPARE(shownColumn(3), QStringLiteral("Bani"));

        // A database put in place of the open one.
        BukaData::closeDatabase();
        QVERIFY(fx.folder.execRaw(QStringLiteral("update tblanggota set nama = 'Ana' where nis = '1'")));
        QVERIFY(BukaData::OpenDatabaseFile());
        text1->setText(QStringLiteral("an"));
        QCOMPARE(shownColumn(3), QStringLiteral("Ana"));
    }

    // No program opens the saved workbook: the clerk is told in Indonesian where it is.
    void exportWithNoProgramToOpenItSaysWhereItIs()
    {
        StudentFixture fx;
        QVERIFY(fx.ok);
        fx.addStudent(QStringLiteral("007"), QStringLiteral("Eka"));
        const QString target = fx.folder.file(QStringLiteral("out.xlsx"));
        Frmcari::showForm();
        fx.dialogs->shellSucceeds = false;
        fx.dialogs->fileAnswers << target;
        clickButton("Export");
        QVERIFY(exportDone());
        QCOMPARE(fx.dialogs->messages().size(), 2);
        QCOMPARE(fx.dialogs->messages().first().text, QStringLiteral("Export Completed"));
        QCOMPARE(fx.dialogs->messages().last().text,
                 QStringLiteral("File Excel sudah disimpan sebagai %1, tetapi tidak ada program untuk membukanya. "
                                "Buka file itu dengan program lembar kerja.")
                     .arg(QDir::toNativeSeparators(target)));
        QVERIFY(QFileInfo(target).isFile());
    }

    void exportWritesStringsWithLeadingZeros()
    {
        StudentFixture fx;
        QVERIFY(fx.ok);
        fx.addStudent(QStringLiteral("007"), QStringLiteral("Eka"));
        fx.addStudent(QStringLiteral("010"), QStringLiteral("Fajar"));
        const QString target = fx.folder.file(QStringLiteral("out"));
        Frmcari::showForm();

        fx.dialogs->fileAnswers << QString();
        clickButton("Export");
        QCOMPARE(fx.dialogs->asked.first().file.fileName,
                 QStringLiteral("Export Data ") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
        QCOMPARE(fx.dialogs->messages().last().text, QStringLiteral("you cancelled the dialog box"));

        fx.dialogs->fileAnswers << target;
        clickButton("Export");
        QVERIFY(exportDone());
        QCOMPARE(fx.dialogs->messages().last().text, QStringLiteral("Export Completed"));
        QCOMPARE(fx.dialogs->shellRequests().last().file, target + QStringLiteral(".xlsx"));
        bool onlyStrings = false;
        const QStringList cells = sheetCells(target + QStringLiteral(".xlsx"), &onlyStrings);
        QVERIFY(onlyStrings);
        QCOMPARE(cells.mid(0, 11),
                 (QStringList{"A1=NO", "B1=NIS", "C1=NISN", "D1=Nama", "E1=TTL", "F1=Agama", "G1=Jenis Kelamin",
                              "H1=Alamat", "I1=Kelas", "J1=Keterangan", "K1=KELAS"}));
        QVERIFY(cells.contains(QStringLiteral("A2=1")));
        QVERIFY(cells.contains(QStringLiteral("B2=007")));
        QVERIFY(cells.contains(QStringLiteral("D3=Fajar")));
        QVERIFY(cells.contains(QStringLiteral("K3=X-1")));

        // Nothing listed: nothing to export.
        child<QLineEdit>("Text1")->setText(QStringLiteral("nobody"));
        clickButton("Export");
        QCOMPARE(fx.dialogs->messages().last().text, QStringLiteral("No data to export"));
        QCOMPARE(fx.dialogs->messages().last().title, QStringLiteral("Data Siswa"));
    }
    // Export of 1,000 students over an earlier export ("Ya" to replace it, as the save dialog
    // asks), the program held to a file-size limit (`prlimit --fsize=20000`) that cuts the
    // writing library's scratch files in the temporary folder while its zip still fits: the
    // clerk reads why, with the file named, never "Export Completed", and the earlier workbook
    // stays byte for byte.
    void anExportCutShortByAFileSizeLimitKeepsTheEarlierWorkbook()
    {
        StudentFixture fx(QStringLiteral(
            "insert into tblanggota (NIS,nisn,nama,ttl,agama,kelamin,alamat,kelas,data1,kelas2,status) "
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
            "select '0' || (4100000000 + i), '00' || (9000000 + i), 'Siswa ' || i || ' Putri Lestari', "
            "'Bandung, ' || (i % 28 + 1) || ' Januari 2008', 'Islam', 'L', 'Jl. Merdeka No. ' || i, 'X IPA', "
            "'', 'X-1', '0' from n;"));
        QVERIFY(fx.ok);
        const QString target = fx.folder.file(QStringLiteral("Export Data 01082024.xlsx"));
        const QByteArray earlier("the workbook of an earlier export");
        TestFiles::write(target, earlier);
        const auto names = [&fx] {
            return QDir(fx.folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        const QStringList namesBefore = names();

        const ForkedCost::Cost exported = ForkedCost::runSaying([&] {
            if (!holdFileSizeTo(20000))
                return QByteArray("no limit set");
            Frmcari::showForm();
            if (Frmcari::instance()->rows()->count() != 1000)
                return QByteArray("not 1000 students listed");
            fx.dialogs->fileAnswers << target;
            clickButton("Export");
            if (!exportDone())
                return QByteArray("the export did not end");
            return fx.dialogs->messageTexts().join(QStringLiteral("\n--\n")).toUtf8();
        });
        QVERIFY2(exported.ran, exported.ending().constData());
        const QString said = QString::fromUtf8(exported.said);
        qInfo("%s", qPrintable(said));
        QVERIFY2(!said.contains(QLatin1String("Export Completed")),
                 qPrintable(QStringLiteral("%1\nthe file is now %2 bytes").arg(said).arg(QFileInfo(target).size())));
        QVERIFY2(said.startsWith(QStringLiteral("Export gagal, file Excel tidak disimpan:\n") +
                                 SystemReason::causeText(SystemReason::Cause::TooLarge)),
                 qPrintable(said));
        QVERIFY2(said.contains(QDir::toNativeSeparators(target)), qPrintable(said));
        QVERIFY2(!said.contains(QLatin1String("\n--\n")), qPrintable(said)); // one box, and nothing opened after it
        QCOMPARE(TestFiles::read(target), earlier);
        QCOMPARE(names(), namesBefore);
    }

    // 20,000 students exported: the window answers all the while (a timer of its thread ticks
    // every millisecond, and the progress it shows moves on by small steps between two ticks),
    // and the workbook read back from disk holds every row as listed when Export was pressed.
    void theWindowAnswersWhileItExports()
    {
        StudentFixture fx(studentsSql(20000));
        QVERIFY(fx.ok);
        const QString target = fx.folder.file(QStringLiteral("Export Data 16122026.xlsx"));
        Frmcari::showForm();
        QVERIFY(testmain::waitForWindowExposed(Frmcari::instance()));
        QCOMPARE(Frmcari::instance()->rows()->count(), 20000);
        const QList<QStringList> listed = listedSheet();
        auto *bar = child<QProgressBar>("ProgressBar1");

        // Each tick while the export has told nothing yet: how far the bar stood, and the most it
        // moved on since the tick before (in rows written and read back).
        int ticks = 0, shown = 0, largestStep = 0, maximum = 0;
        QSet<int> values;
        qint64 longestMs = 0;
        QElapsedTimer since;
        QTimer probe;
        probe.setInterval(1);
        probe.setTimerType(Qt::PreciseTimer);
        connect(&probe, &QTimer::timeout, [&] {
            if (!fx.dialogs->messages().isEmpty())
                return;
            ++ticks;
            longestMs = std::max(longestMs, since.restart());
            if (!bar || !bar->isVisible())
                return;
            largestStep = std::max(largestStep, bar->value() - shown);
            shown = bar->value();
            maximum = bar->maximum();
            values.insert(shown);
        });
        fx.dialogs->fileAnswers << target;
        since.start();
        probe.start();
        clickButton("Export");
        QVERIFY(exportDone());
        probe.stop();
        largestStep = std::max(largestStep, maximum - shown); // the last stretch, up to its end
        qInfo("%d ticks during the export; the bar showed %lld values of %d; the most it moved between two ticks "
              "%d (%.1f%%); longest stretch without a tick %lld ms",
              ticks, qint64(values.size()), maximum, largestStep, maximum ? 100.0 * largestStep / maximum : 0.0,
              longestMs);
        QVERIFY2(ticks >= 10, qPrintable(QStringLiteral("%1 ticks while the export ran").arg(ticks)));
        QVERIFY2(values.size() >= 3, qPrintable(QStringLiteral("the bar showed %1 values").arg(values.size())));
        QVERIFY2(maximum > 0 && largestStep <= maximum / 2,
                 qPrintable(QStringLiteral("%1 of %2 between two ticks").arg(largestStep).arg(maximum)));
        QVERIFY(!bar->isVisible());

        QCOMPARE(fx.dialogs->messageTexts(), QStringList{"Export Completed"});
        QCOMPARE(fx.dialogs->shellRequests().last().file, target);
        QString why;
        const QList<QStringList> written = sheetOnDisk(target, &why);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(written.size(), 20001);
        QCOMPARE(written, listed);
    }

    // What the clerk can do while an export runs, held where its workbook, proved whole, is
    // written beside the file it replaces.
    void whileAnExportRuns_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("Batal keeps the earlier workbook") << "Batal";
        QTest::newRow("closing waits for it, then closes") << "close";
        QTest::newRow("a second Export starts nothing") << "Export";
        QTest::newRow("the list changed meanwhile is not written") << "search";
    }

    void whileAnExportRuns()
    {
        QFETCH(QString, meanwhile);
        StudentFixture fx(studentsSql(30));
        QVERIFY(fx.ok);
        const QString target = fx.folder.file(QStringLiteral("Export Data 16122026.xlsx"));
        const QByteArray earlier("the workbook of an earlier export");
        TestFiles::write(target, earlier);
        const auto names = [&fx] {
            return QDir(fx.folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        const QStringList namesBefore = names();
        Frmcari::showForm();
        const QPointer<Frmcari> form = Frmcari::instance();
        const QList<QStringList> listed = listedSheet();
        const auto saveDialogs = [&fx] {
            return std::count_if(fx.dialogs->asked.cbegin(), fx.dialogs->asked.cend(),
                                 [](const ScriptedDialogs::Asked &a) { return a.kind == QLatin1String("file"); });
        };

        ExportHold hold;
        fx.dialogs->fileAnswers << target;
        clickButton("Export");
        QVERIFY2(fx.dialogs->messages().isEmpty(), qPrintable(fx.dialogs->messageTexts().join(QLatin1Char('\n'))));
        QVERIFY(!child<QPushButton>("Export")->isEnabled());
        QCOMPARE(child<QPushButton>("Cmdtutup")->text(), QStringLiteral("Batal"));
        QVERIFY(child<QProgressBar>("ProgressBar1")->isVisible());
        QVERIFY(hold.holding());

        if (meanwhile == QLatin1String("Batal")) {
            clickButton("Cmdtutup");
        } else if (meanwhile == QLatin1String("close")) {
            form->close();
            QVERIFY(form->isVisible());
            QVERIFY2(child<QLabel>("LabelProgress")->text().endsWith(QLatin1String("; jendela ditutup sesudahnya")),
                     qPrintable(child<QLabel>("LabelProgress")->text()));
        } else if (meanwhile == QLatin1String("Export")) {
            fx.dialogs->fileAnswers << fx.folder.file(QStringLiteral("second.xlsx"));
            QTest::mouseClick(child<QPushButton>("Export"), Qt::LeftButton);
            QCOMPARE(saveDialogs(), 1);
        } else {
            child<QLineEdit>("Text1")->setText(QStringLiteral("Siswa 7 "));
            QCOMPARE(Frmcari::instance()->rows()->count(), 1);
        }
        QCOMPARE(TestFiles::read(target), earlier);
        hold.open();

        if (meanwhile == QLatin1String("close")) {
            ZWAIT_VERIFY(form.isNull());
        } else {
            QVERIFY(exportDone());
            QVERIFY(!child<QProgressBar>("ProgressBar1")->isVisible());
            QVERIFY(child<QPushButton>("Export")->isEnabled());
        }
        if (meanwhile == QLatin1String("Batal")) {
            QVERIFY2(fx.dialogs->messages().isEmpty(), qPrintable(fx.dialogs->messageTexts().join(QLatin1Char('\n'))));
            QCOMPARE(TestFiles::read(target), earlier);
            QCOMPARE(names(), namesBefore);
            return;
        }
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{"Export Completed"});
        QCOMPARE(saveDialogs(), 1);
        QString why;
        QCOMPARE(sheetOnDisk(target, &why), listed);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(names(), namesBefore);
    }

    // Typing in the search box refills the list and makes its first row the
    // current one; a screen reader hears nothing of the list meanwhile, and the
    // keyboard stays in the box. In the list, a row is heard by NIS and name.
    void searchAnnouncesOnlyTheFocus()
    {
        // Qt sends accessibility events only while its bridge to a screen reader is active.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("no accessibility bridge here: runs through tests/platform/accessibility-bus.sh");
        QVERIFY(testmain::waitFor([] { return QAccessible::isActive(); }));
        StudentFixture fx;
        QVERIFY(fx.ok);
        QVERIFY(fx.addStudent(QStringLiteral("2024001"), QStringLiteral("Budi Santoso")));
        QVERIFY(fx.addStudent(QStringLiteral("2024002"), QStringLiteral("Budiman")));
        QVERIFY(fx.addStudent(QStringLiteral("2024003"), QStringLiteral("Siti")));
        Frmcari::showForm();
        QVERIFY(testmain::waitForWindowActive(Frmcari::instance()));
        auto *text1 = child<QLineEdit>("Text1");
        auto *lv1 = child<QTreeView>("lv1");
        text1->setFocus(Qt::TabFocusReason);
        ZWAIT_COMPARE(QApplication::focusWidget(), text1);

        searchHeardFocus().clear();
        const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(&listenForFocus);
        const auto restore = qScopeGuard([before] { QAccessible::installUpdateHandler(before); });

        QTest::keyClicks(text1, QStringLiteral("Budi"));
        QCOMPARE(shownColumn(1), QStringLiteral("2024001,2024002"));
        QCOMPARE(lv1->currentIndex().row(), 0);
        for (const HeardFocus &heard : std::as_const(searchHeardFocus()))
            QVERIFY2(heard.object == text1, qPrintable(QStringLiteral("heard: ") + heard.name));
        QCOMPARE(QApplication::focusWidget(), text1);

        // In the list, Down: the row is heard by the student's NIS and name.
        searchHeardFocus().clear();
        lv1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(lv1, Qt::Key_Down);
        QCOMPARE(lv1->currentIndex().row(), 1);
        QVERIFY(!searchHeardFocus().isEmpty());
        QCOMPARE(searchHeardFocus().constLast().object, static_cast<QObject *>(lv1));
        QCOMPARE(searchHeardFocus().constLast().name, QStringLiteral("2024002, Budiman"));
    }
};

ZELVANO_TEST_MAIN(tst_Frmcari)
#include "tst_frmcari.moc"
