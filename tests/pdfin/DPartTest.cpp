// The document-part tree of PDF/VT files: a tree written by our PDF kit read back through the
// facade, and the odd cases (cycles, missing entries, direct dictionaries) on a hand-written file.
#include "pdfin/DPartRoot.h"
#include "pdfin/PDFReader.h"
#include "pdfin/PDFReaderC.h"

#include "kits/pdfkit/Kit.h"
#include "pdfin/TestPdf.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using testpdf::Spec;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Flattens the node's metadata properties into name and value pairs in the order the node reports
// them, so that one comparison checks names, values, order and the absence of extra entries.
Pairs properties(DPartNode& node)
{
    Pairs out;
    for (const DPMProperty& property : node.getDPMProperties())
        out.emplace_back(property.name, property.value);
    return out;
}

// Lists the object numbers of the direct children only. The tests compare numbers because the same
// PDF object can be represented by several DPartNode objects, which makes pointers unsuitable for
// telling whether two lists mean the same parts.
std::vector<int> childNumbers(DPartNode& node)
{
    std::vector<int> out;
    ListT<DPartNode>& children = node.getChildrenNodes();
    for (int i = 0; i < children.count(); ++i)
        out.push_back(children[i].getDPartNum());
    return out;
}

// Pages are objects 4 to 7.
Spec partsSpec()
{
    Spec spec;
    spec.catalog = "/DPartRoot 100 0 R";
    // The #20 in a PDF name stands for a space, so the second name reads back as "Pa ge". The 5 is
    // not a name, and the test expects it to be left out of the list.
    spec.objects[100] =
        "<< /Type /DPartRoot /DPartRootNode 101 0 R /RecordLevel 1 /NodeNameList [/Doc /Pa#20ge 5] >>";
    // /DParts is an array of arrays. The groups are expected to be joined into one child list,
    // 102, 103, 104, while the stray 7, which is no array, adds nothing. /Start and /End name
    // objects 4 and 6, hence pages 1 and 3.
    spec.objects[101] =
        "<< /Type /DPart /Parent 100 0 R /DParts [[102 0 R 103 0 R] [104 0 R] 7] /DPM 106 0 R "
        "/Start 4 0 R /End 6 0 R >>";
    spec.objects[102] =
        "<< /Type /DPart /Parent 101 0 R /Start 4 0 R /End 4 0 R /DPM << /kv_page << /N (1) >> >> >>";
    // /End points at the DPartRoot dictionary instead of a page, which must give a different
    // answer from an /End that is absent.
    spec.objects[103] = "<< /Type /DPart /Parent 101 0 R /Start 5 0 R /End 100 0 R >>";
    // A part that lists its own parent and itself as children.
    spec.objects[104] = "<< /Type /DPart /Parent 101 0 R /DParts [[101 0 R 104 0 R]] >>";
    // Object 105 refers to itself under /Loop, as 106 does under /Again, so a walk that follows
    // references without remembering its path would not end.
    spec.objects[105] = "<< /Loop 105 0 R /Job (J) >>";
    spec.objects[106] =
        "<< /kv_doc << /Name (x) /Addr << /Zip (y) >> /Count 3 >> /kv_run 105 0 R /Again 106 0 R >>";
    // The four pages cover a reference to a part (1 and 2), no part at all (3), and a part written
    // directly into the page dictionary (4), which has a /Start but no /End.
    spec.pages = {
        {.entries = "/MediaBox [0 0 100 100] /DPart 102 0 R", .content = ""},
        {.entries = "/MediaBox [0 0 100 100] /DPart 103 0 R", .content = ""},
        {.entries = "/MediaBox [0 0 100 100]", .content = ""},
        {.entries = "/MediaBox [0 0 100 100] /DPart << /Parent 101 0 R /Start 7 0 R >>", .content = ""}};
    return spec;
}

