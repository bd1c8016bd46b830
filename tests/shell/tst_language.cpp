// The program speaks Indonesian whatever the desktop is set to. This test runs
// in the C locale and once more under an English desktop (see CMakeLists.txt),
// sets the language up as the program's start does, and looks at what a clerk
// sees: Qt's file and print dialogs, a Ya/Tidak box, the status bar's date and
// numbers shown by the windows. What the program stores keeps its fixed form.

#include "TestFolder.h"
#include "TestMain.h"

#include "data/DatabaseRestore.h"
#include "data/Vb.h"
#include "designer/SizeSliders.h"
#include "platform/AppPaths.h"
#include "platform/QtDialogs.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Translations.h"
#include "shell/MDIForm1.h"
#include "shell/backup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Runs `look` on the first modal dialog of type T once it shows, then closes it
// unless `look` did.
template <typename T> void whenShown(const std::function<void(T *)> &look)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, look] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        look(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start();
}

QStringList buttonTexts(QWidget *dialog)
{
    QStringList texts;
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
        if (b->isVisible() && !b->text().isEmpty())
            texts.append(b->text());
    texts.sort();
    return texts;
}

QString labelText(QWidget *dialog, const char *name)
{
    auto *label = dialog->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

} // namespace

class tst_Language : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The desktop here is not Indonesian: that is the point of the test.
        QVERIFY(QLocale::system().language() != QLocale::Indonesian);
        AppPaths::setProgramFolder(QStringLiteral(ZELVANO_PROGRAM_DIR)); // where the build lays qt_id.qm
        QVERIFY2(useProgramLanguage(*QCoreApplication::instance()), "translations/qt_id.qm missing");
        AppPaths::setProgramFolder(QString());
        Dialogs::install(std::make_unique<QtDialogs>());
    }

    void cleanupTestCase() { Dialogs::install(nullptr); }

    // "Add Foto" and every other picture or file choice: Qt's own file dialog.
    void fileDialogIsIndonesian()
    {
        QString lookIn, fileName, fileType;
        QStringList buttons;
        whenShown<QFileDialog>([&](QFileDialog *d) {
            lookIn = labelText(d, "lookInLabel");
            fileName = labelText(d, "fileNameLabel");
            fileType = labelText(d, "fileTypeLabel");
            if (auto *box = d->findChild<QDialogButtonBox *>())
                for (QAbstractButton *b : box->buttons())
                    buttons.append(b->text());
        });
        FileDialogRequest request;
        request.title = QStringLiteral("Pilih foto");
        request.filter = QStringLiteral("Gambar (*.jpg)");
        request.folder = QDir::tempPath();
        QCOMPARE(Dialogs::instance().fileDialog(nullptr, request), QString());
        QCOMPARE(lookIn, QStringLiteral("Cari di:"));
        QCOMPARE(fileType, QStringLiteral("Jenis berkas:"));
        QVERIFY2(!fileName.contains(QLatin1String("File")), qPrintable(fileName));
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("&Buka"), QStringLiteral("Batal")}));
    }

    void printDialogIsIndonesian()
    {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        QString title;
        QStringList buttons;
        whenShown<QPrintDialog>([&](QPrintDialog *d) {
            title = d->windowTitle();
            buttons = buttonTexts(d);
        });
        dialog.exec();
        QCOMPARE(title, QStringLiteral("Cetak"));
        QVERIFY2(buttons.contains(QStringLiteral("&Cetak")), qPrintable(buttons.join(QLatin1Char('|'))));
        QVERIFY2(buttons.contains(QStringLiteral("Batal")), qPrintable(buttons.join(QLatin1Char('|'))));
        for (const char *english : {"&Print", "Print", "Cancel", "&Options >>", "Properties"})
            QVERIFY2(!buttons.contains(QLatin1String(english)), qPrintable(buttons.join(QLatin1Char('|'))));
    }

    void yesNoBoxIsIndonesian()
    {
        QStringList buttons;
        whenShown<QMessageBox>([&](QMessageBox *box) {
            buttons = buttonTexts(box);
            box->button(QMessageBox::No)->click();
        });
        const MsgResult answer = MsgBox(QStringLiteral("Semua Record Akan dihapus?"), MsgButtons::YesNo, MsgIcon::None,
                                        QStringLiteral("hapus"));
        QCOMPARE(buttons, (QStringList{QStringLiteral("&Tidak"), QStringLiteral("&Ya")}));
        QCOMPARE(answer, MsgResult::No);
    }

    void statusBarDateIsIndonesian_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("August") << QDate(2024, 8, 3) << "Tanggal: 03 Agustus 2024 ";
        QTest::newRow("December") << QDate(2026, 12, 13) << "Tanggal: 13 Desember 2026 ";
        QTest::newRow("May, the same in both") << QDate(2025, 5, 1) << "Tanggal: 01 Mei 2025 ";
    }

    void statusBarDateIsIndonesian()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(MDIForm1::clockDateText(date), text);
    }

    // The clock panel of the running window, with today's date.
    void statusBarShowsTodayInIndonesian()
    {
        ScriptedDialogs::install();
        TestFolder folder;
        QVERIFY(folder.createDatabase());
        MDIForm1 window(QStringLiteral("/admin"));
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(window.MDIForm_Load());
        window.Timer1_Timer();
        auto *panel = window.findChild<QLabel *>(QStringLiteral("Panel1"));
        QVERIFY(panel);
        const QDate today = QDate::currentDate();
        const QString month = QLocale(QLocale::Indonesian, QLocale::Indonesia).monthName(today.month());
        if (panel->text() != MDIForm1::clockDateText(today)) // midnight passed in between
            QCOMPARE(panel->text(), MDIForm1::clockDateText(QDate::currentDate()));
        QVERIFY2(panel->text().contains(QLatin1Char(' ') + month + QLatin1Char(' ')), qPrintable(panel->text()));
        Dialogs::install(std::make_unique<QtDialogs>());
    }

    // Numbers shown to the clerk take the Indonesian signs.
    void shownNumbersAreIndonesian()
    {
        QCOMPARE(QLocale().toString(12345), QStringLiteral("12.345"));
        QCOMPARE(SizeSliders::centimetres(1575), QStringLiteral("2,7"));
        QCOMPARE(SizeSliders::centimetres(567), QStringLiteral("1"));
    }

    // What goes into files, folder names, the settings file and SQL is written as before.
    void storedFormsDoNotChange()
    {
        QCOMPARE(backup::datedFolderName(QDate(2026, 12, 13)), QStringLiteral("Backup - 2026.12.13"));
        const QString kept = DatabaseRestore::keptName(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9)));
        QVERIFY2(kept.endsWith(QLatin1String("/database/base-before-restore-20261213-140509.db")), qPrintable(kept));
        QCOMPARE(Vb::numberText(1.25), QStringLiteral("1.25"));
        QCOMPARE(Vb::numberText(1234567), QStringLiteral("1234567"));
        QCOMPARE(Vb::val(QStringLiteral("2.5")), 2.5);
        QCOMPARE(QDate(2026, 12, 13).toString(QStringLiteral("ddMMyyyy")), QStringLiteral("13122026"));
    }
};

ZELVANO_TEST_MAIN(tst_Language)
#include "tst_language.moc"
