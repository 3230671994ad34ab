/*
 * Creates the name and value entries of rows and pages, looks them up, and renders them as caret
 * statements or output fields. The add methods hand each new entry to the list and return a
 * reference to it, so the caller can still adjust it while the list owns it. Label lists use the
 * same container but refuse duplicates.
 */
#include "document/FieldC.h"

#include <utility>

#include "outdoc/BVField.h"
#include "statements/JFStatement.h"

FieldC::FieldC(StringC name, StringC value, int lineLength)
    : Type(TypeField), Name(std::move(name)), Value(std::move(value)), LineLength(lineLength)
{
}

FieldC::FieldC(StringC name, StringC value, TypeF type, int lineLength)
    : Type(type), Name(std::move(name)), Value(std::move(value)), LineLength(lineLength)
{
}

void FieldC::Minimize()
{
    Value.minimize();
}

StringC FieldC::ToJetForm() const
{
    StringC out;
    if (Type == TypeField)
        out.append(u"^field ");
    else if (Type == TypeGlobal && Exported != 0)
        out.append(u"^global ");
    else
        return out;
    out.append(Name).append(u'\n').append(Value).append(u'\n');
    return out;
}

void FieldC::BuildBVSubForm(BVField& out) const
{
    out.Name = Name;
    out.Value = Value;
}

FieldC& FieldListC::AddFieldAsFIELD(JFStatement const& statement, int lineLength)
{
    return *AddAsPointer(std::make_unique<FieldC>(statement.name, statement.value, lineLength));
}

FieldC& FieldListC::AddFieldAsGLOBAL(StringC const& name, StringC const& value)
{
    // Line length 0 leaves the value unlimited.
    return *AddAsPointer(std::make_unique<FieldC>(name, value, FieldC::TypeGlobal, 0));
}

FieldC& FieldListC::AddField(StringC const& name, StringC const& value, int lineLength)
{
    return *AddAsPointer(std::make_unique<FieldC>(name, value, lineLength));
}

FieldC& FieldListC::AddField(JFStatement const& statement, int lineLength)
{
    switch (statement.type) {
    case jfField:
        return *AddAsPointer(std::make_unique<FieldC>(statement.name, statement.value, lineLength));
    case jfGlobal:
        return *AddAsPointer(
            std::make_unique<FieldC>(statement.name, statement.value, FieldC::TypeGlobal, lineLength));
    // The entry is kept with its name and value, but FieldExists and ToJetForm pass over it.
    default:
        return *AddAsPointer(std::make_unique<FieldC>(statement.name, statement.value, FieldC::TypeNone, 0));
    }
}

int FieldListC::FieldExists(StringC const& name, int globalsOnly) const
{
    // Returns before the comparison, so an entry without a name is not reported as a match.
    if (name.is_null())
        return 0;
    for (int i = 0; i < count(); ++i) {
        FieldC const& field = (*this)[i];
        if (field.Name != name)
            continue;
        if (globalsOnly != 0) {
            if (field.Type == FieldC::TypeGlobal && field.Exported == 1)
                return 1;
        } else if (field.Type == FieldC::TypeField || field.Type == FieldC::TypeGlobal) {
            return 1;
        }
    }
    return 0;
}

int LabelListC::setLabel(StringC const& label)
{
    // Compares with every stored label, so adding n distinct labels takes on the order of n
    // squared comparisons.
    for (int i = 0; i < count(); ++i)
        if ((*this)[i] == label)
            return 0;
    Add(label);
    return 1;
}

StringC LabelListC::getAsCommaSeparatedList() const
{
    StringC out;
    for (int i = 0; i < count(); ++i) {
        // The comma goes before each label but the first, so "A" and "B" give "A,B".
        if (i > 0)
            out.append(u',');
        out.append((*this)[i]);
    }
    return out;
}
