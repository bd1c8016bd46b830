#pragma once

#include <QLocale>

class QCoreApplication;

// Qt's own texts (standard buttons, the file, print, font and colour dialogs) in
// the desktop's language. The program's own texts are Indonesian whatever the
// language. Qt ships no Indonesian set, so the program carries its own catalogue,
// `translations/qt_id.qm` in the program folder; other languages take Qt's
// qtbase_*.qm. False when no catalogue is found for the locale (texts stay English).
bool installQtTranslations(QCoreApplication &app, const QLocale &locale = QLocale::system());

// The folder of the program's own catalogues of Qt's texts.
QString qtCatalogueFolder();
