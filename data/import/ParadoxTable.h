#pragma once

// One table of the previous program: a Paradox ".db" file read through pxlib, with the memo
// texts of its ".MB" file. Values come as Qt values: texts (from cp1251), whole numbers,
// numbers, dates and date-times; an empty field comes as a null value.

#include "data/import/MemoFile.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <cstdio>
#include <memory>

struct px_doc;

struct ParadoxField
{
    QString name;
    int type = 0;   // pxlib's field type
    int size = 0;   // bytes in the record
    int offset = 0; // bytes from the record's start
};

class ParadoxTable
{
public:
    // Opens the table and the ".MB" file of the same name beside it, in any letter case.
    // Throws platform::Error naming the file when it is no Paradox table, is cut short or its
    // header or blocks are damaged (see ParadoxFileCheck.h); pxlib never sees such a file.
    explicit ParadoxTable(const QString &path);
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable &) = delete;
    ParadoxTable &operator=(const ParadoxTable &) = delete;

    const QList<ParadoxField> &fields() const { return m_fields; }
    // Rows in use; deleted rows are neither counted nor read.
    int recordCount() const;
    // Row `n` (from 0), one value per field. Fields of types that carry no text, number or
    // date (pictures, binary data) come as their bytes. Throws platform::Error naming the
    // file when the row cannot be read.
    void read(int n, QVariantList &values);

    QString fileName() const;
    // Dates and date-times read so far that fall outside years 1 to 9999 (or are no number at
    // all): each came as an empty value.
    qint64 hiddenDates() const { return m_hiddenDates; }

private:
    [[noreturn]] void fail(const QString &what) const;
    QVariant value(const ParadoxField &field, char *data);
    QVariant hidden();

    // pxlib's handle, closed and freed however the constructor ends.
    struct Doc
    {
        ~Doc();
        px_doc *handle = nullptr;
        FILE *file = nullptr;
        bool open = false;
    };

    QString m_path;
    QString m_lastMessage; // pxlib's last complaint, for our error text
    Doc m_px;
    px_doc *m_doc = nullptr;
    QList<ParadoxField> m_fields;
    QByteArray m_record;
    // The block of rows read last: pxlib finds a row by walking its list of blocks from the
    // start, so only a block's first row is asked of it and the rest follow in the file.
    struct Block
    {
        qint64 first = -1; // the row number of its first row
        qint64 count = 0;
        qint64 position = 0; // of its first row in the file
    } m_block;
    std::unique_ptr<MemoFile> m_memos;
    qint64 m_hiddenDates = 0;
};
