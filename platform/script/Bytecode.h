#pragma once

// The register code the compiler makes of a resolved tree and the interpreter runs. A chunk is
// the code of one routine, of the main block, of the globals' initial values or of one
// expression. Registers are slots of the running frame, a window on the interpreter's one value
// stack: a routine's parameters, locals and Result first, then the temporaries. A call puts its
// arguments in the registers where the callee's frame starts.
//
// Every instruction keeps the place of the statement it belongs to: an error without a place
// of its own gets that one. Rare operands (an expression or statement of the tree, for its
// place, names and types) are pointers into the tree, which lives as long as the code.

#include "platform/script/Ast.h"

#include <cstdint>
#include <vector>

namespace platform::script {

// clang-format off
enum class Op : std::uint8_t {
    LoadK,      // R[a] := K[b]
    Move,       // R[a] := R[b]
    GetGlobal,  // R[a] := G[b]
    GetOuter,   // R[a] := slot b of the frame c levels out; expr: the variable
    Store,      // local slot a := R[b], converted to store's type unless it holds kind c already
    StoreGlobal,// G[a] := R[b], converted unless it holds kind c
    StoreOuter, // slot a of the frame c levels out := R[b], converted
    StoreIndex, // expr's element := R[a]; the indices are in R[b] … R[b + c - 1], outermost first
    Initial,    // R[a] := a fresh array of store's type
    Convert,    // R[a] := R[a] converted for the element expr stores to (null names its array)
    ToInt,      // R[a] := R[a] as an integer
    // Operators; they take two integers (+, - and * also two reals) on the spot and anything else
    // through binaryOp. R[a] := R[b] op R[c], or op K[c] for those ending in K.
    Add, Sub, Mul, Mod, Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual,
    AddK, SubK, MulK, ModK, LessK, LessEqualK, GreaterK, GreaterEqualK, EqualK, NotEqualK,
    Binary,     // R[a] := R[b] tok R[c]
    Unary,      // R[a] := tok R[b]
    Jump,       // pc := c
    JumpIfNot,  // unless R[a] reads as true, pc := c
    ShortCircuit, // when R[a] is a flag that decides tok (and/or), pc := c
    JumpIfNotText, // unless local/global variable expr holds a text, pc := c
    AppendText, // variable expr := expr + R[a], growing its text in place
    NewArray,   // R[a] := an empty array
    Append,     // R[a] gets the item R[b]
    AppendRange,// R[a] gets the integers R[b]..R[b+1]
    Index,      // R[a] := R[b][R[c]]
    Member,     // R[a] := the property expr names of the exception object R[b]
    Format,     // R[a] := R[b] padded to R[b+1] (with R[b+2] decimals when c is 1)
    Call,       // routine b with its frame at R[a]; its result to R[c]
    CallHost,   // host function b with the arguments R[a] …; its result to R[c]
    CallBuiltin,// built-in b with the arguments R[a] …; var arguments come back there; result to R[c]
    Fail,       // the error "unknown name" or "set expected" of expr
    Step,       // one more statement against the step budget
    ForPrepare, // bounds R[a], R[a+1] become the counter R[a] … R[a+2]; none to run: pc := c
    ForSet,     // R[a+3] := the counter R[a] for the store that follows; an integer goes straight
                // into the integer or variant variable expr, past that store
    ForNext,    // the counter R[a] at its end: on; else step, count, pc := c
    // The tests of "in" and of case labels.
    JumpIfEqual, // R[a] = R[b]: pc := c
    JumpIfBelow, // R[a] < R[b]: pc := c
    JumpIfUpTo,  // R[a] <= R[b]: pc := c
    Try,        // the try statement b of the chunk
    Leave,      // back to the try that runs this part, with flow c
    Return,     // the chunk ends
    Raise,      // raise R[a] as stmt says
    Reraise,    // raise the exception being handled
};
// clang-format on

// How a part of the code ended; Break, Continue and Exit leave a try part for the code after it.
enum class Flow : std::uint8_t { Normal, Break, Continue, Exit };

struct Instr
{
    Op op;
    Tok tok = Tok::End;
    int a = 0;
    int b = 0;
    int c = 0;
    int line = 0; // of the statement
    int column = 0;
    union
    {
        const void *none = nullptr;
        const Expr *expr;
        const Stmt *stmt;
        const struct StoreTo *store;
        const Routine *routine;
    };
};

// What a converting store needs: the declared type and the variable's name for messages.
struct StoreTo
{
    const Type *type; // null: any value as it is
    QString name;
};

// A try statement's parts: where each starts, and where the code goes on after each flow.
struct TryParts
{
    const Stmt *stmt;
    int body = 0;
    std::vector<int> handlers; // the handlers' statements, as in stmt
    int otherwise = -1;        // the "else" of except, or the finally part; -1 for none
    int next[4] = {};          // by Flow
};

struct Chunk
{
    std::vector<Instr> code;
    std::vector<Value> constants;
    std::vector<TryParts> tries;
    std::vector<std::unique_ptr<StoreTo>> stores;
    int frameSize = 0; // registers, the routine's own slots included
};

// The code of a whole script.
struct Bytecode
{
    Chunk globals; // the declared variables' initial values
    Chunk main;
    std::vector<Chunk> routines; // as Program::routines
};

} // namespace platform::script
