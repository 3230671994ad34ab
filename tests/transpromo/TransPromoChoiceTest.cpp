// Choosing TransPromo content for a document: layout areas, supplements and the white-space
// filling, over resource and contribution files of the scratch directory.
#include "TransPromoTesting.h"
#include "core/DateTimeC.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "transpromo/TP_ContributionFileListC.h"
#include "transpromo/TP_ResourceHitC.h"
#include "transpromo/TP_ResourceResultC.h"
#include "transpromo/TP_SupplementSetC.h"
#include "transpromo/TP_WhiteSpaceSetC.h"
#include "transpromo/TP_WhiteSpaceWrappersC.h"

using tp_test::occurrences;
using tp_test::text;
using tp_test::utf8;

namespace {

// Leaves out resType, so the content is read as a variable's. The value goes into the XML
// unescaped and must be valid there; "${LOGO}" and the like pass through for the choosing to
// resolve.
std::string variable(const std::string& id, const std::string& value)
{
    return "<resource><id>" + id + "</id><content><value>" + value + "</value></content></resource>";
}

// The resType has to precede the content, since the kind in force decides whether the href is
// read.
std::string binary(const std::string& id, const std::string& href)
{
    return "<resource><id>" + id + "</id><resType>binary</resType><content href=\"" + href +
           "\"/></resource>";
}

// Supplement of the given kind, "physical" or "logical", with empty content: the choosing tests
// need its id, its kind and its number, not its pages.
std::string supplementResource(const std::string& id, const std::string& kind)
{
    return "<resource><id>" + id + "</id><resType>" + kind + "</resType><content/></resource>";
}

// A white-space resource whose box (in points) chooses its content by the variable `content`.
std::string whiteSpace(const std::string& id, const std::string& w, const std::string& h,
                       const std::string& content)
{
    // The inner resource element is a link, not a definition. It is resolved by name in the second
    // round of the white-space filling, after the box itself has been chosen.
    return "<resource><id>" + id +
           "</id><resType>whitespace</resType><content><layoutArea name=\"box\" w=\"" + w + "pt\" h=\"" + h +
           "pt\"><resource>" + content + "</resource></layoutArea></content></resource>";
}

// Runs the choosing against real files: a test writes the resource file and, where it needs a
// form, the contribution file, both named after the design "letter". Helpers then run layout
// areas, supplements or white space into result sets, which are mostly compared by resource
// number. Scopes, date and hits are shared by the calls of one test, and loaded files and reported
// problems outlast a single call, so both files must be written before the first choosing that
// needs them.
class TransPromoChoiceTest : public tp_test::TransPromoTest
{
  protected:
    // The list is entered by reference, so variables that a test adds to `global` later are seen
    // through `scopes` as well.
    TransPromoChoiceTest() { scopes.AddAsRefernce(StringC(u"$global"), &global, true); }

    // Writes the resource file of the design "letter"; its resources are numbered from 0 in order.
    void resources(const std::string& xml)
    {
        // Writes the file and loads nothing; the choosing finds it by the design name.
        dir.write("letter.xresource", "<resourceSet>" + xml + "</resourceSet>");
    }

    // The form of a contribution file of the design "letter" with this content.
    TP_FormC& form(const std::string& xml)
    {
        // The form name is written in upper case because the look-up below asks for "LETTER".
        dir.write("letter.xcontribution", "<formSet><form name=\"LETTER\">" + xml + "</form></formSet>");
        StringC error;
        const int file = GlTP_ContributionFileList.findAndLoadFile(text("letter"), error);
        EXPECT_GE(file, 0) << utf8(error);
        // The form belongs to the global file list. The sets that tests take from it, and the
        // wrappers pointing at its definitions, depend on that list staying filled.
        TP_FormC* found = GlTP_ContributionFileList[file < 0 ? 0 : file].getForm(text("LETTER"));
        EXPECT_NE(found, nullptr);
        return *found;
    }

    // Builds an area with a single link and chooses into a fresh result set, so calls don't
    // de-duplicate against each other.
    TP_ResourceResultSetC areaResults(const std::string& link)
    {
        TP_LayoutAreaC area;
        area.resource.content = text(link);
        TP_ResourceResultSetC results;
        area.addToTranspromoResults(results, text("letter"), scopes, text("AREA"), date, hits);
        return results;
    }

