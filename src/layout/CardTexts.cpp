/*
 * Moves the card texts between the designer's text boxes and the single rows of templete and
 * templete2. Tables of runs drive the transfer, tying consecutive row positions to consecutive box
 * indices. Loading and both saves walk the same runs, so a text read from a position is written
 * back to that same position.
 */
#include "layout/CardTexts.h"

#include "data/BukaData.h"
#include "layout/DesignerSurface.h"
#include "layout/StoredRow.h"

namespace {

const QString templeteQuery = QStringLiteral("select * from templete order by 1");
const QString templete2Query = QStringLiteral("select * from templete2");
const QString classCaptionColumn = QStringLiteral("text3");

using BoxArray = TextControl &(DesignerSurface::*)(int);

// A run of boxes at consecutive positions of a table's row.
struct Run
{
    int firstPosition;
    // A pointer to one of the surface's indexed accessors, so a single table can name text1, text2
    // or text3.
    BoxArray boxes;
    int firstIndex;
    int count;
};

// templete in the order the load fills it.
const Run templeteRuns[] = {
    {0, &DesignerSurface::text1, 0, 4},
    {4, &DesignerSurface::text3, 0, 7},
    {18, &DesignerSurface::text1, 11, 4},
    {22, &DesignerSurface::text2, 0, 8},
};
// templete2 after its class caption, which is found by name.
const Run templete2Runs[] = {
    {1, &DesignerSurface::text2, 8, 4},
    {5, &DesignerSurface::text3, 8, 1},
};

} // namespace

namespace CardTexts {

void load(DesignerSurface &s)
{
    {
        // The braces end the templete row's lifetime before the templete2 row, also named row, is
        // read.
        const StoredRow row(templeteQuery);
        for (const Run &run : templeteRuns)
            for (int k = 0; k < run.count; ++k)
                if (const auto t = row.text(run.firstPosition + k))
                    (s.*run.boxes)(run.firstIndex + k).setText(*t);
        // The lines' captions again, straight from the row.
        for (int i = 0; i <= 7; ++i)
            if (const auto t = row.text(22 + i))
                s.label6(i).setCaption(*t);
        for (int i = 0; i <= 3; ++i)
            if (const auto t = row.text(i))
                s.label3(i).setCaption(*t);
        for (int i = 11; i <= 14; ++i)
            if (const auto t = row.text(i + 7))
                s.label3(i).setCaption(*t);
    }
    const StoredRow row(templete2Query);
    // The class caption is found by column name. The runs start at position 1, so position 0 is
    // never read or written by position.
    if (const auto t = row.text(classCaptionColumn))
        s.text3(7).setText(*t);
    for (const Run &run : templete2Runs)
        for (int k = 0; k < run.count; ++k)
            if (const auto t = row.text(run.firstPosition + k))
                (s.*run.boxes)(run.firstIndex + k).setText(*t);
}

namespace {
void writeRuns(RowWriter &row, DesignerSurface &s, const Run *begin, const Run *end)
{
    for (const Run *run = begin; run != end; ++run)
        for (int k = 0; k < run->count; ++k)
            row.set(row.columnAt(run->firstPosition + k), Value((s.*run->boxes)(run->firstIndex + k).text()));
}
} // namespace

Result<bool> saveTemplete(DesignerSurface &s)
{
    RowWriter row(BukaData::db(), templeteQuery);
    writeRuns(row, s, std::begin(templeteRuns), std::end(templeteRuns));
    return row.store();
}

Result<bool> saveTemplete2(DesignerSurface &s)
{
    RowWriter row(BukaData::db(), templete2Query);
    // The class caption is set by name before the runs, as in the load.
    row.set(classCaptionColumn, Value(s.text3(7).text()));
    writeRuns(row, s, std::begin(templete2Runs), std::end(templete2Runs));
    return row.store();
}

} // namespace CardTexts
