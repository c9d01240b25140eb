#pragma once

// A dataset's rows as one spreadsheet, as a grid shows them: chosen columns under a bold row of
// titles, numbers and dates as the spreadsheet's own numbers and dates.

#include <QString>

#include <vector>

namespace platform {

class Dataset;

namespace sheet {

struct SheetColumn
{
    QString field;
    QString title;
    int width = 0; // pixels; 0: the spreadsheet's default
};

// Every row the dataset holds, in its order; the cursor does not move. Throws Error when the
// file cannot be written.
void writeDatasetXlsx(Dataset &dataset, const std::vector<SheetColumn> &columns, const QString &sheetName,
                      const QString &path);

} // namespace sheet
} // namespace platform
