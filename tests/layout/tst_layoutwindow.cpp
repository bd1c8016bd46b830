/*
 * Drives the real Form12 designer window against a new test database: loading the stored layout,
 * editing it through its controls, saving with Command3, closing and reopening. It also checks
 * what the card front and back reports read from the saved tables. ScriptedDialogs stands in for
 * message boxes and file pickers, recording each message and answering from queues the test fills
 * before a click. form() returns the designer only after the pictures it reads off the window's
 * thread have come, and closeDesigner() flushes deferred deletes, so each step sees a settled
 * window. Whole-window comparisons use snapshot(), a sorted text dump of every element and
 * control.
 */
#include "LayoutFixture.h"
#include "LoadedWindows.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "designer/Form12.h"
#include "designer/PicturesComing.h"
#include "layout/CardPictures.h"
#include "layout/LayoutFamilies.h"
#include "platform/ScriptedDialogs.h"
#include "reports/aclapTemp.h"
#include "reports/card_belakangTemp.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using layout::PictureSlot;

namespace {

// The designer, once the pictures it reads off the window's thread (its opening's and its
// picks') have come, as a user sees it before the next click.
Form12 &form()
{
    // instance() also brings the window back after closeDesigner(), which is how the reopen steps
    // below get a fresh designer.
    Form12 *f = Form12::instance();
    // A timeout only warns, and the window is still returned, so a later comparison shows what did
    // not arrive.
    if (!testmain::waitFor([f] { return !picturesComing(*f); }))
        qWarning("The designer's pictures never came");
    return *f;
}

void closeDesigner()
{
    // Checking isLoaded first avoids creating a window just to close it.
    if (isLoaded<Form12>())
        Form12::instance()->close();
    // Runs pending deferred deletes at once, so a closed window is destroyed before isLoaded or a
    // QPointer is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename T = QWidget> T *control(const QString &name)
{
    // Each call goes through form(), so it also waits for pending pictures. It gives null when no
    // child has that name and type.
    return form().findChild<T *>(name);
}

// Everything the stored layout holds, as one line per element, box and text.
QStringList snapshot(Form12 &f)
{
    QStringList out;
    QList<CardElement *> elements;
    for (const QString &n : LayoutFixture::families())
        elements << layout::familyTarget(f, n)->element;
    elements << &f.Photo() << &f.logo() << &f.Logo2() << &f.Image5() << &f.ttd() << &f.Image3() << &f.Image1()
             << &f.Image2() << &f.image4() << &f.image6();
    // Gives one line per family element and per picture. The colour is eight zero-padded hex
    // digits, so 0x0000FF prints as 000000ff.
    for (const CardElement *e : elements)
        out << QStringLiteral("%1 shown=%2 at %3,%4 size %5x%6 font '%7' %8 %9%10%11 colour %12 align %13 border %14 "
                              "caption '%15' picture %16x%17")
                   .arg(e->name())
                   .arg(e->visible())
                   .arg(double(e->left()))
                   .arg(double(e->top()))
                   .arg(double(e->width()))
                   .arg(double(e->height()))
                   .arg(e->fontName())
                   .arg(double(e->fontSize()))
                   .arg(e->bold())
                   .arg(e->italic())
                   .arg(e->underline())
                   .arg(e->foreColor(), 8, 16, QLatin1Char('0'))
                   .arg(e->alignment())
                   .arg(e->borderStyle())
                   .arg(e->caption())
                   .arg(e->picture().width())
                   .arg(e->picture().height());
    // Check states print as Qt::CheckState numbers: 0 for unchecked, 2 for checked.
    for (QCheckBox *box : f.findChildren<QCheckBox *>())
        out << box->objectName() + QStringLiteral(" = ") + QString::number(int(box->checkState()));
    for (QRadioButton *b : f.findChildren<QRadioButton *>())
        out << b->objectName() + QStringLiteral(" = ") + QString::number(b->isChecked());
    for (QComboBox *b : f.findChildren<QComboBox *>())
        out << b->objectName() + QStringLiteral(" = ") + b->currentText();
    for (QLineEdit *b : f.findChildren<QLineEdit *>())
        out << b->objectName() + QStringLiteral(" = ") + b->text();
    for (QPlainTextEdit *b : f.findChildren<QPlainTextEdit *>())
        out << b->objectName() + QStringLiteral(" = ") + b->toPlainText();
    // Sorting makes the order independent of findChildren, so two snapshots can be compared line
    // by line.
    out.sort();
    return out;
}

using LayoutFixture::solid;

} // namespace

// The stored layout in the real designer window: load, Save ("&Simpan"), reopen,
// restart, and the card front report reading what was saved.
class tst_LayoutWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Points to the dialogs installed for the current test; cleanup uninstalls them again.
    ScriptedDialogs *m_dialogs = nullptr;

