/*
 * Holds the layout and picture handling that each card side shares. The constructor sets up a
 * two-column detail holding the "front" background image. reportStart then runs a fixed list of
 * set-up steps, followed by the subclass's layoutSteps. Background pictures come from
 * pictureUses(), which depends on the names Ambildata reads. They are taken either from the files
 * read beforehand (readPictures) or from a loader that lives only while the run lasts. nextStudent
 * walks the list by its keys "1".."n". The place and style helpers copy the columns of one
 * LayoutRow, named by a prefix or a line number, onto a control.
 */
#include "reports/CardSideReport.h"

#include "imaging/stdPicEx2.h"
#include "reports/CardPictures.h"
#include "reports/LayoutRow.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "students/DaftarMhs.h"

#include <algorithm>
#include <exception>

namespace reports {

CardSideReport::CardSideReport(const QString &previewCaption)
{
    // The detail holds two cards a row, and the front image is the card's own area before
    // Ambildata changes it.
    setTitle(QStringLiteral("Zelvano"));
    setPreviewCaption(previewCaption);
    setPrintWidth(11430);
    detail().setHeight(3270);
    detail().setColumnCount(2);
    detail().addImage(QStringLiteral("front"), 0, 0, 5220, 3150);
}

CardSideReport::~CardSideReport() = default;

void CardSideReport::setStoredA4Page(float pageHeight)
{
    pageSettings().setPaperSize(PageSettings::A4);
    pageSettings().setPageWidth(11904);
    pageSettings().setPageHeight(pageHeight);
    pageSettings().setOrientation(PageSettings::Portrait);
    // 11904 - 2 x 237 = 11430, the stored printable width.
    pageSettings().setTopMargin(200);
    pageSettings().setBottomMargin(0);
    pageSettings().setLeftMargin(237);
    pageSettings().setRightMargin(237);
}

void CardSideReport::reportStart()
{
    // The order of these steps matters. Ambildata first reads the names that pictureUses returns.
    // The loader must exist before loadPictures, because loadPicture returns a null image without
    // it.
    std::vector<Steps::Step> steps = {
        [this] { return Ambildata(); },
        [this] {
            m_pictureLoader = std::make_unique<imaging::stdPicEx2>();
            return true;
        },
        [this] {
            loadPictures();
            return true;
        },
        [this] {
            // What was read beforehand is in the pictures now.
            setReadPictures(nullptr);
            return true;
        },
        [this] {
            setUpPage();
            return true;
        },
        [this] {
            // The background is put at the card's corner after setUpPage and before the subclass
            // steps, which place everything else relative to it.
            detail().image(QStringLiteral("front")).setTop(0);
            return true;
        },
        [this] {
            detail().image(QStringLiteral("front")).setLeft(0);
            return true;
        },
        [this] {
            // The printable bottom is the card height minus printableEdge, floored at zero, so a
            // card shorter than that edge gives 0 rather than a negative value.
            const float card = detail().image(QStringLiteral("front")).height();
            detail().setPrintableBottom(std::max(0.0f, card - printableEdge));
            return true;
        },
    };
    // The subclass's layout steps run after the shared ones, so they see the page and the
    // background already in place.
    for (Steps::Step &step : layoutSteps())
        steps.push_back(std::move(step));
    Steps::runEach(steps);
}

void CardSideReport::reportEnd()
{
    m_pictureLoader.reset();
}

QStringList CardSideReport::pictureFiles()
{
    // Ambildata is run here only to learn the background names. Each path is listed once, so a
    // picture used by two controls is read only once.
    Ambildata();
    QStringList files;
    for (const PictureUse &use : pictureUses())
        if (!use.path.isEmpty() && !files.contains(use.path))
            files << use.path;
    return files;
}

CardReport::ReadPictures CardSideReport::readPictureFiles(const QStringList &files)
{
    // What the loader's own read of a file is: through its door, a photo turned upright as it
    // is decoded, bitmaps and icons left to its own decoders.
    imaging::PictureDoor::Options options;
    options.upright = true;
    options.ownBitmapDecoders = true;
    ReadPictures read;
    for (const QString &path : files) {
        // A read that throws leaves the path out of the result; loadPicture then finds it missing
        // and goes back to the loader for it.
        try {
            read.insert(path, imaging::PictureDoor::read(imaging::Door::Loader, path, options));
        } catch (const std::exception &) {
            // Not read here: the run reads it when it needs it, and meets the failure there.
        }
    }
    return read;
}

void CardSideReport::loadPictures()
{
    std::vector<Steps::Step> steps;
    for (const PictureUse &use : pictureUses())
        steps.push_back([this, use] {
            const QImage picture = loadPicture(use.path);
            detail().image(use.control).setPicture(use.onWhite ? onWhite(picture) : picture);
            return true;
        });
    Steps::runEach(steps);
}

QImage CardSideReport::loadPicture(const QString &path) const
{
    qint32 dpi = 0;
    imaging::PicturePtr picture;
    // An empty path, or a call made before the loader step or after reportEnd, yields a null
    // picture.
    if (path.isEmpty() || !m_pictureLoader)
        return QImage();
    const ReadPictures *read = readPictures().get();
    // Only a path found in the read-ahead set is taken from it; any other path is loaded straight
    // from its file.
    if (read && read->contains(path)) {
        const imaging::PictureDoor::Opened &opened = *read->constFind(path);
        if (opened.refused())
            return QImage(); // the loader gives none for what its door refuses
        // The loader takes the picture read beforehand, with its plan and bytes, rather than
        // reading and decoding the file again.
        picture = m_pictureLoader->LoadPictureEx(opened, -1, false, &dpi, 0x80000005);
    } else {
        picture = m_pictureLoader->LoadPictureEx(path, -1, false, &dpi, 0x80000005);
    }
    return imageOf(picture);
}

void CardSideReport::releasePictureLoader()
{
    m_pictureLoader.reset();
}

std::shared_ptr<const mahasiswa> CardSideReport::nextStudent(bool &eof)
{
    // The counter is raised before the check. With three students, the fourth call reaches 4,
    // which is over the count, so it sets eof and returns null.
    ++m_recordCounter;
    const std::shared_ptr<const DaftarMhs> list = daftarMhs();
    if (!list || list->Count() < m_recordCounter) {
        eof = true;
        return nullptr;
    }
    eof = false;
    return list->Item(QString::number(m_recordCounter));
}

void CardSideReport::markOverflow(const QString &name)
{
    Image &picture = detail().image(name);
    // The outline is turned on when the picture's bottom passes the card. For example, top 3000
    // plus height 300 gives 3300, which is past a card 3150 high.
    if (singleSum(picture.top(), picture.height()) > detail().image(QStringLiteral("front")).height()) {
        picture.setOutlineStyle(1);
        picture.setOutlineColor(255);
    } else {
        picture.setOutlineStyle(0);
    }
}

void CardSideReport::placePicture(Image &picture, const LayoutRow &row, const QString &prefix)
{
    // The row's columns are the prefix followed by Top, Left, W and H. For example, the prefix
    // "Foto" reads FotoTop and FotoW.
    picture.setTop(row.single(prefix + QStringLiteral("Top")));
    picture.setLeft(row.single(prefix + QStringLiteral("Left")));
    picture.setWidth(row.single(prefix + QStringLiteral("W")));
    picture.setHeight(row.single(prefix + QStringLiteral("H")));
}

void CardSideReport::placeLine(Label &line, const LayoutRow &row, const QString &n)
{
    // The visibility flag is read from LabelN, and the position from TopN and LeftN, for line
    // number N.
    line.setVisible(row.flag(QStringLiteral("Label") + n));
    line.setTop(row.single(QStringLiteral("Top") + n));
    line.setLeft(row.single(QStringLiteral("Left") + n));
}

void CardSideReport::styleLine(Label &line, const LayoutRow &row, const QString &n)
{
    line.font().setName(row.text(QStringLiteral("FontName") + n));
    line.setForeColor(quint32(row.whole(QStringLiteral("Color") + n)));
    line.font().setSize(row.single(QStringLiteral("FontSize") + n));
    line.font().setBold(row.flag(QStringLiteral("FontBold") + n));
    line.font().setUnderline(row.flag(QStringLiteral("FontUnderline") + n));
    line.font().setItalic(row.flag(QStringLiteral("FontItalic") + n));
}

} // namespace reports
