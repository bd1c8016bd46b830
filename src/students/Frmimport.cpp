/*
 * Reads the first sheet of a workbook into a list and stores the listed students into the database
 * in one batch; it also writes a template workbook holding only the headings. Open leads to
 * readWorkbook, which runs listWorkbook on a thread of its own. A local event loop keeps the
 * window answering while it waits, and a timer shows the progress found in the shared Watch. The
 * result replaces the model together with two per-row lists, m_sheetRows and m_problems, which
 * must stay aligned with the model's rows. Import runs cmdImportToAccess_Click, which cleans and
 * adds each row, commits, and keeps the refused rows listed. While m_reading or m_importing is
 * set, closing is refused.
 */
#include "students/Frmimport.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/Recordset.h"
#include "data/Vb.h"
#include "layout/CardCaptions.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/FormPlacement.h"
#include "platform/OleColor.h"
#include "platform/WindowKeys.h"
#include "students/ReportList.h"
#include "students/SheetReader.h"
#include "students/StudentArt.h"
#include "students/StudentListView.h"
#include "students/StudentStore.h"
#include "students/Workbooks.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <memory>
#include <optional>
#include <utility>

namespace {
const QString importCaption = QStringLiteral("Import File Excel");
const QString importTitle = QStringLiteral("Import");
// Rows told one by one in the closing message; the rest are counted.
constexpr int listedFailures = 20;

using FormPlacement::place;

// "No", the captions of NIS to kelas and of data1 from the card texts, "Kelas".
Result<QStringList> readHeadings()
{
    const Result<CardCaptions> captions = CardCaptions::read();
    if (!captions)
        return Result<QStringList>::failure(captions);
    // The headings run in sheet order: column A is "No", then one per card caption, then "Kelas".
    return QStringList{QStringLiteral("No")} + captions->all() + QStringList{QStringLiteral("Kelas")};
}

// What the import does to every value before it is stored: "'" becomes "`" and
// each CR LF pair goes (a lone CR or LF stays).
QString importCleaned(const QString &value)
{
    // Example: "O'Neil\r\nJr" becomes "O`NeilJr", while "a\nb" stays as it is because only the CR
    // LF pair is removed.
    QString v = value;
    v.replace(QLatin1Char('\''), QLatin1Char('`'));
    v.remove(QLatin1String("\r\n"));
    return v;
}

// Where the workbook holds each field: its columns B to K (column A numbers the rows).
struct SheetField
{
    int column;
    Student::Field field;
};
// Index 0, column A, is missing here because the "No" cell is only shown and never stored.
constexpr SheetField sheetFields[] = {
    {1, Student::Field::Nis},   {2, Student::Field::Nisn},    {3, Student::Field::Nama},   {4, Student::Field::Ttl},
    {5, Student::Field::Agama}, {6, Student::Field::Kelamin}, {7, Student::Field::Alamat}, {8, Student::Field::Kelas},
    {9, Student::Field::Data1}, {10, Student::Field::Kelas2},
};

bool hasStudentValues(const QStringList &cells)
{
    // This starts at 1, so a row whose only filled cell is column A counts as empty. A row with no
    // cells at all gives false.
    for (int c = 1; c < cells.size(); ++c)
        if (!cells[c].trimmed().isEmpty())
            return true;
    return false;
}

// Why a row whose formulas in `columns` have no saved result is not stored; "" when none counts.
QString unvaluedProblem(const QList<int> &columns, const QStringList &headings)
{
    // Column A only numbers the rows and is not stored.
    QStringList named;
    // Columns outside 1 to sheetColumns-1 are dropped. A formula without a saved result only in
    // column A therefore gives "" and does not keep its row from being stored.
    for (int c : columns)
        if (c >= 1 && c < Frmimport::sheetColumns)
            named << QStringLiteral("%1 (%2)").arg(SheetReader::columnName(c), headings.value(c).trimmed());
    if (named.isEmpty())
        return QString();
    return QStringLiteral("rumus tanpa nilai tersimpan di kolom ") + named.join(QStringLiteral(", ")) +
           QStringLiteral("; buka dan simpan file di program spreadsheet agar nilainya tersimpan");
}

QString readingText(int dataRows)
{
    return QStringLiteral("Membaca file: %1 baris").arg(dataRows);
}

// A workbook's student rows as the import list holds them.
struct Listing
{
    QList<Student> students;
    QStringList noCells;  // per row: its "No" cell (column A)
    QVector<int> numbers; // per row: its row number in the workbook
    QStringList problems; // per row: why it cannot be stored, "" when it can
};

// Runs on the reading thread: touches nothing of the window.
Result<Listing> listWorkbook(const QString &path, const QStringList &headings, SheetReader::Watch *watch)
{
    // A failure to read the sheet passes its message on unchanged, and no rows are listed.
    const Result<QList<SheetReader::Row>> read = SheetReader::readFirstSheet(path, Frmimport::sheetColumns, watch);
    if (!read)
        return Result<Listing>::failure(read.message());
    // Row 1 holds the headings; a row with nothing in B to K holds no student.
    Listing listing;
    listing.students.reserve(read->size());
    for (const SheetReader::Row &r : *read) {
        const QString problem = unvaluedProblem(r.unvalued, headings);
        // Row 1 is skipped as the headings. A row with no values is still listed when it has a
        // problem, so that the missing formula results are reported rather than hidden.
        if (r.number <= 1 || (!hasStudentValues(r.cells) && problem.isEmpty()))
            continue;
        Student student;
        for (const SheetField &f : sheetFields)
            student.setValue(f.field, r.cells.value(f.column));
        listing.students.append(std::move(student));
        // The four lists grow together, so index i in each one describes the same row.
        listing.noCells.append(r.cells.value(0));
        listing.numbers.append(r.number);
        listing.problems.append(problem);
    }
    return listing;
}
} // namespace

