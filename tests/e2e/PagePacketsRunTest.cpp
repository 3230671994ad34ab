// The page ticketing packets of a print file in every kind of profile: the pages' schema is
// described once, in the document's packet, wherever the standard looks there (all but PDF/A-1),
// the page packets are read-only and carry no padding, they are compressed where the standard
// allows a filter (not PDF/A-1, PDF/X or PDF/VT), and pages with the same packet share its stream.
// The tickets read the same as in a PDF/A-1 file, whose page packets describe their schema.
#include <gtest/gtest.h>

#include <lcms2.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <string>
#include <vector>

#include "E2EJob.h"
#include "PageTicketText.h"
#include "kits/pdfkit/PdfCheck.h"
#include "kits/pdfkit/StandardCheck.h"

namespace {

struct PagePacket
{
    std::string text; // decoded
    bool filtered = false;
    QPDFObjGen stream;
};

struct PrintFile
{
    std::string path;
    std::string catalog_packet;
    std::vector<PagePacket> pages;
};

std::string streamText(QPDFObjectHandle stream)
{
    const auto data = stream.getStreamData(qpdf_dl_all);
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// The sample job over its input given twice (so that documents and their pages repeat), its print
// profile's version line replaced by `profile_lines`.
PrintFile runSampleTwice(E2EJob& job, const std::string& profile_lines)
{
    const std::string examples = std::string(BREVANTIS_SOURCE_DIR) + "/examples/";
    const std::string input = job.path("twice.pdf");
    const auto joined = pdfcheck::run({"qpdf", "--empty", "--pages", examples + "sample-job.pdf",
                                       examples + "sample-job.pdf", "--", input});
    EXPECT_EQ(joined.exit_code, 0) << joined.output;
    std::string ini = ScratchDirectory::read(examples + "brevantis.ini");
    const std::string shipped = "PDFVERSION PDF/A-2b";
    const std::size_t at = ini.find(shipped);
    EXPECT_NE(at, std::string::npos);
    job.write("brevantis.ini", ini.replace(at, shipped.size(), profile_lines));
    const ProgramEnd end =
        job.run({"-AFP", examples, "-ALL", "run.log", "-RSP", "JETFORM", input, examples + "sample-job.tci"});
    EXPECT_EQ(end.code, 0) << end.output << job.read("run.log");
    PrintFile file;
    for (const std::string& entry : ScratchDirectory::entriesOf(job.path()))
        if (entry.starts_with("twice_C1_Q") && entry.ends_with(".pdf"))
            file.path = job.path(entry);
    if (file.path.empty()) {
        ADD_FAILURE() << "no print file";
        return file;
    }
    QPDF pdf;
    pdf.processFile(file.path.c_str());
    file.catalog_packet = streamText(pdf.getRoot().getKey("/Metadata"));
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle metadata = page.getObjectHandle().getKey("/Metadata");
        if (!metadata.isStream()) {
            ADD_FAILURE() << "a page without its ticket";
            continue;
        }
        file.pages.push_back(
            {streamText(metadata), metadata.getDict().hasKey("/Filter"), metadata.getObjGen()});
    }
    return file;
}

// An sRGB profile described as a printer's: the output intent a PDF/X file needs.
std::string writePrinterProfile(const E2EJob& job)
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetProfileVersion(profile, 2.1);
    return job.write("printer.icc", pdfcheck::profileBytes(profile));
}

TEST(PagePackets, DescribedOnceReadOnlyCompressedWhereAllowedAndShared)
{
    E2EJob reference_job;
    const PrintFile reference = runSampleTwice(reference_job, "PDFVERSION PDF/A-1b");
    ASSERT_EQ(reference.pages.size(), 10u);

    E2EJob x_job;
    const struct
    {
        const char* name;
        E2EJob* job;
        std::string profile_lines;
        bool standard;
        bool compressed;
    } rows[] = {
        {"default profile", nullptr, "TITLE Brevantis", false, true},
        {"PDF/A-3b", nullptr, "PDFVERSION PDF/A-3b", true, true},
        {"PDF/X-4", &x_job, "PDFVERSION PDF/X-4\n      OUTPUTINTENT " + writePrinterProfile(x_job), true,
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        E2EJob own_job;
        const PrintFile file = runSampleTwice(row.job != nullptr ? *row.job : own_job, row.profile_lines);
        ASSERT_EQ(file.pages.size(), reference.pages.size());
        std::string report;
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(file.path, &report)) << report;
        if (row.standard)
            EXPECT_EQ(pdfcheck::standardProblems(file.path), std::vector<std::string>{});
        const auto meta = pdfcheck::run({"pdfinfo", "-meta", file.path});
        EXPECT_EQ(meta.exit_code, 0);
        EXPECT_EQ(count(meta.output, "<pdfaSchema:prefix>kvPage</pdfaSchema:prefix>"), 1u)
            << "the document packet describes the page schema";
        EXPECT_EQ(count(file.catalog_packet, "<pdfaExtension:schemas>"), 1u);
        for (std::size_t p = 0; p < file.pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const PagePacket& page = file.pages[p];
            EXPECT_EQ(ticketValues(page.text), ticketValues(reference.pages[p].text));
            EXPECT_EQ(count(page.text, "pdfaExtension"), 0u);
            EXPECT_TRUE(page.text.ends_with("</x:xmpmeta>\n<?xpacket end=\"r\"?>")) << page.text;
            EXPECT_EQ(page.filtered, row.compressed);
            // The second copy of the input repeats the first one's tickets: the same streams.
            if (p >= 5)
                EXPECT_EQ(page.stream, file.pages[p - 5].stream);
        }
        EXPECT_NE(file.pages[0].stream, file.pages[1].stream);
    }
}

} // namespace
