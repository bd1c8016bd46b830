#include "students/Frmcari.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/Recordset.h"
#include "data/RowCursor.h"
#include "data/Transaction.h"
#include "data/Vb.h"
#include "layout/CardCaptions.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/FormPlacement.h"
#include "platform/LoadedWindow.h"
#include "platform/Maker.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "students/ClassStore.h"
#include "students/ReportList.h"
#include "students/StudentArt.h"
#include "students/StudentListView.h"
#include "students/StudentStore.h"
#include "students/Workbooks.h"
#include "students/frmAggota.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

namespace {
const QString allClasses = QStringLiteral("Semua Kelas");
const QString maker = Maker::name();
const QString windowCaption = QStringLiteral("Data Siswa");

// The keyword as a contained text: LIKE's own wildcards in it are matched as
// themselves. A NULL column counts as empty, so an empty keyword keeps every row.
// ?1 is the keyword as typed, ?2 as the store cleans the values it keeps.
const QString keywordCondition = [] {
    QString condition;
    for (const char *column : {"nis", "nisn", "nama", "ttl", "agama"})
        condition += (condition.isEmpty() ? QString() : QStringLiteral(" or ")) +
                     QStringLiteral("ifnull(%1,'') like ?1 escape '\\' or ifnull(%1,'') like ?2 escape '\\'")
                         .arg(QLatin1String(column));
    return condition;
}();

// A statement on the student table; `rest` follows the table's name.
QString studentQuery(const QString &rest = QString())
{
    return QStringLiteral("select * from tblanggota") + rest;
}

QString containsPattern(const QString &keyword)
{
    QString k = keyword;
    k.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    k.replace(QLatin1String("%"), QLatin1String("\\%"));
    k.replace(QLatin1String("_"), QLatin1String("\\_"));
    return QLatin1Char('%') + k + QLatin1Char('%');
}

// The keyword's two search forms (as typed, as stored) as the patterns ?1 and ?2.
QList<Value> keywordPatterns(const QString &keyword)
{
    const QStringList forms = StudentStore::searchForms(keyword);
    return {containsPattern(forms.first()), containsPattern(forms.last())};
}

using FormPlacement::place;

LoadedWindow<Frmcari> loaded;

// The export's columns kept as text: the number, the NIS and data1.
const QList<int> exportTextColumns{0, 1, 9};

// The sheet of an export: the captions, then every row as listed. Built on the export's thread.
QList<QStringList> sheetOf(const StudentListModel::Snapshot &rows)
{
    QList<QStringList> sheet;
    sheet.reserve(rows.count() + 1);
    const int columns = rows.columnCount();
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header << rows.caption(c);
    sheet << header;
    for (int row = 0; row < rows.count(); ++row) {
        QStringList cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c)
            cells << rows.text(row, c);
        sheet << cells;
    }
    return sheet;
}
} // namespace

Frmcari *Frmcari::instance()
{
    return loaded.get([] { return new Frmcari(); });
}

void Frmcari::showForm()
{
    Frmcari *form = instance();
    form->show();
    form->raise();
    form->activateWindow();
}

Frmcari::Frmcari() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("Frmcari"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    Form_Load();
}

// What an export's thread and the window share: where it writes, how far it is, and its result.
struct Frmcari::Export
{
    QString path;
    int rows = 0; // the rows written, the heading row included
    Workbooks::Watch watch;
    std::optional<Result<bool>> written; // set by the thread before it ends
};

Frmcari::~Frmcari()
{
    waitForExport();
}

void Frmcari::waitForExport()
{
    // A workbook half written would take no file's place; the export is finished all the same.
    if (m_exportThread)
        m_exportThread->wait();
}

