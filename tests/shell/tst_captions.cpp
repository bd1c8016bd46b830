// Every window of the program, at its opening size: each visible label, button,
// check box, option button, group title and column header shows its whole text,
// measured with the widget's own font. A text that is cut is listed with the room
// it needs and the room it has.

#include "LoadedWindows.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "platform/ScriptedDialogs.h"
#include "printing/FrmDatacetak.h"
#include "printing/FrmKenaikanKelas.h"
#include "printing/FrmPreviewTemp.h"
#include "shell/Form5.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramWindows.h"
#include "shell/WindowRegistry.h"
#include "students/CameraBackend.h"
#include "students/FakeCamera.h"
#include "students/Frmcari.h"
#include "students/frmAggota.h"
#include "students/frmWebcame.h"
#include "students/frmkelas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Strips mnemonic markers so the width is measured on the text as drawn. Each "&&" is first
// swapped for a \x01 placeholder so the single-'&' removal cannot touch it, then the placeholder
// becomes one '&'; for example "Save && &Exit" becomes "Save \x01 &Exit", then "Save \x01 Exit",
// then "Save & Exit".
QString plain(QString text)
{
    // A mnemonic marker is not drawn; "&&" draws one "&".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(1), QLatin1Char('&'));
    return text;
}

// The part of a widget its parents let show, in its own coordinates.
QRect shownRect(const QWidget *w)
{
    // Starts from the widget's own rect and, climbing one parent at a time, adds each step's
    // position to the offset and clips against that parent's rect moved into the widget's
    // coordinates. For example, a 100 px label at x=80 in a 150 px parent gives offset 80; the
    // parent's 0..150 moves to -80..70, so 70 px show.
    QRect r = w->rect();
    QPoint offset;
    // The walk stops at the window: a top-level's own parent does not clip it.
    for (const QWidget *p = w; p->parentWidget() && !p->isWindow(); p = p->parentWidget()) {
        offset += p->pos();
        r &= p->parentWidget()->rect().translated(-offset);
    }
    return r;
}

// A sibling stacked above `w` that covers part of `text` (in w's coordinates).
const QWidget *coveredBy(const QWidget *w, const QRect &text)
{
    // A widget with no parent has no siblings, so nothing can cover it.
    const QWidget *parent = w->parentWidget();
    if (!parent)
        return nullptr;
    // Maps the text rect from the label's coordinates into the parent's, where sibling geometries
    // are given.
    const QRect inParent = text.translated(w->pos());
    // A parent's children are kept in stacking order, bottom first, so only siblings after `w` in
    // the list are drawn over it.
    bool above = false;
    for (const QObject *o : parent->children()) {
        if (o == w) {
            above = true;
            continue;
        }
        // Non-widget children (timers, layouts, models) give null here and are skipped.
        const auto *sibling = qobject_cast<const QWidget *>(o);
        if (above && sibling && !sibling->isWindow() && sibling->isVisibleTo(parent) &&
            sibling->geometry().intersects(inParent))
            return sibling;
    }
    // Null means no later sibling touches the text.
    return nullptr;
}

QString where(const QWidget *w)
{
    // The key every failure line starts with, as window name, slash, widget name; an unnamed
    // widget leaves an empty part after the slash.
    return w->window()->objectName() + QLatin1Char('/') + w->objectName();
}

void checkLabel(QLabel *label, QStringList &cut)
{
    // Empty labels and rich text are skipped: font metrics of the raw string would not match
    // rendered markup.
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
        return;
    // Room is the part the parents let show, not the label's full rect, so a label cut by its
    // container's edge counts as cut.
    const QRect room = shownRect(label);
    const QSize need = label->sizeHint();
    // A wrapping label can always fit its width, so only the height it needs at the shown width is
    // checked.
    if (label->wordWrap()) {
        const int height = label->heightForWidth(room.width());
        if (height > room.height())
            cut << QStringLiteral("%1 \"%2\": %3 px high, has %4")
                       .arg(where(label), label->text())
                       .arg(height)
                       .arg(room.height());
        // Wrapped labels skip the cover and width checks below.
        return;
    }
    const QFontMetrics fm = label->fontMetrics();
    // One line per '\n' plus one; for example "a\nb" counts 2 lines.
    const int lines = int(label->text().count(QLatin1Char('\n'))) + 1;
    // Places a box of the text's advance and line count inside the contents rect, following the
    // label's alignment mirrored for right-to-left. This box is used only to ask whether a later
    // sibling lies over the text.
    const QRect text = QStyle::alignedRect(
        label->layoutDirection(), QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
        QSize(fm.horizontalAdvance(label->text()), lines * fm.ascent()), label->contentsRect());
    // A covered label is listed even when its own size is enough, and it can be listed twice if it
    // is also too small.
    if (const QWidget *cover = coveredBy(label, text))
        cut << QStringLiteral("%1 \"%2\": under %3").arg(where(label), label->text(), cover->objectName());
    // The width need comes from sizeHint, which includes the label's margins and indent, and is
    // compared with the shown width.
    if (need.width() > room.width() || lines * fm.ascent() > room.height())
        cut << QStringLiteral("%1 \"%2\": needs %3x%4 px, has %5x%6")
                   .arg(where(label), label->text())
                   .arg(need.width())
                   .arg(lines * fm.height())
                   .arg(room.width())
                   .arg(room.height());
}