    bool open(const QString &sql = QString())
    {
        m_folder = std::make_unique<TestFolder>();
        // Dialogs are installed before the database opens, so any message raised while the window
        // loads is recorded.
        m_dialogs = &ScriptedDialogs::install();
        return m_folder->createDatabase(sql) && BukaData::OpenDatabaseFile();
    }

    void save()
    {
        // Clears earlier records, so the messages checked after a save are that save's only.
        m_dialogs->clear();
        control<QPushButton>(QStringLiteral("Command3"))->click();
    }

    // Every kind of property changed through the window and its controls.
    void editEverything(Form12 &f)
    {
        control<QCheckBox>(QStringLiteral("Check11_2"))->click(); // caption hidden
        control<QCheckBox>(QStringLiteral("Check4_5"))->click();  // back line hidden
        control<QCheckBox>(QStringLiteral("Check1_13"))->click(); // front line hidden
        control<QCheckBox>(QStringLiteral("Check12_8"))->click(); // ninth value hidden
        control<QCheckBox>(QStringLiteral("Check7"))->click();    // extra picture shown
        control<QCheckBox>(QStringLiteral("Check3"))->click();    // photo without border
        // Fractional coordinates check that saving and reloading keep non-integer values.
        f.label3(11).setLeft(1234.5f);
        f.label3(11).setTop(2500.25f);
        f.Label9(3).setWidth(1500);
        f.Label9(3).setHeight(300);
        f.Label9(3).setAlignment(1);
        f.label6(4).setAlignment(2);
        f.label6(4).setWidth(2222);
        f.label6(2).setFontName(QStringLiteral("Tahoma"));
        f.label6(2).setFontSize(8.25f);
        f.Label10(7).setFontName(QStringLiteral("MS Sans Serif"));
        f.Label10(7).setFontSize(8.25f);
        f.Label10(7).setBold(true);
        // This value must be stored in Color1 as the signed -2147483640, which saveCloseReopen
        // checks.
        f.label3(0).setForeColor(0x80000008);
        f.Label9(0).setForeColor(0x0000FF);
        f.Label10(8).setItalic(true);
        f.Label10(8).setTop(3100);
        f.Photo().setLeft(200);
        f.Photo().setWidth(1000.5f);
        f.logo().setHeight(700);
        f.Image5().setTop(2600);
        f.Image1().setLeft(333);
        f.Image3().setTop(2400);
        // Barcode kind, then its box size; the value it carries.
        f.CmbBarcode().setText(QStringLiteral("QR Code"));
        // Sized after the kind is chosen, so 900x900 is what gets stored instead of the size the
        // kind brings.
        f.Image3().setWidth(900);
        f.Image3().setHeight(900);
        // Photo behind the background; logo 2 hidden and moved; the stamp (shipped hidden)
        // shown, moved and sized.
        control<QRadioButton>(QStringLiteral("Option2"))->click();
        // Check6 unticks logo 2 before it moves; Check9 ticks the stamp only after its top and
        // width are set.
        control<QCheckBox>(QStringLiteral("Check6"))->click();
        f.Logo2().setLeft(4000);
        f.Logo2().setTop(150);
        f.ttd().setTop(2700);
        f.ttd().setWidth(800);
        control<QCheckBox>(QStringLiteral("Check9"))->click();
        // Card texts, separators, and a line break in the last back line.
        control<QLineEdit>(QStringLiteral("text1_11"))->setText(QStringLiteral("SEMESTER GANJIL"));
        control<QLineEdit>(QStringLiteral("text3_2"))->setText(QStringLiteral("Nama Lengkap"));
        control<QLineEdit>(QStringLiteral("text3_8"))->setText(QStringLiteral("Ekstrakurikuler"));
        control<QLineEdit>(QStringLiteral("text2_0"))->setText(QStringLiteral("PERHATIAN"));
        // A plain text edit, so the last back line can carry a line break through save and reload.
        control<QPlainTextEdit>(QStringLiteral("text2_11"))->setPlainText(QStringLiteral("baris satu\nbaris dua"));
        control<QLineEdit>(QStringLiteral("Text5_4"))->setText(QStringLiteral("-"));
        // Chosen after text3_2 became "Nama Lengkap"; setText reports whether the list accepted
        // the text. The front report test expects this choice to select the third of the values it
        // is given.
        QVERIFY(f.CmbNilaiBarcode().setText(QStringLiteral("Nama Lengkap")));
    }

private slots:
    void cleanup()
    {
        // Closes the window before the database it reads, then uninstalls the scripted dialogs and
        // removes the folder.
        closeDesigner();
        BukaData::closeDatabase();
        Dialogs::install(nullptr);
        m_folder.reset();
    }

