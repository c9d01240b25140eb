/*
 * Turns a filter text into a tree of conditions and tests rows, given as arrays of values, against
 * it. The Lexer cuts the text into tokens on demand, and the Parser descends through "or", "and",
 * "not" and brackets with one token in hand. Field names become indexes and literals become
 * comparable values while parsing, so testing a row looks up no names and reads no filter text.
 * Mistakes in the text are thrown with their position, whereas a row value that cannot be compared
 * simply does not match.
 */
#include "platform/db/FilterExpression.h"

#include "platform/Errors.h"
#include "platform/system/DateValue.h"
#include "platform/system/Locale.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <compare>
#include <utility>
#include <vector>

namespace platform {

// A node reads values by the indexes that the resolver gave out, without a bounds check, so the
// array must reach the highest of them. Nodes do not change after parsing and may be shared.
struct FilterExpression::Node
{
    virtual ~Node() = default;
    virtual bool matches(const QVariant *values) const = 0;
};

namespace {

using Node = FilterExpression::Node;
using NodePtr = std::shared_ptr<const Node>;
using Resolve = std::function<std::optional<FilterField>(const QString &name)>;

// No filter a person writes comes near this; the bound keeps a runaway text from exhausting
// the stack of the recursive parser.
constexpr int kMaxDepth = 200;
constexpr qint64 kMsPerDay = 86400000;

// ---------------------------------------------------------------- comparing row values

enum class Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

// An unordered pair (a NaN in a Float field) is only ever "not equal".
bool holds(Op op, std::partial_ordering order)
{
    switch (op) {
    case Op::Equal: return order == 0;
    case Op::NotEqual: return order != 0;
    case Op::Less: return order < 0;
    case Op::Greater: return order > 0;
    case Op::LessEqual: return order <= 0;
    case Op::GreaterEqual: return order >= 0;
    }
    // Reached only by a value outside the enum.
    return false;
}

// "5 < X" is read as "X > 5", so that the field always stands on the left.
Op mirrored(Op op)
{
    switch (op) {
    case Op::Less: return Op::Greater;
    case Op::Greater: return Op::Less;
    case Op::LessEqual: return Op::GreaterEqual;
    case Op::GreaterEqual: return Op::LessEqual;
    default: return op;
    }
}

// Dates and date-times are compared on one scale, milliseconds from the start of the Julian
// day count, built from their fields as they stand: date-times are naive, and a date is the
// start of its day.
std::optional<qint64> momentOf(const QDate &date, const QTime &time = QTime(0, 0))
{
    if (!date.isValid())
        return std::nullopt;
    // For 1970-01-01, Julian day 2440588, this gives 210866803200000; at 06:00 it is 21600000
    // more. An invalid time counts as midnight.
    return date.toJulianDay() * kMsPerDay + (time.isValid() ? time.msecsSinceStartOfDay() : 0);
}

std::optional<qint64> momentOf(const QDateTime &dateTime) { return momentOf(dateTime.date(), dateTime.time()); }

enum class Kind { None, Number, Text, Moment };

// How a row value compares. Variant columns hold whatever the store returned, so this is
// decided per value rather than from the field's declared type.
Kind kindOf(const QVariant &value)
{
    // Flags count as numbers here, so a true value equals 1.
    if (holdsNumber(value))
        return Kind::Number;
    switch (value.typeId()) {
    case QMetaType::QString: return Kind::Text;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return Kind::Moment;
    default: return Kind::None; // null, or nothing that a filter can compare
    }
}

std::optional<qint64> momentOf(const QVariant &value)
{
    // A date is taken directly, because turning it into a QDateTime first would bring in the local
    // time zone.
    if (value.typeId() == QMetaType::QDate)
        return momentOf(value.toDate());
    return momentOf(value.toDateTime());
}

// A filter value, read at parse time in each way that its field may need it; a field of a
// declared type gets only the one reading that its values compare with.
struct Literal
{
    // A reading left empty makes each row value of that kind fail the comparison, even with <>.
    std::optional<double> number;
    std::optional<QString> text;
    std::optional<qint64> moment;
    bool prefix = false; // with = and <>: the text is what the value must begin with
};

// Null needs a node of its own, since the comparing nodes answer false for a null whatever the
// operator.
class FieldIsNull : public Node
{
public:
    FieldIsNull(int index, bool wantNull)
        : m_index(index)
        , m_wantNull(wantNull)
    {}
    bool matches(const QVariant *values) const override { return values[m_index].isNull() == m_wantNull; }

private:
    int m_index;
    bool m_wantNull;
};

// The kind of the row's value picks which reading of the literal it meets. A null in the row
// matches no operator, so "X <> 5" leaves out rows where X is null.
class FieldToLiteral : public Node
{
public:
    FieldToLiteral(int index, Op op, Literal literal)
        : m_index(index)
        , m_op(op)
        , m_literal(std::move(literal))
    {}

