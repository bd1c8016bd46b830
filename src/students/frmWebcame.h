#pragma once

#include <QMainWindow>

#include <memory>

class CameraBackend;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QWidget;

// "WebCam": choose a camera, watch it, capture a still, move the crop box over
// the face and click: the crop becomes the entry form's photo. Modeless, one
// instance; after a crop it hides with the camera running, closing stops it.
class frmWebcame : public QMainWindow
{
    Q_OBJECT

public:
    // The loaded window, loading it (and listing the cameras) when it is not.
    static frmWebcame *instance();
    // The entry form's "Local webcame": shown modeless without owner.
    static void showWindow();

    ~frmWebcame() override;

    // The camera settings file of a camera: its name made safe for a file name
    // (separators and control characters replaced, no leading dots, at most 64
    // characters) + ".cfg", directly inside the program folder.
    static QString cameraSettingsPath(const QString &cameraName);
    // The crop box of a selection of `selection` pixels centred on `pointer` and
    // kept inside `area` (it starts left of or above it only when it is larger).
    static QRect cropBox(const QPoint &pointer, const QSize &selection, const QSize &area);

    bool cropMode() const { return m_cropMode; }
    QRgb outlineColour() const { return m_outlineColour; }
    QRect currentBox() const { return m_box; }
    CameraBackend *camera() const { return m_camera.get(); }
    QWidget *picSource() const { return m_picSource; }

    // Handlers, named as the menu items and controls they belong to.
    void mnuCamerasCamera_Click(int index);
    void mnuSnap_Click();
    void mnuCameraSave_Click();
    void mnuCameraLoad_Click();
    void mnuCameraproperties_Click();
    void mnuCameraCapproperties_Click();
    void picSource_MouseMove(const QPoint &pos);
    void picSource_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    frmWebcame();

    void buildControls();
    void listCameras();
    void setStatus(const QString &text);
    void StartPreview();
    void stopPreview();
    void crop_gambar();
    bool applySettingsFile(const QString &path);
    void fitToFrame(const QSize &frame);
    void showFailure(const QString &text);
    QSize selection() const;

    std::unique_ptr<CameraBackend> m_camera;
    QMenu *m_mnuCameraS = nullptr;
    QList<QAction *> m_mnuCamerasCamera;
    QAction *m_mnuSnap = nullptr;
    QMenu *m_mnuCamera = nullptr;
    QAction *m_mnuCameraSave = nullptr;
    QAction *m_mnuCameraLoad = nullptr;
    QWidget *m_picSource = nullptr;
    QLabel *m_picDest = nullptr;
    QLineEdit *m_txtSelWidth = nullptr;
    QLineEdit *m_txtSelHeight = nullptr;
    QLabel *m_lblStatus = nullptr;

    QString m_cameraName;
    bool m_previewing = false;
    bool m_cropMode = false;
    QRgb m_outlineColour = 0xFFFFFFFF;
    QRect m_box;
    QImage m_still;
    QSize m_fittedTo;
};
