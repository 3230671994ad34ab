// Drawing TransPromo content over a recording kit: the layout areas of a page by their size, the
// resource kinds that draw nothing, a template area drawing the first result of its name, and the
// area staying a TransPromo area whatever its drawing did.
#include "core/ScratchDirectory.h"
#include "pdfout/KitRecorder.h"
#include "xfa/XfaTestSupport.h"

#include "config/OutputInterfaceC.h"
#include "config/PDFSettingsC.h"
#include "core/EventLogExceptionC.h"
#include "outdoc/BVField.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/XFE_FontAlternativesC.h"
#include "text/XFE_FontEnquireC.h"
#include "transpromo/TP_LAContentC.h"
#include "transpromo/TP_LayoutAreaC.h"
#include "transpromo/TP_LayoutAreaRefListC.h"
#include "transpromo/TP_ResourceC.h"
#include "transpromo/TP_ResourceFileListC.h"
#include "transpromo/TP_ResourceResultC.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/render/TransPromoPlacement.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using xfa_test::Xdp;

const XDesign_Point kOrigin(0, 0);
// An A4 page in points.
const XDesign_Point kAvailable(595, 842);

std::string u8(const StringC& text)
{
    return text.toStdUtf8String();
}

// Draws through a real adapter that reports to a recorder. Fonts, settings, resources, layout
// areas and search paths are global, so SetUp and TearDown put them into a known state around each
// test.
class TransPromoPlacement : public xfa_test::LoggedTest
{
  protected:
    void SetUp() override
    {
        LoggedTest::SetUp();
        FontEnquire.reset();
        FontAlternatives.reset();
        GlPDFSettings = PDFSettingsC();
        PDFOutputRun.reset();
        // The designs below name the typeface "Mono", which this line of the font list ties to a
        // font file.
        const std::string ini = dir_.write(
            "fonts.ini", "Mono, 0, 0, , /usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf, "
                         "TTF, 0.8, 0.2, 0.1\n");
        FontEnquire.loadFontIniFile(StringC::fromUtf8String(ini));
        // 0 a text, 1 an image without file, 2 white space, 3 a physical supplement, 4 an image.
        dir_.write(
            "letter.xresource",
            "<resourceSet><resource><id>offer</id><content><value>Offer</value></content></resource>"
            "<resource><id>empty</id><resType>binary</resType><content/></resource>"
            "<resource><id>space</id><resType>whitespace</resType><content/></resource>"
            "<resource><id>flyer</id><resType>physical</resType><content/></resource>"
            "<resource><id>logo</id><resType>binary</resType><content href=\"/img/logo.png\"/></resource>"
            "</resourceSet>");
        savedPaths_ = GlOutputInterface.searchPaths;
        // With the scratch directory as the single search path, "letter" can only be found as the
        // file written above.
        GlOutputInterface.searchPaths.Flush();
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(dir_.path()));
        StringC message;
        // The tests address resources by the numbers listed above. That relies on "letter" being
        // the first file loaded, which the reset in TearDown provides for the next test.
        ASSERT_GE(GlTP_ResourceFileList.findAndLoadFile(StringC(u"letter"), message), 0) << u8(message);
        page_.place.w = 595;
        page_.place.h = 842;
        file_.adapter = std::make_unique<PDFlibAdapter>(&recorder_);
        // Drawing calls need an open page, so a document and a page are begun here. The recorder
        // is cleared afterwards, which leaves only what a test draws.
        file_.adapter->begin_document(StringC::fromUtf8String(dir_.path("tp.pdf")).view(), u"");
        file_.adapter->begin_page(595, 842);
        recorder_.clear();
    }
    void TearDown() override
    {
        // Closes in the reverse order of opening: the page, then the document, then the adapter
        // that holds them.
        file_.adapter->end_page();
        file_.adapter->end_document(u"");
        file_.adapter.reset();
        GlTP_ResourceFileList.reset();
        GlTP_LayoutAreaRefList.reset();
        GlOutputInterface.searchPaths = savedPaths_;
        FontEnquire.reset();
        FontAlternatives.reset();
        LoggedTest::TearDown();
    }

    // A registered layout area of that box.
    TP_LayoutAreaC& area(float w, float h)
    {
        // All areas carry the same name, so they differ by their box alone. Registration comes
        // before the return because callers read refIndex from the result.
        TP_LayoutAreaC& added = areas_.AddNew();
        added.name = StringC(u"PROMO");
        added.dimension = TP_DimensionC(72, 72, w, h);
        GlTP_LayoutAreaRefList.findOrCreate(added);
        return added;
    }
    std::vector<std::string> shownTexts() const
    {
        std::vector<std::string> out;
        for (const KitCallC& call : recorder_.calls)
            if (call.operation == "show")
                out.push_back(u8(StringC(call.texts[0])));
        return out;
    }
    void drawAreas(ListT<TP_LAContentC>& contents)
    {
        applyTransPromoLayoutAreas(page_, file_, contents, fields_, kOrigin);
    }

    ScratchDirectory dir_;
    // Declared before file_, whose adapter points to it, so it is destroyed later than that.
    KitRecorder recorder_;
    PDFFileC file_;
    XDesign_PageSubform page_;
    BVFieldList fields_;
    ListT<TP_LayoutAreaC> areas_;
    ListT<StringC> savedPaths_;
};

