#pragma once
// The keywords of a work item's envelope sort system block, one row per keyword, shared by the block's
// reader (EnvelopeSortSystemC.cpp) and its table (EnvelopeSortSystemTables.cpp). Only these two files
// include it.
#include <cstdint>
#include <span>
#include <string_view>

#include "config/EnvelopeSortSystemC.h"

// Which form of the line's value a keyword takes.
enum class EssValue : uint8_t {
    Word,      // the first blank-delimited word, case as written
    UpperWord, // the same, upper-cased
    Rest,      // everything after the keyword, blanks trimmed at both ends, case as written
    None,      // nothing is taken
};

// What a keyword does with its value.
enum class EssAction : uint8_t {
    Set,            // sets `setting`; the last line wins
    Station,        // sets field `number` of the station family `station`
    Append,         // appends a new setting to `list`
    Text,           // copies the value as plain text into `text`
    Channel,        // the channel: 1 or 2 as read, any other number 1
    Insertion,      // appends to the unnamed insertion kind
    NamedInsertion, // any keyword beginning with this row's keyword: appends to the kind "$%$" + suffix
    Deprecated,     // reports `deprecation` and stores nothing
    SetDeprecated,  // sets `setting` and reports `deprecation`
};

// The families of numbered inserter settings.
enum class EssStation : uint8_t {
    None,
    Enclosure,
    EnclosureWeight,
    EnclosureMaterialId,
    EnclosureFormat,
    EnclosureWidth,
    EnclosureHeight,
    EnclosureThickness,
    DivertBin,
    Feature,
};

struct EssMessage
{
    std::u16string_view english;
    std::u16string_view german;
};

struct EssKeywordRow
{
    std::u16string_view keyword;
    EssValue value;
    EssAction action;
    FieldOrValue EnvelopeSortSystemC::*setting = nullptr;
    EssStation station = EssStation::None;
    int number = 0; // 1-based within the station family
    ListT<FieldOrValue> EnvelopeSortSystemC::*list = nullptr;
    StringC EnvelopeSortSystemC::*text = nullptr;
    EssMessage const* deprecation = nullptr;
};

// In the order in which a keyword is compared; the first row that matches is taken. Values keep
// their case up to PRODUCTIONTYPE; from TYPE on, words are upper-cased (whole rests keep their case).
extern std::span<EssKeywordRow const> const kEssKeywords;
