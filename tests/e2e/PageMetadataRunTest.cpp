// The per-page ticketing packets of a print file in the archive standards: PDF/A-2 and -3 look a
// property up in the document's packet too, so the pages' schema is described there once and a
// page packet holds its values alone; PDF/A-1 looks only in the packet that holds the property, so
// there every page packet keeps its description. The tickets read the same either way.
#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "PageTicketText.h"
#include "kits/pdfkit/PdfCheck.h"
#include "kits/pdfkit/Preflight.h"
#include "kits/pdfkit/StandardCheck.h"

namespace {

struct PrintFile
{
    std::string path;
    std::string catalog_packet;
    std::vector<std::string> page_packets; // as decoded
    std::size_t page_packet_bytes = 0;     // as stored
};

std::string streamText(QPDFObjectHandle stream, bool decoded)
{
    const auto data = decoded ? stream.getStreamData(qpdf_dl_all) : stream.getRawStreamData();
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// The sample job with its print profile switched to `version`.
PrintFile runSample(E2EJob& job, const std::string& version)
{
    const std::string examples = std::string(BREVANTIS_SOURCE_DIR) + "/examples/";
    std::string ini = ScratchDirectory::read(examples + "brevantis.ini");
    const std::string shipped = "PDFVERSION PDF/A-2b";
    const std::size_t at = ini.find(shipped);
    EXPECT_NE(at, std::string::npos);
    job.write("brevantis.ini", ini.replace(at, shipped.size(), "PDFVERSION " + version));
    const ProgramEnd end = job.run({"-AFP", examples, "-ALL", "run.log", "-RSP", "JETFORM",
                                    examples + "sample-job.pdf", examples + "sample-job.tci"});
    EXPECT_EQ(end.code, 0) << end.output << job.read("run.log");
    PrintFile file;
    for (const std::string& entry : ScratchDirectory::entriesOf(job.path()))
        if (entry.starts_with("sample-job_C1_Q") && entry.ends_with(".pdf"))
            file.path = job.path(entry);
    if (file.path.empty()) {
        ADD_FAILURE() << "no print file";
        return file;
    }
    QPDF pdf;
    pdf.processFile(file.path.c_str());
    file.catalog_packet = streamText(pdf.getRoot().getKey("/Metadata"), true);
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle metadata = page.getObjectHandle().getKey("/Metadata");
        if (!metadata.isStream())
            continue;
        file.page_packets.push_back(streamText(metadata, true));
        file.page_packet_bytes += streamText(metadata, false).size();
    }
    return file;
}

// The names of the properties the extension schemas of a packet describe.
std::vector<std::string> describedProperties(const std::string& packet)
{
    static const std::regex name("<pdfaProperty:name>([^<]*)</pdfaProperty:name>");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(packet.begin(), packet.end(), name); it != std::sregex_iterator();
         ++it)
        names.push_back((*it)[1].str());
    return names;
}

TEST(PageMetadata, PdfA2DescribesThePageSchemaOnceAndPdfA1OnEveryPage)
{
    E2EJob a1;
    E2EJob a2;
    const PrintFile one = runSample(a1, "PDF/A-1b");
    const PrintFile two = runSample(a2, "PDF/A-2b");
    ASSERT_FALSE(one.page_packets.empty());
    ASSERT_EQ(one.page_packets.size(), two.page_packets.size());

    EXPECT_TRUE(pdfcheck::qpdfCheckClean(two.path));
    EXPECT_EQ(pdfcheck::standardProblems(two.path), std::vector<std::string>{});
    // The document packet holds one extension schema container, now with the page schema in it.
    EXPECT_EQ(count(two.catalog_packet, "<pdfaExtension:schemas>"), 1u);
    EXPECT_EQ(count(two.catalog_packet, "<pdfaSchema:prefix>kvPage</pdfaSchema:prefix>"), 1u);
    const std::vector<std::string> described = describedProperties(two.catalog_packet);
    for (std::size_t p = 0; p < two.page_packets.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const std::string& packet = two.page_packets[p];
        EXPECT_EQ(count(packet, "pdfaExtension"), 0u) << packet;
        EXPECT_EQ(ticketValues(packet), ticketValues(one.page_packets[p]));
        EXPECT_FALSE(ticketValues(packet).empty());
        for (const std::string& value : ticketValues(packet)) {
            const std::string property = value.substr(0, value.find('='));
            EXPECT_NE(std::find(described.begin(), described.end(), property), described.end()) << property;
        }
        // PDF/A-1: every page packet describes the schema it uses.
        EXPECT_EQ(count(one.page_packets[p], "<pdfaSchema:prefix>kvPage</pdfaSchema:prefix>"), 1u);
    }
    // The description is most of a PDF/A-1 page packet.
    EXPECT_LT(two.page_packet_bytes * 10, one.page_packet_bytes * 6)
        << two.page_packet_bytes << " bytes of page packets against " << one.page_packet_bytes;

    std::filesystem::create_directory(a1.path("preflight"));
    const auto findings = pdfcheck::preflightA1b({one.path}, a1.path("preflight"));
    for (const std::string& finding : findings.at(one.path))
        ADD_FAILURE() << finding;
}

} // namespace
