#pragma once

#include <QString>

class QApplication;

// What every start of the program does with its application object before the first
// window: the program's name and icon, the main window deciding when the program
// ends, the Indonesian language, numbers in files with a decimal point whatever the
// desktop's locale (platform/FileNumbers.h), and the windows the ribbon opens.
// app/main.cpp calls it, and so does every test program that starts the program as
// the clerk does.
void prepareProgram(QApplication &app);

// One copy of the program at a time on a program folder: the copy that opens the
// database holds an flock(2) on the file "zelvano.lock" in the program folder until
// it ends (the system drops it when a copy is killed). A start whose command line
// calls for the relaunch with "/admin" (MDIForm1::needsRelaunch) opens nothing: it
// only looks whether another copy holds the lock and lets it go again at once, so
// the copy it starts can take it. False, with `refusal` set to what the user is
// told, when another copy holds the lock; a lock file that cannot be made or
// locked at all does not stop the program.
bool claimProgramFolder(const QString &commandLine, QString *refusal = nullptr);
// Lets the lock go (the end of the program does it too).
void releaseProgramFolder();
// The name of the lock file inside the program folder.
QString programLockPath();
// What the second start says (Indonesian).
QString alreadyOpenMessage();
