// The direct printing test form: its page printed to PDF and looked at as pixels.
#include "TestMain.h"
#include "platform/ScriptedDialogs.h"
#include "students/AlphaImgCtl.h"
#include "unreferenced/frmtest.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {
constexpr int dpi = 144; // 10 twips a pixel on the rendered page

const QColor red(255, 0, 0), green(0, 160, 0), blue(0, 0, 255), yellow(255, 220, 0);

bool near(const QColor &a, const QColor &b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Four colours over the corner of Picture1's picture that picWorking takes (366 x 207
// pixels), red top left, green top right, blue bottom left, yellow bottom right.
QImage quadrants()
{
    QImage img(1030, 651, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QPainter p(&img);
    p.fillRect(0, 0, 183, 104, red);
    p.fillRect(183, 0, 183, 104, green);
    p.fillRect(0, 104, 183, 103, blue);
    p.fillRect(183, 104, 183, 103, yellow);
    return img;
}

QImage white()
{
    QImage img(1030, 651, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Ink on a white page: the bounding box of pixels that are not near white.
QRect inkBox(const QImage &page, QColor *darkest = nullptr)
{
    QRect box;
    int least = 3 * 255;
    for (int y = 0; y < page.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = line[x];
            if (qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200)
                continue;
            box |= QRect(x, y, 1, 1);
            if (qRed(c) + qGreen(c) + qBlue(c) < least && darkest) {
                least = qRed(c) + qGreen(c) + qBlue(c);
                *darkest = QColor(c);
            }
        }
    }
    return box;
}

// Pixels whose lightness is below 128. Lightness is half the largest and the smallest
// channel: below 128 when their sum is below 255; at 255 exactly QColor is asked.
int inkCount(const QImage &page)
{
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = line[x];
            const int sum = std::max({qRed(c), qGreen(c), qBlue(c)}) + std::min({qRed(c), qGreen(c), qBlue(c)});
            count += sum < 255 || (sum == 255 && QColor(c).lightness() < 128);
        }
    }
    return count;
}
} // namespace

class TestFrmtest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_pdftoppm;
    QStringList m_jobs; // one PDF per printer asked for
    ScriptedDialogs *m_dialogs = nullptr;
    std::unique_ptr<frmtest> m_form;

    QLabel *label(const char *name) const { return m_form->findChild<QLabel *>(QLatin1String(name)); }

    // The PDF printer the form gets: A4, no margins, one file per job.
    void printToPdf()
    {
        frmtest::setPrinterFactory([this] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setPageSize(QPageSize(QPageSize::A4));
            printer->setPageMargins(QMarginsF(0, 0, 0, 0));
            m_jobs.append(m_dir.filePath(QStringLiteral("job%1.pdf").arg(m_jobs.size())));
            printer->setOutputFileName(m_jobs.last());
            return printer;
        });
    }

    // The pages of a printed PDF as pictures.
    QList<QImage> pages(const QString &pdf)
    {
        const QString prefix = pdf + QStringLiteral("-page");
        QProcess proc;
        proc.start(m_pdftoppm, {QStringLiteral("-r"), QString::number(dpi), pdf, prefix});
        if (!proc.waitForFinished(-1) || proc.exitCode() != 0)
            return {};
        QList<QImage> result;
        const QFileInfo info(prefix);
        for (const QString &name :
             QDir(info.path()).entryList({info.fileName() + QStringLiteral("*.ppm")}, QDir::Files, QDir::Name))
            result.append(QImage(info.path() + QLatin1Char('/') + name).convertToFormat(QImage::Format_RGB32));
        return result;
    }

    // Clicks the print button and gives the one page printed.
    QImage clickAndRender()
    {
        const qsizetype before = m_jobs.size();
        m_form->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        if (m_jobs.size() != before + 1)
            return {};
        const QList<QImage> printed = pages(m_jobs.last());
        return printed.size() == 1 ? printed.first() : QImage();
    }

    // Picture1 shows `picture` and nothing else: its own pictures and every caption but `keep` emptied.
    void bare(const QImage &picture, const QStringList &keep = {})
    {
        m_form->findChild<PictureBox *>(QStringLiteral("Picture1"))->setPicture(picture);
        for (const char *name : {"AlphaImgCtl4", "AlphaImgCtl3"})
            m_form->findChild<AlphaImgCtl *>(QLatin1String(name))->setPicture(QImage());
        for (QLabel *l : m_form->findChildren<QLabel *>())
            if (!keep.contains(l->objectName()))
                l->setText(QString());
    }