    // The two flags select exactly: with `optional` set the mandatory supplements are left out,
    // and with `physical` unset just the logical ones are considered.
    TP_ResourceResultSetC supplementResults(const TP_SupplementSetC& set, bool physical, bool optional)
    {
        TP_ResourceResultSetC results;
        set.addToTranspromoResults(results, text("letter"), scopes, StringC(), date, hits, physical,
                                   optional);
        return results;
    }

    // The blocks the white-space filling gives for the work item, through all its steps; they
    // point into `wrappers`.
    TP_WhiteSpaceSubformsWrapperC whiteSpaceBlocks(const TP_WhiteSpaceSetC& set, const std::string& item)
    {
        // The order matters. Collecting picks the definitions for the work item, the first choice
        // finds their boxes and setResources ties these to the wrappers. After that the content of
        // each box can be looked up, tied on in the same way, and turned into blocks.
        wrappers.collectByName(set, text(item));
        TP_ResourceResultSetC chosen;
        wrappers.addToTranspromoResults(chosen, text("letter"), scopes, StringC(), date, text(item), hits);
        wrappers.setResources();
        // Separate from `chosen`: that set holds the white-space resources, this one the images
        // that go into them.
        TP_ResourceResultSetC content;
        wrappers.addContentToTranspromoResults(content, text("letter"), scopes, StringC(), date, hits);
        wrappers.setContentResources();
        TP_WhiteSpaceSubformsWrapperC blocks;
        blocks.set(wrappers);
        return blocks;
    }

    // Keeps the order of the results, and an unresolved entry shows up as -1.
    static std::vector<int> resourcesOf(const TP_ResourceResultSetC& results)
    {
        std::vector<int> numbers;
        for (int i = 0; i < results.count(); ++i)
            numbers.push_back(results[i].resourceIndex);
        return numbers;
    }

