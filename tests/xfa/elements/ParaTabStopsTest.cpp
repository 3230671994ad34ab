// The para property: its element, its XHTML attributes and styles, prototypes, and the tab stops
// with their interval.
#include "config/PDFSettingsC.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Para.h"
#include "xfa/elements/XDesign_Proto.h"
#include "xfa/elements/XDesign_TabStops.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using xfa_test::Xdp;

// Reads para elements and XHTML attribute lists and checks the resulting lengths in points,
// alignments, tab stops and borders. There are two ways in: read() builds a new para from an
// element, while setFromHTMLAttribute() changes an existing para or stop list, so a value it does
// not accept leaves the earlier one standing. Several tests therefore set a starting value first.
// The default tab interval comes from the global GlPDFSettings, and TearDown puts it back to 36
// for the tests that follow.
class Para : public xfa_test::LoggedTest
{
  protected:
    void TearDown() override
    {
        // No SetUp does this, so a test that expects the default of 36 depends on the one before
        // it having cleaned up.
        GlPDFSettings.tabInterval = 36.0;
        LoggedTest::TearDown();
    }
    // The stack is empty, so a "use" attribute finds nothing here; the prototype test builds its
    // own stack.
    XDesign_Para read(const std::string& xml)
    {
        Xdp xdp(xml);
        ProtoPointerList stack;
        return XDesign_Para(xdp.root(), stack);
    }
    static XML_AttributList attributes(std::initializer_list<std::pair<const char16_t*, const char16_t*>> list)
    {
        XML_AttributList result;
        for (const auto& [name, value] : list)
            result.AddAsPointer(new XML_Attribut(name, value));
        return result;
    }
    // Flattens the stops to pairs so that whole lists compare with one ==. Positions are compared
    // exactly, which suits values such as 72 that a float holds without rounding.
    static std::vector<std::pair<int, float>> stopsOf(const XDesign_TabStops& stops)
    {
        std::vector<std::pair<int, float>> result;
        for (int i = 0; i < stops.stops.count(); ++i)
            result.emplace_back(stops.stops[i].alignment, stops.stops[i].position);
        return result;
    }
};

TEST_F(Para, ANewParaHasNoLengthsLeftTopAndTheSettingsInterval)
{
    XDesign_Para fresh;
    for (float length : {fresh.lineHeight, fresh.spaceAbove, fresh.spaceBelow, fresh.marginLeft, fresh.marginRight,
                         fresh.textIndent, fresh.hangingIndent})
        EXPECT_EQ(length, 0);
    EXPECT_EQ(fresh.hAlign, XDesign_HAlignLeft);
    EXPECT_EQ(fresh.vAlign, XDesign_VAlignTop);
    EXPECT_EQ(fresh.tabStops.stops.count(), 0);
    EXPECT_FLOAT_EQ(fresh.tabStops.interval, 36);
    EXPECT_EQ(fresh.borders.count(), 0);

    // A para built after the change has the new interval, so the setting is read at construction
    // and not once per run.
    GlPDFSettings.tabInterval = 18;
    EXPECT_FLOAT_EQ(XDesign_Para().tabStops.interval, 18);
}

TEST_F(Para, ATabIntervalSettingTooSmallToAdvanceGivesHalfAnInchOnce)
{
    // The last value lies on the limit itself: an interval must be above 0.001, not equal to it.
    for (double setting : {0.0, -5.0, 0.001}) {
        SCOPED_TRACE(setting);
        GlPDFSettings.tabInterval = setting;
        XDesign_TabStops stops;
        EXPECT_FLOAT_EQ(stops.interval, 36);
        // Looks at the same setting a second time. The interval is replaced by 36 again, but the
        // warning must not be repeated.
        stops.init();
        EXPECT_FLOAT_EQ(stops.interval, 36);
    }
    // The constructor and init() both met the 0.0, yet it is reported once. The next check counts
    // all three settings: one warning for each makes 3, where six lookups took place.
    EXPECT_EQ(occurrences(logged(), "TABINTERVAL of 0.0 points is not above 0.001 points; 36 points are used"), 1);
    EXPECT_EQ(occurrences(logged(), "36 points are used"), 3) << "once for each setting, not for each para";
}

