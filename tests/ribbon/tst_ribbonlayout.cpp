/*
 * Checks the ribbon layout functions against geometry worked out by hand. Each test builds a
 * RibbonModel and lays it out with BuildTabs, BuildCategories or LayoutButtons. The caption
 * measure used charges a fixed width for each character, and the image list holds square pictures
 * of known size. The tests then compare the resulting rectangles with numbers derived in the data
 * rows or their comments. Every expected value therefore follows from caption lengths and picture
 * numbers alone.
 */
#include <QtTest>

#include "TestMain.h"
#include "ribbon/ImageList.h"
#include "ribbon/RibbonLayout.h"
#include "ribbon/RibbonModel.h"

using namespace RibbonLayout;

namespace {

// Captions measured as fixed widths per character so that every expected
// number can be worked out by hand: tab and category captions 100 twips a
// character and 240 a line, button captions 60 a character and 180 a line.
QSize fixedSize(const QString &text, int perCharacter, int perLine)
{
    // Captions are split on CR-LF only. The width is that of the longest line, and the height is
    // one line's height for each line. For "Input\r\nData" at 60 and 180 this gives 300 by 360. An
    // empty caption still yields one empty line, so it is 0 wide and one line high.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, int(line.size()) * perCharacter);
    return {width, perLine * int(lines.size())};
}

CaptionMeasure fixedMeasure()
{
    CaptionMeasure m;
    // Category captions reuse the tab measure, so "Main" is 400 wide as a tab or category caption
    // but would be 240 as a button caption.
    m.tabCaption = [](const QString &t) { return fixedSize(t, 100, 240); };
    m.categoryCaption = m.tabCaption;
    m.buttonCaption = [](const QString &t) { return fixedSize(t, 60, 180); };
    return m;
}

// A solid square of the given side, so only its size matters to the layout.
QPixmap icon(int pixels)
{
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::darkBlue);
    return pixmap;
}

// An image list whose picture n is n x n pixels... up to 40; 32 pixels is
// the 480-twip icon of the worked examples.
struct Pictures
{
    // Pictures are added in order from 1 to 40, so picture number n, as passed to AddButton, is an
    // n-pixel square.
    Pictures()
    {
        for (int i = 1; i <= 40; ++i)
            list.add(icon(i));
    }
    // Handed to AddButton by pointer, so it must exist while those calls take pictures from it.
    ImageList list;
};

} // namespace

class tst_RibbonLayout : public QObject
{
    Q_OBJECT

private slots:
    void tabsTouchFromNinety_data();
    void tabsTouchFromNinety();
    void iconAndCaptionTops_data();
    void iconAndCaptionTops();
    void horizontalCentring_data();
    void horizontalCentring();
    void categoryMiddleAndCaption_data();
    void categoryMiddleAndCaption();
    void categoriesTouchAndButtonsNumberAcross();
    void launcherPlace();
    void whichCategoriesAndButtonsShow_data();
    void whichCategoriesAndButtonsShow();
    void buttonWithoutPicture();
};

void tst_RibbonLayout::tabsTouchFromNinety_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("lefts");
    // No tabs in, no geometry out.
    QTest::newRow("none") << QStringList() << QList<int>();
    QTest::newRow("one") << QStringList{"MENU"} << QList<int>{90};
    // Each tab is 300 wider than its caption: 90, 90+700, 790+800.
    QTest::newRow("three") << QStringList{"MENU", "PRINT", "AB"} << QList<int>{90, 790, 1590};
    // An empty caption leaves only the 300 of padding, so the next tab starts at 90 + 300 = 390.
    QTest::newRow("empty caption") << QStringList{"", "X"} << QList<int>{90, 390};
}

