#include "platform/report/ReportSheet.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportFont.h"
#include "platform/sheet/SheetWriter.h"
#include "platform/system/NumberFormat.h"

#include <algorithm>
#include <map>
#include <vector>

namespace platform::report {

namespace {

using sheet::CellStyle;
using sheet::SheetWriter;

// Edges closer than this are one edge: templates are drawn by hand.
constexpr double kSnapMm = 1.0;

bool inBody(const PreparedItem &item) { return item.margin == PageMargin::None; }
bool isCell(const PreparedItem &item) { return inBody(item) && item.kind == ObjectKind::Text; }
bool isHorizontal(const PreparedItem &item) { return item.kind == ObjectKind::Line && item.rect.height() < kSnapMm; }
bool isVertical(const PreparedItem &item) { return item.kind == ObjectKind::Line && item.rect.width() < kSnapMm; }

// What lays out the grid: texts and frames by their corner, rules by where they run.
bool shapesGrid(const PreparedItem &item)
{
    return inBody(item)
        && (item.kind == ObjectKind::Text || item.kind == ObjectKind::Rect || isHorizontal(item) || isVertical(item));
}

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

// The font size of a text in the spreadsheet's points: the report's pixels are at 96 dots per inch.
double pointsOf(const PreparedItem &item) { return item.fontSize * 0.75; }

CellStyle styleOf(const PreparedItem &item)
{
    CellStyle s;
    s.bold = item.bold;
    s.italic = item.italic;
    s.align = item.align;
    s.wrap = item.wordWrap;
    s.fontFamily = item.fontFamily;
    s.fontPoints = pointsOf(item);
    return s;
}

// The cells an item covers, first to last, both included.
struct Block
{
    int top, left, bottom, right;
};

// One page's cells: the frame sides each cell shows, from every text, frame and rule on the
// page; a side drawn once stays whatever stands beside it.
class PageCells
{
public:
    void addSides(const Block &b, int sides)
    {
        for (int r = b.top; r <= b.bottom; ++r) {
            if (sides & LeftBorder)
                m_sides[{r, b.left}] |= LeftBorder;
            if (sides & RightBorder)
                m_sides[{r, b.right}] |= RightBorder;
        }
        for (int c = b.left; c <= b.right; ++c) {
            if (sides & TopBorder)
                m_sides[{b.top, c}] |= TopBorder;
            if (sides & BottomBorder)
                m_sides[{b.bottom, c}] |= BottomBorder;
        }
    }

    // The sides of a block's outline: a merged block shows its frame as one cell.
    int outline(const Block &b) const
    {
        int sides = NoBorder;
        for (int r = b.top; r <= b.bottom; ++r)
            sides |= (at(r, b.left) & LeftBorder) | (at(r, b.right) & RightBorder);
        for (int c = b.left; c <= b.right; ++c)
            sides |= (at(b.top, c) & TopBorder) | (at(b.bottom, c) & BottomBorder);
        return sides;
    }

    int at(int row, int column) const
    {
        const auto found = m_sides.find({row, column});
        return found == m_sides.end() ? NoBorder : found->second;
    }

