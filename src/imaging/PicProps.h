#pragma once

#include <QList>

namespace imaging {

// The picture facts handed to PreLoadPicture: rows 0 to 2, one column per image of the
// file (columns 1 to n). An index outside raises run-time error 9.
class PicProps
{
public:
    explicit PicProps(int columns = 1);
    int columns() const { return m_columns; }
    qint32 &operator()(int row, int column);
    qint32 operator()(int row, int column) const;

private:
    int index(int row, int column) const;
    int m_columns;
    QList<qint32> m_values;
};

} // namespace imaging
