#include "ForgetfulDisk.h"
#include "PdfReason.h"
#include "ReportFixtures.h"
#include "TestMain.h"

#include "reports/engine/Document.h"
#include "reports/engine/Label.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace reports;

// A PDF saved onto a disk that keeps less than it is given, without an error (a network share,
// a failing memory stick), is read back before it takes its name: the save fails with its
// reason, and the PDF saved there before stays as it was.
class tst_pdf_readback : public QObject
{
    Q_OBJECT

private slots:
    void aPdfTheDiskKeepsShortIsRefused_data()
    {
        QTest::addColumn<QString>("kept");
        QTest::newRow("its first 4 KB") << "4096";
        QTest::newRow("all but its end") << "end";
    }

    void aPdfTheDiskKeepsShortIsRefused()
    {
        QFETCH(QString, kept);
        ListReport report;
        report.detail().addLabel("Label14", 100, 100, 3000, 300);
        report.fill = [&](int k) { report.detail().label("Label14").setCaption(QString("Siswa %1").arg(k)); };
        report.records = 40;
        const Document &document = report.run();
        QTemporaryDir dir;
        const QString whole = dir.filePath("utuh.pdf");
        QVERIFY(document.writePdf(whole));
        const qint64 size = QFileInfo(whole).size();
        QVERIFY(QFile::remove(whole));
        const qint64 keep = kept == QLatin1String("end") ? size - 7 : kept.toLongLong(); // "%%EOF\n" and a byte
        QVERIFY(keep < size);

        const QString target = dir.filePath("kartu.pdf");
        const QByteArray earlier("%PDF-1.4 the cards saved last week\n%%EOF\n");
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
        }
        QString reason;
        {
            ForgetfulDisk disk(dir.path(), keep);
            QVERIFY2(!writePdf(document, target, &reason),
                     qPrintable(QString("saved, now %1 of %2 bytes").arg(QFileInfo(target).size()).arg(size)));
        }
        QCOMPARE(reason, QString("PDF yang ditulis tidak utuh ketika dibaca kembali dari file"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kartu.pdf"});
    }
};

ZELVANO_TEST_MAIN(tst_pdf_readback)
#include "tst_pdf_readback.moc"
