/*
 * Exercises the Frmkelamin master dialog against a real test database: loading t_kelamin into the
 * lv1 list, saving a typed value, deleting, cancelling an entry and closing. The dialog has two
 * modes, which the tests read from the captions of Cmdtambah and cmdtutup. Those captions are
 * "Tambah/Tutup" while browsing and "Simpan/Batal" while entering. In browse mode the first button
 * starts an entry, and in entry mode it saves. KelaminFixture seeds the tables and installs
 * ScriptedDialogs to answer and record message boxes. Closing the dialog is expected to refill
 * combo1 of the frmAggota form from t_kelas.
 */
#include "MessageChecks.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "platform/ScriptedDialogs.h"
#include "students/frmAggota.h"
#include "unreferenced/Frmkelamin.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
// A trigger lets a test make one insert fail the way a full disk or a locked file would.
const char *extra = "delete from t_kelamin; insert into t_kelamin (kelamin) values ('P'),('L');"
                    "insert into t_kelas (kelas) values ('XI'),('X'),('XI');"
                    "create trigger refuse before insert on t_kelamin when new.kelamin = 'RUSAK'"
                    " begin select raise(abort, 'refused'); end;";

struct KelaminFixture
{
    TestFolder folder;
    bool ok = false;
    ScriptedDialogs *dialogs = nullptr;
    // ok requires both the seeded database and an open connection; the dialogs are installed
    // either way.
    KelaminFixture()
    {
        ok = folder.createDatabase(QLatin1String(extra)) && BukaData::OpenDatabaseFile();
        dialogs = &ScriptedDialogs::install();
    }
    ~KelaminFixture()
    {
        // A Tutup in a test can show frmAggota. It is closed, and posted deferred deletions are
        // run, so its widgets are gone before the database closes.
        if (frmAggota::isLoaded())
            frmAggota::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BukaData::closeDatabase();
        Dialogs::install(nullptr);
    }
    // All kelamin values joined with '|', for example "P|L" right after seeding.
    QString table() { return folder.queryRaw(QStringLiteral("select group_concat(kelamin, '|') from t_kelamin")); }
};

QStringList rows(const Frmkelamin &dlg)
{
    const auto *lv1 = dlg.findChild<QTreeWidget *>(QStringLiteral("lv1"));
    QStringList out;
    // One entry per top-level item, column 0 only, in display order.
    for (int i = 0; i < lv1->topLevelItemCount(); ++i)
        out << lv1->topLevelItem(i)->text(0);
    return out;
}

QPushButton *button(const Frmkelamin &dlg, const char *name)
{
    return dlg.findChild<QPushButton *>(QLatin1String(name));
}

QLineEdit *text1(const Frmkelamin &dlg)
{
    return dlg.findChild<QLineEdit *>(QStringLiteral("Text1"));
}

QString modeOf(const Frmkelamin &dlg)
{
    // Joins the two captions, for example "Simpan/Batal" in entry mode.
    return button(dlg, "Cmdtambah")->text() + QLatin1Char('/') + button(dlg, "cmdtutup")->text();
}

// Two clicks on the same button: the first enters entry mode, the second saves what Text1 holds.
void enter(Frmkelamin &dlg, const QString &value)
{
    button(dlg, "Cmdtambah")->click(); // Tambah
    text1(dlg)->setText(value);
    button(dlg, "Cmdtambah")->click(); // Simpan
}
} // namespace

class tst_frmkelamin : public QObject
{
    Q_OBJECT
private slots:
    void loadsInRowOrder()
    {
        KelaminFixture fx;
        QVERIFY(fx.ok);
        Frmkelamin dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Master Kelamin"));
        auto *lv1 = dlg.findChild<QTreeWidget *>(QStringLiteral("lv1"));
        QCOMPARE(lv1->headerItem()->text(0), QStringLiteral("Kelamin"));
        QCOMPARE(rows(dlg), (QStringList{"P", "L"}));
        QCOMPARE(modeOf(dlg), QStringLiteral("Tambah/Tutup"));
    }

