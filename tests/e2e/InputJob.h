#pragma once
// A job of tests/e2e/jobs/ for the input readers: its folder copied into a fresh folder and its input
// script run there, run through the built program or, as a sibling edition, through the test driver
// brevantis_edition; and the tools that read back what it left (pdftotext, xmllint).
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace input_jobs {

inline std::string jobFolder(const std::string& name)
{
    return std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/" + name + "/";
}

// The driver that runs a run as a sibling edition is built beside the program.
inline std::string editionDriver()
{
    return std::filesystem::path(BREVANTIS_BINARY).parent_path().string() + "/brevantis_edition";
}

inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

inline std::string tool(const std::vector<std::string>& argv)
{
    return pdfcheck::run(argv).output;
}

// The value of an XPath expression over an XML file, without xmllint's line end.
inline std::string xpath(const std::string& path, const std::string& expression)
{
    std::string value = tool({"xmllint", "--xpath", expression, path});
    if (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

// xmllint's verdict on a file: empty when it is well-formed.
inline std::string xmllintProblems(const std::string& path)
{
    const pdfcheck::RunResult result = pdfcheck::run({"xmllint", "--noout", path});
    return result.exit_code == 0 ? std::string() : "xmllint: " + result.output;
}

// A job folder copied into a fresh folder, its input script run there.
class InputJob : public E2EJob
{
  public:
    explicit InputJob(const std::string& name) : source_(jobFolder(name))
    {
        for (const auto& entry : std::filesystem::directory_iterator(source_)) {
            const std::string file = entry.path().filename().string();
            if (file != "input.txt" && file != "arguments")
                write(file, ScratchDirectory::read(entry.path().string()));
        }
        e2e::JobInput(path()).run(ScratchDirectory::read(source_ + "input.txt"));
    }

    std::vector<std::string> arguments() const { return linesOf(ScratchDirectory::read(source_ + "arguments")); }
    ProgramEnd runJob() const { return run(arguments()); }

    // The run as the sibling edition `edition`, through the test driver.
    ProgramEnd runAs(const std::string& edition) const
    {
        std::vector<std::string> texts = {editionDriver(), edition};
        for (const std::string& argument : arguments())
            texts.push_back(argument);
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        const WrittenXmlCheck written = writtenXmlCheck();
        const pid_t child = ::fork();
        if (child == 0) {
            if (::chdir(path().c_str()) != 0)
                ::_exit(126);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        written.expectWellFormed();
        return ProgramEnd{WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : 1000, "", 0};
    }

    // The one file of the run whose name has a job number and ends in `extension`.
    std::string numbered(const std::string& extension) const
    {
        std::vector<std::string> found;
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.find("_Q") != std::string::npos && file.size() > extension.size() &&
                file.substr(file.size() - extension.size()) == extension)
                found.push_back(path(file));
        EXPECT_EQ(found.size(), 1u) << extension;
        return found.empty() ? std::string() : found[0];
    }

    // Log lines that say which document was generated or recognised.
    std::vector<std::string> documentLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : logLines("run.log"))
            if (line.find("generated to") != std::string::npos || line.find("was recognized") != std::string::npos)
                lines.push_back(line);
        return lines;
    }

  private:
    std::string source_;
};

// The text of each page of a PDF file, its lines joined by '|'.
inline std::vector<std::string> pageTexts(const std::string& pdf)
{
    std::vector<std::string> pages;
    const std::string text = tool({"pdftotext", pdf, "-"});
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1) {
        std::string page;
        for (const std::string& line : linesOf(text.substr(start, end - start)))
            page += (page.empty() ? "" : "|") + line;
        pages.push_back(page);
    }
    return pages;
}

} // namespace input_jobs
