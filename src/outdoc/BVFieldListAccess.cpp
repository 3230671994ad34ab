// Finding and setting output fields by name. Templates and page output look fields up with Find,
// which answers the field added last, while set keeps a name to one field by changing the first.
#include <memory>
#include <string_view>

#include "outdoc/BVField.h"

namespace {

int lastIndexOf(BVFieldList const& list, std::u16string_view name)
{
    for (int i = list.count() - 1; i >= 0; --i)
        if (list[i].Name.view() == name)
            return i;
    return -1;
}

int firstIndexOf(BVFieldList const& list, std::u16string_view name)
{
    for (int i = 0; i < list.count(); ++i)
        if (list[i].Name.view() == name)
            return i;
    return -1;
}

} // namespace

StringC BVFieldList::Find(StringC const& name) const
{
    int const index = lastIndexOf(*this, name.view());
    return index < 0 ? StringC() : (*this)[index].Value;
}

void BVFieldList::set(StringC const& name, StringC const& value)
{
    int const index = firstIndexOf(*this, name.view());
    if (index >= 0)
        (*this)[index].Value = value;
    else
        AddAsPointer(std::make_unique<BVField>(name, value));
}

void BVFieldList::set(char16_t const* name, StringC const& value)
{
    set(StringC(name), value);
}
