/*
 * Checks whether the Left and Right margins leave room for one row of cards on the chosen paper,
 * and words the warning naming the boxes that crowd it. Widths are in twips; margins typed in
 * centimetres are converted at 567 twips per centimetre.
 */
#include "printing/CardRoom.h"

#include "data/Vb.h"

namespace CardRoom {

namespace {
constexpr double twipsPerCm = 567.0;
constexpr double a4Width = 11904;
constexpr double trayWidth = 11907;
constexpr double a4CardWidth = 4950;
constexpr double backOffset = 5670; // where the back of a front and back pair starts
constexpr double trayCardWidth = 4870;

bool isA4(const QString &paper)
{
    return paper == QLatin1String("A4 HVS") || paper == QLatin1String("A4 PVC");
}
} // namespace

double paperWidth(const QString &paper)
{
    if (isA4(paper))
        return a4Width;
    if (paper == QLatin1String("Tray ID Card"))
        return trayWidth;
    return 0;
}

double rowWidth(const QString &paper, const QString &side)
{
    if (isA4(paper))
        return side == QLatin1String("Depan Belakang") ? backOffset + a4CardWidth : 2 * a4CardWidth;
    if (paper == QLatin1String("Tray ID Card"))
        return trayCardWidth;
    return 0;
}

QStringList crowdingBoxes(const QString &paper, const QString &side, const QString &left, const QString &right)
{
    const double needed = rowWidth(paper, side);
    // A width of 0 means the margins cannot block a card.
    if (needed <= 0)
        return {};
    const double leftTwips = Vb::val(left) * twipsPerCm;
    const double rightTwips = Vb::val(right) * twipsPerCm;
    // Example: "A4 HVS", "Depan", left "2", right "2" gives 11904 − 1134 − 1134 = 9636, which is
    // less than 9900, so both boxes are named.
    if (paperWidth(paper) - leftTwips - rightTwips >= needed)
        return {};
    QStringList boxes;
    // A box at zero takes no width, so it is left out even when the other box crowds the row.
    if (leftTwips > 0)
        boxes << QStringLiteral("Left");
    if (rightTwips > 0)
        boxes << QStringLiteral("Right");
    return boxes;
}

QString warning(const QStringList &boxes, const QString &paper)
{
    return QStringLiteral("Margin %1 terlalu besar: tidak ada tempat untuk satu kartu pun di kertas %2.\n"
                          "Perkecil isi kotak %1, lalu klik Preview lagi. Tidak ada yang dicetak.")
        .arg(boxes.join(QStringLiteral(" dan ")), paper);
}

} // namespace CardRoom
