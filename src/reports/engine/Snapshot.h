#pragma once

#include "reports/engine/Control.h"
#include "reports/engine/Font.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

namespace reports {

// One control as it stood when its Detail was taken. Geometry in twips relative
// to the section. Fields that do not belong to the kind keep their defaults.
struct ControlSnapshot
{
    QString name;
    Control::Kind kind = Control::Kind::Label;
    bool visible = true;
    QRectF rect;

    QString caption; // Label, Barcode
    Font font;       // Label
    quint32 foreColor = 0x80000008u;
    int alignment = 0;

    QImage picture; // Image; scaled down to its frame at print resolution
    int pictureFit = 1;
    bool symbol = false; // a QR symbol (QrCode::isSymbol): drawn on whole printer dots
    int outlineStyle = 0;
    quint32 outlineColor = 0;
    float outlineWeight = 1.0f;
    int backStyle = 0;
    quint32 backColor = 0x00FFFFFFu;
};

// One Detail as laid out on a page: where it stands and what it shows. Cards of an
// embedded report carry the name of their SubReport control ("SubReport1").
struct Instance
{
    int page = 0;      // 0-based
    QPointF origin;    // twips from the page's top left corner
    QRectF clip;       // the cell the Detail is clipped to, twips on the page
    QString subReport; // empty for the report's own Details
    QString subject;   // who the Detail is about, as its report named it
    std::vector<ControlSnapshot> controls;
};

} // namespace reports
