#pragma once

#include <QLocale>

class QCoreApplication;

// Qt's own texts (standard buttons "Yes"/"No", the file dialog) in the desktop's
// language, from the translations Qt ships (qtbase_*.qm). The program's own texts
// are Indonesian whatever the language. Qt has no Indonesian set of its own, so an
// Indonesian desktop gets the standard buttons from a small table here. False when
// no translation is found for the locale (the texts stay English).
bool installQtTranslations(QCoreApplication &app, const QLocale &locale = QLocale::system());
