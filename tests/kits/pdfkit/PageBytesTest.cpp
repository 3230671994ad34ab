// Pages of a document read in windows are copied from the file's own bytes: the output holds
// the same objects with the same values as QPDF's copy of the same pages (boxes, rotation,
// inheritance, content, resources, annotations and what they reach), objects met again or by
// both ways are written once, and whatever the bytes hold that is not plain goes through QPDF.
#include "PdfCheck.h"
#include "PdfEquivalence.h"
#include "QpdfCopiesOnly.h"

#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitError.h"
#include "kits/pdfkit/KitText.h"
#include "kits/pdfkit/ObjectScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using pdfkit::Kit;

// One row of a plain cross-reference table. A row must be exactly 20 bytes, since readers find the
// row of an object by multiplying: ten digits, a blank, five digits, a blank, n, a blank and the
// newline. Offset 9 gives 0000000009 00000 n.
std::string entry(size_t offset)
{
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    return line;
}

// A PDF whose objects[i] is object i+1. Those numbered in `stored` lie in an uncompressed object
// stream, listed by an uncompressed cross-reference stream; without any, a plain table.
std::string pdfOf(const std::vector<std::string>& objects, const std::set<int>& stored = {})
{
    // Offsets are taken from the length of this string just before an object is appended, so
    // nothing may be put in front of it later. The header has 9 bytes, which is the offset of the
    // first object written outside the object stream.
    std::string out = "%PDF-1.5\n";
    std::vector<std::pair<int, size_t>> where; // (type, offset or place)
    std::string head, body;
    size_t places = 0;
    // The object stream takes the number after the last object, and the cross-reference stream the
    // one after that. Eight objects give 9 and 10.
    const int stream_number = static_cast<int>(objects.size()) + 1;
    for (size_t i = 0; i < objects.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (stored.count(number)) {
            where.emplace_back(2, places++);
            // The offset counts from the start of the body, so it must be taken before the
            // object's text is appended. The first stored object gets 0.
            head += std::to_string(number) + " " + std::to_string(body.size()) + " ";
            body += objects[i] + "\n";
            // A stored object has no obj and endobj lines around it and no offset in the file, so
            // the plain way below is skipped.
            continue;
        }
        where.emplace_back(1, out.size());
        // The offset was noted just before this append and so points at the object's number, where
        // a reader expects it.
        out += std::to_string(number) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // Without stored objects a plain table is enough; it has no means to say that an object lies
    // inside a stream, hence the second form below.
    if (stored.empty()) {
        const size_t xref = out.size();
        // The table starts with the free entry of object 0, so it has one row more than there are
        // objects. /Size counts that row as well.
        out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
        for (const auto& [type, offset] : where) {
            out += entry(offset);
        }
        return out + "trailer\n<</Size " + std::to_string(objects.size() + 1) + "/Root 1 0 R>>\nstartxref\n" +
               std::to_string(xref) + "\n%%EOF\n";
    }
    where.emplace_back(1, out.size());
    // /First is the length of the number and offset pairs, which is where the body begins. /Length
    // covers pairs and body but not the newline before endstream.
    out += std::to_string(stream_number) + " 0 obj\n<</Type/ObjStm/N " + std::to_string(stored.size()) +
           "/First " + std::to_string(head.size()) + "/Length " + std::to_string(head.size() + body.size()) +
           ">>stream\n" + head + body + "\nendstream\nendobj\n";
    const size_t xref = out.size();
    std::string rows;
    // Appends a value as that many bytes, highest byte first, as cross-reference streams want it:
    // 300 in four bytes becomes 00 00 01 2C. A value too large for its field would lose its upper
    // bytes.
    const auto put = [&](uint64_t value, int bytes) {
        for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
            rows += static_cast<char>((value >> shift) & 0xFF);
        }
    };
    // The row of object 0: free, next free object 0, generation 65535. Rows are 1 + 4 + 2 = 7
    // bytes wide and must agree with the /W array written below.
    put(0, 1), put(0, 4), put(0xFFFF, 2);
    for (size_t i = 0; i < where.size(); ++i) {
        const bool in_stream = where[i].first == 2;
        put(static_cast<uint64_t>(where[i].first), 1);
        // The meaning of the fields depends on the type. Type 2 gives the number of the object
        // stream and the place in it; type 1 gives the file offset and generation 0.
        put(in_stream ? static_cast<uint64_t>(stream_number) : where[i].second, 4);
        put(in_stream ? where[i].second : 0, 2);
    }
    // The cross-reference stream lists itself last. Its offset is known already, because it is
    // appended right where the string ended when xref was taken.
    put(1, 1), put(xref, 4), put(0, 2);
    // One more than the highest object number, which belongs to the cross-reference stream. With
    // eight objects that number is 10 and the size 11.
    const std::string size = std::to_string(stream_number + 2);
    return out + std::to_string(stream_number + 1) + " 0 obj\n<</Type/XRef/Size " + size +
           "/W[1 4 2]/Root 1 0 R/Length " + std::to_string(rows.size()) + ">>stream\n" + rows +
           "\nendstream\nendobj\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

// Builds a stream object whose /Length is right by construction. Tests that need a wrong or an
// indirect length write the object out by hand.
std::string stream(const std::string& dict, const std::string& data)
{
    return "<<" + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Page content that shows the words with the font named /F1, which the page's resources must
// therefore define. The words go into a PDF string as they are, so a parenthesis in them would
// have to be balanced or escaped.
std::string text(const std::string& words)
{
    return stream("", "BT /F1 12 Tf 20 20 Td (" + words + ") Tj ET");
}

// The font as the sources write it: QPDF's copy writes it without the spaces.
const std::string kFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
// Tells the two ways apart: the bytes keep the blank between key and name, while QPDF's copy drops
// it. Changing the spacing in the font above would break the tests that count this text.
const std::string kCopiedAsWritten = "/BaseFont /Helvetica";

// Imports every page of `source` onto a page of its own, placed with `fit`; false on an error.
bool importAll(const std::string& source, const std::string& out, const std::string& fit = "",
               const std::string& document_options = "")
{
    // The calls nest: the output document is opened first, then the source, then a source page
    // around one output page. The source is closed before the output is ended.
    Kit kit;
    kit.begin_document(pdfkit::fromUtf8(out), pdfkit::fromUtf8(document_options));
    const int doc = kit.open_pdi_document(pdfkit::fromUtf8(source), u"");
    // A negative handle means the source could not be opened. The kit's message is recorded and
    // false returned, so the ASSERT in the caller stops before a file that was not finished is
    // compared.
    if (doc < 0) {
        ADD_FAILURE() << pdfkit::toUtf8(kit.get_errmsg());
        return false;
    }
    // Pages are counted from 1 in the calls below, so the loop runs up to and including this
    // number.
    const int pages = static_cast<int>(kit.pcos_get_number(doc, u"length:pages"));
    for (int n = 1; n <= pages; ++n) {
        const int page = kit.open_pdi_page(doc, n, u"");
        // The new page takes the size of the source page whatever the fit options say, so a page
        // placed with scale 0.5 sits on a sheet of full size.
        kit.begin_page_ext(kit.pdi_page_info(page, u"width"), kit.pdi_page_info(page, u"height"), u"");
        kit.fit_pdi_page(page, 0, 0, pdfkit::fromUtf8(fit));
        kit.end_page_ext(u"");
        kit.close_pdi_page(page);
    }
    kit.close_pdi_document(doc);
    kit.end_document(u"");
    return true;
}

// Counts matches that overlap too, since the search goes on one character after the last match: aa
// is found twice in aaa. Applied to a PDF it sees the raw bytes, so text inside a compressed
// stream does not count.
size_t occurrences(const std::string& haystack, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

// Each source is imported twice, once freely and once with QPDF's copies forced, and the two
// outputs must agree. A count of spellings in the first output then proves which way its pages
// really went, as equal results alone would not show it.
TEST(PageBytes, CopiesTheSameObjectsAsQpdf)
{
    const std::string catalog = "<</Type/Catalog/Pages 2 0 R>>";
    const std::string resources = "/Resources << /Font << /F1 3 0 R >> >>";
    // In the row with the wrong length, 12 covers BT /F1 12 Tf and is followed by more content
    // instead of endstream. The indirect length in the image row is right: object 8 holds 50, the
    // exact size of that content, and object 7 is a mere null that keeps the numbering.
    const struct
    {
        const char* what;
        std::vector<std::string> objects; // 1 catalog, 2 page-tree root, 3 font
        // Numbers of the objects to put into an object stream. Streams may not lie in one, so the
        // row that uses this leaves out the contents, 5 and 7.
        std::set<int> stored;
        // Options for placing the page, handed to both imports alike.
        std::string fit;
        bool from_bytes; // whether the font shows the page went the byte way
    } rows[] = {
        {"a font shared by two pages",
         {catalog, "<</Type/Pages/Count 2/Kids[4 0 R 6 0 R]>>", kFont,
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] " + resources + " /Contents 5 0 R >>",
          text("One"),
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] " + resources + " /Contents 7 0 R >>",
          text("Two")},
         {},
         "",
         true},
        {"boxes, rotation and resources inherited through two nodes",
         {catalog, "<</Type/Pages/Count 1/Kids[4 0 R]/MediaBox[0 0 612 792]/Rotate 90" + resources + ">>",
          kFont, "<</Type/Pages/Parent 2 0 R/Count 1/Kids[5 0 R]/CropBox[10 20 602 780]>>",
          "<</Type/Page/Parent 4 0 R/Contents 6 0 R>>", text("Inherited")},
         {},
         "",
         true},
        {"a crop box inside the media box, turned 270 degrees on the page",
         {catalog, "<</Type/Pages/Count 1/Kids[4 0 R]>>", kFont,
          "<</Type/Page/Parent 2 0 R/MediaBox[0 0 600 800]/CropBox[50.5 60 550 750.25]/Rotate -90" +
              resources + "/Contents 5 0 R>>",
          text("Cropped")},
         {},
         "",
         true},
        {"a content array of one stream with an indirect /Length, and an image",
         {catalog, "<</Type/Pages/Count 1/Kids[4 0 R]>>", kFont,
          "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Resources<</Font<</F1 3 0 R>>/XObject<</Im1 6 0 "
          "R>>>>"
          "/Contents[5 0 R]/Group<</S/Transparency/CS/DeviceRGB>>>>",
          "<</Length 8 0 R>>\nstream\nq 10 0 0 10 0 0 cm /Im1 Do Q BT /F1 9 Tf (x) Tj ET\nendstream",
          stream(
              "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
              std::string("\x10\xF0", 2)),
          "null", "50"},
         {},
         "",
         true},
        {"pages, resources and the font in an object stream",
         {catalog, "<</Type/Pages/Count 2/Kids[4 0 R 6 0 R]/MediaBox[0 0 300 300]>>", kFont,
          "<< /Type /Page /Parent 2 0 R " + resources + " /Contents 5 0 R >>", text("Stored one"),
          "<< /Type /Page /Parent 2 0 R /Resources 8 0 R /Contents 7 0 R >>", text("Stored two"),
          "<< /Font << /F1 3 0 R >> /ProcSet [/PDF /Text] >>"},
         {1, 2, 3, 4, 6, 8},
         "",
         true},
        {"annotations: a note and its popup, links, a widget, a highlight, an appearance",
         {catalog, "<</Type/Pages/Count 2/Kids[4 0 R 15 0 R]/MediaBox[0 0 400 400]" + resources + ">>", kFont,
          "<</Type/Page/Parent 2 0 R/Contents 5 0 R/Annots[6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R "
          "<</Subtype/Square/F 4/Rect[5 5 50 50]/C[1 0 0]/Other 15 0 R>> 12 0 R]>>",
          text("Annotated"),
          "<</Type/Annot/Subtype/Text/F 4/Rect[10 10 30 30]/Contents(Note \\(one\\))/Popup 7 0 R/P 4 0 R>>",
          "<</Type/Annot/Subtype/Popup/Rect[40 40 140 90]/Parent 6 0 R>>",
          "<</Type/Annot/Subtype/Link/Rect[100 100 200 120]/Border[0 0 "
          "0]/A<</S/URI/URI(https://example.org/a)>>>>",
          "<</Type/Annot/Subtype/Link/Rect[100 130 200 150]/Dest[4 0 R/Fit]>>",
          "<</Type/Annot/Subtype/Widget/Rect[100 160 200 180]/FT/Tx/T(field)>>",
          "<</Type/Annot/Subtype/Highlight/F 4/Rect[20 200 120 220]/QuadPoints[20 220 120 220 20 200 120 200]"
          "/C[1 1 0]/StructParent 3>>",
          "<</Type/Annot/Subtype/Stamp/F 4/Rect[200 300 260 330]/AP<</N 13 0 R>>/IRT 6 0 R>>",
          stream("/Type /XObject /Subtype /Form /BBox [0 0 60 30] /Resources << /Font << /F1 3 0 R >> >>",
                 "BT /F1 10 Tf 2 10 Td (OK) Tj ET"),
          "<</Type/Annot/Subtype/Link/Rect[1 1 2 2]/A 16 0 R>>", "<</Type/Page/Parent 2 0 R/Contents 5 0 R>>",
          "<</S/GoTo/D[4 0 R/Fit]>>"},
         {},
         "",
         true},
        {"a page placed scaled and turned: its annotations' rectangles follow",
         {catalog, "<</Type/Pages/Count 1/Kids[4 0 R]>>", kFont,
          "<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 200]" + resources + "/Contents 5 0 R/Annots[6 0 R]>>",
          text("Turned"),
          "<</Type/Annot/Subtype/Highlight/F 4/Rect[20 20 120 40]/QuadPoints[20 40 120 40 20 20 120 20]>>"},
         {},
         "scale 0.5 orientate west",
         true},
        {"a content stream whose /Length does not end at endstream: QPDF reads it",
         {catalog, "<</Type/Pages/Count 1/Kids[4 0 R]>>", kFont,
          "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]" + resources + "/Contents 5 0 R>>",
          "<< /Length 12 >>\nstream\nBT /F1 12 Tf 20 20 Td (Long) Tj ET\nendstream"},
         {},
         "",
         false},
        {"two content streams: QPDF joins them",
         {catalog, "<</Type/Pages/Count 1/Kids[4 0 R]>>", kFont,
          "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]" + resources + "/Contents[5 0 R 6 0 R]>>",
          stream("", "BT /F1 12 Tf"), stream("", "20 20 Td (Parts) Tj ET")},
         {},
         "",
         false},
    };
    pdfcheck::TempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The names are the same for each row, so every import overwrites the file of the row
        // before.
        const std::string in = dir.file("in.pdf"), bytes = dir.file("bytes.pdf"), qpdf = dir.file("qpdf.pdf");
        pdfcheck::writeFile(in, pdfOf(row.objects, row.stored));
        ASSERT_TRUE(importAll(in, bytes, row.fit));
        {
            // The guard's life ends with this block. Were it to last longer, it would still be
            // there when the outputs are examined, and the block keeps it clear of the next row's
            // free import.
            QpdfCopiesOnly guard;
            ASSERT_TRUE(importAll(in, qpdf, row.fit));
        }
        // Both outputs must be well formed on their own before their agreement means anything; two
        // files broken alike would compare as equal.
        for (const std::string& out : {bytes, qpdf}) {
            std::string report;
            EXPECT_TRUE(pdfcheck::qpdfCheckClean(out, &report)) << report.substr(0, 2000);
        }
        // The function returns the difference as text and an empty text when there is none, so a
        // failure prints what differs.
        EXPECT_EQ(pdfcheck::pageDifference(bytes, qpdf), "");
        const std::string written = pdfcheck::readFile(bytes);
        // Rows with two pages also expect 1, because both pages share the font and it is to be
        // written once.
        EXPECT_EQ(occurrences(written, kCopiedAsWritten), row.from_bytes ? 1u : 0u);
        // This shorter text matches the name with or without the blank before it, so it counts the
        // font whichever way it was copied.
        EXPECT_EQ(occurrences(written, "/Helvetica"), 1u);
    }
}

