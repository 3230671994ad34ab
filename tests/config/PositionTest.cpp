// POSITION objects: their steps, the groups of SUBPOSITIONS lines, resolving links by name or through
// the design, the heights of a position's sub-forms, the POSITIONING block and the failures.
#include "TCITesting.h"

#include <vector>

#include "DesignFake.h"
#include "config/CommonSettings.h"
#include "config/Position.h"
#include "config/PositionLink.h"
#include "config/PositioningC.h"
#include "core/LineReaderC.h"
#include "document/Document.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

// Holds the document and the steps shared by the position tests. Both helpers resolve against
// "form.xdp", so a test has to add its sub-forms to the fake design under that name.
class PositionTest : public TCIFixture
{
  protected:
    Position& position(const char16_t* name)
    {
        Position* found = GlPositionList.Find(StringC(name));
        EXPECT_NE(found, nullptr) << narrow(StringC(name));
        return *found;
    }
    // The scopes are built anew for each call, so a field that a test adds to the document
    // beforehand can be used in a height.
    double heightOf(PositionLink& link, const char16_t* subform = u"")
    {
        JFStatementListReferenceList scopes(&document);
        BuildDocumentScopes(document, scopes);
        return link.GetHightOfAllSubforms(document, StringC(subform), StringC(u"form.xdp"), scopes);
    }
    // Resolves through the global list and needs no document.
    Position* resolve(PositionLink& link) { return link.GetPos(GlPositionList, StringC(u"form.xdp")); }

    Document document;
};

// "NAME/DATAPOSITION" per link.
std::string linksOf(const PositionGroup& group)
{
    // Besides building the text, this checks that no link has a sub-form name yet, which holds for
    // links fresh from a SUBPOSITIONS line.
    std::string text;
    for (int i = 0; i < group.links.count(); ++i) {
        if (i > 0)
            text += ' ';
        text += narrow(group.links[i].name) + "/" + narrow(group.links[i].dataPositionName);
        EXPECT_TRUE(group.links[i].subformName.is_null());
    }
    return text;
}

TEST_F(PositionTest, StepsKeepTheOrderOfTheirLines)
{
    // REC fills the recognition and is no step, so five entries give four steps. NAME overrides
    // the name on the SUBFORM line, the rest of the CALC line is ignored, and CALC has no opening
    // brace but still runs to its closing one.
    readMain("position item {\n"
             "REC KIND=A\n"
             "SUBFORM Head {\nNAME Body\n}\n"
             "CALC whatever follows\nX = 'y'\nZ = 'z'\n}\n"
             "SUBPOSITIONS TEXT\n"
             "SUBFORM {\n}\n"
             "}\n");
    // The file has the name in lower case; positions are filed in upper case.
    Position& item = position(u"ITEM");
    EXPECT_EQ(item.recognition.memberCount(), 1);
    ASSERT_EQ(item.steps.count(), 4);
    const int kinds[] = {PositionStep::kSubform, PositionStep::kCalc, PositionStep::kSubpositions,
                         PositionStep::kSubform};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(item.steps[i].kind, kinds[i]) << i;
    ASSERT_EQ(item.steps[0].subforms.count(), 1);
    EXPECT_EQ(narrow(item.steps[0].subforms[0].GetSubformNoValue()), "Body");
    EXPECT_EQ(item.steps[1].assignments.count(), 2);
    EXPECT_EQ(item.steps[2].groups.count(), 1);
    // A SUBFORM with neither a name on its line nor a NAME line has no sub-form name, but it still
    // counts as a step.
    EXPECT_FALSE(item.steps[3].subforms[0].IsSubformNoSet());
}

