#include "postproc/ProductionSplitIni.h"

#include <algorithm>

#include "config/IniBlock.h"
#include "core/LineReaderC.h"
#include "postproc/ProductionSplitC.h"

namespace {

constexpr LogMessage kUnexpectedSplit{
    u"unexpected key word '%1%' in ProductionSplit object at line %2%",
    u"Unerwartetes Schluesselwort '%1%' im ProductionSplit-Objekt auf Zeile %2%"};

// ENABLED compares its word as written, unlike the CSV switches: installed files rely on
// "true" leaving the split off.
bool enabledSwitch(const StringC& word)
{
    return word == "1" || word == "TRUE" || word == "X" || word == "YES";
}

} // namespace

void Read_ProductionSplit(LineReaderC& reader)
{
    ProductionSplitC& split = GlProductionSplit;
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        if (line.keyword == "ENABLED")
            split.enabled = enabledSwitch(line.word);
        else if (line.keyword == "GOALOFDOCSPERSPLIT")
            split.goalOfDocsPerSplit = std::max(line.word.to_int(), 0);
        else if (line.keyword == "MAXINSERTIONSTATIONS")
            split.maxInsertionStations =
                std::clamp(line.word.to_int(), ProductionSplitC::kMinInsertionStations,
                           ProductionSplitC::kMaxInsertionStations);
        else
            IniUnexpectedKeyword(reader, kUnexpectedSplit, line.keyword);
    }
    // A split with no documents per part cannot form parts.
    if (split.goalOfDocsPerSplit < 1)
        split.enabled = false;
}
