/*
 * Tests how the ribbon applies its three colour themes (BLACK, BLUE, SILVER) and stores its
 * settings. It covers theme-number clamping, the caption and back colours per theme, and the sizes
 * of the per-theme pictures. It also covers the fixed ribbon height, a property bag that keeps
 * only non-default values, and the rule that a theme or button-centre change reaches already built
 * tabs, categories and buttons only on the next Refresh. The helper `ole` turns stored colour
 * numbers into QColor, and `samePicture` compares pixmaps, so widget state can be checked against
 * the theme tables and the raw theme pictures.
 */
#include <QtTest>

#include "TestMain.h"
#include "ribbon/ACPRibbon.h"
#include "ribbon/ImageList.h"
#include "ribbon/PropertyBag.h"
#include "ribbon/RibbonTheme.h"
#include "ribbon/ThemeArt.h"

namespace {

// Reads the number as 0x00BBGGRR with red in the low byte and ignores the top byte; for example
// 0x008B4215 gives red 0x15, green 0x42 and blue 0x8B.
QColor ole(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// A null pixmap never matches, so a check cannot pass just because both pictures failed to load.
bool samePicture(const QPixmap &a, const QPixmap &b)
{
    return !a.isNull() && !b.isNull() && a.toImage() == b.toImage();
}

} // namespace

class tst_RibbonTheme : public QObject
{
    Q_OBJECT

private slots:
    void clampAndNames_data();
    void clampAndNames();
    void themeColors_data();
    void themeColors();
    void writingThemeReportsChange();
    void pieceSizes_data();
    void pieceSizes();
    void themesDiffer();
    void background_data();
    void background();
    void unknownPicturesAreNull();
    void fixedHeight();
    void propertyBagKeepsOnlyNonDefaults();
    void writtenProperties_data();
    void writtenProperties();
    void readPropertiesTakesStoredValues();
    void themeAfterBuildReachesTemplatesOnly();
    void buttonCenterMovesNothingUntilNextBuild();
};

// Only 0, 1 and 2 survive clamping; every other number, negative or large, becomes 0 (BLACK).
void tst_RibbonTheme::clampAndNames_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("name");
    QTest::newRow("black") << 0 << 0 << "BLACK";
    QTest::newRow("blue") << 1 << 1 << "BLUE";
    QTest::newRow("silver") << 2 << 2 << "SILVER";
    QTest::newRow("3 becomes black") << 3 << 0 << "BLACK";
    QTest::newRow("-1 becomes black") << -1 << 0 << "BLACK";
    QTest::newRow("large becomes black") << 32767 << 0 << "BLACK";
}

void tst_RibbonTheme::clampAndNames()
{
    QFETCH(int, written);
    QFETCH(int, stored);
    QFETCH(QString, name);
    QCOMPARE(RibbonTheme::clamp(written), stored);
    QCOMPARE(RibbonTheme::name(stored), name);
    ACPRibbon ribbon;
    // setTheme clamps the way RibbonTheme::clamp does, unlike ReadProperties, which keeps an
    // out-of-range number (see unknownPicturesAreNull).
    ribbon.setTheme(written);
    QCOMPARE(ribbon.Theme(), stored);
    // The bar shows the theme's own pictures.
    QVERIFY(samePicture(ribbon.piecePicture(RibbonPiece::Barra2, 0), ACPRibbon::LoadThemePicture(101, name)));
}

void tst_RibbonTheme::themeColors_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<quint32>("category");
    QTest::addColumn<quint32>("tab");
    QTest::addColumn<quint32>("selectedTab");
    QTest::addColumn<quint32>("button");
    QTest::addColumn<quint32>("back");
    QTest::addColumn<quint32>("fore");
    // Column order: category, tab, selected tab and button caption, then back and fore colour, all
    // in the 0x00BBGGRR layout that `ole` reads.
    QTest::newRow("BLACK") << 0 << 0x00FFFFFFu << 0x00FFFFFFu << 0x00000000u << 0x80000008u << 0x00464646u
                           << 0x00FFFFFFu;
    QTest::newRow("BLUE") << 1 << 0x00B86A3Eu << 0x008B4215u << 0x008B4215u << 0x008B4215u << 0x00DAB08Eu
                          << 0x008B4215u;
    QTest::newRow("SILVER") << 2 << 0x006A625Cu << 0x006A625Cu << 0x006A625Cu << 0x006A625Cu << 0x00DDD4D0u
                            << 0x006A625Cu;
}

