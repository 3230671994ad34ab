// XML data streams in process: how elements become fields, position entries or nothing, the name
// corrections, the list level of list files, the XML ini file and the ways a stream ends the run.
#include <string>
#include <vector>

#include "AppTesting.h"
#include "InputDocuments.h"
#include "app/XMLDataStream.h"
#include "app/XMLSettingsC.h"
#include "app/XMLStatementConversion.h"
#include "core/XML_Parser.h"

namespace {

using input_documents::recorded;

// GlXML is one global that the conversion reads, so the fixture resets it before and after each
// test. A setting changed in one test therefore can't colour the next, whatever order they run in.
class XMLDataStreamTest : public AppFixture
{
  protected:
    XMLDataStreamTest()
    {
        GlXML.reset();
        input_documents::startRecording();
    }
    ~XMLDataStreamTest() override { GlXML.reset(); }

    // The documents of an XML text; `ok` and `error` as the document loop left them.
    std::vector<std::string> convert(const std::string& xml, bool listMode = false)
    {
        // Clearing first makes each call return only its own documents, so a test may convert
        // several texts in a row. The result is returned by value, so a later call doesn't change
        // it.
        recorded().clear();
        cXML_ReadHandle* handle = nullptr;
        EXPECT_EQ(cXML_OpenEstablishmentFromString(xml.data(), static_cast<int>(xml.size()), handle), 1);
        StringC message;
        // The documents don't come back through this call: they reach recorded() by way of the
        // recording that the constructor started. Only the success flag and the parser's message
        // are handed back here.
        ok = ConvertXMLEstablishment2Fld(handle, listMode, message);
        error = narrow(message);
        return recorded();
    }

    // Both members describe the latest convert() call only, so a test has to check them before it
    // converts again.
    bool ok = false;
    std::string error;
};

using Docs = std::vector<std::string>;

// --- one document element ------------------------------------------------------------------------

TEST_F(XMLDataStreamTest, ElementsBecomeFieldsAndPositionEntries)
{
    struct Case
    {
        std::string xml;
        // Fields print as NAME=value, position entries as NAME{...} and groups after a bar as
        // NAME[...]. Within a document the fields come before the entries, whatever their order in
        // the XML. Element and attribute names turn to upper case while values keep theirs.
        std::string document;
        const char* why;
    };
    const Case cases[] = {
        {"<doc a='1' b='2'><item>x</item></doc>", "STXXML_DOCNAME=DOC B=2 A=1 ITEM=x",
         "attributes in reverse order before the child fields"},
        {"<doc><price currency='EUR'>12.50</price></doc>", "STXXML_DOCNAME=DOC PRICE{JZ_VALUE=12.50 CURRENCY=EUR}",
         "text with an attribute: an entry of both"},
        {"<doc><e/><f></f></doc>", "STXXML_DOCNAME=DOC E= F=", "empty elements without attributes are fields"},
        {"<doc><e k='v'/></doc>", "STXXML_DOCNAME=DOC E{K=v}", "an empty element with attributes is an entry"},
        {"<doc><link href='http://x/y'>text<b>c</b></link></doc>", "STXXML_DOCNAME=DOC LINK=http://x/y",
         "a link is one field whatever it holds"},
        {"<doc>loose<b>t</b>more</doc>", "STXXML_DOCNAME=DOC B=t", "loose text beside elements is dropped"},
        {"<doc><m>loose<b>t</b>more</m></doc>", "STXXML_DOCNAME=DOC M{B=t}",
         "mixed content: the element becomes an entry"},
        {"<doc><a><b><c>1</c></b></a></doc>", "STXXML_DOCNAME=DOC A{B{C=1}}", "entries nest"},
        {"<doc><t><![CDATA[<x>]]></t></doc>", "STXXML_DOCNAME=DOC T=<x>", "CDATA is text"},
        {"<doc xmlns:xfa='u' xfa:dataNode='dataGroup' n='1'/>", "STXXML_DOCNAME=DOC N=1",
         "XFA namespace attributes are dropped"},
        {"<JZ_DOC_TAG><a>1</a></JZ_DOC_TAG>", "A=1", "the program's own document tag names no document"},
        {"<ns:doc><ns:amount>5</ns:amount><x:y:z>1</x:y:z></ns:doc>", "STXXML_DOCNAME=NS:DOC AMOUNT=5 Y=1",
         "namespace prefixes are dropped from every name, not from the document name's value"},
        {"<doc><item>1</item><item>2</item><item>3</item><p><item>4</item><item>5</item></p></doc>",
         "STXXML_DOCNAME=DOC ITEM=1 ITEM2=2 ITEM3=3 P{ITEM=4 ITEM2=5}",
         "repeated names are numbered, each list on its own"},
        {"<doc><a>1</a><a2>2</a2><a>3</a></doc>", "STXXML_DOCNAME=DOC A=1 A2=2 A3=3",
         "a taken number is skipped"},
        {"<doc><JZ_GROUPS_TAG><G1><P><v>1</v></P><P><v>2</v></P></G1></JZ_GROUPS_TAG><x>9</x></doc>",
         "STXXML_DOCNAME=DOC X=9 | G1[P{V=1} P{V=2}]", "the groups come back from their XML form"},
    };
    // The expected value is a list of one string, so each case also demands that exactly one
    // document came out. The trace names the failing rule, since the loop goes on after a
    // mismatch.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(convert(c.xml), Docs{c.document});
        EXPECT_TRUE(ok) << error;
    }
}

