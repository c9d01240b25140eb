#pragma once

// A ruler in millimetres beside the design sheet, following its scroll and zoom; the
// cursor's position is marked on it.

#include <QWidget>

namespace platform::report::design {

class Ruler : public QWidget
{
    Q_OBJECT

public:
    Ruler(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Where the sheet's 0 mm lies, in this ruler's pixels, and how many pixels a mm takes.
    void setOrigin(double pixels);
    void setScale(double pixelsPerMm);
    void setMarker(double mm);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    double m_origin = 0;
    double m_scale = 1;
    double m_marker = -1;
};

} // namespace platform::report::design
