// The facade's variables from XMP metadata and text annotations, file attachments, raw metadata
// and embedded files: the odd cases on hand-written PDFs, one page per case.
#include "pdfin/PDFReaderC.h"

#include "core/BytestringC.h"
#include "kits/pdfkit/Kit.h"
#include "pdfin/PDFReaderAnnotationC.h"
#include "pdfin/TestPdf.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using testpdf::Spec;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Body of a PDF stream object. /Length comes from the size of the data, so zero bytes count too,
// and the line feed before endstream is not part of it.
std::string stream(const std::string& data, const std::string& entries = "")
{
    return "<< /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n" + data +
           "\nendstream";
}

// Copies by length and not up to the first zero byte, so a value that contains one would not be
// cut short in a comparison.
std::string utf8(const StringC& text)
{
    const BytestringC bytes = text.to_UTF8();
    return std::string(bytes.c_str(), static_cast<std::size_t>(bytes.length()));
}

// Keeps the order and any duplicates of the list, so the tests check both. The data bytes of an
// attachment are left out and compared separately.
Pairs pairs(const PDFReaderAnnotationsC& list)
{
    Pairs out;
    for (int i = 0; i < list.count(); ++i)
        out.emplace_back(utf8(list[i].name), utf8(list[i].value));
    return out;
}

// Wraps descriptions the way XMP is stored in a PDF, between two xpacket instructions; the begin
// attribute holds the UTF-8 byte order mark. Each call gives a complete x:xmpmeta element, so
// joining two results makes a text with two root elements.
std::string packet(const std::string& descriptions)
{
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n" +
           descriptions + "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

// The attributes carry the namespace declarations, which matter to the reader: variables are taken
// only from a description that itself declares their prefix.
std::string description(const std::string& attributes, const std::string& children)
{
    return "<rdf:Description rdf:about=\"\" " + attributes + ">" + children + "</rdf:Description>\n";
}

// A packet whose one entity expands to ten to the ninth power letters.
std::string laughs()
{
    std::string dtd = "<!DOCTYPE x:xmpmeta [<!ENTITY e0 \"aaaaaaaaaa\">";
    // e0 is ten letters and each level names the one before it ten times: e1 is 100 letters, e8 a
    // thousand million. The declarations themselves stay below one kilobyte, so the size would
    // appear only on expansion.
    for (int level = 1; level < 9; ++level) {
        dtd += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int k = 0; k < 10; ++k)
            dtd += "&e" + std::to_string(level - 1) + ";";
        dtd += "\">";
    }
    // Apart from the entity, the element has all that a variable needs, including the declared
    // prefix. The empty result expected for this case therefore comes from the entity alone.
    return dtd + "]>" +
           packet("<rdf:Description rdf:about=\"\" "
                  "xmlns:kvPage=\"k\"><kvPage:A>&e8;</kvPage:A></rdf:Description>");
}

constexpr const char* kvPage = "xmlns:kvPage=\"http://example.com/kvPage/\"";

class PDFReaderCVariablesTest : public ::testing::Test
{
  protected:
    // Returns void because ASSERT_TRUE needs that. A failure leaves just this function and the
    // calling test goes on, with no document open. The fixed file name is enough, as each test has
    // a directory of its own.
    void open(const Spec& spec)
    {
        ASSERT_TRUE(reader.openPDF(StringC(dir.write("t.pdf", testpdf::build(spec))), StringC()));
    }

    testpdf::TempDir dir;
    PDFReaderC reader;
    // Shared by the queries of a test, each of which replaces its contents. Pairs have to be
    // compared before the next query is made.
    PDFReaderAnnotationsC list;
};

// One XMP text with the pairs it should give; the first field is printed when a check fails.
struct MetadataCase
{
    const char* what;
    std::string xmp;
    Pairs expected;
};

