// The XML print output file through the built program: every document's XML text in one file in
// the archive path, well-formed by xmllint, and no file at all when no document carries a text.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "app/PageStreamPdf.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

// Each job holds one PDF input and two configurations that differ only in the XMLOUTPUT line, so a
// difference between the two tests' results comes from that line.
class XMLOutputJob : public E2EJob
{
  public:
    XMLOutputJob()
    {
        // The archive and tmp folders start empty and apart from the input, so their listings show
        // just what a run put or left there.
        for (const char* folder : {"ini", "work", "tmp", "archive"})
            std::filesystem::create_directories(path(folder));
        write("ini/brevantis.ini", "JOBID {\n  FROM 1\n}\n");
        write("ini/with.tci", "DOCREC {\n  D\n}\nDOCDEF D {\n  XMLOUTPUT BEFORE\n}\n");
        write("ini/without.tci", "DOCREC {\n  D\n}\nDOCDEF D {\n}\n");
        // The start pages 1 and 2 come back as the INPUT_FROMPAGE values that the first test
        // expects.
        pagestream::writePdf(path("abc.pdf"), pagestream::pagesStartingAt(3, {1, 2}));
    }

    ProgramEnd runWith(const std::string& tci) const
    {
        return run({"-AWP", path("work"), "-AIP", path("ini"), "-ATP", path("tmp"), "-AAP", path("archive"),
                    "-ALL", "run.log", "-RSP", "JETFORM", path("abc.pdf"), path("ini/" + tci)});
    }
    std::vector<std::string> archived() const { return ScratchDirectory::entriesOf(path("archive")); }
    std::vector<std::string> temporary() const { return ScratchDirectory::entriesOf(path("tmp")); }
};

TEST(XMLOutputRun, EveryDocumentsTextGoesIntoOneXMLFileInTheArchivePath)
{
    XMLOutputJob job;
    const ProgramEnd end = job.runWith("with.tci");
    ASSERT_EQ(end.code, 0) << end.output;
    const std::vector<std::string> files = job.archived();
    // Stops the test here on any other count, since files[0] is read below.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0], std::regex(".+\\.xml"))) << files[0];
    EXPECT_TRUE(job.temporary().empty());

    const std::string xml = job.read("archive/" + files[0]);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<JZ_LIST_TAG>\n", 0),
              0u);
    // The closing tag is 14 characters long, so not even a newline may follow it.
    EXPECT_EQ(xml.substr(xml.size() - 14), "</JZ_LIST_TAG>");
    // One document element per document of the input, in input order.
    const std::regex document("<JZ_DOC_TAG>[^]*?<INPUT_FROMPAGE>([0-9]+)</INPUT_FROMPAGE>");
    std::vector<std::string> fromPages;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), document); it != std::sregex_iterator(); ++it)
        fromPages.push_back((*it)[1]);
    EXPECT_EQ(fromPages, (std::vector<std::string>{"1", "2"}));
    const pdfcheck::RunResult lint = pdfcheck::run({"xmllint", "--noout", job.path("archive/" + files[0])});
    EXPECT_EQ(lint.exit_code, 0) << lint.output;
}

TEST(XMLOutputRun, NoTextsMakeNoFile)
{
    XMLOutputJob job;
    const ProgramEnd end = job.runWith("without.tci");
    // A failed run could leave the archive empty too, so success is required first.
    ASSERT_EQ(end.code, 0) << end.output;
    EXPECT_TRUE(job.archived().empty());
    EXPECT_TRUE(job.temporary().empty());
}

} // namespace
