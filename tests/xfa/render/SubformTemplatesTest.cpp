// The static parts of a sub-form over a recording kit: the template built at the first placement
// and only placed afterwards, the sub-forms whose static parts are drawn at every placement, and
// the values bound to the fields of a placement.
#include "xfa/render/RenderTesting.h"

#include "outdoc/BVField.h"
#include "statements/ILocales.h"
#include "text/FieldContentAssociationListC.h"
#include "transpromo/TP_ResourceResultC.h"
#include "xfa/render/RenderKinds.h"
#include "xfa/render/SubformDrawing.h"
#include "xfa/render/VolumeLinkListC.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

// A fixed card and a growable band, each with a static label and a name field.
const char* kCards = R"(<?xml version="1.0" encoding="UTF-8"?>
<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/"><template xmlns="http://www.xfa.org/schema/xfa-template/2.8/">
<subform name="form1">
  <pageSet><pageArea name="Page1"/></pageSet>
  <subform name="card" w="60pt" h="40pt">
    <draw name="label" x="0pt" y="0pt" w="50pt" h="10pt"><value><text>Label</text></value></draw>
    <field name="NAME" x="0pt" y="20pt" w="50pt" h="10pt"><ui><textEdit/></ui></field>
  </subform>
  <subform name="band" w="60pt">
    <draw name="label" x="0pt" y="0pt" w="50pt" h="10pt"><value><text>Label</text></value></draw>
    <field name="NAME" x="0pt" y="20pt" w="50pt" h="10pt"><ui><textEdit/></ui></field>
  </subform>
</subform></template></xdp:xdp>
)";

using render_test::u8;

// Places sub-forms of kCards on a page of 300 x 400 and reads the result from the recorded kit
// calls and from the links in file_.templates, which remember per reference name how static parts
// are drawn.
class SubformTemplates : public render_test::RenderTest
{
  protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        loadDesign("cards", kCards);
        openRecordedFile("cards.pdf", 300, 400);
    }

    // Gives access to the listed sub-form itself. Tests that need to change one take a copy by
    // declaring their variable without a reference.
    XDesign_PageSubform& subform(const char16_t* name)
    {
        StringC wanted(name);
        return *GlXDesign_FormFileList[design_].getSubform(wanted, false);
    }
    // The value goes into the placement's own list and the page list stays empty. With simulate
    // set, the same path runs as a measurement.
    void place(XDesign_PageSubform& form, const char16_t* value, const XDesign_Point& origin, bool simulate = false)
    {
        BVFieldList own;
        own.Add(BVField(u"NAME", value));
        ListT<TP_ResourceResultC> results;
        applyBasisWithSimulation(form, file_, EmptyBVFieldList, own, OPDFNIXs, origin, XDesign_Point(300, 400),
                                 simulate, NIX_FCAL, results, true);
    }
    // The texts shown, "T:" marking those shown into a template.
    std::vector<std::string> shown() const
    {
        // A template's content is recorded between its begin and end calls, so a flag switched by
        // those two tells where a text was shown.
        std::vector<std::string> found;
        bool inTemplate = false;
        for (const KitCallC& call : recorder_.calls) {
            if (call.operation == "begin_template_ext")
                inTemplate = true;
            else if (call.operation == "end_template_ext")
                inTemplate = false;
            else if (call.operation == "show")
                found.push_back((inTemplate ? "T:" : "") + StringC(call.texts.at(0)).toStdUtf8String());
        }
        return found;
    }
};

// The first placement builds the template and places it, the second just places it. The names
// differ between the two, which shows that field values stay out of the template.
TEST_F(SubformTemplates, TheSecondPlacementOnlyPlacesTheFirstOnesTemplate)
{
    XDesign_PageSubform& card = subform(u"card");
    place(card, u"Anna", XDesign_Point(100, 200));
    place(card, u"Bert", XDesign_Point(30, 50));

    const std::vector<KitCallC> begun = recorder_.of("begin_template_ext");
    ASSERT_EQ(begun.size(), 1u);
    // The 60 x 40 card plus 20 points on all four sides gives 100 x 80.
    EXPECT_EQ(begun[0].numbers, (std::vector<double>{100, 80})) << "20 points of margin on each side";
    const std::vector<KitCallC> placed = recorder_.of("fit_image");
    ASSERT_EQ(placed.size(), 2u);
    // The template is placed its margin before the origin, so that the card itself lands on it:
    // 100 - 20 = 80 and 200 - 20 = 180. The second origin, 30 and 50, gives 10 and 30 in the same
    // way.
    EXPECT_EQ(placed[0].numbers.at(1), 80);
    EXPECT_EQ(placed[0].numbers.at(2), 180);
    EXPECT_EQ(placed[1].numbers.at(1), 10);
    EXPECT_EQ(placed[1].numbers.at(2), 30);
    EXPECT_EQ(shown(), (std::vector<std::string>{"T:Label", "Anna", "Bert"}));

    const TemplateLinkC* link = file_.templates.Find(card.refName);
    ASSERT_NE(link, nullptr);
    // A handle of zero or more is a built template. The offset kept beside it is the margin that
    // later placements subtract.
    EXPECT_GE(link->template_handle, 0);
    EXPECT_EQ(link->offset, 20);
}

