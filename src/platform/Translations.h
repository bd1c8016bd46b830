#pragma once

#include <QLocale>

class QCoreApplication;

// The program speaks Indonesian whatever language the desktop is set to: its own
// texts are written so, and Qt's own texts (standard buttons, the file, print,
// font and colour dialogs), month and day names and the way numbers and dates
// are shown follow the Indonesian locale too. What the program stores (file
// names, the settings file, SQL values) is written in fixed, locale-free forms.
QLocale programLocale();

// Makes the program's locale the default one (every QLocale() and every widget
// reads it) and installs its catalogue of Qt's texts. Called once at start-up,
// before any window is made. False when the catalogue is missing (Qt's texts
// stay English; dates and numbers are Indonesian all the same).
bool useProgramLanguage(QCoreApplication &app);

// Qt's own texts in the language of `locale`. Qt ships no Indonesian set, so the
// program carries its own catalogue, `translations/qt_id.qm` in the program
// folder; other languages take Qt's qtbase_*.qm. False when no catalogue is
// found for the locale.
bool installQtTranslations(QCoreApplication &app, const QLocale &locale);

// The folder of the program's own catalogues of Qt's texts.
QString qtCatalogueFolder();
