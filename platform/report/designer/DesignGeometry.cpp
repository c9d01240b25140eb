/*
 * Stacks a page's bands down the design sheet and works out the rest from that stack: object
 * rectangles, the sheet's height and what a point hits. Nothing is stored between calls; hitTest,
 * bandAt and sheetHeight each run layoutBands again, so their answers agree with the page as
 * passed in. The snapping, resizing and aligning functions work on plain rectangles and leave it
 * to the caller to write the result back.
 */
#include "platform/report/designer/DesignGeometry.h"

#include <cmath>

namespace platform::report::design {

// Walks down from the top margin, giving each band a caption, its area and then the gap. With a
// top margin of 10 and heights 20 and 30, the captions start at 10 and 36 and the areas at 15 and
// 41. A negative height counts as 0. There is one place per band in band order, and hitTest relies
// on that when it indexes places by band number.
QList<BandPlace> layoutBands(const ReportPage &page)
{
    QList<BandPlace> places;
    const double width = page.width() - page.leftMargin - page.rightMargin;
    double y = page.topMargin;
    for (int i = 0; i < page.bands.size(); ++i) {
        BandPlace place;
        place.band = i;
        place.caption = QRectF(page.leftMargin, y, width, kBandCaption);
        y += kBandCaption;
        place.area = QRectF(page.leftMargin, y, width, std::max(0.0, page.bands[i].height));
        y += place.area.height() + kBandGap;
        places << place;
    }
    return places;
}

// Captions and gaps take room too, so bands that fit the paper can still make the sheet taller
// than it.
double sheetHeight(const ReportPage &page)
{
    const QList<BandPlace> places = layoutBands(page);
    const double used = places.isEmpty() ? 0 : places.back().area.bottom() + page.bottomMargin;
    return std::max(page.height(), used);
}

QRectF objectRect(const BandPlace &place, const ReportObject &object)
{
    return QRectF(place.area.left() + object.left, place.area.top() + object.top, object.width, object.height);
}

QList<QPointF> handlePoints(const QRectF &r)
{
    const double cx = r.center().x(), cy = r.center().y();
    return {r.topLeft(),     {cx, r.top()},    r.topRight(),   {r.right(), cy},
            r.bottomRight(), {cx, r.bottom()}, r.bottomLeft(), {r.left(), cy}};
}

// The order of the tests decides what wins: handles of selected objects, then objects, the band's
// bottom edge, its caption and last its bare area. A handle is therefore still caught where
// another object covers it.
Hit hitTest(const ReportPage &page, QPointF point, const QList<QPair<int, int>> &selected, double tolerance)
{
    const QList<BandPlace> places = layoutBands(page);
    const auto near = [&](QPointF a) {
        return std::abs(a.x() - point.x()) <= tolerance && std::abs(a.y() - point.y()) <= tolerance;
    };
    for (const auto &[band, object] : selected) {
        // Indices that no longer fit the page are skipped instead of being read.
        if (band < 0 || band >= places.size() || object < 0 || object >= page.bands[band].objects.size())
            continue;
        const QList<QPointF> points = handlePoints(objectRect(places[band], page.bands[band].objects[object]));
        // Point i stands for Handle(i + 1) because None comes first in the enum: index 3, the
        // middle of the right side, gives Handle::Right. Changing the order in handlePoints or in
        // Handle breaks this.
        for (int i = 0; i < points.size(); ++i)
            if (near(points[i]))
                return Hit{band, object, Handle(i + 1), false};
    }
    for (const BandPlace &place : places) {
        const ReportBand &band = page.bands[place.band];
        // Topmost first: the objects painted last lie on top.
        if (place.area.adjusted(0, 0, 0, tolerance).contains(point) || place.caption.contains(point)) {
            for (int i = int(band.objects.size()) - 1; i >= 0; --i) {
                // A line drawn leftwards or upwards has a negative size, and contains needs edges
                // in order before they are widened.
                QRectF r = objectRect(place, band.objects[i]).normalized();
                // Lines have no area: give them the tolerance on every side.
                r.adjust(-tolerance / 2, -tolerance / 2, tolerance / 2, tolerance / 2);
                if (r.contains(point))
                    return Hit{place.band, i, Handle::None, false};
            }
        }
        // The edge reacts half a tolerance above and below itself, so the zone may reach into the
        // gap under the band.
        if (std::abs(point.y() - place.area.bottom()) <= tolerance / 2 && point.x() >= place.area.left()
            && point.x() <= place.area.right())
            return Hit{place.band, -1, Handle::BandBottom, false};
        if (place.caption.contains(point))
            return Hit{place.band, -1, Handle::None, true};
        if (place.area.contains(point))
            return Hit{place.band, -1, Handle::None, false};
    }
    return {};
}

int bandAt(const ReportPage &page, QPointF point)
{
    for (const BandPlace &place : layoutBands(page))
        if (place.area.contains(point) || place.caption.contains(point))
            return place.band;
    return -1;
}

// Rounds to the nearest multiple: with a grid of 5, 7.4 gives 5 and 7.6 gives 10. A grid of 0 or
// less switches snapping off.
double snap(double value, double grid)
{
    if (grid <= 0)
        return value;
    return std::round(value / grid) * grid;
}

QPointF snap(QPointF point, double grid) { return {snap(point.x(), grid), snap(point.y(), grid)}; }

// Moves just the edges that belong to the handle, two for a corner, while the opposite ones stay
// put. The size limit comes after snapping, so it wins over the grid: dragging the left edge of
// 10..30 by 25 with a minimum of 1 stops at 29.
QRectF resized(const QRectF &rect, Handle handle, QPointF delta, double grid, double minSize)
{
    double left = rect.left(), top = rect.top(), right = rect.right(), bottom = rect.bottom();
    const bool l = handle == Handle::TopLeft || handle == Handle::Left || handle == Handle::BottomLeft;
    const bool r = handle == Handle::TopRight || handle == Handle::Right || handle == Handle::BottomRight;
    const bool t = handle == Handle::TopLeft || handle == Handle::Top || handle == Handle::TopRight;
    const bool b = handle == Handle::BottomLeft || handle == Handle::Bottom || handle == Handle::BottomRight;
    if (l)
        left = std::min(snap(left + delta.x(), grid), right - minSize);
    if (r)
        right = std::max(snap(right + delta.x(), grid), left + minSize);
    if (t)
        top = std::min(snap(top + delta.y(), grid), bottom - minSize);
    if (b)
        bottom = std::max(snap(bottom + delta.y(), grid), top + minSize);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Results keep the order of the input, so a caller can match them by index. Moves keep the size,
// and the size modes keep the top left corner: with the reference's right edge at 50, Right turns
// 10..30 into 30..50.
QList<QRectF> aligned(const QList<QRectF> &rects, Alignment how)
{
    if (rects.size() < 2)
        return rects;
    const QRectF ref = rects.front();
    QList<QRectF> out;
    for (QRectF r : rects) {
        switch (how) {
        case Alignment::Left: r.moveLeft(ref.left()); break;
        case Alignment::Right: r.moveRight(ref.right()); break;
        case Alignment::Top: r.moveTop(ref.top()); break;
        case Alignment::Bottom: r.moveBottom(ref.bottom()); break;
        case Alignment::HorizontalCentre: r.moveCenter({ref.center().x(), r.center().y()}); break;
        case Alignment::VerticalCentre: r.moveCenter({r.center().x(), ref.center().y()}); break;
        case Alignment::SameWidth: r.setWidth(ref.width()); break;
        case Alignment::SameHeight: r.setHeight(ref.height()); break;
        }
        out << r;
    }
    return out;
}

} // namespace platform::report::design