    // Every family and picture column on its element in the real window.
    void everyColumnLandsOnItsElement_data() { LayoutFixture::flagsColumn(); }

    void everyColumnLandsOnItsElement()
    {
        QFETCH(bool, flags);
        QVERIFY(open(LayoutFixture::distinctFamiliesSql(flags) + LayoutFixture::distinctPicturesSql(flags)));
        Form12 &f = form();
        for (const QString &n : LayoutFixture::families()) {
            const auto target = layout::familyTarget(f, n);
            LayoutFixture::verifyFamily(f, n, *target->element, *target->showBox, flags);
            if (QTest::currentTestFailed())
                return;
        }
        LayoutFixture::verifyPictures(f, flags);
        // Loading the layout alone must raise no dialog.
        QVERIFY(m_dialogs->asked.isEmpty());
    }

    // Edit everything, Save, close, reopen: the same designer. Also after a restart.
    void saveCloseReopen()
    {
        QVERIFY(open());
        const QString picked = m_folder->file(QStringLiteral("dipilih/"));
        QVERIFY(QDir().mkpath(picked));
        // Each slot gets a 9-pixel-high image with its own width, from 21 to 27, so a reloaded
        // picture's width tells which slot it came from.
        const struct
        {
            PictureSlot slot;
            int width;
        } pictures[] = {{PictureSlot::Logo, 21},       {PictureSlot::Logo2, 22}, {PictureSlot::Signature, 23},
                        {PictureSlot::Stamp, 24},      {PictureSlot::Extra, 25}, {PictureSlot::Background1, 26},
                        {PictureSlot::Background2, 27}};
        Form12 &f = form();
        QVERIFY(!f.isVisible()); // loaded hidden: shown elements must still be stored as shown
        // Taken before any edit, so the number of changed lines can be counted.
        const QStringList design = snapshot(f);
        editEverything(f);
        QVERIFY(!f.Label10(2).visible() && !f.label6(5).visible() && !f.label3(13).visible() && !f.Label9(8).visible());
        QVERIFY(f.Image1().visible());
        QCOMPARE(f.Photo().borderStyle(), 0);
        QVERIFY(f.Option2().value() && !f.Option1().value());
        QVERIFY(!f.Logo2().visible() && f.ttd().visible());
        QCOMPARE(f.Label9(2).caption(), QStringLiteral(": Nama Lengkap"));
        for (const auto &p : pictures) {
            const QString path = picked + QStringLiteral("gambar%1.png").arg(p.width);
            QVERIFY(solid(p.width, 9, Qt::darkGreen).save(path, "PNG"));
            // Each file is both recorded as the slot's pick and set on the slot's element.
            LayoutFixture::pickFile(f.pickedPictures(), p.slot, path);
            CardPictures::element(f, p.slot).setPicture(QImage(path));
        }
        const QStringList edited = snapshot(f);
        int differing = 0;
        // Sorted lines are compared by index; QStringList::value gives an empty string past the
        // end, so extra lines count as differing.
        for (int i = 0; i < edited.size(); ++i)
            differing += edited.at(i) != design.value(i);
        // At least 40 differing lines shows the edits reached the snapshot, so the equality checks
        // after reopening cannot pass without them.
        QVERIFY2(differing >= 40, qPrintable(QString::number(differing)));
        save();
        QCOMPARE(m_dialogs->messageTexts(), QStringList{QStringLiteral("Pengaturan kartu telah disimpan.")});
        QCOMPARE(m_dialogs->messages().first().icon, MsgIcon::Information);
        // The three flags are joined into one string, so "111" means each was stored as 1.
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select Label5||PhotoShow||LogoShow from ukuran")),
                 QStringLiteral("111"));
        // label3(0)'s colour 0x80000008 (2147483656) comes back from the column as the signed
        // 32-bit -2147483640.
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select Color1 from ukuran")), QStringLiteral("-2147483640"));
        // label6(2)'s Tahoma 8.25 must land in the FontName25 and FontSize25 columns of ukuran2.
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select FontName25||' '||FontSize25 from ukuran2")),
                 QStringLiteral("Tahoma 8.25"));

        // Reopening from the same open database must rebuild every line of the edited snapshot.
        closeDesigner();
        QVERIFY(!isLoaded<Form12>());
        QCOMPARE(snapshot(form()), edited);

        // Closing and reopening the database file acts as a restart, so everything must come back
        // from disk.
        closeDesigner();
        BukaData::closeDatabase();
        QVERIFY(BukaData::OpenDatabaseFile());
        QCOMPARE(snapshot(form()), edited);
        // Widths 23 and 24 prove the signature and stamp files were stored in their own slots.
        QCOMPARE(form().Image5().picture().width(), 23); // signature
        QCOMPARE(form().ttd().picture().width(), 24);    // stamp
        QCOMPARE(form().text2(11).text(), QStringLiteral("baris satu\nbaris dua"));
        QCOMPARE(form().label6(11).caption(), QStringLiteral("baris satu\nbaris dua"));

        // Saving the reopened window again changes nothing.
        save();
        closeDesigner();
        QCOMPARE(snapshot(form()), edited);
    }

    // The card front report lays its card out from what the designer saved.
    void frontReportReadsTheSavedLayout()
    {
        QVERIFY(open());
        Form12 &f = form();
        editEverything(f);
        save();
        QVERIFY(m_dialogs->messages().first().icon == MsgIcon::Information);

        // The report reads the saved tables on its own; BukaUkuran3 and BukaTblSpasi are expected
        // to return 0 here.
        reports::aclapTemp report;
        QVERIFY(report.Ambildata());
        QVERIFY(report.DataLabel());
        QVERIFY(report.BukaUkuran1());
        QCOMPARE(report.BukaUkuran3(), 0);
        QCOMPARE(report.BukaTblSpasi(), 0);
        reports::Section &d = report.detail();
        // Compares one report label with one designer element on position, font, style, colour
        // and, when asked, visibility.
        auto sameLabel = [&](const QString &name, const CardElement &e, bool checkVisible) {
            const reports::Label &l = d.label(name);
            const QByteArray what = name.toUtf8();
            QVERIFY2(l.top() == e.top() && l.left() == e.left(), what);
            QVERIFY2(l.font().name() == e.fontName() && l.font().size() == e.fontSize(), what);
            QVERIFY2(l.font().bold() == e.bold() && l.font().italic() == e.italic() &&
                         l.font().underline() == e.underline(),
                     what);
            QVERIFY2(l.foreColor() == e.foreColor(), what);
            if (checkVisible)
                QVERIFY2(l.visible() == e.visible(), what);
        };
        // Families 1 to 22 map to Label1 to Label22 by number; the eighth and ninth caption and
        // value pairs use Label23, Label24, Label34 and Label40.
        for (int n = 1; n <= 22; ++n)
            sameLabel(QStringLiteral("Label%1").arg(n), *layout::familyTarget(f, n)->element, true);
        sameLabel(QStringLiteral("Label23"), f.Label10(7), true);
        sameLabel(QStringLiteral("Label24"), f.Label9(7), true);
        sameLabel(QStringLiteral("Label34"), f.Label10(8), true);
        sameLabel(QStringLiteral("Label40"), f.Label9(8), true);
        // Captions and separators.
        for (int i = 0; i <= 3; ++i)
            QCOMPARE(d.label(QStringLiteral("Label%1").arg(i + 1)).caption(), f.text1(i).text());
        // text1(11) to text1(14) feed Label19 to Label22 (i + 8), after the four in Label1 to
        // Label4.
        for (int i = 11; i <= 14; ++i)
            QCOMPARE(d.label(QStringLiteral("Label%1").arg(i + 8)).caption(), f.text1(i).text());
        for (int i = 0; i <= 6; ++i)
            QCOMPARE(d.label(QStringLiteral("Label%1").arg(i + 5)).caption(), f.text3(i).text());
        QCOMPARE(d.label(QStringLiteral("Label23")).caption(), f.text3(7).text());
        QCOMPARE(d.label(QStringLiteral("Label34")).caption(), f.text3(8).text());
        // The nine separators Text5(0) to Text5(8) are Label41 to Label49.
        for (int i = 0; i <= 8; ++i)
            QCOMPARE(d.label(QStringLiteral("Label%1").arg(41 + i)).caption(), f.Text5(i).text());
        // Value widths and alignments.
        const char *values[] = {"Label12", "Label13", "Label14", "Label15", "Label16",
                                "Label17", "Label18", "Label24", "Label40"};
        for (int i = 0; i <= 8; ++i) {
            QCOMPARE(d.label(QLatin1String(values[i])).width(), f.Label9(i).width());
            QCOMPARE(d.label(QLatin1String(values[i])).alignment(), f.Label9(i).alignment());
        }
        QCOMPARE(d.label(QStringLiteral("Label40")).height(), f.Label9(8).height());
        // Pictures: the photo, logo 1, the signature (the report's ttd), logo 2, the barcode box.
        auto sameFrame = [&](const QString &name, const CardElement &e) {
            const reports::Image &i = d.image(name);
            QVERIFY2(i.left() == e.left() && i.top() == e.top() && i.width() == e.width() && i.height() == e.height() &&
                         i.visible() == e.visible(),
                     qPrintable(name));
        };
        sameFrame(QStringLiteral("photo"), f.Photo());
        sameFrame(QStringLiteral("logo"), f.logo());
        sameFrame(QStringLiteral("ttd"), f.Image5());
        sameFrame(QStringLiteral("logo2"), f.Logo2());
        // The barcode box is compared on left and width only.
        QCOMPARE(d.image(QStringLiteral("ImageBack")).left(), f.Image3().left());
        QCOMPARE(d.image(QStringLiteral("ImageBack")).width(), f.Image3().width());
        QCOMPARE(report.barcodeKind(), f.CmbBarcode().text());
        QCOMPARE(report.barcodeSource(), f.CmbNilaiBarcode().text());
        // With "Nama Lengkap" chosen, the third of the eight values, "Budi", is the barcode's
        // content.
        QCOMPARE(report.barcodeValue("1", "2", "Budi", "4", "5", "6", "7", "8"), QStringLiteral("Budi"));
        // No front background was picked, so the name stays depan.jpg.
        QCOMPARE(report.frontBackgroundName(), QStringLiteral("depan.jpg"));
    }

    // The card back report lays out the twelve back lines and the extra picture as saved.
    void backReportReadsTheSavedLayout()
    {
        QVERIFY(open());
        QVERIFY(QDir().mkpath(m_folder->file(QStringLiteral("dipilih"))));
        Form12 &f = form();
        editEverything(f);
        // The name contains a space, and the report must give it back unchanged.
        const QString picked = m_folder->file(QStringLiteral("dipilih/belakang baru.png"));
        QVERIFY(solid(40, 30, Qt::gray).save(picked, "PNG"));
        // Picked as the second background before saving; the back report must use that file's
        // name.
        LayoutFixture::pickFile(f.pickedPictures(), PictureSlot::Background2, picked);
        save();
        QCOMPARE(m_dialogs->messages().first().icon, MsgIcon::Information);

        reports::card_belakangTemp report;
        QVERIFY(report.Ambildata());
        QVERIFY(report.BukaUkuran1());
        QCOMPARE(report.backBackgroundName(), QStringLiteral("belakang baru.png"));
        reports::Section &d = report.detail();
        // Back lines label6(0) to label6(11) are Label1 to Label12, each captioned by its text2
        // field.
        for (int i = 0; i <= 11; ++i) {
            const reports::Label &l = d.label(QStringLiteral("Label%1").arg(i + 1));
            const CardElement &e = f.label6(i);
            const QByteArray what = e.name().toUtf8();
            QVERIFY2(l.top() == e.top() && l.left() == e.left() && l.visible() == e.visible(), what);
            QVERIFY2(l.width() == e.width() && l.alignment() == e.alignment(), what);
            QVERIFY2(l.font().name() == e.fontName() && l.font().size() == e.fontSize(), what);
            QVERIFY2(l.font().bold() == e.bold() && l.foreColor() == e.foreColor(), what);
            QVERIFY2(l.caption() == f.text2(i).text(), what);
        }
        const reports::Image &extra = d.image(QStringLiteral("image1"));
        QCOMPARE(QRectF(extra.left(), extra.top(), extra.width(), extra.height()),
                 QRectF(f.Image1().left(), f.Image1().top(), f.Image1().width(), f.Image1().height()));
        QCOMPARE(extra.visible(), f.Image1().visible());
    }

    // Without a database, Save says so and shows no success.
    void saveWithoutDatabase()
    {
        QVERIFY(open());
        const QString before = m_folder->queryRaw(QStringLiteral("select Top1 from ukuran"));
        Form12 &f = form();
        f.label3(0).setTop(2000);
        // The database is closed after the edit, so only the save can fail.
        BukaData::closeDatabase();
        save();
        // Exactly one message is shown: the failure, with no success box after it.
        QCOMPARE(m_dialogs->messages().size(), 1);
        QCOMPARE(m_dialogs->messages().first().icon, MsgIcon::Critical);
        QVERIFY(m_dialogs->messageTexts().first().startsWith(QStringLiteral("Pengaturan kartu tidak dapat disimpan")));
        // Reopened only to confirm that Top1 kept its old value.
        QVERIFY(BukaData::OpenDatabaseFile());
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select Top1 from ukuran")), before);
    }

    // A table that cannot be written is named, and no table changes.
    void saveWithATableMissing()
    {
        QVERIFY(open(QStringLiteral("drop table ukuran3;")));
        const QString before = m_folder->queryRaw(QStringLiteral("select Top1 from ukuran"));
        Form12 &f = form();
        f.label3(0).setTop(2000);
        f.text1(0).setText(QStringLiteral("baru"));
        save();
        QCOMPARE(m_dialogs->messages().first().icon, MsgIcon::Critical);
        // The failure message lists the table, written as "- ukuran3".
        QVERIFY(m_dialogs->messageTexts().first().contains(QStringLiteral("- ukuran3")));
        // Both ukuran and templete exist and were edited, yet neither Top1 nor Label1 was written.
        QCOMPARE(m_folder->queryRaw(QStringLiteral("select Top1 from ukuran")), before);
        QVERIFY(m_folder->queryRaw(QStringLiteral("select Label1 from templete")) != QStringLiteral("baru"));
    }

    // "&Tutup" (and Esc) with changes not yet stored asks "Simpan perubahan kartu?":
    // Ya saves and closes only when the save succeeded, Tidak closes without
    // saving, Batal stays. Without changes nothing is asked.
    void closingAsksAboutUnsavedChanges_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("stored");
        const int ya = int(MsgResult::Yes), tidak = int(MsgResult::No), batal = int(MsgResult::Cancel);
        // The trigger aborts any update of templete, so answering Ya leads to a failed save.
        const QString refuse = QStringLiteral(
            "create trigger refuse before update on templete begin select raise(abort, 'ditolak'); end;");
        // An answer of 0 queues no reply, for rows where no question should come.
        QTest::newRow("unchanged") << "none"
                                   << "Tutup" << 0 << "" << false << true << false;
        // Moving and restoring the same top counts as unchanged, so closing asks nothing.
        QTest::newRow("moved and back again") << "back"
                                              << "Tutup" << 0 << "" << false << true << false;
        // Saving first leaves nothing unsaved, so closing asks nothing, and the move is already
        // stored.
        QTest::newRow("saved before") << "saved"
                                      << "Tutup" << 0 << "" << false << true << true;
        QTest::newRow("moved, Tidak") << "move"
                                      << "Tutup" << tidak << "" << true << true << false;
        QTest::newRow("moved, Batal") << "move"
                                      << "Tutup" << batal << "" << true << false << false;
        QTest::newRow("moved, Ya") << "move"
                                   << "Tutup" << ya << "" << true << true << true;
        // The refused save keeps the window open and stores nothing, not even ukuran's Top1.
        QTest::newRow("moved, Ya, save refused") << "move"
                                                 << "Tutup" << ya << refuse << true << false << false;
        QTest::newRow("text, Esc, Batal") << "text"
                                          << "Esc" << batal << "" << true << false << false;
        QTest::newRow("text, Esc, Ya") << "text"
                                       << "Esc" << ya << "" << true << true << true;
        QTest::newRow("picture picked, Tidak") << "pick"
                                               << "Tutup" << tidak << "" << true << true << false;
        QTest::newRow("picture picked, Ya") << "pick"
                                            << "Tutup" << ya << "" << true << true << true;
    }

    void closingAsksAboutUnsavedChanges()
    {
        QFETCH(QString, edit);
        QFETCH(QString, how);
        QFETCH(int, answer);
        QFETCH(QString, sql);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        QFETCH(bool, stored);
        QVERIFY(open(sql));
        // A 9x9 red PNG that the scripted file dialog returns in the pick rows.
        const QString picked = m_folder->file(QStringLiteral("logo baru.png"));
        QVERIFY(solid(9, 9, Qt::red).save(picked, "PNG"));
        const QString logo = m_folder->file(QStringLiteral("images/logo.gif"));
        // The logo's current bytes, empty when the file is missing, so a later write of the picked
        // logo can be detected.
        const QByteArray oldLogo = [&] {
            QFile file(logo);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        Form12 &f = form();
        // Kept so the "back" row can restore the exact original top.
        const float top = f.label3(0).top();
        if (edit == QLatin1String("move") || edit == QLatin1String("saved") || edit == QLatin1String("back"))
            f.label3(0).setTop(2000);
        if (edit == QLatin1String("back"))
            f.label3(0).setTop(top);
        if (edit == QLatin1String("saved"))
            save();
        if (edit == QLatin1String("text"))
            control<QLineEdit>(QStringLiteral("text1_0"))->setText(QStringLiteral("baru"));
        if (edit == QLatin1String("pick")) {
            // The queued path answers the file dialog that lvButtons_H5 opens.
            m_dialogs->fileAnswers.enqueue(picked);
            control<QPushButton>(QStringLiteral("lvButtons_H5"))->click();
        }
        // Drops messages from the edits and from the "saved" row's save, so only the closing's
        // boxes are counted.
        m_dialogs->clear();
        if (answer)
            m_dialogs->messageAnswers.enqueue(MsgResult(answer));
        // The QPointer becomes null once the window is destroyed, showing whether closing really
        // happened.
        QPointer<Form12> window = &f;
        if (how == QLatin1String("Esc"))
            QTest::keyClick(&f, Qt::Key_Escape);
        else
            control<QPushButton>(QStringLiteral("Command2"))->click();
        // Runs pending deferred deletes, so a closed window is gone before the QPointer is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const QList<MessageBoxRequest> boxes = m_dialogs->messages();
        QCOMPARE(!boxes.isEmpty() && boxes.first().text == QLatin1String("Simpan perubahan kartu?"), asked);
        if (asked) {
            QCOMPARE(boxes.first().buttons, MsgButtons::YesNoCancel);
            QCOMPARE(boxes.first().icon, MsgIcon::Question);
            // Ya shows what the save achieved, success or failure.
            QCOMPARE(boxes.size(), answer == int(MsgResult::Yes) ? 2 : 1);
        } else {
            QVERIFY(boxes.isEmpty());
        }
        // A Ya whose save failed, as in the trigger row, ends on a critical box.
        if (answer == int(MsgResult::Yes))
            QCOMPARE(boxes.last().icon, stored ? MsgIcon::Information : MsgIcon::Critical);
        QCOMPARE(window.isNull(), closed);
        QCOMPARE(isLoaded<Form12>(), !closed);

        const QString storedTop = m_folder->queryRaw(QStringLiteral("select Top1 from ukuran"));
        const QString storedText = m_folder->queryRaw(QStringLiteral("select * from templete"));
        QFile file(logo);
        const QByteArray logoNow = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // Top1 equals 2000 exactly when the move was stored: the "saved" row stored it before
        // closing, and the Ya rows store it on closing.
        if (edit == QLatin1String("move") || edit == QLatin1String("saved"))
            QCOMPARE(storedTop == QLatin1String("2000"), stored);
        if (edit == QLatin1String("text"))
            QCOMPARE(storedText == QLatin1String("baru"), stored);
        // The logo file changes only when the picked logo was saved.
        if (edit == QLatin1String("pick"))
            QCOMPARE(logoNow != oldLogo, stored);
    }
};

ZELVANO_TEST_MAIN(tst_LayoutWindow)
#include "tst_layoutwindow.moc"
