#pragma once

#include "reports/engine/Control.h"

#include <QImage>

namespace reports {

// A picture in a frame. The picture keeps its alpha. Bilevel pictures (QR codes,
// see QrCode.h) are drawn crisp, without smoothing; others are smoothed.
class Image : public Control
{
public:
    enum Fit { Zoom = 0, Stretch = 1, Clip = 2 };
    enum BackStyle { Transparent = 0, Opaque = 1 };

    Image(const QString &name, float left, float top, float width, float height);

    // The size a picture of `picture` pixels is kept at for printing in a frame of
    // `frameTwips` with `fit` (never larger than the picture): what a document stores.
    static QSize printSize(QSize picture, QSizeF frameTwips, int fit);

    // A null image is "no picture".
    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture) { m_picture = picture; }

    // 0 keeps the aspect and centres the picture, 1 stretches it to the frame,
    // 2 draws it at its own size from the top left corner; anything else is refused.
    int pictureFit() const { return m_fit; }
    void setPictureFit(int code);

    // 0 no outline; 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot; any other value solid.
    int outlineStyle() const { return m_outlineStyle; }
    void setOutlineStyle(int code) { m_outlineStyle = code; }
    quint32 outlineColor() const { return m_outlineColor; }
    void setOutlineColor(quint32 ole) { m_outlineColor = ole; }
    // In pixels of 15 twips, drawn inside the frame; negative values are refused.
    float outlineWeight() const { return m_outlineWeight; }
    void setOutlineWeight(float weight);

    // An opaque frame is filled with its back colour under the picture.
    int backStyle() const { return m_backStyle; }
    void setBackStyle(int code); // 0 transparent, 1 opaque
    quint32 backColor() const { return m_backColor; }
    void setBackColor(quint32 ole) { m_backColor = ole; }

private:
    QImage m_picture;
    int m_fit = Stretch;
    int m_outlineStyle = 0;
    quint32 m_outlineColor = 0;
    float m_outlineWeight = 1.0f;
    int m_backStyle = Transparent;
    quint32 m_backColor = 0x00FFFFFFu;
};

} // namespace reports
