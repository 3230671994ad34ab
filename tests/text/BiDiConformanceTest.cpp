// The reordering engine against the Unicode conformance files of unicode-data, on the lines that
// fit its form of the algorithm: Basic Multilingual Plane only, characters of Unicode 5.2, no
// isolates, embeddings at most 61 deep.
#include "text/BiDiParagraphC.h"

#include <fribidi.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The tests open the data files by absolute path, so they need the package installed on the
// machine.
const char* const kUcd = "/usr/share/unicode";

// Empty pieces between two separators are kept, so "a..b" split at the dot gives a, an empty piece
// and b; assignedBy52 relies on this for its ranges. A separator at the very end adds no further
// piece.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

// Splits at runs of white space and never returns an empty word, so the padding around a field
// drops out. A blank text gives an empty list, so taking the first word needs a field with
// content.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream stream(text);
    std::string word;
    while (stream >> word)
        out.push_back(word);
    return out;
}

// Code points of the Basic Multilingual Plane assigned by Unicode 5.2.
std::vector<bool> assignedBy52()
{
    // Code points the file does not list stay false and count as unassigned. If the file cannot be
    // opened, this holds for all of them, no test line fits, and the minimum count at the end of
    // the character test fails.
    std::vector<bool> assigned(0x10000, false);
    std::ifstream in(std::string(kUcd) + "/DerivedAge.txt");
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#' the search gives npos and substr keeps the whole line. Blank lines and
        // pure comments end up with fewer than two fields and are skipped below.
        line = line.substr(0, line.find('#'));
        const std::vector<std::string> fields = split(line, ';');
        if (fields.size() < 2)
            continue;
        // A range such as 0041..005A gives three pieces, the middle one empty, so its end is at
        // index 2. A single code point gives one piece and is its own end.
        const std::vector<std::string> range = split(words(fields[0])[0], '.');
        const unsigned first = std::stoul(range[0], nullptr, 16);
        const unsigned last = range.size() > 2 ? std::stoul(range[2], nullptr, 16) : first;
        const std::string age = words(fields[1])[0];
        // The age is compared as two numbers, because as text 10.0 would sort before 5.2. The
        // first stoi stops at the dot, so "5.2" gives 5 and 2 and still passes, while 6.0 does
        // not.
        const int major = std::stoi(age), minor = std::stoi(age.substr(age.find('.') + 1));
        if (major < 5 || (major == 5 && minor <= 2))
            for (unsigned cp = first; cp <= last && cp < 0x10000; ++cp)
                assigned[cp] = true;
    }
    return assigned;
}

// How deep the explicit codes nest, counting those beyond the deepest level as well.
bool nestsWithinLimit(const std::vector<int>& classes, int base)
{
    // The levels to return to, one for each explicit code still open.
    std::vector<int> open;
    int level = base;
    for (int c : classes) {
        if (c == BiDiRLE || c == BiDiRLO || c == BiDiLRE || c == BiDiLRO) {
            // Right-to-left codes go to the next odd level, left-to-right codes to the next even
            // one. From level 1, RLE gives (1 + 1) | 1 = 3 and LRE gives (1 + 2) & ~1 = 2; from
            // level 0 they give 1 and 2.
            const int next = (c == BiDiRLE || c == BiDiRLO) ? (level + 1) | 1 : (level + 2) & ~1;
            if (next > kMaxBiDiLevel)
                return false;
            open.push_back(level);
            level = next;
        } else if (c == BiDiPDF && !open.empty()) {
            // Reached only while a code is open. A PDF without a partner changes nothing, so the
            // level cannot drop below the base.
            level = open.back();
            open.pop_back();
        }
    }
    return true;
}

