// Bookmarks, link/text/file-attachment annotations, URI actions, embedded and associated files,
// read back through QPDF, qpdf --check and pdfdetach.
#include "PdfCheck.h"

#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitText.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pdfkit::Kit;
using pdfkit::KitError;

std::u16string u16(const std::string& text)
{
    return pdfkit::fromUtf8(text);
}

std::vector<QPDFObjectHandle> pageObjects(QPDF& pdf)
{
    std::vector<QPDFObjectHandle> out;
    for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        out.push_back(page.getObjectHandle());
    }
    return out;
}

bool samePage(QPDFObjectHandle a, QPDFObjectHandle b)
{
    return a.getObjGen() == b.getObjGen();
}

std::vector<double> numbers(QPDFObjectHandle array)
{
    std::vector<double> out;
    for (int i = 0; i < array.getArrayNItems(); ++i) {
        out.push_back(array.getArrayItem(i).getNumericValue());
    }
    return out;
}

TEST(Navigation, BookmarksPointAtPagesBegunLater)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("marks.pdf");
    {
        Kit kit;
        ASSERT_EQ(kit.begin_document(u16(path), u""), 1);
        const int a = kit.create_bookmark(u"Sheet 1", u"destination {type fitwindow page 1}");
        kit.begin_page_ext(100, 100, u"");
        kit.end_page_ext(u"");
        // Points at a page not begun yet.
        kit.create_bookmark(u"Letter", u16("parent " + std::to_string(a) + " destination {type fitwindow page 3}"));
        kit.begin_page_ext(100, 100, u"");
        kit.create_bookmark(u"Line one\nline two", u""); // the open page
        EXPECT_THROW(kit.create_bookmark(u"x", u"parent 9"), KitError);
        EXPECT_THROW(kit.create_bookmark(u"x", u"destination {type nowhere}"), KitError);
        kit.end_page_ext(u"");
        kit.begin_page_ext(100, 100, u"");
        kit.end_page_ext(u"");
        kit.create_bookmark(u"Beyond", u"destination {page 40}");
        kit.end_document(u"");
    }
    ASSERT_TRUE(pdfcheck::qpdfCheckClean(path));
    QPDF pdf;
    pdf.processFile(path.c_str());
    const auto pages = pageObjects(pdf);
    QPDFObjectHandle outlines = pdf.getRoot().getKey("/Outlines");
    EXPECT_EQ(outlines.getKey("/Count").getIntValue(), 3);
    QPDFObjectHandle first = outlines.getKey("/First");
    EXPECT_EQ(first.getKey("/Title").getUTF8Value(), "Sheet 1");
    EXPECT_TRUE(samePage(first.getKey("/Dest").getArrayItem(0), pages[0]));
    EXPECT_EQ(first.getKey("/Dest").getArrayItem(1).getName(), "/Fit");
    EXPECT_EQ(first.getKey("/Count").getIntValue(), -1);
    QPDFObjectHandle child = first.getKey("/First");
    EXPECT_EQ(child.getKey("/Title").getUTF8Value(), "Letter");
    EXPECT_TRUE(samePage(child.getKey("/Dest").getArrayItem(0), pages[2]));
    EXPECT_EQ(child.getKey("/Parent").getObjGen(), first.getObjGen());
    QPDFObjectHandle second = first.getKey("/Next");
    EXPECT_EQ(second.getKey("/Title").getUTF8Value(), "Line one\nline two");
    EXPECT_TRUE(samePage(second.getKey("/Dest").getArrayItem(0), pages[1]));
    EXPECT_EQ(second.getKey("/Prev").getObjGen(), first.getObjGen());
    QPDFObjectHandle last = second.getKey("/Next");
    EXPECT_EQ(last.getObjGen(), outlines.getKey("/Last").getObjGen());
    EXPECT_TRUE(samePage(last.getKey("/Dest").getArrayItem(0), pages[2]));
}

TEST(Navigation, AnnotationsInUserCoordinatesAndSafeLinks)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("annots.pdf");
    {
        Kit kit;
        ASSERT_EQ(kit.begin_document(u16(path), u""), 1);
        EXPECT_THROW(kit.create_annotation(0, 0, 1, 1, u"Text", u""), KitError) << "outside a page";
        kit.begin_page_ext(300, 300, u"");
        const int link = kit.create_action(u"URI", u16("url={https://example.org/a b\xC3\xA4}"));
        EXPECT_GE(kit.create_action(u"URI", u"url={mailto:post@example.org}"), 0);
        for (const char16_t* bad : {u"url={javascript:alert(1)}", u"url={file:///etc/passwd}", u"url={ftp://host/x}",
                                    u"url={relative/path}"}) {
            EXPECT_THROW(kit.create_action(u"URI", bad), KitError) << pdfkit::toUtf8(bad);
        }
        EXPECT_THROW(kit.create_action(u"Launch", u"filename={/bin/sh}"), KitError);
        kit.save();
        kit.translate(100, 50);
        kit.scale(2, 2);
        kit.create_annotation(0, 0, 10, 20, u"Link", u16("action={activate " + std::to_string(link) + "} linewidth=0"));
        kit.restore();
        kit.translate(50, 0);
        kit.rotate(90);
        kit.create_annotation(-20, 100, 28, 28, u"Text", u"title {Hint} contents[7]={a {b} c}");
        EXPECT_THROW(kit.create_annotation(0, 0, 1, 1, u"Link", u"action={activate 99}"), KitError);
        EXPECT_THROW(kit.create_annotation(0, 0, 1, 1, u"Widget", u""), KitError);
        kit.end_page_ext(u"");
        kit.end_document(u"");
    }
    ASSERT_TRUE(pdfcheck::qpdfCheckClean(path));
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle annots = pageObjects(pdf)[0].getKey("/Annots");
    ASSERT_EQ(annots.getArrayNItems(), 2);
    QPDFObjectHandle link = annots.getArrayItem(0);
    EXPECT_EQ(link.getKey("/Subtype").getName(), "/Link");
    EXPECT_EQ(numbers(link.getKey("/Rect")), (std::vector<double>{100, 50, 120, 90}));
    EXPECT_EQ(numbers(link.getKey("/Border")), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(link.getKey("/A").getKey("/S").getName(), "/URI");
    EXPECT_EQ(link.getKey("/A").getKey("/URI").getStringValue(), "https://example.org/a%20b%C3%A4");
    EXPECT_EQ(link.getKey("/F").getIntValue(), 4);
    QPDFObjectHandle text = annots.getArrayItem(1);
    EXPECT_EQ(text.getKey("/Subtype").getName(), "/Text");
    EXPECT_EQ(text.getKey("/T").getUTF8Value(), "Hint");
    EXPECT_EQ(text.getKey("/Contents").getUTF8Value(), "a {b} c");
    // Rotated by 90 degrees about (50, 0): x' = 50 - y, y' = x.
    EXPECT_EQ(numbers(text.getKey("/Rect")), (std::vector<double>{-50, -20, 22, 28}));
}

