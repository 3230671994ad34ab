#pragma once
// Named lists of name/value pairs that travel with a document and its pages: the archive index of a
// document, the archive information of a page.
#include <iosfwd>

#include "core/ListT.h"
#include "core/StringC.h"

class BytestringC;

class InfoVar
{
  public:
    InfoVar() = default;
    InfoVar(StringC const& name, StringC const& value) : Name(name), Value(value) {}
    InfoVar(char16_t const* name, StringC const& value) : Name(name), Value(value) {}
    InfoVar(StringC const& name, char16_t const* value) : Name(name), Value(value) {}
    InfoVar(char16_t const* name, char16_t const* value) : Name(name), Value(value) {}

    // One field: "^F " + name, the value lines, "^E".
    StringC ToSerialized() const;
    // Reads the value of the field whose header line is `headerLine`.
    void FromSerialized(std::istream& stream, StringC const& headerLine);
    void FromSerialized(std::istream& stream, StringC const& headerLine, BytestringC& lineBuffer);

    StringC Name;
    StringC Value;
    // One of the program's own entries (a page's DOCREF in an archive file), not data; not serialized.
    bool Own = false;
};

class InfoVarList : public ListT<InfoVar>
{
  public:
    static constexpr int kInitialCapacity = 10;
    static constexpr int kGrowthStep = 10;
    InfoVarList() : ListT<InfoVar>(kInitialCapacity, kGrowthStep) {}

    // Merges `other`: a variable of a known name takes the other's value when that is not empty, a
    // variable of a new name is appended as a copy.
    void AddList(InfoVarList const& other);

    // Nothing for an empty list; else "^VL " + name, one field per variable, "^VLE".
    StringC ToSerialized() const;
    // Reads after the opening line up to and including "^VLE", appending the variables; the list's
    // name is not read back.
    void FromSerialized(std::istream& stream);
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);

    StringC Name;
};
