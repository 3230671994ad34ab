// Input pages printed unchanged keep their size to the point: a page sized in whole millimetres
// would cut a US Letter page's top by more than a point. Judged by pdfinfo -box.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "app/PageStreamPdf.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

using pagestream::TestPage;

// Every document's pages, cut at DOCSTART, into the one central print file.
class PassThroughJob : public E2EJob
{
  public:
    PassThroughJob()
    {
        write("brevantis.ini", "JOBID {\n  FROM 1\n}\n");
        write("brevantis.tci", "DOCREC {\n  LETTER KIND=LETTER\n}\nDOCDEF LETTER {\n  WORKLIST PRINTED\n}\n"
                               "WORKITEM PRINTED {\n  PAGESORDER *(SORTKEY)\n  ENVELOPESORTSYSTEM {\n"
                               "    CHANNEL 1\n  }\n  CENTRAL 1\n  PRINT 1\n}\n");
    }

    // The run's one print file.
    std::string printFile() const
    {
        std::vector<std::string> found;
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.find("_Q") != std::string::npos && file.size() > 4 && file.substr(file.size() - 4) == ".pdf")
                found.push_back(path(file));
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? std::string() : found[0];
    }
};

// pdfinfo's line of one box of one page ("Page    1 MediaBox:     0.00 ...").
std::string boxLine(int page, const std::string& box, double width, double height)
{
    char line[128];
    std::snprintf(line, sizeof line, "Page %4d %-11s%8.2f %8.2f %8.2f %8.2f", page, (box + ":").c_str(), 0.0, 0.0,
                  width, height);
    return line;
}

TEST(PageBoxesRun, PagesPassThroughWithTheirExactBoxes)
{
    struct Size
    {
        double width;
        double height;
        const char* what;
    };
    const Size sizes[] = {
        {612, 792, "US Letter, 215.9 x 279.4 mm"},
        {1024, 1280, "odd-sized, 361.2 x 451.6 mm"},
        {595.28, 841.89, "A4 as points written to two places"},
    };
    PassThroughJob job;
    std::vector<TestPage> pages;
    for (const Size& size : sizes) {
        TestPage page;
        page.annotations = {{"DOCSTART", size.what}, {"KIND", "LETTER"}};
        page.width = size.width;
        page.height = size.height;
        pages.push_back(page);
    }
    pagestream::writePdf(job.path("in.pdf"), pages);
    const ProgramEnd end = job.run({"-RSP", "JETFORM", "in.pdf"});
    ASSERT_EQ(end.code, 0) << end.output << job.read("jetform.rsp");
    const std::string printFile = job.printFile();
    const pdfcheck::RunResult check = pdfcheck::run({"qpdf", "--check", printFile});
    EXPECT_EQ(check.exit_code, 0) << check.output;
    const std::string info =
        pdfcheck::run({"pdfinfo", "-box", "-f", "1", "-l", std::to_string(std::size(sizes)), printFile}).output;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        SCOPED_TRACE(sizes[i].what);
        for (const char* box : {"MediaBox", "CropBox", "BleedBox", "TrimBox", "ArtBox"})
            EXPECT_NE(info.find(boxLine(static_cast<int>(i) + 1, box, sizes[i].width, sizes[i].height)),
                      std::string::npos)
                << box << "\n"
                << info;
    }
}

} // namespace
