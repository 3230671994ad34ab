// The Calc functions ZUGFERD…: each keyword's result, the error report under the four behaviours
// (the run's end through the throwing exit, the logged message and its kind), and the validation
// functions against a service address that answers nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/EventLogC.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "einvoice/CalcEInvoiceFunctions.h"
#include "einvoice/core/ElectronicInvoiceMaker.h"
#include "statements/CalcFunctionTable.h"
#include "statements/ILocales.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"
#include "text/locales/LocalesC.h"

namespace {

// Runs the ZUGFERD functions as compiled Calc expressions and checks three outputs: the returned
// text, the log and the way the run ends. The fixture registers the functions and starts the
// invoice maker afresh, since document, error behaviour, locale and version are held there between
// calls. A test therefore builds up state with one expression and sees it in the next. Expressions
// are compiled at the fixed location below, which error messages repeat.
constexpr char16_t kLocation[] = u"12 (job.tci)";

// Members are built in declaration order, so the directory exists before the catcher that receives
// it. The log goes to a file and is read back through log().
class CalcEInvoiceFunctions : public ::testing::Test
{
  protected:
    CalcEInvoiceFunctions() : catcher_(directory_)
    {
        catcher_.logToFile();
        saved_ = pGlLocales;
        // The global pointer refers to a member of this fixture, so the destructor must put the
        // old one back before the member is gone.
        pGlLocales = &locales_;
        scopes_.AddAsRefernce(StringC(u"LOCAL"), &local_, false);
        // Clears the invoice, error behaviour and validation result a previous test may have left
        // before the maker is set up again.
        ElectronicInvoiceMaker::reset();
        ElectronicInvoiceMaker::initialize();
        registerCalcEInvoiceFunctions();
    }
    ~CalcEInvoiceFunctions() override
    {
        CalcFunctionTable::reset();
        ElectronicInvoiceMaker::reset();
        pGlLocales = saved_;
    }

    // The value of the expression, compiled at the location "12 (job.tci)".
    std::string eval(const std::string& expression)
    {
        // The location is given when compiling, yet it appears in errors raised later while the
        // expression is processed.
        PNC root;
        const PNError error =
            root.BuildPNStructur(StringC::fromUtf8String("X = " + expression), StringC(kLocation));
        EXPECT_FALSE(error.failed()) << error.message.toStdUtf8String();
        return root.ProcessDirect(scopes_).toStdUtf8String();
    }
    std::string log() const { return catcher_.log(); }

