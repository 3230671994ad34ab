// A long print file holds its pages in a tree of small /Pages nodes, not one flat list of every
// page, which a reader climbing /Parent would read again for each page. Judged by qpdf --check
// and the tree read back through QPDF.
#include <string>
#include <vector>

#include "E2EJob.h"
#include "app/PageStreamPdf.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

using pagestream::TestPage;

TEST(PageTreeRun, TwoHundredPagesPassThroughIntoABalancedTreeInTheirOrder)
{
    E2EJob job;
    job.write("brevantis.ini", "JOBID {\n  FROM 1\n}\n");
    job.write("brevantis.tci", "DOCREC {\n  LETTER KIND=LETTER\n}\nDOCDEF LETTER {\n  WORKLIST PRINTED\n}\n"
                               "WORKITEM PRINTED {\n  PAGESORDER *(SORTKEY)\n  ENVELOPESORTSYSTEM {\n"
                               "    CHANNEL 1\n  }\n  CENTRAL 1\n  PRINT 1\n}\n");
    // Documents of two pages; page i is 300 + i points wide, so the widths tell the order.
    constexpr int kPages = 200;
    std::vector<TestPage> pages;
    std::vector<int> widths;
    for (int i = 0; i < kPages; ++i) {
        TestPage page;
        if (i % 2 == 0)
            page.annotations = {{"DOCSTART", "letter " + std::to_string(i / 2)}, {"KIND", "LETTER"}};
        page.width = 300 + i;
        pages.push_back(page);
        widths.push_back(300 + i);
    }
    pagestream::writePdf(job.path("in.pdf"), pages);
    const ProgramEnd end = job.run({"-RSP", "JETFORM", "in.pdf"});
    ASSERT_EQ(end.code, 0) << end.output << job.read("jetform.rsp");
    std::string printFile;
    for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
        if (file.find("_Q") != std::string::npos && file.size() > 4 && file.substr(file.size() - 4) == ".pdf")
            printFile = job.path(file);
    ASSERT_FALSE(printFile.empty());
    const pdfcheck::RunResult check = pdfcheck::run({"qpdf", "--check", printFile});
    EXPECT_EQ(check.exit_code, 0) << check.output;
    const pdfcheck::PageTreeShape shape = pdfcheck::pageTreeShape(printFile);
    for (const std::string& problem : shape.problems)
        ADD_FAILURE() << problem;
    EXPECT_GT(shape.depth, 1);
    EXPECT_LE(shape.max_kids, 64u);
    EXPECT_EQ(shape.widths, widths);
}

} // namespace
