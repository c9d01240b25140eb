/*
 * Turns the result of an import into what the user reads: notes on missing files, a closing table
 * of counts with a total, and a line for a refused row. An empty file name in a table's entry is
 * the sign that its file was not found; such tables go into the notes and are left out of the
 * closing table. The plain-text table is laid out from the same rows as the list form, so the two
 * agree.
 */
#include "data/import/ImportReport.h"

QStringList ImportReport::missingFiles() const
{
    QStringList files;
    for (const ImportedTable &t : tables) {
        if (t.fileName.isEmpty())
            files << t.table + QStringLiteral(".db");
    }
    return files;
}

namespace {

// The tables the old folder held that no operation of the program opens.
const QStringList kUnusedTables = {QStringLiteral("ServiceKof")};

} // namespace

QStringList missingFilesNotes(const ImportReport &report)
{
    QStringList used, unused;
    // chopped(3) takes off the ".db" that missingFiles() added: "ServiceKof.db" is looked up as
    // "ServiceKof". The two must change together.
    for (const QString &file : report.missingFiles())
        (kUnusedTables.contains(file.chopped(3)) ? unused : used) << file;
    QStringList notes;
    if (!used.isEmpty())
        notes << QStringLiteral("Таблиць немає в теці: ") + used.join(QStringLiteral(", "));
    // Each unused table gets a note of its own, while the used ones share a single note.
    for (const QString &file : unused)
        notes << QStringLiteral("Файлу %1 у теці немає: програма цієї таблиці не використовує, тож нічого не втрачено.")
                     .arg(file);
    return notes;
}

QList<QStringList> closingTableRows(const ImportReport &report)
{
    QList<QStringList> rows;
    ImportedTable total{QStringLiteral("Разом"), QString()};
    for (const ImportedTable &t : report.tables) {
        if (t.fileName.isEmpty())
            continue;
        // The order of the cells must match kClosingColumns, and the total row below must follow
        // it too.
        rows.append({t.table, t.fileName, QString::number(t.read), QString::number(t.imported),
                     QString::number(t.refused), QString::number(t.orphans), QString::number(t.hiddenDates)});
        total.read += t.read;
        total.imported += t.imported;
        total.refused += t.refused;
        total.orphans += t.orphans;
        total.hiddenDates += t.hiddenDates;
    }
    // Added even when no table was found, so the result has at least this row; its file cell is
    // empty.
    rows.append({total.table, QString(), QString::number(total.read), QString::number(total.imported),
                 QString::number(total.refused), QString::number(total.orphans), QString::number(total.hiddenDates)});
    return rows;
}

QString closingTableText(const ImportReport &report)
{
    QList<QStringList> rows = closingTableRows(report);
    // The headings join the rows before measuring, so a heading longer than its values widens the
    // column. A row may not have more cells than there are headings, because widths has one entry
    // for each heading.
    rows.prepend(kClosingColumns);
    QList<qsizetype> widths(kClosingColumns.size(), 0);
    for (const QStringList &row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[c] = qMax(widths[c], row[c].size());
    }
    QString text;
    for (const QStringList &row : rows) {
        QStringList cells;
        // Names to the left, counts to the right.
        for (qsizetype c = 0; c < row.size(); ++c)
            cells << (c < 2 ? row[c].leftJustified(widths[c]) : row[c].rightJustified(widths[c]));
        // trimmed() cuts only the ends of the line; the total row's blank file cell lies inside it
        // and keeps its padding, so the counts stay aligned.
        text += cells.join(QStringLiteral("  ")).trimmed() + QLatin1Char('\n');
    }
    return text;
}

QString refusedRowText(const RefusedRow &row)
{
    // All four places are filled in one pass, so a percent sign in a key or in a reason quoting
    // the file's text stays as it is.
    return QStringLiteral("%1, ключ %2, поле %3: %4").arg(row.table, row.key, row.field, row.reason);
}
