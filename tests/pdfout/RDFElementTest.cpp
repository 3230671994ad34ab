// XMP/RDF metadata text: cleaning of names and values, the schema blocks, the packet envelope, and
// packets that the XML reader takes back.
#include "core/BytestringC.h"
#include "core/RunLogTesting.h"
#include "core/XML_File.h"
#include "outdoc/InfoVarList.h"
#include "pdfout/PageSchemaDescriptions.h"
#include "pdfout/RDFElementC.h"
#include "statements/JFStatementList.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Expected texts below are byte strings, so the results under test are converted to UTF-8 before
// they are compared or searched.
std::string u8(StringC const& text)
{
    return text.toStdUtf8String();
}

// The packet around the blocks parses as XML.
void expectXml(StringC const& blocks)
{
    // The blocks have no root of their own and use the rdf prefix without declaring it, so they
    // parse only between the header, which opens x:xmpmeta and rdf:RDF, and the trailer, which
    // closes both. On failure the reader's error text and the whole packet are printed.
    XMPDocC doc;
    StringC packet = doc.toStringHeader();
    packet.append(blocks);
    packet.append(doc.toStringTrailer());
    XML_File file;
    StringC error;
    EXPECT_EQ(file.readString(BytestringC(packet.toStdUtf8String()), error), 1) << u8(error) << "\n"
                                                                                << u8(packet);
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t occurrences(std::string const& text, std::string const& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(RDFText, ValuesAreTrimmedEscapedAndCleaned)
{
    // Trimming takes blanks, tabs and line ends from the two ends, while those inside the value
    // stay. Of the control characters, U+0007, U+007F, U+0086 and U+009F are dropped but U+0085 is
    // kept. The slash and the at sign become hexadecimal character references.
    struct Case
    {
        char16_t const* in;
        char const* out;
    } const cases[] = {
        {u"a<b&c/d@e", "a&lt;b&amp;c&#x2F;d&#x40;e"},
        {u"\"q\" 'a' >", "&quot;q&quot; &apos;a&apos; &gt;"},
        {u"\tin\tside\t", "in\tside"},
        {u"  two\nlines\n", "two\nlines"},
        {u"bell\u0007 c1\u0085\u0086\u009f\u007f end", "bell c1\u0085 end"},
        {u"&amp;", "&amp;amp;"},
        {u"", ""},
    };
    for (auto const& c : cases) {
        // The replacement works in place on the raw value. It does not recognise text that is
        // escaped already, so "&amp;" becomes "&amp;amp;"; cleaning the same value twice would
        // change what a reader gets back.
        StringC text(c.in);
        RDFTextReplaceAll(text);
        EXPECT_EQ(u8(text), c.out) << u8(StringC(c.in));
    }
}

TEST(RDFText, NamesLoseMarkupCharacters)
{
    // Names lose these characters instead of having them escaped, because an XML element name
    // cannot hold a character reference. A line end vanishes here, though a value keeps it. The
    // inner blank and tab survive this step, so the result is not yet an XML name; the writing of
    // the element turns the blank into an underscore later.
    struct Case
    {
        char16_t const* in;
        char const* out;
    } const cases[] = {
        {u" a/b=c ", "abc"},
        {u"x&<>\"'@y", "xy"},
        {u"with blank", "with blank"},
        {u"line\r\nend", "lineend"},
        {u"tab\tkept\u0001", "tab\tkept"},
    };
    for (auto const& c : cases) {
        StringC text(c.in);
        RDFTextRemoveAll(text);
        EXPECT_EQ(u8(text), c.out);
    }
}

TEST(RDFElement, NameSpaceRules)
{
    RDFElementC element;
    // All three arguments are trimmed. A namespace that ends in "#" is taken as it is.
    EXPECT_TRUE(element.setNameSpace(u" kvX ", u" http://h/x# ", u" label "));
    EXPECT_EQ(u8(element.prefix()), "kvX");
    EXPECT_EQ(u8(element.nameSpaceURI()), "http://h/x#");
    EXPECT_EQ(u8(element.schemaLabel()), "label");
    EXPECT_TRUE(element.setNameSpace(u"kvX", u"http://h/x/1.0", u""));
    EXPECT_EQ(u8(element.nameSpaceURI()), "http://h/x/1.0/");
    // A refused call does not leave the earlier schema in place: prefix and label are null
    // afterwards, although the call before had set "kvX". A caller that ignores the result goes on
    // without a schema.
    EXPECT_FALSE(element.setNameSpace(u"kvX", u"  ", u"label"));
    EXPECT_TRUE(element.prefix().is_null());
    EXPECT_TRUE(element.schemaLabel().is_null());
    EXPECT_FALSE(element.setNameSpace(u"", u"http://h/", u"label"));

    // A known prefix brings its namespace and label with it; a prefix that is not known is
    // refused, just like a blank namespace.
    EXPECT_TRUE(element.setKnownNameSpace(u"kvJob"));
    EXPECT_EQ(u8(element.nameSpaceURI()), "http://www.brevantis.de/kvDoc/job/1.0/");
    EXPECT_EQ(u8(element.schemaLabel()), "job conclusion and description by Kestrovane");
    EXPECT_FALSE(element.setKnownNameSpace(u"kvNone"));
    EXPECT_TRUE(element.toStringAIIM_PDFAID(u"1", u"B").is_null());
}

// The source is registered as a plain function pointer, so it is a free function without state.
StringC zfSource()
{
    return StringC(u"2.3");
}

TEST(RDFElement, EInvoiceVersionComesFromTheRegisteredSource)
{
    // With no source registered the version falls back to "1.0".
    EXPECT_EQ(u8(RDFElementC().zfVersion()), "1.0");
    // The registration belongs to no element: an element created afterwards reports the new
    // version without being told of it.
    RDFSetZFVersionSource(&zfSource);
    EXPECT_EQ(u8(RDFElementC().zfVersion()), "2.3");
    // The source outlives this test unless it is taken back, and later tests in the same process
    // would then read "2.3" in place of the default.
    RDFSetZFVersionSource(nullptr);
}

TEST(RDFElement, DocumentInformationBlocks)
{
    RDFElementC element;
    // The six arguments are, in order, the creator tool, author, title, description, keywords and
    // producer. They are spread over three blocks: keywords and producer go to pdf, the tool and
    // the creation date to xmp, and the other three to dc.
    std::string const all = u8(
        element.toString(u"Brevantis 1.0", u"Me & you", u"T<i>tle", u"Desc", u"k1, k2", u"Brevantis pdfkit"));
    // A position of 0 means that the output begins with this text. The expectation stops at the
    // opening tag of the creation date, since the date itself changes from run to run.
    EXPECT_EQ(all.find(" <rdf:Description rdf:about='' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>\n"
                       "  <pdf:Keywords>k1, k2</pdf:Keywords>\n"
                       "  <pdf:Producer>Brevantis pdfkit</pdf:Producer>\n"
                       " </rdf:Description>\n"
                       " <rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n"
                       "  <xmp:CreatorTool>Brevantis 1.0</xmp:CreatorTool>\n"
                       "  <xmp:CreateDate>"),
              0u);
    // The check picks up right after the date. Title and description are language alternatives
    // with an x-default entry, while the author is an ordered sequence, and markup in the title
    // and author comes out escaped.
    EXPECT_NE(
        all.find(
            "</xmp:CreateDate>\n"
            " </rdf:Description>\n"
            " <rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>\n"
            "  <dc:description><rdf:Alt><rdf:li "
            "xml:lang='x-default'>Desc</rdf:li></rdf:Alt></dc:description>\n"
            "  <dc:title><rdf:Alt><rdf:li xml:lang='x-default'>T&lt;i&gt;tle</rdf:li></rdf:Alt></dc:title>\n"
            "  <dc:creator><rdf:Seq><rdf:li>Me &amp; you</rdf:li></rdf:Seq></dc:creator>\n"
            " </rdf:Description>\n"),
        std::string::npos);
    expectXml(
        element.toString(u"Brevantis 1.0", u"Me & you", u"T<i>tle", u"Desc", u"k1, k2", u"Brevantis pdfkit"));

    // With every argument empty, the pdf and dc blocks drop out, and the xmp block remains for the
    // sake of its creation date.
    std::string const none = u8(element.toString(u"", u"", u"", u"", u"", u""));
    EXPECT_EQ(occurrences(none, "<rdf:Description"), 1u);
    EXPECT_EQ(occurrences(none, "<xmp:CreateDate>"), 1u);
    EXPECT_EQ(none.find("CreatorTool"), std::string::npos);

    // Keywords alone: the pdf block and an empty dc block.
    std::string const keywords = u8(element.toString(u"", u"", u"", u"", u"k", u""));
    // The dc block appears although it has nothing to hold, so its start tag is followed directly
    // by its end tag.
    EXPECT_NE(keywords.find("xmlns:dc='http://purl.org/dc/elements/1.1/'>\n </rdf:Description>\n"),
              std::string::npos);
}

TEST(RDFElement, Identifiers)
{
    RDFElementC element;
    // An identifier of blanks alone is empty after trimming and gives null, so no empty identifier
    // blocks reach the packet.
    EXPECT_TRUE(element.DocIDtoString(u"  ").is_null());
    // The identifier is written twice, as a plain dc:identifier and as an entry of the
    // xmp:Identifier bag. It goes through the same escaping as other values, so the slash becomes
    // a character reference in both places.
    EXPECT_EQ(u8(element.DocIDtoString(u"uuid:1/2")),
              " <rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>\n"
              "  <dc:identifier>uuid:1&#x2F;2</dc:identifier>\n"
              " </rdf:Description>\n"
              " <rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n"
              "  <xmp:Identifier><rdf:Bag><rdf:li>uuid:1&#x2F;2</rdf:li></rdf:Bag></xmp:Identifier>\n"
              " </rdf:Description>\n");
}

TEST(RDFElement, EnvelopeLines)
{
    XMPDocC doc;
    // The rdf prefix that the blocks rely on is declared here. The header leaves two elements
    // open, and the trailer has to close them in reverse order.
    EXPECT_EQ(u8(doc.toStringHeader()),
              "<x:xmpmeta xmlns:x='adobe:ns:meta/' x:xmptk='XMP toolkit 3.0.1-30, framework 1.6'>\n"
              "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' "
              "xmlns:iX='http://ns.adobe.com/iX/1.0/'>\n");
    EXPECT_EQ(u8(doc.toStringTrailer()), "</rdf:RDF>\n</x:xmpmeta>\n");
}

TEST(RDFElement, InfoVariablesContainerLineForLine)
{
    // "Name" comes twice and its first value wins, so "second" appears nowhere in the expected
    // text. "Empty" has no value, yet it is declared and written as an empty element; a field list
    // treats an empty value differently.
    InfoVarList list;
    list.Add(InfoVar(u"Name", u"Smith & Co"));
    list.Add(InfoVar(u"Name", u"second"));
    list.Add(InfoVar(u"Empty", u""));
    RDFElementC element; // no schema yet: the default one
    // The container comes first and declares each property, in the order of the list, and a second
    // description block then carries the values. The name and namespace URI declared for the
    // schema must match the prefix and namespace of that second block, or the values would stand
    // under undeclared properties.
    EXPECT_EQ(
        u8(element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(list)),
        " <rdf:Description rdf:about=\"\" xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\" "
        "xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\" "
        "xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\" >\n"
        "  <pdfaExtension:schemas>\n"
        "   <rdf:Bag>\n"
        "    <rdf:li rdf:parseType=\"Resource\">\n"
        "     <pdfaSchema:schema>single document description by Kestrovane</pdfaSchema:schema>\n"
        "     <pdfaSchema:namespaceURI>http://www.brevantis.de/kvDoc/content/1.0/</pdfaSchema:namespaceURI>\n"
        "     <pdfaSchema:prefix>kvDoc</pdfaSchema:prefix>\n"
        "     <pdfaSchema:property>\n"
        "      <rdf:Seq>\n"
        "       <rdf:li rdf:parseType=\"Resource\">\n"
        "        <pdfaProperty:name>Name</pdfaProperty:name>\n"
        "        <pdfaProperty:valueType>Text</pdfaProperty:valueType>\n"
        "        <pdfaProperty:category>external</pdfaProperty:category>\n"
        "        <pdfaProperty:description>unknown</pdfaProperty:description>\n"
        "       </rdf:li>\n"
        "       <rdf:li rdf:parseType=\"Resource\">\n"
        "        <pdfaProperty:name>Empty</pdfaProperty:name>\n"
        "        <pdfaProperty:valueType>Text</pdfaProperty:valueType>\n"
        "        <pdfaProperty:category>external</pdfaProperty:category>\n"
        "        <pdfaProperty:description>unknown</pdfaProperty:description>\n"
        "       </rdf:li>\n"
        "      </rdf:Seq>\n"
        "     </pdfaSchema:property>\n"
        "     <pdfaSchema:valueType><rdf:Seq/></pdfaSchema:valueType>\n"
        "    </rdf:li>\n"
        "   </rdf:Bag>\n"
        "  </pdfaExtension:schemas>\n"
        " </rdf:Description>\n"
        "\n"
        " <rdf:Description rdf:about='' xmlns:kvDoc='http://www.brevantis.de/kvDoc/content/1.0/'>\n"
        "  <kvDoc:Name>Smith &amp; Co</kvDoc:Name>\n"
        "  <kvDoc:Empty></kvDoc:Empty>\n"
        " </rdf:Description>\n");
    // An empty list gives null, not a container without properties.
    EXPECT_TRUE(
        element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(InfoVarList())
            .is_null());
}

TEST(RDFElement, NamesThatAreNoXmlNamesStillGiveXml)
{
    InfoVarList list;
    // "with blank" would be written "with_blank", but the last entry of the list has that very
    // name and needs no change. The unchanged name keeps it and this one becomes "with_blank_2",
    // although it comes first. So the names have to be settled over the whole list before the
    // first line is written.
    list.Add(InfoVar(u"with blank", u"1"));
    // Two different steps change names. The slash and the equals sign are removed, which gives
    // "abc", whereas a blank, a colon or a leading digit is replaced by an underscore, so
    // "9lives:x" becomes "_lives_x".
    list.Add(InfoVar(u"a/b=c", u"2"));
    list.Add(InfoVar(u"9lives:x", u"3"));
    list.Add(InfoVar(u"R&D <dept>", u"4"));
    // U+F0000 lies beyond the range XML allows in names. It takes two UTF-16 units but gives a
    // single underscore, so the pair is handled as one character.
    list.Add(InfoVar(u"\U000F0000X", u"5"));
    list.Add(InfoVar(u"with_blank", u"6"));
    RDFElementC element;
    element.setKnownNameSpace(u"kvPage");
    StringC const text =
        element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(list);
    std::string const out = u8(text);
    EXPECT_NE(out.find("  <kvPage:with_blank_2>1</kvPage:with_blank_2>\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  <kvPage:abc>2</kvPage:abc>\n"), std::string::npos);
    EXPECT_NE(out.find("  <kvPage:_lives_x>3</kvPage:_lives_x>\n"), std::string::npos);
    EXPECT_NE(out.find("  <kvPage:RD_dept>4</kvPage:RD_dept>\n"), std::string::npos);
    EXPECT_NE(out.find("  <kvPage:_X>5</kvPage:_X>\n"), std::string::npos);
    // A name written alike with one that needs no change gets a name of its own, whichever comes
    // first.
    EXPECT_NE(out.find("  <kvPage:with_blank>6</kvPage:with_blank>\n"), std::string::npos) << out;
    // The schema declares each property under the name it is written with, once.
    for (const char* name : {"with_blank", "abc", "_lives_x", "RD_dept", "_X", "with_blank_2"})
        EXPECT_EQ(occurrences(out, std::string("<pdfaProperty:name>") + name + "</pdfaProperty:name>"), 1u)
            << name;
    // Six entries give six declarations in all, so no property is declared a second time under its
    // unchanged data name.
    EXPECT_EQ(occurrences(out, "<pdfaProperty:name>"), 6u);
    expectXml(text);
}

TEST(RDFElement, FieldListTypesDescriptionsAndEmptyValues)
{
    RDFFieldList list;
    // Both fields are called "Empty". The first has no value and is passed over, which lets the
    // second one supply "later"; in a list of info variables the first entry would win even
    // without a value.
    list.AddAsPointer(new RDFField(u"Empty", u""));
    list.AddAsPointer(new RDFField(u"Empty", u"later"));
    // Type and description are optional. A field that leaves them unset is declared like an info
    // variable, as "Text" with the description "unknown".
    auto* typed = new RDFField(u"Count", StringC(u"7"));
    typed->ValueType = u"Integer";
    typed->Description = u"pages";
    list.AddAsPointer(typed);
    ASSERT_EQ(list.Size(), 3);
    RDFElementC element;
    element.setKnownNameSpace(u"kvArc");
    StringC const text =
        element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(list);
    std::string const out = u8(text);
    EXPECT_NE(out.find("        <pdfaProperty:name>Count</pdfaProperty:name>\n"
                       "        <pdfaProperty:valueType>Integer</pdfaProperty:valueType>\n"
                       "        <pdfaProperty:category>external</pdfaProperty:category>\n"
                       "        <pdfaProperty:description>pages</pdfaProperty:description>\n"),
              std::string::npos);
    // Two fields share the name, but the schema declares it once.
    EXPECT_EQ(occurrences(out, "<pdfaProperty:name>Empty</pdfaProperty:name>"), 1u);
    // The empty field neither writes a line nor takes the name.
    EXPECT_NE(
        out.find(" <rdf:Description rdf:about='' xmlns:kvArc='http://www.brevantis.de/kvArc/content/1.0/'>\n"
                 "  <kvArc:Empty>later</kvArc:Empty>\n"
                 "  <kvArc:Count>7</kvArc:Count>\n"
                 " </rdf:Description>\n"),
        std::string::npos);
    expectXml(text);
    list.Flush();
    EXPECT_EQ(list.Size(), 0);
}

TEST(RDFElement, StatementsWithNestedPositions)
{
    // The second "Customer" at the same level is dropped, as the first value wins. The one inside
    // "Sub" is kept, because every position counts its names afresh.
    JFStatementList statements;
    statements.AddVarAsFIELD(u"Customer", u"A/B");
    statements.AddVarAsFIELD(u"Customer", u"again");
    JFStatementList& position = statements.positions.AddNew(u"Item <1>");
    position.AddVarAsFIELD(u"Amount", u"12");
    JFStatementList& inner = position.positions.AddNew(u"Sub");
    inner.AddVarAsFIELD(u"Customer", u"inner");

    RDFElementC element;
    // The element has no schema yet, so its values come out with an empty prefix, while the
    // Positions element carries kvDoc regardless. The second argument is the indentation in
    // blanks: the statements start at 2, the values of "Item" at 4 and those of "Sub" at 6.
    EXPECT_EQ(u8(element.varsToString(statements, 2)),
              "  <:Customer>A&#x2F;B</:Customer>\n"
              "  <kvDoc:Positions><rdf:Seq>\n"
              "   <rdf:li><rdf:Description><rdf:value>Item &lt;1&gt;</rdf:value>\n"
              "    <:Amount>12</:Amount>\n"
              "    <kvDoc:Positions><rdf:Seq>\n"
              "     <rdf:li><rdf:Description><rdf:value>Sub</rdf:value>\n"
              "      <:Customer>inner</:Customer>\n"
              "      </rdf:Description></rdf:li>\n"
              "    </rdf:Seq></kvDoc:Positions>\n"
              "    </rdf:Description></rdf:li>\n"
              "  </rdf:Seq></kvDoc:Positions>\n");

    // The container call falls back to the default schema, so the same statements now carry the
    // kvDoc prefix at every depth. Without it the text would not parse as XML with namespaces.
    StringC const text =
        element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(statements);
    std::string const out = u8(text);
    // "Amount" is written inside a position but gets no declaration, so the one property counted
    // here is "Customer".
    EXPECT_EQ(occurrences(out, "<pdfaProperty:name>"), 1u); // statements only, not positions
    EXPECT_NE(out.find("  <kvDoc:Customer>A&#x2F;B</kvDoc:Customer>\n"), std::string::npos);
    EXPECT_NE(out.find("      <kvDoc:Customer>inner</kvDoc:Customer>\n"), std::string::npos);
    expectXml(text);
}

// The values written under the prefix in the description's value lines, by property name; a name
// written twice fails.
std::map<std::string, std::string> writtenValues(std::string const& out, std::string const& prefix)
{
    // A match must begin on a new line and have plain text between its tags. Schema lines carry
    // other prefixes and are passed over, and so is the Positions element, since another tag
    // follows it directly. The colon after the prefix keeps "kvDoc" from matching "kvDocArc".
    std::map<std::string, std::string> values;
    std::regex const line("\n +<" + prefix + ":([^>]+)>([^<]*)</" + prefix + ":");
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
        EXPECT_TRUE(values.emplace((*it)[1], (*it)[2]).second) << (*it)[1] << " written twice";
    return values;
}

// A multiset keeps repeats, so a property declared twice makes a comparison fail; a set would hide
// it.
std::multiset<std::string> declaredNames(std::string const& out)
{
    std::multiset<std::string> names;
    std::regex const property("<pdfaProperty:name>([^<]*)</pdfaProperty:name>");
    for (std::sregex_iterator it(out.begin(), out.end(), property), end; it != end; ++it)
        names.insert((*it)[1]);
    return names;
}

// Data names written alike, a name given twice, and a data name that reads like a suffixed one. The
// names written as they read keep them, whatever comes before them.
std::vector<std::pair<std::u16string, std::u16string>> const kCollidingNames = {
    {u"A:B", u"1"}, {u"A_B", u"2"}, {u"A=B", u"3"}, {u"AB", u"4"}, {u"A:B", u"5"}, {u"A_B_2", u"6"},
};
// "A_B", "A_B_2" and "AB" need no change and keep their names. "A:B" also maps to "A_B", and since
// "A_B_2" is taken too, it moves on to "A_B_3". "A=B" loses its sign and collides with "AB", which
// makes it "AB_2". The second "A:B" repeats a data name, so its value 5 is dropped and six entries
// leave five values.
std::map<std::string, std::string> const kWrittenApart = {
    {"A_B", "2"}, {"A_B_2", "6"}, {"AB", "4"}, {"A_B_3", "1"}, {"AB_2", "3"},
};

TEST(RDFElement, EachDescriptionWritesEachDataNameUnderAPropertyOfItsOwn)
{
    // Each kind fills its own sort of list with the same names and calls the overload for it, so
    // one expected table holds for field lists, info variables, global statements and field
    // statements.
    struct Kind
    {
        char16_t const* prefix;
        std::function<StringC(RDFElementC&)> write;
    };
    Kind const kinds[] = {
        {u"kvPage",
         [](RDFElementC& element) {
             RDFFieldList fields;
             for (auto const& [name, value] : kCollidingNames)
                 fields.AddAsPointer(new RDFField(StringC(name), StringC(value)));
             return element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(
                 fields);
         }},
        {u"kvDocArc",
         [](RDFElementC& element) {
             InfoVarList list;
             for (auto const& [name, value] : kCollidingNames)
                 list.Add(InfoVar(StringC(name), StringC(value)));
             return element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(list);
         }},
        {u"kvJob",
         [](RDFElementC& element) {
             JFStatementList statements;
             for (auto const& [name, value] : kCollidingNames)
                 statements.AddVarAsGLOBAL(StringC(name), StringC(value));
             return element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(
                 statements);
         }},
        {u"kvDoc",
         [](RDFElementC& element) {
             JFStatementList statements;
             for (auto const& [name, value] : kCollidingNames)
                 statements.AddVarAsFIELD(StringC(name), StringC(value));
             // A position's description is one of its own: the same names again, apart again.
             JFStatementList& position = statements.positions.AddNew(u"Item");
             for (auto const& [name, value] : kCollidingNames)
                 position.AddVarAsFIELD(StringC(name), StringC(value));
             return element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(
                 statements);
         }},
    };
    for (Kind const& kind : kinds) {
        std::string const prefix = u8(StringC(kind.prefix));
        SCOPED_TRACE(prefix);
        RDFElementC element;
        element.setKnownNameSpace(kind.prefix);
        StringC const text = kind.write(element);
        std::string out = u8(text);
        if (prefix == "kvDoc") {
            // The statements and the position write the same property names, which the check for
            // names written twice would report. The output is therefore split at the first
            // Positions element and each half is checked alone.
            std::size_t const positions = out.find("<kvDoc:Positions>");
            ASSERT_NE(positions, std::string::npos) << out;
            EXPECT_EQ(writtenValues(out.substr(positions), prefix), kWrittenApart);
            // The schema container stands before the values, so cutting off the positions leaves
            // the declarations in place for the check below.
            out.erase(positions);
        }
        std::map<std::string, std::string> const written = writtenValues(out, prefix);
        EXPECT_EQ(written, kWrittenApart) << out;
        // The declarations are compared with the names actually written: a value without a
        // declaration fails, and so does a declaration without a value or a repeated one.
        std::multiset<std::string> expected;
        for (auto const& [name, value] : written)
            expected.insert(name);
        EXPECT_EQ(declaredNames(out), expected) << out;
        // The uncut text is parsed here, because the other string may have lost its end by now.
        expectXml(text);
    }
}

TEST(RDFElement, ASuffixedNameStaysWithinTheLongestName)
{
    InfoVarList list;
    // With the digit added, both names have 1001 characters and differ only in the last one. Cut
    // to 1000 they are alike, so the second needs a suffix, and its stem shrinks to 998 to make
    // room for "_2".
    std::u16string const stem(1000, u'N');
    list.Add(InfoVar(StringC(std::u16string_view(stem + u"1")), u"first"));
    list.Add(InfoVar(StringC(std::u16string_view(stem + u"2")), u"second"));
    RDFElementC element;
    std::string const out =
        u8(element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(list));
    std::map<std::string, std::string> const expected = {{std::string(1000, 'N'), "first"},
                                                         {std::string(998, 'N') + "_2", "second"}};
    EXPECT_EQ(writtenValues(out, "kvDoc"), expected);
}

TEST(RDFElement, ASuffixedNameBeyondAsciiStaysWithinTheLongestNameInBytes)
{
    InfoVarList list;
    // Each of these characters takes 3 bytes in UTF-8, so a name of 90 of them and a digit has 271
    // bytes. The limit here counts bytes and is far below the 1000 characters an ASCII name may
    // have. The cut falls between characters, since half a character would be invalid UTF-8.
    std::u16string stem;
    for (int i = 0; i < 90; ++i)
        stem += u"\u4E2D";
    list.Add(InfoVar(StringC(std::u16string_view(stem + u"1")), u"first"));
    list.Add(InfoVar(StringC(std::u16string_view(stem + u"2")), u"second"));
    RDFElementC element;
    std::string const out =
        u8(element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(list));
    // 83 characters of 3 bytes are 249 bytes, and the suffix takes the last two of 251.
    std::string cut;
    for (int i = 0; i < 83; ++i)
        cut += "\xE4\xB8\xAD";
    std::map<std::string, std::string> const expected = {{cut, "first"}, {cut + "_2", "second"}};
    EXPECT_EQ(writtenValues(out, "kvDoc"), expected);
}

TEST(RDFElement, ValuesGivenWithTheDeclaredListAreWrittenUnderTheNamesItDeclares)
{
    // The schema was declared for an earlier page that had "A_B_2"; this page's "A:B" must not
    // take that name, nor the name of "A_B".
    RDFFieldList declared;
    // The values are empty because the declared list serves for its names alone. Over this list
    // "A:B" maps to "A_B", which the third field holds, and "A_B_2" is taken as well, so it
    // becomes "A_B_3".
    for (char16_t const* name : {u"A_B_2", u"A:B", u"A_B"})
        declared.AddAsPointer(new RDFField(name, u""));
    RDFFieldList page;
    page.AddAsPointer(new RDFField(u"A:B", u"1"));
    page.AddAsPointer(new RDFField(u"A_B", u"2"));
    RDFElementC element;
    element.setKnownNameSpace(u"kvPage");
    std::map<std::string, std::string> const expected = {{"A_B_3", "1"}, {"A_B", "2"}};
    // Named from the page's own two fields, "A:B" would have become "A_B_2" and its value would
    // stand under the earlier page's property. The declared list supplies the names, while the
    // page alone decides which values are written, so "A_B_2" has none here.
    EXPECT_EQ(writtenValues(u8(element.createValueDescription(page, declared)), "kvPage"), expected);
    std::multiset<std::string> const names = {"A_B_2", "A_B", "A_B_3"};
    // The schema entry is built from the same list and has to arrive at the same names as the
    // values, or the two would drift apart.
    EXPECT_EQ(declaredNames(u8(element.createSchemaEntry(declared))), names);
}

using RDFNamesLogTest = RunLogTest;

TEST_F(RDFNamesLogTest, TheNamesLineNamesANameOnlyTheRemovalChanged)
{
    InfoVarList list;
    list.Add(InfoVar(u"VALID", u"1"));
    list.Add(InfoVar(u"A=B", u"2"));
    RDFElementC element;
    element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(list);
    // "VALID" is written as it reads and is not reported, so the first changed name is the second
    // entry.
    EXPECT_NE(log().find("first 'A=B' as 'AB'"), std::string::npos) << log();

    // Neither name is quoted beyond 200 characters.
    startRun();
    InfoVarList longName;
    longName.Add(InfoVar(StringC(std::u16string_view(u"@" + std::u16string(300, u'L'))), u"3"));
    element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(longName);
    // The data name has 301 characters. Its quote stops after 200, which are the at sign and 199
    // letters, followed by an ellipsis. The written name has lost the at sign, so its quote holds
    // 200 letters.
    std::string const quoted = std::string(199, 'L') + "\u2026";
    EXPECT_NE(log().find("first '@" + quoted + "' as '" + std::string(200, 'L') + "\u2026'"),
              std::string::npos)
        << log();
    EXPECT_EQ(log().find(std::string(201, 'L')), std::string::npos);
}

// The names of a print file's page packets. Each row gives a list of data names at once (as the
// work items' fields are given before the first page), then asks the names in order, as pages write
// them: the program's own names are its own whenever they come (the archive packet's own fields
// come marked, and an entry of the same name is data), and names written alike after every mapping,
// lower-casing included, get a property each; of those, one that differs from its written name in
// the case of ASCII letters alone keeps the name.
TEST(RDFPropertyNames, PagePacketsKeepTheProgramsOwnNamesAndGiveNamesWrittenAlikeOneEach)
{
    // Marks a name asked as the archive packet's own field.
    std::u16string const kOwn = u"\u0001";
    struct Row
    {
        char const* what;
        bool archive; // the page archive packet (kvArc), else the page ticket (kvPage)
        // These names are handed over in one go before any is asked for. An empty list stands for
        // names that are first met when a page writes them.
        std::vector<std::u16string> listed;
        // The order matters, since a name not listed is settled when it is first asked for and
        // then stays. With nothing listed, the Kelvin sign comes first and takes "kx", "KX" has to
        // become "kx_2", and a second request for the Kelvin name still gives "kx".
        std::vector<std::pair<std::u16string, std::string>> written;
    };
    // In the ticket "DOC=STOP" loses its sign, is lower-cased to "docstop", one of the ticket's
    // own names, and gets "docstop_2". "INSERTION=2" gets a leading underscore instead, as a
    // suffix would still leave it beginning with "insertion". In the archive packet letter case
    // stays: with "DOCREF" reserved and "DOCREF_2" listed as data, the data name "DOCREF" becomes
    // "DOCREF_3" and "DOC=REF" becomes "DOCREF_4".
    std::vector<Row> const rows = {
        {"data names written as the ticket's own",
         false,
         {u"ID", u"DOC=STOP", u"DOC:STOP", u"FRONT=PAGE"},
         {{u"docstop", "docstop"},
          {u"DOC=STOP", "docstop_2"},
          {u"DOC:STOP", "doc_stop"},
          {u"FRONT=PAGE", "frontpage_2"},
          {u"frontpage", "frontpage"},
          {u"ID", "id"}}},
        {"a page variable written as an own name before the program writes it",
         false,
         {},
         {{u"TRAY=IN", "trayin_2"},
          {u"trayin", "trayin"},
          {u"CHAN@NEL", "channel_2"},
          {u"channel", "channel"}}},
        {"an insertion's name, out of the family the page-stream input takes by its beginning",
         false,
         {u"INSERTION=2"},
         {{u"INSERTION=2", "_insertion2"}, {u"insertion2", "insertion2"}}},
        {"names that case mapping beyond ASCII makes the ticket's own",
         false,
         {u"TRAY\u0130N", u"MATER\u0130AL", u"FINISH\u0130NG", u"\u0130NSERT\u0130ON1", u"FOO\u0130N"},
         {{u"TRAY\u0130N", "trayin_2"},
          {u"trayin", "trayin"},
          {u"MATER\u0130AL", "material_2"},
          {u"FINISH\u0130NG", "finishing_2"},
          {u"\u0130NSERT\u0130ON1", "_insertion1"},
          {u"insertion1", "insertion1"},
          {u"FOO\u0130N", "fooin"}}},
        {"names the page-stream input reads as its page controls",
         false,
         {u"EN=VELOPE", u"LABEL", u"\u0131NSERTION1", u"_ENVELOPE", u"ENVELOPE_X"},
         {{u"EN=VELOPE", "_envelope_2"},
          {u"envelope", "envelope"},
          {u"_ENVELOPE", "_envelope"},
          {u"ENVELOPE_X", "_envelope_x"},
          {u"LABEL", "label_2"},
          {u"\u0131NSERTION1", "_\u0131nsertion1"}}},
        {"the Kelvin sign after K", false, {u"KX", u"\u212AX"}, {{u"KX", "kx"}, {u"\u212AX", "kx_2"}}},
        {"the Kelvin sign before K", false, {u"\u212AX", u"KX"}, {{u"\u212AX", "kx_2"}, {u"KX", "kx"}}},
        {"the Kelvin sign and K coming alone",
         false,
         {},
         {{u"\u212AX", "kx"}, {u"KX", "kx_2"}, {u"\u212AX", "kx"}}},
        {"I with a dot", false, {u"\u0130X", u"IX"}, {{u"\u0130X", "ix_2"}, {u"IX", "ix"}}},
        {"the theta symbol",
         false,
         {u"\u03F4X", u"\u0398X"},
         {{u"\u03F4X", "\u03B8x"}, {u"\u0398X", "\u03B8x_2"}}},
        {"the Ohm sign", false, {u"\u2126", u"\u03A9"}, {{u"\u2126", "\u03C9"}, {u"\u03A9", "\u03C9_2"}}},
        {"archive names written as the archive packet's own",
         true,
         {u"DO=ARCHIVE", u"DOC=REF", u"A:B"},
         {{u"DO=ARCHIVE", "DOARCHIVE_2"},
          {kOwn + u"DOARCHIVE", "DOARCHIVE"},
          {kOwn + u"DOCREF", "DOCREF"},
          {u"DOC=REF", "DOCREF_2"},
          {u"A:B", "A_B"}}},
        {"archive index entries named exactly as the archive packet's own",
         true,
         {u"DOCREF", u"EMBEDDED_FILE", u"DOC=REF", u"DOCREF_2"},
         {{kOwn + u"DOCREF", "DOCREF"},
          {u"DOCREF", "DOCREF_3"},
          {u"DOCREF_2", "DOCREF_2"},
          {u"DOC=REF", "DOCREF_4"},
          {kOwn + u"EMBEDDED_FILE", "EMBEDDED_FILE"},
          {u"EMBEDDED_FILE", "EMBEDDED_FILE_2"}}},
        {"an archive entry named as an own name coming alone before the program's",
         true,
         {},
         {{u"DOARCHIVE", "DOARCHIVE_2"}, {kOwn + u"DOARCHIVE", "DOARCHIVE"}, {u"DOARCHIVE", "DOARCHIVE_2"}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        // A new object for each row keeps the names given in one row from shifting the suffixes of
        // the next.
        PageSchemaDescriptions file;
        // The reference is used again after the file is cleared below, so clearing has to empty
        // the names object in place and not replace it.
        RDFPropertyNames& names = row.archive ? file.archiveNames() : file.pageNames();
        // All listed names must be given before the first request. "KX" can keep "kx" from the
        // later place in the list only because both names are known by then.
        names.giveAll(static_cast<int>(row.listed.size()),
                      [&row](int i) { return StringC(std::u16string_view(row.listed[i])); });
        for (auto const& [asked, written] : row.written) {
            // A field of the program's own, or a data name.
            RDFField field(StringC(std::u16string_view(asked).substr(asked.starts_with(kOwn) ? 1 : 0)), u"1");
            field.Own = asked.starts_with(kOwn);
            EXPECT_EQ(u8(names.of(field)), written) << u8(field.Name) << (field.Own ? " (own)" : "");
        }
        // The names are forgotten with the file, not the packet's own names and letter case.
        file.clear();
        // The request uses a bare name, which counts as data. In the ticket it still avoids the
        // reserved "docstop", and in the archive packet, where that name is not reserved, it keeps
        // its capitals.
        EXPECT_EQ(u8(names.of(StringC(u"DOC=STOP"))), row.archive ? "DOCSTOP" : "docstop_2");
    }
}

// A page archive packet holds the program's DOCREF and an archive index entry DOCREF, both
// declared and both valued, whether the packet describes its schema itself or the file describes it
// once.
TEST(RDFPropertyNames, TheArchivePacketWritesItsOwnFieldAndAnEntryOfTheSameName)
{
    RDFFieldList fields;
    // The entry is added before the program's own field on purpose: the flag, not the order,
    // decides which of the two keeps "DOCREF".
    fields.AddAsPointer(new RDFField(u"DOCREF", u"entry"));
    fields.AddAsPointer(new RDFField(u"DOCREF", u"own"));
    fields[1].Own = true;
    std::map<std::string, std::string> const expected = {{"DOCREF", "own"}, {"DOCREF_2", "entry"}};
    std::multiset<std::string> const declared = {"DOCREF", "DOCREF_2"};

    PageSchemaDescriptions file;
    RDFElementC element;
    element.setKnownNameSpace(u"kvArc");
    // In the first way the packet declares its schema and writes its values in one call, with the
    // file's names passed in. Without them the two fields would count as one name given twice.
    std::string const itself =
        u8(element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(
            fields, file.namesOf(element)));
    EXPECT_EQ(writtenValues(itself, "kvArc"), expected);
    EXPECT_EQ(declaredNames(itself), declared);

    // The second way starts from a fresh object, so it cannot lean on names given above. The
    // fields are taken first; then the values and the declarations come from separate calls, which
    // must agree on the names.
    PageSchemaDescriptions once;
    ASSERT_TRUE(once.take(element, fields));
    EXPECT_EQ(writtenValues(u8(once.valuesOf(element, fields)), "kvArc"), expected);
    EXPECT_EQ(declaredNames(u8(once.describedIn(StringC()))), declared);
}

TEST_F(RDFNamesLogTest, APageNameIsLoggedWhenItIsWrittenOtherThanLowerCasingWritesIt)
{
    PageSchemaDescriptions file;
    // The Kelvin sign lower-cases to a plain "k", so two of these names end up as "kx". "KX"
    // differs from that in ASCII case alone and keeps it, though it is listed last.
    file.pageNames().giveAll(3, [](int i) { return StringC(std::array{u"ID", u"\u212AX", u"KX"}[i]); });
    for (char16_t const* name : {u"ID", u"KX", u"\u212AX"})
        file.pageNames().of(StringC(name));
    // The Kelvin name is the first one reported: "ID" and "KX" come out just as lower-casing
    // writes them, and only the suffix makes a name worth a log line.
    EXPECT_NE(log().find("first '\u212AX' as 'kx_2'"), std::string::npos) << log();
    EXPECT_EQ(log().find("'ID'"), std::string::npos) << log();
}

} // namespace
