#pragma once

// One table of the previous program: a Paradox ".db" file, with the memo texts of its ".MB"
// file. Values come as Qt values: texts (from cp1251), whole numbers, numbers, dates and
// date-times; an empty field comes as a null value.
//
// Read by our own code, a block of rows at a time along the chain the check found: pxlib, which
// writes the tests' tables, has no way to read more than one row at a time, finds each row's
// block by walking the chain from its start, and takes a count of blocks over 32767 for a
// negative one.

#include "data/import/MemoFile.h"
#include "data/import/ParadoxFileCheck.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class ParadoxTable
{
public:
    // Opens the table and the ".MB" file of the same name beside it, in any letter case.
    // Throws platform::Error naming the file when it is no Paradox table, is cut short or its
    // header or blocks are damaged (see ParadoxFileCheck.h).
    explicit ParadoxTable(const QString &path);

    const QList<ParadoxField> &fields() const { return m_layout.fields; }
    // Rows in use; deleted rows are neither counted nor read.
    qint64 recordCount() const { return m_layout.rows; }
    // The next row, one value per field; false after the last. Fields of types that carry no
    // text, number or date (pictures, binary data) come as their bytes. Throws platform::Error
    // naming the file when the row cannot be read.
    bool next(QVariantList &values);

    QString fileName() const;
    // Dates and date-times read so far that fall outside years 1 to 9999 (or are no number at
    // all): each came as an empty value.
    qint64 hiddenDates() const { return m_hiddenDates; }

private:
    [[noreturn]] void fail(const QString &what) const;
    QVariant value(const ParadoxField &field, const char *data);
    QVariant hidden();

    QString m_path;
    ParadoxLayout m_layout;
    QFile m_file;
    QByteArray m_block; // the rows of the block read last
    qsizetype m_nextBlock = 0;
    qint64 m_nextInBlock = 0; // of m_block's rows
    qint64 m_read = 0;        // rows given out
    std::unique_ptr<MemoFile> m_memos;
    qint64 m_hiddenDates = 0;
};
