#include "layout/LayoutStore.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/Vb.h"
#include "layout/DesignerSurface.h"

#include <limits>
#include <optional>

namespace {

// The one row of a layout table, or the failure to open it (then every read fails).
class Row
{
public:
    Row(const QString &sql, const QList<Value> &params = {}) : m_rs(BukaData::db().openRecordset(sql, params)) {}

    std::optional<Value> read(const QString &column) const
    {
        if (!m_rs)
            return std::nullopt;
        const Result<Value> v = m_rs->field(column);
        if (!v)
            return std::nullopt;
        return *v;
    }

    // Set when it equals True, and when it cannot be read; NULL and anything else is not set.
    bool flag(const QString &column) const
    {
        const std::optional<Value> v = read(column);
        if (!v)
            return true;
        switch (v->type()) {
        case Value::Type::Boolean: return v->boolean();
        case Value::Type::Integer: return v->integer() == -1;
        case Value::Type::Real: return v->real() == -1.0;
        default: return false;
        }
    }

    std::optional<float> single(const QString &column) const
    {
        const std::optional<Value> v = read(column);
        if (!v)
            return std::nullopt;
        const Result<double> d = Vb::toSingle(*v);
        if (!d)
            return std::nullopt;
        return float(*d);
    }

    std::optional<qint64> whole(const QString &column, qint64 min, qint64 max) const
    {
        const std::optional<Value> v = read(column);
        if (!v)
            return std::nullopt;
        const Result<qint64> n = Vb::toLong(*v);
        if (!n || *n < min || *n > max)
            return std::nullopt;
        return *n;
    }

    std::optional<bool> boolean(const QString &column) const
    {
        const std::optional<Value> v = read(column);
        if (!v)
            return std::nullopt;
        const Result<bool> b = Vb::toBool(*v);
        if (!b)
            return std::nullopt;
        return *b;
    }

