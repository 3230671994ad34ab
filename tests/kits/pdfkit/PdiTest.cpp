// Imported PDF pages read back: the text of a placed page still extracts, a page placed a
// thousand times is in the file once, boxes, rotation and orientation land where they should,
// annotations come along on pages only, protected documents give their pages once they open,
// and the document-tree queries answer from the source.
#include "PdfCheck.h"

#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitText.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

namespace {

using pdfcheck::Rgb;
using pdfkit::Kit;
using pdfkit::KitError;

std::u16string u16(const std::string& text)
{
    return pdfkit::fromUtf8(text);
}

// Filler that compresses badly, so that a second copy of a page would show in the file size.
std::string noiseComment(size_t bytes)
{
    std::mt19937 random(7);
    std::string text = "%";
    for (size_t i = 0; i < bytes; ++i) {
        text += "0123456789ABCDEF"[random() % 16];
        if (i % 100 == 99) {
            text += "\n%";
        }
    }
    return text + "\n";
}

struct Protection
{
    std::string user, owner;
};

// Three pages: 1 text with a web link, a link into the document and a note; 2 turned by 90
// degrees; 3 a crop box inside the media box, a transparency group and a red square at the
// crop box's lower-left corner.
void writeSource(const std::string& path, const Protection* protection = nullptr)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle font = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>"));
    QPDFPageDocumentHelper pages(pdf);
    auto addPage = [&](const std::string& box, const std::string& content, const std::string& extra) {
        QPDFObjectHandle page =
            pdf.makeIndirectObject(QPDFObjectHandle::parse("<</Type/Page/MediaBox" + box + extra + ">>"));
        QPDFObjectHandle resources = QPDFObjectHandle::parse("<</Font<<>>>>");
        resources.getKey("/Font").replaceKey("/F1", font);
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
        pages.addPage(QPDFPageObjectHelper(page), false);
        return page;
    };
    QPDFObjectHandle first = addPage(
        "[0 0 612 792]", noiseComment(20000) + "BT /F1 24 Tf 72 700 Td (Imported page one) Tj ET", "");
    addPage("[0 0 612 792]", "BT /F1 24 Tf 72 700 Td (Rotated page two) Tj ET", "/Rotate 90");
    addPage("[0 0 400 300]", "1 0 0 rg 50 50 20 20 re f 0 0 1 rg 330 230 20 20 re f",
            "/CropBox[50 50 350 250]/Group<</S/Transparency/CS/DeviceRGB>>");
    QPDFObjectHandle annots = QPDFObjectHandle::newArray();
    annots.appendItem(pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<</Type/Annot/Subtype/Link/Rect[72 690 300 720]/Border[0 0 "
                                "0]/A<</S/URI/URI(https://example.org/)>>>>")));
    QPDFObjectHandle go_to = QPDFObjectHandle::parse("<</Type/Annot/Subtype/Link/Rect[72 600 300 630]>>");
    go_to.replaceKey("/Dest", QPDFObjectHandle::parse("[null /Fit]"));
    go_to.getKey("/Dest").setArrayItem(0, pdf.getAllPages().at(1));
    annots.appendItem(pdf.makeIndirectObject(go_to));
    QPDFObjectHandle note =
        QPDFObjectHandle::parse("<</Type/Annot/Subtype/Text/Rect[400 700 420 720]/Contents(A note)>>");
    note.replaceKey("/P", first);
    annots.appendItem(pdf.makeIndirectObject(note));
    first.replaceKey("/Annots", annots);
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(QPDFObjectHandle::parse(
                                             "<</Title(Source title)/Author(Tester)/Custom 42>>")));
    QPDFWriter writer(pdf, path.c_str());
    writer.setStaticID(true);
    if (protection) {
        writer.setR6EncryptionParameters(protection->user.c_str(), protection->owner.c_str(), true, true,
                                         false, true, true, false, qpdf_r3p_full, true);
    }
    writer.write();
}

// The number of times a text stands in the file.
size_t occurrences(const std::string& file, const std::string& text)
{
    size_t count = 0;
    for (size_t at = file.find(text); at != std::string::npos; at = file.find(text, at + 1)) {
        ++count;
    }
    return count;
}

