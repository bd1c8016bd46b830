#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

// Buttons, icons and answers of a message box, numbered as the original program's constants.
enum class MsgButtons { OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MsgResult { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxRequest
{
    QString text;
    QString title; // empty: the program's title
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::OKOnly;
};

struct FileDialogRequest
{
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QString filter;   // Qt filter syntax, e.g. "Pictures (*.jpg *.png);;All files (*)"
    QString fileName; // proposed name (Save) or initial selection
    QString folder;   // initial folder, empty for the default
};

// Open a document or address, or start a program ("runas" starts it again with the same rights).
struct ShellRequest
{
    QString verb;       // "open" or "runas"
    QString file;       // document, address or program
    QString parameters; // command-line text for a program
};

// What the font dialog with its colour choice returns.
struct FontColorChoice
{
    QFont font; // family, size, bold, italic, underline (and strikeout, which callers may ignore)
    QColor color;
};

// Every box, dialog and shell request of the program goes through this one layer,
// so tests can script the answers and see what was asked.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    virtual MsgResult messageBox(QWidget *owner, const MessageBoxRequest &request) = 0;
    virtual QString fileDialog(QWidget *owner, const FileDialogRequest &request) = 0; // "" when cancelled
    virtual QString folderDialog(QWidget *owner, const QString &title, const QString &startFolder) = 0;
    virtual std::optional<QFont> fontDialog(QWidget *owner, const QFont &initial, const QString &title) = 0;
    virtual std::optional<QColor> colorDialog(QWidget *owner, const QColor &initial, const QString &title) = 0;
    // A font dialog that also offers the text colour; nothing when cancelled.
    virtual std::optional<FontColorChoice> fontColorDialog(QWidget *owner, const QFont &font, const QColor &color,
                                                           const QString &title) = 0;
    // True when the document or address was handed to a program that can show it
    // (false: missing file, no browser or viewer on the desktop, program not started).
    virtual bool shellExecute(QWidget *owner, const ShellRequest &request) = 0;

    static Dialogs &instance();
    // Replaces the layer (tests install a scripted one); nullptr restores the real dialogs.
    static void install(std::unique_ptr<Dialogs> dialogs);
};

// The program's title, shown on boxes that have no title of their own.
QString programTitle();

// Shortcut for the common message box call.
MsgResult MsgBox(const QString &text, MsgButtons buttons = MsgButtons::OKOnly, MsgIcon icon = MsgIcon::None,
                 const QString &title = QString(), QWidget *owner = nullptr);
