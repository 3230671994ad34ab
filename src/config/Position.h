#pragma once
// The POSITION objects of the TCI files: how the entries of a data position (the repeating item
// groups of a document) become sub-form rows. A position holds a recognition block that must hold
// for an entry and an ordered list of steps: place a sub-form, run Calc assignments, or convert the
// entry's own sub-positions through groups of positions.
//
// Positions live in GlPositionList from the reading of their TCI file (or, for implicit positions,
// from their first use) to the end of the run; links and the layout only borrow them.
#include <cstdint>
#include <memory>

#include "config/FLDCalc.h"
#include "config/FLDSUBFORM.h"
#include "config/PositionGroup.h"
#include "config/RecognitionC.h"
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

// One step of a position, run in the order of the steps.
class PositionStep
{
  public:
    enum Kind : int32_t { kSubform = 1, kSubpositions = 2, kCalc = 3 };

    explicit PositionStep(Kind kind) : kind(kind) {}
    PositionStep(PositionStep const&) = delete;
    PositionStep& operator=(PositionStep const&) = delete;

    int32_t kind;
    ListT<FLDSUBFORM> subforms;  // a sub-form step holds exactly one
    ListT<PositionGroup> groups; // a sub-positions step: one per item of its list, in order
    FLDCalcListType assignments; // a Calc step
};

class Position
{
  public:
    Position() = default;
    explicit Position(StringC const& name) : name(name) {}
    Position(Position const&) = delete;
    Position& operator=(Position const&) = delete;

    StringC const& GetHashName() const { return name; }

    StringC name;
    RecognitionC recognition;  // empty: holds for every entry
    ListT<PositionStep> steps; // owned, in the order of their lines
};

// Every position of the run, by name; a second position of a name is kept but never found, and the
// check for double definitions after each TCI file ends the run.
extern HashListT<StringC, Position> GlPositionList;

// Reads one POSITION object after its header line, up to and including its closing line; `name` is
// upper-cased. Appends the position to GlPositionList before its body is read.
void Read_POSITION(LineReaderC& reader, StringC const& name);