int annotationCount(const std::string& pdf, int page)
{
    QPDF read;
    read.processFile(pdf.c_str());
    QPDFObjectHandle page_object = read.getAllPages().at(page - 1);
    QPDFObjectHandle annots = page_object.getKey("/Annots");
    return annots.isArray() ? annots.getArrayNItems() : 0;
}

TEST(PdiPlace, TextStaysAndAPagePlacedOftenIsCopiedOnce)
{
    pdfcheck::TempDir dir;
    const std::string source = dir.file("source.pdf");
    writeSource(source);
    auto build = [&](const std::string& out, int pages, int per_page) {
        Kit kit;
        ASSERT_EQ(kit.begin_document(u16(out), u""), 1);
        const int doc = kit.open_pdi_document(u16(source), u"");
        ASSERT_GE(doc, 0) << pdfkit::toUtf8(kit.get_errmsg());
        const int page = kit.open_pdi_page(doc, 1, u"");
        ASSERT_GE(page, 0);
        for (int p = 0; p < pages; ++p) {
            kit.begin_page_ext(612, 792, u"");
            if (per_page == 1) {
                kit.fit_pdi_page(page, 0, 0, u"");
            } else {
                // Stacked in a template, where no annotations come along with each placement.
                const int form = kit.begin_template_ext(612, 792, u"");
                for (int i = 0; i < per_page; ++i) {
                    kit.fit_pdi_page(page, 0, 0, u"");
                }
                kit.end_template_ext(0, 0);
                kit.fit_image(form, 0, 0, u"");
            }
            kit.end_page_ext(u"");
        }
        kit.close_pdi_page(page);
        kit.close_pdi_document(doc);
        kit.end_document(u"");
    };
    const std::string once = dir.file("once.pdf"), pages = dir.file("pages.pdf"),
                      stacked = dir.file("stacked.pdf");
    build(once, 1, 1);
    build(pages, 1000, 1);
    build(stacked, 1, 1000);
    // Placed alone once, the page is the output page's own content; placed again, a form all
    // further placements share.
    for (const auto& [pdf, forms] : {std::pair{once, 0u}, {pages, 1u}, {stacked, 1u}}) {
        SCOPED_TRACE(pdf);
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf));
        EXPECT_EQ(occurrences(pdfcheck::readFile(pdf), "/Subtype/Form/BBox[0 0 612 792]/Matrix"), forms);
    }
    const auto size = [](const std::string& pdf) { return pdfcheck::readFile(pdf).size(); };
    ASSERT_GT(size(once), 10000u) << "the page's content is in the file";
    // The form holds the page's content a second time; each further page costs its page
    // object, a short content stream and the two annotations that come along; each further
    // placement on one page a line of operators.
    EXPECT_LT(size(pages) - 2 * size(once), 999u * 700);
    EXPECT_LT(size(stacked) - size(once), 999u * 40);

    const auto text = pdfcheck::run({"pdftotext", "-f", "1000", "-l", "1000", pages, "-"});
    EXPECT_NE(text.output.find("Imported page one"), std::string::npos) << text.output;
}

