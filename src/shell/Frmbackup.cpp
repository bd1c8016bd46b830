/*
 * Runs the Back Up dialog as a timer-driven state machine. Once a destination is chosen, each 25
 * ms tick stops the timer and runs one pass that writes the database and the photo and image
 * folders into an unfinished backup there. It then moves the bar on by 10 and restarts the timer.
 * The pass that fills the bar calls finishWriting to give the backup its dated name, shows the
 * completion message and accepts. m_inPass and m_finished keep ticks from overlapping, m_writingTo
 * holds the unfinished destination between passes, and every failure goes through stopOnFailure.
 */
#include "shell/Frmbackup.h"

#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/FormPlacement.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "shell/BackupArt.h"
#include "shell/BackupFormParts.h"
#include "shell/backup.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace {
using FormPlacement::twipsRect;

// The date source set by setToday lives in a function-local static shared by every dialog; an
// empty function means the system date.
std::function<QDate()> &todayProvider()
{
    static std::function<QDate()> today;
    return today;
}

QDate today()
{
    return todayProvider() ? todayProvider()() : QDate::currentDate();
}

QPushButton *backupButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    QPushButton *b = FormPlacement::button(parent, name, caption, geometry);
    b->setFont(Fonts::named(QStringLiteral("Tahoma"), 8.25, false));
    return b;
}

// Each pass adds this to both the bar and the percentage, so ten successful passes reach exactly
// 100.
constexpr int kPassStep = 10;
} // namespace

Frmbackup::Frmbackup(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Frmbackup"));
    setWindowTitle(QStringLiteral("Back Up"));
    setFixedSize(Twips::toPixels(7695), Twips::toPixels(2910));
    buildControls();

    // Load: the source is the program's database file.
    m_sourcePath = AppPaths::databasePath();

    m_Timer1 = new QTimer(this);
    m_Timer1->setObjectName(QStringLiteral("Timer1"));
    // Ticks arrive every 25 ms but do nothing while the destination field is empty, since
    // Timer1_Timer returns early.
    m_Timer1->setInterval(25);
    connect(m_Timer1, &QTimer::timeout, this, &Frmbackup::Timer1_Timer);
    m_Timer1->start();
}

Frmbackup::~Frmbackup()
{
    // Whatever passes were written are finished when the dialog is destroyed; a failure here is
    // dropped, and finishWriting has already discarded the unfinished folder.
    finishWriting();
}

void Frmbackup::setToday(std::function<QDate()> provider)
{
    todayProvider() = std::move(provider);
}

