#pragma once
// Variable files: small text files that keep named values between documents and between runs.
// Calc functions write chosen fields or globals into such a file and read them back later; a
// VarListC is the list of name/value pairs of one such transfer, made for one Calc call.
//
// The file format is the JetForm-style data text: UTF-8 with a byte-order mark, each variable the
// line "^field NAME", a line feed and its value (which may hold line feeds), the variables separated
// by one line feed, no line feed after the last value. Values are not escaped: a value line that
// begins with "^" reads back as the start of another record.
#include "core/ListT.h"
#include "core/StringC.h"

class VarC
{
  public:
    VarC() = default;
    VarC(StringC const& varName, StringC const& varValue) : name(varName), value(varValue) {}

    StringC name;   // as the caller gave it
    StringC value;  // may hold line feeds
};

// An owning list of variables in order of first insertion.
class VarListC
{
  public:
    static constexpr int kGrowthStep = 4;

    VarListC() : vars(kGrowthStep) {}

    // The value of the variable a text names: its first blank-separated word, upper-cased, without
    // one leading "$". The last entry of that name wins; the empty text when there is none.
    StringC GetVar(StringC const& name) const;
    // Sets the variable of the upper-cased name (a value beginning with "$" stands for the value
    // of the variable it names). An entry is appended under the name as given when none matches.
    void SetVar(StringC const& name, StringC const& value);
    // Deletes the last entry of the upper-cased name, if any.
    void DelVar(StringC const& name);
    void DelAllVars() { vars.Flush(); }

    // Adds the variables of a variable file; a file that cannot be opened adds nothing.
    void ReadVarsFromFile(StringC const& fileName);
    // Replaces the file by the list (entries with empty values left out). False when the file
    // could not be written; it is then left as it was.
    bool WriteVarsToFile(StringC const& fileName) const;
    // The text the file receives, before encoding.
    StringC ToVarFileText() const;

    ListT<VarC> vars;

  private:
    // Index of the last entry named exactly key; -1 when none.
    int findLast(StringC const& key) const;
};
