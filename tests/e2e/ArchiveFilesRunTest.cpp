// Archive files through the built program: the job of tests/e2e/jobs/archive-files prints and
// archives three letters (four pages) with -AAP and -ATP on folders of their own, once per archive
// form, with and without single pages. Every form leaves its archive file, and the PDF forms their
// document or page PDFs, in the archive path and nothing in the temporary path; every FILE= line
// and href names an existing PDF that qpdf --check accepts; every embedded Base64 part decodes to
// such a PDF; the XML index is well-formed for xmllint. Two runs side by side on one archive
// folder keep their archive files apart.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "core/BytestringC.h"
#include "core/StringC.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

const std::string kJob = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/archive-files/";

struct Form
{
    const char* type;
    int singlePages;
    const char* extension; // of the archive file
};

// PRINTFILE archives a printed document inside its print file, not in an archive file of its own.
const Form kForms[] = {
    {"ARCHIVEFILE", 0, ".pdf"}, {"METAPDF", 0, ".dat"},   {"METABASE64", 0, ".dat"},
    {"XMLPDF", 0, ".xml"},      {"XMLBASE64", 0, ".xml"}, {"METAPDF", 1, ".dat"},
    {"METABASE64", 1, ".dat"},  {"XMLPDF", 1, ".xml"},    {"XMLBASE64", 1, ".xml"},
};

std::vector<std::string> matches(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::regex expression(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it)
        found.push_back((*it)[1].str());
    return found;
}

// The archive files a response file lists.
std::vector<std::string> listedArchiveFiles(const std::string& response)
{
    return matches(response, "<file href=\"(Arc_[^\"]+)\"");
}

int pdfPages(const std::string& path)
{
    const std::string info = pdfcheck::run({"pdfinfo", path}).output;
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// Files a run must not leave behind: its temporary files and name reservations.
std::vector<std::string> leftovers(const std::string& directory)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        for (const char* ending : {".reserved", ".part", ".tmp"})
            if (name.ends_with(ending))
                found.push_back(name);
    }
    return found;
}

class ArchiveJob : public E2EJob
{
  public:
    explicit ArchiveJob(const Form& form)
    {
        write("brevantis.ini", ScratchDirectory::read(kJob + "brevantis.ini"));
        std::string tci = ScratchDirectory::read(kJob + "job.tci");
        tci = std::regex_replace(tci, std::regex("ARCHIVEFILETYPE \\w+"),
                                 std::string("ARCHIVEFILETYPE ") + form.type);
        tci = std::regex_replace(tci, std::regex("ARCHIVESINGLEPAGES \\d"),
                                 "ARCHIVESINGLEPAGES " + std::to_string(form.singlePages));
        write("job.tci", tci);
        e2e::JobInput(path()).run(ScratchDirectory::read(kJob + "input.txt"));
        for (const char* folder : {"out", "archive", "tmp"})
            std::filesystem::create_directories(path(folder));
    }

