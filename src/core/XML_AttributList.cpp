/*
 * Finds attributes by a linear scan and turns them into markup. The appendTo methods do the
 * writing into the caller's buffer, the list's calling that of each attribute, and the to_String
 * methods only wrap them.
 */
#include "core/XML_AttributList.h"

#include "core/XML_Escape.h"

XML_Attribut::XML_Attribut(const char16_t* name, const char16_t* value) : name(name), value(value) {}

XML_Attribut::XML_Attribut(const StringC& name, const StringC& value) : name(name), value(value) {}

void XML_Attribut::appendTo(std::u16string& out) const
{
    out += u' ';
    xml_escape::appendName(out, name);
    out += u"=\"";
    xml_escape::appendAttributeValue(out, value);
    out += u'"';
}

StringC XML_Attribut::to_String() const
{
    std::u16string out;
    appendTo(out);
    return StringC(out);
}

const StringC& XML_AttributList::Find(const StringC& name) const
{
    // Find returns a reference, so a miss needs an object that outlives the call.
    static const StringC none;
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].name == name)
            return (*this)[i].value;
    return none;
}

const StringC& XML_AttributList::Find(const char16_t* name) const
{
    return Find(StringC(name));
}

void XML_AttributList::appendTo(std::u16string& out) const
{
    // Each attribute brings its own leading blank, so no separator is needed here.
    for (int i = count() - 1; i >= 0; --i)
        (*this)[i].appendTo(out);
}

StringC XML_AttributList::to_String() const
{
    std::u16string out;
    appendTo(out);
    return StringC(out);
}