    void save_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("box");   // last message: text|title|icon
        QTest::addColumn<QString>("table"); // t_kelamin afterwards
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("textAfter");
        const QString dup = QStringLiteral("Jenis Kelamin sudah digunakan, silakan pilih  yang lain|Master Kelamin|48");
        // An empty value is refused before any insert, so the dialog stays in entry mode.
        QTest::newRow("empty") << ""
                               << "Data belum lengkap|Simpan|48"
                               << "P|L"
                               << "Simpan/Batal"
                               << "";
        // "L" already exists; the value stays in Text1 and the dialog stays in entry mode.
        QTest::newRow("duplicate") << "L" << dup << "P|L"
                                   << "Simpan/Batal"
                                   << "L";
        // " L " is saved as a new row, so values are not trimmed and the duplicate check compares
        // the exact text.
        QTest::newRow("blanks are kept") << " L "
                                         << "Data Sudah Tersimpan|Simpan|64"
                                         << "P|L| L "
                                         << "Tambah/Tutup"
                                         << " L ";
        // A quote is stored as part of the value and does not break the insert.
        QTest::newRow("quote is a value") << "L'x"
                                          << "Data Sudah Tersimpan|Simpan|64"
                                          << "P|L|L'x"
                                          << "Tambah/Tutup"
                                          << "L'x";
        // The trigger aborts this insert. Its message "refused" is expected after "Data gagal
        // disimpan: ", and the form stays in entry mode with the value kept.
        QTest::newRow("failed insert") << "RUSAK"
                                       << "Data gagal disimpan: refused|Simpan|16"
                                       << "P|L"
                                       << "Simpan/Batal"
                                       << "RUSAK";
    }
    void save()
    {
        QFETCH(QString, value);
        QFETCH(QString, box);
        QFETCH(QString, table);
        QFETCH(QString, mode);
        QFETCH(QString, textAfter);
        KelaminFixture fx;
        Frmkelamin dlg;
        enter(dlg, value);
        QCOMPARE(fx.dialogs->messages().size(), 1);
        // Only the start of the text is compared, so the text of a failed insert may carry more
        // than the trigger's message.
        QVERIFY2(lastBox(*fx.dialogs).startsWith(box.section(QLatin1Char('|'), 0, 0)),
                 qPrintable(lastBox(*fx.dialogs)));
        // section(-2) keeps the last two fields, title and icon; for "Data gagal disimpan:
        // refused|Simpan|16" that is "Simpan|16".
        QCOMPARE(lastBox(*fx.dialogs).section(QLatin1Char('|'), -2), box.section(QLatin1Char('|'), -2));
        QCOMPARE(fx.table(), table);
        // The list must match the table after every outcome, including the saves that add a row.
        QCOMPARE(rows(dlg).join(QLatin1Char('|')), table);
        QCOMPARE(modeOf(dlg), mode);
        QCOMPARE(text1(dlg)->text(), textAfter);
    }

    void deleteReloadsFromTable()
    {
        KelaminFixture fx;
        Frmkelamin dlg;
        auto *lv1 = dlg.findChild<QTreeWidget *>(QStringLiteral("lv1"));
        lv1->setCurrentItem(lv1->topLevelItem(0)); // "P" selected, "L" typed: "L" goes, "P" stays
        text1(dlg)->setText(QStringLiteral("L"));
        // This Yes is consumed by the Yes/No confirmation checked below.
        fx.dialogs->messageAnswers.enqueue(MsgResult::Yes);
        button(dlg, "CMDHapus")->click();
        const QList<MessageBoxRequest> asked = fx.dialogs->messages();
        // Exactly two messages: the confirmation first, then the result.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].text, QStringLiteral("Apakah Anda Yakin Menghapus?"));
        QCOMPARE(asked[0].title, QStringLiteral("Konfirmasi"));
        QCOMPARE(asked[0].buttons, MsgButtons::YesNo);
        QCOMPARE(asked[0].icon, MsgIcon::None);
        QCOMPARE(lastBox(*fx.dialogs), QStringLiteral("Telah dihapus|Hapus|64"));
        QCOMPARE(fx.table(), QStringLiteral("P"));
        QCOMPARE(rows(dlg), QStringList{"P"});
        QVERIFY(text1(dlg)->text().isEmpty());
    }

    void deleteRefusedOrDeclined()
    {
        KelaminFixture fx;
        Frmkelamin dlg;
        // With nothing selected and Text1 empty, the delete is refused before any confirmation.
        button(dlg, "CMDHapus")->click();
        QCOMPARE(lastBox(*fx.dialogs), QStringLiteral("Pilih Record yang akan di hapus|Hapus|48"));
        button(dlg, "Cmdtambah")->click(); // entry mode stays through a delete
        text1(dlg)->setText(QStringLiteral("P"));
        // A No answer leaves the table as it was; the same delete answered Yes then removes "P".
        fx.dialogs->messageAnswers.enqueue(MsgResult::No);
        button(dlg, "CMDHapus")->click();
        QCOMPARE(fx.table(), QStringLiteral("P|L"));
        fx.dialogs->messageAnswers.enqueue(MsgResult::Yes);
        button(dlg, "CMDHapus")->click();
        QCOMPARE(fx.table(), QStringLiteral("L"));
        QCOMPARE(modeOf(dlg), QStringLiteral("Simpan/Batal"));
    }

    void cancelThenCloseRefillsEntryFormClasses()
    {
        KelaminFixture fx;
        QVERIFY(!frmAggota::isLoaded());
        Frmkelamin dlg;
        dlg.show();
        button(dlg, "Cmdtambah")->click();
        text1(dlg)->setText(QStringLiteral("W"));
        button(dlg, "cmdtutup")->click(); // Batal: stays open, nothing written
        QVERIFY(dlg.isVisible());
        QCOMPARE(modeOf(dlg), QStringLiteral("Tambah/Tutup"));
        // Batal empties Text1 and returns to browsing without closing the dialog or loading
        // frmAggota.
        QVERIFY(text1(dlg)->text().isEmpty());
        QVERIFY(!frmAggota::isLoaded());
        // This class is added after the dialog was built, so seeing it in the combo shows that
        // t_kelas is read at close time.
        fx.folder.execRaw(QStringLiteral("insert into t_kelas (kelas) values ('IX')"));
        button(dlg, "cmdtutup")->click(); // Tutup
        QVERIFY(!dlg.isVisible());
        QVERIFY(frmAggota::isLoaded());
        QComboBox *combo = frmAggota::instance()->combo1();
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // t_kelas holds "XI" twice but the list shows it once; the expected list is distinct and
        // sorted, with IX before X before XI.
        QCOMPARE(items, (QStringList{"IX", "X", "XI"}));
        // The "W" typed before Batal was never written.
        QCOMPARE(fx.table(), QStringLiteral("P|L"));
    }

    void failingClassQueryKeepsEntryFormList()
    {
        KelaminFixture fx;
        // instance() is called before any dialog, so combo1 holds the seeded classes X and XI,
        // with the duplicate counted once.
        QComboBox *combo = frmAggota::instance()->combo1();
        QCOMPARE(combo->count(), 2);
        QVERIFY(fx.folder.execRaw(QStringLiteral("insert into t_kelas (kelas) values ('IX')")));
        {
            // This dialog is kept in its own block so it is destroyed before the second one is
            // made.
            Frmkelamin dlg;
            dlg.show();
            dlg.close(); // the window's close box refills too
        }
        QCOMPARE(combo->count(), 3);
        QVERIFY(fx.folder.execRaw(QStringLiteral("drop table t_kelas")));
        Frmkelamin dlg;
        dlg.show();
        dlg.close();
        // With t_kelas dropped, the refill query fails and the combo keeps its three items instead
        // of being emptied.
        QCOMPARE(combo->count(), 3);
    }
};

ZELVANO_TEST_MAIN(tst_frmkelamin)
#include "tst_frmkelamin.moc"
