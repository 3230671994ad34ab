#pragma once
// One work list of a work-list variant: a recognition condition and the names of the work items a
// document gets when the condition is the first of its variant to hold. A work list may name a
// supplementary TCI file, read when the list is first chosen for a document.
#include "config/RecognitionC.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

class WorkList
{
  public:
    // Reads the block form after its "WORKLIST {" line, up to and including its closing line.
    void Read(LineReaderC& reader);
    // Reads the one-line form: conditions, then "(" the comma list of names ")", then an optional
    // mixing level. A line without conditions or without names gives no work items.
    void Read(StringC const& line, LineReaderC& reader);

    RecognitionC recognition; // empty: holds for every document
    ListT<StringC> workItems; // upper-cased; looked up only when a document uses them
    StringC mixingLevel;      // kept as text; nothing reads it
    StringC tciFileName;      // as written; empty unless given
};