// Dropping a prefix must not leave a name that addresses nothing: such a name ends the run as it
// would standing alone, named as the document holds it; a prefixed name that is a name only loses
// its prefix.
TEST_F(XMLDataStreamTest, APrefixedNameThatIsNoNameEndsTheRun)
{
    // Without the prefix, '.x' has nothing before its dot and 'x.' nothing after it, so neither
    // can address a field. The message still shows the prefix, in upper case, so the name can be
    // found in the input.
    catcher.expectRunEnds([&] { convert("<doc><a:.x>v</a:.x></doc>"); }, -161, "incorrect location 'A:.X'");
    catcher.expectRunEnds([&] { convert("<doc a:x.='v'/>"); }, -161, "incorrect location 'A:X.'");
    // A leading digit is accepted in a name, and so is a dot with text on both sides: '1b' and
    // 'b.c' pass as 1B and B.C.
    EXPECT_EQ(convert("<doc><a:1b>v</a:1b><a:b.c>w</a:b.c></doc>"), Docs{"STXXML_DOCNAME=DOC 1B=v B.C=w"});
    EXPECT_TRUE(ok) << error;
}

TEST_F(XMLDataStreamTest, TheSettingsChangeTheConversion)
{
    struct Case
    {
        void (*set)();
        std::string xml;
        std::string document;
        const char* why;
    };
    // Each case moves one setting away from its reset value. In the numbering case
    // incrementDuplicatedFieldNames stays on, yet both fields remain I, so that switch alone
    // doesn't number. In the last case POS1 and POS2 both become POS and aren't numbered again,
    // while the field ITEM1 keeps its digit.
    const Case cases[] = {
        {[] { GlXML.emptyTagIsField = false; }, "<doc><e/><f></f></doc>", "STXXML_DOCNAME=DOC E{} F{}",
         "empty elements become empty entries"},
        {[] { GlXML.emptyTagWithAttributesIsField = true; }, "<doc><e k='v'/></doc>", "STXXML_DOCNAME=DOC E=",
         "an empty element with attributes becomes a field and loses them"},
        {[] { GlXML.enumerateFieldNames = false; }, "<doc><i>1</i><i>2</i></doc>", "STXXML_DOCNAME=DOC I=1 I=2",
         "numbering needs both switches"},
        {[] { GlXML.ignoreNamespacePrefix = false; }, "<doc><ns:a>1</ns:a></doc>", "STXXML_DOCNAME=DOC NS:A=1",
         "prefixes kept"},
        {[] { GlXML.suppressXFANamespaces = false; }, "<doc xmlns:xfa='u' n='1'/>",
         "STXXML_DOCNAME=DOC N=1 XFA=u", "XFA attributes kept (and their prefix dropped)"},
        {[] { GlXML.removeTrailingNumbersFromPositionNames = true; },
         "<doc><POS1><a>1</a><b>2</b></POS1><POS2><a>3</a><b>4</b></POS2><ITEM1>5</ITEM1></doc>",
         "STXXML_DOCNAME=DOC ITEM1=5 POS{A=1 B=2} POS{A=3 B=4}", "entries lose their numbers, fields keep them"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The reset has to come before the setter: without it the settings of earlier cases would
        // pile up, and a result could no longer be put down to one switch.
        GlXML.reset();
        c.set();
        EXPECT_EQ(convert(c.xml), Docs{c.document});
    }
}

TEST_F(XMLDataStreamTest, XHTMLContentIsKeptAsItsDivElement)
{
    const std::string xml = "<doc><text xfa:contentType='text/html' xmlns:xfa='u'>"
                            "<body><div>a <b>bold</b> word</div></body></text></doc>";
    // The body is not the div: the text is empty unless the div stands directly inside.
    EXPECT_EQ(convert(xml), Docs{"STXXML_DOCNAME=DOC TEXT="});
    // With the div directly inside, the field takes the markup itself as its value, tags included,
    // rather than the bare text.
    const std::string direct = "<doc><text xfa:contentType='text/html'><div>a <b>bold</b> word</div></text></doc>";
    EXPECT_EQ(convert(direct), Docs{"STXXML_DOCNAME=DOC TEXT=<div>a <b>bold</b> word</div>"});
    // With 0 the special treatment is off and the element follows the ordinary rules for mixed
    // content: the attribute and the div become parts of an entry, and the loose words around the
    // bold one are dropped.
    GlXML.xfaContentType = 0;
    EXPECT_EQ(convert(direct), Docs{"STXXML_DOCNAME=DOC TEXT{CONTENTTYPE=text/html DIV{B=bold}}"});
}

// --- cutting a stream into documents --------------------------------------------------------------

TEST_F(XMLDataStreamTest, ListModeMakesEveryChildOfTheRootADocument)
{
    const std::string xml = "<list job='7'><TITLE>Q1</TITLE><inv><n>1</n></inv><inv><n>2</n></inv>"
                            "<note lang='de'>text</note></list>";
    // Read as one document, the root gives the name, its attribute and its text-only child become
    // fields, and the other children become entries. INV shows up twice without a number, as
    // numbering applies to fields and not to entries.
    EXPECT_EQ(convert(xml, false), Docs{"STXXML_DOCNAME=LIST JOB=7 TITLE=Q1 INV{N=1} INV{N=2} NOTE{JZ_VALUE=text LANG=de}"});
    // In list mode the root's name is lost, but its attribute JOB and the text-only child TITLE
    // belong to the list level and are put in front of the own fields of each document. Each inv
    // element then names its document and supplies N.
    EXPECT_EQ(convert(xml, true),
              (Docs{"STXXML_DOCNAME=INV JOB=7 TITLE=Q1 N=1", "STXXML_DOCNAME=INV JOB=7 TITLE=Q1 N=2",
                    // A child holding only text with attributes is a document of its attributes; its
                    // text goes to the list level, which every document takes from then on.
                    "STXXML_DOCNAME=NOTE JOB=7 TITLE=Q1 NOTE=text LANG=de"}));
    EXPECT_TRUE(ok);
}

TEST_F(XMLDataStreamTest, ATextOnlyDocumentElementFeedsTheListLevel)
{
    // The list level grows as the stream is read. The first d is finished before the second A
    // arrives, so it holds only A=x. The second A finds its name taken at the list level and
    // becomes A2, which the second document carries along with the first value.
    EXPECT_EQ(convert("<r><A>x</A><d><v>1</v></d><A>y</A><d><v>2</v></d></r>", true),
              (Docs{"STXXML_DOCNAME=D A=x V=1", "STXXML_DOCNAME=D A=x A2=y V=2"}));
}

TEST_F(XMLDataStreamTest, AParserErrorKeepsTheDocumentsBeforeIt)
{
    // In list mode a document is handed on as soon as its element ends. The first d is thus
    // already recorded when the wrong end tag x breaks the second one.
    const Docs docs = convert("<r><d><v>1</v></d><d><v>2</v></x></r>", true);
    EXPECT_FALSE(ok);
    EXPECT_EQ(docs, Docs{"STXXML_DOCNAME=D V=1"});
    EXPECT_NE(error.find("Mismatched end tag"), std::string::npos) << error;
    // A file that is one document is read a child at a time: an error late in it still loses the
    // whole document.
    EXPECT_EQ(convert("<d><v>1</v><w>2</x></d>", false), Docs{});
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("Mismatched end tag"), std::string::npos) << error;
}