void tst_RibbonLayout::tabsTouchFromNinety()
{
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, lefts);
    QList<RibbonTab> tabs;
    // Each tab gets its caption for both of its strings, so only the caption's length shapes the
    // result.
    for (const QString &c : captions)
        tabs.append({c, c});
    const QList<TabGeometry> g = BuildTabs(tabs, fixedMeasure());
    QCOMPARE(g.size(), lefts.size());
    for (int i = 0; i < g.size(); ++i) {
        // Uses the same 100-per-character rule as fixedMeasure. For "MENU" that is 400, which
        // gives a 700-wide hit area and a middle starting at left + 150.
        const int captionWidth = int(captions.at(i).size()) * 100;
        QCOMPARE(g[i].left.left(), lefts.at(i));
        // The hit area covers the whole tab and is 360 high from the top. The 240-high caption
        // sits 60 lower, just after the 150-wide left end.
        QCOMPARE(g[i].mouse, QRect(lefts.at(i), 0, captionWidth + 300, 360));
        QCOMPARE(g[i].center, QRect(lefts.at(i) + 150, 0, captionWidth, 360));
        QCOMPARE(g[i].caption, QRect(lefts.at(i) + 150, 60, captionWidth, 240));
        QCOMPARE(g[i].right.left(), lefts.at(i) + 150 + captionWidth);
        // With no hover applied, each over piece is expected to equal its plain piece.
        QCOMPARE(g[i].overCenter, g[i].center);
        QCOMPARE(g[i].overLeft, g[i].left);
        QCOMPARE(g[i].overRight, g[i].right);
        // Tabs touch: each left end starts exactly where the previous tab's right end stops.
        if (i > 0)
            QCOMPARE(g[i].left.left(), g[i - 1].right.left() + g[i - 1].right.width());
    }
}

void tst_RibbonLayout::iconAndCaptionTops_data()
{
    QTest::addColumn<bool>("buttonCenter");
    QTest::addColumn<bool>("more");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("iconTop");
    QTest::addColumn<int>("captionTop");
    QTest::addColumn<int>("glyphTop");
    // A 480 x 480 icon and a one-line caption.
    QTest::newRow("centred") << true << false << "Open" << 585 << 1065 << 1305;
    // A glyph under the caption lifts the centred icon by 45, to 540, and everything below it
    // follows.
    QTest::newRow("centred, glyph") << true << true << "Open" << 540 << 1020 << 1260;
    // Without centring, the icon sits at 420 + 90 = 510 whether or not there is a glyph.
    QTest::newRow("not centred") << false << false << "Open" << 510 << 990 << 1230;
    QTest::newRow("not centred, glyph") << false << true << "Open" << 510 << 990 << 1230;
    // A two-line caption lifts a centred icon by half a line.
    QTest::newRow("centred, two lines") << true << false << "Input\r\nData" << 495 << 975 << 1485;
    // The glyph's band under the caption is two lines high too.
    QTest::newRow("centred, two lines, glyph") << true << true << "Input\r\nData" << 405 << 885 << 1395;
}

void tst_RibbonLayout::iconAndCaptionTops()
{
    QFETCH(bool, buttonCenter);
    QFETCH(bool, more);
    QFETCH(QString, caption);
    QFETCH(int, iconTop);
    QFETCH(int, captionTop);
    QFETCH(int, glyphTop);
    Pictures pictures;
    RibbonModel model;
    model.AddTab("1", "T");
    model.AddCat("c", "1", "C", false);
    model.AddButton("b", "c", caption, &pictures.list, 32, more);
    // The second argument switches vertical centring on or off; the single button is the only
    // entry in band.buttons.
    const BandLayout band = BuildCategories(model, buttonCenter, fixedMeasure());
    QCOMPARE(band.buttons.size(), 1);
    const ButtonGeometry &b = band.buttons.at(0);
    // In every data row the caption top equals the icon top plus the icon's 480, so the caption
    // always follows directly below the icon.
    QCOMPARE(b.icon.top(), iconTop);
    QCOMPARE(b.icon.size(), QSize(480, 480));
    QCOMPARE(b.caption.top(), captionTop);
    QCOMPARE(b.glyph.top(), glyphTop);
    // The backgrounds and the hit area span 420 to 1410 whatever the content.
    QCOMPARE(b.mouse.top(), 420);
    QCOMPARE(b.mouse.height(), 990);
    QCOMPARE(b.center.top(), 420);
    QCOMPARE(b.center.height(), 990);
}

