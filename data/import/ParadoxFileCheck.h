#pragma once

// A Paradox table's header and its chain of data blocks, checked from the file's own bytes
// before a row is read: a field wider than its type, a block that points back into the chain, a
// block past the file's end or widths that do not add up to the record's size are refused here,
// and the reader then follows only what the check found.

#include <QList>
#include <QString>

// The format's codes of field types, as a table's header keeps them.
namespace paradox {
enum FieldType : int {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    MemoBlob = 0x0C,
    Blob = 0x0D,
    FormattedMemoBlob = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoIncrement = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};
} // namespace paradox

struct ParadoxField
{
    QString name;
    int type = 0;   // paradox::FieldType
    int size = 0;   // bytes in the record
    int offset = 0; // bytes from the record's start
};

// A block of rows, in the order of the chain.
struct ParadoxBlock
{
    qint64 position = 0; // of its first row in the file
    qint64 rows = 0;     // live rows; the deleted ones after them are not counted
};

struct ParadoxLayout
{
    qint64 recordSize = 0;
    QList<ParadoxField> fields; // their widths add up to recordSize
    QList<ParadoxBlock> blocks; // each block's rows lie within the block and the file
    qint64 rows = 0;            // as the header counts them, and the blocks hold them
};

// Throws platform::Error naming the file («файл Cost.db пошкоджено: …») when the file is no
// Paradox table of data, is cut short, or its header or blocks contradict each other.
ParadoxLayout checkParadoxFile(const QString &path);
