#pragma once

#include "platform/Twips.h"

#include <QRect>
#include <QString>
#include <QWidget>

class QPushButton;

// Where the forms put themselves and their controls: the stored places are in
// twips, the screen in pixels.
namespace FormPlacement {

// A place given in twips, in screen pixels.
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width), Twips::toPixels(height));
}

// Names a control and puts it at its place in twips; returns the control.
template <typename W> W *place(W *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(twipsRect(left, top, width, height));
    return widget;
}

// Puts a control at its place in twips.
inline void place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsRect(left, top, width, height));
}

// A push button at `geometry` (pixels) that does not become its dialog's
// default by taking the focus (Enter in a text box presses no button).
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry);

// Moves a window so that its frame stands in the middle of the primary screen's
// work area; without a screen it stays where it is.
void centreOnScreen(QWidget *window);

} // namespace FormPlacement