// One side that is too small is enough to skip an area: 100 x 0 draws nothing although it is wide.
// At 0.001 a side counts as a size.
TEST_F(TransPromoPlacement, LayoutAreasWithoutSizeAreSkipped)
{
    const struct
    {
        float w, h;
        bool drawn;
    } cases[] = {
        {100, 0, false},
        {0.0001f, 50, false}, // the single-precision 0.0001 lies below the double
        {0.001f, 0.001f, true},
        {200, 40, true},
    };
    for (const auto& c : cases) {
        ListT<TP_LAContentC> contents;
        contents.AddNew() = TP_LAContentC(area(c.w, c.h).refIndex, 0, StringC(u"Offer"));
        recorder_.clear();
        // The log is never emptied inside the loop, so growth during the call is what counts, not
        // its content.
        const std::size_t logBefore = logged().size();
        drawAreas(contents);
        // A box too small for its text is still laid out: the layout reports the lines it hides.
        const bool drawn = !recorder_.calls.empty() || logged().size() > logBefore;
        EXPECT_EQ(drawn, c.drawn) << c.w << " x " << c.h;
    }
    ListT<TP_LAContentC> visible;
    visible.AddNew() = TP_LAContentC(area(200, 40).refIndex, 0, StringC(u"Ten per cent off"));
    // An area of good size but with an empty text, which must add nothing to the texts shown.
    visible.AddNew() = TP_LAContentC(area(200, 40).refIndex, 0, StringC());
    recorder_.clear();
    drawAreas(visible);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Ten per cent off"});
    // Leaving out the first letter matches both "Error" and "error".
    EXPECT_EQ(logged().find("rror"), std::string::npos) << logged();
}

// The result has a text and the name of the field, so neither can explain an empty page. What
// draws nothing is the kind of resource, and the extent returned is 0 x 0.
TEST_F(TransPromoPlacement, SupplementsWhiteSpaceAndImagesWithoutFileDrawNothing)
{
    for (int resource : {1, 2, 3}) {
        XDesign_DrawField field;
        field.kind = XDesign_KindTransPromoArea;
        field.refName = StringC(u"PROMO");
        ListT<TP_ResourceResultC> results;
        results.AddNew() = TP_ResourceResultC(resource, StringC(u"Offer"), StringC(u"PROMO"));
        recorder_.clear();
        const XDesign_Point drawn =
            applyTransPromoField(file_, 842, field, GlTP_ResourceFileList.getResource(resource), fields_,
                                 fields_, kOrigin, kAvailable, results);
        EXPECT_EQ(drawn.x, 0) << resource;
        EXPECT_EQ(drawn.y, 0) << resource;
        EXPECT_TRUE(recorder_.calls.empty()) << resource;
        // The drawing may treat the field as another kind while it works. It must be a TransPromo
        // area again afterwards, even when nothing was drawn.
        EXPECT_EQ(field.kind, XDesign_KindTransPromoArea) << resource;
    }
}

TEST_F(TransPromoPlacement, ATemplateAreaDrawsTheFirstResultOfItsName)
{
    Xdp xdp(R"(<field name="promo" w="200pt" h="40pt"><font typeface="Mono" size="10pt"/></field>)");
    ProtoPointerList stack;
    stack.isXDP = true;
    XDesign_DrawField field(xdp.root(), stack, true, StringC(u"en_US"));
    field.kind = XDesign_KindTransPromoArea;
    field.refName = StringC(u"PROMO");
    ListT<TP_ResourceResultC> results;
    // This result comes first but has another name, so it is passed over. Of the two named PROMO,
    // the earlier one is drawn.
    results.AddNew() = TP_ResourceResultC(0, StringC(u"Other"), StringC(u"ELSEWHERE"));
    results.AddNew() = TP_ResourceResultC(0, StringC(u"First"), StringC(u"PROMO"));
    results.AddNew() = TP_ResourceResultC(0, StringC(u"Second"), StringC(u"PROMO"));
    // The second call uses the same field object, so it would go wrong if the first had left its
    // text or a changed kind behind.
    for (int call = 0; call < 2; ++call)
        applyTransPromoField(file_, 842, field, GlTP_ResourceFileList.getResource(0), fields_, fields_,
                             kOrigin, kAvailable, results);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"First", "First"}));
    EXPECT_EQ(field.kind, XDesign_KindTransPromoArea);

    // Data that only looks like markup is shown as it is.
    ListT<TP_ResourceResultC> markup;
    // The bare "<" between a and b keeps this from being well-formed markup, so the tags have to
    // appear as text.
    markup.AddNew() = TP_ResourceResultC(0, StringC(u"<div>a < b</div>"), StringC(u"PROMO"));
    recorder_.clear();
    applyTransPromoField(file_, 842, field, GlTP_ResourceFileList.getResource(0), fields_, fields_, kOrigin,
                         kAvailable, markup);
    std::string all;
    // The layout may show a line in several pieces, so they are joined before searching.
    for (const std::string& text : shownTexts())
        all += text;
    EXPECT_NE(all.find("<div>"), std::string::npos) << all;
}