TEST_F(XMLDataStreamTest, EmptyInputsGiveNoDocument)
{
    // The three forms are a self-closing root, an empty pair of tags and a root holding only
    // blanks after a comment. None of them is an error, and even with list mode off the root's
    // name alone isn't enough to make a document.
    for (const char* xml : {"<r/>", "<r></r>", "<?xml version='1.0'?><!-- c --><r>  </r>"}) {
        SCOPED_TRACE(xml);
        EXPECT_EQ(convert(xml, true), Docs{});
        EXPECT_TRUE(ok);
        EXPECT_EQ(convert(xml, false), Docs{});
    }
}

// --- names --------------------------------------------------------------------------------------

TEST(XMLNames, TrailingNumbersAndNamespaces)
{
    struct Case
    {
        const char16_t* name;
        const char16_t* withoutNumbers;
        const char16_t* withoutPrefix;
    };
    // Only the last run of digits goes, so A1B2 becomes A1B, and a name of nothing but digits
    // stays, since nothing would be left of it. Of X:Y:Z the part between the first two colons
    // remains. With nothing before or after the colon, as in ':A' and 'A:', the name is left
    // alone.
    const Case cases[] = {
        {u"ITEM12", u"ITEM", u"ITEM12"}, {u"A1B2", u"A1B", u"A1B2"},     {u"12", u"12", u"12"},
        {u"ITEM", u"ITEM", u"ITEM"},     {u"NS:AMOUNT1", u"NS:AMOUNT", u"AMOUNT1"}, {u"X:Y:Z", u"X:Y:Z", u"Y"},
        {u":A", u":A", u":A"},           {u"A:", u"A:", u"A:"},         {u"Ä7", u"Ä", u"Ä7"},
    };
    for (const Case& c : cases) {
        StringC name(c.name);
        RemoveTrailingNumbers(name);
        EXPECT_EQ(name, StringC(c.withoutNumbers));
        StringC prefixed(c.name);
        CorrectNameSpacedNames(prefixed);
        EXPECT_EQ(prefixed, StringC(c.withoutPrefix));
    }
    // A name of a million characters is handled without recursion.
    StringC longName(std::u16string(1000000, u'A') + u"123");
    RemoveTrailingNumbers(longName);
    EXPECT_EQ(longName.length(), 1000000);
}

