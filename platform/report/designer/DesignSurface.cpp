#include "platform/report/designer/DesignSurface.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/PictureImage.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportFont.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QWheelEvent>

namespace platform::report::design {

namespace {

QColor captionColour(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
    case BandKind::ReportSummary: return QColor(0xdd, 0xe8, 0xf6);
    case BandKind::PageHeader:
    case BandKind::PageFooter: return QColor(0xe6, 0xe6, 0xe6);
    case BandKind::MasterData:
    case BandKind::DetailData: return QColor(0xf8, 0xe3, 0xb5);
    default: return QColor(0xd9, 0xef, 0xd5);
    }
}

// Must stay in ascending order, as wheelEvent takes the first match from either end. The outer
// values equal the limits in setZoom.
const double kZooms[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

} // namespace

// The document is used by reference and has to outlive the surface.
DesignSurface::DesignSurface(DesignDocument &doc, QWidget *parent)
    : QWidget(parent)
    , m_doc(doc)
{
    setObjectName(QStringLiteral("designSurface"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is down, and neither the hover cursor nor
    // cursorMoved would follow the mouse.
    setMouseTracking(true);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x9a, 0x9a, 0x9a));
    setPalette(pal);
    // An edit can change band heights or the paper, and with them the size of the widget.
    connect(&m_doc, &DesignDocument::changed, this, [this] {
        updateSize();
        update();
    });
    connect(&m_doc, &DesignDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    connect(&m_doc, &DesignDocument::pageChanged, this, &DesignSurface::updateSize);
    updateSize();
}

// Screen pixels per millimetre at the current zoom. Dividing a pixel distance by it gives
// millimetres, which is how the hit tolerances stay the same size on screen.
double DesignSurface::scale() const { return kPixelsPerMm * m_zoom; }

void DesignSurface::setZoom(double zoom)
{
    // Clamping before the comparison means a request beyond a limit already reached changes
    // nothing and emits no signal.
    zoom = std::clamp(zoom, 0.25, 4.0);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    updateSize();
    update();
    emit zoomChanged(m_zoom);
}

// A negative grid is stored as 0, which means no grid: no dots, and arrow keys fall back to steps
// of 1 mm.
void DesignSurface::setGrid(double mm)
{
    m_grid = std::max(0.0, mm);
    update();
}

void DesignSurface::setGridShown(bool on)
{
    m_showGrid = on;
    update();
}

// Arms a single insertion. It stays armed through presses outside the bands, and is dropped by the
// release that inserts the object or by Esc.
void DesignSurface::armInsert(ObjectKind kind)
{
    m_insert = kind;
    setCursor(Qt::CrossCursor);
}

// The margin around the sheet is in widget pixels and does not grow with the zoom, so it is taken
// off before dividing here and added after multiplying in toWidget.
QPointF DesignSurface::toSheet(QPointF w) const { return (w - QPointF(kMargin, kMargin)) / scale(); }
QPointF DesignSurface::toWidget(QPointF s) const { return s * scale() + QPointF(kMargin, kMargin); }

QSize DesignSurface::sizeHint() const
{
    const ReportPage &page = m_doc.page();
    return QSize(qCeil(page.width() * scale()) + 2 * kMargin, qCeil(sheetHeight(page) * scale()) + 2 * kMargin);
}

// The size depends on both page and zoom, so this has to run after a change to either.
void DesignSurface::updateSize() { setFixedSize(sizeHint()); }

void DesignSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(kMargin, kMargin);
    // Only the zoom goes into the painter; the drawing code multiplies millimetres by kPixelsPerMm
    // itself. Using scale() there would apply the zoom twice.
    p.scale(m_zoom, m_zoom);
    // From here on the painter's unit is a pixel at 96 dots per inch, as for printing.
    const ReportPage &page = m_doc.page();
    const double k = kPixelsPerMm;
    const QRectF sheet(0, 0, page.width() * k, sheetHeight(page) * k);
    // Dividing by the zoom cancels the painter's scaling and keeps the shadow 3 pixels wide on
    // screen.
    p.fillRect(sheet.translated(3 / m_zoom, 3 / m_zoom), QColor(0x60, 0x60, 0x60));
    p.fillRect(sheet, Qt::white);
    // Pens of width 0 are cosmetic: they stay one pixel wide at every zoom.
    QPen margins(QColor(0xb0, 0xb0, 0xb0), 0, Qt::DashLine);
    p.setPen(margins);
    p.drawRect(QRectF(page.leftMargin * k, page.topMargin * k, (page.width() - page.leftMargin - page.rightMargin) * k,
                      (sheetHeight(page) - page.topMargin - page.bottomMargin) * k));
    paintBands(p);
    paintSelection(p);
}

void DesignSurface::paintBands(QPainter &p)
{
    const ReportPage &page = m_doc.page();
    const double k = kPixelsPerMm;
    const auto px = [k](const QRectF &mm) { return QRectF(mm.topLeft() * k, mm.size() * k); };
    const QList<BandPlace> places = layoutBands(page);
    for (const BandPlace &place : places) {
        const ReportBand &band = page.bands[place.band];
        const bool selected = m_doc.selection().contains(ItemRef{place.band, -1});
        const QRectF caption = px(place.caption);
        p.fillRect(caption, selected ? captionColour(band.kind).darker(115) : captionColour(band.kind));
        p.setPen(QPen(selected ? QColor(0x1f, 0x5f, 0xc0) : QColor(0x90, 0x90, 0x90), 0));
        p.drawRect(caption);
        p.setFont(reportFont(QStringLiteral("Arial"), 11, selected, false));
        QString title = QStringLiteral("%1: %2").arg(band.name, DesignDocument::bandKindTitle(band.kind));
        if (!band.dataset.isEmpty())
            title += QStringLiteral(" — %1").arg(band.dataset);
        p.setPen(Qt::black);
        p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, title);

        const QRectF area = px(place.area);
        if (m_showGrid && m_grid > 0 && m_grid * scale() >= 4) {
            p.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 0));
            QList<QPointF> dots;
            for (double y = 0; y <= place.area.height() + 1e-9; y += m_grid)
                for (double x = 0; x <= place.area.width() + 1e-9; x += m_grid)
                    dots << QPointF((place.area.left() + x) * k, (place.area.top() + y) * k);
            p.drawPoints(dots.constData(), int(dots.size()));
        }
        p.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 0, Qt::DotLine));
        p.drawRect(area);

        // The objects as the printer would paint them, their texts unevaluated.
        PreparedPage shown;
        for (const ReportObject &o : band.objects) {
            const QRectF r = objectRect(place, o);
            if (o.kind == ObjectKind::Text && o.borders != (LeftBorder | TopBorder | RightBorder | BottomBorder)) {
                p.setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 0, Qt::DotLine));
                p.drawRect(px(r));
            }
            if (o.kind == ObjectKind::Picture && pictureImage(o.picture).isNull()) {
                p.fillRect(px(r), QColor(0xf0, 0xf0, 0xf0));
                p.setPen(QColor(0x90, 0x90, 0x90));
                p.setFont(reportFont(QStringLiteral("Arial"), 11, false, true));
                p.drawText(px(r), Qt::AlignCenter, QStringLiteral("Малюнок"));
            }
            PreparedItem item = PreparedItem::lookOf(o, r);
            item.text = o.text;
            shown.items.push_back(std::move(item));
        }
        p.save();
        p.setClipRect(area.adjusted(-1, -1, 1, 1));
        paintPage(p, shown);
        p.restore();
    }
}

