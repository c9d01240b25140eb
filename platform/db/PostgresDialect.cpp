/*
 * Rewrites SQLite-flavoured SQL for the PostgreSQL server in one pass from left to right. At each
 * token toServerSql either writes a replacement and moves on, or lets the source text be copied
 * unchanged at the foot of the loop. Parenthesis depth and a stack of open ORDER BY lists run
 * alongside, so that a window or subquery can sort inside an outer list without mixing up their
 * terms. Small scanners find where quoted runs and comments end, which keeps their contents from
 * being read as syntax.
 */
#include "platform/db/PostgresDialect.h"

#include <vector>

namespace platform {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The index just past a quoted run opened at `from` by `quote`; a doubled quote stays inside.
qsizetype pastQuoted(const QString &sql, qsizetype from, QChar quote)
{
    // Starts past the opening quote. In 'it''s' the doubled quote is stepped over as a pair, so
    // the run ends at the last quote; a run never closed reaches the end of the text.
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

qsizetype pastSpace(const QString &sql, qsizetype from)
{
    while (from < sql.size() && sql[from].isSpace())
        ++from;
    return from;
}

// Words that end an ORDER BY list at its own depth.
bool endsOrderList(const QString &upper)
{
    // ROWS, RANGE and GROUPS open the frame after a window's ORDER BY. Quoted names never come
    // here, so a column written "rows" doesn't end the list.
    static const QStringList words = {QStringLiteral("LIMIT"), QStringLiteral("OFFSET"), QStringLiteral("FOR"),
                                      QStringLiteral("FETCH"), QStringLiteral("UNION"), QStringLiteral("EXCEPT"),
                                      QStringLiteral("INTERSECT"), QStringLiteral("ROWS"), QStringLiteral("RANGE"),
                                      QStringLiteral("GROUPS")};
    return words.contains(upper);
}

// One ORDER BY list being copied: its terms get SQLite's place for empty values unless they
// name one themselves.
struct OrderList
{
    // Parenthesis depth at which the ORDER BY stood; only tokens at this same depth belong to its
    // terms.
    int depth = 0;
    bool descending = false;
    bool placesNulls = false;
    bool hasTerm = false;

    QString endTerm()
    {
        // An empty term gets no clause, and one with its own NULLS keeps it. The flags are reset
        // here so that the next term after a comma starts afresh.
        const bool wanted = hasTerm && !placesNulls;
        const bool desc = descending;
        descending = placesNulls = hasTerm = false;
        if (!wanted)
            return {};
        // SQLite sorts NULL below every value, so it comes first ascending and last descending;
        // the server's defaults are the reverse.
        return desc ? QStringLiteral(" NULLS LAST ") : QStringLiteral(" NULLS FIRST ");
    }
};

} // namespace

ServerSql toServerSql(const QString &sql)
{
    ServerSql out;
    std::vector<OrderList> orders;
    int depth = 0;
    const auto endTerm = [&] {
        const QString clause = orders.back().endTerm();
        // The clause brings its own leading space, dropped when the output already ends with one.
        // "ORDER BY b DESC, c LIMIT 5" becomes "ORDER BY b DESC NULLS LAST , c NULLS FIRST LIMIT
        // 5".
        out.sql += out.sql.endsWith(QLatin1Char(' ')) ? clause.mid(1) : clause;
    };
    const auto endOrderAtDepth = [&] {
        if (!orders.empty() && orders.back().depth == depth) {
            endTerm();
            orders.pop_back();
        }
    };
    const auto markTerm = [&] {
        if (!orders.empty() && orders.back().depth == depth)
            orders.back().hasTerm = true;
    };
    const auto noteWord = [&](const QString &word) {
        markTerm();
        // The first spelling met wins; later ones that differ only in case don't replace it.
        if (!out.spellings.contains(word.toLower()))
            out.spellings.insert(word.toLower(), word);
    };

    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        // A null character at the end of the text matches none of the two-character tests below.
        const QChar following = i + 1 < sql.size() ? sql[i + 1] : QChar();
        qsizetype end = i + 1;
        if (c == QLatin1Char('\'')) {
            end = pastQuoted(sql, i, c);
            markTerm();
        } else if (c == QLatin1Char('"')) {
            end = pastQuoted(sql, i, c);
            const QString name = sql.mid(i + 1, end - i - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
            markTerm();
            if (!out.spellings.contains(name.toLower()))
                out.spellings.insert(name.toLower(), name);
            // The name was undoubled for the spellings table, so its inner quotes are doubled
            // again on the way out.
            out.sql += QLatin1Char('"') + name.toLower().replace(QStringLiteral("\""), QStringLiteral("\"\""))
                + QLatin1Char('"');
            i = end;
            continue;
        } else if ((c == QLatin1Char('-') && following == QLatin1Char('-'))
                   || (c == QLatin1Char('/') && following == QLatin1Char('*'))) {
            end = pastComment(sql, i);
        } else if (c == QLatin1Char(':') && following == QLatin1Char(':')) {
            // Both colons are taken at once; otherwise the second one in "x::date" would start a
            // parameter named "date".
            end = i + 2;
        } else if (c == QLatin1Char('?') || (c == QLatin1Char(':') && isNameStart(following))) {
            QString name;
            if (c == QLatin1Char(':')) {
                while (end < sql.size() && isNamePart(sql[end]))
                    ++end;
                name = sql.mid(i + 1, end - i - 1);
            }
            qsizetype number = -1;
            // An empty name skips the search, so each "?" gets a new number. "a = :x AND b = ? AND
            // c = :X" gives $1, $2, $1 and the names "x" and "".
            for (qsizetype k = 0; number < 0 && !name.isEmpty() && k < out.names.size(); ++k) {
                if (out.names[k].compare(name, Qt::CaseInsensitive) == 0)
                    number = k;
            }
            if (number < 0) {
                out.names << name;
                number = out.names.size() - 1;
            }
            markTerm();
            out.sql += QLatin1Char('$') + QString::number(number + 1);
            i = end;
            continue;
        } else if (isNameStart(c)) {
            while (end < sql.size() && isNamePart(sql[end]))
                ++end;
            const QString word = sql.mid(i, end - i);
            const QString upper = word.toUpper();
            OrderList *order = !orders.empty() && orders.back().depth == depth ? &orders.back() : nullptr;
            if (order && endsOrderList(upper)) {
                endOrderAtDepth();
                // The list was just popped from the stack, so the pointer must not be used again.
                order = nullptr;
            }
            if (upper == QLatin1String("ORDER")) {
                const qsizetype next = pastSpace(sql, end);
                if (sql.mid(next, 2).compare(QLatin1String("BY"), Qt::CaseInsensitive) == 0
                    && (next + 2 >= sql.size() || !isNamePart(sql[next + 2]))) {
                    // ORDER BY is copied whole, so that BY is neither counted as a term nor noted
                    // as a name.
                    out.sql += sql.mid(i, next + 2 - i);
                    orders.push_back({depth});
                    i = next + 2;
                    continue;
                }
            }
            if (order && upper == QLatin1String("NULLS")) {
                order->placesNulls = true;
            } else if (order && (upper == QLatin1String("DESC") || upper == QLatin1String("ASC"))) {
                order->descending = upper == QLatin1String("DESC");
            } else if (upper == QLatin1String("LIKE")) {
                out.sql += QStringLiteral("ILIKE");
                i = end;
                continue;
            } else {
                noteWord(word);
            }
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // Closes a list opened inside these parentheses, as in "OVER (ORDER BY d)". This must
            // come before the depth drops, or the list's depth would no longer match.
            endOrderAtDepth();
            --depth;
        } else if (c == QLatin1Char(',')) {
            if (!orders.empty() && orders.back().depth == depth)
                endTerm();
        } else if (c == QLatin1Char(';')) {
            // A semicolon ends the statement, so no list or depth carries over into the next one.
            for (; !orders.empty(); orders.pop_back())
                endTerm();
            depth = 0;
        } else if (!c.isSpace()) {
            markTerm();
        }
        // Clauses for a finished term were added above, so they land before the comma, parenthesis
        // or word that ended it.
        out.sql += QStringView(sql).mid(i, end - i);
        i = end;
    }
    for (; !orders.empty(); orders.pop_back())
        endTerm();
    return out;
}

} // namespace platform
