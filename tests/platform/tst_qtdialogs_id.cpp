// Qt's standard dialogs under the program's Indonesian catalogue of Qt's texts:
// every text Qt asks for while building and showing them is in the catalogue, and
// no label, button, group, tab or column header shows an English word.

#include "TestMain.h"
#include "platform/AppPaths.h"
#include "platform/Translations.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>
#include <set>
#include <tuple>

namespace {

// Notes what Qt asks to translate and answers nothing, so the catalogue
// installed before it gives the text.
class AskedTexts : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *disambiguation, int) const override
    {
        asked.insert({QByteArray(context), QByteArray(source), QByteArray(disambiguation)});
        return QString();
    }
    mutable std::set<std::tuple<QByteArray, QByteArray, QByteArray>> asked;
};

// Texts Qt asks for that are names, not words: keys in shortcut texts, writing
// systems and paper sizes ("A4", "Letter", "Legal" are what Indonesian offices call them).
bool isName(const QByteArray &context)
{
    return context == "QShortcut" || context == "QFontDatabase" || context == "QPageSize" ||
           context == "QGuiApplication";
}

// English words the untranslated dialogs show; "Folder" and "Detail" are Indonesian too.
const QStringList englishWords = {
    "Look",    "File",     "Files",     "name",      "type",       "Open",      "Save",      "Cancel",  "Back",
    "Forward", "Parent",   "Directory", "Create",    "New",        "View",      "Name",      "Size",    "Type",
    "Date",    "Modified", "Print",     "Printer",   "Properties", "Options",   "Copies",    "Collate", "Pages",
    "Page",    "Paper",    "Portrait",  "Landscape", "Color",      "Grayscale", "Location",  "Output",  "Choose",
    "Select",  "Font",     "Style",     "Effects",   "Sample",     "Underline", "Strikeout", "Close",   "Yes",
    "All",     "Range",    "Current",   "Selection", "Reverse",    "Even",      "Odd",       "Custom",  "Basic",
};

QStringList shownTexts(QWidget *dialog)
{
    QStringList texts;
    // What the system names (the printer, its driver's description and place) is shown as it is.
    static const QStringList systemData = {QStringLiteral("printers"), QStringLiteral("type"),
                                           QStringLiteral("location")};
    const auto add = [&texts](QWidget *w, const QString &text) {
        if (w->isVisible() && !text.isEmpty() && !systemData.contains(w->objectName()))
            texts.append(text);
    };
    for (QLabel *l : dialog->findChildren<QLabel *>())
        add(l, l->text());
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
        add(b, b->text());
        add(b, b->toolTip());
    }
    for (QGroupBox *g : dialog->findChildren<QGroupBox *>())
        add(g, g->title());
    for (QTabBar *t : dialog->findChildren<QTabBar *>())
        for (int i = 0; i < t->count(); ++i)
            add(t, t->tabText(i));
    for (QComboBox *c : dialog->findChildren<QComboBox *>())
        add(c, c->currentText());
    for (QHeaderView *h : dialog->findChildren<QHeaderView *>())
        if (h->model())
            for (int i = 0; i < h->count(); ++i)
                if (!h->isSectionHidden(i))
                    add(h, h->model()->headerData(i, h->orientation()).toString());
    return texts;
}

using Opener = std::function<std::unique_ptr<QDialog>(const QString &folder)>;

std::unique_ptr<QDialog> fileDialog(const QString &folder, QFileDialog::AcceptMode mode, QFileDialog::FileMode files)
{
    auto dialog =
        std::make_unique<QFileDialog>(nullptr, QStringLiteral("Pilih"), folder, QStringLiteral("Gambar (*.jpg *.png)"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(files);
    if (files == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setViewMode(QFileDialog::Detail);
    return dialog;
}

} // namespace

Q_DECLARE_METATYPE(Opener)

class tst_QtDialogsId : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppPaths::setProgramFolder(QStringLiteral(ZELVANO_PROGRAM_DIR));
        QVERIFY2(installQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::Indonesian, QLocale::Indonesia)),
                 "translations/qt_id.qm missing in the program folder");
        AppPaths::setProgramFolder(QString());
        m_catalogue = QCoreApplication::instance()->findChild<QTranslator *>();
        QVERIFY(m_catalogue);
        QVERIFY(m_folder.isValid());
        QDir(m_folder.path()).mkdir(QStringLiteral("foto"));
        QFile picture(m_folder.filePath(QStringLiteral("siswa.jpg")));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write("x");
    }

    void noEnglish_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::newRow("open file") << Opener(
            [](const QString &f) { return fileDialog(f, QFileDialog::AcceptOpen, QFileDialog::ExistingFile); });
        QTest::newRow("save file") << Opener(
            [](const QString &f) { return fileDialog(f, QFileDialog::AcceptSave, QFileDialog::AnyFile); });
        QTest::newRow("folder") << Opener(
            [](const QString &f) { return fileDialog(f, QFileDialog::AcceptOpen, QFileDialog::Directory); });
        QTest::newRow("print") << Opener([](const QString &) -> std::unique_ptr<QDialog> {
            static QPrinter printer;
            return std::make_unique<QPrintDialog>(&printer);
        });
        QTest::newRow("page setup") << Opener([](const QString &) -> std::unique_ptr<QDialog> {
            static QPrinter printer;
            return std::make_unique<QPageSetupDialog>(&printer);
        });
        QTest::newRow("font") << Opener([](const QString &) -> std::unique_ptr<QDialog> {
            auto dialog = std::make_unique<QFontDialog>();
            dialog->setOption(QFontDialog::DontUseNativeDialog);
            return dialog;
        });
        QTest::newRow("colour") << Opener([](const QString &) -> std::unique_ptr<QDialog> {
            auto dialog = std::make_unique<QColorDialog>();
            dialog->setOption(QColorDialog::DontUseNativeDialog);
            return dialog;
        });
    }

    void noEnglish()
    {
        QFETCH(Opener, open);
        AskedTexts asked;
        QCoreApplication::installTranslator(&asked);
        std::unique_ptr<QDialog> dialog = open(m_folder.path());
        dialog->show();
        QVERIFY(testmain::waitForWindowExposed(dialog.get()));
        // The print dialog's hidden half ("Pilihan >>") counts too.
        for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
            if (b->objectName() == QLatin1String("options") && b->isVisible())
                b->click();
        const QStringList texts = shownTexts(dialog.get());
        QCoreApplication::removeTranslator(&asked);

        QVERIFY(!texts.isEmpty());
        QStringList missing;
        for (const auto &[context, source, disambiguation] : asked.asked) {
            if (isName(context))
                continue;
            if (m_catalogue->translate(context.constData(), source.constData(), disambiguation.constData()).isEmpty())
                missing.append(QString::fromUtf8(context + " / " + source));
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));

        QStringList english;
        for (const QString &text : texts) {
            const QString plain = QString(text).remove(QLatin1Char('&'));
            for (const QString &word : englishWords)
                if (plain.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(word))))
                    english.append(plain);
        }
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral("; "))));
    }

private:
    QTranslator *m_catalogue = nullptr;
    QTemporaryDir m_folder;
};

ZELVANO_TEST_MAIN(tst_QtDialogsId)
#include "tst_qtdialogs_id.moc"
