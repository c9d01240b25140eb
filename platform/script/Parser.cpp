/*
 * Turns script text into a Program, a single expression or a routine heading by recursive descent
 * over a token list made up front. The grammar methods read the current token, move one shared
 * position forward and return tree nodes that carry their source place. Declarations are handled
 * in reading order, because types and foldable constants are kept in tables that later array
 * bounds, parameter defaults and type names look up. Any mismatch throws a ScriptError with line
 * and column, so a parse yields a whole tree or nothing. Two limits bound the work: one on open
 * constructs, one on expression tree depth.
 */
#include "platform/script/Parser.h"

#include "platform/Errors.h"
#include "platform/script/Lexer.h"
#include "platform/script/Operators.h"
#include "platform/script/RuntimeErrors.h"

#include <optional>

namespace platform::script {

namespace {

// Deeper nesting than this is refused rather than risking the native stack.
constexpr int kMaxNesting = 200;
// Limits the height of an expression tree, which the nesting limit does not catch: 1+1+1+... is
// read by a loop in expression() at constant nesting, yet each operator puts the tree one node
// deeper. Recursive walks over the tree, such as folded(), go as deep as it is.
constexpr int kMaxExprDepth = 1000;
// Items of one static array, nested arrays counted in.
constexpr qint64 kMaxCells = 10'000'000;

// Binding strength of the binary operators; 0 is not a binary operator. ORDER TOKEN
int precedence(Tok t)
{
    // These are Pascal's levels, so "and" binds tighter than a comparison: a > 0 and b reads as a
    // > (0 and b), and conditions need parentheses. "not" and signs are missing here because
    // unary() takes them before any binary operator is looked at.
    switch (t) {
    case Tok::Equal:
    case Tok::NotEqual:
    case Tok::Less:
    case Tok::Greater:
    case Tok::LessEqual:
    case Tok::GreaterEqual:
    case Tok::In: return 1;
    case Tok::Plus:
    case Tok::Minus:
    case Tok::Or:
    case Tok::Xor: return 2;
    case Tok::Star:
    case Tok::Slash:
    case Tok::Div:
    case Tok::Mod:
    case Tok::And:
    case Tok::Shl:
    case Tok::Shr: return 3;
    default: return 0;
    }
}

// One object serves one parse: the position only moves forward and the tables fill up on the way.
// The public methods are the starting points; a caller that needs the whole text consumed relies
// on the check for Tok::End that program(), wholeExpression() and finish() make.
class Parser
{
public:
    // The text is split into tokens before parsing starts, so errors of the tokenizer come out of
    // the constructor. The type table is a copy, which lets the script add names without touching
    // the caller's.
    Parser(const QString &text, const TypeNames &types)
        : m_tokens(tokenize(text))
        , m_types(types)
    {}

    // program := ["program" ident ";"] ["uses" ident {"," ident} ";"] {declaration} [block] ["."]
    // declaration := "var" var-section | "const" const-section | "type" type-section | routine
    Program program()
    {
        Program p;
        if (accept(Tok::Program)) {
            expect(Tok::Identifier, QStringLiteral("назва програми"));
            expect(Tok::Semicolon);
        }
        if (accept(Tok::Uses)) {
            do
                expect(Tok::Identifier, QStringLiteral("назва модуля"));
            while (accept(Tok::Comma));
            expect(Tok::Semicolon);
        }
        // Sections may come in any order and repeat. A type or constant is known just to the text
        // after it, since the tables fill as this loop runs.
        for (;;) {
            if (accept(Tok::Var))
                varSection(p.globals, true);
            else if (accept(Tok::Const))
                constSection(p.constants);
            else if (accept(Tok::Type))
                typeSection();
            else if (at(Tok::Procedure) || at(Tok::Function))
                routine(p.routines);
            else
                break;
        }
        // Runs once all top-level declarations are read, because a body may come any distance
        // after its forward heading.
        checkForwards();
        // Nested routines join the program's list, each after the routine it is declared in.
        for (size_t i = 0; i < p.routines.size(); ++i) {
            // This refers to the Routine on the heap, not to the list's slot, so the push_back
            // below may reallocate the list without breaking it. The size is read again on each
            // pass, so appended routines have their own nested ones lifted too: A holding B
            // holding C, followed by D, ends as A, D, B, C.
            Routine &r = *p.routines[i];
            for (auto &n : r.nested) {
                // The parent link has to be set here, as the nesting is no longer visible once the
                // routine sits in the flat list. The pointer stays good while the program owns the
                // parent.
                n->parent = &r;
                p.routines.push_back(std::move(n));
            }
            // The entries were moved from and are null by now, so they are dropped rather than
            // left for a later walk to meet.
            r.nested.clear();
        }
        // The main block is optional, so a text of declarations alone is accepted and hasMain
        // tells the two cases apart. The closing dot may be left out.
        if (at(Tok::Begin)) {
            p.main = block();
            p.hasMain = true;
            accept(Tok::Dot);
        }
        // Tok::End is the end of the text; the keyword "end" is Tok::EndKw. Mixing them up would
        // let trailing text pass unnoticed.
        if (!at(Tok::End))
            unexpected(QStringLiteral("«begin», оголошення або кінець тексту"));
        return p;
    }

