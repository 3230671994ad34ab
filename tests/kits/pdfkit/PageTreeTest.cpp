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

struct TreeShape
{
    int depth = 0;              // /Pages levels
    size_t max_kids = 0;        // of any /Pages node
    std::vector<int> widths;    // the leaves' MediaBox widths, in tree order
    std::set<QPDFObjGen> pages; // the leaves
    std::vector<std::string> problems;
};

// Walks the tree from the catalog checking /Type, /Parent and /Count of every node.
TreeShape shapeOf(QPDF& pdf)
{
    TreeShape shape;
    std::function<long long(QPDFObjectHandle, QPDFObjectHandle, int)> walk =
        [&](QPDFObjectHandle node, QPDFObjectHandle parent, int level) -> long long {
        const std::string id = node.getObjGen().unparse(' ');
        if (parent.isNull() ? node.hasKey("/Parent")
                            : node.getKey("/Parent").getObjGen() != parent.getObjGen()) {
            shape.problems.push_back(id + ": /Parent is not the node that lists it");
        }
        if (node.getKey("/Type").isNameAndEquals("/Page")) {
            shape.widths.push_back(node.getKey("/MediaBox").getArrayItem(2).getIntValueAsInt());
            shape.pages.insert(node.getObjGen());
            return 1;
        }
        if (!node.getKey("/Type").isNameAndEquals("/Pages")) {
            shape.problems.push_back(id + ": neither /Page nor /Pages");
            return 0;
        }
        shape.depth = std::max(shape.depth, level);
        const std::vector<QPDFObjectHandle> kids = node.getKey("/Kids").getArrayAsVector();
        shape.max_kids = std::max(shape.max_kids, kids.size());
        long long count = 0;
        for (const QPDFObjectHandle& kid : kids) {
            count += walk(kid, node, level + 1);
        }
        if (node.getKey("/Count").getIntValue() != count) {
            shape.problems.push_back(id + ": /Count is not the number of pages below");
        }
        return count;
    };
    walk(pdf.getRoot().getKey("/Pages"), QPDFObjectHandle::newNull(), 1);
    return shape;
}

// Every /Pg of the structure tree is one of the tree's pages.
void expectStructurePagesInTree(QPDF& pdf, const std::set<QPDFObjGen>& pages)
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
            EXPECT_TRUE(pages.count(element.getKey("/Pg").getObjGen())) << element.unparse();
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
    const TreeShape shape = shapeOf(pdf);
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
        expectStructurePagesInTree(pdf, shape.pages);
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
