// Templates placed with the fitting operation, and metadata streams of pages and templates.
#include "PdfCheck.h"

#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitText.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <string>

namespace {

using pdfkit::Kit;
using pdfkit::KitError;
using pdfcheck::Rgb;

std::u16string u16(const std::string& text)
{
    return pdfkit::fromUtf8(text);
}

const Rgb kWhite{255, 255, 255};
const Rgb kRed{255, 0, 0};

// A 20 x 20 red square as a template.
int redSquare(Kit& kit)
{
    const int square = kit.begin_template_ext(20, 20, u"");
    kit.setcolor(u"fill", u"rgb", 1, 0, 0, 0);
    kit.rect(0, 0, 20, 20);
    kit.fill();
    kit.end_template_ext(0, 0);
    return square;
}

TEST(Template, PlacedAtNaturalSizeScaledAndFitted)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("templates.pdf");
    Kit kit;
    ASSERT_EQ(kit.begin_document(u16(path), u""), 1);
    const int square = redSquare(kit); // in document scope, used on a later page
    kit.begin_page_ext(300, 300, u"");
    kit.fit_image(square, 10, 10, u"");                 // 10..30
    kit.fit_image(square, 50, 10, u"scale 2");          // 50..90
    kit.fit_image(square, 100, 10, u"boxsize {100 50} fitmethod meet position {50 50}"); // 50 x 50, centred: 125..175
    kit.fit_image(square, 10, 100, u"boxsize {40 10} fitmethod entire");                 // 10..50 x 100..110
    // A template begun inside a page is finished before the page goes on.
    kit.translate(200, 200);
    const int inner = redSquare(kit);
    EXPECT_EQ(kit.get_option(u"ctm_e", u""), 200);
    kit.fit_image(inner, 0, 0, u"");                    // 200..220 on the page
    kit.close_image(inner);
    EXPECT_THROW(kit.fit_image(inner, 0, 0, u""), KitError);
    EXPECT_THROW(kit.fit_image(square, 0, 0, u"scale 0"), KitError);
    EXPECT_THROW(kit.fit_image(99, 0, 0, u""), KitError);
    kit.end_page_ext(u"");
    kit.end_document(u"");

    const auto page = pdfcheck::render(path, 1, 72);
    const struct {
        double x, y;
        Rgb colour;
        const char* why;
    } probes[] = {
        {20, 20, kRed, "natural size"},    {32, 20, kWhite, "natural size ends at 30"},
        {85, 35, kRed, "scaled by 2"},     {92, 35, kWhite, "scaled ends at 90"},
        {130, 15, kRed, "meet, centred"},  {120, 15, kWhite, "meet leaves the box side free"},
        {45, 105, kRed, "entire"},         {45, 112, kWhite, "entire is 10 high"},
        {210, 210, kRed, "inner template"}, {225, 210, kWhite, "inner template size"},
    };
    for (const auto& probe : probes) {
        SCOPED_TRACE(probe.why);
        EXPECT_TRUE(pdfcheck::near(page.at(probe.x, probe.y), probe.colour));
    }

    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle xobjects =
        QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle().getKey("/Resources").getKey("/XObject");
    ASSERT_EQ(xobjects.getKeys().size(), 2u);
    const std::string name = *xobjects.getKeys().begin();
    QPDFObjectHandle form = xobjects.getKey(name);
    EXPECT_EQ(form.getDict().getKey("/Subtype").getName(), "/Form");
    EXPECT_EQ(form.getDict().getKey("/BBox").unparse(), "[ 0 0 20 20 ]");
    EXPECT_TRUE(pdfcheck::containsSequence(pdfcheck::xobjectOperators(path, 1, name), {"1 0 0 rg", "0 0 20 20 re", "f"}));
    EXPECT_TRUE(pdfcheck::containsSequence(pdfcheck::pageOperators(path, 1),
                                           {"q", "2 0 0 2 50 10 cm", name + " Do", "Q"}));
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(path));
}

