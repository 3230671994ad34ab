// Inputs as they come from the world: PDF files of many producers through a pass-through job that
// makes every input file one document and prints its pages unchanged. Whatever other PDF readers
// open passes through whole; what cannot pass ends the run with a code and a reason, never with an
// abort.
#include <filesystem>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "kits/pdfkit/PdfCheck.h"
#include "kits/pdfkit/Preflight.h"

namespace {

const std::string kData = std::string(BREVANTIS_TEST_DATA) + "/pdf/";

// Every input file one document: one IPDF document whose every page goes on, one DOCREC default,
// a work item that prints the pages into the central print file.
constexpr const char* kPassThroughTci = "IPDFRECOGNITION {\n"
                                        "  DOCS D\n"
                                        "  DEFAULTDOC D\n"
                                        "}\n"
                                        "IPDFDOC D {\n"
                                        "  DEFAULTPAGE P\n"
                                        "}\n"
                                        "IPDFPAGE P {\n"
                                        "  ENDOFFORM NONE\n"
                                        "}\n"
                                        "DOCREC {\n"
                                        "  STATEMENT\n"
                                        "}\n"
                                        "DOCDEF STATEMENT {\n"
                                        "  WORKLIST UNCHANGED\n"
                                        "}\n"
                                        "WORKITEM UNCHANGED {\n"
                                        "  PAGESORDER *(SORTKEY)\n"
                                        "  ENVELOPESORTSYSTEM {\n"
                                        "    CHANNEL 1\n"
                                        "  }\n"
                                        "  CENTRAL 1\n"
                                        "  PRINT 1\n"
                                        "}\n";

// A PDF file of the given objects, numbered from 1, with its cross-reference table; object 1 is the
// catalogue.
std::string pdfOfObjects(const std::vector<std::string>& objects)
{
    std::string file = "%PDF-1.7\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = file.size();
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        const std::string digits = std::to_string(offset);
        file += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
    }
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    return file;
}

class PassThroughJob : public E2EJob
{
  public:
    explicit PassThroughJob(const std::string& iniObjects = std::string())
    {
        write("brevantis.ini", "JOBID {\n  FROM 1\n}\n" + iniObjects);
        write("job.tci", kPassThroughTci);
    }

    ProgramEnd run(const std::string& input) const
    {
        return E2EJob::run({"-ALL", "run.log", "-RSP", "JETFORM", input, "job.tci"});
    }

    // The run's one print file, checked by qpdf; its page count, -1 when there is none or it is
    // not clean.
    int printedPages() const
    {
        std::vector<std::string> found;
        for (const std::string& entry : ScratchDirectory::entriesOf(path()))
            if (entry.starts_with("in_C1_Q") && entry.ends_with(".pdf"))
                found.push_back(entry);
        std::string report;
        if (found.size() != 1 || !pdfcheck::qpdfCheckClean(path(found[0]), &report)) {
            ADD_FAILURE() << "print files: " << found.size() << report << read("run.log");
            return -1;
        }
        const std::string info = pdfcheck::run({"pdfinfo", path(found[0])}).output;
        const std::size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
    }
};

// A font whose name holds a byte that is no UTF-8, read while the page variables are looked for:
// font names are bytes, and the page passes through.
TEST(RealWorldInput, AFontNameInLatin1PassesWithPageVariablesOn)
{
    PassThroughJob job("IPDF {\n  PAGEVARIABLES {\n    ALLOW 1\n  }\n}\n");
    job.write("in.pdf", ScratchDirectory::read(kData + "font-name-latin1.pdf"));
    const ProgramEnd end = job.run("in.pdf");
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    EXPECT_EQ(job.read("jetform.rsp"), "0\nok");
    EXPECT_EQ(job.printedPages(), 1);
}