void Frmcari::buildControls()
{
    StudentArt::dressWindow(this, windowCaption, Qt::Window, 11775, 8265);
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    StudentArt::addBanner(this, 0, 0, 11700, 615);

    auto *label3 = new QLabel(QStringLiteral("DATA SISWA"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setFont(Fonts::named(QStringLiteral("Tahoma"), 9.75, true));
    place(label3, 120, 120, 3375, 495);

    auto *frame1 = new QGroupBox(QStringLiteral("Filter Pencarian Seluruh data"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    place(frame1, 0, 600, 11775, 1095);

    m_cmbkelas = new QComboBox(frame1);
    m_cmbkelas->setObjectName(QStringLiteral("cmbkelas"));
    m_cmbkelas->setEditable(true);
    m_cmbkelas->setInsertPolicy(QComboBox::NoInsert);
    place(m_cmbkelas, 120, 360, 1695, 330);
    // The class filter has no caption of its own; its edit holds the focus while typing.
    m_cmbkelas->setAccessibleName(QStringLiteral("Kelas"));
    m_cmbkelas->lineEdit()->setAccessibleName(QStringLiteral("Kelas"));
    connect(m_cmbkelas, &QComboBox::activated, this, [this] { cmbkelas_Click(); });

    m_Text1 = new QLineEdit(frame1);
    m_Text1->setObjectName(QStringLiteral("Text1"));
    place(m_Text1, 1920, 360, 3375, 375);
    connect(m_Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    m_Text1->installEventFilter(this);

    auto *command1 = new QPushButton(QStringLiteral("Cari"), frame1);
    command1->setObjectName(QStringLiteral("Command1"));
    place(command1, 5400, 360, 975, 375);
    connect(command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    auto *cmdbersih = new QPushButton(QStringLiteral("Refrash"), frame1);
    cmdbersih->setObjectName(QStringLiteral("cmdbersih"));
    place(cmdbersih, 6480, 360, 1215, 375);
    connect(cmdbersih, &QPushButton::clicked, this, [this] { cmdbersih_Click(); });

    auto *label4 = new QLabel(QStringLiteral("Total Record"), frame1);
    label4->setObjectName(QStringLiteral("Label4"));
    place(label4, 9120, 120, 1815, 255);

    m_Label1 = new QLabel(frame1);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    m_Label1->setFrameShape(QFrame::Box);
    m_Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_Label1->setFont(Fonts::named(QStringLiteral("Tahoma"), 9.75));
    place(m_Label1, 9120, 360, 2535, 375);

    m_Label2 = new QLabel(frame1);
    m_Label2->setObjectName(QStringLiteral("Label2"));
    m_Label2->setFont(Fonts::named(QStringLiteral("Trebuchet MS"), 8.25));
    place(m_Label2, 120, 720, 9615, 255);
    m_Label2->setBuddy(m_Text1); // it names what the search box takes

    m_model = new StudentListModel(this);
    m_lv1 = new StudentListView(this);
    m_lv1->setObjectName(QStringLiteral("lv1"));
    m_lv1->setAccessibleName(QStringLiteral("Daftar siswa"));
    m_lv1->setRootIsDecorated(false);
    m_lv1->setUniformRowHeights(true);
    m_lv1->setItemsExpandable(false);
    m_lv1->setSortingEnabled(false);
    m_lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lv1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lv1->setAllColumnsShowFocus(true);
    m_lv1->header()->setStretchLastSection(false);
    m_lv1->setModel(m_model);
    // Every filling of the list (load, class, search, refresh) resets the model.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { ReportList::selectFirstRow(m_lv1); });
    place(m_lv1, 0, 1800, 11775, 5655);
    connect(m_lv1, &QTreeView::doubleClicked, this, [this] { PushButton1_Click(); });

    struct ButtonSpec
    {
        const char *name;
        const char *caption;
        int left, width;
        void (Frmcari::*handler)();
    };
    const ButtonSpec buttons[] = {
        {"Export", "Export", 120, 1935, &Frmcari::Export_Click},
        {"PushButton1", "Ubah", 2160, 1575, &Frmcari::PushButton1_Click},
        {"PushButton2", "Hapus", 3840, 1455, &Frmcari::PushButton2_Click},
        {"Cmdtutup", "Tutup", 10080, 1335, &Frmcari::Cmdtutup_Click},
    };
    for (const ButtonSpec &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QLatin1String(b.name));
        place(button, b.left, 7560, b.width, 495);
        connect(button, &QPushButton::clicked, this, b.handler);
        if (b.handler == &Frmcari::Export_Click)
            m_Export = button;
        else if (b.handler == &Frmcari::Cmdtutup_Click)
            m_Cmdtutup = button;
    }

    // An export's progress, between the buttons, shown only while it runs (as the import shows its own).
    m_LabelProgress = new QLabel(this);
    m_LabelProgress->setObjectName(QStringLiteral("LabelProgress"));
    place(m_LabelProgress, 5400, 7560, 4575, 240);
    m_LabelProgress->hide();
    m_ProgressBar1 = new QProgressBar(this);
    m_ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_ProgressBar1->setTextVisible(false);
    place(m_ProgressBar1, 5400, 7815, 4575, 240);
    m_ProgressBar1->hide();
    m_exportProgress = new QTimer(this);
    m_exportProgress->setInterval(exportProgressMs);
    connect(m_exportProgress, &QTimer::timeout, this, [this] { showExportProgress(); });
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { waitForExport(); });
    setTabOrder(m_cmbkelas, m_Text1);
    WindowKeys::serve(this);
}

void Frmcari::Form_Load()
{
    SetSearchListColumns();
    m_model->clear();
    LoadAllStudents();

    m_cmbkelas->clear();
    m_cmbkelas->addItem(allClasses);
    const Result<QStringList> classes = ClassStore().distinctNames();
    if (classes)
        m_cmbkelas->addItems(*classes);
    m_cmbkelas->setCurrentText(allClasses);

    const QRect area = screen() ? screen()->availableGeometry() : QRect();
    if (area.isValid())
        move(area.center() - rect().center());
}

void Frmcari::SetSearchListColumns()
{
    using C = CardCaptions;
    const CardCaptions captions = CardCaptions::readOrEmpty();
    // NIS wide enough for ten digits ("2025000001") in the list's font.
    ReportList::setColumns(
        m_lv1, m_model,
        QList<StudentColumn>{StudentColumn::number(QStringLiteral("NO"), 750)} +
            ReportList::cardFieldColumns(captions.all(), 1350, 1450) +
            QList<StudentColumn>{StudentColumn::of(Student::Field::Kelas2, QStringLiteral("KELAS"), 1000)});
    m_Label2->setText(QStringLiteral(" Kata Kunci : ") + captions.caption(C::Nis) + QStringLiteral(" atau ") +
                      captions.caption(C::Nisn) + QStringLiteral(" atau ") + captions.caption(C::Nama) +
                      QStringLiteral(" atau ") + captions.caption(C::Ttl));
}

void Frmcari::LoadAllStudents()
{
    ListedStudents students;
    QVector<int> nisOrder;
    if (readRegister(&students, &nisOrder))
        m_model->appendStudents(students, nisOrder);
    updateTotal();
}

bool Frmcari::stampNow(Stamp *stamp)
{
    const std::shared_ptr<Connection> connection = BukaData::dbConnection();
    const Result<Recordset> rs = connection->openRecordset(
        QStringLiteral("select total_changes() || ',' || (select data_version from pragma_data_version) || ','"
                       " || (select schema_version from pragma_schema_version)"));
    if (!rs || rs->eof())
        return false;
    const Result<Value> changes = rs->field(0);
    if (!changes)
        return false;
    *stamp = Stamp{connection, changes->displayText()};
    return true;
}

namespace {
// Where each row id of `students` (read in row-id order) stands; false when the
// ids are not strictly ascending, or one is missing.
bool positionsOf(const StudentTable &students, const QList<qint64> &ids, QVector<int> *positions)
{
    std::vector<qint64> held(size_t(students.size()));
    for (int i = 0; i < students.size(); ++i) {
        held[size_t(i)] = students.id(i);
        if (i > 0 && held[size_t(i)] <= held[size_t(i) - 1])
            return false;
    }
    positions->clear();
    positions->reserve(ids.size());
    for (qint64 id : ids) {
        const auto at = std::lower_bound(held.begin(), held.end(), id);
        if (at == held.end() || *at != id)
            return false;
        positions->append(int(at - held.begin()));
    }
    return true;
}

// The NIS order of `students` worked out from the texts held, when that is
// sure to be the order SQLite would give: every NIS a stored text held as it
// is, compared byte by byte as SQLite's default collation does, and no two
// alike (SQLite promises no order among equal ones).
bool nisOrderHeld(const StudentTable &students, QVector<int> *order)
{
    if (!students.isVerbatim(0))
        return false;
    order->resize(students.size());
    std::iota(order->begin(), order->end(), 0);
    auto before = [&](int a, int b) { return students.utf8(a, 0).compare(students.utf8(b, 0)) < 0; };
    // Students are often stored in NIS order already.
    if (!std::is_sorted(order->begin(), order->end(), before))
        std::sort(order->begin(), order->end(), before);
    for (int i = 1; i < order->size(); ++i)
        if (!before((*order)[i - 1], (*order)[i]))
            return false;
    return true;
}
} // namespace

bool Frmcari::readRegister(ListedStudents *students, QVector<int> *nisOrder)
{
    m_register.reset();
    Stamp stamp;
    const bool stamped = stampNow(&stamp);
    Connection &db = BukaData::db();
    {
        // The students in row-id order, which the keyword search keeps, and the
        // NIS order as row ids alone: SQLite sorts those far faster than whole
        // rows. Both read in one transaction, so they agree.
        Transaction reading(db);
        const Result<ListedStudents> read = StudentListModel::read(db, studentQuery(QStringLiteral(" order by rowid")));
        // The rows are the list, and while the file is unchanged, the register
        // searches run over.
        auto listRead = [&] {
            *students = *read;
            if (stamped) {
                m_register = *read;
                m_registerByRowId.resize(m_register->size());
                std::iota(m_registerByRowId.begin(), m_registerByRowId.end(), 0);
                m_registerStamp = stamp;
            }
            return true;
        };
        if (read && nisOrderHeld(**read, nisOrder))
            return listRead();
        QList<qint64> ids;
        const Result<int> order =
            read ? db.forEachRow(QStringLiteral("select id from tblanggota order by nis"), {},
                                 [&](const RowCursor &row) {
                                     const Value id = row.value(0);
                                     ids.append(id.type() == Value::Type::Integer ? id.integer() : -1);
                                 })
                 : Result<int>::failure(QString());
        if (read && order && ids.size() == (*read)->size() && positionsOf(**read, ids, nisOrder))
            return listRead();
    }
    // A table without its row id as a column: the rows sorted whole.
    const Result<ListedStudents> read = StudentListModel::read(db, studentQuery(QStringLiteral(" order by nis")));
    if (!read)
        return false;
    *students = *read;
    nisOrder->resize((*read)->size());
    std::iota(nisOrder->begin(), nisOrder->end(), 0);
    if (!stamped)
        return true;
    // A statement without an order clause scans the table in row-id order.
    QVector<int> byRowId((*read)->size());
    std::iota(byRowId.begin(), byRowId.end(), 0);
    std::stable_sort(byRowId.begin(), byRowId.end(), [&](int a, int b) { return (*read)->id(a) < (*read)->id(b); });
    m_register = *read;
    m_registerByRowId = std::move(byRowId);
    m_registerStamp = stamp;
    return true;
}

bool Frmcari::registerIsCurrent()
{
    Stamp now;
    return m_register && stampNow(&now) && now.connection.lock() == m_registerStamp.connection.lock() &&
           now.changes == m_registerStamp.changes;
}

bool Frmcari::fill(const QString &sql, const QList<Value> &params)
{
    const Result<ListedStudents> read = StudentListModel::read(BukaData::db(), sql, params);
    if (read)
        m_model->setStudents(*read);
    else
        m_model->clear();
    updateTotal();
    return m_model->count() > 0;
}

void Frmcari::updateTotal()
{
    m_Label1->setText(QLocale().toString(m_model->count()));
}

void Frmcari::cmbkelas_Click()
{
    const QString kelas = m_cmbkelas->currentText();
    const bool found = kelas == allClasses
                           ? fill(studentQuery(QStringLiteral(" order by 1")), {})
                           : fill(studentQuery(QStringLiteral(" where kelas2 = ? order by 1")), {kelas});
    if (!found)
        MsgBox(QStringLiteral("Tidak ditemukan data untuk kelas tersebut"), MsgButtons::OKOnly, MsgIcon::Exclamation,
               maker, this);
}

void Frmcari::Text1_Change()
{
    // Searched in the students read last, which is what the statement would
    // give as long as the table has not changed since.
    const QString keyword = m_Text1->text();
    ListedStudents unused;
    QVector<int> unusedOrder;
    if (!keyword.contains(QChar(0)) && (registerIsCurrent() || readRegister(&unused, &unusedOrder)) && m_register) {
        m_model->setStudents(
            m_register, StudentListModel::matching(*m_register, m_registerByRowId, StudentStore::searchForms(keyword)));
        updateTotal();
        return;
    }
    fill(studentQuery(QStringLiteral(" where ")) + keywordCondition, keywordPatterns(keyword));
}

void Frmcari::Command1_Click()
{
    const QString kelas = m_cmbkelas->currentText();
    const QList<Value> patterns = keywordPatterns(m_Text1->text());
    const bool found = kelas == allClasses ? fill(studentQuery(QStringLiteral(" where ")) + keywordCondition, patterns)
                                           : fill(studentQuery(QStringLiteral(" where kelas2 = ?3 and (")) +
                                                      keywordCondition + QStringLiteral(") order by 1"),
                                                  patterns + QList<Value>{kelas});
    if (!found)
        MsgBox(QStringLiteral("Data yang anda cai tidak ditemukan"), MsgButtons::OKOnly, MsgIcon::Exclamation, maker,
               this);
}

void Frmcari::Text1_KeyPress()
{
    const QStringList forms = StudentStore::searchForms(m_Text1->text());
    if (!fill(studentQuery(QStringLiteral(" where nis in (?1, ?2) order by 1")), {forms.first(), forms.last()}))
        MsgBox(QStringLiteral("Data yang anda cai tidak ditemukan"), MsgButtons::OKOnly, MsgIcon::Exclamation, maker,
               this);
}

bool Frmcari::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_Text1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Text1_KeyPress();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void Frmcari::cmdbersih_Click()
{
    // Every student in NIS order: the emptied keyword does not search again, so
    // students whose searched columns are all empty stay listed.
    m_model->clear();
    LoadAllStudents();
    {
        const QSignalBlocker quiet(m_Text1);
        m_Text1->clear();
    }
    updateTotal();
}

int Frmcari::selectedRow() const
{
    const QModelIndexList rows = m_lv1->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void Frmcari::PushButton2_Click()
{
    const int row = selectedRow();
    const QString nis = row < 0 ? QString() : m_model->nisAt(row);
    if (nis.isEmpty()) {
        MsgBox(QStringLiteral("Pilih Record yang akan di hapus"), MsgButtons::OKOnly, MsgIcon::Exclamation, maker,
               this);
        return;
    }
    if (MsgBox(QStringLiteral("Apakah Anda Yakin Menghapus ") + nis, MsgButtons::YesNo, MsgIcon::None, maker, this) !=
        MsgResult::Yes)
        return;
    const StoreOutcome outcome = StudentStore().remove(nis);
    if (outcome.rows > 0) {
        // The store deletes every row of that NIS; none of them stays listed.
        const QString key = StudentStore::trimmedNis(nis);
        for (int r = m_model->count() - 1; r >= 0; --r)
            if (StudentStore::trimmedNis(m_model->nisAt(r)) == key)
                m_model->removeRowAt(r);
    }
    updateTotal();
    if (outcome.done())
        MsgBox(QStringLiteral("Telah dihapus"), MsgButtons::OKOnly, MsgIcon::Information, maker, this);
    else
        MsgBox(StudentStore::describe(outcome), MsgButtons::OKOnly, MsgIcon::Critical, maker, this);
}

void Frmcari::PushButton1_Click()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    frmAggota *form = frmAggota::instance();
    m_editedNis = m_model->nisAt(row);
    if (m_entryForm != form) {
        // Closing the form (it is destroyed then) brings the clerk back here.
        m_entryForm = form;
        connect(form, &QObject::destroyed, this, [this](QObject *gone) {
            if (gone == m_entryForm) {
                m_entryForm = nullptr;
                backFromEntryForm();
            }
        });
    }
    form->showStudent(m_model->studentAt(row));
}

void Frmcari::backFromEntryForm()
{
    const QString key = StudentStore::trimmedNis(m_editedNis);
    for (int row = 0; row < m_model->count(); ++row) {
        if (StudentStore::trimmedNis(m_model->nisAt(row)) != key)
            continue;
        const QModelIndex index = m_model->index(row, 0);
        m_lv1->setCurrentIndex(index);
        m_lv1->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_lv1->scrollTo(index);
        break;
    }
    show();
    raise();
    activateWindow();
    m_lv1->setFocus(Qt::OtherFocusReason);
}

void Frmcari::Cmdtutup_Click()
{
    if (!m_export) {
        close();
        return;
    }
    // "Batal": too late only once the workbook is taking the file's place; it then ends as it would.
    if (m_export->watch.stop()) {
        m_Cmdtutup->setEnabled(false);
        m_LabelProgress->setText(QStringLiteral("Export dibatalkan..."));
    }
}

void Frmcari::closeEvent(QCloseEvent *event)
{
    if (m_export) {
        // The export's result is told first; the window closes once it ends.
        event->ignore();
        m_closeAfterExport = true;
        showExportProgress();
        return;
    }
    QWidget::closeEvent(event);
}

void Frmcari::Export_Click()
{
    if (m_export)
        return;
    if (m_model->count() == 0) {
        MsgBox(QStringLiteral("No data to export"), MsgButtons::OKOnly, MsgIcon::Information, windowTitle(), this);
        return;
    }
    // The rows as listed now: the list may change while the save dialog is open or the workbook is written.
    StudentListModel::Snapshot rows = m_model->snapshot();
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.filter = QStringLiteral("Excel File (*.xlsx)");
    request.fileName = QStringLiteral("Export Data ") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
    QString path = Dialogs::instance().fileDialog(this, request);
    if (path.isEmpty()) {
        MsgBox(QStringLiteral("you cancelled the dialog box"), MsgButtons::OKOnly, MsgIcon::None, QString(), this);
        return;
    }
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".xlsx");

    startExport(path, std::move(rows));
}

void Frmcari::startExport(const QString &path, StudentListModel::Snapshot rows)
{
    auto job = std::make_shared<Export>();
    job->path = path;
    job->rows = rows.count() + 1;
    m_exportThread.reset(QThread::create([job, rows = std::move(rows)] {
        job->written = Workbooks::writeStrings(job->path, sheetOf(rows), exportTextColumns, true, &job->watch);
    }));
    connect(m_exportThread.get(), &QThread::finished, this, &Frmcari::exportEnded);
    m_export = job;
    setExporting(true);
    m_exportThread->start();
    if (!m_exportThread->isRunning() && !m_exportThread->isFinished()) {
        // No thread to wait for: nothing was written.
        m_exportThread.reset();
        m_export.reset();
        setExporting(false);
        MsgBox(QStringLiteral("Export gagal, file Excel tidak disimpan:\nsistem tidak dapat memulai pekerjaan "
                              "export (tidak ada thread baru)."),
               MsgButtons::OKOnly, MsgIcon::None, QString(), this);
    }
}

void Frmcari::setExporting(bool exporting)
{
    m_Export->setEnabled(!exporting);
    m_Cmdtutup->setText(exporting ? QStringLiteral("Batal") : QStringLiteral("Tutup"));
    m_Cmdtutup->setEnabled(true);
    m_ProgressBar1->setVisible(exporting);
    m_LabelProgress->setVisible(exporting);
    if (exporting) {
        // Each row counts twice: written, and read back from the workbook made.
        m_ProgressBar1->setRange(0, 2 * m_export->rows);
        m_ProgressBar1->setValue(0);
        showExportProgress();
        m_exportProgress->start();
    } else {
        m_exportProgress->stop();
    }
}

void Frmcari::showExportProgress()
{
    if (!m_export || m_export->watch.stopped())
        return;
    const int rows = m_export->rows;
    const int written = std::min(m_export->watch.written.load(std::memory_order_relaxed), rows);
    const int checked = std::min(m_export->watch.readBack.rows.load(std::memory_order_relaxed), rows);
    m_ProgressBar1->setValue(written + checked);
    // The heading row is not counted among the data.
    QString text;
    if (written < rows)
        text = QStringLiteral("Export: menulis %1 dari %2 data").arg(std::max(0, written - 1)).arg(rows - 1);
    else if (checked == 0)
        text = QStringLiteral("Export: menyusun file Excel");
    else if (checked < rows)
        text = QStringLiteral("Export: memeriksa %1 dari %2 data").arg(std::max(0, checked - 1)).arg(rows - 1);
    else
        text = QStringLiteral("Export: menyimpan file Excel");
    if (m_closeAfterExport)
        text += QStringLiteral("; jendela ditutup sesudahnya");
    m_LabelProgress->setText(text);
}

void Frmcari::exportEnded()
{
    m_exportThread->wait();
    m_exportThread.reset();
    const std::shared_ptr<Export> job = std::exchange(m_export, nullptr);
    const bool closing = std::exchange(m_closeAfterExport, false);
    setExporting(false);
    const Result<bool> written =
        job->written.value_or(Result<bool>::failure(QStringLiteral("export berhenti sebelum selesai")));
    if (job->watch.stopped()) {
        // "Batal": nothing was replaced, as the clerk asked.
    } else if (!written) {
        // The reason in Indonesian, made from the failure's code; the old workbook stays as it was.
        MsgBox(QStringLiteral("Export gagal, file Excel tidak disimpan:\n%1").arg(written.message()),
               MsgButtons::OKOnly, MsgIcon::None, QString(), this);
    } else {
        MsgBox(QStringLiteral("Export Completed"), MsgButtons::OKOnly, MsgIcon::Information, windowCaption, this);
        if (!Dialogs::instance().shellExecute(this, {QStringLiteral("open"), job->path, QString()}))
            MsgBox(QStringLiteral("File Excel sudah disimpan sebagai %1, tetapi tidak ada program untuk membukanya. "
                                  "Buka file itu dengan program lembar kerja.")
                       .arg(QDir::toNativeSeparators(job->path)),
                   MsgButtons::OKOnly, MsgIcon::Exclamation, windowCaption, this);
    }
    if (closing)
        close();
}
