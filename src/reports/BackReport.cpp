#include "reports/BackReport.h"

#include "data/Files.h"
#include "imaging/stdPicEx2.h"
#include "platform/AppPaths.h"
#include "platform/Steps.h"
#include "reports/CardPictures.h"
#include "reports/LayoutRow.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "students/DaftarMhs.h"

namespace reports {

namespace {
constexpr int lineCount = 12;

QString lineName(int line) { return QStringLiteral("Label%1").arg(line); }

// The layout family of back line 1..12: 23, 24 in ukuran; 25..30 and 33..36 in ukuran2.
int familyOf(int line) { return line <= 8 ? line + 22 : line + 24; }
} // namespace

BackReport::BackReport()
{
    setTitle(QStringLiteral("Zelvano"));
    setPreviewCaption(QStringLiteral("Cetak Kartu"));
    pageSettings().setPaperSize(PageSettings::A4);
    pageSettings().setPageWidth(11904);
    pageSettings().setPageHeight(16836);
    pageSettings().setOrientation(PageSettings::Portrait);
    // Stored margins as the front report's: 11904 - 2 x 237 = 11430, the printable width.
    pageSettings().setTopMargin(200);
    pageSettings().setBottomMargin(0);
    pageSettings().setLeftMargin(237);
    pageSettings().setRightMargin(237);
    setPrintWidth(11430);
    detail().setHeight(3270);
    detail().setColumnCount(2);

    Section &d = detail();
    d.addImage(QStringLiteral("front"), 0, 0, 5220, 3150);
    d.addImage(QStringLiteral("image1"), 3330, 2250, 540, 540);
    struct Stored
    {
        float left, top, width, height;
    };
    static constexpr Stored lines[lineCount] = {
        {270, 90, 1170, 270},  {270, 360, 1170, 270}, {270, 630, 1170, 270},  {270, 900, 1080, 180},
        {1530, 90, 990, 270},  {1530, 360, 990, 180}, {1530, 540, 990, 180},  {1530, 720, 990, 180},
        {540, 1980, 1080, 180}, {630, 2160, 1170, 270}, {630, 2430, 1260, 270}, {630, 2700, 1170, 180},
    };
    for (int line = 1; line <= lineCount; ++line) {
        const Stored &s = lines[line - 1];
        d.addLabel(lineName(line), s.left, s.top, s.width, s.height);
    }
}

BackReport::~BackReport() = default;

bool BackReport::Ambildata()
{
    return Steps::attempt([this] {
        LayoutRow row(QStringLiteral("select * from tblsetting where id = ") + "1");
        // Each name on its own: the back's background does not depend on the front's.
        const bool front = Steps::attempt([&] {
            m_frontBackgroundName = row.text(QStringLiteral("latar1"));
            return true;
        });
        m_backBackgroundName = row.text(QStringLiteral("latar2"));
        return front;
    });
}

void BackReport::loadPictures()
{
    const QString images = AppPaths::imagesFolder();
    Steps::runEach({
        [&] {
            // Any format the picture loader reads, without transparency: drawn onto white.
            // A name from the database stays inside the images folder.
            const QString path = fileInFolder(images, m_backBackgroundName);
            qint32 dpi = 0;
            imaging::PicturePtr picture;
            if (!path.isEmpty() && m_pictureLoader)
                picture = m_pictureLoader->LoadPictureEx(path, -1, false, &dpi, 0x80000005);
            detail().image(QStringLiteral("front")).setPicture(onWhite(imageOf(picture)));
            return true;
        },
        [&] {
            qint32 dpi = 0;
            imaging::PicturePtr picture;
            if (m_pictureLoader)
                picture = m_pictureLoader->LoadPictureEx(images + QStringLiteral("/lain.gif"), -1, false, &dpi,
                                                         0x80000005);
            detail().image(QStringLiteral("image1")).setPicture(imageOf(picture));
            return true;
        },
    });
}

void BackReport::reportStart()
{
    Steps::runEach({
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
            setUpPage();
            return true;
        },
        [this] {
            detail().image(QStringLiteral("front")).setTop(0);
            return true;
        },
        [this] {
            detail().image(QStringLiteral("front")).setLeft(0);
            return true;
        },
        [this] { return BukaUkuran1(); },
        [this] {
            labelHeightsToCardEdge();
            return true;
        },
    });
}

