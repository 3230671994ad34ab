#pragma once
// The Calc functions that look values up outside the document: substitution objects and table
// files, postal address blocks and Lua scripts. Private to this folder: the handlers are reached
// through their rows (calcLookupFunctionRows), never called directly.
#include "core/StringC.h"

class CalcCall;

namespace calc_lookup {

// Removes blanks (only U+0020) at both ends, in place: how these functions take their arguments.
StringC& stripBlanks(StringC& text);

void evalSubstitute(CalcCall& call);
void evalConvertVarsInFile(CalcCall& call);

void evalGetCountryFromAddress(CalcCall& call);
void evalGetZipFromAddress(CalcCall& call);
void evalGetCityFromAddress(CalcCall& call);
void evalGetStreetFromAddress(CalcCall& call);
void evalGetHouseNoFromAddress(CalcCall& call);
void evalGetNameLinesFromAddress(CalcCall& call);
void evalCheckGermanCountry(CalcCall& call);
void evalCheckGermanZip(CalcCall& call);

void evalLuaCall(CalcCall& call);

} // namespace calc_lookup
