#pragma once

#include <QFont>
#include <QString>

class QPushButton;
class QRect;
class QWidget;

// The parts the backup and restore windows share: their heading and their buttons.
namespace BackupFormParts {

QFont font(const QString &family, double points, bool bold);

// The band across the top of a window (`name`, at `band` in pixels) and the
// window's title over it in bold 14.25 pt Tahoma, `titleLeft` twips from the left.
void heading(QWidget *window, const char *name, const QRect &band, const QString &title, int titleLeft);

// A push button that Enter does not press.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry);

} // namespace BackupFormParts
