// The job tests/e2e/jobs/infopost-packing: sixty InfoPost letters over three routing regions, which
// the postage prices as DialogPost, parked, priced as one list at the end of the job, presorted into
// routing-region containers and written container by container. The print file ends with a trailer
// page that prints the packing plan of the list's shipment plan (its data type PAKETIERUNGSPLAN):
// pdftotext reads it from the last page, with one container line per routing region.
#include <regex>
#include <string>
#include <vector>

#include "InputJob.h"

namespace {

class PackedJob : public input_jobs::InputJob
{
  public:
    PackedJob() : InputJob("infopost-packing") {}

    std::vector<std::string> printFiles() const
    {
        std::vector<std::string> found;
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.ends_with(".pdf") && file != "in.pdf")
                found.push_back(path(file));
        return found;
    }
};

int pageCount(const std::string& pdf)
{
    const pdfcheck::RunResult info = pdfcheck::run({"pdfinfo", pdf});
    std::smatch pages;
    const std::regex line("Pages: +([0-9]+)");
    if (!std::regex_search(info.output, pages, line))
        return 0;
    return std::stoi(pages[1]);
}

std::string pageText(const std::string& pdf, int page)
{
    const std::string number = std::to_string(page);
    return pdfcheck::run({"pdftotext", "-layout", "-f", number, "-l", number, pdf, "-"}).output;
}

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(PackingPlanRun, ThePrintFileOfAPackedListEndsWithItsPackingPlan)
{
    PackedJob job;
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("jetform.rsp") << job.read("run.log");
    const std::vector<std::string> prints = job.printFiles();
    ASSERT_EQ(prints.size(), 1u) << job.read("run.log");
    const int pages = pageCount(prints[0]);
    ASSERT_EQ(pages, 61) << "sixty letters and the trailer page";
    EXPECT_EQ(pageText(prints[0], 1).find("PAKETIERUNGSPLAN"), std::string::npos);

    const std::string trailer = pageText(prints[0], pages);
    EXPECT_NE(trailer.find("PAKETIERUNGSPLAN"), std::string::npos) << trailer;
    EXPECT_NE(trailer.find("PROTOKOLL ZUR PAKETIERUNG DES VERSANDPLANS"), std::string::npos) << trailer;
    EXPECT_NE(trailer.find("ZUM EINLIEFERUNGSBELEG DIALOGPOST NATIONAL NR. 0001"), std::string::npos) << trailer;
    EXPECT_NE(trailer.find("KUNDENNUMMER ABSENDER: 5012345678"), std::string::npos) << trailer;
    EXPECT_NE(trailer.find("BEHAELTER: 3    SENDUNGEN: 60"), std::string::npos) << trailer;
    // One container per routing region, in print order, each with its twenty shipment numbers.
    const char* const containers[] = {"BEHAELTER +1 +LR +20 .*SENDNR: +1 - +20",
                                      "BEHAELTER +2 +LR +50 .*SENDNR: +21 - +40",
                                      "BEHAELTER +3 +LR +80 .*SENDNR: +41 - +60"};
    for (const char* container : containers)
        EXPECT_TRUE(std::regex_search(trailer, std::regex(container))) << container << "\n" << trailer;
    EXPECT_EQ(occurrences(trailer, "SENDNR:"), 3) << trailer;
}

} // namespace