    // A member and not a local of whiteSpaceBlocks, because the returned blocks still point into
    // it.
    TP_WhiteSpaceWrappersC wrappers;
    JFStatementList global;
    JFStatementListReferenceList scopes;
    DateTimeC date;
    TP_ResourceHitsC hits;
};

// A link naming a variable yields its text, unless that text leads to another resource. An unknown
// name still yields one entry, with -1 and no text, while a prefix without a number yields no
// entry.
TEST_F(TransPromoChoiceTest, LayoutAreaTakesTheNamedResourceOrTheText)
{
    // Numbers by position: seven 0, prefixonly 1, greeting 2, logo 3, picture 4. So "picture" goes
    // through ${LOGO} to 3, and "seven" gives 7 straight from its text, though the file ends at 4.
    resources(variable("seven", "$$$$$#7") + variable("prefixonly", "$$$$$#") +
              variable("greeting", "Hello") + binary("logo", "a.png") + variable("picture", "${LOGO}"));
    struct Case
    {
        const char* link;
        std::vector<int> resources;
        std::string content;
    } const cases[] = {
        {"seven", {7}, ""},   {"prefixonly", {}, ""}, {"greeting", {2}, "Hello"},
        {"picture", {3}, ""}, {"unknown", {-1}, ""},
    };
    for (const Case& c : cases) {
        TP_ResourceResultSetC results = areaResults(c.link);
        EXPECT_EQ(resourcesOf(results), c.resources) << c.link;
        // "prefixonly" has no result to look at, so text and place are compared just for the links
        // that give one.
        if (results.count() == 1) {
            EXPECT_EQ(utf8(results[0].contentText), c.content) << c.link;
            EXPECT_EQ(utf8(results[0].placeName), "AREA") << c.link;
        }
    }
    // The resource file's variables are prepared once for all these areas.
    EXPECT_EQ(GlResourceRuleVars.count(), 1);
    EXPECT_EQ(hits.count(), 0);
}

// No resource file is written here, so each look-up for the design fails. The log is compared with
// snapshots, which leaves the wording of the message open.
TEST_F(TransPromoChoiceTest, MissingResourceFileIsReportedOncePerRun)
{
    const std::string before = logged();
    EXPECT_EQ(areaResults("").count(), 0);
    EXPECT_EQ(logged(), before); // an area without variable looks for no file
    EXPECT_EQ(areaResults("greeting").count(), 0);
    const std::string first = logged();
    EXPECT_NE(first, before);
    TP_SupplementSetC set;
    // Built by hand, as a supplement with one link is enough to make the choosing ask for the
    // resource file.
    set.supplements.AddNew().resourceSet.links.AddNew().content = text("x");
    // Another sort of insertion and a repeated area meet the same missing file; the log must not
    // grow, so the failure is remembered beyond one call.
    EXPECT_EQ(supplementResults(set, true, false).count(), 0);
    EXPECT_EQ(areaResults("greeting").count(), 0);
    EXPECT_EQ(logged(), first);
}

TEST_F(TransPromoChoiceTest, SupplementsByKindOptionalFlagAndCondition)
{
    // Numbers by position: flyer 0, pages 1, coupon 2. The two variables after them serve as
    // conditions.
    resources(supplementResource("flyer", "physical") + supplementResource("pages", "logical") +
              supplementResource("coupon", "physical") + variable("yes", "ja") + variable("no", "n"));
    // Data fields, reached in a condition as ${DS.FLAG}, whereas ${YES} comes from the resource
    // file. "x" and "ja" count as true, "0" and "n" as false.
    global.AddVarAsFIELD(StringC(u"FLAG"), StringC(u"x"));
    global.AddVarAsFIELD(StringC(u"ZERO"), StringC(u"0"));
    // A supplement without a type is physical, one without the optional attribute is mandatory,
    // and one without a condition is taken.
    TP_FormC& read = form("<supplementSet>"
                          "<supplement><condition>${YES}</condition><resourceSet><resource>flyer</resource>"
                          "</resourceSet></supplement>"
                          "<supplement><condition>${NO}</condition><resourceSet><resource>coupon</resource>"
                          "</resourceSet></supplement>"
                          "<supplement optional=\"true\"><condition>${DS.FLAG}</condition><resourceSet>"
                          "<resource>coupon</resource></resourceSet></supplement>"
                          "<supplement optional=\"true\"><condition>${DS.ZERO}</condition><resourceSet>"
                          "<resource>flyer</resource></resourceSet></supplement>"
                          "<supplement type=\"logical\"><resourceSet><resource>pages</resource></resourceSet>"
                          "</supplement>"
                          "</supplementSet>");
    const TP_SupplementSetC& set = read.supplementSet;

    TP_ResourceResultSetC mandatory = supplementResults(set, true, false);
    EXPECT_EQ(resourcesOf(mandatory), std::vector<int>{0});
    // The owner is the supplement's position in the whole set, not among those of its kind; hence
    // 0, 2 and 4 in the three selections.
    EXPECT_EQ(mandatory[0].ownerIndex, 0);
    TP_ResourceResultSetC optional = supplementResults(set, true, true);
    EXPECT_EQ(resourcesOf(optional), std::vector<int>{2});
    EXPECT_EQ(optional[0].ownerIndex, 2);
    TP_ResourceResultSetC logical = supplementResults(set, false, false);
    EXPECT_EQ(resourcesOf(logical), std::vector<int>{1});
    EXPECT_EQ(logical[0].ownerIndex, 4);
    EXPECT_EQ(supplementResults(set, false, true).count(), 0);
    // Supplements of the kind not asked for are passed over before their resources are checked, so
    // they cause no mismatch message.
    EXPECT_EQ(occurrences(logged(), "type mismatch"), 0);
}

TEST_F(TransPromoChoiceTest, SupplementsKeepTheEarliestOwnerAndWarnOnceOnAWrongKind)
{
    // "pages" is logical, but the supplements asking for it are physical. "again" leads through
    // ${FLYER} to resource 0.
    resources(supplementResource("flyer", "physical") + supplementResource("pages", "logical") +
              variable("again", "${FLYER}") + variable("bare", "$$$$$#"));
    TP_FormC& read = form("<supplementSet>"
                          "<supplement><resourceSet><resource>pages</resource></resourceSet></supplement>"
                          "<supplement><resourceSet><resource>flyer</resource></resourceSet></supplement>"
                          "<supplement><resourceSet><resource>again</resource><resource>pages</resource>"
                          "</resourceSet></supplement>"
                          "<supplement><resourceSet><resource>bare</resource></resourceSet></supplement>"
                          "</supplementSet>");
    const TP_SupplementSetC& set = read.supplementSet;

    // The prefix alone stands for resource 0, the physical flyer: a duplicate of the earlier one.
    TP_ResourceResultSetC results = supplementResults(set, true, false);
    EXPECT_EQ(resourcesOf(results), std::vector<int>{0});
    // Supplement 0 offers just the wrong kind, so supplement 1 is the first to bring resource 0.
    // Supplements 2 and 3 lead to the same resource and leave its owner alone.
    EXPECT_EQ(results[0].ownerIndex, 1);
    EXPECT_EQ(occurrences(logged(), "type mismatch betwen type of transpromo insertion and type of resource"),
              1);
    // A second run over the same set must not repeat the message: the count stays 1 across calls,
    // not just within one.
    supplementResults(set, true, false);
    EXPECT_EQ(occurrences(logged(), "type mismatch betwen type of transpromo insertion"), 1);

    // Results already in the set take part in the de-duplication and stay first.
    TP_ResourceResultSetC earlier;
    // The owner is left at its default of -1, which makes it visible if the supplement replaced
    // this entry or took it over.
    earlier.AddNew().resourceIndex = 0;
    set.addToTranspromoResults(earlier, text("letter"), scopes, StringC(), date, hits, true, false);
    EXPECT_EQ(resourcesOf(earlier), std::vector<int>{0});
    EXPECT_EQ(earlier[0].ownerIndex, -1);
}

// A definition applies when its partName equals the work item regardless of case, is "*", or is
// absent. INVOICE therefore matches three definitions and REMINDER two.
TEST_F(TransPromoChoiceTest, WhiteSpaceDefinitionsAreCollectedByWorkItem)
{
    TP_FormC& read = form("<whiteSpaceSet>"
                          "<whiteSpace partName=\"invoice\"/><whiteSpace partName=\"*\"/><whiteSpace/>"
                          "</whiteSpaceSet>");
    const TP_WhiteSpaceSetC& set = read.whiteSpaceSet;
    for (auto [item, expected] : {std::pair{"INVOICE", 3}, std::pair{"REMINDER", 2}}) {
        // Hides the fixture's member on purpose of the loop: each pass starts with its own list.
        TP_WhiteSpaceWrappersC wrappers;
        wrappers.AddNew(); // collecting starts afresh
        wrappers.collectByName(set, text(item));
        ASSERT_EQ(wrappers.count(), expected) << item;
        // The last wrapper must point at the third definition itself, which shows that the order
        // of the set is kept and no copy is made.
        EXPECT_EQ(wrappers[expected - 1].whiteSpace, &set.whiteSpaces[2]) << item;
    }
}

TEST_F(TransPromoChoiceTest, WhiteSpaceBlocksTakeTheBoxOfTheirResource)
{
    // 0 image, 1 second image, 2 tiny box, 3 box of 0.002, 4 box whose content is not binary,
    // 5 box whose content chooses nothing, 6 box sharing the image of 7, 7 box.
    resources(binary("image", "/img/a.png") + binary("second", "/img/b.png") +
              whiteSpace("tiny", "100", "0.0005", "image") + whiteSpace("thin", "100", "0.002", "image") +
              whiteSpace("wrongcontent", "100", "20", "tiny") + whiteSpace("nothing", "100", "20", "none") +
              whiteSpace("shared", "100", "30", "second") + whiteSpace("big", "200", "40", "second") +
              variable("text", "plain"));
    // First definition: the box of 0.0005 is dropped as too flat without using up the image, so
    // the one of 0.002 can take it. Second: neither content gives an image, and "text" is no white
    // space. Third: its condition is false. Fourth: two boxes want the same image, and one gets
    // it. That leaves two blocks.
    TP_FormC& read =
        form("<whiteSpaceSet>"
             "<whiteSpace><pageLocation>LAST</pageLocation><location>TOP</location>"
             "<resourceSet><resource>tiny</resource><resource>thin</resource></resourceSet>"
             "</whiteSpace>"
             "<whiteSpace><resourceSet><resource>wrongcontent</resource><resource>nothing</resource>"
             "<resource>text</resource></resourceSet></whiteSpace>"
             "<whiteSpace><condition>no</condition><resourceSet><resource>big</resource>"
             "</resourceSet></whiteSpace>"
             "<whiteSpace><resourceSet><resource>shared</resource><resource>big</resource>"
             "</resourceSet></whiteSpace>"
             "</whiteSpaceSet>");
    TP_WhiteSpaceSubformsWrapperC blocks = whiteSpaceBlocks(read.whiteSpaceSet, "LETTER");

    // The entry of "nothing" must not fall back to resource 0, the first image of the run.
    ASSERT_EQ(blocks.count(), 2);
    EXPECT_FLOAT_EQ(blocks[0].height, 0.002f);
    EXPECT_FLOAT_EQ(blocks[0].width, 100.0f);
    EXPECT_EQ(blocks[0].pageLocation, TP_WhiteSpaceSubformWrapperC::Last);
    EXPECT_EQ(blocks[0].location, TP_WhiteSpaceSubformWrapperC::Top);
    EXPECT_FALSE(blocks[0].isBottom());
    // The block's own number is that of the image, 0; the box it came from is reached through
    // resultWrapper and has number 3.
    EXPECT_EQ(blocks[0].resourceIndex, 0);
    EXPECT_EQ(utf8(blocks[0].contentText), "/img/a.png");
    EXPECT_EQ(blocks[0].resultWrapper->result.resourceIndex, 3);
    // "shared" takes the second image; "big" asks for it too and is left without content.
    EXPECT_FLOAT_EQ(blocks[1].height, 30.0f);
    // Without pageLocation and location a block goes to the first page, at the bottom.
    EXPECT_EQ(blocks[1].pageLocation, TP_WhiteSpaceSubformWrapperC::First);
    EXPECT_TRUE(blocks[1].isBottom());
    EXPECT_EQ(blocks[1].resourceIndex, 1);
    EXPECT_EQ(
        occurrences(logged(), "type mismatch betwen type of transpromo whitespace and type of resource"), 0);
}

// A box may be used by several definitions, unlike a supplement, which enters the results once.
// The wrong kind is named by both definitions but reported a single time.
TEST_F(TransPromoChoiceTest, WhiteSpaceOfAWrongKindIsWarnedOnceAndOneResourceServesSeveralDefinitions)
{
    resources(binary("image", "/img/a.png") + whiteSpace("box", "50", "10", "image"));
    TP_FormC& read = form("<whiteSpaceSet>"
                          "<whiteSpace><resourceSet><resource>image</resource><resource>box</resource>"
                          "</resourceSet></whiteSpace>"
                          "<whiteSpace><resourceSet><resource>image</resource><resource>box</resource>"
                          "</resourceSet></whiteSpace>"
                          "</whiteSpaceSet>");
    // Runs the first steps of the filling by hand and stops before the content, because the boxes
    // tied to the wrappers are what is checked here.
    wrappers.collectByName(read.whiteSpaceSet, text("LETTER"));
    TP_ResourceResultSetC chosen;
    wrappers.addToTranspromoResults(chosen, text("letter"), scopes, StringC(), date, text("LETTER"), hits);
    EXPECT_EQ(resourcesOf(chosen), (std::vector<int>{1, 1}));
    ASSERT_EQ(wrappers.count(), 2);
    // The owner is the position of the definition, so the second wrapper's result carries 1
    // although it names the same box as the first.
    EXPECT_EQ(wrappers[1].results[0].result.ownerIndex, 1);
    // Returns how many boxes were tied on, here one for each of the two definitions.
    EXPECT_EQ(wrappers.setResources(), 2);
    EXPECT_EQ(
        occurrences(logged(), "type mismatch betwen type of transpromo whitespace and type of resource"), 1);
}

} // namespace
