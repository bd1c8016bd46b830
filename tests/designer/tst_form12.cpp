/*
 * Checks Form12, the designer window, against its design: element places and borders, stacking on
 * both card faces, texts, panel places, and the handlers behind the show boxes, border boxes,
 * options, barcode lists, caption boxes, scroll bars, closing and accessible names. Each fixture
 * is built with an SQL script that drops the stored layout tables, so elements start at their
 * design places and stacking. The three tests listed in onlyLooks only read, so all data rows of
 * such a test share one fixture; every other test gets a fresh fixture per row. faceOrder reads a
 * face's element views from front to back.
 */
#include "DesignerFixture.h"
#include "LoadedWindows.h"
#include "TestMain.h"

#include "designer/DesignerControls.h"
#include "platform/Twips.h"
#include "shell/ProgramWindows.h"
#include "shell/WindowRegistry.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

namespace {
QStringList faceOrder(const char *face)
{
    // A QWidget's children are kept in stacking order, with the topmost last. Prepending therefore
    // yields front-first. Children that are not element views are skipped.
    QStringList names;
    // The face is dereferenced directly, so the name must name an existing face.
    for (QObject *child : form()->findChild<QWidget *>(QLatin1String(face))->children())
        if (auto *view = qobject_cast<CardElementView *>(child))
            names.prepend(view->objectName()); // front first
    return names;
}
} // namespace

// The designer window as designed, and the handlers of its boxes and lists.
class tst_Form12 : public QObject
{
    Q_OBJECT

    std::unique_ptr<DesignerFixture> m_fixture;
    // Name of the test function the current fixture was built for; init compares it to decide
    // whether to reuse the fixture.
    QByteArray m_fixtureFor;

    // The rows of a test that only looks at the designer share one, made for the first of them.
    static bool onlyLooks(const char *test)
    {
        // Tests whose rows only read the designer and never change it, so sharing one fixture
        // across their rows cannot leak state.
        for (const char *looking : {"captionAndDesignPlaces", "textsAndCaptions", "rowControlsNameTheirRow"})
            if (qstrcmp(test, looking) == 0)
                return true;
        return false;
    }

private slots:
    void init()
    {
        const char *test = QTest::currentTestFunction();
        // init runs before every data row. A fixture is reused only when it was made for the same
        // read-only function, which means the earlier rows of that same test.
        if (m_fixture && m_fixtureFor == test && onlyLooks(test))
            return;
        m_fixture.reset();
        // No stored layout: every element keeps its design place and stacking.
        m_fixture = std::make_unique<DesignerFixture>(
            QStringLiteral("drop table ukuran; drop table ukuran2; drop table ukuran3;"));
        m_fixtureFor = test;
        QVERIFY(m_fixture->ok);
    }
    void cleanup()
    {
        // For a read-only test the fixture is kept for its next row; init replaces it when a
        // different test starts.
        if (!onlyLooks(QTest::currentTestFunction()))
            m_fixture.reset();
    }
    // Releases a fixture still kept by the last read-only test.
    void cleanupTestCase() { m_fixture.reset(); }

