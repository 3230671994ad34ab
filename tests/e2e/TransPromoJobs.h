#pragma once
// A job of tests/e2e/jobs/ with TransPromo files, run through the built program in a fresh folder:
// its files copied, its input made from input.txt, its command line read from arguments.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"

namespace transpromo_jobs {

class TransPromoJob : public E2EJob
{
  public:
    explicit TransPromoJob(const std::string& name)
        : source_(std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/" + name + "/")
    {
        for (const auto& entry : std::filesystem::directory_iterator(source_)) {
            const std::string file = entry.path().filename().string();
            if (file != "input.txt" && file != "arguments")
                write(file, ScratchDirectory::read(entry.path().string()));
        }
        e2e::JobInput(path()).run(ScratchDirectory::read(source_ + "input.txt"));
    }

    ProgramEnd runJob() const
    {
        std::vector<std::string> arguments;
        std::istringstream lines(ScratchDirectory::read(source_ + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                arguments.push_back(line);
        return run(arguments);
    }

    // The print file of the run (a name with a job number, ending in ".pdf"); empty when none.
    std::string printFile() const
    {
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.find("_Q") != std::string::npos && file.size() > 4 &&
                file.substr(file.size() - 4) == ".pdf")
                return path(file);
        return std::string();
    }

  private:
    std::string source_;
};

inline int linesContaining(const std::vector<std::string>& lines, const std::string& part)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    }));
}

} // namespace transpromo_jobs
