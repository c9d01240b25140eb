#pragma once

// What the preview remembers per user between runs: its zoom, whether the outline shows, and
// the folder last used to save, open or export a report. A first run gets 100 %, no outline
// and the working folder.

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
    // A folder that exists; the working folder when the remembered one is gone.
    QString folder() const;
    // Remembers the folder of a file just saved, opened or exported.
    void setFolderOf(const QString &file);

private:
    EngineSettings m_store;
};

} // namespace platform::report
