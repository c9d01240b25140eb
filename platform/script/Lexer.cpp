/*
 * Turns a script text into tokens in one forward pass and gives printable names to token kinds for
 * error messages. The main loop skips blanks and comments, notes the position, then picks a
 * scanner by the first character; each scanner leaves the read offset just past its token. The
 * list of keywords and the table of signs serve both directions, text to kind and kind to text.
 * Any error throws and ends the pass, so callers get either the full list with its end token or
 * nothing.
 */
#include "platform/script/Lexer.h"

#include "platform/Errors.h"

#include <QHash>

namespace platform::script {

namespace {

// ORDER TOKEN
const char *const kKeywords[] = {
    "AND", "ARRAY",    "BEGIN", "CASE", "CONST", "DIV",  "DO",    "DOWNTO", "ELSE",      "END",     "EXCEPT", "FINALLY",
    "FOR", "FUNCTION", "IF",    "IN",   "MOD",   "NOT",  "OF",    "OR",     "PROCEDURE", "PROGRAM", "RAISE",  "REPEAT",
    "SHL", "SHR",      "THEN",  "TO",   "TRY",   "TYPE", "UNTIL", "USES",   "VAR",       "WHILE",   "XOR",
};

struct Sign
{
    const char *text;
    Tok kind;
};
// Longer signs first, so that ":=" wins over ":".
const Sign kSigns[] = {
    {":=", Tok::Assign}, {"<>", Tok::NotEqual}, {"<=", Tok::LessEqual}, {">=", Tok::GreaterEqual},
    {"..", Tok::DotDot}, {"+", Tok::Plus},      {"-", Tok::Minus},      {"*", Tok::Star},
    {"/", Tok::Slash},   {"=", Tok::Equal},     {"<", Tok::Less},       {">", Tok::Greater},
    {"(", Tok::LParen},  {")", Tok::RParen},    {"[", Tok::LBracket},   {"]", Tok::RBracket},
    {",", Tok::Comma},   {";", Tok::Semicolon}, {":", Tok::Colon},      {".", Tok::Dot},
};

// Pairs the words with kinds by counting up from Tok::And, so kKeywords and the Tok enumerators
// from And to Xor must keep the same order and length. A word added to one alone shifts every
// later keyword to a wrong kind. The table is built on first use and shared afterwards.
const QHash<QString, Tok> &keywords()
{
    static const QHash<QString, Tok> table = [] {
        QHash<QString, Tok> t;
        int k = int(Tok::And);
        for (const char *word : kKeywords)
            t.insert(QString::fromLatin1(word), Tok(k++));
        return t;
    }();
    return table;
}

class Lexer
{
public:
    explicit Lexer(const QString &text)
        : m_text(text)
    {}

    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        for (;;) {
            skipBlanksAndComments();
            // The end token keeps its default kind and gets only a position, so errors about a
            // text that stops too early can still point somewhere.
            Token t;
            t.line = m_line;
            t.column = column();
            if (m_pos >= m_text.size()) {
                tokens.push_back(t);
                return tokens;
            }
            scan(t);
            tokens.push_back(std::move(t));
        }
    }

private:
    // Gives a null character past the end. It is no digit, letter or quote, so scanning loops
    // built on peek stop there without a bounds check.
    QChar peek(qsizetype ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : QChar(); }
    int column() const { return int(m_pos - m_lineStart) + 1; }
    // Needs m_pos inside the text. Only this method counts lines, so whatever may cross a line
    // break has to move through it; scanners add to m_pos directly because no token contains a
    // break. With a break at offset 4, m_lineStart becomes 5 and offset 7 is column 3.
    void advance()
    {
        if (m_text[m_pos] == QLatin1Char('\n')) {
            ++m_line;
            m_lineStart = m_pos + 1;
        }
        ++m_pos;
    }
    [[noreturn]] void fail(const QString &message, int line, int col) const { throw ScriptError(message, line, col); }

    void skipBlanksAndComments()
    {
        while (m_pos < m_text.size()) {
            const QChar c = peek();
            if (c.isSpace()) {
                advance();
            } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('/')) {
                // Stops before the line break, which the next round consumes as a blank and
                // counts.
                while (m_pos < m_text.size() && peek() != QLatin1Char('\n'))
                    advance();
            } else if (c == QLatin1Char('{')) {
                skipComment(QStringLiteral("}"));
            } else if (c == QLatin1Char('(') && peek(1) == QLatin1Char('*')) {
                skipComment(QStringLiteral("*)"));
            } else {
                return;
            }
        }
    }

    void skipComment(const QString &close)
    {
        // The position of the opening sign is kept for the error, since an unclosed comment is
        // only noticed at the end of the text.
        const int line = m_line, col = column();
        // The search begins after the opening sign, so the star in "(*)" does not also close the
        // comment. The first closing sign ends it: comments do not nest.
        const qsizetype end = m_text.indexOf(close, m_pos + (close.size() == 1 ? 1 : 2));
        if (end < 0)
            fail(QStringLiteral("Незакритий коментар (відкритий у рядку %1)").arg(line), line, col);
        while (m_pos < end + close.size())
            advance();
    }

