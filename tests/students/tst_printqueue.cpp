#include "TestMain.h"
#include "students/PrintQueue.h"
#include "students/PrintQueueModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {
Student named(const QString &nis)
{
    Student s;
    s.setValueAt(0, nis);
    s.setValueAt(9, QStringLiteral("kelas ") + nis);
    return s;
}

QList<Student> students(const QStringList &nis)
{
    QList<Student> out;
    for (const QString &n : nis)
        out.append(named(n));
    return out;
}

QStringList nisOf(const PrintQueue &queue)
{
    QStringList out;
    for (const Student &s : queue.students())
        out.append(s.nis());
    return out;
}
} // namespace

// The print queue: an ordered list of students, changed in whole steps.
class tst_PrintQueue : public QObject
{
    Q_OBJECT
private slots:
    void take_data()
    {
        QTest::addColumn<QStringList>("queued");
        QTest::addColumn<QList<int>>("indexes");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QStringList>("left");
        const QStringList abcde{"A", "B", "C", "D", "E"};
        QTest::newRow("one") << abcde << QList<int>{2} << QStringList{"C"} << QStringList{"A", "B", "D", "E"};
        QTest::newRow("in the order asked")
            << abcde << QList<int>{2, 3, 4, 1, 0} << QStringList{"C", "D", "E", "B", "A"} << QStringList{};
        QTest::newRow("twice and out of range skipped")
            << abcde << QList<int>{4, -1, 4, 5, 0} << QStringList{"E", "A"} << QStringList{"B", "C", "D"};
        QTest::newRow("nothing") << abcde << QList<int>{} << QStringList{} << abcde;
        QTest::newRow("empty queue") << QStringList{} << QList<int>{0} << QStringList{} << QStringList{};
    }
    void take()
    {
        QFETCH(QStringList, queued);
        QFETCH(QList<int>, indexes);
        QFETCH(QStringList, taken);
        QFETCH(QStringList, left);
        PrintQueue queue;
        queue.append(students(queued));
        PrintQueue to;
        to.append(named("Z"));
        QSignalSpy resets(&queue, &PrintQueue::wasReset);
        queue.transfer(indexes, to);
        QCOMPARE(nisOf(queue), left);
        QCOMPARE(nisOf(to), QStringList{"Z"} + taken);
        QCOMPARE(resets.count(), taken.isEmpty() ? 0 : 1); // one change however many move
    }

    void moveAndRemove()
    {
        PrintQueue queue;
        queue.append(students({"A", "B", "C"}));
        QVERIFY(queue.move(0, 2));
        QCOMPARE(nisOf(queue), (QStringList{"B", "C", "A"}));
        QVERIFY(!queue.move(0, 3));
        QVERIFY(!queue.move(-1, 0));
        QCOMPARE(nisOf(queue), (QStringList{"B", "C", "A"}));
        queue.remove(1);
        queue.remove(7);
        QCOMPARE(nisOf(queue), (QStringList{"B", "A"}));
        QCOMPARE(queue.at(1).valueAt(9), QStringLiteral("kelas A")); // whole students travel
        queue.clear();
        QVERIFY(queue.isEmpty());
    }

    // The list shows the queue as it stands: appends arrive as new rows (a
    // selection survives them), every other change as a new list.
    void modelFollowsTheQueue()
    {
        auto *queue = new PrintQueue;
        PrintQueueModel model(queue);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setCaptions({"NIS", "NISN"});
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        queue->append(students({"A", "B"}));
        queue->append(named("C"));
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(inserted.last().at(1).toInt(), 2);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 10);
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("B"));
        QCOMPARE(model.index(2, 9).data().toString(), QStringLiteral("kelas C"));
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("NISN"));

        queue->take({0, 1});
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("C"));

        delete queue;
        QCOMPARE(model.rowCount(), 0);
    }
};

ZELVANO_TEST_MAIN(tst_PrintQueue)
#include "tst_printqueue.moc"