TEST(XMLNames, ANameCounterHandsOutTheNextFreeNumber)
{
    NameCounterList counters;
    std::vector<std::string> names;
    for (const char16_t* name : {u"A", u"A", u"A2", u"A", u"B", u"A3"})
        names.push_back(narrow(counters.GetNextName(StringC(name))));
    // The number is appended to the name asked for and has to be free. The second A becomes A2, so
    // a request for A2 itself gets A22. The next A goes on to A3, and a request for A3 then gets
    // A32.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A2", "A22", "A3", "B", "A32"}));
    // Exist knows the names that were handed out, not just those that were asked for: nobody
    // requested A22.
    EXPECT_TRUE(counters.Exist(StringC(u"A22")));
    EXPECT_FALSE(counters.Exist(StringC(u"A4")));
    // A long list keeps its counters when it moves them into a hash table.
    for (int i = 0; i < 20; ++i)
        names.push_back(narrow(counters.GetNextName(StringC(u"B"))));
    // B was given out once above, so the twenty further requests produce B2 to B21.
    EXPECT_EQ(names.back(), "B21");
    // The counter of A stood at 3 before the list grew, so A4 proves that it was carried over and
    // didn't start again.
    EXPECT_EQ(narrow(counters.GetNextName(StringC(u"A"))), "A4");
    EXPECT_TRUE(counters.Exist(StringC(u"B12")));
}

// --- the XML ini file and the file reader ------------------------------------------------------------

TEST_F(XMLDataStreamTest, TheIniFileSetsOnlyTheKeysItNames)
{
    // The text covers what the reader tolerates: a comment line with a star, two XML sections that
    // both count, and section and key names in either case. Numbers are read up to the first other
    // character, so '2x' gives 2.
    write("xml.ini", "* settings\nXML {\n  FIRSTTAGISONLYLISTTAG 2x\n  EMPTYTAGISFIELD yes\n"
                     "  SUPPRESSXFPNAMESPACES 0\n}\nxml {\n  enumeratefieldnames 0\n  XFPCONTENTTYPE 5\n}\n");
    StringC name(u"xml.ini");
    Read_XML_INI(name);
    // The caller's name is replaced by the full path of the file that was found, which is why it
    // is passed as a variable.
    EXPECT_EQ(narrow(name), directory.path("xml.ini"));
    EXPECT_EQ(GlXML.firstTagIsOnlyListTag, 2);
    EXPECT_FALSE(GlXML.emptyTagIsField) << "only 1 switches on";
    EXPECT_FALSE(GlXML.suppressXFANamespaces);
    EXPECT_FALSE(GlXML.enumerateFieldNames);
    EXPECT_EQ(GlXML.xfaContentType, 5);
    EXPECT_TRUE(GlXML.incrementDuplicatedFieldNames) << "not named: kept";
    EXPECT_FALSE(GlXML.removeTrailingNumbersFromPositionNames);
}

