// Design element lists: reading the design-element text (set), the kill filters and writing the
// list back (toString).
#include "pdfout/DesignElementList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

StringC S(const char* text) { return StringC::fromUtf8String(text); }
std::string U(const StringC& text) { return text.toStdUtf8String(); }

DesignElementList read(const char* text)
{
    DesignElementList list;
    list.set(S(text));
    return list;
}

struct Case
{
    const char* text;
    int count;
    // of the first element
    const char* anchor;
    const char* designFile;
    const char* subform;
    const char* reference;
    int hasPosition;
    float x, y;
    bool onTop, atBottom;
    int side, page;
};

TEST(DesignElementList, ReadsEntries)
{
    const Case cases[] = {
        {"LOGOFIELD,Logo", 1, "LOGOFIELD", "", "LOGO", "Logo", 0, 0, 0, false, false, 0, 0},
        {"[10mm:20mm],Over+,F,2", 1, "", "", "OVER", "Over", 1, 28.3465f, 56.6929f, true, false, 1, 2},
        {"[1:2],Sub", 1, "", "", "SUB", "Sub", 1, 72, 144, false, false, 0, 0},
        // a ":" in the anchor or the reference is an ordinary character
        {"a:b,x:y-", 1, "A:B", "", "X:Y", "x:y", 0, 0, 0, false, true, 0, 0},
        // a name after the pair becomes the anchor; the coordinates are not used
        {"[1:2]Field,Sub", 1, "FIELD", "", "SUB", "Sub", 0, 0, 0, false, false, 0, 0},
        // empty page side with a page number
        {"NULL,Sub,,3", 1, "NULL", "", "SUB", "Sub", 0, 0, 0, false, false, 0, 3},
        {"  field ,  My Sub+ ,  backpage ", 1, "FIELD", "", "MY SUB", "My Sub", 0, 0, 0, true, false, 2, 0},
        {"root,Sub,front", 1, "ROOT", "", "SUB", "Sub", 0, 0, 0, false, false, 1, 0},
        {"ORIGIN,Sub,Other", 1, "ORIGIN", "", "SUB", "Sub", 0, 0, 0, false, false, 0, 0},
        // three "|" parts: the first two name design file and subform, the reference stays whole
        {"NULL,d1|s1|s2", 1, "NULL", "d1", "S1", "d1|s1|s2", 0, 0, 0, false, false, 0, 0},
        {"NULL,||d1||s1", 1, "NULL", "d1", "S1", "||d1||s1", 0, 0, 0, false, false, 0, 0},
        {"NULL,Sub,B,-4", 1, "NULL", "", "SUB", "Sub", 0, 0, 0, false, false, 2, 0},
        // the fifth part drops the entry; the next one is still read
        {"NULL,Sub,F,2,9;N2,Two", 1, "N2", "", "TWO", "Two", 0, 0, 0, false, false, 0, 0},
        // a ":" in the page side, "[" in x, ":" in y, "]" in the anchor drop the entry
        {"NULL,Sub,F:x;N2,Two", 1, "N2", "", "TWO", "Two", 0, 0, 0, false, false, 0, 0},
        {"[1[:2],Sub;N2,Two", 1, "N2", "", "TWO", "Two", 0, 0, 0, false, false, 0, 0},
        {"[1:2:3],Sub;N2,Two", 1, "N2", "", "TWO", "Two", 0, 0, 0, false, false, 0, 0},
        {"a]b,Sub;N2,Two", 1, "N2", "", "TWO", "Two", 0, 0, 0, false, false, 0, 0},
        {";;N1,One;;N2,Two;", 2, "N1", "", "ONE", "One", 0, 0, 0, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DesignElementList list = read(c.text);
        ASSERT_EQ(list.count(), c.count);
        const DesignElement& e = list[0];
        EXPECT_EQ(U(e.anchor), c.anchor);
        EXPECT_EQ(U(e.designFile), c.designFile);
        EXPECT_EQ(U(e.subformName), c.subform);
        EXPECT_EQ(U(e.subformReference), c.reference);
        EXPECT_EQ(e.hasPosition, c.hasPosition);
        EXPECT_NEAR(e.x, c.x, 0.01);
        EXPECT_NEAR(e.y, c.y, 0.01);
        EXPECT_EQ(e.onTop, c.onTop);
        EXPECT_EQ(e.atBottom, c.atBottom);
        EXPECT_EQ(e.pageSide, c.side);
        EXPECT_EQ(e.pageNumber, c.page);
    }
}

TEST(DesignElementList, AddsNothingWithoutASubform)
{
    for (const char* text : {"", ";", "Field", "[1:2]", "Field,", "Field,   ", "NULL,Sub|", "NULL,|Sub", "NULL,+"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(read(text).count(), 0);
    }
    // set appends to what the list holds
    DesignElementList list = read("A,One");
    list.set(S("B,Two"));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(U(list[1].subformName), "TWO");
}

TEST(DesignElementList, KillFilters)
{
    DesignElementList list = read("A,S1,F;B,S2,B;C,S3;D,S4,,3;E,S5,F,4");
    EXPECT_FALSE(list.killNotPageNoDesign(0));
    EXPECT_EQ(list.count(), 5);
    EXPECT_TRUE(list.killNotPageNoDesign(3));
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(U(list[3].anchor), "D");
    EXPECT_FALSE(list.killNotPageNoDesign(3));

    EXPECT_TRUE(list.killFrontPageDesigns());
    ASSERT_EQ(list.count(), 3);
    EXPECT_FALSE(list.killFrontPageDesigns());
    EXPECT_EQ(list.count(), 3);
    EXPECT_TRUE(list.killBackPagePageDesigns());
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(U(list[0].anchor), "C");
    EXPECT_EQ(U(list[1].anchor), "D");

    list.RemoveEntry(7);
    list.RemoveEntry(-1);
    EXPECT_EQ(list.count(), 2);
}

TEST(DesignElementList, WritesBackWhatItRead)
{
    // upper case without blanks comes back unchanged
    EXPECT_EQ(U(read("FIELD1,SUB1+,B;NULL,SUB2").toString()), "FIELD1,SUB1+,B;NULL,SUB2");
    EXPECT_EQ(U(read(" f , d|Sub- ").toString()), "F,d|Sub-");

    // positions, page sides and page numbers survive a round trip exactly
    DesignElementList first = read("[10mm:0.333in],Over+,F,2;[1:2],Sub,,7;A,S,B");
    DesignElementList again = read(U(first.toString()).c_str());
    ASSERT_EQ(again.count(), first.count());
    for (int i = 0; i < first.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(again[i].hasPosition, first[i].hasPosition);
        EXPECT_EQ(again[i].x, first[i].x);
        EXPECT_EQ(again[i].y, first[i].y);
        EXPECT_EQ(again[i].pageSide, first[i].pageSide);
        EXPECT_EQ(again[i].pageNumber, first[i].pageNumber);
        EXPECT_EQ(again[i].onTop, first[i].onTop);
        EXPECT_EQ(U(again[i].subformReference), U(first[i].subformReference));
    }
    EXPECT_EQ(again[1].pageNumber, 7);
    EXPECT_EQ(again[1].pageSide, 0);
}

TEST(DesignElementList, AQuotedReferenceIsOneNameWhateverItHolds)
{
    struct QuotedCase
    {
        const char* text;
        const char* reference;
        const char* designFile;
        bool onTop, atBottom;
        int side;
    } const cases[] = {
        {"NULL,\"a;b,c.pdf|2\"", "a;b,c.pdf|2", "a;b,c.pdf", false, false, 0},
        {"NULL, \"bg.pdf|x-\"+ ,F", "bg.pdf|x-", "bg.pdf", true, false, 1},
        {"NULL,\"say \"\"hi\"\".pdf|1\"-", "say \"hi\".pdf|1", "say \"hi\".pdf", false, true, 0},
    };
    for (const QuotedCase& c : cases) {
        SCOPED_TRACE(c.text);
        DesignElementList list = read(c.text);
        ASSERT_EQ(list.count(), 1);
        EXPECT_EQ(U(list[0].subformReference), c.reference);
        EXPECT_EQ(U(list[0].designFile), c.designFile);
        EXPECT_EQ(list[0].onTop, c.onTop);
        EXPECT_EQ(list[0].atBottom, c.atBottom);
        EXPECT_EQ(list[0].pageSide, c.side);
        // written back and read again, it is the same one name
        DesignElementList again = read(U(list.toString()).c_str());
        ASSERT_EQ(again.count(), 1) << U(list.toString());
        EXPECT_EQ(U(again[0].subformReference), c.reference);
    }
    // an unclosed quote takes the rest of the text and adds nothing; text between the closing quote
    // and the next "," drops that entry only
    EXPECT_EQ(read("NULL,\"a;b.pdf|1;N2,Two").count(), 0);
    EXPECT_EQ(read("NULL,\"a.pdf|1\"x;N2,Two").count(), 1);
    // references that need no quotes are written as they are
    EXPECT_EQ(U(DesignElementList::quoteReference(S("bg.pdf|3"))), "bg.pdf|3");
    EXPECT_EQ(U(DesignElementList::quoteReference(S("a,b.pdf|3"))), "\"a,b.pdf|3\"");
}

} // namespace
