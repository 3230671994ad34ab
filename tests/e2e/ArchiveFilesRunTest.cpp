// Archive files through the built program: the job of tests/e2e/jobs/archive-files prints and
// archives three letters (four pages) with -AAP and -ATP on folders of their own, once per archive
// form, with and without single pages. Every form leaves its archive file, and the PDF forms their
// document or page PDFs, in the archive path and nothing in the temporary path; every FILE= line
// and href names an existing PDF that qpdf --check accepts; every embedded Base64 part decodes to
// such a PDF; the XML index is well-formed for xmllint. Two runs side by side on one archive
// folder keep their archive files apart.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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

// Every piece of `text` that lies between an occurrence of `before` and the next `after`. Plain
// searching: the archive files embed whole PDFs in Base64, far too long for std::regex, whose
// matcher recurses once for every character a repetition takes.
std::vector<std::string> between(const std::string& text, const std::string& before, const std::string& after)
{
    std::vector<std::string> found;
    for (std::size_t at = text.find(before); at != std::string::npos; at = text.find(before, at)) {
        const std::size_t start = at + before.size();
        const std::size_t end = text.find(after, start);
        if (end == std::string::npos)
            break;
        found.push_back(text.substr(start, end - start));
        at = end + after.size();
    }
    return found;
}

// The lines "KEY=value" of a meta file whose key is `key`, whole.
std::vector<std::string> metaLines(const std::string& text, const std::string& key)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(key + "="))
            found.push_back(line);
    return found;
}

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

std::string replacedAll(std::string text, const std::string& what, const std::string& by)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
        text.replace(at, what.size(), by);
    return text;
}

// The text with the word after each `keyword` replaced by `value`.
std::string withSetting(std::string text, const std::string& keyword, const std::string& value)
{
    const std::string before = keyword + " ";
    for (std::size_t at = text.find(before); at != std::string::npos; at = text.find(before, at)) {
        at += before.size();
        const std::size_t end = std::min(text.find_first_of(" \t\n", at), text.size());
        text.replace(at, end - at, value);
    }
    return text;
}

bool isBase64(const std::string& text)
{
    return !text.empty() &&
           text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=\n") ==
               std::string::npos;
}

// The Base64 parts of a meta file: each between a line "^comment Start PDF ___…" and a line
// "^comment Stop PDF ___…".
std::vector<std::string> metaBase64Parts(const std::string& text)
{
    std::vector<std::string> parts;
    for (const std::string& piece : between(text, "^comment Start PDF ", "\n^comment Stop PDF ")) {
        const std::size_t lineEnd = piece.find('\n');
        parts.push_back(lineEnd == std::string::npos ? std::string() : piece.substr(lineEnd + 1));
    }
    return parts;
}

// The Base64 parts of an XML index: the contents of its Base64-encoded file elements.
std::vector<std::string> xmlBase64Parts(const std::string& text)
{
    std::vector<std::string> parts;
    for (const std::string& piece : between(text, "transferEncoding=\"base64\">", "</file>")) {
        const std::size_t first = piece.find_first_not_of(" \t\n");
        const std::size_t last = piece.find_last_not_of(" \t\n");
        parts.push_back(first == std::string::npos ? std::string() : piece.substr(first, last - first + 1));
    }
    return parts;
}

