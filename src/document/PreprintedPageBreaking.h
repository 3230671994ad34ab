#pragma once
// Page breaking over preprinted pages: a document made of input pages taken over (a page-stream job)
// gets one composed page per selected input page instead of pages broken from rows. The position-driven
// entries of the work item's pages order select them: "NAME|NAME(KEY)" takes the position entries of
// those names ("*" for every entry), those with a KEY value in the order of the key ("(KEY-)" or
// "(-KEY)" descending) and the others after them; each shows the input page its "PREPRINTEDPOS" field
// names, else the one of its own index. Plain page names and entries with a part in square brackets
// are not position-driven.
#include "core/ListT.h"
#include "core/StringC.h"

class DocPreprintedPageListType;
class DocumentPart;
class JFStatementList;
class PositionsType;
class WorkItem;

// One position-driven entry of a pages order.
struct PositionPageRule
{
    ListT<StringC> positionNames; // as written; "*" matches every entry
    StringC keyField;             // as written
    bool ascending = true;
};

// The rule an entry of the pages order gives; false for an entry that is not position-driven.
bool ParsePositionPageRule(StringC const& entry, PositionPageRule& rule);

// Builds the part's pages from the preprinted pages `preprinted` that the work item's rules select
// among the document's position entries `positions`, given the part's bound data `data` (the
// document, or one of its position entries), then the pages the imported PDF pages need, and numbers
// them. `names` receives the material name of every input page used (empty when it names none).
// Returns the page count.
int CalcPreprintedPageBreaks(DocumentPart& part, WorkItem& item, StringC& design,
                             DocPreprintedPageListType& preprinted, PositionsType& positions,
                             JFStatementList& data, ListT<StringC>& names);