void tst_RibbonTheme::themeColors()
{
    QFETCH(int, theme);
    QFETCH(quint32, category);
    QFETCH(quint32, tab);
    QFETCH(quint32, selectedTab);
    QFETCH(quint32, button);
    QFETCH(quint32, back);
    QFETCH(quint32, fore);
    const RibbonThemeColors colors = RibbonTheme::colors(theme);
    QCOMPARE(colors.categoryCaption, category);
    QCOMPARE(colors.tabCaption, tab);
    QCOMPARE(colors.selectedTabCaption, selectedTab);
    QCOMPARE(colors.buttonCaption, button);
    QCOMPARE(colors.backColor, back);
    QCOMPARE(colors.foreColor, fore);

    ACPRibbon ribbon;
    QVERIFY(!ribbon.TabCaptionColor().isValid()); // unset until a theme is applied
    ribbon.setTheme(theme);
    // Only these four colours are checked on the widget; the category and button captions are
    // checked only in the table.
    QCOMPARE(ribbon.BackColor(), ole(back));
    QCOMPARE(ribbon.ForeColor(), ole(fore));
    QCOMPARE(ribbon.TabCaptionColor(), ole(tab));
    QCOMPARE(ribbon.SelectedTabCaptionColor(), ole(selectedTab));
}

// The setter emits propertyChanged on every write, even when the value is unchanged, and its
// argument is the property's name.
void tst_RibbonTheme::writingThemeReportsChange()
{
    ACPRibbon ribbon;
    QSignalSpy changed(&ribbon, &ACPRibbon::propertyChanged);
    ribbon.setTheme(1);
    ribbon.setTheme(1); // the same value is written, reported and applied again
    ribbon.setButtonCenter(true);
    QCOMPARE(changed.size(), 3);
    QCOMPARE(changed.at(0).at(0).toString(), QString("Theme"));
    QCOMPARE(changed.at(1).at(0).toString(), QString("Theme"));
    QCOMPARE(changed.at(2).at(0).toString(), QString("ButtonCenter"));
}

void tst_RibbonTheme::pieceSizes_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QSize>("size");
    // Each entry pairs a piece id with its width and height in pixels; the entries run from 101 to
    // 140 with gaps.
    const QList<QPair<int, QSize>> sizes = {
        {101, {11, 142}}, {102, {7, 142}}, {103, {7, 142}}, {118, {15, 14}}, {119, {15, 14}}, {120, {15, 14}},
        {121, {4, 89}},   {122, {5, 89}},  {123, {5, 89}},  {124, {4, 89}},  {125, {4, 89}},  {126, {5, 89}},
        {127, {10, 24}},  {128, {18, 24}}, {129, {10, 24}}, {130, {10, 24}}, {131, {37, 24}}, {132, {10, 24}},
        {133, {5, 4}},    {134, {5, 4}},   {135, {3, 66}},  {136, {49, 66}}, {137, {3, 66}},  {138, {3, 66}},
        {139, {49, 66}},  {140, {3, 66}},
    };
    // Rows are named by id, so a failure report shows which piece is wrong.
    for (const auto &[id, size] : sizes)
        QTest::addRow("%d", id) << id << size;
}

void tst_RibbonTheme::pieceSizes()
{
    QFETCH(int, id);
    QFETCH(QSize, size);
    QVERIFY(ThemeArt::pieceIds().contains(id));
    // Every piece must exist with this size and an alpha channel in each of the three themes;
    // QVERIFY2 names the failing theme.
    for (const QString theme : {"BLACK", "BLUE", "SILVER"}) {
        const QImage picture = ThemeArt::picture(theme, id);
        QCOMPARE(picture.size(), size);
        QVERIFY2(picture.hasAlphaChannel(), qPrintable(theme));
    }
    // The button frames are the same pictures in every theme.
    if (id >= 135)
        QCOMPARE(ThemeArt::picture("BLACK", id), ThemeArt::picture("SILVER", id));
}

void tst_RibbonTheme::themesDiffer()
{
    // 26 is exactly the number of entries in the pieceSizes table, so a piece added without a size
    // row fails here.
    QCOMPARE(ThemeArt::pieceIds().size(), 26);
    for (int id : {101, 121, 127}) {
        QVERIFY(ThemeArt::picture("BLACK", id) != ThemeArt::picture("BLUE", id));
        QVERIFY(ThemeArt::picture("BLUE", id) != ThemeArt::picture("SILVER", id));
    }
    // The black bar is dark behind the tabs and light below them.
    const QImage bar = ThemeArt::picture("BLACK", 101);
    // Column 5 of the 11-pixel-wide bar, sampled at rows 30 and 100 of its 142.
    QVERIFY(bar.pixelColor(5, 30).lightness() < 80);
    QVERIFY(bar.pixelColor(5, 100).lightness() > 160);
}

