#pragma once

// The design sheet: the page drawn to scale with its bands and objects. Click to select
// (Shift adds), drag to move, drag a handle to resize, drag a band's bottom edge to change
// its height, drag anywhere off the objects to select by a frame (Shift adds). Arrows move
// the selection by the grid step (Ctrl: by 0.1 mm, Shift: by 5 mm), Alt+arrows resize it by
// the same steps; Alt+Up/Down grow or shrink a selected band. Esc cancels the drag, then the
// insert, then the selection. Fields dropped from the data tree become text objects.

#include "platform/report/designer/DesignDocument.h"

#include <QWidget>

#include <optional>

namespace platform::report::design {

class DesignSurface : public QWidget
{
    Q_OBJECT

public:
    explicit DesignSurface(DesignDocument &doc, QWidget *parent = nullptr);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    double grid() const { return m_grid; }
    void setGrid(double mm);
    bool snapping() const { return m_snap; }
    void setSnapping(bool on) { m_snap = on; }
    bool gridShown() const { return m_showGrid; }
    void setGridShown(bool on);
    double snapStep() const { return m_snap ? m_grid : 0; }

    // The next press on a band draws an object of this kind (a click gives a default size).
    void armInsert(ObjectKind kind);
    bool insertArmed() const { return m_insert.has_value(); }
    // Drops the drag in hand, else the armed insert, else the selection; false when there was none.
    bool cancel();

    // Sheet millimetres and widget pixels.
    QPointF toSheet(QPointF widgetPoint) const;
    QPointF toWidget(QPointF sheetPoint) const;
    int margin() const { return kMargin; }

    QSize sizeHint() const override;

    static QString fieldMimeType() { return QStringLiteral("application/x-varnela-field"); }

signals:
    void zoomChanged(double zoom);
    void cursorMoved(QPointF sheetPoint);
    void editRequested(); // a double click on an object
    void contextMenuWanted(QPoint globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight, Frame, Insert };
    static constexpr int kMargin = 24;
    static constexpr double kShiftStep = 5.0; // mm: room for a line of text in a few presses

    double scale() const; // pixels per millimetre on screen
    void paintBands(QPainter &p);
    void paintSelection(QPainter &p);
    QRectF movedRect(const QRectF &r) const;
    void updateSize();
    void updateCursor(QPointF sheetPoint);

    DesignDocument &m_doc;
    double m_zoom = 1;
    double m_grid = 1;
    bool m_snap = true;
    bool m_showGrid = true;
    std::optional<ObjectKind> m_insert;

    Drag m_drag = Drag::None;
    QPointF m_pressSheet;
    QPointF m_currentSheet;
    Hit m_pressHit;
    bool m_dragged = false;
    bool m_frameAdds = false;
};

} // namespace platform::report::design
