// The Calc interpreter: evaluates a compiled tree against the variable scopes of one document.
//
// Every value is a text. A literal gives its text, a field reference the field's value through the
// scopes, a call the result of its function's handler, found in the function table by the node's
// code. The frame of a call (CalcCall) evaluates arguments only when the handler asks for them, so
// an unused branch costs nothing and has no side effects.
//
// Evaluation runs for every document of a run, so the interpreter works in reused buffers: each
// argument is evaluated into a work buffer taken from a stack that grows to the deepest nesting seen
// and is then reused; a buffer keeps its capacity from one use to the next.
#include "statements/PNC.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "statements/CalcCall.h"
#include "statements/CalcFunctionTable.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

// Room a fresh work buffer starts with, in UTF-16 units: most Calc values are short field values.
constexpr int kWorkBufferUnits = 64;

// The work buffers of running calls. Calls nest strictly, so buffers are handed out and given back
// in stack order. The program evaluates in one thread.
class WorkBufferStack
{
  public:
    StringC& take()
    {
        if (top_ == buffers_.size())
            buffers_.push_back(std::make_unique<StringC>(kWorkBufferUnits, /*keep=*/true));
        StringC& buffer = *buffers_[top_++];
        buffer.assign(u"", 0);
        return buffer;
    }
    std::size_t mark() const { return top_; }
    void release(std::size_t mark) { top_ = mark; }

  private:
    // Pointers, so that a buffer stays where it is while the stack grows.
    std::vector<std::unique_ptr<StringC>> buffers_;
    std::size_t top_ = 0;
};

WorkBufferStack& workBuffers()
{
    static WorkBufferStack stack;
    return stack;
}

// Buffers taken for one evaluation step, given back when it ends, also when it ends by an exception.
class WorkBufferScope
{
  public:
    WorkBufferScope() : mark_(workBuffers().mark()) {}
    ~WorkBufferScope() { workBuffers().release(mark_); }
    WorkBufferScope(WorkBufferScope const&) = delete;
    WorkBufferScope& operator=(WorkBufferScope const&) = delete;
    StringC& take() { return workBuffers().take(); }

  private:
    std::size_t mark_;
};

bool isTrueWord(StringC const& value)
{
    static constexpr char16_t const* kTrueWords[] = {u"TRUE", u"YES", u"JA", u"X", u"1"};
    for (char16_t const* word : kTrueWords)
        if (value == word)
            return true;
    return false;
}

} // namespace

// --- the call frame -------------------------------------------------------------------------------

CalcCall::CalcCall(PNC const& node, JFStatementListReferenceList const& scopes, StringC& result,
                   int usableArguments)
    : node_(node), scopes_(scopes), result_(result), count_(usableArguments), stackMark_(workBuffers().mark())
{
}

CalcCall::~CalcCall()
{
    workBuffers().release(stackMark_);
}

StringC& CalcCall::arg(int i)
{
    StringC& buffer = workBuffers().take();
    if (i >= 0 && i < count_)
        node_.arguments[i].ProcessInto(scopes_, buffer);
    return buffer;
}

void CalcCall::argInto(int i, StringC& out)
{
    if (i >= 0 && i < count_)
        node_.arguments[i].ProcessInto(scopes_, out);
    else
        out.assign(u"", 0);
}

PNC const& CalcCall::argNode(int i) const
{
    return node_.arguments[i];
}

PNTypeE CalcCall::code() const
{
    return node_.kind;
}

StringC& CalcCall::scratch()
{
    return workBuffers().take();
}

// --- evaluation -----------------------------------------------------------------------------------

void PNC::ProcessInto(JFStatementListReferenceList const& scopes, StringC& out) const
{
    out.assign(u"", 0);
    switch (kind) {
    case PN_LITERAL:
        out = text;
        return;
    case PN_FIELD:
        out = scopes.FindField(text);
        return;
    default:
        break;
    }
    if (!isPNFunction(kind))
        return; // the assignment root and the empty node have no value of their own
    CalcFunctionRow const* row = CalcFunctionTable::find(kind);
    // The compiler only builds calls of functions that have a row; a tree without one was made by
    // hand and would otherwise give a silent empty text.
    if (row == nullptr)
        throw std::logic_error("Calc call of a function this program does not provide");
    int present = arguments.count();
    if (present < row->min_args) {
        out = row->short_result;
        return;
    }
    CalcCall call(*this, scopes, out, std::min(present, row->max_args));
    row->eval(call);
}

StringC PNC::ProcessIntern(JFStatementListReferenceList const& scopes) const
{
    StringC value;
    ProcessInto(scopes, value);
    return value;
}

bool PNC::evaluateExpression(JFStatementListReferenceList const& scopes, StringC& out) const
{
    if (arguments.count() != 1) {
        out.assign(u"", 0);
        return false;
    }
    arguments[0].ProcessInto(scopes, out);
    return true;
}

void PNC::Process(JFStatementListReferenceList const& scopes) const
{
    if (kind != PN_ASSIGNMENT || text.is_null())
        return;
    WorkBufferScope buffers;
    StringC& value = buffers.take();
    evaluateExpression(scopes, value);
    if (text != kRemoveTarget)
        scopes.SetField(text, value, /*atFront=*/false);
}

StringC PNC::ProcessDirect(JFStatementListReferenceList const& scopes) const
{
    StringC value;
    if (kind == PN_ASSIGNMENT && text.is_used())
        evaluateExpression(scopes, value);
    return value;
}

bool PNC::processAsBool(JFStatementListReferenceList const& scopes) const
{
    WorkBufferScope buffers;
    StringC& value = buffers.take();
    evaluateExpression(scopes, value);
    value.trim().to_upper();
    return isTrueWord(value);
}

// --- functions of the frame itself ----------------------------------------------------------------

namespace {

// The normalising date and time functions have keywords but compute nothing: their calls give the
// empty text without evaluating their arguments.
void evalNothing(CalcCall&) {}

constexpr CalcFunctionRow kFrameRows[] = {
    {.code = PN_DATENLZ, .min_args = 0, .max_args = 0, .eval = &evalNothing},
    {.code = PN_TIMENLZ, .min_args = 0, .max_args = 0, .eval = &evalNothing},
};

} // namespace

std::span<CalcFunctionRow const> calcFrameFunctionRows()
{
    return kFrameRows;
}