TEST_F(Para, ElementAttributes)
{
    XDesign_Para para = read(R"(<para id="p" lineHeight="14pt" spaceAbove="0.5in" spaceBelow="1cm"
        marginLeft="2" marginRight="10mm" textIndent="-0.25in" hAlign="justifyAll" vAlign="bottom"/>)");
    EXPECT_EQ(para.id, StringC(u"p"));
    EXPECT_FLOAT_EQ(para.lineHeight, 14);
    EXPECT_FLOAT_EQ(para.spaceAbove, 36);
    // One centimetre is 72 / 2.54 = 28.3465 points, the same as the 10mm of the right margin; the
    // value is rounded, hence the tolerance.
    EXPECT_NEAR(para.spaceBelow, 28.3465, 1e-3);
    EXPECT_FLOAT_EQ(para.marginLeft, 144) << "inches without a unit";
    EXPECT_NEAR(para.marginRight, 28.3465, 1e-3);
    // The sign decides which field takes the indent: -0.25in leaves textIndent at 0 and puts 0.25
    // * 72 = 18 into hangingIndent as a positive length.
    EXPECT_FLOAT_EQ(para.textIndent, 0);
    EXPECT_FLOAT_EQ(para.hangingIndent, 18) << "a negative indent hangs";
    EXPECT_EQ(para.hAlign, XDesign_HAlignJustifyAll);
    EXPECT_EQ(para.vAlign, XDesign_VAlignBottom);

    // Alignment words are exact: others leave the value.
    struct Case {
        const char* attributes;
        int hAlign, vAlign;
    } cases[] = {
        {R"(hAlign="center" vAlign="middle")", XDesign_HAlignCenter, XDesign_VAlignMiddle},
        {R"(hAlign="right" vAlign="top")", XDesign_HAlignRight, XDesign_VAlignTop},
        {R"(hAlign="justify")", XDesign_HAlignJustify, XDesign_VAlignTop},
        {R"(hAlign="Center" vAlign="BOTTOM")", XDesign_HAlignLeft, XDesign_VAlignTop},
    };
    // A new para is left and top, so the row with the wrong case must come out with exactly these
    // two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        XDesign_Para p = read(std::string("<para ") + c.attributes + "/>");
        EXPECT_EQ(p.hAlign, c.hAlign);
        EXPECT_EQ(p.vAlign, c.vAlign);
    }
}

TEST_F(Para, TabStopsAndTabDefaultOfTheElement)
{
    XDesign_Para para = read(R"(<para tabStops="center 1in 2in right 3in" tabDefault="0.25in"/>)");
    // An alignment word holds until the next one: "center" covers both 1in and 2in, giving 72 and
    // 144, and "right" applies to 216.
    EXPECT_EQ(stopsOf(para.tabStops),
              (std::vector<std::pair<int, float>>{{XDesign_TabCenter, 72}, {XDesign_TabCenter, 144}, {XDesign_TabRight, 216}}));
    EXPECT_FLOAT_EQ(para.tabStops.interval, 18);

    // A default of 0 would stop the tab rule: the interval stays, with a warning.
    XDesign_Para zero = read(R"(<para tabDefault="0"/>)");
    EXPECT_FLOAT_EQ(zero.tabStops.interval, 36);
    EXPECT_EQ(occurrences(logged(), "the tab interval '0' is not above 0.001 points and is ignored"), 1);
}