// An imported page placed unchanged on an empty page becomes that page: its content and
// resources are the page's own. Anything else keeps the form, and the page reads the same.
TEST(PdiPlace, APagePlacedAloneAndUnchangedBecomesTheOutputPage)
{
    pdfcheck::TempDir dir;
    const std::string source = dir.file("source.pdf");
    writeSource(source);
    struct Case
    {
        const char* name;
        int source_page;
        double x;
        const char* options;
        bool draw_after;
        bool as_page;
    };
    const Case cases[] = {
        {"alone", 1, 0, "", false, true},
        {"drawn over afterwards", 1, 0, "", true, false},
        {"moved", 1, 10, "", false, false},
        {"scaled", 1, 0, "scale=0.5", false, false},
        {"turned page", 2, 0, "", false, false},
        {"crop box inside the media box, transparency group", 3, 0, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.file(std::string("out-") + std::to_string(&c - cases) + ".pdf");
        {
            Kit kit;
            ASSERT_EQ(kit.begin_document(u16(out), u""), 1);
            const int doc = kit.open_pdi_document(u16(source), u"");
            const int page = kit.open_pdi_page(doc, c.source_page, u"");
            ASSERT_GE(page, 0) << pdfkit::toUtf8(kit.get_errmsg());
            const double width = kit.pdi_page_info(page, u"width"), height = kit.pdi_page_info(page, u"height");
            kit.begin_page_ext(width, height, u"");
            kit.fit_pdi_page(page, c.x, 0, u16(c.options));
            if (c.draw_after) {
                kit.setcolor(u"fill", u"rgb", 0, 0, 1, 0);
                kit.rect(0, 0, 10, 10);
                kit.fill();
            }
            kit.close_pdi_page(page);
            kit.end_page_ext(u"");
            kit.close_pdi_document(doc);
            kit.end_document(u"");
        }
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(out));
        const std::string file = pdfcheck::readFile(out);
        EXPECT_EQ(occurrences(file, "/Subtype/Form"), c.as_page ? 0u : 1u);
        QPDF read;
        read.processFile(out.c_str());
        QPDFPageObjectHelper page(read.getAllPages().at(0));
        QPDFObjectHandle fonts = page.getAttribute("/Resources", false).getKey("/Font");
        EXPECT_EQ(fonts.isDictionary() && fonts.hasKey("/F1"), c.as_page);
        if (c.draw_after) {
            // The imported page lies under what was drawn after it.
            const auto data = page.getObjectHandle().getKey("/Contents").getStreamData();
            const std::string content(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
            EXPECT_EQ(content.rfind("q 1 0 0 1 0 0 cm /Fm", 0), 0u) << content;
            EXPECT_NE(content.find(" re"), std::string::npos) << content;
        }
        if (c.source_page != 3) {
            const auto text = pdfcheck::run({"pdftotext", out, "-"});
            EXPECT_NE(text.output.find(c.source_page == 1 ? "Imported page one" : "Rotated page two"),
                      std::string::npos)
                << text.output;
        }
    }
}

TEST(PdiPlace, BoxesRotationOrientationAndTransparencyGroup)
{
    pdfcheck::TempDir dir;
    const std::string source = dir.file("source.pdf");
    writeSource(source);
    const std::string pdf = dir.file("boxes.pdf");
    Kit kit;
    ASSERT_EQ(kit.begin_document(u16(pdf), u""), 1);
    const int doc = kit.open_pdi_document(u16(source), u"");
    const int turned = kit.open_pdi_page(doc, 2, u"");
    EXPECT_EQ(kit.pdi_page_info(turned, u"width"), 792);
    EXPECT_EQ(kit.pdi_page_info(turned, u"height"), 612);
    const int cropped = kit.open_pdi_page(doc, 3, u" pdiusebox=crop  transparencygroup=none ");
    const int media = kit.open_pdi_page(doc, 3, u"pdiusebox=media");
    const int trim = kit.open_pdi_page(doc, 3, u"pdiusebox=trim"); // no trim box: the crop box
    EXPECT_EQ(kit.pdi_page_info(cropped, u"width"), 300);
    EXPECT_EQ(kit.pdi_page_info(media, u"width"), 400);
    EXPECT_EQ(kit.pdi_page_info(trim, u"height"), 200);
    EXPECT_EQ(kit.open_pdi_page(doc, 3, u"pdiusebox=nonsense"), -1);
    EXPECT_EQ(kit.open_pdi_page(doc, 4, u""), -1);

    // Page 1: the crop box at the origin (red square at the lower left, blue at the upper right).
    kit.begin_page_ext(300, 200, u"");
    kit.fit_pdi_page(cropped, 0, 0, u"");
    kit.end_page_ext(u"");
    // Page 2: turned to the west, the lower left goes to the lower right, the upper right to
    // the upper left.
    kit.begin_page_ext(200, 300, u"");
    kit.fit_pdi_page(cropped, 0, 0, u"orientate west");
    kit.end_page_ext(u"");
    // Page 3: half size, turned east: the lower left goes to the upper left.
    kit.begin_page_ext(100, 150, u"");
    kit.fit_pdi_page(cropped, 0, 0, u"scale 0.5 orientate east");
    kit.end_page_ext(u"");
    // Page 4: the whole media box, the group kept.
    kit.begin_page_ext(400, 300, u"");
    kit.fit_pdi_page(media, 0, 0, u"boxsize {400 300} fitmethod meet");
    kit.end_page_ext(u"");
    kit.end_document(u"");
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf));

    const Rgb red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255};
    struct Row
    {
        int page;
        double x, y;
        Rgb colour;
        const char* why;
    } const rows[] = {
        {1, 5, 5, red, "crop box lower left"},
        {1, 295, 195, blue, "crop box upper right"},
        {1, 150, 100, white, "middle"},
        {2, 195, 5, red, "west: lower left to lower right"},
        {2, 5, 295, blue, "west: upper right to upper left"},
        {3, 3, 147, red, "east, half size: upper left"},
        {3, 97, 3, blue, "east, half size: lower right"},
        {4, 55, 55, red, "media box: square at 50"},
        {4, 25, 25, white, "media box: outside the crop box's content"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const Rgb got = pdfcheck::render(pdf, row.page, 72).at(row.x, row.y);
        EXPECT_TRUE(pdfcheck::near(got, row.colour)) << got.r << " " << got.g << " " << got.b;
    }
    EXPECT_EQ(occurrences(pdfcheck::readFile(pdf), "/Transparency"), 1u)
        << "only the media-box form keeps the group";
}