void tst_RibbonTheme::background_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QSize>("size");
    QTest::newRow("BLACK") << 0 << QSize(499, 157);
    QTest::newRow("BLUE") << 1 << QSize(499, 157);
    // SILVER has only a 1×1 background picture, while the other two have a full 499×157 one.
    QTest::newRow("SILVER") << 2 << QSize(1, 1);
}

void tst_RibbonTheme::background()
{
    QFETCH(int, theme);
    QFETCH(QSize, size);
    ACPRibbon ribbon;
    ribbon.setTheme(theme);
    QCOMPARE(ribbon.LoadBackground().size(), size);
}

void tst_RibbonTheme::unknownPicturesAreNull()
{
    // Theme names are matched case-sensitively: "blue" finds nothing, while "BLUE" does.
    QVERIFY(ThemeArt::picture("GREEN", 101).isNull());
    QVERIFY(ThemeArt::picture("blue", 101).isNull());
    // The ids before 101, between 103 and 118, and after 140 have no picture.
    for (int id : {100, 104, 117, 142})
        QVERIFY(ThemeArt::picture("BLUE", id).isNull());

    // A stored theme number outside 0..2 names no theme: no background.
    PropertyBag bag;
    // The third argument is the default; 7 differs from it, so the bag keeps the value.
    bag.WriteProperty("Theme", 7, 0);
    ACPRibbon ribbon;
    ribbon.ReadProperties(bag);
    // ReadProperties stores the number unclamped, so LoadBackground finds no theme for it.
    QCOMPARE(ribbon.Theme(), 7);
    QVERIFY(ribbon.LoadBackground().isNull());
}

void tst_RibbonTheme::fixedHeight()
{
    QWidget host;
    ACPRibbon ribbon(&host);
    // The height stays at 116 through the constructor, resize, Resize, and a Refresh with a tab,
    // while the width follows resize.
    QCOMPARE(ribbon.height(), 116);
    ribbon.resize(900, 300);
    QCOMPARE(ribbon.height(), 116);
    QCOMPARE(ribbon.width(), 900);
    ribbon.Resize();
    QCOMPARE(ribbon.height(), 116);
    ribbon.AddTab("1", "MAIN MENU");
    ribbon.Refresh();
    QCOMPARE(ribbon.height(), 116);
    // 1740 is 116 × 15.
    QCOMPARE(ACPRibbon::FixedHeightTwips, 1740);
}

void tst_RibbonTheme::propertyBagKeepsOnlyNonDefaults()
{
    PropertyBag bag;
    bag.WriteProperty("Theme", 2, 0);
    QCOMPARE(bag.ReadProperty("Theme", 0).toInt(), 2);
    // Writing a value equal to its default removes the key instead of storing 0.
    bag.WriteProperty("Theme", 0, 0);
    QVERIFY(!bag.contains("Theme"));
    QCOMPARE(bag.ReadProperty("Theme", 0).toInt(), 0);
    // A missing key yields the default the caller passes.
    QCOMPARE(bag.ReadProperty("Missing", 5).toInt(), 5);
}

void tst_RibbonTheme::writtenProperties_data()
{
    QTest::addColumn<int>("theme"); // -1: never written
    QTest::addColumn<bool>("buttonCenter");
    QTest::addColumn<QVariantMap>("stored");
    // Defaults only: a fresh ribbon and a BLACK ribbon without centring write no key at all, not
    // even colours.
    QTest::newRow("new instance") << -1 << false << QVariantMap();
    QTest::newRow("BLACK") << 0 << false << QVariantMap();
    // BLUE and SILVER also store their back and fore colours, the same numbers as in themeColors.
    QTest::newRow("BLUE, centred") << 1 << true
                                   << QVariantMap{{"Theme", 1},
                                                  {"ButtonCenter", true},
                                                  {"BackColor", 0x00DAB08Eu},
                                                  {"ForeColor", 0x008B4215u}};
    QTest::newRow("SILVER") << 2 << false
                            << QVariantMap{{"Theme", 2}, {"BackColor", 0x00DDD4D0u}, {"ForeColor", 0x006A625Cu}};
}

void tst_RibbonTheme::writtenProperties()
{
    QFETCH(int, theme);
    QFETCH(bool, buttonCenter);
    QFETCH(QVariantMap, stored);
    ACPRibbon ribbon;
    if (theme >= 0)
        ribbon.setTheme(theme);
    ribbon.setButtonCenter(buttonCenter);
    PropertyBag bag;
    ribbon.WriteProperties(bag);
    const QVariantMap values = bag.values();
    // QVariantMap keeps keys sorted, so the key lists compare equal whatever the insertion order.
    QCOMPARE(values.keys(), stored.keys());
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        QCOMPARE(values.value(it.key()).toLongLong(), it.value().toLongLong());
}