    ExprPtr wholeExpression()
    {
        ExprPtr e = expression();
        if (!at(Tok::End))
            unexpected(QStringLiteral("кінець виразу"));
        return e;
    }

    // heading := ("procedure" | "function") ident ["(" params ")"] [":" type]
    Signature signature()
    {
        Signature s;
        // Has to be read before the keyword is consumed; it decides below whether a result type is
        // required. For a procedure no result is set, and a colon after it is left for the caller
        // to refuse.
        const bool function = at(Tok::Function);
        if (!accept(Tok::Function) && !accept(Tok::Procedure))
            unexpected(QStringLiteral("«procedure» або «function»"));
        const Token &name = expect(Tok::Identifier, QStringLiteral("назва підпрограми"));
        s.name = name.text;
        s.spelling = name.spelling;
        s.line = name.line;
        s.column = name.column;
        if (accept(Tok::LParen)) {
            // Allows empty parentheses, so "procedure P()" and "procedure P" give the same empty
            // parameter list.
            if (!at(Tok::RParen)) {
                do
                    paramGroup(s.params);
                while (accept(Tok::Semicolon));
            }
            expect(Tok::RParen);
        }
        if (function) {
            expect(Tok::Colon);
            s.result = type();
        }
        return s;
    }

    // Lets a heading parsed alone refuse anything after it. signature() cannot check this itself,
    // because inside a program a semicolon and a body follow.
    void finish()
    {
        if (!at(Tok::End))
            unexpected(QStringLiteral("кінець оголошення"));
    }

private:
    const Token &cur() const { return m_tokens[m_pos]; }
    bool at(Tok k) const { return cur().kind == k; }
    // Returns the current token and steps past it, but stays put on the last one, so cur() remains
    // valid however often this is called at the end of the text. The reference stays good after
    // the step because the token list does not change during the parse.
    const Token &next() { return m_tokens[m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos]; }
    bool accept(Tok k)
    {
        if (!at(k))
            return false;
        next();
        return true;
    }
    // Consumes the token or throws, so code after a call can rely on it. The text in "what"
    // replaces the token's name in the message where the name alone would say too little, such as
    // what an identifier is for.
    const Token &expect(Tok k, const QString &what = {})
    {
        if (!at(k))
            unexpected(what.isEmpty() ? tokenName(k) : what);
        return next();
    }
    [[noreturn]] void unexpected(const QString &expected) const
    {
        fail(QStringLiteral("Очікується %1, а знайдено %2").arg(expected, describe(cur())), cur());
    }
    [[noreturn]] static void fail(const QString &message, const Token &at)
    {
        throw ScriptError(message, at.line, at.column);
    }
    static QString describe(const Token &t)
    {
        if (t.kind == Tok::Identifier)
            return QStringLiteral("«%1»").arg(t.spelling);
        return tokenName(t.kind);
    }

    // Guards every recursive descent, like a stack of open constructs.
    struct Level
    {
        // Counts one more open construct for as long as the object lives, so it must be a named
        // local of the recursive method. "(1)" takes two levels in expression(), one for the outer
        // call and one for the call inside the parentheses. When this throws, the destructor does
        // not run and the count stays raised, which does not matter because the parse ends there.
        Level(Parser &p)
            : parser(p)
        {
            if (++parser.m_nesting > kMaxNesting)
                fail(QStringLiteral("Занадто глибока вкладеність"), parser.cur());
        }
        ~Level() { --parser.m_nesting; }
        Parser &parser;
    };

    ExprPtr node(ExprKind kind, const Token &at)
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->line = at.line;
        e->column = at.column;
        return e;
    }
    // Appends a child and makes the parent at least one deeper than it. The child's depth must be
    // final by then, so trees are built from the leaves up: the left side of a chain is adopted by
    // each new operator in turn. A null child is stored as an empty slot and leaves the depth
    // alone.
    void adopt(Expr &parent, ExprPtr child, const Token &at)
    {
        if (child) {
            parent.depth = std::max(parent.depth, child->depth + 1);
            if (parent.depth > kMaxExprDepth)
                fail(QStringLiteral("Занадто складний вираз"), at);
        }
        parent.args.push_back(std::move(child));
    }

    // var-section := ident {"," ident} ":" type ["=" initial-value] ";" {...}
    void varSection(std::vector<Variable> &into, bool initializers)
    {
        do {
            std::vector<Token> names;
            do
                names.push_back(expect(Tok::Identifier, QStringLiteral("назва змінної")));
            while (accept(Tok::Comma));
            expect(Tok::Colon);
            const TypeRef t = type();
            ExprPtr init;
            // An initial value is taken for a single name where the section allows it. In "a, b:
            // Integer = 1", or in a routine's "var", the "=" stays unread and the expected
            // semicolon below reports it.
            if (initializers && names.size() == 1 && accept(Tok::Equal))
                init = initialValue(*t);
            expect(Tok::Semicolon);
            for (const Token &n : names)
                into.push_back({n.text, n.spelling, t, nullptr, n.line, n.column});
            // The value is move-only, so it is put in after the entries are built. A value exists
            // just when one name was declared, so the last entry is that name; with several names
            // this stores null.
            into.back().init = std::move(init);
        } while (at(Tok::Identifier));
    }