// One option list used over and over fits each object by the object's own size, and a list with
// a bad value or a bad handle is refused also right after good calls.
TEST(Template, OneOptionListFitsEachObjectByItsOwnSize)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("repeated.pdf");
    Kit kit;
    ASSERT_EQ(kit.begin_document(u16(path), u""), 1);
    const int square = redSquare(kit); // 20 x 20
    const int bar = kit.begin_template_ext(40, 10, u"");
    kit.setcolor(u"fill", u"rgb", 0, 0, 1, 0);
    kit.rect(0, 0, 40, 10);
    kit.fill();
    kit.end_template_ext(0, 0);
    const std::u16string_view list = u"boxsize {100 50} fitmethod meet position {50 50}";
    kit.begin_page_ext(300, 300, u"");
    kit.fit_image(square, 0, 0, list);   // 50 x 50 centred: 25..75 x 0..50
    kit.fit_image(bar, 0, 100, list);    // 100 x 25 centred: 0..100 x 112.5..137.5
    kit.fit_image(square, 150, 0, list); // 175..225 x 0..50
    EXPECT_THROW(kit.fit_image(99, 0, 0, list), KitError);
    kit.fit_image(square, 0, 200, u"scale 2"); // 0..40 x 200..240
    EXPECT_THROW(kit.fit_image(square, 0, 0, u"scale 0"), KitError);
    EXPECT_THROW(kit.fit_image(square, 0, 0, u"boxsize {100 50} fitmethod fill"), KitError);
    // Six lists in turn, then the first again: each stretches the square to its own box width.
    const int widths[] = {20, 30, 40, 50, 60, 70, 20};
    for (int row = 0; row < 7; ++row) {
        const std::string box = "boxsize {" + std::to_string(widths[row]) + " 5} fitmethod entire";
        kit.fit_image(square, 150, 100 + 10 * row, u16(box));
    }
    kit.end_page_ext(u"");
    kit.end_document(u"");

    const auto page = pdfcheck::render(path, 1, 72);
    const Rgb blue{0, 0, 255};
    const struct {
        double x, y;
        Rgb colour;
        const char* why;
    } probes[] = {
        {50, 25, kRed, "first square"},   {20, 25, kWhite, "first square starts at 25"},
        {90, 125, blue, "bar"},           {90, 108, kWhite, "bar starts at 112.5"},
        {95, 140, kWhite, "bar ends at 137.5"},
        {200, 25, kRed, "second square"}, {170, 25, kWhite, "second square starts at 175"},
        {35, 235, kRed, "scaled by 2"},   {45, 235, kWhite, "scaled ends at 40"},
    };
    for (const auto& probe : probes) {
        SCOPED_TRACE(probe.why);
        EXPECT_TRUE(pdfcheck::near(page.at(probe.x, probe.y), probe.colour));
    }
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE("box row " + std::to_string(row));
        const double y = 102.5 + 10 * row;
        EXPECT_TRUE(pdfcheck::near(page.at(150 + widths[row] - 2, y), kRed));
        EXPECT_TRUE(pdfcheck::near(page.at(150 + widths[row] + 2, y), kWhite));
    }
}

TEST(Template, NestingAndSizeRules)
{
    Kit kit;
    ASSERT_EQ(kit.begin_document(u"", u""), 1);
    const int outer = kit.begin_template_ext(50, 50, u"");
    EXPECT_THROW(kit.begin_template_ext(10, 10, u""), KitError); // templates do not nest
    EXPECT_THROW(kit.fit_image(outer, 0, 0, u""), KitError);      // not inside itself
    EXPECT_THROW(kit.end_page_ext(u""), KitError);
    kit.end_template_ext(30, 40); // a size given at the end replaces the first one
    EXPECT_THROW(kit.end_template_ext(0, 0), KitError);
    EXPECT_THROW(kit.begin_template_ext(-1, 10, u""), KitError);
    kit.begin_page_ext(100, 100, u"");
    kit.fit_image(outer, 0, 0, u"");
    kit.end_page_ext(u"");
    kit.end_document(u"");
    long size = 0;
    const char* data = kit.get_buffer(&size);
    const std::string bytes(data, static_cast<size_t>(size));
    EXPECT_NE(bytes.find("/BBox[0 0 30 40]"), std::string::npos);
}