// The comparison itself tells pages apart that differ in a value, in what a reference reaches
// or in a stream's data.
TEST(PageBytes, TheComparisonSeesDifferences)
{
    const std::string catalog = "<</Type/Catalog/Pages 2 0 R>>";
    // The three arguments land in three different places: the rectangle in an annotation held
    // directly by the page, the font in an object behind a reference, and the words in the content
    // stream.
    const auto page = [&](const std::string& rect, const std::string& font, const std::string& words) {
        return pdfOf(
            {catalog, "<</Type/Pages/Count 1/Kids[4 0 R]>>", font,
             "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Resources<</Font<</F1 3 0 R>>>>/Contents 5 0 "
             "R/Annots[<</Subtype/Square/F 4/Rect" +
                 rect + ">>]>>",
             text(words)});
    };
    const std::string base = page("[1 1 9 9]", kFont, "Same");
    pdfcheck::TempDir dir;
    pdfcheck::writeFile(dir.file("a.pdf"), base);
    // The same values spelled otherwise, 1.0 for 1, 9.00 for 9 and a font without blanks, must not
    // count as a difference, because the two ways of copying differ in just such spellings.
    pdfcheck::writeFile(dir.file("same.pdf"),
                        page("[1.0 1 9 9.00]", "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>", "Same"));
    EXPECT_EQ(pdfcheck::pageDifference(dir.file("a.pdf"), dir.file("same.pdf")), "");
    // Each file departs from the base in one point: a number in the annotation, the font behind
    // the reference, or the content. Same and Sane are equally long, so /Length agrees and the
    // data alone gives the third one away.
    const std::string others[] = {page("[1 1 9 8]", kFont, "Same"),
                                  page("[1 1 9 9]", "<</Type/Font/Subtype/Type1/BaseFont/Courier>>", "Same"),
                                  page("[1 1 9 9]", kFont, "Sane")};
    for (const std::string& other : others) {
        pdfcheck::writeFile(dir.file("b.pdf"), other);
        EXPECT_NE(pdfcheck::pageDifference(dir.file("a.pdf"), dir.file("b.pdf")), "");
    }
}