// Puts every case on a page of its own in one document, so the page number leads back to the case.
// A last page without metadata covers the empty result.
TEST_F(PDFReaderCVariablesTest, PageVariablesFromMetadata)
{
    // Names lose their prefix and are put in capitals: kvPage:Invoice_No becomes INVOICE_NO, while
    // the sharp s has no single capital letter and stays. Text inside a child element is dropped
    // but CDATA counts, so a<b>x</b>c<![CDATA[<d>]]> gives ac<d>. References are resolved twice:
    // the XML layer turns &amp;lt; into &lt;, and a second pass makes that a plain less-than sign.
    const std::vector<MetadataCase> cases = {
        {"element",
         packet(description(kvPage, "<kvPage:Invoice_No>4711</kvPage:Invoice_No>")),
         {{"INVOICE_NO", "4711"}}},
        {"attributes are not read",
         packet(description(std::string(kvPage) + " kvPage:Invoice_No=\"4711\"", "")) +
             packet("<rdf:Description rdf:about=\"\" " + std::string(kvPage) + " kvPage:A=\"1\"/>"),
         {}},
        {"only direct text counts",
         packet(description(kvPage, "<kvPage:Note>a<b>x</b>c<![CDATA[<d>]]></kvPage:Note>")),
         {{"NOTE", "ac<d>"}}},
        {"empty-element tags are skipped",
         packet(description(kvPage, "<kvPage:Gone/><kvPage:Empty></kvPage:Empty>")),
         {{"EMPTY", ""}}},
        {"only descriptions that declare the prefix",
         packet(description("xmlns:kvPage2=\"x\"", "<kvPage:A>1</kvPage:A>") +
                description(kvPage, "<kvPage:B>2</kvPage:B><kvPageX:C xmlns:kvPageX=\"y\">3</kvPageX:C>")),
         {{"B", "2"}}},
        {"entity references are resolved",
         packet(description(kvPage, "<kvPage:A>x &amp;lt; y</kvPage:A>")),
         {{"A", "x < y"}}},
        {"UTF-8 text",
         packet(description(kvPage, "<kvPage:Stra\xC3\x9F"
                                    "e>M\xC3\xBCller</kvPage:Stra\xC3\x9F"
                                    "e>")),
         {{"STRA\xC3\x9F"
           "E",
           "M\xC3\xBCller"}}},
        {"an x:xmpmeta element is needed",
         "<rdf:RDF xmlns:rdf=\"r\">" + description(kvPage, "<kvPage:A>1</kvPage:A>") + "</rdf:RDF>",
         {}},
        {"a parse error keeps what came before",
         packet(description(kvPage, "<kvPage:A>1</kvPage:A>")) + "<x:xmpmeta><broken",
         {{"A", "1"}}},
        {"not XML", "<x:xmpmeta><kvPage:A>1</x:xmpmeta>", {}},
        {"entity declarations are not expanded", laughs(), {}},
    };
    Spec spec;
    // Starts from an empty list so that case i lands on page i + 1.
    spec.pages.clear();
    int number = 100;
    for (const MetadataCase& c : cases) {
        spec.objects[number] = stream(c.xmp, "/Type /Metadata /Subtype /XML");
        // The object is stored under the number first and the counter moves on only after the
        // reference has used the same value, so each page points at its own stream.
        spec.pages.push_back(
            {.entries = "/MediaBox [0 0 100 100] /Metadata " + std::to_string(number++) + " 0 R",
             .content = ""});
    }
    spec.pages.push_back({.entries = "/MediaBox [0 0 100 100]", .content = ""});
    open(spec);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_TRUE(reader.openPDFDocPage(static_cast<int>(i + 1)));
        EXPECT_EQ(reader.getPageMetadataPageVars(list), static_cast<int>(cases[i].expected.size()))
            << cases[i].what;
        EXPECT_EQ(pairs(list), cases[i].expected) << cases[i].what;
        // No case declares the archive prefix, so the count is zero. This query gets the same
        // list, which is why the pairs are compared before it.
        EXPECT_EQ(reader.getPageMetadataArchiveVars(list), 0) << cases[i].what;
    }
    ASSERT_TRUE(reader.openPDFDocPage(static_cast<int>(cases.size() + 1)));
    // The list could already be empty at this point, so an entry is added to make the zero count
    // below prove that the query cleared it.
    list.AddNew();
    EXPECT_EQ(reader.getPageMetadataPageVars(list), 0) << "a page without metadata";
    EXPECT_EQ(list.count(), 0) << "the list is emptied first";
}

