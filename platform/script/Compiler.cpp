/*
 * Turns a resolved syntax tree into register code: a chunk for the initial values of constants and
 * globals, one for the main block, one per routine, or one for a lone expression. ChunkBuilder
 * walks the tree recursively, and the caller of each expression names the register that receives
 * its value. Temporaries lie above the frame's own slots and are given back when a Scope ends,
 * while frameSize keeps the highest count reached. Forward jumps are written without a target and
 * patched once the target is known. The place set by at() is stamped on each instruction added
 * afterwards, so it must be set first.
 */
#include "platform/script/Compiler.h"

#include "platform/script/Builtins.h"
#include "platform/script/HostFunction.h"

namespace platform::script {

namespace {

// Whether evaluating the expression may run code that changes variables.
bool mayCall(const Expr &e)
{
    if (e.kind == ExprKind::Call)
        return true;
    // A null argument is the missing upper end of a single item in a set.
    for (const ExprPtr &a : e.args)
        if (a && mayCall(*a))
            return true;
    return false;
}

// The result goes into a store's operand c and lets a value of the right kind skip conversion: an
// Integer variable takes an Int as it is, while a Real is converted. Variables without a type,
// Variant and Exception take any value unchanged.
int storedKind(const Type *type)
{
    if (!type)
        return -1;
    switch (type->kind) {
    case TypeKind::Variant:
    case TypeKind::Exception: return -1;
    case TypeKind::Integer: return int(Value::Kind::Int);
    case TypeKind::Real: return int(Value::Kind::Real);
    case TypeKind::Date: return int(Value::Kind::Date);
    case TypeKind::Bool: return int(Value::Kind::Bool);
    case TypeKind::Char:
    case TypeKind::Text: return int(Value::Kind::Text);
    case TypeKind::DynamicArray: return int(Value::Kind::Array);
    default: return -2; // converted on every store
    }
}

// Writes one chunk, which must outlive the builder. Registers below firstFree belong to the frame
// and are not handed out as temporaries. The routine is null outside a routine, so an Exit with a
// value may be compiled only for a routine that has a result.
class ChunkBuilder
{
public:
    ChunkBuilder(Chunk &chunk, const Program *program, const Routine *routine, int firstFree)
        : m_chunk(chunk)
        , m_program(program)
        , m_routine(routine)
        , m_free(firstFree)
    {
        m_chunk.frameSize = firstFree;
        // Most chunks are a report's short expressions: one allocation each for their code.
        m_chunk.code.reserve(8);
        m_chunk.constants.reserve(4);
    }

    void at(int line, int column) { m_place = {line, column}; }

    void statements(const std::vector<StmtPtr> &list)
    {
        for (const StmtPtr &s : list)
            statement(*s);
    }

    // Leaves the value in dst and frees its own temporaries. Some kinds write dst before they have
    // read all their operands (and, or, sets), so dst must not be a variable that the expression
    // itself may read.
    void expression(const Expr &e, int dst);

    // The kind a variable of the type holds without conversion is checked on the spot; -1: any.
    void store(int reg, const Type *type, const QString &name, Op op, int slot)
    {
        add(op, slot, reg, storedKind(type)).store = storeTo(type, name);
    }

    // A fresh array each time; every other type's first value is a constant.
    void initial(int reg, const Type *type)
    {
        if (type->isArray())
            add(Op::Initial, reg).store = storeTo(type, QString());
        else
            loadConstant(reg, type->initial());
    }

    void loadConstant(int reg, const Value &v) { add(Op::LoadK, reg, constant(v)); }

    // Registers come out in sequence. Calls, ranges, formats and element stores rely on this,
    // since their instructions name only the first register of a row.
    int temp()
    {
        const int r = m_free++;
        m_chunk.frameSize = std::max(m_chunk.frameSize, m_free);
        return r;
    }

    void finish() { add(Op::Return); }

private:
    // Holds the positions of break and continue jumps that still need a target, and the try depth
    // at which the loop began, from which leaveFor() tells whether a jump would cross a try.
    struct Loop
    {
        std::vector<int> breaks;
        std::vector<int> continues;
        int tryDepth;
    };
    // Temporaries taken inside a scope are free again after it.
    struct Scope
    {
        ChunkBuilder &b;
        int saved;
        explicit Scope(ChunkBuilder &builder)
            : b(builder)
            , saved(builder.m_free)
        {}
        ~Scope() { b.m_free = saved; }
    };

