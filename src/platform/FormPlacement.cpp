/*
 * Builds buttons for the forms and centres windows on the primary screen.
 */
#include "platform/FormPlacement.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace FormPlacement {

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    // Without auto-default, taking the focus never makes the button the default, so Enter presses
    // nothing.
    b->setAutoDefault(false);
    return b;
}

void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        // The whole frame, borders included, is centred in the work area.
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace FormPlacement