TEST_F(PDFReaderCVariablesTest, DocumentVariablesByPrefix)
{
    Spec spec;
    spec.catalog = "/Metadata 100 0 R";
    // One packet holds all four groups. kvDocArc begins with the letters of kvDoc, yet Box must
    // not turn up among the document variables: prefixes are compared whole. The short namespace
    // values show that the reader goes by the prefix and not by the address behind it.
    spec.objects[100] =
        stream(packet(description("xmlns:kvDoc=\"d\" xmlns:kvJob=\"j\"",
                                  "<kvDoc:Customer>42</kvDoc:Customer><kvJob:Run>7</kvJob:Run>") +
                      description("xmlns:kvDocArc=\"a\"", "<kvDocArc:Box>B1</kvDocArc:Box>") +
                      description("xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"",
                                  "<pdfaid:part>2</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>")),
               "/Type /Metadata /Subtype /XML");
    open(spec);
    EXPECT_EQ(reader.getDocMetadataDocVars(list), 1);
    EXPECT_EQ(pairs(list), (Pairs{{"CUSTOMER", "42"}}));
    EXPECT_EQ(reader.getDocMetadataJobVars(list), 1);
    EXPECT_EQ(pairs(list), (Pairs{{"RUN", "7"}})) << "a description may declare several prefixes";
    EXPECT_EQ(reader.getDocMetadataArchiveVars(list), 1);
    EXPECT_EQ(pairs(list), (Pairs{{"BOX", "B1"}}));
    EXPECT_EQ(reader.getDocMetadataPDFAIDVars(list), 2);
    EXPECT_EQ(pairs(list), (Pairs{{"PART", "2"}, {"CONFORMANCE", "B"}}));
}

TEST_F(PDFReaderCVariablesTest, RawMetadataWithoutPacketWrapper)
{
    // The line break and the indent inside the element have to survive; only what surrounds it is
    // removed.
    const std::string body = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n <a/>\n</x:xmpmeta>";
    Spec spec;
    spec.catalog = "/Metadata 100 0 R";
    // Blank lines after the opening instruction and blanks before the closing one check that white
    // space at both ends goes together with the wrapper.
    spec.objects[100] = stream("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n\n" +
                                   body + "\n   \n<?xpacket end=\"w\"?>",
                               "/Type /Metadata /Subtype /XML");
    // The same wrapper with single quotes, all on one line, so the content does not begin after a
    // line feed.
    spec.objects[101] =
        stream("<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>  <a/>  <?xpacket end='r'?>\n");
    // No wrapper at all, a leading line feed, and a byte that can't occur in UTF-8.
    spec.objects[102] = stream("\n<a>\xFF</a>", "/Subtype /XML");
    spec.pages = {{.entries = "/MediaBox [0 0 100 100] /Metadata 101 0 R", .content = ""},
                  {.entries = "/MediaBox [0 0 100 100] /Metadata 102 0 R", .content = ""}};
    open(spec);
    EXPECT_EQ(utf8(reader.getDocMetadata()), body);
    ASSERT_TRUE(reader.openPDFDocPage(1));
    EXPECT_EQ(utf8(reader.getPageMetadata()), "<a/>") << "blanks at the start go when there is no line feed";
    ASSERT_TRUE(reader.openPDFDocPage(2));
    EXPECT_EQ(utf8(reader.getPageMetadata()), "<a>\xEF\xBF\xBD</a>") << "a malformed byte is replaced";
}

