#pragma once

// The syntax tree the parser builds and the resolver annotates in place: names become
// variable slots, constants become literals, and calls learn their callee.

#include "platform/script/Token.h"
#include "platform/script/Type.h"
#include "platform/script/Value.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform::script {

struct Expr;
struct Stmt;
using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;

enum class ExprKind {
    Literal,
    Name,   // an identifier the resolver has not bound yet
    Var,    // a variable: scope and slot
    Index,  // args[0][args[1]]: an array element or a character of a text
    Call,   // callee and arguments in args
    Unary,  // op args[0]
    Binary, // args[0] op args[1]
    Set,    // [a, b..c]: args in pairs, the second null unless a range
    Format, // value:width[:decimals] in a WriteLn argument
    Member, // args[0].name: a property of an exception object
};

enum class Scope { Global, Local };
enum class Callee { None, Routine, Host, Builtin };

struct Expr
{
    ExprKind kind;
    int line = 0;
    int column = 0;
    int depth = 1; // of the subtree, capped by the parser
    Value literal;
    QString name;     // upper case
    QString spelling; // a name as written, for messages
    Tok op = Tok::End;
    std::vector<ExprPtr> args;
    bool parens = false; // a call written with "(...)"

    Scope scope = Scope::Global;
    int slot = -1;
    int up = 0; // a local of the routine this many levels out, for nested routines
    Callee callee = Callee::None;
    int target = -1;            // routine, host function or builtin index
    const Type *type = nullptr; // Var and Index: what an assignment converts to; null for any
};

// clang-format off
enum class StmtKind { Empty, Assign, Call, Block, If, Case, For, While, Repeat, Break, Continue, Exit, Raise, TryExcept, TryFinally };
// clang-format on

// "on [E:] EClass do statement" in an except part.
struct Handler
{
    QString className; // as spelled in the class table
    QString variable;  // upper case; empty when the handler names no variable
    Scope scope = Scope::Global;
    int slot = -1;
    StmtPtr body;
};

struct CaseArm
{
    std::vector<std::pair<ExprPtr, ExprPtr>> labels; // value, or range low..high
    StmtPtr body;
};

struct Stmt
{
    StmtKind kind;
    int line = 0;
    int column = 0;
    ExprPtr target;                // Assign, For: the variable
    ExprPtr value;                 // Assign, Call, If/While/Repeat/Case condition, For start, Raise, Exit
    ExprPtr limit;                 // For end
    bool down = false;             // For downto
    std::vector<StmtPtr> body;     // Block, Repeat, Try; If then; For/While: one
    std::vector<StmtPtr> elseBody; // If else, Case else, except or finally part
    std::vector<CaseArm> arms;
    std::vector<Handler> handlers; // TryExcept: elseBody is then the "else" part
    QString className;             // Raise: the class of Cls.Create(...), as written
};

enum class ParamMode { Value, Var, Const };

struct Variable
{
    QString name; // upper case
    QString spelling;
    TypeRef type;
    ExprPtr init; // globals: "= value"; constants: their value
    int line = 0; // of the name
    int column = 0;
};

struct Param
{
    QString name; // upper case
    TypeRef type;
    ParamMode mode = ParamMode::Value;
    QString spelling;
    std::optional<Value> defaultValue; // "= constant": the argument may be left out
};

// A routine's heading, as scripts declare it and as hosts declare their functions.
struct Signature
{
    QString name; // upper case
    QString spelling;
    std::vector<Param> params;
    TypeRef result; // null for a procedure
    int line = 0;
    int column = 0;

    // Arguments a call must give: those before the first parameter with a default value.
    size_t required() const
    {
        size_t n = 0;
        while (n < params.size() && !params[n].defaultValue)
            ++n;
        return n;
    }
};

struct Routine
{
    Signature sig;
    // A nested routine sees the variables of the routine it is declared in.
    const Routine *parent = nullptr;
    std::vector<std::unique_ptr<Routine>> nested; // until the parser lists them in Program
    std::vector<Variable> locals;
    std::vector<StmtPtr> body;
    // Frame layout: parameters, then locals, then Result.
    int resultSlot = -1;
    int slotCount = 0;
};

struct Program
{
    std::vector<Variable> constants;
    std::vector<Variable> globals;
    std::vector<std::unique_ptr<Routine>> routines;
    std::vector<StmtPtr> main;
    bool hasMain = false;
};

} // namespace platform::script
