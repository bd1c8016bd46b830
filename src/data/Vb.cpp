/*
 * Converts Values to booleans, numbers and text, and parses or prints numbers for the forms.
 * Numbers are read with the C locale, so "." is the only decimal point. toLong goes through
 * toSingle for anything but an integer, and failures carry fixed English texts.
 */
#include "data/Vb.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace Vb {

namespace {
QString nullError()
{
    return QStringLiteral("Invalid use of Null");
}
QString mismatchError()
{
    return QStringLiteral("Type mismatch");
}

// A whole text that is a number, with optional blanks around it.
std::optional<double> parseNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    if (ok)
        return d;
    // A text that is not a decimal number may still be hexadecimal in the &H form, e.g. "&HFF"
    // gives 255.
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        const qint64 h = t.mid(2).toLongLong(&ok, 16);
        if (ok)
            return double(h);
    }
    return std::nullopt;
}
} // namespace

Result<bool> toBool(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null: return Result<bool>::failure(nullError());
    case Value::Type::Boolean: return v.boolean();
    case Value::Type::Integer: return v.integer() != 0;
    case Value::Type::Real: return v.real() != 0.0;
    case Value::Type::Text: {
        const QString t = v.text().trimmed();
        // Text counts as a boolean only as true or false in any case, or as a number; "yes" fails
        // as a mismatch.
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        if (const auto d = parseNumber(t))
            return *d != 0.0;
        return Result<bool>::failure(mismatchError());
    }
    case Value::Type::Blob: break;
    }
    return Result<bool>::failure(mismatchError());
}

Result<double> toSingle(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null: return Result<double>::failure(nullError());
    // True converts to -1, so toLong(true) also gives -1.
    case Value::Type::Boolean: return v.boolean() ? -1.0 : 0.0;
    case Value::Type::Integer: return double(v.integer());
    case Value::Type::Real: return v.real();
    case Value::Type::Text:
        if (const auto d = parseNumber(v.text()))
            return *d;
        return Result<double>::failure(mismatchError());
    case Value::Type::Blob: break;
    }
    return Result<double>::failure(mismatchError());
}

Result<qint64> toLong(const Value &v)
{
    if (v.type() == Value::Type::Integer)
        return v.integer();
    const Result<double> d = toSingle(v);
    if (!d)
        return Result<qint64>::failure(d.message());
    // A magnitude above 2147483647, or a value that is not finite, fails as Overflow even though
    // the result type is 64-bit.
    if (!std::isfinite(*d) || std::fabs(*d) > 2147483647.0)
        return Result<qint64>::failure(QStringLiteral("Overflow"));
    // Example: 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(*d)); // default rounding mode: half to even
}

Result<QString> toText(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null: return Result<QString>::failure(nullError());
    case Value::Type::Boolean: return v.boolean() ? QStringLiteral("True") : QStringLiteral("False");
    case Value::Type::Integer: return QString::number(v.integer());
    case Value::Type::Real: return numberText(v.real());
    case Value::Type::Text: return v.text();
    case Value::Type::Blob: return QString::fromUtf8(v.blob());
    }
    return Result<QString>::failure(mismatchError());
}

double val(const QString &text)
{
    // Blanks are skipped anywhere; the number ends at the first character that cannot continue it.
    QString digits;
    bool seenDot = false, seenDigit = false, seenExp = false;
    int i = 0;
    QString t = text;
    // Spaces and tabs are removed before scanning, so "1 2" reads as 12.
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char('\t'));
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        digits += t[i++];
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            seenDigit = true;
        } else if (c == QLatin1Char('.') && !seenDot && !seenExp) {
            digits += c;
            seenDot = true;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && seenDigit && !seenExp && i + 1 < t.size() &&
                   (t[i + 1].isDigit() || ((t[i + 1] == QLatin1Char('-') || t[i + 1] == QLatin1Char('+')) &&
                                           i + 2 < t.size() && t[i + 2].isDigit()))) {
            // An e or E counts as an exponent only after a digit and when a digit, or a sign and a
            // digit, follows. The character after it is taken too: "1e5x" gives 100000 and "2e"
            // gives 2.
            digits += c;
            digits += t[++i];
            seenExp = true;
        } else {
            break;
        }
    }
    // A text with no digit, such as "-." or "abc", gives 0.
    if (!seenDigit)
        return 0.0;
    bool ok = false;
    const double d = QLocale::c().toDouble(digits, &ok);
    return ok ? d : 0.0;
}

QString numberText(double v)
{
    // Whole values below 1e15 in magnitude print without a decimal part, so 1440.0 gives "1440".
    // Others use up to 15 significant digits.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

QString cleanText(const QString &text)
{
    QString t = text;
    // "a'b\r\nc" becomes "a`bc".
    t.replace(QLatin1Char('\''), QLatin1Char('`'));
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t;
}

} // namespace Vb
