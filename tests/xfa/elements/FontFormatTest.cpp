// The font property (elements, styles, the shorthand, links to the font engine), the text colour
// of its fill, and format and picture.
#include "text/XFE_FontEnquireC.h"
#include "text/XFE_FontLinkC.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_Format.h"
#include "xfa/elements/XDesign_Proto.h"
#include "xfa/elements/XDesign_ScalarItems.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using xfa_test::Xdp;

// The font engine registry FontEnquire is global, so the fixture resets it on both sides of a
// test; a family loaded by one test cannot answer a lookup in the next. The prototype stack is a
// member, which lets font() see the stores a test has registered.
class FontFormat : public xfa_test::LoggedTest
{
  protected:
    void SetUp() override
    {
        LoggedTest::SetUp();
        FontEnquire.reset();
    }
    void TearDown() override
    {
        FontEnquire.reset();
        LoggedTest::TearDown();
    }
    // Reads a font element against the shared stack. With no store registered, a "use" in the XML
    // cannot be resolved and is logged.
    XDesign_Font font(const std::string& xml)
    {
        Xdp xdp(xml);
        return XDesign_Font(xdp.root(), stack);
    }
    // Takes the other way into a font: a default font is changed by the attributes of a span. The
    // argument is the raw attribute text, so a test can pass a style or single attributes such as
    // FACE.
    XDesign_Font styled(const std::string& attributes)
    {
        Xdp xdp("<span " + attributes + "/>");
        XDesign_Font f;
        f.setFromHTMLAttribute(xdp.root().attributes);
        return f;
    }
    ProtoPointerList stack;
};

TEST_F(FontFormat, DefaultsAndElementAttributes)
{
    XDesign_Font fresh;
    EXPECT_FLOAT_EQ(fresh.size, 10);
    EXPECT_EQ(fresh.typeface, StringC(u"Courier"));
    EXPECT_EQ(fresh.weight + fresh.posture + fresh.underline + fresh.overline + fresh.lineThrough, 0);
    EXPECT_EQ(fresh.textColor().kind, ColorSpaceRGB);
    EXPECT_EQ(fresh.textColor().red + fresh.textColor().green + fresh.textColor().blue, 0);

    XDesign_Font f = font(R"(<font typeface="Arial" size="12" weight="bold" posture="Italic" underline="2"
        underlinePeriod="word" baselineShift="2pt" textEncoding="x"><fill presence="hidden"><color value="255,0,0"/></fill>
        <extras><text name="a">1</text></extras></font>)");
    EXPECT_EQ(f.typeface, StringC(u"Arial"));
    // 12 in * 72 = 864. In a style the same bare 12 means points, as the StyleAttributes test
    // shows, so the two readers must not share one default unit.
    EXPECT_FLOAT_EQ(f.size, 864) << "a size without unit is in inches";
    EXPECT_EQ(f.weight, 1);
    // "Italic" with a capital is not recognised, and the posture stays at 0.
    EXPECT_EQ(f.posture, 0);
    EXPECT_EQ(f.underline, 2);
    EXPECT_EQ(f.underlinePeriod, 1);
    EXPECT_FLOAT_EQ(f.baselineShift, 2);
    EXPECT_EQ(f.textEncoding, StringC(u"x"));
    // The text colour is taken from the fill child; the font element has no colour attribute of
    // its own here.
    EXPECT_EQ(f.textColor().red, 255);
    EXPECT_EQ(f.fill.presence, 0) << "a hidden fill still colours the text";
    EXPECT_EQ(f.fill.fillType, XDesign_FillSolid);
    ASSERT_EQ(f.extras.count(), 1);

    XDesign_Font cmyk = font(R"(<font><fill><color value="10,20,30,40" cSpace="fogra"/></fill></font>)");
    EXPECT_EQ(cmyk.textColor().kind, ColorSpaceCMYK);
    EXPECT_DOUBLE_EQ(cmyk.textColor().component4, 40);
    // The profile name comes out in capitals, although the attribute says "fogra".
    EXPECT_EQ(cmyk.textColor().name, StringC(u"FOGRA"));
}

