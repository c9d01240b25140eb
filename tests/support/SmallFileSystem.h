#pragma once

// A small file system of a test's own (tmpfs) mounted on a folder for the test's life, to
// fill up or to make read-only. Only root may mount one; elsewhere the test says it skips.

#include <QDeadlineTimer>
#include <QString>
#include <QThread>

#include <cerrno>

#include <sys/mount.h>
#include <unistd.h>

class SmallFileSystem
{
public:
    SmallFileSystem() = default;
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;
    ~SmallFileSystem()
    {
        if (!m_folder.isEmpty())
            umount2(m_folder.toLocal8Bit().constData(), MNT_DETACH);
    }

    // `options` as mount takes them: "size=1m".
    bool mount(const QString &folder, const char *options)
    {
        if (geteuid() != 0 || ::mount("tmpfs", folder.toLocal8Bit().constData(), "tmpfs", 0, options) != 0)
            return false;
        m_folder = folder;
        return true;
    }
    // A program killed a moment ago still holds its files open for a few milliseconds after
    // its end was seen (a process of many threads lets its mappings go last), and until then
    // the kernel refuses the remount as busy: it is tried again for a few seconds.
    bool remountReadOnly()
    {
        if (m_folder.isEmpty())
            return false;
        const QByteArray folder = m_folder.toLocal8Bit();
        for (QDeadlineTimer deadline(5000);; QThread::msleep(10)) {
            if (::mount("tmpfs", folder.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0)
                return true;
            if (errno != EBUSY || deadline.hasExpired())
                return false;
        }
    }
    const QString &folder() const { return m_folder; }

private:
    QString m_folder;
};
