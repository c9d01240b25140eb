#pragma once

// What the start-up checks and writes about the environment, apart from any window.

#include "platform/system/SystemFacts.h"

#include <QDateTime>
#include <QSize>
#include <QString>

namespace startup {

// A working folder of 101 characters or more fails; 100 passes.
bool pathTooLong(const QString &workDir);
// The Ukrainian і, ї, є and the apostrophe, in either case, fail.
bool pathHasForbiddenCharacters(const QString &workDir);

// The run log's environment lines.
QString dateTimeLine(const QDateTime &moment);
QString operatingSystemLine(const platform::SystemVersion &version);
QString screenLine(const QSize &screen);

} // namespace startup