    std::optional<QString> text(const QString &column) const
    {
        const std::optional<Value> v = read(column);
        if (!v)
            return std::nullopt;
        const Result<QString> t = Vb::toText(*v);
        if (!t)
            return std::nullopt;
        return *t;
    }

private:
    Result<Recordset> m_rs;
};

constexpr qint64 int16Min = std::numeric_limits<qint16>::min(), int16Max = std::numeric_limits<qint16>::max();
constexpr qint64 int32Min = std::numeric_limits<qint32>::min(), int32Max = std::numeric_limits<qint32>::max();

QString column(const char *name, const QString &group)
{
    return QLatin1String(name) + group;
}

// Column group N of one text element: show box first, then bold, italic,
// underline, face, colour, size, top, left; the text lines of the faces then
// also take their visibility straight from the show flag.
void applyGroup(const Row &row, const QString &group, CardElement &element, CheckControl &showBox,
                bool visibleFromFlag)
{
    showBox.setValue(row.flag(column("Label", group)) ? 1 : 0);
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
    if (visibleFromFlag)
        if (const auto shown = row.boolean(column("Label", group)))
            element.setVisible(*shown);
}

void applyGroup(const Row &row, int group, CardElement &element, CheckControl &showBox, bool visibleFromFlag)
{
    applyGroup(row, QString::number(group), element, showBox, visibleFromFlag);
}

// Top, Left, Width, Height of a picture from four columns, each on its own.
void applyFrame(const Row &row, CardElement &element, const QString &top, const QString &left, const QString &width,
                const QString &height)
{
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
    const Row row(QStringLiteral("select * from tblspasi"));
    for (int i = 0; i <= 8; ++i)
        if (const auto text = row.text(QStringLiteral("text5_%1").arg(i)))
            surface.Text5(i).setText(*text);
}

void loadUkuran(DesignerSurface &s)
{
    const Row row(QStringLiteral("select * from ukuran where idukuran=?"), {Value(1)});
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

    for (int n = 1; n <= 4; ++n)
        applyGroup(row, n, s.label3(n - 1), s.Check1(n - 1), true);
    for (int n = 5; n <= 11; ++n)
        applyGroup(row, n, s.Label10(n - 5), s.Check11(n - 5), false);
    for (int n = 12; n <= 18; ++n)
        applyGroup(row, n, s.Label9(n - 12), s.Check12(n - 12), false);
    for (int n = 19; n <= 22; ++n)
        applyGroup(row, n, s.label3(n - 8), s.Check1(n - 8), true);
    for (int n = 23; n <= 24; ++n)
        applyGroup(row, n, s.label6(n - 23), s.Check4(n - 23), true);
}

void loadUkuran2(DesignerSurface &s)
{
    const Row row(QStringLiteral("select * from ukuran2 where idukuran =?"), {Value(1)});
    for (int n = 25; n <= 30; ++n)
        applyGroup(row, n, s.label6(n - 23), s.Check4(n - 23), true);
    setBox(s.Check13(), row.flag(QStringLiteral("ttdShow")));
    applyFrame(row, s.Image5(), QStringLiteral("ttdTop"), QStringLiteral("ttdLeft"), QStringLiteral("ttdW"),
               QStringLiteral("ttdH"));
    s.Image3().setVisible(row.flag(QStringLiteral("barcodeShow")));
    if (const auto v = row.single(QStringLiteral("barcodeTop")))
        s.Image3().setTop(*v);
    if (const auto v = row.single(QStringLiteral("barcodeLeft")))
        s.Image3().setLeft(*v);
    applyGroup(row, 31, s.Label10(7), s.Check11(7), false);
    applyGroup(row, 32, s.Label9(7), s.Check12(7), false);
    for (int n = 33; n <= 36; ++n)
        applyGroup(row, n, s.label6(n - 25), s.Check4(n - 25), true);
}

void BukaUkuran3(DesignerSurface &s)
{
    const Row row(QStringLiteral("select * from ukuran3 where idukuran=? order by 1"), {Value(1)});
    applyGroup(row, QStringLiteral("37"), s.Label10(8), s.Check11(8), false);
    applyGroup(row, QStringLiteral("37a"), s.Label9(8), s.Check12(8), false);
    if (const auto v = row.boolean(QStringLiteral("option_1")))
        s.Option1().setValue(*v);
    if (const auto v = row.boolean(QStringLiteral("option_2")))
        s.Option2().setValue(*v);
    if (const auto v = row.text(QStringLiteral("barcode")))
        s.CmbBarcode().setText(*v);
    if (const auto v = row.text(QStringLiteral("nilaibarcode")))
        s.CmbNilaiBarcode().setText(*v);
    for (int n = 0; n <= 8; ++n) {
        if (const auto v = row.single(QStringLiteral("label9_%1_W").arg(n)))
            s.Label9(n).setWidth(*v);
        if (const auto v = row.single(QStringLiteral("label9_%1_h").arg(n)))
            s.Label9(n).setHeight(*v);
        if (const auto v = row.whole(QStringLiteral("label9_%1_al").arg(n), int16Min, int16Max))
            s.Label9(n).setAlignment(int(*v));
    }
    for (int n = 0; n <= 11; ++n) {
        if (const auto v = row.single(QStringLiteral("label6_%1_W").arg(n)))
            s.label6(n).setWidth(*v);
        if (const auto v = row.single(QStringLiteral("label6_%1_h").arg(n)))
            s.label6(n).setHeight(*v);
        if (const auto v = row.whole(QStringLiteral("label6_%1_al").arg(n), int32Min, int32Max))
            s.label6(n).setAlignment(int(*v));
    }
    if (const auto v = row.single(QStringLiteral("image3_W")))
        s.Image3().setWidth(*v);
    if (const auto v = row.single(QStringLiteral("Image3_H")))
        s.Image3().setHeight(*v);
    if (const auto v = row.whole(QStringLiteral("Check_6"), int16Min, int16Max))
        s.Check6().setValue(int(*v));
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
    if (const auto v = row.whole(QStringLiteral("check9"), int16Min, int16Max))
        s.Check9().setValue(int(*v));
}

} // namespace LayoutStore
