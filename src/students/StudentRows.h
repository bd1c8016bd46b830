#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

#include <array>

class Recordset;

// The rows of a student list: column 0 the running number (or, in the import
// list, the workbook's "No" cell), columns 1 to 10 NIS, nisn, nama, ttl, agama,
// kelamin, alamat, kelas, data1, kelas2 as text. Rows keep the order they were
// added in; the model never sorts.
class StudentRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int columns = 11;
    using Row = std::array<QString, columns>;

    explicit StudentRowsModel(QObject *parent = nullptr);

    void setCaptions(const QStringList &captions);
    QString caption(int column) const { return m_captions.value(column); }

    // Replaces every row with those of `rows` from its current row on, numbered from 1.
    void setFromRecordset(Recordset &rows);
    // Appends rows of `rows` (current row on), numbered after the rows held.
    void appendFromRecordset(Recordset &rows);
    void setRows(QVector<Row> rows);
    void clear();
    void removeRowAt(int row);

    const Row &rowAt(int row) const { return m_rows[row]; }
    const QVector<Row> &allRows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<Row> readRows(Recordset &rows, int firstNumber) const;

    QVector<Row> m_rows;
    QStringList m_captions;
};
