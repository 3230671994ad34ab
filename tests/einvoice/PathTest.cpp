// Element paths: the parser of Calc paths, the element paths built for messages, and the tag-name
// comparison.
#include "EInvoiceTestSupport.h"
#include "einvoice/core/ZUGFeRD_BasicObjectC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using einvoice_test::thrownBy;
using einvoice_test::utf8;

// Checks the path parser with tables of accepted and refused texts, then the setting of a single
// component, the splitting off of the first one, the building of message paths and the comparison
// of tag names. Component mirrors a parsed component in UTF-8, so that the table of accepted paths
// can be written as plain literals and compared field by field. componentsOf parses a text into
// such records, while the refused texts go straight to the parser because the test also looks at
// what it leaves behind. Each case parses into a new path object.
struct Component
{
    std::string upper;
    std::string given;
    int index;
    bool command;
};

// An exception from the parser is not caught here, so a path that is wrongly refused fails the
// test that called this function.
std::vector<Component> componentsOf(const char16_t* text)
{
    ZUGFeRD_URLsC path;
    path.set(StringC(text));
    std::vector<Component> components;
    for (int i = 0; i < path.count(); ++i)
        components.push_back({utf8(path[i].nameUpper), utf8(path[i].name), path[i].index, path[i].command});
    return components;
}

TEST(PathTest, AcceptedPaths)
{
    struct Case
    {
        const char16_t* path;
        std::vector<Component> expected;
        const char* why;
    };
    // A component without brackets gets index 0, just as one with empty brackets does. Blanks are
    // trimmed at the ends of a whole piece before the bracket is cut off: " A " becomes "A", but
    // in "A [2]" the blank is inside the piece and the name stays "A ". Such a name no longer
    // equals "A" when compared.
    const Case cases[] = {
        {u"A.B[2].C",
         {{"A", "A", 0, false}, {"B", "B", 2, false}, {"C", "C", 0, false}},
         "index on the middle"},
        {u"a.b", {{"A", "a", 0, false}, {"B", "b", 0, false}}, "upper-cased for comparing, given kept"},
        {u"A[]", {{"A", "A", 0, false}}, "empty brackets give 0"},
        {u"A[", {{"A", "A", 0, false}}, "an open bracket gives 0"},
        {u"A[3][4]", {{"A", "A", 3, false}}, "only the first bracket counts"},
        {u" A . B ", {{"A", "A", 0, false}, {"B", "B", 0, false}}, "pieces are trimmed"},
        {u"A [2]", {{"A ", "A ", 2, false}}, "the blank before the bracket stays in the name"},
        {u"List.ADDNEW()", {{"LIST", "List", 0, false}, {"ADDNEW()", "ADDNEW()", 0, true}}, "a command"},
        {u"last()", {{"LAST()", "last()", 0, true}}, "commands in any case"},
        {u"ADDNEW", {{"ADDNEW", "ADDNEW", 0, false}}, "no parentheses, no command"},
        {u"A[999999]", {{"A", "A", 999999, false}}, "the last index a list may reach"},
        {u"A[007]", {{"A", "A", 7, false}}, "leading zeros"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<Component> got = componentsOf(c.path);
        // Has to stop the test on a mismatch, since the loop below uses the size of the parsed
        // list to index the expected one.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].upper, c.expected[i].upper);
            EXPECT_EQ(got[i].given, c.expected[i].given);
            EXPECT_EQ(got[i].index, c.expected[i].index);
            EXPECT_EQ(got[i].command, c.expected[i].command);
        }
    }
}

