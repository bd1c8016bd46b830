/*
 * Answers every dialog call without showing anything. Each call is appended to `asked` with its
 * kind, owner and request, and the answer is taken from a queue filled beforehand, one entry per
 * call, in order. An empty queue gives a default: defaultAnswer for message boxes, an empty string
 * for file and folder dialogs, no value for font and colour dialogs, and shellSucceeds for the
 * shell. messages(), messageTexts() and shellRequests() pick records back out of `asked` by kind.
 */
#include "platform/ScriptedDialogs.h"

ScriptedDialogs &ScriptedDialogs::install()
{
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The reference is taken before the move, because `dialogs` is empty afterwards.
    ScriptedDialogs &ref = *dialogs;
    Dialogs::install(std::move(dialogs));
    return ref;
}

QList<MessageBoxRequest> ScriptedDialogs::messages() const
{
    QList<MessageBoxRequest> out;
    for (const Asked &a : asked)
        if (a.kind == QLatin1String("message"))
            out.append(a.message);
    return out;
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList out;
    for (const MessageBoxRequest &m : messages())
        out.append(m.text);
    return out;
}

QList<ShellRequest> ScriptedDialogs::shellRequests() const
{
    QList<ShellRequest> out;
    for (const Asked &a : asked)
        if (a.kind == QLatin1String("shell"))
            out.append(a.shell);
    return out;
}

MsgResult ScriptedDialogs::messageBox(QWidget *owner, const MessageBoxRequest &request)
{
    Asked a;
    a.kind = QStringLiteral("message");
    a.message = request;
    a.owner = owner;
    asked.append(a);
    // Answers are used up in the order the message boxes are asked.
    return messageAnswers.isEmpty() ? defaultAnswer : messageAnswers.dequeue();
}

QString ScriptedDialogs::fileDialog(QWidget *owner, const FileDialogRequest &request)
{
    Asked a;
    a.kind = QStringLiteral("file");
    a.file = request;
    a.title = request.title;
    a.owner = owner;
    asked.append(a);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

// The start folder is not recorded; neither are the initial font or colour below.
QString ScriptedDialogs::folderDialog(QWidget *owner, const QString &title, const QString &)
{
    Asked a;
    a.kind = QStringLiteral("folder");
    a.title = title;
    a.owner = owner;
    asked.append(a);
    return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
}

std::optional<QFont> ScriptedDialogs::fontDialog(QWidget *owner, const QFont &, const QString &title)
{
    Asked a;
    a.kind = QStringLiteral("font");
    a.title = title;
    a.owner = owner;
    asked.append(a);
    return fontAnswers.isEmpty() ? std::nullopt : fontAnswers.dequeue();
}

std::optional<QColor> ScriptedDialogs::colorDialog(QWidget *owner, const QColor &, const QString &title)
{
    Asked a;
    a.kind = QStringLiteral("color");
    a.title = title;
    a.owner = owner;
    asked.append(a);
    return colorAnswers.isEmpty() ? std::nullopt : colorAnswers.dequeue();
}

bool ScriptedDialogs::shellExecute(QWidget *owner, const ShellRequest &request)
{
    Asked a;
    a.kind = QStringLiteral("shell");
    a.shell = request;
    a.owner = owner;
    asked.append(a);
    return shellSucceeds;
}
