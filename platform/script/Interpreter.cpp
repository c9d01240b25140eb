/*
 * Runs the register code of a compiled script. enter() opens a window of registers on one shared
 * value stack for a chunk, and execute() walks its instructions; invoke() opens a further window
 * for a routine, laid over the arguments its caller has already placed. A try block runs as a
 * nested execute() on the same chunk and window, and the Flow it returns picks where the outer one
 * goes on. Scope guards put the window, frame and depth back on return and on error, so a handler
 * finds the registers of its own routine. Growing the stack may move it, so pointers into it have
 * to be fetched again after a call. initialiseGlobals() has to run before runMain(), since it sets
 * the script's declared globals.
 */
#include "platform/script/Interpreter.h"

#include "platform/script/Builtins.h"
#include "platform/script/Operators.h"
#include "platform/script/RuntimeErrors.h"

#include <QScopeGuard>

#include <cmath>
#include <cstdint>

namespace platform::script {

namespace {

// Routine calls that may be open at once. invoke() tests the count before raising it, so 1000
// nested calls pass and the 1001st fails.
constexpr int kMaxDepth = 1000;
// Native stack a script may use below the host's entry point; well under the usual 8 MB.
constexpr std::uintptr_t kStackBudget = 2 * 1024 * 1024;

using K = Value::Kind;

[[noreturn]] void fail(const QString &message, int line, int column) { throw ScriptError(message, line, column); }
[[noreturn]] void fail(const QString &message, const Expr &at) { fail(message, at.line, at.column); }

// Null stored in a number names the variable it was meant for.
void checkNull(const Type *type, const Value &value, const QString &name)
{
    // A null type stands for a variable without a declared type, which takes null like any other
    // value.
    if (value.isNull() && type && type->refusesNull())
        throw ConversionError(nullToNumber(name));
}

// A store to a variable of a declared type: as it is when the type holds the value already.
void put(Value &target, const Value &value, const Type *type, const QString &name)
{
    // Most of the work of a store is skipped here: convert() is reached only by a value the type
    // does not hold as it stands.
    if (!type || type->holds(value)) {
        target = value;
        return;
    }
    // This comes before convert() so that the error can name the variable; the type alone does not
    // know it.
    checkNull(type, value, name);
    target = type->convert(value);
}

// Thrown without a place. The catch in execute() passes it to rethrowAt(), which adds the line and
// column of the instruction that overflowed.
[[noreturn]] void overflow()
{
    throw RaisedError(QStringLiteral("EIntOverflow"), QStringLiteral("Переповнення цілого числа"));
}

// An integer or a real, not a date-time: their sums are reals.
bool isPlainNumber(const Value &v) { return unsigned(v.kind()) - unsigned(K::Int) < 2; }

// Pads on the left to the given width and never cuts: "3.14" at width 8 gets four spaces in front,
// at width 2 it stays as it is. The width comes from the script, so it is capped at 1 << 20
// characters to keep one write from asking for huge memory.
QString padded(const QString &text, qint64 width)
{
    return width > text.size()
        ? QString(qsizetype(std::min<qint64>(width, 1 << 20)) - text.size(), QLatin1Char(' ')) + text
        : text;
}

// The variable an element store starts from.
const Expr &rootOf(const Expr &target)
{
    // For a[1][2] the outer node is the index 2, its first argument is a[1], and the first
    // argument of that is the variable a, where the walk stops.
    const Expr *e = &target;
    while (e->kind == ExprKind::Index)
        e = e->args[0].get();
    return *e;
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
        // Only the outermost entry records a position. A built-in or a host function that enters
        // the interpreter again keeps the first one, so the stack budget covers the whole nest and
        // does not start afresh at each level.
        if (!m_outer) {
            volatile char here = 0;
            base = stackAt(here);
        }
    }
    ~Entry()
    {
        // Zero also tells evaluate() that no script is running, so it must come back when the
        // outermost entry ends, by an error too.
        if (!m_outer)
            m_base = 0;
    }
    // Refers to the interpreter's m_stackBase, a native address; it is not the interpreter's own
    // m_base, which is an index into the value stack.
    std::uintptr_t &m_base;
    // True when another entry was already active as this one was made; such an entry leaves the
    // recorded position alone.
    bool m_outer;
};

} // namespace

// The compiled code refers to globals, routines and hosts by position, and they are indexed
// without a check. Their order must be the one the code was compiled against, and the globals must
// already have their full count, as nothing here grows them.
Interpreter::Interpreter(const Program &program, const Bytecode &code, std::vector<Value> &globals,
                         const std::vector<HostFunction> &hosts)
    : m_program(program)
    , m_code(code)
    , m_globals(globals)
    , m_hosts(hosts)
{}

