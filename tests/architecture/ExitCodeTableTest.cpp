// Every exit code the program can end with is in the README's exit-code table, which is what a job
// system's author reads. A code is found where src/ spells it: the number a run is ended or an
// exception is thrown with (Exit, Exit2, EventLogExceptionC, XFE_FontExceptionC; a number, or a
// constant defined in src/), and every integer constant whose name says it is an exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::map<fs::path, std::string> sourceFiles()
{
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(BREVANTIS_SOURCE_DIR) / "src")) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
            files[entry.path()] = contentOf(entry.path());
    }
    return files;
}

const std::regex kConstant(R"(constexpr\s+int\s+(k\w+)\s*=\s*(-?\d+)\s*;)");

// The integer constants of one text, by name.
std::map<std::string, int> constantsOf(const std::string& text)
{
    std::map<std::string, int> constants;
    for (std::sregex_iterator it(text.begin(), text.end(), kConstant), end; it != end; ++it)
        constants.emplace((*it)[1], std::stoi((*it)[2]));
    return constants;
}

// Each exit code with one place that uses it.
std::map<int, std::string> exitCodesOfSources()
{
    static const std::regex ending(
        R"(\b(?:Exit2?|EventLogExceptionC|XFE_FontExceptionC)\(\s*(-?\d+|k\w+)\s*,)");
    const std::map<fs::path, std::string> files = sourceFiles();
    std::map<std::string, int> everywhere;
    for (const auto& [path, text] : files)
        everywhere.merge(constantsOf(text));
    std::map<int, std::string> codes;
    for (const auto& [path, text] : files) {
        const std::map<std::string, int> own = constantsOf(text);
        const std::string where = fs::relative(path, BREVANTIS_SOURCE_DIR).string();
        for (const auto& [name, value] : own)
            if (name.find("Exit") != std::string::npos)
                codes.emplace(value, where + " (" + name + ")");
        for (std::sregex_iterator it(text.begin(), text.end(), ending), end; it != end; ++it) {
            const std::string word = (*it)[1];
            if (word[0] != 'k') {
                codes.emplace(std::stoi(word), where);
                continue;
            }
            const auto found = own.contains(word) ? own.find(word) : everywhere.find(word);
            EXPECT_NE(found, everywhere.end())
                << where << ": the exit code " << word << " is no constant of src/";
            if (found != everywhere.end())
                codes.emplace(found->second, where + " (" + word + ")");
        }
    }
    return codes;
}

// The codes of the README's exit-code table: rows "| -4 | ...", "| -663, -664 | ..." and
// "| -28001 to -28004 | ...".
std::set<int> exitCodesOfReadme()
{
    static const std::regex row(R"(^\|\s*(-?\d+)(?:(,|\s+to)\s*(-?\d+))?\s*\|)");
    std::set<int> codes;
    std::istringstream readme(contentOf(fs::path(BREVANTIS_SOURCE_DIR) / "README.md"));
    for (std::string line; std::getline(readme, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, row))
            continue;
        const int first = std::stoi(match[1]);
        codes.insert(first);
        if (!match[3].matched)
            continue;
        const int last = std::stoi(match[3]);
        if (match[2] == ",")
            codes.insert(last);
        else
            for (int code = std::max(first, last); code >= std::min(first, last); --code)
                codes.insert(code);
    }
    return codes;
}

TEST(ExitCodeTable, TheReadmeNamesEveryExitCodeOfTheProgram)
{
    const std::set<int> documented = exitCodesOfReadme();
    ASSERT_TRUE(documented.contains(-4) && documented.contains(-110)) << "the README's table was not found";
    const std::map<int, std::string> used = exitCodesOfSources();
    ASSERT_TRUE(used.contains(-4) && used.contains(-110)) << "the sources' exit codes were not found";
    for (const auto& [code, where] : used)
        EXPECT_TRUE(documented.contains(code))
            << "exit code " << code << " (" << where << ") is missing from the README's exit-code table";
}

} // namespace
