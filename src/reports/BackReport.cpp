/*
 * Builds the card back: an "image1" picture and twelve text lines, Label1 to Label12, at fixed
 * stored positions. Ambildata reads the two background names from settings row 1. The layout steps
 * place and style each line from ukuran and ukuran2, size the lines from ukuran3 and take their
 * captions from templete and templete2. The steps then stretch every line down to the card's
 * bottom edge. fetchData only advances through the students, since every back prints alike.
 */
#include "reports/BackReport.h"

#include "data/Files.h"
#include "platform/AppPaths.h"
#include "platform/Steps.h"
#include "reports/LayoutRow.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"

namespace reports {

namespace {
constexpr int lineCount = 12;

QString lineName(int line)
{
    return QStringLiteral("Label%1").arg(line);
}

// The layout family of back line 1..12: 23, 24 in ukuran; 25..30 and 33..36 in ukuran2.
int familyOf(int line)
{
    return line <= 8 ? line + 22 : line + 24;
}
} // namespace

BackReport::BackReport() : CardSideReport(QStringLiteral("Cetak Kartu"))
{
    setStoredA4Page(16836);

    Section &d = detail();
    d.addImage(QStringLiteral("image1"), 3330, 2250, 540, 540);
    struct Stored
    {
        float left, top, width, height;
    };
    static constexpr Stored lines[lineCount] = {
        {270, 90, 1170, 270},   {270, 360, 1170, 270},  {270, 630, 1170, 270},  {270, 900, 1080, 180},
        {1530, 90, 990, 270},   {1530, 360, 990, 180},  {1530, 540, 990, 180},  {1530, 720, 990, 180},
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
        // The id is fixed at 1, so only that settings row is read.
        LayoutRow row(QStringLiteral("select * from tblsetting where id = ") + "1");
        // Each name on its own: the back's background does not depend on the front's.
        const bool front = Steps::attempt([&] {
            setFrontBackgroundName(row.text(QStringLiteral("latar1")));
            return true;
        });
        // The back name is set whether or not the front attempt succeeded, and the result returned
        // is the front attempt's.
        m_backBackgroundName = row.text(QStringLiteral("latar2"));
        return front;
    });
}

std::vector<CardSideReport::PictureUse> BackReport::pictureUses() const
{
    const QString images = AppPaths::imagesFolder();
    return {
        // Any format the picture loader reads, without transparency: drawn onto white.
        // A name from the database stays inside the images folder.
        {QStringLiteral("front"), fileInFolder(images, m_backBackgroundName), true},
        {QStringLiteral("image1"), images + QStringLiteral("/lain.gif")},
    };
}

std::vector<Steps::Step> BackReport::layoutSteps()
{
    return {
        [this] { return BukaUkuran1(); },
        [this] {
            labelHeightsToCardEdge();
            return true;
        },
    };
}

void BackReport::labelHeightsToCardEdge()
{
    Section &d = detail();
    const float cardHeight = d.image(QStringLiteral("front")).height();
    for (int line = 1; line <= lineCount; ++line)
        Steps::attempt([&] {
            Label &l = d.label(lineName(line));
            // The height runs from the line's top to the bottom of the "front" picture: with a
            // picture 3060 tall, a line at top 2430 gets 630. Each line is tried on its own, so
            // one failure does not stop the rest.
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
            placeLine(l, row, n);
            styleLine(l, row, n);
        };

        {
            // The first row, whatever its id: each layout table holds one.
            LayoutRow row(QStringLiteral("select * from ukuran"));
            Image &extra = d.image(QStringLiteral("image1"));
            placePicture(extra, row, QStringLiteral("IM1"));
            extra.setVisible(row.flag(QStringLiteral("IM1Show")));
            markOverflow(QStringLiteral("image1"));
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
    // Every back is the same: the student's entry is fetched but none of its values is read.
    (void)nextStudent(eof);
}

} // namespace reports
