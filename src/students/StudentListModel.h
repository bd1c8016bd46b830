#pragma once

#include "students/Student.h"
#include "students/StudentRows.h"
#include "students/StudentTable.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

#include <array>
#include <memory>

class Connection;

// Students read once and shared by every list that shows them.
using ListedStudents = std::shared_ptr<const StudentTable>;

// The rows of a student list (the student list window, the entry form) over
// students read once: a filter or a delete changes which of them are shown and
// with which running number, never copies a student's texts. A cell's text is
// made when a view asks for it, so only the rows on screen cost anything
// beyond the reading. Rows keep the order they were shown in; the model never sorts.
class StudentListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int columns = StudentRowsModel::columns;
    using Row = StudentRowsModel::Row;

    explicit StudentListModel(QObject *parent = nullptr);

    // Reads every row of `sql` (a "select *" of the student table), by column name.
    static Result<ListedStudents> read(Connection &db, const QString &sql, const QList<Value> &params = {});
    // Of `order` (indexes into `students`), those whose NIS, nisn, nama, ttl or
    // agama contains `keyword`, A-Z matching a-z as SQL's LIKE does.
    static QVector<int> matching(const StudentTable &students, const QVector<int> &order, const QString &keyword);

    void setCaptions(const QStringList &captions);
    QString caption(int column) const { return m_captions.value(column); }

    // Shows every one of `students`, numbered from 1.
    void setStudents(ListedStudents students);
    // Shows the students at `indexes` of `students`, in that order, numbered from 1.
    void setStudents(ListedStudents students, QVector<int> indexes);
    // Adds the students at `indexes` of `students` after the rows shown, in
    // that order, numbered on from them.
    void appendStudents(const ListedStudents &students, const QVector<int> &indexes);
    void clear();
    void removeRowAt(int row);

    int count() const { return int(m_shown.size()); }
    // Column 0 the running number, 1 to 10 the values.
    Row rowAt(int row) const;
    Student studentAt(int row) const { return m_students->student(m_shown[row].student); }
    QString nisAt(int row) const { return m_students->nis(m_shown[row].student); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Shown
    {
        int student;
        int number;
    };
    QString cell(int row, int column) const;

    ListedStudents m_students;
    QVector<Shown> m_shown;
    QStringList m_captions;
};
