#pragma once
// The GROUPING block of a DOCDEF object: group definitions that gather a document's data position
// entries into groups before the positions are laid out. A group starts at an entry that meets one
// of its start conditions and runs over the following entries up to a stop condition; the document
// model applies the block, this file only holds and reads it.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

// One condition on a data position entry.
class PosCheck
{
  public:
    StringC positionName; // a data position's name, "*" for every one; case as written for STARTPOS
    StringC fieldName;    // upper-case; empty when the condition tests no field
    StringC value;        // as written: the value the field must have
};

// One GROUP sub-block.
class GroupC
{
  public:
    GroupC() = default;
    explicit GroupC(StringC const& groupName) : name(groupName) {}
    GroupC(GroupC const&) = delete;
    GroupC& operator=(GroupC const&) = delete;

    // Reads the sub-block after its opening line, up to and including its closing line; true when it
    // holds at least one start condition. An unknown keyword or the end of the file ends the run.
    bool Read(LineReaderC& reader);

    StringC name;                         // upper-case: the name of the groups it forms
    ListT<PosCheck> startConditions;      // STARTPOS, in order
    ListT<PosCheck> stopBeforeConditions; // STOPBEFOREPOS: position names only
    ListT<PosCheck> stopAfterConditions;  // STOPAFTERPOS: position names only
};

class GroupingC
{
  public:
    // The forms of the result (TARGET).
    static constexpr int32_t kGroupForm = 0;
    static constexpr int32_t kTreeForm = 1;

    GroupingC() = default;
    GroupingC(GroupingC const&) = delete;
    GroupingC& operator=(GroupingC const&) = delete;

    // Reads the block after its opening line, up to and including its closing line. Every error ends
    // the run.
    void Read(LineReaderC& reader);

    ListT<GroupC> groups;  // owned, in file order; groups without a start condition are dropped
    StringC groupedNode;   // GROUPEDNODE, upper-case; empty when not set
    StringC ungroupedNode; // NONEGROUPEDNODE, upper-case; empty when not set
    int32_t target = kGroupForm;
};
