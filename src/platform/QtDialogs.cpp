/*
 * Shows the program's dialogs with Qt and opens files and addresses through the desktop. Every
 * dialog call first has OpenerFocus follow the windows, so the keyboard goes back to the opener
 * when the dialog closes. It then maps the program's request onto a Qt dialog and maps the answer
 * back: icons, button sets and pressed buttons go through three small tables, and cancelled font
 * and colour dialogs become an empty optional. The font-and-colour dialog is built here from Qt's
 * font dialog and a combo box holding sixteen basic colours and a custom entry.
 */
#include "platform/QtDialogs.h"

#include "platform/OpenerFocus.h"

#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Whether the desktop has a program for the address or document. Opening through
// xdg-open "succeeds" as soon as xdg-open starts, even when nothing can show the
// page, so ask the desktop's own table first (X11/Wayland desktops only).
bool desktopHasHandler(const QUrl &url)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Nothing can open a local file that is missing, whatever the desktop's table says.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return false;
    // A set BROWSER variable is taken as a handler for every address that is not a local file, and
    // xdg-mime is not asked.
    if (!url.isLocalFile() && !qEnvironmentVariableIsEmpty("BROWSER"))
        return true;
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    // Without both tools there is no table to ask and no way to open anything, so the answer is
    // no.
    if (xdgMime.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    // A local file is looked up by its content type, an address by a scheme handler type: an
    // address with scheme mailto gives x-scheme-handler/mailto.
    const QString type = url.isLocalFile() ? QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name()
                                           : QStringLiteral("x-scheme-handler/") + url.scheme();
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    // Waits at most five seconds. A query that hangs, crashes or is killed counts as no handler.
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit)
        return false;
    // Any printed output counts as a handler; empty output counts as none.
    return !query.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(url);
    // Elsewhere no check is made, and openUrl decides alone.
    return true;
#endif
}

// MsgIcon::None and any value outside the enum give no icon.
QMessageBox::Icon toQtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonSet
{
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

// The first button of each set is its default. OKOnly and any value not listed give a lone OK.
ButtonSet toQtButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OKCancel: return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok};
    case MsgButtons::AbortRetryIgnore:
        return {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort};
    case MsgButtons::YesNoCancel: return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes};
    case MsgButtons::YesNo: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes};
    case MsgButtons::RetryCancel: return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry};
    case MsgButtons::OKOnly: break;
    }
    return {QMessageBox::Ok, QMessageBox::Ok};
}

// Ok and any button not listed here map to MsgResult::OK.
MsgResult fromQt(int button)
{
    switch (button) {
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Abort: return MsgResult::Abort;
    case QMessageBox::Retry: return MsgResult::Retry;
    case QMessageBox::Ignore: return MsgResult::Ignore;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: return MsgResult::OK;
    }
}

// The sixteen colours the system font dialog offers.
const struct
{
    const char *name;
    QRgb rgb;
} basicColors[] = {{"Black", 0x000000},  {"Maroon", 0x800000},  {"Green", 0x008000}, {"Olive", 0x808000},
                   {"Navy", 0x000080},   {"Purple", 0x800080},  {"Teal", 0x008080},  {"Gray", 0x808080},
                   {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},     {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
                   {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF}};

// Draws a 16×12 pixmap filled with the colour and outlined in black. The rectangle is shrunk by
// one pixel because drawRect with a one-pixel pen reaches one pixel past its right and bottom
// edges.
QIcon swatch(const QColor &color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// A colour list: the basic colours, the initial colour when it is none of them,
// and "Custom..." which opens the colour dialog.
class ColorList : public QComboBox
{
public:
    // Items 0 to 15 are the basic colours, each with its colour as data. select() may insert item
    // 16, and "Custom..." stays last with no data.
    ColorList(const QColor &initial, QWidget *parent) : QComboBox(parent)
    {
        for (const auto &c : basicColors)
            addItem(swatch(QColor(c.rgb)), QString::fromLatin1(c.name), QColor(c.rgb));
        select(initial);
        addItem(QObject::tr("Custom..."));
        // Only the last item opens the colour dialog. A cancelled dialog gives an invalid colour,
        // and the previous colour is then selected again so the list does not stay on "Custom...".
        connect(this, &QComboBox::activated, this, [this](int index) {
            if (index != count() - 1)
                return;
            const QColor picked = QColorDialog::getColor(m_current, this);
            select(picked.isValid() ? picked : m_current);
        });
        // "Custom..." carries no colour, so landing on it leaves m_current as it was.
        connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
            const QVariant v = itemData(index);
            if (v.canConvert<QColor>() && v.value<QColor>().isValid())
                m_current = v.value<QColor>();
        });
    }
    QColor color() const { return m_current; }

private:
    // Item 16, when there, holds a colour that is none of the basic ones.
    void select(const QColor &color)
    {
        m_current = color;
        // findData compares colours exactly, so any colour that is not one of the sixteen ends up
        // at index 16.
        int index = findData(color);
        if (index < 0) {
            index = 16;
            // Item 16 is reused when it already holds a colour, so repeated custom picks keep a
            // single extra entry. When item 16 is "Custom...", which has no data, a new item is
            // inserted before it.
            if (count() > 16 && itemData(16).value<QColor>().isValid()) {
                setItemIcon(16, swatch(color));
                setItemText(16, color.name());
                setItemData(16, color);
            } else {
                insertItem(16, swatch(color), color.name(), color);
            }
        }
        setCurrentIndex(index);
    }
    QColor m_current;
};

} // namespace