TEST(PathTest, RefusedPaths)
{
    struct Case
    {
        const char16_t* path;
        const char* english;
        const char* german;
        int componentsBefore; // parsed before the error, left in the list
        const char* why;
    };
    // Components are parsed from left to right and stored as they succeed. In "A..B" the "A" is
    // stored before the empty piece fails, so one component remains; in "A[1.5].B" the first piece
    // already fails and none does. The bound lies between the index 999999, accepted in the test
    // above, and 1000000, refused here.
    const Case cases[] = {
        {u"A[1.5].B", "incorrect location 'A[1.5].B'", "fehlerhafte Ortsangabe 'A[1.5].B'", 0,
         "the point inside brackets stays in its component, whose index is then no number"},
        {u"A[x]", "incorrect location 'A[x]'", "fehlerhafte Ortsangabe 'A[x]'", 0, "letters as index"},
        {u"A[2]x", "incorrect location 'A[2]x'", "fehlerhafte Ortsangabe 'A[2]x'", 0,
         "text behind the bracket"},
        {u"A..B", "incorrect location 'A..B'", "fehlerhafte Ortsangabe 'A..B'", 1, "an empty component"},
        {u"A.", "incorrect location 'A.'", "fehlerhafte Ortsangabe 'A.'", 1, "a final point"},
        {u".A", "incorrect location '.A'", "fehlerhafte Ortsangabe '.A'", 0, "a leading point"},
        {u"", "incorrect location ''", "fehlerhafte Ortsangabe ''", 0, "the empty text"},
        {u"A. .B", "incorrect location 'A. .B'", "fehlerhafte Ortsangabe 'A. .B'", 1, "a blank component"},
        {u"[2]", "incorrect location", "fehlerhafte Ortsangabe", 0, "no name: no placeholder"},
        {u"A[-1]", "incorrect location 'A[-1]'", "fehlerhafte Ortsangabe 'A[-1]'", 0, "a sign is no digit"},
        // The list bound: no list grows beyond a million entries, whatever the data asks for.
        {u"A.Name[1000000]", "incorrect location 'A.Name[1000000]'",
         "fehlerhafte Ortsangabe 'A.Name[1000000]'", 1, "an index past the list bound"},
        {u"Name[99999999]", "incorrect location 'Name[99999999]'", "fehlerhafte Ortsangabe 'Name[99999999]'",
         0, "an index that would fill memory"},
        {u"Name[123456789012]", "incorrect location 'Name[123456789012]'",
         "fehlerhafte Ortsangabe 'Name[123456789012]'", 0,
         "twelve digits do not overflow into a small index"},
        {u"Name[4294967296]", "incorrect location 'Name[4294967296]'",
         "fehlerhafte Ortsangabe 'Name[4294967296]'", 0, "two to the 32nd does not wrap to 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Lives outside the lambda so that its contents can still be counted after the exception,
        // and is new for each case so that the count starts at 0.
        ZUGFeRD_URLsC path;
        const ZUGFeRD_ExceptionC error = thrownBy([&] { path.set(StringC(c.path)); });
        // One number covers every refusal in the table. The message quotes the whole text given
        // and not just the failing piece, except for "[2]", where it quotes nothing.
        EXPECT_EQ(error.getErrorNo(), -5661);
        EXPECT_EQ(utf8(error.getEnglish()), c.english);
        EXPECT_EQ(utf8(error.getGerman()), c.german);
        // A failed set() does not roll back: whoever catches the exception holds a partly filled
        // path and must not take it for an empty one.
        EXPECT_EQ(path.count(), c.componentsBefore);
    }
}

TEST(PathTest, ComponentFromNameAndIndex)
{
    ZUGFeRD_URLC component;
    // The return value is the index that was stored.
    EXPECT_EQ(component.set(StringC(u"Name"), 4), 4);
    EXPECT_EQ(utf8(component.nameUpper), "NAME");
    // A negative index is an error here, whereas BuildPath takes -1 to mean that there is no
    // index.
    EXPECT_EQ(thrownBy([&] { component.set(StringC(u"Name"), -1); }).getErrorNo(), -5661);
    EXPECT_EQ(thrownBy([&] { component.set(StringC(), 0); }).getErrorNo(), -5661);
}

TEST(PathTest, SurplusKeepsTheComponentsBehindTheFirst)
{
    ZUGFeRD_URLsC path = einvoice_test::pathOf(u"A.b[3].C");
    // The result is a separate list: from A, b[3], C it holds b[3] and C, each with its spelling
    // and index, and the source path keeps its three components.
    const ZUGFeRD_URLsC rest = path.surplus();
    ASSERT_EQ(rest.count(), 2);
    EXPECT_EQ(utf8(rest[0].name), "b");
    EXPECT_EQ(rest[0].index, 3);
    EXPECT_EQ(utf8(rest[1].nameUpper), "C");
    EXPECT_EQ(path.count(), 3) << "the original stays whole";
}

TEST(PathTest, BuildPath)
{
    struct Case
    {
        const char16_t* parent;
        const char16_t* defaultName;
        const char16_t* name;
        int index;
        const char* expected;
    };
    // A given name wins over the default name, which steps in only when the name is empty. An
    // index from 0 up is appended in brackets, so 0 shows as "[0]" and -1 leaves the brackets out.
    // With both names empty the index is dropped too and the parent comes back alone, while an
    // empty parent still leaves its point in front.
    const Case cases[] = {
        {u"X", u"CodeType", u"", -1, "X.CodeType"},
        {u"X", u"CodeType", u"TypeCode", 3, "X.TypeCode[3]"},
        {u"X", u"CodeType", u"TypeCode", 0, "X.TypeCode[0]"},
        {u"X", u"", u"", 5, "X"},
        {u"", u"CodeType", u"TypeCode", -1, ".TypeCode"},
        {u"CrossIndustryInvoice", u"IDType", u"ID", -1, "CrossIndustryInvoice.ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(utf8(BuildPath(StringC(c.parent), StringC(c.defaultName), StringC(c.name), c.index)),
                  c.expected);
    }
}

TEST(PathTest, CompareTagName)
{
    struct Case
    {
        const char16_t* tag;
        const char16_t* name;
        bool expected;
    };
    // A tag matches if it equals the name as a whole or if its part after the first colon, up to a
    // second one, does: "a:b:c" matches "b" but not "c". The prefix is removed from the tag only,
    // so the tag "ID" does not match the name "ram:ID". Unlike path components, tag names are
    // compared with regard to case.
    const Case cases[] = {
        {u"ram:ID", u"ID", true},  {u"ram:ID", u"ram:ID", true}, {u"ID", u"ram:ID", false},
        {u"a:b:c", u"b", true},    {u"a:b:c", u"c", false},      {u"ID", u"ID", true},
        {u"ram:ID", u"Id", false}, {u"ram:", u"", true},         {u":ID", u"ID", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(StringC(c.tag)) + " / " + utf8(StringC(c.name)));
        EXPECT_EQ(CompareTagName(StringC(c.tag), StringC(c.name)), c.expected);
    }
}

} // namespace