TEST(DPart, TreeOfAHandWrittenFile)
{
    testpdf::TempDir dir;
    PDFReader reader;
    // Asking before a file is open must give null and set the error, not fail.
    EXPECT_EQ(reader.getRootDPart(), nullptr);
    EXPECT_EQ(reader.getErrorMessage(), "No PDF file is open");
    EXPECT_EQ(reader.getErrorCode(), -3);
    ASSERT_TRUE(reader.openPDF(dir.write("vt.pdf", testpdf::build(partsSpec())).c_str(), ""));

    DPartRoot* root = reader.getRootDPart();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(reader.getRootDPart(), root) << "built once";
    EXPECT_EQ(root->getRecordLevel(), 1);
    EXPECT_EQ(root->getNodeNameList(), (std::vector<std::string>{"Doc", "Pa ge"}));

    DPartNode* top = reader.getFirstDPart();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top, root->getDPartRootNode());
    EXPECT_EQ(top->getDPartNum(), 101);
    EXPECT_EQ(top->getDPartGen(), 0);
    // The /Parent of the top part is the DPartRoot dictionary, which is not a part, so the upward
    // walk ends here with null.
    EXPECT_EQ(top->getParentNode(), nullptr);
    EXPECT_EQ(top->getStartPage(), 1);
    EXPECT_EQ(top->getEndPage(), 3);
    // The flat list joins nested keys with dots and follows the written order. The numeric /Count
    // is not in it, nor are the self-references /Loop and /Again, whose walk stops there.
    EXPECT_EQ(properties(*top), (Pairs{{"kv_doc.Name", "x"}, {"kv_doc.Addr.Zip", "y"}, {"kv_run.Job", "J"}}));

    DPMNode* dpm = top->getRootDPM();
    ASSERT_NE(dpm, nullptr);
    // The node returned stands for the first entry inside the /DPM dictionary, kv_doc, and not for
    // the dictionary itself.
    EXPECT_EQ(dpm->getNodeName(), "kv_doc");
    ListT<DPMNode>& entries = dpm->getChildrenDPMNodes();
    ASSERT_EQ(entries.count(), 3);
    EXPECT_EQ(entries[0].getNodeName(), "Name");
    EXPECT_EQ(entries[0].getNodeValue(), "x");
    ASSERT_EQ(entries[1].getChildrenDPMNodes().count(), 1);
    EXPECT_EQ(entries[1].getChildrenDPMNodes()[0].getNodeName(), "Zip");
    EXPECT_EQ(entries[1].getChildrenDPMNodes()[0].getNodeValue(), "y");
    // Unlike the flat property list, the metadata tree does keep the number, as its text.
    EXPECT_EQ(entries[2].getNodeValue(), "3");

    EXPECT_EQ(childNumbers(*top), (std::vector<int>{102, 103, 104}));
    ListT<DPartNode>& children = top->getChildrenNodes();
    DPartNode& a = children[0];
    EXPECT_EQ(a.getStartPage(), 1);
    EXPECT_EQ(a.getEndPage(), 1);
    EXPECT_EQ(properties(a), (Pairs{{"kv_page.N", "1"}}));
    DPartNode* parent = a.getParentNode();
    ASSERT_NE(parent, nullptr);
    // The parent is a separate object for the same part 101, so it must be compared by number. It
    // can be walked down again and lists the same three children.
    EXPECT_NE(parent, top) << "a parent of its own";
    EXPECT_EQ(parent->getDPartNum(), 101);
    EXPECT_EQ(parent->getParentNode(), nullptr);
    EXPECT_EQ(childNumbers(*parent), (std::vector<int>{102, 103, 104}));

    DPartNode& b = children[1];
    EXPECT_EQ(b.getStartPage(), 2);
    EXPECT_EQ(b.getEndPage(), -1) << "an /End that names no page";
    DPartNode& c = children[2];
    // Part 104 has neither /Start nor /End, which reads as 0. The -1 above is for an entry that
    // exists but names no page.
    EXPECT_EQ(c.getStartPage(), 0);
    EXPECT_EQ(c.getEndPage(), 0);
    EXPECT_TRUE(childNumbers(c).empty()) << "children that lead back up are left out";
    EXPECT_TRUE(properties(c).empty());
    EXPECT_EQ(c.getRootDPM(), nullptr);
}

