#pragma once

// Rate-table rows pasted as text: lines split at CR LF only, cells at "|", and each cell that
// holds a "/" read as man-days before its first "/" and the rate after it.

#include <QList>
#include <QString>

namespace platform {
class Dataset;
}

struct RateCell
{
    QString days; // before the first "/"
    QString rate; // after it, further "/" included
};

// Cells without "/" and empty cells give nothing.
QList<RateCell> rateCells(const QString &text);

// Appends and posts one row per cell, `B` first and `DaysB` second, both read with the
// locale's decimal separator. A part that is no number throws ConversionError: the rows
// before it stay and the row of that cell is left in insert state for the user.
void pasteRateRows(platform::Dataset &table, const QString &text);
