#pragma once

// One prepared page on screen, at a zoom, painted by the same painter as printer and PDF.
// Its texts can be picked for editing: by a double click, or by a click in edit mode, where
// the text under the mouse is framed.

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
    void setEditMode(bool on);
    QSize sizeHint() const override;

    // The index among the page's items of the topmost text under a point of this widget, -1
    // when there is none.
    int textAt(const QPointF &pos) const;

signals:
    void editRequested(int item);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void hover(int item);

    const PreparedPage *m_page = nullptr;
    double m_zoom = 1;
    bool m_editMode = false;
    int m_hovered = -1;
};

} // namespace platform::report