void tst_RibbonLayout::horizontalCentring_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("iconPixels");
    QTest::addColumn<int>("iconLeft");
    QTest::addColumn<int>("captionLeft");
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("glyphLeft");
    // The middle starts at 120 + 60 (frame) + 45 (button end) = 225.
    QTest::newRow("caption wider") << "Import Excel" << 40 << 225 + (720 - 600) / 2 << 225 << 720 << 225 + 322;
    // "Reset" is only 300 wide, so the 600-wide icon sets the middle and the caption is centred at
    // 375.
    QTest::newRow("icon wider") << "Reset" << 40 << 225 << 225 + (600 - 300) / 2 << 600 << 375 + 112;
    // Equal widths put the icon and the caption at the middle's start.
    QTest::newRow("equal widths") << "1234567890" << 40 << 225 << 225 << 600 << 225 + 262;
}

void tst_RibbonLayout::horizontalCentring()
{
    QFETCH(QString, caption);
    QFETCH(int, iconPixels);
    QFETCH(int, iconLeft);
    QFETCH(int, captionLeft);
    QFETCH(int, content);
    QFETCH(int, glyphLeft);
    Pictures pictures;
    RibbonModel model;
    model.AddTab("1", "T");
    model.AddCat("c", "1", "C", false);
    model.AddButton("b", "c", caption, &pictures.list, iconPixels, true);
    const BandLayout band = BuildCategories(model, true, fixedMeasure());
    const ButtonGeometry &b = band.buttons.at(0);
    QCOMPARE(b.icon.left(), iconLeft);
    QCOMPARE(b.caption.left(), captionLeft);
    // The middle is as wide as the wider of icon and caption. An end of 45 sits on each side, so
    // the hit area starts at 180 and is content + 90 wide.
    QCOMPARE(b.center, QRect(225, 420, content, 990));
    QCOMPARE(b.left, QRect(180, 420, 45, 990));
    QCOMPARE(b.right, QRect(225 + content, 420, 45, 990));
    QCOMPARE(b.mouse, QRect(180, 420, content + 90, 990));
    // The 75-wide glyph is centred on the caption with the half rounded down: (720 − 75) / 2 = 322
    // from the caption's left, or 112 under "Reset".
    QCOMPARE(b.glyph.left(), glyphLeft);
    QCOMPARE(b.glyph.size(), QSize(75, 60));
}

void tst_RibbonLayout::categoryMiddleAndCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("dlg");
    QTest::addColumn<int>("buttons");    // with one-letter captions
    QTest::addColumn<int>("iconPixels"); // 40 pixels: buttons of 690; 34 pixels: 600
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("middle");
    QTest::addColumn<int>("captionLeft");
    // The expected rows are −30 for no buttons, 690 for one and 1410 for two. That is each
    // button's width plus a 30 gap, less one gap. With no buttons the middle is the caption's 4 ×
    // 100 = 400, and a launcher adds 225.
    QTest::newRow("no button") << "Main" << false << 0 << 40 << -30 << 400 << 180;
    QTest::newRow("no button, launcher") << "Main" << true << 0 << 40 << -30 << 625 << 180;
    QTest::newRow("empty caption, launcher") << "" << true << 0 << 40 << -30 << 225 << 180;
    // "Main Menu Here" needs 1400, more than the 690 row, so the caption sets the middle and stays
    // at the left.
    QTest::newRow("caption wider than row") << "Main Menu Here" << false << 1 << 40 << 690 << 1400 << 180;
    QTest::newRow("equal widths keep the caption left") << "123456" << false << 1 << 34 << 600 << 600 << 180;
    // A 1410 row is wider than the 400 caption, so the caption is centred at 180 + (1410 − 400) /
    // 2 = 685. The launcher's 225 joins the caption only in the width comparison, and 625 is still
    // below 1410.
    QTest::newRow("row wider: caption centred") << "Main" << false << 2 << 40 << 1410 << 1410 << 180 + 505;
    QTest::newRow("row wider, launcher counted in") << "Main" << true << 2 << 40 << 1410 << 1410 << 180 + 505;
    // "Main Menu" plus the launcher is 900 + 225 = 1125, more than the 690 row, so the middle is
    // 1125.
    QTest::newRow("caption plus launcher wider") << "Main Menu" << true << 1 << 40 << 690 << 1125 << 180;
}