    // const-section := ident [":" type] "=" initial-value ";" {...}
    void constSection(std::vector<Variable> &into)
    {
        do {
            const Token &n = expect(Tok::Identifier, QStringLiteral("назва сталої"));
            // Without a written type the constant is a Variant and keeps the kind its value has.
            TypeRef t = simpleType(TypeKind::Variant);
            if (accept(Tok::Colon))
                t = type();
            expect(Tok::Equal);
            ExprPtr value = initialValue(*t);
            // Has to happen before the expression is moved into the list below. The name is
            // entered after its own value was parsed, so a constant cannot refer to itself. A
            // value that does not fold is no error here: the expression is kept, and the name just
            // gets no known value for bounds and defaults.
            if (const std::optional<Value> v = folded(*value))
                m_constants.insert(n.text, typed(*t, *v, *value));
            into.push_back({n.text, n.spelling, t, std::move(value), n.line, n.column});
            expect(Tok::Semicolon);
        } while (at(Tok::Identifier));
    }

    // initial-value := "(" initial-value {"," initial-value} ")" for an array | expression
    ExprPtr initialValue(const Type &t)
    {
        // An opening parenthesis means a list of items when the type is an array; for other types
        // it begins an ordinary expression such as (1 + 2) * 3. An array type may also be given by
        // an expression without the parenthesis.
        if (!t.isArray() || !at(Tok::LParen))
            return expression();
        Level level(*this);
        const Token &open = next();
        ExprPtr e = node(ExprKind::Set, open);
        do {
            adopt(*e, initialValue(t.element ? *t.element : *simpleType(TypeKind::Variant)), open);
            // Gives the item the same two slots, low and high, that primary() gives the elements
            // of "[...]"; null in the second means a single value. That is why the count below is
            // half the number of slots.
            e->args.push_back(nullptr);
        } while (accept(Tok::Comma));
        expectClose(Tok::RParen, open, QStringLiteral("("));
        const qint64 given = qint64(e->args.size() / 2);
        // A static array must be filled exactly: array[1..3] needs 3 - 1 + 1 = 3 items. A dynamic
        // array takes as many as are given, but at least one, because "()" fails when the first
        // item is parsed. For nested arrays the check runs at each level.
        if (t.kind == TypeKind::StaticArray && given != t.high - t.low + 1)
            fail(QStringLiteral("Елементів у масиві %1, а задано %2").arg(t.high - t.low + 1).arg(given), open);
        return e;
    }

    // type-section := ident "=" type ";" {...}
    void typeSection()
    {
        do {
            const Token &n = expect(Tok::Identifier, QStringLiteral("назва типу"));
            expect(Tok::Equal);
            // The right side is parsed before the name is entered, so "T = array of T" refers to
            // an earlier T or fails as unknown. Declaring a known name again replaces it for the
            // text that follows.
            m_types.insert(n.text, type());
            expect(Tok::Semicolon);
        } while (at(Tok::Identifier));
    }

    // type := "array" ["[" range {"," range} "]"] "of" type | ident;  range := constant ".." constant
    // array[1..3, 1..4] of T is array[1..3] of array[1..4] of T.
    TypeRef type()
    {
        Level level(*this);
        // Without "array" the type must be a name already in the table; there is no way to refer
        // to one declared further down.
        if (!accept(Tok::Array)) {
            const Token &n = expect(Tok::Identifier, QStringLiteral("назва типу"));
            const TypeRef t = m_types.value(n.text);
            if (!t)
                fail(QStringLiteral("Невідомий тип «%1»").arg(n.spelling), n);
            return t;
        }
        std::vector<std::pair<qint64, qint64>> ranges;
        const Token &open = cur();
        if (accept(Tok::LBracket)) {
            do {
                const qint64 low = constantInteger();
                expect(Tok::DotDot);
                const qint64 high = constantInteger();
                // Keeps each length between 1 and kMaxCells: 1..1 is the smallest range,
                // 1..10000000 still passes, and 0..10000000 has one item too many.
                if (high < low || high - low >= kMaxCells)
                    fail(QStringLiteral("Неправильні межі масиву"), open);
                ranges.emplace_back(low, high);
            } while (accept(Tok::Comma));
            expect(Tok::RBracket);
        }
        expect(Tok::Of);
        TypeRef t = type();
        // No brackets means a dynamic array. Its length is not part of the type, so no cells are
        // counted.
        if (ranges.empty()) {
            auto a = std::make_shared<Type>();
            a->kind = TypeKind::DynamicArray;
            a->element = t;
            return a;
        }
        // Starts from the cells one element already holds, so a limit cannot be passed by naming
        // an inner array type first. The ranges are then wrapped from last to first: for
        // array[1..3, 1..4] of Integer the count goes 1, 4, 12, and the type with bounds 1..3 ends
        // up outermost. Checking after each factor keeps the product small.
        qint64 cells = staticCells(*t);
        for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
            cells *= range->second - range->first + 1;
            if (cells > kMaxCells)
                fail(QStringLiteral("Занадто великий масив"), open);
            auto a = std::make_shared<Type>();
            a->kind = TypeKind::StaticArray;
            a->low = range->first;
            a->high = range->second;
            a->element = t;
            t = a;
        }
        return t;
    }

