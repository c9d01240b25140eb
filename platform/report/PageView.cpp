/*
 * Shows one page scaled by the zoom and turns mouse positions into item indexes. Mouse events go
 * through textAt, and a picked text leaves as editRequested; hover keeps the framed item in
 * m_hovered, which paintEvent reads. The page is held by pointer, so it has to live as long as it
 * is shown.
 */
#include "platform/report/PageView.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportFont.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform::report {

PageView::PageView(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(false);
    // Without tracking, moves arrive just while a button is held, and the frame would not follow
    // the mouse.
    setMouseTracking(true);
    setToolTip(QStringLiteral("Двічі клацніть текст на сторінці, щоб змінити його"));
}

void PageView::setPage(const PreparedPage *page)
{
    m_page = page;
    // The old index belongs to the previous page and could lie past the end of the new page's
    // items.
    m_hovered = -1;
    resize(sizeHint());
    update();
}

void PageView::setZoom(double zoom)
{
    m_zoom = zoom;
    resize(sizeHint());
    update();
}

void PageView::setEditMode(bool on)
{
    m_editMode = on;
    // Removes the frame when the mode ends; when it starts, the next mouse move sets one.
    hover(-1);
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize PageView::sizeHint() const
{
    const double w = m_page ? m_page->width : 210, h = m_page ? m_page->height : 297;
    return QSize(qRound(w * kPixelsPerMm * m_zoom), qRound(h * kPixelsPerMm * m_zoom));
}

int PageView::textAt(const QPointF &pos) const
{
    if (!m_page)
        return -1;
    // Undoes the zoom and the millimetre scale of painting, so the zoom must not be 0.
    const QPointF mm = pos / (kPixelsPerMm * m_zoom);
    // Runs backwards because later items are painted on top: where texts 2 and 5 overlap, the
    // answer is 5.
    for (int i = int(m_page->items.size()) - 1; i >= 0; --i) {
        const PreparedItem &item = m_page->items[std::size_t(i)];
        if (item.kind == ObjectKind::Text && item.rect.contains(mm))
            return i;
    }
    return -1;
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect(), Qt::white);
    if (!m_page)
        return;
    painter.scale(m_zoom, m_zoom);
    paintPage(painter, *m_page);
    // Drawn with the painter still scaled, so the frame's width grows with the zoom.
    if (m_hovered >= 0) {
        const QRectF r = m_page->items[std::size_t(m_hovered)].rect;
        painter.setPen(QPen(QColor(0, 90, 200), 1.5, Qt::DashLine));
        painter.drawRect(QRectF(r.topLeft() * kPixelsPerMm, r.size() * kPixelsPerMm));
    }
}

void PageView::mousePressEvent(QMouseEvent *event)
{
    const int item = textAt(event->position());
    if (m_editMode && event->button() == Qt::LeftButton && item >= 0)
        emit editRequested(item);
    else
        QWidget::mousePressEvent(event);
}

void PageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int item = textAt(event->position());
    // In edit mode the first click of the two has already opened the text.
    if (!m_editMode && event->button() == Qt::LeftButton && item >= 0)
        emit editRequested(item);
    else
        QWidget::mouseDoubleClickEvent(event);
}

void PageView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_editMode)
        hover(textAt(event->position()));
    QWidget::mouseMoveEvent(event);
}

void PageView::leaveEvent(QEvent *event)
{
    hover(-1);
    QWidget::leaveEvent(event);
}

void PageView::hover(int item)
{
    // Mouse moves come in a stream; the page is repainted just when the item changes.
    if (item != m_hovered) {
        m_hovered = item;
        update();
    }
}

} // namespace platform::report
