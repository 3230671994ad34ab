// Calc text: each line of the input (UTF-8) is compiled as a Calc statement and, unless it names a
// function that reaches files, programs, scripts or the network, run against a document, so the
// text functions meet whatever the earlier lines produced.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "core/BytestringC.h"
#include "core/StringC.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"

namespace {

// Parts of the names of the functions that act outside the process; a line naming any of them is
// compiled but not run.
constexpr std::string_view kOutsideNames[] = {
    "FILE", "DIRECTORY", "PROGRAM", "LUA", "TRACE", "VARS", "WRITE", "ZUGFERD", "PDF", "RESOURCE",
    "CALCBLOCK", "SUBSTITUTE", "CHART", "JFPREVIEW", "MANUALSET",
};

bool reachesOutside(std::string line)
{
    std::transform(line.begin(), line.end(), line.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    for (std::string_view name : kOutsideNames)
        if (line.find(name) != std::string::npos)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::runInput([&] {
        JFStatementList local;
        JFStatementList global;
        JFStatementListReferenceList scopes;
        scopes.AddAsRefernce(StringC(u"LOCAL"), &local, false);
        scopes.AddAsRefernce(StringC(u"GLOBAL"), &global, true);
        std::size_t start = 0;
        while (start <= input.size()) {
            std::size_t end = input.find('\n', start);
            if (end == std::string::npos)
                end = input.size();
            const std::string line = input.substr(start, end - start);
            start = end + 1;
            bool replaced = false;
            StringC text;
            text.from_UTF8(BytestringC(line.data(), static_cast<int>(line.size())), replaced);
            PNC root;
            const PNError error = root.BuildPNStructur(text, StringC());
            if (!error.failed() && !reachesOutside(line))
                root.Process(scopes);
        }
    });
    return 0;
}