// The archive files a response file lists.
std::vector<std::string> listedArchiveFiles(const std::string& response)
{
    std::vector<std::string> files;
    for (const std::string& name : between(response, "<file href=\"Arc_", "\""))
        files.push_back("Arc_" + name);
    return files;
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
        tci = withSetting(tci, "ARCHIVEFILETYPE", form.type);
        tci = withSetting(tci, "ARCHIVESINGLEPAGES", std::to_string(form.singlePages));
        write("job.tci", tci);
        e2e::JobInput(path()).run(ScratchDirectory::read(kJob + "input.txt"));
        for (const char* folder : {"out", "archive", "tmp"})
            std::filesystem::create_directories(path(folder));
    }

    // The job's arguments, with the input under `input` when given.
    ProgramEnd runJob(const std::string& input = "in.pdf") const
    {
        if (input != "in.pdf")
            std::filesystem::rename(path("in.pdf"), path(input));
        std::vector<std::string> arguments;
        std::istringstream lines(ScratchDirectory::read(kJob + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                arguments.push_back(line == "in.pdf" ? input : line);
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
            EXPECT_EQ(metaLines(text, "DOK"), (std::vector<std::string>{"DOK=1", "DOK=2", "DOK=3"}));
            const std::vector<std::string> day = metaLines(text, "TAG");
            const std::vector<std::string> time = metaLines(text, "ZEIT");
            ASSERT_FALSE(day.empty() || time.empty()) << text.substr(0, 500);
            EXPECT_TRUE(text.ends_with("ANZAHLDOC=3\n" + day[0] + "\n" + time[0] + "\nDATEIENDE"));
        } else {
            EXPECT_EQ(pdfcheck::run({"xmllint", "--noout", archiveFile}).exit_code, 0) << text.substr(0, 500);
            EXPECT_EQ(between(text, "docRef=\"", "\""), (std::vector<std::string>{"A-1", "B-2", "C-3"}));
        }
        if (base64) {
            // Only the archive file: the page and document PDFs live inside it.
            EXPECT_EQ(job.archived().size(), 1u);
            const std::string unescaped = replacedAll(text, "&#x0A;", "\n");
            const std::vector<std::string> parts =
                type.starts_with("META") ? metaBase64Parts(unescaped) : xmlBase64Parts(unescaped);
            EXPECT_EQ(parts.size(), pdfs);
            for (const std::string& part : parts)
                EXPECT_TRUE(isBase64(part)) << part.substr(0, 200);
            EXPECT_EQ(job.decodedComplaints(parts), "");
            continue;
        }
        // The PDF forms name PDFs that lie beside the archive file.
        std::vector<std::string> named;
        if (type.starts_with("META"))
            for (const std::string& name : between(text, "FILE=", "\n"))
                named.push_back(job.path("archive/" + name));
        else
            named = between(text, "href=\"", "\"");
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

// A file name in the meta file stays on its FILE= line whatever the input's name holds: it is written
// as the hrefs write it, with LF and CR as "%0A" and "%0D" besides, and the text of such an escape
// as "%250A". Each FILE= value, its escapes read, names a PDF beside the meta file.
TEST(ArchiveFilesRun, AMetaFileNamesEachPdfOnItsOwnLineWhateverTheInputName)
{
    struct Case
    {
        std::string input; // the input's name without ".pdf"
        int singlePages;
        std::string written; // the input's name as a FILE= value gives it
        std::string onDisk;  // the PDFs' names that `written` reads as, up to the input's name
        const char* why;
    };
    const Case cases[] = {
        {"a\nb", 0, "a%0Ab", "a\nb", "a line feed"},
        {"a\r\nb", 1, "a%0D%0Ab", "a\r\nb", "CR LF, one PDF a page"},
        {"a%0Ab", 0, "a%250Ab", "a%0Ab", "the text of the escape of a line feed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ArchiveJob job(Form{"METAPDF", c.singlePages, ".dat"});
        const ProgramEnd end = job.runJob(c.input + ".pdf");
        ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
        std::vector<std::string> metaFiles;
        for (const std::string& name : job.archived())
            if (name.ends_with(".dat"))
                metaFiles.push_back(name);
        ASSERT_EQ(metaFiles.size(), 1u) << testing::PrintToString(job.archived());
        const std::string text = ScratchDirectory::read(job.path("archive/" + metaFiles[0]));

        const std::vector<std::string> files = metaLines(text, "FILE");
        EXPECT_EQ(files.size(), c.singlePages != 0 ? 4u : 3u) << text.substr(0, 800);
        const std::string prefix = "FILE=Arc_" + c.written + "_";
        for (const std::string& line : files) {
            ASSERT_TRUE(line.starts_with(prefix)) << line;
            const std::string named = "Arc_" + c.onDisk + "_" + line.substr(prefix.size());
            EXPECT_TRUE(std::filesystem::exists(job.path("archive/" + named))) << line;
        }
        EXPECT_EQ(metaLines(text, "DOK"), (std::vector<std::string>{"DOK=1", "DOK=2", "DOK=3"}));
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
        const WrittenXmlCheck written = job.writtenXmlCheck();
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
        written.expectWellFormed();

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
                EXPECT_EQ(occurrences(text, "DOK=") + occurrences(text, "docRef="), 3u) << file;
            // Every page file a meta file names is its own.
            for (const std::string& name : between(text, "FILE=", "\n"))
                EXPECT_EQ(name.rfind(std::filesystem::path(file).stem().string() + "_D", 0), 0u) << name;
        }
        EXPECT_TRUE(job.temporary().empty());
        EXPECT_TRUE(leftovers(job.path()).empty());
    }
}

} // namespace