    void captionAndDesignPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRectF>("place");
        QTest::addColumn<int>("border");
        // Places are (left, top, width, height) in twips, followed by the border style.
        QTest::newRow("Photo") << "Photo" << QRectF(3360, 1320, 1245, 1575) << 1;
        QTest::newRow("logo") << "logo" << QRectF(1800, 480, 660, 630) << 0;
        QTest::newRow("Logo2") << "Logo2" << QRectF(3120, 240, 615, 615) << 0;
        QTest::newRow("Image5") << "Image5" << QRectF(3720, 240, 615, 615) << 0;
        QTest::newRow("ttd") << "ttd" << QRectF(2280, 2160, 660, 630) << 0;
        QTest::newRow("Image1") << "Image1" << QRectF(120, 150, 795, 705) << 1;
        QTest::newRow("Image2") << "Image2" << QRectF(120, 960, 795, 705) << 1;
        QTest::newRow("image4") << "image4" << QRectF(0, 0, 4935, 3135) << 0;
        QTest::newRow("Image7") << "Image7" << QRectF(3000, 0, 1635, 255) << 0;
        QTest::newRow("Image8") << "Image8" << QRectF(2640, 0, 540, 540) << 0;
        QTest::newRow("Label9(0)") << "Label9_0" << QRectF(2520, 360, 480, 195) << 0;
        QTest::newRow("Label9(1)") << "Label9_1" << QRectF(2520, 600, 570, 195) << 0;
        QTest::newRow("Label9(8)") << "Label9_8" << QRectF(2520, 2280, 615, 255) << 0;
        QTest::newRow("Label10(7)") << "Label10_7" << QRectF(1200, 2040, 735, 255) << 0;
        QTest::newRow("label6(8)") << "label6_8" << QRectF(3000, 2160, 480, 195) << 0;
        QTest::newRow("label6(11)") << "label6_11" << QRectF(3000, 2760, 480, 195) << 0;
    }

    void captionAndDesignPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRectF, place);
        QFETCH(int, border);
        QCOMPARE(form()->windowTitle(), QStringLiteral("Setting Card"));
        CardElement *e = element(name);
        QVERIFY(e);
        QCOMPARE(QRectF(e->left(), e->top(), e->width(), e->height()), place);
        QCOMPARE(e->borderStyle(), border);
        // The view on the face stands where the model says.
        auto *view = form()->findChild<CardElementView *>(name);
        QVERIFY(view);
        // The view's geometry is each twip value divided by 15 and rounded separately: the Photo
        // at (3360, 1320, 1245, 1575) stands at (224, 88, 83, 105) pixels.
        QCOMPARE(view->geometry(), QRect(qRound(place.x() / 15), qRound(place.y() / 15), qRound(place.width() / 15),
                                         qRound(place.height() / 15)));
    }

    void frontLinesHaveTheirEightIndicesOnly()
    {
        QList<int> found;
        // The anchored pattern matches only label3_ followed by digits.
        for (CardElement *e : form()->findChildren<CardElement *>(QRegularExpression(QStringLiteral("^label3_\\d+$"))))
            found << e->objectName().mid(7).toInt();
        std::sort(found.begin(), found.end());
        // Only indices 0 to 3 and 11 to 14 exist, and each has its text box, show box and font
        // button.
        QCOMPARE(found, (QList<int>{0, 1, 2, 3, 11, 12, 13, 14}));
        for (int i : found) {
            QVERIFY(form()->findChild<QLineEdit *>(QStringLiteral("text1_%1").arg(i)));
            QVERIFY(form()->findChild<QCheckBox *>(QStringLiteral("Check1_%1").arg(i)));
            QVERIFY(form()->findChild<QPushButton *>(QStringLiteral("lvButtons_H6_%1").arg(i)));
        }
        QVERIFY(!form()->findChild<QObject *>(QStringLiteral("text1_4")));
        QCOMPARE(element(QStringLiteral("label3_11"))->left(), 120.f);
        QCOMPARE(element(QStringLiteral("label3_11"))->top(), 1320.f);
        // name() uses the parenthesised form, while the object name uses an underscore.
        QCOMPARE(element(QStringLiteral("label3_11"))->name(), QStringLiteral("label3(11)"));
        // The indexed accessor returns the same object that the lookup by object name finds.
        QCOMPARE(&form()->label3(11), element(QStringLiteral("label3_11")));
    }

    void stackingOfBothFaces()
    {
        // Frontmost first, as faceOrder returns it: the stamp is on top and the background image4
        // is last.
        QStringList front{"ttd",      "label3_14", "label3_13", "label3_12", "label3_11", "label3_3", "label3_2",
                          "label3_1", "label3_0",  "Label10_8", "Label9_8",  "Logo2",     "Label9_7", "Label10_7",
                          "Image3",   "Label9_5",  "Label9_6",  "Image5",    "logo"};
        // Then the Label10 captions 6 down to 0 and the Label9 values 4 down to 0, each run in
        // reverse index order.
        for (int i = 6; i >= 0; --i)
            front << QStringLiteral("Label10_%1").arg(i);
        for (int i = 4; i >= 0; --i)
            front << QStringLiteral("Label9_%1").arg(i);
        front << "Photo"
              << "image4";
        QCOMPARE(faceOrder("CardF"), front);
        QStringList back;
        // The back face has label6 11 down to 0, then the two extra pictures, with the image6
        // background at the bottom.
        for (int i = 11; i >= 0; --i)
            back << QStringLiteral("label6_%1").arg(i);
        back << "Image2"
             << "Image1"
             << "image6";
        QCOMPARE(faceOrder("CardB"), back);
    }

    void textsAndCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("help 1") << "Label14"
                                << "Drag Obyek pada Desaign untuk mengubah posisi";
        QTest::newRow("help 2") << "Label15_0"
                                << "Double Klik tulisan pada desaign untuk mengubah lebar obyek";
        QTest::newRow("hint") << "Label7"
                              << "Gunakan Label 5 sebagai Primary Key ( Nomor unik) contoh : No. Induk/ No. anggota";
        QTest::newRow("save") << "Command3"
                              << "&Simpan";
        QTest::newRow("close") << "Command2"
                               << "&Tutup";
        QTest::newRow("front bg") << "Command6"
                                  << "Depan";
        QTest::newRow("back bg") << "Command7"
                                 << "Belakang";
        QTest::newRow("reload") << "Command9"
                                << "Reload";
        QTest::newRow("extra open") << "lvButtons_H8"
                                    << "Open";
        QTest::newRow("stamp load") << "Command10"
                                    << "Load";
        QTest::newRow("back font 7") << "cmd1_7"
                                     << "Font";
        QTest::newRow("back font 8") << "cmd1_8"
                                     << "font";
        QTest::newRow("photo show") << "Check2"
                                    << "Visible";
        QTest::newRow("front show") << "Check1_11"
                                    << "show";
        QTest::newRow("option front") << "Option1"
                                      << "Front";
        QTest::newRow("option back") << "Option2"
                                     << "back";
        QTest::newRow("field 5") << "Label4_16"
                                 << "Label9:";
        QTest::newRow("field 9") << "Label4_23"
                                 << "Label12";
        QTest::newRow("front line 8") << "Label8"
                                      << "Label16";
        QTest::newRow("back line 11") << "Label1"
                                      << "Label 11";
        QTest::newRow("barcode kind") << "Label13"
                                      << "Jenis Barcode";
        QTest::newRow("barcode value") << "Label25"
                                       << "Nilai Barcode";
    }

    void textsAndCaptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        // Looked up as a plain QObject, so the same row format serves labels and every kind of
        // button.
        QObject *o = form()->findChild<QObject *>(name);
        QVERIFY2(o, qPrintable(name));
        // Labels and buttons expose their text differently; any other type fails the row.
        if (auto *l = qobject_cast<QLabel *>(o))
            QCOMPARE(l->text(), text);
        else if (auto *b = qobject_cast<QAbstractButton *>(o))
            QCOMPARE(b->text(), text);
        else
            QFAIL("neither label nor button");
    }

    void panelsAtTheirPlaces()
    {
        // Rectangles are (x, y, width, height) in twips. An empty title means the group box has
        // none.
        const struct
        {
            const char *name, *title;
            QRect place;
        } panels[] = {{"Frame1", "Card:", {0, 0, 5265, 7455}},
                      {"Frame16", "Proses", {0, 7440, 5265, 1215}},
                      {"Frame2", "Photo:", {5280, 0, 1845, 2000}},
                      {"Frame7", "Background", {5280, 1920, 1815, 1215}},
                      {"frame6", "TTD dan Stempel", {7080, 0, 2055, 3195}},
                      {"Frame8", "Logo 1 dan Logo 2", {9120, 0, 2445, 3250}},
                      {"Frame13_0", "Image Tambahan:", {11640, 0, 4605, 1275}},
                      {"Frame12", "", {11640, 1200, 4605, 1575}},
                      {"Frame11", "", {11640, 2760, 4605, 6525}},
                      {"Frame4", "", {5280, 3240, 6285, 6165}}};
        for (const auto &p : panels) {
            auto *box = form()->findChild<QGroupBox *>(QLatin1String(p.name));
            QVERIFY2(box, p.name);
            QCOMPARE(box->title(), QLatin1String(p.title));
            // Each component is converted on its own with Twips::toPixels, so the check does not
            // depend on the rounding of corner points.
            QCOMPARE(box->geometry(), QRect(Twips::toPixels(p.place.x()), Twips::toPixels(p.place.y()),
                                            Twips::toPixels(p.place.width()), Twips::toPixels(p.place.height())));
        }
    }

    // The hint once covered the stamp's controls; every one is now hit at its centre.
    void stampControlsReachable()
    {
        // The form must be shown for childAt to reflect what really covers each control.
        form()->show();
        for (const char *name : {"Command10", "Check9", "HScroll13", "HScroll14", "Command5", "Check13"}) {
            auto *w = form()->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(w, name);
            // The control's centre is mapped into form coordinates, where childAt works.
            const QPoint centre = w->mapTo(form(), w->rect().center());
            QWidget *hit = form()->childAt(centre);
            // The hit may be the control itself or one of its own children, but never a widget
            // lying over it.
            QVERIFY2(hit == w || w->isAncestorOf(hit), name);
        }
        form()->hide();
    }

    void showBoxesAtDesign()
    {
        // Without a stored layout every show box ends checked and its element shown,
        // the first front line's included (its box starts checked like its siblings').
        for (ShowBox *box : form()->findChildren<ShowBox *>())
            QCOMPARE(box->value(), 1);
        QVERIFY(form()->Image1().visible());
        // Image2, Image7 and Image8 stay hidden even with their boxes checked.
        QVERIFY(!form()->Image2().visible());
        QVERIFY(!form()->Image7().visible());
        QVERIFY(!form()->Image8().visible());
        QVERIFY(form()->label3(0).visible());
    }

    void showBoxClick_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::addColumn<float>("startTop");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QPointF>("place"); // Left, Top after the click
        QTest::newRow("front line, on the face") << "Check1_0"
                                                 << "label3_0" << 3000.f << false << QPointF(120, 3000);
        QTest::newRow("front line, below") << "Check1_12"
                                           << "label3_12" << 3000.5f << false << QPointF(100, 100);
        QTest::newRow("caption, below") << "Check11_3"
                                        << "Label10_3" << 3100.f << false << QPointF(100, 100);
        QTest::newRow("value, below") << "Check12_8"
                                      << "Label9_8" << 3100.f << false << QPointF(100, 100);
        QTest::newRow("back line, below") << "Check4_5"
                                          << "label6_5" << 4000.f << false << QPointF(100, 100);
        // Pictures keep their left and move up to a top of 200. The signature goes to 2800
        // instead, and the stamp never moves.
        QTest::newRow("photo, below") << "Check2"
                                      << "Photo" << 3100.f << false << QPointF(3360, 200);
        QTest::newRow("logo, far below") << "Check5"
                                         << "logo" << 5000.f << false << QPointF(1800, 200);
        QTest::newRow("logo 2, below") << "Check6"
                                       << "Logo2" << 3001.f << false << QPointF(3120, 200);
        QTest::newRow("extra picture hidden") << "Check7"
                                              << "Image1" << 3100.f << false << QPointF(120, 200);
        QTest::newRow("signature, below") << "Check13"
                                          << "Image5" << 3100.f << false << QPointF(3720, 2800);
        QTest::newRow("stamp never moves") << "Check9"
                                           << "ttd" << 5000.f << false << QPointF(2280, 5000);
    }

    void showBoxClick()
    {
        QFETCH(QString, box);
        QFETCH(QString, name);
        QFETCH(float, startTop);
        QFETCH(bool, visible);
        QFETCH(QPointF, place);
        CardElement *e = element(name);
        // The start top is set through the model, which reports success.
        QVERIFY(e->setTop(startTop));
        auto *check = form()->findChild<QCheckBox *>(box);
        // Every element starts visible, so the first click hides it and may move it.
        check->click();
        QCOMPARE(e->visible(), visible);
        QCOMPARE(QPointF(e->left(), e->top()), place);
        // The view on the face follows the model's visibility.
        QCOMPARE(form()->findChild<CardElementView *>(name)->isHidden(), !visible);
        // A second click shows the element again; its place is not checked after that.
        check->click();
        QCOMPARE(e->visible(), !visible);
    }

    void backShowBoxTakesItsText()
    {
        form()->text2(3).setText(QStringLiteral("Alamat sekolah"));
        form()->label6(3).setCaption(QStringLiteral("other"));
        // Clicking the back line's show box copies its text box into the caption, replacing
        // whatever caption was set.
        form()->findChild<QCheckBox *>(QStringLiteral("Check4_3"))->click();
        QCOMPARE(form()->label6(3).caption(), QStringLiteral("Alamat sekolah"));
    }

    void showBoxRefusesNoState()
    {
        // -1 is refused: setValue returns false, and the box and the Logo2 picture keep their
        // state.
        QVERIFY(!form()->Check6().setValue(-1));
        QCOMPARE(form()->Check6().value(), 1);
        QVERIFY(form()->Logo2().visible());
        // 0 is accepted and hides the element, as the box's handler does.
        QVERIFY(form()->Check6().setValue(0));
        QVERIFY(!form()->Logo2().visible());
    }

    void borderBoxes()
    {
        // Check3 is the Photo's border box and Check8 is Image1's. Each starts checked with border
        // 1, so each click toggles the border.
        form()->findChild<QCheckBox *>(QStringLiteral("Check3"))->click();
        QCOMPARE(form()->Photo().borderStyle(), 0);
        form()->findChild<QCheckBox *>(QStringLiteral("Check3"))->click();
        QCOMPARE(form()->Photo().borderStyle(), 1);
        form()->findChild<QCheckBox *>(QStringLiteral("Check8"))->click();
        QCOMPARE(form()->Image1().borderStyle(), 0);
    }

    void optionsRestackThePhoto()
    {
        // The back option puts the Photo at the bottom of the front face, behind the image4
        // background.
        form()->Option2().setValue(true);
        QCOMPARE(faceOrder("CardF").constLast(), QStringLiteral("Photo")); // behind the background
        QVERIFY(!form()->Option1().value());
        // Setting the option that is already set runs its handler all the same.
        form()->Option1().setValue(true);
        QCOMPARE(faceOrder("CardF").constFirst(), QStringLiteral("Photo"));
        // The Photo is lowered by hand while Option1 is already set. Setting Option1 again must
        // still bring it back to the front.
        form()->findChild<CardElementView *>(QStringLiteral("Photo"))->lower();
        form()->Option1().setValue(true);
        QCOMPARE(faceOrder("CardF").constFirst(), QStringLiteral("Photo"));
        QVERIFY(!form()->Option2().value());
        // A user's click on the back option.
        form()->findChild<QRadioButton *>(QStringLiteral("Option2"))->click();
        QCOMPARE(faceOrder("CardF").constLast(), QStringLiteral("Photo"));
        QVERIFY(!form()->Option1().value());
    }

    void barcodeKinds()
    {
        CardElement &box = form()->Image3();
        auto *values = form()->findChild<QComboBox *>(QStringLiteral("CmbNilaiBarcode"));
        QVERIFY(form()->CmbBarcode().setText(QStringLiteral("QR Code")));
        // QR Code sizes the box to 500 × 500 and gives it the same picture as Image8.
        QCOMPARE(QSizeF(box.width(), box.height()), QSizeF(500, 500));
        QCOMPARE(box.picture(), form()->Image8().picture());
        QVERIFY(box.visible());
        // The box is moved down first, so the check below sees the move to (100, 100) that hiding
        // it makes.
        QVERIFY(box.setTop(3100));
        // The kind name is spelled "Desable" as it stands in the list.
        QVERIFY(form()->CmbBarcode().setText(QStringLiteral("Desable")));
        QVERIFY(!box.visible());
        QVERIFY(!values->isEnabled());
        QCOMPARE(QPointF(box.left(), box.top()), QPointF(100, 100));
        // A user's pick of the same kind again runs the handler too.
        auto *kinds = form()->findChild<QComboBox *>(QStringLiteral("CmbBarcode"));
        // The width is changed before and after selecting Code 128, so only the handler run by
        // activated() below can restore the 1200 × 300 size.
        box.setWidth(2000);
        QVERIFY(form()->CmbBarcode().setText(QStringLiteral("Code 128")));
        box.setWidth(2000);
        // Emitting activated with the current index stands for a user picking the same kind again.
        emit kinds->activated(kinds->currentIndex());
        QCOMPARE(QSizeF(box.width(), box.height()), QSizeF(1200, 300));
        QVERIFY(values->isEnabled());
        QVERIFY(box.visible());
        // A kind that is not in the list is refused, and the current kind stays.
        QVERIFY(!form()->CmbBarcode().setText(QStringLiteral("EAN")));
        QCOMPARE(form()->CmbBarcode().text(), QStringLiteral("Code 128"));
    }

    void captionsFollowTheBoxes()
    {
        // The separator box is set first, so the value line below is built as separator, space,
        // value.
        form()->Text5(2).setText(QStringLiteral("="));
        // Typing a caption fills Label10's caption and also copies the text into the value box
        // text4(2).
        form()->text3(2).setText(QStringLiteral("Nama Lengkap"));
        QCOMPARE(form()->Label10(2).caption(), QStringLiteral("Nama Lengkap"));
        QCOMPARE(form()->text4(2).text(), QStringLiteral("Nama Lengkap"));
        QCOMPARE(form()->Label9(2).caption(), QStringLiteral("= Nama Lengkap"));
        form()->text4(2).setText(QString());
        // An empty value still leaves the separator and its trailing space.
        QCOMPARE(form()->Label9(2).caption(), QStringLiteral("= "));
        form()->text1(13).setText(QStringLiteral("Baris tujuh"));
        QCOMPARE(form()->label3(13).caption(), QStringLiteral("Baris tujuh"));
        // Multi-line text is kept with its newline in the back line's caption.
        form()->text2(11).setText(QStringLiteral("satu\ndua"));
        QCOMPARE(form()->label6(11).caption(), QStringLiteral("satu\ndua"));
        form()->text2(0).setText(QString());
        QCOMPARE(form()->label6(0).caption(), QString());
        // The value list follows every caption change and selects the first caption.
        auto *values = form()->findChild<QComboBox *>(QStringLiteral("CmbNilaiBarcode"));
        // Nine entries, with "All Data" last at index 8, and the first caption selected after each
        // change.
        QCOMPARE(values->count(), 9);
        QCOMPARE(values->itemText(2), QStringLiteral("Nama Lengkap"));
        QCOMPARE(values->itemText(8), QStringLiteral("All Data"));
        QCOMPARE(values->currentIndex(), 0);
        form()->text3(8).setText(QStringLiteral("Ekstra"));
        // Caption row 8 does not feed the list, so its text never appears in it.
        QCOMPARE(values->findText(QStringLiteral("Ekstra")), -1);
    }

    void doubleClicksMoveToTheCorner_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::newRow("front line") << "text1_12"
                                    << "label3_12";
        QTest::newRow("back line") << "text2_9"
                                   << "label6_9";
        QTest::newRow("multi-line back line") << "text2_11"
                                              << "label6_11";
        QTest::newRow("caption") << "text3_4"
                                 << "Label10_4";
        QTest::newRow("sample value") << "text4_4"
                                      << "Label9_4";
        QTest::newRow("separator") << "Text5_4"
                                   << "Label9_4";
    }

    void doubleClicksMoveToTheCorner()
    {
        QFETCH(QString, box);
        QFETCH(QString, name);
        CardElement *e = element(name);
        // The element is hidden first, to check that the move does not show it again.
        e->setVisible(false);
        QWidget *w = form()->findChild<QWidget *>(box);
        // A scroll area (the multi-line text box) receives mouse events on its viewport, not on
        // itself.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            w = area->viewport();
        QTest::mouseDClick(w, Qt::LeftButton);
        // The double-click moves the element to (100, 100) in twips.
        QCOMPARE(QPointF(e->left(), e->top()), QPointF(100, 100));
        QVERIFY(!e->visible());
    }

    void barsShiftThePanels()
    {
        auto *h = form()->findChild<QScrollBar *>(QStringLiteral("VScroll1"));
        auto *v = form()->findChild<QScrollBar *>(QStringLiteral("VScroll2"));
        auto at = [](const char *name) { return form()->findChild<QWidget *>(QLatin1String(name))->pos(); };
        v->setValue(300);
        // With v = 300, Frame1 moves up 300 / 15 = 20 pixels.
        QCOMPARE(at("Frame1"), QPoint(0, -20));
        // Frame16 moves up by the same amount: (7440 − 300) / 15 = 476.
        QCOMPARE(at("Frame16"), QPoint(0, (7440 - 300) / 15));
        h->setValue(1500);
        // h = 1500 shifts Frame2 left: (5280 − 1500) / 15 = 252.
        QCOMPARE(at("Frame2"), QPoint((5280 - 1500) / 15, -20));
        QCOMPARE(at("Frame1"), QPoint(0, -20)); // the card panel never moves sideways
        // 11640 + 2760 = 14400 is Frame14's design x, so it ends at 12900 / 15 = 860.
        QCOMPARE(at("Frame14").x(), (11640 + 2760 - 1500) / 15);
        h->setValue(0);
        v->setValue(0);
        QCOMPARE(at("Frame2"), QPoint(5280 / 15, 0));
        QCOMPARE(at("Frame16"), QPoint(0, 7440 / 15));
        // Resizing docks the bars and keeps their ranges.
        form()->show();
        form()->resize(900, 500);
        QCoreApplication::processEvents();
        // The vertical bar spans the full height at the right edge. The horizontal bar runs along
        // the bottom and stops short of the vertical bar's width.
        QCOMPARE(v->geometry(), QRect(900 - v->width(), 0, v->width(), 500));
        QCOMPARE(h->geometry(), QRect(0, 500 - h->height(), 900 - v->width(), h->height()));
        // Resizing leaves the range unchanged.
        QCOMPARE(h->maximum(), 12840);
        form()->hide();
    }

    void closingReleasesThePictures()
    {
        Form12 *f = form();
        QImage stamp(10, 10, QImage::Format_RGB32);
        stamp.fill(Qt::red);
        // The same 10 × 10 image goes on all five pictures, so any that survive the close are easy
        // to tell apart.
        for (CardElement *e : {&f->logo(), &f->Image5(), &f->Logo2(), &f->Image1(), &f->ttd()})
            e->setPicture(stamp);
        // Closing clears four of the pictures and the picture loader, and unloads the window. The
        // stamp's picture stays.
        f->close();
        for (CardElement *e : {&f->logo(), &f->Image5(), &f->Logo2(), &f->Image1()})
            QVERIFY(e->picture().isNull());
        QVERIFY(!f->ttd().picture().isNull());
        QVERIFY(!f->pictureLoader);
        QVERIFY(!isLoaded<Form12>());
    }

    // Reading the first value box loads the window hidden, with its whole load;
    // "Pengaturan" then shows that window without loading again; closing
    // destroys it and the next touch loads afresh.
    void touchShowClose()
    {
        DesignerFixture::closeDesigner();
        QVERIFY(!isLoaded<Form12>());
        // Form12::instance() loads the window if it is not loaded, and reading a box does not show
        // it.
        QCOMPARE(Form12::instance()->text4(0).text(), QStringLiteral("NIS"));
        QVERIFY(isLoaded<Form12>());
        QVERIFY(form()->isHidden());
        // The QPointer becomes null when the window is destroyed, which is what the check after
        // closing relies on.
        QPointer<Form12> loaded = form();
        form()->text1(1).setText(QStringLiteral("changed here"));
        // Queued for the save prompt that closing with a changed text raises.
        m_fixture->dialogs->messageAnswers.enqueue(MsgResult::No); // close without saving the change

        QWidget owner;
        registerProgramWindows();
        bool shownModal = false;
        // WindowRegistry::open blocks in the window's modal loop, and this timer runs inside it.
        // It checks that the already-loaded window is shown modal, owned by `owner`, and still
        // holds the unsaved change. It then clicks Command2 to close it.
        QTimer::singleShot(0, [&] {
            shownModal = loaded && loaded->isVisible() && loaded->isModal() && loaded->parentWidget() == &owner &&
                         loaded->text1(1).text() == QLatin1String("changed here");
            loaded->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
        });
        QVERIFY(WindowRegistry::open(QStringLiteral("Form12"), &owner));
        QVERIFY(shownModal);
        // Runs the pending deleteLater, after which the window is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(loaded.isNull());
        QVERIFY(!isLoaded<Form12>());
        // form() loads a new window, which shows the design text, not the change that was
        // discarded.
        QCOMPARE(form()->text1(1).text(), QStringLiteral("KARTU PELAJAR"));
        // Exactly one message was shown: the save prompt answered with No.
        QCOMPARE(m_fixture->dialogs->messageTexts(), QStringList{QStringLiteral("Simpan perubahan kartu?")});
        WindowRegistry::unregisterAll();
    }

    // Every control says what it is to assistive technology: no text box, slider,
    // list, button, box or card element without a name, and the show boxes and
    // Font buttons of the text rows name their row.
    void everyControlHasAnAccessibleName()
    {
        Form12 *f = form();
        QStringList unnamed;
        QMap<QString, QStringList> holders; // name -> controls with it
        for (QWidget *w : f->findChildren<QWidget *>()) {
            // A control is anything that takes focus, any slider, or any card element view.
            const bool control =
                w->focusPolicy() != Qt::NoFocus || w->inherits("QAbstractSlider") || qobject_cast<CardElementView *>(w);
            bool part = false; // of a list or a scrolled box, named with it
            // Widgets inside a combo box or scroll area are parts named with their holder, so they
            // are skipped.
            for (QWidget *up = w->parentWidget(); up && up != f; up = up->parentWidget())
                part = part || up->inherits("QComboBox") || up->inherits("QAbstractScrollArea");
            if (!control || part)
                continue;
            QAccessibleInterface *item = QAccessible::queryAccessibleInterface(w);
            QVERIFY(item);
            const QString name = item->text(QAccessible::Name);
            // Unnamed controls are listed as objectName(className), so one failure names them all.
            if (name.trimmed().isEmpty())
                unnamed.append(w->objectName() + QLatin1Char('(') + QLatin1String(w->metaObject()->className()) +
                               QLatin1Char(')'));
            else if (!qobject_cast<CardElementView *>(w))
                holders[name].append(w->objectName());
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
        QStringList shared;
        // Any name held by more than one control is reported with all its holders.
        for (auto it = holders.cbegin(); it != holders.cend(); ++it)
            if (it->size() > 1)
                shared.append(it.key() + QLatin1String(": ") + it->join(QLatin1Char(' ')));
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QLatin1String("; "))));
    }

    void rowControlsNameTheirRow_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("front line 3, show") << "Check1_2"
                                            << "Baris 3: tampil";
        QTest::newRow("front line 3, font") << "lvButtons_H6_2"
                                            << "Baris 3: huruf";
        QTest::newRow("front line 3, text") << "text1_2"
                                            << "Baris 3: teks";
        QTest::newRow("field row 5, caption") << "text3_0"
                                              << "Baris 5: judul";
        QTest::newRow("field row 5, separator") << "Text5_0"
                                                << "Baris 5: pemisah";
        QTest::newRow("field row 5, value") << "text4_0"
                                            << "Baris 5: isi";
        QTest::newRow("field row 5, show value") << "Check12_0"
                                                 << "Baris 5: tampil isi";
        QTest::newRow("field row 13, font") << "Command1_8"
                                            << "Baris 13: huruf";
        QTest::newRow("lower line 17, show") << "Check1_14"
                                             << "Baris 17: tampil";
        QTest::newRow("back line 12, text") << "text2_11"
                                            << "Belakang baris 12: teks";
        QTest::newRow("back line 1, font") << "cmd1_0"
                                           << "Belakang baris 1: huruf";
        QTest::newRow("photo height") << "HScroll1"
                                      << "Ukuran foto: tinggi";
        QTest::newRow("stamp width") << "HScroll13"
                                     << "Ukuran stempel: lebar";
        QTest::newRow("signature show") << "Check13"
                                        << "Tanda tangan: Show";
        QTest::newRow("barcode kind") << "CmbBarcode"
                                      << "Jenis Barcode";
    }

    void rowControlsNameTheirRow()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QWidget *w = DesignerFixture::control(control);
        QVERIFY2(w, qPrintable(control));
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(w);
        // Controls other than combo boxes must carry the expected name themselves.
        if (item->role() != QAccessible::ComboBox) {
            QCOMPARE(item->text(QAccessible::Name), name);
            return;
        }
        // A list is named by the label it is labelled by, as screen readers on this desktop read it.
        QStringList labels;
        // relations() yields pairs of the related interface and the relation flag. Only the name
        // of each labelling interface is collected.
        for (const auto &[label, relation] : item->relations(QAccessible::Label))
            labels.append(label->text(QAccessible::Name));
        QCOMPARE(labels, QStringList{name});
    }
};

ZELVANO_TEST_MAIN(tst_Form12)
#include "tst_form12.moc"
