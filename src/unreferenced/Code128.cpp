/*
 * Encodes printable ASCII text as Code 128 and draws it into a BarcodeCanvas. encode makes one
 * pass, putting text in code set B except a trailing run of four or more digits, which goes to set
 * C as pairs. Encoder accumulates symbols and the weighted checksum as it goes. CountSymbols sizes
 * the canvas separately, and DrawCode128 checks its limits, encodes, sizes the canvas and paints
 * one pixel column per module.
 */
#include "unreferenced/Code128.h"

#include "unreferenced/BarcodeCanvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <array>
#include <stdexcept>

namespace code128 {

namespace {
// Bar and space widths of symbol values 0..105 (bar, space, bar, space, bar, space).
constexpr std::array<const char *, 106> kWidths{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};

constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kCodeC = 99;
constexpr int kBarTop = 4;
constexpr int kMaxBarHeightUnit = 2730; // 12 x unit stays within 16 bits
constexpr int kMaxCanvasWidth = 32767;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The canvas width in pixels for count symbols is 12 per symbol, plus three symbols' worth, plus
// 17; for example, 7 symbols give 137.
int canvasWidth(int count)
{
    return 12 * (count + 3) + 17;
}

// The running state of one encoding.
struct Encoder
{
    Encoding out;
    qint64 checksum = 0;
    int state = 0; // 0 nothing drawn, 104 set B, 105 set C, 99 switched to C
    qint64 weight = 0;

    // The set B value is the character code minus 32, so space is 0 and '~' is 94. The weight
    // rises before use, so the first data symbol weighs 1, while the start symbol enters the
    // checksum unweighted.
    void codeB(QChar c)
    {
        const int value = c.unicode() - 32;
        ++weight;
        checksum += value * weight;
        if (state == 0) {
            checksum += kStartB;
            state = kStartB;
            out.symbols.append(kStartB);
        }
        out.symbols.append(value);
    }

    // Opens set C when nothing is drawn yet; otherwise it appends a weighted Code C switch. Each
    // digit pair then becomes one value from 0 to 99, so callers pass an even count.
    void codeCRun(QStringView digits)
    {
        if (state == 0) {
            checksum += kStartC;
            state = kStartC;
            out.symbols.append(kStartC);
        } else {
            state = kCodeC;
            out.symbols.append(kCodeC);
            ++weight;
            checksum += kCodeC * weight;
        }
        QList<int> pairs;
        for (qsizetype i = 0; i + 1 < digits.size(); i += 2)
            pairs.append((digits[i].unicode() - '0') * 10 + (digits[i + 1].unicode() - '0'));
        out.symbols.append(pairs);
        for (int pair : pairs) {
            ++weight;
            checksum += pair * weight;
        }
    }
};
} // namespace

QString pattern(int value)
{
    QString modules;
    bool bar = true;
    for (const char *w = kWidths.at(std::size_t(value)); *w; ++w, bar = !bar)
        modules += QString(*w - '0', bar ? QLatin1Char('1') : QLatin1Char('0'));
    return modules;
}

bool isEncodable(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 32 && c.unicode() <= 126; });
}

Encoding encode(const QString &text)
{
    if (!isEncodable(text))
        throw std::invalid_argument("Code 128: character outside space..tilde");
    Encoder e;
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            ++run;
            continue;
        }
        // Digits followed by anything else stay in code set B.
        for (qsizetype k = i - run; k <= i; ++k)
            e.codeB(text[k]);
        run = 0;
    }
    // For "AB12345", the odd five-digit run leaves '1' in B, giving 104, 33, 34, 17, 99, 23, 45.
    // The checksum is 104+33+68+51+396+115+270 = 1037, and 1037 % 103 = 7.
    const qsizetype runStart = text.size() - run;
    if (run >= 4) {
        qsizetype first = runStart;
        if (run % 2 == 1)
            e.codeB(text[first++]);
        e.codeCRun(QStringView(text).mid(first));
    } else {
        for (qsizetype k = runStart; k < text.size(); ++k)
            e.codeB(text[k]);
    }
    // Empty text is returned with no start symbol, check value or modules.
    if (text.isEmpty())
        return e.out; // nothing to draw
    e.out.check = int(e.checksum % 103);
    for (int symbol : e.out.symbols)
        e.out.modules += pattern(symbol);
    e.out.modules += pattern(e.out.check);
    e.out.modules += stopPattern;
    return e.out;
}

// Follows encode's grouping without building any symbols. Each non-digit counts itself plus the
// pending digits. A trailing run of four or more adds one per pair, one for the switch after other
// symbols, and two when odd, so "AB12345" gives 7. The INT_MAX/16 cap keeps canvasWidth from
// overflowing.
int CountSymbols(const QString &text)
{
    qint64 count = 0;
    qint64 run = 0;
    for (QChar c : text) {
        if (isDigit(c)) {
            ++run;
        } else {
            count += run + 1;
            run = 0;
        }
    }
    if (run >= 4) {
        if (count != 0)
            ++count;
        if (run % 2 == 1) {
            --run;
            count += 2;
        }
        count += run / 2;
    } else {
        count += run;
    }
    return int(qMin<qint64>(count, std::numeric_limits<int>::max() / 16));
}

void DrawCode128(BarcodeCanvas &target, qint16 barHeightUnit, const QString &text, bool hasCaption)
{
    if (barHeightUnit < 0 || barHeightUnit > kMaxBarHeightUnit)
        throw std::out_of_range("Code 128: bar height outside 0..2730");
    const Encoding encoding = encode(text); // refuses a bad character
    const int count = CountSymbols(text);
    if (canvasWidth(count) > kMaxCanvasWidth)
        throw std::length_error("Code 128: text too long for the canvas");

    const int barHeight = 12 * barHeightUnit;
    const QFontMetrics metrics(target.font());
    target.setPicture(QImage());
    // The image height is the bars plus 8 pixels without a caption, or the font line height plus
    // 20 pixels with one.
    const int height = hasCaption ? metrics.height() + barHeight + 20 : barHeight + 8;
    target.resize(canvasWidth(count), height);

    QPainter p(&target.image());
    // column rises before each module, so the first module is painted at x = 12 and each module is
    // one pixel wide.
    int column = 1;
    for (QChar module : encoding.modules) {
        ++column;
        if (barHeight > 0)
            p.fillRect(column + 10, kBarTop, 1, barHeight, module == QLatin1Char('1') ? Qt::black : Qt::white);
    }
    if (hasCaption && !text.isEmpty()) {
        // column ends at 1 + the module count. The caption is centred on (column + 20) / 2, with
        // its baseline at barHeight + 15 + ascent.
        const double x = (column + 20) / 2.0 - metrics.horizontalAdvance(text) / 2.0;
        const double top = barHeight + 15;
        p.setFont(target.font());
        p.setPen(Qt::black);
        p.drawText(QPointF(x, top + metrics.ascent()), text);
    }
    p.end();
    target.setPicture(target.image());
}

} // namespace code128
