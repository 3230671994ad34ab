// The page tree of a long document read back through QPDF: nodes of a bounded number of kids,
// each with the /Count of the pages below it and a /Parent that lists it, leaves that are the
// pages in their order, under every standard the kit writes; what refers to pages (document
// parts, structure elements) still finds them.
#include "PdfCheck.h"
#include "StandardCheck.h"

#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitText.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>

#include <lcms2.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using pdfkit::Kit;

constexpr int kPages = 200;
constexpr size_t kMaxKids = 64;

// Every /Pg of the structure tree is one of the tree's pages.
void expectStructurePagesInTree(QPDF& pdf, const std::set<std::pair<int, int>>& pages)
{
    int seen = 0;
    std::function<void(QPDFObjectHandle)> walk = [&](QPDFObjectHandle element) {
        if (element.isArray()) {
            for (const QPDFObjectHandle& item : element.getArrayAsVector()) {
                walk(item);
            }
            return;
        }
        if (!element.isDictionary()) {
            return;
        }
        if (element.hasKey("/Pg")) {
            ++seen;
            const QPDFObjectHandle page = element.getKey("/Pg");
            EXPECT_TRUE(pages.count({page.getObjectID(), page.getGeneration()})) << element.unparse();
        }
        walk(element.getKey("/K"));
    };
    walk(pdf.getRoot().getKey("/StructTreeRoot").getKey("/K"));
    EXPECT_GE(seen, kPages);
}

std::string printerProfile()
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetProfileVersion(profile, 4.3);
    return pdfcheck::profileBytes(profile);
}

struct Sample
{
    const char* name;
    std::u16string begin;
    bool intent = false; // PDF/X wants a printer's output intent
    bool tagged = false;
    bool parts = false;        // PDF/VT: a part around every page
    bool insert_pages = false; // two pages put before others with "pagenumber"
    bool standard = true;      // the file claims a standard to be checked
};

// Page i (from 0) is 100 + i points wide, so the widths tell the order the tree holds.
void writeDocument(const Sample& sample, const pdfcheck::TempDir& dir, const std::string& path)
{
    Kit kit;
    ASSERT_EQ(kit.begin_document(pdfkit::fromUtf8(path), sample.begin), 1)
        << pdfkit::toUtf8(kit.get_errmsg());
    kit.set_info(u"Title", u"Page tree");
    if (sample.intent) {
        pdfcheck::writeFile(dir.file("printer.icc"), printerProfile());
        ASSERT_GE(kit.load_iccprofile(pdfkit::fromUtf8(dir.file("printer.icc")), u"usage=outputintent"), 0)
            << pdfkit::toUtf8(kit.get_errmsg());
    }
    if (sample.parts) {
        kit.begin_dpart(u"");
    }
    // With inserted pages, page 0 and page 100 come last, each put into its place.
    std::vector<int> order;
    for (int i = 0; i < kPages; ++i) {
        if (!sample.insert_pages || (i != 0 && i != 100)) {
            order.push_back(i);
        }
    }
    if (sample.insert_pages) {
        order.push_back(0);
        order.push_back(100);
    }
    for (const int i : order) {
        if (sample.parts) {
            kit.begin_dpart(u"");
        }
        const bool inserted = sample.insert_pages && (i == 0 || i == 100);
        kit.begin_page_ext(100 + i, 200,
                           inserted ? pdfkit::fromUtf8("pagenumber=" + std::to_string(i + 1)) : u"");
        const int item = sample.tagged ? kit.begin_item(u"P", u"") : -1;
        kit.rect(10, 10, 20, 20);
        kit.fill();
        if (sample.tagged) {
            kit.end_item(item);
        }
        kit.end_page_ext(u"");
        if (sample.parts) {
            kit.end_dpart(u"");
        }
    }
    if (sample.parts) {
        kit.end_dpart(u"");
    }
    kit.end_document(u"");
}

void PrintTo(const Sample& sample, std::ostream* out)
{
    *out << sample.name;
}

class PageTreeTest : public ::testing::TestWithParam<Sample>
{
};

TEST_P(PageTreeTest, BalancedTreeWhoseLeavesAreThePagesInOrder)
{
    const Sample& sample = GetParam();
    pdfcheck::TempDir dir;
    const std::string path = dir.file("tree.pdf");
    writeDocument(sample, dir, path);
    if (HasFailure()) {
        return;
    }
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(path, &report)) << report;
    QPDF pdf;
    pdf.processFile(path.c_str());
    const pdfcheck::PageTreeShape shape = pdfcheck::pageTreeShape(path);
    for (const std::string& problem : shape.problems) {
        ADD_FAILURE() << problem;
    }
    EXPECT_GT(shape.depth, 1);
    // A page put between others joins a full leaf.
    EXPECT_LE(shape.max_kids, kMaxKids + (sample.insert_pages ? 1 : 0));
    std::vector<int> expected;
    for (int i = 0; i < kPages; ++i) {
        expected.push_back(100 + i);
    }
    EXPECT_EQ(shape.widths, expected);
    if (sample.standard) {
        for (const std::string& problem : pdfcheck::standardProblems(path)) {
            ADD_FAILURE() << problem;
        }
    }
    if (sample.parts) {
        for (const std::string& problem : pdfcheck::dpartProblems(pdf)) {
            ADD_FAILURE() << problem;
        }
    }
    if (sample.tagged) {
        expectStructurePagesInTree(pdf, {shape.page_ids.begin(), shape.page_ids.end()});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, PageTreeTest,
    ::testing::Values(
        Sample{"Plain", u"", false, false, false, true, false},
        Sample{"Linearized", u"linearize optimize", false, false, false, true, false},
        Sample{"PdfA2b", u"pdfa=PDF/A-2b"},
        Sample{"PdfA3aAndUa", u" pdfa=PDF/A-3a pdfua=PDF/UA-1 tag={tagname=Document} lang=de", false, true},
        Sample{"PdfX4AndVt", u" pdfx=PDF/X-4 pdfvt=PDF/VT-1 nodenamelist={Root Page}  recordlevel=1", true,
               false, true}),
    [](const ::testing::TestParamInfo<Sample>& info) { return std::string(info.param.name); });

} // namespace