void Frmbackup::buildControls()
{
    BackupFormParts::heading(this, "Image2", twipsRect(0, 0, 7695, 975), QStringLiteral("Backup Database"), 600);

    auto *image1 = new QLabel(this);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setGeometry(twipsRect(120, 1080, 1440, 1440));
    image1->setFrameStyle(QFrame::Box | QFrame::Plain);
    image1->setScaledContents(true);
    image1->setPixmap(BackupArt::drum(96, false));

    auto *label1 = new QLabel(QStringLiteral("Backup Destination"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setFont(Fonts::named(QStringLiteral("Tahoma"), 8.25, true));
    label1->setGeometry(twipsRect(1800, 1320, 2055, 255));

    m_txtDestination = new QLineEdit(this);
    m_txtDestination->setObjectName(QStringLiteral("txtDestination"));
    m_txtDestination->setReadOnly(true);
    m_txtDestination->setFont(Fonts::named(QStringLiteral("Tahoma"), 8.25, false));
    m_txtDestination->setGeometry(twipsRect(1800, 1560, 4695, 405));
    m_txtDestination->setAccessibleName(label1->text());

    m_cmdbrowse = backupButton(this, "cmdbrowse", QStringLiteral("Open"), twipsRect(6600, 1560, 855, 375));
    connect(m_cmdbrowse, &QPushButton::clicked, this, &Frmbackup::cmdbrowse_Click);

    QPalette darkBlue = palette();
    darkBlue.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80)); // &H00800000&
    m_lblInform = new QLabel(QStringLiteral("Creating backup......."), this);
    m_lblInform->setObjectName(QStringLiteral("lblInform"));
    m_lblInform->setFont(Fonts::named(QStringLiteral("Tahoma"), 8.25, true));
    m_lblInform->setPalette(darkBlue);
    m_lblInform->setGeometry(twipsRect(1920, 2040, 1935, 225));
    m_lblInform->hide();

    m_lblCount = new QLabel(QStringLiteral("(0%)..."), this);
    m_lblCount->setObjectName(QStringLiteral("lblCount"));
    m_lblCount->setFont(Fonts::named(QStringLiteral("Tahoma"), 8.25, true));
    m_lblCount->setPalette(darkBlue);
    m_lblCount->setGeometry(twipsRect(4320, 2040, 975, 255));
    m_lblCount->hide();

    m_progStat = new QProgressBar(this);
    m_progStat->setObjectName(QStringLiteral("progStat"));
    m_progStat->setRange(0, 100);
    m_progStat->setValue(0);
    m_progStat->setTextVisible(false);
    m_progStat->setGeometry(twipsRect(1800, 2280, 4635, 180));
    m_progStat->hide();

    m_Command1 = backupButton(this, "Command1", QStringLiteral("Tutup"), twipsRect(6600, 2160, 855, 375));
    connect(m_Command1, &QPushButton::clicked, this, &Frmbackup::Command1_Click);
    WindowKeys::serve(this);
}

void Frmbackup::showEvent(QShowEvent *event)
{
    // std::exchange sets m_centred and returns its old value, so the dialog is centred only on its
    // first show.
    if (!std::exchange(m_centred, true))
        FormPlacement::centreOnScreen(this);
    QDialog::showEvent(event);
}

void Frmbackup::cmdbrowse_Click()
{
    const QString folder = backup::BrowseBackupFolder(this, QStringLiteral("Select backup path"));
    // An empty result leaves the destination unchanged; a new folder takes effect on the next
    // tick.
    if (!folder.isEmpty())
        m_txtDestination->setText(folder);
}

void Frmbackup::Command1_Click()
{
    // Stopping the timer first keeps a tick from starting a pass while the dialog closes; reject
    // can still finish the passes already written.
    m_Timer1->stop();
    reject();
}

void Frmbackup::Timer1_Timer()
{
    // A tick that arrives while a pass or the closing message is still running starts nothing.
    if (m_inPass || m_finished)
        return;
    // Example: "D:/bak" becomes "D:/bak/" and the field is updated, so the comparison with
    // m_writingTo sees the same string on every tick.
    QString destination = m_txtDestination->text();
    if (destination.isEmpty())
        return;
    if (!destination.endsWith(QLatin1Char('/'))) {
        destination += QLatin1Char('/');
        m_txtDestination->setText(destination);
    }

    // The flag is set and the timer stopped before any slow work, because a message box inside
    // this tick runs an event loop that can deliver queued ticks.
    m_inPass = true;
    m_Timer1->stop();
    // The date is fixed at the first pass and cleared only by stopOnFailure.
    if (!m_folderDate.isValid())
        m_folderDate = today();

    // Another destination chosen between passes: what the passes wrote is whole and
    // takes its name there; the remaining passes go to the new one.
    if (!m_writingTo.isEmpty() && m_writingTo != destination) {
        // On failure, finishWriting has already discarded the old destination's backup and cleared
        // m_writingTo.
        if (const auto failed = finishWriting()) {
            m_inPass = false;
            stopOnFailure(*failed);
            return;
        }
    }
    // Called only when no backup is under way, so the passes written for the current destination
    // are never handed to it.
    if (m_writingTo.isEmpty())
        backup::removeUnfinished(destination); // what a killed backup left
    m_writingTo = destination;
    if (const auto failed = runPass()) {
        // A failed pass discards the unfinished backup and forgets the destination, so the next
        // tick starts a fresh backup.
        backup::discard(m_writingTo, m_folderDate);
        m_writingTo.clear();
        m_inPass = false;
        stopOnFailure(*failed);
        return;
    }

    m_lblInform->show();
    m_lblCount->show();
    m_progStat->show();
    // qMin caps the bar; stepping 10 from 0, it lands exactly on 100 after the tenth pass, which
    // the equality test below relies on.
    m_progStat->setValue(qMin(m_progStat->maximum(), m_progStat->value() + kPassStep));
    AdvanceBackupLabel();

    if (m_progStat->value() == m_progStat->maximum()) {
        // m_finished is set only after the rename succeeds, and before the message box, so ticks
        // delivered during it start nothing.
        if (const auto failed = finishWriting()) {
            m_inPass = false;
            stopOnFailure(*failed);
            return;
        }
        m_finished = true;
        MsgBox(QStringLiteral("Backup database complete"), MsgButtons::OKOnly, MsgIcon::Information,
               QStringLiteral("Backup"), this);
        m_inPass = false;
        accept();
        return;
    }
    m_inPass = false;
    m_Timer1->start();
}

