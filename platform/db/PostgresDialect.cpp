#include "platform/db/PostgresDialect.h"

#include <vector>

namespace platform {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The statement as the server's translation sees it: each piece with what it is. Quoted texts,
// comments and "::" casts are pieces of their own, so that nothing inside them is translated.
enum class Kind {
    Text,      // '...'
    Name,      // "..."
    Comment,   // -- to the line's end, /* ... */
    Cast,      // ::
    Parameter, // ?, :name
    Word,
    Keyword, // a word a pass has taken: ORDER BY, an order's ASC, DESC, NULLS, ILIKE
    Open,
    Close,
    Comma,
    Semicolon,
    Space, // a run of white space
    Other, // one character of anything else: a digit, an operator
    Nulls, // where an order's term gets its place for empty values
};

struct Token
{
    Kind kind;
    QString text;
};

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

qsizetype pastWhile(const QString &sql, qsizetype from, bool (*part)(QChar))
{
    while (from < sql.size() && part(sql[from]))
        ++from;
    return from;
}

bool isSpace(QChar c) { return c.isSpace(); }

std::vector<Token> scan(const QString &sql)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        const QChar following = i + 1 < sql.size() ? sql[i + 1] : QChar();
        Kind kind = Kind::Other;
        qsizetype end = i + 1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            kind = c == QLatin1Char('"') ? Kind::Name : Kind::Text;
            end = pastQuoted(sql, i, c);
        } else if ((c == QLatin1Char('-') && following == QLatin1Char('-'))
                   || (c == QLatin1Char('/') && following == QLatin1Char('*'))) {
            kind = Kind::Comment;
            end = pastComment(sql, i);
        } else if (c == QLatin1Char(':') && following == QLatin1Char(':')) {
            kind = Kind::Cast;
            end = i + 2;
        } else if (c == QLatin1Char('?')) {
            kind = Kind::Parameter;
        } else if (c == QLatin1Char(':') && isNameStart(following)) {
            kind = Kind::Parameter;
            end = pastWhile(sql, i + 1, isNamePart);
        } else if (isNameStart(c)) {
            kind = Kind::Word;
            end = pastWhile(sql, i, isNamePart);
        } else if (c.isSpace()) {
            kind = Kind::Space;
            end = pastWhile(sql, i, isSpace);
        } else if (c == QLatin1Char('(')) {
            kind = Kind::Open;
        } else if (c == QLatin1Char(')')) {
            kind = Kind::Close;
        } else if (c == QLatin1Char(',')) {
            kind = Kind::Comma;
        } else if (c == QLatin1Char(';')) {
            kind = Kind::Semicolon;
        }
        tokens.push_back({kind, sql.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

bool isWord(const Token &t, const char *word)
{
    return t.kind == Kind::Word && t.text.toUpper() == QLatin1String(word);
}

// Each "?" takes the next number, each new name too, and a name seen before keeps its number.
QStringList numberParameters(std::vector<Token> &tokens)
{
    QStringList names;
    for (Token &t : tokens) {
        if (t.kind != Kind::Parameter)
            continue;
        const QString name = t.text.mid(1);
        qsizetype number = -1;
        for (qsizetype k = 0; number < 0 && !name.isEmpty() && k < names.size(); ++k) {
            if (names[k].compare(name, Qt::CaseInsensitive) == 0)
                number = k;
        }
        if (number < 0) {
            names << name;
            number = names.size() - 1;
        }
        t.text = QLatin1Char('$') + QString::number(number + 1);
    }
    return names;
}

// Words that end an ORDER BY list at its own depth.
bool endsOrderList(const Token &t)
{
    static const QStringList words = {QStringLiteral("LIMIT"),     QStringLiteral("OFFSET"), QStringLiteral("FOR"),
                                      QStringLiteral("FETCH"),     QStringLiteral("UNION"),  QStringLiteral("EXCEPT"),
                                      QStringLiteral("INTERSECT"), QStringLiteral("ROWS"),   QStringLiteral("RANGE"),
                                      QStringLiteral("GROUPS")};
    return t.kind == Kind::Word && words.contains(t.text.toUpper());
}

// What counts as (part of) an order's term: anything but layout, comments, casts, the words the
// list itself takes, and LIKE.
bool isTermPart(const Token &t)
{
    switch (t.kind) {
    case Kind::Text:
    case Kind::Name:
    case Kind::Parameter:
    case Kind::Other: return true;
    case Kind::Word: return !isWord(t, "LIKE");
    default: return false;
    }
}

// The index of BY when an ORDER BY starts at `i` (the two words apart by white space alone), else 0.
std::size_t orderByEnd(const std::vector<Token> &tokens, std::size_t i)
{
    if (!isWord(tokens[i], "ORDER"))
        return 0;
    std::size_t next = i + 1;
    if (next < tokens.size() && tokens[next].kind == Kind::Space)
        ++next;
    const bool by = next < tokens.size() && tokens[next].kind == Kind::Word
        && tokens[next].text.compare(QLatin1String("BY"), Qt::CaseInsensitive) == 0;
    return by ? next : 0;
}

// ORDER BY puts empty values first, as SQLite does: each term of a list that does not place them
// itself gets NULLS FIRST (NULLS LAST when descending) at its end. Lists nest in brackets.
class NullsPlacement
{
public:
    void take(std::vector<Token> &tokens)
    {
        m_out.reserve(tokens.size());
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (endsOrderList(tokens[i]))
                endOrder();
            if (const std::size_t by = orderByEnd(tokens, i)) {
                for (; i < by; ++i)
                    m_out.push_back(keyword(tokens[i]));
                m_out.push_back(keyword(tokens[by]));
                m_orders.push_back({m_depth});
            } else {
                take(tokens[i]);
            }
        }
        for (; !m_orders.empty(); m_orders.pop_back())
            endTerm();
        tokens = std::move(m_out);
    }

private:
    struct OrderList
    {
        int depth = 0;
        bool descending = false;
        bool placesNulls = false;
        bool hasTerm = false;
    };

    static Token keyword(Token t)
    {
        if (t.kind == Kind::Word)
            t.kind = Kind::Keyword;
        return t;
    }

    bool atDepth() const { return !m_orders.empty() && m_orders.back().depth == m_depth; }

    void take(Token &t)
    {
        if (atDepth() && isWord(t, "NULLS")) {
            m_orders.back().placesNulls = true;
            t.kind = Kind::Keyword;
        } else if (atDepth() && (isWord(t, "DESC") || isWord(t, "ASC"))) {
            m_orders.back().descending = isWord(t, "DESC");
            t.kind = Kind::Keyword;
        } else if (t.kind == Kind::Open) {
            ++m_depth;
        } else if (t.kind == Kind::Close) {
            endOrder();
            --m_depth;
        } else if (t.kind == Kind::Comma) {
            if (atDepth())
                endTerm();
        } else if (t.kind == Kind::Semicolon) {
            for (; !m_orders.empty(); m_orders.pop_back())
                endTerm();
            m_depth = 0;
        } else if (atDepth() && isTermPart(t)) {
            m_orders.back().hasTerm = true;
        }
        m_out.push_back(std::move(t));
    }

    void endTerm()
    {
        OrderList &order = m_orders.back();
        if (order.hasTerm && !order.placesNulls)
            m_out.push_back(
                {Kind::Nulls, order.descending ? QStringLiteral("NULLS LAST") : QStringLiteral("NULLS FIRST")});
        order.descending = order.placesNulls = order.hasTerm = false;
    }

    void endOrder()
    {
        if (atDepth()) {
            endTerm();
            m_orders.pop_back();
        }
    }

    std::vector<Token> m_out;
    std::vector<OrderList> m_orders;
    int m_depth = 0;
};

// LIKE ignores letter case, as the program's LIKE does in the file.
void likeIgnoringCase(std::vector<Token> &tokens)
{
    for (Token &t : tokens) {
        if (isWord(t, "LIKE"))
            t = {Kind::Keyword, QStringLiteral("ILIKE")};
    }
}

// Quoted names are folded to small letters as the server folds unquoted ones; every name's
// first spelling is kept, by its folded form.
QHash<QString, QString> foldNames(std::vector<Token> &tokens)
{
    QHash<QString, QString> spellings;
    const auto note = [&](const QString &name) {
        if (!spellings.contains(name.toLower()))
            spellings.insert(name.toLower(), name);
    };
    for (Token &t : tokens) {
        if (t.kind == Kind::Word) {
            note(t.text);
        } else if (t.kind == Kind::Name) {
            // An unclosed name loses its last character, as it always has.
            const QString name = t.text.mid(1, t.text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
            note(name);
            t.text = QLatin1Char('"') + name.toLower().replace(QStringLiteral("\""), QStringLiteral("\"\""))
                + QLatin1Char('"');
        }
    }
    return spellings;
}

// A place for empty values stands between spaces, without doubling one already there.
QString joined(const std::vector<Token> &tokens)
{
    QString sql;
    for (const Token &t : tokens) {
        if (t.kind == Kind::Nulls)
            sql += (sql.endsWith(QLatin1Char(' ')) ? QString() : QStringLiteral(" ")) + t.text + QLatin1Char(' ');
        else
            sql += t.text;
    }
    return sql;
}

} // namespace

ServerSql toServerSql(const QString &sql)
{
    std::vector<Token> tokens = scan(sql);
    ServerSql out;
    out.names = numberParameters(tokens);
    NullsPlacement().take(tokens);
    likeIgnoringCase(tokens);
    out.spellings = foldNames(tokens);
    out.sql = joined(tokens);
    return out;
}

} // namespace platform
