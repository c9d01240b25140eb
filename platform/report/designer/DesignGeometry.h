#pragma once

// The designer's geometry without widgets: where the bands of a page lie on the design
// sheet, what a point hits, snapping to the grid, resizing by a handle and aligning several
// objects. Every length is millimetres from the paper's top left corner; objects keep their
// positions relative to their band, as the template holds them.

#include "platform/report/ReportTemplate.h"

#include <QList>
#include <QPointF>
#include <QRectF>

namespace platform::report::design {

// The strip above each band that carries its name; it is not part of the printed page.
inline constexpr double kBandCaption = 5.0;
inline constexpr double kBandGap = 1.0;
inline constexpr double kMinObjectSize = 1.0;

struct BandPlace
{
    int band = -1;
    QRectF caption; // the name strip
    QRectF area;    // the band itself, as wide as the printable width
};

QList<BandPlace> layoutBands(const ReportPage &page);
// At least the paper's height; more when the bands need it.
double sheetHeight(const ReportPage &page);
QRectF objectRect(const BandPlace &place, const ReportObject &object);

// The eight handles of a selected object, and the bottom edge of a band.
enum class Handle { None, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left, BandBottom };

struct Hit
{
    int band = -1;   // -1: outside every band
    int object = -1; // -1: the band itself (or its caption)
    Handle handle = Handle::None;
    bool caption = false;
};

// `selected` objects are tried for their handles first; `tolerance` is the handle's half size.
Hit hitTest(const ReportPage &page, QPointF point, const QList<QPair<int, int>> &selected, double tolerance);
QList<QPointF> handlePoints(const QRectF &rect); // in the order of Handle, from TopLeft
// The band whose area (or caption) holds the point; -1 for none.
int bandAt(const ReportPage &page, QPointF point);

double snap(double value, double grid);
QPointF snap(QPointF point, double grid);
// The rectangle dragged by one handle by delta, never smaller than minSize, edges snapped.
QRectF resized(const QRectF &rect, Handle handle, QPointF delta, double grid, double minSize = kMinObjectSize);

enum class Alignment { Left, Right, Top, Bottom, HorizontalCentre, VerticalCentre, SameWidth, SameHeight };
// The first rectangle is the reference; the others follow it.
QList<QRectF> aligned(const QList<QRectF> &rects, Alignment how);

} // namespace platform::report::design
