#pragma once

// Walks the resolved tree. One interpreter serves one script environment: it holds the
// global slots, the current routine's frame, the step and depth budgets and the exception
// being handled. Run-time errors are ScriptErrors with the position of the statement or
// call that failed.

#include "platform/script/Ast.h"
#include "platform/script/HostFunction.h"

#include <cstdint>
#include <functional>

namespace platform::script {

class Interpreter
{
public:
    Interpreter(const Program &program, std::vector<Value> &globals, const std::vector<HostFunction> &hosts);

    void setOutput(std::function<void(const QString &)> output) { m_output = std::move(output); }
    void setStepLimit(qint64 steps) { m_stepLimit = steps; }
    // Restarts the step budget; every entry from the host starts a fresh one.
    void resetSteps() { m_steps = 0; }

    void initialiseGlobals(size_t hostSlots);
    void runMain();
    // Arguments are converted to the parameters' types; var arguments come back changed.
    Value callRoutine(const Routine &routine, std::vector<Value> &args);
    Value evaluate(const Expr &expr);

    // For the built-ins.
    void write(const QString &text);
    const QString &exceptionMessage() const { return m_exception.message; }

private:
    enum class Flow { Normal, Break, Continue, Exit };

    Flow exec(const Stmt &s);
    Flow execList(const std::vector<StmtPtr> &list);
    Flow execFor(const Stmt &s);
    Flow execCase(const Stmt &s);
    Flow execTry(const Stmt &s);
    void step(const Stmt &s);

    Value eval(const Expr &e);
    Value evalCall(const Expr &e);
    Value evalIndex(const Expr &e);
    Value evalSet(const Expr &e);
    Value evalFormat(const Expr &e);
    Value evalMember(const Expr &e);
    bool inSet(const Value &v, const Expr &set);
    void evalArgs(const Expr &e, std::vector<Value> &args);
    void writeBack(const Expr &e, const std::vector<Value> &args, unsigned varMask);

    Value &slot(Scope scope, int index)
    {
        return scope == Scope::Global ? m_globals[size_t(index)] : (*m_locals)[size_t(index)];
    }
    Value &slot(const Expr &var) { return var.up == 0 ? slot(var.scope, var.slot) : outerSlot(var); }
    Value &outerSlot(const Expr &var);
    // Called in a catch block only.
    [[noreturn]] void rethrowAt(int line, int column);
    // A declared variable's value before the code runs: its "= value" converted to its type.
    Value initialValue(const Variable &v);
    Value &lvalue(const Expr &e);
    void assign(const Expr &target, const Value &value);

    const Program &m_program;
    std::vector<Value> &m_globals;
    const std::vector<HostFunction> &m_hosts;
    // A running routine's variables; `outer` is the frame of the routine it is nested in.
    struct Frame
    {
        std::vector<Value> values;
        Frame *outer;
        const Routine *routine;
    };
    Frame *m_frame = nullptr;
    std::vector<Value> *m_locals = nullptr; // m_frame's values
    const Routine *m_routine = nullptr;
    std::function<void(const QString &)> m_output;
    QString m_pendingLine;

    qint64 m_steps = 0;
    qint64 m_stepLimit = 50'000'000;
    int m_depth = 0;
    std::uintptr_t m_stackBase = 0; // the native stack at the host's entry
    // The exception being handled; a null message outside every handler.
    struct Exception
    {
        QString className;
        QString message;
    } m_exception;
};

} // namespace platform::script