Frmimport::Frmimport(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frmimport"));
    buildControls();
    // Load
    SetImportListColumns();

    // If the dialog has no screen, it stays where it was placed.
    const QScreen *s = screen();
    if (s)
        move(s->availableGeometry().center() - rect().center());
}

Frmimport::~Frmimport() = default;

void Frmimport::buildControls()
{
    StudentArt::dressWindow(this, importCaption, Qt::Dialog, 12975, 7935);
    setFont(Fonts::named(QStringLiteral("Tahoma"), 9));
    StudentArt::addBanner(this, 0, 0, 12975, 975);

    auto *label9 = new QLabel(QStringLiteral("Digunakan Untuk Import File Excel"), this);
    label9->setObjectName(QStringLiteral("Label9"));
    label9->setFont(Fonts::named(QStringLiteral("Tahoma"), 14.25, true));
    QPalette title = label9->palette();
    title.setColor(QPalette::WindowText, OleColor::toColor(OleColor::Desktop));
    label9->setPalette(title);
    label9->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(label9, 240, 0, 7215, 615);

    auto *label1 =
        new QLabel(QStringLiteral("Untuk Import file Excel, Gunakan File Excel 2003/2007. Jika Anda Menggunakan "
                                  "Excel 2010, sebelum di import save as terlebih dahulu menjadi format axcel "
                                  "2003/2007"),
                   this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setFont(Fonts::named(QStringLiteral("Trebuchet MS"), 9));
    label1->setWordWrap(true);
    label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(label1, 240, 360, 9255, 495);

    // The import's progress, shown only while it runs.
    m_LabelProgress = new QLabel(this);
    m_LabelProgress->setObjectName(QStringLiteral("LabelProgress"));
    m_LabelProgress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(m_LabelProgress, 9600, 240, 3255, 255);
    m_LabelProgress->hide();
    m_ProgressBar1 = new QProgressBar(this);
    m_ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_ProgressBar1->setTextVisible(false);
    place(m_ProgressBar1, 9600, 600, 3255, 255);
    m_ProgressBar1->hide();

    auto *labelpath = new QLabel(QStringLiteral("File Name"), this);
    labelpath->setObjectName(QStringLiteral("Labelpath"));
    labelpath->setFont(Fonts::named(QStringLiteral("Trebuchet MS"), 9));
    place(labelpath, 240, 1320, 975, 375);
    labelpath->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_Textpath = new QLineEdit(this);
    m_Textpath->setObjectName(QStringLiteral("Textpath"));
    place(m_Textpath, 1200, 1200, 5175, 375); // clear of its caption's text
    labelpath->setBuddy(m_Textpath);

    // Each spec ties a button to the member that keeps it and the handler its click runs. All
    // buttons share the top of 1200 and the height of 375.
    struct ButtonSpec
    {
        QPushButton **slot;
        const char *name;
        const char *caption;
        int left, width;
        void (Frmimport::*handler)();
    };
    const ButtonSpec buttons[] = {
        {&m_cmdCariFileExcel, "cmdCariFileExcel", "&Open", 6480, 975, &Frmimport::cmdCariFileExcel_Click},
        {&m_cmdImportToAccess, "cmdImportToAccess", "Import", 7560, 1455, &Frmimport::cmdImportToAccess_Click},
        {&m_Command2, "Command2", "Buat Templete", 9120, 1455, &Frmimport::Command2_Click},
        {&m_Command1, "Command1", "Tutup", 10680, 1215, &Frmimport::Command1_Click},
    };
    for (const ButtonSpec &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QLatin1String(b.name));
        place(button, b.left, 1200, b.width, 375);
        *b.slot = button;
        // The handler is copied into the lambda, so the connection does not depend on the loop's
        // b.
        const auto handler = b.handler;
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    }

    // The model is owned by the dialog, and the view shows it.
    m_model = new StudentListModel(this);
    m_lvwlist = new StudentListView(this);
    m_lvwlist->setObjectName(QStringLiteral("lvwlist"));
    m_lvwlist->setAccessibleName(QStringLiteral("Data dari file Excel"));
    m_lvwlist->setModel(m_model);
    place(m_lvwlist, 0, 1680, 12975, 6255);
    WindowKeys::serve(this);
}

