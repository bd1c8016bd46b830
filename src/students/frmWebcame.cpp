/*
 * Runs the webcam window that gives frmAggota a cropped photo. instance() loads it through
 * LoadedWindow and lists the cameras; choosing one connects it, applies its saved format if a
 * settings file exists, and shows live frames in the StillArea. Capture saves the frame as
 * temp.jpg, reads it back as a still and enters crop mode, where mouse moves place a
 * selection-sized box and a click writes the crop as BMP and hands it to frmAggota::takePicture.
 * m_previewing decides whether arriving frames replace the picture, and m_cropMode decides whether
 * mouse moves and clicks crop and whether Capture runs. Closing stops the camera and forgets the
 * window, so the next instance() builds a new one.
 */
#include "students/frmWebcame.h"

#include "data/IniFile.h"
#include "data/SafeReplace.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/FormPlacement.h"
#include "platform/LoadedWindow.h"
#include "platform/SystemReason.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "students/CameraBackend.h"
#include "students/DirectShowDIB.h"
#include "students/PicSave.h"
#include "students/PictureFiles.h"
#include "students/frmAggota.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Holds the one loaded window. instance() creates it here, and both the destructor and closeEvent
// forget it.
LoadedWindow<frmWebcame> loadedWindow;

// Each status text starts with a space, and setStatus leaves that character out of the tooltip.
const QString kNoCameras = QStringLiteral(" No cameras found!");
const QString kReady = QStringLiteral(" Ready for camera selection");
const QString kViewing = QStringLiteral(" Viewing camera");
const QString kConnectFailed = QStringLiteral(" Gagal menghubungkan ke webcame!");
const QString kSnapped = QStringLiteral(" Snapped.  Viewing camera");
const QString kCaptureFailed = QStringLiteral(" Capture failed.  Error: ");
const QString kSaved = QStringLiteral(" Settings saved.  Viewing camera");
const QString kLoaded = QStringLiteral(" Settings loaded.  Viewing camera");
// The longest camera-name part a settings file name keeps. The name is cut to this length before
// it is trimmed.
constexpr int kMaxNameLength = 64;

using FormPlacement::twipsRect;

// picSource: shows the live picture, or the still with the crop box outline.
class StillArea : public QWidget
{
public:
    // Keeps a pointer to the window to pass it mouse moves and clicks. The window sets picture,
    // outline and outlineColour directly, then asks for a repaint.
    StillArea(frmWebcame *window, QWidget *parent) : QWidget(parent), m_window(window)
    {
        setObjectName(QStringLiteral("picSource"));
        setMouseTracking(true);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::Mid)); // the active-border colour
        setPalette(pal);
    }
    // Drawn unscaled at the top-left corner. fitToFrame sizes the window to the frame's height.
    QImage picture;
    QRect outline;
    QRgb outlineColour = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // A null picture leaves only the background, and a null outline draws no box.
        if (!picture.isNull())
            p.drawImage(0, 0, picture);
        if (!outline.isNull()) {
            p.setPen(QPen(QColor::fromRgb(outlineColour), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(outline);
        }
    }
    void mouseMoveEvent(QMouseEvent *e) override { m_window->picSource_MouseMove(e->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // A click counts only when the left button is released inside the area, so a press dragged
        // out before release crops nothing.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_window->picSource_Click();
    }

private:
    frmWebcame *m_window;
};

// The cast holds because m_picSource is only ever created as a StillArea in buildControls.
StillArea *still(QWidget *w)
{
    return static_cast<StillArea *>(w);
}

// Encodes the picture as BMP in memory first, so a failing encoder writes no file. The bytes then
// replace the file at path through PictureFiles. Returns the picture on success, or a null image
// with *error set.
QImage bmpSafeSave(const QImage &picture, const QString &path, QString *error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(picture)) {
        *error =
            QStringLiteral("File %1 tidak dapat ditulis: %2").arg(path, SystemReason::fromImageWriter(writer.error()));
        return QImage();
    }
    const Result<bool> written = PictureFiles::replaceWithPicture(path, bytes, "bmp", picture.size());
    if (!written) {
        *error = written.message();
        return QImage();
    }
    return picture;
}
} // namespace