    // Multiplies lengths down through directly nested static arrays. Anything else, a dynamic
    // array included, counts as one cell.
    static qint64 staticCells(const Type &t)
    {
        return t.kind == TypeKind::StaticArray ? (t.high - t.low + 1) * staticCells(*t.element) : 1;
    }

    // Array bounds: literals and constants declared before, with arithmetic.
    qint64 constantInteger()
    {
        const Token &start = cur();
        const ExprPtr e = expression();
        const std::optional<Value> v = folded(*e);
        // The kind must be Int, not merely a whole number: 4 div 2 is a valid bound, while 4 / 2
        // is a real and is refused. The message names the first token of the expression.
        if (!v || v->kind() != Value::Kind::Int)
            fail(QStringLiteral("Очікується стале ціле число, а знайдено %1").arg(describe(start)), start);
        return v->integer();
    }

    // The value of an expression made of literals and constants declared before; none when it
    // names anything else.
    std::optional<Value> folded(const Expr &e) const
    {
        try {
            switch (e.kind) {
            case ExprKind::Literal: return e.literal;
            case ExprKind::Name:
                if (const auto it = m_constants.constFind(e.name); it != m_constants.cend())
                    return *it;
                return std::nullopt;
            case ExprKind::Unary:
                if (const std::optional<Value> a = folded(*e.args[0]))
                    return unaryOp(e.op, *a);
                return std::nullopt;
            case ExprKind::Binary:
                // Membership is left to run time; binaryOp() is not asked for it here.
                if (e.op == Tok::In)
                    return std::nullopt;
                // Both sides must be known before the operator is applied, even for "and" and
                // "or", where one side could settle the result.
                if (const std::optional<Value> a = folded(*e.args[0]))
                    if (const std::optional<Value> b = folded(*e.args[1]))
                        return binaryOp(e.op, *a, *b);
                return std::nullopt;
            default: return std::nullopt;
            }
        } catch (const Error &) { // 1 div 0 and the like: the resolver and interpreter tell
            return std::nullopt;
        }
    }

    // A typed constant folds to what its type stores, so that later folding sees the value the
    // script will; a value its type refuses is the compiler's error.
    static Value typed(const Type &t, const Value &v, const Expr &at)
    {
        try {
            return t.convert(v);
        } catch (const Error &e) {
            // Adds the place of the value's expression, since the error from the conversion does
            // not know where in the script it arose.
            throw ScriptError(e.message(), at.line, at.column);
        }
    }

    // param-group := ["var" | "const"] ident {"," ident} [":" type]
    void paramGroup(std::vector<Param> &params)
    {
        ParamMode mode = ParamMode::Value;
        if (accept(Tok::Var))
            mode = ParamMode::Var;
        else if (accept(Tok::Const))
            mode = ParamMode::Const;
        // Marks where this group begins in the shared list, because the type and default come
        // after the names and must then be given to all of them. In "a: Integer; b, c: Real" the
        // second group starts at index 1.
        const size_t first = params.size();
        do {
            const Token &name = expect(Tok::Identifier, QStringLiteral("назва параметра"));
            params.push_back({name.text, nullptr, mode, name.spelling, std::nullopt});
        } while (accept(Tok::Comma));
        TypeRef t = simpleType(TypeKind::Variant);
        if (accept(Tok::Colon)) {
            // Looks at the token before type() consumes it. "array of T" written out in the
            // heading becomes an open array, while a named dynamic array type keeps its kind,
            // though both reach the next test as DynamicArray.
            const bool open = at(Tok::Array);
            t = type();
            if (open && t->kind == TypeKind::DynamicArray) {
                auto o = std::make_shared<Type>(*t);
                o->kind = TypeKind::OpenArray;
                t = o;
            }
        }
        std::optional<Value> byDefault;
        if (at(Tok::Equal)) {
            const Token &equal = next();
            const ExprPtr value = expression();
            byDefault = folded(*value);
            // A default must be known while parsing, so it may use literals and constants declared
            // earlier. A "var" parameter is refused, since it stands for the caller's variable.
            // "const" parameters may have one.
            if (!byDefault || mode == ParamMode::Var)
                fail(QStringLiteral("Значенням за замовчуванням може бути лише стала параметра-значення"), equal);
            byDefault = typed(*t, *byDefault, *value);
        }
        for (size_t i = first; i < params.size(); ++i) {
            params[i].type = t;
            params[i].defaultValue = byDefault;
        }
    }