void Frmimport::SetImportListColumns()
{
    // Report view with multiple selection, whole rows selected, focus over all
    // columns, rows of one height, nothing editable.
    m_lvwlist->setRootIsDecorated(false);
    m_lvwlist->setItemsExpandable(false);
    m_lvwlist->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lvwlist->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvwlist->setAllColumnsShowFocus(true);
    m_lvwlist->setUniformRowHeights(true);
    m_lvwlist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvwlist->setSortingEnabled(false);
    m_lvwlist->header()->setStretchLastSection(false);
    m_lvwlist->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Without the card texts the window opens with its fixed headings only. The
    // columns stand as the workbook's: A the "No", B to K the fields.
    const CardCaptions captions = CardCaptions::readOrEmpty();
    // The column order mirrors the sheet: the number column, the card fields, and Kelas2 shown as
    // "Kelas".
    ReportList::setColumns(
        m_lvwlist, m_model,
        QList<StudentColumn>{StudentColumn::number(QStringLiteral("No"), 750)} +
            ReportList::cardFieldColumns(captions.all(), 1250, 1250) +
            QList<StudentColumn>{StudentColumn::of(Student::Field::Kelas2, QStringLiteral("Kelas"), 1000)});
    // m_headings is rebuilt from the model's own captions, so index c names sheet column c.
    // unvaluedProblem uses it to name columns, and readWorkbook copies it for the reading thread.
    m_headings.clear();
    for (const StudentColumn &column : m_model->columns())
        m_headings << column.caption;
}

// m_importing is set here, and it is also the flag that closeEvent, reject and the import's
// re-entry guard check.
void Frmimport::setBusy(bool busy)
{
    m_importing = busy;
    for (QPushButton *b : {m_cmdCariFileExcel, m_cmdImportToAccess, m_Command2, m_Command1})
        b->setEnabled(!busy);
    m_ProgressBar1->setVisible(busy);
    m_LabelProgress->setVisible(busy);
}

void Frmimport::setReading(bool reading)
{
    // setBusy sets m_importing, so it is cleared again afterwards: reading is not an import.
    // Command1 is re-enabled so that it can serve as "Batal".
    setBusy(reading);
    m_reading = reading;
    m_importing = false;
    m_Command1->setText(reading ? QStringLiteral("Batal") : QStringLiteral("Tutup"));
    m_Command1->setEnabled(true);
    if (reading) {
        // The range 0 to 1000 matches the permille that the reading thread reports.
        m_ProgressBar1->setRange(0, 1000);
        m_ProgressBar1->setValue(0);
        m_LabelProgress->setText(QString());
    }
}

