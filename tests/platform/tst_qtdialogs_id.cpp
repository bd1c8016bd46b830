// Qt's standard dialogs under the program's Indonesian catalogue of Qt's texts:
// every text Qt asks for while building and showing them, and while they refuse or
// question what the clerk chose (a PDF file that cannot be written or is already
// there, a file to be replaced or deleted), is in the catalogue, and nothing they
// show (a label, button, group, tab, list, column header, menu, window title,
// message box) holds an English word. ctest runs it in the C locale and under an
// Indonesian desktop.

#include "TestMain.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/QtDialogs.h"
#include "platform/Translations.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>
#include <set>
#include <tuple>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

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
// And the words of their questions and refusals.
const QStringList questionWords = {
    "already", "exists",   "overwrite", "replace", "writable", "different", "directory", "Please",  "found",
    "verify",  "correct",  "given",     "want",    "you",      "not",       "is",        "the",     "and",
    "image",   "document", "bytes",     "Delete",  "sure",     "Invalid",   "conflicts", "Warning", "Question",
};

bool hasEnglish(const QString &text)
{
    static const QRegularExpression anyWord(
        QStringLiteral("\\b(%1)\\b").arg((englishWords + questionWords).join(QLatin1Char('|'))));
    return QString(text).remove(QLatin1Char('&')).contains(anyWord);
}

// Whether the widget shows what the print system names, in its own words: the
// printers, a queue's driver and place, and the options the queue's driver offers
// (their names and values come from its PPD file, as the printer's name does).
bool showsSystemData(QWidget *w, QWidget *window)
{
    static const QStringList systemData = {QStringLiteral("printers"), QStringLiteral("type"),
                                           QStringLiteral("location"), QStringLiteral("cupsPropertiesPage")};
    for (; w && w != window; w = w->parentWidget())
        if (systemData.contains(w->objectName()))
            return true;
    return false;
}

// What a window shows: its title and every visible widget's texts (tool tips,
// labels, buttons, group titles, tabs, every item of a list box, column headers,
// the cells of a list, a menu's items). What the print system names and file
// names are shown as they are.
QStringList shownTexts(QWidget *window)
{
    QStringList texts{window->windowTitle()};
    if (auto *menu = qobject_cast<QMenu *>(window))
        for (QAction *action : menu->actions())
            if (action->isVisible())
                texts << action->text();
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || showsSystemData(w, window))
            continue;
        texts << w->toolTip();
        if (auto *l = qobject_cast<QLabel *>(w))
            texts << l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            texts << b->text();
        if (auto *g = qobject_cast<QGroupBox *>(w))
            texts << g->title();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            texts << e->placeholderText();
        if (auto *t = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < t->count(); ++i)
                texts << t->tabText(i) << t->tabToolTip(i);
        if (auto *c = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
        if (auto *h = qobject_cast<QHeaderView *>(w); h && h->model())
            for (int i = 0; i < h->count(); ++i)
                if (!h->isSectionHidden(i))
                    texts << h->model()->headerData(i, h->orientation()).toString();
        // A list's cells, in the columns it shows.
        if (auto *v = qobject_cast<QAbstractItemView *>(w); v && v->model()) {
            QList<int> columns;
            if (auto *list = qobject_cast<QListView *>(v))
                columns << list->modelColumn();
            else if (auto *tree = qobject_cast<QTreeView *>(v))
                for (int column = 0; column < v->model()->columnCount(v->rootIndex()); ++column)
                    if (!tree->isColumnHidden(column))
                        columns << column;
            for (int row = 0; row < v->model()->rowCount(v->rootIndex()); ++row)
                for (int column : columns)
                    texts << v->model()->index(row, column, v->rootIndex()).data().toString();
        }
    }
    texts.removeAll(QString());
    return texts;
}

QStringList englishIn(const QStringList &texts)
{
    QStringList english;
    for (const QString &text : texts)
        if (hasEnglish(text))
            english.append(text);
    english.removeDuplicates();
    return english;
}

// The message boxes Qt's dialogs raise from inside their own loop: what each shows
// is kept, and each is answered with `answer` as soon as it shows.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer) : m_answer(answer) { qApp->installEventFilter(this); }
    ~BoxAnswerer() override { qApp->removeEventFilter(this); }

    QList<QStringList> boxes; // each box's texts, its own text first

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show)
            QTimer::singleShot(0, box, [this, box] {
                boxes.append(QStringList{box->text(), box->informativeText()} + shownTexts(box));
                QAbstractButton *button = box->button(m_answer);
                if (button)
                    button->click();
                else
                    box->reject();
            });
        return false;
    }