    // routine := heading ";" ("forward" ";" | {local-declaration} block ";")
    // local-declaration := "var" var-section | "const" const-section | "type" type-section | routine
    void routine(std::vector<std::unique_ptr<Routine>> &into)
    {
        Level level(*this);
        auto r = std::make_unique<Routine>();
        r->sig = signature();
        expect(Tok::Semicolon);
        // "forward" is no reserved word, so it arrives as an identifier; token text is compared in
        // upper case while the spelling keeps what the script wrote. The heading is just
        // remembered: nothing joins the routine list until the body comes.
        if (at(Tok::Identifier) && cur().text == QLatin1String("FORWARD")) {
            next();
            expect(Tok::Semicolon);
            m_forwards.back().insert(r->sig.name, r->sig);
            return;
        }
        // The body may leave out the heading's parameters when a forward declaration gave them.
        if (const auto f = m_forwards.back().constFind(r->sig.name); f != m_forwards.back().cend()) {
            // A short heading, with neither parameters nor result, takes over the whole forward
            // signature. If the heading repeats any of it, the repeated heading is the one used.
            if (r->sig.params.empty() && !r->sig.result)
                r->sig = *f;
            // Removing the entry is what marks the forward as fulfilled; checkForwards() complains
            // about those left over. The signature was copied above, so nothing refers to the
            // entry any more.
            m_forwards.back().erase(f);
        }
        // Types and constants declared inside a routine are its own, and so are its forwards.
        const TypeNames outerTypes = m_types;
        const QHash<QString, Value> outerConstants = m_constants;
        // Opens a fresh level, so a forward declared inside this routine must be defined inside it
        // too and cannot match an outer one of the same name.
        m_forwards.emplace_back();
        for (;;) {
            if (at(Tok::Procedure) || at(Tok::Function)) {
                routine(r->nested);
            } else if (accept(Tok::Type)) {
                typeSection();
            } else if (accept(Tok::Var)) {
                varSection(r->locals, false);
            } else if (accept(Tok::Const)) {
                // Local constants behave as initialised locals.
                std::vector<Variable> constants;
                constSection(constants);
                for (Variable &c : constants)
                    r->locals.push_back(std::move(c));
            } else {
                break;
            }
        }
        // Has to come before pop_back(), because the check looks at the innermost level. Coming
        // before the body, it also means local forwards must be defined ahead of "begin".
        checkForwards();
        m_forwards.pop_back();
        r->body = block();
        expect(Tok::Semicolon);
        // Drops the routine's own types and constants, so the text after it sees the tables as
        // they were before its local declarations.
        m_types = outerTypes;
        m_constants = outerConstants;
        into.push_back(std::move(r));
    }

    void checkForwards() const
    {
        // Throws for the first entry found, so one missing body is reported at a time. The token
        // is built by hand to carry the place of the forward heading, since the current token is
        // already far past it.
        for (const Signature &f : m_forwards.back())
            fail(QStringLiteral("Підпрограму «%1» оголошено наперед, але не визначено").arg(f.spelling),
                 Token{Tok::Identifier, f.name, f.spelling, 0, 0, f.line, f.column});
    }

    // block := "begin" statement {";" statement} "end"
    std::vector<StmtPtr> block()
    {
        const Token &open = expect(Tok::Begin);
        std::vector<StmtPtr> body = statements(open, QStringLiteral("begin"));
        expectClose(Tok::EndKw, open, QStringLiteral("begin"));
        return body;
    }

    // Reads until a token that can close some list and leaves it unread; the caller decides
    // whether it is the right closer. An empty statement is a real entry, so "a; end" gives two
    // items and "begin end" gives one. The opener is passed along for the error message.
    std::vector<StmtPtr> statements(const Token &open, const QString &opener)
    {
        std::vector<StmtPtr> list;
        for (;;) {
            list.push_back(statement());
            if (accept(Tok::Semicolon))
                continue;
            if (at(Tok::EndKw) || at(Tok::Until) || at(Tok::Except) || at(Tok::Finally) || at(Tok::Else))
                return list;
            unexpected(QStringLiteral("«;» або кінець «%1» з рядка %2").arg(opener).arg(open.line));
        }
    }

    // Like expect(), but the message also names the construct being closed and the line it began
    // on, which helps when an "end" is missing many lines further up.
    void expectClose(Tok k, const Token &open, const QString &opener)
    {
        if (!at(k))
            fail(QStringLiteral("Очікується %1, що закриває «%2» з рядка %3, а знайдено %4")
                     .arg(tokenName(k), opener)
                     .arg(open.line)
                     .arg(describe(cur())),
                 cur());
        next();
    }

    StmtPtr stmt(StmtKind kind, const Token &at)
    {
        auto s = std::make_unique<Stmt>();
        s->kind = kind;
        s->line = at.line;
        s->column = at.column;
        return s;
    }

    // statement := block | if | case | for | while | repeat | try | raise | simple | (empty)
    StmtPtr statement()
    {
        Level level(*this);
        const Token &start = cur();
        switch (start.kind) {
        case Tok::Begin: {
            StmtPtr s = stmt(StmtKind::Block, start);
            s->body = block();
            return s;
        }
        case Tok::If: return ifStatement();
        case Tok::Case: return caseStatement();
        case Tok::For: return forStatement();
        case Tok::While: return whileStatement();
        case Tok::Repeat: return repeatStatement();
        case Tok::Try: return tryStatement();
        case Tok::Raise: {
            next();
            StmtPtr s = stmt(StmtKind::Raise, start);
            // A "raise" followed directly by one of these tokens has no value, and value stays
            // null to tell it from a raise with a new error.
            if (!at(Tok::Semicolon) && !at(Tok::EndKw) && !at(Tok::Else) && !at(Tok::Until))
                s->value = raiseValue(*s);
            return s;
        }
        case Tok::Identifier: return simpleStatement();
        // Consumes nothing. A token that cannot start a statement is therefore reported by the
        // caller, which finds it where a separator or closer should be.
        default: return stmt(StmtKind::Empty, start);
        }
    }