private slots:
    void initTestCase()
    {
        m_pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (m_pdftoppm.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        m_dialogs = &ScriptedDialogs::install();
        m_jobs.clear();
        printToPdf();
        m_form = std::make_unique<frmtest>();
    }

    void cleanup()
    {
        m_form.reset();
        frmtest::setPrinterFactory(nullptr);
        Dialogs::install(nullptr);
    }

    void designedWindow()
    {
        QCOMPARE(m_form->objectName(), QStringLiteral("frmtest"));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Form1"));
        auto *picWorking = m_form->findChild<PictureBox *>(QStringLiteral("picWorking"));
        QCOMPARE(picWorking->geometry(), QRect(0, 0, 366, 207));
        QCOMPARE(frmtest::reportedPosition(label("Label3")), QPoint(1020, 240));
        QCOMPARE(frmtest::reportedPosition(label("Label2")), QPoint(64, 32));
        QVERIFY(label("Label1")->isHidden() && label("Label2")->isHidden());
        // Captions fit their labels.
        for (const char *name : {"Label3", "Label4"})
            QVERIFY2(label(name)->width() >= label(name)->sizeHint().width(), name);
    }

    // The composed picture at picWorking's place, full size, and shrunk into AlphaImgCtl1's rectangle.
    void pictureTwice()
    {
        bare(quadrants());
        const QImage page = clickAndRender();
        QVERIFY(!page.isNull());
        QVERIFY(std::abs(page.width() - 1191) <= 1 && std::abs(page.height() - 1684) <= 1); // A4 at 144 dpi

        struct Probe
        {
            QPoint at;
            QColor colour;
        };
        const Probe probes[] = {
            // full size, 0,0 5490 x 3105 twips = 549 x 310.5 pixels here
            {{200, 60}, red},
            {{400, 60}, green},
            {{200, 250}, blue},
            {{400, 250}, yellow},
            {{543, 150}, green},
            {{300, 305}, yellow}, // just inside the right and bottom edges
            {{557, 150}, Qt::white},
            {{300, 317}, Qt::white}, // just outside
            // shrunk, 240,1200 1215 x 1350 twips: quarters around 54/115 x 154/221
            {{54, 154}, red},
            {{115, 154}, green},
            {{54, 221}, blue},
            {{115, 221}, yellow},
            {{20, 180}, blue},
            {{150, 140}, red}, // around it, the full-size copy
        };
        for (const Probe &probe : probes)
            QVERIFY2(near(page.pixelColor(probe.at), probe.colour),
                     qPrintable(QStringLiteral("at %1,%2: %3")
                                    .arg(probe.at.x())
                                    .arg(probe.at.y())
                                    .arg(page.pixelColor(probe.at).name())));
        QVERIFY(near(page.pixelColor(600, 1000), Qt::white));

        // What was painted stays as picWorking's picture.
        const QImage kept = m_form->findChild<PictureBox *>(QStringLiteral("picWorking"))->picture();
        QCOMPARE(kept.size(), QSize(366, 207));
        QVERIFY(near(kept.pixelColor(10, 10), red) && near(kept.pixelColor(360, 200), yellow));
        QVERIFY(m_dialogs->asked.isEmpty());
    }

    void labelsAtTheirPoints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("twips");
        QTest::addColumn<bool>("isRed");
        QTest::newRow("Label3 in picWorking") << "Label3" << QPoint(1020, 240) << false;
        QTest::newRow("Label4 in picWorking") << "Label4" << QPoint(1380, 480) << true;
        // Hidden, and inside Picture1, whose pixels are taken as twips.
        QTest::newRow("Label2 hidden, pixels") << "Label2" << QPoint(64, 32) << true;
        QTest::newRow("Label1 hidden, pixels") << "Label1" << QPoint(80, 16) << false;
    }

    void labelsAtTheirPoints()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, twips);
        QFETCH(bool, isRed);
        const QString caption = label(name.toLatin1().constData())->text();
        bare(white(), {name});
        const QImage page = clickAndRender();
        QVERIFY(!page.isNull());
        QColor darkest;
        const QRect ink = inkBox(page, &darkest);
        // Ink begins right of the point (side bearing) and below it (the space above capitals).
        const QPoint at(twips.x() * dpi / 1440, twips.y() * dpi / 1440);
        QVERIFY2(ink.left() >= at.x() - 1 && ink.left() <= at.x() + 4, qPrintable(QString::number(ink.left())));
        QVERIFY2(ink.top() >= at.y() && ink.top() <= at.y() + 12, qPrintable(QString::number(ink.top())));
        // One line, as wide as the caption in its font.
        QImage device(1, 1, QImage::Format_RGB32);
        device.setDotsPerMeterX(int(dpi / 0.0254));
        device.setDotsPerMeterY(int(dpi / 0.0254));
        const QFontMetricsF metrics(label(name.toLatin1().constData())->font(), &device);
        const double width = metrics.horizontalAdvance(caption);
        QVERIFY2(std::abs(ink.width() - width) < width * 0.1,
                 qPrintable(QStringLiteral("%1 vs %2").arg(ink.width()).arg(width)));
        QVERIFY(ink.height() < metrics.height());
        if (isRed)
            QVERIFY2(darkest.red() > 180 && darkest.green() < 80 && darkest.blue() < 80, qPrintable(darkest.name()));
        else
            QVERIFY2(darkest.red() < 80 && darkest.green() < 80 && darkest.blue() < 80, qPrintable(darkest.name()));
    }

    // Face, size and weight go to the printer; slant and underline do not.
    void labelFont()
    {
        bare(white(), {QStringLiteral("Label3")});
        QLabel *label3 = label("Label3");
        const QFont designed = label3->font();
        const QImage plain = clickAndRender();
        QVERIFY(!plain.isNull());

        QFont font = designed;
        font.setItalic(true);
        font.setUnderline(true);
        label3->setFont(font);
        QCOMPARE(clickAndRender(), plain);

        font = designed;
        font.setPointSizeF(18);
        label3->setFont(font);
        const double ratio = double(inkBox(clickAndRender()).height()) / inkBox(plain).height();
        QVERIFY2(ratio > 1.7 && ratio < 2.3, qPrintable(QString::number(ratio)));

        font = designed;
        font.setBold(false);
        label3->setFont(font);
        QVERIFY(inkCount(clickAndRender()) < inkCount(plain) * 0.85);

        font = designed;
        font.setFamily(QStringLiteral("Times New Roman"));
        label3->setFont(font);
        QVERIFY(!clickAndRender().isNull());
        QFile pdf(m_jobs.last());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().contains("Serif"));
    }

    void oneJobPerClick()
    {
        auto *command2 = m_form->findChild<QPushButton *>(QStringLiteral("Command2"));
        command2->click();
        QVERIFY(m_jobs.isEmpty());
        QVERIFY(m_dialogs->asked.isEmpty());

        auto *command1 = m_form->findChild<QPushButton *>(QStringLiteral("Command1"));
        command1->click();
        command1->click();
        QCOMPARE(m_jobs.size(), 2);
        for (const QString &job : std::as_const(m_jobs))
            QCOMPARE(pages(job).size(), 1);
        QVERIFY(m_dialogs->asked.isEmpty());
    }

    void printerFailures()
    {
        frmtest::setPrinterFactory([] { return std::unique_ptr<QPrinter>(); });
        m_form->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        QCOMPARE(m_dialogs->messageTexts(), QStringList{QStringLiteral("Tidak ada printer yang terpasang")});

        m_dialogs->clear();
        frmtest::setPrinterFactory([this] {
            auto printer = std::make_unique<QPrinter>();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(m_dir.filePath(QStringLiteral("missing/folder/job.pdf")));
            return printer;
        });
        m_form->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        QCOMPARE(m_dialogs->messageTexts(), QStringList{QStringLiteral("Gagal mencetak ke printer")});
        QCOMPARE(m_dialogs->messages().first().icon, MsgIcon::Critical);
    }
};

ZELVANO_TEST_MAIN(TestFrmtest)
#include "tst_frmtest.moc"
