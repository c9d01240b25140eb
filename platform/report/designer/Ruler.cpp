/*
 * Paints a millimetre scale, horizontal or vertical, with a red line at a given position. The
 * setters each store one value and ask for a repaint; paintEvent then works the whole picture out
 * afresh, so they can be called in any order. A mark for mm millimetres lies at origin + mm *
 * scale pixels along the ruler.
 */
#include "platform/report/designer/Ruler.h"

#include <QPainter>

namespace platform::report::design {

Ruler::Ruler(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    setAutoFillBackground(true);
    // Fixes the thickness only; the length along the ruler is left to the layout.
    if (orientation == Qt::Horizontal)
        setFixedHeight(sizeHint().height());
    else
        setFixedWidth(sizeHint().width());
}

QSize Ruler::sizeHint() const { return QSize(22, 22); }

void Ruler::setOrigin(double pixels)
{
    m_origin = pixels;
    update();
}

void Ruler::setScale(double pixelsPerMm)
{
    m_scale = pixelsPerMm;
    update();
}

void Ruler::setMarker(double mm)
{
    m_marker = mm;
    update();
}

void Ruler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xf2, 0xf2, 0xf2));
    const bool h = m_orientation == Qt::Horizontal;
    const int length = h ? width() : height();
    const int depth = h ? height() : width();
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    p.setPen(QColor(0x50, 0x50, 0x50));
    // The visible range in whole millimetres, rounded outwards: with origin -50, scale 2 and
    // length 200 it runs from 25 to 125.
    const int first = int(std::floor(-m_origin / m_scale));
    const int last = int(std::ceil((length - m_origin) / m_scale));
    // Labels every centimetre, or every 5 cm when the sheet is small on screen.
    const int labelEvery = m_scale * 10 < 24 ? 50 : 10;
    for (int mm = std::max(first, -1000); mm <= last; ++mm) {
        const double at = m_origin + mm * m_scale;
        int tick = 0;
        if (mm % 10 == 0)
            tick = depth / 2;
        else if (mm % 5 == 0)
            tick = depth / 3;
        else if (m_scale >= 3)
            tick = depth / 6;
        // Below 3 pixels a millimetre the single-millimetre ticks are left out, as they would run
        // together.
        if (tick == 0)
            continue;
        if (h)
            p.drawLine(QPointF(at, depth - tick), QPointF(at, depth));
        else
            p.drawLine(QPointF(depth - tick, at), QPointF(depth, at));
        if (mm % labelEvery == 0) {
            const QString text = QString::number(mm / 10);
            if (h)
                p.drawText(QPointF(at + 2, 10), text);
            else {
                // Turns the label to read upwards; restore() brings back the plain coordinates
                // that the next ticks are drawn in.
                p.save();
                p.translate(10, at - 2);
                p.rotate(-90);
                p.drawText(QPointF(0, 0), text);
                p.restore();
            }
        }
    }
    // A negative marker, the initial state, draws no line.
    if (m_marker >= 0) {
        p.setPen(QColor(0xc0, 0x20, 0x20));
        const double at = m_origin + m_marker * m_scale;
        if (h)
            p.drawLine(QPointF(at, 0), QPointF(at, depth));
        else
            p.drawLine(QPointF(0, at), QPointF(depth, at));
    }
    p.setPen(QColor(0xa0, 0xa0, 0xa0));
    if (h)
        p.drawLine(0, depth - 1, length, depth - 1);
    else
        p.drawLine(depth - 1, 0, depth - 1, length);
}

} // namespace platform::report::design
