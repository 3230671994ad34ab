// The check every end-to-end run goes through: which files it judges as XML, which PDF packets it
// finds, what libxml2 and expat say about a file that does not parse, and what it says about XMP
// properties their readers would lose or PDF/A validators refuse.
#include "WrittenXmlCheck.h"

// QPDF without its old smart pointer type.
#define POINTERHOLDER_TRANSITION 4

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <libxml/xmlversion.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/BytestringC.h"
#include "core/ScratchDirectory.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

const std::string kGoodPacket = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                                "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>\n<?xpacket end=\"w\"?>";
const std::string kBrokenPacket =
    "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n<doc:Name>A</doc:Name></x:xmpmeta>";

QPDFObjectHandle metadataStream(QPDF& pdf, const std::string& packet, bool compressed)
{
    QPDFObjectHandle stream = pdf.newStream(compressed ? pdfcheck::deflated(packet) : packet);
    QPDFObjectHandle dictionary = stream.getDict();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    if (compressed)
        dictionary.replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
    return stream;
}

// A one-page PDF whose catalog carries `document_packet` as it stands and whose page carries
// `page_packet` compressed, with the other objects packed into object streams.
std::string pdfWithPackets(const std::string& document_packet, const std::string& page_packet)
{
    QPDF pdf;
    pdf.emptyPDF();
    pdf.getRoot().replaceKey("/Metadata", metadataStream(pdf, document_packet, false));
    QPDFObjectHandle page =
        pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 100 100] >>"));
    page.replaceKey("/Metadata", metadataStream(pdf, page_packet, true));
    QPDFPageDocumentHelper(pdf).addPage(page, false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

// An XML print container of one document, its PDF in Base64 as the program writes it.
std::string containerOf(const std::string& pdf)
{
    BytestringC base64;
    base64.encodeBase64(pdf.data(), static_cast<long>(pdf.size()), true);
    return "<?xml version=\"1.0\"?>\n<documents>\n <document>\n  <file contentType=\"application/pdf\" "
           "transferEncoding=\"base64\">\n" +
           std::string(base64.c_str(), static_cast<std::size_t>(base64.length())) +
           "\n  </file>\n </document>\n</documents>\n";
}

// A packet in the program's layout: the kvPage description with `values` from its fourth line on,
// then the extension schema of `schema` declaring `declared`.
std::string kvPagePacket(const std::string& values, const std::vector<std::string>& declared,
                         const std::string& schema = "kvPage")
{
    std::string properties;
    for (const std::string& name : declared)
        properties += "    <rdf:li rdf:parseType='Resource'><pdfaProperty:name>" + name +
                      "</pdfaProperty:name></rdf:li>\n";
    const std::string description =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
        " <rdf:Description rdf:about='' xmlns:kvPage='http://ns.example/kvPage/content/1.0/'>\n" +
        values + " </rdf:Description>\n";
    const std::string end = "</rdf:RDF>\n</x:xmpmeta>\n";
    if (schema.empty())
        return description + end;
    return description +
           " <rdf:Description rdf:about='' xmlns:pdfaExtension='http://www.aiim.org/pdfa/ns/extension/'"
           " xmlns:pdfaSchema='http://www.aiim.org/pdfa/ns/schema#'"
           " xmlns:pdfaProperty='http://www.aiim.org/pdfa/ns/property#'>\n"
           "  <pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType='Resource'>\n"
           "   <pdfaSchema:namespaceURI>http://ns.example/kvPage/content/1.0/</pdfaSchema:namespaceURI>\n"
           "   <pdfaSchema:prefix>" +
           schema + "</pdfaSchema:prefix>\n   <pdfaSchema:property><rdf:Seq>\n" + properties +
           "   </rdf:Seq></pdfaSchema:property>\n"
           "  </rdf:li></rdf:Bag></pdfaExtension:schemas>\n"
           " </rdf:Description>\n" +
           end;
}

const std::string kTwoValues = "  <kvPage:A_B>1</kvPage:A_B>\n  <kvPage:A_B_2>2</kvPage:A_B_2>\n";
const std::string kOneValueTwice = "  <kvPage:A_B>1</kvPage:A_B>\n  <kvPage:A_B>2</kvPage:A_B>\n";
// A nested description has names of its own; properties of other schemas are no concern here.
const std::string kNestedAndForeign =
    "  <kvPage:A_B>1</kvPage:A_B>\n"
    "  <kvPage:List><rdf:Seq><rdf:li><rdf:Description><kvPage:A_B>3</kvPage:A_B><kvPage:C>4</kvPage:C>"
    "</rdf:Description></rdf:li></rdf:Seq></kvPage:List>\n"
    "  <dc:x xmlns:dc='http://purl.org/dc/elements/1.1/'>5</dc:x><dc:x "
    "xmlns:dc='http://purl.org/dc/elements/1.1/'>6</dc:x>\n";

// A name of 90 characters of 3 bytes that a chunk of 4,000 bytes ends in: the platform's libxml2
// (2.9) refuses it from a file and takes it from memory.
std::string chunkEndingInAName()
{
    std::string name;
    for (int i = 0; i < 90; ++i)
        name += "\xE4\xB8\xAD";
    return "<r>" + std::string(3738, ' ') + "<" + name + "/></r>\n";
}

std::vector<const char*> onlyWhereReadingInChunksRefuses(const char* problem)
{
    if (LIBXML_VERSION / 100 != 209)
        return {};
    return {problem};
}

struct WrittenFile
{
    const char* name;
    std::string content;
    std::vector<const char*> problems; // patterns of what the check says, in order
};

std::vector<std::string> problemsAbout(const std::vector<std::string>& problems, const std::string& name)
{
    std::vector<std::string> about;
    std::copy_if(problems.begin(), problems.end(), std::back_inserter(about),
                 [&](const std::string& problem) {
                     return problem.starts_with(name + ":") || problem.starts_with(name + " ");
                 });
    return about;
}

} // namespace

