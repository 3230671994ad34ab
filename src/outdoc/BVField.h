#pragma once
// Output fields of finished documents and their caret-tag records. The field reader here is the one
// every caret-tag record of the output side uses for its "^F" fields.
#include <iosfwd>
#include <string_view>

#include "core/ListT.h"
#include "core/StringC.h"

class BytestringC;

namespace postproc {

// The line buffer the output-side record readers share. A reader turns each line into text at once,
// so nested readers may share it.
BytestringC& recordLineBuffer();
// A text buffer for building records, reused between calls: it starts with room for 65,000 units and
// keeps what it grew to.
StringC& recordTextBuffer();
// Appends the number as StringC writes it: six decimals, trailing zeros dropped, one digit kept after
// the point ("210.0", "12.5"). Records write hundreds of numbers, so this skips the printf round trip.
void appendNumber(StringC& out, double value);
// Reads a plain decimal number (an optional minus, digits, an optional point with digits, as
// appendNumber writes them) into `value`, exactly as StringC::to_double reads it; false, and
// `value` unchanged, for any other text, which the caller reads the general way.
bool readPlainNumber(std::u16string_view text, double& value);

} // namespace postproc

class BVField
{
  public:
    BVField() = default;
    BVField(StringC const& name, StringC const& value) : Name(name), Value(value) {}

    // Replaces `out` with "^DF " + name, the value lines, "^E" and returns it.
    StringC& ToSerialized(StringC& out) const;
    void appendSerialized(StringC& out) const;
    // Reads a field whose first line ("^F name" or "^DF name") is `line`: the name is the line's
    // second word, the value the following lines up to a line beginning "^E". A line without a name
    // word reads nothing and leaves the field as it is.
    void FromSerialized(std::istream& stream, StringC const& line);
    void FromSerialized(std::istream& stream, StringC const& line, BytestringC& lineBuffer);

    StringC Name;
    StringC Value;
};

class BVFieldList : public ListT<BVField>
{
  public:
    static constexpr int kInitialCapacity = 20;
    static constexpr int kGrowthStep = 20;
    BVFieldList() : ListT<BVField>(kInitialCapacity, kGrowthStep) {}

    // The value of the last field of that name (compared exactly), empty when there is none.
    StringC Find(StringC const& name) const;
    // Sets the value of the first field of that name, or appends a new field: a list that holds a
    // name twice answers Find with the later field while set changes the earlier one.
    void set(StringC const& name, StringC const& value);
    void set(char16_t const* name, StringC const& value);

    // "^L", the field records, "^LE"; written also when the list is empty.
    StringC ToSerialized() const;
    void appendSerialized(StringC& out) const;
    // Reads the lines after "^L" up to and including "^LE", appending the fields.
    void FromSerialized(std::istream& stream);
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);
};

class BVFieldLists : public ListT<BVFieldList>
{
  public:
    // Nothing for no list; else "^K", each list's record, "^KE".
    StringC ToSerialized() const;
    void appendSerialized(StringC& out) const;
    // Reads the lines after "^K" up to and including "^KE", appending the lists.
    void FromSerialized(std::istream& stream);
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);
};
