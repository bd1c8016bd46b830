#pragma once

#include "TestFolder.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

class DaftarMhs;
class mahasiswa;
class QImage;

namespace reports {
class CardSideReport;
class Control;
} // namespace reports

// What the card report tests share: the program folder they run in, and looks at
// the cards they lay out.
namespace cardfixtures {

// Makes and opens the shipped database in `folder` and writes the print settings
// the card tests start from: "A4 HVS", left margin 1.2 cm, right margin 0. False
// when the database cannot be made or opened.
bool prepareFolder(TestFolder &folder);
// The same in a new folder, for a test's init(); a failure fails the test.
void openFolder(std::unique_ptr<TestFolder> &folder);
void closeFolder(std::unique_ptr<TestFolder> &folder);

// A student of the card tests: the NIS given, NISN "00" and the NIS without its
// slashes, and fixed birth data, religion, sex, address, class and remark.
std::shared_ptr<mahasiswa> sampleStudent(const QString &nis, const QString &nama);
// Values of every length up to 20 characters, cut from `pattern`.
QStringList everyLength(const QString &pattern);
// The students as a report's list, keyed "1".."n" as the print dialog keys them.
std::shared_ptr<DaftarMhs> listOf(const QList<std::shared_ptr<mahasiswa>> &students);

// A photo-like picture with edges and shading, so that a coarse decode would show;
// `seed` picks its colour.
QImage photoLike(QSize size, int seed);

// Base of the card report tests: every test runs in a program folder of its own
// made by openFolder().
class CardReportTest : public QObject
{
    Q_OBJECT

public:
    ~CardReportTest() override;

protected:
    std::unique_ptr<TestFolder> m_folder;

private slots:
    void init();
    void cleanup();
};

// A report whose start-up has run, for the given side and students.
template <class R> std::unique_ptr<R> started(const QString &side, std::shared_ptr<DaftarMhs> list)
{
    auto report = std::make_unique<R>();
    report->setSide(side);
    report->setDaftarMhs(std::move(list));
    report->run();
    return report;
}

// A picture file of one colour; `format` null: as its name ends.
void savePicture(const QString &path, QColor colour, QSize size = QSize(300, 400), const char *format = nullptr);

// A photo file's bytes as a card prints them in a frame of `frameTwips` with the fit `fit`:
// written as a student's photo in the program folder the test opened and taken as a card run
// takes it; null when the card would show no photo of the student's own.
QImage printedPhoto(const QByteArray &bytes, QSizeF frameTwips, int fit);

// Colours alike within `tolerance` on each channel (encoding and scaling move them a little).
bool near(QColor a, QColor b, int tolerance = 12);

QRectF geometry(const reports::Control &c);

// The page of a report that has run, as paperModeColumns() give it.
void paperModeColumns();
void checkPaperMode(const reports::CardSideReport &report);

// After a run on "ID Card CR80i": the template for every paper ends turned to
// landscape, the CR80 card template stays portrait.
void checkOrientationAtReportEnd(const reports::CardSideReport &anyPaper, const reports::CardSideReport &idCard);

} // namespace cardfixtures
