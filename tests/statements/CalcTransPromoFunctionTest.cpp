// The Calc function GETTPRESOURCE (alias GETTRANSPROMORESOURCE): the value of a TransPromo
// resource variable of the document's design, wrapped as rich text unless asked otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "CalcTesting.h"
#include "config/OutputInterfaceC.h"
#include "core/EventLogC.h"
#include "core/ScratchDirectory.h"
#include "statements/CalcFunctionTable.h"
#include "statements/ScopeDocument.h"
#include "transpromo/TP_LayoutAreaRefListC.h"
#include "transpromo/TP_ResourceFileListC.h"
#include "transpromo/TP_ResourceRuleVarC.h"
#include "transpromo/TP_TranspromoResult.h"

namespace {

// A document whose work item names a design for its TransPromo resources, or none.
class TransPromoDocument : public ScopeDocument
{
  public:
    // Depends on design alone, so flushing that field turns the document into one without a
    // design.
    bool HasTransPromoDesign() const override { return design.is_used(); }
    StringC TransPromoDesign() const override { return design; }

    StringC design;
};

class CalcTransPromoFunctionTest : public ::testing::Test
{
  protected:
    CalcTransPromoFunctionTest() : scopes(&document)
    {
        SysLog.reset();
        // Messages go to a file in the scratch directory, where logged() reads them back.
        SysLog.setOutputChannel(StringC::fromUtf8String(dir.path("run.log")));
        scopes.AddAsRefernce(StringC(u"LOCAL"), &document, false);
        scopes.AddAsRefernce(StringC(u"$global"), &document, true);
        // The search paths are shared by the whole process. They are saved and emptied so that
        // resources are looked up in the scratch directory alone.
        savedPaths_ = GlOutputInterface.searchPaths;
        GlOutputInterface.searchPaths.Flush();
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(dir.path()));
        registerCalcTransPromoFunctions();
        dir.write(
            "letter.xresource",
            "<resourceSet><resource><id>promo1</id><content><value>Save now</value></content></resource>"
            "<resource><id>hello</id><content><value>Hello ${DS.NAME}</value></content></resource>"
            "<resource><id>loop</id><content><value>${LOOP}</value></content></resource>"
            "</resourceSet>");
        // The design is letter.xdp but the file written is letter.xresource: the lookup takes the
        // base name and changes the extension.
        document.design = StringC(u"letter.xdp");
    }
    ~CalcTransPromoFunctionTest() override
    {
        // These tables outlive the test, so they are reset here; otherwise the next test could
        // meet resources loaded from this directory. Members, dir among them, are destroyed after
        // this body.
        GlTP_ResourceFileList.reset();
        GlTP_LayoutAreaRefList.reset();
        GlResourceRuleVars.reset();
        CalcFunctionTable::reset();
        GlOutputInterface.searchPaths = savedPaths_;
        SysLog.reset();
    }

    std::string eval(const char16_t* expression)
    {
        PNC compiled;
        const PNError error = compiled.BuildPNStructur(StringC(u"X = ") + StringC(expression), StringC(u"1"));
        EXPECT_FALSE(error.failed()) << calc_test::narrow(error.message);
        return compiled.ProcessDirect(scopes).toStdUtf8String();
    }
    std::string logged() const { return ScratchDirectory::read(dir.path("run.log")); }

    ScratchDirectory dir;
    TransPromoDocument document;
    JFStatementListReferenceList scopes;

  private:
    ListT<StringC> savedPaths_;
};

const std::string kWrapped =
    "<TextFlow whiteSpaceCollapse=\"preserve\"><p><span>Save now</span></p></TextFlow>";

TEST_F(CalcTransPromoFunctionTest, TheSecondArgumentDecidesTheWrapping)
{
    struct Case
    {
        const char16_t* expression;
        std::string expected;
    };
    // A missing, empty or unknown second argument wraps the value; 'no' and '0' return it plain.
    // Names match regardless of case and outer blanks, as the id in the file is promo1. An unknown
    // name gives empty text without wrapping.
    const Case cases[] = {
        {u"GETTPRESOURCE('PROMO1')", kWrapped},
        {u"GETTPRESOURCE('PROMO1', '')", kWrapped},
        {u"GETTPRESOURCE(' promo1 ', ' ja ')", kWrapped},
        {u"GETTRANSPROMORESOURCE('PROMO1', 'x')", kWrapped},
        {u"GETTPRESOURCE('PROMO1', 'no')", "Save now"},
        {u"GETTPRESOURCE('PROMO1', '0')", "Save now"},
        {u"GETTPRESOURCE('UNKNOWN')", ""},
        {u"GETTPRESOURCE()", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringC(c.expression).toStdUtf8String());
        EXPECT_EQ(eval(c.expression), c.expected);
    }
}

TEST_F(CalcTransPromoFunctionTest, DocumentFieldsAreLiteralText)
{
    // The value names PROMO1, a resource that exists, yet it must come out unexpanded: text taken
    // from a field is not searched for variables again. The ampersand is still escaped, even in
    // the unwrapped form.
    document.AddVarAsFIELD(StringC(u"NAME"), StringC(u"${)(} & ${PROMO1}"));
    EXPECT_EQ(eval(u"GETTPRESOURCE('HELLO', 'no')"), "Hello ${)(} &amp; ${PROMO1}");
}

TEST_F(CalcTransPromoFunctionTest, ADocumentWithoutResourceFileGetsNothingAndAUserWarning)
{
    document.design.flush();
    // Clears the one report bit the warning uses. This half must run first, because the log file
    // keeps what was written and the search would find a later warning.
    SysLog.setReportLevel(EventLogC::kReportAll & ~0x40u);
    EXPECT_EQ(eval(u"GETTPRESOURCE('PROMO1')"), "");
    EXPECT_EQ(logged().find("needs a transpromo resource file"), std::string::npos);
    SysLog.setReportLevel(0x40);
    EXPECT_EQ(eval(u"GETTPRESOURCE('PROMO1')"), "");
    EXPECT_NE(logged().find("calc command GetTransPromoRescurce needs a transpromo resource file"),
              std::string::npos)
        << logged();
}

TEST_F(CalcTransPromoFunctionTest, AReferenceCycleEndsTheRunWith12003)
{
    // The value of LOOP is ${LOOP}, so substitution cannot finish. The throwing exit function
    // brings control back here with the negative code, and the message is looked up in the log
    // file instead of in end.message.
    const calc_test::RunEnd end = calc_test::catchRunEnd([&] { eval(u"GETTPRESOURCE('LOOP')"); });
    EXPECT_EQ(end.code, -12003);
    EXPECT_NE(logged().find("itaration error in substitution of transpromo variable 'LOOP'"),
              std::string::npos)
        << logged();
}

} // namespace
