/*
 * Checks RibbonModel's tables on their own, with no layout or widget. The tests cover how captions
 * and tool tips are stored and which tab becomes current. They also cover how many entries each
 * table takes, what a failed picture lookup leaves behind, and how tabs, categories and buttons
 * are matched by ID. Each test builds a fresh model and a small ImageList of solid squares, whose
 * size and colour show which picture a button took.
 */
#include <QtTest>

#include <memory>

#include "TestMain.h"
#include "ribbon/ImageList.h"
#include "ribbon/RibbonModel.h"

namespace {

// A solid square, so a picture can be told apart by its size and fill colour.
QPixmap square(int pixels, QColor color)
{
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(color);
    return pixmap;
}

} // namespace

class tst_RibbonModel : public QObject
{
    Q_OBJECT

private slots:
    void captionsOfTabsAndCategories_data();
    void captionsOfTabsAndCategories();
    void buttonCaptionAndToolTip_data();
    void buttonCaptionAndToolTip();
    void currentTabIsFirstNonEmptyId();
    void tableLimits_data();
    void tableLimits();
    void buttonPictureFailures_data();
    void buttonPictureFailures();
    void pictureIsTakenWhenAdded();
    void matchingIsExactAndCaseSensitive();
};

void tst_RibbonModel::captionsOfTabsAndCategories_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("stored");
    // Tabs and categories store each CR-LF pair as a single blank. A lone CR, a lone LF or an
    // LF-CR pair is kept as it is.
    QTest::newRow("plain") << "MAIN MENU"
                           << "MAIN MENU";
    QTest::newRow("CR-LF becomes a blank") << "MAIN\r\nMENU"
                                           << "MAIN MENU";
    QTest::newRow("every CR-LF") << "A\r\nB\r\nC"
                                 << "A B C";
    QTest::newRow("lone CR stays") << "A\rB"
                                   << "A\rB";
    QTest::newRow("lone LF stays") << "A\nB"
                                   << "A\nB";
    QTest::newRow("LF-CR is no pair") << "A\n\rB"
                                      << "A\n\rB";
}

void tst_RibbonModel::captionsOfTabsAndCategories()
{
    QFETCH(QString, caption);
    QFETCH(QString, stored);
    RibbonModel model;
    QCOMPARE(model.AddTab("1", caption), RibbonStatus::Ok);
    // Both tables clean the caption the same way, and the category also keeps its tab ID and
    // launcher flag as given.
    QCOMPARE(model.AddCat("1", "1", caption, true), RibbonStatus::Ok);
    QCOMPARE(model.tabs().at(0).Caption, stored);
    QCOMPARE(model.categories().at(0).Caption, stored);
    QCOMPARE(model.categories().at(0).Tab, QString("1"));
    QVERIFY(model.categories().at(0).DlgButton);
}

void tst_RibbonModel::buttonCaptionAndToolTip_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("storedToolTip");
    // A button keeps CR-LF in its caption. An empty tool tip is filled from the caption with each
    // CR-LF turned into a blank, and a tool tip of the button's own is cleaned the same way.
    QTest::newRow("no tool tip: the caption") << "Input Data"
                                              << ""
                                              << "Input Data";
    QTest::newRow("two-line caption: one line of tip") << "Input\r\nData"
                                                       << ""
                                                       << "Input Data";
    QTest::newRow("own tool tip") << "Input\r\nData"
                                  << "Add a student"
                                  << "Add a student";
    QTest::newRow("own tool tip cleaned") << "Reset"
                                          << "Delete\r\nall"
                                          << "Delete all";
}

void tst_RibbonModel::buttonCaptionAndToolTip()
{
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    QFETCH(QString, storedToolTip);
    ImageList list;
    list.add(square(40, Qt::red));
    RibbonModel model;
    // Picture 1 is the 40-pixel red square. More is passed as true and comes back true when the
    // picture is found.
    QCOMPARE(model.AddButton("1", "1", caption, &list, 1, true, toolTip), RibbonStatus::Ok);
    const RibbonButton &button = model.buttons().at(0);
    QCOMPARE(button.Caption, caption); // a line break stays in the caption
    QCOMPARE(button.ToolTip, storedToolTip);
    QVERIFY(button.More);
    QCOMPARE(button.Picture.size(), QSize(40, 40));
}

void tst_RibbonModel::currentTabIsFirstNonEmptyId()
{
    RibbonModel model;
    // A new model has no current tab. A tab with an empty ID does not become current; the first
    // non-empty one does, and later tabs leave it alone.
    QCOMPARE(model.CurrentTab(), QString());
    model.AddTab("", "NONE");
    QCOMPARE(model.CurrentTab(), QString());
    model.AddTab("2", "PRINT");
    QCOMPARE(model.CurrentTab(), QString("2"));
    model.AddTab("3", "SETTING");
    QCOMPARE(model.CurrentTab(), QString("2"));
}

void tst_RibbonModel::tableLimits_data()
{
    QTest::addColumn<int>("table"); // 0 tabs, 1 categories, 2 buttons
    QTest::addColumn<int>("limit");
    // Tabs and categories stop at 31 entries, and buttons at 91.
    QTest::newRow("tabs") << 0 << 31;
    QTest::newRow("categories") << 1 << 31;
    QTest::newRow("buttons") << 2 << 91;
}