void tst_RibbonLayout::categoryMiddleAndCaption()
{
    QFETCH(QString, caption);
    QFETCH(bool, dlg);
    QFETCH(int, buttons);
    QFETCH(int, iconPixels);
    QFETCH(int, row);
    QFETCH(int, middle);
    QFETCH(int, captionLeft);
    Pictures pictures;
    RibbonModel model;
    model.AddTab("1", "T");
    model.AddCat("c", "1", caption, dlg);
    for (int i = 0; i < buttons; ++i)
        model.AddButton(QString::number(i), "c", "x", &pictures.list, iconPixels);
    QList<ButtonGeometry> scratch;
    // LayoutButtons is called on its own, with the middle starting at 180 and a scratch list. Its
    // return value is the row width given in the data.
    QCOMPARE(LayoutButtons(model, "c", 180, 0, true, fixedMeasure(), scratch), row);

    const BandLayout band = BuildCategories(model, true, fixedMeasure());
    QCOMPARE(band.categories.size(), 1);
    const CategoryGeometry &c = band.categories.at(0);
    // The left frame end is 60 wide from 120, and the right end is 75 wide after the middle. The
    // hit area spans all three and runs 15 lower than the frame.
    QCOMPARE(c.left, QRect(120, 360, 60, 1335));
    QCOMPARE(c.center, QRect(180, 360, middle, 1335));
    QCOMPARE(c.right, QRect(180 + middle, 360, 75, 1335));
    QCOMPARE(c.mouse, QRect(120, 360, 135 + middle, 1350));
    // The caption sits at 1400, below the frame, and is as wide as its text at 100 a character.
    QCOMPARE(c.caption, QRect(captionLeft, 1400, int(caption.size()) * 100, 240));
}

void tst_RibbonLayout::categoriesTouchAndButtonsNumberAcross()
{
    Pictures pictures;
    RibbonModel model;
    model.AddTab("1", "T");
    model.AddCat("a", "1", "AAAA", false);
    model.AddCat("b", "1", "B", true);
    model.AddButton("a1", "a", "x", &pictures.list, 40);
    model.AddButton("b1", "b", "y", &pictures.list, 40);
    model.AddButton("a2", "a", "z", &pictures.list, 40);
    const BandLayout band = BuildCategories(model, true, fixedMeasure());
    QCOMPARE(band.categories.size(), 2);
    const CategoryGeometry &first = band.categories.at(0);
    const CategoryGeometry &second = band.categories.at(1);
    // First category: two buttons of 690, 30 apart: a row of 1410.
    QCOMPARE(first.center.width(), 1410);
    // Categories touch: the second one's left end begins where the first one's 75-wide right end
    // stops.
    QCOMPARE(second.left.left(), first.right.left() + 75);
    QCOMPARE(second.center.left(), second.left.left() + 60);

    // Buttons in band order carry their category's position; the second
    // category's row starts at its middle.
    QCOMPARE(band.buttons.size(), 3);
    // Buttons are grouped by category in band order, not in the order they were added, so a2,
    // added third, comes second. `button` is the index in the model's button list, and
    // categoryElement is the index in band.categories.
    QCOMPARE(band.buttons.at(0).button, 0);
    QCOMPARE(band.buttons.at(1).button, 2);
    QCOMPARE(band.buttons.at(2).button, 1);
    QCOMPARE(band.buttons.at(0).categoryElement, 0);
    QCOMPARE(band.buttons.at(1).categoryElement, 0);
    QCOMPARE(band.buttons.at(2).categoryElement, 1);
    // 180 + 690 + 30 = 900: the second button of the first category follows the first after a 30
    // gap.
    QCOMPARE(band.buttons.at(1).mouse.left(), 180 + 690 + 30);
    QCOMPARE(band.buttons.at(2).mouse.left(), second.center.left());
}