    bool matches(const QVariant *values) const override
    {
        const QVariant &value = values[m_index];
        switch (kindOf(value)) {
        case Kind::Number: return m_literal.number && holds(m_op, value.toDouble() <=> *m_literal.number);
        case Kind::Text: return m_literal.text && textHolds(value.toString());
        case Kind::Moment: {
            const std::optional<qint64> moment = momentOf(value);
            return moment && m_literal.moment && holds(m_op, *moment <=> *m_literal.moment);
        }
        case Kind::None: break;
        }
        return false;
    }

private:
    bool textHolds(const QString &value) const
    {
        // The parser sets prefix only for = and <>, so anything but Equal means NotEqual here.
        // With the prefix "ab", the value "abc" passes = and fails <>. Case matters.
        if (m_literal.prefix)
            return value.startsWith(*m_literal.text) == (m_op == Op::Equal);
        // Text is ordered by character code, not by the locale's alphabet, so "B" comes before
        // "a".
        return holds(m_op, value.compare(*m_literal.text) <=> 0);
    }

    int m_index;
    Op m_op;
    Literal m_literal;
};

// Declared types were checked at parse time, but a Variant column can still bring a different kind
// in each row, so the kinds are compared again here.
class FieldToField : public Node
{
public:
    FieldToField(int left, Op op, int right)
        : m_left(left)
        , m_right(right)
        , m_op(op)
    {}

    bool matches(const QVariant *values) const override
    {
        const QVariant &left = values[m_left];
        const QVariant &right = values[m_right];
        const Kind kind = kindOf(left);
        // Different kinds never match, not even with <>. Two nulls pass this test but fall through
        // to false below, so null does not equal null.
        if (kind != kindOf(right))
            return false;
        switch (kind) {
        case Kind::Number: return holds(m_op, left.toDouble() <=> right.toDouble());
        case Kind::Text: return holds(m_op, left.toString().compare(right.toString()) <=> 0);
        case Kind::Moment: {
            const std::optional<qint64> a = momentOf(left);
            const std::optional<qint64> b = momentOf(right);
            return a && b && holds(m_op, *a <=> *b);
        }
        case Kind::None: break;
        }
        return false;
    }

private:
    int m_left;
    int m_right;
    Op m_op;
};

// A run of "and" or of "or" is one node over all its parts, so that a long flat filter
// never makes a deep tree.
template <bool All>
class Junction : public Node
{
public:
    // The parser builds a junction only for two or more parts; a single part is used as it is.
    explicit Junction(std::vector<NodePtr> parts)
        : m_parts(std::move(parts))
    {}
    bool matches(const QVariant *values) const override
    {
        // Parts are tested in the order written, and testing stops at the first one that settles
        // the answer.
        const auto test = [values](const NodePtr &part) { return part->matches(values); };
        if constexpr (All)
            return std::all_of(m_parts.begin(), m_parts.end(), test);
        else
            return std::any_of(m_parts.begin(), m_parts.end(), test);
    }

private:
    std::vector<NodePtr> m_parts;
};

// Plain inversion, with no third state for null: "not X = 5" lets through rows where X is null,
// although "X <> 5" does not.
class Negation : public Node
{
public:
    explicit Negation(NodePtr inner)
        : m_inner(std::move(inner))
    {}
    bool matches(const QVariant *values) const override { return !m_inner->matches(values); }

private:
    NodePtr m_inner;
};

// ---------------------------------------------------------------- reading the text

[[noreturn]] void fail(const QString &source, int pos, const QString &what)
{
    // Positions count from 0 inside and from 1 in the message. The single arg call keeps a "%1"
    // typed in the filter from being replaced.
    throw DatabaseError(
        QStringLiteral("Фільтр \"%1\" не розібрано: %2 (позиція %3)").arg(source, what, QString::number(pos + 1)));
}

struct Token
{
    enum Kind { End, Name, And, Or, Not, Null, Number, Text, Open, Close, Compare };

