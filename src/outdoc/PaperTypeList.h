#pragma once
// The paper types a page list uses per input tray, with the number of sheets of each.
#include <cstdint>
#include <iosfwd>

#include "core/ListT.h"
#include "core/StringC.h"

class BytestringC;

class PaperType
{
  public:
    PaperType() = default;
    // A paper type may name its tray in front of it, "tray:paper"; such a paper type replaces the
    // caller's `paperType` with the paper alone and `intray` is not used (see the .cpp for when the
    // text is taken literally).
    PaperType(StringC& intray, StringC& paperType, int count);

    // By the in-tray read as a number.
    bool operator<(PaperType const& other) const;

    // "^PT " + paper + " " + in-tray + " " + count, then "^PTE"; blanks in the words are escaped.
    StringC ToSerialized() const;
    // Reads from its header line, then skips up to and including the line beginning "^PTE". A header
    // of fewer than four words reads nothing and consumes nothing more.
    void FromSerialized(std::istream& stream, StringC const& headerLine);
    void FromSerialized(std::istream& stream, StringC const& headerLine, BytestringC& lineBuffer);

    StringC Intray;
    StringC Paper;
    int32_t Count = 0;
};

// At most one entry per in-tray, and one per paper type among the entries without in-tray.
class PaperTypeList : public ListT<PaperType>
{
  public:
    void integrateType(PaperType const& type);
    void integrateList(PaperTypeList const& other);
    bool isCompatible(PaperType const& type) const;
    bool isCompatible(PaperTypeList const& other) const;

    // "^PTS", one record per entry, "^PTSE"; written also when empty.
    StringC ToSerialized() const;
    void FromSerialized(std::istream& stream);
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);
};
