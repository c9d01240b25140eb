/*
 * Keeps the types, constants, variables and functions a host offers, and turns script text into
 * something that runs: compile() passes it through parser, resolver and bytecode compiler to a new
 * interpreter. The values in m_globals start with the host variables, followed by the script's own
 * slots, and m_globalIndex maps upper-case names to them. run() and call() need a successful
 * compile() first; compileExpression() compiles an empty script when there is none.
 */
#include "platform/script/Script.h"

#include "platform/Errors.h"
#include "platform/script/Builtins.h"
#include "platform/script/Compiler.h"
#include "platform/script/Interpreter.h"
#include "platform/script/Module.h"
#include "platform/script/Parser.h"
#include "platform/script/Resolver.h"

namespace platform::script {

namespace {

struct TypeName
{
    const char *name;
    TypeKind kind;
};
// The types every script knows.
const TypeName kTypes[] = {
    {"BYTE", TypeKind::Integer},    {"WORD", TypeKind::Integer},     {"INTEGER", TypeKind::Integer},
    {"LONGINT", TypeKind::Integer}, {"CARDINAL", TypeKind::Integer}, {"INT64", TypeKind::Integer},
    {"BOOLEAN", TypeKind::Bool},    {"REAL", TypeKind::Real},        {"SINGLE", TypeKind::Real},
    {"DOUBLE", TypeKind::Real},     {"EXTENDED", TypeKind::Real},    {"CURRENCY", TypeKind::Real},
    {"TDATE", TypeKind::Date},      {"TTIME", TypeKind::Date},       {"TDATETIME", TypeKind::Date},
    {"CHAR", TypeKind::Char},       {"STRING", TypeKind::Text},      {"VARIANT", TypeKind::Variant},
};

struct Constant
{
    const char *name;
    Value value;
};

[[noreturn]] void noScript() { throw ScriptError(QStringLiteral("Сценарій ще не скомпільовано")); }

} // namespace

Expression::Expression(std::unique_ptr<Expr> expr, std::unique_ptr<Chunk> code)
    : m_expr(std::move(expr))
    , m_code(std::move(code))
{}
Expression::~Expression() = default;

Script::Script()
{
    for (const TypeName &t : kTypes)
        m_types.insert(QString::fromLatin1(t.name), simpleType(t.kind));
    const Constant constants[] = {
        {"TRUE", Value(true)},      {"FALSE", Value(false)},    {"NULL", Value()}, {"UNASSIGNED", Value::unassigned()},
        {"RFREPLACEALL", Value(1)}, {"RFIGNORECASE", Value(2)},
    };
    for (const Constant &c : constants)
        m_constants.insert(QString::fromLatin1(c.name), c.value);
    // Modules come last: their factories get this script and can declare functions whose headings
    // use the types inserted above.
    for (ModuleFactory factory : registeredModules())
        m_modules.push_back(factory(*this));
}

Script::~Script() = default;

// Covers the host's names, the types and the built-ins, not what the compiled script declares.
bool Script::isKnown(const QString &name) const
{
    const QString upper = name.toUpper();
    return m_types.contains(upper) || m_constants.contains(upper) || m_hostVariables.contains(upper)
        || m_functionIndex.contains(upper) || findBuiltin(upper) >= 0
        || upper == QLatin1String("ARRAY"); // a word of the language
}

void Script::declareType(const QString &name, TypeKind kind) { m_types.insert(name.toUpper(), simpleType(kind)); }

void Script::declareConstant(const QString &name, const Value &value) { m_constants.insert(name.toUpper(), value); }

void Script::declareVariable(const QString &name, const Value &initial)
{
    const QString upper = name.toUpper();
    // A variable declared again is only assigned, so the compiled script stays.
    if (m_hostVariables.contains(upper))
        return setVariable(name, initial);
    // A new host variable takes a slot before the script's own: the script compiles anew.
    m_interpreter.reset();
    m_code.reset();
    m_program.reset();
    m_resolver.reset();
    // Cut back to the host's values so that the new variable's index in m_globals equals its slot:
    // with 2 host variables and 3 script globals, 5 values shrink to 2 and the new one is slot 2.
    m_globals.resize(m_hostInitial.size());
    m_hostVariables.insert(upper, int(m_hostInitial.size()));
    m_hostVariableTypes.push_back(simpleType(TypeKind::Variant).get());
    m_hostInitial.push_back(initial);
    m_globals.push_back(initial);
    m_globalIndex = m_hostVariables;
}

void Script::addFunction(const QString &declaration, HostHandler handler, const QString &category)
{
    // The heading is parsed with the present m_types, so the types it uses must be declared before
    // this call. A bad heading or a duplicate name throws before either container changes.
    HostFunction f{parseSignature(declaration, m_types), declaration, category, std::move(handler)};
    if (m_functionIndex.contains(f.sig.name))
        throw ScriptError(QStringLiteral("Функцію «%1» уже оголошено").arg(f.sig.spelling));
    m_functionIndex.insert(f.sig.name, int(m_functions.size()));
    m_functions.push_back(std::move(f));
}

void Script::setOutput(std::function<void(const QString &)> output)
{
    // Kept as well as passed on, because each compile() makes a new interpreter that needs it
    // again.
    m_output = std::move(output);
    if (m_interpreter)
        m_interpreter->setOutput(m_output);
}

void Script::setStepLimit(qint64 steps)
{
    m_stepLimit = steps;
    if (m_interpreter)
        m_interpreter->setStepLimit(steps);
}

void Script::compile(const QString &text)
{
    // The old interpreter was built on the old program and code, so it goes before they are
    // replaced.
    m_interpreter.reset();
    m_code.reset();
    m_program = std::make_unique<Program>(parseProgram(text, m_types));
    const HostNames host{m_constants, m_hostVariables, m_hostVariableTypes, m_functions, m_functionIndex};
    m_resolver = std::make_unique<Resolver>(host);
    // A script that fails here is no script: nothing of it stays to be run.
    try {
        m_resolver->resolveProgram(*m_program);
        // Host variables keep their values; the script's own start afresh.
        m_globals.resize(m_hostInitial.size());
        // The size drops to the host's slots first so that no old script value survives: with 2
        // host slots, 3 old and 4 new globals it goes 5, 2, 6. globalCount() includes handler
        // variables, so it is read only after resolveProgram().
        m_globals.resize(size_t(m_resolver->globalCount()));
        m_globalIndex = m_hostVariables;
        // Must count in the resolver's order, constants before variables, or names would lead to
        // the wrong slots.
        int slot = int(m_hostInitial.size());
        for (const auto *list : {&m_program->constants, &m_program->globals})
            for (const Variable &v : *list)
                m_globalIndex.insert(v.name, slot++);
        m_code = std::make_unique<Bytecode>(compileProgram(*m_program, m_hostInitial.size()));
        m_interpreter = std::make_unique<Interpreter>(*m_program, *m_code, m_globals, m_functions);
        m_interpreter->setOutput(m_output);
        m_interpreter->setStepLimit(m_stepLimit);
        // Output and step limit are already set here, so they hold for the initialisers too.
        m_interpreter->initialiseGlobals();
    } catch (...) {
        m_interpreter.reset();
        m_code.reset();
        m_program.reset();
        m_resolver.reset();
        throw;
    }
}

void Script::run()
{
    if (!m_interpreter)
        noScript();
    m_interpreter->resetSteps();
    m_interpreter->runMain();
}

bool Script::hasRoutine(const QString &name) const
{
    if (!m_program)
        return false;
    const QString upper = name.toUpper();
    // Nested routines are left out, as call() can't reach them either.
    return std::any_of(m_program->routines.begin(), m_program->routines.end(),
                       [&](const auto &r) { return !r->parent && r->sig.name == upper; });
}

Value Script::call(const QString &name, std::vector<Value> args)
{
    if (!m_interpreter)
        noScript();
    const QString upper = name.toUpper();
    for (size_t index = 0; index < m_program->routines.size(); ++index) {
        const auto &r = m_program->routines[index];
        if (r->parent || r->sig.name != upper)
            continue;
        // Parameters that are not required may be missing: with 2 required of 3, 2 or 3 arguments
        // pass and 1 or 4 throw.
        if (args.size() < r->sig.required() || args.size() > r->sig.params.size())
            throw ScriptError(
                QStringLiteral("Неправильна кількість аргументів «%1»: %2").arg(r->sig.spelling).arg(args.size()),
                r->sig.line, r->sig.column);
        m_interpreter->resetSteps();
        return m_interpreter->callRoutine(int(index), args);
    }
    throw ScriptError(QStringLiteral("У сценарії немає підпрограми «%1»").arg(name));
}

std::unique_ptr<Expression> Script::compileExpression(const QString &text)
{
    if (!m_resolver)
        compile(QString());
    ExprPtr e = parseExpression(text, m_types);
    // Names become slots and indexes of the present program, so the expression belongs to it and
    // not to one compiled later.
    m_resolver->resolveExpression(*e);
    // Qualified, because the member function of the same name hides the free one.
    auto code = std::make_unique<Chunk>(platform::script::compileExpression(*m_program, *e));
    return std::unique_ptr<Expression>(new Expression(std::move(e), std::move(code)));
}

Value Script::evaluate(const Expression &expression)
{
    if (!m_interpreter)
        noScript();
    return m_interpreter->evaluate(*expression.m_code);
}

// Compiling the text first also provides an interpreter when no script was compiled yet.
Value Script::evaluate(const QString &text) { return evaluate(*compileExpression(text)); }

Value Script::variable(const QString &name) const
{
    const auto it = m_globalIndex.constFind(name.toUpper());
    // An unknown name gives the same empty value that the constant NULL stands for, where
    // setVariable() throws.
    return it == m_globalIndex.cend() ? Value() : m_globals[size_t(*it)];
}

void Script::setVariable(const QString &name, const Value &value)
{
    const auto it = m_globalIndex.constFind(name.toUpper());
    if (it == m_globalIndex.cend())
        throw ScriptError(QStringLiteral("Невідома змінна «%1»").arg(name));
    m_globals[size_t(*it)] = value;
}

} // namespace platform::script