TEST(DPart, NodesOfThePages)
{
    testpdf::TempDir dir;
    PDFReader reader;
    ASSERT_TRUE(reader.openPDF(dir.write("vt.pdf", testpdf::build(partsSpec())).c_str(), ""));
    // The file is open but no page is selected yet, which is a different error from having no
    // file.
    EXPECT_EQ(reader.getPageDPart(), nullptr);
    EXPECT_EQ(reader.getErrorMessage(), "Wrong page number");
    EXPECT_EQ(reader.getErrorCode(), -4);

    ASSERT_TRUE(reader.openPDFDocPage(1));
    DPartNode* first = reader.getPageDPart();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getDPartNum(), 102);
    EXPECT_EQ(first->getStartPage(), 1);
    EXPECT_EQ(reader.getPageDPart(), first) << "kept per page";
    ASSERT_NE(first->getParentNode(), nullptr);
    EXPECT_EQ(first->getParentNode()->getDPartNum(), 101);

    ASSERT_TRUE(reader.openPDFDocPage(3));
    // A valid page without a /DPart entry also gives null, so only the error code tells it from a
    // wrong page number.
    EXPECT_EQ(reader.getPageDPart(), nullptr);
    EXPECT_EQ(reader.getErrorMessage(), "Current page has no DPart");
    EXPECT_EQ(reader.getErrorCode(), -15);

    ASSERT_TRUE(reader.openPDFDocPage(4));
    DPartNode* direct = reader.getPageDPart();
    ASSERT_NE(direct, nullptr);
    // A dictionary written directly into the page has no object number or generation, and both are
    // reported as -1.
    EXPECT_EQ(direct->getDPartNum(), -1);
    EXPECT_EQ(direct->getDPartGen(), -1);
    EXPECT_EQ(direct->getStartPage(), 4);
    // Without an /End the part ends on the page where it starts, here object 7, page 4.
    EXPECT_EQ(direct->getEndPage(), 4);

    // Releasing a page or the cache drops the page's node; the next request makes a new one.
    ASSERT_TRUE(reader.closePDFDocPage(4));
    // Page 4 is still the selected page after its release, so its node can be requested again. The
    // test no longer uses the earlier pointers, since the nodes behind them have been dropped.
    ASSERT_NE(reader.getPageDPart(), nullptr);
    reader.clearPageDPartsCache();
    ASSERT_TRUE(reader.openPDFDocPage(1));
    ASSERT_NE(reader.getPageDPart(), nullptr);
    EXPECT_EQ(reader.getPageDPart()->getDPartNum(), 102);

    ASSERT_TRUE(reader.closePDF());
    EXPECT_EQ(reader.getPageDPart(), nullptr);
    EXPECT_EQ(reader.getErrorMessage(), "No PDF file was open");

    // The same reader is used for a second file, which must not show the document parts of the
    // first.
    ASSERT_TRUE(reader.openPDF(dir.write("plain.pdf", testpdf::build(Spec{})).c_str(), ""));
    EXPECT_EQ(reader.getRootDPart(), nullptr);
    EXPECT_EQ(reader.getErrorMessage(), "No DPartRoot");
    EXPECT_EQ(reader.getErrorCode(), -15);
    EXPECT_EQ(reader.getFirstDPart(), nullptr);
    EXPECT_EQ(reader.getErrorCode(), -15);
}

TEST(DPart, EmptyNodeAndMetadataTreeValues)
{
    // A node without a dictionary answers each query with a neutral value. Its start page is -1,
    // whereas a real part without a /Start gives 0.
    DPartNode empty(nullptr);
    EXPECT_EQ(empty.getDPartNum(), -1);
    EXPECT_EQ(empty.getDPartGen(), -1);
    EXPECT_EQ(empty.getStartPage(), -1);
    EXPECT_EQ(empty.getChildrenNodes().count(), 0);
    EXPECT_EQ(empty.getParentNode(), nullptr);
    EXPECT_TRUE(empty.getDPMProperties().empty());
    EXPECT_EQ(empty.getRootDPM(), nullptr);

    DPMNode node;
    node.setNodeName("n");
    node.setNodeValue("v");
    // The child is handed over as a raw pointer and the test never deletes it. The address check
    // below shows that the node stores this very object and not a copy.
    auto* child = new DPMNode;
    node.addDPMChildNode(child);
    EXPECT_EQ(&node.getChildrenDPMNodes()[0], child);
}

