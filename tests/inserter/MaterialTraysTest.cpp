// The trays of a letter's insertions: pieces per tray, multi feeds, the highest tray, and the
// matching of a letter against the tray assignment of its output file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "inserter/MaterialC.h"

namespace {

std::string utf8(StringC const& t)
{
    return t.toStdUtf8String();
}

// Sets the fields directly instead of going through set(), so the id and tray reach the test
// exactly as given, including odd trays such as "03" or "-5".
MaterialC insertion(char const* id, char const* tray, int no = 1)
{
    MaterialC m;
    m.MaterialID = StringC::fromUtf8String(id);
    m.Tray = StringC::fromUtf8String(tray);
    m.No = no;
    return m;
}

// Keeps the order of the list, so that an index used in a test matches the position in the braces.
MaterialsC setOf(std::vector<MaterialC> const& materials)
{
    MaterialsC set;
    for (MaterialC const& m : materials)
        set.Add(m);
    return set;
}

// "id@tray×no" of each material, in order.
std::vector<std::string> trays(MaterialsC const& set)
{
    std::vector<std::string> out;
    for (int i = 0; i < set.count(); ++i)
        out.push_back(utf8(set[i].MaterialID) + "@" + utf8(set[i].Tray) + "x" + std::to_string(set[i].No));
    return out;
}

// The moves and rejections of insertions are reported in the log, which is why it is directed into
// a file here. The directory has to be declared before the catcher that uses it.
class MaterialTraysTest : public testing::Test
{
  protected:
    MaterialTraysTest() { catcher_.logToFile(); }

