#include "platform/script/Interpreter.h"

#include "platform/script/Builtins.h"
#include "platform/script/Operators.h"
#include "platform/script/RuntimeErrors.h"

#include <cmath>
#include <cstdint>

namespace platform::script {

namespace {

constexpr int kMaxDepth = 1000;
// Native stack a script may use below the host's entry point; well under the usual 8 MB.
constexpr std::uintptr_t kStackBudget = 2 * 1024 * 1024;

[[noreturn]] void fail(const QString &message, int line, int column) { throw ScriptError(message, line, column); }

// Null stored in a number names the variable it was meant for.
void checkNull(const Type *type, const Value &value, const QString &name)
{
    if (value.isNull() && type && type->refusesNull())
        throw ConversionError(nullToNumber(name));
}

QString padded(const QString &text, qint64 width)
{
    return width > text.size()
        ? QString(qsizetype(std::min<qint64>(width, 1 << 20)) - text.size(), QLatin1Char(' ')) + text
        : text;
}

// Where the native stack stands, as a number: the address of a local of the frame. Asking gcc
// for the frame's own address (__builtin_frame_address) instead makes it keep a frame pointer,
// and mingw's gcc 12 at -O2 then restored a wrong one while an error unwound the routines: their
// frames' variables were destroyed at address 0.
std::uintptr_t stackAt(const volatile char &local) { return reinterpret_cast<std::uintptr_t>(&local); }

// Remembers the native stack position of the host's entry, for the recursion guard.
struct Entry
{
    Entry(std::uintptr_t &base)
        : m_base(base)
        , m_outer(base != 0)
    {
        if (!m_outer) {
            volatile char here = 0;
            base = stackAt(here);
        }
    }
    ~Entry()
    {
        if (!m_outer)
            m_base = 0;
    }
    std::uintptr_t &m_base;
    bool m_outer;
};

} // namespace

Interpreter::Interpreter(const Program &program, std::vector<Value> &globals, const std::vector<HostFunction> &hosts)
    : m_program(program)
    , m_globals(globals)
    , m_hosts(hosts)
{}

void Interpreter::write(const QString &text)
{
    m_pendingLine += text;
    const qsizetype newline = m_pendingLine.lastIndexOf(QLatin1Char('\n'));
    if (newline < 0)
        return;
    if (m_output)
        m_output(m_pendingLine.left(newline));
    m_pendingLine.remove(0, newline + 1);
}

void Interpreter::initialiseGlobals(size_t hostSlots)
{
    Entry entry(m_stackBase);
    size_t slot = hostSlots;
    for (const auto *list : {&m_program.constants, &m_program.globals}) {
        for (const Variable &v : *list) {
            Value &target = m_globals[slot++];
            target = initialValue(v);
        }
    }
}

Value Interpreter::initialValue(const Variable &v)
{
    if (!v.init)
        return v.type->initial();
    const Value value = eval(*v.init);
    try {
        return v.type->convert(value);
    } catch (...) {
        rethrowAt(v.init->line, v.init->column);
    }
}

void Interpreter::runMain()
{
    Entry entry(m_stackBase);
    execList(m_program.main);
}

Value Interpreter::callRoutine(const Routine &routine, std::vector<Value> &args)
{
    Entry entry(m_stackBase);
    volatile char local = 0;
    const std::uintptr_t here = stackAt(local);
    if (m_depth >= kMaxDepth || (m_stackBase > here && m_stackBase - here > kStackBudget))
        throw LimitError(QStringLiteral("Занадто глибока рекурсія"), routine.sig.line, routine.sig.column);

    // A nested routine reaches the latest frame of the routine it is declared in, which the
    // caller is or is inside of.
    Frame *outer = m_frame;
    while (outer && outer->routine != routine.parent)
        outer = outer->outer;
    if (routine.parent && !outer)
        throw ScriptError(
            QStringLiteral("Вкладену підпрограму «%1» можна викликати лише зсередини").arg(routine.sig.spelling),
            routine.sig.line, routine.sig.column);
    Frame frameOf{std::vector<Value>(size_t(routine.slotCount)), outer, &routine};
    std::vector<Value> &frame = frameOf.values;
    const std::vector<Param> &params = routine.sig.params;
    for (size_t i = args.size(); i < params.size(); ++i)
        args.push_back(*params[i].defaultValue);
    for (size_t i = 0; i < params.size(); ++i) {
        if (params[i].type->holds(args[i])) {
            frame[i] = std::move(args[i]);
            continue;
        }
        checkNull(params[i].type.get(), args[i], params[i].spelling);
        frame[i] = params[i].type->convert(args[i]);
    }
    Frame *callerFrame = m_frame;
    const Routine *outerRoutine = m_routine;
    m_frame = &frameOf;
    m_locals = &frame;
    m_routine = &routine;
    ++m_depth;
    struct Restore
    {
        Interpreter &in;
        Frame *frame;
        const Routine *routine;
        ~Restore()
        {
            in.m_frame = frame;
            in.m_locals = frame ? &frame->values : nullptr;
            in.m_routine = routine;
            --in.m_depth;
        }
    } restore{*this, callerFrame, outerRoutine};

    size_t slot = params.size();
    for (const Variable &v : routine.locals)
        frame[slot++] = initialValue(v);
    if (routine.resultSlot >= 0)
        frame[size_t(routine.resultSlot)] = routine.sig.result->initial();
    execList(routine.body);
    for (size_t i = 0; i < params.size(); ++i) {
        if (params[i].mode != ParamMode::Var)
            continue;
        // A var open array works on the caller's own items, whatever their bounds.
        if (params[i].type->kind == TypeKind::OpenArray && args[i].kind() == Value::Kind::Array
            && frame[i].kind() == Value::Kind::Array) {
            std::vector<Value> &items = args[i].array()->items;
            const std::vector<Value> &changed = frame[i].array()->items;
            std::copy_n(changed.begin(), std::min(items.size(), changed.size()), items.begin());
        } else {
            args[i] = std::move(frame[i]);
        }
    }
    return routine.resultSlot >= 0 ? frame[size_t(routine.resultSlot)] : Value();
}

Value &Interpreter::outerSlot(const Expr &var)
{
    Frame *f = m_frame;
    for (int i = 0; i < var.up && f; ++i)
        f = f->outer;
    if (!f)
        fail(QStringLiteral("Змінна «%1» недоступна тут").arg(var.spelling), var.line, var.column);
    return f->values[size_t(var.slot)];
}

Value Interpreter::evaluate(const Expr &expr)
{
    Entry entry(m_stackBase);
    if (!entry.m_outer) // from the host, not from a running script
        m_steps = 0;
    try {
        return eval(expr);
    } catch (...) {
        rethrowAt(expr.line, expr.column);
    }
}

// The error being handled, as the script's own error at that place: what the built-ins and
// the host throw becomes the exception class a handler can catch, and a script error without
// a place takes this one.
void Interpreter::rethrowAt(int line, int column)
{
    try {
        throw;
    } catch (const ScriptError &e) {
        if (e.line() > 0)
            throw;
        if (dynamic_cast<const LimitError *>(&e))
            throw LimitError(e.message(), line, column);
        if (const auto *raised = dynamic_cast<const RaisedError *>(&e))
            throw RaisedError(raised->className(), e.message(), line, column);
        fail(e.message(), line, column);
    } catch (const ConversionError &e) {
        throw RaisedError(QStringLiteral("EConvertError"), e.message(), line, column);
    } catch (const DatabaseError &e) {
        throw RaisedError(QStringLiteral("EDatabaseError"), e.message(), line, column);
    } catch (const platform::Error &e) {
        fail(e.message(), line, column);
    } catch (const std::bad_alloc &) {
        fail(QStringLiteral("Недостатньо пам'яті"), line, column);
    } catch (const std::length_error &) {
        fail(QStringLiteral("Недостатньо пам'яті"), line, column);
    }
}

void Interpreter::step(const Stmt &s)
{
    if (++m_steps > m_stepLimit)
        throw LimitError(QStringLiteral("Сценарій виконується занадто довго (перевищено %1 кроків)").arg(m_stepLimit),
                         s.line, s.column);
}

Interpreter::Flow Interpreter::execList(const std::vector<StmtPtr> &list)
{
    for (const StmtPtr &s : list) {
        const Flow f = exec(*s);
        if (f != Flow::Normal)
            return f;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::exec(const Stmt &s)
{
    step(s);
    try {
        switch (s.kind) {
        case StmtKind::Empty: return Flow::Normal;
        case StmtKind::Assign: {
            const Expr &t = *s.target;
            const Expr &v = *s.value;
            // s := s + x grows the text in place instead of copying it every time.
            if (t.kind == ExprKind::Var && v.kind == ExprKind::Binary && v.op == Tok::Plus
                && v.args[0]->kind == ExprKind::Var && v.args[0]->slot == t.slot && v.args[0]->scope == t.scope
                && slot(t).kind() == Value::Kind::Text) {
                const Value right = eval(*v.args[1]);
                Value &target = slot(t);
                if (target.kind() == Value::Kind::Text && right.kind() == Value::Kind::Text) {
                    target.appendText(right.text());
                    return Flow::Normal;
                }
                assign(t, binaryOp(Tok::Plus, target, right));
                return Flow::Normal;
            }
            assign(t, eval(v));
            return Flow::Normal;
        }
        case StmtKind::Call: eval(*s.value); return Flow::Normal;
        case StmtKind::Block: return execList(s.body);
        case StmtKind::If:
            if (eval(*s.value).toBool())
                return execList(s.body);
            return execList(s.elseBody);
        case StmtKind::Case: return execCase(s);
        case StmtKind::For: return execFor(s);
        case StmtKind::While:
            while (eval(*s.value).toBool()) {
                step(s);
                const Flow f = execList(s.body);
                if (f == Flow::Break)
                    break;
                if (f == Flow::Exit)
                    return f;
            }
            return Flow::Normal;
        case StmtKind::Repeat:
            for (;;) {
                step(s);
                const Flow f = execList(s.body);
                if (f == Flow::Break)
                    break;
                if (f == Flow::Exit)
                    return f;
                if (eval(*s.value).toBool())
                    break;
            }
            return Flow::Normal;
        case StmtKind::Break: return Flow::Break;
        case StmtKind::Continue: return Flow::Continue;
        case StmtKind::Exit:
            if (s.value) {
                const Value result = eval(*s.value);
                checkNull(m_routine->sig.result.get(), result, m_routine->sig.spelling);
                (*m_locals)[size_t(m_routine->resultSlot)] = m_routine->sig.result->convert(result);
            }
            return Flow::Exit;
        case StmtKind::Raise: {
            if (!s.value) {
                if (m_exception.message.isNull())
                    fail(QStringLiteral("«raise» без винятку поза обробником"), s.line, s.column);
                throw RaisedError(m_exception.className, m_exception.message, s.line, s.column);
            }
            const Value raised = eval(*s.value);
            // raise E: the handler's exception object, raised again.
            if (s.value->type && s.value->type->kind == TypeKind::Exception && raised.kind() == Value::Kind::Array)
                throw RaisedError(raised.array()->items[0].text(), raised.array()->items[1].text(), s.line, s.column);
            throw RaisedError(s.className.isEmpty() ? QStringLiteral("Exception") : s.className, raised.toText(),
                              s.line, s.column);
        }
        case StmtKind::TryExcept:
        case StmtKind::TryFinally: return execTry(s);
        }
    } catch (...) {
        rethrowAt(s.line, s.column);
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execFor(const Stmt &s)
{
    const Value start = eval(*s.value);
    const Value limit = eval(*s.limit);
    // A loop runs over integers or over characters.
    const auto isChar = [](const Value &v) { return v.kind() == Value::Kind::Text && v.text().size() == 1; };
    const bool chars = isChar(start) && isChar(limit);
    if (!chars && (start.kind() != Value::Kind::Int || limit.kind() != Value::Kind::Int))
        fail(QStringLiteral("Межі циклу «for» мають бути цілими або символами"), s.line, s.column);
    const qint64 from = chars ? start.text()[0].unicode() : start.integer();
    const qint64 to = chars ? limit.text()[0].unicode() : limit.integer();
    if (s.down ? from < to : from > to)
        return Flow::Normal;
    for (qint64 i = from;; s.down ? --i : ++i) {
        assign(*s.target, chars ? Value(QString(QChar(char16_t(i)))) : Value(i));
        const Flow f = execList(s.body);
        if (f == Flow::Break)
            break;
        if (f == Flow::Exit)
            return f;
        if (i == to)
            break;
        step(s);
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execCase(const Stmt &s)
{
    const Value selector = eval(*s.value);
    for (const CaseArm &arm : s.arms) {
        for (const auto &[low, high] : arm.labels) {
            const bool hit = high ? compare(selector, eval(*low)) >= 0 && compare(selector, eval(*high)) <= 0
                                  : equals(selector, eval(*low));
            if (hit)
                return exec(*arm.body);
        }
    }
    return execList(s.elseBody);
}

Interpreter::Flow Interpreter::execTry(const Stmt &s)
{
    if (s.kind == StmtKind::TryFinally) {
        Flow f;
        try {
            f = execList(s.body);
        } catch (const LimitError &) {
            throw; // a runaway script does not get to run more code
        } catch (...) {
            execList(s.elseBody);
            throw;
        }
        const Flow after = execList(s.elseBody);
        return after != Flow::Normal ? after : f;
    }
    try {
        return execList(s.body);
    } catch (const LimitError &) {
        throw;
    } catch (const ScriptError &e) {
        const auto *raised = dynamic_cast<const RaisedError *>(&e);
        struct Restore
        {
            Exception &current;
            Exception saved;
            ~Restore() { current = saved; }
        } restore{m_exception, m_exception};
        m_exception = {raised ? raised->className() : QStringLiteral("Exception"), e.message()};
        if (s.handlers.empty())
            return execList(s.elseBody);
        for (const Handler &h : s.handlers) {
            if (!inheritsFrom(m_exception.className, h.className))
                continue;
            if (h.slot >= 0) {
                // The exception object: its class name and message.
                Value object = Value::newArray();
                object.array()->items = {Value(m_exception.className), Value(m_exception.message)};
                slot(h.scope, h.slot) = std::move(object);
            }
            return exec(*h.body);
        }
        if (s.elseBody.empty())
            throw;
        return execList(s.elseBody);
    }
}

Value Interpreter::evalMember(const Expr &e)
{
    const Value object = eval(*e.args[0]);
    if (object.kind() != Value::Kind::Array || object.array()->items.size() != 2)
        fail(QStringLiteral("Змінна винятку ще не має винятку"), e.line, e.column);
    return object.array()->items[e.name == QLatin1String("CLASSNAME") ? 0 : 1];
}

Value Interpreter::eval(const Expr &e)
{
    switch (e.kind) {
    case ExprKind::Literal: return e.literal;
    case ExprKind::Var: return slot(e);
    case ExprKind::Binary: {
        Value left = eval(*e.args[0]);
        // and/or stop early, as Pascal's default short-circuit evaluation does.
        if (left.kind() == Value::Kind::Bool) {
            if (e.op == Tok::And && !left.flag())
                return left;
            if (e.op == Tok::Or && left.flag())
                return left;
        }
        if (e.op == Tok::In) {
            if (e.args[1]->kind != ExprKind::Set)
                fail(QStringLiteral("Після «in» очікується множина [ … ]"), e.line, e.column);
            return Value(inSet(left, *e.args[1]));
        }
        return binaryOp(e.op, left, eval(*e.args[1]));
    }
    case ExprKind::Unary: return unaryOp(e.op, eval(*e.args[0]));
    case ExprKind::Call: return evalCall(e);
    case ExprKind::Index: return evalIndex(e);
    case ExprKind::Set: return evalSet(e);
    case ExprKind::Format: return evalFormat(e);
    case ExprKind::Member: return evalMember(e);
    case ExprKind::Name: break;
    }
    fail(QStringLiteral("Невідомий ідентифікатор «%1»").arg(e.name), e.line, e.column);
}

void Interpreter::evalArgs(const Expr &e, std::vector<Value> &args)
{
    args.reserve(e.args.size());
    for (const ExprPtr &a : e.args)
        args.push_back(eval(*a));
}

void Interpreter::writeBack(const Expr &e, const std::vector<Value> &args, unsigned varMask)
{
    for (size_t i = 0; i < e.args.size() && i < 32; ++i)
        if ((varMask >> i) & 1)
            assign(*e.args[i], args[i]);
}

Value Interpreter::evalCall(const Expr &e)
{
    std::vector<Value> args;
    evalArgs(e, args);
    switch (e.callee) {
    case Callee::Routine: {
        const Routine &r = *m_program.routines[size_t(e.target)];
        unsigned mask = 0;
        for (size_t i = 0; i < r.sig.params.size() && i < 32; ++i)
            if (r.sig.params[i].mode == ParamMode::Var)
                mask |= 1u << i;
        Value result = callRoutine(r, args);
        writeBack(e, args, mask);
        return result;
    }
    case Callee::Host: {
        const HostFunction &f = m_hosts[size_t(e.target)];
        for (size_t i = args.size(); i < f.sig.params.size(); ++i)
            args.push_back(*f.sig.params[i].defaultValue);
        Value result = f.handler(f.sig.name, args);
        return f.sig.result ? f.sig.result->convert(result) : Value();
    }
    case Callee::Builtin: {
        const Builtin &b = builtin(e.target);
        Value result = b.run(*this, args);
        writeBack(e, args, b.varArgs);
        return result;
    }
    case Callee::None: break;
    }
    fail(QStringLiteral("Невідомий ідентифікатор «%1»").arg(e.name), e.line, e.column);
}

Value Interpreter::evalIndex(const Expr &e)
{
    const Value base = eval(*e.args[0]);
    const qint64 i = eval(*e.args[1]).toInt();
    if (base.kind() == Value::Kind::Text) {
        if (i < 1 || i > base.text().size())
            fail(QStringLiteral("Індекс %1 поза межами тексту").arg(i), e.line, e.column);
        return Value(QString(base.text()[qsizetype(i - 1)]));
    }
    if (base.kind() != Value::Kind::Array)
        fail(QStringLiteral("Індексувати можна лише масив або текст"), e.line, e.column);
    const ArrayValue &a = *base.array();
    if (i < a.low || i - a.low >= qint64(a.items.size()))
        fail(QStringLiteral("Індекс %1 поза межами масиву").arg(i), e.line, e.column);
    return a.items[size_t(i - a.low)];
}

bool Interpreter::inSet(const Value &v, const Expr &set)
{
    for (size_t i = 0; i < set.args.size(); i += 2) {
        const Expr *high = set.args[i + 1].get();
        const bool hit =
            high ? compare(v, eval(*set.args[i])) >= 0 && compare(v, eval(*high)) <= 0 : equals(v, eval(*set.args[i]));
        if (hit)
            return true;
    }
    return false;
}

// A set literal used as a value is an open array: Format's arguments, StringReplace's flags.
Value Interpreter::evalSet(const Expr &e)
{
    Value set = Value::newArray();
    std::vector<Value> &items = set.array()->items;
    for (size_t i = 0; i < e.args.size(); i += 2) {
        const Value low = eval(*e.args[i]);
        if (!e.args[i + 1]) {
            items.push_back(low);
            continue;
        }
        const Value high = eval(*e.args[i + 1]);
        if (low.kind() != Value::Kind::Int || high.kind() != Value::Kind::Int || high.integer() - low.integer() > 65535)
            fail(QStringLiteral("Неправильний діапазон множини"), e.line, e.column);
        for (qint64 n = low.integer(); n <= high.integer(); ++n)
            items.emplace_back(n);
    }
    return set;
}

// Pascal's write formats: value:width pads on the left, real:width:decimals fixes the decimals.
Value Interpreter::evalFormat(const Expr &e)
{
    const Value v = eval(*e.args[0]);
    const qint64 width = eval(*e.args[1]).toInt();
    QString text;
    if (e.args.size() > 2) {
        const qint64 decimals = std::clamp<qint64>(eval(*e.args[2]).toInt(), 0, 30);
        text = QString::number(v.toReal(), 'f', int(decimals));
    } else {
        text =
            v.kind() == Value::Kind::Bool ? (v.flag() ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) : v.toText();
    }
    return Value(padded(text, width));
}

Value &Interpreter::lvalue(const Expr &e)
{
    if (e.kind == ExprKind::Var)
        return slot(e);
    // The index first: it may call code that resizes the array the element lives in.
    const qint64 i = eval(*e.args[1]).toInt();
    Value &base = lvalue(*e.args[0]);
    if (base.kind() != Value::Kind::Array)
        fail(QStringLiteral("Індексувати можна лише масив або текст"), e.line, e.column);
    ArrayValue &a = *base.array();
    if (i < a.low || i - a.low >= qint64(a.items.size()))
        fail(QStringLiteral("Індекс %1 поза межами масиву").arg(i), e.line, e.column);
    return a.items[size_t(i - a.low)];
}

void Interpreter::assign(const Expr &target, const Value &value)
{
    if (target.kind == ExprKind::Var) {
        Value &s = slot(target);
        if (!target.type || target.type->holds(value)) {
            s = value;
        } else {
            checkNull(target.type, value, target.spelling);
            s = target.type->convert(value);
        }
        return;
    }
    // An element of an array, or a character of a text variable.
    const qint64 i = eval(*target.args[1]).toInt();
    const Expr *array = &target;
    while (array->kind == ExprKind::Index)
        array = array->args[0].get();
    checkNull(target.type, value, array->spelling);
    const Value converted = target.type ? target.type->convert(value) : value;
    Value &base = lvalue(*target.args[0]);
    if (base.kind() == Value::Kind::Text) {
        QString text = base.text();
        if (i < 1 || i > text.size())
            fail(QStringLiteral("Індекс %1 поза межами тексту").arg(i), target.line, target.column);
        const QString c = converted.toText();
        if (c.size() != 1)
            fail(QStringLiteral("Символу можна присвоїти лише один символ"), target.line, target.column);
        text[qsizetype(i - 1)] = c[0];
        base = Value(text);
        return;
    }
    if (base.kind() != Value::Kind::Array)
        fail(QStringLiteral("Індексувати можна лише масив або текст"), target.line, target.column);
    ArrayValue &a = *base.array();
    if (i < a.low || i - a.low >= qint64(a.items.size()))
        fail(QStringLiteral("Індекс %1 поза межами масиву").arg(i), target.line, target.column);
    a.items[size_t(i - a.low)] = converted;
}

} // namespace platform::script
