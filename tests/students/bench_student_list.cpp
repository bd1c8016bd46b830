// Time to open "Data Siswa" with 50,000 students and to search as each key is typed.
// Not a test: run it by hand (bench_student_list [count], default 50000).
// QT_ACCESSIBILITY=1 with a screen reader's bridge running measures it with accessibility on.
#include "TestFolder.h"

#include "data/BukaData.h"
#include "platform/ScriptedDialogs.h"
#include "students/Frmcari.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <cstdio>

namespace {
QString studentsSql(int count)
{
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                          "insert into tblanggota (NIS,nisn,nama,ttl,agama,kelamin,alamat,kelas,data1,kelas2,status) "
                          "select printf('2024/%06d', i), printf('00%08d', i), 'Siswa Nomor ' || i, "
                          "'Kota, 1 Jan 2008', 'Islam', 'L', 'Jl. Mawar No. ' || i, 'X IPA', 'ekstra', "
                          "'X-' || (i % 12), '0' from n;"
                          "insert into t_kelas (kelas) values ('X-1'),('X-2'),('XI-1'),('XII-1');")
        .arg(count);
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    TestFolder folder;
    if (!folder.createDatabase(studentsSql(count)) || !BukaData::OpenDatabaseFile()) {
        std::fprintf(stderr, "could not make a register of %d students\n", count);
        return 1;
    }
    ScriptedDialogs::install();
    std::printf("%d students\n", count);
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        Frmcari::showForm();
        settle();
        const double open = double(t.nsecsElapsed()) / 1e6;
        Frmcari *f = Frmcari::instance();
        if (f->rows()->count() != count)
            return 1;
        auto *text1 = f->findChild<QLineEdit *>(QStringLiteral("Text1"));
        // "Nomor 12" typed key by key, then erased key by key.
        const QString word = QStringLiteral("Nomor 12");
        double worst = 0, sum = 0;
        int keys = 0;
        auto key = [&](auto press) {
            QElapsedTimer k;
            k.start();
            press();
            settle();
            const double ms = double(k.nsecsElapsed()) / 1e6;
            worst = std::max(worst, ms);
            sum += ms;
            ++keys;
        };
        for (QChar c : word)
            key([&] { QTest::keyClick(text1, c.toLatin1()); });
        for (int i = 0; i < word.size(); ++i)
            key([&] { QTest::keyClick(text1, Qt::Key_Backspace); });
        std::printf("  %s: open and shown %7.1f ms; keystroke search mean %6.1f ms, worst %6.1f ms (%d keys)\n",
                    round == 0 ? "first" : "again", open, sum / keys, worst, keys);
        f->close();
        settle();
    }
    BukaData::closeDatabase();
    Dialogs::install(nullptr);
    return 0;
}