TEST_F(XMLDataStreamTest, BadIniFilesEndTheRun)
{
    StringC name(u"xml.ini");
    catcher.expectRunEnds([&] { Read_XML_INI(name); }, -4,
                          "error opening XML INI file '" + directory.path("xml.ini") + "'");
    // A section needs its opening brace: the bare word XML is refused although the name itself is
    // right.
    write("xml.ini", "XML\n");
    catcher.expectRunEnds([&] { Read_XML_INI(name); }, -104,
                          "unexpected base object 'XML' in XML INI file at line 1 (" + directory.path("xml.ini") +
                              ")");
    write("xml.ini", "XML {\n  COLOUR 1\n}\n");
    catcher.expectRunEnds([&] { Read_XML_INI(name); }, -104,
                          "unexpected key word 'COLOUR' in XML object at line 2 (" + directory.path("xml.ini") + ")");
}

TEST_F(XMLDataStreamTest, ProcessingAFile)
{
    // The list setting comes only from this ini file, as the fixture has reset GlXML. Two
    // documents named D instead of one named R show that the file was read before the data.
    write("xml.ini", "XML {\n  FIRSTTAGISONLYLISTTAG 1\n}\n");
    write("in.xml", "<?xml version='1.0'?>\n<r><d><v>1</v></d><d><v>2</v></d></r>\n");
    ProcessXMLFile(StringC(u"in.xml"), 0);
    EXPECT_EQ(recorded(), (Docs{"STXXML_DOCNAME=D V=1", "STXXML_DOCNAME=D V=2"}));

    // Both d and r are left open at the end of the file. The first d was complete and must be
    // recorded even though the run then ends.
    write("bad.xml", "<r><d><v>1</v></d><d>\n");
    recorded().clear();
    try {
        ProcessXMLFile(StringC(u"bad.xml"), 1);
        ADD_FAILURE() << "the run did not end";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.code, -3000);
        // Searching backwards from position 0 can only match at the start, so this checks that the
        // message begins with the given text and leaves the parser's wording open.
        EXPECT_EQ(catcher.finalMessage().rfind("XML '", 0), 0u) << catcher.finalMessage();
    }
    EXPECT_EQ(recorded(), Docs{"STXXML_DOCNAME=D V=1"});
    catcher.expectRunEnds([&] { ProcessXMLFile(StringC(u"none.xml"), 0); }, -4,
                          "error opening XML input file 'none.xml'");
}

TEST_F(XMLDataStreamTest, EntityExpansionIsBounded)
{
    std::string xml = "<?xml version='1.0'?>\n<!DOCTYPE r [\n<!ENTITY a0 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'>\n";
    // Each entity repeats the one before it ten times, so a11 stands for ten to the eleventh power
    // copies of a0, from a file of a few kilobytes. Expanding it in full would exhaust the memory.
    for (int i = 1; i < 12; ++i) {
        const std::string previous = "&a" + std::to_string(i - 1) + ";";
        std::string value;
        for (int n = 0; n < 10; ++n)
            value += previous;
        xml += "<!ENTITY a" + std::to_string(i) + " '" + value + "'>\n";
    }
    xml += "]>\n<r><d>&a11;</d></r>\n";
    write("xml.ini", "XML {\n}\n");
    write("laughs.xml", xml);
    try {
        ProcessXMLFile(StringC(u"laughs.xml"), 0);
        ADD_FAILURE() << "the run did not end";
    } catch (const RunEnded& ended) {
        // The limit is reported with the same code as malformed XML, and the check below on
        // recorded() makes sure that no partly filled document got out.
        EXPECT_EQ(ended.code, -3000);
        EXPECT_NE(catcher.finalMessage().find("Entity expansion too large"), std::string::npos)
            << catcher.finalMessage();
    }
    EXPECT_EQ(recorded(), Docs{});
}

} // namespace
