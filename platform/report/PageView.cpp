#include "platform/report/PageView.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportFont.h"

#include <QPainter>

namespace platform::report {

PageView::PageView(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

void PageView::setPage(const PreparedPage *page)
{
    m_page = page;
    resize(sizeHint());
    update();
}

void PageView::setZoom(double zoom)
{
    m_zoom = zoom;
    resize(sizeHint());
    update();
}

QSize PageView::sizeHint() const
{
    const double w = m_page ? m_page->width : 210, h = m_page ? m_page->height : 297;
    return QSize(qRound(w * kPixelsPerMm * m_zoom), qRound(h * kPixelsPerMm * m_zoom));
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
}

} // namespace platform::report
