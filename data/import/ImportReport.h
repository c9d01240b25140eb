#pragma once

// What an import of the previous program's tables did, table by table, as the closing table
// of the command line and of the import window shows it.

#include <QList>
#include <QString>
#include <QStringList>

struct ImportedTable
{
    QString table;    // our table
    QString fileName; // the file it was read from; empty when the folder has none
    qint64 read = 0;
    qint64 imported = 0;
    qint64 refused = 0;
    qint64 orphans = 0;     // imported rows whose master row is not there
    qint64 hiddenDates = 0; // dates outside the calendar, brought in as empty
};

struct RefusedRow
{
    QString table;
    QString key;   // the row's key as the file holds it
    QString field; // the field whose value does not fit
    QString reason;
};

struct ImportReport
{
    QList<ImportedTable> tables;   // every table, in the order of the import
    QList<RefusedRow> refusedRows; // the first kListedRefusals of them
    qint64 refusedRowCount = 0;
    QString backupPath; // where the replaced register was kept; empty when none was replaced

    static constexpr int kListedRefusals = 1000;

    // The files of the tables the folder lacks.
    QStringList missingFiles() const;
};

// ORDER: the columns of closingTableRows.
inline const QStringList kClosingColumns = {
    QStringLiteral("Таблиця"),         QStringLiteral("Файл"),       QStringLiteral("Прочитано"),
    QStringLiteral("Імпортовано"),     QStringLiteral("Відмовлено"), QStringLiteral("без власника"),
    QStringLiteral("дат поза межами"),
};

// One row of texts a table: the files found first, then a closing row of totals.
QList<QStringList> closingTableRows(const ImportReport &report);
// The closing table with its column titles, aligned for a terminal.
QString closingTableText(const ImportReport &report);
// What the closing notes say of the files the folder lacks: those of the tables the program reads,
// then, apart, each of the tables it never opens (ServiceKof), which loses nothing.
QStringList missingFilesNotes(const ImportReport &report);
// "Cost, ключ 17, поле Cost_Number: текст довший за 20 символів …"
QString refusedRowText(const RefusedRow &row);
