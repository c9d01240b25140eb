/*
 * Turns the texts of a prepared report into a grid of spreadsheet cells. Layout first gathers the
 * left edges of texts on all pages into one shared set of columns, then takes each page in turn,
 * making rows from its top edges and numbering them on from the page before. writeRow settles
 * which columns each text covers and whether it goes out as a number or as text. The same snapping
 * and lookup helpers serve columns and rows, so both follow one tolerance.
 */
#include "platform/report/ReportSheet.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportFont.h"
#include "platform/sheet/SheetWriter.h"
#include "platform/system/NumberFormat.h"

#include <algorithm>
#include <vector>

namespace platform::report {

namespace {

using sheet::CellStyle;
using sheet::SheetWriter;

// Edges closer than this are one edge: templates are drawn by hand.
constexpr double kSnapMm = 1.0;

// Lines, rectangles and pictures get no cell and do not shape the grid.
bool isCell(const PreparedItem &item) { return item.kind == ObjectKind::Text; }

// Sorted positions, those within kSnapMm of the one before folded into it.
std::vector<double> snapped(std::vector<double> positions)
{
    std::sort(positions.begin(), positions.end());
    std::vector<double> out;
    // Measured from the last position kept, so a chain of close edges does not merge into one:
    // 10.0, 10.6 and 11.2 give 10.0 and 11.2.
    for (double p : positions)
        if (out.empty() || p - out.back() >= kSnapMm)
            out.push_back(p);
    return out;
}

// The index of the snapped position an edge belongs to.
int indexOf(const std::vector<double> &edges, double at)
{
    // Finds the last edge not beyond `at` plus half a millimetre. With edges 10 and 50, 49.6
    // belongs to 50 and 49.4 to 10; anything left of the first edge gets index 0.
    const auto after = std::upper_bound(edges.begin(), edges.end(), at + kSnapMm / 2);
    return std::max(0, int(after - edges.begin()) - 1);
}

CellStyle styleOf(const PreparedItem &item)
{
    CellStyle s;
    s.bold = item.bold;
    s.italic = item.italic;
    s.align = item.align;
    s.wrap = item.wordWrap;
    // Borders are or'ed bits: 5 sets left and right.
    s.left = item.borders & LeftBorder;
    s.top = item.borders & TopBorder;
    s.right = item.borders & RightBorder;
    s.bottom = item.borders & BottomBorder;
    s.fontFamily = item.fontFamily;
    // 13 pixels become 9.75 points.
    s.fontPoints = item.fontSize * 0.75; // pixels at 96 dots per inch
    return s;
}

struct Cell
{
    // Points into the report, which must outlive the layout.
    const PreparedItem *item;
    int column;
};

class Layout
{
public:
    explicit Layout(const PreparedReport &report)
        : m_report(report)
    {
        std::vector<double> lefts;
        for (const PreparedPage &page : report.pages)
            for (const PreparedItem &item : page.items)
                if (isCell(item))
                    lefts.push_back(item.rect.left());
        m_columns = snapped(lefts);
    }

    void write(SheetWriter &out)
    {
        writeColumnWidths(out);
        int row = 0;
        for (const PreparedPage &page : m_report.pages)
            row = writePage(out, page, row);
    }

private:
    void writeColumnWidths(SheetWriter &out)
    {
        std::vector<double> rights(m_columns.size(), 0);
        for (const PreparedPage &page : m_report.pages)
            for (const PreparedItem &item : page.items)
                if (isCell(item)) {
                    double &right = rights[std::size_t(indexOf(m_columns, item.rect.left()))];
                    right = std::max(right, item.rect.right());
                }
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            // A column reaches to the next one's left edge; only the last, having no neighbour,
            // ends at the furthest right edge of its texts.
            const double end = i + 1 < m_columns.size() ? m_columns[i + 1] : rights[i];
            out.setColumnWidth(int(i), std::max(end - m_columns[i], kSnapMm) * kPixelsPerMm);
        }
    }

    // Returns the row after the page's last one.
    int writePage(SheetWriter &out, const PreparedPage &page, int firstRow)
    {
        // Rows are found page by page, since positions start again on each page.
        std::vector<double> tops;
        for (const PreparedItem &item : page.items)
            if (isCell(item))
                tops.push_back(item.rect.top());
        const std::vector<double> rows = snapped(tops);
        std::vector<std::vector<Cell>> cells(rows.size());
        std::vector<double> lowest(rows.size(), 0);
        for (const PreparedItem &item : page.items) {
            if (!isCell(item))
                continue;
            const std::size_t r = std::size_t(indexOf(rows, item.rect.top()));
            cells[r].push_back({&item, indexOf(m_columns, item.rect.left())});
            lowest[r] = std::max(lowest[r], item.rect.bottom());
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const int row = firstRow + int(r);
            // The gap below a row counts as its height: tops at 20 and 35 make a row of 15 mm,
            // however low its texts are.
            const double bottom = r + 1 < rows.size() ? rows[r + 1] : lowest[r];
            out.setRowHeight(row, std::max(bottom - rows[r], kSnapMm) * kPixelsPerMm);
            writeRow(out, row, cells[r]);
        }
        // A page without texts takes up no rows.
        return firstRow + int(rows.size());
    }

    void writeRow(SheetWriter &out, int row, std::vector<Cell> &cells)
    {
        // Stable, so of two texts in one column the one earlier on the page comes first and keeps
        // the cell.
        std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) { return a.column < b.column; });
        int taken = -1; // the last column a cell of this row covers
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const PreparedItem &item = *cells[i].item;
            const int column = cells[i].column;
            if (column <= taken)
                continue; // lies over its neighbour on paper: the first one keeps the cell
            // Pulled in by the tolerance so that a text ending on the next column's edge does not
            // spill into it: with columns at 10 and 50, a right edge of 50 stays in the first, 52
            // reaches the second.
            int last = indexOf(m_columns, item.rect.right() - kSnapMm);
            if (i + 1 < cells.size())
                last = std::min(last, cells[i + 1].column - 1);
            // If the next text starts in this same column, the limit above falls one short of it;
            // a cell covers at least its own column.
            last = std::max(last, column);
            CellStyle style = styleOf(item);
            // Without a number pattern, or when the text does not read as a number by it, the cell
            // stays text.
            const std::optional<double> number =
                item.numberPattern ? readFormatted(*item.numberPattern, item.text) : std::nullopt;
            if (number)
                style.numberFormat = sheet::spreadsheetNumberFormat(*item.numberPattern);
            // merge writes the text itself, so writeText below serves single cells only. For a
            // number it gets an empty string, and the value follows through writeNumber.
            if (last > column)
                out.merge(row, column, last, number ? QString() : item.text, style);
            if (number)
                out.writeNumber(row, column, *number, style);
            else if (last == column && !item.text.isEmpty())
                out.writeText(row, column, item.text, style);
            taken = last;
        }
    }

    const PreparedReport &m_report;
    std::vector<double> m_columns;
};

} // namespace

void writeXlsx(const PreparedReport &report, const QString &path)
{
    SheetWriter out(path, report.name.isEmpty() ? QStringLiteral("Звіт") : report.name);
    Layout(report).write(out);
    out.close();
}

} // namespace platform::report