    ScratchDirectory directory_;
    RunEndCatcher catcher_;
    LocalesC locales_;
    ILocales* saved_ = nullptr;
    JFStatementList local_;
    JFStatementListReferenceList scopes_;
};

TEST_F(CalcEInvoiceFunctions, EveryKeywordGivesItsResult)
{
    struct Row
    {
        const char* expression;
        const char* result;
    };
    // The rows run in order on one invoice and build on each other. The first one switches errors
    // to ignore, without which the call with -5661 would end the run. Setting the same path twice
    // returns ID 1 both times and replaces the value, while the new path TypeCode gets ID 2. An
    // empty, blank or 0 parent means the root.
    const Row rows[] = {
        {"ZUGFERDSETERROR('ignore')", "1"},
        {"ZUGFERDGETXML()", ""}, // nothing set yet: a warning and the empty text
        {"ZUGFERDWRITEXMLFILE('unused.xml')", "-1"},
        {"ZUGFERDWRITEXMLFILE()", ""},
        {"ZUGFERDSET('', ' ExchangedDocument.ID ', ' R-1 ')", "1"},
        {"ZUGFERDSET(' ', 'ExchangedDocument.ID', 'R-2')", "1"},
        {"ZUGFERDSET('0', 'ExchangedDocument.TypeCode', '380')", "2"},
        {"ZUGFERDSET('1')", "-5661"}, // an ID and no path
        {"ZUGFERDSET()", "0"},        // no argument: the root
        {"ZUGFERDWRITEXMLFILE()", ""},
        {"ZUGFERDSETERROR(' Warning ')", "1"},
        {"ZUGFERDSETERROR('stop')", "0"},
        {"ZUGFERDSETERROR()", "0"},
        {"ZUGFERDSETERROR('IGNORE')", "1"},
        {"ZUGFERDSETLOCALE('en_US')", "1"},
        {"ZUGFERDSETLOCALE()", "1"},
        {"ZUGFERDVERSION()", "1.0"},
        {"ZUGFERDVERSION(' 2p0 ')", "2p0"},
        {"ZUGFERDVERSION('')", ""},
        {"ZUGFERDWRITEXMLFILE(' invoice.xml ')", "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expression);
        EXPECT_EQ(eval(row.expression), row.result);
    }
    EXPECT_EQ(ElectronicInvoiceMaker::getErrorBehavior(), ElectronicInvoiceMaker::ignore);
    EXPECT_EQ(ElectronicInvoiceMaker::getZFVersion().toStdUtf8String(), "1.0"); // the empty version reads so
    // The last ZUGFERDSETLOCALE call had no argument, which goes back to the default after en_US.
    EXPECT_EQ(ElectronicInvoiceMaker::getLocaleS(), locales_.GetDefaultLocale());
    // The write that returned -1 had nothing to output and must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(directory_.path("unused.xml")));
    const std::string written = ScratchDirectory::read(directory_.path("invoice.xml"));
    // The file starts with the UTF-8 byte order mark; after these three bytes it equals the text
    // returned by ZUGFERDGETXML.
    EXPECT_EQ(written.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(written.find("<ram:ID>R-2</ram:ID>"), std::string::npos);
    const std::string xml = eval("ZUGFERDGETASXML()");
    EXPECT_EQ(xml, eval("ZUGFERDGETXML()"));
    EXPECT_EQ(written.substr(3), xml);
}

TEST_F(CalcEInvoiceFunctions, NothingToOutputIsAWarningEachTime)
{
    EXPECT_EQ(eval("ZUGFERDGETXML()"), "");
    EXPECT_EQ(eval("ZUGFERDWRITEXMLFILE('x.xml')"), "-1");
    const std::string text = log();
    const size_t first = text.find("there was no ZUGFeRD document for output defined");
    ASSERT_NE(first, std::string::npos) << text;
    // The search starts behind the first hit, so it succeeds only if the second call logged the
    // warning again.
    EXPECT_NE(text.find("there was no ZUGFeRD document for output defined", first + 1), std::string::npos);
    EXPECT_EQ(SysLog.GetPriority(), EventLogC::warning);
}

TEST_F(CalcEInvoiceFunctions, AnErrorUnderBehaviourExitEndsTheRunWithItsNumber)
{
    struct Row
    {
        const char* expression;
        int code;
        const char* message;
    };
    // A path or ID is appended unless the message holds it already, compared with case: 'FOO' does
    // not cover the path foo, so Path:foo is added.
    const Row rows[] = {
        {"ZUGFERDSET('', 'foo', 'x')", -5662,
         "ZUGFeRD-Error: incorrect location 'FOO' in object 'CrossIndustryInvoice' Path:foo at line 12 "
         "(job.tci)"},
        // The message names the path already: no second one.
        {"ZUGFERDSET('', 'FOO', 'x')", -5662,
         "ZUGFeRD-Error: incorrect location 'FOO' in object 'CrossIndustryInvoice' at line 12 (job.tci)"},
        // The ID is added unless the message holds it.
        {"ZUGFERDSET('1', 'foo', 'x')", -5662,
         "ZUGFeRD-Error: incorrect location 'FOO' in object 'CrossIndustryInvoice.ExchangedDocument.ID' ID:1 "
         "Path:foo at line 12 (job.tci)"},
        // "ungueltige ID '4711'" holds both the ID and the path "ID".
        {"ZUGFERDSET('4711', 'ID', 'x')", -5664, "ZUGFeRD-Error: invalid ID '4711' at line 12 (job.tci)"},
        {"ZUGFERDSET('4711', 'Name', 'x')", -5664,
         "ZUGFeRD-Error: invalid ID '4711' Path:Name at line 12 (job.tci)"},
        // The error text fills its placeholders in order (the component's "%2%" becomes the
        // object), but nothing more is replaced on the way to the log.
        {"ZUGFERDSET('', 'x%2%y', 'v')", -5662,
         "ZUGFeRD-Error: incorrect location 'XCrossIndustryInvoiceY' in object 'CrossIndustryInvoice' Path:x%2%y "
         "at line 12 (job.tci)"},
        {"ZUGFERDWRITEXMLFILE('missing/invoice.xml')", -5671,
         "ZUGFeRD-Error: Error while opening ZUGFeRD XML file 'missing/invoice.xml' at line 12 (job.tci)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expression);
        // Creates ID 1, which the row with parent '1' refers to, and gives the writing row an
        // invoice; without one it would return -1 before opening a file.
        eval("ZUGFERDSET('', 'ExchangedDocument.ID', 'R-1')");
        // No behaviour was chosen, so this also shows that ending the run is the default.
        catcher_.expectRunEnds([&] { eval(row.expression); }, row.code, row.message);
    }
}

TEST_F(CalcEInvoiceFunctions, TheGermanMessageSaysPfadAndZeile)
{
    // Switching the language changes the error text and the words around it, while object names,
    // path and location stay the same.
    SysLog.setLanguageGER();
    catcher_.expectRunEnds(
        [&] { eval("ZUGFERDSET('', 'foo', 'x')"); }, -5662,
        "ZUGFeRD-Fehler: fehlerhafte Ortsangabe 'FOO' im Objekt 'CrossIndustryInvoice' Pfad:foo "
        "auf Zeile 12 (job.tci)");
}

TEST_F(CalcEInvoiceFunctions, UnderTheOtherBehavioursTheRunGoesOn)
{
    const std::string message = "ZUGFeRD-Error: incorrect location 'FOO' in object 'CrossIndustryInvoice' "
                                "Path:foo at line 12 (job.tci)";
    struct Row
    {
        const char* behaviour;
        EventLogC::Priority priority;
        bool logged;
    };
    // The error behaviour named in a row decides the log priority and whether a line is written at
    // all; the returned number is the same for all three.
    const Row rows[] = {{"error", EventLogC::error, true},
                        {"warning", EventLogC::warning, true},
                        {"ignore", EventLogC::info, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.behaviour);
        // All rows log the same message, so the search must start where this row's output begins.
        const size_t before = log().size();
        // The priority stays from the row before. Without this reset the ignore row, which logs
        // nothing, would still show warning.
        SysLog.SetPriority(EventLogC::info);
        EXPECT_EQ(eval(std::string("ZUGFERDSETERROR('") + row.behaviour + "')"), "1");
        EXPECT_EQ(eval("ZUGFERDSET('', 'foo', 'x')"), "-5662");
        EXPECT_EQ(log().find(message, before) != std::string::npos, row.logged) << log();
        EXPECT_EQ(SysLog.GetPriority(), row.priority);
    }
}

TEST_F(CalcEInvoiceFunctions, LoggedErrorsAreGeneralMessagesWhateverTheirNumber)
{
    // Without this the first error would end the run before the report mask could be tested.
    eval("ZUGFERDSETERROR('error')");
    // -5662 has bit 0x20 (FRM) clear and bit 0x02 (GEN) set; -5664 the other way round.
    SysLog.setReportLevel(EventLogC::reportMaskOf(StringC(u"GEN")));
    // If the mask were checked against the number itself, -5664 would be hidden under GEN. Its
    // message appears, so the error is logged as a general one.
    EXPECT_EQ(eval("ZUGFERDSET('4711', 'ID', 'x')"), "-5664");
    EXPECT_NE(log().find("invalid ID '4711'"), std::string::npos) << log();
    SysLog.setReportLevel(EventLogC::reportMaskOf(StringC(u"FRM")));
    EXPECT_EQ(eval("ZUGFERDSET('', 'foo', 'x')"), "-5662");
    // The counterpart: under FRM the message is left out, although the call still returns its
    // error number.
    EXPECT_EQ(log().find("'FOO'"), std::string::npos) << log();
}

TEST_F(CalcEInvoiceFunctions, ValidationWithoutAServiceGivesTheTransportError)
{
    SysLog.setReportLevel(EventLogC::reportMaskOf(StringC(u"STA")));
    // CURLcode 1 is libcurl's unsupported protocol, so the call fails on the scheme without
    // needing a server. The blanks around the address are trimmed.
    EXPECT_EQ(eval("ZUGFERDVALIDATEEXT(' gopher://127.0.0.1:70/ ')"), "2");
    const std::string report = eval("ZUGFERDGETVALIDATIONREPORT()");
    // Searching backwards from position 0 can match just at the start, so this checks that the
    // report begins with the text.
    EXPECT_EQ(report.rfind("CURLcode=1, what=", 0), 0u) << report;
    const std::string text = log();
    const size_t start = text.find("ZUGFERDVALIDATEEXT: START");
    const size_t details = text.find("CURLcode=1, what=");
    const size_t end = text.find("ZUGFERDVALIDATEEXT: END");
    ASSERT_NE(start, std::string::npos) << text;
    EXPECT_LT(start, details);
    EXPECT_LT(details, end);
    // Needed besides the order checks: npos is the largest value, so a missing END line would pass
    // the comparison before it.
    EXPECT_NE(end, std::string::npos);
    // Without STA in the mask the lines are not written.
    const size_t before = log().size();
    SysLog.setReportLevel(EventLogC::reportMaskOf(StringC(u"GEN")));
    // The mask affects the log lines alone; the result is again 2.
    EXPECT_EQ(eval("ZUGFERDVALIDATEEXT('gopher://127.0.0.1:70/')"), "2");
    EXPECT_EQ(log().find("ZUGFERDVALIDATEEXT", before), std::string::npos);
}

TEST_F(CalcEInvoiceFunctions, AnAddressThatUtf8CannotCarryIsRefusedLikeAMalformedOne)
{
    // A high surrogate without its partner has no UTF-8 form. It is passed through a field because
    // eval takes its expression as UTF-8 and could not carry it.
    const char16_t lone[] = {u'h', u't', u't', u'p', u':', u'/', u'/', 0xD800, 0};
    local_.AddVarAsFIELD(StringC(u"BAD"), StringC(lone));
    EXPECT_EQ(eval("ZUGFERDVALIDATEEXT(BAD)"), "2");
    // CURLcode 3 is libcurl's code for a malformed URL, so the address is reported as such and not
    // sent in an altered form.
    EXPECT_EQ(eval("ZUGFERDGETVALIDATIONREPORT()").rfind("CURLcode=3, what=", 0), 0u);
}

TEST_F(CalcEInvoiceFunctions, AValidationCallThatMakesNoSenseEndsTheRunAsAScriptError)
{
    // A report exists only after a validation, and the fixture has just reset the maker.
    catcher_.expectRunEnds([&] { eval("ZUGFERDGETVALIDATIONREPORT()"); }, -104,
                           "ZUGFERDGETVALIDATIONREPORT: no report available");
    catcher_.expectRunEnds([&] { eval("ZUGFERDVALIDATEEXT()"); }, -104,
                           "ZUGFERDVALIDATEEXT: bad number of arguments");
    catcher_.expectRunEnds([&] { eval("ZUGFERDVALIDATEEXT('http://127.0.0.1:1/', 'x')"); }, -104,
                           "ZUGFERDVALIDATEEXT: bad number of arguments");
    // The calls with no argument and with two were refused before validating, so they stored no
    // result that a later report could return.
    EXPECT_FALSE(ElectronicInvoiceMaker::getLastExternalValidationResult().has_value());
}

} // namespace
