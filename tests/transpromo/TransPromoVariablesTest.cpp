// Resource variables for a document: substitution of references, rule tables, the value the Calc
// language reads, and data that stays data however it is written.
#include "TransPromoTesting.h"
#include "core/DateTimeC.h"
#include "core/EventLogExceptionC.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "transpromo/TP_TranspromoResult.h"

using tp_test::occurrences;
using tp_test::text;
using tp_test::utf8;

namespace {

// Writes small resource files, loads them and checks what references in them evaluate to against
// the fields of two scopes. A test calls load() first, sets fields in global or record, and then
// evaluates through substitute(), which expands references in a text, or value(), which computes
// one variable by name. Both read the shared scopes and date, so a field set between two calls
// changes the second result. Cycles surface as a caught exception, and a run that would end
// surfaces as tp_test::RunEnded. The last test goes through getTranspromoResult() instead, which
// finds the resources by the document's name.
class TransPromoVariablesTest : public tp_test::TransPromoTest
{
  protected:
    TransPromoVariablesTest()
    {
        // The scopes are given the addresses of the two lists, so fields added later are still
        // found. In the tests, ${DS.X} reads from $global and ${POS.X} from $record.
        scopes.AddAsRefernce(StringC(u"$global"), &global, true);
        scopes.AddAsRefernce(StringC(u"$record"), &record, false);
    }

    // Loads a resource file of these resources beside the design "letter".
    TP_ResourceRuleVarC& load(const std::string& resources)
    {
        dir.write("letter.xresource", "<resourceSet>" + resources + "</resourceSet>");
        StringC message;
        const int index = GlTP_ResourceFileList.findAndLoadFile(text("letter"), message);
        EXPECT_GE(index, 0) << utf8(message);
        // EXPECT_GE records a failure without leaving the function, so a negative index is
        // replaced by 0 here instead of being used as a subscript.
        return GlResourceRuleVars.of(GlTP_ResourceFileList[index < 0 ? 0 : index]);
    }
    static std::string variable(const std::string& id, const std::string& value)
    {
        // Both strings are pasted into the XML unescaped, so a caller must write markup characters
        // as entities: &lt;b&gt; in value reaches the variable as <b>.
        return "<resource><id>" + id + "</id><content><value>" + value + "</value></content></resource>";
    }
    std::string substitute(TP_ResourceRuleVarC& vars, const std::string& value)
    {
        // The list has to come back as empty as it went in. When a cycle throws, the check below
        // is skipped because the exception leaves this function first.
        ListT<StringC> stack;
        StringC result = vars.variables.substituteVars(text(value), scopes, date, stack);
        EXPECT_EQ(stack.count(), 0);
        return utf8(result);
    }
    std::string value(TP_ResourceRuleVarC& vars, const std::string& name)
    {
        StringC result;
        // The return code is dropped here; tests that care about it call calculateVar()
        // themselves.
        vars.calculateVar(text(name), result, scopes, date);
        return utf8(result);
    }
    // The message of the -12003 exception the evaluation throws; empty when it throws none.
    std::string cycleOf(TP_ResourceRuleVarC& vars, const std::string& reference)
    {
        try {
            // The substituted text is of no interest, only whether the call throws. Without an
            // exception the empty string returned below fails the caller's comparison with the
            // message.
            substitute(vars, reference);
        } catch (const EventLogExceptionC& failure) {
            EXPECT_EQ(failure.getErrnum(), -12003);
            return utf8(failure.getErrmsg());
        }
        return std::string();
    }
    void setGlobal(const char16_t* name, const std::string& value)
    {
        global.AddVarAsFIELD(StringC(name), text(value));
    }