    const std::map<std::pair<int, int>, int> &sides() const { return m_sides; }

private:
    std::map<std::pair<int, int>, int> m_sides;
};

void setSides(CellStyle &style, int sides)
{
    style.left = sides & LeftBorder;
    style.top = sides & TopBorder;
    style.right = sides & RightBorder;
    style.bottom = sides & BottomBorder;
}

// The sheet's own header or footer of the page's texts in that margin: each at the place its
// alignment gives, those of one place one under another, in their font.
QString marginLine(const PreparedPage &page, PageMargin margin)
{
    std::vector<const PreparedItem *> texts;
    for (const PreparedItem &item : page.items)
        if (item.margin == margin && item.kind == ObjectKind::Text && !item.marginText.trimmed().isEmpty())
            texts.push_back(&item);
    std::stable_sort(texts.begin(), texts.end(), [](const PreparedItem *a, const PreparedItem *b) {
        return std::pair(a->rect.top(), a->rect.left()) < std::pair(b->rect.top(), b->rect.left());
    });
    // The header's three places, left (justified texts too), centre and right.
    const auto placeOf = [](Qt::Alignment align) {
        return align & Qt::AlignHCenter ? 1 : align & Qt::AlignRight ? 2 : 0;
    };
    QStringList places[3];
    for (const PreparedItem *item : texts) {
        const QString style = item->bold && item->italic ? QStringLiteral("Bold Italic")
            : item->bold                                 ? QStringLiteral("Bold")
            : item->italic                               ? QStringLiteral("Italic")
                                                         : QStringLiteral("Regular");
        QString line = QStringLiteral("&\"%1,%2\"").arg(item->fontFamily, style);
        // A size runs on into the digits after it.
        if (!item->marginText.front().isDigit())
            line += QLatin1Char('&') + QString::number(qRound(pointsOf(*item)));
        places[placeOf(item->align)] << line + item->marginText;
    }
    const char *const codes[] = {"&L", "&C", "&R"};
    QString out;
    for (int i = 0; i < 3; ++i)
        if (!places[i].isEmpty())
            out += QLatin1String(codes[i]) + places[i].join(QLatin1Char('\n'));
    return out;
}

// The page of the report's first page, its page headers and footers in the sheet's margins.
sheet::SheetPage sheetPage(const PreparedPage &page)
{
    sheet::SheetPage out;
    out.width = page.width;
    out.height = page.height;
    out.left = page.leftMargin;
    out.right = page.rightMargin;
    out.top = page.topMargin;
    out.bottom = page.bottomMargin;
    // The header prints where the report's page header stands, the sheet's rows below it.
    for (const PreparedItem &item : page.items) {
        if (item.margin == PageMargin::Header)
            out.top = std::max(out.top, item.rect.bottom());
        else if (item.margin == PageMargin::Footer)
            out.bottom = std::max(out.bottom, page.height - item.rect.top());
    }
    out.headerMargin = page.topMargin;
    out.footerMargin = page.bottomMargin;
    out.header = marginLine(page, PageMargin::Header);
    out.footer = marginLine(page, PageMargin::Footer);
    return out;
}

class Layout
{
public:
    explicit Layout(const PreparedReport &report)
        : m_report(report)
    {
        std::vector<double> lefts;
        for (const PreparedPage &page : report.pages)
            for (const PreparedItem &item : page.items)
                if (shapesGrid(item) && !isHorizontal(item))
                    lefts.push_back(item.rect.left());
        m_columns = snapped(lefts);
    }

    void write(SheetWriter &out)
    {
        if (!m_report.pages.empty())
            out.setPage(sheetPage(m_report.pages.front()));
        writeColumnWidths(out);
        int row = 0;
        std::vector<int> pageStarts;
        for (const PreparedPage &page : m_report.pages) {
            pageStarts.push_back(row);
            row = writePage(out, page, row);
        }
        out.breakPagesBefore(pageStarts);
    }

private:
    void writeColumnWidths(SheetWriter &out)
    {
        std::vector<double> rights(m_columns.size(), 0);
        for (const PreparedPage &page : m_report.pages)
            for (const PreparedItem &item : page.items)
                if (shapesGrid(item)) {
                    double &right = rights[std::size_t(indexOf(m_columns, item.rect.left()))];
                    right = std::max(right, item.rect.right());
                }
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const double end = i + 1 < m_columns.size() ? m_columns[i + 1] : rights[i];
            out.setColumnWidth(int(i), std::max(end - m_columns[i], kSnapMm) * kPixelsPerMm);
        }
    }

    // The side of the grid a rule runs along: the edge it lies on, else the far side of the
    // cell it crosses.
    static std::pair<int, bool> edge(const std::vector<double> &edges, double at)
    {
        const int i = indexOf(edges, at);
        return {i, std::abs(at - edges[std::size_t(i)]) < kSnapMm};
    }

    Block blockOf(const std::vector<double> &rows, const QRectF &r) const
    {
        const int top = indexOf(rows, r.top()), left = indexOf(m_columns, r.left());
        return {top, left, std::max(top, indexOf(rows, r.bottom() - kSnapMm)),
                std::max(left, indexOf(m_columns, r.right() - kSnapMm))};
    }

