#pragma once

#include "data/Value.h"

#include <QString>
#include <QStringList>

#include <array>

// The captions of the student fields as the card texts give them (NIS, nisn,
// nama, ttl, agama, kelamin, alamat, kelas, data1), read once from the one row
// of templete and templete2, each by its column's name. The lists, the entry
// form, the import and the print windows title their columns and fields with them.
class CardCaptions
{
public:
    enum Field { Nis, Nisn, Nama, Ttl, Agama, Kelamin, Alamat, Kelas, Data1 };
    static constexpr int fieldCount = 9;

    // Fails when the card texts cannot be queried or hold no row. A NULL or
    // missing column gives an empty caption; texts are kept as stored.
    static Result<CardCaptions> read();
    // The captions, all empty when they cannot be read.
    static CardCaptions readOrEmpty();

    // The card-text column a field's caption is stored in.
    static QString column(Field field);

    const QString &caption(Field field) const { return m_captions[size_t(field)]; }
    // Whether the card texts gave the field's caption (a NULL, a missing column
    // or a value that is no text gives none, read as "").
    bool isStored(Field field) const { return m_stored[size_t(field)]; }
    // The nine captions in field order.
    QStringList all() const;

private:
    std::array<QString, fieldCount> m_captions;
    std::array<bool, fieldCount> m_stored{};
};
