/*
 * Walks the tree of a parsed script and rewrites it in place: a name becomes a variable with scope
 * and slot, a literal or a call, and a call gets its kind of callee and an index. resolveProgram()
 * goes from globals to routine frames, then routine bodies, then the main block. statement() and
 * expression() recurse through the tree, while m_routine and m_current tell the lookups whose
 * frame they are in. A mistake throws at once and leaves the tree partly rewritten.
 */
#include "platform/script/Resolver.h"

#include "platform/Errors.h"
#include "platform/script/Builtins.h"
#include "platform/script/HostFunction.h"
#include "platform/script/RuntimeErrors.h"

namespace platform::script {

namespace {

[[noreturn]] void fail(const QString &message, int line, int column) { throw ScriptError(message, line, column); }

[[noreturn]] void unknown(const Expr &e)
{
    fail(QStringLiteral("Невідомий ідентифікатор «%1»").arg(e.name), e.line, e.column);
}

void checkCount(const Expr &e, size_t min, size_t max)
{
    if (e.args.size() < min || e.args.size() > max)
        fail(QStringLiteral("Неправильна кількість аргументів «%1»: %2").arg(e.name).arg(e.args.size()), e.line,
             e.column);
}

} // namespace

// Host variables count too, since m_globals starts as a copy of them. Built-ins are left out, so a
// script may give its own routine a built-in's name, and call() finds the routine first.
bool Resolver::isKnown(const QString &upper) const
{
    return m_globals.contains(upper) || m_routines.contains(upper) || m_host.constants.contains(upper)
        || m_host.functionIndex.contains(upper);
}

void Resolver::declareGlobal(const Variable &v, bool readOnly)
{
    if (isKnown(v.name))
        fail(QStringLiteral("Ідентифікатор «%1» уже оголошено").arg(v.spelling), v.line, v.column);
    // The next free slot follows the host's and the earlier globals: with 2 host variables and 1
    // constant declared, the next global gets slot 3.
    const int slot = int(m_globalTypes.size());
    m_globals.insert(v.name, slot);
    if (readOnly)
        m_readOnlyGlobals.insert(v.name, slot);
    m_globalTypes.push_back(v.type.get());
}

void Resolver::resolveProgram(Program &program)
{
    m_program = &program;
    m_globals = m_host.variables;
    m_globalTypes = m_host.variableTypes;
    // Initialisers may name only what was declared before them.
    for (Variable &c : program.constants) {
        expression(*c.init);
        declareGlobal(c, true);
    }
    for (Variable &v : program.globals) {
        if (v.init)
            expression(*v.init);
        declareGlobal(v, false);
    }
    // Routines are declared only after the global initialisers are resolved, so those can call
    // host functions and built-ins but no routine of the script.
    declareRoutines(program);
    for (size_t i = 0; i < program.routines.size(); ++i) {
        m_routine = program.routines[i].get();
        m_current = int(i);
        for (Variable &v : m_routine->locals)
            if (v.init)
                expression(*v.init);
        statements(m_routine->body);
    }
    m_routine = nullptr;
    m_current = -1;
    statements(program.main);
}

// Routines may call each other in any order; a nested one is known inside the routine it is
// declared in. Every routine's frame is laid out before any body is resolved, so that nested
// routines find their parents' variables.
void Resolver::declareRoutines(Program &program)
{
    m_scopes.assign(program.routines.size(), {});
    QHash<const Routine *, int> index;
    for (size_t i = 0; i < program.routines.size(); ++i)
        index.insert(program.routines[i].get(), int(i));
    for (size_t i = 0; i < program.routines.size(); ++i) {
        Routine &routine = *program.routines[i];
        const Signature &sig = routine.sig;
        // A nested routine clashes only with routines nested in the same parent, so it may hide a
        // global or host name; a top-level one must differ from every name isKnown() finds.
        const bool taken = routine.parent ? m_scopes[size_t(index.value(routine.parent))].routines.contains(sig.name)
                                          : isKnown(sig.name);
        if (taken)
            fail(QStringLiteral("Ідентифікатор «%1» уже оголошено").arg(sig.spelling), sig.line, sig.column);
        if (routine.parent) {
            m_scopes[i].parent = index.value(routine.parent);
            m_scopes[size_t(m_scopes[i].parent)].routines.insert(sig.name, int(i));
        } else {
            m_routines.insert(sig.name, int(i));
        }
        QHash<QString, Local> &locals = m_scopes[i].locals;
        // Slots run through parameters, then variables, then Result: two parameters, one variable
        // and a result take 0, 1, 2 and 3, and slotCount is 4. handlers() may raise slotCount
        // later.
        int slot = 0;
        for (const Param &p : sig.params)
            locals.insert(p.name, {slot++, p.type.get(), p.mode == ParamMode::Const});
        for (const Variable &v : routine.locals)
            locals.insert(v.name, {slot++, v.type.get(), false});
        if (sig.result) {
            routine.resultSlot = slot++;
            locals.insert(QStringLiteral("RESULT"), {routine.resultSlot, sig.result.get(), false});
        }
        routine.slotCount = slot;
    }
}

// Sets up to the number of frames stepped outwards: 0 for the routine's own variable, 2 for one of
// its parent's parent. When nothing is found, up holds no useful value. The pointer leads into
// m_scopes, whose hashes no longer change once declareRoutines() is done.
const Resolver::Local *Resolver::findLocal(const QString &name, int &up) const
{
    up = 0;
    for (int r = m_current; r >= 0; r = m_scopes[size_t(r)].parent, ++up)
        if (const auto it = m_scopes[size_t(r)].locals.constFind(name); it != m_scopes[size_t(r)].locals.cend())
            return &*it;
    return nullptr;
}

// A nearer routine hides one of the same name farther out, and top-level ones come last. The
// result indexes program.routines, or is -1.
int Resolver::findRoutine(const QString &name) const
{
    for (int r = m_current; r >= 0; r = m_scopes[size_t(r)].parent)
        if (const auto it = m_scopes[size_t(r)].routines.constFind(name); it != m_scopes[size_t(r)].routines.cend())
            return *it;
    return m_routines.value(name, -1);
}

// With no routine current, the expression sees the globals, top-level routines and host names of
// the program resolved before, but no locals.
void Resolver::resolveExpression(Expr &expr)
{
    m_routine = nullptr;
    m_current = -1;
    expression(expr);
}

void Resolver::statements(std::vector<StmtPtr> &list)
{
    for (StmtPtr &s : list)
        statement(*s);
}

void Resolver::statement(Stmt &s)
{
    switch (s.kind) {
    case StmtKind::Empty: return;
    case StmtKind::Assign:
        // Inside a function its own name on the left is the result.
        if (m_routine && m_routine->sig.result && s.target->kind == ExprKind::Name
            && s.target->name == m_routine->sig.name) {
            // Bound here rather than by expression(), where name() would turn the function's name
            // into a call to itself. Only the function being resolved gets this: the name of an
            // enclosing function, if no variable has it, becomes a call and assignable() refuses
            // it.
            s.target->kind = ExprKind::Var;
            s.target->scope = Scope::Local;
            s.target->slot = m_routine->resultSlot;
            s.target->type = m_routine->sig.result.get();
        } else {
            expression(*s.target);
            assignable(*s.target);
        }
        expression(*s.value);
        return;
    case StmtKind::Call:
        expression(*s.value);
        if (s.value->kind != ExprKind::Call)
            fail(QStringLiteral("Очікується виклик або присвоєння"), s.line, s.column);
        return;
    case StmtKind::For:
        expression(*s.target);
        assignable(*s.target, true);
        expression(*s.value);
        expression(*s.limit);
        // Only the body counts as inside the loop. Routine bodies are resolved one after another
        // from program.routines, so each starts with a count of 0.
        ++m_loops;
        statements(s.body);
        --m_loops;
        return;
    case StmtKind::While:
    case StmtKind::Repeat:
        expression(*s.value);
        ++m_loops;
        statements(s.body);
        --m_loops;
        return;
    case StmtKind::Break:
    case StmtKind::Continue:
        if (m_loops == 0)
            fail(QStringLiteral("«break» і «continue» можливі лише в циклі"), s.line, s.column);
        return;
    case StmtKind::Exit:
        if (s.value) {
            if (!m_routine || !m_routine->sig.result)
                fail(QStringLiteral("Значення в «exit» можливе лише у функції"), s.line, s.column);
            expression(*s.value);
        }
        return;
    case StmtKind::Case:
        expression(*s.value);
        for (CaseArm &arm : s.arms) {
            for (auto &[low, high] : arm.labels) {
                expression(*low);
                if (high)
                    expression(*high);
            }
            statement(*arm.body);
        }
        statements(s.elseBody);
        return;
    case StmtKind::Raise:
        if (!s.className.isEmpty()) {
            const QString known = exceptionClass(s.className);
            if (known.isEmpty())
                fail(QStringLiteral("Невідомий клас винятку «%1»").arg(s.className), s.line, s.column);
            s.className = known;
        }
        if (s.value)
            expression(*s.value);
        return;
    case StmtKind::TryExcept:
        statements(s.body);
        handlers(s);
        statements(s.elseBody);
        return;
    case StmtKind::If: expression(*s.value); [[fallthrough]];
    case StmtKind::Block:
    case StmtKind::TryFinally:
        statements(s.body);
        statements(s.elseBody);
        return;
    }
}

// A handler's variable lives in a slot of its own, in the routine's frame or among the globals,
// and is known by name only in the handler's statement.
void Resolver::handlers(Stmt &s)
{
    const Type *exception = simpleType(TypeKind::Exception).get();
    for (Handler &h : s.handlers) {
        if (h.variable.isEmpty()) {
            statement(*h.body);
            continue;
        }
        Local at{0, exception, true, m_routine ? Scope::Local : Scope::Global};
        if (m_routine) {
            // The frame grows past what declareRoutines() laid out: with slotCount 4 the first
            // handler variable gets slot 4 and slotCount becomes 5. Later handlers don't reuse the
            // slot.
            at.slot = m_routine->slotCount++;
        } else {
            // Outside a routine the slot comes after the declared globals, so globalCount() is
            // final only when resolveProgram() has returned.
            at.slot = int(m_globalTypes.size());
            m_globalTypes.push_back(exception);
        }
        h.scope = at.scope;
        h.slot = at.slot;
        m_handlerVariables.emplace_back(h.variable, at);
        statement(*h.body);
        m_handlerVariables.pop_back();
    }
}

void Resolver::bind(Expr &e, const Local &at)
{
    e.kind = ExprKind::Var;
    e.scope = at.scope;
    e.slot = at.slot;
    e.type = at.type;
}

// Needs an expression already resolved, since it goes by its kind. The target a[i][j] is judged by
// a, so elements of a const parameter are read-only too. For a loop variable nothing is unwrapped,
// and an indexed target fails.
void Resolver::assignable(Expr &e, bool forLoop)
{
    Expr *root = &e;
    while (!forLoop && root->kind == ExprKind::Index)
        root = root->args[0].get();
    if (root->kind != ExprKind::Var)
        fail(QStringLiteral("Присвоювати можна лише змінній"), e.line, e.column);
    int up = 0;
    const Local *local = root->scope == Scope::Local ? findLocal(root->name, up) : nullptr;
    const bool handlerVariable = root->type && root->type->kind == TypeKind::Exception;
    // The name is looked up among the constants only for a global, so a local that hides a
    // constant stays assignable.
    const bool readOnly = handlerVariable || (local && local->readOnly)
        || (root->scope == Scope::Global && m_readOnlyGlobals.contains(root->name));
    if (readOnly)
        fail(QStringLiteral("«%1» не можна змінювати").arg(root->name), e.line, e.column);
}

void Resolver::expression(Expr &e)
{
    switch (e.kind) {
    case ExprKind::Name: name(e); return;
    case ExprKind::Call: call(e); return;
    case ExprKind::Index: {
        expression(*e.args[0]);
        expression(*e.args[1]);
        const Type *base = e.args[0]->type;
        if (base && base->isArray())
            e.type = base->element.get();
        return;
    }
    case ExprKind::Member: {
        expression(*e.args[0]);
        const Type *object = e.args[0]->type;
        if (!object || object->kind != TypeKind::Exception)
            fail(QStringLiteral("Властивість «%1» можлива лише у змінної винятку").arg(e.spelling), e.line, e.column);
        if (e.name != QLatin1String("MESSAGE") && e.name != QLatin1String("CLASSNAME"))
            fail(QStringLiteral("У винятку немає властивості «%1»").arg(e.spelling), e.line, e.column);
        return;
    }
    default:
        for (ExprPtr &a : e.args)
            if (a)
                expression(*a);
        return;
    }
}

void Resolver::name(Expr &e)
{
    // Handler variables hide everything else, and the search runs from the innermost handler
    // outwards. They belong to the current frame or the globals, so up needs no value.
    for (auto v = m_handlerVariables.rbegin(); v != m_handlerVariables.rend(); ++v) {
        if (v->first == e.name) {
            bind(e, v->second);
            return;
        }
    }
    int up = 0;
    if (const Local *local = findLocal(e.name, up)) {
        bind(e, *local);
        e.up = up;
        return;
    }
    if (auto it = m_globals.constFind(e.name); it != m_globals.cend()) {
        e.kind = ExprKind::Var;
        e.scope = Scope::Global;
        e.slot = *it;
        e.type = m_globalTypes[size_t(*it)];
        return;
    }
    if (auto it = m_host.constants.constFind(e.name); it != m_host.constants.cend()) {
        e.kind = ExprKind::Literal;
        e.literal = *it;
        return;
    }
    // A routine named without parentheses is called without arguments.
    e.kind = ExprKind::Call;
    call(e);
}

void Resolver::call(Expr &e)
{
    for (ExprPtr &a : e.args)
        expression(*a);
    std::vector<ParamMode> modes;
    const Signature *sig = nullptr;
    // The script's routines win over host functions, and those over built-ins. Before any
    // resolveProgram() there is no program to search.
    if (const int r = m_program ? findRoutine(e.name) : -1; r >= 0) {
        e.callee = Callee::Routine;
        e.target = r;
        sig = &m_program->routines[size_t(r)]->sig;
    } else if (auto it = m_host.functionIndex.constFind(e.name); it != m_host.functionIndex.cend()) {
        e.callee = Callee::Host;
        e.target = *it;
        sig = &m_host.functions[size_t(*it)].sig;
    }
    if (sig) {
        for (const Param &p : sig->params)
            modes.push_back(p.mode);
        checkCount(e, sig->required(), modes.size());
    } else if (const int b = findBuiltin(e.name); b >= 0) {
        e.callee = Callee::Builtin;
        e.target = b;
        const Builtin &f = builtin(b);
        checkCount(e, size_t(f.minArgs), size_t(f.maxArgs));
        // Bit i of varArgs makes argument i a Var one: a mask of 5 would mark arguments 0 and 2.
        // From the 33rd on, arguments go by value.
        for (size_t i = 0; i < e.args.size(); ++i)
            modes.push_back(i < 32 && (f.varArgs >> i) & 1 ? ParamMode::Var : ParamMode::Value);
    } else {
        unknown(e);
    }
    // checkCount() has ensured a mode for each argument, so modes[i] stays in range. An argument
    // for a Var parameter must be a variable or an element that may be changed; a literal or
    // constant throws.
    for (size_t i = 0; i < e.args.size(); ++i)
        if (modes[i] == ParamMode::Var)
            assignable(*e.args[i]);
}

} // namespace platform::script