// Preview position during a move. The snapped shift is computed once from the first selected
// object and applied to all, so the group keeps its spacing: with a step of 5, a first object at
// 12 dragged by 4 goes to 15, and one at 20 goes to 23. mouseReleaseEvent repeats this
// calculation, and the two must match or objects would land elsewhere than shown.
QRectF DesignSurface::movedRect(const QRectF &r) const
{
    if (m_drag != Drag::Move || !m_dragged)
        return r;
    const QList<QPair<int, int>> sel = m_doc.selectedObjects();
    const QRectF first = sel.isEmpty() ? r : m_doc.objectSheetRect(ItemRef{sel.front().first, sel.front().second});
    const QPointF raw = m_currentSheet - m_pressSheet;
    const QPointF delta = snap(first.topLeft() + raw, snapStep()) - first.topLeft();
    return r.translated(delta);
}

void DesignSurface::paintSelection(QPainter &p)
{
    const double k = kPixelsPerMm;
    const double h = 3 / m_zoom; // handles keep their size on screen
    const QColor blue(0x1f, 0x5f, 0xc0);
    for (const auto &[b, o] : m_doc.selectedObjects()) {
        QRectF r = m_doc.objectSheetRect(ItemRef{b, o});
        // Resizing affects just the object whose handle was pressed, even when several are
        // selected.
        if (m_drag == Drag::Resize && m_dragged && m_pressHit.band == b && m_pressHit.object == o)
            r = resized(r, m_pressHit.handle, m_currentSheet - m_pressSheet, snapStep());
        r = movedRect(r);
        const QRectF pr(r.topLeft() * k, r.size() * k);
        p.setPen(QPen(blue, 0, m_dragged ? Qt::DashLine : Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(pr);
        p.setPen(QPen(Qt::white, 0));
        p.setBrush(blue);
        for (const QPointF &pt : handlePoints(r))
            p.drawRect(QRectF(pt * k - QPointF(h, h), QSizeF(2 * h, 2 * h)));
    }
    p.setBrush(Qt::NoBrush);
    if (m_drag == Drag::Frame || m_drag == Drag::Insert) {
        p.setPen(QPen(blue, 0, Qt::DashLine));
        // The press may lie right of or below the current point, hence the normalizing.
        p.drawRect(QRectF(m_pressSheet * k, m_currentSheet * k).normalized());
    }
    if (m_drag == Drag::BandHeight && m_dragged) {
        const QList<BandPlace> places = layoutBands(m_doc.page());
        const QRectF area = places[m_pressHit.band].area;
        // Snaps the height and not the edge's position, as the release does, so the line shows
        // where the edge will end up.
        const double bottom =
            area.top() + std::max(0.0, snap(area.height() + m_currentSheet.y() - m_pressSheet.y(), snapStep()));
        p.setPen(QPen(blue, 0, Qt::DashLine));
        p.drawLine(QPointF(area.left() * k, bottom * k), QPointF(area.right() * k, bottom * k));
    }
}

void DesignSurface::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus();
    m_pressSheet = m_currentSheet = toSheet(event->position());
    m_dragged = false;
    const double tolerance = 4 / scale();
    m_pressHit = hitTest(m_doc.page(), m_pressSheet, m_doc.selectedObjects(), tolerance);
    if (m_insert) {
        m_drag = m_pressHit.band >= 0 ? Drag::Insert : Drag::None;
        return;
    }
    const bool add = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (m_pressHit.band < 0) {
        // Off the bands (the margins, the grey around the paper) a drag draws a frame too.
        if (!add)
            m_doc.select({});
        m_drag = Drag::Frame;
        m_frameAdds = add;
        return;
    }
    if (m_pressHit.handle == Handle::BandBottom) {
        m_doc.select({ItemRef{m_pressHit.band, -1}});
        m_drag = Drag::BandHeight;
        return;
    }
    if (m_pressHit.handle != Handle::None) {
        m_drag = Drag::Resize;
        return;
    }
    const ItemRef ref{m_pressHit.band, m_pressHit.object};
    if (m_pressHit.object >= 0) {
        QList<ItemRef> sel = m_doc.selection();
        if (add) {
            if (sel.contains(ref))
                sel.removeAll(ref);
            else
                sel << ref;
            m_doc.select(sel);
        } else if (!sel.contains(ref))
            m_doc.select({ref});
        m_drag = m_doc.selection().contains(ref) ? Drag::Move : Drag::None;
        return;
    }
    if (!add)
        m_doc.select({ref});
    m_drag = m_pressHit.caption ? Drag::None : Drag::Frame;
    m_frameAdds = add;
}

void DesignSurface::mouseMoveEvent(QMouseEvent *event)
{
    m_currentSheet = toSheet(event->position());
    emit cursorMoved(m_currentSheet);
    if (m_drag == Drag::None) {
        updateCursor(m_currentSheet);
        return;
    }
    // Measured in widget pixels, so the threshold is the same at each zoom. Once passed it holds
    // until the release, even if the mouse returns to its start; below it, a shaky click moves
    // nothing.
    if ((event->position() - toWidget(m_pressSheet)).manhattanLength() >= 3)
        m_dragged = true;
    update();
}

void DesignSurface::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_currentSheet = toSheet(event->position());
    const Drag drag = std::exchange(m_drag, Drag::None);
    const QPointF raw = m_currentSheet - m_pressSheet;
    switch (drag) {
    case Drag::Move:
        if (m_dragged) {
            const QList<QPair<int, int>> sel = m_doc.selectedObjects();
            const QRectF first = m_doc.objectSheetRect(ItemRef{sel.front().first, sel.front().second});
            m_doc.dragSelection(snap(first.topLeft() + raw, snapStep()) - first.topLeft());
        }
        break;
    case Drag::Resize:
        if (m_dragged) {
            const ItemRef ref{m_pressHit.band, m_pressHit.object};
            m_doc.setObjectSheetRect(ref, resized(m_doc.objectSheetRect(ref), m_pressHit.handle, raw, snapStep()));
        }
        break;
    case Drag::BandHeight:
        if (m_dragged)
            m_doc.setBandHeight(m_pressHit.band, snap(m_doc.band(m_pressHit.band)->height + raw.y(), snapStep()));
        break;
    case Drag::Frame:
        if (m_dragged) {
            const QRectF frame = QRectF(m_pressSheet, m_currentSheet).normalized();
            // Shift or Ctrl adds what the frame takes to the objects already selected.
            QList<ItemRef> sel;
            if (m_frameAdds)
                for (const auto &[b, o] : m_doc.selectedObjects())
                    sel << ItemRef{b, o};
            const QList<BandPlace> places = layoutBands(m_doc.page());
            for (const BandPlace &place : places)
                for (int i = 0; i < m_doc.page().bands[place.band].objects.size(); ++i)
                    if (frame.intersects(objectRect(place, m_doc.page().bands[place.band].objects[i])
                                             .normalized()
                                             .adjusted(-0.1, -0.1, 0.1, 0.1)))
                        if (!sel.contains(ItemRef{place.band, i}))
                            sel << ItemRef{place.band, i};
            if (!sel.isEmpty())
                m_doc.select(sel);
        }
        break;
    case Drag::Insert: {
        const ObjectKind kind = *m_insert;
        m_insert.reset();
        unsetCursor();
        const BandPlace place = layoutBands(m_doc.page())[m_pressHit.band];
        const QPointF from = snap(m_pressSheet - place.area.topLeft(), snapStep());
        QRectF r;
        if (m_dragged) {
            const QPointF to = snap(m_currentSheet - place.area.topLeft(), snapStep());
            r = QRectF(from, to).normalized();
            if (kind == ObjectKind::Line) // lines keep their direction
                r = QRectF(from, to);
        } else {
            const QSizeF size = kind == ObjectKind::Line ? QSizeF(40, 0)
                : kind == ObjectKind::Text               ? QSizeF(40, 6)
                                                         : QSizeF(20, 10);
            r = QRectF(from, size);
        }
        r.moveLeft(std::max(0.0, r.left()));
        r.moveTop(std::max(0.0, r.top()));
        m_doc.addObject(place.band, kind, r, kind == ObjectKind::Text ? QStringLiteral("Текст") : QString());
        break;
    }
    case Drag::None: break;
    }
    m_dragged = false;
    update();
}

