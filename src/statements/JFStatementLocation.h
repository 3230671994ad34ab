#pragma once
// Location paths: a dotted sequence of steps that addresses a statement or a position entry inside
// one statement list, walked from that list. A step is an entry or statement name with an optional
// occurrence index in brackets (counting from 0 among equal names); "*" is a wildcard step.
//
// Examples, walked from a list L: "POS[1].ART" is the first statement ART of the second entry POS;
// "*.ART" is the first ART of L itself, else of its entries depth first; "POS.*.ART" looks for ART
// directly in each entry of the first POS.
//
// A malformed path is a fault of the control file or data that names it, which no caller can
// repair: it ends the run (exit code -161, for writing through a "*" step -162).
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"

class JFStatementListReferenceList;

class JFStatementLocation
{
  public:
    JFStatementLocation() = default;
    // An empty name or a negative index ends the run.
    JFStatementLocation(StringC const& name, int32_t index);
    // Index back to 0; the name stays.
    void set() { index = 0; }
    void set(StringC const& name, int32_t index);

    StringC name;      // upper case, or "*"
    int32_t index = 0; // occurrence among equal names, from 0
};

// The steps of one path, in path order. Built for one operation and discarded.
class JFStatementLocationList
{
  public:
    JFStatementLocationList() = default;
    // Parses `path`; bracket indexes must be decimal numbers.
    explicit JFStatementLocationList(StringC const& path) { set(path); }
    // Parses `path`; a bracket index may also be a variable name, whose value the scopes give.
    JFStatementLocationList(StringC const& path, JFStatementListReferenceList const& scopes)
    {
        set(path, scopes);
    }

    // Deletes all steps.
    void set() { steps.Flush(); }
    // Append the steps of `path`.
    void set(StringC const& path);
    void set(StringC const& path, JFStatementListReferenceList const& scopes);

    int Size() const { return steps.count(); }
    JFStatementLocation& operator[](int i) { return steps[i]; }
    JFStatementLocation const& operator[](int i) const { return steps[i]; }
    // The name of the last step; empty text for no steps.
    StringC GetLastName() const;

    // True when `path` is one plain step, a name without a dot or brackets (by far the most common
    // reference), which is then set in `step` exactly as parsing would set it; the callers skip
    // building a list for it.
    static bool isPlainStep(StringC const& path, JFStatementLocation& step);
    // True when a step of `path` has no name (".X", "X.", "A..B", "[1]"), for which parsing would
    // end the run: a caller that holds the name in another form can end it naming that form.
    static bool hasNamelessStep(StringC const& path);

  private:
    void parse(StringC const& path, JFStatementListReferenceList const* scopes);

    ListT<JFStatementLocation> steps;
};