// "Tutup" closes the dialog. While reading, the click only raises the stop flag that the reading
// thread watches, and readWorkbook then finishes the reading.
void Frmimport::Command1_Click()
{
    if (!m_reading) {
        close();
        return;
    }
    m_watch->stop = true;
    // Disabling the button makes further clicks do nothing until setReading(false) restores it.
    m_Command1->setEnabled(false);
    m_LabelProgress->setText(QStringLiteral("Dibatalkan..."));
}

// Example: showProgress(250, 1000) fills a quarter of the bar and reads "250 dari 1000 data".
void Frmimport::showProgress(int done, int total)
{
    m_ProgressBar1->setRange(0, total);
    m_ProgressBar1->setValue(done);
    m_LabelProgress->setText(QStringLiteral("%1 dari %2 data").arg(done).arg(total));
}

// While a reading or an import runs, the close is ignored, so the dialog stays open.
void Frmimport::closeEvent(QCloseEvent *event)
{
    if (m_importing || m_reading) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Frmimport::reject()
{
    // Escape and any other rejection are likewise ignored while busy.
    if (!m_importing && !m_reading)
        QDialog::reject();
}

void Frmimport::Command2_Click()
{
    // Without the card texts no template is written; the reason is shown instead.
    const Result<QStringList> headings = readHeadings();
    if (!headings) {
        MsgBox(headings.message(), MsgButtons::OKOnly, MsgIcon::None, QString(), this);
        return;
    }
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.title = QStringLiteral("Buat Templete");
    request.filter = QStringLiteral("Excel File (*.xlsx)");
    request.fileName = QStringLiteral("Template Import.xlsx");
    QString path = Dialogs::instance().fileDialog(this, request);
    if (path.isEmpty())
        return;
    // Another suffix gets ".xlsx" appended: "Template" becomes "Template.xlsx", and "a.xls"
    // becomes "a.xls.xlsx".
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".xlsx");
    const Result<bool> written = Workbooks::writeStrings(path, {*headings}, {}, false);
    if (!written) {
        MsgBox(QStringLiteral("Templete tidak dapat disimpan sebagai %1:\n%2")
                   .arg(QDir::toNativeSeparators(path), written.message()),
               MsgButtons::OKOnly, MsgIcon::None, QString(), this);
        return;
    }
    // The template is already saved when no program opens it, so the message says where it is.
    if (!Dialogs::instance().shellExecute(this, {QStringLiteral("open"), path, QString()}))
        MsgBox(QStringLiteral("Templete disimpan sebagai ") + QDir::toNativeSeparators(path) +
                   QStringLiteral(", tetapi tidak ada program untuk membukanya."),
               MsgButtons::OKOnly, MsgIcon::Exclamation, importCaption, this);
}

void Frmimport::cmdCariFileExcel_Click()
{
    if (m_importing || m_reading)
        return;
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.title = QStringLiteral("Pilih File Excel");
    request.filter = QStringLiteral("File Excel (*.xlsx *.xls);;Semua file (*)");
    const QString path = Dialogs::instance().fileDialog(this, request);
    if (!path.isEmpty())
        readWorkbook(path);
}

