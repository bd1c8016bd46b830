// Two forms, each carrying a themed combo box control and three combos: the first in the
// application's style with style-drawn buttons, the second in the "Windows" style with
// buttons drawn from pictures and a frame colour per kind. Run on a display to look at them.
#include "ribbon/PropertyBag.h"
#include "unreferenced/ComboKinds.h"
#include "unreferenced/ThemedComboBox.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleFactory>
#include <QTimer>

#include <memory>

namespace {
// Draws a 17 by 20 button image: a vertical gradient from the top colour to the bottom colour
// under a white triangle pointing down. main makes one of these for each button state, each from
// its own pair of colours.
QImage buttonPicture(QColor top, QColor bottom)
{
    QImage img(17, 20, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygon({QPoint(4, 8), QPoint(13, 8), QPoint(8, 13)}));
    return img;
}

// Builds a top-level form that is not yet shown, holding a heading, four ordinary combos and one
// ThemedComboBox set up from bag. The caller owns the form and must show and delete it. With a
// null style, every child keeps the application style.
QWidget *makeForm(const QString &title, QStyle *style, const PropertyBag &bag, QPoint at)
{
    auto *form = new QWidget;
    form->setWindowTitle(title);
    form->setGeometry(at.x(), at.y(), 300, 200);
    auto *heading = new QLabel(title, form);
    heading->setGeometry(16, 8, 260, 20);
    auto *editable = new QComboBox(form);
    editable->setEditable(true);
    editable->addItems({QStringLiteral("XII IPA 1"), QStringLiteral("XII IPA 2")});
    editable->setGeometry(16, 40, 200, 24);
    auto *plain = new QComboBox(form);
    plain->addItems({QStringLiteral("Laki-laki"), QStringLiteral("Perempuan")});
    plain->setGeometry(16, 80, 200, 24);
    auto *drive = new DriveListCombo(form);
    drive->addItems({QStringLiteral("/home"), QStringLiteral("/media/usb")});
    drive->setGeometry(16, 120, 200, 24);
    auto *disabled = new QComboBox(form);
    disabled->addItem(QStringLiteral("(tidak aktif)"));
    disabled->setEnabled(false);
    disabled->setGeometry(16, 160, 200, 24);
    // This runs before the ThemedComboBox exists, so findChildren reaches only the heading and the
    // four combos; the themed control gets the same style on its own just below.
    if (style) {
        for (QWidget *w : form->findChildren<QWidget *>())
            w->setStyle(style);
    }
    auto *themed = new ThemedComboBox(form);
    if (style)
        themed->setStyle(style);
    themed->ReadProperties(bag);
    return form;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Owns the "Windows" style until main returns, which is after both forms are deleted. If the
    // factory knows no such style it returns null, and the second form then keeps the application
    // style.
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));

    PropertyBag styled; // everything at its defaults: the style's own button and frame colour
    // Only this bag carries entries: a border colour style, frame colours under the ComboBox and
    // DriveListBox names, one picture per button state and a button theme type.
    PropertyBag pictured;
    pictured.WriteProperty(QStringLiteral("BorderColorStyle"), 1, 0);
    pictured.WriteProperty(QStringLiteral("ComboBoxBorderColor"), QVariant::fromValue(quint32(0x00A05020)), 0);
    pictured.WriteProperty(QStringLiteral("DriveListBoxBorderColor"), QVariant::fromValue(quint32(0x002080C0)), 0);
    pictured.WriteProperty(QStringLiteral("ButtonNormal"), buttonPicture(QColor(90, 140, 210), QColor(30, 70, 150)),
                           QImage());
    pictured.WriteProperty(QStringLiteral("ButtonOver"), buttonPicture(QColor(120, 180, 240), QColor(60, 110, 190)),
                           QImage());
    pictured.WriteProperty(QStringLiteral("ButtonPressed"), buttonPicture(QColor(20, 50, 120), QColor(60, 90, 170)),
                           QImage());
    pictured.WriteProperty(QStringLiteral("ButtonDisabled"),
                           buttonPicture(QColor(190, 190, 190), QColor(150, 150, 150)), QImage());
    pictured.WriteProperty(QStringLiteral("ButtonThemeType"), 1, 0);

    // With a null style the first form keeps the application's style, whose name goes into its
    // title.
    QWidget *first = makeForm(QStringLiteral("Tema: %1").arg(app.style()->name()), nullptr, styled, {20, 20});
    QWidget *second = makeForm(QStringLiteral("Tema: windows, gambar"), windows.get(), pictured, {340, 20});
    // One after the other, so that each form is activated once.
    first->show();
    first->activateWindow();
    // The second form shows 700 ms after the first; tying the timer to second drops the call if
    // second no longer exists.
    QTimer::singleShot(700, second, [second] {
        second->show();
        second->activateWindow();
    });
    const QStringList args = app.arguments();
    // "--quit-after N" quits the event loop after N milliseconds. It needs a following argument,
    // and a non-numeric N reads as 0, so the loop ends on its first pass.
    if (const qsizetype i = args.indexOf(QStringLiteral("--quit-after")); i >= 0 && i + 1 < args.size())
        QTimer::singleShot(args.at(i + 1).toInt(), &app, &QApplication::quit);
    const int rc = app.exec();
    // The forms have no parent, so they are deleted here by hand, while app and the Windows style
    // they use still exist.
    delete first;
    delete second;
    return rc;
}
