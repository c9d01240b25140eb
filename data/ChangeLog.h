#pragma once

// Who made, changed, calculated, copied, imported or deleted each estimate, when, and on which
// computer: the table ChangeLog beside the fourteen, which changes none of them. The store's
// triggers write what is done to an estimate's row (created, changed with its fields, deleted)
// and stamp every row with the time, the user and the host; the operations below write the rest,
// each once per estimate in the transaction of its work.

#include "platform/db/RowHistory.h"

#include <QDateTime>
#include <QList>
#include <QVariant>

namespace platform {
class Connection;
}

// The history of the table `cost` (the estimates' table as the schema declares it).
platform::RowHistory changeLogHistory(const platform::TableDef &cost);
inline constexpr char kChangeLogTable[] = "ChangeLog";

// The program's own words in the history, beside the triggers' "created", "changed", "deleted".
inline constexpr char kCalculatedAction[] = "calculated";
inline constexpr char kCopiedAction[] = "copied";
inline constexpr char kImportedAction[] = "imported";

// Writes one row of the estimate's history in the transaction that is open.
void recordChange(platform::Connection &c, int idCost, const char *action, const QString &fields = {});

// While it lives, the estimates inserted are written into the history as `action` with `fields`
// instead of "created".
class ChangeNote
{
public:
    ChangeNote(platform::Connection &c, const char *action, const QString &fields);
    ~ChangeNote();
    ChangeNote(const ChangeNote &) = delete;
    ChangeNote &operator=(const ChangeNote &) = delete;

private:
    platform::Connection &m_connection;
};

struct ChangeEntry
{
    QDateTime when; // local time
    QString user;
    QString host;
    QString action; // in words: "змінено"
    QString fields;
};

// The estimate's history, oldest first, from its making on: an import brings estimates with the
// keys they had, which deleted estimates may have had before them.
QList<ChangeEntry> changeHistory(platform::Connection &c, int idCost);

// The estimate with that number that was created last, in the register or, once deleted, in
// its history; null when no estimate was ever so numbered.
QVariant estimateNumbered(platform::Connection &c, const QString &number);