void checkButton(QAbstractButton *button, QStringList &cut)
{
    // Mnemonics are removed before measuring and before reporting, so the message shows the drawn
    // caption.
    const QString text = plain(button->text());
    if (text.isEmpty())
        return;
    const QRect room = shownRect(button);
    const QFontMetrics fm = button->fontMetrics();
    int need = 0;
    // Check boxes and option buttons draw an indicator before the text; the style's contents
    // sub-element gives where the text begins.
    if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) {
        // Where the style starts the text after the indicator, and the text.
        QStyleOptionButton option;
        // initFrom copies the button's state, direction, font metrics and palette, so the style
        // places the contents as it would when painting this button.
        option.initFrom(button);
        option.text = button->text();
        option.rect = button->rect();
        const auto contents =
            qobject_cast<QCheckBox *>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        // Need is the contents rect's left edge plus the text advance; for example, text starting
        // at 20 px with 60 px of text needs 80 px.
        need = button->style()->subElementRect(contents, &option, button).left() + fm.horizontalAdvance(text);
    } else {
        // The text, the icon and the bevel's frame; not the style's minimum button width.
        const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        // Multi-line captions are measured line by line, keeping the widest; for example, a 60 px
        // line with a 2 px frame needs 60 + 4 + 2 = 66 px.
        for (const QString &line : text.split(QLatin1Char('\n')))
            need = std::max(need, fm.horizontalAdvance(line) + 2 * frame + 2);
        // An icon adds its width plus 4 px of spacing.
        if (!button->icon().isNull())
            need += button->iconSize().width() + 4;
    }
    // Full line heights for every line but the last, which needs only its ascent; for example, two
    // lines with height 16 and ascent 12 need 16 + 12 = 28 px.
    const int high = int(text.count(QLatin1Char('\n'))) * fm.height() + fm.ascent();
    if (need > room.width() || high > room.height())
        cut << QStringLiteral("%1 \"%2\": needs %3x%4 px, has %5x%6")
                   .arg(where(button), text)
                   .arg(need)
                   .arg(high)
                   .arg(room.width())
                   .arg(room.height());
}

void checkGroup(QGroupBox *group, QStringList &cut)
{
    // Mnemonics are removed from the title before measuring, as for buttons.
    const QString title = plain(group->title());
    if (title.isEmpty())
        return;
    // The title advance plus 12 px, compared with the shown width of the group box.
    const int need = group->fontMetrics().horizontalAdvance(title) + 12;
    if (need > shownRect(group).width())
        cut << QStringLiteral("%1 \"%2\": needs %3 px, has %4")
                   .arg(where(group), title)
                   .arg(need)
                   .arg(shownRect(group).width());
}

void checkHeader(QHeaderView *header, QStringList &cut)
{
    // Only horizontal headers with a model have column titles to read.
    if (!header->model() || header->orientation() != Qt::Horizontal)
        return;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int i = 0; i < header->count(); ++i) {
        // Hidden or collapsed columns are not drawn, so they cannot show cut text.
        if (header->isSectionHidden(i) || header->sectionSize(i) == 0)
            continue;
        const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
        // Text advance plus the style's header margin on both sides; for example, 50 px of text
        // with a 4 px margin needs 58 px.
        const int need = header->fontMetrics().horizontalAdvance(text) + 2 * margin;
        if (!text.isEmpty() && need > header->sectionSize(i))
            cut << QStringLiteral("%1 column \"%2\": needs %3 px, has %4")
                       .arg(where(header->parentWidget()), text)
                       .arg(need)
                       .arg(header->sectionSize(i));
    }
}