    // The reference holds only until the next add(), which may reallocate the code, so the caller
    // sets the extra fields at once.
    Instr &add(Op op, int a = 0, int b = 0, int c = 0)
    {
        m_chunk.code.push_back(Instr{op, Tok::End, a, b, c, m_place.first, m_place.second, {}});
        return m_chunk.code.back();
    }
    int here() const { return int(m_chunk.code.size()); }
    // Aims an earlier jump at the next instruction to be added; c is the target in every jump that
    // is patched here.
    void patch(int jump) { m_chunk.code[size_t(jump)].c = here(); }
    int constant(const Value &v)
    {
        m_chunk.constants.push_back(v);
        return int(m_chunk.constants.size()) - 1;
    }
    // Each StoreTo is allocated on its own, so the pointers kept in instructions stay valid when
    // the vector grows or the chunk is moved.
    const StoreTo *storeTo(const Type *type, const QString &name)
    {
        m_chunk.stores.push_back(std::make_unique<StoreTo>(StoreTo{type, name}));
        return m_chunk.stores.back().get();
    }

    // The register that holds the expression's value: a local variable's own, or `scratch`.
    int operand(const Expr &e, int scratch)
    {
        // The register returned here may be the variable itself, so callers may read it but not
        // write to it. The enum is written with its namespace because the nested struct Scope
        // hides it.
        if (e.kind == ExprKind::Var && e.scope == platform::script::Scope::Local && e.up == 0)
            return e.slot;
        expression(e, scratch);
        return scratch;
    }

    // A temporary with the expression's value, which later code cannot change.
    int copied(const Expr &e)
    {
        const int r = temp();
        expression(e, r);
        return r;
    }

    // A jump to add to `hits` when R[value] is `low` or in low..high; high is read only when the
    // value is not below low.
    void match(int value, const Expr &low, const Expr *high, std::vector<int> &hits)
    {
        // For the label 3..7, value 1 jumps past the range at JumpIfBelow and 7 is not evaluated;
        // value 5 goes on, 7 replaces 3 in the same temporary, and JumpIfUpTo hits. Value 9 falls
        // through to whatever is tested next.
        Scope scope(*this);
        const int t = temp();
        expression(low, t);
        if (!high) {
            hits.push_back(here());
            add(Op::JumpIfEqual, value, t);
            return;
        }
        const int below = here();
        add(Op::JumpIfBelow, value, t);
        expression(*high, t);
        hits.push_back(here());
        add(Op::JumpIfUpTo, value, t);
        patch(below);
    }

    void statement(const Stmt &s);
    void assign(const Expr &target, int reg);
    void assignVar(const Expr &target, int reg);
    void call(const Expr &e, int dst);
    void binary(const Expr &e, int dst);
    void forLoop(const Stmt &s);
    void caseOf(const Stmt &s);
    void tryStatement(const Stmt &s);
    void leaveFor(Flow flow);
    void loopBody(const std::vector<StmtPtr> &body, Loop &loop)
    {
        // Nested loops use the same stack, so the back is the innermost loop. Its jump lists are
        // handed to the caller, which alone knows where break and continue lead.
        m_loops.push_back(Loop{{}, {}, m_tryDepth});
        statements(body);
        loop = std::move(m_loops.back());
        m_loops.pop_back();
    }

