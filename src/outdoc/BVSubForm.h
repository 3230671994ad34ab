#pragma once
// The output sub-form rows of a page's content areas, and the content areas, with their caret-tag
// records.
#include <cstdint>
#include <iosfwd>

#include "core/ListT.h"
#include "core/StringC.h"
#include "outdoc/BVField.h"
#include "transpromo/TP_ResourceResultC.h"

class BytestringC;

class BVSubForm
{
  public:
    // Header "^S name height width offsetMode offset"; the TPC and TPOpt fields, the data line
    // "^DD ..." (line feeds removed, from the member too), the field records, the "^RF" lines,
    // "^SE". The table-row flags are not written.
    StringC ToSerialized();
    void appendSerialized(StringC& out);
    // Reads a subform whose header line is `line`, up to and including "^SE". A header of fewer than
    // six words reads nothing more.
    void FromSerialized(std::istream& stream, StringC const& line);
    void FromSerialized(std::istream& stream, StringC const& line, BytestringC& lineBuffer);

    BVFieldList Fields;
    bool FirstTableRow = false;
    bool TableRow = false;
    bool LastTableRow = false;
    StringC Name;
    double Height = 0;
    double Width = 0;
    int32_t OffsetMode = 0;
    double Offset = 0;
    StringC Data;
    StringC TPC;
    bool TPOpt = false;
    ListT<TP_ResourceResultC> TPResults;
};

class BVSubFormList : public ListT<BVSubForm>
{
  public:
    static constexpr int kInitialCapacity = 10;
    static constexpr int kGrowthStep = 10;
    BVSubFormList() : ListT<BVSubForm>(kInitialCapacity, kGrowthStep) {}

    // "^SL", the subform records, "^SLE"; written also when empty.
    StringC ToSerialized();
    void appendSerialized(StringC& out);
    // Reads the lines after "^SL" up to and including "^SLE", appending the subforms.
    void FromSerialized(std::istream& stream);
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);
};

class BVContentArea
{
  public:
    // "^CAL", the field Name when not empty, the subform list, "^CALE".
    StringC ToSerialized();
    void appendSerialized(StringC& out);
    // Reads the lines after "^CAL" up to and including "^CALE".
    void FromSerialized(std::istream& stream);
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);

    StringC Name;
    BVSubFormList SubForms;
};

class BVContentAreaList : public ListT<BVContentArea>
{
  public:
    // "^CAS", the content area records, "^CASE"; written also when empty.
    StringC ToSerialized();
    void appendSerialized(StringC& out);
    // Reads the lines after "^CAS" up to and including "^CASE", appending the areas.
    void FromSerialized(std::istream& stream);
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);
};
