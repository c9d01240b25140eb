#pragma once

// Test data in the previous program's form: a register's tables written as Paradox tables by
// pxlib's own writer, one ".db" file a table, with the memo texts in a ".MB" file beside it and
// the texts in cp1251. No real firm's files are used anywhere in the tests.

#include "platform/db/FieldType.h"

#include <QHash>
#include <QString>

namespace platform {
class Connection;
}

struct ParadoxFolderOptions
{
    // File names by table; the data module's own spellings for the rest. A table named with
    // an empty file name is not written.
    QHash<QString, QString> fileNames;
    // Fields ("Cost.Cost_Number") written wider than ours: a text to carry texts that do not
    // fit, a number as no Paradox number is, to damage the file.
    QHash<QString, int> fieldSizes;
    // A table that gets one more row, deleted again, so that its file holds a deleted row.
    QString deletedRowIn;
};

// Writes every table of `tables` from the register into the folder.
void writeParadoxFolder(platform::Connection &source, const QList<platform::TableDef> &tables, const QString &folder,
                        const ParadoxFolderOptions &options = {});

// Damages a table written here so that its first block of rows names itself as the next: a
// reader that follows the chain goes round for ever.
void loopFirstBlock(const QString &path);

// The data module's spelling of a table's file: "ServiceNote.DB", "Cost.db".
QString paradoxFileName(const QString &table);

// For damaging a table this writer wrote, as a disk or another program might: `bytes` in place
// of those at `at` of the file, and where field `n` (from 0) of its first row is.
void patchParadoxFile(const QString &path, qint64 at, const QByteArray &bytes);
qint64 paradoxFirstRowField(const QString &path, int n);