TEST_F(PositionTest, RecognitionInBlockAndShortForm)
{
    readMain("POSITION A {\nRECOGNITION {\nISEQUALS(KIND, 'X')\n}\n}\nPOSITION B {\nREC KIND=Y "
             "TYPE\n}\nPOSITION C {\n}\nPOSITION D {\nREC\n}\n");
    // KIND = X meets the condition of A but not the KIND=Y of B, which fails although it has a
    // second condition.
    document.AddVarAsFIELD(StringC(u"KIND"), StringC(u"X"));
    JFStatementListReferenceList scopes(&document);
    BuildDocumentScopes(document, scopes);
    EXPECT_TRUE(position(u"A").recognition.process(scopes));
    // The short form takes each word after REC as one condition, so "KIND=Y TYPE" gives two.
    EXPECT_EQ(position(u"B").recognition.memberCount(), 2);
    EXPECT_FALSE(position(u"B").recognition.process(scopes));
    EXPECT_TRUE(position(u"C").recognition.process(scopes)); // no conditions hold for every entry
    EXPECT_TRUE(position(u"D").recognition.isEmpty());       // a keyword without conditions adds none
}

TEST_F(PositionTest, SubpositionItemsBecomeGroups)
{
    // The vectors have one element per group, and the same index belongs to the same group in all
    // four.
    struct Row
    {
        const char* list;
        std::vector<std::string> links; // per group
        std::vector<int> single;
        std::vector<std::string> sort_field;
        std::vector<unsigned> ascending;
    };
    // A '|' or a sort field makes a group of alternatives with single = 0; "A(F+)" is one although
    // it has a single name. There "ITEM#A" has the data position ITEM, while a plain "ITEM#A"
    // stays whole and a plain "item_a" is cut to ITEM. Empty parts between bars or commas are
    // dropped, a stray ']' is ignored, and in "A, B" the blank ends the list after A. Without a
    // minus sign the order is ascending.
    const Row rows[] = {
        // alternatives with a sort field: cut at '#' for the data positions
        {"ITEM#A|TEXT#B(-DATE)", {"ITEM#A/ITEM TEXT#B/TEXT"}, {0}, {"DATE"}, {0}},
        {"A|B", {"A/A B/B"}, {0}, {""}, {1}},
        {"A(F+)", {"A/A"}, {0}, {"F"}, {1}},
        {"a(-f)", {"A/A"}, {0}, {"F"}, {0}},
        {"ITEM#A|X", {"ITEM#A/ITEM X/X"}, {0}, {""}, {1}},
        {"x_1||y_2(date", {"X_1/X_1 Y_2/Y_2"}, {0}, {"DATE"}, {1}}, // no ')' : sort text to the end
        {"A]|B(D)", {"A/A B/B"}, {0}, {"D"}, {1}},
        // plain names: the one position, cut at '_' for the data positions
        {"ITEM#A", {"ITEM#A/ITEM#A"}, {1}, {""}, {1}},
        {"item_a", {"ITEM_A/ITEM"}, {1}, {""}, {1}},
        // the list is one word, split at commas
        {"A, B", {"A/A"}, {1}, {""}, {1}},
        {"A,,b_c,C|D", {"A/A", "B_C/B", "C/C D/D"}, {1, 1, 0}, {"", "", ""}, {1, 1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list);
        // Each row defines P again, and a second definition of one name would end the run.
        ResetTCI();
        readMain(std::string("POSITION P {\nSUBPOSITIONS ") + row.list + "\n}\n");
        const PositionStep& step = position(u"P").steps[0];
        ASSERT_EQ(step.kind, PositionStep::kSubpositions);
        // This has to stop the test on a mismatch, since the loop uses the group number as an
        // index into the expected vectors.
        ASSERT_EQ(step.groups.count(), static_cast<int>(row.links.size()));
        for (int i = 0; i < step.groups.count(); ++i) {
            const PositionGroup& group = step.groups[i];
            EXPECT_EQ(linksOf(group), row.links[i]);
            EXPECT_EQ(group.single, row.single[i]);
            EXPECT_EQ(narrow(group.sortField), row.sort_field[i]);
            EXPECT_EQ(group.ascending, row.ascending[i]);
            EXPECT_TRUE(group.groupName.is_null());
        }
    }
}

TEST_F(PositionTest, ReadingFailures)
{
    struct Row
    {
        const char* tci;
        int code;
        const char* message;
        const char* why;
    };
    // In the last row p clashes with P because names are compared in upper case, even with Q
    // defined in between. A key word without its brace gives -104 and an early end of the text
    // gives -105, as in the other objects.
    const Row rows[] = {
        {"POSITION P {\nSUBPOSITIONS A,[G]\n}\n", -662, "Groups can't be executed in base object Position",
         "a group in brackets"},
        {"POSITION P {\nfields A\n}\n", -104,
         "unexpected key word 'FIELDS' in Positions object 'P' at line 2 (<file>)", "an unknown keyword"},
        {"POSITION P {\nSUBFORM Row\nHEIGHT 1\n}\n}\n", -104,
         "unexpected key word 'SUBFORM' in Positions object 'P' at line 2 (<file>)",
         "a sub-form without its opening brace"},
        {"POSITION P {\nSUBPOSITIONS A\n", -105, "unexpected end of Positions object 'P' at line 2 (<file>)",
         "end of the file inside the object"},
        {"POSITION P {\n}\nPOSITION Q {\n}\nPOSITION p {\n}\n", -312,
         "TCI file '<file>' tryed to redefine Position 'P'", "one name twice"},
    };
    for (const Row& row : rows) {
        // The reason is shown with a failure, since several rows share the same code.
        SCOPED_TRACE(row.why);
        ResetTCI();
        expectMainEnds(row.tci, row.code, row.message);
    }
}

TEST_F(PositionTest, LinksResolveByNameQualifiedBySubform)
{
    // From its construction on, the fake is the design that gets consulted. It records each
    // question as "file|SUBFORM", so a test can tell whether the design was needed.
    DesignFake design;
    readMain("POSITION X {\n}\nPOSITION X#S {\n}\n");
    // The name joined with the sub-form, "X#S", is preferred to the plain "X", whatever case the
    // link uses.
    PositionLink qualified(StringC(u"x"), StringC(u"S"));
    EXPECT_EQ(resolve(qualified), &position(u"X#S"));
    // There is no X#T, so the plain name is the fallback.
    PositionLink plain(StringC(u"X"), StringC(u"T"));
    EXPECT_EQ(resolve(plain), &position(u"X"));
    EXPECT_EQ(plain.ResolvedPosition(), &position(u"X"));
    EXPECT_TRUE(design.asked.empty()); // found by name: the design is not consulted
    // Another sub-form name drops the position resolved under the old one.
    heightOf(plain, u"S");
    // The height call passed S, so the kept position X was given up and the link resolved again to
    // X#S.
    EXPECT_EQ(plain.ResolvedPosition(), &position(u"X#S"));
    EXPECT_EQ(narrow(plain.subformName), "S");
}

TEST_F(PositionTest, DesignSubformsBecomeImplicitPositions)
{
    DesignFake design;
    design.add("form.xdp", "ADDRESS", 30.0);
    // The prefix "G_" is not part of the sub-form's name in the design: the question is for
    // ADDRESS, while the new position keeps the prefix in its name.
    PositionLink link(StringC(u"G_Address"), StringC());
    Position* made = resolve(link);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(design.asked, std::vector<std::string>{"form.xdp|ADDRESS"});
    EXPECT_EQ(narrow(made->name), "G_ADDRESS");
    EXPECT_TRUE(made->recognition.isEmpty());
    // The implicit position prints its own sub-form first and then takes any positions below it
    // through the "*" link.
    ASSERT_EQ(made->steps.count(), 2);
    ASSERT_EQ(made->steps[0].kind, PositionStep::kSubform);
    // The sub-form keeps the spelling of the link; only the position's name is turned to upper
    // case.
    EXPECT_EQ(narrow(made->steps[0].subforms[0].GetSubformNoValue()), "G_Address");
    // No height is given, so it is measured in the design, which is where the 30.0 below comes
    // from.
    EXPECT_FALSE(made->steps[0].subforms[0].heightGiven);
    ASSERT_EQ(made->steps[1].kind, PositionStep::kSubpositions);
    ASSERT_EQ(made->steps[1].groups.count(), 1);
    const PositionGroup& every_entry = made->steps[1].groups[0];
    EXPECT_EQ(every_entry.single, 0);
    EXPECT_EQ(every_entry.ascending, 1u);
    EXPECT_EQ(linksOf(every_entry), "*/*");

    // Filed under the upper-case name: a fresh link of any spelling finds it without the design.
    PositionLink again(StringC(u"g_address"), StringC());
    EXPECT_EQ(resolve(again), made);
    EXPECT_EQ(GlPositionList.count(), 1);
    // Still the one question from the first link: the second was answered from the list.
    EXPECT_EQ(design.asked.size(), 1u);
    EXPECT_EQ(heightOf(again), 30.0);

    // A supplementary file that defines the implicit position again ends the run.
    catcher.expectRunEnds([&] { readSupplementary("POSITION G_ADDRESS {\n}\n", "plus.tci"); }, -312,
                          "TCI file '" + directory.path("plus.tci") +
                              "' tryed to redefine Position 'G_ADDRESS'");
}

TEST_F(PositionTest, NamesWithTheirOwnDesign)
{
    DesignFake design;
    design.add("other.xdp", "ROW", 10.0);
    // The part before '|' names the design file and replaces the "form.xdp" that resolve() passes
    // along.
    PositionLink link(StringC(u"other.xdp|Row"), StringC());
    EXPECT_NE(resolve(link), nullptr);
    EXPECT_EQ(design.asked, std::vector<std::string>{"other.xdp|ROW"});
}

TEST_F(PositionTest, UnresolvableLinks)
{
    // The link is made before any design is registered and then used throughout, so each failed
    // attempt must leave it able to try again.
    PositionLink link(StringC(u"Nope"), StringC());
    // Without a registered design nothing resolves.
    catcher.expectRunEnds([&] { resolve(link); }, -3302, "error determining subform 'Nope'");

    DesignFake design;
    catcher.expectRunEnds([&] { resolve(link); }, -3302, "error determining subform 'Nope'");

    // This setting turns the failure into a shared empty position, without recognition text, name
    // or steps.
    GlCommonSettings.ignoreUndefinedPositions = 1;
    Position* empty = resolve(link);
    EXPECT_EQ(empty, &SharedEmptyPosition());
    EXPECT_TRUE(empty->name.is_null());
    EXPECT_EQ(empty->steps.count(), 0);
    EXPECT_EQ(link.ResolvedPosition(), nullptr); // the next call tries again
    EXPECT_EQ(heightOf(link), 0.0);
    // The first attempt came before the fake existed. The three questions are the failed attempt
    // with it, the one that gave the empty position and the height call.
    EXPECT_EQ(design.asked.size(), 3u);
    // The shared empty position is not filed in the list, where it would hide the sub-form added
    // to the design below.
    EXPECT_EQ(GlPositionList.count(), 0);

    // The design may hold it later; then the link resolves.
    design.add("form.xdp", "NOPE", 5.0);
    EXPECT_EQ(narrow(resolve(link)->name), "NOPE");
    // A link without a name is not looked up; its height is simply 0.
    PositionLink undefined;
    EXPECT_FALSE(undefined.IsDefined());
    EXPECT_EQ(heightOf(undefined), 0.0);
}

TEST_F(PositionTest, HeightsAddUpTheSubformSteps)
{
    DesignFake design;
    design.add("form.xdp", "ROW", 12.5);
    design.add("form.xdp", "OTHER", 100.0);
    readMain("POSITION P {\n"
             "SUBFORM A {\nHEIGHT 2,5\n}\n"  // centimetres when no unit is written
             "SUBFORM B {\nHEIGHT 40pt\n}\n" // a written unit wins
             "SUBFORM {\nNAME G_ROW\n}\n"    // measured in the design
             "SUBFORM C {\nHEIGHT @H\n}\n"   // evaluated per entry, decimal comma included
             "CALC\n}\n"
             "SUBPOSITIONS OTHER\n"
             "}\n");
    // The field must be set before the height is asked for, because "@H" is read from the document
    // at that moment.
    document.AddVarAsFIELD(StringC(u"H"), StringC(u"1,5mm"));
    PositionLink link(StringC(u"P"), StringC());
    // The sum is about 70.87 + 40 + 12.5 + 4.25 = 127.62 points. The factors are floats as the
    // tolerance of 1e-3 allows for rounding.
    const double expected =
        static_cast<double>(2.5f * 72.0f / 2.54f) + 40.0 + 12.5 + static_cast<double>(1.5f * 72.0f / 25.4f);
    EXPECT_NEAR(heightOf(link), expected, 1e-3);
    // Only the sub-form without a height needs the design. OTHER is a subposition, so neither its
    // 100 points nor a question for it turns up, and the CALC step adds nothing.
    EXPECT_EQ(design.asked, std::vector<std::string>{"form.xdp|ROW"});
}

TEST_F(PositionTest, HeightOfASubformMissingFromTheDesign)
{
    // The link itself resolves, as P is defined; the failure comes only when the sub-form has to
    // be measured. The message drops the "G_" but keeps the spelling.
    readMain("POSITION P {\nSUBFORM {\nNAME G_Gone\n}\n}\n");
    PositionLink link(StringC(u"P"), StringC());
    const std::string english =
        "error determining height of subform 'Gone' SubForm or Page 'Gone' isn't part of "
        "design file 'form.xdp'";
    // Without a registered design, and with one that lacks the sub-form.
    catcher.expectRunEnds([&] { heightOf(link); }, -3300, english);
    // The fake is empty here, which must give the same code and text as having no design.
    DesignFake design;
    catcher.expectRunEnds([&] { heightOf(link); }, -3300, english);
    // The language changes the text but not the code. The switch comes last because messages after
    // it are in German.
    SysLog.setLanguageGER();
    catcher.expectRunEnds(
        [&] { heightOf(link); }, -3300,
        "Fehler bei der Bestimmung der Hoehenangabe des Subforms 'Gone' Das SubForm oder die "
        "Seite mit dem Namen 'Gone' ist nicht Bestandteil des Designs 'form.xdp'");
}

// Reads the inside of a POSITIONING block: the texts begin after the opening brace. The reader is
// a member so that a test can go on reading where the block ended.
class PositioningTest : public TCIFixture
{
  protected:
    // Passes on the result of Read, which is true when at least one pair was found.
    bool read(const std::string& content)
    {
        reader.open(StringC::fromUtf8String(write("positioning.txt", content)), true);
        return positioning.Read(reader);
    }

    LineReaderC reader;
    PositioningC positioning;
};

TEST_F(PositioningTest, PairsOfStartFieldAndPosition)
{
    // The first two words form a pair in upper case and "extra" is ignored. LONELY has no position
    // and the empty line has no words, so both are passed over.
    EXPECT_TRUE(read("itemno item extra\nLONELY\n\nTEXTNO Text\n}\nAFTER\n"));
    ASSERT_EQ(positioning.pairs.count(), 2);
    EXPECT_EQ(narrow(positioning.pairs[0].startField), "ITEMNO");
    EXPECT_EQ(narrow(positioning.pairs[0].position), "ITEM");
    EXPECT_EQ(narrow(positioning.pairs[1].startField), "TEXTNO");
    EXPECT_EQ(narrow(positioning.pairs[1].position), "TEXT");
    EXPECT_EQ(narrow(reader.read_line()), "AFTER"); // the closing line was consumed
}

TEST_F(PositioningTest, ABlockWithoutPairsAndOneLeftOpen)
{
    // The block is closed properly, but a line with one word makes no pair, so the result is false
    // and the run goes on.
    EXPECT_FALSE(read("ONLYONE\n}\n"));
    catcher.expectRunEnds([&] { read("A B\n"); }, -105,
                          "unexpected end of Positioning object at line 1 (" +
                              directory.path("positioning.txt") + ")");
}

} // namespace
