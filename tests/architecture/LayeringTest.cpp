// The folders of src/ include only folders that docs/ARCHITECTURE.md declares below them: the table
// there is read as the order, lowest first, and every quoted include of src/ is held against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = fs::path(BREVANTIS_SOURCE_DIR) / "src";
const fs::path kArchitecture = fs::path(BREVANTIS_SOURCE_DIR) / "docs" / "ARCHITECTURE.md";

// The folders of the order table, lowest first, without their trailing slash ("xfa/render").
// The table's rows are "| n | `folder/` | ...", under the heading that names the order.
std::vector<std::string> declaredOrder(std::istream& document)
{
    static const std::regex row(R"(^\|\s*\d+\s*\|\s*`([a-z0-9_/]+)/`\s*\|)");
    std::vector<std::string> order;
    bool inTable = false;
    std::string line;
    while (std::getline(document, line)) {
        if (line.rfind("## ", 0) == 0) {
            inTable = line.find("lowest first") != std::string::npos;
            continue;
        }
        std::smatch match;
        if (inTable && std::regex_search(line, match, row))
            order.push_back(match[1]);
    }
    return order;
}

std::vector<std::string> declaredOrder()
{
    std::ifstream file(kArchitecture);
    return declaredOrder(file);
}

// The rank of the declared folder that holds `path` (relative to src/): the longest declared
// folder that is a prefix of it, so that "xfa/render/X.h" is ranked as "xfa/render".
std::optional<size_t> rankOf(const std::vector<std::string>& order, const std::string& path)
{
    std::optional<size_t> best;
    size_t bestLength = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string prefix = order[i] + "/";
        if (path.rfind(prefix, 0) == 0 && prefix.size() > bestLength) {
            best = i;
            bestLength = prefix.size();
        }
    }
    return best;
}

struct Include
{
    std::string file; // relative to src/
    int line;
    std::string target; // as written
};

// Every quoted include of a path with a folder in the sources of src/. A quoted include of a file
// that src/ does not hold is not ours and is left alone.
std::vector<Include> includesOfSources()
{
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+/[^"]+)\")");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".c"))
            continue;
        const std::string file = fs::relative(entry.path(), kSourceDir).generic_string();
        std::ifstream in(entry.path());
        std::string text;
        for (int number = 1; std::getline(in, text); ++number) {
            std::smatch match;
            if (std::regex_search(text, match, include) && fs::exists(kSourceDir / match[1].str()))
                found.push_back({file, number, match[1]});
        }
    }
    std::sort(found.begin(), found.end(), [](const Include& a, const Include& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    return found;
}

TEST(LayeringTest, TheOrderIsDeclaredOnceWithCoreAtTheBottomAndAppOnTop)
{
    const std::vector<std::string> order = declaredOrder();
    ASSERT_GE(order.size(), 2u) << "no order table under a heading with \"lowest first\" in "
                                << kArchitecture;
    EXPECT_EQ(order.front(), "core");
    EXPECT_EQ(order.back(), "app");
    std::vector<std::string> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a folder is listed twice";
}

TEST(LayeringTest, EverySourceFolderHasItsPlaceInTheOrder)
{
    const std::vector<std::string> order = declaredOrder();
    std::vector<std::string> missing;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir)) {
        if (!entry.is_regular_file())
            continue;
        const std::string file = fs::relative(entry.path(), kSourceDir).generic_string();
        if (!rankOf(order, file))
            missing.push_back(file);
    }
    EXPECT_TRUE(missing.empty()) << "not in any folder of " << kArchitecture << ": " << missing.front();
}

TEST(LayeringTest, NoFolderIncludesAFolderAboveIt)
{
    const std::vector<std::string> order = declaredOrder();
    std::ostringstream violations;
    int count = 0;
    for (const Include& include : includesOfSources()) {
        const auto from = rankOf(order, include.file);
        const auto to = rankOf(order, include.target);
        if (from && to && *to > *from) {
            violations << "\n  src/" << include.file << ":" << include.line << " includes \""
                       << include.target << "\": " << order[*to] << "/ is above " << order[*from] << "/";
            ++count;
        }
    }
    EXPECT_EQ(count, 0) << "includes that reach up the order of " << kArchitecture << ":" << violations.str();
}

// The reading of the table and the ranking by longest folder, on a small document of their own.
TEST(LayeringTest, TheTableIsReadInOrderAndNestedFoldersRankByTheLongestPrefix)
{
    std::istringstream document("# Title\n"
                                "| 1 | `core/` | x |\n"
                                "## Folders, lowest first\n"
                                "| # | folder | what |\n"
                                "|---|---|---|\n"
                                "| 1 | `core/` | a |\n"
                                "| 2 | `xfa/` | b |\n"
                                "| 3 | `xfa/render/` | c |\n"
                                "## Other\n"
                                "| 4 | `app/` | d |\n");
    const std::vector<std::string> order = declaredOrder(document);
    ASSERT_EQ(order, (std::vector<std::string>{"core", "xfa", "xfa/render"}));
    EXPECT_EQ(rankOf(order, "xfa/render/PageComposer.h"), 2u);
    EXPECT_EQ(rankOf(order, "xfa/template/XDesign_Place.h"), 1u);
    EXPECT_EQ(rankOf(order, "core/StringC.h"), 0u);
    EXPECT_EQ(rankOf(order, "coreish/X.h"), std::nullopt);
}

} // namespace
