#pragma once
// Attributes of an XML element: name/value pairs in the order they were added.

#include "core/ListT.h"
#include "core/StringC.h"

#include <string>

// One attribute: its name and its value.
class XML_Attribut
{
public:
    XML_Attribut() = default;
    XML_Attribut(const char16_t* name, const char16_t* value);
    XML_Attribut(const StringC& name, const StringC& value);

    // A blank, the name, "=" and the value in double quotes, made safe for an attribute.
    StringC to_String() const;
    void appendTo(std::u16string& out) const;

    StringC name;
    StringC value;
};

// The attributes of one node; the list owns them. It grows by five slots at a time, since most
// elements carry only a few attributes.
class XML_AttributList : public ListT<XML_Attribut>
{
public:
    static constexpr int kGrowthStep = 5;

    XML_AttributList() : ListT<XML_Attribut>(kGrowthStep) {}

    // The value of the first attribute of exactly this name; a shared empty text when there is
    // none. The reference stays valid while the list is unchanged.
    const StringC& Find(const StringC& name) const;
    const StringC& Find(const char16_t* name) const;

    // All attributes, from the last in the list to the first: a list read from a file holds them
    // in the parser's order, last written first, so writing it back restores the document's order.
    StringC to_String() const;
    void appendTo(std::u16string& out) const;
};
