/*
 * Drives the webcam window, frmWebcame, with FakeCamera objects built by a factory that init
 * installs on CameraBackend. The factory reads m_names and m_prepare each time it runs, so a test
 * sets both before calling open. open then fetches the window through frmWebcame::instance() and
 * keeps its camera in m_camera. StudentFixture supplies the program folder, where snapshots, crops
 * and settings files land, and records the dialogs shown. cleanup deletes any open window, removes
 * the factory and drops the fixture, so each test starts with no window and no camera.
 */
#include "ForgetfulDisk.h"
#include "LoadedWindows.h"
#include "StudentFixture.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "students/AlphaImgCtl.h"
#include "students/FakeCamera.h"
#include "students/frmWebcame.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

// The webcam window with fake cameras: the states it reports, the crop box and
// the crop handed to the entry form.
class tst_Webcam : public QObject
{
    Q_OBJECT

    std::unique_ptr<StudentFixture> m_fx;
    FakeCamera *m_camera = nullptr; // owned by the window
    // Names the next fake camera will list, one menu entry per name.
    QStringList m_names;
    // Optional hook run on each new camera before the window gets it, for example to make
    // connecting fail.
    std::function<void(FakeCamera &)> m_prepare;

    // The names must be set before instance(), because the window's camera comes from the factory,
    // which reads m_names.
    frmWebcame *open(const QStringList &names)
    {
        m_names = names;
        frmWebcame *window = frmWebcame::instance();
        m_camera = static_cast<FakeCamera *>(window->camera());
        return window;
    }

    // Looks up a menu action by its object name; the result is null if no child has that name.
    QAction *action(frmWebcame *w, const char *name) { return w->findChild<QAction *>(QLatin1String(name)); }
    QMenu *cameraMenu(frmWebcame *w) { return w->findChild<QMenu *>(QStringLiteral("mnuCameraS")); }
    // What the status line reads.
    QString status(frmWebcame *w) { return w->findChild<QLabel *>(QStringLiteral("lblStatus"))->text(); }

    // Connects the only camera and captures, leaving the window in crop mode with the still in
    // temp.jpg.
    frmWebcame *snapped()
    {
        frmWebcame *w = open({QStringLiteral("Kamera A")});
        w->mnuCamerasCamera_Click(0);
        w->mnuSnap_Click();
        return w;
    }

private slots:
    void init()
    {
        m_fx = std::make_unique<StudentFixture>();
        QVERIFY(m_fx->ok);
        // The factory captures this, so each camera it makes sees the current m_names and
        // m_prepare.
        CameraBackend::setFactory([this] {
            auto camera = std::make_unique<FakeCamera>(m_names);
            if (m_prepare)
                m_prepare(*camera);
            return camera;
        });
    }

    void cleanup()
    {
        // Checks isLoaded first, so cleanup does not go through instance() for a window the test
        // never opened.
        if (isLoaded<frmWebcame>())
            delete frmWebcame::instance();
        CameraBackend::setFactory({});
        m_prepare = {};
        m_fx.reset();
    }

