// A sorted job through the built program: a page stream of letters whose DOCDEF names a sort key.
// The post-processor parks every letter in its document store and, at the end of the job, writes
// them into the one central print file in the order of their keys; with SORTALLOUTPUTDOCUMENTS and
// no keys they are parked all the same and come out in the order they came in.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "app/PageStreamPdf.h"
#include "core/CommandOutput.h"

namespace {

// One input letter: its DOCSTART, its sort key (none when empty) and how many pages it has. Every
// page says which letter and which of its pages it is, so that the print file shows the order.
struct Letter
{
    std::string name;
    std::string key;
    int pages;
};

std::string pageText(const Letter& letter, int page)
{
    return "Letter " + letter.name + " page " + std::to_string(page);
}

// Every letter is recognised by its KIND; its one work item prints all its input pages in their
// order (no key field in the page rule) into the central print file. `docdefExtra` goes into the
// DOCDEF (the sort key), `common` before the rest (COMMONSETTINGS).
std::string tciOf(const std::string& docdefExtra, const std::string& common)
{
    return common +
           "DOCREC {\n"
           "  LETTER {\n"
           "    REC {\n"
           "      ISEQUALS(KIND, 'LETTER')\n"
           "    }\n"
           "  }\n"
           "}\n"
           "DOCDEF LETTER {\n" +
           docdefExtra +
           "  WORKLIST ALL\n"
           "}\n"
           "WORKITEM ALL {\n"
           "  PAGESORDER *()\n"
           "  CENTRAL 1\n"
           "  PRINT 1\n"
           "}\n";
}

class SortedJob : public E2EJob
{
  public:
    SortedJob(const std::string& tci, const std::vector<Letter>& letters)
    {
        write("brevantis.ini", "JOBID {\n  FROM 1\n}\n");
        write("brevantis.tci", tci);
        std::filesystem::create_directories(path("tmp"));
        std::vector<pagestream::TestPage> pages;
        for (const Letter& letter : letters)
            for (int page = 1; page <= letter.pages; ++page) {
                pagestream::TestPage input;
                if (page == 1) {
                    input.annotations = {{"DOCSTART", letter.name}, {"KIND", "LETTER"}};
                    if (!letter.key.empty())
                        input.annotations.emplace_back("SKEY", letter.key);
                }
                input.lines = {pageText(letter, page)};
                pages.push_back(input);
            }
        pagestream::writePdf(path("in.pdf"), pages);
    }

    // The store's files go to tmp/, where nothing else is written, or without it to the job's folder.
    ProgramEnd runJob(bool temporaryFolder = true) const
    {
        std::vector<std::string> arguments = {"-ALL", "run.log", "-RSP", "JETFORM", "in.pdf"};
        if (temporaryFolder)
            arguments.insert(arguments.begin(), {"-ATP", path("tmp")});
        return run(arguments);
    }

    // The store files left in the job's folder or in tmp/.
    std::vector<std::string> storeFiles() const
    {
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path()))
            if (entry.path().filename().string().rfind("docstore.", 0) == 0)
                left.push_back(entry.path().string());
        return left;
    }

    // The print files the run left in the job's folder.
    std::vector<std::string> printFiles() const
    {
        std::vector<std::string> printed;
        for (const auto& entry : std::filesystem::directory_iterator(path()))
            if (entry.path().extension() == ".pdf" && entry.path().filename() != "in.pdf")
                printed.push_back(entry.path().string());
        return printed;
    }

    // The first line of text of each page of a print file, in page order.
    static std::vector<std::string> pageTexts(const std::string& file)
    {
        const std::string text = test_support::commandOutput({"pdftotext", "-layout", file, "-"});
        std::vector<std::string> pages;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1) {
            std::string page = text.substr(start, end - start);
            const std::size_t first = page.find_first_not_of(" \n");
            page = first == std::string::npos ? std::string() : page.substr(first);
            pages.push_back(page.substr(0, page.find('\n')));
        }
        return pages;
    }
};

// The page texts of the letters in this order.
std::vector<std::string> pagesOf(const std::vector<Letter>& letters)
{
    std::vector<std::string> texts;
    for (const Letter& letter : letters)
        for (int page = 1; page <= letter.pages; ++page)
            texts.push_back(pageText(letter, page));
    return texts;
}

// The log lines that name where a document was written, and whether all of them come after the
// last work item was processed, that is, whether the documents were parked until the end.
struct Written
{
    std::vector<std::string> documents;
    bool atTheEnd;
};

