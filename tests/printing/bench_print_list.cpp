// Time of the custom-print form's list actions with thousands of unprinted
// students: ">>" (the whole limit at once), "<" (all back), "Tambahkan ke Data
// sudah Cetak" and one search keystroke, each from the click or key to the list
// repainted; then the printed list's opening and search over all of them.
// Not a test: run it by hand (bench_print_list [count], default 5000).
#include "BenchRegister.h"
#include "TestFolder.h"

#include "data/BukaData.h"
#include "platform/ScriptedDialogs.h"
#include "printing/FrmDatacetak.h"
#include "printing/FrmKenaikanKelas.h"
#include "students/PrintListService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

using bench::cpuNowMs;
using bench::settle;
using bench::studentsSql;
// Runs `action`, lets the form repaint, and prints wall and processor time.
template <typename F> void timed(const char *what, F action)
{
    QElapsedTimer wall;
    wall.start();
    const double cpu = cpuNowMs();
    action();
    settle();
    std::printf("  %-28s %8.1f ms (cpu %8.1f)\n", what, double(wall.nsecsElapsed()) / 1e6, cpuNowMs() - cpu);
}

int rows(FrmKenaikanKelas *form, const char *list)
{
    return form->findChild<QTreeView *>(QString::fromLatin1(list))->model()->rowCount();
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    TestFolder folder;
    if (count <= 0 || !folder.createDatabase(studentsSql(count)) || !BukaData::OpenDatabaseFile()) {
        std::fprintf(stderr, "could not make a register of %d students\n", count);
        return 1;
    }
    ScriptedDialogs &dialogs = ScriptedDialogs::install();

    std::printf("%d unprinted students\n", count);
    FrmKenaikanKelas *form = nullptr;
    timed("open", [&] {
        form = FrmKenaikanKelas::instance();
        form->show();
    });
    auto button = [&](const char *name) { return form->findChild<QPushButton *>(QString::fromLatin1(name)); };
    auto *text1 = form->findChild<QLineEdit *>(QStringLiteral("Text1"));
    form->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QString::number(count));
    auto *lv1 = form->findChild<QTreeView *>(QStringLiteral("Lv1"));
    lv1->setCurrentIndex(lv1->model()->index(0, 0));
    settle();

    bool ok = true;
    timed("\">>\" all", [&] { button("Command2")->click(); });
    ok = ok && rows(form, "lv2") == count && rows(form, "Lv1") == 0;
    timed("\"<\" all back", [&] { button("Command4")->click(); });
    ok = ok && rows(form, "lv2") == 0 && rows(form, "Lv1") == count;
    timed("search keystroke \"1\"", [&] { QTest::keyClick(text1, '1'); });
    timed("search keystroke Backspace", [&] { QTest::keyClick(text1, Qt::Key_Backspace); });
    ok = ok && rows(form, "Lv1") == count;
    lv1->setCurrentIndex(lv1->model()->index(0, 0));
    button("Command2")->click();
    settle();
    dialogs.clear();
    timed("mark printed", [&] { button("Command8")->click(); });
    ok = ok && dialogs.messageTexts() == QStringList{QStringLiteral("Berhasil ditambahkan")} &&
         rows(form, "lv2") == 0 &&
         folder.queryRaw(QStringLiteral("select count(*) from tblanggota where status = 'Tercetak'")) ==
             QString::number(count);

    // The printed list ("Data sudah Cetak") now holds every student.
    {
        std::unique_ptr<FrmDatacetak> printedList;
        timed("printed list open", [&] {
            printedList = std::make_unique<FrmDatacetak>(form);
            printedList->show();
        });
        auto *search = printedList->findChild<QLineEdit *>(QStringLiteral("Text1"));
        timed("printed list keystroke \"1\"", [&] { QTest::keyClick(search, '1'); });
        timed("printed list Backspace", [&] { QTest::keyClick(search, Qt::Key_Backspace); });
    }

    form->close();
    settle();
    BukaData::closeDatabase();
    Dialogs::install(nullptr);
    if (!ok)
        std::fprintf(stderr, "an action did not do what it should\n");
    return ok ? 0 : 1;
}