void DesignSurface::mouseDoubleClickEvent(QMouseEvent *event)
{
    // An empty selection list leaves out the handles, so the topmost object under the pointer is
    // found even beside a selected one's handle.
    const Hit hit = hitTest(m_doc.page(), toSheet(event->position()), {}, 4 / scale());
    if (hit.object >= 0) {
        m_doc.select({ItemRef{hit.band, hit.object}});
        emit editRequested();
    }
}

void DesignSurface::contextMenuEvent(QContextMenuEvent *event)
{
    // A right click on an object not yet selected selects it first.
    const Hit hit = hitTest(m_doc.page(), toSheet(event->pos()), m_doc.selectedObjects(), 4 / scale());
    // Bare band areas and captions select their band in the same way. A click on something already
    // selected keeps a multiple selection for the menu, and one outside the bands changes nothing.
    if (hit.band >= 0 && !m_doc.selection().contains(ItemRef{hit.band, hit.object}) && hit.handle == Handle::None)
        m_doc.select({ItemRef{hit.band, hit.object}});
    emit contextMenuWanted(event->globalPos());
}

void DesignSurface::updateCursor(QPointF sheetPoint)
{
    // Keeps the cross cursor while an insertion is armed.
    if (m_insert)
        return;
    const Hit hit = hitTest(m_doc.page(), sheetPoint, m_doc.selectedObjects(), 4 / scale());
    switch (hit.handle) {
    case Handle::TopLeft:
    case Handle::BottomRight: setCursor(Qt::SizeFDiagCursor); break;
    case Handle::TopRight:
    case Handle::BottomLeft: setCursor(Qt::SizeBDiagCursor); break;
    case Handle::Left:
    case Handle::Right: setCursor(Qt::SizeHorCursor); break;
    case Handle::Top:
    case Handle::Bottom:
    case Handle::BandBottom: setCursor(Qt::SizeVerCursor); break;
    case Handle::None: hit.object >= 0 ? setCursor(Qt::SizeAllCursor) : unsetCursor(); break;
    }
}