// Draws one text twice, changing only the setting. When it is on, "@NAME" gives way to "Ada"; when
// it is off, the reference itself is shown.
TEST_F(TransPromoPlacement, FieldReferencesInATextAreReplacedUnlessSubstitutionIsOff)
{
    Xdp xdp(R"(<field name="promo" w="300pt" h="40pt"><font typeface="Mono" size="10pt"/></field>)");
    ProtoPointerList stack;
    stack.isXDP = true;
    XDesign_DrawField field(xdp.root(), stack, true, StringC(u"en_US"));
    field.kind = XDesign_KindTransPromoArea;
    field.refName = StringC(u"PROMO");
    BVFieldList pageFields;
    // The value is given as page data while the list of own fields stays empty, so the reference
    // has to be resolved from the page.
    pageFields.set(u"NAME", StringC(u"Ada"));
    ListT<TP_ResourceResultC> results;
    results.AddNew() = TP_ResourceResultC(0, StringC(u"Dear @NAME."), StringC(u"PROMO"));
    for (bool substitute : {true, false}) {
        GlPDFSettings.fieldsAllowFieldSubstitutions = substitute;
        recorder_.clear();
        applyTransPromoField(file_, 842, field, GlTP_ResourceFileList.getResource(0), pageFields, fields_, kOrigin,
                             kAvailable, results);
        std::string all;
        for (const std::string& text : shownTexts())
            all += text;
        EXPECT_EQ(all.find("Ada") != std::string::npos, substitute) << all;
        EXPECT_EQ(all.find("@NAME") != std::string::npos, !substitute) << all;
    }
    // The settings are global, so the defaults are put back after the loop has changed them.
    GlPDFSettings = PDFSettingsC();
}

// The resource is built by hand and the result list stays empty, so the picture can only come from
// the resource's own href.
TEST_F(TransPromoPlacement, ABinaryResourceIsDrawnFromItsResourceFileAndLeavesTheFieldAsItWas)
{
    // The resource file names an absolute file: the designer's, not document data, so it is drawn.
    ScratchDirectory pictures;
    {
        // No recorder is passed, so this adapter writes a real one-page PDF of 100 x 50. The block
        // ends its life before the file is imported.
        PDFlibAdapter kit;
        ASSERT_EQ(kit.begin_document(StringC::fromUtf8String(pictures.path("logo.pdf")).view(), u""), 1);
        kit.begin_page(100, 50);
        kit.end_page();
        kit.end_document(u"");
    }
    TP_ResourceC logo;
    logo.resType = TP_ResourceC::BINARY;
    // An absolute path into a second scratch directory, which is not among the search paths.
    logo.binaryContent.href = StringC::fromUtf8String(pictures.path("logo.pdf"));
    XDesign_DrawField field;
    field.kind = XDesign_KindTransPromoArea;
    field.refName = StringC(u"PROMO");
    field.place.w = 100;
    field.place.h = 50;
    // Remembered as a pointer, so the last check asks for the very same value object and not just
    // an equal one. A picture's value used for the drawing must not stay in the field.
    const XDesign_Value* own = field.value.get();
    ListT<TP_ResourceResultC> results;
    recorder_.clear();
    applyTransPromoField(file_, 842, field, logo, fields_, fields_, kOrigin, kAvailable, results);
    // The page of the PDF is placed exactly once, and the log must not complain about where the
    // file lies.
    EXPECT_EQ(recorder_.count("fit_pdi_page"), 1) << logged();
    EXPECT_EQ(logged().find("outside the search paths"), std::string::npos) << logged();
    EXPECT_EQ(field.kind, XDesign_KindTransPromoArea);
    EXPECT_EQ(field.value.get(), own);
}

} // namespace
