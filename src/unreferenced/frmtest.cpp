/*
 * Builds a test window of picture boxes, captions and image controls placed in twips, and prints
 * the composed card. A PictureBox keeps a persistent image. setPicture stores the picture and
 * redraws it onto a ButtonFace ground, and image() and paintEvent first call fitImage to match the
 * image to the box's current size. buildControls creates every control through add, which converts
 * twips to pixels and records the order in m_controls. Command1_Click renders Picture1 into
 * picWorking's image and makes that image picWorking's picture. It then lays out a one-page report
 * in twips and prints it to the printer the shared factory gives.
 */
#include "unreferenced/frmtest.h"

#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"
#include "platform/WindowKeys.h"
#include "reports/engine/Document.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "reports/engine/Report.h"
#include "students/AlphaImgCtl.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadialGradient>

#include <exception>

// ---------------------------------------------------------------- PictureBox

PictureBox::PictureBox(QWidget *parent, ScaleMode scale) : QWidget(parent), m_scale(scale) {}

// The picture is stored before the resize because the resize can redraw from m_picture. The
// explicit redraw covers a box whose size did not change, or a hidden box, which gets no resize
// event. A null picture leaves the box's size alone.
void PictureBox::setPicture(const QImage &picture)
{
    m_picture = picture;
    if (m_autoSize && !picture.isNull())
        resize(picture.size());
    redraw();
}

// expandedTo(1, 1) gives a 0×0 box a non-null image a QPainter can open. The picture is drawn
// unscaled at the corner, so a larger one is clipped and a smaller one leaves back colour beside
// it. Anything painted into the old image is lost.
void PictureBox::redraw()
{
    m_image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    m_image.fill(OleColor::toColor(OleColor::ButtonFace));
    if (!m_picture.isNull()) {
        QPainter p(&m_image);
        p.drawImage(0, 0, m_picture);
    }
    update();
}

// This returns a reference so callers can paint into it directly. That painting lasts until the
// next redraw, from setPicture or a size change.
QImage &PictureBox::image()
{
    fitImage();
    return m_image;
}

// The comparison uses the same clamped size as redraw, so a 0×0 box does not redraw on every call.
void PictureBox::fitImage()
{
    if (m_image.size() != size().expandedTo(QSize(1, 1)))
        redraw();
}

void PictureBox::resizeEvent(QResizeEvent *)
{
    fitImage();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    fitImage();
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}

// ---------------------------------------------------------------- sample pictures

namespace {

// A card background in the proportions of an identity card: a pale field under a
// blue band at the top and a wave at the foot.
QImage cardBackground()
{
    QImage img(1030, 651, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient field(0, 0, 0, img.height());
    field.setColorAt(0, QColor(0xF4, 0xF8, 0xFC));
    field.setColorAt(1, QColor(0xD8, 0xE6, 0xF2));
    p.fillRect(img.rect(), field);
    QLinearGradient band(0, 0, img.width(), 0);
    band.setColorAt(0, QColor(0x1F, 0x4E, 0x8C));
    band.setColorAt(1, QColor(0x3C, 0x8D, 0xC8));
    p.fillRect(QRect(0, 0, img.width(), 130), band);
    p.fillRect(QRect(0, 130, img.width(), 8), QColor(0xF2, 0xB1, 0x34));
    QPainterPath wave;
    wave.moveTo(0, 560);
    wave.cubicTo(300, 500, 650, 640, 1030, 540);
    wave.lineTo(1030, 651);
    wave.lineTo(0, 651);
    wave.closeSubpath();
    p.fillPath(wave, QColor(0x1F, 0x4E, 0x8C));
    return img;
}

// A school crest on a transparent ground.
QImage crest(int width, int height)
{
    // The shield and star coordinates are fractions of width and height, so the crest scales with
    // the requested size. The outline pen is 5% of the width but at least 2 px: 5 px for width
    // 100, 20 px for width 400.
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width, h = height;
    QPainterPath shield;
    shield.moveTo(w * 0.1, h * 0.08);
    shield.lineTo(w * 0.9, h * 0.08);
    shield.lineTo(w * 0.9, h * 0.5);
    shield.cubicTo(w * 0.9, h * 0.75, w * 0.65, h * 0.88, w * 0.5, h * 0.96);
    shield.cubicTo(w * 0.35, h * 0.88, w * 0.1, h * 0.75, w * 0.1, h * 0.5);
    shield.closeSubpath();
    p.fillPath(shield, QColor(0x1F, 0x4E, 0x8C));
    p.setPen(QPen(QColor(0xF2, 0xB1, 0x34), std::max(2.0, w * 0.05)));
    p.drawPath(shield);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF2, 0xB1, 0x34));
    QPolygonF star;
    // The star has ten vertices, 36° apart, starting straight up at −π/2. They alternate between
    // outer radius 0.28·w and inner radius 0.12·w around (0.5·w, 0.45·h).
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 ? 0.12 : 0.28) * w;
        const double a = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(w * 0.5 + r * std::cos(a), h * 0.45 + r * std::sin(a));
    }
    p.drawPolygon(star);
    return img;
}