// Hands output on in whole lines and keeps the unfinished rest for the next call. With "a\nb\nc"
// the host gets "a\nb" in one piece, without the last line break, and "c" waits.
void Interpreter::write(const QString &text)
{
    m_pendingLine += text;
    const qsizetype newline = m_pendingLine.lastIndexOf(QLatin1Char('\n'));
    if (newline < 0)
        return;
    if (m_output)
        m_output(m_pendingLine.left(newline));
    // Finished lines are dropped even when no output is set, so the pending text does not pile up.
    m_pendingLine.remove(0, newline + 1);
}

// Makes registers 0 to size - 1 usable. This may move the stack and so breaks references and raw
// pointers into it, such as R in execute().
void Interpreter::reserve(size_t size)
{
    // At least doubling keeps deep recursion from copying the stack on each call.
    if (m_stack.size() < size)
        m_stack.resize(std::max(size, m_stack.size() * 2));
    // The high-water mark tells releaseStack() how far it has to look.
    m_used = std::max(m_used, size);
}

// What the script left on the stack goes with its run; the stack itself stays for the next.
void Interpreter::releaseStack()
{
    // A top other than 0 means a run further out still owns registers, so clearing waits until the
    // outermost one ends.
    if (m_top != 0)
        return;
    // Only texts and arrays are reset, as they hold memory. Other values stay behind, so a new
    // frame cannot count on its registers being empty.
    for (size_t k = 0; k < m_used; ++k)
        if (m_stack[k].kind() == K::Text || m_stack[k].kind() == K::Array)
            m_stack[k] = Value();
    m_used = 0;
}

// Runs a chunk that belongs to no routine, in a window above whatever is in use, and returns a
// copy of its register 0. It may be called while a script is running.
Value Interpreter::enter(const Chunk &chunk)
{
    Entry entry(m_stackBase);
    // The result is copied out before this guard runs. The top must be restored ahead of
    // releaseStack(), which decides by it whether the run was the outermost.
    const auto restore = qScopeGuard([this, base = m_base, top = m_top, frame = m_frame] {
        m_base = base;
        m_top = top;
        m_frame = frame;
        releaseStack();
    });
    m_base = m_top;
    m_top = m_base + size_t(chunk.frameSize);
    // No routine frame surrounds this chunk, so a variable of an enclosing routine cannot be
    // reached from it; outer() fails on -1.
    m_frame = -1;
    reserve(m_top);
    execute(chunk, 0);
    return chunk.frameSize > 0 ? m_stack[m_base] : Value();
}

void Interpreter::initialiseGlobals() { enter(m_code.globals); }

// The step count is not reset here, so steps spent by initialiseGlobals() count towards the same
// limit.
void Interpreter::runMain() { enter(m_code.main); }

Value Interpreter::evaluate(const Chunk &chunk)
{
    // Resetting the count during a run would let a script that evaluates expressions in a loop
    // escape the step limit.
    if (m_stackBase == 0) // from the host, not from a running script
        m_steps = 0;
    return enter(chunk);
}

// Calls a routine with arguments that do not lie on the stack yet: they are written just above the
// window in use, where invoke() expects them. Surplus arguments are ignored, and a parameter left
// out must have a default value, which is read without a check.
Value Interpreter::callRoutine(int index, const std::vector<Value> &args)
{
    Entry entry(m_stackBase);
    const auto release = qScopeGuard([this] { releaseStack(); });
    const std::vector<Param> &params = m_program.routines[size_t(index)]->sig.params;
    // m_frame is left as it is, so a nested routine called back from a built-in still finds the
    // frame of its parent.
    const size_t base = m_top;
    reserve(base + params.size());
    for (size_t i = 0; i < params.size(); ++i)
        m_stack[base + i] = i < args.size() ? args[i] : *params[i].defaultValue;
    return invoke(index, base);
}

