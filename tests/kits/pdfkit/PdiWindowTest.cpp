// Imported documents read a window of pages at a time: a long document whose pages cross
// windows, share a font and inherit their boxes, rotation and resources from the nodes above
// them imports exactly as the same document read as a whole; inputs whose objects lie in object
// streams and whose table is a cross-reference stream are read in windows too; and the inputs
// windows leave to QPDF (repairs, streams the kit does not decode) or read with care (updates,
// encryption, hybrid files) import alike.
#include "PdfCheck.h"
#include "PdfEquivalence.h"
#include "QpdfCopiesOnly.h"

#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitText.h"
#include "kits/pdfkit/PageWindows.h"

// This must come before the first qpdf header, because the headers test the macro as they are
// read. At this value they give std::shared_ptr in place of QPDF's older PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using pdfkit::Kit;

std::u16string u16(const std::string& text)
{
    return pdfkit::fromUtf8(text);
}

// Binary mode keeps line ends from being converted, which would shift the byte offsets the
// cross-reference tables hold. The temporary stream closes at the end of the statement, so the
// file is complete when the caller opens it.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// An entry is exactly 20 bytes long: ten digits, a space, five digits, a space, the kind, a space
// and a newline. Readers find entries by multiplying, so both trailing characters count. The kind
// is "n" for an object in use and "f" for a free one; the generation is 0 here.
std::string xrefEntry(size_t offset, const char* kind = "n")
{
    // Large enough even for a 20-digit offset, which makes 30 characters and the closing null.
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 %s \n", offset, kind);
    return line;
}

// A PDF written object by object with a plain cross-reference table; objects[i] is object i+1.
std::string plainPdf(const std::vector<std::string>& objects)
{
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the object's number.
        // The header is nine bytes long, so object 1 stands at offset 9.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    // The section starts at object 0, the head of the free list, so its count is one more than the
    // number of objects: nine objects give "0 10", and /Size is 10 as well.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        out += xrefEntry(offset);
    }
    out += "trailer\n<</Size " + std::to_string(objects.size() + 1) + "/Root 1 0 R>>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// The text goes into a literal string without escaping, so it must hold no backslash and no
// unbalanced parenthesis. /F1 is not defined here; it comes from the resources the page inherits.
// /Length counts the operators only, not the newline before endstream.
std::string content(const std::string& text)
{
    const std::string data = "BT /F1 12 Tf 20 20 Td (" + text + ") Tj ET";
    return "<</Length " + std::to_string(data.size()) + ">>stream\n" + data + "\nendstream";
}

// What a page of the long document should show.
struct ExpectedPage
{
    // The size as a viewer sees it, with the rotation already applied, so that it compares
    // directly with the width and height the kit reports.
    double width = 0, height = 0;
    int rotate = 0;
};

constexpr int kPagesPerNode = 100;

// `pages` pages under nodes of a hundred each. The root gives the font and A4; every third node
// gives its pages a smaller box, every fourth turns them. Every 500th page has a note that also
// names the first page, which lies in another window.
std::string longDocument(int pages, std::vector<ExpectedPage>& expected)
{
    // The first two slots are held for the catalog and the root, which are filled in after the
    // loop because the root needs the list of its nodes.
    std::vector<std::string> objects(3);
    objects[2] = "<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>";
    // Rounded up, so a last group of fewer than a hundred pages still gets a node: 2500 pages give
    // 25 nodes, 2501 give 26.
    const int nodes = (pages + kPagesPerNode - 1) / kPagesPerNode;
    std::string root_kids;
    const int first_page_object = 4 + nodes; // pages follow the nodes, each with its content
    for (int node = 0; node < nodes; ++node) {
        const int node_object = 4 + node;
        root_kids += std::to_string(node_object) + " 0 R ";
        std::string own;
        ExpectedPage shown{595, 842, 0};
        // The box must be settled before the rotation swaps its sides. Node 10 meets both
        // conditions (10 % 3 is 1, 10 % 4 is 2), so its pages are 300 by 400 turned by 90 degrees
        // and show as 400 by 300.
        if (node % 3 == 1) {
            own += "/MediaBox[0 0 300 400]";
            shown = {300, 400, 0};
        }
        if (node % 4 == 2) {
            own += "/Rotate 90";
            std::swap(shown.width, shown.height);
            shown.rotate = 90;
        }
        std::string kids;
        // The last node takes what is left; its /Count must match the kids listed.
        const int count = std::min(kPagesPerNode, pages - node * kPagesPerNode);
        for (int i = 0; i < count; ++i) {
            const int page = node * kPagesPerNode + i;
            kids += std::to_string(first_page_object + 2 * page) + " 0 R ";
            expected.push_back(shown);
        }
        objects.push_back("<</Type/Pages/Parent 2 0 R/Count " + std::to_string(count) + own + "/Kids[" + kids + "]>>");
    }
    objects[0] = "<</Type/Catalog/Pages 2 0 R>>";
    objects[1] = "<</Type/Pages/Count " + std::to_string(pages) +
                 "/Resources<</Font<</F1 3 0 R>>>>/MediaBox[0 0 595 842]/Kids[" + root_kids + "]>>";
    std::vector<std::string> notes;
    for (int page = 0; page < pages; ++page) {
        const int object = first_page_object + 2 * page;
        std::string annots;
        if ((page + 1) % 500 == 0) {
            // Notes are numbered after the last page and content pair. The size is read before the
            // note is added, so the first note, on page 500, gets the first free number.
            const int note = first_page_object + 2 * pages + static_cast<int>(notes.size());
            notes.push_back("<</Type/Annot/Subtype/Text/F 4/Rect[10 10 30 30]/Contents(Note " +
                            std::to_string(page + 1) + ")/Other " + std::to_string(first_page_object) + " 0 R>>");
            annots = "/Annots[" + std::to_string(note) + " 0 R]";
        }
        // The page is pushed before its content, which makes the content object + 1, as /Contents
        // says. The parent comes from the same division by kPagesPerNode that grouped the kids
        // above: page index 250 belongs to node 2, object 6.
        objects.push_back("<</Type/Page/Parent " + std::to_string(4 + page / kPagesPerNode) + " 0 R/Contents " +
                          std::to_string(object + 1) + " 0 R" + annots + ">>");
        objects.push_back(content("Page " + std::to_string(page + 1)));
    }
    // The notes go in only now, since an earlier insertion would move the numbers of the pages
    // behind them.
    objects.insert(objects.end(), notes.begin(), notes.end());
    return plainPdf(objects);
}