void tst_RibbonTheme::readPropertiesTakesStoredValues()
{
    PropertyBag bag;
    bag.setValues({{"Theme", 1}, {"ButtonCenter", true}});
    ACPRibbon ribbon;
    ribbon.ReadProperties(bag);
    QCOMPARE(ribbon.Theme(), 1);
    QVERIFY(ribbon.ButtonCenter());
    // Reading the bag loads no picture and no colour.
    QVERIFY(ribbon.piecePicture(RibbonPiece::Barra2, 0).isNull());
    QVERIFY(!ribbon.TabCaptionColor().isValid());

    // InitProperties resets Theme to 0 and ButtonCenter to false.
    ribbon.InitProperties();
    QCOMPARE(ribbon.Theme(), 0);
    QVERIFY(!ribbon.ButtonCenter());
}

void tst_RibbonTheme::themeAfterBuildReachesTemplatesOnly()
{
    ImageList list;
    QPixmap picture(40, 40);
    picture.fill(Qt::red);
    list.add(picture);
    ACPRibbon ribbon;
    ribbon.setTheme(0);
    ribbon.setImageList(&list);
    ribbon.AddTab("1", "ONE");
    ribbon.AddTab("2", "TWO");
    ribbon.AddCat("a", "1", "A", true);
    ribbon.AddCat("b", "1", "B", true);
    ribbon.AddButton("x", "a", "X", 1);
    ribbon.Refresh();
    // Tab 1's caption colour under BLACK, kept to show that switching themes leaves it unchanged.
    const QColor blackTabCaption = ribbon.tabCaptionColor(1);

    ribbon.setTheme(1);
    // Reference pictures taken straight from the theme art for each theme.
    auto blue = [](int id) { return ACPRibbon::LoadThemePicture(id, "BLUE"); };
    auto black = [](int id) { return ACPRibbon::LoadThemePicture(id, "BLACK"); };
    // The bar and element 0 of every family change at once...
    QVERIFY(samePicture(ribbon.piecePicture(RibbonPiece::Barra2, 0), blue(101)));
    QVERIFY(samePicture(ribbon.piecePicture(RibbonPiece::Tab_center, 0), blue(128)));
    QVERIFY(samePicture(ribbon.piecePicture(RibbonPiece::Cat_Center_off, 0), blue(122)));
    // ...the elements built before keep theirs until they are built again.
    QVERIFY(samePicture(ribbon.piecePicture(RibbonPiece::Tab_center, 1), black(128)));
    QVERIFY(samePicture(ribbon.piecePicture(RibbonPiece::Cat_Center_off, 1), black(122)));
    // Button 1 still uses BLACK's 139 after the switch.
    QVERIFY(samePicture(ribbon.piecePicture(RibbonPiece::Button_center, 1), black(139)));
    QCOMPARE(ribbon.tabCaptionColor(1), blackTabCaption);

    // Rebuilding the tabs, categories and buttons gives them the current theme's pictures and
    // colours.
    ribbon.Refresh();
    QVERIFY(samePicture(ribbon.piecePicture(RibbonPiece::Tab_center, 1), blue(128)));
    QVERIFY(samePicture(ribbon.piecePicture(RibbonPiece::Cat_Center_off, 1), blue(122)));
    // The BLUE tab caption colour from the themeColors table.
    QCOMPARE(ribbon.tabCaptionColor(1), ole(0x008B4215));
}

// Uses a category created with false as its last argument, where the previous test passed true.
void tst_RibbonTheme::buttonCenterMovesNothingUntilNextBuild()
{
    ImageList list;
    QPixmap picture(32, 32);
    picture.fill(Qt::red);
    list.add(picture);
    ACPRibbon ribbon;
    ribbon.setImageList(&list);
    ribbon.AddTab("1", "ONE");
    ribbon.AddCat("a", "1", "A", false);
    ribbon.AddButton("x", "a", "X", 1);
    ribbon.Refresh();
    // Built without centring, the icon's top sits at 510.
    QCOMPARE(ribbon.piece(RibbonPiece::Button_Icon, 1)->rect.top(), 510);
    ribbon.setButtonCenter(true);
    // setButtonCenter only records the flag; the built piece keeps its place.
    QCOMPARE(ribbon.piece(RibbonPiece::Button_Icon, 1)->rect.top(), 510);
    ribbon.Refresh();
    // After the rebuild the centred icon's top is 75 lower, at 585.
    QCOMPARE(ribbon.piece(RibbonPiece::Button_Icon, 1)->rect.top(), 585);
}

ZELVANO_TEST_MAIN(tst_RibbonTheme)
#include "tst_ribbontheme.moc"
