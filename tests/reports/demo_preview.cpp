// demo_preview: a small card report in the preview window, to look at under a real
// display (run by hand, not part of the test run).
#include "ReportFixtures.h"

#include "reports/engine/Barcode.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "reports/engine/QrCode.h"
#include "reports/engine/Report.h"
#include "reports/preview/PreviewWindow.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>

using namespace reports;

namespace {
using fixtures::gradient;

// A twelve-card report laid out and filled in code, needing no database, to be shown in the
// preview window.
class DemoCards : public Report
{
public:
    // Places the controls in twips: white title labels over the background, a photo, a barcode and
    // three caption/value label pairs 300 apart. ImageBack is an opaque square 50 twips larger on
    // each side than the QR image drawn over it, so it frames the code.
    DemoCards()
    {
        setTitle("Zelvano");
        setPreviewCaption("Cetak Kartu Double");
        Section &d = detail();
        d.addImage("front", 0, 0, 4950, 3199);
        d.addImage("logo", 90, 120, 720, 720).setPictureFit(Image::Zoom);
        d.addLabel("Label1", 900, 150, 3900, 300).setCaption("KARTU PELAJAR");
        d.addLabel("Label2", 900, 450, 3900, 270).setCaption("SMA Negeri 1 Contoh");
        d.addImage("photo", 120, 1000, 1000, 1300);
        d.addImage("ImageBack", 3700, 1900, 1100, 1100).setBackStyle(Image::Opaque);
        d.addImage("ImageBarcode", 3750, 1950, 1000, 1000).setPictureFit(Image::Zoom);
        d.addBarcode("Barcode1", 1300, 2500, 2300, 400);
        const char *captions[] = {"NIS", "Nama", "Kelas"};
        for (int i = 0; i < 3; ++i) {
            d.addLabel(QString("Label%1").arg(5 + i), 1300, 1000 + i * 300, 900, 280).setCaption(captions[i]);
            d.addLabel(QString("Label%1").arg(12 + i), 2200, 1000 + i * 300, 2700, 280);
        }
        d.label("Label1").font().setBold(true);
        d.label("Label1").font().setSize(14);
        // 0x00FFFFFF is white.
        d.label("Label1").setForeColor(0x00FFFFFF);
        d.label("Label2").setForeColor(0x00FFFFFF);
    }

protected:
    void reportStart() override
    {
        fixtures::setA4Cards(*this);
        detail().image("front").setPicture(gradient({1000, 650}, QColor(25, 95, 165), QColor(225, 240, 250)));
        QImage logo(200, 200, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(200, 30, 30));
        p.setPen(QPen(QColor(250, 200, 0), 10));
        p.drawEllipse(QRectF(10, 10, 180, 180));
        detail().image("logo").setPicture(logo);
    }
    bool hasFetchData() const override { return true; }
    // Returns twelve records. The thirteenth call leaves eof untouched, which ends them. m_counter
    // 7 gives NIS 2024/007 and, since (7 - 1) % 6 = 0, the first name again.
    void fetchData(bool &eof) override
    {
        static const char *names[] = {"Ahmad Fauzi",  "Siti Nurhaliza", "Budi Santoso",
                                      "Dewi Lestari", "Rizky Pratama",  "Putri Ayu Wulandari"};
        if (++m_counter > 12)
            return;
        eof = false;
        const QString nis = QString("2024/%1").arg(m_counter, 3, 10, QChar('0'));
        Section &d = detail();
        d.label("Label12").setCaption(": " + nis);
        d.label("Label13").setCaption(QString(": ") + names[(m_counter - 1) % 6]);
        d.label("Label14").setCaption(m_counter % 2 ? ": X IPA 1" : ": XI IPS 2");
        d.barcode("Barcode1").setCaption(nis);
        // The QR code holds the NIS and the name on two lines joined by CR LF.
        d.image("ImageBarcode").setPicture(QrCode::picture(nis + "\r\n" + names[(m_counter - 1) % 6]));
        // Each record gets its own photo colours from its counter.
        d.image("photo").setPicture(gradient({300, 400}, QColor::fromHsv(m_counter * 40 % 360, 90, 230),
                                             QColor::fromHsv(m_counter * 70 % 360, 140, 110)));
    }

private:
    int m_counter = 0;
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PreviewWindow::install();
    DemoCards report;
    report.showModal();
    return 0;
}
