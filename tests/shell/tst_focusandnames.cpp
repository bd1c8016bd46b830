// Names and the visible focus where a screen reader or a keyboard clerk met
// none: the boxes of Back Up and Restore and the typed part of the class
// lists are named by their captions; the main window shows its focus on the
// ribbon from its first showing; closing the entry form that Data Siswa's
// Ubah opened goes back to Data Siswa, on the row that was edited.

#include "StudentFixture.h"
#include "TestMain.h"

#include "ribbon/ACPRibbon.h"
#include "shell/Frmbackup.h"
#include "shell/Frmrestore.h"
#include "shell/MDIForm1.h"
#include "students/Frmcari.h"
#include "students/frmAggota.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

namespace {
QString nameOf(QWidget *w)
{
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(w);
    return item ? item->text(QAccessible::Name) : QString();
}

// The pixels of `image` in `colour` inside `area`.
int pixelsOf(const QImage &image, QRgb colour, const QRect &area)
{
    int n = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
}
} // namespace

class tst_FocusAndNames : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Each box is called by the caption beside it (the class lists' typed part
    // holds the focus while the clerk types, and is what a reader announces).
    void boxesNamedByTheirCaptions_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::newRow("Back Up's destination") << "Frmbackup"
                                               << "txtDestination"
                                               << "Backup Destination";
        QTest::newRow("Restore's file") << "Frmrestore"
                                        << "Text1"
                                        << "Pilih file database";
        QTest::newRow("entry form's class") << "frmAggota"
                                            << "combo1"
                                            << "Kelas";
        QTest::newRow("Data Siswa's class filter") << "Frmcari"
                                                   << "cmbkelas"
                                                   << "Kelas";
    }

    void boxesNamedByTheirCaptions()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, name);
        StudentFixture fx;
        QVERIFY(fx.ok);
        std::unique_ptr<QWidget> owned;
        QWidget *w = nullptr;
        if (window == QLatin1String("Frmbackup"))
            owned = std::make_unique<Frmbackup>();
        else if (window == QLatin1String("Frmrestore"))
            owned = std::make_unique<Frmrestore>();
        else if (window == QLatin1String("frmAggota"))
            w = frmAggota::instance();
        else
            w = Frmcari::instance();
        if (owned)
            w = owned.get();
        QWidget *control = w->findChild<QWidget *>(box);
        QVERIFY2(control, qPrintable(box));
        if (auto *combo = qobject_cast<QComboBox *>(control)) {
            QVERIFY(combo->lineEdit());
            control = combo->lineEdit();
        }
        QCOMPARE(nameOf(control), name);
    }

    // At a cold start the keyboard is on the ribbon's first tab, framed from the
    // first showing; F10 keeps it there.
    void focusFramedAtFirstShowing()
    {
        StudentFixture fx;
        QVERIFY(fx.ok);
        QPointer<MDIForm1> window = MDIForm1::launch(QStringLiteral("/admin"));
        QVERIFY(window);
        QVERIFY(testmain::waitForWindowActive(window.data()));
        ACPRibbon *ribbon = window->ribbon();
        QVERIFY(ribbon->hasFocus());
        QVERIFY(window->testAttribute(Qt::WA_KeyboardFocusChange));
        QVERIFY(ribbon->showsKeyFocus());
        QCOMPARE(ribbon->keyItem().kind, RibbonItem::Kind::Tab);
        QCOMPARE(ribbon->keyItem().index, 0);
        // The frame in the highlight colour, on the tab.
        const QRgb highlight = ribbon->palette().color(QPalette::Highlight).rgb();
        const QImage shown = ribbon->grab().toImage();
        QVERIFY2(pixelsOf(shown, highlight, shown.rect()) > 20, "no focus frame on the ribbon");

        QTest::keyClick(ribbon, Qt::Key_F10);
        QVERIFY(ribbon->hasFocus());
        QVERIFY(ribbon->showsKeyFocus());
        QCOMPARE(ribbon->keyItem().index, 0);
        window->close();
    }

    // Ubah, then closing the entry form: Data Siswa is the active window
    // again, its list focused on the student that was edited.
    void closingTheEntryFormGoesBackToDataSiswa()
    {
        StudentFixture fx;
        QVERIFY(fx.ok);
        QVERIFY(fx.addStudent(QStringLiteral("0041"), QStringLiteral("Ani")));
        QVERIFY(fx.addStudent(QStringLiteral("0042"), QStringLiteral("Budi")));
        QVERIFY(fx.addStudent(QStringLiteral("0043"), QStringLiteral("Citra")));
        // Something else opened after Data Siswa, as the main window would be.
        QWidget other;
        other.setWindowTitle(QStringLiteral("other"));
        other.show();
        Frmcari::showForm();
        Frmcari *list = Frmcari::instance();
        QVERIFY(testmain::waitForWindowActive(list));
        auto *rows = list->findChild<QTreeView *>(QStringLiteral("lv1"));
        rows->setCurrentIndex(rows->model()->index(1, 0));
        list->findChild<QPushButton *>(QStringLiteral("PushButton1"))->click();
        frmAggota *form = frmAggota::instance();
        QVERIFY(testmain::waitForWindowActive(form));
        QCOMPARE(form->TextNis()->text(), QStringLiteral("0042"));
        // Meanwhile the list moved to another row.
        rows->setCurrentIndex(rows->model()->index(2, 0));
        other.activateWindow();
        QVERIFY(testmain::waitForWindowActive(&other));
        form->activateWindow();
        QVERIFY(testmain::waitForWindowActive(form));

        form->findChild<QPushButton *>(QStringLiteral("Cmdtutup"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmAggota::isLoaded());
        QVERIFY(testmain::waitForWindowActive(list));
        QCOMPARE(QApplication::activeWindow(), list);
        QCOMPARE(QApplication::focusWidget(), rows);
        QCOMPARE(rows->currentIndex().row(), 1);
        QCOMPARE(rows->selectionModel()->selectedRows().value(0).row(), 1);
    }
};

ZELVANO_TEST_MAIN(tst_FocusAndNames)
#include "tst_focusandnames.moc"