// A page placed twice, and a font that one page reaches through QPDF's copy and another through
// the byte copy, are written once each.
TEST(PageBytes, ObjectsMetTwiceAreWrittenOnce)
{
    // The /Name entry is a marker that occurs nowhere else in the source, so copies of the image
    // can be counted in the output.
    const std::string image =
        stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
               "/BitsPerComponent 8 /Name /Unique",
               "\x80");
    // Both pages inherit font and image from the page tree, so both ways of copying reach objects
    // 3 and 8. The first content claims 3 bytes, which ends after BT and its blank, far from
    // endstream.
    const std::vector<std::string> objects = {
        "<</Type/Catalog/Pages 2 0 R>>",
        "<</Type/Pages/Count 2/Kids[4 0 R 6 0 R]/MediaBox[0 0 200 200]"
        "/Resources<</Font<</F1 3 0 R>>/XObject<</Im1 8 0 R>>>>>>",
        kFont,
        // The first page's content has a wrong /Length: QPDF copies that page.
        "<</Type/Page/Parent 2 0 R/Contents 5 0 R>>",
        "<< /Length 3 >>\nstream\nBT /F1 12 Tf 20 20 Td (First) Tj ET /Im1 Do\nendstream",
        "<</Type/Page/Parent 2 0 R/Contents 7 0 R>>",
        text("Second"),
        image,
    };
    pdfcheck::TempDir dir;
    const std::string in = dir.file("in.pdf"), out = dir.file("out.pdf");
    pdfcheck::writeFile(in, pdfOf(objects));
    Kit kit;
    kit.begin_document(pdfkit::fromUtf8(out), u"");
    const int doc = kit.open_pdi_document(pdfkit::fromUtf8(in), u"");
    ASSERT_GE(doc, 0);
    // The order mixes the ways: page 1 goes through QPDF and meets the font first, page 2 then
    // reaches it from the bytes, and both come again later.
    for (const int number : {1, 2, 2, 1, 2}) {
        const int page = kit.open_pdi_page(doc, number, u"");
        kit.begin_page_ext(200, 200, u"");
        kit.fit_pdi_page(page, 0, 0, u"");
        kit.end_page_ext(u"");
        kit.close_pdi_page(page);
    }
    kit.close_pdi_document(doc);
    kit.end_document(u"");
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(out, &report)) << report.substr(0, 2000);
    const std::string written = pdfcheck::readFile(out);
    // A second copy would appear here if the two ways did not share what they know about objects
    // already written.
    EXPECT_EQ(occurrences(written, "/Helvetica"), 1u);
    EXPECT_EQ(occurrences(written, "/Unique"), 1u);
    // Page 2 is placed three times but its text is stored twice, as the third placement uses the
    // form again.
    EXPECT_EQ(occurrences(written, "(Second)"), 2u); // the page's own content, then its form
    // The extracted text follows what the pages show, not what the file stores, so here all three
    // placements count.
    const std::string shown = pdfcheck::run({"pdftotext", out, "-"}).output;
    EXPECT_EQ(occurrences(shown, "Second"), 3u);
}

} // namespace

