#pragma once

class QApplication;

// What every start of the program does with its application object before the first
// window: the program's name and icon, the main window deciding when the program
// ends, the Indonesian language, numbers in files with a decimal point whatever the
// desktop's locale (platform/FileNumbers.h), and the windows the ribbon opens.
// app/main.cpp calls it, and so does every test program that starts the program as
// the clerk does.
void prepareProgram(QApplication &app);