// A "no copying" file: encrypted with an owner password only, so that every reader opens it with
// the empty user password. Its pages pass through; the permissions change nothing.
TEST(RealWorldInput, AFileWithAnOwnerPasswordOnlyPassesThrough)
{
    PassThroughJob job;
    const std::string sample = std::string(BREVANTIS_SOURCE_DIR) + "/examples/sample-job.pdf";
    const pdfcheck::RunResult encrypted =
        pdfcheck::run({"qpdf", "--encrypt", "", "owner-secret", "256", "--extract=n", "--modify=none", "--",
                       sample, job.path("in.pdf")});
    ASSERT_EQ(encrypted.exit_code, 0) << encrypted.output;
    const ProgramEnd end = job.run("in.pdf");
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    EXPECT_EQ(job.printedPages(), 5);
}

// A page whose content stream has a filter no reader here decodes: the page is copied, not read,
// so its content goes into the print file as it stands.
TEST(RealWorldInput, AContentStreamThatCannotBeDecodedIsCopiedAsItStands)
{
    PassThroughJob job;
    const std::string content = "q 1 0 0 1 0 0 cm Q";
    job.write("in.pdf",
              pdfOfObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents [4 0 R] >>",
                            "<< /Length " + std::to_string(content.size()) +
                                " /Filter /NoSuchDecode >>\nstream\n" + content + "\nendstream"}));
    const ProgramEnd end = job.run("in.pdf");
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    EXPECT_EQ(job.printedPages(), 1);
}

// Bytes before the "%PDF-" header, within the first KiB, as PDF readers allow: the file is read
// as the PDF it is. A file that is neither PDF nor TIFF says so.
TEST(RealWorldInput, BytesBeforeTheHeaderAreReadAsOtherReadersDo)
{
    PassThroughJob job;
    const std::string pdf =
        ScratchDirectory::read(std::string(BREVANTIS_SOURCE_DIR) + "/examples/sample-job.pdf");
    job.write("in.pdf", "Content-Type: application/pdf\r\n\r\n" + pdf);
    const ProgramEnd end = job.run("in.pdf");
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    EXPECT_EQ(job.printedPages(), 5);

    PassThroughJob garbage;
    garbage.write("in.pdf", "no document at all\n");
    EXPECT_EQ(garbage.run("in.pdf").code, -5);
    EXPECT_EQ(garbage.read("jetform.rsp"), "-5\nerror opening input file '" + garbage.path("in.pdf") +
                                               "' (neither a PDF nor a TIFF file)");
}

// The sample job with its print profile switched to PDF/A-1b: the input pages and the letterhead
// come with CFF fonts in OpenType files and with notes, which PDF 1.4 and PDF/A-1 take only as
// their own forms. Apache PDFBox Preflight judges the print file.
TEST(RealWorldInput, TheSampleInPdfA1bPassesPreflight)
{
    E2EJob job;
    const std::string examples = std::string(BREVANTIS_SOURCE_DIR) + "/examples/";
    std::string ini = ScratchDirectory::read(examples + "brevantis.ini");
    const std::string profile = "PDFVERSION PDF/A-2b";
    const std::size_t version = ini.find(profile);
    ASSERT_NE(version, std::string::npos);
    job.write("brevantis.ini", ini.replace(version, profile.size(), "PDFVERSION PDF/A-1b"));
    const ProgramEnd end = job.run({"-AFP", examples, "-ALL", "run.log", "-RSP", "JETFORM",
                                    examples + "sample-job.pdf", examples + "sample-job.tci"});
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    std::vector<std::string> printFiles;
    for (const std::string& entry : ScratchDirectory::entriesOf(job.path()))
        if (entry.starts_with("sample-job_C1_Q") && entry.ends_with(".pdf"))
            printFiles.push_back(job.path(entry));
    ASSERT_EQ(printFiles.size(), 1u);
    EXPECT_NE(ScratchDirectory::read(printFiles[0]).find("pdfaid:part>1<"), std::string::npos)
        << "the print file claims PDF/A-1";
    std::filesystem::create_directory(job.path("preflight"));
    const auto findings = pdfcheck::preflightA1b(printFiles, job.path("preflight"));
    for (const std::string& finding : findings.at(printFiles[0]))
        ADD_FAILURE() << finding;
}

} // namespace