    // Returns the row after the page's last one.
    int writePage(SheetWriter &out, const PreparedPage &page, int firstRow)
    {
        std::vector<double> tops;
        for (const PreparedItem &item : page.items)
            if (shapesGrid(item) && !isVertical(item))
                tops.push_back(item.rect.top());
        if (tops.empty())
            return firstRow;
        const std::vector<double> rows = snapped(tops);
        std::vector<double> lowest(rows.size(), 0);
        for (const PreparedItem &item : page.items)
            if (shapesGrid(item)) {
                double &low = lowest[std::size_t(indexOf(rows, item.rect.top()))];
                low = std::max(low, item.rect.bottom());
            }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const double bottom = r + 1 < rows.size() ? rows[r + 1] : lowest[r];
            out.setRowHeight(firstRow + int(r), std::max(bottom - rows[r], kSnapMm) * kPixelsPerMm);
        }

        PageCells cells;
        std::vector<std::pair<const PreparedItem *, Block>> texts;
        for (const PreparedItem &item : page.items) {
            if (!shapesGrid(item))
                continue;
            if (isHorizontal(item)) {
                const auto [row, onEdge] = edge(rows, item.rect.top());
                const Block b = blockOf(rows, item.rect.adjusted(0, 0, 0, kSnapMm));
                cells.addSides({row, b.left, row, b.right}, onEdge ? TopBorder : BottomBorder);
            } else if (isVertical(item)) {
                const auto [column, onEdge] = edge(m_columns, item.rect.left());
                const Block b = blockOf(rows, item.rect.adjusted(0, 0, kSnapMm, 0));
                cells.addSides({b.top, column, b.bottom, column}, onEdge ? LeftBorder : RightBorder);
            } else {
                const Block b = blockOf(rows, item.rect);
                cells.addSides(b,
                               item.kind == ObjectKind::Rect ? LeftBorder | TopBorder | RightBorder | BottomBorder
                                                             : item.borders);
                if (isCell(item))
                    texts.emplace_back(&item, b);
            }
        }
        writeTexts(out, firstRow, texts, cells);
        return firstRow + int(rows.size());
    }

    // Each text in the cells it covers, up to the next text on its row; a text lying over one
    // placed before it gives up its words, never its frame.
    void writeTexts(SheetWriter &out, int firstRow, std::vector<std::pair<const PreparedItem *, Block>> &texts,
                    const PageCells &cells)
    {
        std::stable_sort(texts.begin(), texts.end(), [](const auto &a, const auto &b) {
            return std::pair(a.second.top, a.second.left) < std::pair(b.second.top, b.second.left);
        });
        std::map<std::pair<int, int>, bool> taken;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            Block b = texts[i].second;
            if (i + 1 < texts.size() && texts[i + 1].second.top == b.top && texts[i + 1].second.left > b.left)
                b.right = std::min(b.right, texts[i + 1].second.left - 1);
            bool free = true;
            for (int r = b.top; r <= b.bottom && free; ++r)
                for (int c = b.left; c <= b.right && free; ++c)
                    free = !taken[{r, c}];
            if (!free)
                continue;
            for (int r = b.top; r <= b.bottom; ++r)
                for (int c = b.left; c <= b.right; ++c)
                    taken[{r, c}] = true;
            writeText(out, firstRow, *texts[i].first, b, cells);
        }
        // Frame sides where no text stands: empty cells of the table, rules.
        for (const auto &[at, sides] : cells.sides())
            if (!taken[at]) {
                CellStyle style;
                setSides(style, sides);
                out.writeBlank(firstRow + at.first, at.second, style);
            }
    }

    static void writeText(SheetWriter &out, int firstRow, const PreparedItem &item, const Block &b,
                          const PageCells &cells)
    {
        CellStyle style = styleOf(item);
        setSides(style, cells.outline(b));
        const std::optional<double> number =
            item.numberPattern ? readFormatted(*item.numberPattern, item.text) : std::nullopt;
        if (number)
            style.numberFormat = sheet::spreadsheetNumberFormat(*item.numberPattern);
        const int row = firstRow + b.top;
        if (b.bottom > b.top || b.right > b.left)
            out.merge(row, b.left, firstRow + b.bottom, b.right, number ? QString() : item.text, style);
        if (number)
            out.writeNumber(row, b.left, *number, style);
        else if (b.bottom == b.top && b.right == b.left)
            out.writeText(row, b.left, item.text, style);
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
