#include "platform/sheet/DatasetSheet.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sheet/SheetWriter.h"
#include "platform/system/Locale.h"

#include <algorithm>

namespace platform::sheet {

namespace {

// The sheet's texts are the spreadsheet's default font, 11 points: a letter takes about this
// many pixels, a bold one of the titles a little more.
constexpr double kLetterPixels = 7.5, kBoldLetterPixels = 8.5, kCellPadding = 12;
// A longer text wraps in its column rather than widen it past a page.
constexpr double kWidestColumn = 420;
// A4 less 10 mm on each side, standing and lying, in pixels at 96 dots per inch.
constexpr double kPortraitWidth = 190 / 25.4 * 96;

double textWidth(const QString &text, double letter)
{
    qsizetype longest = 0;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
        longest = std::max(longest, line.size());
    return double(longest) * letter + kCellPadding;
}

// Returns how wide the value's text is.
double writeValue(SheetWriter &out, int row, int column, const Field &field, const QVariant &value)
{
    if (value.isNull())
        return 0;
    CellStyle style;
    style.align = Qt::AlignRight | Qt::AlignTop; // numbers and dates, as a grid shows them
    switch (field.type()) {
    case FieldType::Date:
        if (!value.toDate().isValid())
            return 0;
        // The spreadsheet writes months with "m" where the program's date formats use "M".
        style.numberFormat = shortDateFormat().toLower();
        style.align = Qt::AlignHCenter | Qt::AlignTop; // apart from the texts beside it
        out.writeDate(row, column, value.toDate(), style);
        return textWidth(value.toDate().toString(shortDateFormat()), kLetterPixels);
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::Float:
        style.numberFormat = spreadsheetNumberFormat(field.displayFormat());
        out.writeNumber(row, column, value.toDouble(), style);
        return textWidth(field.displayTextOf(value), kLetterPixels);
    default: {
        const QString text = field.displayTextOf(value);
        style.align = Qt::AlignLeft | Qt::AlignTop;
        style.wrap = true; // past the widest column
        out.writeText(row, column, text, style);
        return textWidth(text, kLetterPixels);
    }
    }
}

} // namespace

void writeDatasetXlsx(Dataset &dataset, const std::vector<SheetColumn> &columns, const QString &sheetName,
                      const QString &path)
{
    SheetWriter out(path, sheetName);
    CellStyle title;
    title.bold = true;
    title.align = Qt::AlignHCenter | Qt::AlignVCenter;
    title.wrap = true;
    std::vector<const Field *> fields;
    std::vector<double> widths;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        fields.push_back(&dataset.fieldByName(columns[c].field));
        out.writeText(0, int(c), columns[c].title, title);
        widths.push_back(std::max({double(columns[c].width), textWidth(columns[c].title, kBoldLetterPixels)}));
    }
    // Each column as wide as its widest text, up to a width where texts wrap instead.
    for (int row = 0; row < dataset.rowCount(); ++row)
        for (std::size_t c = 0; c < fields.size(); ++c) {
            const double width =
                writeValue(out, row + 1, int(c), *fields[c], dataset.rowValue(row, fields[c]->index()));
            widths[c] = std::max(widths[c], std::min(width, kWidestColumn));
        }
    double total = 0;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        out.setColumnWidth(int(c), widths[c]);
        total += widths[c];
    }
    SheetPage page;
    if (total > kPortraitWidth)
        std::swap(page.width, page.height);
    page.left = page.right = 10;
    page.header = QStringLiteral("&L&A");
    page.footer = QStringLiteral("&CСторінка &P з &N");
    out.setPage(page);
    out.freezeRows(1);
    if (!fields.empty())
        out.setAutoFilter(dataset.rowCount(), int(fields.size()) - 1);
    out.close();
}

} // namespace platform::sheet
