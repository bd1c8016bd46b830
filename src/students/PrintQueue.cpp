#include "students/PrintQueue.h"

#include <vector>

PrintQueue::PrintQueue(QObject *parent) : QObject(parent) {}

void PrintQueue::append(const Student &student)
{
    emit aboutToAppend(count(), count());
    m_students.append(student);
    emit appended();
}

void PrintQueue::append(const QList<Student> &students)
{
    if (students.isEmpty())
        return;
    emit aboutToAppend(count(), count() + int(students.size()) - 1);
    m_students.append(students);
    emit appended();
}

void PrintQueue::assign(QList<Student> students)
{
    emit aboutToReset();
    m_students = std::move(students);
    emit wasReset();
}

void PrintQueue::clear()
{
    assign({});
}

bool PrintQueue::move(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count())
        return false;
    emit aboutToReset();
    m_students.move(from, to);
    emit wasReset();
    return true;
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
    emit aboutToReset();
    // One pass keeps the others in their order, however many go.
    QList<Student> kept;
    kept.reserve(count() - taken.size());
    for (int i = 0; i < count(); ++i)
        if (!gone[size_t(i)])
            kept.append(std::move(m_students[i]));
    m_students = std::move(kept);
    emit wasReset();
    return taken;
}

void PrintQueue::remove(int index)
{
    take({index});
}

void PrintQueue::transfer(const QList<int> &indexes, PrintQueue &to)
{
    to.append(take(indexes));
}