MsgResult QtDialogs::messageBox(QWidget *owner, const MessageBoxRequest &request)
{
    OpenerFocus::follow();
    const ButtonSet set = toQtButtons(request.buttons);
    // An empty title falls back to programTitle().
    QMessageBox box(toQtIcon(request.icon), request.title.isEmpty() ? programTitle() : request.title, request.text,
                    set.buttons, owner);
    box.setTextFormat(Qt::PlainText); // boxes show stored data: never interpret it as markup
    box.setDefaultButton(set.defaultButton);
    // exec() blocks until the user answers.
    return fromQt(box.exec());
}

QString QtDialogs::fileDialog(QWidget *owner, const FileDialogRequest &request)
{
    OpenerFocus::follow();
    QString start = request.folder;
    // With a folder given, only the last part of request.fileName is kept: folder /home/a with
    // fileName old/x.txt starts the dialog at /home/a/x.txt. Without a folder, the file name is
    // used as it is.
    if (!request.fileName.isEmpty())
        start = start.isEmpty() ? request.fileName : start + QLatin1Char('/') + QFileInfo(request.fileName).fileName();
    if (request.mode == FileDialogRequest::Mode::Save)
        return QFileDialog::getSaveFileName(owner, request.title, start, request.filter);
    return QFileDialog::getOpenFileName(owner, request.title, start, request.filter);
}

QString QtDialogs::folderDialog(QWidget *owner, const QString &title, const QString &startFolder)
{
    OpenerFocus::follow();
    return QFileDialog::getExistingDirectory(owner, title, startFolder);
}

std::optional<QFont> QtDialogs::fontDialog(QWidget *owner, const QFont &initial, const QString &title)
{
    OpenerFocus::follow();
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, owner, title);
    if (!ok)
        return std::nullopt;
    return font;
}

std::optional<FontColorChoice> QtDialogs::fontColorDialog(QWidget *owner, const QFont &font, const QColor &color,
                                                          const QString &title)
{
    OpenerFocus::follow();
    QDialog dialog(owner);
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    // Qt's font dialog without its own buttons, embedded as a page of this one.
    auto *fonts = new QFontDialog(font, &dialog);
    // NoButtons leaves only this dialog's OK and Cancel. DontUseNativeDialog keeps it a Qt widget
    // that can be placed in a layout.
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // Turns the dialog from a window into a child widget, so that it sits inside the layout.
    fonts->setWindowFlags(Qt::Widget);
    layout->addWidget(fonts);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QObject::tr("Color:"), &dialog));
    auto *colors = new ColorList(color, &dialog);
    row->addWidget(colors, 1);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The font is read from the embedded page only after OK. The colour is the list's m_current,
    // which is the last valid colour chosen.
    return FontColorChoice{fonts->currentFont(), colors->color()};
}

std::optional<QColor> QtDialogs::colorDialog(QWidget *owner, const QColor &initial, const QString &title)
{
    OpenerFocus::follow();
    // An invalid colour means the user cancelled.
    const QColor color = QColorDialog::getColor(initial, owner, title);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

bool QtDialogs::shellExecute(QWidget *, const ShellRequest &request)
{
    // The verb is compared without regard to case. The parameters are split like a shell command
    // line, and the program is started detached, without waiting for it.
    if (request.verb.compare(QLatin1String("runas"), Qt::CaseInsensitive) == 0) {
        // No elevation on this platform: start the program again with the same rights.
        return QProcess::startDetached(request.file, QProcess::splitCommand(request.parameters));
    }
    // A plain path becomes a local file address; anything with a scheme stays an address.
    const QUrl url = QUrl::fromUserInput(request.file, QString(), QUrl::AssumeLocalFile);
    // The handler check comes first because openUrl can report success when nothing is able to
    // show the file or page. When no handler is found, openUrl is not called at all.
    return desktopHasHandler(url) && QDesktopServices::openUrl(url);
}