// Runs a routine whose arguments already lie at base, base + 1 and so on; they become its first
// registers without being copied. Afterwards those registers hold the parameters' final values,
// and the result is returned as a copy.
Value Interpreter::invoke(int index, size_t base)
{
    const Routine &routine = *m_program.routines[size_t(index)];
    const Chunk &chunk = m_code.routines[size_t(index)];
    volatile char local = 0;
    const std::uintptr_t here = stackAt(local);
    // Two limits, as frames differ in size: the count stops plain recursion, the byte distance
    // stops calls that nest through try blocks or built-ins and use more native stack each. The
    // distance assumes a stack that grows downwards. Either way it is a LimitError, which a script
    // cannot catch.
    if (m_depth >= kMaxDepth || (m_stackBase > here && m_stackBase - here > kStackBudget))
        throw LimitError(QStringLiteral("Занадто глибока рекурсія"), routine.sig.line, routine.sig.column);

    // A nested routine reaches the latest frame of the routine it is declared in, which the
    // caller is or is inside of.
    int outerFrame = m_frame;
    // If A contains B and B contains C, a call from C to B walks from C's frame through B's to
    // A's, the parent of B. A routine without a parent matches no frame and ends at -1.
    while (outerFrame >= 0 && m_frames[size_t(outerFrame)].routine != routine.parent)
        outerFrame = m_frames[size_t(outerFrame)].outer;
    if (routine.parent && outerFrame < 0)
        throw ScriptError(
            QStringLiteral("Вкладену підпрограму «%1» можна викликати лише зсередини").arg(routine.sig.spelling),
            routine.sig.line, routine.sig.column);

    // This precedes the references into the stack taken below, which a later growth would leave
    // dangling.
    reserve(base + size_t(chunk.frameSize));
    const std::vector<Param> &params = routine.sig.params;
    // A var open array works on the caller's own items, whatever their bounds: the caller's array
    // is kept here while the routine works on its copy.
    std::vector<std::pair<size_t, Value>> callersArrays;
    for (size_t i = 0; i < params.size(); ++i) {
        Value &arg = m_stack[base + i];
        const Type &type = *params[i].type;
        if (type.holds(arg))
            continue;
        // Kept only when a conversion is about to replace the argument; an array the type already
        // holds is left in its register.
        if (params[i].mode == ParamMode::Var && type.kind == TypeKind::OpenArray && arg.kind() == K::Array)
            callersArrays.emplace_back(i, arg);
        checkNull(&type, arg, params[i].spelling);
        arg = type.convert(arg);
    }

    // Set up after the conversions, since an error thrown by one of them has changed no window,
    // frame or depth that would need undoing.
    const auto restore = qScopeGuard([this, base = m_base, top = m_top, frame = m_frame] {
        m_base = base;
        m_top = top;
        m_frame = frame;
        m_frames.pop_back();
        --m_depth;
    });
    m_frames.push_back(Frame{base, outerFrame, &routine});
    m_frame = int(m_frames.size()) - 1;
    m_base = base;
    m_top = base + size_t(chunk.frameSize);
    ++m_depth;
    execute(chunk, 0);

    // Items go back by position, as many as both arrays have, so the caller's array keeps its own
    // length and bounds: one indexed 5..7 is still indexed 5..7. The array then takes the
    // parameter's register again. An error in the routine skips this step.
    for (auto &[i, array] : callersArrays) {
        Value &changed = m_stack[base + i];
        if (changed.kind() == K::Array) {
            std::vector<Value> &items = array.array()->items;
            const std::vector<Value> &from = changed.array()->items;
            std::copy_n(from.begin(), std::min(items.size(), from.size()), items.begin());
            changed = std::move(array);
        }
    }
    return routine.resultSlot >= 0 ? m_stack[base + size_t(routine.resultSlot)] : Value();
}

// Finds a variable of an enclosing routine by following var.up links between frames: 1 is the
// routine around the current one, 2 the one around that. The reference lasts only until the stack
// grows.
Value &Interpreter::outer(const Expr &var)
{
    int f = m_frame;
    for (int i = 0; i < var.up && f >= 0; ++i)
        f = m_frames[size_t(f)].outer;
    if (f < 0)
        fail(QStringLiteral("Змінна «%1» недоступна тут").arg(var.spelling), var);
    return m_stack[m_frames[size_t(f)].base + size_t(var.slot)];
}

Value &Interpreter::variable(const Expr &var)
{
    if (var.scope == Scope::Global)
        return m_globals[size_t(var.slot)];
    return var.up == 0 ? m_stack[m_base + size_t(var.slot)] : outer(var);
}

