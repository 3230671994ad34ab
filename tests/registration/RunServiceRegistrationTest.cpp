// The services of a run come from registerRunServices and from nowhere else. This binary names
// nothing of the control files' folder: an object file there that installed its service on its own,
// at static initialisation, would not even be linked into it, so whatever a service needs here has
// to be registered.
#include "app/RunServiceRegistry.h"
#include "core/EventLogC.h"
#include "core/StringC.h"
#include "pdfout/PDFLabelFonts.h"
#include "statements/ICalcBlocks.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"
#include "statements/SubstituteTablesI.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Outcome
{
    std::string value;
    std::string logged;
};

// The value of a Calc expression and what the log wrote meanwhile.
Outcome evaluate(const char16_t* expression)
{
    JFStatementList local;
    JFStatementList global;
    JFStatementListReferenceList scopes;
    scopes.AddAsRefernce(StringC(u"LOCAL"), &local, false);
    scopes.AddAsRefernce(StringC(u"GLOBAL"), &global, true);
    SysLog.reset();
    SysLog.setOutputChannel(StringC(u"OUT"));
    Outcome outcome;
    PNC root;
    StringC text(u"X = ");
    text.append(expression);
    EXPECT_FALSE(root.BuildPNStructur(text, StringC()).failed());
    ::testing::internal::CaptureStdout();
    outcome.value = root.ProcessDirect(scopes).toStdUtf8String();
    outcome.logged = ::testing::internal::GetCapturedStdout();
    SysLog.reset();
    return outcome;
}

} // namespace

TEST(RunServiceRegistration, TheControlFileServicesExistOnceRegistered)
{
    const char* const notFound = "substitution table 'nosuch' not found";
    // Before: the lower folders have nothing to reach, whatever the linker kept.
    EXPECT_EQ(pGlSubstituteTables, nullptr);
    EXPECT_EQ(pGlCalcBlocks, nullptr);
    EXPECT_EQ(pGlPDFLabelFonts, nullptr);
    const Outcome unregistered = evaluate(u"SUBSTITUTE('nosuch','x')");
    EXPECT_EQ(unregistered.value, "");
    EXPECT_EQ(unregistered.logged.find(notFound), std::string::npos) << unregistered.logged;

    registerRunServices();

    EXPECT_NE(pGlSubstituteTables, nullptr);
    EXPECT_NE(pGlCalcBlocks, nullptr);
    EXPECT_NE(pGlPDFLabelFonts, nullptr);
    const Outcome registered = evaluate(u"SUBSTITUTE('nosuch','x')");
    EXPECT_EQ(registered.value, "");
    EXPECT_NE(registered.logged.find(notFound), std::string::npos) << registered.logged;
}
