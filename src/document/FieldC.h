#pragma once
// The variables of a subform row and of a composed page: FieldC, one field or global with its name
// and value, and FieldListC, their list in the order they were added. The layout fills rows from the
// document's statements and adds its own page variables as globals; the templates print them and the
// output document carries them. LabelListC collects the distinct labels of a page's rows.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"

class BVField;
class JFStatement;

class FieldC
{
  public:
    enum TypeF : int32_t { TypeNone = 0, TypeField = 1, TypeGlobal = 2 };

    FieldC() = default;
    // A field (type 1) with the given line length; the texts may be StringC or literals, and are
    // moved in when the caller hands them over.
    FieldC(StringC name, StringC value, int lineLength);
    FieldC(StringC name, StringC value, TypeF type, int lineLength);

    // Shrinks the value to its used text (StringC::minimize).
    void Minimize();
    // "^field name\nvalue\n" for a field, "^global name\nvalue\n" for an exported global, else empty.
    StringC ToJetForm() const;
    // The output field's name and value.
    void BuildBVSubForm(BVField& out) const;
    // Whether the output document and the caret-statement form carry the entry: everything but a
    // global whose Exported flag is 0.
    bool isOutput() const { return Type != TypeGlobal || Exported != 0; }

    TypeF Type = TypeNone;
    StringC Name;
    StringC Value;
    int32_t Exported = 1;   // a global with 0 is neither written nor found by a globals-only look-up
    int32_t LineLength = 0; // the longest line the value may have, in characters; 0 is no limit
};

// The owning list of a row's or page's variables. Adding never replaces an entry of the same name:
// a name may occur several times, and the entries keep the order in which they were added.
class FieldListC : public ListT<FieldC>
{
  public:
    static constexpr int kInitialCapacity = 20;
    static constexpr int kGrowthStep = 20;
    FieldListC() : ListT<FieldC>(kInitialCapacity, kGrowthStep) {}

    FieldC& AddFieldAsFIELD(JFStatement const& statement, int lineLength);
    FieldC& AddFieldAsGLOBAL(StringC const& name, StringC const& value);
    FieldC& AddField(StringC const& name, StringC const& value, int lineLength);
    // A field statement gives a field, a global statement a global, both with the line length; any
    // other kind an entry of type 0 without line length.
    FieldC& AddField(JFStatement const& statement, int lineLength);
    // 1 when a field or global has exactly this name; with globalsOnly not 0 only an exported global
    // counts. An empty name gives 0.
    int FieldExists(StringC const& name, int globalsOnly) const;
};

// Distinct labels in the order they were first added.
class LabelListC : public ListT<StringC>
{
  public:
    // 0 and no change when the label is in the list; otherwise appends it and returns 1.
    int setLabel(StringC const& label);
    // The labels joined with "," (no blanks); empty for an empty list.
    StringC getAsCommaSeparatedList() const;
};
