/*
 * Checks that CardReportFactory turns each template name into the matching card report, carrying
 * the request's student list and side, and that an unknown or empty name gives no report. The last
 * test drives the print setup dialog FrmPreviewTemp: it picks a paper and a side, clicks
 * "BTampil", and a ScopedPresenter catches the report and document that would be shown. The test
 * then reads the template name and the document's instance count without any preview window. After
 * each test, cleanup calls install(nullptr) on the factory.
 */
#include "PrintFixture.h"
#include "ScopedPresenter.h"
#include "TestMain.h"

#include "printing/CardReportFactory.h"
#include "printing/FrmPreviewTemp.h"
#include "reports/aclapTemp.h"
#include "reports/aclapTempGanda.h"
#include "reports/aclapTempIdCard.h"
#include "reports/card_belakangTemp.h"
#include "reports/card_belakangTempIdCard.h"
#include "reports/engine/Document.h"
#include "students/DaftarMhs.h"

#include <QComboBox>
#include <QTest>

namespace {
// The template class name of a report ("card_belakangTemp"), "" for none.
QString templateOf(const reports::Report *report)
{
    // The first cast that succeeds decides the name. If one of these classes derives from another
    // one lower in the list, the derived name is the one returned.
    if (dynamic_cast<const reports::aclapTempGanda *>(report))
        return QStringLiteral("aclapTempGanda");
    if (dynamic_cast<const reports::card_belakangTempIdCard *>(report))
        return QStringLiteral("card_belakangTempIdCard");
    if (dynamic_cast<const reports::card_belakangTemp *>(report))
        return QStringLiteral("card_belakangTemp");
    if (dynamic_cast<const reports::aclapTempIdCard *>(report))
        return QStringLiteral("aclapTempIdCard");
    if (dynamic_cast<const reports::aclapTemp *>(report))
        return QStringLiteral("aclapTemp");
    return QString();
}
} // namespace

class TestCardReportFactory : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { CardReportFactory::install(nullptr); }

    void makesEachTemplate_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name :
             {"aclapTemp", "aclapTempIdCard", "card_belakangTemp", "card_belakangTempIdCard", "aclapTempGanda"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void makesEachTemplate()
    {
        QFETCH(QString, name);
        // The students are a fresh, empty DaftarMhs held by a shared pointer, so the checks below
        // can compare pointers.
        CardPrintRequest request{name, std::make_shared<DaftarMhs>(), QStringLiteral("Belakang")};
        const std::unique_ptr<reports::Report> report = CardReportFactory::instance().make(request);
        QCOMPARE(templateOf(report.get()), name);
        auto *card = dynamic_cast<reports::CardReport *>(report.get());
        QVERIFY(card);
        // QCOMPARE on shared pointers compares the stored pointers, so this passes only if the
        // report holds the request's own list.
        QCOMPARE(card->daftarMhs(), std::shared_ptr<const DaftarMhs>(request.students));
        QCOMPARE(card->side(), QStringLiteral("Belakang"));
    }

    void unknownNameGivesNoReport()
    {
        // An unknown name and an empty name both give a null report, whether or not students and a
        // side are passed.
        QVERIFY(!CardReportFactory::instance().make({QStringLiteral("StandIn"), nullptr, QString()}));
        QVERIFY(!CardReportFactory::instance().make({QString(), nullptr, QStringLiteral("Depan")}));
    }

    // The print setup's "Preview" reaches the real back and side-by-side reports.
    void printSetupRunsBacksAndPairs_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("cards");

        QTest::newRow("backs on A4") << "A4 HVS"
                                     << "Belakang"
                                     << "card_belakangTemp" << 2;
        QTest::newRow("backs on CR80") << "ID Card CR80i"
                                       << "Belakang"
                                       << "card_belakangTempIdCard" << 2;
        QTest::newRow("side by side") << "A4 PVC"
                                      << "Depan Belakang"
                                      << "aclapTempGanda" << 1 + 2 + 2;
    }

    void printSetupRunsBacksAndPairs()
    {
        QFETCH(QString, paper);
        QFETCH(QString, side);
        PrintFixture fx;
        QVERIFY(fx.ok);
        // Two students go in the print list. Each has an empty nisn and a name in the column after
        // it.
        PrintFixture::printList().append(
            {PrintFixture::student("A1", {"", "Ani"}), PrintFixture::student("B2", {"", "Budi"})});
        QString shown;
        int cards = -1;
        // Stands in for the real display. It records the report's template and the document's
        // instance count instead of showing anything.
        ScopedPresenter presenter([&](reports::Report &report, const reports::Document &document, QWidget *) {
            shown = templateOf(&report);
            cards = document.instanceCount();
        });
        FrmPreviewTemp dialog(nullptr);
        auto *papers = PrintFixture::child<QComboBox>(&dialog, "CmbKertas");
        papers->setCurrentIndex(papers->findText(paper));
        // setCurrentIndex does not emit activated, so the signal is sent by hand. The dialog then
        // reacts as it would to a user's choice of paper.
        emit papers->activated(papers->currentIndex());
        auto *sides = PrintFixture::child<QComboBox>(&dialog, "CmbPilihan");
        sides->setCurrentIndex(sides->findText(side));
        PrintFixture::child<QPushButton>(&dialog, "BTampil")->click();
        // cards starts at -1, so the wait ends only after the presenter has run.
        ZWAIT_VERIFY(cards >= 0); // once the card pictures are read
        QTEST(shown, "shown");
        QTEST(cards, "cards");
    }
};

ZELVANO_TEST_MAIN(TestCardReportFactory)
#include "tst_cardreportfactory.moc"