    // raise-value := class "." "Create" "(" expression ")"
    //              | class "." "CreateFmt" "(" expression "," expression ")" | expression
    ExprPtr raiseValue(Stmt &raise)
    {
        // A name followed by a dot selects the class form, so such a value must go on with Create
        // or CreateFmt. Other values, a plain string among them, are ordinary expressions and
        // leave className unset.
        if (!at(Tok::Identifier) || m_tokens[m_pos + 1].kind != Tok::Dot)
            return expression();
        raise.className = next().spelling;
        next();
        const Token &create = expect(Tok::Identifier, QStringLiteral("«Create»"));
        const bool formatted = create.text == QLatin1String("CREATEFMT");
        if (!formatted && create.text != QLatin1String("CREATE"))
            fail(QStringLiteral("Очікується «Create» або «CreateFmt»"), create);
        const Token &open = expect(Tok::LParen);
        ExprPtr message = expression();
        if (formatted) {
            // The message is Format(text, values).
            ExprPtr format = node(ExprKind::Call, create);
            // The node looks just like a call to Format written in the script, so CreateFmt needs
            // no handling of its own later. The spelling stays that of the script, for messages.
            format->name = QStringLiteral("FORMAT");
            format->spelling = create.spelling;
            format->parens = true;
            adopt(*format, std::move(message), create);
            expect(Tok::Comma);
            adopt(*format, expression(), create);
            message = std::move(format);
        }
        expectClose(Tok::RParen, open, create.spelling + QStringLiteral("("));
        return message;
    }

    // simple := designator ":=" expression | call | "break" | "continue" | "exit" ["(" expression ")"]
    StmtPtr simpleStatement()
    {
        const Token &start = cur();
        // Refers to the token's own text, so it can still be compared after next(). "break",
        // "continue" and "exit" are plain identifiers and have to be caught before postfix() would
        // read them as names.
        const QString &word = start.text;
        if (word == QLatin1String("BREAK") || word == QLatin1String("CONTINUE")) {
            next();
            return stmt(word == QLatin1String("BREAK") ? StmtKind::Break : StmtKind::Continue, start);
        }
        if (word == QLatin1String("EXIT")) {
            next();
            StmtPtr s = stmt(StmtKind::Exit, start);
            if (accept(Tok::LParen)) {
                s->value = expression();
                expect(Tok::RParen);
            }
            return s;
        }
        // What the statement is shows only after its left side: ":=" makes it an assignment,
        // otherwise it is a call. postfix() rather than expression() is used so that reading stops
        // before any operator.
        ExprPtr target = postfix();
        if (at(Tok::Assign)) {
            next();
            StmtPtr s = stmt(StmtKind::Assign, start);
            s->target = std::move(target);
            s->value = expression();
            return s;
        }
        // A bare name passes because a routine without arguments is called without parentheses. An
        // index or member access alone does nothing and must be followed by ":=".
        if (target->kind != ExprKind::Name && target->kind != ExprKind::Call)
            unexpected(QStringLiteral("«:=»"));
        StmtPtr s = stmt(StmtKind::Call, start);
        s->value = std::move(target);
        return s;
    }

    // if := "if" expression "then" statement ["else" statement]
    StmtPtr ifStatement()
    {
        StmtPtr s = stmt(StmtKind::If, next());
        s->value = expression();
        expect(Tok::Then);
        s->body.push_back(statement());
        // The inner statement is parsed first and takes an "else" that follows it, so in "if a
        // then if b then x else y" the "else" belongs to "if b".
        if (accept(Tok::Else))
            s->elseBody.push_back(statement());
        return s;
    }

    // case := "case" expression "of" arm {";" arm} [";"] ["else" statements] "end"
    // arm := label {"," label} ":" statement;  label := expression [".." expression]
    StmtPtr caseStatement()
    {
        const Token &open = next();
        StmtPtr s = stmt(StmtKind::Case, open);
        s->value = expression();
        expect(Tok::Of);
        while (!at(Tok::Else) && !at(Tok::EndKw)) {
            CaseArm arm;
            do {
                ExprPtr low = expression();
                // A null high bound means a single value; "1..5, 9" gives the pairs (1, 5) and (9,
                // null).
                ExprPtr high = accept(Tok::DotDot) ? expression() : nullptr;
                arm.labels.emplace_back(std::move(low), std::move(high));
            } while (accept(Tok::Comma));
            expect(Tok::Colon);
            arm.body = statement();
            s->arms.push_back(std::move(arm));
            // An arm without a semicolon must be the last one. An "else" right after an arm that
            // ends in an "if" was already taken by that "if"; a semicolon before it gives it to
            // the case.
            if (!accept(Tok::Semicolon))
                break;
        }
        if (accept(Tok::Else))
            s->elseBody = statements(open, QStringLiteral("case"));
        expectClose(Tok::EndKw, open, QStringLiteral("case"));
        return s;
    }

