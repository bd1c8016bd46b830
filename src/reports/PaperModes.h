#pragma once

#include <QString>

namespace reports {

class Image;
class Report;

// The paper modes the card reports share. The print settings live in setting.ini,
// section "Form12": "cmbkertas" (the paper text), "textleft", "textright",
// "texttop" and "textspasi" (centimetres, "." as decimal point).
//
//   const QString paper = PaperModes::setting(QStringLiteral("cmbkertas"));
//   PaperModes::setUp(*this, detail().image("front"), paper, side(), spacing, PaperModes::KeepOrientation);
namespace PaperModes {

// The stored text of a print setting; "" (or the given default) when the key is missing.
QString setting(const QString &key);
QString settingOr(const QString &key, const QString &defaultText);

// A margin setting in twips: the leading number of the stored text times 567.
// A missing key gives `currentTwips` back (the margin stays as it is); a key that
// is present but empty, or holds no number, gives 0.
float margin(const QString &key, float currentTwips);

// The card spacing text in twips (leading number times 567; none is 0).
float spacing(const QString &centimetres);

// "A4 HVS" and "A4 PVC", compared exactly.
bool isA4(const QString &paper);

enum CardPrinterOrientation {
    KeepOrientation, // the page and printer orientation stay as they are
    SetPortrait      // the CR80 mode sets both to portrait
};

// Sets the page, the Detail section and the card background `card` for a paper
// text, compared exactly: "A4 HVS"/"A4 PVC" 4950 x 3199 cards in two columns (one
// when the side is "Depan Belakang"), "Tray ID Card" two 4870 x 3050 cards a page
// with the card spacing below each, "ID Card CR80i" one 4870 x 3050 card on a
// 4870 x 3060 page. Any other text changes nothing. Each assignment that fails is
// skipped and the next runs.
void setUp(Report &report, Image &card, const QString &paper, const QString &side, const QString &cardSpacing,
           CardPrinterOrientation orientation);

// The card printer's page whatever the settings say: one 4870 x 3060 card a page,
// no margins, the background the page's own size.
void setUpCardPrinter(Report &report, Image &card);

} // namespace PaperModes
} // namespace reports