void tst_RibbonModel::tableLimits()
{
    QFETCH(int, table);
    QFETCH(int, limit);
    ImageList list;
    list.add(square(8, Qt::blue));
    RibbonModel model;
    // Every branch returns a RibbonStatus, so one lambda serves all three tables. Categories go
    // under tab "1" and buttons under category "1", neither of which has to exist.
    auto add = [&](int i) {
        const QString id = QString::number(i);
        switch (table) {
        case 0: return model.AddTab(id, id);
        case 1: return model.AddCat(id, "1", id, false);
        default: return model.AddButton(id, "1", id, &list, 1);
        }
    };
    auto count = [&] {
        return table == 0 ? model.TabCount() : table == 1 ? model.CategoryCount() : model.ButtonCount();
    };
    // Fills the table exactly to its limit, with every add succeeding, and then tries two more.
    for (int i = 0; i < limit; ++i)
        QCOMPARE(add(i), RibbonStatus::Ok);
    QCOMPARE(count(), limit);
    QCOMPARE(add(limit), RibbonStatus::SubscriptOutOfRange);
    QCOMPARE(add(limit + 1), RibbonStatus::SubscriptOutOfRange);
    // Nothing of a refused entry is kept, and it is not counted.
    QCOMPARE(count(), limit);
}

void tst_RibbonModel::buttonPictureFailures_data()
{
    QTest::addColumn<bool>("withList");
    QTest::addColumn<int>("number");
    QTest::addColumn<RibbonStatus>("status");
    // Without a list the status is NoImageList. With a list, numbers run from 1 to the list's
    // size, so 0 and 3 both fail with two pictures.
    QTest::newRow("no image list") << false << 1 << RibbonStatus::NoImageList;
    QTest::newRow("number 0") << true << 0 << RibbonStatus::NoSuchPicture;
    QTest::newRow("beyond the list") << true << 3 << RibbonStatus::NoSuchPicture;
}

void tst_RibbonModel::buttonPictureFailures()
{
    QFETCH(bool, withList);
    QFETCH(int, number);
    QFETCH(RibbonStatus, status);
    ImageList list;
    list.add(square(8, Qt::blue));
    list.add(square(8, Qt::green));
    RibbonModel model;
    QCOMPARE(model.AddButton("7", "c", "Cap\r\ntion", withList ? &list : nullptr, number, true, "Tip"), status);
    // The failure comes after the texts are stored: the button is there,
    // without picture and without drop glyph.
    QCOMPARE(model.ButtonCount(), 1);
    const RibbonButton &button = model.buttons().at(0);
    QCOMPARE(button.ID, QString("7"));
    QCOMPARE(button.SubCat, QString("c"));
    QCOMPARE(button.Caption, QString("Cap\r\ntion"));
    QCOMPARE(button.ToolTip, QString("Tip"));
    QVERIFY(button.Picture.isNull());
    QVERIFY(!button.More);
}

void tst_RibbonModel::pictureIsTakenWhenAdded()
{
    // The list lives on the heap so it can be destroyed while the model still holds the button.
    auto list = std::make_unique<ImageList>();
    list->add(square(8, Qt::blue));
    list->add(square(16, Qt::green));
    RibbonModel model;
    // Picture 2 is the 16-pixel green square.
    model.AddButton("a", "1", "A", list.get(), 2);
    // The list changes, then goes: the button keeps its picture.
    list->add(square(24, Qt::red));
    list.reset();
    QCOMPARE(model.buttons().at(0).Picture.size(), QSize(16, 16));
    // The green pixel shows the button still holds picture 2 itself, not whatever the list holds
    // later.
    QCOMPARE(model.buttons().at(0).Picture.toImage().pixelColor(0, 0), QColor(Qt::green));
}

void tst_RibbonModel::matchingIsExactAndCaseSensitive()
{
    ImageList list;
    list.add(square(8, Qt::blue));
    RibbonModel model;
    // The tab IDs "T" and "t" differ only in case, and category "c" has an empty tab ID.
    model.AddCat("a", "T", "one", false);
    model.AddCat("b", "t", "two", false);
    model.AddCat("c", "", "three", false);
    model.AddCat("d", "T", "four", false);
    model.AddButton("1", "a", "x", &list, 1);
    model.AddButton("2", "A", "y", &list, 1);
    model.AddButton("3", "a", "z", &list, 1);
    // Results are indices in insertion order. An empty tab ID matches no category, not even "c",
    // whose own tab ID is empty.
    QCOMPARE(model.categoriesOfTab("T"), QList<int>({0, 3}));
    QCOMPARE(model.categoriesOfTab("t"), QList<int>({1}));
    QCOMPARE(model.categoriesOfTab(""), QList<int>());
    // Button "2" was added under "A", so only that exact ID finds it.
    QCOMPARE(model.buttonsOfCategory("a"), QList<int>({0, 2}));
    QCOMPARE(model.buttonsOfCategory("A"), QList<int>({1}));
}

ZELVANO_TEST_MAIN(tst_RibbonModel)
#include "tst_ribbonmodel.moc"
