#pragma once

// The run log smeta.log: one block appended per start, cp1251, lines ending in CR LF.

#include <QFile>
#include <QString>

class RunLog
{
public:
    // Creates the file when missing and opens it for appending. False when it cannot; the
    // start goes on and the first write then fails.
    bool open(const QString &path);
    // From here on write() writes; before it, nothing is written.
    void setOpen() { m_open = true; }
    bool isOpen() const { return m_open; }

    // One line; a text beginning with "dbo." loses those four characters. Throws
    // platform::Error when the line cannot be written.
    void write(const QString &line);
    // A line holding one blank, then the file is closed; nothing is logged after it.
    void close();

private:
    QFile m_file;
    bool m_open = false;
    bool m_closed = false;
};