    // Both lists are declared before scopes, which refers to them, so they are destroyed after it.
    JFStatementList global;
    JFStatementList record;
    JFStatementListReferenceList scopes;
    DateTimeC date;
};

TEST_F(TransPromoVariablesTest, ReferencesAreSubstitutedByVariablesAndFields)
{
    // The ids are lower case while the references between them are upper case, so each hit also
    // shows that case does not matter for ids.
    TP_ResourceRuleVarC& vars =
        load(variable("greeting", "Dear ${NAME}") + variable("name", "Ann") + variable("city", "${DS.CITY}"));
    setGlobal(u"CITY", "Tom & Jerry");
    setGlobal(u"RICH", "<div>bold</div>");
    record.AddVarAsFIELD(StringC(u"AMOUNT"), StringC(u"12,50"));
    struct Case
    {
        const char* text;
        const char* expected;
        const char* why;
    };
    // Two cases need care. CITY reaches the field through a variable, and a second escaping on the
    // way out would give &amp;amp;. In a${b${NAME}c}d the first closing brace pairs with the
    // nearest opening, giving Ann; the outer text then looks like a reference, ${bAnnc}, but is
    // not read again.
    const Case cases[] = {
        {"${greeting}", "Dear Ann", "names are upper-cased before the look-up"},
        {"${ NAME }!", "Ann!", "blanks inside the braces"},
        {"${DS.CITY}", "Tom &amp; Jerry", "field values are escaped for XML"},
        {"${CITY}", "Tom &amp; Jerry", "escaped once, also through a variable"},
        {"${DS.RICH}", "<div>bold</div>", "rich text stays rich text"},
        {"${POS.AMOUNT} EUR", "12,50 EUR", "the current record"},
        {"${UNKNOWN}|${DS.NONE}|${X.Y}", "||", "unknown names are empty"},
        {"a${b${NAME}c}d", "a${bAnnc}d", "only the innermost opening forms a reference"},
        {"open ${NAME", "open ${NAME", "an unclosed reference stays"},
        {"no references", "no references", "nothing to do"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(substitute(vars, c.text), c.expected);
    }
    // With no $record scope registered at all, a POS reference gives empty text rather than an
    // error.
    JFStatementListReferenceList withoutRecord;
    withoutRecord.AddAsRefernce(StringC(u"$global"), &global, true);
    ListT<StringC> stack;
    EXPECT_EQ(utf8(vars.variables.substituteVars(text("[${POS.AMOUNT}]"), withoutRecord, date, stack)), "[]");
}

TEST_F(TransPromoVariablesTest, CalcExpressionsSeeVariablesAsFields)
{
    // The string quotes of an expression may stand in the resource as plain characters or as
    // &quot;; both forms reach Calc as delimiters. The lower-case name in the second expression
    // still finds the variable, because text outside literals is upper-cased.
    TP_ResourceRuleVarC& vars = load(variable("name", "Ann") + variable("shout", "${CONCATS(NAME, \"-x\")}") +
                                     variable("quoted", "${CONCATS(&quot;a&quot;, name)}"));
    setGlobal(u"CITY", "Berlin");
    EXPECT_EQ(substitute(vars, "${concats(name, \"-lit\")}"), "Ann-lit"); // the literal keeps its case
    EXPECT_EQ(substitute(vars, "${SHOUT}"), "Ann-x");
    EXPECT_EQ(substitute(vars, "${QUOTED}"), "aAnn");
    EXPECT_EQ(substitute(vars, "${CONCATS(DS.CITY, \"!\")}"), "Berlin!");
}

TEST_F(TransPromoVariablesTest, AReferenceCycleThrows12003NamingTheVariableMetAgain)
{
    // From A the path is A, B, A, so A is the name met again; from B the same loop is B, A, B and
    // names B. SELF refers straight to itself.
    TP_ResourceRuleVarC& vars =
        load(variable("a", "${B}") + variable("b", "x${A}") + variable("self", "${SELF}"));
    EXPECT_EQ(cycleOf(vars, "${A}"), "itaration error in substitution of transpromo variable 'A'");
    EXPECT_EQ(cycleOf(vars, "${self}"), "itaration error in substitution of transpromo variable 'SELF'");
    // Switched after the two English checks, since from here on the message text is German; the
    // error number cleverly checked in cycleOf() stays -12003.
    SysLog.setLanguageGER();
    EXPECT_EQ(cycleOf(vars, "${B}"), "Iterationsfehler bei der Substitution der TransPromo-Variable 'B'");
}

// Document data is literal: whatever a field holds is printed as it is, never run as a reference
// or as a Calc expression, and never ends the run.
TEST_F(TransPromoVariablesTest, FieldValuesAndCalcResultsAreNeverSubstitutedAgain)
{
    // The value s3cret appears in no field, so finding it in a result would prove that field data
    // had been run as a reference. The variable wrapped passes the field through Calc to test that
    // route as well.
    TP_ResourceRuleVarC& vars = load(variable("greeting", "Dear ${DS.NAME}") + variable("secret", "s3cret") +
                                     variable("wrapped", "${CONCATS(DS.NAME, \"\")}"));
    struct Case
    {
        const char* field;
        const char* greeting;
    };
    // The first text is the one that ends the run when a resource file contains it, as the next
    // test shows; coming from a field it is just printed. Quotes come out as &quot; because field
    // values are escaped for XML. In the last case the leading character is missing from the
    // expected text.
    const Case cases[] = {
        {"${)(}", "Dear ${)(}"},
        {"${SECRET}", "Dear ${SECRET}"},
        {"${CONCATS(\"a\")}", "Dear ${CONCATS(&quot;a&quot;)}"},
        {"${DS.${SECRET}}", "Dear ${DS.${SECRET}}"},
        {"\xEE\x80\x90${SECRET}", "Dear ${SECRET}"}, // a mark of its own in the data changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Removes the NAME of the previous case, so that the field holds this case's text alone.
        global.Flush();
        setGlobal(u"NAME", c.field);
        try {
            EXPECT_EQ(value(vars, "greeting"), c.greeting);
            EXPECT_EQ(substitute(vars, "${GREETING}"), c.greeting);
            // The inner reference is replaced first. With the field ${SECRET} this builds the text
            // ${DS.${SECRET}}, which contains a complete reference again; the data must not be
            // expanded on that second look.
            EXPECT_EQ(substitute(vars, "${DS.${DS.NAME}}").find("s3cret"), std::string::npos);
            EXPECT_EQ(value(vars, "wrapped").find("s3cret"), std::string::npos);
        } catch (const tp_test::RunEnded& ended) {
            // Catching here turns an ended run into a failure of this one case, and the loop goes
            // on with the next.
            ADD_FAILURE() << "the data ended the run with " << ended.code;
        }
    }
}

TEST_F(TransPromoVariablesTest, ACalcReferenceOfTheResourceFileThatDoesNotCompileEndsTheRun)
{
    TP_ResourceRuleVarC& vars = load(variable("broken", "${)(}"));
    // Stays 0 if the evaluation returns normally, so a run that does not end fails the comparison
    // with -105.
    int code = 0;
    try {
        value(vars, "broken");
    } catch (const tp_test::RunEnded& ended) {
        code = ended.code;
    }
    EXPECT_EQ(code, -105);
}

TEST_F(TransPromoVariablesTest, TextHelpers)
{
    // The backslash keeps the inner quote from closing the literal, so ef is still inside it and
    // keeps its case, while ab and gh outside are raised.
    StringC upper = text("ab\"cd\\\"ef\"gh");
    TP_VariablesC::capitalizeEverythingExceptStringLiterals(upper);
    EXPECT_EQ(utf8(upper), "AB\"cd\\\"ef\"GH");
    // Upper-casing is not limited to ASCII: the umlaut changes too.
    StringC umlauts = text("\xC3\xA4x");
    TP_VariablesC::capitalizeEverythingExceptStringLiterals(umlauts);
    EXPECT_EQ(utf8(umlauts), "\xC3\x84X");
    StringC escaped = text("a<b & c \"d\" 'e'>");
    replaceAllXMLSymbols(escaped);
    EXPECT_EQ(utf8(escaped), "a&lt;b &amp; c &quot;d&quot; &apos;e&apos;&gt;");
    // Contains two characters that XML 1.0 forbids, U+0001 and U+FFFF. Each becomes one blank,
    // while the < between them is escaped as usual.
    StringC control = text("a\x01<b\xEF\xBF\xBF");
    replaceAllXMLSymbols(control);
    EXPECT_EQ(utf8(control), "a &lt;b ") << "what XML cannot hold is a blank";
    // The text must begin with the tag, attributes allowed. The two HTML tags count in all lower
    // or all upper case; a leading blank, mixed case or a lower-case textflow makes it plain text.
    for (const char* rich : {"<div>", "<body x>", "<DIV>", "<BODY>", "<TextFlow>"})
        EXPECT_TRUE(isXMLContent(text(rich))) << rich;
    for (const char* plain : {" <div>", "<Div>", "<textflow>", ""})
        EXPECT_FALSE(isXMLContent(text(plain))) << plain;
    StringC quotes = text("&quot;x&quot;");
    TP_VariablesC::removeHtmlQuotationMarks(quotes);
    EXPECT_EQ(utf8(quotes), "\"x\"");
}

// --- rule tables

std::string ruleTable(const std::string& id, const std::string& columns, const std::vector<std::string>& rows)
{
    // Builds a table from rows whose cells are separated by bars. Cells are pasted in unescaped,
    // so a less-than condition has to be written as &lt;18.
    std::string xml = "<resource><id>" + id + "</id><resType>rule</resType><content><columns>" + columns +
                      "</columns><rows>";
    for (const std::string& row : rows) {
        xml += "<row><cells>";
        std::size_t start = 0;
        // Running while start <= size keeps an empty last cell: for "a|" the second pass starts at
        // 2, the length of the row, and adds an empty cell. An empty row likewise yields one empty
        // cell.
        for (std::size_t bar; start <= row.size(); start = bar + 1) {
            bar = row.find('|', start);
            if (bar == std::string::npos)
                bar = row.size();
            xml += "<cell>" + row.substr(start, bar - start) + "</cell>";
        }
        xml += "</cells></row>";
    }
    return xml + "</rows></content></resource>";
}

std::string column(const std::string& name, const std::string& value, const std::string& type)
{
    return "<column><name>" + name + "</name><value>" + value + "</value><type>" + type + "</type></column>";
}

// A column marked as result carries no value or type to compare; the row's cell in this position
// supplies the table's answer.
const std::string kResult = "<column condition=\"result\"><name>__returnValue__</name></column>";

TEST_F(TransPromoVariablesTest, AgeRulesChooseByNumber)
{
    // Rows are tried from the top and the first hit decides, so * serves as the fallback in the
    // last row. Both ends of [18,...,64] belong to the range, which is why 18 and 64 are tested
    // along with their neighbours 17 and 65.
    TP_ResourceRuleVarC& vars = load(ruleTable("agegroup", column("AGE", "${DS.AGE}", "NUMBER") + kResult,
                                               {"&lt;18|TEEN", "[18,...,64]|ADULT", "*|SENIOR"}) +
                                     ruleTable("spaced", column("AGE", "${DS.AGE}", "NUMBER") + kResult,
                                               {"[18, ..., 64]|LISTED", "*|NOT"}));
    const std::pair<const char*, const char*> ages[] = {
        {"17", "TEEN"}, {"18", "ADULT"}, {"64", "ADULT"}, {"65", "SENIOR"}};
    for (const auto& [age, group] : ages) {
        global.Flush();
        setGlobal(u"AGE", age);
        EXPECT_EQ(value(vars, "AgeGroup"), group) << age;
    }
    global.Flush();
    // 30 lies between 18 and 64 and would hit if the blanks were tolerated in a range.
    setGlobal(u"AGE", "30");
    EXPECT_EQ(value(vars, "spaced"), "NOT"); // "18", " ...", " 64" is a list of three
    // Filled beforehand, so that the null check shows the call clears an old result when the name
    // is unknown.
    StringC result(u"before");
    EXPECT_EQ(vars.calculateVar(text("unknown"), result, scopes, date), -1);
    EXPECT_TRUE(result.is_null());
    EXPECT_EQ(vars.calculateVar(text("agegroup"), result, scopes, date), 0);
}

TEST_F(TransPromoVariablesTest, CellConditionsByType)
{
    DateTimeC unused;
    struct Case
    {
        const char* cell;
        TPDataTypeE type;
        const char* value;
        bool hit;
    };
    // The type decides how a cell compares. As text, 9 would sort after 10 and 31.12.2023 after
    // 1.1.2024, yet both miss >=, so numbers and dates compare by value. An empty date hits * but
    // neither != nor a negated list. A leading backslash or single quotes make operators and *
    // literal. In a Boolean list, 1 and 0 stand for true and false, whereas the word TRUE inside
    // brackets does not hit.
    const Case cases[] = {
        {"ABC*", TPDataTypeString, "ABC", true},
        {"ABC*", TPDataTypeString, "ABCDEF", true},
        {"ABC*", TPDataTypeString, "AB", false},
        {"'*'", TPDataTypeString, "*", true},
        {"'*'", TPDataTypeString, "x", false},
        {"*", TPDataTypeDate, "", true},
        {"[a,b]", TPDataTypeString, "A", false},
        {"![a,b]", TPDataTypeString, "A", true},
        {"!=x", TPDataTypeString, "y", true},
        {"\\<5", TPDataTypeString, "<5", true},
        {"'<5'", TPDataTypeString, "<5", true},
        {"a&amp;b", TPDataTypeString, "a&b", true},
        {"[b,...,d]", TPDataTypeString, "c", true},
        {"[d,...,b]", TPDataTypeString, "e", false},
        {"![b,...,d]", TPDataTypeString, "e", true},
        {">=10", TPDataTypeNumber, "9", false},
        {">=10", TPDataTypeNumber, "10", true},
        {"<=2.5", TPDataTypeReal, "2.4", true},
        {"[1,2]", TPDataTypeNumber, "2", true},
        {"[1,...,9]", TPDataTypeNumber, "10", false},
        {"x*", TPDataTypeNumber, "x", false},
        {">=1.1.2024", TPDataTypeDate, "2024-03-01", true},
        {">=1.1.2024", TPDataTypeDate, "31.12.2023", false},
        {"!=1.1.2024", TPDataTypeDate, "", false},
        {"![1.1.2024]", TPDataTypeDate, "", false},
        {"[1.1.2024,...,31.1.2024]", TPDataTypeDate, "15.1.2024", true},
        {"TRUE", TPDataTypeBoolean, "JA", true},
        {"TRUE", TPDataTypeBoolean, "yes", true},
        {"TRUE", TPDataTypeBoolean, "X", true},
        {"TRUE", TPDataTypeBoolean, "no", false},
        {"[1,0]", TPDataTypeBoolean, "TRUE", true},
        {"[1,0]", TPDataTypeBoolean, "no", true},
        {"[TRUE]", TPDataTypeBoolean, "TRUE", false},
        {"", TPDataTypeString, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " / " + c.value);
        TP_CellC cell;
        cell.set(text(c.cell));
        EXPECT_EQ(cell.isHit(text(c.value), c.type, unused), c.hit);
    }
    // A cell on which set() was not called differs from one set to empty text: the last case above
    // hits an empty value, this one does not.
    TP_CellC empty;
    EXPECT_FALSE(empty.isHit(StringC(), TPDataTypeString, unused)); // no operand never matches
}

TEST_F(TransPromoVariablesTest, RowsColumnsAndResults)
{
    // Each table has one irregularity. With two result columns the later one counts. An empty
    // result is final and does not fall through to LATER. In short, the row lacking cells is
    // passed over although its a fits. In extra, the surplus cell leaves an empty result, and R2
    // is not used either. A table with no condition column or no rows gives nothing.
    TP_ResourceRuleVarC& vars = load(
        "<resource><id>logo</id><resType>binary</resType><content href=\"./img/a.png\"/></resource>" +
        ruleTable("twoResults", column("K", "${DS.K}", "STRING") + kResult + kResult,
                  {"a|LEFT|RIGHT", "*|X|Y"}) +
        ruleTable("emptyFirst", column("K", "${DS.K}", "STRING") + kResult, {"a|", "*|LATER"}) +
        ruleTable("short", column("K", "${DS.K}", "STRING") + column("L", "${DS.K}", "STRING") + kResult,
                  {"a", "*|*|ANY"}) +
        ruleTable("extra", column("K", "${DS.K}", "STRING") + kResult, {"a|R1|extra", "a|R2"}) +
        ruleTable("single", kResult, {"X"}) + ruleTable("norows", column("K", "x", "STRING") + kResult, {}) +
        ruleTable("image", column("K", "${DS.K}", "STRING") + kResult, {"*|${LOGO}"}));
    setGlobal(u"K", "a");
    EXPECT_EQ(value(vars, "twoResults"), "RIGHT");
    EXPECT_EQ(value(vars, "emptyFirst"), "");
    EXPECT_EQ(value(vars, "short"), "ANY");
    EXPECT_EQ(value(vars, "extra"), "");
    EXPECT_EQ(value(vars, "single"), "");
    EXPECT_EQ(value(vars, "norows"), "");
    EXPECT_EQ(value(vars, "image"), "$$$$$#0");
    StringC result;
    // A result that refers to a binary resource is reported as 7, where the plain text of agegroup
    // gave 0. Its text is a mark with a number, which getTranspromoResult() turns into a path.
    EXPECT_EQ(vars.calculateVar(text("image"), result, scopes, date), 7);
}

TEST_F(TransPromoVariablesTest, TheCalcValueOfAVariable)
{
    // XML reading removes one level of entities, so amp holds "Fish &amp; Chips & more <b>now</b>
    // a<b". The variables bad and far imitate the mark of a binary resource, one without a number
    // and one with a number that no resource here has.
    load(variable("hello", "Hello") +
         variable("amp", "Fish &amp;amp; Chips &amp; more &lt;b&gt;now&lt;/b&gt; a&lt;b") +
         variable("rich", "&lt;div&gt;x&lt;/div&gt;") + variable("spaced", " &lt;div&gt;x") +
         variable("empty", "") +
         "<resource><id>logo</id><resType>binary</resType><content href=\"./img/a.png\"/></resource>"
         "<resource><id>insert</id><resType>physical</resType></resource>" +
         variable("pic", "${LOGO}") + variable("bad", "$$$$$#") + variable("far", "$$$$$#99"));
    const std::string wrapOpen = "<TextFlow whiteSpaceCollapse=\"preserve\"><p><span>";
    const std::string wrapClose = "</span></p></TextFlow>";
    struct Case
    {
        const char* name;
        bool wrap;
        std::string expected;
    };
    // Wrapping escapes the bare & and the stray < of amp, but leaves its existing entity and the
    // paired b tags alone. Text that is already rich, file paths and empty results stay unwrapped
    // even when wrapping is asked for; the blank before the div in spaced is enough to have it
    // wrapped.
    const Case cases[] = {
        {"hello", true, wrapOpen + "Hello" + wrapClose},
        {"HELLO", false, "Hello"},
        {"amp", true, wrapOpen + "Fish &amp; Chips &amp; more <b>now</b> a&lt;b" + wrapClose},
        {"rich", true, "<div>x</div>"},
        {"spaced", true, wrapOpen + " <div>x" + wrapClose},
        {"empty", true, ""},
        {"logo", true, dir.path("img/a.png")},
        {"pic", false, dir.path("img/a.png")},
        {"insert", true, ""},
        {"bad", true, ""},
        {"far", true, ""},
        {"unknown", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8(getTranspromoResult(text("letter.mdf"), text(c.name), scopes, date, c.wrap)),
                  c.expected);
    }
    EXPECT_EQ(utf8(wrapAsRichText(text("a\x01<b>c</b>"))), wrapOpen + "a <b>c</b>" + wrapClose);
    EXPECT_EQ(utf8(getTranspromoResult(StringC(), text("hello"), scopes, date, true)), "");
    EXPECT_EQ(utf8(getTranspromoResult(text("letter"), StringC(), scopes, date, true)), "");
    // load() and all the look-ups above, by letter.mdf as well as by name alone, share one entry.
    EXPECT_EQ(GlResourceRuleVars.count(), 1); // built once

    // Emptied first, so that the count below covers these three calls alone: each returns empty
    // text, but the missing file is reported once.
    clearLog();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(utf8(getTranspromoResult(text("nofile"), text("hello"), scopes, date, true)), "");
    EXPECT_EQ(occurrences(logged(), "can not find a transpromo resource file for file name 'nofile'"), 1)
        << logged();
}

} // namespace
