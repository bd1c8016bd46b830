// A card's pictures stored turned or mirrored, as scanners and editors write TIFF files with their
// orientation tag, print upright: the logo and the front background as the PDF shows them.
#include "CardFixtures.h"
#include "InstanceFields.h"
#include "ReportFixtures.h"
#include "TestFolder.h"
#include "TestMain.h"
#include "TurnedFixtures.h"

#include "reports/aclapTemp.h"
#include "reports/engine/Document.h"
#include "students/DaftarMhs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace reports;
using fixtures::turned::TiffKind;

namespace {

QString written(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}

// Empty when a grid of points over each quarter of `area` (pixels of `page`) shows that quarter's
// colour of `upright`, stretched over it as the card draws its pictures, and none of the other
// quarters' colours; else the quarter that does not. A grid, for the card's texts, photo and code
// over a background: they hide some points, never in another quarter's colour. Points inside
// `apart` (a picture over it) are not looked at.
QString quartersOff(const QImage &page, const QRectF &area, const QImage &upright, const QRectF &apart = QRectF())
{
    QRgb colours[4];
    for (int quarter = 0; quarter < 4; ++quarter)
        colours[quarter] = upright.pixel(int((quarter % 2 * 0.5 + 0.25) * upright.width()),
                                         int((quarter / 2 * 0.5 + 0.25) * upright.height()));
    for (int quarter = 0; quarter < 4; ++quarter) {
        const QPointF corner(quarter % 2 * 0.5, quarter / 2 * 0.5);
        int alike = 0, astray = 0;
        for (int i = 1; i < 6; ++i)
            for (int j = 1; j < 6; ++j) {
                const QPointF at(area.left() + (corner.x() + i * 0.5 / 6) * area.width(),
                                 area.top() + (corner.y() + j * 0.5 / 6) * area.height());
                if (apart.contains(at))
                    continue;
                const QColor seen = page.pixelColor(at.toPoint());
                for (int other = 0; other < 4; ++other)
                    if (cardfixtures::near(seen, QColor(colours[other]), 40))
                        (other == quarter ? alike : astray) += 1;
            }
        if (astray > 0 || alike < 5)
            return QStringLiteral("quarter %1: %2 points show its colour %3, %4 another quarter's")
                .arg(quarter)
                .arg(alike)
                .arg(QColor(colours[quarter]).name())
                .arg(astray);
    }
    return {};
}

} // namespace

class tst_card_turned_pictures : public cardfixtures::CardReportTest
{
    Q_OBJECT

private slots:
    void taggedTiffPrintedUpright_data();
    void taggedTiffPrintedUpright();
};

// Every tag that turns or mirrors, each in one of the layouts scanners write.
void tst_card_turned_pictures::taggedTiffPrintedUpright_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("kind");
    const TiffKind kinds[] = {TiffKind::Lzw, TiffKind::TiledDeflate, TiffKind::Jpeg};
    for (int tag = 2; tag <= 8; ++tag) {
        const TiffKind kind = kinds[tag % 3];
        QTest::addRow("orientation %d, %s", tag, fixtures::turned::nameOf(kind)) << tag << int(kind);
    }
}

void tst_card_turned_pictures::taggedTiffPrintedUpright()
{
    QFETCH(int, tag);
    QFETCH(int, kind);
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    QVERIFY2(!pdftoppm.isEmpty(), "pdftoppm (poppler-utils) is missing");
    // The logo and the background the same picture, stored for the tag: a portrait logo, and a
    // landscape background, as the card stands.
    const QImage logo = fixtures::turned::quarters(QSize(480, 640));
    const QImage background = fixtures::turned::quarters(QSize(640, 400));
    QVERIFY(
        !written(m_folder->file("images/logo.gif"), fixtures::turned::taggedTiff(logo, tag, TiffKind(kind))).isEmpty());
    QVERIFY(!written(m_folder->file("images/latar.tif"), fixtures::turned::taggedTiff(background, tag, TiffKind(kind)))
                 .isEmpty());
    QVERIFY(m_folder->execRaw("UPDATE tblsetting SET latar1='latar.tif'"));
    cardfixtures::savePicture(m_folder->file("images/temp.jpg"), Qt::gray);

    aclapTemp report;
    report.setSide("Depan");
    report.setDaftarMhs(
        cardfixtures::listOf({cardfixtures::sampleStudent(QStringLiteral("2024001"), QStringLiteral("Siti Aminah"))}));
    const Document &doc = report.run();
    QCOMPARE(doc.instanceCount(), 1);
    const QString pdf = m_folder->file("kartu.pdf");
    QVERIFY(doc.writePdf(pdf));

    // The page as a reader of the PDF draws it.
    const int dpi = 150;
    const double px = dpi / 1440.0;
    QProcess proc;
    proc.start(pdftoppm, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
                          QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                          m_folder->file("kartu")});
    QVERIFY(proc.waitForFinished(-1)); // ctest's limit catches a hang
    QCOMPARE(proc.exitCode(), 0);
    const QImage page(m_folder->file("kartu.ppm"));
    QVERIFY(!page.isNull());

    const Instance card = doc.instance(0);
    const auto onPage = [&](const QString &name) {
        const QRectF r = fixtures::rect(card, name).translated(card.origin);
        return QRectF(r.left() * px, r.top() * px, r.width() * px, r.height() * px);
    };
    QVERIFY(fixtures::visible(card, "logo"));
    const QString logoOff = quartersOff(page, onPage("logo"), logo);
    QVERIFY2(logoOff.isEmpty(), qPrintable(QLatin1String("logo, ") + logoOff));
    // The background under the card's other elements.
    const QString backgroundOff = quartersOff(page, onPage("front"), background, onPage("logo"));
    QVERIFY2(backgroundOff.isEmpty(), qPrintable(QLatin1String("background, ") + backgroundOff));
}

ZELVANO_TEST_MAIN(tst_card_turned_pictures)
#include "tst_card_turned_pictures.moc"
