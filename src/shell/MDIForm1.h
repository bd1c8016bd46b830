#pragma once

#include "data/Value.h"
#include "platform/Version.h"

#include <QColor>
#include <QMainWindow>
#include <QPixmap>

#include <functional>
#include <memory>

class ACPRibbon;
class ImageList;
class OffThread;
class QLabel;
class QMdiArea;
class QStatusBar;
class QTimer;

// The main window: opens the database and upgrades it, shows the ribbon, the
// wallpaper behind the child area, the clock and the scrolling banner, and ends
// the program when it closes.
class MDIForm1 : public QMainWindow
{
    Q_OBJECT

public:
    static QString caption()
    {
        return QStringLiteral("Zelvano V.") + Version::number() + QStringLiteral("  Build08082024");
    }

    // commandLine: the program's arguments as one text, as the relaunch rule reads it.
    explicit MDIForm1(const QString &commandLine, QWidget *parent = nullptr);
    ~MDIForm1() override;

    // Runs the load. False when this copy has asked for its relaunch and must end.
    bool MDIForm_Load();

    // Makes the main window, runs its load, and shows it (or ends the program when relaunching).
    static MDIForm1 *launch(const QString &commandLine);
    // The program's arguments as one text ("" when there are none).
    static QString currentCommandLine();

    // The relaunch rule: without "/admin" (exact, case-sensitive, anywhere) the program
    // starts itself again with the command line followed directly by "/admin".
    static bool needsRelaunch(const QString &commandLine);
    static QString relaunchParameters(const QString &commandLine);

    // The banner text for one tick; may reset Hitung to 0.
    static QString TulisJalan(qint16 &Hitung, const QString &strKalimat, qint16 Panjang);
    static QString bannerText();

    static QString clockDateText(const QDate &date);
    static QString clockTimeText(const QTime &time);

    void TambahField();
    void TambahField2();

    // The ribbon's ButtonClick: runs the command of the numeric ID; other IDs do nothing.
    void ACPRibbon1_ButtonClick(const QString &ID, const QString &Caption);
    void refreshRibbon();

    void Timer1_Timer(); // clock
    void Timer2_Timer(); // banner

    ACPRibbon *ribbon() const { return m_ribbon; }
    int themeNumber() const { return m_themeNumber; }
    QMdiArea *mdiArea() const { return m_mdi; }
    const QPixmap &picture3() const { return m_picture3; }
    const QPixmap &picture2() const { return m_picture2; }
    qint16 bannerCounter() const { return m_bannerCounter; }

    // What reading a wallpaper file gave: Picture3 took it (`bytes` are those shown), or a
    // file that is missing, no picture or refused by the picture check left Picture3 as it
    // was, `why` saying why in the user's words.
    struct WallpaperRead
    {
        bool shown = false;
        QString why;
        QByteArray bytes;
    };
    // Reads the wallpaper file off the window's thread (a large picture takes long to decode;
    // the window answers meanwhile, the busy cursor showing); once it is read Picture3 takes
    // it, and `then` runs on the window's thread. A read started while another is under way
    // drops the older one; nothing comes after the window is gone.
    void readWallpaper(const QString &path, std::function<void(const WallpaperRead &read)> then);
    // Replaces images/latar.jpg by `bytes` in one step, off the window's thread (the file is
    // flushed to the disk); `then` gets the outcome on the window's thread. Stores run one
    // after another and the file ends as the newest: an older store still under way when a
    // newer one starts gives no outcome, and one not yet begun is not made.
    void storeWallpaper(const QByteArray &bytes, std::function<void(const Result<bool> &written)> then);
    // Stretches Picture3 over the child area and makes it the area's background.
    void stretchWallpaper();

    // The window's own events: a resize of the child area and each activation
    // stretch the wallpaper again; unload drops the connection and ends the program.
    void MDIForm_Resize();
    void MDIForm_Activate();
    void MDIForm_Unload();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setupStatusBar();
    void setupRibbon();

    QString m_commandLine;
    ACPRibbon *m_ribbon = nullptr;
    ImageList *m_imageList1 = nullptr;
    QMdiArea *m_mdi = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_panels[5] = {};
    QTimer *m_timer1 = nullptr;
    QTimer *m_timer2 = nullptr;
    OffThread *m_wallpaperWork = nullptr; // reading and storing the wallpaper
    // Stores of the wallpaper made one after another, the newest last (shared with the workers).
    struct WallpaperStores;
    std::shared_ptr<WallpaperStores> m_wallpaperStores;
    QPixmap m_picture3;
    QPixmap m_picture2;
    qint64 m_stretchedFrom = 0; // the wallpaper m_picture2 was stretched from (its cache key)
    QColor m_stretchedFill;     // and the fill under it
    qint16 m_bannerCounter = 0;
    int m_themeNumber = 0;
    bool m_unloaded = false;
    bool m_closeAfterSave = false; // the close waits for the entry form's Simpan
};
