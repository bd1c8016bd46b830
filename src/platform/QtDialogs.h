/*
 * Implements the Dialogs interface with real Qt dialogs. Each override opens a modal dialog over
 * `owner` and returns once the user closes it, giving an empty string or an empty optional when
 * the user cancels. shellExecute hands files and addresses to the desktop instead.
 */
#pragma once

#include "platform/Dialogs.h"

// The real dialogs: Qt's message boxes and file/folder/font/colour dialogs, and the desktop shell.
class QtDialogs : public Dialogs
{
public:
    MsgResult messageBox(QWidget *owner, const MessageBoxRequest &request) override;
    QString fileDialog(QWidget *owner, const FileDialogRequest &request) override;
    QString folderDialog(QWidget *owner, const QString &title, const QString &startFolder) override;
    std::optional<QFont> fontDialog(QWidget *owner, const QFont &initial, const QString &title) override;
    std::optional<QColor> colorDialog(QWidget *owner, const QColor &initial, const QString &title) override;
    std::optional<FontColorChoice> fontColorDialog(QWidget *owner, const QFont &font, const QColor &color,
                                                   const QString &title) override;
    bool shellExecute(QWidget *owner, const ShellRequest &request) override;
};
