#pragma once

// The program writes its SQL in SQLite's dialect; the server reads another. This turns the one
// into the other before the server sees it:
// - parameters: "?" by position and ":name" by name become "$1".."$n";
// - names: the server folds unquoted names to small letters but keeps quoted ones as written, so
//   quoted names are folded too, and "Cost" and Cost name the same table as in SQLite;
// - LIKE ignores letter case, as the program's LIKE does in the file;
// - ORDER BY puts empty values first, as SQLite does (the server puts them last).

#include <QHash>
#include <QString>
#include <QStringList>

namespace platform {

struct ServerSql
{
    QString sql;       // in the server's dialect, with $1..$n in place of each parameter
    QStringList names; // by number less one, without the colon; "" for a "?"
    // Names as the program spelled them, by their folded form, so that a result column reads
    // back as "Cost_Number" and not as "cost_number".
    QHash<QString, QString> spellings;
};

// Numbers parameters as SQLite does: each "?" takes the next number, each new name too, and a
// name seen before keeps its number. Quoted texts, comments and "::" casts are left as they stand.
ServerSql toServerSql(const QString &sql);

} // namespace platform