TEST_F(Para, StopListsKeepStrictlyIncreasingPositions)
{
    // A position is kept only if it lies beyond the last one kept. In "2in 1in" the 144 is taken
    // and the 72 dropped. In "d 1in" the unknown word reads as position 0, which is dropped too,
    // and 1in stays a left stop. The short words s, c and e stand for left, center and right.
    struct Case {
        const char16_t* list;
        std::vector<std::pair<int, float>> stops;
        const char* why;
    } cases[] = {
        {u"2in 1in", {{XDesign_TabLeft, 144}}, "a position before the last is dropped"},
        {u"1in 1in  2in", {{XDesign_TabLeft, 72}, {XDesign_TabLeft, 144}}, "equal positions and empty words"},
        {u"d 1in", {{XDesign_TabLeft, 72}}, "d is a position of 0, not decimal"},
        {u"decimal 1in s 2in c 3in e 4in",
         {{XDesign_TabDecimal, 72}, {XDesign_TabLeft, 144}, {XDesign_TabCenter, 216}, {XDesign_TabRight, 288}},
         "short words"},
        {u"0.0001pt 10pt", {{XDesign_TabLeft, 10}}, "not above 0.001 points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XDesign_TabStops stops;
        XML_AttributList list = attributes({{u"tabStops", c.list}});
        stops.setFromHTMLAttribute(list);
        EXPECT_EQ(stopsOf(stops), c.stops);
    }
}

TEST_F(Para, TabStopsFromXhtmlReplaceTheListAndSetTheInterval)
{
    XDesign_TabStops stops;
    XML_AttributList first = attributes({{u"TABSTOPS", u"1in 2in"}});
    stops.setFromHTMLAttribute(first);
    // The text also has a space before a colon and an empty declaration between two semicolons;
    // neither may disturb the properties around it.
    XML_AttributList style = attributes({{u"style", u"color:red; tab-interval : 0.5in;;tab-stops: right 3in"}});
    stops.setFromHTMLAttribute(style);
    // The new list replaces the old one: had they been merged, 72 and 144 would still be there
    // before 216.
    EXPECT_EQ(stopsOf(stops), (std::vector<std::pair<int, float>>{{XDesign_TabRight, 216}}));
    EXPECT_FLOAT_EQ(stops.interval, 36);
    XML_AttributList small = attributes({{u"STYLE", u"tab-interval: 0.001pt"}});
    stops.setFromHTMLAttribute(small);
    // 0.001 points is not above the limit, so the interval set before is kept.
    EXPECT_FLOAT_EQ(stops.interval, 36);
    stops.flush();
    EXPECT_EQ(stops.stops.count(), 0);
}

TEST_F(Para, XhtmlStylesAndAttributes)
{
    struct Case {
        std::vector<std::pair<const char16_t*, const char16_t*>> attributes;
        // Points to the one field a row checks, so a single loop can test lengths of different
        // names.
        float XDesign_Para::*member;
        float expected;
        const char* why;
    } cases[] = {
        {{{u"style", u"line-height: 14"}}, &XDesign_Para::lineHeight, 1008, "inches without a unit"},
        {{{u"style", u"line-height: 14pt"}}, &XDesign_Para::lineHeight, 14, "with a unit"},
        {{{u"style", u"margin-left: 0"}}, &XDesign_Para::marginLeft, 5, "0 leaves the value"},
        {{{u"style", u"margin-top: 1pt; margin-bottom: 2pt"}}, &XDesign_Para::spaceBelow, 2, "margin-bottom"},
        {{{u"style", u"margin: 3pt"}}, &XDesign_Para::marginRight, 3, "margin sets all four"},
        {{{u"style", u"margin: 3pt"}}, &XDesign_Para::spaceAbove, 3, "margin sets all four"},
        {{{u"style", u"text-indent: 0"}}, &XDesign_Para::hangingIndent, 0, "an indent of 0 hangs by 0"},
        {{{u"style", u"text-indent: -0.5in"}}, &XDesign_Para::hangingIndent, 36, "negative style indent"},
        {{{u"textIndent", u"1in"}}, &XDesign_Para::textIndent, 72, "indent attribute"},
        {{{u"leftMargin", u"10"}}, &XDesign_Para::marginLeft, 10, "margin attributes are in points"},
        {{{u"PARAGRAPHENDINDENT", u"12"}}, &XDesign_Para::marginRight, 12, "upper-case names"},
        {{{u"paragraphSpaceBefore", u"1in"}}, &XDesign_Para::spaceAbove, 72, "a unit overrides points"},
        {{{u"bottomMargin", u"0"}}, &XDesign_Para::spaceBelow, 5, "0 leaves the value"},
        {{{u"Leftmargin", u"10"}}, &XDesign_Para::marginLeft, 5, "names are exact"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XDesign_Para para;
        // Starting values other than 0 tell a field left alone from one set to 0: "margin-left: 0"
        // must still show 5. The rows also differ in their unit: a bare 14 in a style counts in
        // inches, 14 * 72 = 1008, while a bare 10 in a margin attribute stays 10 points.
        para.marginLeft = para.spaceBelow = 5;
        XML_AttributList list;
        for (const auto& [name, value] : c.attributes)
            list.AddAsPointer(new XML_Attribut(name, value));
        para.setFromHTMLAttribute(list);
        EXPECT_FLOAT_EQ(para.*(c.member), c.expected);
        // An indent is either positive or hanging: whatever a row sets, one of the two fields must
        // be 0.
        EXPECT_TRUE(para.textIndent == 0 || para.hangingIndent == 0);
    }

    struct AlignCase {
        const char16_t* name;
        const char16_t* value;
        int expected;
    } aligns[] = {
        {u"style", u"text-align: justify-all", XDesign_HAlignJustifyAll},
        {u"style", u"text-align: start", XDesign_HAlignCenter},
        {u"align", u"end", XDesign_HAlignRight},
        {u"ALIGN", u"start", XDesign_HAlignLeft},
        {u"textAlign", u"justified", XDesign_HAlignJustify},
        {u"TEXTALIGN", u"justify-all", XDesign_HAlignJustifyAll},
        {u"align", u"middle", XDesign_HAlignCenter},
    };
    for (const AlignCase& c : aligns) {
        SCOPED_TRACE(StringC(c.value).toStdUtf8String());
        XDesign_Para para;
        // Starting at center shows what is ignored: "start" in a style leaves center, while the
        // same word in the ALIGN attribute gives left.
        para.hAlign = XDesign_HAlignCenter;
        XML_AttributList list = attributes({{c.name, c.value}});
        para.setFromHTMLAttribute(list);
        EXPECT_EQ(para.hAlign, c.expected);
    }
}

TEST_F(Para, ABorderStyleMakesOneBorderFromItsStyleText)
{
    XDesign_Para para = read(R"(<para borderStyle="edgeColor:#ff0000"/>)");
    ASSERT_EQ(para.borders.count(), 1);
    // The declaration names no side, so it must reach an edge beyond the first; the thickness
    // below is checked on yet another.
    EXPECT_EQ(para.borders[0].edges[2].color.color.red, 255);
    XML_AttributList list = attributes({{u"BORDERSTYLE", u"edgeThickness:2pt"}});
    para.setFromHTMLAttribute(list);
    ASSERT_EQ(para.borders.count(), 1) << "a new style text replaces the border";
    EXPECT_FLOAT_EQ(para.borders[0].edges[3].thickness, 2.0f);
    // The red of the first style text is gone: the border is made anew from the second text and
    // not changed in place.
    EXPECT_EQ(para.borders[0].edges[3].color.color.red, 0);
    EXPECT_TRUE(para.borders[0].isToBear());
    EXPECT_EQ(logged().find("not supported yet"), std::string::npos);
}

TEST_F(Para, APrototypeGivesWhatTheElementLeavesAndItsStopsAreCopiedDeeply)
{
    Xdp xdp(R"(<subform><proto>
        <para id="base" spaceAbove="1in" hAlign="right" tabStops="1in" tabDefault="10pt"/>
      </proto>
      <draw/>
    </subform>)");
    ProtoPointerList stack;
    XDesign_PageSubform subform(xdp.root(), stack, StringC());
    // The stack gets a pointer to a store inside the subform, so the subform has to stay alive
    // while elements are read against this stack.
    stack.push(&subform.protos[0]);
    Xdp element(R"(<para use="#base" marginLeft="1pt"/>)");
    XDesign_Para para(element.root(), stack);
    EXPECT_EQ(para.id, StringC()) << "the copy's id is emptied";
    EXPECT_FLOAT_EQ(para.spaceAbove, 0) << "an absent length reads as 0 over the prototype's";
    EXPECT_EQ(para.hAlign, XDesign_HAlignRight) << "an absent alignment keeps the prototype's";
    EXPECT_FLOAT_EQ(para.marginLeft, 1);
    // Unlike the lengths, stops and interval that the element leaves out stay as the prototype
    // gave them: one stop and 10 points.
    ASSERT_EQ(para.tabStops.stops.count(), 1);
    EXPECT_FLOAT_EQ(para.tabStops.interval, 10);

    // Changes the copy's stop, then looks up the prototype in its store: with a shared list its
    // position would now be 5 instead of the 72 points of 1in.
    para.tabStops.stops[0].position = 5;
    const XDesign_Para* prototype = subform.protos[0].FindPara(StringC(u"base"));
    ASSERT_NE(prototype, nullptr);
    EXPECT_FLOAT_EQ(prototype->tabStops.stops[0].position, 72);

    Xdp missing(R"(<para use="#gone"/>)");
    // Built for its message alone; a prototype that is not found is logged once and does not stop
    // the reading.
    XDesign_Para orphan(missing.root(), stack);
    EXPECT_EQ(occurrences(logged(), "para protype 'gone' not found"), 1);
}

} // namespace
