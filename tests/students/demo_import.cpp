// Opens the Excel import window on a real display and reads a workbook into it,
// to look at what the user is told:
//   demo_import [damaged | bomb | formula | <workbook>]
// "damaged": shared strings that break before the 9th text; "bomb": a sheet that
// inflates to 3 GB; "formula": a row whose formula has no saved result, imported
// at once to show it refused. The window works on a throw-away program folder.
#include "TestFolder.h"
#include "WorkbookFixture.h"

#include "data/BukaData.h"
#include "students/Frmimport.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {
const QByteArray mainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

using WorkbookFixture::RepeatedPart;

RepeatedPart part(const QString &name, const QByteArray &content)
{
    return {name, content, {}, 0, {}};
}

bool writeSmallBook(const QString &path, const QByteArray &strings, const QByteArray &rows)
{
    return WorkbookFixture::writeRepeatedZip(
        path, WorkbookFixture::workbookParts(
                  part(QStringLiteral("xl/worksheets/sheet1.xml"), R"(<?xml version="1.0"?><worksheet xmlns=")" +
                                                                       mainNs + R"("><sheetData>)" + rows +
                                                                       "</sheetData></worksheet>"),
                  part(QStringLiteral("xl/sharedStrings.xml"),
                       R"(<?xml version="1.0"?><sst xmlns=")" + mainNs + R"(">)" + strings + "</sst>")));
}

bool writeDemoBook(const QString &path, const QString &kind)
{
    QByteArray strings, rows;
    for (int k = 1; k <= 50; ++k) {
        if (k == 9 && kind == QLatin1String("damaged"))
            strings += "<si><t>&undefined;</t></si>";
        strings += "<si><t>Siswa " + QByteArray::number(k) + "</t></si>";
        const QByteArray r = QByteArray::number(k + 1);
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + QByteArray::number(k) + "</v></c><c r=\"B" + r +
                "\"><v>" + QByteArray::number(2025000000 + k) + "</v></c><c r=\"D" + r + "\" t=\"s\"><v>" +
                QByteArray::number(k - 1) + "</v></c>" +
                (k == 7 && kind == QLatin1String("formula") ? "<c r=\"J" + r + "\"><f>A1*2</f></c>" : QByteArray()) +
                "</row>";
    }
    return writeSmallBook(path, strings, rows);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("damaged");
    TestFolder folder;
    if (!folder.createDatabase() || !BukaData::OpenDatabaseFile()) {
        std::fprintf(stderr, "could not make a database\n");
        return 1;
    }
    QString path = what;
    if (what == QLatin1String("bomb")) {
        path = folder.file(QStringLiteral("bom.xlsx"));
        if (!WorkbookFixture::writeBomb(path, WorkbookFixture::Bomb::Blanks))
            return 1;
    } else if (what == QLatin1String("damaged") || what == QLatin1String("formula")) {
        path = folder.file(what + QStringLiteral(".xlsx"));
        if (!writeDemoBook(path, what))
            return 1;
    }
    Frmimport form;
    form.show();
    QTimer::singleShot(0, &form, [&form, path, what] {
        if (form.readWorkbook(path) && what == QLatin1String("formula"))
            form.findChild<QPushButton *>(QStringLiteral("cmdImportToAccess"))->click();
    });
    return app.exec();
}