    // for := "for" ident ":=" expression ("to" | "downto") expression "do" statement
    StmtPtr forStatement()
    {
        StmtPtr s = stmt(StmtKind::For, next());
        const Token &var = expect(Tok::Identifier, QStringLiteral("змінна циклу"));
        // The loop variable is built as a Name node, so it is a simple name: an indexed or member
        // target cannot be written here.
        s->target = node(ExprKind::Name, var);
        s->target->name = var.text;
        s->target->spelling = var.spelling;
        expect(Tok::Assign);
        s->value = expression();
        if (accept(Tok::Downto))
            s->down = true;
        else
            expect(Tok::To, QStringLiteral("«to» або «downto»"));
        s->limit = expression();
        expect(Tok::Do);
        s->body.push_back(statement());
        return s;
    }

    // while := "while" expression "do" statement
    StmtPtr whileStatement()
    {
        StmtPtr s = stmt(StmtKind::While, next());
        s->value = expression();
        expect(Tok::Do);
        s->body.push_back(statement());
        return s;
    }

    // repeat := "repeat" statements "until" expression
    StmtPtr repeatStatement()
    {
        const Token &open = next();
        StmtPtr s = stmt(StmtKind::Repeat, open);
        // The statements need no "begin", since "until" closes the list. The condition is parsed
        // after that keyword is consumed.
        s->body = statements(open, QStringLiteral("repeat"));
        expectClose(Tok::Until, open, QStringLiteral("repeat"));
        s->value = expression();
        return s;
    }

    // try := "try" statements ("except" (handlers | statements) | "finally" statements) "end"
    StmtPtr tryStatement()
    {
        const Token &open = next();
        // Starts as TryExcept and is changed if "finally" turns up. The elseBody then holds one of
        // three things: the finally part, the statements of an except without handlers, or the
        // "else" after handlers. Code that reads it has to look at the kind and the handlers
        // first.
        StmtPtr s = stmt(StmtKind::TryExcept, open);
        s->body = statements(open, QStringLiteral("try"));
        if (accept(Tok::Finally))
            s->kind = StmtKind::TryFinally;
        else
            expectClose(Tok::Except, open, QStringLiteral("try"));
        if (s->kind == StmtKind::TryExcept && atHandler())
            handlers(*s, open);
        else
            s->elseBody = statements(open, QStringLiteral("try"));
        expectClose(Tok::EndKw, open, QStringLiteral("try"));
        return s;
    }

    // "on" is no reserved word: a handler starts with it and a class or variable name.
    bool atHandler() const
    {
        // The second token settles it: "on E" starts a handler, while "on := 1" is an assignment
        // to a variable called "on".
        return at(Tok::Identifier) && cur().text == QLatin1String("ON") && m_tokens[m_pos + 1].kind == Tok::Identifier;
    }

    // handlers := handler {";" handler} [";"] ["else" statements]
    // handler := "on" [ident ":"] ident "do" statement
    void handlers(Stmt &s, const Token &open)
    {
        while (atHandler()) {
            next();
            Handler h;
            // A pointer because the meaning of the first name is known only after the next token:
            // in "on E: EError do" it is the variable and the second name is the class, in "on
            // EError do" it is the class itself.
            const Token *name = &expect(Tok::Identifier, QStringLiteral("клас винятку"));
            if (accept(Tok::Colon)) {
                h.variable = name->text;
                name = &expect(Tok::Identifier, QStringLiteral("клас винятку"));
            }
            // Stores the name the lookup gives back rather than the script's spelling; an empty
            // answer means the class is unknown.
            h.className = exceptionClass(name->spelling);
            if (h.className.isEmpty())
                fail(QStringLiteral("Невідомий клас винятку «%1»").arg(name->spelling), *name);
            expect(Tok::Do);
            h.body = statement();
            s.handlers.push_back(std::move(h));
            if (!accept(Tok::Semicolon))
                break;
        }
        if (accept(Tok::Else))
            s.elseBody = statements(open, QStringLiteral("try"));
    }

    // expression := unary {binop unary}, binding by the precedence table
    ExprPtr expression(int minPrecedence = 1)
    {
        Level level(*this);
        ExprPtr left = unary();
        for (;;) {
            const Token &op = cur();
            const int p = precedence(op.kind);
            if (p < minPrecedence || p == 0)
                return left;
            next();
            // Asking for one level more than p makes operators of equal strength group to the
            // left. In 10 - 3 - 2 the right side is read with minimum 3 and stops at the second
            // minus, giving (10 - 3) - 2 = 5; in 1 + 2 * 3 the same minimum still lets it take 2 *
            // 3.
            ExprPtr right = expression(p + 1);
            ExprPtr e = node(ExprKind::Binary, op);
            e->op = op.kind;
            adopt(*e, std::move(left), op);
            adopt(*e, std::move(right), op);
            left = std::move(e);
        }
    }

    // unary := ("not" | "-" | "+") unary | postfix
    ExprPtr unary()
    {
        const Token &op = cur();
        if (op.kind == Tok::Not || op.kind == Tok::Minus || op.kind == Tok::Plus) {
            // unary() calls itself without passing through expression(), so a long run of signs or
            // "not" needs its own count.
            Level level(*this);
            next();
            ExprPtr operand = unary();
            // A plus sign leaves no node, so +x is the same tree as x. The others wrap their
            // operand before any binary operator is seen: -a * b is (-a) * b, and not a = b is
            // (not a) = b.
            if (op.kind == Tok::Plus)
                return operand;
            ExprPtr e = node(ExprKind::Unary, op);
            e->op = op.kind;
            adopt(*e, std::move(operand), op);
            return e;
        }
        return postfix();
    }