private:
    QMessageBox::StandardButton m_answer;
};

// Runs `act` on the first dialog or menu of type T that shows from now on, inside the
// loop it was opened with (exec(), by the program or by Qt), and closes it after
// unless `act` did.
template <typename T> class WhenShown : public QObject
{
public:
    explicit WhenShown(std::function<void(T *)> act) : m_act(std::move(act)) { qApp->installEventFilter(this); }
    ~WhenShown() override { qApp->removeEventFilter(this); }
    bool ran = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<T *>(watched);
        if (dialog && dialog->isWindow() && event->type() == QEvent::Show && !ran) {
            ran = true;
            QTimer::singleShot(0, dialog, [this, dialog] {
                m_act(dialog);
                if (dialog->isVisible())
                    dialog->close();
            });
        }
        return false;
    }

private:
    std::function<void(T *)> m_act;
};

// True when the file list shows its rows with their kinds read (the folder is read
// on a thread of Qt's).
bool listFilled(QFileDialog *d)
{
    auto *view = d->findChild<QAbstractItemView *>(QStringLiteral("treeView"));
    if (!view || !view->model() || view->model()->rowCount(view->rootIndex()) == 0)
        return false;
    return !view->model()->index(0, 2, view->rootIndex()).data().toString().isEmpty();
}

// The button of the dialog's own button row in the role, or, for QDialogButtonBox::ResetRole,
// the one that is neither accept nor reject (the print dialog's "Pilihan >>", which has no name).
QAbstractButton *rowButton(QWidget *dialog, QDialogButtonBox::ButtonRole role)
{
    for (QDialogButtonBox *box : dialog->findChildren<QDialogButtonBox *>()) {
        if (box->window() != dialog)
            continue;
        for (QAbstractButton *b : box->buttons()) {
            const QDialogButtonBox::ButtonRole own = box->buttonRole(b);
            if (own == role || (role == QDialogButtonBox::ResetRole && own != QDialogButtonBox::AcceptRole &&
                                own != QDialogButtonBox::RejectRole))
                return b;
        }
    }
    return nullptr;
}

