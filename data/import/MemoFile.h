#pragma once

// The memo texts of one Paradox table, read from the ".MB" file beside it.
//
// Why our own reader: pxlib 0.6.8, as Debian ships it, aborts the program ("stack smashing
// detected") as soon as it opens a blob file whose size is a whole number of 4 KiB blocks, which
// every ".MB" file the old program left is. The texts come from here. The last 10 bytes of a memo field point into the ".MB" file: a block offset with an
// index in its low byte, the text's length and a change counter.

#include <QByteArray>
#include <QFile>
#include <QString>

class MemoFile
{
public:
    // `path` names the ".MB" file; it is opened on the first text that lives in it, so a table
    // whose memo texts all sit in their records needs none.
    explicit MemoFile(const QString &path);

    // The bytes of the memo field's text; null when the field is empty. `field` holds the
    // field as it stands in the record, `size` bytes of it. Throws platform::Error naming the
    // ".MB" file when it is missing or the field points outside it.
    QByteArray text(const char *field, int size);

private:
    QByteArray readAt(qint64 position, qint64 length);
    [[noreturn]] void damaged(const QString &what) const;

    QString m_path;
    QFile m_file;
};