// The words of page 1 as "word xMin yMin", in reading order.
std::vector<std::string> words(const std::string& pdf)
{
    // With -bbox, pdftotext reports words with their boxes, and the final "-" sends the report to
    // standard output, where it is captured.
    const pdfcheck::RunResult result = pdfcheck::run({"pdftotext", "-q", "-bbox", pdf, "-"});
    // The raw string needs its own delimiter, because the pattern contains a closing bracket
    // followed by a quote, which would end a plain one. The groups are xMin, yMin and the word,
    // hence the order 3, 1, 2 below.
    const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    std::vector<std::string> found;
    for (std::sregex_iterator it(result.output.begin(), result.output.end(), word), end; it != end; ++it) {
        // One decimal hides tiny differences in how the two ways of drawing round their numbers.
        // Longer words are cut to fit the buffer.
        char text[96];
        std::snprintf(text, sizeof text, "%s %.1f %.1f", (*it)[3].str().c_str(), std::stod((*it)[1]),
                      std::stod((*it)[2]));
        found.push_back(text);
    }
    return found;
}

// Writes the same two cards into real PDF files, once with templates and once without, and
// compares the words read back. It opens its own files because a recording holds calls, not
// finished pages.
TEST_F(SubformTemplates, APlacedTemplateReadsBackWhereTheDirectDrawingPutsItsParts)
{
    std::vector<std::string> written[2];
    for (bool templates : {true, false}) {
        SCOPED_TRACE(templates ? "template" : "direct");
        PDFFileC file;
        const std::string path = dir_.path(templates ? "template.pdf" : "direct.pdf");
        file.OpenPDFFile(StringC::fromUtf8String(path), profile_, statements_, false);
        // Set before the first placement, since that is when a template would be built.
        file.static_parts_as_templates = templates;
        file.current_design = design_;
        file.begin_page_ext(300, 400, StringC());
        file.page_count = 1;
        XDesign_PageSubform& card = subform(u"card");
        // The two origins are 200 points apart and the card is 40 high, so the placements cannot
        // overlap and their words stay apart.
        for (const auto& [value, y] : {std::pair{u"Anna", 300.0f}, std::pair{u"Bert", 100.0f}}) {
            BVFieldList own;
            own.Add(BVField(u"NAME", value));
            ListT<TP_ResourceResultC> results;
            applyBasisWithSimulation(card, file, EmptyBVFieldList, own, OPDFNIXs, XDesign_Point(40, y),
                                     XDesign_Point(300, 400), false, NIX_FCAL, results, true);
        }
        file.end_page(StringC());
        BytestringC none;
        // The file has to be complete on disk before qpdf and pdftotext read it.
        file.ClosePDFFile(none, statements_);
        std::string report;
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(path, &report)) << report;
        written[templates ? 0 : 1] = words(path);
    }
    // Two placements of a label and a name make four words. Without this count, two empty lists
    // would pass as equal.
    EXPECT_EQ(written[0].size(), 4u) << ::testing::PrintToString(written[0]);
    EXPECT_EQ(written[0], written[1]);
}

