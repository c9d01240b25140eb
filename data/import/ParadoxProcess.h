#pragma once

// The previous program's tables are read in a process of their own: they come from outside, and
// should a damaged table crash its reader or send it round a loop for ever after all, that stays
// the file's fault, told by its name, and never the program's. The child ("varnela-cli
// read-paradox FILE") reads one table and writes it to its output in binary frames, each its
// length and then its message; the parent reads them as they come, so that a crash, a hang or a
// cut stream of the child is told the same way.

#include <QProcess>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <functional>

class QIODevice;

// The child's side: the table at `path` as frames on `out`: its fields and row count, its rows a
// few hundred to a frame, and the end, or the reason it cannot be read. False when it cannot.
bool writeParadoxFrames(const QString &path, QIODevice &out);

// The parent's side: one table read by the child `program`.
class ParadoxProcess
{
public:
    // Starts the child, which reads on its own until its output is full: its first message is
    // waited for only when it is asked for. `waiting` is called every few hundredths of a second
    // while the child is quiet, so that a window stays alive and its Cancel is seen; it may throw
    // to stop the reading.
    ParadoxProcess(const QString &program, const QString &path, std::chrono::milliseconds stallLimit,
                   std::function<void()> waiting);
    ParadoxProcess(const ParadoxProcess &) = delete;
    ParadoxProcess &operator=(const ParadoxProcess &) = delete;

    const QStringList &fieldNames();
    qint64 recordCount();
    // The next row, one value per field; false after the last. Throws platform::Error naming the
    // file when the child cannot read it, crashes, stops short or says nothing for longer than
    // the limit.
    bool next(QVariantList &values);
    // Dates outside the calendar the child brought as empty; known once next() gave false.
    qint64 hiddenDates() const { return m_hiddenDates; }

private:
    class Reader;
    void readHeader();
    QByteArray message();
    [[noreturn]] void damaged(const QString &why);
    [[noreturn]] void garbled();

    QString m_path;
    std::chrono::milliseconds m_stallLimit;
    std::function<void()> m_waiting;
    // The child, stopped if it still reads however this ends, its constructor's throw too.
    struct Child : QProcess
    {
        ~Child() override;
    } m_process;
    bool m_header = false; // read
    QStringList m_fields;
    qint64 m_count = 0;
    qint64 m_hiddenDates = 0;
    // The last frame of rows, given out from m_at on, m_rowsLeft of them.
    QByteArray m_frame;
    qsizetype m_at = 0;
    qint64 m_rowsLeft = 0;
};
