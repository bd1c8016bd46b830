#include "shell/MDIForm1.h"

#include "data/BukaData.h"
#include "data/DatabaseRestore.h"
#include "data/SafeReplace.h"
#include "data/SchemaUpgrade.h"
#include "data/Settings.h"
#include "imaging/PictureDoor.h"
#include "layout/SaveJournal.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/KeyboardState.h"
#include "platform/Maker.h"
#include "platform/OffThread.h"
#include "platform/OpenerFocus.h"
#include "platform/SystemReason.h"
#include "platform/Twips.h"
#include "ribbon/ACPRibbon.h"
#include "ribbon/ButtonPictures.h"
#include "ribbon/ImageList.h"
#include "shell/Form5.h"
#include "shell/MainCommands.h"
#include "shell/ProgramIcon.h"
#include "shell/WindowRegistry.h"
#include "shell/backup.h"
#include "students/StudentStore.h"
#include "students/frmAggota.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMutex>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace {
constexpr int kPanelWidthsTwips[5] = {3000, 2500, 1440, 1440, 1440};
constexpr int kBannerPanelWidthTwips = 8300;
constexpr qint16 kBannerLength = 140;
// The wallpaper's work off the window's thread, by key.
enum WallpaperWork { ReadWallpaper, StoreWallpaper };

// A file the start reads from the program folder (the settings, the wallpaper) that is there
// but cannot be read as a file: a pipe, a folder, a link that loops, a file the user may not
// read. What the clerk is told of it, naming it, and what the program does instead; "" when it
// reads, or when nothing is there (then the default serves, in silence, as always).
QString unreadableAtStart(const QString &what, const QString &path, const QString &instead)
{
    int error = 0;
    if (const int fd = SystemReason::openRegular(path, &error); fd >= 0)
        ::close(fd);
    if (error == 0 || error == ENOENT)
        return QString();
    return QStringLiteral("%1 %2 tidak dapat dibaca: %3.\n%4")
        .arg(what, QDir::toNativeSeparators(path), SystemReason::reasonOf(error), instead);
}
} // namespace

// Two stores of the wallpaper never run at once (each renames its file over latar.jpg, and the
// last rename would win whichever was chosen last): the newest waits for the one writing, and
// one overtaken before it began is not made.
struct MDIForm1::WallpaperStores
{
    QMutex writing;
    std::atomic<quint64> newest = 0;
};

MDIForm1::MDIForm1(const QString &commandLine, QWidget *parent) : QMainWindow(parent), m_commandLine(commandLine)
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(caption());
    setWindowIcon(programIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    // Every window the program opens from here gives the keyboard back to its opener.
    OpenerFocus::follow();

    m_ribbon = new ACPRibbon(this);
    m_ribbon->setObjectName(QStringLiteral("ACPRibbon1"));
    setMenuWidget(m_ribbon);
    connect(m_ribbon, &ACPRibbon::ButtonClick, this, &MDIForm1::ACPRibbon1_ButtonClick);

    m_imageList1 = new ImageList(this);
    m_imageList1->setObjectName(QStringLiteral("ImageList1"));
    for (const QPixmap &picture : ButtonPictures::all())
        m_imageList1->add(picture);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setBackground(palette().color(QPalette::Mid)); // the application-workspace colour until the load
    m_mdi->viewport()->installEventFilter(this);
    setCentralWidget(m_mdi);

    setupStatusBar();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(100);
    connect(m_timer1, &QTimer::timeout, this, &MDIForm1::Timer1_Timer);
    m_timer1->start();

    m_wallpaperWork = new OffThread(this);
    m_wallpaperWork->setObjectName(QStringLiteral("wallpaperWork"));
    m_wallpaperStores = std::make_shared<WallpaperStores>();

    m_timer2 = new QTimer(this); // idle until the load gives it its interval
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    connect(m_timer2, &QTimer::timeout, this, &MDIForm1::Timer2_Timer);
}

MDIForm1::~MDIForm1() = default;

