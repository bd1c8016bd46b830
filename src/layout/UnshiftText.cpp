#include "layout/UnshiftText.h"

namespace {

// Bytes 0x80..0x9F of code page 1252; the five unassigned bytes map to the C1
// control character of the same number, as Windows converts them.
constexpr char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                               0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                               0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr int invalidArgument = 5;

// The byte of a character in the code page; '?' (63) for one outside it.
int toByte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (high[i] == u)
            return 0x80 + i;
    return '?';
}

QChar fromByte(int byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(high[byte - 0x80]);
    return QChar(char16_t(byte));
}

} // namespace

Result<QString> UnshiftText(const QString &text, qint32 key)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const qint64 code = qint64(toByte(c)) - qint64(key);
        if (code < 0 || code > 255)
            return Result<QString>::failure(QStringLiteral("Invalid procedure call or argument"), invalidArgument);
        out.append(fromByte(int(code)));
    }
    return out;
}
