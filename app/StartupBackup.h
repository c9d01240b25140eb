#pragma once

#include <QString>

// The day's automatic copy of the register, made at start once the checks have passed. A copy
// that fails (a full disk, a protected folder) never stops the start. What came of it, the
// copy's file or why there is none, is added to the copies' own log, backup/backup.log (UTF-8);
// the run log keeps its fixed block. Returns the warning for the status bar; empty when all
// went well.
QString backupAtStart(const QString &workDir);