QStringList cutCaptions(QWidget *window)
{
    QStringList cut;
    // isVisibleTo(window) tests visibility as the window is set up, so widgets on hidden pages or
    // under hidden parents are skipped even before the window has been drawn.
    for (QLabel *w : window->findChildren<QLabel *>())
        if (w->isVisibleTo(window))
            checkLabel(w, cut);
    for (QAbstractButton *w : window->findChildren<QAbstractButton *>())
        if (w->isVisibleTo(window) && !w->inherits("QToolButton"))
            checkButton(w, cut);
    for (QGroupBox *w : window->findChildren<QGroupBox *>())
        if (w->isVisibleTo(window))
            checkGroup(w, cut);
    for (QHeaderView *w : window->findChildren<QHeaderView *>())
        if (w->isVisibleTo(window))
            checkHeader(w, cut);
    return cut;
}

// Runs `inspect` on the modal window named `name` once its event loop runs; a
// window opened on the way there (a progress box) is waited through.
void whenModal(const QString &name, std::function<void(QWidget *)> inspect)
{
    // Polls on zero-delay timers. While another modal box is active, or none is, it posts itself
    // again, so the inspection runs at the first turn of an event loop where the named window is
    // the active modal one.
    QTimer::singleShot(0, qApp, [name, inspect] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || window->objectName() != name)
            whenModal(name, inspect);
        else
            inspect(window);
    });
}

using Open = std::function<void(QWidget *main, const std::function<void(QWidget *)> &inspect)>;

void openRegistered(const QString &name, QWidget *main, const std::function<void(QWidget *)> &inspect)
{
    // Shared so the flag outlives this call while the timer can still fire.
    auto seen = std::make_shared<bool>(false);
    // Queued before the open call, so if the window runs a modal event loop the timer fires inside
    // it, inspects and closes the window, and the open call then returns.
    QTimer::singleShot(0, qApp, [inspect, seen] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            *seen = true;
            inspect(w);
            w->close();
        }
    });
    QVERIFY(WindowRegistry::open(name, main));
    // A modal window was handled inside the open call.
    if (*seen)
        return;
    // A modeless window is open now, and its timer has not run yet.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == name) {
            *seen = true;
            inspect(w);
            w->close();
        }
    QVERIFY2(*seen, qPrintable(name));
    // Lets the queued timer fire now, while no modal window is open, so it finds nothing instead
    // of firing during a later row.
    QCoreApplication::processEvents();
}

// The print list with students in it, as the user has it when opening the print setup.
void fillPrintList()
{
    FrmKenaikanKelas *list = FrmKenaikanKelas::instance();
    // Clicks the list's Command2 button on the singleton list window.
    list->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
}

} // namespace

// Lets QTest store the opener in a data column.
Q_DECLARE_METATYPE(Open)

class tst_Captions : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Owned here; the close attribute is cleared in initTestCase so closing it never deletes it
    // under this pointer.
    std::unique_ptr<MDIForm1> m_main;

