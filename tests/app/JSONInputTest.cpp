// JSON input in process: the XML made of JSON texts, the texts it refuses, and whole files turned
// into documents.
#include <algorithm>
#include <string>
#include <vector>

#include "AppTesting.h"
#include "InputDocuments.h"
#include "app/JSONInput.h"
#include "app/XMLSettingsC.h"

namespace {

using input_documents::recorded;

// The XML with the line breaks taken out of its closing tags, where they are no text: "\n>" and
// "\n/>" occur nowhere else, since text has its '>' escaped.
std::string withoutTagBreaks(std::string xml)
{
    // Erasing leaves the '>' at the same index, so the next search can go on from there without
    // skipping a second break.
    for (std::size_t at = xml.find("\n>"); at != std::string::npos; at = xml.find("\n>", at))
        xml.erase(at, 1);
    // Empty elements need their own pass: they break before the slash, which the first search,
    // looking for a break directly before '>', does not match.
    for (std::size_t at = xml.find("\n/>"); at != std::string::npos; at = xml.find("\n/>", at))
        xml.erase(at, 1);
    return xml;
}

TEST(JsonToXML, MembersBecomeElementsInNameOrder)
{
    struct Case
    {
        std::string json;
        std::string xml;
        const char* why;
    };
    // The decimal rows hold the rounding edges. 0.1234565 is a tie at the sixth place and goes up
    // to 0.123457, 9.9999999 carries into the whole part and gives 10.0, and -0.0000004 rounds to
    // zero but keeps its sign. 12345678901234567.89 has more digits than a double can hold, so it
    // comes out unchanged only if the written digits are used. 18446744073709551615 is the largest
    // unsigned 64-bit integer.
    const Case cases[] = {
        {R"({"d":[{"e":2},{"e":3}],"b":{"c":1},"a":"x"})",
         "<Document><a>x</a><b><c>1</c></b><d><e>2</e></d><d><e>3</e></d></Document>", "sorted by name"},
        {R"({"a":1,"a":"two"})", "<Document><a>two</a></Document>", "a repeated name keeps its last value"},
        {R"({"a":1,"a":null})", "<Document/>", "even when the last value gives nothing"},
        {R"({"t":true,"f":false,"n":null,"o":{}})", "<Document><o/></Document>",
         "true, false and null give nothing, an empty object an empty element"},
        {R"({"l":[true,{"x":1},null],"e":[]})", "<Document><l/><l><x>1</x></l><l/></Document>",
         "array items: objects, and empty elements for true, false and null"},
        {R"({"i":-42,"u":18446744073709551615})", "<Document><i>-42</i><u>18446744073709551615</u></Document>",
         "integers as decimal digits"},
        {R"({"a":1.5,"b":0.1234565,"c":-2e3,"d":12345678901234567.89,"e":0.0000001,"f":-0.0000004,"g":9.9999999})",
         "<Document><a>1.5</a><b>0.123457</b><c>-2000.0</c><d>12345678901234567.89</d><e>0.0</e><f>-0.0</f>"
         "<g>10.0</g></Document>",
         "decimals as the program writes a double, rounded to six places from the digits as written"},
        {"{\"Stra\xC3\x9F" "e\":\"M\xC3\xBC" "nchen\"}", "<Document><Stra\xC3\x9F" "e>M\xC3\xBC" "nchen</Stra\xC3\x9F" "e></Document>",
         "umlauts in names and values"},
        {R"({"s":"a<b & c>d\r"})", "<Document><s>a&lt;b &amp; c&gt;d&#13;</s></Document>", "text is escaped"},
        {R"({"s":"a\u0001b\uffffc\t"})", "<Document><s>a b c\t</s></Document>",
         "characters XML cannot hold are blanks"},
        {"", "", "nothing gives nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The breaks are taken out here so that the rows can state the plain XML; the next test
        // checks where the breaks stand.
        EXPECT_EQ(withoutTagBreaks(JsonToXML(c.json)), c.xml);
    }
}

TEST(JsonToXML, EveryElementEndsItsLineInsideItsClosingTag)
{
    // The raw result is compared. A break inside a closing tag is no character data, so the value
    // of s keeps just the one break it was given.
    EXPECT_EQ(JsonToXML(R"({"b":{"c":1,"n":[null]},"s":"x\ny"})"),
              "<Document><b><c>1</c\n><n\n/></b\n><s>x\ny</s\n></Document\n>");
    // A file of many items without line breaks gives lines of one item each, not one line of all.
    std::string json = R"({"items":[)";
    // Only the first item goes without a leading comma, which keeps the array valid JSON.
    for (int i = 0; i < 10000; ++i)
        json += std::string(i > 0 ? "," : "") + R"({"no":")" + std::to_string(i) + R"(","e":{}})";
    json += "]}";
    const std::string xml = JsonToXML(json);
    std::size_t longest = 0;
    // Each round measures one line. After the last break find gives npos, which min turns into the
    // end of the text, and end + 1 steps over the break.
    for (std::size_t start = 0, end; start < xml.size(); start = end + 1) {
        end = std::min(xml.find('\n', start), xml.size());
        longest = std::max(longest, end - start);
    }
    // The first line is the longest with 19 characters: the opening tags of the root and of items,
    // and the start of e, which sorts before no. The limit leaves room but fails at once if items
    // share a line.
    EXPECT_LT(longest, 40u);
}

TEST(JsonToXML, PlainDecimalsGiveWhatTheirExponentFormsGive)
{
    // Each number written once with a point and once as digits with an exponent: the two are read
    // by different ways and must agree digit for digit, rounding and carries included.
    const std::string mantissas[] = {"1",
                                     "25",
                                     "125",
                                     "1234567",
                                     "12345675",
                                     "99999995",
                                     "999999949",
                                     "100000005",
                                     "4000000001",
                                     "1999999999999",
                                     "12345678901234567890123",
                                     "9999999999999999999999999999999999999"};
    // Several mantissas sit on a rounding edge at some shift: 99999995 shifted by 7 is 9.9999995,
    // whose tie carries through all the nines.
    for (const std::string& digits : mantissas) {
        for (int shift = 1; shift <= 14; ++shift) {
            for (const char* sign : {"", "-"}) {
                std::string plain = digits;
                // JSON wants a digit before the point, so short mantissas are padded: "25" with
                // shift 3 gets two zeros, becomes "0025" and then "0.025".
                if (shift >= static_cast<int>(plain.size()))
                    plain.insert(0, static_cast<std::size_t>(shift) - plain.size() + 1, '0');
                // Counted from the end, the point leaves exactly shift decimals: "125" with shift
                // 1 becomes "12.5".
                plain.insert(plain.size() - static_cast<std::size_t>(shift), ".");
                const std::string withPoint = sign + plain;
                const std::string withExponent = sign + digits + "e-" + std::to_string(shift);
                SCOPED_TRACE(withPoint + " and " + withExponent);
                EXPECT_EQ(JsonToXML("{\"a\":" + withPoint + "}"), JsonToXML("{\"a\":" + withExponent + "}"));
            }
        }
    }
}

// A refusal is a std::runtime_error. The JSON library's own parse error is not derived from that
// type, so the last row also checks that it is turned into one with its message kept.
TEST(JsonToXML, TextsThatMapToNoXMLAreRefused)
{
    struct Case
    {
        std::string json;
        std::string message;
    };
    const Case cases[] = {
        {"[1]", "top-level value is not an object"},
        {"\"x\"", "top-level value is not an object"},
        {R"({"a":["x"]})", "an item of the array 'a' is a string, a number or an array"},
        {R"({"a":[1]})", "an item of the array 'a' is a string, a number or an array"},
        {R"({"a":[[]]})", "an item of the array 'a' is a string, a number or an array"},
        {R"({"a b":1})", "member name 'a b' is no XML element name"},
        {R"({"a\u0001":1})", "member name 'a\x01' is no XML element name"},
        {R"({"a":"<x"} junk)", "[json.exception.parse_error.101] parse error at line 1, column 12: syntax error "
                               "while parsing value - invalid literal; last read: '\"<x\"} j'; expected end of input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            JsonToXML(c.json);
            // Reached only if nothing was thrown; it records the failure without leaving the loop,
            // so the remaining rows still run.
            ADD_FAILURE() << "not refused";
        } catch (const std::runtime_error& refused) {
            EXPECT_EQ(std::string(refused.what()), c.message);
        }
    }
    // Nesting is bounded, and a deep text is walked without recursion.
    std::string deep;
    // 999 opened objects plus the innermost empty one make exactly 1000 levels, the deepest
    // nesting accepted.
    for (int i = 1; i < 1000; ++i)
        deep += "{\"a\":";
    EXPECT_NO_THROW(JsonToXML(deep + "{}" + std::string(999, '}')));
    try {
        // One more object makes 1001 levels. The braces still balance, so depth is the only reason
        // for the refusal.
        JsonToXML(deep + "{\"a\":{}}" + std::string(999, '}'));
        ADD_FAILURE() << "not refused";
    } catch (const std::runtime_error& refused) {
        EXPECT_EQ(std::string(refused.what()), "nested deeper than 1000 levels");
    }
    // Half a million open brackets would exhaust the stack of a recursive reader. The text is also
    // unfinished, so only the type of the exception is checked, not its message.
    std::string arrays(500000, '[');
    EXPECT_THROW(JsonToXML("{\"a\":" + arrays), std::runtime_error);
}

class JSONFileTest : public AppFixture
{
  protected:
    JSONFileTest()
    {
        // These settings are global and outlive a test, so they are reset before each one.
        GlXML.reset();
        input_documents::startRecording();
    }
};

TEST_F(JSONFileTest, AFileBecomesOneDocument)
{
    write("in.json", R"({"d":[{"e":2},{"e":3}],"b":{"c":1},"a":"x"})");
    StringC name(u"in.json");
    ProcessJSONFile(name);
    // The root's name becomes a variable of its own, single values become upper-case fields, and
    // each item of the array d becomes a group of its own.
    EXPECT_EQ(recorded(), std::vector<std::string>{"STXXML_DOCNAME=DOCUMENT A=x B{C=1} D{E=2} D{E=3}"});
    // Empty elements, multi-line texts and names that repeat across levels read back as written.
    write("layout.json", R"({"l":[true,{"x":1},null],"o":{},"t":"one\ntwo","u":{"t":"three"}})");
    // The recorder adds to one list, so it is emptied before the next file is compared.
    recorded().clear();
    StringC layout(u"layout.json");
    ProcessJSONFile(layout);
    // The items true and null arrive as two empty fields, the second numbered L2, while the object
    // item becomes a group. The inner t stays within U and does not touch the outer one.
    EXPECT_EQ(recorded(),
              std::vector<std::string>{"STXXML_DOCNAME=DOCUMENT L= L2= O= T=one\ntwo L{X=1} U{T=three}"});
    write("empty.json", "{}");
    recorded().clear();
    StringC empty(u"empty.json");
    ProcessJSONFile(empty);
    // A root element without content produces no document at all, not an empty one.
    EXPECT_EQ(recorded(), std::vector<std::string>{});
}

TEST_F(JSONFileTest, FailuresEndTheRun)
{
    // A leading digit passes the check in JsonToXML and is refused only by the XML parser, hence
    // the different message.
    write("name.json", R"({"1a":"x"})");
    StringC name(u"name.json");
    try {
        ProcessJSONFile(name);
        ADD_FAILURE() << "the run did not end";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.code, -3000);
        // rfind from position 0 tests for a prefix; what the parser adds after it is left open.
        EXPECT_EQ(catcher.finalMessage().rfind("JSON 'error parsing XML file Expected name", 0), 0u)
            << catcher.finalMessage();
    }
    write("array.json", R"({"a":[1,2]})");
    StringC array(u"array.json");
    catcher.expectRunEnds([&] { ProcessJSONFile(array); }, -3000,
                          "JSON 'an item of the array 'a' is a string, a number or an array'");
    // The parser's message quotes the bytes it stopped at, which need not be UTF-8.
    write("bytes.json", "{\"a\": \xFF\xFE}");
    StringC bytes(u"bytes.json");
    try {
        ProcessJSONFile(bytes);
        ADD_FAILURE() << "the run did not end";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.code, -3000);
        EXPECT_EQ(catcher.finalMessage().rfind("JSON '[json.exception.parse_error.101]", 0), 0u);
    }
    StringC missing(u"missing.json");
    catcher.expectRunEnds([&] { ProcessJSONFile(missing); }, -4, "error opening input file 'missing.json'");
    // None of the four failures may have handed on a document before ending the run.
    EXPECT_EQ(recorded(), std::vector<std::string>{});
}

} // namespace