void MDIForm1::setupStatusBar()
{
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    const char *texts[5] = {"Tanggal hari ini", "Waktu Sekarang", "CAPS", "NUM", ""};
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(QString::fromLatin1(texts[i]), m_statusBar);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setFixedWidth(Twips::toPixels(kPanelWidthsTwips[i]));
        m_statusBar->addWidget(panel);
        m_panels[i] = panel;
    }
    setStatusBar(m_statusBar);
}

QString MDIForm1::currentCommandLine()
{
    QStringList args = QCoreApplication::arguments().mid(1);
    for (QString &a : args)
        if (a.contains(QLatin1Char(' ')))
            a = QLatin1Char('"') + a + QLatin1Char('"');
    return args.join(QLatin1Char(' '));
}

bool MDIForm1::needsRelaunch(const QString &commandLine)
{
    return !commandLine.contains(QLatin1String("/admin"), Qt::CaseSensitive);
}

QString MDIForm1::relaunchParameters(const QString &commandLine)
{
    return commandLine + QStringLiteral("/admin");
}

MDIForm1 *MDIForm1::launch(const QString &commandLine)
{
    auto *window = new MDIForm1(commandLine);
    if (!window->MDIForm_Load()) {
        window->close(); // the relaunched copy carries on; this one ends
        return nullptr;
    }
    // Fill the screen even where no window manager maximises for us.
    if (const QScreen *screen = window->screen())
        window->setGeometry(screen->availableGeometry());
    window->showMaximized();
    // The keyboard starts on the ribbon's selected tab, framed from the first
    // showing as after a key, and the window's controls draw their focus at once.
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    window->m_ribbon->takeKeyboard();
    return window;
}

bool MDIForm1::MDIForm_Load()
{
    if (needsRelaunch(m_commandLine)) {
        // No elevation here: the shell layer starts the program again with the same rights.
        Dialogs::instance().shellExecute(this,
                                         ShellRequest{QStringLiteral("runas"), QCoreApplication::applicationFilePath(),
                                                      relaunchParameters(m_commandLine)});
        return false;
    }

    BukaData::setOpenFailureHandler(
        [](const QString &error) { MsgBox(error, MsgButtons::OKOnly, MsgIcon::None, programTitle()); });
    BukaData::setOpenNoticeHandler(
        [](const QString &notice) { MsgBox(notice, MsgButtons::OKOnly, MsgIcon::Exclamation, programTitle()); });
    // A restore killed during its copy leaves its files beside the database.
    if (const QString notice = DatabaseRestore::removeLeftovers(); !notice.isEmpty())
        MsgBox(notice, MsgButtons::OKOnly, MsgIcon::Exclamation, programTitle());
    // A backup killed before it was finished leaves its hidden folder in its destination.
    backup::removeUnfinished();
    BukaData::OpenDatabaseFile();
    // A designer Save cut short: its pictures brought to the side its tables are
    // on, before anything reads either.
    SaveJournal::finishInterruptedSave();
    // An add of students cut short: the old photos it set aside go back unless their students were stored.
    StudentStore::putBackPhotosAside(BukaData::db());
    TambahField();
    TambahField2();
    // Whatever else the schema of this build has and an older file lacks.
    SchemaUpgrade::addMissingFromSchema(BukaData::db());
    m_bannerCounter = 0;
    m_timer2->setInterval(200);
    m_timer2->start();
    m_panels[4]->setFixedWidth(Twips::toPixels(kBannerPanelWidthTwips));
    m_panels[4]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setupRibbon();
    // The settings are read where they are used, each read falling back to its default; a file
    // that cannot be read at all is said once, here.
    if (const QString trouble = unreadableAtStart(QStringLiteral("File pengaturan"), SettingsPath(),
                                                  QStringLiteral("Program memakai pengaturan cetak bawaan."));
        !trouble.isEmpty())
        MsgBox(trouble, MsgButtons::OKOnly, MsgIcon::Exclamation, programTitle(), this);
    // The window opens without waiting for its wallpaper, which is stretched over the child
    // area once read. One refused at start is said once; the window keeps its plain look.
    const QString wallpaper = AppPaths::imagesFolder() + QStringLiteral("/latar.jpg");
    if (const QString trouble = unreadableAtStart(QStringLiteral("Wallpaper"), wallpaper,
                                                  QStringLiteral("Jendela utama tampil tanpa wallpaper."));
        !trouble.isEmpty())
        MsgBox(trouble, MsgButtons::OKOnly, MsgIcon::Exclamation, programTitle(), this);
    else if (QFileInfo(wallpaper).isFile())
        readWallpaper(wallpaper, [this](const WallpaperRead &read) {
            if (read.shown)
                MDIForm_Resize();
            else
                MsgBox(read.why, MsgButtons::OKOnly, MsgIcon::Exclamation, programTitle(), this);
        });
    return true;
}