TEST_F(FontFormat, PrototypeKeepsTypefaceButNotLines)
{
    Xdp protoXml(R"(<proto><font id="f" typeface="Times" underline="1" size="0.5in"/></proto>)");
    XDesign_Proto store;
    // Reading the store with the stack also registers it there: font() below finds "f" without a
    // separate push. The store must therefore outlive those lookups.
    store.set(protoXml.root(), stack, StringC());
    XDesign_Font f = font(R"(<font use="#f" weight="bold"/>)");
    // Typeface and size come from the prototype, 0.5in being 36 points. The underline and the id
    // are left behind, although the prototype gives both.
    EXPECT_EQ(f.typeface, StringC(u"Times"));
    EXPECT_FLOAT_EQ(f.size, 36);
    EXPECT_EQ(f.underline, 0);
    EXPECT_EQ(f.id, StringC());
    font(R"(<font use="#g"/>)");
    // The same miss is provoked twice on purpose, to show that a repeated message is logged once.
    font(R"(<font use="#g"/>)");
    EXPECT_EQ(occurrences(logged(), "font protype 'g' not found"), 1);
}

TEST_F(FontFormat, StyleAttributes)
{
    EXPECT_FLOAT_EQ(styled(R"(style="font-size:12")").size, 12);
    // A px value is taken as the same number of points, and the blanks around it do not matter.
    EXPECT_FLOAT_EQ(styled(R"(style="font-size: 12px ")").size, 12);
    EXPECT_FLOAT_EQ(styled(R"(style="font-size:1in")").size, 72);
    // The two rows pin the border between normal and bold: 550 is still normal, 551 is bold.
    EXPECT_EQ(styled(R"(style="font-weight:550")").weight, 0);
    EXPECT_EQ(styled(R"(style="font-weight:551")").weight, 1);
    EXPECT_EQ(styled(R"(style="font-family:'Times New Roman'")").typeface, StringC(u"Times New Roman"));
    // The word "super" is not turned into a shift. A length such as 3pt is.
    EXPECT_FLOAT_EQ(styled(R"(style="vertical-align:super")").baselineShift, 0);
    EXPECT_FLOAT_EQ(styled(R"(style="vertical-align:3pt")").baselineShift, 3);
    EXPECT_EQ(styled(R"(style="color:#00ff00")").textColor().green, 255);
    EXPECT_TRUE(styled(R"(style="xfa-spacerun:yes")").spaceRun);
    EXPECT_EQ(styled(R"(FACE="Arial" fontWeight="bold" fontStyle="oblique")").posture, 1);
    // Two declarations in one style: the semicolon has to end the first one for 14pt to be read as
    // the line height.
    EXPECT_FLOAT_EQ(styled(R"(style="line-height:14pt;font-style:italic")").lineHeight, 14);
    EXPECT_TRUE(styled(R"(whiteSpaceCollapse="preserve")").spaceRun);

    // The words are applied from left to right. In "double underline" the second word sets the
    // underline back to 1, while "underline double" ends at 2. "none" clears what came before it,
    // and "word" alone brings a single underline with it.
    const struct {
        const char* words;
        int underline, underlinePeriod, overline;
    } decorations[] = {
        {"underline word", 1, 1, 0},
        {"underline overline none", 0, 0, 0},
        {"double underline", 1, 0, 0},
        {"underline double", 2, 0, 0},
        {"word", 1, 1, 0},
        {"overline", 0, 0, 1},
    };
    for (const auto& d : decorations) {
        const XDesign_Font f = styled(std::string("textDecoration=\"") + d.words + "\"");
        EXPECT_EQ(f.underline, d.underline) << d.words;
        EXPECT_EQ(f.underlinePeriod, d.underlinePeriod) << d.words;
        EXPECT_EQ(f.overline, d.overline) << d.words;
    }

    // The part after the slash is the line height: 12pt/15pt gives size 12 and line height 15. The
    // weight 600 lies above the limit of 550 and becomes bold.
    XDesign_Font shorthand = styled(R"(style="font: normal 600 12pt/15pt 'Arial'")");
    EXPECT_EQ(shorthand.weight, 1);
    EXPECT_FLOAT_EQ(shorthand.size, 12);
    EXPECT_FLOAT_EQ(shorthand.lineHeight, 15);
    EXPECT_EQ(shorthand.typeface, StringC(u"Arial"));
    XDesign_Font unchanged = styled(R"(style="font: italic 650 9 Times Courier")");
    EXPECT_EQ(unchanged.weight, 0);
    EXPECT_EQ(unchanged.posture, 1);
    EXPECT_EQ(unchanged.typeface, StringC(u"Courier")) << "the last family word wins";
    // With no size in the shorthand, the size keeps its default of 10.
    XDesign_Font shortOne = styled(R"(style="font: italic bold")");
    EXPECT_FLOAT_EQ(shortOne.size, 10);
}

TEST_F(FontFormat, LinkAndUnlink)
{
    // mkstemp writes the final name into this buffer, so it has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/brevantis_fonts_XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    // Only the unique file name is needed; the stream below opens the file again by that name.
    close(fd);
    {
        // The inner block closes the stream, which flushes the line to disk before the font engine
        // reads the file.
        std::ofstream ini(pattern);
        ini << "Sans, 0, 0, , /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf, TTF, 0.75, 0.2, 0.1\n";
    }
    ASSERT_TRUE(FontEnquire.loadFontIniFile(StringC::fromUtf8String(pattern)));
    // The families are put together after loading and before the link below asks for "Sans".
    FontEnquire.consolidateFontFamily();
    std::remove(pattern);

    // "double word" ends with underline 2 and period 1: "word" adds its period without taking the
    // double line back.
    XDesign_Font f = styled(R"(style="font-family:Sans;font-size:11pt;color:#0000ff;text-decoration:double word")");
    // The overline is set by hand because the style above does not ask for one; the way back
    // should carry it too.
    f.overline = 1;
    XFE_FontLinkC link;
    f.linkFont(link);
    EXPECT_GE(link.GetID(), 0);
    EXPECT_FLOAT_EQ(link.GetSize(), 11);
    EXPECT_TRUE(link.getUnderline2());
    EXPECT_TRUE(link.getUnderlinePeriode());
    EXPECT_TRUE(link.getOverline());
    EXPECT_EQ(link.GetColor().blue, 255);

    XDesign_Font back;
    // A link carries no encoding back to the font. The value set here must survive unlinkFont(),
    // which shows that the call updates a font and does not reset it first.
    back.textEncoding = u"kept";
    back.unlinkFont(link);
    // The name is compared with the one the link reports, not with the requested "Sans".
    EXPECT_EQ(back.typeface, link.getTypeFace());
    EXPECT_FLOAT_EQ(back.size, 11);
    EXPECT_EQ(back.underline, 2);
    EXPECT_EQ(back.underlinePeriod, 1);
    EXPECT_EQ(back.overline, 1);
    EXPECT_EQ(back.textColor().blue, 255);
    EXPECT_EQ(back.textEncoding, StringC(u"kept"));
}

TEST_F(FontFormat, FormatsAndPictures)
{
    Xdp protoXml(R"(<proto><format id="f"><picture id="p">zz9.99</picture>
        <extras><text name="alternativeColor">#ff0000</text><text name="k">1</text></extras></format></proto>)");
    XDesign_Proto store;
    store.set(protoXml.root(), stack, StringC());
    Xdp used(R"(<format use="#f"/>)");
    XDesign_Format inherited(used.root(), stack);
    // The picture comes along as a whole, its own id included, while the format's id "f" is not
    // inherited.
    EXPECT_EQ(inherited.picture.pattern, StringC(u"zz9.99"));
    EXPECT_EQ(inherited.picture.id, StringC(u"p"));
    EXPECT_EQ(inherited.id, StringC());
    EXPECT_EQ(inherited.extras[0].FindText(StringC(u"alternativeColor"), true)->value, StringC(u"#ff0000"));

    // The lookup of child names is exact, so "Picture" is ignored and " 9 " stays, with its
    // blanks. The own extras are laid over the inherited ones: alternativeColor is replaced and
    // "k" remains.
    Xdp own(R"(<format use="#f" id="o"><picture> 9 </picture><Picture>x</Picture>
        <extras><text name="alternativeColor">#00ff00</text></extras></format>)");
    XDesign_Format overridden(own.root(), stack);
    EXPECT_EQ(overridden.id, StringC(u"o"));
    EXPECT_EQ(overridden.picture.pattern, StringC(u" 9 "));
    EXPECT_EQ(overridden.extras[0].FindText(StringC(u"alternativeColor"), true)->value, StringC(u"#00ff00"));
    EXPECT_NE(overridden.extras[0].FindText(StringC(u"k"), true), nullptr);

    Xdp two(R"(<format><picture id="a">1</picture><picture id="b">2</picture>
        <extras><text name="x">1</text></extras><extras><text name="alternativeColor">c</text></extras></format>)");
    XDesign_Format last(two.root(), stack);
    // A second picture child replaces the first in both id and pattern, whereas two extras
    // children share one record and the text "x" of the first stays findable.
    EXPECT_EQ(last.picture.id, StringC(u"b"));
    EXPECT_EQ(last.picture.pattern, StringC(u"2"));
    EXPECT_EQ(last.extras.count(), 1);
    EXPECT_NE(last.extras[0].FindText(StringC(u"x"), false), nullptr);

    Xdp pictureUse(R"(<picture use="#nothing" id="q">abc</picture>)");
    XDesign_Picture picture(pictureUse.root(), stack);
    EXPECT_EQ(picture.pattern, StringC(u"abc"));
    // The "use" would have left a miss in the log if it had been looked up, as no store is
    // registered here.
    EXPECT_EQ(logged().find("not found"), std::string::npos) << "a picture takes no use";
}

} // namespace
