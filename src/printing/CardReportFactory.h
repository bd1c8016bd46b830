#pragma once

#include <QString>

#include <memory>

class DaftarMhs;
namespace reports {
class Report;
}

// What the print setup hands the card report it runs: the students in print
// order (keys "1".."n") and the side chosen ("Depan", "Belakang", "Depan Belakang").
struct CardPrintRequest
{
    QString reportName; // aclapTemp, aclapTempIdCard, card_belakangTemp, card_belakangTempIdCard, aclapTempGanda
    std::shared_ptr<DaftarMhs> students;
    QString side;
};

// Makes the card report of a print request. The program's factory makes the
// card reports by name; tests install one that records the requests.
class CardReportFactory
{
public:
    virtual ~CardReportFactory() = default;
    // A new report holding the request's students and side; nullptr when there is none of that name.
    virtual std::unique_ptr<reports::Report> make(const CardPrintRequest &request) = 0;

    // The report of a side and a paper (index in the paper list: 3 is the CR80 card).
    static QString reportFor(const QString &side, int paperIndex);

    static CardReportFactory &instance();
    // Replaces the factory; nullptr restores the program's.
    static void install(std::unique_ptr<CardReportFactory> factory);
};
