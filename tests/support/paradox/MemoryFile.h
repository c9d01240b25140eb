#pragma once

// A C stream that pxlib writes a table into, kept apart from the disk until it is saved whole:
// pxlib seeks and reads back its block list for every row it puts, which on a file costs two
// system calls a time. In memory where the C library allows it (MemoryFile_posix.cpp), else in
// a temporary file (MemoryFile_windows.cpp).

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <memory>

class MemoryFile
{
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    FILE *stream() const { return m_stream; }
    // All that was written.
    QByteArray bytes();

private:
    struct Bytes;
    std::unique_ptr<Bytes> m_bytes;
    FILE *m_stream = nullptr;
};