void MDIForm1::setupRibbon()
{
    m_themeNumber = 1;
    m_ribbon->setTheme(m_themeNumber);
    // Until the first resize puts the wallpaper there, the child area shows the theme.
    const QPixmap background = m_ribbon->LoadBackground();
    if (!background.isNull())
        m_mdi->setBackground(QBrush(background));
    else
        m_mdi->setBackground(m_ribbon->BackColor());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_ribbon->BackColor());
    setPalette(pal);
    m_ribbon->setImageList(m_imageList1);
    m_ribbon->setButtonCenter(true);

    m_ribbon->AddTab(QStringLiteral("1"), QStringLiteral("MAIN MENU"));
    m_ribbon->AddTab(QStringLiteral("2"), QStringLiteral("PRINT"));
    m_ribbon->AddTab(QStringLiteral("3"), QStringLiteral("SETTING"));
    m_ribbon->AddTab(QStringLiteral("5"), QStringLiteral("TOOLS"));
    m_ribbon->AddTab(QStringLiteral("4"), QStringLiteral("BANTUAN"));

    m_ribbon->AddCat(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Main Menu"), false);
    m_ribbon->AddCat(QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("Cetak"), false);
    m_ribbon->AddCat(QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("Setting"), true);
    m_ribbon->AddCat(QStringLiteral("5"), QStringLiteral("5"), QString(), true);
    m_ribbon->AddCat(QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("Bantuan"), true);

    const QString none;
    m_ribbon->AddButton(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("Import Excel"), 34, false, none);
    m_ribbon->AddButton(QStringLiteral("13"), QStringLiteral("1"), QStringLiteral("Import Photo"), 39, false, none);
    m_ribbon->AddButton(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Input Data"), 38, false, none);
    m_ribbon->AddButton(QStringLiteral("15"), QStringLiteral("1"), QStringLiteral("Data Siswa"), 37);
    m_ribbon->AddButton(QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("Back Up"), 7);
    m_ribbon->AddButton(QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("Restore"), 8);
    m_ribbon->AddButton(QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("Reset"), 6);
    m_ribbon->AddButton(QStringLiteral("17"), QStringLiteral("1"), QStringLiteral("Wallpaper"), 32, false, none);
    m_ribbon->AddButton(QStringLiteral("6"), QStringLiteral("3"), QStringLiteral("Pengaturan"), 28);
    m_ribbon->AddButton(QStringLiteral("8"), QStringLiteral("4"), QStringLiteral("About"), 31);
    m_ribbon->AddButton(QStringLiteral("18"), QStringLiteral("4"), QStringLiteral("Panduan"), 40);
    m_ribbon->AddButton(QStringLiteral("19"), QStringLiteral("4"), QStringLiteral("Aplikasi Lain"), 41);
    m_ribbon->AddButton(QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("By Kelas"), 33);
    m_ribbon->AddButton(QStringLiteral("14"), QStringLiteral("2"), QStringLiteral("Print Custome"), 33);

    m_ribbon->Refresh();
}

void MDIForm1::refreshRibbon()
{
    m_ribbon->Refresh();
}

void MDIForm1::ACPRibbon1_ButtonClick(const QString &ID, const QString &)
{
    bool isNumber = false;
    const int command = ID.trimmed().toInt(&isNumber);
    if (!isNumber)
        return;
    // An import, a restore and the reset wait for no Save of the entry form: they are refused
    // while one waits.
    if ((command == 0 || command == 4 || command == 5 || command == 13) && !MainCommands::StudentsMayChange(this))
        return;
    switch (command) {
    case 0: WindowRegistry::open(QStringLiteral("Frmimport"), this); break;
    case 1: WindowRegistry::open(QStringLiteral("frmAggota"), nullptr); break;
    case 3: WindowRegistry::open(QStringLiteral("Frmbackup"), this); break;
    case 4: WindowRegistry::open(QStringLiteral("Frmrestore"), this); break;
    case 5: MainCommands::Reset(this); break;
    case 6: WindowRegistry::open(QStringLiteral("Form12"), this); break;
    case 8: {
        Form5 about(this);
        about.exec();
        break;
    }
    case 12: WindowRegistry::open(QStringLiteral("FrmPreviewKelas"), this); break;
    case 13: WindowRegistry::open(QStringLiteral("Form4"), this); break;
    case 14: WindowRegistry::open(QStringLiteral("FrmKenaikanKelas"), this); break;
    case 15: WindowRegistry::open(QStringLiteral("Frmcari"), nullptr); break;
    case 17: MainCommands::Wallpaper(this); break;
    case 18: MainCommands::UserGuide(this); break;
    case 19: MainCommands::MakerWebPage(this); break;
    default: break;
    }
}

void MDIForm1::TambahField()
{
    SchemaUpgrade::TambahField(BukaData::db());
}

void MDIForm1::TambahField2()
{
    SchemaUpgrade::TambahField2(BukaData::db());
}

QString MDIForm1::TulisJalan(qint16 &Hitung, const QString &strKalimat, qint16 Panjang)
{
    const int length = int(strKalimat.size());
    if (Hitung == length + Panjang) {
        Hitung = 0;
        return QString();
    }
    if (Hitung > length)
        return strKalimat + QString(Hitung - length, QLatin1Char(' '));
    return strKalimat.left(qMax<int>(0, Hitung));
}

QString MDIForm1::bannerText()
{
    return QStringLiteral("Zelvano - Aplikasi Kartu Pelajar  |  %1  |  Telp. %2  |  %3")
        .arg(Maker::line(), Maker::telephone(), Maker::webAddress());
}

QString MDIForm1::clockDateText(const QDate &date)
{
    return QStringLiteral("Tanggal:") + QStringLiteral(" %1 %2 %3 ")
                                            .arg(date.day(), 2, 10, QLatin1Char('0'))
                                            .arg(QLocale().monthName(date.month(), QLocale::LongFormat))
                                            .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString MDIForm1::clockTimeText(const QTime &time)
{
    int hour = time.hour() % 12;
    if (hour == 0)
        hour = 12;
    return QStringLiteral(" %1:%2:%3 %4 ")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("Am") : QStringLiteral("Pm"));
}

void MDIForm1::Timer1_Timer()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_panels[0]->setText(clockDateText(now.date()));
    m_panels[1]->setText(clockTimeText(now.time()));
    // The lock panels always read CAPS and NUM; they are greyed while the light is off.
    m_panels[2]->setEnabled(KeyboardState::capsLock().value_or(true));
    m_panels[3]->setEnabled(KeyboardState::numLock().value_or(true));
}