    void noCameraSaysSo()
    {
        frmWebcame *w = open({});
        QCOMPARE(status(w), QStringLiteral(" No cameras found!"));
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("lblStatus"))->toolTip(), QStringLiteral("No cameras found!"));
        // With no cameras, the menu holds a single blank entry instead of none.
        QCOMPARE(cameraMenu(w)->actions().size(), 1);
        QCOMPARE(cameraMenu(w)->actions().first()->text(), QString());
        cameraMenu(w)->actions().first()->trigger(); // nothing to connect, nothing breaks
        QCOMPARE(status(w), QStringLiteral(" No cameras found!"));
        QVERIFY(!action(w, "mnuSnap")->isVisible());
        // Calling the handler directly, even though the action is hidden, must not start cropping.
        w->mnuSnap_Click();
        QVERIFY(!w->cropMode());
    }

    void camerasAreListedAndConnected()
    {
        frmWebcame *w = open({QStringLiteral("Kamera A"), QStringLiteral("Kamera B"), QStringLiteral("Kamera C")});
        QCOMPARE(status(w), QStringLiteral(" Ready for camera selection"));
        QStringList items;
        for (QAction *a : cameraMenu(w)->actions())
            items.append(a->text());
        QCOMPARE(items, (QStringList{"Kamera A", "Kamera B", "Kamera C"}));

        // Triggers the third entry, so the fake camera must record index 2 and the menu title must
        // become that camera's name.
        cameraMenu(w)->actions().at(2)->trigger();
        QCOMPARE(m_camera->connectedIndex, 2);
        QCOMPARE(status(w), QStringLiteral(" Viewing camera"));
        QVERIFY(m_camera->isRunning());
        QVERIFY(!cameraMenu(w)->isEnabled());
        QVERIFY(action(w, "mnuSnap")->isVisible());
        QCOMPARE(w->findChild<QMenu *>(QStringLiteral("mnuCamera"))->title(), QStringLiteral("Kamera C"));
        QVERIFY(action(w, "mnuCameraSave")->isEnabled());
        QVERIFY(!action(w, "mnuCameraLoad")->isEnabled()); // no settings file yet
    }

    void aFailedConnectionLeavesTheMenuUsable()
    {
        // The hook makes the first connection attempt fail. The test then clears the flag on the
        // same camera object, and the second entry connects.
        m_prepare = [](FakeCamera &c) { c.failConnect = true; };
        frmWebcame *w = open({QStringLiteral("Kamera A"), QStringLiteral("Kamera B")});
        w->mnuCamerasCamera_Click(0);
        QCOMPARE(status(w), QStringLiteral(" Gagal menghubungkan ke webcame!"));
        QVERIFY(cameraMenu(w)->isEnabled());
        QCOMPARE(cameraMenu(w)->actions().size(), 2);
        m_camera->failConnect = false;
        w->mnuCamerasCamera_Click(1);
        QCOMPARE(status(w), QStringLiteral(" Viewing camera"));
    }

    void settingsAreSavedAndLoaded()
    {
        frmWebcame *w = open({QStringLiteral("Kamera A")});
        w->mnuCamerasCamera_Click(0);
        // The settings file is the camera name plus .cfg in the fixture folder.
        const QString file = frmWebcame::cameraSettingsPath(QStringLiteral("Kamera A"));
        QCOMPARE(file, m_fx->folder.file(QStringLiteral("Kamera A.cfg")));
        m_camera->setFormat(1);
        w->mnuCameraSave_Click();
        w->mnuCameraSave_Click(); // the second save replaces the first
        QCOMPARE(status(w), QStringLiteral(" Settings saved.  Viewing camera"));
        QVERIFY(action(w, "mnuCameraLoad")->isEnabled());
        QVERIFY(QFileInfo(file).isFile());

        // Changing the format after saving proves that Load restores format 1 from the file and
        // keeps the camera running.
        m_camera->setFormat(0);
        w->mnuCameraLoad_Click();
        QCOMPARE(status(w), QStringLiteral(" Settings loaded.  Viewing camera"));
        QCOMPARE(m_camera->currentFormat(), 1);
        QVERIFY(m_camera->isRunning());

        // Connecting again (a new window) applies the file and offers Load.
        delete w;
        // open builds a new camera through the factory and points m_camera at it, so the format
        // read back comes from the file.
        frmWebcame *again = open({QStringLiteral("Kamera A")});
        again->mnuCamerasCamera_Click(0);
        QCOMPARE(m_camera->currentFormat(), 1);
        QVERIFY(action(again, "mnuCameraLoad")->isEnabled());
    }

    void settingsFilesStayInTheProgramFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        // Separators and control characters each become '-', leading dots are dropped, and an
        // empty result becomes camera. For example, "../../x" becomes "..-..-x" and then "-..-x".
        QTest::newRow("climbing out") << "../../x"
                                      << "-..-x.cfg";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "-etc-passwd.cfg";
        QTest::newRow("hidden") << "...cam"
                                << "cam.cfg";
        QTest::newRow("control characters") << "Cam\n\t1\\2"
                                            << "Cam--1-2.cfg";
        QTest::newRow("nothing left") << ".."
                                      << "camera.cfg";
        // A 300-character name is cut to 64 characters before .cfg is added.
        QTest::newRow("long") << QString(300, QLatin1Char('k')) << QString(64, QLatin1Char('k')) + ".cfg";
    }

    void settingsFilesStayInTheProgramFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        const QString path = frmWebcame::cameraSettingsPath(name);
        QCOMPARE(path, m_fx->folder.path() + QLatin1Char('/') + file);
        // The file's directory must be the fixture folder itself, whatever the name contains.
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(m_fx->folder.path()).absoluteFilePath());
    }

    void captureEntersCropMode()
    {
        frmWebcame *w = snapped();
        QCOMPARE(status(w), QStringLiteral(" Snapped.  Viewing camera"));
        QVERIFY(w->cropMode());
        QVERIFY(!m_camera->isRunning());
        QVERIFY(!action(w, "mnuSnap")->isEnabled()); // no second capture on a stopped camera
        QFile snapshot(m_fx->folder.file(QStringLiteral("temp.jpg")));
        QVERIFY(snapshot.open(QIODevice::ReadOnly));
        // FF D8 is the JPEG start marker; 640 by 480 is the size of the fake camera's frame.
        QCOMPARE(snapshot.read(2), QByteArray("\xFF\xD8"));
        QCOMPARE(QImage(snapshot.fileName()).size(), QSize(640, 480));
    }

    void aFailedCaptureNeverCropsAnOlderSnapshot()
    {
        // Another student's picture left by Paste.
        QImage other(50, 50, QImage::Format_RGB32);
        // Fills temp.jpg with a 50 by 50 magenta image and keeps its bytes, so the test can show a
        // failed capture left it untouched.
        other.fill(Qt::magenta);
        QVERIFY(other.save(m_fx->folder.file(QStringLiteral("temp.jpg"))));
        const QByteArray before = [&] {
            QFile f(m_fx->folder.file(QStringLiteral("temp.jpg")));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();

        frmWebcame *w = open({QStringLiteral("Kamera A")});
        w->mnuCamerasCamera_Click(0);
        // With no frame, capturing shows a message, and the window neither crops nor stops the
        // camera.
        m_camera->noFrame = true;
        w->mnuSnap_Click();
        QCOMPARE(m_fx->dialogs->messageTexts(), QStringList{"no frame"});
        QVERIFY(!w->cropMode());
        QVERIFY(m_camera->isRunning());

        // A frame too large for a bitmap cannot be converted.
        m_camera->noFrame = false;
        // A frame 40000 pixels wide cannot be turned into a bitmap, so capture fails with a status
        // error and no dialog.
        m_camera->frameSize = QSize(40000, 1);
        m_camera->nextFrame();
        m_fx->dialogs->clear();
        w->mnuSnap_Click();
        QCOMPARE(status(w), QStringLiteral(" Capture failed.  Error: CreateDIBSection error 0x00000057 (87)"));
        QVERIFY(m_fx->dialogs->asked.isEmpty());
        QVERIFY(!w->cropMode());
        QVERIFY(m_camera->isRunning());
        QFile after(m_fx->folder.file(QStringLiteral("temp.jpg")));
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    void cropBoxIsCentredAndKeptInside_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QRect>("box");
        const QSize area(640, 480);
        // The 200 by 250 box is centred on the pointer: 320 - 100 = 220 and 240 - 125 = 115.
        QTest::newRow("middle") << QPoint(320, 240) << QRect(220, 115, 200, 250);
        QTest::newRow("top-left corner") << QPoint(0, 0) << QRect(0, 0, 200, 250);
        // Centring gives (539, 354), which would pass the edge, so the box moves back to 640 - 200
        // = 440 and 480 - 250 = 230.
        QTest::newRow("bottom-right corner") << QPoint(639, 479) << QRect(440, 230, 200, 250);
        // 101 - 100 = 1 and 126 - 125 = 1, so the box sits one pixel in from the corner.
        QTest::newRow("odd pointer") << QPoint(101, 126) << QRect(1, 1, 200, 250);
    }

    void cropBoxIsCentredAndKeptInside()
    {
        QFETCH(QPoint, pointer);
        QFETCH(QRect, box);
        QCOMPARE(frmWebcame::cropBox(pointer, QSize(200, 250), QSize(640, 480)), box);
        QCOMPARE(box.right(), qMin(box.right(), 639));
    }

    void aSelectionLargerThanTheStillStartsOutsideIt()
    {
        // Centring at (10, 10) gives (-90, -115), and the far-edge limit gives 150 - 200 = -50 and
        // 200 - 250 = -50. The far-edge limit wins, so the box starts outside the still.
        QCOMPARE(frmWebcame::cropBox(QPoint(10, 10), QSize(200, 250), QSize(150, 200)), QRect(-50, -50, 200, 250));
    }

    void outlineAlternatesStartingBlack()
    {
        frmWebcame *w = snapped();
        QList<QRgb> colours;
        for (int i = 0; i < 4; ++i) {
            // Each move shifts the pointer one pixel and flips the outline colour, starting from
            // black.
            w->picSource_MouseMove(QPoint(300 + i, 200));
            colours.append(w->outlineColour());
        }
        QCOMPARE(colours, (QList<QRgb>{0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}));
        // After the next capture the outline starts black again.
    }

    void theClickHandsTheCropToTheEntryForm()
    {
        frmAggota *form = frmAggota::instance();
        // Values typed into the entry form beforehand must survive the crop being handed over.
        form->TextNis()->setText(QStringLiteral("1001"));
        form->field(3)->setText(QStringLiteral("Ani"));

        frmWebcame *w = snapped();
        w->show();
        w->picSource_Click(); // before any move there is no box yet
        QVERIFY(w->cropMode());
        w->picSource_MouseMove(QPoint(320, 240));
        const QRect box = w->currentBox();
        QCOMPARE(box, QRect(220, 115, 200, 250));
        // The click with a box writes the crop and hands it to the form, hides the window and
        // restarts the camera.
        w->picSource_Click();

        QVERIFY(!w->cropMode());
        QVERIFY(!w->isVisible());
        QVERIFY(m_camera->isRunning());
        QCOMPARE(status(w), QStringLiteral(" Viewing camera"));
        QFile crop(m_fx->folder.file(QStringLiteral("test.jpg")));
        QVERIFY(crop.open(QIODevice::ReadOnly));
        QCOMPARE(crop.read(2), QByteArray("BM")); // bitmap data, in spite of the name
        const QImage expected = QImage(m_fx->folder.file(QStringLiteral("temp.jpg"))).copy(box);

        QVERIFY(frmAggota::isLoaded());
        QCOMPARE(frmAggota::instance(), form);
        QVERIFY(form->isVisible());
        QCOMPARE(form->TextNis()->text(), QStringLiteral("1001"));
        QCOMPARE(form->field(3)->text(), QStringLiteral("Ani"));
        const QImage shown = form->image1()->picture();
        QCOMPARE(shown.size(), QSize(200, 250));
        // The centre pixel of the picture shown must match the same pixel of the still cut to the
        // box.
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32).pixel(100, 125),
                 expected.convertToFormat(QImage::Format_RGB32).pixel(100, 125));

        // A second click takes nothing.
        QVERIFY(crop.remove());
        // Crop mode has ended, so another click writes no file.
        w->picSource_Click();
        QVERIFY(!QFileInfo::exists(m_fx->folder.file(QStringLiteral("test.jpg"))));
    }

    // The crop written onto a disk that keeps only its first kilobyte, without an error (a
    // network share, a failing memory stick), is read back before it takes its name: the clerk
    // is told, with the file named, the window stays in crop mode, and the earlier crop stays.
    void aCropTheDiskKeepsShortIsTold()
    {
        const QString path = m_fx->folder.file(QStringLiteral("test.jpg"));
        TestFiles::write(path, "an earlier crop");
        frmWebcame *w = snapped();
        w->picSource_MouseMove(QPoint(320, 240));
        m_fx->dialogs->clear();
        {
            // The braces limit the ForgetfulDisk to the single click that writes the crop.
            ForgetfulDisk disk(m_fx->folder.path(), 1024);
            w->picSource_Click();
        }
        QCOMPARE(m_fx->dialogs->messageTexts().size(), 1);
        const QString said = m_fx->dialogs->messageTexts().first();
        // Only the start of the message is compared: the text up to the byte count, with the path
        // in native separators.
        QVERIFY2(said.startsWith(QStringLiteral("Gambar tidak dapat disimpan ke %1: gambar yang ditulis tidak utuh "
                                                "ketika dibaca kembali (file berisi 1024 byte dari ")
                                     .arg(QDir::toNativeSeparators(path))),
                 qPrintable(said));
        QVERIFY(w->cropMode());
        QCOMPARE(TestFiles::read(path), QByteArray("an earlier crop"));
    }

    void aCropOpensAClosedEntryFormWithEmptyFields()
    {
        QVERIFY(!frmAggota::isLoaded());
        frmWebcame *w = snapped();
        // At (10, 10) the box is pushed to the top-left corner and keeps its full 200 by 250 size.
        w->picSource_MouseMove(QPoint(10, 10));
        w->picSource_Click();
        // With no entry form loaded, the crop creates one whose fields are empty and which holds
        // the picture.
        QVERIFY(frmAggota::isLoaded());
        QCOMPARE(frmAggota::instance()->TextNis()->text(), QString());
        QCOMPARE(frmAggota::instance()->image1()->picture().size(), QSize(200, 250));
    }
};

ZELVANO_TEST_MAIN(tst_Webcam)
#include "tst_webcam.moc"