private slots:
    void initTestCase()
    {
        // Opening sizes only mean something at a fixed screen size.
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1366, 768)); // set by the test's platform options
        ScriptedDialogs::install();
        m_folder = std::make_unique<TestFolder>();
        QString rows;
        // Twelve students; each %1 is the row number padded to six digits, so row 7 gives NIS
        // "2025000007", nisn "00000007" and name "Siswa Nomor 000007".
        for (int i = 1; i <= 12; ++i)
            rows +=
                QStringLiteral("insert into tblanggota (NIS, nisn, nama, ttl, agama, kelamin, alamat, kelas, kelas2, "
                               "status) values ('2025%1', '00%1', 'Siswa Nomor %1', 'Kota Contoh, 1 Januari 2010', "
                               "'Islam', 'Laki-laki', 'Jl. Pendidikan No. %1', 'X', 'X-1', '0');")
                    .arg(i, 6, 10, QLatin1Char('0'));
        QVERIFY(m_folder->createDatabase(rows + QStringLiteral("insert into t_kelas (kelas) values ('X-1');")));
        QVERIFY(BukaData::OpenDatabaseFile());
        // A fake camera listing one device, so the webcam window opens with a device to show.
        CameraBackend::setFactory([] { return std::make_unique<FakeCamera>(QStringList{QStringLiteral("Kamera")}); });
        // The windows are registered before the main window loads, so its commands and the
        // registry rows find them.
        registerProgramWindows();
        m_main = std::make_unique<MDIForm1>(QStringLiteral("/admin"));
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        // The main window has to load before it can own the windows opened from it.
        QVERIFY(m_main->MDIForm_Load());
        m_main->show();
    }

    void cleanupTestCase()
    {
        // The main window goes first, while the registry, the database and the dialogs it may use
        // still exist.
        m_main.reset();
        WindowRegistry::unregisterAll();
        CameraBackend::setFactory({});
        BukaData::closeDatabase();
        Dialogs::install(nullptr);
    }

    void cleanup()
    {
        // The print list is a singleton that some rows fill and show; closing it keeps it from
        // carrying over into the next row.
        if (isLoaded<FrmKenaikanKelas>())
            FrmKenaikanKelas::instance()->close();
        // Runs pending deferred deletes, so windows closed in this row are destroyed before the
        // next row opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void everyCaptionShows_data()
    {
        // One row per registered window, then rows for windows reached only from other windows.
        QTest::addColumn<Open>("open");
        // Every window the ribbon's commands open.
        for (const QString &name : WindowRegistry::names())
            QTest::newRow(qPrintable(name))
                << Open([name](QWidget *main, const auto &inspect) { openRegistered(name, main, inspect); });
        // And the windows those open.
        QTest::newRow("main window") << Open([](QWidget *main, const auto &inspect) { inspect(main); });
        QTest::newRow("about") << Open([](QWidget *main, const auto &inspect) {
            // On the stack: the about box is destroyed when the opener returns.
            Form5 about(main);
            about.show();
            inspect(&about);
        });
        QTest::newRow("print setup") << Open([](QWidget *main, const auto &inspect) {
            fillPrintList();
            // Armed before showDialog, so the check runs inside the setup dialog's event loop.
            whenModal(QStringLiteral("FrmPreviewTemp"), [inspect](QWidget *w) {
                inspect(w);
                w->close();
            });
            FrmPreviewTemp::showDialog(main);
        });
        QTest::newRow("print list, filled") << Open([](QWidget *main, const auto &inspect) {
            FrmKenaikanKelas *list = FrmKenaikanKelas::instance();
            fillPrintList();
            // Passing the current flags keeps the list a separate window: setParent with a parent
            // alone would reset its flags.
            list->setParent(main, list->windowFlags());
            list->show();
            inspect(list);
        });
        QTest::newRow("preview") << Open([](QWidget *main, const auto &inspect) {
            fillPrintList();
            whenModal(QStringLiteral("FrmPreviewTemp"), [inspect](QWidget *setup) {
                // The preview opens once the card pictures are read; the setup closes after it.
                whenModal(QStringLiteral("ReportPreview"), [inspect, setup](QWidget *preview) {
                    inspect(preview);
                    preview->close();
                    // Queued, so the setup dialog closes after this handler and the preview's
                    // close have returned.
                    QMetaObject::invokeMethod(setup, &QWidget::close, Qt::QueuedConnection);
                });
                setup->findChild<QPushButton *>(QStringLiteral("BTampil"))->click();
            });
            FrmPreviewTemp::showDialog(main);
        });
        QTest::newRow("printed cards") << Open([](QWidget *main, const auto &inspect) {
            FrmDatacetak printed(main);
            printed.show();
            inspect(&printed);
        });
        QTest::newRow("classes") << Open([](QWidget *main, const auto &inspect) {
            frmkelas classes(main);
            classes.show();
            inspect(&classes);
        });
        QTest::newRow("webcam") << Open([](QWidget *, const auto &inspect) {
            frmWebcame::showWindow();
            inspect(frmWebcame::instance());
            // The webcam window is deleted after inspection so the next row starts without it.
            delete frmWebcame::instance();
        });
    }

    void everyCaptionShows()
    {
        QFETCH(Open, open);
        bool inspected = false;
        QStringList cut;
        open(m_main.get(), [&](QWidget *window) {
            // Polishing every child applies the style and fonts before measuring; without it,
            // sizes and metrics could be those of an unpolished widget.
            window->ensurePolished();
            for (QWidget *w : window->findChildren<QWidget *>())
                w->ensurePolished();
            cut += cutCaptions(window);
            inspected = true;
        });
        // Fails rows whose opener never reached the inspection, such as a window that did not
        // open.
        QVERIFY(inspected);
        for (const QString &line : cut)
            qInfo("cut: %s", qPrintable(line));
        QVERIFY2(cut.isEmpty(), qPrintable(QLatin1Char('\n') + cut.join(QLatin1Char('\n'))));
    }
};

ZELVANO_TEST_MAIN(tst_Captions)
#include "tst_captions.moc"