// While it lives, this thread is held to the files' permissions as a clerk is, even
// run as the administrator (whose right to write anywhere is set aside, not dropped).
class AsClerk
{
public:
    AsClerk()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct data[2] = {m_saved[0], m_saved[1]};
        data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ok = ::syscall(SYS_capset, &m_header, data) == 0;
    }
    ~AsClerk()
    {
        if (ok)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    AsClerk(const AsClerk &) = delete;
    AsClerk &operator=(const AsClerk &) = delete;
    bool ok = false;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
};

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
        // As the program's start sets its language up, whatever the desktop's is.
        AppPaths::setProgramFolder(QStringLiteral(ZELVANO_PROGRAM_DIR));
        QVERIFY2(useProgramLanguage(*QCoreApplication::instance()),
                 "translations/qt_id.qm missing in the program folder");
        AppPaths::setProgramFolder(QString());
        m_catalogue = QCoreApplication::instance()->findChild<QTranslator *>();
        QVERIFY(m_catalogue);
        QVERIFY(m_folder.isValid());
        QDir(m_folder.path()).mkdir(QStringLiteral("foto"));
        // A kilobyte or more each, as a photo or a card file is: a size under a kilobyte
        // Qt writes in the desktop's words ("bytes" on an English one), not in a text of its own.
        for (const char *name : {"siswa.jpg", "kartu.pdf"}) {
            QFile file(m_folder.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(m_content), m_content.size());
        }
        Dialogs::install(std::make_unique<QtDialogs>());
    }

    void cleanupTestCase() { Dialogs::install(nullptr); }

    void init()
    {
        m_asked = std::make_unique<AskedTexts>();
        QCoreApplication::installTranslator(m_asked.get());
    }

    // Every text Qt asked for while the test ran is in the catalogue.
    void cleanup()
    {
        QCoreApplication::removeTranslator(m_asked.get());
        QStringList missing;
        for (const auto &[context, source, disambiguation] : m_asked->asked) {
            if (isName(context))
                continue;
            if (m_catalogue->translate(context.constData(), source.constData(), disambiguation.constData()).isEmpty())
                missing.append(QString::fromUtf8(context + " / " + source));
        }
        m_asked.reset();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the catalogue: ") + missing.join("; ")));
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
        std::unique_ptr<QDialog> dialog = open(m_folder.path());
        dialog->show();
        QVERIFY(testmain::waitForWindowExposed(dialog.get()));
        // The print dialog's hidden half ("Pilihan >>") counts too.
        if (qobject_cast<QPrintDialog *>(dialog.get())) {
            QAbstractButton *options = rowButton(dialog.get(), QDialogButtonBox::ResetRole);
            QVERIFY(options);
            options->click();
        }
        const QStringList texts = shownTexts(dialog.get());
        QVERIFY(texts.size() > 1);
        QVERIFY2(englishIn(texts).isEmpty(), qPrintable(englishIn(texts).join(QStringLiteral("; "))));
    }

    // "Cetak ke Berkas (PDF)" in the print dialog the preview's "Cetak" opens, with a
    // file Qt refuses before the dialog closes: its box, and the dialog's pages
    // (its properties with the page setup included) on the way.
    void printToFileRefused_data()
    {
        QTest::addColumn<QString>("file"); // in the test's folder
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("in a folder that is not there") << "hilang/kartu.pdf" << QMessageBox::Ok;
        QTest::newRow("in a read-only folder") << "terkunci/kartu.pdf" << QMessageBox::Ok;
        QTest::newRow("a folder") << "foto" << QMessageBox::Ok;
        QTest::newRow("already there, not overwritten") << "kartu.pdf" << QMessageBox::No;
    }

    void printToFileRefused()
    {
        QFETCH(QString, file);
        QFETCH(QMessageBox::StandardButton, answer);
        const QString path = m_folder.filePath(file);
        const QString readOnly = m_folder.filePath(QStringLiteral("terkunci"));
        QVERIFY(QDir().mkpath(readOnly));
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
        const auto unlock = qScopeGuard(
            [&] { QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        // The administrator writes in any folder: run as one, the test lays that right aside.
        const AsClerk clerk;
        QVERIFY(clerk.ok);

        // As the preview's "Cetak" opens it.
        QPrinter printer(QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setFromTo(1, 1);
        QPrintDialog dialog(&printer);
        dialog.setMinMax(1, 1);
        dialog.show();
        QVERIFY(testmain::waitForWindowExposed(&dialog));
        auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
        QVERIFY(printers);
        const int pdf = printers->findText(QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"));
        QVERIFY(pdf >= 0);
        printers->setCurrentIndex(pdf);
        QAbstractButton *options = rowButton(&dialog, QDialogButtonBox::ResetRole);
        QVERIFY(options);
        options->click();
        QStringList texts = shownTexts(&dialog);

        // The properties: the page setup of the PDF file.
        auto *properties = dialog.findChild<QAbstractButton *>(QStringLiteral("properties"));
        QVERIFY(properties && properties->isEnabled());
        QStringList propertyTexts;
        {
            WhenShown<QDialog> look([&](QDialog *d) { propertyTexts = shownTexts(d); });
            properties->click();
            QVERIFY(look.ran);
        }
        QVERIFY(propertyTexts.size() > 1);
        texts << propertyTexts;

        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
        QVERIFY(name && name->isEnabled());
        name->setText(path);
        QAbstractButton *print = rowButton(&dialog, QDialogButtonBox::AcceptRole);
        QVERIFY(print);
        BoxAnswerer boxes(answer);
        print->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY2(dialog.isVisible(), "the dialog closed on a file it refused");
        const QStringList box = boxes.boxes.first();
        QVERIFY2(box.first().contains(path), qPrintable(box.first()));
        texts << box;
        QVERIFY2(englishIn(texts).isEmpty(), qPrintable(englishIn(texts).join(QStringLiteral("; "))));
        if (file == QLatin1String("kartu.pdf")) {
            QFile kept(path);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), m_content);
        }
        dialog.reject();
    }

    // A print queue's properties, as the print dialog's "Properti" opens them: each
    // page (the page setup, the job's options, the queue's own options) in turn.
    void queuePropertiesNoEnglish()
    {
        const QString queue = qEnvironmentVariable("ZELVANO_CUPS_QUEUE");
        if (queue.isEmpty())
            QSKIP("no CUPS queue named in ZELVANO_CUPS_QUEUE (a cups-pdf queue accepting jobs)");
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer);
        dialog.show();
        QVERIFY(testmain::waitForWindowExposed(&dialog));
        auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
        QVERIFY(printers);
        const int at = printers->findText(queue);
        QVERIFY2(at >= 0, qPrintable(queue));
        printers->setCurrentIndex(at);
        auto *properties = dialog.findChild<QAbstractButton *>(QStringLiteral("properties"));
        QVERIFY(properties && properties->isEnabled());
        QStringList texts;
        int pages = 0;
        {
            WhenShown<QDialog> look([&](QDialog *d) {
                for (QTabWidget *tabs : d->findChildren<QTabWidget *>())
                    for (int i = 0; i < tabs->count(); ++i, ++pages) {
                        tabs->setCurrentIndex(i);
                        texts << shownTexts(d);
                    }
            });
            properties->click();
            QVERIFY(look.ran);
        }
        QVERIFY(pages >= 2);
        QVERIFY2(englishIn(texts).isEmpty(), qPrintable(englishIn(texts).join(QStringLiteral("; "))));
        dialog.reject();
    }

    // The program's own dialog layer: Qt's file dialog, and what it asks before it
    // replaces or deletes a file.
    void fileDialogAsks_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("remove"); // through the list's menu ("Hapus"), else typed and accepted
        QTest::newRow("save over a file, not replaced") << true << "kartu.pdf" << false;
        QTest::newRow("delete a file, not deleted") << false << "siswa.jpg" << true;
    }

    void fileDialogAsks()
    {
        QFETCH(bool, save);
        QFETCH(QString, file);
        QFETCH(bool, remove);
        QStringList texts;
        int boxCount = -1;
        bool stayed = false;
        WhenShown<QFileDialog> act([&](QFileDialog *d) {
            // The list's kinds, sizes and dates are filled in as Qt reads the folder.
            if (!testmain::waitFor([&] { return listFilled(d); }))
                return;
            texts << shownTexts(d);
            BoxAnswerer boxes(QMessageBox::No);
            if (remove) {
                // A right click on the file, and "Hapus" in its menu.
                auto *model = d->findChild<QFileSystemModel *>();
                QAbstractItemView *view = nullptr;
                for (const char *name : {"listView", "treeView"})
                    if (auto *v = d->findChild<QAbstractItemView *>(QLatin1String(name)); v && v->isVisible())
                        view = v;
                if (!model || !view)
                    return;
                const QModelIndex index = model->index(m_folder.filePath(file));
                view->setCurrentIndex(index);
                const QPoint at = view->visualRect(index).center();
                WhenShown<QMenu> menu([&](QMenu *m) {
                    texts << shownTexts(m);
                    auto *removeAction = m->findChild<QAction *>(QStringLiteral("qt_delete_action"));
                    if (!removeAction)
                        removeAction = d->findChild<QAction *>(QStringLiteral("qt_delete_action"));
                    if (removeAction && removeAction->isEnabled() && m->actions().contains(removeAction))
                        removeAction->trigger();
                });
                QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
                QCoreApplication::sendEvent(view->viewport(), &click);
                if (!menu.ran)
                    return;
            } else {
                auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QAbstractButton *accept = rowButton(d, QDialogButtonBox::AcceptRole);
                if (!edit || !accept)
                    return;
                edit->setText(file);
                accept->click();
            }
            boxCount = int(boxes.boxes.size());
            for (const QStringList &box : boxes.boxes)
                texts << box;
            stayed = d->isVisible();
        });
        FileDialogRequest request;
        request.mode = save ? FileDialogRequest::Mode::Save : FileDialogRequest::Mode::Open;
        request.title = QStringLiteral("Pilih berkas");
        request.filter = QStringLiteral("Kartu (*.pdf);;Gambar (*.jpg)");
        request.folder = m_folder.path();
        if (!save)
            request.fileName = file; // the picture picked last time, as the photo pickers give it
        const QString chosen = Dialogs::instance().fileDialog(nullptr, request);
        QVERIFY(act.ran);
        QCOMPARE(chosen, QString());
        QCOMPARE(boxCount, 1);
        QVERIFY2(stayed, "the dialog closed without the answer");
        QVERIFY(QFile::exists(m_folder.filePath(file)));
        QVERIFY2(texts.join(QLatin1Char('\n')).contains(file), qPrintable(texts.join(QLatin1Char('\n'))));
        QVERIFY2(englishIn(texts).isEmpty(), qPrintable(englishIn(texts).join(QStringLiteral("; "))));
    }

private:
    QTranslator *m_catalogue = nullptr;
    std::unique_ptr<AskedTexts> m_asked;
    QTemporaryDir m_folder;
    const QByteArray m_content = QByteArray(2048, 'x');
};

ZELVANO_TEST_MAIN(tst_QtDialogsId)
#include "tst_qtdialogs_id.moc"
