#pragma once

// Binds the names of a parsed script: variables to slots, host constants to literals,
// calls to routines, host functions or built-ins. Checks what can be checked before running
// (unknown names, argument counts, assignments to what is not a variable, break outside a
// loop) and throws ScriptError at the first such mistake.

#include "platform/script/Ast.h"

#include <QHash>

namespace platform::script {

struct HostFunction;

// The names a script sees besides its own.
struct HostNames
{
    const QHash<QString, Value> &constants;
    const QHash<QString, int> &variables; // global slots the host owns
    const std::vector<const Type *> &variableTypes;
    const std::vector<HostFunction> &functions;
    const QHash<QString, int> &functionIndex;
};

class Resolver
{
public:
    explicit Resolver(const HostNames &host)
        : m_host(host)
    {}

    // Host variables take the first global slots; the script's constants and variables follow.
    void resolveProgram(Program &program);
    // An expression in the context of the last resolved program's globals.
    void resolveExpression(Expr &expr);

    int globalCount() const { return int(m_globalTypes.size()); }
    const std::vector<const Type *> &globalTypes() const { return m_globalTypes; }

private:
    struct Local
    {
        int slot;
        const Type *type;
        bool readOnly;
        Scope scope = Scope::Local;
    };

    void declareGlobal(const Variable &v, bool readOnly);
    void statements(std::vector<StmtPtr> &list);
    void statement(Stmt &s);
    void expression(Expr &e);
    void name(Expr &e);
    void call(Expr &e);
    void assignable(Expr &e, bool forLoop = false);
    void handlers(Stmt &s);
    void bind(Expr &e, const Local &at);
    void declareRoutines(Program &program);
    // Seen from the routine being resolved, outwards through the routines it is nested in.
    const Local *findLocal(const QString &name, int &up) const;
    int findRoutine(const QString &name) const;
    bool isKnown(const QString &upper) const;

    HostNames m_host; // references into the Script, which outlives its resolver
    Program *m_program = nullptr;
    QHash<QString, int> m_globals;
    QHash<QString, int> m_readOnlyGlobals;
    std::vector<const Type *> m_globalTypes;
    QHash<QString, int> m_routines; // the top-level ones
    // Per routine, by index: its parameters, variables and Result, and the routines nested in it.
    struct RoutineScope
    {
        QHash<QString, Local> locals;
        QHash<QString, int> routines;
        int parent = -1;
    };
    std::vector<RoutineScope> m_scopes;
    // While resolving a routine body.
    Routine *m_routine = nullptr;
    int m_current = -1;
    // The variables of the exception handlers being resolved, innermost last.
    std::vector<std::pair<QString, Local>> m_handlerVariables;
    int m_loops = 0;
};

} // namespace platform::script