namespace {

// An encrypted output encrypts the strings it writes itself: its pages are QPDF's copies.
TEST(PageBytes, AnEncryptedOutputGetsQpdfsCopy)
{
    pdfcheck::TempDir dir;
    const std::string in = dir.file("in.pdf"), out = dir.file("out.pdf");
    // The annotation carries a string of its own outside the content stream, so the test covers a
    // string in a dictionary as well as stream data.
    pdfcheck::writeFile(
        in, pdfOf({"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Count 1/Kids[4 0 R]>>", kFont,
                   "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Resources<</Font<</F1 3 0 R>>>>"
                   "/Contents 5 0 R/Annots[<</Subtype/Text/F 4/Rect[1 1 9 9]/Contents(Secret)>>]>>",
                   text("Hidden")}));
    ASSERT_TRUE(importAll(in, out, "", "userpassword=user"));
    const std::string written = pdfcheck::readFile(out);
    // No font in the spelling of the source means that the page did not come from the bytes.
    EXPECT_EQ(occurrences(written, kCopiedAsWritten), 0u);
    // Bytes copied as they are would leave this string readable in a file that is meant to be
    // encrypted.
    EXPECT_EQ(occurrences(written, "(Secret)"), 0u);
    // The output opens with the password given to begin_document. The qpdf tool exits with 0 when
    // it has neither errors nor warnings.
    const pdfcheck::RunResult check = pdfcheck::run({"qpdf", "--password=user", "--check", out});
    EXPECT_EQ(check.exit_code, 0) << check.output;
    // Decrypting must also give back the real content, which a check of the structure alone would
    // not show.
    EXPECT_NE(pdfcheck::run({"pdftotext", "-upw", "user", out, "-"}).output.find("Hidden"),
              std::string::npos);
}

} // namespace

