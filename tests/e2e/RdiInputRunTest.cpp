// An SAP RDI data stream of the sibling edition Folvera through the test driver brevantis_edition:
// two letters whose address blocks the reader built from address records, read back with
// pdftotext; and the run's end for a stream that does not begin with a header.
#include <string>
#include <vector>

#include "InputJob.h"

namespace {

using namespace input_jobs;

TEST(RdiInputRun, AddressBlocksOfTheRecordsArePrinted)
{
    InputJob job("rdi-letters");
    ASSERT_EQ(job.runAs("Folvera").code, 0) << job.read("run.log");
    EXPECT_NE(job.read("run.log").find("processing input file 'letters.rdi' as RDI"), std::string::npos)
        << job.read("run.log");
    const std::string response = job.read("brevantis.response");
    EXPECT_NE(response.find("<variable name=\"DOCUMENTS\">2</variable>"), std::string::npos) << response;
    EXPECT_EQ(pageTexts(job.numbered(".pdf")),
              (std::vector<std::string>{"To:|Acme GmbH|Hauptstr 5|12345 Berlin|Your order 4711",
                                        "To:|Bert Kaiser|Ringweg 12|80331 Muenchen|Reminder"}));
}

TEST(RdiInputRun, ADataLineBeforeAnyHeaderFieldEndsTheRun)
{
    InputJob job("rdi-letters");
    // A header of empty fields gives no globals, so the data line finds the document empty.
    job.write("letters.rdi", "H\nDSUBJECT x\n" + job.read("letters.rdi"));
    EXPECT_EQ(job.runAs("Folvera").code, static_cast<signed char>(-8 & 0xFF));
    const std::string response = job.read("brevantis.response");
    EXPECT_NE(response.find("RDI file don&apos;t start with a header line STXRDIH"), std::string::npos)
        << response;
}

} // namespace
