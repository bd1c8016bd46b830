#pragma once

#include <QFont>
#include <QString>

class QRect;
class QWidget;

// The part the backup and restore windows share: their heading.
namespace BackupFormParts {

// The band across the top of a window (`name`, at `band` in pixels) and the
// window's title over it in bold 14.25 pt Tahoma, `titleLeft` twips from the left.
void heading(QWidget *window, const char *name, const QRect &band, const QString &title, int titleLeft);

} // namespace BackupFormParts
