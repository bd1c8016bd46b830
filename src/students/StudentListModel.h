#pragma once

#include "students/Student.h"
#include "students/StudentTable.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <memory>

class Connection;
class PrintQueue;

// Students read once and shared by every list that shows them.
using ListedStudents = std::shared_ptr<const StudentTable>;

// One column of a student list: the row's number, or one field of the student;
// its caption, and its width in twips (for the view that shows it).
struct StudentColumn
{
    enum class Shows { Number, Field };
    Shows shows = Shows::Field;
    Student::Field field = Student::Field::Nis;
    QString caption;
    int widthTwips = 0;

    static StudentColumn number(const QString &caption, int widthTwips)
    {
        return {Shows::Number, Student::Field::Nis, caption, widthTwips};
    }
    static StudentColumn of(Student::Field field, const QString &caption, int widthTwips)
    {
        return {Shows::Field, field, caption, widthTwips};
    }
};

// The rows of every student list (Data Siswa, the entry form's list, the
// import's rows, the print lists and the printed cards), in the columns its
// window describes. The rows come either from students read once (a filter or
// a delete changes which of them are shown and with which number, never copies
// a student's texts) or from a print queue, followed change by change. A cell's
// text is made when a view asks for it, so only the rows on screen cost anything
// beyond the reading. Rows keep the order they were given in; the model never sorts.
//
// The number column shows the row's running number from 1, or, for rows that
// came with texts of their own for it (an import's "No" cells), those.
class StudentListModel : public QAbstractTableModel
{
    Q_OBJECT
    struct Shown
    {
        int student;
        int number;
    };

public:
    explicit StudentListModel(QObject *parent = nullptr);

    // Reads every row of `sql` (a "select *" of the student table), by column name.
    static Result<ListedStudents> read(Connection &db, const QString &sql, const QList<Value> &params = {});
    // Of `order` (indexes into `students`), those whose NIS, nisn, nama, ttl or agama
    // contains any of `keywords`, A-Z matching a-z as SQL's LIKE does.
    static QVector<int> matching(const StudentTable &students, const QVector<int> &order, const QStringList &keywords);

    void setColumns(const QList<StudentColumn> &columns);
    const QList<StudentColumn> &columns() const { return m_columns; }
    QString caption(int column) const
    {
        return column >= 0 && column < m_columns.size() ? m_columns[column].caption : QString();
    }

    // Shows every one of `students`, numbered from 1.
    void setStudents(ListedStudents students);
    // Shows the students at `indexes` of `students`, in that order, numbered from 1.
    void setStudents(ListedStudents students, QVector<int> indexes);
    // Shows `students` in their order, numbered from 1, or with `numbers` (one
    // per student) in the number column when they are given.
    void setStudents(const QList<Student> &students, const QStringList &numbers = {});
    // Adds the students at `indexes` of `students` after the rows shown, in
    // that order, numbered on from them.
    void appendStudents(const ListedStudents &students, const QVector<int> &indexes);
    // Shows the queue as it stands and follows its changes; numbered from 1.
    void showQueue(PrintQueue *queue);
    void clear();
    // Only for rows read or given, not for a queue (which changes itself).
    void removeRowAt(int row);
    // Keeps only the rows at `rows`, in that order, each with its number.
    void keepRows(const QVector<int> &rows);

    int count() const;
    // The text of a cell, as the list shows it.
    QString text(int row, int column) const;
    QString fieldAt(int row, Student::Field field) const;
    QString nisAt(int row) const { return fieldAt(row, Student::Field::Nis); }
    Student studentAt(int row) const;

    // The rows shown and their columns as they are now, apart from the list: the students are
    // shared, not copied, and held unchanged, so the copy may be read on another thread while
    // the list goes on changing.
    class Snapshot
    {
    public:
        int count() const { return int(m_shown.size()); }
        int columnCount() const { return int(m_columns.size()); }
        QString caption(int column) const { return m_columns.value(column).caption; }
        QString text(int row, int column) const;

    private:
        friend class StudentListModel;
        QList<StudentColumn> m_columns;
        ListedStudents m_students;
        QVector<Shown> m_shown;
        QStringList m_numbers;
    };
    Snapshot snapshot() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void show(ListedStudents students, const QVector<int> &indexes, QStringList numbers);
    QString numberAt(int row) const;
    // What a screen reader hears for the row (its first cell, where the list's
    // current row is): the student's NIS and name.
    QString accessibleRowName(int row) const;
    void followQueue(PrintQueue *queue);

    QList<StudentColumn> m_columns;
    ListedStudents m_students;
    QVector<Shown> m_shown;
    QStringList m_numbers; // per row shown, when the rows came with their own numbers
    QPointer<PrintQueue> m_queue;
};
