#pragma once

// A small file system of a test's own (tmpfs) mounted on a folder for the test's life, to
// fill up or to make read-only. Only root may mount one; elsewhere the test says it skips.

#include <QString>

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
    bool remountReadOnly()
    {
        return !m_folder.isEmpty()
            && ::mount("tmpfs", m_folder.toLocal8Bit().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    const QString &folder() const { return m_folder; }

private:
    QString m_folder;
};
