#pragma once

#include "data/Value.h"
#include "students/Student.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class Connection;

// Students held compactly for the lists: each student one record of its
// texts (UTF-8, always valid) side by side in large blocks, read from the
// database in one pass. A cell is a view into its record; a QString or a
// Student is made only for what a view shows or a window acts on. Rows keep
// the order they were read or appended in. Blocks never move once written.
//
// Fresh memory is what a large list costs most on first opening (every new
// page is a fault), so records carry no more than their texts and a few bytes,
// and the large blocks ask the system for huge pages.
class StudentTable
{
public:
    static constexpr int columnCount = Student::columnCount;

    StudentTable() = default;
    explicit StudentTable(const QList<Student> &students);
    StudentTable(StudentTable &&other) noexcept { *this = std::move(other); }
    StudentTable &operator=(StudentTable &&other) noexcept;
    StudentTable(const StudentTable &) = delete;
    StudentTable &operator=(const StudentTable &) = delete;

    // Every row of `sql` (a "select *" of the student table), its columns
    // found by name as Student reads them (columns it lacks stay "").
    static Result<StudentTable> read(Connection &db, const QString &sql, const QList<Value> &params = {});

    int size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    void reserve(int rows) { m_index.reserve(size_t(rows / indexChunk + 1)); }

    // Column positions as in Student::columns(); a NULL reads as "".
    QByteArrayView utf8(int row, int column) const;
    QString text(int row, int column) const { return QString::fromUtf8(utf8(row, column)); }
    QString nis(int row) const { return text(row, 0); }
    // Whether every cell of the column was read from a stored text and is held
    // byte for byte as stored (no NULL, number or broken sequence among them),
    // so that comparing the bytes held compares as SQLite does.
    bool isVerbatim(int column) const { return m_verbatim[size_t(column)]; }
    qint64 id(int row) const;
    Student student(int row) const;

    void append(const Student &student);
    void append(const StudentTable &other, int row);

private:
    // A record: the row id (8 bytes), one length byte per cell, then the
    // lengths of cells of 255 bytes or more (4 bytes each, in cell order), then
    // the texts.
    static constexpr int longCell = 255;
    void appendRecord(qint64 id, const QByteArrayView (&cells)[columnCount]);
    char *allocate(qsizetype size);

    struct Block
    {
        void operator()(char *block) const;
    };
    std::vector<std::unique_ptr<char[], Block>> m_blocks;
    qsizetype m_blockSize = 0; // of the last block
    qsizetype m_free = 0;      // bytes left in the last block
    char *m_next = nullptr;
    // Where each row's record starts, in chunks that never move: a growing
    // list of 50,000 would otherwise be copied whole at each doubling.
    static constexpr int indexChunk = 4096;
    const char *record(int row) const { return m_index[size_t(row / indexChunk)][size_t(row % indexChunk)]; }
    std::vector<std::unique_ptr<const char *[]>> m_index;
    int m_count = 0;
    std::array<bool, columnCount> m_verbatim{}; // set only by read()
};
