#include "students/PrintQueue.h"

#include <vector>

namespace {
// Beyond this many separate runs of rows, one take() rebuilds the list in one
// pass and announces a new list: each run removed alone moves every row after it.
// A take of every row is a new (empty) list too: a view drops it whole faster
// than row by row, and a list filled again afterwards is laid out afresh.
constexpr int maxRemovedRuns = 16;
} // namespace

PrintQueue::PrintQueue(QObject *parent) : QObject(parent) {}

void PrintQueue::append(const Student &student)
{
    emit aboutToInsert(count(), count());
    m_students.append(student);
    emit inserted();
}

void PrintQueue::append(const QList<Student> &students)
{
    if (students.isEmpty())
        return;
    emit aboutToInsert(count(), count() + int(students.size()) - 1);
    m_students.append(students);
    emit inserted();
}

void PrintQueue::assign(QList<Student> students)
{
    emit aboutToReset();
    m_students = std::move(students);
    emit wasReset();
}

void PrintQueue::clear()
{
    if (isEmpty())
        return;
    emit aboutToRemove(0, count() - 1);
    m_students.clear();
    emit removed();
}

QList<Student> PrintQueue::take(const QList<int> &indexes)
{
    QList<Student> taken;
    std::vector<bool> gone(size_t(count()), false);
    for (int i : indexes) {
        if (i < 0 || i >= count() || gone[size_t(i)])
            continue;
        gone[size_t(i)] = true;
        taken.append(m_students[i]);
    }
    if (taken.isEmpty())
        return taken;

    // The runs of rows that go, from the last one up, so that the rows before
    // a run keep their places while it goes.
    QList<std::pair<int, int>> runs;
    for (int i = count() - 1; i >= 0;) {
        if (!gone[size_t(i)]) {
            --i;
            continue;
        }
        const int last = i;
        while (i >= 0 && gone[size_t(i)])
            --i;
        runs.append({i + 1, last});
    }
    if (runs.size() <= maxRemovedRuns && taken.size() < count()) {
        for (const auto &[first, last] : std::as_const(runs)) {
            emit aboutToRemove(first, last);
            m_students.remove(first, last - first + 1);
            emit removed();
        }
        return taken;
    }
    emit aboutToReset();
    QList<Student> kept;
    kept.reserve(count() - taken.size());
    for (int i = 0; i < count(); ++i)
        if (!gone[size_t(i)])
            kept.append(std::move(m_students[i]));
    m_students = std::move(kept);
    emit wasReset();
    return taken;
}

void PrintQueue::transfer(const QList<int> &indexes, PrintQueue &to)
{
    to.append(take(indexes));
}
