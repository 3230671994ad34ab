// The value classes of an XTF ticket and their XML elements.
#include "outfiles/XTF_VarC.h"

#include "core/XML_Bit.h"
#include "outfiles/XTF_VarCountersC.h"

#include <array>
#include <cstdint>
#include <memory>

namespace {

StringC upperCased(const StringC& text)
{
    StringC upper(text);
    upper.to_upper();
    return upper;
}

} // namespace

// ---- XTF_VarC

void XTF_VarC::set(const StringC& newName, const StringC& newValue)
{
    name = upperCased(newName);
    value = newValue;
}

bool XTF_VarC::operator==(const XTF_VarC& other) const
{
    if (name != other.name || value != other.value)
        return false;
    return value.is_used() || present == other.present;
}

void XTF_VarC::clear()
{
    value = StringC();
    name = StringC();
    present = false;
}

void XTF_VarC::getAsXMLBit(XML_Bit& parent) const
{
    if (name.is_null() || !is_used())
        return;
    parent.children.AddAsPointer(new XML_Bit(u"var", value, new XML_Attribut(StringC(u"name"), name)));
}

// ---- XTF_VarsC

XTF_VarC& XTF_VarsC::setVar(const StringC& name, const StringC& value)
{
    for (int i = 0; i < count(); ++i) {
        if ((*this)[i].name == name) {
            (*this)[i].value = value;
            return (*this)[i];
        }
    }
    return addVar(name, value);
}

XTF_VarC& XTF_VarsC::addVar(const StringC& name, const StringC& value)
{
    XTF_VarC& added = AddNew();
    added.name = name;
    added.value = value;
    return added;
}

int XTF_VarsC::find(const StringC& name) const
{
    const StringC upper = upperCased(name);
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].name == upper)
            return i;
    return -1;
}

void XTF_VarsC::set(const StringC& name, const StringC& value)
{
    const int index = find(name);
    if (index >= 0) {
        (*this)[index].value = value;
        return;
    }
    AddNew().set(name, value);
}

void XTF_VarsC::getAsXMLBit(XML_Bit& parent) const
{
    auto set = std::make_unique<XML_Bit>(u"varSet", u"");
    if (type.is_used())
        set->attributes.AddAsPointer(new XML_Attribut(StringC(u"type"), type));
    for (int i = 0; i < count(); ++i)
        (*this)[i].getAsXMLBit(*set);
    if (set->children.count() == 0)
        return;
    parent.children.AddAsPointer(std::move(set));
}

// ---- XTF_VarsListC

int XTF_VarsListC::find(const StringC& type) const
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].type == type)
            return i;
    return -1;
}

int XTF_VarsListC::findOrCreate(const StringC& type)
{
    const int index = find(type);
    if (index >= 0)
        return index;
    AddNew().type = type;
    return count() - 1;
}

void XTF_VarsListC::setVar(const StringC& type, const StringC& name, const StringC& value)
{
    (*this)[findOrCreate(type)].set(name, value);
}

XTF_VarC* XTF_VarsListC::findVar(const StringC& type, const StringC& name)
{
    const int set = find(type);
    if (set < 0)
        return nullptr;
    const int index = (*this)[set].find(name);
    return index < 0 ? nullptr : &(*this)[set][index];
}

const XTF_VarC* XTF_VarsListC::findVar(const StringC& type, const StringC& name) const
{
    return const_cast<XTF_VarsListC*>(this)->findVar(type, name);
}

void XTF_VarsListC::killVar(const StringC& type, const StringC& name)
{
    const int set = find(type);
    if (set < 0)
        return;
    const int index = (*this)[set].find(name);
    if (index >= 0)
        (*this)[set].RemoveEntry(index);
}

void XTF_VarsListC::getAsXMLBit(XML_Bit& parent) const
{
    for (int i = 0; i < count(); ++i)
        (*this)[i].getAsXMLBit(parent);
}

// ---- XTF_InsertionsC

StringC XTF_InsertionsC::toString() const
{
    StringC joined;
    for (int i = 0; i < count(); ++i) {
        if (i > 0)
            joined += u'\n';
        joined += (*this)[i];
    }
    return joined;
}

void XTF_InsertionsC::fromString(const StringC& text)
{
    Flush();
    ListT<StringC> pieces;
    text.tokenizer(u'\n', pieces, /*skipEmpty=*/true);
    for (int i = 0; i < pieces.count(); ++i)
        if (pieces[i].is_used())
            Add(pieces[i]);
}

// ---- XTF_SheetPageAttributesC

namespace {

using TextMember = XTF_VarC XTF_SheetPageAttributesC::*;

constexpr std::array<TextMember, XTF_SheetPageAttributesC::kTextAttributeCount> textMembers{
    &XTF_SheetPageAttributesC::paperType, &XTF_SheetPageAttributesC::trayIn,
    &XTF_SheetPageAttributesC::trayOut,   &XTF_SheetPageAttributesC::finishing,
    &XTF_SheetPageAttributesC::pageName,  &XTF_SheetPageAttributesC::pageDescription,
    &XTF_SheetPageAttributesC::material,
};

} // namespace

XTF_VarC& XTF_SheetPageAttributesC::textAttribute(int index)
{
    return this->*textMembers.at(static_cast<std::size_t>(index));
}

const XTF_VarC& XTF_SheetPageAttributesC::textAttribute(int index) const
{
    return this->*textMembers.at(static_cast<std::size_t>(index));
}

// ---- XTF_VarCountersC

std::u16string XTF_VarCountersC::keyOf(const XTF_VarC& var)
{
    // The name's length, the name, the flag that matters only for an empty value, then the value:
    // equal keys exactly when the values are equal under XTF_VarC::operator==.
    const auto name_length = static_cast<std::uint32_t>(var.name.length());
    std::u16string key;
    key.reserve(static_cast<std::size_t>(var.name.length() + var.value.length() + 3));
    key.push_back(static_cast<char16_t>(name_length >> 16));
    key.push_back(static_cast<char16_t>(name_length & 0xFFFF));
    key.append(var.name.view());
    key.push_back(var.value.is_null() && var.present ? u'1' : u'0');
    key.append(var.value.view());
    return key;
}

void XTF_VarCountersC::count(const XTF_VarC& var)
{
    auto [slot, added] = index_.try_emplace(keyOf(var), nullptr);
    if (!added) {
        ++slot->second->count;
        return;
    }
    XTF_VarCounterC& entry = entries_.AddNew();
    entry.value = var.value;
    entry.name = var.name;
    entry.present = var.present;
    entry.count = 1;
    slot->second = &entry;
}

void XTF_VarCountersC::sortByCount()
{
    entries_.quickAsc(0, entries_.count() - 1, /*ascending=*/false);
}

void XTF_VarCountersC::Flush()
{
    index_.clear();
    entries_.Flush();
}