// A photo: a grey figure before a blue wall.
QImage samplePhoto()
{
    QImage img(1024, 768, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient wall(512, 300, 700);
    wall.setColorAt(0, QColor(0x6F, 0xA8, 0xDC));
    wall.setColorAt(1, QColor(0x2A, 0x5D, 0x9A));
    p.fillRect(img.rect(), wall);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x55, 0x5B, 0x66));
    p.drawEllipse(QPointF(512, 300), 150, 180);
    p.drawRoundedRect(QRectF(232, 520, 560, 400), 200, 200);
    return img;
}

// A round seal on a transparent ground.
QImage seal(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // The rings use alpha 200, so they stay partly see-through over the card. For size 256 the pen
    // is about 15 px and the outer radius about 108 px.
    p.setPen(QPen(QColor(0x8E, 0x24, 0xAA, 200), s * 0.06));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(s / 2, s / 2), s * 0.42, s * 0.42);
    p.drawEllipse(QPointF(s / 2, s / 2), s * 0.28, s * 0.28);
    return img;
}

QLabel *captionLabel(const QString &text, const QString &face, double size, quint32 ole, Qt::Alignment align)
{
    auto *label = new QLabel(text);
    label->setFont(Fonts::named(face, size, true));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, OleColor::toColor(ole));
    label->setPalette(pal);
    label->setAlignment(align);
    return label; // no background of its own: transparent
}

const QString governmentName = QStringLiteral("PEMERINTAH KABUPATEN SUKAMAJU");
const QString schoolName = QStringLiteral("SMA NEGERI 1 SUKAMAJU");
constexpr quint32 red = 0x000000FFu;
constexpr quint32 buttonText = 0x80000012u;

// This is a function-local static, made on first use. It stays empty until setPrinterFactory fills
// it, and Command1_Click treats empty as "use defaultPrinter".
frmtest::PrinterFactory &printerFactory()
{
    static frmtest::PrinterFactory factory;
    return factory;
}

// This gives nullptr when the system reports no default printer. Otherwise a new QPrinter starts
// out on the default printer.
std::unique_ptr<QPrinter> defaultPrinter()
{
    if (QPrinterInfo::defaultPrinter().isNull())
        return nullptr;
    return std::make_unique<QPrinter>(QPrinter::HighResolution);
}

} // namespace

// ---------------------------------------------------------------- frmtest

void frmtest::setPrinterFactory(PrinterFactory factory)
{
    // Moving in an empty function empties the shared factory, which restores the default printer.
    printerFactory() = std::move(factory);
}

// The Qt::Window flag keeps the form a top-level window even when it has an owner.
frmtest::frmtest(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmtest"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(Twips::toPixels(13635), Twips::toPixels(6420));
    buildControls();
}