frmWebcame *frmWebcame::instance()
{
    // Runs only when no window is loaded. Listing the cameras here sets the menu and status before
    // the window is first shown.
    return loadedWindow.get([] {
        auto *window = new frmWebcame();
        window->listCameras();
        return window;
    });
}

void frmWebcame::showWindow()
{
    frmWebcame *window = instance();
    window->show();
    window->raise();
    window->activateWindow();
}

frmWebcame::frmWebcame() : QMainWindow(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("frmWebcame"));
    setWindowTitle(QStringLiteral("WebCam"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(Fonts::named(QStringLiteral("Segoe UI"), 9));
    m_camera = CameraBackend::create();
    connect(m_camera.get(), &CameraBackend::frameChanged, this, [this] {
        // Frames are shown only while previewing. After Capture the still stays on screen even if
        // the backend keeps signalling.
        if (!m_previewing)
            return;
        QString ignored;
        const QImage frame = m_camera->currentFrame(&ignored);
        still(m_picSource)->picture = frame;
        // The window refits only when the frame size changes, for example when a new format turns
        // 640x480 frames into 1280x720 ones.
        if (!frame.isNull() && frame.size() != m_fittedTo)
            fitToFrame(frame.size());
        m_picSource->update();
    });
    buildControls();
    // The first size comes from twips. The window is centred once, before any frame refits it.
    setFixedSize(Twips::toPixels(9675), Twips::toPixels(5250) + menuBar()->sizeHint().height());
    FormPlacement::centreOnScreen(this);
}

frmWebcame::~frmWebcame()
{
    loadedWindow.forget(this);
}

void frmWebcame::buildControls()
{
    // Capture and the camera's own menu start hidden, and Save/Load start disabled.
    // mnuCamerasCamera_Click reveals them after a successful connect.
    m_mnuCameraS = menuBar()->addMenu(QStringLiteral("Choose a camera"));
    m_mnuCameraS->setObjectName(QStringLiteral("mnuCameraS"));
    m_mnuSnap = menuBar()->addAction(QStringLiteral("Capture"));
    m_mnuSnap->setObjectName(QStringLiteral("mnuSnap"));
    m_mnuSnap->setVisible(false);
    connect(m_mnuSnap, &QAction::triggered, this, &frmWebcame::mnuSnap_Click);
    m_mnuCamera = menuBar()->addMenu(QString());
    m_mnuCamera->setObjectName(QStringLiteral("mnuCamera"));
    m_mnuCamera->menuAction()->setVisible(false);
    QAction *properties = m_mnuCamera->addAction(QStringLiteral("Camera Properties..."));
    properties->setObjectName(QStringLiteral("mnuCameraproperties"));
    connect(properties, &QAction::triggered, this, &frmWebcame::mnuCameraproperties_Click);
    QAction *capture = m_mnuCamera->addAction(QStringLiteral("Capture Properties..."));
    capture->setObjectName(QStringLiteral("mnuCameraCapproperties"));
    connect(capture, &QAction::triggered, this, &frmWebcame::mnuCameraCapproperties_Click);
    m_mnuCamera->addSeparator()->setObjectName(QStringLiteral("mnuCameraDiv1"));
    m_mnuCameraSave = m_mnuCamera->addAction(QStringLiteral("Save current settings"));
    m_mnuCameraSave->setObjectName(QStringLiteral("mnuCameraSave"));
    m_mnuCameraSave->setEnabled(false);
    connect(m_mnuCameraSave, &QAction::triggered, this, &frmWebcame::mnuCameraSave_Click);
    m_mnuCameraLoad = m_mnuCamera->addAction(QStringLiteral("Load saved settings"));
    m_mnuCameraLoad->setObjectName(QStringLiteral("mnuCameraLoad"));
    m_mnuCameraLoad->setEnabled(false);
    connect(m_mnuCameraLoad, &QAction::triggered, this, &frmWebcame::mnuCameraLoad_Click);

    auto *client = new QWidget(this);
    setCentralWidget(client);

    m_lblStatus = new QLabel(client);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_lblStatus->setGeometry(twipsRect(0, 4920, 6045, 315));

    m_picDest = new QLabel(client);
    m_picDest->setObjectName(QStringLiteral("picDest"));
    m_picDest->setGeometry(twipsRect(3360, 0, 2595, 3075));

    auto *frame2 = new QGroupBox(QStringLiteral("Crob Selection"), client);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setGeometry(twipsRect(120, 2400, 2895, 1695));
    auto *label12 = new QLabel(QStringLiteral("Selection Width"), frame2);
    label12->setObjectName(QStringLiteral("Label12"));
    label12->move(Twips::toPixels(120), Twips::toPixels(240));
    // The selection defaults to 200 by 250. selection() reads these texts again at each use.
    m_txtSelWidth = new QLineEdit(QStringLiteral("200"), frame2);
    m_txtSelWidth->setObjectName(QStringLiteral("txtSelWidth"));
    m_txtSelWidth->setAlignment(Qt::AlignRight);
    m_txtSelWidth->setToolTip(QStringLiteral("250"));
    m_txtSelWidth->setGeometry(twipsRect(1920, 240, 675, 285));
    auto *label13 = new QLabel(QStringLiteral("Selection Height"), frame2);
    label13->setObjectName(QStringLiteral("Label13"));
    label13->move(Twips::toPixels(120), Twips::toPixels(600));
    m_txtSelHeight = new QLineEdit(QStringLiteral("250"), frame2);
    m_txtSelHeight->setObjectName(QStringLiteral("txtSelHeight"));
    m_txtSelHeight->setAlignment(Qt::AlignRight);
    m_txtSelHeight->setGeometry(twipsRect(1920, 600, 675, 285));

    m_picSource = new StillArea(this, client);
    m_picSource->setGeometry(twipsRect(0, 0, 9660, 5235));
    m_lblStatus->raise(); // the status line stays readable below the picture
    WindowKeys::serve(this);
}

// An unchanged text is skipped. An empty text keeps the previous tooltip.
void frmWebcame::setStatus(const QString &text)
{
    if (text == m_lblStatus->text())
        return;
    m_lblStatus->setText(text);
    if (!text.isEmpty())
        m_lblStatus->setToolTip(text.mid(1));
}

void frmWebcame::showFailure(const QString &text)
{
    MsgBox(text, MsgButtons::OKOnly, MsgIcon::None, QString(), this);
}

// Rebuilds the camera menu from the backend's device list. Each item carries the index it had at
// build time, and item 0 stays even when there are no devices. With none, the menu's enabled state
// is left as it was.
void frmWebcame::listCameras()
{
    m_mnuCameraS->clear();
    m_mnuCamerasCamera.clear();
    const QStringList names = m_camera->devices();
    // Item 0 is always there, empty when there is no camera.
    for (int i = 0; i < qMax<qsizetype>(1, names.size()); ++i) {
        QAction *item = m_mnuCameraS->addAction(names.value(i));
        item->setObjectName(QStringLiteral("mnuCamerasCamera_%1").arg(i));
        connect(item, &QAction::triggered, this, [this, i] { mnuCamerasCamera_Click(i); });
        m_mnuCamerasCamera.append(item);
    }
    if (names.isEmpty()) {
        setStatus(kNoCameras);
        return;
    }
    m_mnuCameraS->setEnabled(true);
    setStatus(kReady);
}

void frmWebcame::mnuCamerasCamera_Click(int index)
{
    // The index is checked against a fresh device list, so the empty item 0 or a device gone since
    // the menu was built does nothing.
    const QStringList names = m_camera->devices();
    if (index < 0 || index >= names.size())
        return;
    m_mnuCameraS->setEnabled(false);
    QString error;
    if (!m_camera->connectCamera(index, &error)) {
        setStatus(kConnectFailed);
        // Another camera may still work: the menu is offered again.
        listCameras();
        // Set again because listCameras has just replaced the status with its own.
        setStatus(kConnectFailed);
        return;
    }
    m_cameraName = names.at(index);
    m_mnuSnap->setVisible(true);
    m_mnuSnap->setEnabled(true);
    m_mnuCamera->setTitle(m_cameraName);
    m_mnuCamera->menuAction()->setVisible(true);
    // Save is offered only when the camera reports formats. Load is offered, and the saved file
    // applied, only when that camera's settings file also exists.
    const bool configurable = !m_camera->formats().isEmpty();
    m_mnuCameraSave->setEnabled(configurable);
    m_mnuCameraLoad->setEnabled(false);
    if (configurable && QFileInfo(cameraSettingsPath(m_cameraName)).isFile()) {
        m_mnuCameraLoad->setEnabled(true);
        applySettingsFile(cameraSettingsPath(m_cameraName));
    }
    StartPreview();
}

void frmWebcame::StartPreview()
{
    // m_previewing is set before start, so frames arriving from the start are shown. Any crop
    // outline is cleared, and the window fits the first frame if one is already there.
    m_previewing = true;
    m_camera->start();
    QString ignored;
    const QImage frame = m_camera->currentFrame(&ignored);
    still(m_picSource)->picture = frame;
    still(m_picSource)->outline = QRect();
    if (!frame.isNull())
        fitToFrame(frame.size());
    m_picSource->update();
    setStatus(kViewing);
}

void frmWebcame::stopPreview()
{
    // With m_previewing cleared, the frameChanged handler ignores frames, so a still shown
    // afterwards is not overwritten.
    m_previewing = false;
    m_camera->stop();
}

void frmWebcame::fitToFrame(const QSize &frame)
{
    // The window takes the frame's height; its width stays.
    m_fittedTo = frame;
    const int statusHeight = m_lblStatus->height();
    // For a frame 480 pixels high and a status line of 21, the client is 480 + 1 + 21 = 502
    // pixels. The window adds the menu bar's height.
    const int clientHeight = frame.height() + 1 + statusHeight;
    setFixedSize(width(), clientHeight + menuBar()->sizeHint().height());
}

void frmWebcame::resizeEvent(QResizeEvent *event)
{
    // The status line is pinned to the client's bottom and the picture area fills the rest. After
    // fitToFrame, the picture area is the frame's height plus one pixel.
    QMainWindow::resizeEvent(event);
    if (!centralWidget())
        return;
    const QSize client = centralWidget()->size();
    m_lblStatus->setGeometry(0, client.height() - m_lblStatus->height(), client.width(), m_lblStatus->height());
    m_picSource->setGeometry(0, 0, client.width(), client.height() - m_lblStatus->height());
}

QSize frmWebcame::selection() const
{
    // Text that is not a number gives 0, and "200.6" rounds to 201.
    return QSize(qRound(m_txtSelWidth->text().toDouble()), qRound(m_txtSelHeight->text().toDouble()));
}

void frmWebcame::mnuSnap_Click()
{
    // Does nothing in crop mode or without a live preview.
    if (m_cropMode || !m_previewing)
        return;
    QString error;
    const QImage frame = m_camera->currentFrame(&error);
    if (frame.isNull()) {
        showFailure(error);
        return;
    }
    DirectShowDIB &dib = DirectShowDIB::instance();
    // The frame goes through DirectShowDIB before it is saved. The still shown later is temp.jpg
    // read back, so the crop comes from the JPEG as stored, at quality 70.
    const QImage picture = dib.CreatePicture(DirectShowDIB::packFrame(frame));
    if (picture.isNull()) {
        // Never crop an older temp.jpg: it may be another student's picture.
        setStatus(kCaptureFailed + dib.LastDescription);
        return;
    }
    const QString snapshot = AppPaths::file(QStringLiteral("temp.jpg"));
    if (const PicSave::Error saved = PicSave::instance().SavePicture(picture, snapshot, PicSave::Jpeg, 70)) {
        showFailure(saved.description);
        return;
    }
    setStatus(kSnapped);
    // The preview stops only after the snapshot is saved, so a failed conversion or save leaves
    // the live view running.
    stopPreview();
    QImageReader reader(snapshot);
    const QImage loaded = reader.read();
    if (loaded.isNull()) {
        showFailure(SystemReason::fromImageReader(reader.error()));
        // A snapshot that cannot be read back brings the live view back instead of entering crop
        // mode.
        StartPreview();
        return;
    }
    m_still = loaded;
    still(m_picSource)->picture = m_still;
    m_picSource->update();
    crop_gambar();
}

void frmWebcame::crop_gambar()
{
    // Crop mode starts with a white outline and Capture disabled. picDest is sized to the
    // selection, at least 1x1, and stays empty until the first mouse move.
    m_cropMode = true;
    m_outlineColour = 0xFFFFFFFF;
    m_mnuSnap->setEnabled(false);
    const QSize sel = selection();
    m_picDest->resize(sel.expandedTo(QSize(1, 1)));
    m_picDest->clear();
}

// Centres a selection-sized box on the pointer, then clamps it first at 0 and then at the far
// edge. For a 200x250 box in a 640x480 area, a pointer at (630,470) gives top 345, clamped to 230,
// and left 530, clamped to 440. A box larger than the area keeps the far-edge value, which can be
// negative.
QRect frmWebcame::cropBox(const QPoint &pointer, const QSize &selection, const QSize &area)
{
    const int w = selection.width();
    const int h = selection.height();
    int top = pointer.y() - h / 2;
    if (top < 0)
        top = 0;
    if (top + h > area.height())
        top = area.height() - h;
    int left = pointer.x() - w / 2;
    if (left < 0)
        left = 0;
    if (left + w > area.width())
        left = area.width() - w;
    return QRect(left, top, w, h);
}

void frmWebcame::picSource_MouseMove(const QPoint &pos)
{
    if (!m_cropMode)
        return;
    m_box = cropBox(pos, selection(), m_picSource->size());
    // The outline alternates between white and black on each move.
    m_outlineColour = m_outlineColour == 0xFFFFFFFF ? 0xFF000000 : 0xFFFFFFFF;
    StillArea *area = still(m_picSource);
    area->outlineColour = m_outlineColour;
    // The outline lies one pixel outside the box on the left and at the top and
    // leaves one pixel of picture between box and outline on the right and bottom.
    area->outline = QRect(m_box.left() - 1, m_box.top() - 1, m_box.width() + 2, m_box.height() + 2);
    area->update();
    // picDest previews exactly the part of the still that a click would crop.
    m_picDest->setPixmap(QPixmap::fromImage(m_still.copy(m_box)));
}

void frmWebcame::picSource_Click()
{
    // A click needs crop mode and a box placed by at least one mouse move.
    if (!m_cropMode || m_box.isNull())
        return;
    // Crop mode is left before the file is written and restored if the write fails, so the clerk
    // can click again.
    m_cropMode = false;
    const QImage crop = m_still.copy(m_box);
    const QString path = AppPaths::file(QStringLiteral("test.jpg"));
    QString error;
    if (bmpSafeSave(crop, path, &error).isNull()) {
        showFailure(error);
        m_cropMode = true;
        return;
    }
    // instance() loads frmAggota if needed. The crop goes there with the path it was written to as
    // its source file.
    frmAggota::instance()->takePicture(crop, path);
    still(m_picSource)->outline = QRect();
    m_mnuSnap->setEnabled(true);
    StartPreview();
    // The window hides rather than closes, so it stays loaded with the preview running.
    hide();
}

bool frmWebcame::applySettingsFile(const QString &path)
{
    // Reads the format name from the [camera] section. Returns false when that name is not among
    // the camera's formats or setFormat fails.
    const QString wanted = IniFile::read(path, QStringLiteral("camera"), QStringLiteral("format"), QString());
    const int index = int(m_camera->formats().indexOf(wanted));
    return index >= 0 && m_camera->setFormat(index);
}

void frmWebcame::mnuCameraSave_Click()
{
    const QString path = cameraSettingsPath(m_cameraName);
    // One [camera] section holding the current format's name, the same key applySettingsFile
    // reads.
    const QByteArray text =
        QByteArrayLiteral("[camera]\nformat=") + m_camera->formats().value(m_camera->currentFormat()).toUtf8() + '\n';
    const Result<bool> written = SafeReplace::writeWhole(path, text);
    if (!written) {
        showFailure(QStringLiteral("File %1 tidak dapat ditulis: %2").arg(path, written.message()));
        return;
    }
    // Load is enabled only once a write succeeds. A failed write keeps the old status.
    m_mnuCameraLoad->setEnabled(true);
    setStatus(kSaved);
}

void frmWebcame::mnuCameraLoad_Click()
{
    // Capture is disabled and the preview stopped while the format is applied. Restarting the
    // preview refits the window to the new frame size.
    m_mnuSnap->setEnabled(false);
    stopPreview();
    applySettingsFile(cameraSettingsPath(m_cameraName));
    StartPreview();
    m_mnuSnap->setEnabled(true);
    setStatus(kLoaded);
}

void frmWebcame::mnuCameraproperties_Click()
{
    // What the camera lets the program adjust, as far as the system tells.
    QDialog dialog(this);
    // The list shows the controls the backend reports, one per line, read-only.
    dialog.setWindowTitle(m_cameraName + QStringLiteral(" Properties"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *text = new QPlainTextEdit(m_camera->controls().join(QLatin1Char('\n')), &dialog);
    text->setReadOnly(true);
    text->setTabChangesFocus(true); // Tab goes on to OK
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}

void frmWebcame::mnuCameraCapproperties_Click()
{
    // The combo lists the camera's formats with the current one chosen. Only OK applies the
    // choice; either way the preview restarts and Capture is enabled again.
    m_mnuSnap->setEnabled(false);
    stopPreview();
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Capture Properties"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *formats = new QComboBox(&dialog);
    formats->setObjectName(QStringLiteral("formats"));
    formats->addItems(m_camera->formats());
    formats->setCurrentIndex(m_camera->currentFormat());
    layout->addWidget(formats);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() == QDialog::Accepted)
        m_camera->setFormat(formats->currentIndex());
    StartPreview();
    m_mnuSnap->setEnabled(true);
}

void frmWebcame::closeEvent(QCloseEvent *event)
{
    // Stops the camera and forgets the window before the base close. The window deletes itself on
    // close, so the next instance() builds a new one.
    stopPreview();
    loadedWindow.forget(this);
    QMainWindow::closeEvent(event);
}

// Turns the camera name into a file name. Slashes, backslashes, colons, control and format
// characters become '-', leading dots go, and the result is cut to 64 characters and trimmed. An
// empty result becomes "camera", so "USB: Cam/2" gives "USB- Cam-2.cfg" in the program folder.
QString frmWebcame::cameraSettingsPath(const QString &cameraName)
{
    QString safe;
    for (const QChar c : cameraName) {
        const bool bad = c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
                         c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
        safe += bad ? QLatin1Char('-') : c;
    }
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    safe = safe.left(kMaxNameLength).trimmed();
    if (safe.isEmpty())
        safe = QStringLiteral("camera");
    const QString folder = QDir::cleanPath(AppPaths::programFolder());
    const QString path = folder + QLatin1Char('/') + safe + QStringLiteral(".cfg");
    // Whatever the name, the file lies directly in the program folder.
    Q_ASSERT(QFileInfo(path).absolutePath() == folder);
    return path;
}