TEST(Navigation, AttachmentsAndAssociatedFiles)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("attach.pdf");
    const std::string invoice = "<?xml version=\"1.0\"?><Invoice>42</Invoice>";
    {
        Kit kit;
        ASSERT_EQ(kit.begin_document(u16(path), u"compatibility=2.0"), 1);
        kit.create_pvf(u"pvf/filecontent/factur-x.xml", invoice.data(), invoice.size(), u"");
        const int asset = kit.load_asset(u"Attachment", u"pvf/filecontent/factur-x.xml",
                                         u"mimetype=text/xml  description {Invoice data} relationship=Alternative "
                                         u"documentattachment=true");
        EXPECT_THROW(kit.load_asset(u"Attachment", u"pvf/filecontent/missing.xml", u""), KitError);
        EXPECT_THROW(kit.load_asset(u"Attachment", u"pvf/filecontent/factur-x.xml", u"relationship=Friend"), KitError);
        kit.begin_page_ext(200, 200, u"");
        kit.create_annotation(10, 10, 30, 30, u"FileAttachment",
                              u16("iconname {paperclip} attachment {" + std::to_string(asset) + "} contents[4]={Data}"));
        EXPECT_THROW(kit.create_annotation(0, 0, 1, 1, u"FileAttachment", u"attachment {7}"), KitError);
        EXPECT_THROW(kit.end_page_ext(u"associatedfiles={5}"), KitError);
    }
    {
        Kit kit;
        ASSERT_EQ(kit.begin_document(u16(path), u"compatibility=2.0"), 1);
        kit.create_pvf(u"pvf/filecontent/factur-x.xml", invoice.data(), invoice.size(), u"");
        const int asset = kit.load_asset(u"Attachment", u"pvf/filecontent/factur-x.xml",
                                         u"mimetype=text/xml  description {Invoice data} relationship=Alternative "
                                         u"documentattachment=true");
        kit.begin_page_ext(200, 200, u"");
        kit.create_annotation(10, 10, 30, 30, u"FileAttachment",
                              u16("iconname {paperclip} attachment {" + std::to_string(asset) + "}"));
        kit.end_page_ext(u16("associatedfiles={" + std::to_string(asset) + " }"));
        kit.end_document(u16("associatedfiles={" + std::to_string(asset) + "}"));
    }
    ASSERT_TRUE(pdfcheck::qpdfCheckClean(path));
    const auto listing = pdfcheck::run({"pdfdetach", "-list", path});
    EXPECT_EQ(listing.exit_code, 0);
    // pdfdetach lists the document's attachment and the one the annotation carries.
    EXPECT_NE(listing.output.find("2 embedded files"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("factur-x.xml"), std::string::npos) << listing.output;

    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle spec = pdf.getRoot().getKey("/AF").getArrayItem(0);
    QPDFObjectHandle names = pdf.getRoot().getKey("/Names").getKey("/EmbeddedFiles").getKey("/Names");
    ASSERT_EQ(names.getArrayNItems(), 2);
    EXPECT_EQ(names.getArrayItem(0).getUTF8Value(), "factur-x.xml");
    EXPECT_EQ(names.getArrayItem(1).getObjGen(), spec.getObjGen());
    EXPECT_EQ(spec.getKey("/UF").getUTF8Value(), "factur-x.xml");
    EXPECT_EQ(spec.getKey("/Desc").getUTF8Value(), "Invoice data");
    EXPECT_EQ(spec.getKey("/AFRelationship").getName(), "/Alternative");
    QPDFObjectHandle file = spec.getKey("/EF").getKey("/F");
    EXPECT_EQ(file.getDict().getKey("/Subtype").getName(), "/text/xml");
    EXPECT_EQ(file.getDict().getKey("/Params").getKey("/Size").getIntValue(), static_cast<long long>(invoice.size()));
    const auto data = file.getStreamData();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()), invoice);
    QPDFObjectHandle page = pageObjects(pdf)[0];
    EXPECT_EQ(page.getKey("/AF").getArrayItem(0).getObjGen(), spec.getObjGen());
    QPDFObjectHandle annot = page.getKey("/Annots").getArrayItem(0);
    EXPECT_EQ(annot.getKey("/Subtype").getName(), "/FileAttachment");
    EXPECT_EQ(annot.getKey("/Name").getName(), "/Paperclip");
    EXPECT_EQ(annot.getKey("/FS").getObjGen(), spec.getObjGen());
}

} // namespace