namespace {

// A value splits where its references are, and only when it reads the same to any reader:
// what QPDF would repair, or read otherwise than as written, is left to QPDF.
TEST(PageBytes, OnlyPlainValuesSplit)
{
    // The rows that split show where the limits lie. In [1 2 3 0 R 4] the reference takes the two
    // numbers next to R, so 1 and 2 stay plain. What looks like a reference inside a string stays
    // text, and reading stops at the end of the value, before endobj. The last row is well formed
    // but nested 150 deep, and is refused for that.
    const struct
    {
        std::string value;
        bool splits;
        std::string renumbered; // each reference as "#", the rest as written
    } rows[] = {
        {"<</Font<</F1 3 0 R/F2 12 0 R>>/ProcSet[/PDF]>>", true, "<</Font<</F1 #/F2 #>>/ProcSet[/PDF]>>"},
        {"[1 2 3 0 R 4]", true, "[1 2 # 4]"},
        {"<< /S (a \\) 1 0 R) /T <41 42> >>", true, "<< /S (a \\) 1 0 R) /T <41 42> >>"},
        {"[1 0 R]endobj", true, "[#]"},
        {"<</A 1/A 2>>", false, ""},         // QPDF keeps one of the two
        {"<</A<</B 1/B 2>>>>", false, ""},   // nested too
        {"<</A 1/#41 2>>", false, ""},       // the same key spelled otherwise
        {"<</A 1 %note\n/B 2>>", false, ""}, // a comment the copy would have to keep
        {"<</A 1 2>>", false, ""},           // a key that is no name
        {"[1 R]", false, ""},                // an "R" after one number
        {"[0 0 R]", false, ""},              // no object 0
        {"[-1 0 R]", false, ""},
        {"[1 0 R", false, ""},                   // unended
        {"<</A 1e5>>", false, ""},               // a number QPDF reads otherwise
        {"[1234567890123456789012]", false, ""}, // an integer beyond 64 bits
        {std::string(150, '[') + std::string(150, ']'), false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        const std::optional<pdfkit::ValueParts> value = pdfkit::splitValue(row.value, 0);
        // An ASSERT, because the parts are read below and a value that is missing against
        // expectation must not be dereferenced.
        ASSERT_EQ(value.has_value(), row.splits);
        if (!value) {
            continue;
        }
        std::string text;
        // A part is either a reference or a stretch of text. Joined in order they must give the
        // whole value again, so a lost blank or a part out of place shows up as well.
        for (const pdfkit::ValueParts::Part& part : value->parts) {
            text += part.reference.isIndirect() ? std::string("#") : std::string(part.text);
        }
        EXPECT_EQ(text, row.renumbered);
    }
}

} // namespace

namespace {

// An archive's copy from the bytes is the one QPDF makes for it: resource dictionaries gain the
// default colour spaces, annotations that do not print or print nothing are left out, and what
// the bytes cannot do as archives ask (LZW data, an inline image, an annotation that prints with
// an appearance, "/Resources" deeper than an object's own entry) goes to QPDF.
TEST(PageBytes, ArchivesGetTheSameCopyAsQpdfs)
{
    // 1 catalog, 2 page-tree root, 3 embedded font (as written: QPDF's copy drops the spaces),
    // 4 its descriptor, 5 its program, 6 the page, 7 its content; 8 on as each row needs.
    const auto objects = [](const std::string& page_entries, const std::string& content,
                            const std::vector<std::string>& more) {
        // Seven fixed objects come first, so what a row adds is numbered from 8 and its references
        // can be written as plain numbers.
        std::vector<std::string> all = {
            "<</Type/Catalog/Pages 2 0 R>>",
            "<</Type/Pages/Count 1/Kids[6 0 R]/MediaBox[0 0 300 300]>>",
            "<< /Type /Font /Subtype /TrueType /BaseFont /AAAAAA+Kept /FontDescriptor 4 0 R >>",
            "<</Type/FontDescriptor/FontName/AAAAAA+Kept/Flags 32/FontBBox[0 0 500 700]/ItalicAngle 0"
            "/Ascent 700/Descent 0/CapHeight 700/StemV 80/FontFile2 5 0 R>>",
            stream("", "font program"),
            "<</Type/Page/Parent 2 0 R" + page_entries + "/Contents 7 0 R>>",
            content};
        // The order of the additions decides their numbers: the first becomes object 8, the second
        // 9. Inserting one in the middle shifts the references behind it.
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const std::string font = "/Font<</F1 3 0 R>>";
    const std::string words = text("Archived");
    // In an annotation's /F the value 4 is the print flag and 2 the hidden flag; without /F
    // nothing is set and it does not print. The note with /F 4 has no appearance, so it prints
    // nothing and is left out, while the stamp has one and sends its page to QPDF.
    const struct
    {
        const char* what;
        std::vector<std::string> objects;
        bool from_bytes;
    } rows[] = {
        {"resources with a colour space of their own", objects("/Resources<<" + font + "/ColorSpace<</CS0 8 0 R>>>>", words, {"[/ICCBased 9 0 R]", stream("/N 3", "icc")}), true},
        {"a default space of the page's own stays",
         objects("/Resources<<" + font + "/ColorSpace<</DefaultCMYK/DeviceGray>>>>", words, {}), true},
        {"resources and colour spaces stored as objects, a form with resources of each kind",
         objects("/Resources 8 0 R", stream("", "BT /F1 9 Tf (a) Tj ET /Fm1 Do /Fm2 Do"),
                 {"<<" + font + "/ColorSpace 9 0 R/XObject<</Fm1 10 0 R/Fm2 11 0 R>>>>",
                  "<</CS1[/CalRGB<</WhitePoint[0.95 1 1.09]>>]>>",
                  stream("/Type /XObject /Subtype /Form /BBox [0 0 9 9] /Resources << " + font + " >>",
                         "BT /F1 9 Tf (b) Tj ET"),
                  stream("/Type /XObject /Subtype /Form /BBox [0 0 9 9] /Resources 12 0 R", "0 0 1 1 re f"),
                  "<</ProcSet[/PDF]>>"}),
         true},
        {"no resources at all (the group as written shows the way)",
         objects("/Group << /S /Transparency /CS /DeviceRGB >>", stream("", "0 0 9 9 re f"), {}), true},
        {"annotations that do not print, or print nothing, are left out",
         objects("/Resources<<" + font + ">>/Annots[8 0 R 9 0 R <</Subtype/Square/Rect[1 1 5 5]/F 2>>]", words,
                 {"<</Type/Annot/Subtype/Text/F 4/Rect[10 10 30 30]/Contents(Note)>>",
                  "<</Type/Annot/Subtype/Text/Rect[40 40 60 60]/Contents(Never printed)>>"}),
         true},
        {"an annotation that prints with an appearance: QPDF",
         objects("/Resources<<" + font + ">>/Annots[8 0 R]", words,
                 {"<</Type/Annot/Subtype/Stamp/F 4/Rect[200 200 260 230]/AP<</N 9 0 R>>>>",
                  stream("/Type /XObject /Subtype /Form /BBox [0 0 60 30]", "0 0 60 30 re f")}),
         false},
        {"a link: QPDF",
         objects("/Resources<<" + font + ">>/Annots[<</Subtype/Link/F 4/Rect[1 1 9 9]/A<</S/URI/URI(https://example.org)>>>>]", words, {}),
         false},
        {"an image compressed with LZW: QPDF",
         objects("/Resources<<" + font + "/XObject<</Im1 8 0 R>>>>", words,
                 {stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                         "/BitsPerComponent 8 /Filter /LZWDecode",
                         std::string("\x80\x10\x08\x08", 4))}),
         false},
        {"an inline image where default spaces apply: QPDF",
         objects("/Resources<<" + font + ">>",
                 stream("", "BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI BT /F1 9 Tf (c) Tj ET"), {}),
         false},
        {"resources nested deeper than an object's own entry: QPDF",
         objects("/Resources<<" + font + "/Pattern<</P1 8 0 R>>>>", words,
                 {"<</PatternType 1/Inner<</Resources<<>>>>>>"}),
         false},
    };
    pdfcheck::TempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string in = dir.file("in.pdf"), bytes = dir.file("bytes.pdf"), qpdf = dir.file("qpdf.pdf");
        pdfcheck::writeFile(in, pdfOf(row.objects));
        // The document option makes both outputs archives; the same source without it would not be
        // held to these rules.
        ASSERT_TRUE(importAll(in, bytes, "", "pdfa=PDF/A-2b"));
        {
            QpdfCopiesOnly guard;
            ASSERT_TRUE(importAll(in, qpdf, "", "pdfa=PDF/A-2b"));
        }
        for (const std::string& out : {bytes, qpdf}) {
            std::string report;
            EXPECT_TRUE(pdfcheck::qpdfCheckClean(out, &report)) << report.substr(0, 2000);
        }
        // The outputs must also agree in the rows that expect QPDF, where the first import has to
        // give up the bytes without leaving a trace in the result.
        EXPECT_EQ(pdfcheck::pageDifference(bytes, qpdf), "");
        const std::string written = pdfcheck::readFile(bytes);
        // Two markers are added up because the row without resources reaches no font and is
        // recognised by its group instead. Both are spelled with blanks that QPDF's copy drops, so
        // the sum is 1 for the bytes and 0 for QPDF.
        EXPECT_EQ(occurrences(written, "/BaseFont /AAAAAA+Kept") + occurrences(written, "/S /Transparency"),
                  row.from_bytes ? 1u : 0u);
    }
}

// A page placed again in an archive reuses its form; the copy from the bytes then reads only what
// the placement adds, and the file is the one QPDF's copy makes.
TEST(PageBytes, AnArchivePagePlacedAgainIsTheSameAsQpdfs)
{
    // The numbering is not that of the test above: here the page is object 3, its content 4 and
    // the font 5. The annotation has the print flag but no appearance, so an archive leaves it
    // out.
    const std::vector<std::string> objects = {
        "<</Type/Catalog/Pages 2 0 R>>",
        "<</Type/Pages/Count 1/Kids[3 0 R]/MediaBox[0 0 200 200]>>",
        "<</Type/Page/Parent 2 0 R/Resources<</Font<</F1 5 0 R>>>>/Contents 4 0 R"
        "/Annots[<</Subtype/Text/F 4/Rect[1 1 9 9]/Contents(Left out)>>]>>",
        text("Again"),
        "<< /Type /Font /Subtype /TrueType /BaseFont /AAAAAA+Kept /FontDescriptor 6 0 R >>",
        "<</Type/FontDescriptor/FontName/AAAAAA+Kept/Flags 32/FontBBox[0 0 500 700]/ItalicAngle 0"
        "/Ascent 700/Descent 0/CapHeight 700/StemV 80/FontFile2 7 0 R>>",
        stream("", "font program"),
    };
    pdfcheck::TempDir dir;
    const std::string in = dir.file("in.pdf");
    pdfcheck::writeFile(in, pdfOf(objects));
    // The ASSERT inside leaves this function and not the test; the checks further down then run on
    // whatever file is there.
    const auto placeThrice = [&](const std::string& out) {
        Kit kit;
        kit.begin_document(pdfkit::fromUtf8(out), u"pdfa=PDF/A-2b");
        const int doc = kit.open_pdi_document(pdfkit::fromUtf8(in), u"");
        ASSERT_GE(doc, 0);
        // The scaled placement in the middle differs from its neighbours, so a form made for one
        // placement has to serve another with a different size.
        for (const char16_t* fit : {u"", u"scale 0.5", u""}) {
            const int page = kit.open_pdi_page(doc, 1, u"");
            kit.begin_page_ext(200, 200, u"");
            kit.fit_pdi_page(page, 0, 0, fit);
            kit.end_page_ext(u"");
            kit.close_pdi_page(page);
        }
        kit.close_pdi_document(doc);
        kit.end_document(u"");
    };
    // This run is made before the guard exists and may therefore use the bytes; the next one is
    // held to QPDF's copy.
    placeThrice(dir.file("bytes.pdf"));
    {
        QpdfCopiesOnly guard;
        placeThrice(dir.file("qpdf.pdf"));
    }
    for (const std::string& out : {dir.file("bytes.pdf"), dir.file("qpdf.pdf")}) {
        std::string report;
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(out, &report)) << report.substr(0, 2000);
    }
    EXPECT_EQ(pdfcheck::pageDifference(dir.file("bytes.pdf"), dir.file("qpdf.pdf")), "");
    const std::string written = pdfcheck::readFile(dir.file("bytes.pdf"));
    // Three placements share one font, and its spelling shows that it came from the bytes.
    EXPECT_EQ(occurrences(written, "/BaseFont /AAAAAA+Kept"), 1u);
}

