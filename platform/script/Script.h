#pragma once

// A script environment: what a host (the report engine, varnela-cli) uses to run report
// scripts in the Pascal dialect "PascalScript".
//
//   Script s;                              // creates one instance of every registered module
//   s.addFunction("Function F(x: Integer): String", handler, "Категорія");
//   s.compile(text);                       // ScriptError with line and column
//   s.run();                               // the main block "begin … end."
//   s.call("Band1OnBeforePrint", {...});   // a procedure or function of the script
//   s.evaluate("Total * 1.2");             // an expression over the script's globals
//   s.setVariable("Page", 3);              // variables the host declared before compiling
//
// Names are case-insensitive. Every entry from the host starts a fresh step budget, so an
// endless loop ends in a ScriptError instead of hanging the host.

#include "platform/script/HostFunction.h"
#include "platform/script/Type.h"
#include "platform/script/Value.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform::script {

class Interpreter;
class Module;
class Resolver;
struct Bytecode;
struct Chunk;
struct Program;

// A compiled expression, bound to the globals of the script it was compiled in.
class Expression
{
public:
    ~Expression();

private:
    friend class Script;
    Expression(std::unique_ptr<struct Expr> expr, std::unique_ptr<Chunk> code);
    std::unique_ptr<struct Expr> m_expr; // the code points into it
    std::unique_ptr<Chunk> m_code;
};

class Script
{
public:
    Script();
    ~Script();
    Script(const Script &) = delete;
    Script &operator=(const Script &) = delete;

    // Declarations, made before compile(). A name the script already knows is refused.
    bool isKnown(const QString &name) const;
    void declareType(const QString &name, TypeKind kind);
    void declareConstant(const QString &name, const Value &value);
    void declareVariable(const QString &name, const Value &initial);
    // The declaration text is a routine heading ("Function SumWrite( Summ: Extended;
    // ShowCent: Boolean): String //comment"); throws ScriptError when it does not parse.
    void addFunction(const QString &declaration, HostHandler handler, const QString &category);
    const std::vector<HostFunction> &functions() const { return m_functions; }

    // Where WriteLn and ShowMessage lines go; nowhere by default.
    void setOutput(std::function<void(const QString &)> output);
    void setStepLimit(qint64 steps);

    // Compiling replaces the previous script and resets its variables.
    void compile(const QString &text);
    void run();
    Value call(const QString &name, std::vector<Value> args = {});
    bool hasRoutine(const QString &name) const;

    std::unique_ptr<Expression> compileExpression(const QString &text);
    Value evaluate(const Expression &expression);
    Value evaluate(const QString &text);

    Value variable(const QString &name) const;
    void setVariable(const QString &name, const Value &value);

private:
    TypeNames m_types;
    QHash<QString, Value> m_constants;
    QHash<QString, int> m_hostVariables;
    std::vector<const Type *> m_hostVariableTypes;
    std::vector<Value> m_hostInitial;
    std::vector<HostFunction> m_functions;
    QHash<QString, int> m_functionIndex;

    std::unique_ptr<Program> m_program;
    std::unique_ptr<Resolver> m_resolver;
    std::unique_ptr<Bytecode> m_code; // points into m_program
    std::vector<Value> m_globals;
    QHash<QString, int> m_globalIndex;
    std::unique_ptr<Interpreter> m_interpreter;
    std::function<void(const QString &)> m_output;
    qint64 m_stepLimit = 50'000'000;

    std::vector<std::unique_ptr<Module>> m_modules;
};

} // namespace platform::script