    Chunk &m_chunk;
    const Program *m_program;
    const Routine *m_routine;
    int m_free;
    std::pair<int, int> m_place{0, 0};
    std::vector<Loop> m_loops;
    // How many try statements enclose the code being written, counting their handlers and finally
    // parts too.
    int m_tryDepth = 0;
};

void ChunkBuilder::expression(const Expr &e, int dst)
{
    Scope scope(*this);
    switch (e.kind) {
    case ExprKind::Literal: loadConstant(dst, e.literal); return;
    case ExprKind::Var:
        if (e.scope == platform::script::Scope::Global)
            add(Op::GetGlobal, dst, e.slot);
        else if (e.up == 0)
            add(Op::Move, dst, e.slot);
        else
            add(Op::GetOuter, dst, e.slot, e.up).expr = &e;
        return;
    case ExprKind::Binary: binary(e, dst); return;
    case ExprKind::Unary: {
        const int r = operand(*e.args[0], temp());
        add(Op::Unary, dst, r).tok = e.op;
        return;
    }
    case ExprKind::Call: call(e, dst); return;
    case ExprKind::Index: {
        // In a[f(x)] the call may change a, so the array is first copied to a temporary; with a
        // plain index a local array is read in its own slot.
        const int base = mayCall(*e.args[1]) ? copied(*e.args[0]) : operand(*e.args[0], temp());
        const int index = operand(*e.args[1], temp());
        add(Op::Index, dst, base, index).expr = &e;
        return;
    }
    case ExprKind::Set: {
        add(Op::NewArray, dst);
        // The set [1, 3..5] arrives as 1, null, 3, 5 and becomes one Append and one AppendRange.
        // The item scope frees its registers each round, and the upper end lands in t + 1, where
        // AppendRange looks for it.
        for (size_t i = 0; i < e.args.size(); i += 2) {
            Scope item(*this);
            const int t = temp();
            expression(*e.args[i], t);
            if (!e.args[i + 1]) {
                add(Op::Append, dst, t);
                continue;
            }
            expression(*e.args[i + 1], temp());
            add(Op::AppendRange, dst, t).expr = &e;
        }
        return;
    }
    case ExprKind::Format: {
        const int t = temp();
        expression(*e.args[0], t);
        // Width and decimals must follow the value directly: x:8:2 fills t, t + 1 and t + 2 and
        // sets c to 1, while x:8 leaves c at 0.
        for (size_t i = 1; i < e.args.size(); ++i) {
            const int r = temp();
            expression(*e.args[i], r);
            add(Op::ToInt, r);
        }
        add(Op::Format, dst, t, e.args.size() > 2 ? 1 : 0);
        return;
    }
    case ExprKind::Member: {
        const int r = operand(*e.args[0], temp());
        add(Op::Member, dst, r).expr = &e;
        return;
    }
    // A name still unbound does not stop compiling; it becomes an error when this instruction
    // runs.
    case ExprKind::Name: break;
    }
    add(Op::Fail).expr = &e;
}

void ChunkBuilder::binary(const Expr &e, int dst)
{
    if (e.op == Tok::In) {
        // Kept in a temporary of its own, because the items are evaluated between the tests and
        // may run code that changes a variable.
        const int left = temp();
        expression(*e.args[0], left);
        const Expr &set = *e.args[1];
        if (set.kind != ExprKind::Set) {
            add(Op::Fail).expr = &e;
            return;
        }
        std::vector<int> hits;
        for (size_t i = 0; i < set.args.size(); i += 2)
            match(left, *set.args[i], set.args[i + 1].get(), hits);
        // Reached when no test jumped: the result is false and the code skips the true. Each hit
        // lands on the load of true below, so no set is built at run time.
        loadConstant(dst, Value(false));
        const int done = here();
        add(Op::Jump);
        for (int hit : hits)
            patch(hit);
        loadConstant(dst, Value(true));
        patch(done);
        return;
    }
    if (e.op == Tok::And || e.op == Tok::Or) {
        // The left value sits in dst as the possible result. In False and f(x) ShortCircuit jumps
        // to the end with False in dst and f is not called; when the left side is an integer it is
        // no flag, so both sides are evaluated and combined by Binary.
        expression(*e.args[0], dst);
        const int decided = here();
        add(Op::ShortCircuit, dst).tok = e.op;
        const int right = operand(*e.args[1], temp());
        add(Op::Binary, dst, dst, right).tok = e.op;
        patch(decided);
        return;
    }
    // The left operand is read in its own variable only when the right one cannot change it.
    const int left = mayCall(*e.args[1]) ? copied(*e.args[0]) : operand(*e.args[0], temp());
    // The right operand may be read in place, since nothing runs between it and the operator.
    const int right = operand(*e.args[1], temp());
    Op op = Op::Binary;
    switch (e.op) {
    case Tok::Plus: op = Op::Add; break;
    case Tok::Minus: op = Op::Sub; break;
    case Tok::Star: op = Op::Mul; break;
    case Tok::Mod: op = Op::Mod; break;
    case Tok::Less: op = Op::Less; break;
    case Tok::LessEqual: op = Op::LessEqual; break;
    case Tok::Greater: op = Op::Greater; break;
    case Tok::GreaterEqual: op = Op::GreaterEqual; break;
    case Tok::Equal: op = Op::Equal; break;
    case Tok::NotEqual: op = Op::NotEqual; break;
    default: break;
    }
    // The operator is kept even on the instructions with their own opcode, because they pass
    // operands of other kinds to the general operation. Operators without such an opcode stay
    // Op::Binary.
    add(op, dst, left, right).tok = e.op;
}

void ChunkBuilder::call(const Expr &e, int dst)
{
    // The arguments take consecutive registers from here, which become the callee's parameter
    // slots. Each argument's own temporaries are freed before the next one, so argument i lies at
    // base + i.
    const int base = m_free;
    for (const ExprPtr &a : e.args)
        expression(*a, temp());
    const std::vector<Param> *params = nullptr;
    unsigned varArgs = 0;
    switch (e.callee) {
    case Callee::Routine: {
        const Routine &r = *m_program->routines[size_t(e.target)];
        params = &r.sig.params;
        // Fills the parameters left out: with three parameters and one argument given, base + 1
        // and base + 2 get the defaults. Each parameter left out must have one, as it is read
        // without a check.
        for (size_t i = e.args.size(); i < params->size(); ++i)
            loadConstant(temp(), *(*params)[i].defaultValue);
        add(Op::Call, base, e.target, dst).routine = &r;
        for (size_t i = 0; i < params->size() && i < 32; ++i)
            if ((*params)[i].mode == ParamMode::Var)
                varArgs |= 1u << i;
        break;
    }
    case Callee::Host: add(Op::CallHost, base, e.target, dst).expr = &e; break;
    case Callee::Builtin:
        add(Op::CallBuiltin, base, e.target, dst).expr = &e;
        varArgs = builtin(e.target).varArgs;
        break;
    // The arguments have already been evaluated when this fails at run time.
    case Callee::None: add(Op::Fail).expr = &e; return;
    }
    // Var arguments get back what the callee left in their registers.
    for (size_t i = 0; i < e.args.size() && i < 32; ++i)
        if ((varArgs >> i) & 1)
            assign(*e.args[i], base + int(i));
    // Freed only after the writing back, because storing into an array element takes temporaries,
    // which must lie above the arguments still to be written.
    m_free = base;
}

void ChunkBuilder::assignVar(const Expr &target, int reg)
{
    if (target.scope == platform::script::Scope::Global)
        store(reg, target.type, target.spelling, Op::StoreGlobal, target.slot);
    else if (target.up == 0)
        store(reg, target.type, target.spelling, Op::Store, target.slot);
    else
        add(Op::StoreOuter, target.slot, reg, target.up).expr = &target;
}

// An element's indices are read outermost first, the value converted after the first of them,
// and the element found only then: the indices may run code that resizes the arrays.
void ChunkBuilder::assign(const Expr &target, int reg)
{
    if (target.kind == ExprKind::Var)
        return assignVar(target, reg);
    Scope scope(*this);
    const int first = temp();
    // For a[i][j] the outer node holds j, so j goes to first and the loop below puts i into first
    // + 1, giving a count of 2. The loop ends at the variable that holds the array.
    expression(*target.args[1], first);
    add(Op::ToInt, first);
    // Converts in place, so reg must be a temporary of the caller and not a variable's slot.
    add(Op::Convert, reg).expr = &target;
    int count = 1;
    for (const Expr *level = target.args[0].get(); level->kind == ExprKind::Index; level = level->args[0].get()) {
        const int r = temp();
        expression(*level->args[1], r);
        add(Op::ToInt, r);
        ++count;
    }
    add(Op::StoreIndex, reg, first, count).expr = &target;
}

void ChunkBuilder::leaveFor(Flow flow)
{
    // A loop begun at depth 0 with a break inside a try at depth 1 needs Leave, so that the try
    // can finish first; a loop wholly inside the try has equal depths and jumps directly. Exit has
    // to leave whenever any try is open. Break and Continue require an open loop.
    if (flow == Flow::Exit ? m_tryDepth > 0 : m_loops.back().tryDepth < m_tryDepth) {
        add(Op::Leave, 0, 0, int(flow));
        return;
    }
    if (flow == Flow::Exit) {
        add(Op::Return);
        return;
    }
    (flow == Flow::Break ? m_loops.back().breaks : m_loops.back().continues).push_back(here());
    add(Op::Jump);
}

void ChunkBuilder::statement(const Stmt &s)
{
    Scope scope(*this);
    // Put back at the end, so that what the enclosing statement adds after this one carries its
    // own place again.
    const auto outer = m_place;
    at(s.line, s.column);
    add(Op::Step).stmt = &s;
    switch (s.kind) {
    case StmtKind::Empty: break;
    case StmtKind::Assign: {
        const Expr &t = *s.target;
        const Expr &v = *s.value;
        // s := s + x grows the text in place instead of copying it every time.
        if (t.kind == ExprKind::Var && v.kind == ExprKind::Binary && v.op == Tok::Plus
            && v.args[0]->kind == ExprKind::Var && v.args[0]->slot == t.slot && v.args[0]->scope == t.scope
            && v.args[0]->up == t.up) {
            // What the variable holds is known only at run time, so both ways are compiled: a text
            // is appended to, anything else takes the ordinary addition at slow. Slot, scope and
            // level are all compared because slot numbers repeat between frames.
            const int slow = here();
            add(Op::JumpIfNotText).expr = &t;
            const int right = operand(*v.args[1], temp());
            add(Op::AppendText, right).expr = &t;
            const int done = here();
            add(Op::Jump);
            patch(slow);
            const int r = temp();
            expression(v, r);
            assign(t, r);
            patch(done);
            break;
        }
        // The value is built apart from the target. In x := y and x, writing straight into x would
        // replace it with y before the right operand is read.
        const int r = temp();
        expression(v, r);
        assign(t, r);
        break;
    }
    case StmtKind::Call: expression(*s.value, temp()); break;
    case StmtKind::Block: statements(s.body); break;
    case StmtKind::If: {
        const int cond = operand(*s.value, temp());
        const int toElse = here();
        add(Op::JumpIfNot, cond);
        statements(s.body);
        if (s.elseBody.empty()) {
            patch(toElse);
            break;
        }
        const int toEnd = here();
        add(Op::Jump);
        patch(toElse);
        statements(s.elseBody);
        patch(toEnd);
        break;
    }
    case StmtKind::Case: caseOf(s); break;
    case StmtKind::For: forLoop(s); break;
    case StmtKind::While: {
        const int top = here();
        const int cond = operand(*s.value, temp());
        const int toEnd = here();
        add(Op::JumpIfNot, cond);
        // Counts every round against the step budget, so a loop with an empty body is counted too.
        add(Op::Step).stmt = &s;
        Loop loop;
        loopBody(s.body, loop);
        add(Op::Jump, 0, 0, top);
        patch(toEnd);
        for (int j : loop.breaks)
            patch(j);
        // Continue goes back to the condition, which lies behind; patch() can aim only at the
        // current end.
        for (int j : loop.continues)
            m_chunk.code[size_t(j)].c = top;
        break;
    }
    case StmtKind::Repeat: {
        const int top = here();
        add(Op::Step).stmt = &s;
        Loop loop;
        loopBody(s.body, loop);
        // Here continue leads forward to the condition, so the test is still made before another
        // round.
        for (int j : loop.continues)
            patch(j);
        at(s.line, s.column);
        const int cond = operand(*s.value, temp());
        add(Op::JumpIfNot, cond, 0, top);
        for (int j : loop.breaks)
            patch(j);
        break;
    }
    case StmtKind::Break: leaveFor(Flow::Break); break;
    case StmtKind::Continue: leaveFor(Flow::Continue); break;
    case StmtKind::Exit:
        if (s.value) {
            const int r = temp();
            expression(*s.value, r);
            // The value is converted to the result type and put in the Result slot before control
            // leaves, so any finally part runs after it is stored.
            store(r, m_routine->sig.result.get(), m_routine->sig.spelling, Op::Store, m_routine->resultSlot);
        }
        leaveFor(Flow::Exit);
        break;
    case StmtKind::Raise:
        if (!s.value) {
            add(Op::Reraise).stmt = &s;
            break;
        }
        {
            const int r = operand(*s.value, temp());
            add(Op::Raise, r).stmt = &s;
        }
        break;
    case StmtKind::TryExcept:
    case StmtKind::TryFinally: tryStatement(s); break;
    }
    m_place = outer;
}

void ChunkBuilder::forLoop(const Stmt &s)
{
    // The counter, its end, whether it counts characters, and the value for the loop variable.
    const int counter = temp();
    // All four registers are taken before the bounds are evaluated, because the loop instructions
    // find them by their distance from counter. These two are used only through it.
    temp();
    temp();
    const int value = temp();
    // Both bounds are evaluated once, before the first round, so later changes to the variables in
    // them do not affect the loop.
    expression(*s.value, counter);
    expression(*s.limit, counter + 1);
    const int toEnd = here();
    Instr &prepare = add(Op::ForPrepare, counter);
    prepare.stmt = &s;
    prepare.tok = s.down ? Tok::Downto : Tok::To;
    const int body = here();
    const int kind = storedKind(s.target->type);
    // Integer and untyped or Variant variables can take an integer counter directly, and ForSet
    // then steps past the store below. That store is a single instruction for a variable, and the
    // two must stay next to each other. Other types get null and go through the converting store.
    add(Op::ForSet, counter).expr = kind == -1 || kind == int(Value::Kind::Int) ? s.target.get() : nullptr;
    assign(*s.target, value);
    Loop loop;
    loopBody(s.body, loop);
    // Continue lands on ForNext, so the counter still advances.
    for (int j : loop.continues)
        patch(j);
    at(s.line, s.column);
    // Goes back to ForSet, not to the bounds. The counter is separate from the loop variable,
    // which is set again from it each round, so an assignment in the body does not change the
    // number of rounds.
    Instr &next = add(Op::ForNext, counter, 0, body);
    next.stmt = &s;
    next.tok = s.down ? Tok::Downto : Tok::To;
    patch(toEnd);
    for (int j : loop.breaks)
        patch(j);
}

void ChunkBuilder::caseOf(const Stmt &s)
{
    // Evaluated once into its own register, so code run by a label cannot change what the later
    // labels are compared with.
    const int selector = temp();
    expression(*s.value, selector);
    std::vector<std::vector<int>> hits(s.arms.size());
    for (size_t k = 0; k < s.arms.size(); ++k) {
        for (const auto &[low, high] : s.arms[k].labels)
            match(selector, *low, high.get(), hits[k]);
    }
    // All tests come before this point in source order, so the first matching label wins. When
    // none matches, the code falls into the else part and then jumps over the arms; for two arms
    // the layout is tests, else, arm 0, arm 1, each part after the tests ending in a jump to the
    // end.
    statements(s.elseBody);
    std::vector<int> toEnd{here()};
    add(Op::Jump);
    for (size_t k = 0; k < s.arms.size(); ++k) {
        for (int j : hits[k])
            patch(j);
        statement(*s.arms[k].body);
        toEnd.push_back(here());
        add(Op::Jump);
    }
    for (int j : toEnd)
        patch(j);
}

// A try statement's parts run as code of their own, each ending in Leave; the try instruction
// catches, picks the handler, runs the finally part and then goes on where the flow leads.
void ChunkBuilder::tryStatement(const Stmt &s)
{
    const int index = int(m_chunk.tries.size());
    // Later code reaches this entry by index, because a nested try adds to the same vector and may
    // move its entries.
    m_chunk.tries.push_back(TryParts{&s, 0, {}, -1, {}});
    add(Op::Try, 0, index);
    // Stays raised over the body, handlers and else or finally part, so a break or exit in any of
    // them that crosses this try becomes Leave.
    ++m_tryDepth;
    std::vector<int> handlers;
    m_chunk.tries[size_t(index)].body = here();
    statements(s.body);
    add(Op::Leave, 0, 0, int(Flow::Normal));
    for (const Handler &h : s.handlers) {
        handlers.push_back(here());
        statement(*h.body);
        add(Op::Leave, 0, 0, int(Flow::Normal));
    }
    int otherwise = -1;
    if (!s.elseBody.empty()) {
        otherwise = here();
        statements(s.elseBody);
        add(Op::Leave, 0, 0, int(Flow::Normal));
    }
    // Lowered before the exits are written, so leaveFor() now sees what surrounds this try. For a
    // break inside two nested tries in a loop, the inner exit is another Leave, and the outer exit
    // is a plain jump to the loop's end.
    --m_tryDepth;
    int next[4] = {};
    const int normal = here();
    add(Op::Jump);
    // Outside a loop the entries for break and continue stay 0, as no such flow can start there.
    if (!m_loops.empty()) {
        next[int(Flow::Break)] = here();
        leaveFor(Flow::Break);
        next[int(Flow::Continue)] = here();
        leaveFor(Flow::Continue);
    }
    next[int(Flow::Exit)] = here();
    leaveFor(Flow::Exit);
    patch(normal);
    next[int(Flow::Normal)] = here();
    TryParts &parts = m_chunk.tries[size_t(index)];
    parts.handlers = std::move(handlers);
    parts.otherwise = otherwise;
    std::copy(std::begin(next), std::end(next), parts.next);
}

Chunk routineChunk(const Program &program, const Routine &r)
{
    Chunk chunk;
    ChunkBuilder b(chunk, &program, &r, r.slotCount);
    b.at(r.sig.line, r.sig.column);
    // The caller has already filled the parameters, so locals start after them. With two
    // parameters and three locals in a function, the locals take slots 2 to 4, Result takes 5 and
    // handler variables start at 6; a procedure has no Result slot and its handler variables start
    // at 5.
    int slot = int(r.sig.params.size());
    for (const Variable &v : r.locals) {
        if (v.init) {
            // What the initial value's expression throws takes the place of the call; what its
            // conversion throws, the place of the value.
            b.at(0, 0);
            const int t = b.temp();
            b.expression(*v.init, t);
            b.at(v.init->line, v.init->column);
            b.store(t, v.type.get(), QString(), Op::Store, slot);
        } else {
            b.initial(slot, v.type.get());
        }
        ++slot;
    }
    if (r.resultSlot >= 0)
        b.initial(r.resultSlot, r.sig.result.get());
    // Handler variables, which start empty.
    for (int s = std::max(slot, r.resultSlot + 1); s < r.slotCount; ++s)
        b.loadConstant(s, Value());
    b.statements(r.body);
    b.finish();
    return chunk;
}

} // namespace

Bytecode compileProgram(const Program &program, size_t hostSlots)
{
    Bytecode code;
    {
        ChunkBuilder b(code.globals, &program, nullptr, 0);
        // The host's variables hold the first global slots, then come constants, then globals:
        // with 3 host slots, 2 constants and 1 global, the script's values go to 3, 4 and 5. This
        // order must agree with the slots given to the names in the tree.
        int slot = int(hostSlots);
        for (const auto *list : {&program.constants, &program.globals}) {
            for (const Variable &v : *list) {
                const int t = b.temp();
                if (v.init) {
                    b.at(v.init->line, v.init->column);
                    b.expression(*v.init, t);
                } else {
                    b.initial(t, v.type.get());
                }
                b.store(t, v.type.get(), QString(), Op::StoreGlobal, slot++);
            }
        }
        b.finish();
    }
    {
        ChunkBuilder b(code.main, &program, nullptr, 0);
        b.statements(program.main);
        b.finish();
    }
    // Kept in the program's order, because a call refers to its routine by index.
    for (const auto &r : program.routines)
        code.routines.push_back(routineChunk(program, *r));
    return code;
}

Chunk compileExpression(const Program &program, const Expr &expr)
{
    Chunk chunk;
    // Register 0 is set aside for the result, so temporaries start at 1 and whoever runs the chunk
    // finds the value in register 0.
    ChunkBuilder b(chunk, &program, nullptr, 1);
    b.at(expr.line, expr.column);
    b.expression(expr, 0);
    b.finish();
    return chunk;
}

} // namespace platform::script
