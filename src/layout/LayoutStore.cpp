/*
 * Loads the designer's layout from the stored tables onto the DesignerSurface, reading the columns
 * that LayoutSave writes. Each loader reads one row through StoredRow. A column is applied only
 * when it is present and readable within range; a missing or unreadable column leaves its control
 * as it was. Show boxes are set rather than element visibility, so each box's handler acts on its
 * element, and text lines also take their visibility directly. The order of steps in BukaUkuran3
 * matters wherever a handler resets something a later column sets.
 */
#include "layout/LayoutStore.h"

#include "layout/CardPictures.h"
#include "layout/CardTexts.h"
#include "layout/DesignerSurface.h"
#include "layout/LayoutFamilies.h"
#include "layout/StoredRow.h"

#include <limits>
#include <optional>

namespace {

using Row = StoredRow;

// These are range limits for whole-number columns: box values and Label9 alignments must fit 16
// bits, while colours and label6 alignments must fit 32 bits. A value outside its range is not
// applied.
constexpr qint64 int16Min = std::numeric_limits<qint16>::min(), int16Max = std::numeric_limits<qint16>::max();
constexpr qint64 int32Min = std::numeric_limits<qint32>::min(), int32Max = std::numeric_limits<qint32>::max();

QString column(const char *name, const QString &group)
{
    return QLatin1String(name) + group;
}

// Column group N of one text element: show box first, then bold, italic,
// underline, face, colour, size, top, left; the text lines of the faces then
// also take their visibility straight from the show flag.
void applyGroup(const Row &row, DesignerSurface &s, const QString &group)
{
    const std::optional<layout::FamilyTarget> target = layout::familyTarget(s, group);
    if (!target)
        return;
    CardElement &element = *target->element;
    // The box goes first, because its handler acts on the element's visibility, which the
    // text-line branch below then overrides from the same column.
    target->showBox->setValue(row.flag(column("Label", group)) ? 1 : 0);
    element.setBold(row.flag(column("FontBold", group)));
    element.setItalic(row.flag(column("FontItalic", group)));
    element.setUnderline(row.flag(column("FontUnderline", group)));
    if (const auto face = row.text(column("FontName", group)))
        element.setFontName(*face);
    if (const auto colour = row.whole(column("Color", group), int32Min, int32Max))
        element.setForeColor(quint32(qint32(*colour)));
    if (const auto size = row.single(column("FontSize", group)))
        element.setFontSize(*size);
    if (const auto top = row.single(column("Top", group)))
        element.setTop(*top);
    if (const auto left = row.single(column("Left", group)))
        element.setLeft(*left);
    // This applies only to label3 and label6 lines; for them, a column that does not read as a
    // boolean leaves visibility as the box handler left it.
    if (target->textLine)
        if (const auto shown = row.boolean(column("Label", group)))
            element.setVisible(*shown);
}

void applyGroups(const Row &row, DesignerSurface &s, int first, int last)
{
    for (int n = first; n <= last; ++n)
        applyGroup(row, s, QString::number(n));
}

// A show box from a stored box value: True (a flag column) ticks it like 1, and
// a number that is no box state is refused by the box.
void setBoxFromValue(const Row &row, const QString &columnName, CheckControl &box)
{
    const std::optional<Value> v = row.read(columnName);
    if (v && v->type() == Value::Type::Boolean) {
        box.setValue(v->boolean() ? 1 : 0);
        return;
    }
    // Any other value must be a whole number within 16 bits; a missing, non-numeric or
    // out-of-range value leaves the box unchanged.
    if (const auto n = row.whole(columnName, int16Min, int16Max))
        box.setValue(int(*n));
}

// Top, Left, Width, Height of a picture from four columns, each on its own.
void applyFrame(const Row &row, CardElement &element, const QString &top, const QString &left, const QString &width,
                const QString &height)
{
    // Each side is applied on its own, so a missing Width still lets Top, Left and Height load.
    if (const auto v = row.single(top))
        element.setTop(*v);
    if (const auto v = row.single(left))
        element.setLeft(*v);
    if (const auto v = row.single(width))
        element.setWidth(*v);
    if (const auto v = row.single(height))
        element.setHeight(*v);
}

void setBox(CheckControl &box, bool set)
{
    box.setValue(set ? 1 : 0);
}

} // namespace