    // postfix := primary {"[" expression {"," expression} "]" | "." ident}
    ExprPtr postfix()
    {
        ExprPtr e = primary();
        for (;;) {
            // The dot is taken just when a name follows; otherwise it is left unread for the
            // caller. Each step wraps what was read so far, so a.b[1] is an index of a member of
            // a.
            if (at(Tok::Dot) && m_tokens[m_pos + 1].kind == Tok::Identifier) {
                const Token &dot = next();
                const Token &member = next();
                ExprPtr m = node(ExprKind::Member, member);
                m->name = member.text;
                m->spelling = member.spelling;
                adopt(*m, std::move(e), dot);
                e = std::move(m);
                continue;
            }
            if (!at(Tok::LBracket))
                return e;
            const Token &open = next();
            do {
                // Several indexes in one pair of brackets nest like separate ones: m[1, 2] builds
                // the same shape as m[1][2], in line with how type() nests array types.
                ExprPtr index = node(ExprKind::Index, open);
                adopt(*index, std::move(e), open);
                adopt(*index, expression(), open);
                e = std::move(index);
            } while (accept(Tok::Comma));
            expect(Tok::RBracket);
        }
    }

    // argument := expression [":" expression [":" expression]]
    ExprPtr argument()
    {
        ExprPtr value = expression();
        if (!at(Tok::Colon))
            return value;
        const Token &colon = cur();
        ExprPtr e = node(ExprKind::Format, colon);
        adopt(*e, std::move(value), colon);
        // The value fills the first slot, so at most two colons are taken: x:8:2 gives three
        // arguments, and a third colon is left for the caller to refuse.
        while (e->args.size() < 3 && accept(Tok::Colon))
            adopt(*e, expression(), colon);
        return e;
    }

    // primary := number | string | ident ["(" [expression {"," expression}] ")"]
    //          | "(" expression ")" | "[" [element {"," element}] "]"
    ExprPtr primary()
    {
        const Token &t = cur();
        switch (t.kind) {
        case Tok::Integer:
        case Tok::Real:
        case Tok::String: {
            next();
            ExprPtr e = node(ExprKind::Literal, t);
            e->literal = t.kind == Tok::Integer ? Value(t.integer)
                : t.kind == Tok::Real           ? Value(t.real)
                                                : Value(t.text);
            return e;
        }
        case Tok::Identifier: {
            next();
            ExprPtr e = node(ExprKind::Name, t);
            e->name = t.text;
            e->spelling = t.spelling;
            if (accept(Tok::LParen)) {
                // Parentheses turn the name into a call even when they are empty. Without them it
                // stays a Name, which may still turn out to be a call, as simpleStatement()
                // allows.
                e->kind = ExprKind::Call;
                e->parens = true;
                if (!at(Tok::RParen)) {
                    do
                        adopt(*e, argument(), t);
                    while (accept(Tok::Comma));
                }
                expectClose(Tok::RParen, t, t.spelling + QStringLiteral("("));
            }
            return e;
        }
        case Tok::LParen: {
            next();
            // Starts again from the lowest binding strength, so any operator may stand inside. The
            // parentheses leave no node; the grouping lives in the shape of the tree.
            ExprPtr e = expression();
            expectClose(Tok::RParen, t, QStringLiteral("("));
            return e;
        }
        case Tok::LBracket: {
            next();
            ExprPtr e = node(ExprKind::Set, t);
            if (!at(Tok::RBracket)) {
                do {
                    adopt(*e, expression(), t);
                    // Elements take two slots each: [1, 3..5] becomes 1, null, 3, 5. Code that
                    // walks a Set must step by two.
                    e->args.push_back(accept(Tok::DotDot) ? expression() : nullptr);
                } while (accept(Tok::Comma));
            }
            expectClose(Tok::RBracket, t, QStringLiteral("["));
            return e;
        }
        default: unexpected(QStringLiteral("вираз"));
        }
    }

    // Not changed after construction, because many methods hold references to tokens while they go
    // on reading.
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    TypeNames m_types;                                    // the host's, and those the script declares
    QHash<QString, Value> m_constants;                    // constants whose value is known while parsing
    std::vector<QHash<QString, Signature>> m_forwards{1}; // declared "forward", per routine level
    // How many Level objects are alive now, statements, types, routines and expressions counted
    // together.
    int m_nesting = 0;
};

} // namespace

Program parseProgram(const QString &text, const TypeNames &types) { return Parser(text, types).program(); }

// With no declarations read before it, the expression has no constants to fold; names in it are
// kept as Name nodes for later.
ExprPtr parseExpression(const QString &text, const TypeNames &types) { return Parser(text, types).wholeExpression(); }

// Takes the heading alone, without a closing semicolon, which finish() would refuse. Defaults can
// use just literals here, since no constants have been declared.
Signature parseSignature(const QString &text, const TypeNames &types)
{
    Parser p(text, types);
    Signature s = p.signature();
    p.finish();
    return s;
}

} // namespace platform::script