// The visual order of the units that are not x, as the conformance files list it.
std::vector<int> visualOrder(const std::vector<int>& levels, const std::vector<bool>& shown)
{
    // order holds the original indexes and kept their levels, both without the x units. The two
    // are always reversed together, so that the level at a position still belongs to the index
    // there.
    std::vector<int> order, kept;
    for (size_t i = 0; i < levels.size(); ++i)
        if (shown[i]) {
            order.push_back(static_cast<int>(i));
            kept.push_back(levels[i]);
        }
    // The start value lies above the levels that occur. A line with even levels only leaves it
    // unchanged, the loop below does not run, and the logical order stands.
    int highest = 0, lowestOdd = 1000;
    for (int level : kept) {
        highest = std::max(highest, level);
        if (level & 1)
            lowestOdd = std::min(lowestOdd, level);
    }
    // From the highest level down to the lowest odd one, each run at or above the level is
    // reversed. Levels 0 1 2 2 start as 0 1 2 3; level 2 turns this into 0 1 3 2, and level 1
    // turns the last three into 0 2 3 1.
    for (int level = highest; level >= lowestOdd; --level)
        for (size_t i = 0; i < kept.size();) {
            if (kept[i] < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < kept.size() && kept[end] >= level)
                ++end;
            std::reverse(order.begin() + i, order.begin() + end);
            std::reverse(kept.begin() + i, kept.begin() + end);
            i = end;
        }
    return order;
}

TEST(BiDiConformance, BidiCharacterTestLinesOfItsFormPass)
{
    const std::vector<bool> assigned = assignedBy52();
    std::ifstream in(std::string(kUcd) + "/BidiCharacterTest.txt");
    ASSERT_TRUE(in) << "unicode-data is installed by scripts/setup";
    std::string line;
    int checked = 0, withoutBrackets = 0, failed = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // The fields used are the code points, the direction, the paragraph level, the level of
        // each unit and the visual order.
        const std::vector<std::string> fields = split(line, ';');
        std::vector<int> classes;
        std::vector<FriBidiChar> characters;
        bool fits = true;
        for (const std::string& hex : words(fields[0])) {
            const unsigned cp = std::stoul(hex, nullptr, 16);
            // The test against FFFF comes first because assigned has no entries beyond it. 2066 to
            // 2069 are the isolate controls. A rejected character leaves classes shorter than
            // characters, so such a line has to be skipped before the two are used side by side.
            if (cp > 0xFFFF || !assigned[cp] || (cp >= 0x2066 && cp <= 0x2069))
                fits = false;
            else
                classes.push_back(getClassFromChWS(static_cast<char16_t>(cp)));
            characters.push_back(cp);
        }
        const int direction = std::stoi(fields[1]);
        // The file writes 2 where the direction is to be taken from the text; the engine takes -1
        // for that. 0 and 1 are the levels themselves.
        const int base = direction == 2 ? -1 : direction;
        if (!fits || !nestsWithinLimit(classes, direction == 1 ? 1 : 0))
            continue;
        const int n = static_cast<int>(classes.size());
        std::vector<FriBidiCharType> types(classes.size());
        for (int i = 0; i < n; ++i)
            types[i] = fribidi_get_bidi_type(characters[i]);
        std::vector<FriBidiBracketType> brackets(classes.size());
        // The bracket types are worked out from the characters together with their bidi types, so
        // types has to be filled first.
        fribidi_get_bracket_types(characters.data(), n, types.data(), brackets.data());
        bool hasBrackets = false;
        for (FriBidiBracketType bracket : brackets)
            hasBrackets = hasBrackets || bracket != FRIBIDI_NO_BRACKET;

        const std::vector<std::string> expected = words(fields[3]);
        std::vector<bool> shown(classes.size());
        // An x marks a unit the algorithm removes, such as an embedding code. Its level is not
        // compared and it has no place in the visual order.
        for (int i = 0; i < n; ++i)
            shown[i] = expected[i] != "x";
        // Each line is resolved with its bracket types and, if it has no brackets, once more with
        // a null pointer, which turns pairing off and must give the same result. The casts give
        // both elements the one type the list needs.
        for (const FriBidiBracketType* bracketTypes : {static_cast<const FriBidiBracketType*>(brackets.data()),
                                                       static_cast<const FriBidiBracketType*>(nullptr)}) {
            if (bracketTypes == nullptr && hasBrackets)
                continue; // without pairing such a line resolves differently by design
            std::vector<int> levels(classes.size());
            const int used = resolveBiDiLevels(classes.data(), bracketTypes, n, base, levels.data());
            bool same = used == std::stoi(fields[2]);
            // shown is tested before stoi, which would throw on an x.
            for (int i = 0; i < n; ++i)
                same = same && (!shown[i] || levels[i] == std::stoi(expected[i]));
            std::vector<std::string> order;
            for (int index : visualOrder(levels, shown))
                order.push_back(std::to_string(index));
            same = same && order == words(fields[4]);
            // Every failure is counted but only the first five lines are printed; the total is
            // checked after the loop.
            if (!same && ++failed <= 5)
                ADD_FAILURE() << line;
            ++checked;
            withoutBrackets += bracketTypes == nullptr ? 1 : 0;
        }
    }
    EXPECT_EQ(failed, 0);
    // If the filters rejected nearly everything, no failures would prove nothing, so a minimum
    // number of resolutions is required.
    EXPECT_GT(checked, 90000);
    EXPECT_GT(withoutBrackets, 0);
    std::cout << "checked " << checked << " resolutions, " << withoutBrackets << " without bracket pairs\n";
}

