/*
 * Lays out and fills the card front. The constructor puts the fixed pictures, barcode and labels
 * on the Detail section. layoutSteps then sets the template captions, moves, sizes and styles the
 * controls from the layout tables, frames overflowing pictures and sets the photo fit. fetchData
 * fills one card per student: the nine value lines, the barcode or QR symbol, and the photo.
 * BukaUkuran3 stores the barcode source, the barcode kind and the photo option that later steps
 * read, and reportEnd drops the state kept for one run.
 */
#include "reports/FrontReport.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/Files.h"
#include "data/Vb.h"
#include "layout/CardCaptions.h"
#include "platform/AppPaths.h"
#include "platform/Steps.h"
#include "reports/CardPhotos.h"
#include "reports/LayoutRow.h"
#include "reports/engine/Barcode.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "reports/engine/QrCode.h"
#include "students/DaftarMhs.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <tuple>

namespace reports {

namespace {

using Row = LayoutRow;

// Adds through singleSum, which throws ReadFailed on a result that is not finite, so an
// overflowing offset fails its layout step instead of moving a control to infinity.
float sum(float a, float b)
{
    return singleSum(a, b);
}

// How labelBlock sizes a line against the card picture: Full takes its whole width, Value its
// width less the line's left and 200 more, and ToEdge its width less the line's left.
enum class WidthRule { Full, Value, ToEdge };

// The nine value lines: value label, separator, width/alignment column index.
struct ValueLine
{
    const char *value;
    const char *separator;
};
// Index i ties a value label to its separator and to the columns label9_i_w, label9_i_al and
// text5_i, so the order must match those columns; index 7 is Label24 (class) and index 8 is
// Label40.
constexpr ValueLine valueLines[] = {
    {"Label12", "Label41"}, {"Label13", "Label42"}, {"Label14", "Label43"},
    {"Label15", "Label44"}, {"Label16", "Label45"}, {"Label17", "Label46"},
    {"Label18", "Label47"}, {"Label24", "Label48"}, {"Label40", "Label49"},
};

// Removes only CR LF pairs, so "Jl. A\r\nNo 5" becomes "Jl. ANo 5"; a lone CR or LF stays.
QString withoutCrLf(QString text)
{
    return text.remove(QStringLiteral("\r\n"));
}

} // namespace

FrontReport::FrontReport() : CardSideReport(QStringLiteral("Cetak Kartu Double"))
{
    setPreviewClientSize(12840, 6555);

    Section &d = detail();
    d.addImage(QStringLiteral("logo"), 90, 360, 720, 720);
    Image &box = d.addImage(QStringLiteral("ImageBack"), 94, 1228, 473, 567);
    box.setBackStyle(Image::Opaque);
    box.setBackColor(0x00FFFFFFu);
    d.addImage(QStringLiteral("logo2"), 180, 2430, 720, 540);
    d.addImage(QStringLiteral("ttd"), 2790, 2070, 540, 540);
    d.addBarcode(QStringLiteral("Barcode1"), 1080, 2520, 1980, 360);
    d.addImage(QStringLiteral("ImageBarcode"), 1260, 1620, 720, 720).setPictureFit(Image::Zoom);
    d.addImage(QStringLiteral("photo"), 90, 1170, 720, 720);

    struct Stored
    {
        const char *name;
        float left, top, width, height;
    };
    // Starting left, top, width and height in twips; the layout steps overwrite many of them, and
    // Label34's 992 by 283 is doubled to 1984 by 566 in BukaUkuran3.
    static constexpr Stored labels[] = {
        {"Label1", 270, 180, 1170, 270},    {"Label2", 270, 450, 1170, 270},   {"Label3", 270, 720, 1170, 270},
        {"Label4", 270, 990, 1080, 180},    {"Label19", 4230, 1980, 900, 180}, {"Label20", 4230, 2160, 900, 180},
        {"Label21", 4230, 2340, 900, 180},  {"Label22", 4230, 2520, 900, 180}, {"Label5", 1530, 180, 990, 270},
        {"Label6", 1530, 450, 990, 180},    {"Label7", 1530, 630, 990, 180},   {"Label8", 1530, 810, 990, 180},
        {"Label9", 1530, 990, 990, 270},    {"Label10", 1530, 1260, 900, 180}, {"Label11", 1530, 1440, 1080, 180},
        {"Label12", 3690, 270, 900, 270},   {"Label13", 3690, 540, 900, 180},  {"Label14", 3690, 720, 900, 180},
        {"Label15", 3690, 900, 900, 180},   {"Label16", 3690, 1080, 900, 180}, {"Label17", 3690, 1260, 900, 180},
        {"Label23", 1530, 1710, 1170, 360}, {"Label18", 3690, 1530, 900, 180}, {"Label24", 3780, 1800, 900, 270},
        {"Label34", 1417, 2126, 992, 283},  {"Label40", 3260, 2126, 850, 283},
    };
    for (const Stored &s : labels)
        d.addLabel(QString::fromLatin1(s.name), s.left, s.top, s.width, s.height);
    // The separators Label41 to Label49, stacked at left 5220 with tops 0, 270 … 2160, until
    // BukaTblSpasi moves each one beside its value label.
    for (int i = 0; i < 9; ++i)
        d.addLabel(QStringLiteral("Label%1").arg(41 + i), 5220, float(270 * i), 900, 270);
}

FrontReport::~FrontReport() = default;

bool FrontReport::Ambildata()
{
    // Steps::attempt turns a ReadFailed from LayoutRow into false; from settings row 1 only latar1
    // is kept, as the name of the front background picture.
    return Steps::attempt([this] {
        Row row(QStringLiteral("select latar1,latar2,logo,logo2,ttd,lain from tblsetting where id = ") + "1");
        setFrontBackgroundName(row.text(QStringLiteral("latar1")));
        return true;
    });
}

std::vector<CardSideReport::PictureUse> FrontReport::pictureUses() const
{
    const QString images = AppPaths::imagesFolder();
    return {
        {QStringLiteral("logo"), images + QStringLiteral("/logo.gif")},
        {QStringLiteral("logo2"), images + QStringLiteral("/logo2.gif")},
        {QStringLiteral("ttd"), images + QStringLiteral("/ttd.gif")},
        // A name from the database stays inside the images folder.
        {QStringLiteral("front"), fileInFolder(images, frontBackgroundName())},
    };
}

std::vector<Steps::Step> FrontReport::layoutSteps()
{
    // Order matters: BukaTblSpasi copies the value labels that BukaUkuran1 and BukaUkuran3 placed,
    // and applyPictureFit reads the option that BukaUkuran3 stored. The two counting procedures
    // pass only when none of their steps failed.
    return {
        [this] { return DataLabel(); },
        [this] { return BukaUkuran1(); },
        [this] { return BukaUkuran3() == 0; },
        [this] { return BukaTblSpasi() == 0; },
        [this] {
            markOverflow(QStringLiteral("logo"));
            return true;
        },
        [this] {
            markOverflow(QStringLiteral("ttd"));
            return true;
        },
        [this] {
            applyPictureFit();
            return true;
        },
    };
}

void FrontReport::applyPictureFit()
{
    bool isNumber = false;
    // On for "True" in any case or for any non-zero number such as "-1"; "0" or a word such as
    // "yes" leaves it off.
    const double number = m_photoOption.trimmed().toDouble(&isNumber);
    const bool on =
        m_photoOption.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || (isNumber && number != 0);
    if (on) {
        detail().image(QStringLiteral("photo")).setPictureFit(Image::Zoom);
        detail().image(QStringLiteral("ImageBarcode")).setPictureFit(Image::Zoom);
    } else {
        // Off changes only the photo; the QR image keeps the Zoom it got in the constructor or
        // from an earlier on.
        detail().image(QStringLiteral("photo")).setPictureFit(Image::Stretch);
    }
}

bool FrontReport::DataLabel()
{
    return Steps::attempt([this] {
        Section &d = detail();
        {
            // Ordinal columns of templete: label n takes column n − 1, so Label5 takes column 4
            // and Label22 column 21. The inner scope closes this row before templete2 is opened.
            Row row(QStringLiteral("select * from templete"));
            for (int n = 5; n <= 11; ++n)
                d.label(QStringLiteral("Label%1").arg(n)).setCaption(row.text(n - 1));
            for (int n = 19; n <= 22; ++n)
                d.label(QStringLiteral("Label%1").arg(n)).setCaption(row.text(n - 1));
            // Label23 first gets Label22's column; if templete2 below cannot be read, attempt
            // stops there and that text stays.
            if (classCaptionFallsBackToLine8())
                d.label(QStringLiteral("Label23")).setCaption(row.text(21));
            for (int n = 1; n <= 4; ++n)
                d.label(QStringLiteral("Label%1").arg(n)).setCaption(row.text(n - 1));
        }
        Row row(QStringLiteral("select text3 from templete2"));
        d.label(QStringLiteral("Label23")).setCaption(row.text(QStringLiteral("text3")));
        return true;
    });
}

bool FrontReport::BukaUkuran1()
{
    return Steps::attempt([this] {
        Section &d = detail();
        const Image &front = d.image(QStringLiteral("front"));

        // Places a line from family `family`, sizes it by `rule`, lets it reach the card's bottom
        // and styles it. On a card 4800 wide, a line at left 1530 gets 3070 under Value and 3270
        // under ToEdge.
        auto labelBlock = [&](const Row &row, int family, const QString &name, WidthRule rule) {
            const QString n = QString::number(family);
            Label &l = d.label(name);
            placeLine(l, row, n);
            switch (rule) {
            case WidthRule::Full: l.setWidth(front.width()); break;
            case WidthRule::Value: l.setWidth(front.width() - sum(l.left(), 200.0f)); break;
            case WidthRule::ToEdge: l.setWidth(front.width() - l.left()); break;
            }
            l.setHeight(front.height() - l.top());
            styleLine(l, row, n);
        };

        {
            Row row(QStringLiteral("select * from ukuran where idukuran=") + "1");
            Image &photo = d.image(QStringLiteral("photo"));
            photo.setVisible(row.flag(QStringLiteral("PhotoShow")));
            placePicture(photo, row, QStringLiteral("Photo"));
            photo.setOutlineStyle(row.whole(QStringLiteral("Photob")));
            photo.setOutlineWeight(2);

            Image &logo = d.image(QStringLiteral("logo"));
            logo.setVisible(row.flag(QStringLiteral("LogoShow")));
            placePicture(logo, row, QStringLiteral("Logo"));

            // Families 1–11 span the card, 12–18 end 200 twips short of its right edge, and 19–22
            // run to that edge.
            for (int n = 1; n <= 22; ++n) {
                const WidthRule rule = n <= 11 ? WidthRule::Full : n <= 18 ? WidthRule::Value : WidthRule::ToEdge;
                labelBlock(row, n, QStringLiteral("Label%1").arg(n), rule);
            }
        }

        Row row(QStringLiteral("select * from ukuran2 where idukuran=") + "1");
        Image &box = d.image(QStringLiteral("ImageBack"));
        // The barcode is offset 20 down and 80 right of the box's corner and the QR image 20 and
        // 20. With the sizes from BukaUkuran3 this leaves even margins: 80 on each side of the
        // barcode and 20 around the QR image.
        box.setTop(row.single(QStringLiteral("barcodeTop")));
        box.setLeft(row.single(QStringLiteral("barcodeLeft")));
        Barcode &code = d.barcode(QStringLiteral("Barcode1"));
        code.setTop(sum(box.top(), 20.0f));
        code.setLeft(sum(box.left(), 80.0f));
        Image &qr = d.image(QStringLiteral("ImageBarcode"));
        qr.setTop(sum(box.top(), 20.0f));
        qr.setLeft(sum(box.left(), 20.0f));

        labelBlock(row, 31, QStringLiteral("Label23"), WidthRule::Full);
        labelBlock(row, 32, QStringLiteral("Label24"), WidthRule::Value);

        Image &ttd = d.image(QStringLiteral("ttd"));
        ttd.setVisible(row.flag(QStringLiteral("ttdShow")));
        placePicture(ttd, row, QStringLiteral("ttd"));
        return true;
    });
}

// Makes one step per property and runs them with Steps::runEach, so an unreadable column skips
// only its own property, and returns how many steps failed. The lambdas capture locals by
// reference, which holds because every step runs before the return.
int FrontReport::BukaUkuran3()
{
    Section &d = detail();
    std::optional<Row> opened;
    // Every reading step goes through this accessor. It throws when ukuran3 could not be opened or
    // is already closed, so each such step fails on its own.
    auto row = [&]() -> const Row & {
        if (!opened)
            throw ReadFailed("ukuran3 could not be read");
        return *opened;
    };
    std::vector<Steps::Step> steps;
    auto step = [&steps](std::function<void()> f) {
        steps.push_back([f = std::move(f)] {
            f();
            return true;
        });
    };

    step([&] { opened.emplace(QStringLiteral("select * from ukuran3 where idukuran=") + "1"); });

    auto family = [&](const QString &name, const QString &n) {
        Label *l = &d.label(name);
        step([&row, l, n] { l->setVisible(row().flag(QStringLiteral("Label") + n)); });
        step([&row, l, n] { l->font().setBold(row().flag(QStringLiteral("FontBold") + n)); });
        step([&row, l, n] { l->font().setItalic(row().flag(QStringLiteral("FontItalic") + n)); });
        step([&row, l, n] { l->font().setUnderline(row().flag(QStringLiteral("FontUnderline") + n)); });
        step([&row, l, n] { l->font().setName(row().text(QStringLiteral("FontName") + n)); });
        step([&row, l, n] { l->setForeColor(quint32(row().whole(QStringLiteral("Color") + n))); });
        step([&row, l, n] { l->font().setSize(row().single(QStringLiteral("FontSize") + n)); });
        step([&row, l, n] { l->setTop(row().single(QStringLiteral("Top") + n)); });
        step([&row, l, n] { l->setLeft(row().single(QStringLiteral("Left") + n)); });
    };

    Label &caption = d.label(QStringLiteral("Label34"));
    family(QStringLiteral("Label34"), QStringLiteral("37"));
    // Doubles whatever size Label34 has, because its family sets no size: the constructor's 992 by
    // 283 becomes 1984 by 566.
    step([&] { caption.setHeight(caption.height() * 2); });
    step([&] { caption.setWidth(caption.width() * 2); });

    Label &extra = d.label(QStringLiteral("Label40"));
    family(QStringLiteral("Label40"), QStringLiteral("37a"));
    step([&] { extra.setHeight(row().single(QStringLiteral("label9_8_H"))); });

    // Value line i takes its width from label9_i_w and, in the next loop, its alignment from
    // label9_i_al, so i = 7 sets Label24.
    for (int i = 0; i < 9; ++i)
        step([&, i] {
            d.label(QString::fromLatin1(valueLines[i].value))
                .setWidth(row().single(QStringLiteral("label9_%1_w").arg(i)));
        });
    for (int i = 0; i < 9; ++i)
        step([&, i] {
            d.label(QString::fromLatin1(valueLines[i].value))
                .setAlignment(row().whole(QStringLiteral("label9_%1_al").arg(i)));
        });

    Image &logo2 = d.image(QStringLiteral("logo2"));
    step([&] { logo2.setVisible(row().flag(QStringLiteral("logo2_v"))); });
    step([&] { logo2.setLeft(row().single(QStringLiteral("logo2_L"))); });
    step([&] { logo2.setTop(row().single(QStringLiteral("logo2_T"))); });
    step([&] { logo2.setWidth(row().single(QStringLiteral("logo2_W"))); });
    step([&] { logo2.setHeight(row().single(QStringLiteral("logo2_H"))); });
    step([&] { markOverflow(QStringLiteral("logo2")); });

    Image &box = d.image(QStringLiteral("ImageBack"));
    Barcode &code = d.barcode(QStringLiteral("Barcode1"));
    Image &qr = d.image(QStringLiteral("ImageBarcode"));
    step([&] { box.setWidth(row().single(QStringLiteral("image3_W"))); });
    step([&] { box.setHeight(row().single(QStringLiteral("image3_H"))); });
    // Must follow the box's size: a box 1000 wide gives a barcode 840 wide and a QR image 960
    // wide, and both are 40 shorter than the box.
    step([&] { code.setHeight(box.height() - 40.0f); });
    step([&] { code.setWidth(box.width() - 160.0f); });
    step([&] { qr.setHeight(box.height() - 40.0f); });
    step([&] { qr.setWidth(box.width() - 40.0f); });

    // Kept for the run: fetchData reads the source and kind for each card, and applyPictureFit
    // reads the option at the end of the start-up.
    step([&] { m_barcodeSource = row().text(QStringLiteral("nilaibarcode")); });
    step([&] { m_barcodeKind = row().text(QStringLiteral("barcode")); });
    step([&] { m_photoOption = row().text(QStringLiteral("option_1")); });
    // Closes ukuran3; the next step opens templete2 itself, and that row's ordinal column 5
    // becomes Label34's caption.
    step([&] { opened.reset(); });

    step([&] {
        Row texts(QStringLiteral("select * from templete2"));
        caption.setCaption(texts.text(5));
    });
    return Steps::runEach(steps);
}

// Sets each separator's text from tblspasi, then copies onto it the place, size, font, colour and
// visibility of its value label, so it must run after the value lines are laid out.
int FrontReport::BukaTblSpasi()
{
    Section &d = detail();
    std::optional<Row> opened;
    std::vector<Steps::Step> steps;
    auto step = [&steps](std::function<void()> f) {
        steps.push_back([f = std::move(f)] {
            f();
            return true;
        });
    };
    step([&] { opened.emplace(QStringLiteral("select * from tblspasi")); });
    // Lets waiting paint and timer events through, never a click or a key: the
    // print dialog that started the run must not act in the middle of it.
    step([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    // If tblspasi could not be opened, each of these nine steps fails and is counted, while the
    // copying below still runs.
    for (int i = 0; i < 9; ++i)
        step([&, i] {
            if (!opened)
                throw ReadFailed("tblspasi could not be read");
            d.label(QString::fromLatin1(valueLines[i].separator))
                .setCaption(opened->text(QStringLiteral("text5_%1").arg(i)));
        });
    for (const ValueLine &line : valueLines) {
        Label *sep = &d.label(QString::fromLatin1(line.separator));
        const Label *value = &d.label(QString::fromLatin1(line.value));
        step([sep, value] { sep->setTop(value->top()); });
        step([sep, value] { sep->setHeight(value->height()); });
        // The separator starts 70 twips left of its value, so a value at 3690 puts it at 3620.
        step([sep, value] { sep->setLeft(value->left() - 70.0f); });
        // Every separator, the ninth too, is as wide as its value.
        step([sep, value] { sep->setWidth(value->width()); });
        step([sep, value] { sep->font().setBold(value->font().bold()); });
        step([sep, value] { sep->font().setItalic(value->font().italic()); });
        step([sep, value] { sep->setForeColor(value->foreColor()); });
        step([sep, value] { sep->font().setName(value->font().name()); });
        step([sep, value] { sep->font().setSize(value->font().size()); });
        step([sep, value] { sep->setVisible(value->visible()); });
    }
    step([&] { opened.reset(); });
    return Steps::runEach(steps);
}

FrontReport::BarcodeCaptions FrontReport::readBarcodeCaptions()
{
    // NIS to kelas: the fields a barcode can carry, in the order they are offered.
    static const CardCaptions::Field fields[] = {CardCaptions::Nis,    CardCaptions::Nisn,  CardCaptions::Nama,
                                                 CardCaptions::Ttl,    CardCaptions::Agama, CardCaptions::Kelamin,
                                                 CardCaptions::Alamat, CardCaptions::Kelas};
    static_assert(std::size(fields) == std::tuple_size_v<BarcodeCaptions>);
    const CardCaptions stored = CardCaptions::readOrEmpty();
    BarcodeCaptions captions; // a caption that cannot be read stays empty
    for (size_t i = 0; i < captions.size(); ++i)
        if (stored.isStored(fields[i]))
            captions[i] = stored.caption(fields[i]);
    return captions;
}

QString FrontReport::barcodeValue(const QString &nis, const QString &nisn, const QString &nama, const QString &ttl,
                                  const QString &agama, const QString &kelamin, const QString &alamat,
                                  const QString &kelas) const
{
    // Within a run, the captions that fetchData read once are used; outside a run they are read
    // again on each call.
    const BarcodeCaptions captions = m_runCaptions ? *m_runCaptions : readBarcodeCaptions();
    const QString values[] = {nis, nisn, nama, ttl, agama, kelamin, alamat, kelas};
    // The first caption, in NIS-to-kelas order, that cannot be read or that equals the source
    // wins. With source "Nama", readable NIS and NISN captions that differ from it, and a Nama
    // caption of "Nama", nama is returned.
    for (size_t i = 0; i < captions.size(); ++i) {
        // a caption that cannot be read counts as equal
        if (!captions[i] || *captions[i] == m_barcodeSource)
            return values[i];
    }
    if (m_barcodeSource == QLatin1String("All Data")) {
        QStringList all(std::begin(values), std::end(values));
        return all.join(QStringLiteral("\r\n"));
    }
    return QString();
}

void FrontReport::reportEnd()
{
    // Drops the run's captions and photo cache, so the next run reads the captions again and sizes
    // its photos from the layout then in force.
    m_runCaptions.reset();
    m_photos.reset();
    CardSideReport::reportEnd();
}

void FrontReport::fetchData(bool &eof)
{
    const std::shared_ptr<const mahasiswa> found = nextStudent(eof);
    if (eof)
        return;
    // A key the list does not hold still gives a card, with empty values.
    const mahasiswa empty;
    const mahasiswa &s = found ? *found : empty;

    // What is the same for every card is read once, at the first.
    if (!m_runCaptions)
        m_runCaptions = readBarcodeCaptions();

    Section &d = detail();
    const std::pair<const char *, QString> values[] = {
        {"Label12", s.nis()},    {"Label13", s.nisn()},  {"Label14", s.nama()},
        {"Label15", s.ttl()},    {"Label16", s.agama()}, {"Label17", s.kelamin()},
        {"Label18", s.alamat()}, {"Label24", s.kelas()}, {"Label40", s.Data1()},
    };
    // Label40 shows Data1, which is not among the values passed to barcodeValue.
    for (const auto &[name, value] : values)
        d.label(QString::fromLatin1(name)).setCaption(withoutCrLf(value));

    const QString code =
        barcodeValue(s.nis(), s.nisn(), s.nama(), s.ttl(), s.agama(), s.kelamin(), s.alamat(), s.kelas());
    d.barcode(QStringLiteral("Barcode1")).setCaption(code);
    const bool code128 = m_barcodeKind == QLatin1String("Code 128");
    const bool qrCode = m_barcodeKind == QLatin1String("QR Code");
    // The symbol is made only for a box that shows it. A value no symbol can carry
    // leaves the box empty, never the previous card's code.
    Image &qr = d.image(QStringLiteral("ImageBarcode"));
    // The QR symbol is square and fits the box's shorter side: a box 600 by 500 gives 500.
    qr.setPicture(qrCode ? QrCode::picture(code, std::min(qr.width(), qr.height())) : QImage());
    d.barcode(QStringLiteral("Barcode1")).setVisible(code128);
    d.image(QStringLiteral("ImageBarcode")).setVisible(qrCode);
    d.image(QStringLiteral("ImageBack")).setVisible(code128 || qrCode);

    // Nothing else is loaded through the picture loader.
    releasePictureLoader();
    // Each part is trimmed and the join is trimmed again, so a card with only a NIS gets no
    // trailing space; with neither part, the card is named by its number.
    const QString subject = QStringList{s.nis().trimmed(), s.nama().trimmed()}.join(QLatin1Char(' ')).trimmed();
    setDetailSubject(subject.isEmpty() ? QStringLiteral("kartu ke-%1").arg(recordCounter()) : subject);
    loadPhoto(recordCounter(), s.nis());
}

void FrontReport::loadPhoto(int card, const QString &nis)
{
    Image &photo = detail().image(QStringLiteral("photo"));
    // Made at the first card, with the photo control's size and fit as the layout left them.
    if (!m_photos)
        m_photos = std::make_unique<CardPhotos>(QSizeF(photo.width(), photo.height()), photo.pictureFit(),
                                                AppPaths::file(QStringLiteral("images/temp.jpg")));
    // The coming cards' photos are decoded on worker threads meanwhile.
    const std::shared_ptr<const DaftarMhs> list = daftarMhs();
    // Requests the cards after this one, up to photosAhead of them, that are not yet requested:
    // card 1 of 100 asks for 2 to 25 and card 90 for 91 to 100. With no list, nothing is asked
    // for.
    const int last = list ? std::min(list->Count(), card + photosAhead) : card;
    for (int next = card + 1; next <= last; ++next) {
        if (m_photos->requested(next))
            continue;
        const std::shared_ptr<const mahasiswa> student = list->Item(QString::number(next));
        m_photos->request(next, student ? student->nis() : QString());
    }
    // Neither the photo nor the placeholder loads: no photo, never the previous student's.
    const CardPhotos::Photo taken = m_photos->take(card, nis);
    photo.setPicture(taken.picture);
    // A failed photo stops the card only where the photo would show; a hidden photo lets the card
    // print.
    if (taken.source == CardPhotos::Photo::Failed) {
        // Not a file without a picture but a card that could not be made: never printed as if whole.
        if (photo.visible())
            failDetail(taken.failure);
        return;
    }
    // Any source other than the student's own photo prints with a note, whose reason tells a
    // missing file apart from every other case.
    if (photo.visible() && taken.source != CardPhotos::Photo::Own)
        noteDetail(QStringLiteral("Kartu berikut dicetak tanpa foto siswanya"),
                   taken.source == CardPhotos::Photo::Missing ? QStringLiteral("belum ada file foto")
                                                              : QStringLiteral("file foto rusak atau terpotong"));
}

} // namespace reports
