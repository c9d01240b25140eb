#pragma once

// One prepared page on screen, at a zoom, painted by the same painter as printer and PDF.

#include <QWidget>

namespace platform::report {

struct PreparedPage;

class PageView : public QWidget
{
    Q_OBJECT

public:
    explicit PageView(QWidget *parent = nullptr);

    void setPage(const PreparedPage *page);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const PreparedPage *m_page = nullptr;
    double m_zoom = 1;
};

} // namespace platform::report
