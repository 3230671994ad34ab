// Runs side by side, as a job system starts them: two runs at once on one input, writing into one
// output folder and drawing job numbers from one ini path. Every file either run reports is there
// with its pages, no two files share a job number, none was overwritten, and no temporary or
// reservation file is left behind.
#include "../../bench/PassThroughSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "WrittenXmlCheck.h"
#include "config/CommonSettings.h"
#include "core/ScratchDirectory.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

int pdfPages(const std::string& path)
{
    const pdfcheck::RunResult info = pdfcheck::run({"pdfinfo", path});
    const std::size_t at = info.output.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.output.c_str() + at + 6);
}

std::string pageText(const std::string& path, int page)
{
    const std::string number = std::to_string(page);
    return pdfcheck::run({"pdftotext", "-f", number, "-l", number, path, "-"}).output;
}

// The job number in an output file's name: the text after the last "_Q".
std::string jobNumberOf(const std::string& path)
{
    const std::string name = std::filesystem::path(path).stem().string();
    const std::size_t at = name.rfind("_Q");
    return at == std::string::npos ? std::string() : name.substr(at + 2);
}

// Files a run must not leave behind: its temporary files and name reservations.
std::vector<std::string> leftovers(const std::string& directory)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        for (const char* ending : {".reserved", ".part", ".tmp"})
            if (name.size() > std::string(ending).size() && name.ends_with(ending))
                found.push_back(name);
    }
    return found;
}

class SideBySideRuns : public ::testing::Test
{
  protected:
    SideBySideRuns()
    {
        std::filesystem::create_directories(folder_.path("ini"));
        std::filesystem::create_directories(folder_.path("out"));
        input_ = folder_.path("in.pdf");
        passthrough::writeInput(input_, kPages);
        folder_.write("ini/brevantis.ini", passthrough::kIni);
        folder_.write("job.tci", passthrough::kTCI);
    }

    static constexpr int kPages = 60;
    ScratchDirectory folder_;
    std::string input_;
};

// Starts the program with the arguments and returns its process id.
pid_t start(const std::vector<std::string>& arguments, const std::string& output)
{
    std::vector<std::string> texts = {BREVANTIS_BINARY};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        std::FILE* out = std::freopen(output.c_str(), "w", stdout);
        if (out == nullptr)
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

TEST_F(SideBySideRuns, ProgramRunsShareOutputFolderAndJobCounter)
{
    const auto arguments = [this](const std::string& work) {
        std::filesystem::create_directories(folder_.path(work));
        return std::vector<std::string>{"-AWP", folder_.path(work), "-AIP", folder_.path("ini"), "-AOP",
                                        folder_.path("out"), "-ALL", "brevantis.log", "-RSP", "XML", input_,
                                        folder_.path("job.tci")};
    };
    const WrittenXmlCheck written(folder_.path(), {});
    const int solo = finish(start(arguments("solo"), folder_.path("solo.out")));
    written.expectWellFormed();
    std::filesystem::remove_all(folder_.path("out"));
    std::filesystem::create_directories(folder_.path("out"));

    const WrittenXmlCheck writtenSideBySide(folder_.path(), {});
    const pid_t first = start(arguments("w1"), folder_.path("w1.out"));
    const pid_t second = start(arguments("w2"), folder_.path("w2.out"));
    EXPECT_EQ(finish(first), solo);
    EXPECT_EQ(finish(second), solo);
    writtenSideBySide.expectWellFormed();

    static const std::regex fileEntry("<file type=\"application/[a-z]+\" href=\"([^\"]+)\"");
    std::set<std::string> files;
    std::set<std::string> jobNumbers;
    std::size_t reported = 0;
    for (const char* work : {"w1", "w2"}) {
        SCOPED_TRACE(work);
        const std::string response = ScratchDirectory::read(folder_.path(std::string(work) + "/brevantis.response"));
        ASSERT_NE(response.find("<result"), std::string::npos) << response;
        for (std::sregex_iterator it(response.begin(), response.end(), fileEntry), end; it != end; ++it) {
            const std::string path = (*it)[1];
            ++reported;
            files.insert(path);
            jobNumbers.insert(jobNumberOf(path));
            ASSERT_TRUE(std::filesystem::exists(path)) << path;
            if (path.ends_with(".pdf")) {
                EXPECT_GT(pdfPages(path), 0) << path;
            }
        }
    }
    // No file reported twice (one run overwriting the other's), no job number used twice.
    EXPECT_EQ(files.size(), reported);
    EXPECT_EQ(jobNumbers.size(), reported);
    EXPECT_TRUE(leftovers(folder_.path()).empty());
}

// The output half of the program in two processes at once on one output folder and one ini path,
// each run splitting its documents over a series of print files.
TEST_F(SideBySideRuns, OutputHalvesShareOutputFolderAndJobCounter)
{
    const std::string out = folder_.path("out");
    const WrittenXmlCheck written(folder_.path(), {});
    std::vector<pid_t> children;
    for (int run = 0; run < 2; ++run) {
        const pid_t child = ::fork();
        if (child == 0) {
            GlCommonSettings.separateCentralMaximumDocs = 4;
            std::ofstream manifest(folder_.path("manifest" + std::to_string(run)));
            for (const passthrough::OutputFile& file : passthrough::runInProcess(input_, out, kPages))
                manifest << file.path << ' ' << file.pages << ' ' << file.jobID << '\n';
            manifest.close();
            ::_exit(manifest ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children)
        ASSERT_EQ(finish(child), 0);
    written.expectWellFormed();

    std::set<std::string> jobNumbers;
    std::size_t files = 0;
    for (int run = 0; run < 2; ++run) {
        std::istringstream manifest(ScratchDirectory::read(folder_.path("manifest" + std::to_string(run))));
        std::string path;
        int pages = 0;
        std::string jobID;
        int total = 0;
        while (manifest >> path >> pages >> jobID) {
            // The files take the input's pages in order, unchanged.
            if (total == 0) {
                EXPECT_EQ(pageText(path, 2), pageText(input_, 2)) << path;
            }
            ++files;
            jobNumbers.insert(jobID);
            EXPECT_EQ(jobNumberOf(path), jobID);
            EXPECT_EQ(pdfPages(path), pages) << path;
            EXPECT_TRUE(pdfcheck::qpdfCheckClean(path)) << path;
            total += pages;
        }
        EXPECT_EQ(total, kPages);
    }
    // 24 documents of 60 pages, four to a file: six files a run.
    EXPECT_EQ(files, 12u);
    EXPECT_EQ(jobNumbers.size(), files);
    std::size_t pdfs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        pdfs += entry.path().extension() == ".pdf" ? 1 : 0;
    EXPECT_EQ(pdfs, files);
    EXPECT_TRUE(leftovers(folder_.path()).empty());
}

} // namespace