std::optional<backup::Failure> Frmbackup::runPass()
{
    // Everything goes into the unfinished folder; it takes the dated name once the passes are done.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor covers only the database copy; the folder copy runs after the cursor is
    // restored, and only if the database copy succeeded.
    std::optional<backup::Failure> failed = backup::writeDatabase(m_sourcePath, m_writingTo, m_folderDate);
    QGuiApplication::restoreOverrideCursor();
    if (!failed)
        failed = backup::writeFolders(AppPaths::photosFolder(), AppPaths::imagesFolder(), m_writingTo, m_folderDate);
    return failed;
}

std::optional<backup::Failure> Frmbackup::finishWriting()
{
    // Clearing m_writingTo first means a second call, such as from the destructor after
    // completion, finds nothing and does nothing.
    const QString destination = std::exchange(m_writingTo, QString());
    if (destination.isEmpty())
        return std::nullopt;
    std::optional<backup::Failure> failed = backup::finish(destination, m_folderDate);
    // A failed finish discards the unfinished folder, so nothing partial keeps a backup's name.
    if (failed)
        backup::discard(destination, m_folderDate);
    return failed;
}

void Frmbackup::reject()
{
    // Closed between passes: the passes done have written a whole backup, which keeps them.
    if (!m_inPass && !m_writingTo.isEmpty()) {
        // stopOnFailure restarts the timer, so it is stopped again here because the dialog is
        // closing.
        if (const auto failed = finishWriting()) {
            stopOnFailure(*failed);
            m_Timer1->stop();
        }
    }
    QDialog::reject();
}

void Frmbackup::AdvanceBackupLabel()
{
    // The percentage follows the bar, so it reads (100%)... when the backup is complete.
    if (m_percentage < 100)
        m_percentage = qint16(qMin(100, m_percentage + kPassStep));
    m_lblCount->setText(QStringLiteral("(%1%)...").arg(m_percentage));
}

void Frmbackup::stopOnFailure(const backup::Failure &failure)
{
    // Nothing is reported as done: the progress goes back to the start and the
    // passes wait for a destination to be chosen again.
    m_progStat->setValue(0);
    m_percentage = 0;
    m_lblCount->setText(QStringLiteral("(0%)..."));
    m_lblInform->hide();
    m_lblCount->hide();
    m_progStat->hide();
    // Clearing the date lets the next backup take a new one, and clearing the field keeps ticks
    // idle until a folder is chosen again.
    m_folderDate = QDate();
    m_txtDestination->clear();
    MsgBox(backup::failureMessage(failure), MsgButtons::OKOnly, MsgIcon::Critical, QStringLiteral("Backup"), this);
    // The restarted timer waits for the next destination, which then starts a fresh backup because
    // m_writingTo is empty.
    m_Timer1->start();
}
