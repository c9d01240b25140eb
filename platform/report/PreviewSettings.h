#pragma once

// What the preview remembers per user between runs: its zoom, whether the outline shows, and,
// for each working folder, the folder last used to save, open or export a report from it. A
// first run gets 100 %, no outline and the working folder itself.

#include "platform/report/EngineSettings.h"

namespace platform::report {

class PreviewSettings
{
public:
    PreviewSettings()
        : m_store(QStringLiteral("Preview"))
    {}

    double zoom() const;
    void setZoom(double zoom);
    bool outlineVisible() const;
    void setOutlineVisible(bool visible);
    // The folder last used from the working folder (the current directory), when it still
    // exists; else the working folder. Another working folder's choice is its own: its
    // estimates' files do not go among this one's.
    QString folder() const;
    // Remembers the folder of a file just saved, opened or exported, for the working folder.
    void setFolderOf(const QString &file);

private:
    // QSettings reads its arrays through calls that are not const.
    mutable EngineSettings m_store;
};

} // namespace platform::report
