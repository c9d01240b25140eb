/*
 * Turns pasted text into rate-table rows: rateCells splits the whole text first, then
 * pasteRateRows converts and posts cell by cell, so a bad number stops the paste only when its
 * turn comes.
 */
#include "reference/RateTablePaste.h"

#include "platform/Errors.h"
#include "platform/db/Dataset.h"
#include "platform/system/Locale.h"

namespace {

double number(const QString &text)
{
    if (const std::optional<double> value = platform::readReal(text))
        return *value;
    // A pasted cell may be anything at all: the message shows only its start.
    const QString shown = text.size() > 40 ? text.left(40) + QStringLiteral("…") : text;
    throw platform::ConversionError(QStringLiteral("\"%1\" не є числом").arg(shown));
}

} // namespace

QList<RateCell> rateCells(const QString &text)
{
    QList<RateCell> cells;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        for (const QString &cell : line.split(QLatin1Char('|'))) {
            // "12/3.5/x" gives days "12" and rate "3.5/x"; for "abc" slash is -1 and the cell is
            // skipped.
            const qsizetype slash = cell.indexOf(QLatin1Char('/'));
            if (slash >= 0)
                cells.append({cell.left(slash), cell.mid(slash + 1)});
        }
    }
    return cells;
}

void pasteRateRows(platform::Dataset &table, const QString &text)
{
    for (const RateCell &cell : rateCells(text)) {
        table.append();
        table.fieldByName(QStringLiteral("B")).setValue(number(cell.rate));
        // If this conversion throws, B is already set in the unposted row.
        table.fieldByName(QStringLiteral("DaysB")).setValue(number(cell.days));
        table.post();
    }
}
