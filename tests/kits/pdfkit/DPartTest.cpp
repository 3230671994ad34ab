// PDF/VT document parts read back through QPDF: the part tree agrees with the pages, each
// part carries the metadata of its container, and misuse is refused.
#include "PdfCheck.h"
#include "StandardCheck.h"

#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitError.h"
#include "kits/pdfkit/KitText.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using pdfkit::Kit;

constexpr std::u16string_view kBegin = u" nodenamelist={Root Document Sheet Page}  recordlevel=1";

std::u16string num(int value)
{
    return pdfkit::fromUtf8(std::to_string(value));
}

int dpm(Kit& kit, const std::u16string& key, const std::u16string& name, const std::u16string& value)
{
    const int outer = kit.poca_new(u"containertype=dict type=dict usage=dpm");
    const int inner = kit.poca_new(u"containertype=dict type=dict usage=dpm");
    kit.poca_insert(inner, u"type=string key=" + name + u" value={" + value + u"}");
    kit.poca_insert(outer, u"type=dict key=" + key + u" value=" + num(inner));
    return outer;
}

void page(Kit& kit)
{
    kit.begin_dpart(u"");
    kit.begin_page_ext(200, 200, u"");
    kit.end_page_ext(u"");
    kit.end_dpart(u"");
}

// Every page's /DPart is a leaf whose Start..End range, in page order, holds it.
void expectTreeMatchesPages(QPDF& pdf)
{
    const auto problems = pdfcheck::dpartProblems(pdf);
    for (const auto& problem : problems) {
        ADD_FAILURE() << problem;
    }
}

TEST(DPartTest, TreeOfDocumentsSheetsAndPagesMatchesThePages)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("vt.pdf");
    {
        Kit kit;
        ASSERT_EQ(kit.begin_document(pdfkit::fromUtf8(path), kBegin), 1);
        kit.begin_dpart(u"");
        for (int document = 0; document < 2; ++document) {
            const int doc_dpm = dpm(kit, u"kv_doc", u"customer", u"Nr " + num(document));
            kit.begin_dpart(u"dpm=" + num(doc_dpm));
            kit.poca_delete(doc_dpm, u"recursive=true");
            kit.begin_dpart(u""); // a sheet with front and back
            page(kit);
            page(kit);
            kit.end_dpart(u"");
            kit.end_dpart(u"");
        }
        const int root_dpm = dpm(kit, u"kv_doc", u"run", u"a {b} c");
        kit.end_dpart(u"dpm=" + num(root_dpm));
        kit.poca_delete(root_dpm, u"recursive=true");
        kit.end_document(u"");
    }
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(path, &report)) << report;
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle root = pdf.getRoot().getKey("/DPartRoot");
    EXPECT_EQ(root.getKey("/RecordLevel").getIntValue(), 1);
    EXPECT_EQ(root.getKey("/NodeNameList").unparse(), "[ /Root /Document /Sheet /Page ]");
    QPDFObjectHandle node = root.getKey("/DPartRootNode");
    EXPECT_EQ(node.getKey("/DPM").getKey("/kv_doc").getKey("/run").getUTF8Value(), "a {b} c");
    auto documents = node.getKey("/DParts").getArrayItem(0).getArrayAsVector();
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[1].getKey("/DPM").getKey("/kv_doc").getKey("/customer").getUTF8Value(), "Nr 1");
    EXPECT_EQ(QPDFPageDocumentHelper(pdf).getAllPages().size(), 4u);
    expectTreeMatchesPages(pdf);
}

TEST(DPartTest, ContainerValuesAndRepeatedKeys)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("dpm.pdf");
    Kit kit;
    ASSERT_EQ(kit.begin_document(pdfkit::fromUtf8(path), kBegin), 1);
    const int c = kit.poca_new(u"containertype=dict");
    kit.poca_insert(c, u"type=string key=name value={Müller}");
    kit.poca_insert(c, u"type=integer key=count value=3");
    kit.poca_insert(c, u"type=boolean key=duplex value=true");
    kit.poca_insert(c, u"type=string key=name value={Meier}");
    kit.begin_dpart(u"dpm=" + num(c));
    kit.poca_delete(c, u"");
    kit.begin_page_ext(100, 100, u"");
    kit.end_page_ext(u"");
    kit.end_dpart(u"");
    kit.end_document(u"");
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle values = pdf.getRoot().getKey("/DPartRoot").getKey("/DPartRootNode").getKey("/DPM");
    EXPECT_EQ(values.getKey("/name").getUTF8Value(), "Meier");
    EXPECT_EQ(values.getKey("/count").getIntValue(), 3);
    EXPECT_TRUE(values.getKey("/duplex").getBoolValue());
    EXPECT_EQ(values.getKeys().size(), 3u);
    expectTreeMatchesPages(pdf);
}

TEST(DPartTest, MisuseIsRefused)
{
    pdfcheck::TempDir dir;
    Kit kit;
    // Deleted and unknown containers.
    const int c = kit.poca_new(u"");
    kit.poca_delete(c, u"");
    EXPECT_THROW(kit.poca_insert(c, u"type=string key=a value=b"), pdfkit::KitError);
    EXPECT_THROW(kit.poca_insert(99, u"type=string key=a value=b"), pdfkit::KitError);
    const int d = kit.poca_new(u"");
    EXPECT_THROW(kit.poca_insert(d, u"type=dict key=self value=" + num(d)), pdfkit::KitError);
    EXPECT_THROW(kit.poca_insert(d, u"type=integer key=n value=x"), pdfkit::KitError);

    ASSERT_EQ(kit.begin_document(pdfkit::fromUtf8(dir.file("x.pdf")), u"nodenamelist={Root Page}"), 1);
    kit.begin_dpart(u"");
    kit.begin_dpart(u"");
    EXPECT_THROW(kit.begin_dpart(u""), pdfkit::KitError); // deeper than the name list
    kit.end_dpart(u"");
    kit.begin_page_ext(100, 100, u"");
    EXPECT_THROW(kit.end_page_ext(u""), pdfkit::KitError); // the root holds parts, not pages
}

} // namespace