// Fonts an archive needs embedded are looked for from the bytes as QPDF's copy looks for them:
// a page whose font (direct, in a form, a Type 0 font's descendant) has no program is refused
// either way.
TEST(PageBytes, ArchivesRefuseFontsWithoutTheirProgramEitherWay)
{
    const std::string catalog = "<</Type/Catalog/Pages 2 0 R>>", pages = "<</Type/Pages/Count 1/Kids[3 0 R]>>";
    // In each row this is object 3, with the content as 4 and the resources as 5. The rows differ
    // from object 5 on, in the path that leads from the resources to the font.
    const std::string page = "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/Resources 5 0 R/Contents 4 0 R>>";
    const std::string content = text("Font");
    // It has no /FontFile entry of any kind, which is what makes the fonts that point to it fonts
    // without a program. The font of the first row has no descriptor at all.
    const std::string descriptor = "<</Type/FontDescriptor/FontName/Bare/Flags 32>>";
    // The three paths are a font named directly by the page, one reached through the resources of
    // a form, and one that a Type 0 font names as its descendant.
    const std::vector<std::vector<std::string>> rows = {
        {catalog, pages, page, content, "<</Font<</F1 6 0 R>>>>", kFont},
        {catalog, pages, page, content, "<</XObject<</Fm1 6 0 R>>>>",
         stream("/Subtype /Form /BBox [0 0 9 9] /Resources << /Font << /F1 7 0 R >> >>", "BT /F1 9 Tf (x) Tj ET"),
         "<</Type/Font/Subtype/TrueType/BaseFont/Bare/FontDescriptor 8 0 R>>", descriptor},
        {catalog, pages, page, content, "<</Font<</F1 6 0 R>>>>",
         "<</Type/Font/Subtype/Type0/BaseFont/Bare/Encoding/Identity-H/DescendantFonts[7 0 R]>>",
         "<</Type/Font/Subtype/CIDFontType2/BaseFont/Bare/FontDescriptor 8 0 R>>", descriptor},
    };
    pdfcheck::TempDir dir;
    for (const auto& row : rows) {
        // The sixth entry is object 6, the first one that differs in all three rows, so it serves
        // as the row's name.
        SCOPED_TRACE(row[5]);
        const std::string in = dir.file("in.pdf");
        pdfcheck::writeFile(in, pdfOf(row));
        for (const bool bytes : {true, false}) {
            // The switch is static and not tied to a Kit, so it is set before the Kit is made and
            // holds until it is set again.
            pdfkit::PageBytes::enable(bytes);
            Kit kit;
            kit.begin_document(pdfkit::fromUtf8(dir.file("out.pdf")), u"pdfa=PDF/A-2b");
            const int page_handle = kit.open_pdi_page(kit.open_pdi_document(pdfkit::fromUtf8(in), u""), 1, u"");
            kit.begin_page_ext(100, 100, u"");
            // Stays 0 when the placement returns without an error.
            int errnum = 0;
            try {
                // Only the placement is inside the try. An error while opening the source or the
                // page would leave the test as an uncaught exception instead of passing for the
                // expected refusal.
                kit.fit_pdi_page(page_handle, 0, 0, u"");
            } catch (const pdfkit::KitError& error) {
                errnum = error.get_errnum();
            }
            EXPECT_EQ(errnum, pdfkit::kErrStandard) << (bytes ? "bytes" : "QPDF");
        }
        // The last pass of the loop left the bytes switched off, and later tests in the same
        // process would otherwise run without them.
        pdfkit::PageBytes::enable(true);
    }
}

} // namespace
