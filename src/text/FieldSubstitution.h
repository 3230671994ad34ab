#pragma once
// Field references in rich text: a start character, a field name and an end character written into
// a text are replaced by the value of the field from two output-field lists (the second wins).
// Values may hold references themselves; they are expanded in turn, and a reference that leads back
// to a name being expanded ends the run (EventLogExceptionC -12003).
#include "core/ListT.h"
#include "core/StringC.h"

class BVFieldList;

// What a reference is made of and how a missing field is treated.
struct FieldSubstitutionRules
{
    StringC startCharacters{u"@"};
    // With missingEndAllowed the blank and the line feed end a reference too.
    StringC endCharacters{u". \n"};
    bool replaceAll = false;
    bool missingEndAllowed = true;

    // The rules of the SUBSTITUTIONS settings.
    static FieldSubstitutionRules fromSettings();
    // The rules of the run: taken from the settings at the first call and kept, since the
    // application ini is read before any text is drawn.
    static const FieldSubstitutionRules& ofRun();
};

// Expansion is bounded so that values naming further fields cannot grow without end: deeper
// nesting or a longer result ends the run like a cycle.
constexpr int kMaxSubstitutionDepth = 64;
constexpr int kMaxSubstitutedLength = 1000000;

// Replaces every reference in `text` in place. `stack` holds the upper-cased names being expanded,
// innermost last.
void substituteFieldReferences(const BVFieldList& first, const BVFieldList& second, StringC& text,
                               ListT<StringC>& stack, const FieldSubstitutionRules& rules);
