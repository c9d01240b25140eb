#pragma once

// One sheet of an .xlsx workbook, written cell by cell through libxlsxwriter: texts, numbers
// and dates with their look, column widths and row heights in screen pixels, merged cells.
// Nothing reaches its place until close(), and then all of it or nothing.

#include <QDate>
#include <QString>
#include <QTemporaryFile>

#include <map>
#include <memory>
#include <tuple>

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
    QString fontFamily; // empty: the workbook's default
    double fontPoints = 0;
    QString numberFormat; // in the spreadsheet's own syntax ("#,##0.00", "dd.mm.yyyy")

    auto key() const
    {
        return std::tuple(bold, italic, int(align), wrap, left, top, right, bottom, fontFamily, fontPoints,
                          numberFormat);
    }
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
    // Joins the cells of one row; the first one's content then stands over all of them.
    void merge(int row, int firstColumn, int lastColumn, const QString &text, const CellStyle &style);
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