// The error being handled, as the script's own error at that place: what the built-ins and
// the host throw becomes the exception class a handler can catch, and a script error without
// a place takes this one.
void Interpreter::rethrowAt(int line, int column)
{
    // Rethrowing is how the current error's type is found, so this may only be called from within
    // a catch block.
    try {
        throw;
    } catch (const ScriptError &e) {
        // The innermost execute() has set the place already. Each outer one passes the error on
        // untouched, so it keeps the line where it arose.
        if (e.line() > 0)
            throw;
        // The class has to survive: turned into a plain ScriptError, an exceeded limit could be
        // caught by the script's own try.
        if (dynamic_cast<const LimitError *>(&e))
            throw LimitError(e.message(), line, column);
        if (const auto *raised = dynamic_cast<const RaisedError *>(&e))
            throw RaisedError(raised->className(), e.message(), line, column);
        // Without a class name of its own the error counts as "Exception" in runTry().
        fail(e.message(), line, column);
    } catch (const ConversionError &e) {
        // This and the database error are matched ahead of platform::Error, which would otherwise
        // take them if they derive from it, and the script would lose the class name to catch them
        // by.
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

// The indices were read outermost first; the element is found from the variable inwards.
void Interpreter::storeIndex(const Instr &in, Value *R)
{
    // For a[1][2] := v the registers from in.b hold 2, then 1, and in.c is 2. The loop takes the 1
    // to reach a[1], and the last index, in R[in.b], picks the element to replace.
    const Expr &target = *in.expr;
    std::vector<const Expr *> levels; // target first, the variable last
    for (const Expr *e = &target; e->kind == ExprKind::Index; e = e->args[0].get())
        levels.push_back(e);
    Value *base = &variable(rootOf(target));
    for (int k = in.c - 1; k >= 1; --k) {
        const Expr &level = *levels[size_t(k)];
        // The index is read as an integer straight away, so it must have been converted before;
        // Op::Index, in contrast, converts its own.
        const qint64 i = R[in.b + k].integer();
        if (base->kind() != K::Array)
            fail(QStringLiteral("Індексувати можна лише масив або текст"), level);
        // With low 5 and three items the valid indices are 5 to 7, and 7 is item 7 - 5 = 2. The
        // test against low comes first, so the offset is not negative when it is compared with the
        // size.
        ArrayValue &a = *base->array();
        if (i < a.low || i - a.low >= qint64(a.items.size()))
            fail(QStringLiteral("Індекс %1 поза межами масиву").arg(i), level);
        base = &a.items[size_t(i - a.low)];
    }
    const qint64 i = R[in.b].integer();
    const Value &value = R[in.a];
    // Characters count from 1 and are replaced one for one, so the text never changes length: an
    // empty or longer value is refused, and so is a position just past the end.
    if (base->kind() == K::Text) {
        QString text = base->text();
        if (i < 1 || i > text.size())
            fail(QStringLiteral("Індекс %1 поза межами тексту").arg(i), target);
        const QString c = value.toText();
        if (c.size() != 1)
            fail(QStringLiteral("Символу можна присвоїти лише один символ"), target);
        text[qsizetype(i - 1)] = c[0];
        *base = Value(text);
        return;
    }
    if (base->kind() != K::Array)
        fail(QStringLiteral("Індексувати можна лише масив або текст"), target);
    ArrayValue &a = *base->array();
    if (i < a.low || i - a.low >= qint64(a.items.size()))
        fail(QStringLiteral("Індекс %1 поза межами масиву").arg(i), target);
    // Stored without a conversion or a null check; Op::Convert does both on the value's register.
    a.items[size_t(i - a.low)] = value;
}

// Runs the parts of a try statement as nested execute() calls. By the time a catch block runs,
// unwinding has brought back the window and frame of the routine that holds the try, so its
// handlers see the right variables.
Flow Interpreter::runTry(const Chunk &chunk, const TryParts &parts)
{
    const Stmt &s = *parts.stmt;
    if (s.kind == StmtKind::TryFinally) {
        Flow f;
        try {
            f = execute(chunk, parts.body);
        } catch (const LimitError &) {
            throw; // a runaway script does not get to run more code
        } catch (...) {
            // An error raised by the finally part itself replaces the one in flight; otherwise the
            // first goes on with its class and place intact.
            if (parts.otherwise >= 0)
                execute(chunk, parts.otherwise);
            throw;
        }
        // A jump out of the finally part wins over one out of the body. If the finally part ends
        // normally, the body's pending jump is carried out.
        const Flow after = parts.otherwise >= 0 ? execute(chunk, parts.otherwise) : Flow::Normal;
        return after != Flow::Normal ? after : f;
    }
    try {
        return execute(chunk, parts.body);
    } catch (const LimitError &) {
        throw;
    } catch (const ScriptError &e) {
        const auto *raised = dynamic_cast<const RaisedError *>(&e);
        // Handlers nest: once an inner one ends, a bare raise in the outer one must again mean the
        // outer exception.
        const auto restore = qScopeGuard([this, saved = m_exception] { m_exception = saved; });
        m_exception = {raised ? raised->className() : QStringLiteral("Exception"), e.message()};
        // With no "on" clauses the otherwise part is the whole except block. If that is missing
        // too, the error is swallowed.
        if (s.handlers.empty())
            return parts.otherwise >= 0 ? execute(chunk, parts.otherwise) : Flow::Normal;
        // The first clause that fits wins, so one for a base class hides later ones for its
        // descendants.
        for (size_t k = 0; k < s.handlers.size(); ++k) {
            const Handler &h = s.handlers[k];
            if (!inheritsFrom(m_exception.className, h.className))
                continue;
            if (h.slot >= 0) {
                // The exception object: its class name and message.
                Value object = Value::newArray();
                object.array()->items = {Value(m_exception.className), Value(m_exception.message)};
                (h.scope == Scope::Global ? m_globals[size_t(h.slot)] : m_stack[m_base + size_t(h.slot)]) =
                    std::move(object);
            }
            return execute(chunk, parts.handlers[k]);
        }
        // No clause fits and there is no else part: the original error goes on with its own place,
        // not that of the try.
        if (parts.otherwise < 0)
            throw;
        return execute(chunk, parts.otherwise);
    }
}

// Runs from pc until a Return or Leave. There is no check for the end of the code, so each path
// must reach one of the two. Starting at a given pc lets runTry() run one part of a chunk.
Flow Interpreter::execute(const Chunk &chunk, int pc)
{
    const Instr *const code = chunk.code.data();
    // Declared outside the try so that the catch below can still tell which instruction failed.
    const Instr *ip = code + pc;
    const Value *constants = chunk.constants.data();
    // Cached for speed. Each instruction that may run other script or host code has to set it
    // again, because the stack may have moved meanwhile.
    Value *R = m_stack.data() + m_base;
    Value *const G = m_globals.data(); // the host adds no globals while a script runs
    try {
        for (;;) {
            const Instr &i = *ip++;
            switch (i.op) {
            case Op::LoadK: R[i.a] = constants[i.b]; break;
            case Op::Move: R[i.a] = R[i.b]; break;
            case Op::GetGlobal: R[i.a] = G[i.b]; break;
            case Op::GetOuter: R[i.a] = outer(*i.expr); break;
            case Op::Store:
                // The compiler puts the kind that can be stored as it is into c, or -1 for one
                // that needs no test; only other values pay for the call to put().
                if (i.c == -1 || int(R[i.b].kind()) == i.c)
                    R[i.a] = R[i.b];
                else
                    put(R[i.a], R[i.b], i.store->type, i.store->name);
                break;
            case Op::StoreGlobal:
                if (i.c == -1 || int(R[i.b].kind()) == i.c)
                    G[i.a] = R[i.b];
                else
                    put(G[i.a], R[i.b], i.store->type, i.store->name);
                break;
            case Op::StoreOuter: put(outer(*i.expr), R[i.b], i.expr->type, i.expr->spelling); break;
            case Op::StoreIndex: storeIndex(i, R); break;
            case Op::Initial: R[i.a] = i.store->type->initial(); break;
            case Op::Convert: {
                const Expr &target = *i.expr;
                // An element has no name of its own, so the error names the variable the store
                // starts from.
                checkNull(target.type, R[i.a], rootOf(target).spelling);
                if (target.type)
                    R[i.a] = target.type->convert(R[i.a]);
                break;
            }
            case Op::ToInt: R[i.a] = Value(R[i.a].toInt()); break;

// Two integers are calculated exactly, and a result beyond 64 bits raises EIntOverflow instead of
// wrapping: 9223372036854775807 + 1 fails. If one is a real, both are taken as reals. Anything
// else goes to binaryOp(). Y is either the registers or the constants.
#define VARNELA_CHECKED(builtin, op, Y)                                                                                \
    {                                                                                                                  \
        const Value &x = R[i.b], &y = Y[i.c];                                                                          \
        qint64 r;                                                                                                      \
        if (x.kind() == K::Int && y.kind() == K::Int) {                                                                \
            if (builtin(x.integer(), y.integer(), &r))                                                                 \
                overflow();                                                                                            \
            R[i.a].setInt(r);                                                                                          \
        } else if (isPlainNumber(x) && isPlainNumber(y)) {                                                             \
            R[i.a].setReal(x.real() op y.real());                                                                      \
        } else {                                                                                                       \
            R[i.a] = binaryOp(i.tok, x, y);                                                                            \
        }                                                                                                              \
        break;                                                                                                         \
    }
// Integers are compared directly; reals, texts and mixed kinds go through binaryOp(). The result
// is worked out before the write, so the target may be one of the operand registers.
#define VARNELA_COMPARE(cmp, Y)                                                                                        \
    {                                                                                                                  \
        const Value &x = R[i.b], &y = Y[i.c];                                                                          \
        if (x.kind() == K::Int && y.kind() == K::Int)                                                                  \
            R[i.a].setBool(x.integer() cmp y.integer());                                                               \
        else                                                                                                           \
            R[i.a] = binaryOp(i.tok, x, y);                                                                            \
        break;                                                                                                         \
    }
// Only a positive divisor takes the short way. In C++ a remainder by 0 is undefined, as is that of
// the smallest integer by -1, so these are left to binaryOp(). The sign follows the left side: -7
// mod 3 gives -1.
#define VARNELA_MOD(Y)                                                                                                 \
    {                                                                                                                  \
        const Value &x = R[i.b], &y = Y[i.c];                                                                          \
        if (x.kind() == K::Int && y.kind() == K::Int && y.integer() > 0)                                               \
            R[i.a].setInt(x.integer() % y.integer());                                                                  \
        else                                                                                                           \
            R[i.a] = binaryOp(Tok::Mod, x, y);                                                                         \
        break;                                                                                                         \
    }
            case Op::Add: VARNELA_CHECKED(__builtin_add_overflow, +, R)
            case Op::Sub: VARNELA_CHECKED(__builtin_sub_overflow, -, R)
            case Op::Mul: VARNELA_CHECKED(__builtin_mul_overflow, *, R)
            case Op::Mod: VARNELA_MOD(R)
            case Op::Less: VARNELA_COMPARE(<, R)
            case Op::LessEqual: VARNELA_COMPARE(<=, R)
            case Op::Greater: VARNELA_COMPARE(>, R)
            case Op::GreaterEqual: VARNELA_COMPARE(>=, R)
            case Op::Equal: VARNELA_COMPARE(==, R)
            case Op::NotEqual: VARNELA_COMPARE(!=, R)
            case Op::AddK: VARNELA_CHECKED(__builtin_add_overflow, +, constants)
            case Op::SubK: VARNELA_CHECKED(__builtin_sub_overflow, -, constants)
            case Op::MulK: VARNELA_CHECKED(__builtin_mul_overflow, *, constants)
            case Op::ModK: VARNELA_MOD(constants)
            case Op::LessK: VARNELA_COMPARE(<, constants)
            case Op::LessEqualK: VARNELA_COMPARE(<=, constants)
            case Op::GreaterK: VARNELA_COMPARE(>, constants)
            case Op::GreaterEqualK: VARNELA_COMPARE(>=, constants)
            case Op::EqualK: VARNELA_COMPARE(==, constants)
            case Op::NotEqualK: VARNELA_COMPARE(!=, constants)
#undef VARNELA_CHECKED
#undef VARNELA_COMPARE
#undef VARNELA_MOD
            case Op::Binary: R[i.a] = binaryOp(i.tok, R[i.b], R[i.c]); break;
            case Op::Unary: R[i.a] = unaryOp(i.tok, R[i.b]); break;
            // Jump targets count from the start of the chunk, not from this instruction.
            case Op::Jump: ip = code + i.c; break;
            case Op::JumpIfNot: {
                const Value &v = R[i.a];
                if (!(v.kind() == K::Bool ? v.flag() : v.toBool()))
                    ip = code + i.c;
                break;
            }
            case Op::ShortCircuit: {
                const Value &v = R[i.a];
                // "or" is settled by a true left side and "and" by a false one, which then stays
                // in the register as the result. A left side that is not a boolean settles
                // nothing, and the code runs on to the next instruction.
                if (v.kind() == K::Bool && v.flag() == (i.tok == Tok::Or))
                    ip = code + i.c;
                break;
            }
            case Op::JumpIfNotText:
                if (variable(*i.expr).kind() != K::Text)
                    ip = code + i.c;
                break;
            case Op::AppendText: {
                const Expr &t = *i.expr;
                Value &target = variable(t);
                const Value &right = R[i.a];
                if (target.kind() == K::Text && right.kind() == K::Text) {
                    // For s := s + s both sides may be the same value, so the right one is copied
                    // before its own text starts to grow.
                    if (&right == &target)
                        target.appendText(QString(right.text()));
                    else
                        target.appendText(right.text());
                } else {
                    // Reached when either side is not a text; it behaves as a plain sum followed
                    // by a store, conversion included.
                    put(target, binaryOp(Tok::Plus, target, right), t.type, t.spelling);
                }
                break;
            }
            case Op::NewArray: R[i.a] = Value::newArray(); break;
            case Op::Append: R[i.a].array()->items.push_back(R[i.b]); break;
            case Op::AppendRange: {
                const Value &low = R[i.b], &high = R[i.b + 1];
                // The cap keeps one range at 65536 items at most. A range such as 5..3 is no error
                // and adds nothing.
                if (low.kind() != K::Int || high.kind() != K::Int || high.integer() - low.integer() > 65535)
                    fail(QStringLiteral("Неправильний діапазон множини"), *i.expr);
                std::vector<Value> &items = R[i.a].array()->items;
                for (qint64 n = low.integer(); n <= high.integer(); ++n)
                    items.emplace_back(n);
                break;
            }
            case Op::Index: {
                const Expr &e = *i.expr;
                // The conversion may fail, and does so before the kind of the indexed value is
                // looked at.
                const qint64 n = R[i.c].toInt();
                const Value &base = R[i.b];
                if (base.kind() == K::Text) {
                    if (n < 1 || n > base.text().size())
                        fail(QStringLiteral("Індекс %1 поза межами тексту").arg(n), e);
                    R[i.a] = Value(QString(base.text()[qsizetype(n - 1)]));
                    break;
                }
                if (base.kind() != K::Array)
                    fail(QStringLiteral("Індексувати можна лише масив або текст"), e);
                const ArrayValue &a = *base.array();
                if (n < a.low || n - a.low >= qint64(a.items.size()))
                    fail(QStringLiteral("Індекс %1 поза межами масиву").arg(n), e);
                R[i.a] = a.items[size_t(n - a.low)];
                break;
            }
            case Op::Member: {
                const Expr &e = *i.expr;
                const Value &object = R[i.b];
                // An exception object is an array of exactly two items, class name and message, as
                // runTry() builds it. Before a handler has filled the variable it has another
                // shape.
                if (object.kind() != K::Array || object.array()->items.size() != 2)
                    fail(QStringLiteral("Змінна винятку ще не має винятку"), e);
                R[i.a] = object.array()->items[e.name == QLatin1String("CLASSNAME") ? 0 : 1];
                break;
            }
            // Pascal's write formats: value:width pads on the left, real:width:decimals fixes the decimals.
            case Op::Format: {
                const Value &v = R[i.b];
                const qint64 width = R[i.b + 1].toInt();
                QString text;
                if (i.c) {
                    // Limits the digits after the point to 0 to 30, whatever the script asks for;
                    // 3.14159:8:2 gives "3.14" with four spaces in front.
                    const qint64 decimals = std::clamp<qint64>(R[i.b + 2].toInt(), 0, 30);
                    text = QString::number(v.toReal(), 'f', int(decimals));
                } else {
                    text = v.kind() == K::Bool ? (v.flag() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                                               : v.toText();
                }
                R[i.a] = Value(padded(text, width));
                break;
            }
            case Op::Call: {
                // The result is held apart first: R still points to the stack as it was before the
                // call, and writing through it could hit freed memory.
                Value result = invoke(i.b, m_base + size_t(i.a));
                R = m_stack.data() + m_base;
                R[i.c] = std::move(result);
                break;
            }
            case Op::CallHost: {
                const HostFunction &f = m_hosts[size_t(i.b)];
                // The handler gets copies, so what it does with them does not reach the script's
                // registers.
                std::vector<Value> args(R + i.a, R + i.a + i.expr->args.size());
                for (size_t k = args.size(); k < f.sig.params.size(); ++k)
                    args.push_back(*f.sig.params[k].defaultValue);
                Value result = f.handler(f.sig.name, args);
                R = m_stack.data() + m_base;
                // The script sees the declared type whatever the handler returned; a function
                // declared without a result gives an empty value.
                R[i.c] = f.sig.result ? f.sig.result->convert(result) : Value();
                break;
            }
            case Op::CallBuiltin: {
                const size_t n = i.expr->args.size();
                // Arguments are moved, not copied, and moved back after the call, which is how a
                // built-in changes its var arguments. The vector has to keep its size, or the way
                // back would touch other registers.
                std::vector<Value> args(std::make_move_iterator(R + i.a), std::make_move_iterator(R + i.a + n));
                Value result = builtin(i.b).run(*this, args);
                R = m_stack.data() + m_base;
                std::move(args.begin(), args.end(), R + i.a);
                // Written after the arguments are back, so that the result stays if it shares a
                // register with one of them.
                R[i.c] = std::move(result);
                break;
            }
            case Op::Fail:
                if (i.expr->kind == ExprKind::Binary)
                    fail(QStringLiteral("Після «in» очікується множина [ … ]"), *i.expr);
                fail(QStringLiteral("Невідомий ідентифікатор «%1»").arg(i.expr->name), *i.expr);
            case Op::Step:
                // One count serves the whole run, nested calls and evaluations included. Exactly
                // m_stepLimit steps are allowed, and the next one fails.
                if (++m_steps > m_stepLimit)
                    throw LimitError(
                        QStringLiteral("Сценарій виконується занадто довго (перевищено %1 кроків)").arg(m_stepLimit),
                        i.stmt->line, i.stmt->column);
                break;
            case Op::ForPrepare: {
                // A loop runs over integers or over characters.
                const Value &start = R[i.a], &limit = R[i.a + 1];
                const auto isChar = [](const Value &v) { return v.kind() == K::Text && v.text().size() == 1; };
                const bool chars = isChar(start) && isChar(limit);
                if (!chars && (start.kind() != K::Int || limit.kind() != K::Int))
                    fail(QStringLiteral("Межі циклу «for» мають бути цілими або символами"), i.stmt->line,
                         i.stmt->column);
                // Both bounds are read out before the registers they lie in are overwritten.
                // Characters become their codes, so 'a' to 'c' runs from 97 to 99.
                const qint64 from = chars ? start.text()[0].unicode() : start.integer();
                const qint64 to = chars ? limit.text()[0].unicode() : limit.integer();
                R[i.a] = Value(from);
                R[i.a + 1] = Value(to);
                // From here on R[a] is the counter, R[a + 1] the last value and R[a + 2] tells
                // whether ForSet has to turn the counter back into a character.
                R[i.a + 2] = Value(chars);
                // A loop from 5 to 3 does not run at all, nor does one from 3 downto 5. Equal
                // bounds run once.
                if (i.tok == Tok::Downto ? from < to : from > to)
                    ip = code + i.c;
                break;
            }
            case Op::ForSet: {
                const qint64 n = R[i.a].integer();
                if (R[i.a + 2].flag()) {
                    // The value goes to R[a + 3], from where the store that follows takes it to
                    // the loop variable.
                    R[i.a + 3] = Value(QString(QChar(char16_t(n))));
                } else if (i.expr) { // an integer into an integer or variant variable: the store is this
                    variable(*i.expr).setInt(n);
                    // The variable is already set, so the store instruction right after this one
                    // is skipped. The compiler must place exactly one there.
                    ++ip;
                } else {
                    R[i.a + 3].setInt(n);
                }
                break;
            }
            case Op::ForNext: {
                const qint64 n = R[i.a].integer();
                // The test for the last value comes before the step, so a loop up to the largest
                // integer ends without overflowing. The count lives in R[a], apart from the loop
                // variable, so it does not depend on what the body stores there.
                if (n == R[i.a + 1].integer())
                    break;
                // Each repeat counts as a step, so a loop with an empty body runs into the limit
                // too.
                if (++m_steps > m_stepLimit)
                    throw LimitError(
                        QStringLiteral("Сценарій виконується занадто довго (перевищено %1 кроків)").arg(m_stepLimit),
                        i.stmt->line, i.stmt->column);
                R[i.a].setInt(i.tok == Tok::Downto ? n - 1 : n + 1);
                ip = code + i.c;
                break;
            }
            case Op::JumpIfEqual:
                if (equals(R[i.a], R[i.b]))
                    ip = code + i.c;
                break;
            case Op::JumpIfBelow:
                if (compare(R[i.a], R[i.b]) < 0)
                    ip = code + i.c;
                break;
            case Op::JumpIfUpTo:
                if (compare(R[i.a], R[i.b]) <= 0)
                    ip = code + i.c;
                break;
            case Op::Try: {
                const TryParts &parts = chunk.tries[size_t(i.b)];
                const Flow flow = runTry(chunk, parts);
                R = m_stack.data() + m_base;
                // The table needs an entry for every Flow value. An error that the try does not
                // handle never gets here; it leaves through the catch below.
                ip = code + parts.next[int(flow)];
                break;
            }
            // Ends only this execute() call. Within a try part it tells runTry() how the part was
            // left, and the outer execute() then makes the jump.
            case Op::Leave: return Flow(i.c);
            case Op::Return: return Flow::Normal;
            case Op::Raise: {
                const Stmt &s = *i.stmt;
                const Value &raised = R[i.a];
                // raise E: the handler's exception object, raised again.
                if (s.value->type && s.value->type->kind == TypeKind::Exception && raised.kind() == K::Array)
                    throw RaisedError(raised.array()->items[0].text(), raised.array()->items[1].text(), s.line,
                                      s.column);
                // A raised value that is not an exception object becomes the message, under the
                // class named in the statement or "Exception" if none is.
                throw RaisedError(s.className.isEmpty() ? QStringLiteral("Exception") : s.className, raised.toText(),
                                  s.line, s.column);
            }
            case Op::Reraise:
                // A null message, unlike an empty one, means that no exception is being handled.
                if (m_exception.message.isNull())
                    fail(QStringLiteral("«raise» без винятку поза обробником"), i.stmt->line, i.stmt->column);
                // The exception keeps its class and message but takes the place of this raise.
                throw RaisedError(m_exception.className, m_exception.message, i.stmt->line, i.stmt->column);
            }
        }
    } catch (...) {
        // ip has already moved past the instruction that failed, so that one is at ip[-1].
        rethrowAt(ip[-1].line, ip[-1].column);
    }
}

} // namespace platform::script