    ScratchDirectory directory_;
    RunEndCatcher catcher_{directory_};
};

TEST_F(MaterialTraysTest, LookUpsByTray)
{
    // Trays are compared as text for a single tray but as numbers for the highest one. A tray that
    // is no number, an empty one and a negative one count for nothing there, so the second set
    // gives 0.
    MaterialsC set = setOf({insertion("A", "03", 7), insertion("B", "3", 2), insertion("C", "3", 5),
                            insertion("D", "A1", 1), insertion("E", "", 1), insertion("F", "12", 1)});
    EXPECT_EQ(set.GetNoForInsertionTray(3), 2); // "03" is not tray 3; the first of tray 3 counts
    EXPECT_EQ(set.GetNoForInsertionTray(12), 1);
    EXPECT_EQ(set.GetNoForInsertionTray(4), 0);
    EXPECT_EQ(set.GetHighestUsedTray(), 12);
    // This set has materials with several pieces and two materials on tray 3. The set below has
    // single pieces on different trays and needs no multi feed.
    EXPECT_TRUE(set.useMultiFeeds());

    MaterialsC letters = setOf({insertion("D", "A1", 1), insertion("E", "", 1), insertion("G", "-5", 1)});
    EXPECT_EQ(letters.GetHighestUsedTray(), 0);
    EXPECT_FALSE(letters.useMultiFeeds());
    EXPECT_EQ(MaterialsC().GetHighestUsedTray(), 0);
}

TEST_F(MaterialTraysTest, EvaluatingTraysAgainstTheFile)
{
    // Holds the insertions of a letter and the trays of its file before the call, and both after
    // it. evaluateTrays() changes both sides: the letter gets its final trays, and the file gets
    // the pieces of the letter added.
    struct Case
    {
        char const* what;
        std::vector<MaterialC> letter;
        std::vector<MaterialC> file;
        std::vector<std::string> letterAfter;
        std::vector<std::string> fileAfter;
        char const* information; // a line the log must hold; empty: none asked
    } const cases[] = {
        {"its tray holds another material: moved to the tray of its own",
         {insertion("X", "4", 2)},
         {insertion("Y", "4", 10), insertion("X", "6", 3)},
         {"X@6x2"},
         {"Y@4x10", "X@6x5"},
         "tray '4' with materialID 'X' was was occupied, so the tray was switched to tray '6' according to "
         "the "
         "materialID"},
        {"its material is nowhere: the lowest free tray, entered with no pieces, then counted",
         {insertion("X", "1", 2)},
         {insertion("Y", "1", 10), insertion("Z", "2", 1), insertion("W", "4", 1)},
         {"X@3x2"},
         {"Y@1x10", "Z@2x1", "W@4x1", "X@3x2"},
         "tray '1' with materialID 'X' was was occupied, so the tray was switched to auto tray"},
        {"a tray the file does not have yet is entered",
         {insertion("X", "5", 1)},
         {insertion("Y", "1", 4)},
         {"X@5x1"},
         {"Y@1x4", "X@5x1"},
         ""},
        {"without tray: the tray of its material",
         {insertion("Y", "", 2)},
         {insertion("Z", "1", 1), insertion("Y", "2", 4)},
         {"Y@2x2"},
         {"Z@1x1", "Y@2x6"},
         ""},
        {"without id on an occupied tray: stays, counted there",
         {insertion("", "1", 2)},
         {insertion("Z", "1", 1)},
         {"Z@1x2"},
         {"Z@1x3"},
         ""},
        {"neither id nor tray: rejected",
         {insertion("", "", 2), insertion("X", "", 1)},
         {},
         {"X@1x1"},
         {"X@1x1"},
         "an insertion without materialID and tray was found and rejected"},
        {"no insertions: nothing changes", {}, {insertion("Z", "1", 1)}, {}, {"Z@1x1"}, ""},
    };
    // In the first case X finds Y on tray 4 and moves to tray 6, where 3 + 2 = 5 pieces result. In
    // the second, trays 1, 2 and 4 are taken, so X gets tray 3 and is entered there with 2. An
    // insertion without id on the tray of Z takes over the id Z, and its 2 pieces raise the file
    // from 1 to 3.
    for (Case const& c : cases) {
        MaterialsC letter = setOf(c.letter);
        MaterialsC file = setOf(c.file);
        letter.evaluateTrays(file);
        EXPECT_EQ(trays(letter), c.letterAfter) << c.what;
        EXPECT_EQ(trays(file), c.fileAfter) << c.what;
        // An empty text starts with its terminating zero, so this skips the log check for the
        // cases that ask for none. The log is printed on failure, as the wording is what tells the
        // cases apart.
        if (*c.information) {
            EXPECT_NE(catcher_.log().find(c.information), std::string::npos) << c.what << "\n"
                                                                             << catcher_.log();
        }
    }
}

TEST_F(MaterialTraysTest, EvaluatingTraysFillsMissingSizesBothWays)
{
    MaterialC flyer = insertion("FLYER7", "", 1);
    flyer.Height = 99;
    flyer.Width = 210;
    flyer.Thickness = 0.3f;
    flyer.Weight = 5;
    flyer.FoldType = MaterialC::ISFOLDED;
    flyer.FoldLayers = 3;
    // A tray of the file with neither an id nor a format and with 0 pieces, so that whatever it
    // holds afterwards must have come from the letter.
    MaterialC empty = insertion("", "1", 0);
    empty.Format = StringC();
    MaterialsC letter = setOf({flyer, insertion("", "1", 1)});
    MaterialsC file = setOf({empty});
    letter.evaluateTrays(file);
    // The file's tray 1 was anonymous: FLYER7 without tray is given tray 2.
    ASSERT_EQ(trays(file), (std::vector<std::string>{"@1x1", "FLYER7@2x1"}));
    EXPECT_EQ(utf8(letter[1].MaterialID), "");
    // A material newly entered in the file brings its size and folding along, not just its id and
    // tray.
    EXPECT_FLOAT_EQ(file[1].Height, 99);
    EXPECT_EQ(file[1].FoldLayers, 3);
    EXPECT_EQ(utf8(file[0].Format), "A4"); // an empty format takes the letter's
}

TEST_F(MaterialTraysTest, ATrayLeftWithoutFileMaterialEndsTheRun)
{
    // Both X get a new tray; the second moves the file's X to its own tray, leaving the first's
    // tray empty.
    MaterialsC letter = setOf({insertion("X", "", 1), insertion("X", "", 1)});
    MaterialsC file;
    // The catcher turns the end of the run into something the test can check: the code -4 and the
    // message. The call sits in a lambda so that the end happens inside expectRunEnds().
    catcher_.expectRunEnds([&] { letter.evaluateTrays(file); }, -4, "internal error in production");
}

} // namespace
