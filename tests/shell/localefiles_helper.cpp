// Starts as the program starts, in the program folder given, and then writes into OUT every
// kind of file the program writes, reading files back on the way as the program does:
//
//   localefiles_helper PROGRAM-FOLDER OUT NUMBERS.xlsx STUDENTS.xls
//
// It imports the two workbooks through the import window, adds a student with a photo and
// a class, marks a student printed, stores and reads back the print settings, exports the
// student list and the import template, prints the card fronts and backs to PDF, draws two
// metafiles through the metafile helper (a part of each, so the view goes over its command
// line), and backs everything up through the backup window. OUT then holds the workbooks,
// the PDFs, the drawings' pixels, the backup folder, copies of setting.ini and base.db, and
// readback.txt (the settings as read back, every message shown).
//
// tst_localefiles runs it under several desktop locales and compares what it wrote. Its
// standard output says the locale it ran under ("locale <LC_CTYPE>") and a number as the
// clerk sees it ("shown <text>"). Exit status 0 when every step worked; else 1, with the
// step that failed on the standard error.

#include "MetafileFixtures.h"
#include "PdfReason.h"

#include "data/BukaData.h"
#include "data/Settings.h"
#include "imaging/standin/MetafileHelper.h"
#include "platform/AppPaths.h"
#include "platform/ScriptedDialogs.h"
#include "printing/CardPrintControls.h"
#include "printing/CardReportFactory.h"
#include "printing/PrintStore.h"
#include "reports/PaperModes.h"
#include "reports/engine/Document.h"
#include "reports/engine/Report.h"
#include "shell/Frmbackup.h"
#include "shell/ProgramStart.h"
#include "students/ClassStore.h"
#include "students/Frmcari.h"
#include "students/Frmimport.h"
#include "students/StudentStore.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <clocale>
#include <cstdio>