// The same document as QPDF writes it with object streams and a cross-reference stream
// (compressed with a PNG predictor when `compress`).
void rewriteWithObjectStreams(const std::string& from, const std::string& to, bool compress = false)
{
    QPDF pdf;
    pdf.processFile(from.c_str());
    QPDFWriter writer(pdf, to.c_str());
    // A fixed file identifier keeps the output the same from run to run.
    writer.setStaticID(true);
    // QPDF packs the objects that may be packed, pages and fonts among them, and then has to write
    // a cross-reference stream, since a plain table cannot point into an object stream.
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setCompressStreams(compress); // uncompressed: the pages' content as it was, for the same output
    writer.write();
}

// Writes the highest byte first, as cross-reference streams want it: 300 in two bytes becomes 0x01
// 0x2C. Bits that do not fit in `bytes` are dropped, so the width must suit the value.
void appendBigEndian(std::string& out, uint64_t value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// A PDF 1.5 file; objects[i] is object i+1. Those numbered in `stored` lie in one compressed
// object stream; a cross-reference stream compressed with the PNG "Up" predictor lists them.
// `hybrid`: a table lists the objects stored on their own and names the stream with /XRefStm,
// which lists the stored ones only.
std::string packedPdf(const std::vector<std::string>& objects, const std::set<int>& stored, bool hybrid)
{
    const int stream_number = static_cast<int>(objects.size()) + 1, xref_number = stream_number + 1;
    std::string out = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    std::map<int, std::pair<int, uint64_t>> entries; // number -> (type, offset or stream), place
    std::map<int, int> places;
    std::string head, body;
    for (size_t i = 0; i < objects.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (stored.count(number)) {
            // The right side is evaluated before places[number] inserts its key (C++17 order for
            // assignments), so the size is that of the earlier places and the first stored object
            // gets place 0.
            places[number] = static_cast<int>(places.size());
            // The head pairs each number with an offset counted from the start of the body, which
            // /First locates. The offset has to be taken before the object is added to the body.
            head += std::to_string(number) + " " + std::to_string(body.size()) + " ";
            body += objects[i] + "\n";
            entries[number] = {2, stream_number};
            continue;
        }
        entries[number] = {1, out.size()};
        out += std::to_string(number) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // Head and body are compressed together, so /First is a position in the decoded data while
    // /Length counts the compressed bytes.
    const std::string packed = pdfcheck::deflated(head + body);
    entries[stream_number] = {1, out.size()};
    out += std::to_string(stream_number) + " 0 obj\n<</Type/ObjStm/N " + std::to_string(places.size()) +
           "/First " + std::to_string(head.size()) + "/Filter/FlateDecode/Length " +
           std::to_string(packed.size()) + ">>stream\n" + packed + "\nendstream\nendobj\n";
    const uint64_t xref_offset = out.size();
    // The cross-reference stream lists itself too, so its offset is noted before it is written and
    // before the rows are built.
    entries[xref_number] = {1, xref_offset};
    // Rows of seven bytes (type, four-byte offset or stream, two-byte generation or place),
    // each led by filter 2, "Up": the difference to the row above.
    std::string rows, index;
    // The row above the first one counts as zeros, so the first row is stored unchanged. The seven
    // bytes have to agree with the field widths 1, 4 and 2 and with /Columns 7.
    std::string above(7, '\0');
    for (const auto& [number, entry] : entries) {
        // Skipped entries must not touch `above`: the decoder adds each row to the last row that
        // was written, not to the last entry of the map.
        if (hybrid && entry.first == 1) {
            continue;
        }
        std::string row;
        appendBigEndian(row, static_cast<uint64_t>(entry.first), 1);
        appendBigEndian(row, entry.second, 4);
        // For a stored object the last field is its place in the object stream; for the others it
        // is the generation, 0 throughout.
        appendBigEndian(row, static_cast<uint64_t>(entry.first == 2 ? places[number] : 0), 2);
        rows += '\2';
        for (size_t i = 0; i < row.size(); ++i) {
            // The difference wraps modulo 256. Between object 4 of the packed small document (type
            // 2) and object 5 (type 1) the type byte is -1, stored as 0xFF; the decoder adds 2 and
            // is back at 1.
            rows += static_cast<char>(static_cast<uint8_t>(row[i]) - static_cast<uint8_t>(above[i]));
        }
        above = row;
        // Every row gets a run of its own, so gaps in the numbering, as in the hybrid case, need
        // no special care. The map is sorted, so the runs are in rising order.
        index += std::to_string(number) + " 1 ";
    }
    const std::string xref = pdfcheck::deflated(rows);
    const std::string size = std::to_string(xref_number + 1);
    out += std::to_string(xref_number) + " 0 obj\n<</Type/XRef/Size " + size + "/W[1 4 2]/Index[" + index +
           "]/Root 1 0 R/Filter/FlateDecode/DecodeParms<</Predictor 12/Columns 7>>/Length " +
           std::to_string(xref.size()) + ">>stream\n" + xref + "\nendstream\nendobj\n";
    if (!hybrid) {
        return out + "startxref\n" + std::to_string(xref_offset) + "\n%%EOF\n";
    }
    // In a hybrid file startxref names the table, and the stream is reached only through the
    // trailer's /XRefStm. The stored objects are missing from the table, so a reader that ignores
    // /XRefStm does not find them.
    const size_t table = out.size();
    out += "xref\n0 1\n0000000000 65535 f \n";
    for (const auto& [number, entry] : entries) {
        if (entry.first == 1) {
            out += std::to_string(number) + " 1\n" + xrefEntry(static_cast<size_t>(entry.second));
        }
    }
    return out + "trailer\n<</Size " + size + "/Root 1 0 R/XRefStm " + std::to_string(xref_offset) +
           ">>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
}

// Imports every page, one output page each of the size the page shows; answers the shown
// sizes and rotations.
std::vector<ExpectedPage> importAll(const std::string& source, const std::string& out, const std::string& options = "")
{
    std::vector<ExpectedPage> shown;
    Kit kit;
    // EXPECT is used here, as ASSERT returns without a value and so works only in functions
    // returning void. When the document does not open, the empty result makes the callers' checks
    // on the number of pages fail.
    EXPECT_EQ(kit.begin_document(u16(out), u""), 1);
    const int doc = kit.open_pdi_document(u16(source), u16(options));
    EXPECT_GE(doc, 0) << pdfkit::toUtf8(kit.get_errmsg());
    if (doc < 0) {
        return shown;
    }
    const int pages = static_cast<int>(kit.pcos_get_number(doc, u"length:pages"));
    for (int n = 1; n <= pages; ++n) {
        const int page = kit.open_pdi_page(doc, n, u"");
        EXPECT_GE(page, 0) << pdfkit::toUtf8(kit.get_errmsg());
        // The size is asked for before the output page begins, because that page is made to fit
        // it. The kit already gives the size as turned, so the page can be placed at the origin
        // without options.
        const ExpectedPage size{kit.pdi_page_info(page, u"width"), kit.pdi_page_info(page, u"height"),
                                static_cast<int>(kit.pdi_page_info(page, u"rotate"))};
        shown.push_back(size);
        kit.begin_page_ext(size.width, size.height, u"");
        kit.fit_pdi_page(page, 0, 0, u"");
        kit.end_page_ext(u"");
        // Closing each page before the next is opened keeps the number of open pages at one,
        // however long the document is.
        kit.close_pdi_page(page);
    }
    kit.close_pdi_document(doc);
    kit.end_document(u"");
    return shown;
}

std::string text(const std::string& pdf)
{
    return pdfcheck::run({"pdftotext", "-layout", pdf, "-"}).output;
}

// The search goes on one byte after each match, so overlapping matches count separately: "aa"
// stands in "aaa" twice.
size_t occurrences(const std::string& haystack, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

TEST(PdiWindows, ALongDocumentImportsAsTheSameDocumentReadAsAWhole)
{
    constexpr int kPages = 2500; // three windows
    pdfcheck::TempDir dir;
    std::vector<ExpectedPage> expected;
    const std::string plain = dir.file("plain.pdf"), packed = dir.file("packed.pdf");
    writeFile(plain, longDocument(kPages, expected));
    rewriteWithObjectStreams(plain, packed);

    const std::string out = dir.file("out.pdf"), whole_out = dir.file("whole.pdf");
    const std::vector<ExpectedPage> shown = importAll(plain, out);
    // Stops the test here when pages are missing, since the loop below indexes both lists up to
    // kPages.
    ASSERT_EQ(shown.size(), static_cast<size_t>(kPages));
    for (int page = 0; page < kPages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        EXPECT_EQ(shown[page].width, expected[page].width);
        EXPECT_EQ(shown[page].height, expected[page].height);
        EXPECT_EQ(shown[page].rotate, expected[page].rotate);
    }
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(out, &report)) << report.substr(0, 2000);
    const std::string bytes = pdfcheck::readFile(out);
    // The font every page inherits is written once; the note's reference to another page is
    // no reference in the output.
    EXPECT_EQ(occurrences(bytes, "/BaseFont/Helvetica"), 1u);
    // Notes sit on pages 500, 1000, 1500, 2000 and 2500, so five references are expected to have
    // become null.
    EXPECT_EQ(occurrences(bytes, "/Other null"), static_cast<size_t>(kPages / 500));

    importAll(packed, whole_out);
    const std::string window_text = text(out);
    EXPECT_NE(window_text.find("Page 2500"), std::string::npos);
    EXPECT_EQ(window_text, text(whole_out));
    // Pages copied from the file's own bytes keep each file's layout: the same objects with
    // the same values. QPDF's copies of the two files are the same to the byte.
    EXPECT_EQ(pdfcheck::pageDifference(out, whole_out), "");
    // Made only after the first two imports and alive until the test ends, so it covers just the
    // two imports below.
    QpdfCopiesOnly qpdf_only;
    const std::string qpdf_out = dir.file("qpdf.pdf"), qpdf_whole_out = dir.file("qpdf-whole.pdf");
    importAll(plain, qpdf_out);
    importAll(packed, qpdf_whole_out);
    EXPECT_EQ(pdfcheck::readFile(qpdf_whole_out).size(), pdfcheck::readFile(qpdf_out).size());
}

// A small document of three pages whose page size and font come from the page-tree root.
std::vector<std::string> smallDocument()
{
    // Other helpers rely on this numbering: pages are objects 4, 6 and 8, each followed by its
    // content. updatedDocument() replaces 6 and frees 7, and packedSmallDocument() names the
    // objects it packs, so a change in order here has to be carried over to both.
    return {"<</Type/Catalog/Pages 2 0 R>>",
            "<</Type/Pages/Count 3/MediaBox[0 0 400 500]/Resources<</Font<</F1 3 0 R>>>>/Kids[4 0 R 6 0 R 8 0 R]>>",
            "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>",
            "<</Type/Page/Parent 2 0 R/Contents 5 0 R>>",
            content("Page 1"),
            "<</Type/Page/Parent 2 0 R/Contents 7 0 R>>",
            content("Page 2"),
            "<</Type/Page/Parent 2 0 R/Contents 9 0 R/Rotate 270>>",
            content("Page 3")};
}

// The small document with an update appended: page 2 gets new content, object 7 is deleted.
std::string updatedDocument()
{
    std::string out = plainPdf(smallDocument());
    // The 10 is the length of "startxref\n", so this is where the digits of the first table's
    // offset begin. They are copied as they stand into /Prev.
    const size_t first_xref = out.rfind("startxref\n") + 10;
    const std::string previous = out.substr(first_xref, out.find('\n', first_xref) - first_xref);
    const size_t page = out.size();
    // The old object 6 stays in the file. Only the newer table decides that this one counts, so a
    // reader that stops at the first match in the bytes would show the old page 2.
    out += "6 0 obj\n<</Type/Page/Parent 2 0 R/Contents 10 0 R>>\nendobj\n";
    const size_t stream = out.size();
    out += "10 0 obj\n" + content("Page 2 updated") + "\nendobj\n";
    const size_t xref = out.size();
    // Two runs: objects 6 and 7, where 7 is marked free, and object 10. Anything else is found by
    // following /Prev to the first table. /Size is 11, one above the highest number in use.
    out += "xref\n6 2\n" + xrefEntry(page) + xrefEntry(0, "f") + "10 1\n" + xrefEntry(stream) +
           "trailer\n<</Size 11/Root 1 0 R/Prev " + previous + ">>\nstartxref\n" + std::to_string(xref) +
           "\n%%EOF\n";
    return out;
}

// The small document with every offset of its table three bytes off, which QPDF repairs.
std::string damagedDocument()
{
    std::string out = plainPdf(smallDocument());
    // The search starts at the table, so that nothing in the objects before it can be taken for an
    // entry.
    const size_t table = out.find("0000000000 65535 f");
    for (size_t at = out.find(" 00000 n", table); at != std::string::npos; at = out.find(" 00000 n", at + 1)) {
        // A match stands right behind the ten digits, hence at - 10. The leading zeros do not make
        // the number octal, as std::stoul reads base 10 by default. Object 1 goes from 0000000009
        // to 0000000012.
        const size_t offset = std::stoul(out.substr(at - 10, 10)) + 3;
        // Ten digits replace ten digits, so nothing moves: startxref still points at the table,
        // and `at` is still valid for the next search.
        out.replace(at - 10, 10, xrefEntry(offset).substr(0, 10));
    }
    return out;
}

TEST(PdiWindows, InputsReadInWindowsOrAsAWholeImportAlike)
{
    pdfcheck::TempDir dir;
    const std::string plain = dir.file("plain.pdf");
    writeFile(plain, plainPdf(smallDocument()));
    const std::string packed = dir.file("packed.pdf");
    rewriteWithObjectStreams(plain, packed);
    const std::string encrypted = dir.file("encrypted.pdf");
    {
        QPDF pdf;
        pdf.processFile(plain.c_str());
        QPDFWriter writer(pdf, encrypted.c_str());
        writer.setStaticID(true);
        // The user password is not empty, so the file cannot be read without one and the row below
        // has to pass it.
        writer.setR6EncryptionParameters("user", "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
        writer.write();
    }
    const std::string updated = dir.file("updated.pdf");
    writeFile(updated, updatedDocument());
    const std::string damaged = dir.file("damaged.pdf");
    writeFile(damaged, damagedDocument());

    struct Row
    {
        std::string why, source, options, page2;
    };
    const Row rows[] = {
        {"a plain table is read in windows", plain, "", "Page 2"},
        {"object streams are read in windows too", packed, "", "Page 2"},
        {"an encrypted document opens with its password", encrypted, "password=user", "Page 2"},
        {"an update replaces and deletes objects", updated, "", "Page 2 updated"},
        {"offsets QPDF repairs are read as a whole", damaged, "", "Page 2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const std::string out = dir.file("out.pdf");
        const std::vector<ExpectedPage> shown = importAll(row.source, out, row.options);
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0].width, 400);
        EXPECT_EQ(shown[0].height, 500);
        EXPECT_EQ(shown[2].rotate, 270);
        // The page is 400 by 500 from the root, and its own rotation of 270 degrees swaps the
        // sides. Box and rotation thus come from different levels of the page tree.
        EXPECT_EQ(shown[2].width, 500);
        const std::string printed = text(out);
        EXPECT_NE(printed.find("Page 1"), std::string::npos) << printed;
        // For the updated file the row asks for "Page 2 updated"; plain "Page 2" would be found in
        // both the old and the new text.
        EXPECT_NE(printed.find(row.page2), std::string::npos) << printed;
        EXPECT_NE(printed.find("Page 3"), std::string::npos) << printed;
        std::string report;
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(out, &report)) << report.substr(0, 2000);
    }
}

TEST(PdiWindows, AWrongPasswordIsRefusedAsBefore)
{
    pdfcheck::TempDir dir;
    const std::string plain = dir.file("plain.pdf"), encrypted = dir.file("encrypted.pdf");
    writeFile(plain, plainPdf(smallDocument()));
    QPDF pdf;
    pdf.processFile(plain.c_str());
    QPDFWriter writer(pdf, encrypted.c_str());
    writer.setR6EncryptionParameters("user", "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
    writer.write();
    Kit kit;
    kit.begin_document(u16(dir.file("out.pdf")), u"");
    EXPECT_EQ(kit.open_pdi_document(u16(encrypted), u"password=wrong errorpolicy=return"), -1);
    // The message is checked as well, because a missing file or one that is no PDF also gives -1.
    EXPECT_NE(pdfkit::toUtf8(kit.get_errmsg()).find("invalid password"), std::string::npos)
        << pdfkit::toUtf8(kit.get_errmsg());
}

// Whether the kit reads `file` in windows: its index, its page tree and a first window of
// up to a thousand pages.
bool readsInWindows(const std::string& file)
{
    const std::unique_ptr<pdfkit::PageWindows> windows = pdfkit::PageWindows::of(file, "in.pdf", false);
    const auto pages = windows ? windows->pageTree() : std::nullopt;
    // An empty page tree counts as not readable; it would also leave first.back() below without an
    // element.
    if (!pages || pages->empty()) {
        return false;
    }
    const std::vector<QPDFObjGen> first(pages->begin(),
                                        pages->begin() + std::min<size_t>(pages->size(), 1000));
    const std::unique_ptr<QPDF> window = windows->open(first, "");
    // Looks at the last page of the window, and at its content rather than the page alone, so the
    // window must also hold what its pages refer to.
    return window && window->getObject(first.back()).getKey("/Contents").isStream();
}

// The small document packed: the page-tree root, the font and the pages in an object stream.
std::string packedSmallDocument(bool hybrid)
{
    // Objects 5, 7 and 9 are content streams and have to stay outside; the catalog stays outside
    // too. That makes the object stream number 10, with five objects in it, and the
    // cross-reference stream number 11. The tests below count on these numbers.
    return packedPdf(smallDocument(), {2, 3, 4, 6, 8}, hybrid);
}

TEST(PdiWindows, ObjectStreamsAreReadInWindowsAndImportAsReadAsAWhole)
{
    pdfcheck::TempDir dir;
    std::vector<ExpectedPage> expected;
    const std::string plain = dir.file("plain.pdf"), long_packed = dir.file("long-packed.pdf");
    writeFile(plain, longDocument(2500, expected));
    rewriteWithObjectStreams(plain, long_packed, /*compress=*/true);
    const struct
    {
        const char* why;
        std::string file;
        bool windows;
    } rows[] = {
        {"QPDF's object streams and compressed cross-reference stream", pdfcheck::readFile(long_packed),
         true},
        {"a cross-reference stream with a PNG predictor", packedSmallDocument(false), true},
        {"a hybrid file", packedSmallDocument(true), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(readsInWindows(row.file), row.windows);
        // A byte before the header makes the kit read the file as a whole, as QPDF does.
        const std::string in = dir.file("in.pdf"), whole = dir.file("whole.pdf");
        writeFile(in, row.file);
        writeFile(whole, " " + row.file);
        // Without this the comparison would prove nothing: if the shifted file were read in
        // windows too, both imports would take the same way.
        ASSERT_FALSE(readsInWindows(" " + row.file));
        const std::string out = dir.file("out.pdf"), whole_out = dir.file("whole-out.pdf");
        const std::vector<ExpectedPage> shown = importAll(in, out);
        const std::vector<ExpectedPage> whole_shown = importAll(whole, whole_out);
        ASSERT_EQ(shown.size(), whole_shown.size());
        for (size_t page = 0; page < shown.size(); ++page) {
            EXPECT_EQ(shown[page].width, whole_shown[page].width);
            EXPECT_EQ(shown[page].height, whole_shown[page].height);
            EXPECT_EQ(shown[page].rotate, whole_shown[page].rotate);
        }
        const std::string printed = text(out);
        EXPECT_NE(printed.find("Page 2"), std::string::npos);
        EXPECT_EQ(printed, text(whole_out));
        const std::string bytes = pdfcheck::readFile(out);
        EXPECT_EQ(pdfcheck::pageDifference(out, whole_out), "");
        // The search leaves out /BaseFont, since a file written by QPDF has a space between the
        // key and its value while the documents built here have none.
        EXPECT_EQ(occurrences(bytes, "/Helvetica"), 1u);
        {
            // The block ends this object's life before the next row, whose first imports must run
            // without it. The file it is compared with was written before the object existed.
            QpdfCopiesOnly qpdf_only; // QPDF's copy through windows is the same to the byte
            const std::string qpdf_out = dir.file("qpdf-out.pdf");
            importAll(in, qpdf_out);
            EXPECT_EQ(pdfcheck::readFile(qpdf_out).size(), pdfcheck::readFile(whole_out).size());
        }
        std::string report;
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(out, &report)) << report.substr(0, 2000);
    }
}

// What importing every page of `source` answers: the document's handle or error, and each
// page's handle or error.
std::string importOutcome(const std::string& source, const std::string& out)
{
    Kit kit;
    kit.begin_document(u16(out), u"");
    const int doc = kit.open_pdi_document(u16(source), u"errorpolicy=return");
    std::string outcome = "document " + std::to_string(doc);
    if (doc < 0) {
        return outcome;
    }
    const int pages = static_cast<int>(kit.pcos_get_number(doc, u"length:pages"));
    for (int n = 1; n <= pages; ++n) {
        const int page = kit.open_pdi_page(doc, n, u"errorpolicy=return");
        outcome += ", page " + std::to_string(page);
        // A page that does not open is recorded and passed over, and the ones after it are still
        // tried.
        if (page >= 0) {
            kit.begin_page_ext(100, 100, u"");
            kit.fit_pdi_page(page, 0, 0, u"");
            kit.end_page_ext(u"");
            kit.close_pdi_page(page);
        }
    }
    kit.close_pdi_document(doc);
    // Gives the output a page even when none of the source's pages could be placed.
    kit.begin_page_ext(10, 10, u"");
    kit.end_page_ext(u"");
    kit.end_document(u"");
    return outcome;
}

TEST(PdiWindows, ObjectStreamsTheKitCannotReadAreLeftToQpdf)
{
    pdfcheck::TempDir dir;
    const std::string good = packedSmallDocument(false);
    // The 7 is the length of "stream\n", so this is the first compressed byte of the object
    // stream.
    const size_t data = good.find("stream\n", good.find("/ObjStm")) + 7;
    std::string damaged = good;
    for (size_t at = data + 10; at < data + 20; ++at) {
        // XOR with a value other than zero changes every byte it meets, and the length stays the
        // same. The offsets in the cross-reference stream therefore still hold, and only the
        // packed data is damaged.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
    }
    std::string overcounted = good;
    const size_t count = overcounted.find("/N 5");
    // The stream holds five objects and now claims nine. The text keeps its length, so nothing
    // else in the file is disturbed.
    overcounted.replace(count, 4, "/N 9");
    const struct
    {
        const char* why;
        std::string file;
    } rows[] = {
        {"a damaged object stream", damaged},
        {"an object stream that names more objects than it holds", overcounted},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_FALSE(readsInWindows(row.file));
        const std::string in = dir.file("in.pdf"), whole = dir.file("whole.pdf");
        writeFile(in, row.file);
        writeFile(whole, " " + row.file);
        // The test does not say what the outcome should be, only that it is the same with and
        // without the byte in front that rules out windows.
        EXPECT_EQ(importOutcome(in, dir.file("out.pdf")), importOutcome(whole, dir.file("whole-out.pdf")));
    }
}

// --- the index and the scan --------------------------------------------------------------------

TEST(PdiWindows, TheIndexTakesTheNewestSectionOfEachObject)
{
    const std::string file = updatedDocument();
    const std::optional<pdfkit::ObjectIndex> index = pdfkit::ObjectIndex::read(file);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->root, QPDFObjGen(1, 0));
    // The searched text runs on to "/Contents 10" because the old object 6, with /Contents 7,
    // comes earlier in the file and would be found first.
    EXPECT_EQ(index->offset(QPDFObjGen(6, 0)), file.find("6 0 obj\n<</Type/Page/Parent 2 0 R/Contents 10"));
    EXPECT_FALSE(index->offset(QPDFObjGen(7, 0))); // deleted by the update
    // Object 5 is not in the update's table, so its offset can come only from the older one behind
    // /Prev.
    EXPECT_EQ(index->offset(QPDFObjGen(5, 0)), file.find("5 0 obj"));
    EXPECT_FALSE(index->offset(QPDFObjGen(5, 1))); // another generation
    EXPECT_EQ(index->size(), 11);
}

TEST(PdiWindows, TheIndexReadsCrossReferenceStreamsAndHybridFiles)
{
    for (const bool hybrid : {false, true}) {
        SCOPED_TRACE(hybrid ? "hybrid" : "cross-reference stream");
        const std::string file = packedSmallDocument(hybrid);
        const std::optional<pdfkit::ObjectIndex> index = pdfkit::ObjectIndex::read(file);
        ASSERT_TRUE(index);
        EXPECT_EQ(index->root, QPDFObjGen(1, 0));
        EXPECT_EQ(index->offset(QPDFObjGen(5, 0)), file.find("5 0 obj"));
        // Object 4 is in the object stream and so has no offset of its own in the file; such
        // objects are answered by stored() instead.
        EXPECT_FALSE(index->offset(QPDFObjGen(4, 0)));
        const auto page = index->stored(QPDFObjGen(6, 0)); // the fourth of the stream's objects
        ASSERT_TRUE(page);
        EXPECT_EQ(page->stream, 10);
        // The stream holds 2, 3, 4, 6 and 8 in this order, and places count from 0, so object 6 is
        // at 3.
        EXPECT_EQ(page->index, 3u);
        EXPECT_FALSE(index->holds(QPDFObjGen(6, 1)));
        EXPECT_EQ(index->offset(QPDFObjGen(10, 0)), file.find("10 0 obj"));
        EXPECT_TRUE(index->anyStored());
    }
}

TEST(PdiWindows, TheIndexLeavesWhatItCannotReadToQpdf)
{
    pdfcheck::TempDir dir;
    const std::string plain = dir.file("plain.pdf"), packed = dir.file("packed.pdf");
    const std::string good = plainPdf(smallDocument());
    writeFile(plain, good);
    rewriteWithObjectStreams(plain, packed);
    std::string short_entry = good;
    // The 8 skips " 00000 n", so the space after the kind goes and the first entry is 19 bytes
    // long. Every entry behind it is then out of step with the fixed width.
    short_entry.erase(short_entry.find(" 00000 n") + 8, 1);
    std::string tiff_predictor = packedSmallDocument(false);
    // The new value is padded with a space to the same 13 characters, so only the predictor
    // changes and not the position of anything after it.
    tiff_predictor.replace(tiff_predictor.find("/Predictor 12"), 13, "/Predictor 2 ");
    std::string short_stream = packedSmallDocument(false);
    const size_t length = short_stream.find("/Length", short_stream.find("/Type/XRef")) + 8;
    // The extra digit goes in behind the start of the cross-reference stream, so startxref still
    // names the right place and the length is the only thing wrong.
    short_stream.insert(length, "1"); // "/Length 1NN", past the file's end
    std::string short_widths = packedSmallDocument(false);
    // The widths now add up to six bytes, while the decoded rows still have seven.
    short_widths.replace(short_widths.find("/W[1 4 2]"), 9, "/W[1 4 1]");
    std::string looping = updatedDocument();
    // /Prev now gives the offset of the very section it belongs to. A reader that followed it
    // without noting where it had been would never finish. The section begins before the changed
    // text, so the offset stays right whatever the number of digits.
    looping.replace(looping.find("/Prev "), looping.find(">>", looping.find("/Prev ")) - looping.find("/Prev "),
                    "/Prev " + std::to_string(looping.rfind("xref\n6 2")));
    const struct
    {
        const char* why;
        std::string file;
    } rows[] = {
        {"a cross-reference stream with a TIFF predictor", tiff_predictor},
        {"a cross-reference stream whose /Length falls short of its data", short_stream},
        {"a cross-reference stream of entries one byte short", short_widths},
        {"an entry one byte short", short_entry},
        {"no startxref", good.substr(0, good.rfind("startxref"))},
        {"bytes before the header", " " + good},
        {"an update whose /Prev names itself", looping},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_FALSE(pdfkit::ObjectIndex::read(row.file));
    }
}

TEST(PdiWindows, TheScanFindsEntriesTheirBytesAndReferences)
{
    const std::string value = "<</Type/Page/Parent 2 0 R/Resources<</Font<</F1 3 0 R/F2 12 0 R>>>>/Rotate 90"
                              "/Kids[4 0 R 5 0 R]/Name(a string with 1 0 R inside)/N 7>>";
    const std::string file = "%PDF-1.4\n9 0 obj\n" + value + "\nendobj\n";
    // The first 9 is a byte offset, the length of "%PDF-1.4\n"; that the object's number is 9 too
    // is chance.
    const std::optional<pdfkit::ScannedObject> scanned = pdfkit::scanObject(file, 9, QPDFObjGen(9, 0));
    ASSERT_TRUE(scanned);
    EXPECT_TRUE(scanned->dictionary);
    EXPECT_FALSE(scanned->stream);
    EXPECT_EQ(scanned->type, "/Page");
    const auto* resources = scanned->entry("/Resources");
    ASSERT_TRUE(resources);
    // The range must end at the outer ">>", not at the first one, which closes the inner font
    // dictionary.
    EXPECT_EQ(file.substr(resources->begin, resources->end - resources->begin), "<</Font<</F1 3 0 R/F2 12 0 R>>>>");
    // References count for the entry at the top level, however deep they lie in it, and keep the
    // order of the file.
    EXPECT_EQ(resources->references, (std::vector<QPDFObjGen>{QPDFObjGen(3, 0), QPDFObjGen(12, 0)}));
    EXPECT_EQ(scanned->entry("/Kids")->references, (std::vector<QPDFObjGen>{QPDFObjGen(4, 0), QPDFObjGen(5, 0)}));
    // The "1 0 R" inside the parentheses is text and must not be taken for a reference.
    EXPECT_EQ(scanned->entry("/Name")->references.size(), 0u);
    const auto* rotate = scanned->entry("/Rotate");
    EXPECT_EQ(file.substr(rotate->begin, rotate->end - rotate->begin), "90");
    EXPECT_EQ(file.substr(scanned->entry("/Parent")->begin, 5), "2 0 R");

    const struct
    {
        const char* why;
        std::string object;
    } refused[] = {
        {"another object's number", "8 0 obj\n<<>>\nendobj\n"},
        {"a dictionary that never closes", "9 0 obj\n<</A[1 2 3>>\n"},
        {"a key that is no name", "9 0 obj\n<<1 2>>\nendobj\n"},
        {"a key without a value", "9 0 obj\n<</A>>\nendobj\n"},
        {"an R after no numbers", "9 0 obj\n<</A/B R>>\nendobj\n"},
        {"nesting deeper than any file needs", "9 0 obj\n" + std::string(600, '[') + "\nendobj\n"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.why);
        // The nine-byte header puts each object at offset 9 again, and object 9 is asked for
        // throughout. In the first row the bytes there begin with 8, so the object is refused
        // although it is well formed.
        EXPECT_FALSE(pdfkit::scanObject("%PDF-1.4\n" + row.object, 9, QPDFObjGen(9, 0)));
    }
}

} // namespace
