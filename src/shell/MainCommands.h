#pragma once

#include <QString>

class MDIForm1;
class QWidget;

// The commands the main window carries out itself.
namespace MainCommands {

// Deletes every file directly inside the folder (read-only ones too), leaving
// sub-folders alone. A symbolic link is removed as a link: nothing it points to is
// changed or deleted. False when the folder is missing or still holds a file.
bool EmptyFolder(const QString &path);

// Whether a command that changes the students (an import, a restore, the reset) may start now:
// not while the entry form's Simpan waits for its picture, which would then store into a
// register changed under it. The clerk is told what the Save waits for, and false comes back.
bool StudentsMayChange(QWidget *owner);

// Asks, then empties the student table and the photo folder.
void Reset(QWidget *owner);

// Lets the user pick a new wallpaper, which replaces images/latar.jpg.
void Wallpaper(MDIForm1 *window);

// Open the guide / the maker's page on the desktop; when the desktop cannot, say so.
void UserGuide(QWidget *owner);
void MakerWebPage(QWidget *owner);

} // namespace MainCommands
