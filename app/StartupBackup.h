#pragma once

#include <QString>

#include <functional>

// The day's automatic copy of the register, made at start once the checks have passed. A copy
// that fails (a full disk, a protected folder) never stops the start: the warning goes to the
// run log and is returned for the status bar; empty when all went well.
QString backupAtStart(const QString &workDir, const std::function<void(const QString &)> &writeLog);
