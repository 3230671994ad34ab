#pragma once
// The field-name indexes of a template: where in a page area or subform the fields of one data
// name stand, and which subform of a design holds a field.
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"

// One field name of a page area or subform with the positions in its child list at which fields
// of that name stand.
class XDesign_FieldOccurrence
{
  public:
    XDesign_FieldOccurrence() = default;
    XDesign_FieldOccurrence(const StringC& fieldName, int number) : name(fieldName)
    {
        occurrences.AddNew() = number;
    }

    const StringC& GetHashName() const { return name; }

    StringC name;
    ListT<int> occurrences{4};
};

// Every page area and subform keeps one: few names each, so a small table that grows in fives.
class XDesign_FieldOccurrenceList : public HashListT<StringC, XDesign_FieldOccurrence>
{
  public:
    static constexpr int kInitialCapacity = 5;
    static constexpr int kGrowthStep = 5;
    XDesign_FieldOccurrenceList() : HashListT(kInitialCapacity, kGrowthStep) {}
};

// A field name and the subform of a design that holds it.
class XDesign_FieldSubForm
{
  public:
    XDesign_FieldSubForm() = default;
    XDesign_FieldSubForm(const StringC& field, const StringC& subform)
        : fieldName(field), subformName(subform)
    {
    }

    const StringC& GetHashName() const { return fieldName; }

    StringC fieldName;
    StringC subformName;
};

// One per design, filled at once on first use: it starts empty and grows by whole pages of names.
class XDesign_FieldSubFormList : public HashListT<StringC, XDesign_FieldSubForm>
{
  public:
    static constexpr int kGrowthStep = 120;
    XDesign_FieldSubFormList() : HashListT(0, kGrowthStep) {}
};
