/*
 * Builds the heading shared by the backup and restore windows: a banner label that fills the given
 * pixel band, then a bold title label placed over it.
 */
#include "shell/BackupFormParts.h"

#include "platform/Fonts.h"
#include "platform/Twips.h"
#include "shell/BackupArt.h"

#include <QLabel>

namespace BackupFormParts {

void heading(QWidget *window, const char *name, const QRect &band, const QString &title, int titleLeft)
{
    auto *image = new QLabel(window);
    image->setObjectName(QLatin1String(name));
    image->setGeometry(band);
    image->setScaledContents(true);
    // The banner is drawn at the size the label has just been given, so it fits the band as it
    // stands.
    image->setPixmap(BackupArt::banner(image->width(), image->height()));

    auto *label14 = new QLabel(title, window);
    label14->setObjectName(QStringLiteral("Label14"));
    label14->setFont(Fonts::named(QStringLiteral("Tahoma"), 14.25, true));
    // The label is sized to its text before it is moved; the top is fixed at 240 twips and only
    // the left varies per window.
    label14->adjustSize();
    label14->move(Twips::toPixels(titleLeft), Twips::toPixels(240));
}

} // namespace BackupFormParts
