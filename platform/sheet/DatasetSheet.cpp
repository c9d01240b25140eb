/*
 * Copies a dataset into a one-sheet workbook through SheetWriter. writeDatasetXlsx() puts the
 * titles in row 0 and looks up each column's field once, then hands the values to writeValue(),
 * which picks a date, number or text cell by the field's type. The closing call to close() saves
 * the file.
 */
#include "platform/sheet/DatasetSheet.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sheet/SheetWriter.h"
#include "platform/system/Locale.h"

namespace platform::sheet {

namespace {

void writeValue(SheetWriter &out, int row, int column, const Field &field, const QVariant &value)
{
    // A null leaves its cell unwritten, so a missing number does not show as 0.
    if (value.isNull())
        return;
    CellStyle style;
    switch (field.type()) {
    case FieldType::Date:
        if (!value.toDate().isValid())
            return;
        // The spreadsheet writes months with "m" where the program's date formats use "M".
        style.numberFormat = shortDateFormat().toLower();
        out.writeDate(row, column, value.toDate(), style);
        return;
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::Float:
        style.numberFormat = spreadsheetNumberFormat(field.displayFormat());
        out.writeNumber(row, column, value.toDouble(), style);
        return;
    default: out.writeText(row, column, field.displayTextOf(value), style);
    }
}

} // namespace

void writeDatasetXlsx(Dataset &dataset, const std::vector<SheetColumn> &columns, const QString &sheetName,
                      const QString &path)
{
    SheetWriter out(path, sheetName);
    CellStyle title;
    title.bold = true;
    title.align = Qt::AlignHCenter | Qt::AlignTop;
    std::vector<const Field *> fields;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // fields stays parallel to columns, so the index c names the same sheet column in both
        // loops.
        fields.push_back(&dataset.fieldByName(columns[c].field));
        if (columns[c].width > 0)
            out.setColumnWidth(int(c), columns[c].width);
        out.writeText(0, int(c), columns[c].title, title);
    }
    for (int row = 0; row < dataset.rowCount(); ++row)
        for (std::size_t c = 0; c < fields.size(); ++c)
            writeValue(out, row + 1, int(c), *fields[c], dataset.rowValue(row, fields[c]->index()));
    // Without this call the writer's destructor drops the workbook unsaved.
    out.close();
}

} // namespace platform::sheet
