#pragma once

// The preview: modal and maximised, at 100 % at first; pages, zoom, find, print, export to
// PDF and page setup, with the page outline hidden until asked for.

#include "platform/report/PreparedReport.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace platform::report {

class PageView;
class Report;

class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    ReportPreview(PreparedReport report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    int pageIndex() const { return m_page; }
    int pageCount() const { return int(m_report.pages.size()); }
    void showPage(int index);
    double zoom() const;
    void setZoom(double zoom);
    // Finds the text from the page after the shown one on, wrapping; false when nowhere.
    bool findNext(const QString &text);
    void exportPdf();
    void print();
    void pageSetup();
    QListWidget *outline() const { return m_outline; }

private:
    PreparedReport m_report;
    std::unique_ptr<QPrinter> m_printer;
    int m_page = 0;
    PageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageLabel = nullptr;
    QSpinBox *m_zoom = nullptr;
    QLineEdit *m_find = nullptr;
    QListWidget *m_outline = nullptr;
};

// The report component's "show report": prepares the report anew (with progress and a way
// to cancel) and shows it in the preview. A failure shows the engine's error box and no
// preview. Returns whether the preview was shown.
bool showReport(const Report &report, QWidget *parent);

// The engine's error box.
void reportEngineError(QWidget *parent, const QString &message);

} // namespace platform::report