    ProgramEnd runJob() const
    {
        std::vector<std::string> arguments;
        std::istringstream lines(ScratchDirectory::read(kJob + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                arguments.push_back(line);
        return run(arguments);
    }
    std::vector<std::string> archived() const { return ScratchDirectory::entriesOf(path("archive")); }
    std::vector<std::string> temporary() const { return ScratchDirectory::entriesOf(path("tmp")); }

    // What qpdf --check says against the PDF; empty when it accepts it.
    static std::string qpdfComplaint(const std::string& file)
    {
        const pdfcheck::RunResult check = pdfcheck::run({"qpdf", "--check", file});
        return check.exit_code == 0 ? std::string() : file + ": " + check.output;
    }

    // Each Base64 part written as a PDF of its own; what qpdf --check says against them.
    std::string decodedComplaints(const std::vector<std::string>& parts) const
    {
        std::string complaints;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            BytestringC bytes;
            bytes.decodeBase64(StringC::fromUtf8String(parts[i]));
            const std::string file =
                write("decoded/" + std::to_string(i) + ".pdf",
                      std::string(bytes.c_str(), static_cast<std::size_t>(bytes.length())));
            complaints += qpdfComplaint(file);
        }
        return complaints;
    }
};

TEST(ArchiveFilesRun, EveryFormLeavesItsArchiveFileWithPDFsThatCheckInTheArchivePath)
{
    for (const Form& form : kForms) {
        SCOPED_TRACE(std::string(form.type) + (form.singlePages != 0 ? " single pages" : ""));
        ArchiveJob job(form);
        const ProgramEnd end = job.runJob();
        ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
        EXPECT_TRUE(job.temporary().empty());
        EXPECT_TRUE(leftovers(job.path()).empty());

        // The archive file is listed for the job system and lies in the archive path.
        const std::vector<std::string> archiveFiles = listedArchiveFiles(job.read("brevantis.response"));
        ASSERT_EQ(archiveFiles.size(), 1u) << job.read("brevantis.response");
        const std::string archiveFile = job.path("archive/" + archiveFiles[0]);
        ASSERT_TRUE(archiveFile.ends_with(form.extension)) << archiveFile;
        const std::string text = ScratchDirectory::read(archiveFile);
        const std::string type = form.type;
        const bool base64 = type.find("BASE64") != std::string::npos;
        const std::size_t pdfs = form.singlePages != 0 ? 4 : 3;

        if (type == "ARCHIVEFILE") {
            EXPECT_EQ(job.archived().size(), 1u);
            EXPECT_EQ(pdfPages(archiveFile), 4);
            EXPECT_EQ(ArchiveJob::qpdfComplaint(archiveFile), "");
            continue;
        }
        if (type.starts_with("META")) {
            EXPECT_EQ(matches(text, "(DOK=\\d+)\n"), (std::vector<std::string>{"DOK=1", "DOK=2", "DOK=3"}));
            EXPECT_TRUE(text.ends_with("ANZAHLDOC=3\n" + matches(text, "(TAG=.*)\n")[0] + "\n" +
                                       matches(text, "(ZEIT=.*)\n")[0] + "\nDATEIENDE"));
        } else {
            EXPECT_EQ(pdfcheck::run({"xmllint", "--noout", archiveFile}).exit_code, 0) << text.substr(0, 500);
            EXPECT_EQ(matches(text, "docRef=\"([^\"]+)\""), (std::vector<std::string>{"A-1", "B-2", "C-3"}));
        }
        if (base64) {
            // Only the archive file: the page and document PDFs live inside it.
            EXPECT_EQ(job.archived().size(), 1u);
            const std::string unescaped = std::regex_replace(text, std::regex("&#x0A;"), "\n");
            const std::vector<std::string> parts =
                type.starts_with("META")
                    ? matches(unescaped,
                              "\\^comment Start PDF _+\n([A-Za-z0-9+/=\n]+)\n\\^comment Stop PDF _+\n")
                    : matches(unescaped, "transferEncoding=\"base64\">\\s*([A-Za-z0-9+/=\n]+)\n\\s*</file>");
            EXPECT_EQ(parts.size(), pdfs);
            EXPECT_EQ(job.decodedComplaints(parts), "");
            continue;
        }
        // The PDF forms name PDFs that lie beside the archive file.
        std::vector<std::string> named;
        if (type.starts_with("META"))
            for (const std::string& name : matches(text, "FILE=(.*)\n"))
                named.push_back(job.path("archive/" + name));
        else
            named = matches(text, "href=\"([^\"]+)\"");
        EXPECT_EQ(named.size(), pdfs);
        EXPECT_EQ(job.archived().size(), pdfs + 1);
        int pages = 0;
        for (const std::string& file : named) {
            ASSERT_TRUE(std::filesystem::exists(file)) << file;
            EXPECT_EQ(ArchiveJob::qpdfComplaint(file), "");
            pages += pdfPages(file);
        }
        EXPECT_EQ(pages, 4);
    }
}

pid_t start(const std::vector<std::string>& arguments, const std::string& folder, const std::string& output)
{
    std::vector<std::string> texts = {BREVANTIS_BINARY};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        if (std::freopen(output.c_str(), "w", stdout) == nullptr || ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::dup2(STDOUT_FILENO, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

int finish(pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : 1000;
}

TEST(ArchiveFilesRun, TwoRunsSideBySideKeepTheirArchiveFilesApart)
{
    for (const Form form :
         {Form{"METAPDF", 1, ".dat"}, Form{"XMLBASE64", 0, ".xml"}, Form{"ARCHIVEFILE", 0, ".pdf"}}) {
        SCOPED_TRACE(form.type);
        ArchiveJob job(form);
        std::vector<pid_t> runs;
        for (const char* work : {"w1", "w2"}) {
            std::filesystem::create_directories(job.path(work));
            runs.push_back(start({"-AWP", job.path(work), "-AIP", job.path(), "-ALL", "run.log", "-RSP",
                                  "XML", "-AOP", job.path("out"), "-AAP", job.path("archive"), "-ATP",
                                  job.path("tmp"), job.path("in.pdf"), job.path("job.tci")},
                                 job.path(), job.path(std::string(work) + ".out")));
        }
        for (const pid_t run : runs)
            EXPECT_EQ(finish(run), 0);

        std::set<std::string> archiveFiles;
        for (const char* work : {"w1", "w2"})
            for (const std::string& name :
                 listedArchiveFiles(job.read(std::string(work) + "/brevantis.response")))
                archiveFiles.insert(job.path("archive/" + name));
        ASSERT_EQ(archiveFiles.size(), 2u) << "one archive file a run, neither overwritten";
        for (const std::string& file : archiveFiles) {
            const std::string text = ScratchDirectory::read(file);
            if (std::string(form.extension) == ".pdf")
                EXPECT_EQ(pdfPages(file), 4) << file;
            else
                EXPECT_EQ(matches(text, "(DOK=|docRef=)").size(), 3u) << file;
            // Every page file a meta file names is its own.
            for (const std::string& name : matches(text, "FILE=(.*)\n"))
                EXPECT_EQ(name.rfind(std::filesystem::path(file).stem().string() + "_D", 0), 0u) << name;
        }
        EXPECT_TRUE(job.temporary().empty());
        EXPECT_TRUE(leftovers(job.path()).empty());
    }
}

} // namespace
