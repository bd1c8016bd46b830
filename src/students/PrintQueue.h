#pragma once

#include "students/Student.h"

#include <QList>
#include <QObject>

// An ordered list of students waiting to be printed (or to be picked for
// printing). Windows show it through StudentListModel and build their print
// requests from students(); nothing reads it back out of a widget. Every change
// is announced as the rows it touches (inserted or removed), so a list
// showing the queue redraws only those and keeps its selection; only assign()
// announces a new list.
class PrintQueue : public QObject
{
    Q_OBJECT
public:
    explicit PrintQueue(QObject *parent = nullptr);

    int count() const { return int(m_students.size()); }
    bool isEmpty() const { return m_students.isEmpty(); }
    // The student at `index` (0-based); asserted in range.
    const Student &at(int index) const { return m_students.at(index); }
    const QList<Student> &students() const { return m_students; }

    void append(const Student &student);
    void append(const QList<Student> &students);
    // Replaces every student.
    void assign(QList<Student> students);
    void clear();
    // Removes and returns the students at `indexes`, in the order given; indexes
    // out of range or given twice are skipped.
    QList<Student> take(const QList<int> &indexes);

    // Moves the students at `indexes` (as take() picks them) to the end of `to`.
    void transfer(const QList<int> &indexes, PrintQueue &to);

signals:
    // Rows first..last (inclusive) are about to come in / go; then they have.
    void aboutToInsert(int first, int last);
    void inserted();
    void aboutToRemove(int first, int last);
    void removed();
    void aboutToReset();
    void wasReset();

private:
    QList<Student> m_students;
};