TEST(WrittenXmlCheck, JudgesWhatStartsLikeXmlAndThePacketsOfPdfFiles)
{
    const WrittenFile files[] = {
        // XML, whatever the file is called.
        {"ticket.xtf", "<?xml version=\"1.0\"?>\n<job><doc/></job>\n", {}},
        {"response", "  <result returnCode=\"0\"/>", {}},
        {"broken.rsp",
         "<?xml version=\"1.0\"?>\n<a>\n<b></a>",
         {"broken.rsp:3: Opening and ending tag mismatch.*", "broken.rsp:3: expat: mismatched tag"}},
        {"bom.xml", "\xEF\xBB\xBF\n<a>&</a>", {"bom.xml:2: xmlParseEntityRef.*", "bom.xml:2: expat: .*"}},
        {"utf16.xml", std::string("\xFF\xFE<\0a\0>\0", 6), {"utf16.xml:1: [^e].*", "utf16.xml:1: expat: .*"}},
        {"out/deeper.xml",
         "<a></b>",
         {"out/deeper.xml:1: [^e].*", "out/deeper.xml:1: expat: mismatched tag"}},
        // A prefix no element declares.
        {"prefix.xml",
         "<a>\n<x:b/></a>",
         {"prefix.xml:2: Namespace prefix x on b is not defined.*", "prefix.xml:2: expat: unbound prefix"}},
        // A name character of the newer name tables only, which expat refuses.
        {"emoji.xml",
         "<a>\n<b\xF0\x9F\x98\x80/></a>",
         {"emoji.xml:2: expat: not well-formed \\(invalid token\\)"}},
        // What libxml2 refuses only when it reads the file, in chunks.
        {"chunked.xml",
         chunkEndingInAName(),
         onlyWhereReadingInChunksRefuses("chunked.xml:1: read from the file: Input is not proper UTF-8.*")},
        // No XML: a MIME container and a log, though tags follow.
        {"letters.mime", "MIME-Version: 1.0\n<a></b>", {}},
        {"run.log", "12:00:00 <a></b>", {}},
        // The packets of a PDF file, the compressed one included.
        {"good.pdf", pdfWithPackets(kGoodPacket, kGoodPacket), {}},
        {"broken.pdf",
         pdfWithPackets(kGoodPacket, kBrokenPacket),
         {"broken.pdf object [0-9]+ 0 \\(XMP packet\\):3: Namespace prefix doc on Name is not defined.*",
          "broken.pdf object [0-9]+ 0 \\(XMP packet\\):3: expat: unbound prefix"}},
        {"damaged.pdf", "%PDF-1.7\nnothing more", {}},
        {"chunked.pdf",
         pdfWithPackets(kGoodPacket, chunkEndingInAName()),
         onlyWhereReadingInChunksRefuses(
             "chunked.pdf object [0-9]+ 0 \\(XMP packet\\):1: read from the file: Input is not proper UTF-8.*")},
        // The PDFs an XML print container carries in Base64.
        {"container.xml",
         containerOf(pdfWithPackets(kGoodPacket, kBrokenPacket)),
         {"container.xml embedded PDF 1 object [0-9]+ 0 \\(XMP packet\\):3: Namespace prefix doc.*",
          "container.xml embedded PDF 1 object [0-9]+ 0 \\(XMP packet\\):3: expat: unbound prefix"}},
        // XMP properties: one value per name, each declared once, a declared one need not be written.
        {"declared.xmp", kvPagePacket(kTwoValues, {"A_B", "A_B_2", "WITHOUT_VALUE"}), {}},
        {"nested.xmp", kvPagePacket(kNestedAndForeign, {"A_B", "List"}), {}},
        // A schema of another prefix leaves kvPage to the document packet.
        {"other-schema.xmp", kvPagePacket(kTwoValues, {"X"}, "kvArc"), {}},
        {"twice.xmp",
         kvPagePacket(kOneValueTwice, {"A_B"}),
         {"twice.xmp:5: kvPage:A_B stands twice in one rdf:Description"}},
        {"undeclared.xmp",
         kvPagePacket(kTwoValues, {"A_B", "A_B_3"}),
         {"undeclared.xmp:5: kvPage:A_B_2 is written, but the extension schema of kvPage does not declare "
          "it"}},
        {"declared-twice.xmp",
         kvPagePacket(kTwoValues, {"A_B", "A_B_2", "A_B"}),
         {"declared-twice.xmp:[0-9]+: the extension schema of kvPage declares A_B twice"}},
        {"twice.pdf",
         pdfWithPackets(kGoodPacket, kvPagePacket(kOneValueTwice, {"A_B"})),
         {"twice.pdf object [0-9]+ 0 \\(XMP packet\\):5: kvPage:A_B stands twice in one rdf:Description"}},
        // A page packet of values whose schema the catalog's packet declares.
        {"described.pdf",
         pdfWithPackets(kvPagePacket("", {"A_B", "A_B_2"}), kvPagePacket(kTwoValues, {}, "")),
         {}},
        {"undescribed.pdf",
         pdfWithPackets(kvPagePacket("", {"A_B"}), kvPagePacket(kTwoValues, {}, "")),
         {"undescribed.pdf object [0-9]+ 0 \\(XMP packet\\):5: kvPage:A_B_2 is written, but the document "
          "packet's extension schema of kvPage does not declare it"}},
    };
    ScratchDirectory folder;
    std::filesystem::create_directories(folder.path("out"));
    const WrittenXmlCheck check(folder.path(), {});
    for (const WrittenFile& file : files)
        folder.write(file.name, file.content);

    const std::vector<std::string> problems = check.problems();
    for (const WrittenFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::vector<std::string> about = problemsAbout(problems, file.name);
        std::vector<::testing::Matcher<std::string>> expected;
        for (const char* pattern : file.problems)
            expected.push_back(::testing::MatchesRegex(pattern));
        EXPECT_THAT(about, ::testing::ElementsAreArray(expected));
    }
}

TEST(WrittenXmlCheck, PassesByTheTestsOwnFilesAndThoseKeptMalformedOnPurpose)
{
    const std::string malformed = "<a></b>";
    ScratchDirectory folder;
    folder.write("fixture.xml", malformed);
    folder.write("rewritten.xml", "<a/>");
    const WrittenXmlCheck check(folder.path(), {{"on-purpose.xml", "the run copies a damaged input"}});
    folder.write("rewritten.xml", malformed);
    folder.write("on-purpose.xml", malformed);

    EXPECT_THAT(check.problems(), ::testing::ElementsAre(::testing::StartsWith("rewritten.xml:1: "),
                                                         ::testing::StartsWith("rewritten.xml:1: expat: ")));
}
