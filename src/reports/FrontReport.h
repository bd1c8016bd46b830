#pragma once

#include "reports/CardSideReport.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace reports {

class CardPhotos;

// The card front: the 43 controls both front templates share (aclapTemp for every
// paper, aclapTempIdCard for one CR80 card per page) and the procedures that lay
// them out from the layout tables, the card texts and the separators, and fill one
// card per student. A template adds its stored page and its paper set-up.
//
//   aclapTemp report;                        // or aclapTempIdCard
//   report.setDaftarMhs(list);               // keys "1".."n"
//   report.setSide(QStringLiteral("Depan")); // the side chosen in the print dialog
//   report.showModal(dialog);                // or: report.run().writePdf(path)
//
// Everything reads the shared connection (BukaData) and the program folder (AppPaths).
class FrontReport : public CardSideReport
{
public:
    ~FrontReport() override;

    const QString &cardSpacing() const { return m_cardSpacing; }
    const QString &barcodeKind() const { return m_barcodeKind; }
    const QString &barcodeSource() const { return m_barcodeSource; }
    const QString &photoOption() const { return m_photoOption; }

    // The start-up's procedures. Ambildata, DataLabel and BukaUkuran1 stop at their
    // first failure and return false; BukaUkuran3 and BukaTblSpasi skip each failing
    // step and return how many failed. None throws.
    bool Ambildata() override;
    bool DataLabel();
    bool BukaUkuran1();
    int BukaUkuran3();
    int BukaTblSpasi();

    // The barcode value of a student under the stored source caption: the value
    // whose caption equals it exactly, "All Data" for the eight values joined by
    // CR LF, else "". A caption that cannot be read counts as equal.
    QString barcodeValue(const QString &nis, const QString &nisn, const QString &nama, const QString &ttl,
                         const QString &agama, const QString &kelamin, const QString &alamat,
                         const QString &kelas) const;

protected:
    FrontReport();

    void reportEnd() override;

    std::vector<PictureUse> pictureUses() const override;
    std::vector<Steps::Step> layoutSteps() override;
    void fetchData(bool &eof) override;

    void setCardSpacing(const QString &centimetres) { m_cardSpacing = centimetres; }

    // aclapTempIdCard gives the class caption front text 8 first, so that it shows
    // that text when the class caption cannot be read; aclapTemp does not.
    virtual bool classCaptionFallsBackToLine8() const = 0;

private:
    // The captions barcodeValue compares, in its order; nullopt for one that cannot be read.
    using BarcodeCaptions = std::array<std::optional<QString>, 8>;
    static BarcodeCaptions readBarcodeCaptions();

    // Photos decoded ahead of the card being laid out.
    static constexpr int photosAhead = 24;

    void applyPictureFit();
    void loadPhoto(int card, const QString &nis);

    std::optional<BarcodeCaptions> m_runCaptions; // read once per run
    std::unique_ptr<CardPhotos> m_photos;

    QString m_cardSpacing;
    QString m_photoOption;
    QString m_barcodeKind;
    QString m_barcodeSource;
};

} // namespace reports
