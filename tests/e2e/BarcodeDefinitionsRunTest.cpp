// The job of tests/e2e/jobs/barcode-definitions: the pass-through job with an application ini whose
// BARCODES object holds a standard and a cast definition setting every keyword. The program reads
// them without a message and runs the job to its end; the print file passes qpdf's check.
#include <filesystem>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

const std::string kJob = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/barcode-definitions/";

} // namespace

TEST(BarcodeDefinitionsJob, EverySettingIsReadWithoutAMessage)
{
    E2EJob job;
    for (const char* file : {"brevantis.ini", "job.tci"})
        job.write(file, ScratchDirectory::read(kJob + file));
    e2e::JobInput(job.path()).run(ScratchDirectory::read(kJob + "input.txt"));
    const ProgramEnd end = job.run({"-ALL", "run.log", "-RSP", "XML", "-XTF", "MJ", "in.pdf", "job.tci"});
    const std::string log = job.read("run.log");
    ASSERT_EQ(end.code, 0) << end.output << log;
    for (const char* text : {"unexpected key word", "Barcode", "barcode error", "OMR", "Warn", "rror"})
        EXPECT_EQ(log.find(text), std::string::npos) << text << "\n" << log;

    std::string pdf;
    for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
        if (file.find("_Q") != std::string::npos && file.ends_with(".pdf"))
            pdf = job.path(file);
    ASSERT_FALSE(pdf.empty()) << log;
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;
}