void MDIForm1::Timer2_Timer()
{
    ++m_bannerCounter;
    m_panels[4]->setText(TulisJalan(m_bannerCounter, bannerText(), kBannerLength));
}

void MDIForm1::readWallpaper(const QString &path, std::function<void(const WallpaperRead &read)> then)
{
    using imaging::PictureDoor;
    m_wallpaperWork->start<PictureDoor::Opened>(
        ReadWallpaper, [path] { return PictureDoor::read(imaging::Door::Wallpaper, path); },
        [this, then = std::move(then)](const PictureDoor::Opened &opened) {
            WallpaperRead read;
            QPixmap picture = opened ? QPixmap::fromImage(opened.picture) : QPixmap();
            if (picture.isNull()) {
                read.why = opened.text;
            } else {
                m_picture3 = std::move(picture);
                read.shown = true;
                read.bytes = opened.bytes;
            }
            then(read);
        });
}

void MDIForm1::storeWallpaper(const QByteArray &bytes, std::function<void(const Result<bool> &written)> then)
{
    const std::shared_ptr<WallpaperStores> stores = m_wallpaperStores;
    const quint64 store = ++stores->newest;
    const QString target = AppPaths::imagesFolder() + QStringLiteral("/latar.jpg");
    m_wallpaperWork->start<Result<bool>>(
        StoreWallpaper,
        [stores, store, target, bytes]() -> Result<bool> {
            const QMutexLocker one(&stores->writing);
            if (store != stores->newest)
                return false; // overtaken: its outcome is dropped
            QDir().mkpath(QFileInfo(target).absolutePath());
            return SafeReplace::writeWhole(target, bytes);
        },
        std::move(then));
}

