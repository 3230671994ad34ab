#pragma once
// The POSITIONING block of a DOCDEF object: which fields start the entries of which data positions.
// When a document's fields are positioned, a field named by a pair's first word starts a new entry of
// the data position named by its second word, and the fields after it up to the next such field
// belong to that entry.
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

struct PositioningPair
{
    StringC startField; // upper-case
    StringC position;   // upper-case
};

class PositioningC
{
  public:
    // Reads the block after its opening line, up to and including its closing line; lines without two
    // words are ignored. True when the block held at least one pair.
    bool Read(LineReaderC& reader);

    ListT<PositioningPair> pairs; // in the order of the lines
};
