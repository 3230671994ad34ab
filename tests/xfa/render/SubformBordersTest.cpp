// Borders of sub-forms: the border of a sub-form whose static parts make a template goes into the
// template once, at its margin; one without static draws frames every placement at its origin.
#include "xfa/render/RenderTesting.h"

#include "outdoc/BVField.h"
#include "text/FieldContentAssociationListC.h"
#include "transpromo/TP_ResourceResultC.h"
#include "xfa/render/RenderKinds.h"
#include "xfa/render/SubformDrawing.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "card" holds nothing but a draw, so it has static parts that can go into a template. "band"
// holds nothing but a field, so it has none and its fill and border must be drawn directly. Both
// have fixed sizes.
const char* kFramed = R"(<?xml version="1.0" encoding="UTF-8"?>
<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/"><template xmlns="http://www.xfa.org/schema/xfa-template/2.8/">
<subform name="form1">
  <pageSet><pageArea name="Page1"/></pageSet>
  <subform name="card" w="60pt" h="40pt"><border><edge thickness="2pt"/></border>
    <draw name="label" x="0pt" y="0pt" w="50pt" h="10pt"><value><text>Label</text></value></draw>
  </subform>
  <subform name="band" w="60pt" h="30pt"><border presence="visible"><fill><color value="0,255,0"/></fill></border>
    <field name="NAME" x="0pt" y="0pt" w="50pt" h="10pt"><ui><textEdit/></ui></field>
  </subform>
</subform></template></xdp:xdp>
)";

class SubformBorders : public render_test::RenderTest
{
  protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        loadDesign("framed", kFramed);
        openRecordedFile("framed.pdf", 300, 400);
    }
    // Runs one real placement, not a simulated one, on the recorded file. The name must exist in
    // kFramed, because the looked-up sub-form is dereferenced without a check.
    void place(const char16_t* name, const XDesign_Point& origin)
    {
        StringC wanted(name);
        XDesign_PageSubform& form = *GlXDesign_FormFileList[design_].getSubform(wanted, false);
        BVFieldList own;
        own.Add(BVField(u"NAME", u"x"));
        ListT<TP_ResourceResultC> results;
        applyBasisWithSimulation(form, file_, EmptyBVFieldList, own, OPDFNIXs, origin,
                                 XDesign_Point(300, 400), false, NIX_FCAL, results, true);
    }
    // The rectangles drawn, "T:" marking those drawn into a template.
    std::vector<std::string> rectangles() const
    {
        // Calls are replayed in recorded order, so a rectangle belongs to a template exactly when
        // it lies between a begin and an end of one.
        std::vector<std::string> found;
        bool inTemplate = false;
        for (const KitCallC& call : recorder_.calls) {
            if (call.operation == "begin_template_ext")
                inTemplate = true;
            else if (call.operation == "end_template_ext")
                inTemplate = false;
            else if (call.operation == "rect") {
                std::string line = inTemplate ? "T:" : "";
                // Coordinates are cut to whole numbers and each is followed by a blank, so
                // expected strings end in a blank too.
                for (double n : call.numbers)
                    line += std::to_string(static_cast<int>(n)) + " ";
                found.push_back(line);
            }
        }
        return found;
    }
};

TEST_F(SubformBorders, ATemplatedSubformFramesItsTemplateAnotherOneEveryPlacement)
{
    place(u"card", XDesign_Point(100, 200));
    place(u"card", XDesign_Point(10, 20));
    // Two placements leave a single rectangle. It starts at 20 20 whatever the placement's origin,
    // and keeps the card's own 60 x 40.
    EXPECT_EQ(rectangles(), (std::vector<std::string>{"T:20 20 60 40 "})) << "once, at the template's margin";

    // Drops the card's calls, so the next comparison sees the band's rectangles alone.
    recorder_.clear();
    place(u"band", XDesign_Point(100, 200));
    place(u"band", XDesign_Point(10, 20));
    // A fill and the stroke of edge 1 at each placement.
    EXPECT_EQ(rectangles(),
              (std::vector<std::string>{"100 200 60 30 ", "100 200 60 30 ", "10 20 60 30 ", "10 20 60 30 "}));
}

} // namespace
