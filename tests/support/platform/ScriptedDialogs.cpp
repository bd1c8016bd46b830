/*
 * Implements the scripted dialog layer. Every dialog method first calls record(), which appends an
 * Asked entry and returns it so the caller can add its own request. It then takes the answer from
 * the front of its queue. An empty queue gives a fallback: defaultAnswer for message boxes, an
 * empty string for file and folder, and nullopt for font and colour. The read-back helpers filter
 * the asked log by its kind string.
 */
#include "platform/ScriptedDialogs.h"

ScriptedDialogs &ScriptedDialogs::install()
{
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The reference must be taken before the move, since the unique_ptr is empty afterwards while
    // the object lives on in the layer slot.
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

ScriptedDialogs::Asked &ScriptedDialogs::record(const char *kind, QWidget *owner, const QString &title)
{
    Asked a;
    a.kind = QLatin1String(kind);
    a.owner = owner;
    a.title = title;
    asked.append(a);
    // The returned reference points into the list, so callers fill it in at once, before anything
    // else is appended.
    return asked.last();
}

MsgResult ScriptedDialogs::messageBox(QWidget *owner, const MessageBoxRequest &request)
{
    record("message", owner, request.title).message = request;
    // With messageAnswers holding {Yes}, the first box answers Yes and every later one answers
    // defaultAnswer.
    return messageAnswers.isEmpty() ? defaultAnswer : messageAnswers.dequeue();
}

QString ScriptedDialogs::fileDialog(QWidget *owner, const FileDialogRequest &request)
{
    record("file", owner, request.title).file = request;
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedDialogs::folderDialog(QWidget *owner, const QString &title, const QString &)
{
    record("folder", owner, title);
    return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
}

std::optional<QFont> ScriptedDialogs::fontDialog(QWidget *owner, const QFont &, const QString &title)
{
    record("font", owner, title);
    return fontAnswers.isEmpty() ? std::nullopt : fontAnswers.dequeue();
}

std::optional<QColor> ScriptedDialogs::colorDialog(QWidget *owner, const QColor &, const QString &title)
{
    record("color", owner, title);
    return colorAnswers.isEmpty() ? std::nullopt : colorAnswers.dequeue();
}

std::optional<FontColorChoice> ScriptedDialogs::fontColorDialog(QWidget *owner, const QFont &font, const QColor &color,
                                                                const QString &title)
{
    // Logs two entries, "font" and then "color", with the same title. If the font queue is empty
    // the result is nullopt and the colour queue is not touched at all.
    const std::optional<QFont> chosen = fontDialog(owner, font, title);
    if (!chosen)
        return std::nullopt;
    return FontColorChoice{*chosen, colorDialog(owner, color, title).value_or(color)};
}

bool ScriptedDialogs::shellExecute(QWidget *owner, const ShellRequest &request)
{
    record("shell", owner, QString()).shell = request;
    return shellSucceeds;
}
