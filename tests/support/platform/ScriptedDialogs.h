#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// A dialog layer for tests: answers come from queues the test fills, and every
// request is recorded. A box with no scripted answer gets `defaultAnswer`.
class ScriptedDialogs : public Dialogs
{
public:
    struct Asked
    {
        QString kind; // "message", "file", "folder", "font", "color", "shell"
        MessageBoxRequest message;
        FileDialogRequest file;
        ShellRequest shell;
        QString title;
        QWidget *owner = nullptr;
    };

    // Installs a fresh scripted layer and returns it (owned by the layer slot).
    static ScriptedDialogs &install();

    QQueue<MsgResult> messageAnswers;
    MsgResult defaultAnswer = MsgResult::OK;
    QQueue<QString> fileAnswers;   // "" means cancelled
    QQueue<QString> folderAnswers; // "" means cancelled
    QQueue<std::optional<QFont>> fontAnswers;
    QQueue<std::optional<QColor>> colorAnswers;
    bool shellSucceeds = true;

    QList<Asked> asked;

    QList<MessageBoxRequest> messages() const;
    QList<ShellRequest> shellRequests() const;
    QStringList messageTexts() const;
    void clear() { asked.clear(); }

    MsgResult messageBox(QWidget *owner, const MessageBoxRequest &request) override;
    QString fileDialog(QWidget *owner, const FileDialogRequest &request) override;
    QString folderDialog(QWidget *owner, const QString &title, const QString &startFolder) override;
    std::optional<QFont> fontDialog(QWidget *owner, const QFont &initial, const QString &title) override;
    std::optional<QColor> colorDialog(QWidget *owner, const QColor &initial, const QString &title) override;
    // Asked as fontDialog and then colorDialog: Cancel in the font step cancels all,
    // Cancel in the colour step keeps the initial colour.
    std::optional<FontColorChoice> fontColorDialog(QWidget *owner, const QFont &font, const QColor &color,
                                                   const QString &title) override;
    bool shellExecute(QWidget *owner, const ShellRequest &request) override;

private:
    Asked &record(const char *kind, QWidget *owner, const QString &title);
};
