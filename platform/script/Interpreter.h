#pragma once

// Runs the register code of a compiled script (Bytecode.h). One interpreter serves one script
// environment: it holds the value stack whose windows are the routines' frames, the globals,
// the step and depth budgets and the exception being handled. Run-time errors are ScriptErrors
// with the position of the statement or call that failed.

#include "platform/script/Bytecode.h"
#include "platform/script/HostFunction.h"

#include <cstdint>
#include <functional>

namespace platform::script {

class Interpreter
{
public:
    Interpreter(const Program &program, const Bytecode &code, std::vector<Value> &globals,
                const std::vector<HostFunction> &hosts);

    void setOutput(std::function<void(const QString &)> output) { m_output = std::move(output); }
    void setStepLimit(qint64 steps) { m_stepLimit = steps; }
    // Restarts the step budget; every entry from the host starts a fresh one.
    void resetSteps() { m_steps = 0; }

    void initialiseGlobals();
    void runMain();
    // The routine of Program::routines at `index`; arguments are converted to the parameters' types.
    Value callRoutine(int index, const std::vector<Value> &args);
    // A chunk of compileExpression.
    Value evaluate(const Chunk &chunk);

    // For the built-ins.
    void write(const QString &text);
    const QString &exceptionMessage() const { return m_exception.message; }

private:
    // A running routine: where its frame starts and the frame of the routine it is nested in.
    struct Frame
    {
        size_t base;
        int outer;
        const Routine *routine;
    };

    // Runs from pc to the chunk's Return, or to a Leave of a try part.
    Flow execute(const Chunk &chunk, int pc);
    // A chunk of the host's entry (main, globals, an expression) with its frame on top of the stack.
    Value enter(const Chunk &chunk);
    // Routine `index` with its frame, arguments in place, at `base`; gives its result.
    Value invoke(int index, size_t base);
    Flow runTry(const Chunk &chunk, const TryParts &parts);
    void reserve(size_t size);
    void releaseStack();
    Value &variable(const Expr &var);
    Value &outer(const Expr &var);
    void storeIndex(const Instr &i, Value *registers);
    // Called in a catch block only.
    [[noreturn]] void rethrowAt(int line, int column);

    const Program &m_program;
    const Bytecode &m_code;
    std::vector<Value> &m_globals;
    const std::vector<HostFunction> &m_hosts;
    std::vector<Value> m_stack;
    size_t m_used = 0; // registers written since the host's entry
    std::vector<Frame> m_frames;
    size_t m_base = 0; // the running frame's first register
    size_t m_top = 0;  // past its last one
    int m_frame = -1;  // in m_frames; -1 outside every routine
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