    void scan(Token &t)
    {
        const QChar c = peek();
        if (c.isLetter() || c == QLatin1Char('_'))
            return identifier(t);
        // A "$" counts as a number only before a hex digit; otherwise it falls through to the
        // signs and is reported as an unknown character.
        if (c.isDigit() || (c == QLatin1Char('$') && isHex(peek(1))))
            return number(t);
        if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
            return string(t);
        // The first match wins. Comment openers never get here, as they were skipped before the
        // token began.
        for (const Sign &s : kSigns) {
            const QLatin1StringView sign(s.text);
            if (QStringView(m_text).mid(m_pos).startsWith(sign)) {
                t.kind = s.kind;
                m_pos += sign.size();
                return;
            }
        }
        fail(QStringLiteral("Незнайомий символ «%1»").arg(c), t.line, t.column);
    }

    static bool isHex(QChar c)
    {
        return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    }

    void identifier(Token &t)
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (peek().isLetterOrNumber() || peek() == QLatin1Char('_')))
            ++m_pos;
        t.spelling = m_text.mid(start, m_pos - start);
        // Lookup uses upper case, so "Begin" and "BEGIN" are the same keyword, while spelling
        // keeps the text as written.
        t.text = t.spelling.toUpper();
        t.kind = keywords().value(t.text, Tok::Identifier);
    }

    void number(Token &t)
    {
        const qsizetype start = m_pos;
        bool ok = false;
        if (peek() == QLatin1Char('$')) {
            ++m_pos;
            while (isHex(peek()))
                ++m_pos;
            t.kind = Tok::Integer;
            t.integer = m_text.mid(start + 1, m_pos - start - 1).toLongLong(&ok, 16);
        } else {
            bool real = false;
            while (peek().isDigit())
                ++m_pos;
            // "1..5" is a range, not the real "1." followed by ".5".
            if (peek() == QLatin1Char('.') && peek(1).isDigit()) {
                real = true;
                ++m_pos;
                while (peek().isDigit())
                    ++m_pos;
            }
            // The exponent is taken only when digits follow: "2e-3" is one real, but "2em" gives
            // the integer 2 and then the identifier "em".
            if (peek().toLower() == QLatin1Char('e')
                && (peek(1).isDigit()
                    || ((peek(1) == QLatin1Char('+') || peek(1) == QLatin1Char('-')) && peek(2).isDigit()))) {
                real = true;
                // Steps over the "e" and the sign or first digit after it; the loop takes the
                // rest.
                m_pos += 2;
                while (peek().isDigit())
                    ++m_pos;
            }
            const QString digits = m_text.mid(start, m_pos - start);
            if (real) {
                t.kind = Tok::Real;
                t.real = digits.toDouble(&ok);
            } else {
                t.kind = Tok::Integer;
                t.integer = digits.toLongLong(&ok);
                if (!ok) { // too long for an integer: Pascal reads it as a real
                    t.kind = Tok::Real;
                    t.real = digits.toDouble(&ok);
                }
            }
        }
        // Reached for a hex number beyond 64 signed bits, which has no fallback to a real as
        // decimals have.
        if (!ok)
            fail(QStringLiteral("Неправильне число «%1»").arg(m_text.mid(start, m_pos - start)), t.line, t.column);
    }

    void string(Token &t)
    {
        t.kind = Tok::String;
        // Each round takes one quoted part or one # code, and parts that touch form a single
        // token. A blank between them ends it, so 'a' 'b' is two tokens.
        for (;;) {
            if (peek() == QLatin1Char('\'')) {
                ++m_pos;
                for (;;) {
                    if (m_pos >= m_text.size() || peek() == QLatin1Char('\n'))
                        fail(QStringLiteral("Незакритий рядок"), t.line, t.column);
                    if (peek() == QLatin1Char('\'')) {
                        // A doubled quote stands for one: the first is skipped and the second
                        // appended, so 'it''s' gives it's.
                        if (peek(1) != QLatin1Char('\''))
                            break;
                        ++m_pos;
                    }
                    t.text += peek();
                    ++m_pos;
                }
                ++m_pos;
            } else if (peek() == QLatin1Char('#')) {
                const int col = column();
                ++m_pos;
                const qsizetype start = m_pos;
                const bool hex = peek() == QLatin1Char('$');
                if (hex)
                    ++m_pos;
                while (hex ? isHex(peek()) : peek().isDigit())
                    ++m_pos;
                bool ok = false;
                const uint code =
                    m_text.mid(start + (hex ? 1 : 0), m_pos - start - (hex ? 1 : 0)).toUInt(&ok, hex ? 16 : 10);
                // A code makes one UTF-16 unit, hence the limit; a character above it takes two
                // codes, one per surrogate. A "#" without digits fails the conversion and ends
                // here too.
                if (!ok || code > 0xFFFF)
                    fail(QStringLiteral("Неправильний код символу"), m_line, col);
                t.text += QChar(char16_t(code));
            } else {
                return;
            }
        }
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    qsizetype m_lineStart = 0;
    int m_line = 1;
};

} // namespace

// Relies on the order of Tok: the five kinds up to String match names by index, then come the
// keywords, and anything later is looked up among the signs. A kind found nowhere gives a null
// string.
QString tokenName(Tok kind)
{
    static const char *const names[] = {"кінець тексту", "ідентифікатор", "ціле число", "дійсне число", "рядок"};
    if (kind <= Tok::String)
        return QString::fromUtf8(names[int(kind)]);
    if (kind <= Tok::Xor)
        return QStringLiteral("«%1»").arg(QString::fromLatin1(kKeywords[int(kind) - int(Tok::And)]).toLower());
    for (const Sign &s : kSigns)
        if (s.kind == kind)
            return QStringLiteral("«%1»").arg(QLatin1StringView(s.text));
    return QString();
}

std::vector<Token> tokenize(const QString &text) { return Lexer(text).run(); }

} // namespace platform::script