// Widens the decimal text one character at a time, which is correct because digits and a minus
// sign have the same codes in UTF-16.
std::u16string number(int value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// Builds the nested metadata { kv_doc: { name: value } } from two containers and returns the outer
// handle. The inner handle is not returned, so the caller has to delete the outer one recursively
// to release both. The braces around the value keep a text with a space, such as "Nr 0", together
// as one option value.
int dpm(pdfkit::Kit& kit, const std::u16string& name, const std::u16string& value)
{
    const int outer = kit.poca_new(u"containertype=dict usage=dpm");
    const int inner = kit.poca_new(u"containertype=dict usage=dpm");
    kit.poca_insert(inner, u"type=string key=" + name + u" value={" + value + u"}");
    kit.poca_insert(outer, u"type=dict key=kv_doc value=" + number(inner));
    return outer;
}

TEST(DPart, TreeWrittenByTheKit)
{
    testpdf::TempDir dir;
    const std::string path = (dir.path() / "kit-vt.pdf").string();
    {
        // The kit lives in a block of its own, so it is destroyed before the reader opens the file
        // it wrote.
        pdfkit::Kit kit;
        // The path is widened byte by byte, which gives the right name only for an ASCII path.
        ASSERT_EQ(kit.begin_document(std::u16string(path.begin(), path.end()),
                                     u"nodenamelist={Root Document Page} recordlevel=1"),
                  1);
        kit.begin_dpart(u"");
        // Two documents of two pages each give pages 1 to 4, so the second document holds pages 3
        // and 4. The begin and end calls must nest, since the nesting forms the tree.
        for (int document = 0; document < 2; ++document) {
            const int container = dpm(kit, u"customer", u"Nr " + number(document));
            kit.begin_dpart(u"dpm=" + number(container));
            // The container is deleted while its part is still open. The values read back later
            // show that begin_dpart has already taken what it needs.
            kit.poca_delete(container, u"recursive=true");
            for (int page = 0; page < 2; ++page) {
                kit.begin_dpart(u"");
                kit.begin_page_ext(100, 100, u"");
                kit.end_page_ext(u"");
                kit.end_dpart(u"");
            }
            kit.end_dpart(u"");
        }
        kit.end_dpart(u"");
        kit.end_document(u"");
    }
    PDFReaderC reader;
    ASSERT_TRUE(reader.openPDF(StringC(path), StringC()));
    DPartRoot* root = reader.getRootDPart();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getRecordLevel(), 1);
    EXPECT_EQ(root->getNodeNameList(), (std::vector<std::string>{"Root", "Document", "Page"}));
    DPartNode* top = reader.getFirstDPart();
    ASSERT_NE(top, nullptr);
    // Only the leaves of a PDF/VT tree name their pages.
    EXPECT_EQ(top->getStartPage(), 0);
    EXPECT_EQ(top->getEndPage(), 0);
    ListT<DPartNode>& documents = top->getChildrenNodes();
    ASSERT_EQ(documents.count(), 2);
    EXPECT_EQ(properties(documents[1]), (Pairs{{"kv_doc.customer", "Nr 1"}}));
    ASSERT_EQ(documents[1].getChildrenNodes().count(), 2);
    EXPECT_EQ(documents[1].getChildrenNodes()[0].getStartPage(), 3);

    ASSERT_TRUE(reader.openPDFDocPage(4));
    DPartNode* leaf = reader.getPageDPart();
    ASSERT_NE(leaf, nullptr);
    // The leaf reached from page 4 and the leaf reached from the top of the tree must be the same
    // PDF object.
    EXPECT_EQ(leaf->getDPartNum(), documents[1].getChildrenNodes()[1].getDPartNum());
    EXPECT_EQ(leaf->getStartPage(), 4);
    EXPECT_EQ(leaf->getEndPage(), 4);
    DPartNode* document = leaf->getParentNode();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(properties(*document), (Pairs{{"kv_doc.customer", "Nr 1"}}));
    ASSERT_NE(document->getParentNode(), nullptr);
    EXPECT_EQ(document->getParentNode()->getParentNode(), nullptr) << "the top node's parent is the root";
}

} // namespace