// Contents with at least one name=value line give pairs. Otherwise the whole text becomes one
// value under the annotation's title, with the title's case and the carriage returns kept, as in
// the Hint case. Without a title there is no pair, and a title without contents gives an empty
// value. FreeText annotations are passed over.
TEST_F(PDFReaderCVariablesTest, VariablesFromTextAnnotations)
{
    struct Case
    {
        const char* annotation; // /Subtype and /T, /Contents of one annotation
        Pairs expected;
    };
    // Lines end at CR, LF or both. The first equals sign after any leading ones splits a line:
    // a=b=c gives A with b=c, =a=b gives A with b, and === gives nothing. A line without one is
    // added to the value before it after a line feed, so Main and 5th floor become one value;
    // before the first pair it is dropped, like "lost". Names are put in capitals and a control
    // character in them becomes a blank. The doubled backslashes leave the escapes for the PDF
    // parser.
    const std::vector<Case> cases = {
        {"/Subtype /Text /Contents (name=Smith\\rStreet=Main\\r5th floor)",
         {{"NAME", "Smith"}, {"STREET", "Main\n5th floor"}}},
        {"/Subtype /Text /Contents (a=1\\nb=2\\r\\nc=3)", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
        {"/Subtype /Text /Contents (a=b=c)", {{"A", "b=c"}}},
        {"/Subtype /Text /Contents (=a=b)", {{"A", "b"}}},
        {"/Subtype /Text /Contents (abc=\\r=xyz\\r===)", {{"ABC", ""}, {"XYZ", ""}}},
        {"/Subtype /Text /Contents (lost\\ra=x\\ty\\001z\\r\\rmore)", {{"A", "x\ty\001z\n\nmore"}}},
        // values keep their control characters, as a value without an equals sign does; names do not
        {"/Subtype /Text /Contents (a=b\\001c\\rd=e\\013f)", {{"A", "b\001c"}, {"D", "e\013f"}}},
        {"/Subtype /Text /Contents <FEFF0078003D0079001B007A001F0077>", {{"X", "y\033z\037w"}}},
        {"/Subtype /Text /Contents (n\\001m=v)", {{"N M", "v"}}},
        {"/Subtype /Text /Contents (a b=1)", {{"A B", "1"}}},
        {"/Subtype /Text /T (Hint) /Contents (no variables\\rhere)", {{"Hint", "no variables\rhere"}}},
        {"/Subtype /Text /Contents (no variables and no title)", {}},
        {"/Subtype /Text /T (Only title)", {{"Only title", ""}}},
        {"/Subtype /FreeText /Contents (a=1)", {}},
    };
    Spec spec;
    spec.pages.clear();
    int number = 100;
    for (const Case& c : cases) {
        spec.objects[number] = std::string("<< /Type /Annot /Rect [0 0 10 10] ") + c.annotation + " >>";
        spec.pages.push_back(
            {.entries = "/MediaBox [0 0 100 100] /Annots [" + std::to_string(number++) + " 0 R]",
             .content = ""});
    }
    // Pairs of several annotations follow each other; a line without an equals sign continues
    // only a pair of its own annotation.
    spec.objects[200] = "<< /Subtype /Text /Rect [0 0 10 10] /Contents (a=1) >>";
    // The x has no pair of its own annotation before it and is dropped. If the lines of both
    // annotations ran on as one text, A would come out as 1, a line feed and x.
    spec.objects[201] = "<< /Subtype /Text /Rect [0 0 10 10] /Contents (x\\ry=2) >>";
    spec.pages.push_back({.entries = "/MediaBox [0 0 100 100] /Annots [200 0 R 201 0 R]", .content = ""});
    open(spec);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_TRUE(reader.openPDFDocPage(static_cast<int>(i + 1)));
        EXPECT_EQ(reader.getTextAnnotations(list), static_cast<int>(cases[i].expected.size()))
            << cases[i].annotation;
        EXPECT_EQ(pairs(list), cases[i].expected) << cases[i].annotation;
    }
    ASSERT_TRUE(reader.openPDFDocPage(static_cast<int>(cases.size() + 1)));
    EXPECT_EQ(reader.getTextAnnotations(list), 2);
    EXPECT_EQ(pairs(list), (Pairs{{"A", "1"}, {"Y", "2"}}));

    // With no page selected the query returns zero and reports the page error, so a zero count
    // alone does not mean a page without annotations.
    ASSERT_TRUE(reader.closePDFDocPage());
    EXPECT_EQ(reader.getTextAnnotations(list), 0);
    EXPECT_EQ(utf8(reader.getErrorMessage()), "Wrong page number");
}

TEST_F(PDFReaderCVariablesTest, FileAttachmentsAndTheirNames)
{
    Spec spec;
    // The contents are appended directly to the file specification, so a caller that passes any
    // has to begin them with a blank.
    const auto attachment = [](const std::string& fileSpec, const std::string& contents) {
        return "<< /Subtype /FileAttachment /Rect [0 0 10 10] /FS " + fileSpec + contents + " >>";
    };
    // Only the last part of the path is kept, so dir/a.txt is listed as a.txt.
    spec.objects[100] =
        attachment("<< /Type /Filespec /F (dir/a.txt) /EF << /F 110 0 R >> >>", " /Contents (First)");
    spec.objects[101] = attachment("<< /Type /Filespec /F () /EF << /F 110 0 R >> >>", "");
    // With an empty file name the contents serve as the name as well as the value. Object 101 has
    // neither and gets a made-up name with a number.
    spec.objects[102] =
        attachment("<< /Type /Filespec /F () /EF << /F 110 0 R >> >>", " /Contents (Described)");
    spec.objects[103] = attachment("<< /Type /Filespec /F (none.txt) >>", "");
    // The length is passed explicitly, since the string would otherwise end at the zero byte. All
    // attachments with bytes point to this one stream.
    spec.objects[110] = stream(std::string("a\0b", 3));
    spec.pages = {{.entries = "/MediaBox [0 0 100 100] /Annots [100 0 R 101 0 R 102 0 R]", .content = ""},
                  {.entries = "/MediaBox [0 0 100 100] /Annots [103 0 R 101 0 R]", .content = ""}};
    open(spec);
    ASSERT_TRUE(reader.openPDFDocPage(1));
    EXPECT_EQ(reader.getFileAttachmentAnnotations(list), 3);
    EXPECT_EQ(pairs(list),
              (Pairs{{"a.txt", "First"}, {"FileAttachment_2.content", ""}, {"Described", "Described"}}));
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(std::string(list[i].data.c_str(), static_cast<std::size_t>(list[i].data.length())),
                  std::string("a\0b", 3));
    // Object 101 is the second annotation here but is numbered 1, while it was 2 on the first
    // page. The number follows the pairs given, and the attachment without bytes before it does
    // not count.
    ASSERT_TRUE(reader.openPDFDocPage(2));
    EXPECT_EQ(reader.getFileAttachmentAnnotations(list), 1) << "an attachment without bytes gives no pair";
    EXPECT_EQ(pairs(list), (Pairs{{"FileAttachment_1.content", ""}}));
}

