#pragma once

// One sheet of an .xlsx workbook, written cell by cell through libxlsxwriter: texts, numbers
// and dates with their look, column widths and row heights in screen pixels, merged cells, and
// how it prints. Nothing reaches its place until close(), and then all of it or nothing.

#include <QDate>
#include <QString>
#include <QTemporaryFile>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace platform::sheet {

struct CellStyle
{
    bool bold = false;
    bool italic = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = false;
    bool left = false, top = false, right = false, bottom = false; // thin frame sides
    // Empty: the workbook's default, Arial 10.
    QString fontFamily;
    double fontPoints = 0;
    QString numberFormat; // in the spreadsheet's own syntax ("#,##0.00", "dd.mm.yyyy")

    auto key() const
    {
        return std::tuple(bold, italic, int(align), wrap, left, top, right, bottom, fontFamily, fontPoints,
                          numberFormat);
    }
};

// How the sheet prints. Lengths in millimetres.
struct SheetPage
{
    double width = 210, height = 297; // as the paper stands: wider than high prints landscape
    double left = 17.8, top = 19.1, right = 17.8, bottom = 19.1;
    double headerMargin = 7.6, footerMargin = 7.6; // from the paper's edge to the header, the footer
    // In the spreadsheet's codes: "&L", "&C", "&R" for the three places, "&P" the page's
    // number, "&N" the count of pages, "&&" an "&".
    QString header, footer;
    bool fitToWidth = true; // shrinks to one page wide, as many pages down as it takes
};

// The spreadsheet's number format that shows what the program's display pattern shows
// ("#,##0.00" stays; "" is the spreadsheet's General).
QString spreadsheetNumberFormat(const QString &pattern);

class SheetWriter
{
public:
    // `sheetName` is made fit for a sheet tab (31 characters, none of []:*?/\).
    SheetWriter(const QString &path, const QString &sheetName);
    ~SheetWriter();
    SheetWriter(const SheetWriter &) = delete;
    SheetWriter &operator=(const SheetWriter &) = delete;

    void setColumnWidth(int column, double pixels);
    void setRowHeight(int row, double pixels);
    void writeText(int row, int column, const QString &text, const CellStyle &style);
    void writeNumber(int row, int column, double value, const CellStyle &style);
    void writeDate(int row, int column, const QDate &date, const CellStyle &style);
    // An empty cell with a look: a frame's side where no text stands.
    void writeBlank(int row, int column, const CellStyle &style);
    // Joins the cells of a block; the first one's content then stands over all of them.
    void merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text, const CellStyle &style);

    void setPage(const SheetPage &page);
    // Printing starts a new page at each of these rows.
    void breakPagesBefore(const std::vector<int> &rows);
    // The rows above `rows` stay in sight while scrolling and print atop every page.
    void freezeRows(int rows);
    // A filter button on each column of the first row, over the rows down to `lastRow`.
    void setAutoFilter(int lastRow, int lastColumn);
    // Writes the file. Throws Error when it cannot be written.
    void close();

private:
    lxw_format *format(const CellStyle &style);
    void check(int error) const;

    QString m_path;
    QTemporaryFile m_workbook;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    std::map<decltype(CellStyle().key()), lxw_format *> m_formats;
};

} // namespace platform::sheet
