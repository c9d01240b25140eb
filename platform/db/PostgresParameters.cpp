/*
 * Replaces "?" and ":name" parameters with the server's numbered ones and copies everything else
 * as it stands. numberParameters walks the text once, jumping over quoted runs, comments and casts
 * as whole pieces, so that a question mark or colon inside them is never taken for a parameter.
 */
#include "platform/db/PostgresParameters.h"

namespace platform {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The index just past a quoted run opened at `from` by `quote`; a doubled quote stays inside.
qsizetype pastQuoted(const QString &sql, qsizetype from, QChar quote)
{
    // Scanning starts after the opening quote; an unclosed run takes the rest of the text.
    qsizetype i = from + 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

qsizetype pastComment(const QString &sql, qsizetype from)
{
    if (sql[from + 1] == QLatin1Char('-')) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), from);
        return end < 0 ? sql.size() : end;
    }
    const qsizetype end = sql.indexOf(QLatin1String("*/"), from + 2);
    return end < 0 ? sql.size() : end + 2;
}

} // namespace

NumberedParameters numberParameters(const QString &sql)
{
    NumberedParameters out;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        const QChar following = i + 1 < sql.size() ? sql[i + 1] : QChar();
        qsizetype end = i + 1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            end = pastQuoted(sql, i, c);
        } else if ((c == QLatin1Char('-') && following == QLatin1Char('-'))
                   || (c == QLatin1Char('/') && following == QLatin1Char('*'))) {
            end = pastComment(sql, i);
        } else if (c == QLatin1Char(':') && following == QLatin1Char(':')) {
            // Steps over the whole "::", or the type name after it would be read as a parameter.
            end = i + 2;
        } else if (c == QLatin1Char('?')
                   || (c == QLatin1Char(':') && isNameStart(following))) {
            QString name;
            if (c == QLatin1Char(':')) {
                while (end < sql.size() && isNamePart(sql[end]))
                    ++end;
                name = sql.mid(i + 1, end - i - 1);
            }
            qsizetype number = -1;
            // Names match without regard to case, and an empty name is never looked up. ":id, ?,
            // :ID" becomes "$1, $2, $1", with "id" and "" as the names.
            for (qsizetype k = 0; number < 0 && !name.isEmpty() && k < out.names.size(); ++k) {
                if (out.names[k].compare(name, Qt::CaseInsensitive) == 0)
                    number = k;
            }
            if (number < 0) {
                out.names << name;
                number = out.names.size() - 1;
            }
            out.sql += QLatin1Char('$') + QString::number(number + 1);
            i = end;
            continue;
        }
        // Whatever is not a parameter, quoted runs and comments included, is copied here
        // unchanged.
        out.sql += QStringView(sql).mid(i, end - i);
        i = end;
    }
    return out;
}

} // namespace platform
