#include "platform/Translations.h"

#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

QLocale programLocale()
{
    return QLocale(QLocale::Indonesian, QLocale::Indonesia);
}

bool useProgramLanguage(QCoreApplication &app)
{
    QLocale::setDefault(programLocale());
    return installQtTranslations(app, programLocale());
}

QString qtCatalogueFolder()
{
    return AppPaths::file(QStringLiteral("translations"));
}

bool installQtTranslations(QCoreApplication &app, const QLocale &locale)
{
    auto translator = std::make_unique<QTranslator>();
    // Our own catalogue first (qt_id.qm), then the ones Qt ships.
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"), qtCatalogueFolder()) &&
        !translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (!QCoreApplication::installTranslator(translator.get()))
        return false;
    // The application owns it from here: it lives as long as the texts it translates.
    translator.release()->setParent(&app);
    return true;
}