TEST_F(PDFReaderCVariablesTest, EmbeddedFilesKeepEveryByte)
{
    Spec spec;
    // The key in the name tree is UTF-16 for a-umlaut followed by .bin, while the file
    // specification below says x. The test expects the key as the file's name.
    spec.catalog = "/Names << /EmbeddedFiles << /Names [<FEFF00E4002E00620069006E> 100 0 R] >> >>";
    spec.objects[100] = "<< /Type /Filespec /F (x) /EF << /F 101 0 R >> >>";
    // Begins with a zero byte, so code that measured the content as a C string would find it
    // empty.
    spec.objects[101] = stream(std::string("\0\1\0", 3));
    open(spec);
    EXPECT_EQ(reader.getNumEmbeddedFiles(), 1);
    EXPECT_EQ(utf8(reader.getEmbeddedFileName(1)), "\xC3\xA4.bin");
    const BytestringC content = reader.getEmbeddedFileContent(1);
    EXPECT_EQ(std::string(content.c_str(), static_cast<std::size_t>(content.length())),
              std::string("\0\1\0", 3));
    // Files are counted from 1. A number past the end gives empty content and sets the message,
    // which is how it differs from an embedded file that has no bytes.
    EXPECT_EQ(reader.getEmbeddedFileContent(2).length(), 0);
    EXPECT_EQ(utf8(reader.getErrorMessage()), "Wrong embedded file number");
}

} // namespace

