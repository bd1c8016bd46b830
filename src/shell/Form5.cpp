#include "shell/Form5.h"

#include "platform/Fonts.h"
#include "platform/Maker.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "shell/MDIForm1.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
// Creates a label under parent and sizes it to its text before placing it, so the twip arguments
// give only its top-left corner.
QLabel *label(QWidget *parent, const char *name, const QString &text, int left, int top, const QFont &font)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(font);
    l->adjustSize();
    l->move(Twips::toPixels(left), Twips::toPixels(top));
    return l;
}
} // namespace

// Static, so the year is passed in rather than read here; arg(int) prints it as plain digits, with
// no locale grouping.
QString Form5::yearLine(int year)
{
    return QStringLiteral("Hak Cipta \u00A9 %1 %2").arg(year).arg(Maker::name());
}

Form5::Form5(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(Twips::toPixels(6015), Twips::toPixels(3870));
    // The window background takes the palette's Midlight colour instead of the default Window
    // colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Midlight));
    setPalette(pal);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(0, 0, Twips::toPixels(6015), Twips::toPixels(615));
    // Without autoFillBackground the frame would not paint its own Window colour; the white sets
    // it apart from the dialog's Midlight background.
    frame->setAutoFillBackground(true);
    QPalette white = frame->palette();
    white.setColor(QPalette::Window, Qt::white);
    frame->setPalette(white);
    // Image1: a decorative band behind the heading, stretched like the original's picture.
    auto *band = new QLabel(frame);
    band->setObjectName(QStringLiteral("Image1"));
    // The band is wider and taller than the frame, which clips it, so only its top-left part
    // shows.
    band->setGeometry(0, 0, Twips::toPixels(12975), Twips::toPixels(975));
    band->setScaledContents(true);
    // A small pixmap is filled white, then the horizontal gradient is painted over it, so its
    // transparent left end shows as white; setScaledContents stretches it to the band.
    QPixmap art(260, 20);
    art.fill(Qt::white);
    {
        QPainter p(&art);
        QLinearGradient g(0, 0, art.width(), 0);
        g.setColorAt(0.0, QColor(255, 255, 255, 0));
        g.setColorAt(0.55, QColor(0xC6, 0xDB, 0xF5));
        g.setColorAt(1.0, QColor(0x2A, 0x5C, 0x9A));
        p.fillRect(art.rect(), g);
    }
    band->setPixmap(art);
    label(frame, "Label6", QStringLiteral("ABOUT"), 240, 150, Fonts::named(QStringLiteral("Tahoma"), 14.25, true));

    label(this, "Label1", MDIForm1::caption(), 240, 720, Fonts::named(QStringLiteral("Tahoma"), 12));
    label(this, "Label4", Maker::line(), 240, 1080, Fonts::named(QStringLiteral("Tahoma"), 12));
    label(this, "Label3_1", QStringLiteral("Untuk Pembelian : "), 240, 1560,
          Fonts::named(QStringLiteral("Tahoma"), 12));
    label(this, "Label5_1", QStringLiteral("Telp. ") + Maker::telephone(), 240, 1920,
          Fonts::named(QStringLiteral("Tahoma"), 11.25, true));
    label(this, "Label5_0", QStringLiteral("Telp. ") + Maker::telephone2(), 240, 2280,
          Fonts::named(QStringLiteral("Tahoma"), 11.25, true));
    QLabel *web = label(this, "Label3_0", QStringLiteral("Website : ") + Maker::webAddress(), 240, 2640,
                        Fonts::named(QStringLiteral("Tahoma"), 12));
    // Only this label gets a dark blue text colour, through its own palette.
    QPalette blue = web->palette();
    blue.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    web->setPalette(blue);
    // The year is read from the current date each time the dialog is built.
    label(this, "Label2_0", yearLine(QDate::currentDate().year()), 240, 3330,
          Fonts::named(QStringLiteral("Tahoma"), 9));

    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setFont(Fonts::named(QStringLiteral("Tahoma"), 9));
    ok->setGeometry(Twips::toPixels(4320), Twips::toPixels(3240), Twips::toPixels(1335), Twips::toPixels(495));
    // Ok only accepts, because the dialog has no state to save.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    WindowKeys::serve(this);
}

// The base paint runs first, then the divider is drawn in the Dark colour at 3120 twips, just
// above the Ok button's top at 3240.
void Form5::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this); // Line1
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(Twips::toPixels(120), Twips::toPixels(3120), Twips::toPixels(5880), Twips::toPixels(3120));
}