void MDIForm1::stretchWallpaper()
{
    const QSize size = m_mdi->viewport()->size();
    if (size.isEmpty())
        return;
    const QColor plain = palette().color(QPalette::Shadow); // the fill when there is no wallpaper
    // Every activation comes here: one that finds the child area showing what a stretch
    // would make again (same size, wallpaper and fill) leaves it, for a smooth stretch of a
    // large picture is dear.
    if (!m_picture2.isNull() && m_picture2.size() == size && m_stretchedFrom == m_picture3.cacheKey() &&
        m_stretchedFill == plain && m_mdi->background().texture().cacheKey() == m_picture2.cacheKey())
        return;
    QPixmap stretched(size);
    stretched.fill(plain);
    if (!m_picture3.isNull()) {
        QPainter p(&stretched);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(stretched.rect(), m_picture3);
    }
    m_picture2 = stretched;
    m_stretchedFrom = m_picture3.cacheKey();
    m_stretchedFill = plain;
    m_mdi->setBackground(QBrush(m_picture2));
    m_mdi->viewport()->update();
}

void MDIForm1::MDIForm_Resize()
{
    if (m_themeNumber != 0)
        stretchWallpaper();
}

void MDIForm1::MDIForm_Activate()
{
    if (m_themeNumber != 0)
        stretchWallpaper();
}

void MDIForm1::MDIForm_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    BukaData::closeDatabase();
    QCoreApplication::quit();
}

bool MDIForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mdi->viewport() && event->type() == QEvent::Resize)
        MDIForm_Resize();
    return QMainWindow::eventFilter(watched, event);
}

void MDIForm1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        MDIForm_Activate();
    QMainWindow::changeEvent(event);
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program and closes the entry form with it. A Simpan the
    // form still waits to store (its picture being read) is stored first, and the program ends
    // after it; meanwhile the clerk is told what it waits for. When it stores nothing (the
    // picture unreadable, or the wait given up), the program stays.
    if (frmAggota::isLoaded() && !frmAggota::saveWaitingFor().isEmpty()) {
        event->ignore();
        frmAggota *entry = frmAggota::instance();
        if (!m_closeAfterSave) {
            m_closeAfterSave = true;
            connect(
                entry, &frmAggota::waitingSaveDone, this,
                [this](bool stored) {
                    m_closeAfterSave = false;
                    if (stored)
                        close();
                },
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        }
        entry->tellWhatClosingWaitsFor(this, QStringLiteral("Program ditutup setelah data tersimpan."));
        frmAggota::showForm();
        return;
    }
    if (frmAggota::isLoaded())
        frmAggota::instance()->close();
    MDIForm_Unload();
    event->accept();
}
