#pragma once

#include "reports/CardReport.h"

#include "platform/Steps.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class mahasiswa;

namespace imaging {
class stdPicEx2;
}

namespace reports {

class Image;
class Label;
class LayoutRow;

// What the card front and the card back share: the card picture `front` that the
// other controls are laid out on, two cards across a 3270 twips Detail, the
// start-up that reads the background names, loads the pictures, sets the
// template's page and lays the controls out, and one card per student of the list.
class CardSideReport : public CardReport
{
public:
    ~CardSideReport() override;

    // Values the start-up keeps for the run (read by tests).
    const QString &frontBackgroundName() const { return m_frontBackgroundName; }
    int recordCounter() const { return m_recordCounter; }

    // Reads the background names of tblsetting; false when a name could not be read.
    virtual bool Ambildata() = 0;

    // The files the start-up loads through the picture loader (Ambildata run first).
    QStringList pictureFiles() override;
    // `files` read as the run's picture loader reads them, for setReadPictures(); made for a
    // worker thread (it touches no report and no loader).
    static ReadPictures readPictureFiles(const QStringList &files);

    // How far above the card's bottom edge its text stops, twips (1.5 mm): card
    // printers do not print true to the edge, and card artwork puts a band there.
    static constexpr float printableEdge = 85.0f;

protected:
    explicit CardSideReport(const QString &previewCaption);

    // The stored A4 page: portrait, margins 200 above, none below, 237 at each side.
    void setStoredA4Page(float pageHeight);

    // Runs Ambildata, makes the picture loader, loads the pictures of pictureUses() (those
    // read beforehand taken from readPictures(), which then goes), setUpPage(), puts the card
    // picture in the Detail's corner, then runs layoutSteps(); a failing step is skipped.
    void reportStart() override;
    bool hasFetchData() const override { return true; }
    void reportEnd() override;

    // A picture the start-up loads: the control that shows it, its file, and whether it is
    // drawn onto white (shown without its transparency).
    struct PictureUse
    {
        QString control;
        QString path;
        bool onWhite = false;
    };
    // The template's pictures, from the names Ambildata read.
    virtual std::vector<PictureUse> pictureUses() const = 0;
    // The template's page for its paper; runs after the pictures are loaded.
    virtual void setUpPage() = 0;
    virtual std::vector<Steps::Step> layoutSteps() = 0;

    void setFrontBackgroundName(const QString &name) { m_frontBackgroundName = name; }
    // A picture file as the picture loader reads it, with its transparency; a null
    // image for no path, no loader or a file it cannot read.
    QImage loadPicture(const QString &path) const;
    // The pictures already loaded do not depend on the loader.
    void releasePictureLoader();

    // Counts the fetch and hands out the next student of the list (null for a key
    // the list does not hold); eof once the list is done or when there is none.
    std::shared_ptr<const mahasiswa> nextStudent(bool &eof);

    // Frames the picture `name` in red when it reaches below the card; one ending
    // on the card's edge is not framed.
    void markOverflow(const QString &name);

    // Top, left, width and height of a picture from the columns <prefix>Top,
    // <prefix>Left, <prefix>W and <prefix>H.
    static void placePicture(Image &picture, const LayoutRow &row, const QString &prefix);
    // Visibility, top and left of a text line from layout family `n` (the columns
    // Label<n>, Top<n>, Left<n>).
    static void placeLine(Label &line, const LayoutRow &row, const QString &n);
    // Font and colour of a text line from layout family `n` (FontName<n>, Color<n>,
    // FontSize<n>, FontBold<n>, FontUnderline<n>, FontItalic<n>).
    static void styleLine(Label &line, const LayoutRow &row, const QString &n);

private:
    void loadPictures();

    std::unique_ptr<imaging::stdPicEx2> m_pictureLoader;
    QString m_frontBackgroundName;
    qint32 m_recordCounter = 0;
};

} // namespace reports
