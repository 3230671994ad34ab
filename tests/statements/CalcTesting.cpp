/*
 * Compiles Calc text into trees, processes them against two field lists and returns results as
 * UTF-16 text that compares directly with literals. An exit hook turns a run end into a C++
 * exception. Installing and restoring it must alternate, because the replaced function is kept in
 * one shared slot.
 */
#include "CalcTesting.h"

#include "core/EventLogC.h"
#include "statements/PNTypeE.h"

namespace calc_test {

namespace {

EventLogC::ProcessExitFunction previousExit = nullptr;

void throwingExit(int code)
{
    throw RunEndedSignal{code};
}

} // namespace

void installThrowingExit()
{
    // A second install without a restore between would put throwingExit itself into the slot and
    // lose the earlier function.
    previousExit = EventLogC::setProcessExitFunction(&throwingExit);
}

void restoreExit()
{
    EventLogC::setProcessExitFunction(previousExit);
}

std::string narrow(StringC const& s)
{
    std::string out;
    for (char16_t c : s.view())
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::u16string dump(PNC const& node)
{
    std::u16string out;
    switch (node.kind) {
    case PN_ASSIGNMENT:
        out = units(node.text) + u"=";
        for (int i = 0; i < node.arguments.count(); ++i)
            out += dump(node.arguments[i]);
        return out;
    case PN_LITERAL:
        return u"'" + units(node.text) + u"'";
    case PN_FIELD:
        return units(node.text);
    case PN_EMPTY:
        return u"#";
    default:
        out = units(node.text) + u"(";
        for (int i = 0; i < node.arguments.count(); ++i) {
            if (i > 0)
                out += u",";
            out += dump(node.arguments[i]);
        }
        return out + u")";
    }
}

CalcFixture::CalcFixture()
{
    SysLog.reset();
    // Both lists are passed by address; they are declared before scopes and so outlive it.
    scopes.AddAsRefernce(StringC(u"LOCAL"), &local, false);
    scopes.AddAsRefernce(StringC(u"GLOBAL"), &global, true);
}

CalcFixture::~CalcFixture()
{
    SysLog.reset();
}

void CalcFixture::setField(char16_t const* name, char16_t const* value)
{
    local.AddVarAsFIELD(StringC(name), StringC(value));
}

std::u16string CalcFixture::field(char16_t const* name) const
{
    return units(local.FindField(StringC(name)));
}

bool CalcFixture::hasField(char16_t const* name) const
{
    return local.FieldExists(StringC(name), false);
}

void CalcFixture::run(char16_t const* text)
{
    PNC root;
    PNError error = root.BuildPNStructur(StringC(text), StringC());
    // On failure this leaves run() before the tree is processed, but the calling test goes on.
    ASSERT_FALSE(error.failed()) << narrow(error.message);
    root.Process(scopes);
}

std::u16string CalcFixture::eval(char16_t const* expression)
{
    StringC text(u"X = ");
    text.append(expression);
    PNC root;
    PNError error = root.BuildPNStructur(text, StringC());
    EXPECT_FALSE(error.failed()) << narrow(error.message);
    // Returns the value without storing it in X, so TOKENIZER can use X as a target.
    return units(root.ProcessDirect(scopes));
}

} // namespace calc_test