    Kind kind = End;
    int pos = 0;  // where it starts in the filter text, from 0
    QString text; // a field name, a text value with its quotes undone, a number as written
    // Meaningful only for a Number token, as op is only for Compare.
    double number = 0;
    Op op = Op::Equal;
};

// The underscore counts as a letter. Letters beyond ASCII do not, so a field name with them has to
// stand in square brackets.
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || c == QLatin1Char('_');
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Keeps a reference to the text, which must outlive it. Each call of next() moves past one token,
// and at the end of the text it goes on returning End.
class Lexer
{
public:
    explicit Lexer(const QString &source)
        : m_source(source)
    {}

    Token next()
    {
        while (m_pos < m_source.size() && m_source[m_pos].isSpace())
            ++m_pos;
        Token token;
        token.pos = m_pos;
        // A fresh token already has the kind End.
        if (m_pos == m_source.size())
            return token;

        const QChar c = m_source[m_pos];
        if (isAsciiLetter(c))
            return word(token);
        // A minus belongs to a number only when a digit follows at once: "-5" is one token, while
        // "- 5" fails at the minus as an unknown character.
        if (isAsciiDigit(c) || (c == QLatin1Char('-') && isAsciiDigit(peek(1))))
            return number(token);
        switch (c.unicode()) {
        case '[': return bracketedName(token);
        case '\'':
        case '"': return text(token, c);
        case '(':
            ++m_pos;
            token.kind = Token::Open;
            return token;
        case ')':
            ++m_pos;
            token.kind = Token::Close;
            return token;
        case '=':
        case '<':
        case '>':
        case '!': return comparison(token);
        default: fail(m_source, m_pos, QStringLiteral("незрозумілий символ \"%1\"").arg(c));
        }
    }

private:
    // Past the end this gives a null character, which is neither a digit nor a quote, so callers
    // need no bounds test.
    QChar peek(int ahead) const { return m_pos + ahead < m_source.size() ? m_source[m_pos + ahead] : QChar(); }

    // identifier := [A-Za-z_][A-Za-z0-9_]*, unless it is one of the words
    Token word(Token &token)
    {
        const int start = m_pos;
        while (m_pos < m_source.size() && (isAsciiLetter(m_source[m_pos]) || isAsciiDigit(m_source[m_pos])))
            ++m_pos;
        token.text = m_source.mid(start, m_pos - start);
        static const std::pair<const char *, Token::Kind> words[] = {
            {"and", Token::And}, {"or", Token::Or}, {"not", Token::Not}, {"null", Token::Null}};
        // The whole word is compared, in any case: "AND" is the operator, "android" a field name.
        // A field that is itself called "Not" can be reached only as "[Not]".
        token.kind = Token::Name;
        for (const auto &[spelling, kind] : words) {
            if (token.text.compare(QLatin1String(spelling), Qt::CaseInsensitive) == 0)
                token.kind = kind;
        }
        return token;
    }

    // field := "[" any characters but "]" "]"
    Token bracketedName(Token &token)
    {
        // There is no way to write "]" inside a name, as the first one closes it. Everything
        // between the brackets is kept, blanks included.
        const qsizetype close = m_source.indexOf(QLatin1Char(']'), m_pos + 1);
        if (close < 0)
            fail(m_source, m_pos, QStringLiteral("не закрито дужку \"[\""));
        token.text = m_source.mid(m_pos + 1, close - m_pos - 1);
        if (token.text.isEmpty())
            fail(m_source, m_pos, QStringLiteral("порожня назва поля в дужках"));
        token.kind = Token::Name;
        // For "[Name]" at position 0, close is 5, the name is the 4 characters from 1, and reading
        // goes on at 6.
        m_pos = int(close) + 1;
        return token;
    }

    // number := ["-"] digits ["." digits], with "," as the point just as well
    Token number(Token &token)
    {
        const int start = m_pos;
        if (m_source[m_pos] == QLatin1Char('-'))
            ++m_pos;
        skipDigits();
        const QChar point = peek(0);
        // The point is taken only with a digit after it, so in "5." the number ends at 5 and the
        // point is then refused as an unknown character.
        if ((point == QLatin1Char('.') || point == QLatin1Char(',')) && isAsciiDigit(peek(1))) {
            ++m_pos;
            skipDigits();
        }
        token.kind = Token::Number;
        token.text = m_source.mid(start, m_pos - start);
        bool ok = false;
        token.number = QString(token.text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || !std::isfinite(token.number))
            fail(m_source, start, QStringLiteral("число %1 завелике").arg(token.text));
        return token;
    }