TEST(PdiPlace, AnnotationsComeAlongOnPagesNotInTemplates)
{
    pdfcheck::TempDir dir;
    const std::string source = dir.file("source.pdf");
    writeSource(source);
    const std::string pdf = dir.file("annots.pdf");
    Kit kit;
    ASSERT_EQ(kit.begin_document(u16(pdf), u""), 1);
    const int doc = kit.open_pdi_document(u16(source), u"");
    EXPECT_EQ(kit.pcos_get_number(doc, u"length:pages[0]/annots"), 3);
    const int page = kit.open_pdi_page(doc, 1, u"");
    kit.begin_page_ext(612, 792, u"");
    kit.translate(10, 20);
    kit.fit_pdi_page(page, 0, 0, u"scale 0.5");
    kit.end_page_ext(u"");
    const int form = kit.begin_template_ext(612, 792, u"");
    kit.fit_pdi_page(page, 0, 0, u"");
    kit.end_template_ext(0, 0);
    kit.begin_page_ext(612, 792, u"");
    kit.fit_image(form, 0, 0, u"");
    kit.end_page_ext(u"");
    kit.end_document(u"");
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf));
    // The web link and the note come along; the link into the source document does not.
    EXPECT_EQ(annotationCount(pdf, 1), 2);
    EXPECT_EQ(annotationCount(pdf, 2), 0);
    QPDF read;
    read.processFile(pdf.c_str());
    QPDFObjectHandle first_page = read.getAllPages().at(0);
    QPDFObjectHandle link = first_page.getKey("/Annots").getArrayItem(0);
    const auto rect = link.getKey("/Rect").getArrayAsRectangle();
    EXPECT_DOUBLE_EQ(rect.llx, 10 + 36);
    EXPECT_DOUBLE_EQ(rect.lly, 20 + 345);
    EXPECT_DOUBLE_EQ(rect.urx, 10 + 150);
    EXPECT_EQ(link.getKey("/A").getKey("/URI").getStringValue(), "https://example.org/");
    EXPECT_EQ(link.getKey("/P").getObjGen(), first_page.getObjGen());
}

