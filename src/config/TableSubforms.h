#pragma once
// The TABLE objects of the TCI files: the frame the layout builds around a table's rows (a header
// before the first row, a trailer after the last, a page-bottom and a page-top sub-form where a page
// break falls inside the table), a protection switch and how many rows stay on one page with the
// header and with the trailer. Sub-forms name their table with their TABLE setting.
#include <cstdint>

#include "config/FLDSUBFORM.h"
#include "core/HashListT.h"
#include "core/StringC.h"

class LineReaderC;

class TableSubforms
{
  public:
    // PROTECT not given.
    static constexpr int32_t kProtectUnset = -1;

    explicit TableSubforms(StringC const& tableName) : name(tableName) {}
    TableSubforms(TableSubforms const&) = delete;
    TableSubforms& operator=(TableSubforms const&) = delete;

    StringC const& GetHashName() const { return name; }

    StringC name;                    // upper-case, from the header line
    int32_t protect = kProtectUnset; // else 0 or 1
    // The table's first rows that stay on one page with the header, so that a header is never left
    // alone at the bottom of a page; never negative.
    int32_t pageBottomJoinedPositions = 1;
    // The table's last rows that stay on one page with the trailer; never negative.
    int32_t pageTopJoinedPositions = 1;
    FLDSUBFORM headerSubform;     // used when its sub-form name is set
    FLDSUBFORM trailerSubform;    // likewise
    FLDSUBFORM pageTopSubform;    // at the top of a page the table continues on
    FLDSUBFORM pageBottomSubform; // at the bottom of a page the table breaks on
};

// Every table of the run, by name. A second table of a name is kept but never found, and, unlike
// most named objects, is no error: stored TCI files repeat table names.
class TableSubformsListType : public HashListT<StringC, TableSubforms>
{
  public:
    // Room for ten tables (31 buckets), ten more at each growth.
    static constexpr int kInitialCapacity = 10;
    static constexpr int kGrowthStep = 10;
    TableSubformsListType() : HashListT(kInitialCapacity, kGrowthStep) {}
};

extern TableSubformsListType GlTableSubformsList;

// Reads one TABLE object after its header line, up to and including its closing line; `name` is
// upper-cased. The table is appended to GlTableSubformsList before its body is read. Every error
// ends the run.
void Read_TABLESUBFORMS(LineReaderC& reader, StringC const& name);
