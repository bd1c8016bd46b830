// The C library's numbers keep their decimal point under a desktop locale that writes a
// decimal comma: when the application object is made after the call (it takes the desktop's
// locale then), and when something set the numeric locale after the call.

#include "TestMain.h"

#include "platform/FileNumbers.h"

#include <QCoreApplication>
#include <QtTest>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

const char *const commaLocale = "de_DE.UTF-8";

QByteArray printed(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

double read(const char *text)
{
    return std::strtod(text, nullptr);
}

} // namespace

class tst_FileNumbers : public QObject
{
    Q_OBJECT

private slots:
    void numbersKeepTheirPoint()
    {
        locale_t installed = newlocale(LC_ALL_MASK, commaLocale, locale_t(nullptr));
        QVERIFY2(installed, "The locale de_DE.UTF-8 is not installed here (scripts/install-deps.sh makes it).");
        freelocale(installed);
        QVERIFY(qputenv("LC_ALL", commaLocale));

        useFileNumbers();
        int argc = 1;
        char name[] = "tst_filenumbers";
        char *argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        // The application took the desktop's locale, all but its numbers.
        QCOMPARE(QByteArray(std::setlocale(LC_CTYPE, nullptr)), QByteArray(commaLocale));
        QCOMPARE(printed(0.75), QByteArray("0.75"));
        QCOMPARE(read("0.75"), 0.75);

        std::setlocale(LC_NUMERIC, commaLocale);
        QCOMPARE(printed(0.75), QByteArray("0,75"));
        useFileNumbers();
        QCOMPARE(printed(0.75), QByteArray("0.75"));
        QCOMPARE(read("2.5e1"), 25.0);
    }
};

ZELVANO_TEST_APPLESS_MAIN(tst_FileNumbers)
#include "tst_filenumbers.moc"