namespace {

// The kit takes UTF-16. The text is copied out of the local StringC, because a view of it would
// dangle after the return.
std::u16string u16(const std::string& utf8Text)
{
    StringC text;
    text.from_UTF8(BytestringC(utf8Text));
    return std::u16string(text.view());
}

// Like packet() but without the xpacket instructions, as input for the kit.
std::string xmpOf(const std::string& descriptions)
{
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n" +
           descriptions + "</rdf:RDF>\n</x:xmpmeta>\n";
}

// A round trip: the kit writes variables, annotations and an attachment, and the reader has to
// find each of them again. The other tests read PDFs written by hand.
TEST(PDFReaderCKitDocument, VariablesAnnotationsAndAttachmentsWrittenByTheKit)
{
    testpdf::TempDir dir;
    const std::string path = (dir.path() / "kit.pdf").string();
    // Nine bytes of header line, the two control bytes and six letters make 17. The count is
    // needed because of the zero byte in the middle.
    const std::string invoice("%PDF-1.4\n\0\1binary", 17);
    {
        // The block ends the kit's life before the reader opens the file it wrote.
        pdfkit::Kit kit;
        ASSERT_EQ(kit.begin_document(u16(path), u"pdfa=PDF/A-3b"), 1);
        const std::string doc_xmp =
            xmpOf(description("xmlns:kvDoc=\"http://ns.example.com/kvDoc/\"",
                              "<kvDoc:Customer>M\xC3\xBCller &amp; Sohn</kvDoc:Customer>") +
                  description("xmlns:kvJob=\"http://ns.example.com/kvJob/\"", "<kvJob:Run>42</kvJob:Run>"));
        // Stored under a virtual name that is used only at end_document, so the file has to stay
        // in place until then.
        kit.create_pvf(u"pvf/doc.xmp", doc_xmp.data(), doc_xmp.size(), u"");
        const std::string page_xmp =
            xmpOf(description(kvPage, "<kvPage:Invoice_No>4711</kvPage:Invoice_No>"));
        kit.create_pvf(u"pvf/page.xmp", page_xmp.data(), page_xmp.size(), u"");
        kit.create_pvf(u"pvf/invoice.pdf", invoice.data(), invoice.size(), u"");
        // The handle is used twice over: the annotation below refers to it by number, and
        // documentattachment=true also lists it among the embedded files of the document, which
        // the end of the test counts.
        const int asset =
            kit.load_asset(u"Attachment", u"pvf/invoice.pdf",
                           u"mimetype=application/pdf description={The invoice} documentattachment=true");
        // PDF/A requires embedded fonts, even for the standard ones.
        const int font = kit.load_font(u"Helvetica", u"winansi", u"embedding=true");
        kit.begin_page_ext(200, 200, u"metadata={filename=pvf/page.xmp}");
        kit.setfont(font, 10);
        kit.set_text_pos(10, 100);
        kit.show(u"Page one");
        kit.create_annotation(10, 10, 30, 30, u"Text",
                              u"title={Variables} contents={name=Smith\nStreet=Main}");
        kit.create_annotation(40, 10, 60, 30, u"Text", u"title={Note} contents={Call back}");
        kit.create_annotation(70, 10, 90, 30, u"FileAttachment",
                              u16("attachment {" + std::to_string(asset) + "} contents={Attached}"));
        kit.end_page_ext(u"");
        kit.end_document(u"metadata={filename=pvf/doc.xmp}");
    }
    PDFReaderC reader;
    PDFReaderAnnotationsC list;
    ASSERT_TRUE(reader.openPDF(StringC(path), StringC()));
    EXPECT_EQ(reader.getDocMetadataDocVars(list), 1);
    EXPECT_EQ(pairs(list), (Pairs{{"CUSTOMER", "M\xC3\xBCller & Sohn"}}));
    EXPECT_EQ(reader.getDocMetadataJobVars(list), 1);
    EXPECT_EQ(pairs(list), (Pairs{{"RUN", "42"}}));
    // doc_xmp has no pdfaid description. The two pairs come from the kit, which adds them for the
    // PDF/A-3b level asked for in begin_document.
    EXPECT_EQ(reader.getDocMetadataPDFAIDVars(list), 2) << utf8(reader.getDocMetadata());
    EXPECT_EQ(pairs(list), (Pairs{{"PART", "3"}, {"CONFORMANCE", "B"}}));
    EXPECT_EQ(reader.getDocMetadataArchiveVars(list), 0);
    const std::string raw = utf8(reader.getDocMetadata());
    // The raw text must begin at the element itself, whatever wrapper the kit has put around the
    // metadata in the file.
    EXPECT_EQ(raw.rfind("<x:xmpmeta", 0), 0u) << raw;
    EXPECT_EQ(raw.find("xpacket"), std::string::npos) << raw;

    ASSERT_TRUE(reader.openPDFDocPage(1));
    EXPECT_EQ(reader.getPageMetadataPageVars(list), 1);
    EXPECT_EQ(pairs(list), (Pairs{{"INVOICE_NO", "4711"}}));
    // Two annotations give three pairs. The first has name=value lines, so its title is not used;
    // the second has none and falls back to its title Note.
    EXPECT_EQ(reader.getTextAnnotations(list), 3);
    EXPECT_EQ(pairs(list), (Pairs{{"NAME", "Smith"}, {"STREET", "Main"}, {"Note", "Call back"}}));
    EXPECT_EQ(reader.getFileAttachmentAnnotations(list), 1);
    EXPECT_EQ(pairs(list), (Pairs{{"invoice.pdf", "Attached"}}));
    // Name and value alone would not show a damaged attachment, so the bytes are compared in full,
    // zero byte included.
    EXPECT_EQ(std::string(list[0].data.c_str(), static_cast<std::size_t>(list[0].data.length())), invoice);

    EXPECT_EQ(reader.getNumEmbeddedFiles(), 1);
    EXPECT_EQ(utf8(reader.getEmbeddedFileName(1)), "invoice.pdf");
    const BytestringC content = reader.getEmbeddedFileContent(1);
    EXPECT_EQ(std::string(content.c_str(), static_cast<std::size_t>(content.length())), invoice);
}

} // namespace
