/*
 * Stores the designer's layout, separators, card texts, background names and picked pictures, and
 * builds the column-by-column snapshot that detects unsaved changes. Each table's content is
 * described once, by a fill template that writes to any row type with set(column, value).
 * RowWriter stores that content, while StateRow collects it into a LayoutState, so the snapshot
 * and the Save cannot drift apart. Simpan stages the picture files first and then writes every
 * table inside one transaction. It then writes a journal, places the pictures and commits, undoing
 * the pictures and rolling back on any failure. SaveOutcome::message turns the collected failures
 * into the text shown to the user.
 */
#include "layout/LayoutSave.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/Transaction.h"
#include "layout/CardPictures.h"
#include "layout/CardTexts.h"
#include "layout/DesignerSurface.h"
#include "layout/LayoutFamilies.h"
#include "layout/LayoutStore.h"
#include "layout/SaveJournal.h"
#include "layout/StagedPicture.h"
#include "layout/StoredRow.h"
#include "platform/AppPaths.h"

#include <QFileInfo>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

using layout::PictureSlot;

namespace {

// Flags are written in two shapes: ukuran and ukuran2 take Number (1 or 0), ukuran3 takes Boolean.
enum class FlagForm { Number, Boolean };

Value flag(bool on, FlagForm form)
{
    return form == FlagForm::Number ? Value(on ? 1 : 0) : Value(on);
}

Value twips(float v)
{
    // Positions and sizes go in as doubles; the float is widened, not rounded.
    return Value(double(v));
}

Value colour(quint32 ole)
{
    // The unsigned colour is reinterpreted as signed 32-bit before widening, so 0xFFFFFFFF is
    // stored as -1 while 0x00FF0000 keeps its value; loading casts it back the same way.
    return Value(qint64(qint32(ole)));
}

// The text lines hand their font size as a number with four decimals.
Value fontSize(float points, bool fourDecimals)
{
    if (!fourDecimals)
        return Value(double(points));
    // Rounds half away from zero at four places: 10.123456 becomes 101234.56, rounds to 101235 and
    // is stored as 10.1235.
    return Value(std::round(double(points) * 10000.0) / 10000.0);
}

template <typename Row> void writeFamily(Row &row, DesignerSurface &s, const QString &n, FlagForm form)
{
    const std::optional<layout::FamilyTarget> target = layout::familyTarget(s, n);
    // A number that familyTarget does not know writes no column at all.
    if (!target)
        return;
    const CardElement &e = *target->element;
    // Label<n> records the element's visibility, not the show box; on load the show box is set
    // from it.
    row.set(QStringLiteral("Label") + n, flag(e.visible(), form));
    row.set(QStringLiteral("FontBold") + n, flag(e.bold(), form));
    row.set(QStringLiteral("FontItalic") + n, flag(e.italic(), form));
    row.set(QStringLiteral("FontUnderline") + n, flag(e.underline(), form));
    row.set(QStringLiteral("FontName") + n, Value(e.fontName()));
    row.set(QStringLiteral("Color") + n, colour(e.foreColor()));
    // Only text lines (label3, label6) get the four-decimal form; captions and values keep the
    // float as it is.
    row.set(QStringLiteral("FontSize") + n, fontSize(e.fontSize(), target->textLine));
    row.set(QStringLiteral("Top") + n, twips(e.top()));
    row.set(QStringLiteral("Left") + n, twips(e.left()));
}

template <typename Row> void writeFamilies(Row &row, DesignerSurface &s, int first, int last)
{
    // Families are written in ascending order; the order matters to LayoutState, whose lists
    // compare element by element.
    for (int n = first; n <= last; ++n)
        writeFamily(row, s, QString::number(n), FlagForm::Number);
}

// Top, Left, Width, Height of a picture under four columns.
template <typename Row>
void writeFrame(Row &row, const CardElement &e, const char *top, const char *left, const char *width,
                const char *height)
{
    row.set(QLatin1String(top), twips(e.top()));
    row.set(QLatin1String(left), twips(e.left()));
    row.set(QLatin1String(width), twips(e.width()));
    row.set(QLatin1String(height), twips(e.height()));
}

// Visibility, height, width, left, top (the order ukuran3 keeps them in).
template <typename Row> void writeVhwlt(Row &row, const CardElement &e, const QString &prefix)
{
    row.set(prefix + QStringLiteral("V"), Value(e.visible()));
    row.set(prefix + QStringLiteral("H"), twips(e.height()));
    row.set(prefix + QStringLiteral("W"), twips(e.width()));
    row.set(prefix + QStringLiteral("L"), twips(e.left()));
    row.set(prefix + QStringLiteral("T"), twips(e.top()));
}

RowWriter layoutRow(const char *table)
{
    // Every layout table keeps its settings in the row whose idukuran is 1.
    RowWriter row(BukaData::db(), QStringLiteral("Select * From %1 where idukuran= ?").arg(QLatin1String(table)),
                  {Value(1)});
    // A row appended because none was found must be found again by its key.
    row.setWhenAdded(QStringLiteral("idukuran"), Value(1));
    return row;
}

// What each table's row holds of the surface; Save writes it, and the same
// fill tells whether anything changed since the last load or Save.
template <typename Row> void fillUkuran(Row &row, DesignerSurface &s)
{
    const FlagForm n = FlagForm::Number;
    // Photo, logo and Image1 each store their visibility and frame, and the border boxes Check3
    // and Check8 store whether they are ticked (value 1). Image2 keeps only its frame.
    row.set(QStringLiteral("PhotoShow"), flag(s.Photo().visible(), n));
    writeFrame(row, s.Photo(), "PhotoTop", "PhotoLeft", "PhotoW", "PhotoH");
    row.set(QStringLiteral("PhotoB"), flag(s.Check3().value() == 1, n));
    row.set(QStringLiteral("LogoShow"), flag(s.logo().visible(), n));
    writeFrame(row, s.logo(), "LogoTop", "LogoLeft", "LogoW", "LogoH");
    row.set(QStringLiteral("IM1Show"), flag(s.Image1().visible(), n));
    writeFrame(row, s.Image1(), "IM1Top", "IM1Left", "IM1W", "IM1H");
    row.set(QStringLiteral("IM1B"), flag(s.Check8().value() == 1, n));
    writeFrame(row, s.Image2(), "IM2Top", "IM2Left", "IM2W", "IM2H");
    // Families 1 to 24 follow the pictures; 25 to 36 continue in ukuran2.
    writeFamilies(row, s, 1, 24);
}

template <typename Row> void fillUkuran2(Row &row, DesignerSurface &s)
{
    const FlagForm n = FlagForm::Number;
    writeFamilies(row, s, 25, 30);
    // The signature (Image5) is stored under the ttd columns here, while the stamp, ttd(), goes
    // into ukuran3's ttd_ columns.
    writeFrame(row, s.Image5(), "ttdTop", "ttdLeft", "ttdW", "ttdH");
    row.set(QStringLiteral("ttdShow"), flag(s.Image5().visible(), n));
    // Only the barcode box's position is kept here; its width and height live in ukuran3.
    row.set(QStringLiteral("barcodeTop"), twips(s.Image3().top()));
    row.set(QStringLiteral("barcodeLeft"), twips(s.Image3().left()));
    row.set(QStringLiteral("barcodeShow"), flag(s.Image3().visible(), n));
    writeFamilies(row, s, 31, 36);
}

template <typename Row> void fillUkuran3(Row &row, DesignerSurface &s)
{
    writeFamily(row, s, QStringLiteral("37"), FlagForm::Boolean);
    // 37a drives Label9(8), the value beside 37's caption Label10(8).
    writeFamily(row, s, QStringLiteral("37a"), FlagForm::Boolean);
    // Option and box values are stored raw, as the controls report them.
    row.set(QStringLiteral("option_1"), Value(s.Option1().value()));
    row.set(QStringLiteral("option_2"), Value(s.Option2().value()));
    row.set(QStringLiteral("image3_h"), twips(s.Image3().height()));
    row.set(QStringLiteral("Image3_w"), twips(s.Image3().width()));
    // The barcode kind and its field are stored as combo texts, so loading restores them by text.
    row.set(QStringLiteral("barcode"), Value(s.CmbBarcode().text()));
    row.set(QStringLiteral("nilaibarcode"), Value(s.CmbNilaiBarcode().text()));
    // Label9 0..8 and label6 0..11 cover every index of those elements; their positions were
    // already written with their families.
    for (int i = 0; i <= 8; ++i) {
        const CardElement &e = s.Label9(i);
        row.set(QStringLiteral("label9_%1_h").arg(i), twips(e.height()));
        row.set(QStringLiteral("label9_%1_w").arg(i), twips(e.width()));
        row.set(QStringLiteral("label9_%1_al").arg(i), Value(e.alignment()));
    }
    for (int i = 0; i <= 11; ++i) {
        const CardElement &e = s.label6(i);
        row.set(QStringLiteral("label6_%1_h").arg(i), twips(e.height()));
        row.set(QStringLiteral("label6_%1_w").arg(i), twips(e.width()));
        row.set(QStringLiteral("label6_%1_al").arg(i), Value(e.alignment()));
    }
    row.set(QStringLiteral("check_6"), Value(s.Check6().value()));
    // Image7, Logo2 and the stamp store visibility, height, width, left and top under a prefix,
    // e.g. logo2_V, logo2_H, logo2_W, logo2_L, logo2_T.
    writeVhwlt(row, s.Image7(), QStringLiteral("image7_"));
    writeVhwlt(row, s.Logo2(), QStringLiteral("logo2_"));
    writeVhwlt(row, s.ttd(), QStringLiteral("ttd_"));
    row.set(QStringLiteral("check9"), Value(s.Check9().value()));
}

template <typename Row> void fillTblSpasi(Row &row, DesignerSurface &s)
{
    // One column per separator box, text5_0 to text5_8.
    for (int i = 0; i <= 8; ++i)
        row.set(QStringLiteral("text5_%1").arg(i), Value(s.Text5(i).text()));
}

// Collects what a fill would write, column by column.
struct StateRow
{
    QString table;
    LayoutStore::LayoutState *state;
    bool set(const QString &column, const Value &value)
    {
        // Each column becomes one entry keyed table.column, so same-named columns of different
        // tables stay distinct.
        state->append({table + QLatin1Char('.') + column, value});
        return true;
    }
};

// The five pictures with fixed file names, staged in this order; the two backgrounds follow with
// names of their own.
const PictureSlot fixedSlots[] = {PictureSlot::Logo, PictureSlot::Signature, PictureSlot::Logo2, PictureSlot::Extra,
                                  PictureSlot::Stamp};

// latar1 and latar2 of the one row of tblsetting; a name not given stays as it is.
Result<bool> storeBackgroundNames(const std::optional<QString> &front, const std::optional<QString> &back)
{
    // Settings live in the tblsetting row with id 1; picking only one background leaves the other
    // face's name untouched.
    RowWriter row(BukaData::db(), QStringLiteral("select * from tblsetting where id = ?"), {Value(1)});
    row.setWhenAdded(QStringLiteral("id"), Value(1));
    if (front)
        row.set(QStringLiteral("latar1"), Value(*front));
    if (back)
        row.set(QStringLiteral("latar2"), Value(*back));
    return row.store();
}

QString listed(const QList<std::pair<QString, QString>> &items)
{
    QStringList lines;
    // Each entry becomes a line "- name" or, when a reason is given, "- name: reason".
    for (const auto &[name, error] : items)
        lines << (error.isEmpty() ? QStringLiteral("- %1").arg(name) : QStringLiteral("- %1: %2").arg(name, error));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

namespace LayoutStore {

Result<bool> simpanukuran(DesignerSurface &s)
{
    RowWriter row = layoutRow("ukuran");
    fillUkuran(row, s);
    return row.store();
}

Result<bool> simpanukuran2(DesignerSurface &s)
{
    RowWriter row = layoutRow("ukuran2");
    fillUkuran2(row, s);
    return row.store();
}

Result<bool> simpanukuran3(DesignerSurface &s)
{
    RowWriter row = layoutRow("ukuran3");
    fillUkuran3(row, s);
    return row.store();
}

Result<bool> SimpanTblSpasi(DesignerSurface &s)
{
    // Emptying the table first leaves exactly one row after the store; within Simpan's transaction
    // the delete rolls back with everything else if a later step fails.
    const Result<int> deleted = BukaData::db().execute(QStringLiteral("DELETE FROM tblspasi"));
    if (!deleted)
        return Result<bool>::failure(deleted);
    RowWriter row(BukaData::db(), QStringLiteral("Select * From tblspasi"));
    fillTblSpasi(row, s);
    return row.store();
}

LayoutState layoutState(DesignerSurface &s)
{
    // The four layout tables are filled exactly as Save would write them, so any column Save would
    // change makes the state differ.
    LayoutState state;
    StateRow ukuran{QStringLiteral("ukuran"), &state}, ukuran2{QStringLiteral("ukuran2"), &state},
        ukuran3{QStringLiteral("ukuran3"), &state}, spasi{QStringLiteral("tblspasi"), &state};
    fillUkuran(ukuran, s);
    fillUkuran2(ukuran2, s);
    fillUkuran3(ukuran3, s);
    fillTblSpasi(spasi, s);
    // The card texts: the boxes whose texts templete and templete2 keep.
    for (int i : {0, 1, 2, 3, 11, 12, 13, 14})
        state.append({QStringLiteral("text1_%1").arg(i), Value(s.text1(i).text())});
    for (int i = 0; i <= 11; ++i)
        state.append({QStringLiteral("text2_%1").arg(i), Value(s.text2(i).text())});
    for (int i = 0; i <= 8; ++i)
        state.append({QStringLiteral("text3_%1").arg(i), Value(s.text3(i).text())});
    return state;
}

bool hasUnsavedChanges(DesignerSurface &s, const LayoutState &saved)
{
    // A picked picture alone counts as unsaved, since the state leaves pictures out; the state is
    // built only when nothing is picked.
    return !s.pickedPictures().isEmpty() || layoutState(s) != saved;
}

SaveOutcome Simpan(DesignerSurface &s)
{
    SaveOutcome outcome;
    // Picks are forgotten only after a complete Save, so any early return leaves them for the next
    // attempt.
    layout::PickedPictures &picks = s.pickedPictures();
    const QString images = AppPaths::imagesFolder() + QLatin1Char('/');

    // Every picked picture is written beside its file under a temporary name
    // first: one that cannot be (a read-only or full images folder) stops the
    // Save before any table is touched, since the tables hold the pictures'
    // frames and a new frame around the old picture prints it stretched.
    struct Staged
    {
        PictureSlot slot;
        QString name;
        std::unique_ptr<CardPictures::StagedPicture> file;
    };
    std::vector<Staged> staged;
    auto stage = [&](PictureSlot slot, const QString &name) {
        // Staging writes the picked bytes to a temporary file beside the target; its error text is
        // empty when that worked.
        auto file = std::make_unique<CardPictures::StagedPicture>(images + name, picks.picked(slot)->bytes);
        if (!file->error().isEmpty())
            outcome.failedPictures.append({name, file->error()});
        // A failed stage is still kept, so that every staged object, good or bad, is owned by
        // `staged`.
        staged.push_back({slot, name, std::move(file)});
    };
    for (PictureSlot slot : fixedSlots)
        if (picks.picked(slot))
            stage(slot, CardPictures::fixedFileName(slot));
    // The stored background names are read before anything is written, so a new background cannot
    // take the name of the face that keeps its old picture.
    const BackgroundNames stored = readBackgroundNames();
    std::optional<QString> frontName, backName;
    auto stageBackground = [&](PictureSlot slot, int face, const QString &otherName, std::optional<QString> &name) {
        if (!picks.picked(slot))
            return;
        name = CardPictures::backgroundTargetName(face, picks.picked(slot)->path, otherName);
        stage(slot, *name);
    };
    // The front avoids the stored back name only when the back is not also being replaced; if both
    // are picked, the back's new name is chosen afterwards against the front's new one.
    stageBackground(PictureSlot::Background1, 1,
                    picks.picked(PictureSlot::Background2) ? QString() : stored.back.value_or(QString()), frontName);
    // The back avoids the front's newly chosen name, or the stored front name when the front was
    // not picked.
    stageBackground(PictureSlot::Background2, 2, frontName ? *frontName : stored.front.value_or(QString()), backName);
    if (!outcome.failedPictures.isEmpty())
        return outcome; // the staged files go with `staged`

    Connection &db = BukaData::db();
    // The transaction acts as a guard: returning before commit() rolls back every table written
    // through it.
    Transaction transaction(db);
    if (!transaction.began()) {
        outcome.databaseError = transaction.error();
        return outcome;
    }
    // Every table in one transaction.
    auto write = [&outcome](const char *table, const Result<bool> &written) {
        if (!written)
            outcome.failedTables.append({QLatin1String(table), written.message()});
    };
    write("ukuran", simpanukuran(s));
    write("ukuran2", simpanukuran2(s));
    write("ukuran3", simpanukuran3(s));
    write("tblspasi", SimpanTblSpasi(s));
    write("templete", CardTexts::saveTemplete(s));
    write("templete2", CardTexts::saveTemplete2(s));
    // tblsetting is touched only when a background was picked.
    if (frontName || backName)
        write("tblsetting", storeBackgroundNames(frontName, backName));
    if (!outcome.failedTables.isEmpty())
        return outcome; // the guard rolls every table back; the staged files go

    // The pictures take their names before the commit, each keeping its old file
    // aside. The journal beside them, written first, lets the next start finish or
    // undo the pictures should the program end before they all agree with the
    // tables: the commit decides which.
    QList<SaveJournal::Move> moves;
    for (const Staged &picture : staged)
        if (picture.file->needsPlacing())
            moves.append({picture.file->targetName(), picture.file->stagedName(), picture.file->keptName()});
    if (!moves.isEmpty()) {
        // The digest is taken of the tables as this transaction has written them, before the
        // commit, and the journal keeps it with the moves.
        const Result<QByteArray> digest = SaveJournal::tablesDigest(db);
        if (!digest) {
            outcome.databaseError = digest.message();
            return outcome;
        }
        const QString error = SaveJournal::write(*digest, moves);
        if (!error.isEmpty()) {
            // A journal that cannot be written is reported as a failed picture under the journal's
            // own file name; no picture has been placed yet.
            outcome.failedPictures.append({QFileInfo(SaveJournal::path()).fileName(), error});
            return outcome;
        }
    }
    // Puts every placed picture back; the journal goes once they all are.
    auto undoPictures = [&] {
        bool back = true;
        // Pictures are undone newest first; `undo() && back` still calls undo on every picture
        // after one fails, and back stays true only if all succeeded.
        for (auto picture = staged.rbegin(); picture != staged.rend(); ++picture)
            back = picture->file->undo() && back;
        // If any picture could not be put back, the journal stays, so the next start can finish
        // undoing it.
        if (back && !moves.isEmpty())
            SaveJournal::remove();
    };
    // One that cannot take its name (a folder has it, say) puts back those already
    // placed, and the tables roll back with them.
    for (Staged &picture : staged) {
        const QString error = picture.file->place();
        if (!error.isEmpty()) {
            outcome.failedPictures.append({picture.name, error});
            // The tables roll back before the pictures are undone, and the loop stops at the first
            // picture that fails.
            transaction.rollback();
            undoPictures();
            return outcome;
        }
    }
    // The commit comes only after every picture holds its new name.
    const Result<bool> committed = transaction.commit();
    if (!committed) {
        outcome.databaseError = committed.message();
        // A failed commit leaves the old tables, so the pictures are put back to match them.
        undoPictures();
        return outcome;
    }
    for (Staged &picture : staged) {
        // Forgetting each slot empties the picks, which clears that source of hasUnsavedChanges.
        picture.file->keep();
        picks.forget(picture.slot);
    }
    // The journal goes last, after every picture is kept, so an interruption before this point
    // still finds it.
    if (!moves.isEmpty())
        SaveJournal::remove();
    return outcome;
}

QString SaveOutcome::message() const
{
    // This note follows each list of failed tables or pictures, since either failure leaves
    // everything unchanged.
    const QString nothingChanged = QStringLiteral("Tidak ada tabel maupun gambar yang diubah.");
    QStringList parts;
    if (!databaseError.isEmpty())
        parts << QStringLiteral("Pengaturan kartu tidak dapat disimpan: database tidak dapat ditulis.\n%1")
                     .arg(databaseError);
    if (!failedTables.isEmpty())
        parts << QStringLiteral("Pengaturan kartu tidak dapat disimpan. Tabel berikut tidak dapat ditulis:\n%1\n%2")
                     .arg(listed(failedTables), nothingChanged);
    if (!failedPictures.isEmpty())
        parts << QStringLiteral("Pengaturan kartu tidak dapat disimpan. Gambar berikut tidak dapat disalin ke folder "
                                "images:\n%1\n%2")
                     .arg(listed(failedPictures), nothingChanged);
    // With no failure recorded, the success text is returned; otherwise the parts present are
    // joined with a blank line between them.
    if (parts.isEmpty())
        return QStringLiteral("Pengaturan kartu telah disimpan.");
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace LayoutStore
