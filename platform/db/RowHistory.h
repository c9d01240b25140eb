#pragma once

// A history of one table's rows that the store keeps itself: its triggers write a row of the
// history table whenever a row of the watched table is created, changed (naming the fields that
// changed, with their old and new values) or deleted, and every row of the history table gets
// its time, user and host from the store, whoever writes it. Other writers (the program's own
// operations) add rows with the key, label, action and details alone.

#include "platform/db/FieldType.h"

#include <QHash>
#include <functional>

namespace platform {

class Connection;

struct RowHistory
{
    QString name;       // of the history table
    TableDef watched;   // its key first
    QString labelField; // kept with each history row, so that a deleted row's history still reads
    // A field's name as the history shows it; a field not listed shows its own name.
    QHash<QString, QString> captions;

    // Its key, "Stamp" (UTC), "UserName", "Host", the watched row's key and label, "Action" and
    // "Fields"; the newest rows of a watched row by its key.
    TableDef table() const;
};

// What the history's words are: the trigger writes "created", "changed" and "deleted".
inline constexpr char kCreatedAction[] = "created";
inline constexpr char kChangedAction[] = "changed";
inline constexpr char kDeletedAction[] = "deleted";

// The longest text value a change shows whole; a longer one is cut there and ends with "…".
inline constexpr int kShownTextLength = 60;

// How one store writes the parts of a change's description.
struct ChangeSql
{
    // The condition that a field's old value differs from its new one, NULL included.
    std::function<QString(const QString &oldValue, const QString &newValue)> differs;
    // A floating-point value as text, without trailing zeros.
    std::function<QString(const QString &value)> floatText;
};

// An expression over OLD and NEW giving "Замовник: Іванов -> Петров; Коментарі" for the fields
// that changed, each followed by "; " (so empty when none did); memos are only named.
QString changedFieldsExpression(const Connection &store, const RowHistory &history, const ChangeSql &sql);

// A text as an SQL literal.
QString sqlLiteral(const QString &text);

} // namespace platform