TEST(Template, MetadataStreamsOfPagesAndTemplates)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("metadata.pdf");
    // Long enough that compressing it pays: a stream compression does not shorten is kept plain.
    std::string page_xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">";
    for (int i = 0; i < 40; ++i)
        page_xmp += "page ";
    page_xmp += "</x:xmpmeta>";
    const std::string rfid_xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">rfid</x:xmpmeta>";
    // A metadata file found on disk through the search path.
    pdfcheck::writeFile(dir.file("disk.xmp"), "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">disk</x:xmpmeta>");
    Kit kit;
    kit.set_option(u"searchpath={" + u16(dir.path()) + u"}");
    ASSERT_EQ(kit.begin_document(u16(path), u""), 1);
    kit.create_pvf(u"pvf/metadata/page.xmp", page_xmp.data(), page_xmp.size(), u"");
    kit.begin_page_ext(100, 100, u" metadata {filename pvf/metadata/page.xmp compress}");
    kit.delete_pvf(u"pvf/metadata/page.xmp");
    kit.create_pvf(u"pvf/metadata/rfid.xmp", rfid_xmp.data(), rfid_xmp.size(), u"");
    const int tag = kit.begin_template_ext(10, 10, u" metadata {filename pvf/metadata/rfid.xmp} ");
    kit.end_template_ext(0, 0);
    kit.fit_image(tag, 0, 0, u"");
    kit.end_page_ext(u"");
    kit.begin_page_ext(100, 100, u"metadata {filename disk.xmp}");
    kit.end_page_ext(u"");
    EXPECT_THROW(kit.begin_page_ext(100, 100, u"metadata {filename pvf/metadata/gone.xmp}"), KitError);
    EXPECT_THROW(kit.begin_page_ext(100, 100, u"metadata {compress}"), KitError);
    kit.end_document(u"");

    QPDF pdf;
    pdf.processFile(path.c_str());
    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    ASSERT_EQ(pages.size(), 2u);
    QPDFObjectHandle page_meta = pages[0].getObjectHandle().getKey("/Metadata");
    EXPECT_EQ(page_meta.getDict().getKey("/Subtype").getName(), "/XML");
    EXPECT_EQ(page_meta.getDict().getKey("/Filter").getName(), "/FlateDecode");
    const auto page_data = page_meta.getStreamData();
    // Stored in the packet wrapper.
    const std::string page_packet(reinterpret_cast<const char*>(page_data->getBuffer()), page_data->getSize());
    EXPECT_EQ(page_packet.rfind("<?xpacket begin=", 0), 0u);
    // Read-only: compressed, it cannot be edited in place, so it carries no padding for that.
    EXPECT_TRUE(page_packet.ends_with(page_xmp + "\n<?xpacket end=\"r\"?>")) << page_packet;
    QPDFObjectHandle xobjects = pages[0].getObjectHandle().getKey("/Resources").getKey("/XObject");
    QPDFObjectHandle tag_meta = xobjects.getKey(*xobjects.getKeys().begin()).getDict().getKey("/Metadata");
    EXPECT_FALSE(tag_meta.getDict().hasKey("/Filter")); // uncompressed unless asked
    const auto tag_data = tag_meta.getStreamData();
    const std::string tag_packet(reinterpret_cast<const char*>(tag_data->getBuffer()), tag_data->getSize());
    EXPECT_EQ(tag_packet.rfind("<?xpacket begin=", 0), 0u);
    EXPECT_NE(tag_packet.find(rfid_xmp), std::string::npos);
    EXPECT_TRUE(pages[1].getObjectHandle().getKey("/Metadata").isStream());
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(path));
}

} // namespace