void BackReport::labelHeightsToCardEdge()
{
    Section &d = detail();
    const float cardHeight = d.image(QStringLiteral("front")).height();
    for (int line = 1; line <= lineCount; ++line)
        Steps::attempt([&] {
            Label &l = d.label(lineName(line));
            l.setHeight(cardHeight - l.top());
            return true;
        });
}

bool BackReport::BukaUkuran1()
{
    return Steps::attempt([this] {
        Section &d = detail();
        const Image &front = d.image(QStringLiteral("front"));

        auto family = [&](const LayoutRow &row, int line) {
            const QString n = QString::number(familyOf(line));
            Label &l = d.label(lineName(line));
            l.setVisible(row.flag(QStringLiteral("Label") + n));
            l.setTop(row.single(QStringLiteral("Top") + n));
            l.setLeft(row.single(QStringLiteral("Left") + n));
            l.font().setName(row.text(QStringLiteral("FontName") + n));
            l.setForeColor(quint32(row.whole(QStringLiteral("Color") + n)));
            l.font().setSize(row.single(QStringLiteral("FontSize") + n));
            l.font().setBold(row.flag(QStringLiteral("FontBold") + n));
            l.font().setUnderline(row.flag(QStringLiteral("FontUnderline") + n));
            l.font().setItalic(row.flag(QStringLiteral("FontItalic") + n));
        };

        {
            // The first row, whatever its id: each layout table holds one.
            LayoutRow row(QStringLiteral("select * from ukuran"));
            Image &extra = d.image(QStringLiteral("image1"));
            extra.setTop(row.single(QStringLiteral("IM1Top")));
            extra.setLeft(row.single(QStringLiteral("IM1Left")));
            extra.setWidth(row.single(QStringLiteral("IM1W")));
            extra.setHeight(row.single(QStringLiteral("IM1H")));
            extra.setVisible(row.flag(QStringLiteral("IM1Show")));
            // A picture reaching below the card is framed in red; one ending on the edge is not.
            if (singleSum(extra.top(), extra.height()) > front.height()) {
                extra.setOutlineStyle(1);
                extra.setOutlineColor(255);
            } else {
                extra.setOutlineStyle(0);
            }
            family(row, 1);
            family(row, 2);
        }
        {
            LayoutRow row(QStringLiteral("select * from ukuran2"));
            for (int line = 3; line <= lineCount; ++line)
                family(row, line);
        }
        {
            LayoutRow sizes(QStringLiteral("select * from ukuran3"));
            for (int line = 1; line <= lineCount; ++line) {
                Label &l = d.label(lineName(line));
                l.setHeight(front.height() - l.top());
                l.setWidth(sizes.single(QStringLiteral("label6_%1_W").arg(line - 1)));
                l.setAlignment(sizes.whole(QStringLiteral("label6_%1_al").arg(line - 1)));
            }
        }
        {
            LayoutRow texts(QStringLiteral("select Label16,Label17,Label18,Label19,Label20,Label21,Label22,Label23 "
                                           "from templete order by 1"));
            for (int line = 1; line <= 8; ++line)
                d.label(lineName(line)).setCaption(texts.text(QStringLiteral("Label%1").arg(line + 15)));
        }
        LayoutRow texts(QStringLiteral("select * from templete2 order by 1"));
        for (int line = 9; line <= lineCount; ++line)
            d.label(lineName(line)).setCaption(texts.text(line - 8));
        return true;
    });
}

void BackReport::fetchData(bool &eof)
{
    ++m_recordCounter;
    const std::shared_ptr<const DaftarMhs> list = daftarMhs();
    if (!list || m_recordCounter > list->Count()) {
        eof = true;
        return;
    }
    eof = false;
    // Every back is the same: the student's entry is fetched but none of its values is read.
    (void)list->Item(QString::number(m_recordCounter));
}

void BackReport::reportEnd()
{
    m_pictureLoader.reset();
}

} // namespace reports
