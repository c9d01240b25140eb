#pragma once

// The preview: modal and maximised; pages, zoom, find, outline, print, page setup, export to
// PDF (also in one click) and to a spreadsheet, saving the prepared pages to a file and opening them again, and
// changing the texts of prepared pages. Zoom, outline and the last folder used are kept per
// user between runs; a first run opens at 100 % with the outline hidden.

#include "platform/report/PreparedReport.h"
#include "platform/report/PreviewSettings.h"
#include "platform/widgets/CommandTable.h"

#include <QDialog>

#include <map>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QToolBar;

namespace platform::report {

class PageView;
class Report;

class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    ReportPreview(PreparedReport report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const PreparedReport &preparedReport() const { return m_report; }
    int pageIndex() const { return m_page; }
    int pageCount() const { return int(m_report.pages.size()); }
    void showPage(int index);
    double zoom() const;
    void setZoom(double zoom);
    // The zoom at which the shown page's width, or the whole page, fits the window.
    void fitPage(bool whole);
    // Finds the text from the page after the shown one on, wrapping; false when nowhere.
    bool findNext(const QString &text);
    void exportPdf();
    // One spreadsheet of every page, the numbers as numbers.
    void exportXlsx();
    // Writes the PDF without asking, beside the last export as "<report name>.pdf" (a free
    // name when that is taken); returns its path, empty when it failed.
    QString quickExport();
    void print();
    void pageSetup();
    void saveReport();
    void openReport();
    // Lets the user change the text of an item of the shown page.
    void editText(int item);
    // Puts back every text changed since the pages were prepared or opened.
    void restoreTexts();
    QListWidget *outline() const { return m_outline; }
    PageView *pageView() const { return m_view; }

private:
    // The commands, by the part of the toolbar they sit in.
    std::vector<Command> fileCommands();
    std::vector<Command> viewCommands();
    std::vector<Command> pageCommands();
    QToolBar *buildToolBar();
    QMenuBar *buildMenuBar();
    QSpinBox *buildZoomBox(QWidget *parent);
    QLineEdit *buildFindBox(QWidget *parent);
    void setReport(PreparedReport report);
    void setOutlineVisible(bool visible);
    void copyPageText();
    void toggleFullScreen();
    QString fileInFolder(const QString &suffix) const;
    // Writes the pages to a file and remembers its folder; false after the error box.
    using FileWriter = void (*)(const PreparedReport &, const QString &);
    bool writeFile(const QString &path, FileWriter write, const QString &done);
    void tell(const QString &message);

    PreparedReport m_report;
    PreparedPage m_shown; // a copy of the page on screen, which the view paints
    // The items as prepared of the texts the user changed, by page and item.
    std::map<std::pair<int, int>, PreparedItem> m_originals;
    PreviewSettings m_settings;
    std::unique_ptr<QPrinter> m_printer;
    int m_page = 0;
    PageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageLabel = nullptr;
    QSpinBox *m_zoom = nullptr;
    QLineEdit *m_find = nullptr;
    QListWidget *m_outline = nullptr;
    CommandTable m_commands{this};
    QStatusBar *m_status = nullptr;
};

// The report component's "show report": prepares the report anew (with progress and a way
// to cancel) and shows it in the preview. A failure shows the engine's error box and no
// preview. Returns whether the preview was shown. `name` names the preview and the files it
// writes; by default the template's file name.
bool showReport(const Report &report, QWidget *parent, const QString &name = {});

// The engine's error box.
void reportEngineError(QWidget *parent, const QString &message);

} // namespace platform::report