void tst_RibbonLayout::launcherPlace()
{
    RibbonModel model;
    model.AddTab("1", "T");
    model.AddCat("c", "1", "Setting", true);
    const BandLayout band = BuildCategories(model, true, fixedMeasure());
    const CategoryGeometry &c = band.categories.at(0);
    // "Setting" is 7 × 100 = 700, plus the launcher's 225, so the right end starts at 180 + 925 =
    // 1105.
    const int rightLeft = 180 + 700 + 225;
    QCOMPARE(c.right.left(), rightLeft);
    // The 225 by 210 launcher starts 210 left of the right end's start, so it reaches from the
    // middle into the end. Its foot is at 1425 + 210 = 1635.
    QCOMPARE(c.dlg, QRect(rightLeft - 210, 1425, 225, 210));
    // 60 above the frame's foot.
    QCOMPARE(c.dlg.top() + c.dlg.height(), 1695 - 60);
}

void tst_RibbonLayout::whichCategoriesAndButtonsShow_data()
{
    QTest::addColumn<QString>("currentTab");
    QTest::addColumn<QList<int>>("categories");
    QTest::addColumn<QList<int>>("buttons");
    // With no current tab nothing is shown, even though category "x" has an empty tab ID.
    QTest::newRow("no current tab") << "" << QList<int>() << QList<int>();
    // Categories 0 and 2 share the ID "a", and buttons are matched to categories by ID. Buttons 0
    // and 2 therefore come once under each of them.
    QTest::newRow("tab 1: duplicate category ID shows its buttons twice")
        << "1" << QList<int>{0, 2} << QList<int>{0, 2, 0, 2};
    QTest::newRow("tab 2") << "2" << QList<int>{1} << QList<int>{1};
    // A tab ID that no category names matches nothing.
    QTest::newRow("tab without categories") << "9" << QList<int>() << QList<int>();
    QTest::newRow("case matters") << "T" << QList<int>() << QList<int>();
}

void tst_RibbonLayout::whichCategoriesAndButtonsShow()
{
    QFETCH(QString, currentTab);
    QFETCH(QList<int>, categories);
    QFETCH(QList<int>, buttons);
    Pictures pictures;
    RibbonModel model;
    // No AddTab is called; setCurrentTab alone picks which categories show, through their tab IDs.
    model.AddCat("a", "1", "A", false);
    model.AddCat("b", "2", "B", false);
    model.AddCat("a", "1", "A again", false);
    model.AddCat("x", "", "never", false);
    model.AddButton("1", "a", "one", &pictures.list, 10);
    model.AddButton("2", "b", "two", &pictures.list, 10);
    model.AddButton("3", "a", "three", &pictures.list, 10);
    // Button 3 names a category that does not exist, and button 4's category sits under the empty
    // tab ID, so neither is ever expected.
    model.AddButton("4", "zz", "nowhere", &pictures.list, 10);
    model.AddButton("5", "x", "under a hidden category", &pictures.list, 10);
    model.setCurrentTab(currentTab);
    const BandLayout band = BuildCategories(model, true, fixedMeasure());
    QList<int> shownCategories, shownButtons;
    // `category` and `button` are indices into the model's lists, so a repeated entry shows as a
    // repeated number.
    for (const auto &c : band.categories)
        shownCategories.append(c.category);
    for (const auto &b : band.buttons)
        shownButtons.append(b.button);
    QCOMPARE(shownCategories, categories);
    QCOMPARE(shownButtons, buttons);
}

void tst_RibbonLayout::buttonWithoutPicture()
{
    RibbonModel model;
    model.AddTab("1", "T");
    model.AddCat("c", "1", "C", false);
    // With no image list the button is still laid out. The test expects a 615 by 495 icon box at
    // the uncentred top of 510, and a hit area 90 wider for the two 45-wide ends.
    model.AddButton("b", "c", "x", nullptr, 1);
    const BandLayout band = BuildCategories(model, false, fixedMeasure());
    const ButtonGeometry &b = band.buttons.at(0);
    QCOMPARE(b.icon, QRect(225, 510, 615, 495));
    QCOMPARE(b.mouse.width(), 615 + 90);
}

ZELVANO_TEST_MAIN(tst_RibbonLayout)
#include "tst_ribbonlayout.moc"