bool DesignSurface::cancel()
{
    if (m_drag != Drag::None) {
        m_drag = Drag::None;
        m_dragged = false;
        // An insert is dropped with the drag that was drawing it.
        if (m_insert) {
            m_insert.reset();
            unsetCursor();
        }
        update();
        return true;
    }
    if (m_insert) {
        m_insert.reset();
        unsetCursor();
        return true;
    }
    if (!m_doc.selection().isEmpty()) {
        m_doc.select({});
        return true;
    }
    return false;
}

void DesignSurface::keyPressEvent(QKeyEvent *event)
{
    QPointF dir;
    switch (event->key()) {
    case Qt::Key_Left: dir = {-1, 0}; break;
    case Qt::Key_Right: dir = {1, 0}; break;
    case Qt::Key_Up: dir = {0, -1}; break;
    case Qt::Key_Down: dir = {0, 1}; break;
    case Qt::Key_Escape: cancel(); return;
    default: QWidget::keyPressEvent(event); return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const double grid = m_grid > 0 ? m_grid : 1;
    const double step = (mods & Qt::ShiftModifier) ? kShiftStep : (mods & Qt::ControlModifier) ? 0.1 : grid;
    const QList<QPair<int, int>> sel = m_doc.selectedObjects();
    if (sel.isEmpty()) {
        // A selected band grows and shrinks with Alt+Up/Down (Shift: by 5 mm too).
        if (m_doc.selection().size() == 1 && m_doc.selection().front().isBand()
            && (mods & (Qt::AltModifier | Qt::ShiftModifier)) && dir.y() != 0) {
            const int b = m_doc.selection().front().band;
            m_doc.setBandHeight(b, m_doc.band(b)->height + dir.y() * step);
        }
        return;
    }
    if (mods & Qt::AltModifier)
        m_doc.resizeSelection(dir * step);
    else
        m_doc.moveSelection(dir * step);
}

void DesignSurface::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // A wheel turn without Ctrl is passed on to the parent widget.
        event->ignore();
        return;
    }
    const bool in = event->angleDelta().y() > 0;
    double next = m_zoom;
    if (in) {
        // Goes to the next listed step even from a zoom between two: 1.1 becomes 1.25 inwards and
        // 1.0 outwards. The small allowance keeps a zoom equal to a step from matching itself. At
        // either end next stays the current zoom and setZoom does nothing.
        for (double z : kZooms)
            if (z > m_zoom + 1e-6) {
                next = z;
                break;
            }
    } else {
        for (auto it = std::rbegin(kZooms); it != std::rend(kZooms); ++it)
            if (*it < m_zoom - 1e-6) {
                next = *it;
                break;
            }
    }
    setZoom(next);
    event->accept();
}

// Checks just the format; whether the spot will do is decided on each move, where a point outside
// the bands is refused.
void DesignSurface::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(fieldMimeType()))
        event->acceptProposedAction();
}

void DesignSurface::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(fieldMimeType()) && bandAt(m_doc.page(), toSheet(event->position())) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignSurface::dropEvent(QDropEvent *event)
{
    // The data is a dataset and a field separated by one tab. An empty dataset, as variables have,
    // still gives two parts, while missing data gives one and is dropped.
    const QStringList parts = QString::fromUtf8(event->mimeData()->data(fieldMimeType())).split(QLatin1Char('\t'));
    if (parts.size() != 2)
        return;
    if (m_doc.addField(toSheet(event->position()), parts[0], parts[1], snapStep()).band >= 0) {
        event->acceptProposedAction();
        // Lets the arrow keys work on the surface right after the drop.
        setFocus();
    }
}

} // namespace platform::report::design
