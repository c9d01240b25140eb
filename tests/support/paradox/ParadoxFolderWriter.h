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
// The same for any block: block number `block` names block number `next` as its next.
void linkParadoxBlock(const QString &path, int block, int next);

// The data module's spelling of a table's file: "ServiceNote.DB", "Cost.db".
QString paradoxFileName(const QString &table);

// For damaging a table this writer wrote, as a disk or another program might: `bytes` in place
// of those at `at` of the file, and where field `n` (from 0) of its row `row` (from 0, along
// the chain of blocks) is.
void patchParadoxFile(const QString &path, qint64 at, const QByteArray &bytes);
qint64 paradoxRowField(const QString &path, int n, qint64 row = 0);

// Moves a table's blocks of rows about as a table many times changed has them: the chain keeps
// its order, but its blocks lie in the file in the reverse of it, and its last block is block
// number `farBlock`, the file grown to hold it.
void scatterParadoxBlocks(const QString &path, int farBlock);

// Deletes the last row of the chain's first block as the old program deleted rows: its bytes
// stay, but the block's offset of its last row and the header's count of rows leave it out.
// pxlib's own deleting fails in a table with memo fields.
void deleteLastRowOfFirstBlock(const QString &path);
