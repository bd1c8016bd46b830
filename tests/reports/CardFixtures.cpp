#include "CardFixtures.h"

#include "ReportFixtures.h"
#include "TestFolder.h"

#include "data/BukaData.h"
#include "data/Files.h"
#include "data/Settings.h"
#include "reports/CardPhotos.h"
#include "reports/CardSideReport.h"
#include "reports/engine/Document.h"
#include "reports/engine/Image.h"
#include "students/DaftarMhs.h"
#include "students/mahasiswa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QScopeGuard>
#include <QTest>

namespace cardfixtures {

std::shared_ptr<mahasiswa> sampleStudent(const QString &nis, const QString &nama)
{
    auto s = std::make_shared<mahasiswa>();
    s->setNis(nis);
    // Works on a copy, so the caller's NIS is untouched. For example, "12/345" gives the nisn
    // "0012345".
    s->setNisn(QStringLiteral("00") + QString(nis).remove(QLatin1Char('/')));
    s->setNama(nama);
    s->setTtl(QStringLiteral("Bandung, 12 Maret 2008"));
    s->setAgama(QStringLiteral("Islam"));
    s->setKelamin(QStringLiteral("Perempuan"));
    s->setAlamat(QStringLiteral("Jl. Merdeka No. 5"));
    s->setKelas(QStringLiteral("X IPA 1"));
    s->setData1(QStringLiteral("O"));
    return s;
}

QStringList everyLength(const QString &pattern)
{
    QStringList values;
    // `left` returns the whole string once n passes its length. So for "abc" the list is "a",
    // "ab", "abc", then "abc" seventeen more times.
    for (int n = 1; n <= 20; ++n)
        values << pattern.left(n);
    return values;
}

std::shared_ptr<DaftarMhs> listOf(const QList<std::shared_ptr<mahasiswa>> &students)
{
    auto list = std::make_shared<DaftarMhs>();
    // Keys are 1-based positions as strings, "1" to "n", in the order given.
    for (int i = 0; i < students.size(); ++i)
        list->Add(QString::number(i + 1), students[i]);
    return list;
}

QImage photoLike(QSize size, int seed)
{
    // The hue steps by 70 degrees per seed modulo 360 (seed 1 gives 70, seed 6 gives 60), so
    // nearby seeds give different-looking photos.
    QImage image = fixtures::gradient(size, QColor::fromHsv(seed * 70 % 360, 120, 230), QColor(30, 40, 90));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 185, 150));
    p.drawEllipse(QRectF(size.width() * 0.3, size.height() * 0.2, size.width() * 0.4, size.height() * 0.4));
    // The pen is one two-hundredth of the width, at least 1 pixel; a 400-pixel-wide image gets a
    // 2-pixel pen.
    p.setPen(QPen(Qt::black, std::max(1, size.width() / 200)));
    // Seven lines, each from the left edge at height i/8 to the right edge at (8-i)/8, so they all
    // cross the middle.
    for (int i = 1; i < 8; ++i)
        p.drawLine(QPointF(0, size.height() * i / 8.0), QPointF(size.width(), size.height() * (8 - i) / 8.0));
    return image;
}

bool prepareFolder(TestFolder &folder)
{
    // Short-circuits: the database file is not opened if creation fails, and the settings are
    // written only when both steps succeed.
    if (!folder.createDatabase() || !BukaData::OpenDatabaseFile())
        return false;
    WriteSetting("Form12", "cmbkertas", "A4 HVS");
    WriteSetting("Form12", "textleft", "1.2");
    WriteSetting("Form12", "textright", "0");
    return true;
}

void openFolder(std::unique_ptr<TestFolder> &folder)
{
    folder = std::make_unique<TestFolder>();
    // On failure QVERIFY records the failure and returns from this function, leaving the folder
    // created but not prepared.
    QVERIFY(prepareFolder(*folder));
}

void closeFolder(std::unique_ptr<TestFolder> &folder)
{
    // The database is closed before the folder is destroyed, so its files are not still open when
    // the folder goes away.
    BukaData::closeDatabase();
    folder.reset();
}

CardReportTest::~CardReportTest() = default;

void CardReportTest::init()
{
    openFolder(m_folder);
}

void CardReportTest::cleanup()
{
    closeFolder(m_folder);
}

void savePicture(const QString &path, QColor colour, QSize size, const char *format)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, format));
}

QImage printedPhoto(const QByteArray &bytes, QSizeF frameTwips, int fit)
{
    const QString nis = QStringLiteral("foto-cetak");
    const QString path = photoFilePath(nis);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed open or a short write returns a null image before any photo lookup.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QImage();
    file.close();
    // Deletes the photo file when the function returns, after `take` has read it.
    const auto removed = qScopeGuard([&path] { QFile::remove(path); });
    reports::CardPhotos photos(frameTwips, fit, QString(), 0);
    const reports::CardPhotos::Photo photo = photos.take(1, nis);
    // Returns a null image unless the picture came from the student's own file, so a fallback
    // picture counts as not printed.
    return photo.source == reports::CardPhotos::Photo::Own ? photo.picture : QImage();
}

bool near(QColor a, QColor b, int tolerance)
{
    // The comparison is strict, so a tolerance of 10 allows differences up to 9 per channel; alpha
    // is not compared.
    return qAbs(a.red() - b.red()) < tolerance && qAbs(a.green() - b.green()) < tolerance &&
           qAbs(a.blue() - b.blue()) < tolerance;
}

QRectF geometry(const reports::Control &c)
{
    return QRectF(c.left(), c.top(), c.width(), c.height());
}

void paperModeColumns()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("spasi");
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("paperSize");
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QList<float>>("marginsTBLR");
    QTest::addColumn<float>("printWidth");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QSizeF>("front");
    QTest::addColumn<float>("detailHeight");
}

void checkPaperMode(const reports::CardSideReport &report)
{
    const reports::PageSettings &p = report.pageSettings();
    QTEST(p.paperSize(), "paperSize");
    QFETCH(QSizeF, page);
    QCOMPARE(p.pageWidth(), float(page.width()));
    // Height is compared within 0.01 and printed on failure, while width must match exactly.
    QVERIFY2(qAbs(p.pageHeight() - page.height()) < 0.01, qPrintable(QString::number(p.pageHeight())));
    QFETCH(QList<float>, marginsTBLR);
    QCOMPARE(QList<float>({p.topMargin(), p.bottomMargin(), p.leftMargin(), p.rightMargin()}), marginsTBLR);
    QFETCH(float, printWidth);
    QVERIFY(qAbs(report.printWidth() - printWidth) < 0.01);
    QTEST(report.detail().columnCount(), "columns");
    QFETCH(QSizeF, front);
    QCOMPARE(geometry(report.detail().image("front")), QRectF(QPointF(0, 0), front));
    QFETCH(float, detailHeight);
    QVERIFY(qAbs(report.detail().height() - detailHeight) < 0.01);
}

void checkOrientationAtReportEnd(const reports::CardSideReport &anyPaper, const reports::CardSideReport &idCard)
{
    // Page settings and printer must both report the same orientation for each report.
    QCOMPARE(anyPaper.pageSettings().orientation(), 2);
    QCOMPARE(anyPaper.printer().orientation(), 2);
    // The page printed is the page laid out: 4870 x 3060 twips, wide side first, never turned.
    QCOMPARE(anyPaper.document()->pageSizeTwips(), QSizeF(4870, 3060));
    QCOMPARE(idCard.pageSettings().orientation(), 1);
    QCOMPARE(idCard.printer().orientation(), 1);
}

} // namespace cardfixtures