// Each case has a different reason for having no template, and all three must end alike: the label
// drawn afresh per placement and a link that says so.
TEST_F(SubformTemplates, StaticPartsAreDrawnAtEveryPlacementWithoutATemplate)
{
    const struct
    {
        const char* name;
        const char16_t* form;
        bool templates;
        bool measuredFirst;
    } cases[] = {
        {"a growable sub-form", u"band", true, false},
        {"the file's template switch off", u"card", false, false},
        {"first met while measuring", u"card", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Links outlast a case. The card appears in two cases, and its link from the earlier one
        // would decide the later one.
        file_.templates.Flush();
        file_.static_parts_as_templates = c.templates;
        XDesign_PageSubform& form = subform(c.form);
        recorder_.clear();
        if (c.measuredFirst) {
            // The design and the switch would allow a template here. Meeting the card first in a
            // simulated run settles it for direct drawing, and the real placements that follow
            // keep to that.
            place(form, u"Anna", XDesign_Point(100, 200), true);
            EXPECT_TRUE(recorder_.calls.empty()) << "measuring writes nothing";
        }
        place(form, u"Anna", XDesign_Point(100, 200));
        place(form, u"Bert", XDesign_Point(100, 100));
        EXPECT_EQ(recorder_.count("begin_template_ext"), 0);
        EXPECT_EQ(recorder_.count("fit_image"), 0);
        EXPECT_EQ(shown(), (std::vector<std::string>{"Label", "Anna", "Label", "Bert"}));
        const TemplateLinkC* link = file_.templates.Find(form.refName);
        ASSERT_NE(link, nullptr);
        // The handle -3 marks static parts that are drawn directly. No margin is involved, so the
        // offset is 0.
        EXPECT_EQ(link->template_handle, -3);
        EXPECT_EQ(link->offset, 0);
    }
}

// Links are found by reference name, so two nameless sub-forms would share one if it were stored.
// The second would then show the first one's template.
TEST_F(SubformTemplates, SubformsWithoutAReferenceNameShareNoTemplate)
{
    // A copy, like the second one below, so that emptying the name leaves the listed design as it
    // was.
    XDesign_PageSubform first = subform(u"card");
    first.refName = StringC();
    XDesign_PageSubform second = subform(u"band");
    second.refName = StringC();
    // The band has no height in the design and would be drawn directly for that reason alone. A
    // fixed height leaves the missing name as the reason.
    second.place.h = 40;
    place(first, u"Anna", XDesign_Point(100, 200));
    place(second, u"Bert", XDesign_Point(100, 100));
    EXPECT_EQ(recorder_.count("fit_image"), 0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Label", "Anna", "Label", "Bert"}));
    EXPECT_EQ(file_.templates.count(), 0);
}

TEST_F(SubformTemplates, AnEmptyLinkIsBuiltAgain)
{
    XDesign_PageSubform& card = subform(u"card");
    // A handle of -1 is a link with no template behind it yet. Unlike -3, it does not stop one
    // from being built.
    file_.templates.AddAsPointer(std::make_unique<TemplateLinkC>(card.refName, -1, 0));
    place(card, u"Anna", XDesign_Point(100, 200));
    EXPECT_EQ(recorder_.count("begin_template_ext"), 1);
    // Still one link, so the new template takes the place of the empty entry and does not add a
    // second under the same name.
    EXPECT_EQ(file_.templates.count(), 1);
    EXPECT_GE(file_.templates.Find(card.refName)->template_handle, 0);
}

// Calls bindValues directly on a form made by hand. Its occurrence lists say which children carry
// a name, and a value found for that name is linked to all of them.
TEST_F(SubformTemplates, FieldsTakeTheirValueFromThePlacementBeforeThePage)
{
    XDesign_PageSubform form;
    for (int i = 0; i < 4; ++i)
        form.children.AddNew();
    auto occurs = [&](const char16_t* name, std::vector<int> children) {
        auto entry = std::make_unique<XDesign_FieldOccurrence>();
        entry->name = name;
        for (int child : children)
            entry->occurrences.AddNew() = child;
        form.fieldOccurrences.AddAsPointer(std::move(entry));
    };
    // A sits on children 0 and 2, B on 1 and C on 3, so one name covers two children and C will
    // have no value in either list.
    occurs(u"A", {0, 2});
    occurs(u"B", {1});
    occurs(u"C", {3});
    BVFieldList page;
    page.Add(BVField(u"A", u"page a"));
    page.Add(BVField(u"B", u"page b"));
    BVFieldList own;
    // A appears twice to show that the first entry wins. The lower-case "b" must not match B,
    // which therefore falls back to the page value.
    own.Add(BVField(u"A", u"own a"));
    own.Add(BVField(u"A", u"later own a"));
    own.Add(BVField(u"b", u"other case"));

    // There is one slot per child, indexed as the children are.
    VolumeLinkListC links(form.children.count());
    bindValues(form, page, own, links);
    ASSERT_TRUE(links[0].isDefined() && links[1].isDefined() && links[2].isDefined());
    EXPECT_EQ(links[0].get(), StringC(u"own a"));
    // Comparing addresses shows that the slot refers to the list's own string, so the field lists
    // must outlive the links.
    EXPECT_EQ(&links[2].get(), &own[0].Value) << "the value is linked, not copied";
    EXPECT_EQ(links[1].get(), StringC(u"page b")) << "names are compared exactly";
    EXPECT_FALSE(links[3].isDefined());
}

} // namespace
