#pragma once

// The program writes parameters as SQLite reads them, "?" by position and ":name" by name;
// the server only knows "$1".."$n". This rewrites the one into the other.

#include <QString>
#include <QStringList>

namespace platform {

struct NumberedParameters
{
    QString sql;       // with $1..$n in place of each parameter
    QStringList names; // by number less one, without the colon; "" for a "?"
};

// Numbers parameters as SQLite does: each "?" takes the next number, each new name too, and a
// name seen before keeps its number. Quoted texts, quoted names, comments and "::" casts are
// left as they stand.
NumberedParameters numberParameters(const QString &sql);

} // namespace platform