namespace {

QString g_out;
QStringList g_readBack;

[[noreturn]] void fail(const QString &step)
{
    std::fprintf(stderr, "failed: %s\n", qPrintable(step));
    std::fflush(nullptr);
    std::_Exit(1);
}

void check(bool ok, const QString &step)
{
    if (!ok)
        fail(step);
}

QString out(const QString &name)
{
    return g_out + QLatin1Char('/') + name;
}

void click(QWidget *window, const char *button)
{
    auto *b = window->findChild<QPushButton *>(QLatin1String(button));
    check(b != nullptr, QStringLiteral("find the button %1").arg(QLatin1String(button)));
    b->click();
}

void importWorkbook(const QString &path)
{
    Frmimport form;
    form.show();
    check(form.readWorkbook(path), QStringLiteral("read %1").arg(QFileInfo(path).fileName()));
    click(&form, "cmdImportToAccess");
}

void addStudentWithPhoto()
{
    Student s;
    s.setValue(Student::Field::Nis, QStringLiteral("2026/0.5"));
    s.setValue(Student::Field::Nama, QStringLiteral("Dewi Lestari"));
    s.setValue(Student::Field::Ttl, QStringLiteral("Bogor, 1,5 Mei 2010"));
    s.setValue(Student::Field::Kelas, QStringLiteral("VII-1"));
    s.setValue(Student::Field::Data1, QStringLiteral("0.75"));
    s.setValue(Student::Field::Kelas2, QStringLiteral("VII-1"));
    QImage photo(120, 160, QImage::Format_RGB32);
    photo.fill(QColor(40, 90, 160));
    QPainter(&photo).fillRect(30, 20, 60, 70, QColor(230, 190, 150));
    StudentPhoto box;
    box.picture = photo;
    box.placeholder = false;
    check(StudentStore().insert(s, box).done(), QStringLiteral("add a student with a photo"));
    check(ClassStore().add(QStringLiteral("VII-1")).done(), QStringLiteral("add a class"));
    check(PrintStore::markPrinted({QStringLiteral("3001")}).ok(), QStringLiteral("mark a student printed"));
}

void storeAndReadSettings()
{
    const QString section = QStringLiteral("Form12");
    for (const auto &[key, value] : {std::pair{"textleft", "1.25"},
                                     {"textright", "0.5"},
                                     {"texttop", "2.75"},
                                     {"textspasi", "0.3"},
                                     {"cmbkertas", "A4 HVS"}})
        check(WriteSetting(section, QLatin1String(key), QLatin1String(value)), QStringLiteral("store a setting"));
    for (const char *key : {"textleft", "textright", "texttop"})
        g_readBack << QStringLiteral("%1 %2 twips")
                          .arg(QLatin1String(key))
                          .arg(double(reports::PaperModes::margin(QLatin1String(key), 0)), 0, 'g', 9);
    g_readBack << QStringLiteral("textspasi %1 twips")
                      .arg(double(
                               reports::PaperModes::spacing(reports::PaperModes::setting(QStringLiteral("textspasi")))),
                           0, 'g', 9);
}

void exportWorkbooks(ScriptedDialogs &dialogs)
{
    Frmcari::showForm();
    dialogs.fileAnswers << out(QStringLiteral("export"));
    click(Frmcari::instance(), "Export");
    // The export runs on a thread of its own; it has ended, and told its result, once "Tutup" reads so again.
    const QPushButton *tutup = Frmcari::instance()->findChild<QPushButton *>(QStringLiteral("Cmdtutup"));
    const QDeadlineTimer limit(60000);
    while (tutup->text() != QLatin1String("Tutup") && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    check(QFile::exists(out(QStringLiteral("export.xlsx"))), QStringLiteral("export the student list"));
    Frmcari::instance()->close();

    Frmimport form;
    form.show();
    dialogs.fileAnswers << out(QStringLiteral("template.xlsx"));
    click(&form, "Command2");
    check(QFile::exists(out(QStringLiteral("template.xlsx"))), QStringLiteral("write the import template"));
}

void printCards()
{
    const Result<StudentTable> table = StudentStore().table();
    check(table.ok() && !table->isEmpty(), QStringLiteral("list the students"));
    QList<Student> students;
    for (int row = 0; row < table->size(); ++row)
        students.append(table->student(row));
    for (const auto &[report, side] : {std::pair{"aclapTemp", "Depan"}, {"card_belakangTemp", "Belakang"}}) {
        const CardPrintRequest request{QLatin1String(report), studentListFrom(students), QLatin1String(side)};
        std::unique_ptr<reports::Report> cards = CardReportFactory::instance().make(request);
        check(cards != nullptr, QStringLiteral("make the report %1").arg(QLatin1String(report)));
        QString error;
        check(writePdf(cards->run(), out(QLatin1String(report) + QStringLiteral(".pdf")), &error),
              QStringLiteral("print %1 to PDF: %2").arg(QLatin1String(report), error));
    }
}

void drawMetafiles()
{
    using imaging::standin::MetafileHelper;
    const QList<std::pair<QString, QByteArray>> files{
        {QStringLiteral("wmf"), fixtures::wmf(QSize(300, 200), 1440, QRect(30, 20, 150, 90), qRgb(200, 40, 40))},
        {QStringLiteral("emf"), fixtures::emfWithText(QSize(240, 120), QRect(10, 10, 90, 50), qRgb(20, 120, 60),
                                                      QStringLiteral("Liberation Sans"), QStringLiteral("Rp 1.234,5"))},
    };
    for (const auto &[name, bytes] : files) {
        MetafileHelper::Outcome outcome = MetafileHelper::Outcome::NotStarted;
        const QImage drawn = MetafileHelper::draw(bytes, QSize(90, 60), QRectF(0.125, 0.25, 0.625, 0.5), &outcome);
        check(!drawn.isNull(), QStringLiteral("draw the %1 (outcome %2)").arg(name).arg(int(outcome)));
        QFile pixels(out(name + QStringLiteral(".argb")));
        check(pixels.open(QIODevice::WriteOnly) && pixels.write(reinterpret_cast<const char *>(drawn.constBits()),
                                                                drawn.sizeInBytes()) == drawn.sizeInBytes(),
              QStringLiteral("keep the %1's pixels").arg(name));
    }
}

void backUp(ScriptedDialogs &dialogs)
{
    Frmbackup::setToday([] { return QDate(2026, 1, 2); });
    Frmbackup window;
    // Its passes run a tick of its timer apart (25 ms); what they write does not depend
    // on when, so the ticks come as fast as the loop gives them.
    if (auto *steps = window.findChild<QTimer *>(QStringLiteral("Timer1")))
        steps->setInterval(0);
    dialogs.folderAnswers << out(QStringLiteral("backup"));
    window.cmdbrowse_Click();
    check(window.exec() == QDialog::Accepted, QStringLiteral("back up"));
}

void copyOut(const QString &from, const QString &name)
{
    check(QFile::copy(from, out(name)), QStringLiteral("copy %1").arg(name));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 5)
        return 2;
    AppPaths::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    prepareProgram(app);
    ScriptedDialogs &dialogs = ScriptedDialogs::install();
    g_out = QString::fromLocal8Bit(argv[2]);
    std::printf("locale %s\n", std::setlocale(LC_CTYPE, nullptr));
    std::printf("shown %s\n", qPrintable(QLocale().toString(1234.5, 'f', 2)));

    check(BukaData::OpenDatabaseFile(), QStringLiteral("open the database"));
    importWorkbook(QString::fromLocal8Bit(argv[3]));
    importWorkbook(QString::fromLocal8Bit(argv[4]));
    addStudentWithPhoto();
    storeAndReadSettings();
    exportWorkbooks(dialogs);
    printCards();
    drawMetafiles();
    backUp(dialogs);
    BukaData::closeDatabase();
    copyOut(AppPaths::databasePath(), QStringLiteral("base.db"));
    copyOut(SettingsPath(), QStringLiteral("setting.ini"));

    g_readBack << dialogs.messageTexts();
    QFile readBack(out(QStringLiteral("readback.txt")));
    check(readBack.open(QIODevice::WriteOnly) && readBack.write(g_readBack.join(QLatin1Char('\n')).toUtf8()) > 0,
          QStringLiteral("write readback.txt"));
    std::fflush(nullptr);
    return 0;
}