// All four geometry values are twips, whatever the container's scale. The control is appended in
// call order, which is the order Command1_Click visits labels, and it is returned with its own
// type so calls can be chained.
template <class T> T *frmtest::add(T *control, const char *name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width), Twips::toPixels(height));
    m_controls.append(control);
    return control;
}

void frmtest::buildControls()
{
    m_Command1 = add(new QPushButton(QStringLiteral("Command1"), this), "Command1", 360, 3240, 1335, 855);
    connect(m_Command1, &QPushButton::clicked, this, &frmtest::Command1_Click);
    add(new QPushButton(QStringLiteral("Command2"), this), "Command2", 840, 4920, 735, 495);

    // picWorking has AutoSize on but no picture yet, so it keeps this size until Command1 gives it
    // one.
    m_picWorking = add(new PictureBox(this, PictureBox::Twips), "picWorking", 0, 0, 5490, 3105);
    m_picWorking->setAutoSize(true);
    auto *logo = add(new AlphaImgCtl(m_picWorking), "AlphaImgCtl2", 240, 120, 660, 735);
    logo->setPicture(crest(100, 98));
    m_AlphaImgCtl1 = add(new AlphaImgCtl(m_picWorking), "AlphaImgCtl1", 240, 1200, 1215, 1350);
    m_AlphaImgCtl1->setPicture(samplePhoto());
    // Each caption is parented before add so its geometry is relative to the container. adjustSize
    // then fits the box to the text and keeps the position.
    auto *label4 = captionLabel(schoolName, QStringLiteral("Arial Narrow"), 11.25, red, Qt::AlignHCenter);
    label4->setParent(m_picWorking);
    add(label4, "Label4", 1380, 480, 2535, 300)->adjustSize();
    auto *label3 = captionLabel(governmentName, QStringLiteral("Arial"), 9, buttonText, Qt::AlignHCenter);
    label3->setParent(m_picWorking);
    add(label3, "Label3", 1020, 240, 3255, 225)->adjustSize();

    m_Picture1 = add(new PictureBox(this, PictureBox::Pixels), "Picture1", 6360, 0, 15510, 9825);
    m_Picture1->setAutoSize(true);
    // AutoSize is switched on before the picture, so Picture1 takes the card's 1030×651 pixels.
    m_Picture1->setPicture(cardBackground());
    auto *label2 = captionLabel(schoolName, QStringLiteral("Arial Narrow"), 14.25, red, Qt::AlignHCenter);
    label2->setParent(m_Picture1);
    // Label2 and Label1 are hidden. They do not appear in Picture1 or in the rendered copy, but
    // Command1_Click still prints them.
    add(label2, "Label2", 960, 480, 4095, 615)->hide();
    auto *label1 = captionLabel(governmentName, QStringLiteral("Arial Narrow"), 12, buttonText, Qt::AlignLeft);
    label1->setParent(m_Picture1);
    add(label1, "Label1", 1200, 240, 3855, 615)->hide();
    add(new AlphaImgCtl(m_Picture1), "AlphaImgCtl4", 5040, 240, 495, 495)->setPicture(seal(256));
    add(new AlphaImgCtl(m_Picture1), "AlphaImgCtl3", 4080, 2280, 615, 735)->setPicture(crest(400, 400));
    add(new AlphaImgCtl(m_Picture1), "Al2", 360, 3240, 6135, 3495);

    add(new QWidget(this), "Image1", 2400, 3840, 1335, 1575);
    add(new AlphaImgCtl(this), "Al", 5880, 4080, 1215, 1455);
    WindowKeys::serve(this);
}

// Only a PictureBox parent in Pixels mode gives raw pixel positions. The form and picWorking give
// twips.
QPoint frmtest::reportedPosition(const QWidget *control)
{
    const auto *box = qobject_cast<const PictureBox *>(control->parentWidget());
    if (box && box->scaleMode() == PictureBox::Pixels)
        return control->pos();
    return QPoint(Twips::fromPixels(control->x()), Twips::fromPixels(control->y()));
}

