#pragma once
// What every inserter mark writer shares: marks are named fields appended to an output page's
// field list (never looked up or replaced, so the order of appends is part of the output), the
// recursive modulo-10 check digit, fixed-width numbers, and the check that a letter's insertions
// can be fed by the envelope sort system at all.
#include "core/StringC.h"

class BVFieldList;
class MaterialsC;

// The mark values, constant for the run.
extern const StringC ENVELOPESORTSYSTEM_UNDERSCOREs; // a stroke mark that is set
extern const StringC ENVELOPESORTSYSTEM_ASTERIXs;    // an asterisk mark that is set
extern const StringC ENVELOPESORTSYSTEM_SPACEs;      // a mark that is not set
extern const StringC ENVELOPESORTSYSTEM_NULLs;       // a zero digit
extern const StringC ENVELOPESORTSYSTEM_NIXs;        // an empty value

// Appends a field whose value is "_" for a non-zero switch, else " ".
void InsertStrokeFieldInList(BVFieldList& fields, StringC name, int set);
// Appends a field whose value is "*" for a non-zero switch, else " ".
void InsertAsterixFieldInList(BVFieldList& fields, StringC name, int set);

// The recursive modulo-10 check digit of a digit string; empty when any character is no digit.
StringC Modulo10e(const StringC& digits);
// The decimal text brought to exactly `width` characters: zeros prepended, or the leading
// characters dropped; empty for a width of 0 or less.
StringC EnvFillUp(long long number, int width);

// Logs (once per run for each text) or, with COMMONSETTINGS CANCELONINSERTIONMISMATCH, ends the
// run when the letter's materials need multi feed the system cannot do, or more insertion trays
// than it has. Changes neither the materials nor any mark.
void TestForInsertionMistakes(const MaterialsC& materials, int maxTrays, bool multiFeedAllowed,
                              StringC systemName);
