// A field's para on the road to the page: its tab stops and margins reach the text layout, and the
// text drawn through the PDF kit lands where the stops say.
#include "kits/pdfkit/PdfCheck.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/ContentParagraphs.h"
#include "text/ContentStyle.h"
#include "text/XFE_FontEnquireC.h"
#include "text/XFE_FontLinkC.h"
#include "text/locales/LocalesSetup.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_Para.h"
#include "xfa/template/XDesign_DrawField.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>

#include "xfa/WordBoxes.h"

namespace {

using xfa_test::Xdp;

// Liberation Mono: every character 0.6 of the size wide, so positions are easy to state.
constexpr float kMonoAdvance = 0.6f;

using xfa_test::Box;

// The words pdftotext finds, by text, in its top-down coordinates, as it lays them out.
std::map<std::string, Box> wordBoxes(const std::string& pdf)
{
    return xfa_test::wordBoxes(pdf, true);
}

class ParaLayout : public xfa_test::LoggedTest
{
  protected:
    void SetUp() override
    {
        LoggedTest::SetUp();
        FontEnquire.reset();
        const std::string ini = dir_.file("fonts.ini");
        pdfcheck::writeFile(ini, "Mono, 0, 0, , /usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf, "
                                 "TTF, 0.8, 0.2, 0.1\n");
        ASSERT_TRUE(FontEnquire.loadFontIniFile(StringC::fromUtf8String(ini)));
        FontEnquire.consolidateFontFamily();
    }
    void TearDown() override
    {
        FontEnquire.reset();
        LoggedTest::TearDown();
    }

    // Draws the laid-out text with the box's top-left corner at (100, 742) in PDF coordinates and
    // returns what pdftotext reads back.
    std::map<std::string, Box> drawn(ContentParagraphs& text, const ContentPlace& place, const std::string& name)
    {
        const std::string pdf = dir_.file(name);
        {
            PDFFileC file;
            file.adapter = std::make_unique<PDFlibAdapter>();
            PDFlibAdapter& kit = file.getAdapter();
            EXPECT_EQ(kit.begin_document(StringC::fromUtf8String(pdf).toStdUtf16String(), u""), 1);
            kit.begin_page_ext(595, 842, u"");
            float y = 742;
            for (int i = 0; i < text.paragraphs.count(); ++i)
                text.paragraphs[i].apply(file, place, RenderingQolm, y, 100);
            kit.end_page_ext(u"");
            kit.end_document(u"");
        }
        return wordBoxes(pdf);
    }

    // The draw's value as the layout builds and lays it out in the draw's box.
    void layOut(XDesign_DrawField& draw, ContentParagraphs& text, ContentPlace& place)
    {
        ContentFont font;
        draw.font->linkFont(font.link);
        font.baselineShift = draw.font->baselineShift;
        text.setFromString(draw.para->getContentStyle(), font, draw.text, /*inlineCommands=*/false);
        text.trimSpaceRun();
        text.realizeEndCharacters();
        place.w = draw.place.w;
        place.h = draw.place.h;
        text.calculateDimensionAndLineBreaks(place, RenderingQolm, draw.name, draw.decimalPoint,
                                             /*expandToMaxWidth=*/false);
    }

    pdfcheck::TempDir dir_;
};

TEST_F(ParaLayout, TabStopsOfTheParaElementPlaceTheColumns)
{
    // A right stop at 2in and a decimal stop at 3in; a left margin of 10 points.
    Xdp xdp(R"(<draw name="row" w="4in" h="1in"><font typeface="Mono" size="10pt"/>
        <para marginLeft="10pt" tabStops="right 2in decimal 3in"/>
        <value><text>Item&#9;Qty&#9;12.50</text></value></draw>)");
    ProtoPointerList stack;
    XDesign_DrawField draw(xdp.root(), stack, false, StringC());
    ASSERT_EQ(draw.kind, XDesign_KindTextDraw);
    ContentParagraphs text;
    ContentPlace place;
    layOut(draw, text, place);
    ASSERT_EQ(text.paragraphs.count(), 1);
    ASSERT_GE(text.paragraphs[0].lineCount, 1);

    const auto words = drawn(text, place, "para.pdf");
    ASSERT_TRUE(words.count("Item") && words.count("Qty") && words.count("12.50")) << "pdftotext found the words";
    const float advance = kMonoAdvance * 10;
    // The text starts after the margin; stops are measured from the box's left edge.
    EXPECT_NEAR(words.at("Item").xMin, 100 + 10, 0.5);
    EXPECT_NEAR(words.at("Qty").xMax, 100 + 144, 0.5) << "right stop: the text ends at the stop";
    EXPECT_NEAR(words.at("12.50").xMin + 2 * advance, 100 + 216, 0.5) << "decimal stop: the point sits on it";
    EXPECT_NEAR(words.at("Item").yMin, words.at("12.50").yMin, 0.01) << "one line";
}

TEST_F(ParaLayout, TheIntervalBeyondTheStopsComesFromTabDefault)
{
    Xdp xdp(R"(<draw name="row" w="4in" h="1in"><font typeface="Mono" size="10pt"/>
        <para tabStops="1in" tabDefault="0.5in"/><value><text>a&#9;b&#9;c</text></value></draw>)");
    ProtoPointerList stack;
    XDesign_DrawField draw(xdp.root(), stack, false, StringC());
    ContentParagraphs text;
    ContentPlace place;
    layOut(draw, text, place);
    const auto words = drawn(text, place, "interval.pdf");
    ASSERT_TRUE(words.count("b") && words.count("c"));
    EXPECT_NEAR(words.at("b").xMin, 100 + 72, 0.5) << "the explicit stop";
    EXPECT_NEAR(words.at("c").xMin, 100 + 108, 0.5) << "the next multiple of the interval";
}

TEST_F(ParaLayout, ADecimalStopUsesTheDecimalSymbolOfTheElementsLocale)
{
    InstallLocales();
    Xdp xdp(R"(<draw name="sum" locale="de_DE" w="4in" h="1in"><font typeface="Mono" size="10pt"/>
        <para tabStops="decimal 3in"/><value><text>Summe&#9;1.234,50</text></value></draw>)");
    ProtoPointerList stack;
    XDesign_DrawField draw(xdp.root(), stack, false, StringC());
    RemoveLocales();
    ContentParagraphs text;
    ContentPlace place;
    layOut(draw, text, place);
    const auto words = drawn(text, place, "decimal.pdf");
    ASSERT_TRUE(words.count("1.234,50"));
    EXPECT_NEAR(words.at("1.234,50").xMin + 5 * kMonoAdvance * 10, 100 + 216, 0.5) << "the comma sits on the stop";
}

} // namespace
