/*
 * Writes print settings key by key into the card section of the settings file, and builds the
 * messages the clerk reads when a choice was not kept.
 */
#include "printing/PrintSettings.h"

#include "data/Settings.h"
#include "printing/CardPrintControls.h"

namespace PrintSettings {

namespace {

// A line break: what no stored value can be, so a missing key never matches.
const QString kNone = QStringLiteral("\n");

} // namespace

QString store(const Values &values)
{
    QString reason;
    for (const auto &[key, value] : values) {
        QString error;
        // A failed write still counts as kept when reading the key back gives the value asked for.
        // Only the first key the file does not hold sets the reason, and the later keys are still
        // written.
        if (WriteSetting(CardPrintControls::section, key, value, &error))
            continue;
        if (ReadSetting(CardPrintControls::section, key, kNone) != value && reason.isEmpty())
            reason = error;
    }
    return reason;
}

QString paperNotKept(const QString &paper, const QString &reason)
{
    return QStringLiteral("Pilihan kertas \"%1\" tidak dapat disimpan: %2\n\nSelama setting.ini tidak dapat ditulis, "
                          "kartu dicetak dengan kertas yang tersimpan di file itu.")
        .arg(paper, reason);
}

QString previewNotKept(const QString &reason)
{
    return QStringLiteral("Kertas, margin dan spasi kartu tidak dapat disimpan: %1\n\nPreview tidak dibuka, karena "
                          "kartu akan dicetak dengan pengaturan lama yang tersimpan di setting.ini.")
        .arg(reason);
}

} // namespace PrintSettings
