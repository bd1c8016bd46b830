#include "platform/QtDialogs.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Whether the desktop has a program for the address or document. Opening through
// xdg-open "succeeds" as soon as xdg-open starts, even when nothing can show the
// page, so ask the desktop's own table first (X11/Wayland desktops only).
bool desktopHasHandler(const QUrl &url)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return false;
    if (!url.isLocalFile() && !qEnvironmentVariableIsEmpty("BROWSER"))
        return true;
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    const QString type = url.isLocalFile() ? QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name()
                                           : QStringLiteral("x-scheme-handler/") + url.scheme();
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit)
        return false;
    return !query.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(url);
    return true;
#endif
}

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

} // namespace

MsgResult QtDialogs::messageBox(QWidget *owner, const MessageBoxRequest &request)
{
    const ButtonSet set = toQtButtons(request.buttons);
    QMessageBox box(toQtIcon(request.icon), request.title.isEmpty() ? programTitle() : request.title, request.text,
                    set.buttons, owner);
    box.setTextFormat(Qt::PlainText); // boxes show stored data: never interpret it as markup
    box.setDefaultButton(set.defaultButton);
    return fromQt(box.exec());
}

QString QtDialogs::fileDialog(QWidget *owner, const FileDialogRequest &request)
{
    QString start = request.folder;
    if (!request.fileName.isEmpty())
        start = start.isEmpty() ? request.fileName : start + QLatin1Char('/') + QFileInfo(request.fileName).fileName();
    if (request.mode == FileDialogRequest::Mode::Save)
        return QFileDialog::getSaveFileName(owner, request.title, start, request.filter);
    return QFileDialog::getOpenFileName(owner, request.title, start, request.filter);
}

QString QtDialogs::folderDialog(QWidget *owner, const QString &title, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(owner, title, startFolder);
}

std::optional<QFont> QtDialogs::fontDialog(QWidget *owner, const QFont &initial, const QString &title)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, owner, title);
    if (!ok)
        return std::nullopt;
    return font;
}

std::optional<QColor> QtDialogs::colorDialog(QWidget *owner, const QColor &initial, const QString &title)
{
    const QColor color = QColorDialog::getColor(initial, owner, title);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

bool QtDialogs::shellExecute(QWidget *, const ShellRequest &request)
{
    if (request.verb.compare(QLatin1String("runas"), Qt::CaseInsensitive) == 0) {
        // No elevation on this platform: start the program again with the same rights.
        return QProcess::startDetached(request.file, QProcess::splitCommand(request.parameters));
    }
    const QUrl url = QUrl::fromUserInput(request.file, QString(), QUrl::AssumeLocalFile);
    return desktopHasHandler(url) && QDesktopServices::openUrl(url);
}
