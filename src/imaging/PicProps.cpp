/*
 * Stores a 3-row table of values in one flat list, three values per column.
 */
#include "imaging/PicProps.h"

#include "imaging/RuntimeError.h"

namespace imaging {

// A negative count becomes 0 columns, so every index then raises error 9.
PicProps::PicProps(int columns) : m_columns(qMax(0, columns)), m_values(3 * qMax(0, columns), 0) {}

int PicProps::index(int row, int column) const
{
    if (row < 0 || row > 2 || column < 1 || column > m_columns)
        throw RuntimeError(9);
    // For example, row 2 of column 2 sits at (2-1)*3+2 = 5.
    return (column - 1) * 3 + row;
}

qint32 &PicProps::operator()(int row, int column)
{
    return m_values[index(row, column)];
}

qint32 PicProps::operator()(int row, int column) const
{
    return m_values[index(row, column)];
}

} // namespace imaging