// Returns true only when the list was replaced. Cancelling, an unreadable file or a thread that
// cannot start all leave the list, the path and the per-row lists as they were.
bool Frmimport::readWorkbook(const QString &path)
{
    if (m_importing || m_reading)
        return false;
    // The headings are copied, so the thread reads no member of the window.
    const QStringList headings = m_headings;
    SheetReader::Watch watch;
    std::optional<Result<Listing>> listed;
    // watch and listed are locals captured by reference. They outlive the thread because this
    // function does not return before reader->wait().
    const std::unique_ptr<QThread> reader(
        QThread::create([&listed, path, headings, &watch] { listed = listWorkbook(path, headings, &watch); }));
    QEventLoop loop;
    connect(reader.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer progress;
    progress.setInterval(readingProgressMs);
    // Every readingProgressMs the timer shows the thread's counts. It shows nothing once Batal has
    // been pressed, so "Dibatalkan..." stays visible.
    connect(&progress, &QTimer::timeout, this, [this, &watch] {
        if (watch.stop)
            return;
        m_ProgressBar1->setValue(watch.permille.load(std::memory_order_relaxed));
        // Row 1 holds the headings: the rows counted are the data rows after it.
        m_LabelProgress->setText(readingText(qMax(0, watch.rows.load(std::memory_order_relaxed) - 1)));
    });
    reader->start();
    // A thread that could not start is neither running nor finished, and no finished signal would
    // ever end the loop.
    if (!reader->isRunning() && !reader->isFinished()) {
        // No thread to wait for: the file was not read, and the list stays as it was.
        MsgBox(QStringLiteral("File Excel %1 belum dibaca: sistem tidak dapat memulai pembacaannya (tidak ada "
                              "thread baru; memori mungkin tidak cukup).")
                   .arg(QDir::toNativeSeparators(path)),
               MsgButtons::OKOnly, MsgIcon::Critical, importCaption, this);
        return false;
    }
    // m_watch is set before setReading enables "Batal", so Command1_Click never finds it null.
    m_watch = &watch;
    setReading(true);
    progress.start();
    // The loop keeps the window painting and handling clicks until the thread finishes.
    loop.exec();
    // Waiting makes sure the thread has fully ended before listed is read and the locals go away.
    reader->wait();
    progress.stop();
    setReading(false);
    m_watch = nullptr;

    // "Batal": whatever the reading came to, the list stays as it was.
    if (watch.stop || !listed)
        return false;
    // A reading that failed shows its message, and the earlier list stays.
    if (!*listed) {
        MsgBox(listed->message(), MsgButtons::OKOnly, MsgIcon::Critical, importCaption, this);
        return false;
    }
    m_LabelProgress->setText(readingText(int((*listed)->students.size())));
    m_Textpath->setText(QDir::toNativeSeparators(path));
    // The model and both per-row lists are replaced together to keep row i aligned across them.
    m_model->setStudents((*listed)->students, (*listed)->noCells);
    m_sheetRows = std::move((*listed)->numbers);
    m_problems = std::move((*listed)->problems);
    return true;
}

void Frmimport::cmdImportToAccess_Click()
{
    // A second click while rows are being stored is ignored.
    if (m_importing)
        return;
    const int total = m_model->count();
    if (total == 0) {
        MsgBox(QStringLiteral("Data yang akan di import masih kosong"), MsgButtons::OKOnly, MsgIcon::Exclamation,
               importTitle, this);
        return;
    }
    // A row without a NIS, its cell empty or only blanks, is refused by the store like any row it
    // cannot take, and told among them by its row in the sheet; the other rows are stored.

    setBusy(true);
    showProgress(0, total);
    // The whole import is one batch, so a failed start leaves the database untouched.
    StudentBatch batch(BukaData::db());
    if (!batch.began()) {
        setBusy(false);
        MsgBox(QStringLiteral("Data tidak dapat diimport: ") + batch.error(), MsgButtons::OKOnly, MsgIcon::Critical,
               importTitle, this);
        return;
    }

    // row is the index in the current list, not the row number in the sheet.
    struct NotStored
    {
        int row;
        StoreOutcome outcome;
        QString problem; // a row the workbook could not give whole: not offered to the store
    };
    QList<NotStored> refused;
    QSet<QString> storedNow;
    // Once the batch is lost, no further rows are offered, and the commit step reports the loss.
    for (int i = 0; i < total && !batch.lost(); ++i) {
        // A row with a workbook problem is never sent to the store. It is recorded as Failed under
        // its trimmed NIS so the report can name it.
        if (const QString problem = m_problems.value(i); !problem.isEmpty()) {
            refused.append({i, StoreOutcome::of(StoreOutcome::Status::Failed, m_model->nisAt(i).trimmed()), problem});
        } else {
            Student student;
            for (const SheetField &f : sheetFields)
                student.setValue(f.field, importCleaned(m_model->fieldAt(i, f.field)));
            const StoreOutcome outcome = batch.add(student);
            // Keys stored in this batch are kept so that a later NisTaken can be told as a repeat
            // of an earlier row.
            if (outcome.done())
                storedNow.insert(outcome.key);
            else
                refused.append({i, outcome, QString()});
        }
        // After every rowsPerYield-th row, the progress is updated and events are processed so the
        // window repaints. Closing and the buttons stay blocked through m_importing.
        if ((i + 1) % rowsPerYield == 0) {
            showProgress(i + 1, total);
            QCoreApplication::processEvents();
        }
    }
    showProgress(total, total);

    // A lost batch is turned into a failure carrying the batch's error instead of being committed.
    const Result<bool> committed = batch.lost() ? Result<bool>::failure(batch.error()) : batch.commit();
    setBusy(false);
    // On failure keepRows is never reached, so every row stays listed and the message says nothing
    // was saved.
    if (!committed) {
        MsgBox(QStringLiteral("Data tidak dapat diimport: ") + committed.message() +
                   QStringLiteral("\r\nTidak ada data yang tersimpan."),
               MsgButtons::OKOnly, MsgIcon::Critical, importTitle, this);
        return;
    }

    // The rows not stored stay in the list, so they can be seen and corrected.
    QVector<int> left;
    QVector<int> leftNumbers;
    QStringList leftProblems;
    for (const NotStored &n : refused) {
        left.append(n.row);
        leftNumbers.append(m_sheetRows.value(n.row));
        leftProblems.append(n.problem);
    }
    m_model->keepRows(left);
    m_problems = leftProblems;
    // The old sheet numbers are kept for the message, because refused[k].row indexes the list as
    // it was before keepRows.
    const QVector<int> sheetRows = std::exchange(m_sheetRows, leftNumbers);

    const int stored = batch.added();
    if (refused.isEmpty()) {
        MsgBox(QStringLiteral("Data berhasil diimport\r\n%1 data tersimpan.").arg(stored), MsgButtons::OKOnly,
               MsgIcon::Information, QString(), this);
        return;
    }
    // When the NIS caption is blank, the message falls back to "NIS".
    const QString nisCaption = nisHeading().trimmed().isEmpty() ? QStringLiteral("NIS") : nisHeading().trimmed();
    QStringList lines;
    lines << (stored > 0 ? QStringLiteral("Data berhasil diimport\r\n%1 data tersimpan.").arg(stored)
                         : QStringLiteral("Tidak ada data yang diimport."));
    lines << QStringLiteral("%1 data tidak diimport:").arg(refused.size());
    // Only the first listedFailures rows are spelled out. With 25 refused, 20 lines follow, then
    // "... dan 5 data lainnya.".
    for (int k = 0; k < refused.size() && k < listedFailures; ++k) {
        const StoreOutcome &o = refused[k].outcome;
        // When no sheet number is known, the row is told as its list index plus one.
        const QString what = QStringLiteral("Baris %1, %2 \"%3\": ")
                                 .arg(sheetRows.value(refused[k].row, refused[k].row + 1))
                                 .arg(nisCaption, o.key);
        QString why = refused[k].problem;
        if (why.isEmpty()) {
            switch (o.status) {
            case StoreOutcome::Status::BlankNis: why = QStringLiteral("kosong"); break;
            case StoreOutcome::Status::NisTooLong:
                why = QStringLiteral("lebih dari %1 karakter").arg(StudentStore::maxNisLength);
                break;
            case StoreOutcome::Status::NisTaken:
                why = storedNow.contains(o.key) ? QStringLiteral("sudah ada di baris sebelumnya")
                                                : QStringLiteral("sudah ada di database");
                break;
            case StoreOutcome::Status::PhotoTaken:
                why = QStringLiteral("memakai file foto yang sama dengan %1 \"%2\"").arg(nisCaption, o.other);
                break;
            // A photo failure shows its own error, and any other failure is shown as refused by
            // the database with its error.
            default: why = o.photo ? o.error : QStringLiteral("ditolak database (%1)").arg(o.error); break;
            }
        }
        lines << what + why;
    }
    if (refused.size() > listedFailures)
        lines << QStringLiteral("... dan %1 data lainnya.").arg(refused.size() - listedFailures);
    lines << QStringLiteral("Data yang tidak diimport tetap ada di daftar.");
    // The title is blank when something was stored and "Import" when nothing was.
    MsgBox(lines.join(QStringLiteral("\r\n")), MsgButtons::OKOnly, MsgIcon::Exclamation,
           stored > 0 ? QString() : importTitle, this);
}