// A trailer claiming 30 million objects with a wrong startxref: the import's reader keeps only
// the objects it finds, so the damaged file opens at once and its one page is placed.
TEST(PdiDocument, ImpossibleObjectCountCostsNothing)
{
    const auto start = std::chrono::steady_clock::now();
    Kit kit;
    ASSERT_EQ(kit.begin_document(u"", u""), 1);
    const int doc = kit.open_pdi_document(
        pdfkit::fromUtf8(BREVANTIS_SOURCE_DIR "/tests/fuzz/repro/pdf_import/xref-size-30m.pdf"), u"");
    const int page = kit.open_pdi_page(doc, 1, u"");
    kit.begin_page_ext(100, 100, u"");
    kit.fit_pdi_page(page, 0, 0, u"");
    kit.end_page_ext(u"");
    kit.end_document(u"");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(PdiDocument, ProtectedDocumentsGiveTheirPagesOnceTheyOpen)
{
    pdfcheck::TempDir dir;
    const std::string owner_only = dir.file("owner.pdf"), both = dir.file("both.pdf");
    const Protection open_protection{"", "system-secret"}, closed_protection{"reader", "system-secret"};
    writeSource(owner_only, &open_protection);
    writeSource(both, &closed_protection);
    Kit kit;
    ASSERT_EQ(kit.begin_document(u"", u""), 1);
    struct Row
    {
        const std::string* file;
        const char* options;
        bool opens;
        const char* why;
    } const rows[] = {
        {&owner_only, "", true, "the empty user password opens it, as in every reader"},
        {&owner_only, "infomode=true", true, "the document queries need no password"},
        {&owner_only, "password=system-secret", true, "the master password"},
        {&both, "infomode=true", false, "a user password is needed to read it at all"},
        {&both, "password=reader", true, "the user password opens it; permissions decide nothing"},
        {&both, "password=system-secret", true, "the master password"},
        {&both, "password=wrong", false, "a wrong password"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const int doc = kit.open_pdi_document(u16(*row.file), u16(row.options));
        EXPECT_EQ(doc >= 0, row.opens) << pdfkit::toUtf8(kit.get_errmsg());
        if (doc < 0) {
            EXPECT_EQ(kit.get_errmsg().find(u"secret"), std::u16string::npos) << "no password in the message";
            continue;
        }
        EXPECT_EQ(kit.pcos_get_number(doc, u"length:pages"), 3);
        kit.close_pdi_document(doc);
    }
    const int info_only = kit.open_pdi_document(u16(owner_only), u"infomode=true");
    EXPECT_EQ(kit.open_pdi_page(info_only, 1, u""), -1);
    const int opened = kit.open_pdi_document(u16(both), u"password=system-secret");
    const int page = kit.open_pdi_page(opened, 1, u"");
    kit.begin_page_ext(612, 792, u"");
    kit.fit_pdi_page(page, 0, 0, u"");
    kit.end_page_ext(u"");
    kit.close_pdi_document(opened); // placed objects are written already
    EXPECT_THROW(kit.fit_pdi_page(page, 0, 0, u""), KitError);
    kit.end_document(u"");
    long size = 0;
    const char* data = kit.get_buffer(&size);
    const std::string out = dir.file("from-protected.pdf");
    pdfcheck::writeFile(out, std::string(data, static_cast<size_t>(size)));
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(out));
    EXPECT_NE(pdfcheck::run({"pdftotext", out, "-"}).output.find("Imported page one"), std::string::npos);
}

TEST(PdiDocument, DocumentTreeQueries)
{
    pdfcheck::TempDir dir;
    const std::string source = dir.file("source.pdf");
    writeSource(source);
    const std::string bytes = pdfcheck::readFile(source);
    Kit kit; // no output document: a kit may only count pages
    kit.set_option(u"errorpolicy=return");
    kit.create_pvf(u"pvf/design.pdf", bytes.data(), bytes.size(), u"");
    const int doc = kit.open_pdi_document(u"pvf/design.pdf", u"infomode=true");
    ASSERT_GE(doc, 0) << pdfkit::toUtf8(kit.get_errmsg());
    const struct
    {
        const char16_t* path;
        double number;
    } numbers[] = {
        {u"length:pages", 3},      {u"pages[0]/width", 612},       {u"pages[1]/width", 792},
        {u"pages[2]/height", 200}, {u"length:pages[0]/annots", 3}, {u"length:pages[1]/annots", 0},
        {u"/Info/Custom", 42},     {u"pages[1]/Rotate", 90},       {u"length:/Info", 3},
    };
    for (const auto& row : numbers) {
        SCOPED_TRACE(pdfkit::toUtf8(row.path));
        EXPECT_EQ(kit.pcos_get_number(doc, row.path), row.number);
    }
    const struct
    {
        const char16_t* path;
        const char16_t* text;
    } texts[] = {
        {u"/Info/Title", u"Source title"},        {u"type:/Info/Title", u"string"},
        {u"type:/Info/Subject", u"none"},         {u"trailer/Info/Author", u"Tester"},
        {u"type:pages[0]/annots", u"array"},      {u"filename", u"pvf/design.pdf"},
        {u"pages[0]/annots[0]/Subtype", u"Link"},
    };
    for (const auto& row : texts) {
        SCOPED_TRACE(pdfkit::toUtf8(row.path));
        EXPECT_EQ(kit.pcos_get_string(doc, row.path), row.text);
    }
    EXPECT_THROW(kit.pcos_get_string(doc, u"/Info/Subject"), KitError);
    EXPECT_THROW(kit.pcos_get_number(doc, u"/Info/Title"), KitError);
    kit.close_pdi_document(doc);
    EXPECT_THROW(kit.pcos_get_number(doc, u"length:pages"), KitError);

    const std::string damaged = bytes.substr(0, bytes.size() / 3);
    kit.create_pvf(u"pvf/damaged.pdf", damaged.data(), damaged.size(), u"");
    kit.create_pvf(u"pvf/text.pdf", "no pdf at all", 13, u"");
    EXPECT_EQ(kit.open_pdi_document(u"pvf/text.pdf", u""), -1);
    EXPECT_EQ(kit.open_pdi_document(u16(dir.file("missing.pdf")), u""), -1);
    EXPECT_EQ(kit.get_apiname(), u"open_pdi_document");
    // A file cut short is repaired as far as it goes, or refused; never a crash.
    const int repaired = kit.open_pdi_document(u"pvf/damaged.pdf", u"");
    if (repaired >= 0) {
        kit.close_pdi_document(repaired);
    }
}

} // namespace