void frmtest::Command1_Click()
{
    // Picture1 paints itself into picWorking's persistent image, which becomes
    // picWorking's picture.
    {
        // The painter is scoped so it ends before setPicture replaces m_image. Otherwise it would
        // go on painting on a discarded image.
        QPainter p(&m_picWorking->image());
        // Picture1 is drawn at picWorking's corner with its background and visible children.
        // picWorking's own child widgets are not part of the image.
        m_Picture1->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    // m_picture takes a copy of the current image before redraw builds a new one, so the rendered
    // card survives.
    m_picWorking->setPicture(m_picWorking->image());

    const PrinterFactory &factory = printerFactory();
    std::unique_ptr<QPrinter> printer = factory ? factory() : defaultPrinter();
    if (!printer) {
        MsgBox(QStringLiteral("Tidak ada printer yang terpasang"), MsgButtons::OKOnly, MsgIcon::Exclamation, QString(),
               this);
        return;
    }

    // The page in twips from the printable area's corner, where the printer's
    // coordinates start.
    const QRectF printable = printer->pageRect(QPrinter::Inch);
    // pageRect is in inches; multiplying by twips per inch puts the page in the report's units.
    const float pageWidth = float(printable.width() * Twips::perInch);
    const float pageHeight = float(printable.height() * Twips::perInch);
    reports::Report page;
    page.setTitle(windowTitle());
    page.pageSettings().setPaperSize(reports::PageSettings::Custom);
    page.pageSettings().setPageWidth(pageWidth);
    page.pageSettings().setPageHeight(pageHeight);
    // The print width is the whole printable width, so the report adds no margin of its own.
    page.setPrintWidth(pageWidth);
    page.detail().setHeight(pageHeight);

    // picWorking's image at picWorking's place, then again in AlphaImgCtl1's rectangle.
    const QImage picture = m_picWorking->picture();
    // AlphaImgCtl1 sits inside picWorking, whose scale is twips, so its position is in twips and
    // relative to picWorking, not the form. Both frames get the same picture, stretched to their
    // size.
    for (const QWidget *frame : {static_cast<QWidget *>(m_picWorking), static_cast<QWidget *>(m_AlphaImgCtl1)}) {
        const QPoint at = reportedPosition(frame);
        reports::Image &image = page.detail().addImage(
            frame->objectName(), at.x(), at.y(), Twips::fromPixels(frame->width()), Twips::fromPixels(frame->height()));
        image.setPictureFit(reports::Image::Stretch);
        image.setPicture(picture);
    }

    // Every label, shown or hidden, as text from its reported position taken as
    // twips, in its face, size, colour and weight (not its slant or underline).
    for (QWidget *control : std::as_const(m_controls)) {
        const auto *label = qobject_cast<const QLabel *>(control);
        if (!label)
            continue;
        const QPoint at = reportedPosition(label);
        // A label at or past the edge would get a box width or height of zero or less.
        if (at.x() >= pageWidth || at.y() >= pageHeight)
            continue; // off the page
        // The box runs to the page's right and bottom edges, so the text is not cut to the label's
        // own size.
        reports::Label &text =
            page.detail().addLabel(label->objectName(), at.x(), at.y(), pageWidth - at.x(), pageHeight - at.y());
        text.setCaption(label->text());
        text.setFont(reports::Font(label->font().family(), float(label->font().pointSizeF()), label->font().bold()));
        text.setForeColor(OleColor::fromColor(label->palette().color(QPalette::WindowText)));
    }

    // An exception from run or print counts as a failed print and shows the same message.
    bool printed = false;
    try {
        printed = page.run().print(*printer);
    } catch (const std::exception &) {
        printed = false;
    }
    if (!printed)
        MsgBox(QStringLiteral("Gagal mencetak ke printer"), MsgButtons::OKOnly, MsgIcon::Critical, QString(), this);
}