TEST(BiDiConformance, BidiTestClassSequencesWithoutIsolatesPass)
{
    // The isolates LRI, RLI, FSI and PDI are not in the map, so a sequence that uses one is not
    // found here and is skipped.
    const std::map<std::string, int> names = {
        {"ON", BiDiON},   {"L", BiDiL},     {"R", BiDiR},     {"AN", BiDiAN},   {"EN", BiDiEN},
        {"AL", BiDiAL},   {"NSM", BiDiNSM}, {"CS", BiDiCS},   {"ES", BiDiES},   {"ET", BiDiET},
        {"BN", BiDiBN},   {"S", BiDiS},     {"WS", BiDiWS},   {"B", BiDiB},     {"RLO", BiDiRLO},
        {"RLE", BiDiRLE}, {"LRO", BiDiLRO}, {"LRE", BiDiLRE}, {"PDF", BiDiPDF}};
    std::ifstream in(std::string(kUcd) + "/BidiTest.txt");
    ASSERT_TRUE(in);
    std::string line;
    // Carried from line to line: an @Levels: line holds for all the sequences up to the next one.
    std::vector<std::string> expected;
    int checked = 0, failed = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("@Levels:", 0) == 0) {
            expected = words(line.substr(8));
            continue;
        }
        // The remaining @ lines, such as the visual order, are not used. The test has to come
        // after the one for @Levels:, which begins with the same character.
        if (line[0] == '@')
            continue;
        const std::vector<std::string> fields = split(line, ';');
        std::vector<int> classes;
        bool fits = true;
        for (const std::string& name : words(fields[0])) {
            const auto found = names.find(name);
            if (found == names.end())
                fits = false;
            else
                classes.push_back(found->second);
        }
        // Deeper nesting is resolved at our deepest level by design; the file expects the newer 125.
        if (!fits || !nestsWithinLimit(classes, 1))
            continue;
        const int n = static_cast<int>(classes.size());
        const int set = std::stoi(fields[1]);
        // The second field is a set of bits: 1 for the direction taken from the text, 2 for left
        // to right, 4 for right to left. A 3 runs bases -1 and 0 and skips 1. Nesting was checked
        // from base 1, whose levels are never below those from base 0, so that one check covers
        // all three.
        for (const auto& [bit, base] : {std::pair{1, -1}, std::pair{2, 0}, std::pair{4, 1}}) {
            if ((set & bit) == 0)
                continue;
            std::vector<int> levels(classes.size());
            // The file gives classes without characters, so there are no brackets to pair. Only
            // the levels are compared here, not the returned paragraph level.
            resolveBiDiLevels(classes.data(), nullptr, n, base, levels.data());
            bool same = true;
            for (int i = 0; i < n; ++i)
                same = same && (expected[i] == "x" || levels[i] == std::stoi(expected[i]));
            if (!same && ++failed <= 5)
                ADD_FAILURE() << line << " base " << base;
            ++checked;
        }
    }
    EXPECT_EQ(failed, 0);
    // Counts runs, not lines; one sequence adds up to three.
    EXPECT_GT(checked, 100000);
}

} // namespace
