#include "platform/Translations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

// Qt ships no Indonesian translation of its own texts; these are the standard
// buttons of the message boxes the program asks with, in Indonesian.
class IndonesianButtons : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const QHash<QByteArray, QString> buttons = {
            {"OK", QStringLiteral("OK")},           {"&OK", QStringLiteral("&OK")},
            {"&Yes", QStringLiteral("&Ya")},        {"&No", QStringLiteral("&Tidak")},
            {"Cancel", QStringLiteral("Batal")},    {"&Cancel", QStringLiteral("&Batal")},
            {"Abort", QStringLiteral("Batalkan")},  {"Retry", QStringLiteral("Coba Lagi")},
            {"Ignore", QStringLiteral("Abaikan")},  {"Close", QStringLiteral("Tutup")},
            {"&Open", QStringLiteral("&Buka")},     {"Open", QStringLiteral("Buka")},
            {"&Save", QStringLiteral("&Simpan")},   {"Save", QStringLiteral("Simpan")},
            {"Yes to &All", QStringLiteral("Ya untuk &Semua")},
            {"N&o to All", QStringLiteral("T&idak untuk Semua")},
        };
        if (qstrcmp(context, "QPlatformTheme") != 0)
            return QString();
        return buttons.value(QByteArray(sourceText));
    }
};

} // namespace

bool installQtTranslations(QCoreApplication &app, const QLocale &locale)
{
    std::unique_ptr<QTranslator> translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        if (locale.language() != QLocale::Indonesian)
            return false;
        translator = std::make_unique<IndonesianButtons>();
    }
    if (!QCoreApplication::installTranslator(translator.get()))
        return false;
    // The application owns it from here: it lives as long as the texts it translates.
    translator.release()->setParent(&app);
    return true;
}
