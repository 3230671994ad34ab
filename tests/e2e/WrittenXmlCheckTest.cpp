// The check every end-to-end run goes through: which files it judges as XML, which PDF packets it
// finds, and what it says about a file that does not parse.
#include "WrittenXmlCheck.h"

// QPDF without its old smart pointer type.
#define POINTERHOLDER_TRANSITION 4

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

struct WrittenFile
{
    const char* name;
    std::string content;
    const char* problem; // a pattern of what the check says, or nullptr when the file passes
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
        {"ticket.xtf", "<?xml version=\"1.0\"?>\n<job><doc/></job>\n", nullptr},
        {"response", "  <result returnCode=\"0\"/>", nullptr},
        {"broken.rsp", "<?xml version=\"1.0\"?>\n<a>\n<b></a>",
         "broken.rsp:3: Opening and ending tag mismatch.*"},
        {"bom.xml", "\xEF\xBB\xBF\n<a>&</a>", "bom.xml:2: .*"},
        {"utf16.xml", std::string("\xFF\xFE<\0a\0>\0", 6), "utf16.xml:1: .*"},
        {"out/deeper.xml", "<a></b>", "out/deeper.xml:1: .*"},
        // A prefix no element declares.
        {"prefix.xml", "<a>\n<x:b/></a>", "prefix.xml:2: Namespace prefix x on b is not defined.*"},
        // No XML: a MIME container and a log, though tags follow.
        {"letters.mime", "MIME-Version: 1.0\n<a></b>", nullptr},
        {"run.log", "12:00:00 <a></b>", nullptr},
        // The packets of a PDF file, the compressed one included.
        {"good.pdf", pdfWithPackets(kGoodPacket, kGoodPacket), nullptr},
        {"broken.pdf", pdfWithPackets(kGoodPacket, kBrokenPacket),
         "broken.pdf object [0-9]+ 0 \\(XMP packet\\):3: Namespace prefix doc on Name is not defined.*"},
        {"damaged.pdf", "%PDF-1.7\nnothing more", nullptr},
        // The PDFs an XML print container carries in Base64.
        {"container.xml", containerOf(pdfWithPackets(kGoodPacket, kBrokenPacket)),
         "container.xml embedded PDF 1 object [0-9]+ 0 \\(XMP packet\\):3: Namespace prefix doc.*"},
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
        if (file.problem == nullptr)
            EXPECT_THAT(about, ::testing::IsEmpty());
        else
            EXPECT_THAT(about, ::testing::ElementsAre(::testing::MatchesRegex(file.problem)));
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

    EXPECT_THAT(check.problems(), ::testing::ElementsAre(::testing::StartsWith("rewritten.xml:1: ")));
}