namespace {

// A one-page PDF whose content is the given array of streams, each with the given filter and data;
// qpdf writes the cross-reference table and keeps the streams as they are.
std::string pageWithContentParts(const pdfcheck::TempDir& dir, const std::string& name,
                                 const std::vector<std::pair<std::string, std::string>>& parts)
{
    std::string body = "%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                       "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                       "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents [";
    for (size_t i = 0; i < parts.size(); ++i)
        body += std::to_string(4 + i) + " 0 R ";
    body += "] >> endobj\n";
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto& [filter, data] = parts[i];
        body += std::to_string(4 + i) + " 0 obj << /Length " + std::to_string(data.size()) +
                (filter.empty() ? "" : " /Filter " + filter) + " >>\nstream\n" + data +
                "\nendstream endobj\n";
    }
    body += "trailer << /Root 1 0 R /Size " + std::to_string(4 + parts.size()) + " >>\n%%EOF\n";
    const std::string rough = dir.file(name + ".rough.pdf"), file = dir.file(name);
    pdfcheck::writeFile(rough, body);
    pdfcheck::run({"qpdf", "--stream-data=preserve", rough, file});
    return file;
}

} // namespace

// Importing a page copies its content stream as it stands, whatever its filter: only content in
// several parts is decoded, to be joined, and a part that cannot be says which and why.
TEST(PdiPlace, ContentIsCopiedAsItStandsAndDecodedOnlyToJoinParts)
{
    pdfcheck::TempDir dir;
    const std::string single = pageWithContentParts(dir, "single.pdf", {{"/NoSuchDecode", "opaque bytes"}});
    const std::string joined =
        pageWithContentParts(dir, "joined.pdf", {{"", "0 0 m"}, {"/NoSuchDecode", "opaque bytes"}});
    Kit kit;
    kit.set_option(u"errorpolicy=return");
    ASSERT_EQ(kit.begin_document(u"", u""), 1);
    const int doc = kit.open_pdi_document(u16(single), u"");
    ASSERT_GE(doc, 0) << pdfkit::toUtf8(kit.get_errmsg());
    const int page = kit.open_pdi_page(doc, 1, u"");
    ASSERT_GE(page, 0) << pdfkit::toUtf8(kit.get_errmsg());
    kit.begin_page_ext(200, 200, u"");
    kit.fit_pdi_page(page, 0, 0, u"");
    kit.end_page_ext(u"");

    const int parts = kit.open_pdi_document(u16(joined), u"");
    ASSERT_GE(parts, 0) << pdfkit::toUtf8(kit.get_errmsg());
    const int parted_page = kit.open_pdi_page(parts, 1, u"");
    kit.begin_page_ext(200, 200, u"");
    try {
        kit.fit_pdi_page(parted_page, 0, 0, u"");
        ADD_FAILURE() << "content in parts that cannot be decoded cannot be joined";
    } catch (const KitError& error) {
        const std::string message = pdfkit::toUtf8(error.get_errmsg());
        EXPECT_NE(message.find("content stream 5 0 R (filter /NoSuchDecode) cannot be decoded"),
                  std::string::npos)
            << message;
    }
    kit.end_page_ext(u"");
    kit.end_document(u"");
    long size = 0;
    const char* data = kit.get_buffer(&size);
    const std::string out(data, static_cast<size_t>(size));
    EXPECT_NE(out.find("opaque bytes"), std::string::npos) << "the single stream copied raw";
    EXPECT_NE(out.find("/NoSuchDecode"), std::string::npos);
}
