/*
 * Reads the nine field captions from the joined single rows of templete and templete2, looking
 * each one up by the column name in the columns table. It also offers a fallback of all-empty
 * captions when the read fails.
 */
#include "layout/CardCaptions.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/Recordset.h"
#include "data/Vb.h"

namespace {
// Indexed by Field, so the order must match the enum: Nis is Label5, Kelas is text3 and Data1 is
// Label28.
const char *const columns[CardCaptions::fieldCount] = {"Label5",  "Label6",  "Label7", "Label8", "Label9",
                                                       "Label10", "Label11", "text3",  "Label28"};
} // namespace

Result<CardCaptions> CardCaptions::read()
{
    // Both tables hold one row; their column names do not meet.
    const Result<Recordset> rs = BukaData::db().openRecordset(QStringLiteral("select * from templete,templete2"));
    if (!rs)
        return Result<CardCaptions>::failure(rs.message());
    if (rs->eof())
        return Result<CardCaptions>::failure(QStringLiteral("Teks kartu tidak ditemukan di database"));
    CardCaptions out;
    for (int f = 0; f < fieldCount; ++f) {
        const Result<Value> v = rs->field(column(Field(f)));
        // A field that cannot be read, is NULL or is not text keeps its empty caption and a false
        // stored flag, instead of failing the whole read.
        if (!v || v->isNull())
            continue;
        const Result<QString> text = Vb::toText(*v);
        if (!text)
            continue;
        out.m_captions[size_t(f)] = *text;
        out.m_stored[size_t(f)] = true;
    }
    return out;
}

CardCaptions CardCaptions::readOrEmpty()
{
    const Result<CardCaptions> captions = read();
    return captions ? *captions : CardCaptions();
}

QString CardCaptions::column(Field field)
{
    return QString::fromLatin1(columns[field]);
}

QStringList CardCaptions::all() const
{
    return QStringList(m_captions.begin(), m_captions.end());
}
