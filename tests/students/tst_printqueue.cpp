#include "TestMain.h"
#include "students/PrintQueue.h"
#include "students/StudentListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {
Student named(const QString &nis)
{
    Student s;
    s.setValue(Student::Field::Nis, nis);
    s.setValue(Student::Field::Kelas2, QStringLiteral("kelas ") + nis);
    return s;
}

QList<Student> students(const QStringList &nis)
{
    QList<Student> out;
    for (const QString &n : nis)
        out.append(named(n));
    return out;
}

QList<StudentColumn> nisAndClass()
{
    return {StudentColumn::of(Student::Field::Nis, QStringLiteral("NIS"), 1350),
            StudentColumn::of(Student::Field::Kelas2, QStringLiteral("KELAS"), 1000)};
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
        QTest::addColumn<QList<int>>("removedRuns"); // first and last row of each, as announced
        const QStringList abcde{"A", "B", "C", "D", "E"};
        QTest::newRow("one") << abcde << QList<int>{2} << QStringList{"C"} << QStringList{"A", "B", "D", "E"}
                             << QList<int>{2, 2};
        QTest::newRow("in the order asked") << abcde << QList<int>{2, 3, 4, 0} << QStringList{"C", "D", "E", "A"}
                                            << QStringList{"B"} << QList<int>{2, 4, 0, 0};
        // Every row: a new, empty list.
        QTest::newRow("all") << abcde << QList<int>{2, 3, 4, 1, 0} << QStringList{"C", "D", "E", "B", "A"}
                             << QStringList{} << QList<int>{};
        QTest::newRow("twice and out of range skipped") << abcde << QList<int>{4, -1, 4, 5, 0} << QStringList{"E", "A"}
                                                        << QStringList{"B", "C", "D"} << QList<int>{4, 4, 0, 0};
        QTest::newRow("nothing") << abcde << QList<int>{} << QStringList{} << abcde << QList<int>{};
        QTest::newRow("empty queue") << QStringList{} << QList<int>{0} << QStringList{} << QStringList{}
                                     << QList<int>{};
    }
    void take()
    {
        QFETCH(QStringList, queued);
        QFETCH(QList<int>, indexes);
        QFETCH(QStringList, taken);
        QFETCH(QStringList, left);
        QFETCH(QList<int>, removedRuns);
        PrintQueue queue;
        queue.append(students(queued));
        PrintQueue to;
        to.append(named("Z"));
        QSignalSpy removing(&queue, &PrintQueue::aboutToRemove);
        QSignalSpy resets(&queue, &PrintQueue::wasReset);
        QSignalSpy inserting(&to, &PrintQueue::aboutToInsert);
        queue.transfer(indexes, to);
        QCOMPARE(nisOf(queue), left);
        QCOMPARE(nisOf(to), QStringList{"Z"} + taken);
        // Each run of rows that went is told once, from the last up (all of
        // them as a new list); the rows arrive in one step.
        QList<int> runs;
        for (const QList<QVariant> &run : std::as_const(removing))
            runs << run.at(0).toInt() << run.at(1).toInt();
        QCOMPARE(runs, removedRuns);
        QCOMPARE(resets.count(), !taken.isEmpty() && left.isEmpty() ? 1 : 0);
        QCOMPARE(inserting.count(), taken.isEmpty() ? 0 : 1);
    }

    // Rows taken from all over a long queue: one pass, told as a new list.
    void takeScattered()
    {
        PrintQueue queue;
        QStringList all;
        QList<int> odd;
        for (int i = 0; i < 200; ++i) {
            all << QString::number(i);
            if (i % 2)
                odd << i;
        }
        queue.append(students(all));
        QSignalSpy removing(&queue, &PrintQueue::aboutToRemove);
        QSignalSpy resets(&queue, &PrintQueue::wasReset);
        QCOMPARE(queue.take(odd).size(), 100);
        QCOMPARE(removing.count(), 0);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(queue.count(), 100);
        QCOMPARE(queue.at(99).nis(), QStringLiteral("198"));
    }

    void removeAndClear()
    {
        PrintQueue queue;
        queue.append(students({"B", "C", "A"}));
        queue.take({1});
        queue.take({7});
        QCOMPARE(nisOf(queue), (QStringList{"B", "A"}));
        QCOMPARE(queue.at(1).value(Student::Field::Kelas2), QStringLiteral("kelas A")); // whole students travel
        queue.clear();
        QVERIFY(queue.isEmpty());
    }

    // The list shows the queue as it stands, in the columns described, and
    // follows each change as the rows it touches: a row the view holds (its
    // selection, its current row) stays on its student while others come or go.
    void modelFollowsTheQueue()
    {
        auto *queue = new PrintQueue;
        StudentListModel model;
        model.showQueue(queue);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumns(nisAndClass());
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        queue->append(students({"A", "B"}));
        queue->append(named("C"));
        queue->append(students({"D", "E"}));
        QCOMPARE(inserted.count(), 3);
        QCOMPARE(inserted.at(1).at(1).toInt(), 2);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("B"));
        QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("kelas C"));
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("KELAS"));

        const QPersistentModelIndex d = model.index(3, 1);
        queue->take({0, 1});
        QCOMPARE(removed.count(), 1);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("C"));
        QVERIFY(d.isValid());
        QCOMPARE(d.row(), 1);
        QCOMPARE(d.data().toString(), QStringLiteral("kelas D"));

        queue->clear();
        QCOMPARE(removed.count(), 2);
        QVERIFY(!d.isValid());
        QCOMPARE(resets.count(), 0);

        queue->append(named("F"));
        delete queue;
        QCOMPARE(model.rowCount(), 0);
    }

    // The rows of the students read once: the number column counts the rows
    // as first shown, or gives the texts they came with (an import's "No").
    void numberColumn()
    {
        StudentListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumns({StudentColumn::number(QStringLiteral("No"), 750),
                          StudentColumn::of(Student::Field::Nis, QStringLiteral("NIS"), 1250)});
        model.setStudents(students({"A", "B", "C"}), {});
        QCOMPARE(model.text(2, 0), QStringLiteral("3"));
        model.removeRowAt(0);
        QCOMPARE(model.text(0, 0), QStringLiteral("2")); // numbers stay until the next fill
        QCOMPARE(model.nisAt(0), QStringLiteral("B"));

        model.setStudents(students({"A", "B", "C"}), {"x", "", "7"});
        QCOMPARE(model.text(0, 0), QStringLiteral("x"));
        model.keepRows({2, 0});
        QCOMPARE(model.text(0, 0), QStringLiteral("7"));
        QCOMPARE(model.text(1, 1), QStringLiteral("A"));
        QCOMPARE(model.studentAt(1).value(Student::Field::Kelas2), QStringLiteral("kelas A"));
    }
};

ZELVANO_TEST_MAIN(tst_PrintQueue)
#include "tst_printqueue.moc"