Written writtenOf(const std::vector<std::string>& log)
{
    static const std::regex generated("^document '([^']*)' generated to '.*'$");
    Written written{{}, true};
    std::size_t lastWorkItem = 0;
    for (std::size_t i = 0; i < log.size(); ++i)
        if (log[i] == "workitem 'ALL' for doc 'LETTER' processed")
            lastWorkItem = i;
    for (std::size_t i = 0; i < log.size(); ++i) {
        std::smatch match;
        if (std::regex_match(log[i], match, generated)) {
            written.documents.push_back(match[1]);
            if (i < lastWorkItem)
                written.atTheEnd = false;
        }
    }
    return written;
}

std::vector<std::string> namesOf(const std::vector<Letter>& letters)
{
    std::vector<std::string> names;
    for (const Letter& letter : letters)
        names.push_back(letter.name);
    return names;
}

} // namespace

// Keys compare byte by byte ("A10" before "A2"), letters with one key keep their input order, and
// a letter's pages stay together in their own order.
TEST(SortedOutputRun, PrintsTheLettersInKeyOrder)
{
    const Letter l1{"L-1", "M", 1}, l2{"L-2", "B", 1}, l3{"L-3", "M", 1}, l4{"L-4", "A2", 3},
        l5{"L-5", "A10", 1};
    SortedJob job(tciOf("  SORTKEY @SKEY\n", ""), {l1, l2, l3, l4, l5});
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("jetform.rsp") << job.read("run.log");
    EXPECT_EQ(job.read("jetform.rsp"), "0\nok");
    const std::vector<std::string> printed = job.printFiles();
    ASSERT_EQ(printed.size(), 1u) << "one central print file";
    EXPECT_EQ(SortedJob::pageTexts(printed[0]), pagesOf({l5, l4, l2, l1, l3}));

    const std::vector<std::string> log = job.logLines("run.log");
    const Written written = writtenOf(log);
    EXPECT_EQ(written.documents, namesOf({l5, l4, l2, l1, l3}));
    EXPECT_TRUE(written.atTheEnd) << "parked until the end of the job";
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "file '" + printed[0] + "' was generated with 7 pages form 5 documents"),
              log.end());
    EXPECT_TRUE(ScratchDirectory::entriesOf(job.path("tmp")).empty())
        << "the parked documents' store is removed";
    EXPECT_EQ(job.storeFiles(), std::vector<std::string>());
}

// Without keys the letters come out in input order: parked until the end with
// SORTALLOUTPUTDOCUMENTS (here in a store in the working folder, as no temporary folder is given),
// written one by one as they are completed without it.
TEST(SortedOutputRun, LettersWithoutKeysKeepTheirInputOrder)
{
    const Letter l1{"L-1", "", 1}, l2{"L-2", "", 2}, l3{"L-3", "", 1};
    for (const bool sortAll : {true, false}) {
        SCOPED_TRACE(sortAll ? "SORTALLOUTPUTDOCUMENTS 1" : "not sorted");
        SortedJob job(tciOf("", sortAll ? "COMMONSETTINGS {\n  SORTALLOUTPUTDOCUMENTS 1\n}\n" : ""),
                      {l1, l2, l3});
        const ProgramEnd end = job.runJob(/*temporaryFolder=*/!sortAll);
        ASSERT_EQ(end.code, 0) << end.output << job.read("jetform.rsp") << job.read("run.log");
        EXPECT_EQ(job.read("jetform.rsp"), "0\nok");
        const std::vector<std::string> printed = job.printFiles();
        ASSERT_EQ(printed.size(), 1u) << "one central print file";
        EXPECT_EQ(SortedJob::pageTexts(printed[0]), pagesOf({l1, l2, l3}));
        const Written written = writtenOf(job.logLines("run.log"));
        EXPECT_EQ(written.documents, namesOf({l1, l2, l3}));
        EXPECT_EQ(written.atTheEnd, sortAll) << job.read("run.log");
        EXPECT_EQ(job.storeFiles(), std::vector<std::string>());
    }
}

// The store's file cannot be made in a folder that is missing: the run ends with the store's error
// at the first parked letter and prints nothing.
TEST(SortedOutputRun, AMissingStoreFolderEndsTheRun)
{
    SortedJob job(tciOf("  SORTKEY @SKEY\n", ""), {{"L-1", "B", 1}, {"L-2", "A", 1}});
    const ProgramEnd end =
        job.run({"-ATP", job.path("missing"), "-ALL", "run.log", "-RSP", "JETFORM", "in.pdf"});
    EXPECT_EQ(end.code, -4) << end.output;
    static const std::regex response(
        "-4\nerror opening DocSort file '(.*)/docstore\\.[0-9]+\\.[0-9]{8}T[0-9]{6}\\.0\\.dsort'");
    std::smatch match;
    const std::string text = job.read("jetform.rsp");
    ASSERT_TRUE(std::regex_match(text, match, response)) << text;
    EXPECT_EQ(std::string(match[1]), job.path("missing"));
    EXPECT_TRUE(job.printFiles().empty());
}
