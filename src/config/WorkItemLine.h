#pragma once
// How a line of a WORKITEM object, and of the objects nested in one (PAGE), is cut into a keyword and
// the forms its value is read in. Every keyword of these objects names which form it takes.
#include "core/ListT.h"
#include "core/StringC.h"

struct WorkItemLine
{
    // The first blank-delimited token of the line (leading blanks skipped), upper-cased.
    StringC keyword;
    // The rest of the line after the one blank that follows the keyword, as written; empty when
    // nothing follows the keyword.
    StringC value;
    // The first blank-delimited token of the value; empty when the value is.
    StringC word;
    // The word upper-cased.
    StringC upperWord;
    // The whole value with blanks removed at both ends.
    StringC text;

    // The upper-cased word cut at commas, empty pieces left out. Only the word is taken, so a list
    // ends at the first blank.
    ListT<StringC> list() const;
};

WorkItemLine splitWorkItemLine(StringC const& line);