namespace LayoutStore {

void BukaTblSpasi(DesignerSurface &surface)
{
    // Reads the first row that tblspasi gives. Setting each Text5 box runs its handler, which
    // rebuilds the value line that uses the separator.
    const Row row(QStringLiteral("select * from tblspasi"));
    for (int i = 0; i <= 8; ++i)
        if (const auto text = row.text(QStringLiteral("text5_%1").arg(i)))
            surface.Text5(i).setText(*text);
}

BackgroundNames readBackgroundNames()
{
    const Row row(QStringLiteral("select * from tblsetting where id = ?"), {Value(1)});
    // Each name is empty when the row has no text for it; Simpan uses these names to keep a new
    // background from taking the other face's name.
    return {row.text(QStringLiteral("latar1")), row.text(QStringLiteral("latar2"))};
}

void loadCardPictures(DesignerSurface &surface, const CardPictures::PictureReader &read)
{
    // Picks are cleared before loading, so pictures just read from disk do not count as unsaved in
    // hasUnsavedChanges.
    surface.pickedPictures().clear();
    CardPictures::loadFixedPictures(surface, read);
}

void loadBackgrounds(DesignerSurface &surface, const QString &frontName, const QString &backName,
                     const CardPictures::PictureReader &read)
{
    CardPictures::loadBackground(surface, layout::PictureSlot::Background1, frontName, read);
    CardPictures::loadBackground(surface, layout::PictureSlot::Background2, backName, read);
}

void loadCardTexts(DesignerSurface &surface)
{
    CardTexts::load(surface);
}

void loadUkuran(DesignerSurface &s)
{
    const Row row(QStringLiteral("select * from ukuran where idukuran=?"), {Value(1)});
    // The Photo's visibility goes through its show box Check2, whose handler applies it to the
    // element.
    setBox(s.Check2(), row.flag(QStringLiteral("PhotoShow")));
    applyFrame(row, s.Photo(), QStringLiteral("PhotoTop"), QStringLiteral("PhotoLeft"), QStringLiteral("PhotoW"),
               QStringLiteral("PhotoH"));
    setBox(s.Check3(), row.flag(QStringLiteral("PhotoB")));
    setBox(s.Check5(), row.flag(QStringLiteral("LogoShow")));
    applyFrame(row, s.logo(), QStringLiteral("LogoTop"), QStringLiteral("LogoLeft"), QStringLiteral("LogoW"),
               QStringLiteral("LogoH"));
    setBox(s.Check7(), row.flag(QStringLiteral("IM1Show")));
    applyFrame(row, s.Image1(), QStringLiteral("IM1Top"), QStringLiteral("IM1Left"), QStringLiteral("IM1W"),
               QStringLiteral("IM1H"));
    setBox(s.Check8(), row.flag(QStringLiteral("IM1B")));
    applyFrame(row, s.Image2(), QStringLiteral("IM2Top"), QStringLiteral("IM2Left"), QStringLiteral("IM2W"),
               QStringLiteral("IM2H"));

    applyGroups(row, s, 1, 24);
}

void loadUkuran2(DesignerSurface &s)
{
    const Row row(QStringLiteral("select * from ukuran2 where idukuran =?"), {Value(1)});
    applyGroups(row, s, 25, 30);
    setBox(s.Check13(), row.flag(QStringLiteral("ttdShow")));
    applyFrame(row, s.Image5(), QStringLiteral("ttdTop"), QStringLiteral("ttdLeft"), QStringLiteral("ttdW"),
               QStringLiteral("ttdH"));
    // The barcode box has no show box here; its visibility is set straight from the flag.
    s.Image3().setVisible(row.flag(QStringLiteral("barcodeShow")));
    if (const auto v = row.single(QStringLiteral("barcodeTop")))
        s.Image3().setTop(*v);
    if (const auto v = row.single(QStringLiteral("barcodeLeft")))
        s.Image3().setLeft(*v);
    applyGroups(row, s, 31, 36);
}

void BukaUkuran3(DesignerSurface &s)
{
    const Row row(QStringLiteral("select * from ukuran3 where idukuran=? order by 1"), {Value(1)});
    applyGroup(row, s, QStringLiteral("37"));
    applyGroup(row, s, QStringLiteral("37a"));
    // Setting an option button restacks the photo; each button is set only if its column reads as
    // a boolean.
    if (const auto v = row.boolean(QStringLiteral("option_1")))
        s.Option1().setValue(*v);
    if (const auto v = row.boolean(QStringLiteral("option_2")))
        s.Option2().setValue(*v);
    // Setting the barcode kind resets the box's picture and size, so it comes before the stored
    // width and height below, which then win.
    if (const auto v = row.text(QStringLiteral("barcode")))
        s.CmbBarcode().setText(*v);
    if (const auto v = row.text(QStringLiteral("nilaibarcode")))
        s.CmbNilaiBarcode().setText(*v);
    // Width, height and alignment of a value line: columns <prefix>_W, _h and _al.
    auto sizeAndAlignment = [&row](CardElement &line, const QString &prefix, qint64 min, qint64 max) {
        if (const auto v = row.single(prefix + QStringLiteral("_W")))
            line.setWidth(*v);
        if (const auto v = row.single(prefix + QStringLiteral("_h")))
            line.setHeight(*v);
        if (const auto v = row.whole(prefix + QStringLiteral("_al"), min, max))
            line.setAlignment(int(*v));
    };
    for (int n = 0; n <= 8; ++n)
        sizeAndAlignment(s.Label9(n), QStringLiteral("label9_%1").arg(n), int16Min, int16Max);
    for (int n = 0; n <= 11; ++n)
        sizeAndAlignment(s.label6(n), QStringLiteral("label6_%1").arg(n), int32Min, int32Max);
    if (const auto v = row.single(QStringLiteral("image3_W")))
        s.Image3().setWidth(*v);
    if (const auto v = row.single(QStringLiteral("Image3_H")))
        s.Image3().setHeight(*v);
    // Check6 is Logo2's show box, and it is set before Logo2's frame.
    setBoxFromValue(row, QStringLiteral("Check_6"), s.Check6());
    applyFrame(row, s.Logo2(), QStringLiteral("logo2_T"), QStringLiteral("logo2_L"), QStringLiteral("logo2_W"),
               QStringLiteral("logo2_H"));
    // Left first, then top, width, height for the stamp; its box comes after its frame.
    if (const auto v = row.single(QStringLiteral("ttd_L")))
        s.ttd().setLeft(*v);
    if (const auto v = row.single(QStringLiteral("ttd_T")))
        s.ttd().setTop(*v);
    if (const auto v = row.single(QStringLiteral("ttd_W")))
        s.ttd().setWidth(*v);
    if (const auto v = row.single(QStringLiteral("ttd_H")))
        s.ttd().setHeight(*v);
    setBoxFromValue(row, QStringLiteral("check9"), s.Check9());
}

} // namespace LayoutStore
