// The exchanged document context (guideline, test indicator, business process) and the procuring
// project of the agreement.
#include "SettlementTestSupport.h"
#include "einvoice/header/ZUGFeRD_ExchangedDocumentContextTypeC.h"
#include "einvoice/header/ZUGFeRD_ProcuringProjectTypeC.h"

#include <gtest/gtest.h>

namespace {

using namespace einvoice_test;

// Checks the document context and the procuring project by setting values through paths and
// comparing the written XML in a compact text form. Both fixtures follow the same route: `set`
// hands a path to the object as its parent would, and `writes` renders the object and describes
// the parsed result. Values can address a leaf by its full path or fill members by position from a
// shorter one. The two ways differ in which object gets registered and in the path a member
// reports.
constexpr const char* kRootPath = "CrossIndustryInvoice";
constexpr const char* kAgreementPath =
    "CrossIndustryInvoice.SupplyChainTradeTransaction.ApplicableHeaderTradeAgreement";

struct ContextFixture
{
    // Declared before the context, which is given its address: members are built in this order and
    // destroyed in reverse, so the document outlives the context.
    TestInvoiceDocument document;
    ZUGFeRD_ExchangedDocumentContextTypeC context{&document};

    // A path whose first component is the context's own, as the document hands it on.
    int set(const std::string& path, const ListT<StringC>& values = ListT<StringC>())
    {
        return context.set(pathAt(path), values, StringC(u"CrossIndustryInvoice"),
                           StringC(u"ExchangedDocumentContext"), -1);
    }
    // Returns the written children as text, for example
    // "ExchangedDocumentContext(TestIndicator(Indicator=true) ...)", and an empty string when
    // nothing was written.
    std::string writes(bool mandatory = true)
    {
        XML_Bit holder(u"ram:Holder", u"");
        context.toXMLBit(holder, StringC(u"rsm:ExchangedDocumentContext"), &document, mandatory);
        return describedChildren(readFragment(holder));
    }
    // Expects the ID of a registered object, such as `set` returns for the element a path ends at;
    // the object found is used at once.
    std::string pathOfId(int id)
    {
        return utf8(static_cast<ZUGFeRD_BasicObjectC*>(document.registry.find(id))->getPath());
    }
};

// What a mandatory context writes when nothing is set, and so also the expected result after
// clearing and after failed paths.
const std::string kEmptyContext = "ExchangedDocumentContext(GuidelineSpecifiedDocumentContextParameter=)";

TEST(DocumentContextTest, AFreshContextWritesOnlyTheEmptyGuidelineParameter)
{
    ContextFixture f;
    EXPECT_EQ(f.writes(), kEmptyContext);
    EXPECT_EQ(f.writes(false), "") << "unused and not mandatory";
}

// The guideline can be set at its `ID`, at the parameter around it or at the context itself. The
// stored identifier and the XML are the same, but the returned ID belongs to the element where the
// path ended.
TEST(DocumentContextTest, ThreePathsReachTheGuidelineIdentifier)
{
    const std::string guideline = "urn:cen.eu:en16931:2017";
    const struct
    {
        const char* path;
        std::string idPath; // of the element whose ID the call returns
    } cases[] = {
        {"ExchangedDocumentContext.GuidelineSpecifiedDocumentContextParameter.ID",
         std::string(kRootPath) + ".ExchangedDocumentContext.GuidelineSpecifiedDocumentContextParameter.ID"},
        {"ExchangedDocumentContext.GuidelineSpecifiedDocumentContextParameter",
         std::string(kRootPath) + ".ExchangedDocumentContext.GuidelineSpecifiedDocumentContextParameter"},
        {"exchangeddocumentcontext", std::string(kRootPath) + ".ExchangedDocumentContext"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A new fixture for each path, so that a value left by the previous case cannot make the
        // next one pass.
        ContextFixture f;
        const int id = f.set(c.path, valuesOf({guideline.c_str()}));
        EXPECT_EQ(f.pathOfId(id), c.idPath);
        EXPECT_EQ(utf8(f.context.guideline.id.get()), guideline);
        EXPECT_EQ(f.writes(), "ExchangedDocumentContext(GuidelineSpecifiedDocumentContextParameter(ID=" +
                                  guideline + "))");
    }
}

// By position the values are guideline, test indicator and business process, and a fourth is
// ignored. The XML has another order: the guideline comes last.
TEST(DocumentContextTest, PositionalValuesAndTheirPaths)
{
    ContextFixture f;
    f.set("ExchangedDocumentContext", valuesOf({"urn:profile"}));
    // The empty first value has to follow the call that set the profile, otherwise there would be
    // nothing for it to keep. The "1" is written as true.
    const int id = f.set("ExchangedDocumentContext", valuesOf({"", "1", "urn:process", "ignored"}));
    EXPECT_EQ(f.pathOfId(id), std::string(kRootPath) + ".ExchangedDocumentContext");
    EXPECT_EQ(utf8(f.context.guideline.id.get()), "urn:profile") << "an empty value keeps the profile";
    EXPECT_EQ(f.writes(), "ExchangedDocumentContext(TestIndicator(Indicator=true) "
                          "BusinessProcessSpecifiedDocumentContextParameter(ID=urn:process) "
                          "GuidelineSpecifiedDocumentContextParameter(ID=urn:profile))");
    // Members filled by position are named below the caller's path, not below the context.
    EXPECT_EQ(utf8(f.context.testIndicator.getPath()), std::string(kRootPath) + ".TestIndicator");
    EXPECT_EQ(utf8(f.context.guideline.getPath()),
              std::string(kRootPath) + ".GuidelineSpecifiedDocumentContextParameter");
    EXPECT_EQ(utf8(f.context.businessProcess.id.getPath()),
              std::string(kRootPath) + ".BusinessProcessSpecifiedDocumentContextParameter.ID");
    // A negative ID means not registered. Such members have a path but cannot be reached by ID.
    EXPECT_LT(f.context.guideline.getID(), 0) << "positional members stay unregistered";
    EXPECT_LT(f.context.guideline.id.getID(), 0);
}

TEST(DocumentContextTest, TestIndicatorAndClearing)
{
    ContextFixture f;
    f.set("EXCHANGEDdocumentContext.testindicator", valuesOf({"0"}));
    EXPECT_EQ(f.writes(), "ExchangedDocumentContext(TestIndicator(Indicator=false) "
                          "GuidelineSpecifiedDocumentContextParameter=)")
        << "a false indicator is used and written";
    // Sets the guideline too, so that `decrease(0)` has more than the indicator to clear. The last
    // check shows that neither is written afterwards.
    f.set("ExchangedDocumentContext", valuesOf({"urn:profile"}));
    f.context.decrease(1);
    EXPECT_TRUE(f.context.isUsed());
    f.context.decrease(0);
    EXPECT_FALSE(f.context.isUsed());
    EXPECT_EQ(f.writes(), kEmptyContext);
}

// The message names the failing component in capitals and the object that could not resolve it.
// The second path gets as far as the `ID` leaf, so the leaf is named there and not the context.
TEST(DocumentContextTest, UnknownComponentsFail)
{
    ContextFixture f;
    const ZUGFeRD_ExceptionC unknown = thrownBy([&] { f.set("ExchangedDocumentContext.Guideline"); });
    EXPECT_EQ(unknown.getErrorNo(), -5662);
    EXPECT_EQ(utf8(unknown.getEnglish()),
              "incorrect location 'GUIDELINE' in object 'CrossIndustryInvoice.ExchangedDocumentContext'");
    const ZUGFeRD_ExceptionC afterLeaf = thrownBy(
        [&] { f.set("ExchangedDocumentContext.GuidelineSpecifiedDocumentContextParameter.ID.Scheme"); });
    EXPECT_EQ(afterLeaf.getErrorNo(), -5662);
    EXPECT_EQ(
        utf8(afterLeaf.getEnglish()),
        "incorrect location 'SCHEME' in object "
        "'CrossIndustryInvoice.ExchangedDocumentContext.GuidelineSpecifiedDocumentContextParameter.ID'");
    // Neither failed path left a value behind, even though the second one led through the
    // guideline.
    EXPECT_EQ(f.writes(), kEmptyContext);
}

struct ProjectFixture
{
    TestInvoiceDocument document;
    ZUGFeRD_ProcuringProjectTypeC project{&document};

    // An empty path addresses the project itself, so the values are taken by position; otherwise
    // the path is appended as a component, "Id" giving "SpecifiedProcuringProject.Id".
    int set(const std::string& path, const ListT<StringC>& values = ListT<StringC>())
    {
        return project.set(pathAt("SpecifiedProcuringProject" + (path.empty() ? "" : "." + path)), values,
                           StringC(kAgreementPath), StringC(u"SpecifiedProcuringProject"), -1);
    }
    std::string writes()
    {
        XML_Bit holder(u"ram:Holder", u"");
        project.toXMLBit(holder, StringC(u"ram:SpecifiedProcuringProject"), &document, false);
        return describedChildren(readFragment(holder));
    }
};

// The two members are treated differently: " P-17 " loses its blanks as an identifier, while " Bau
// <A&B> " keeps them as a name. The special characters come back unchanged after writing and
// reading.
TEST(ProcuringProjectTest, PositionalValuesAndWriting)
{
    const struct
    {
        const char* behaviour;
        std::vector<const char*> values;
        std::string written;
    } cases[] = {
        {"identifier trimmed, name as given, third value ignored",
         {" P-17 ", " Bau <A&B> ", "x"},
         "SpecifiedProcuringProject(ID=P-17 Name= Bau <A&B> )"},
        {"only a name", {"", "Neubau"}, "SpecifiedProcuringProject(Name=Neubau)"},
        {"only an identifier", {"P-1"}, "SpecifiedProcuringProject(ID=P-1)"},
        {"nothing: not written", {"", ""}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        ProjectFixture f;
        const int id = f.set("", valuesOf(c.values));
        EXPECT_EQ(id, f.project.getID());
        EXPECT_EQ(f.writes(), c.written);
        // The cardinality goes with the written result: 1 as soon as one of the two values is
        // there, 0 when both are empty.
        EXPECT_EQ(f.project.getCardinality(), c.written.empty() ? 0 : 1);
    }
    ProjectFixture f;
    f.set("", valuesOf({"P-1", "Neubau"}));
    EXPECT_EQ(utf8(f.project.name.getPath()), std::string(kAgreementPath) + ".Name")
        << "a positional member is named below the caller's path";
    f.project.decrease(1);
    EXPECT_TRUE(f.project.isUsed());
    f.project.decrease(0);
    EXPECT_EQ(f.writes(), "");
}

// Addressed by component, each member is registered under its full path below the project, with
// the name in its fixed spelling: "Id" is reported as "ID". By position the project name was
// placed directly below the agreement.
TEST(ProcuringProjectTest, ComponentsInAnyCase)
{
    ProjectFixture f;
    const int idLeaf = f.set("Id", valuesOf({"P-2"}));
    f.set("name", valuesOf({"Brücke"}));
    EXPECT_EQ(utf8(static_cast<ZUGFeRD_BasicObjectC*>(f.document.registry.find(idLeaf))->getPath()),
              std::string(kAgreementPath) + ".SpecifiedProcuringProject.ID");
    EXPECT_LT(f.project.getID(), 0) << "routing does not register the project";
    EXPECT_EQ(f.writes(), "SpecifiedProcuringProject(ID=P-2 Name=Brücke)");
    const ZUGFeRD_ExceptionC error = thrownBy([&] { f.set("Title"); });
    EXPECT_EQ(error.getErrorNo(), -5662);
    EXPECT_EQ(utf8(error.getEnglish()), "incorrect location 'TITLE' in object '" +
                                            std::string(kAgreementPath) + ".SpecifiedProcuringProject'");
}

} // namespace
