#pragma once
// The built-in envelope sort system keywords: each names how an envelope of that system is
// marked and where its OMR design goes. Keywords are compared exactly, case included, in table
// order.
#include <string_view>

#include "core/StringC.h"

enum class EnvelopeSortBranch {
    None,           // no marks, only the OMR design
    FinishingClose, // finishing instructions of a finishing line
    Veldrawqs,      // data-file values of the inserter instead of printed marks
    OrvantTivorMerido,
    RicohMerido,
    MarkBuilder, // printed marks of one inserter model
};

enum class OMRSheetSelection { FirstSheet, LastSheet, AllSheets };

struct EnvelopeSortKeyword
{
    std::u16string_view keyword;
    EnvelopeSortBranch branch = EnvelopeSortBranch::MarkBuilder;
    OMRSheetSelection omrSheets = OMRSheetSelection::AllSheets;
    bool omrOnBackPage = false;
    // A channel-1 envelope whose front and back page counts differ gets neither marks nor design.
    bool needsEqualFrontAndBackPages = false;
};

// The row of the keyword, or null for a name that is no built-in keyword.
const EnvelopeSortKeyword* findEnvelopeSortKeyword(const StringC& name);
// Every row, in the order of comparison.
int envelopeSortKeywordCount();
const EnvelopeSortKeyword& envelopeSortKeyword(int index);