    void skipDigits()
    {
        while (m_pos < m_source.size() && isAsciiDigit(m_source[m_pos]))
            ++m_pos;
    }

    // text := '...' or "..."; the quote doubled inside stands for itself
    Token text(Token &token, QChar quote)
    {
        // The loop starts past the opening quote. In 'it''s' the first inner quote sees another
        // one next to it, adds a single quote and skips the second. The other sort of quote is an
        // ordinary character.
        for (++m_pos; m_pos < m_source.size(); ++m_pos) {
            if (m_source[m_pos] != quote) {
                token.text += m_source[m_pos];
            } else if (peek(1) == quote) {
                token.text += quote;
                ++m_pos;
            } else {
                ++m_pos;
                token.kind = Token::Text;
                return token;
            }
        }
        // Reported at the opening quote, since by now the position is the end of the text.
        fail(m_source, token.pos, QStringLiteral("не закрито лапки"));
    }

    // op := = | <> | < | > | <= | >=. The whole run of operator signs is taken, so that a
    // habit from elsewhere ("==", "!=") is named as it was typed.
    Token comparison(Token &token)
    {
        static const std::pair<const char *, Op> operators[] = {{"=", Op::Equal},      {"<>", Op::NotEqual},
                                                                {"<", Op::Less},       {">", Op::Greater},
                                                                {"<=", Op::LessEqual}, {">=", Op::GreaterEqual}};
        const int start = m_pos;
        while (m_pos < m_source.size() && QStringLiteral("=<>!").contains(m_source[m_pos]))
            ++m_pos;
        token.text = m_source.mid(start, m_pos - start);
        // The run must equal an operator as a whole, so "=<" is refused and not split into two.
        for (const auto &[spelling, op] : operators) {
            if (token.text == QLatin1String(spelling)) {
                token.kind = Token::Compare;
                token.op = op;
                return token;
            }
        }
        fail(m_source, start, QStringLiteral("невідомий оператор \"%1\"").arg(token.text));
    }

    const QString &m_source;
    int m_pos = 0;
};

// Either point is taken in a number written as text: filters are typed by hand and pasted
// from anywhere, whatever the locale.
std::optional<double> readNumber(QString text)
{
    // Both signs become the one that the locale uses, whichever that is: with a decimal comma
    // "1.5" turns into "1,5" before readReal sees it.
    const QChar point = decimalSeparator();
    return readReal(text.replace(QLatin1Char('.'), point).replace(QLatin1Char(','), point));
}

QDate readDate(const QString &text)
{
    // The locale's short form is tried before the year-first form. If neither fits, the invalid
    // date becomes an empty moment in momentOf.
    const QDate date = parseShortDate(text);
    return date.isValid() ? date : QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

// The time is read apart from the date: a naive date-time must not pass through the local
// time zone, where a spring-forward hour does not exist.
std::optional<qint64> readMoment(const QString &text)
{
    const QString t = text.trimmed();
    // 19 is the length of "yyyy-MM-dd HH:mm:ss": 10 for the date, the blank at index 10, and 8 for
    // the time from index 11. Any other text is read as a date alone, at midnight.
    if (t.size() == 19 && t[10] == QLatin1Char(' ')) {
        const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
        if (date.isValid() && time.isValid())
            return momentOf(date, time);
    }
    return momentOf(readDate(t));
}

// Keeps m_token as the one token read but not yet used. Each parse method starts on the first
// token of its part and leaves m_token on the first one after it. The text and the resolver are
// held by reference and must last until parsing is done.
class Parser
{
public:
    Parser(const QString &source, const Resolve &resolve)
        : m_source(source)
        , m_lexer(source)
        , m_resolve(resolve)
    {
        // The first token is read here, so a bad character at the start throws from the
        // constructor already.
        advance();
    }

    // filter := expr, and nothing after it
    NodePtr parseFilter()
    {
        // An empty text is an error, not a filter that passes every row.
        if (m_token.kind == Token::End)
            fail(m_token.pos, QStringLiteral("фільтр порожній"));
        NodePtr root = parseOr();
        // A closing bracket without an opening one ends parseOr early and surfaces here, where it
        // gets its own message.
        if (m_token.kind == Token::Close)
            fail(m_token.pos, QStringLiteral("зайва дужка \")\""));
        if (m_token.kind != Token::End)
            fail(m_token.pos, QStringLiteral("очікується and або or"));
        return root;
    }

private:
    // The token stays beside the resolved field because messages need its text and position. The
    // field is set only for a Name.
    struct Operand
    {
        Token token;
        std::optional<FilterField> field;
    };

    void advance() { m_token = m_lexer.next(); }

    [[noreturn]] void fail(int pos, const QString &what) const { platform::fail(m_source, pos, what); }

    // Counts the brackets and "not"s that are open at this moment, not their total: "(A = 1) or (B
    // = 2)" never goes beyond 1. Hence each enter needs its leave on the way out. After a throw
    // the count no longer matters, as parsing stops.
    void enter(int pos)
    {
        if (++m_depth > kMaxDepth)
            fail(pos, QStringLiteral("вкладено глибше за %1 рівнів").arg(kMaxDepth));
    }

    void leave() { --m_depth; }

    // orExpr := andExpr { "or" andExpr }
    NodePtr parseOr()
    {
        // Parts are whole "and" runs, so "and" binds tighter: "A = 1 or B = 2 and C = 3" becomes
        // an "or" of A = 1 and the junction of the other two.
        std::vector<NodePtr> parts{parseAnd()};
        while (m_token.kind == Token::Or) {
            advance();
            parts.push_back(parseAnd());
        }
        if (parts.size() == 1)
            return parts.front();
        return std::make_shared<Junction<false>>(std::move(parts));
    }

    // andExpr := notExpr { "and" notExpr }
    NodePtr parseAnd()
    {
        std::vector<NodePtr> parts{parseNot()};
        while (m_token.kind == Token::And) {
            advance();
            parts.push_back(parseNot());
        }
        // Without this, each lone comparison would be wrapped in an "and" and an "or" that add
        // nothing.
        if (parts.size() == 1)
            return parts.front();
        return std::make_shared<Junction<true>>(std::move(parts));
    }

    // notExpr := "not" notExpr | primary
    NodePtr parseNot()
    {
        // Binds tighter than "and": "not A = 1 and B = 2" negates only the first comparison.
        if (m_token.kind != Token::Not)
            return parsePrimary();
        enter(m_token.pos);
        advance();
        // Calls itself so that "not not X = 1" is accepted; each "not" costs one level of depth.
        NodePtr inner = parseNot();
        leave();
        return std::make_shared<Negation>(std::move(inner));
    }

    // primary := "(" expr ")" | comparison
    NodePtr parsePrimary()
    {
        if (m_token.kind != Token::Open)
            return parseComparison();
        const int open = m_token.pos;
        enter(open);
        advance();
        // Starts again at the loosest level, so anything allowed in a whole filter is allowed in
        // brackets.
        NodePtr inner = parseOr();
        // The error points at the token found instead, and the message names the opening bracket,
        // counted from 1.
        if (m_token.kind != Token::Close)
            fail(m_token.pos, QStringLiteral("очікується \")\" до дужки з позиції %1").arg(open + 1));
        advance();
        leave();
        return inner;
    }

    // comparison := operand op operand
    NodePtr parseComparison()
    {
        Operand left = parseOperand(QStringLiteral("очікується умова"));
        if (m_token.kind != Token::Compare)
            fail(m_token.pos, QStringLiteral("очікується оператор порівняння (=, <>, <, >, <=, >=)"));
        // Copied, because advance() overwrites m_token. Only one operator is taken, so in "1 < X <
        // 5" the second "<" is left over and refused by the caller.
        const Token op = m_token;
        advance();
        Operand right = parseOperand(QStringLiteral("очікується значення"));
        return comparison(std::move(left), op, std::move(right));
    }

    // operand := field | number | text | "null"
    Operand parseOperand(const QString &expected)
    {
        Operand operand{m_token, std::nullopt};
        switch (m_token.kind) {
        case Token::Name:
            // Names are resolved on the spot, so an unknown field fails at its own position and no
            // name has to be looked up for a row.
            operand.field = m_resolve(m_token.text);
            if (!operand.field)
                fail(m_token.pos, QStringLiteral("невідоме поле \"%1\"").arg(m_token.text));
            break;
        case Token::Number:
        case Token::Text:
        case Token::Null: break;
        default: fail(m_token.pos, expected);
        }
        advance();
        return operand;
    }

    NodePtr comparison(Operand left, const Token &opToken, Operand right)
    {
        // Also refuses "1 = 1" and "null = null": a comparison must depend on the row.
        if (!left.field && !right.field)
            fail(left.token.pos, QStringLiteral("у порівнянні немає жодного поля"));
        if (left.field && right.field) {
            if (!comparable(left.field->type, right.field->type))
                fail(left.token.pos,
                     QStringLiteral("поля \"%1\" і \"%2\" різних типів не порівнюються")
                         .arg(left.token.text, right.token.text));
            return std::make_shared<FieldToField>(left.field->index, opToken.op, right.field->index);
        }

        Op op = opToken.op;
        // For "5 < X" the swap puts X on the left and < becomes >. From here on left.field is set,
        // and "null = X" works like "X = null".
        if (!left.field) {
            std::swap(left, right);
            op = mirrored(op);
        }
        if (right.token.kind == Token::Null) {
            // Null has no order, so < and its kin are refused while parsing instead of silently
            // matching nothing.
            if (op != Op::Equal && op != Op::NotEqual)
                fail(opToken.pos, QStringLiteral("з Null порівнюють лише знаками = та <>"));
            return std::make_shared<FieldIsNull>(left.field->index, op == Op::Equal);
        }
        return std::make_shared<FieldToLiteral>(left.field->index, op, literal(left, op, right.token));
    }

    // A Variant may meet any type, since its kind is known only per row. Otherwise both must be
    // numbers, both text, or both dates, where a date may meet a date-time.
    static bool comparable(FieldType a, FieldType b)
    {
        const auto isDate = [](FieldType t) { return t == FieldType::Date || t == FieldType::DateTime; };
        return a == FieldType::Variant || b == FieldType::Variant || (isNumeric(a) && isNumeric(b))
            || (isTextual(a) && isTextual(b)) || (isDate(a) && isDate(b));
    }

    // The value read as its field compares it; for a Variant field, every reading that works.
    Literal literal(const Operand &field, Op op, const Token &value) const
    {
        const bool written = value.kind == Token::Text;
        Literal result;
        const FieldType type = field.field->type;
        // A quoted number is accepted for a numeric field and read here; an unquoted one was
        // already read by the lexer.
        if (isNumeric(type) || type == FieldType::Variant)
            result.number = written ? readNumber(value.text) : std::optional(value.number);
        if (isTextual(type) || type == FieldType::Variant) {
            // An unquoted number compares with text as it was typed, so 007 is the text "007", not
            // "7".
            result.text = value.text;
            // Only a star at the end of a quoted text is special, and only with = and <>: 'ab*'
            // means beginning with "ab", and '*' alone fits any text that is not null. Elsewhere
            // the star is an ordinary character.
            result.prefix = written && (op == Op::Equal || op == Op::NotEqual) && value.text.endsWith(QLatin1Char('*'));
            if (result.prefix)
                result.text->chop(1);
        }
        // A bare number given to a date field is taken as a day value and converted, not refused.
        if (type == FieldType::Date)
            result.moment = momentOf(written ? readDate(value.text) : dateFromValue(value.number));
        if (type == FieldType::DateTime || type == FieldType::Variant)
            result.moment = written ? readMoment(value.text) : momentOf(dateTimeFromValue(value.number));

        // Only declared types insist on their reading. A Variant field may lack the number or the
        // moment, because the text reading is always there.
        if (isNumeric(type) && !result.number)
            fail(value.pos,
                 QStringLiteral("\"%1\" не є числом, а поле \"%2\" числове").arg(value.text, field.token.text));
        if ((type == FieldType::Date || type == FieldType::DateTime) && !result.moment)
            fail(value.pos,
                 QStringLiteral("\"%1\" не є датою, а поле \"%2\" містить дати").arg(value.text, field.token.text));
        return result;
    }

    const QString &m_source;
    Lexer m_lexer;
    const Resolve &m_resolve;
    Token m_token;
    int m_depth = 0;
};

} // namespace

FilterExpression FilterExpression::parse(const QString &text, const Resolve &resolve)
{
    // The parser is gone when this returns; the tree holds its own copies of indexes and literals,
    // so neither the text nor the resolver is needed later.
    return FilterExpression(Parser(text, resolve).parseFilter());
}

bool FilterExpression::matches(const QVariant *values) const { return m_root->matches(values); }

} // namespace platform
