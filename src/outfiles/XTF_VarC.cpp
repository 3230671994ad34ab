// The value classes of an XTF ticket and their XML elements.
#include "outfiles/XTF_VarC.h"

#include "core/XML_Bit.h"
#include "outfiles/XTF_VarCountersC.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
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
    // The name is folded to upper case here because find compares stored names against an
    // upper-cased search name. The present flag keeps its former state.
    name = upperCased(newName);
    value = newValue;
}

bool XTF_VarC::operator==(const XTF_VarC& other) const
{
    if (name != other.name || value != other.value)
        return false;
    // For a used value the flag is ignored: two entries named TRAY with value 2 are equal even if
    // only one is marked present. With an empty value the flag is all that tells them apart, so it
    // decides.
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
    // The name travels as an attribute and the value as the element's content; entries without a
    // name or not in use have already been skipped.
    parent.children.AddAsPointer(new XML_Bit(u"var", value, new XML_Attribut(StringC(u"name"), name)));
}

// ---- XTF_VarsC

XTF_VarC& XTF_VarsC::setVar(const StringC& name, const StringC& value)
{
    for (int i = 0; i < count(); ++i) {
        // Compares exactly, unlike find, and stores a new name as given. A name passed in lower
        // case would therefore not be found by find later.
        if ((*this)[i].name == name) {
            (*this)[i].value = value;
            return (*this)[i];
        }
    }
    return addVar(name, value);
}

// Appends without looking for an existing entry, so a repeated name gives two entries, of which
// the searches return the first.
XTF_VarC& XTF_VarsC::addVar(const StringC& name, const StringC& value)
{
    XTF_VarC& added = AddNew();
    added.name = name;
    added.value = value;
    return added;
}

namespace {

// Whether `stored` equals `name` upper-cased, without making the upper-cased copy: the case
// conversion works unit by unit.
bool equalsUpperCased(const StringC& stored, const StringC& name)
{
    // Besides being a quick rejection, equal length keeps the index into the stored name within
    // range in the loop below.
    if (stored.length() != name.length())
        return false;
    for (int i = 0; i < name.length(); ++i)
        if (stored[i] != StringC::to_upper(name[i]))
            return false;
    return true;
}

} // namespace

int XTF_VarsC::find(const StringC& name) const
{
    for (int i = 0; i < count(); ++i)
        if (equalsUpperCased((*this)[i].name, name))
            return i;
    return -1;
}

void XTF_VarsC::set(const StringC& name, const StringC& value)
{
    // A known name keeps its position and its stored spelling; only the value changes, so the
    // order of the written elements stays stable.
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
    // Checked after the children are built, because entries can decline to write themselves. A set
    // with nothing to write leaves no empty element, even if it has a type.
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
    // The new set goes to the end, so its index is the count less one. Set types are compared
    // exactly, without the case folding used for variable names.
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
    // The cast is sound because the non-const overload only searches and never creates a set or
    // entry.
    return const_cast<XTF_VarsListC*>(this)->findVar(type, name);
}

void XTF_VarsListC::killVar(const StringC& type, const StringC& name)
{
    const int set = find(type);
    if (set < 0)
        return;
    // Only the variable goes; a set left empty stays in the list and is skipped when written.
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

// Replaces the present entries. Empty pieces are dropped, so a text of A, two line feeds and B
// gives two entries. A list survives toString and back only if no entry is empty or contains a
// line feed.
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

// The position in this table is the index textAttribute takes, so reordering it changes what each
// index means to callers.
constexpr std::array<TextMember, XTF_SheetPageAttributesC::kTextAttributeCount> textMembers{
    &XTF_SheetPageAttributesC::paperType, &XTF_SheetPageAttributesC::trayIn,
    &XTF_SheetPageAttributesC::trayOut,   &XTF_SheetPageAttributesC::finishing,
    &XTF_SheetPageAttributesC::pageName,  &XTF_SheetPageAttributesC::pageDescription,
    &XTF_SheetPageAttributesC::material,
};

} // namespace

XTF_VarC& XTF_SheetPageAttributesC::textAttribute(int index)
{
    // A negative index becomes a huge unsigned number, so at() throws for it just as for one past
    // the end.
    return this->*textMembers.at(static_cast<std::size_t>(index));
}

const XTF_VarC& XTF_SheetPageAttributesC::textAttribute(int index) const
{
    return this->*textMembers.at(static_cast<std::size_t>(index));
}

// ---- XTF_VarCountersC

namespace {

// The table is rebuilt twice as large when entries would fill more than half its slots.
constexpr std::size_t kInitialSlots = 16;

// Spreads the name's hash before the value's is mixed in (the golden-ratio constant).
constexpr std::size_t kHashMultiplier = 0x9E3779B97F4A7C15ull;

std::size_t hashOfText(const StringC& text)
{
    return std::hash<std::u16string_view>{}(text.view());
}

} // namespace

// Entries that compare equal must hash alike. Multiplying the name's hash breaks the symmetry of
// the exclusive or: without it, swapped name and value would collide, and identical name and value
// would cancel to zero.
std::size_t XTF_VarCountersC::hashOf(const XTF_VarC& var)
{
    // `present` takes part only for an empty value, as in XTF_VarC::operator==.
    std::size_t hash = hashOfText(var.name) * kHashMultiplier;
    hash ^= hashOfText(var.value) + (var.value.is_null() && var.present ? 1 : 0);
    return hash;
}

// Returns the slot holding an equal entry, or the free slot where it belongs. The mask needs a
// power-of-two table: with 16 slots, hash 47 starts at slot 15 and the next probe wraps to 0. The
// search ends because count keeps at least half the slots free.
std::size_t XTF_VarCountersC::slotOf(const XTF_VarC& var, std::size_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const int32_t index = slots_[slot];
        if (index < 0)
            return slot;
        if (hashes_[static_cast<std::size_t>(index)] == hash && entries_[index] == var)
            return slot;
    }
}

void XTF_VarCountersC::rebuildIndex(std::size_t slots)
{
    slots_.assign(slots, -1);
    hashes_.resize(static_cast<std::size_t>(entries_.count()));
    const std::size_t mask = slots - 1;
    for (int i = 0; i < entries_.count(); ++i) {
        const std::size_t hash = hashOf(entries_[i]);
        hashes_[static_cast<std::size_t>(i)] = hash;
        std::size_t slot = hash & mask;
        // The entries are already distinct, so only a free slot is sought and no comparison is
        // needed.
        while (slots_[slot] >= 0)
            slot = (slot + 1) & mask;
        slots_[slot] = i;
    }
}

void XTF_VarCountersC::count(const XTF_VarC& var)
{
    const auto entries = static_cast<std::size_t>(entries_.count());
    // Sixteen slots hold eight entries; the next call finds 2 * 9 above 16 and doubles the table,
    // even if its value is already counted. This must precede slotOf, whose result a rebuild would
    // make stale.
    if (slots_.empty() || 2 * (entries + 1) > slots_.size())
        rebuildIndex(std::max(kInitialSlots, 2 * slots_.size()));
    const std::size_t hash = hashOf(var);
    const std::size_t slot = slotOf(var, hash);
    if (slots_[slot] >= 0) {
        ++entries_[slots_[slot]].count;
        return;
    }
    XTF_VarCounterC& entry = entries_.AddNew();
    entry.value = var.value;
    entry.name = var.name;
    entry.present = var.present;
    entry.count = 1;
    // The count taken before AddNew is the new entry's index. The hash is appended at that same
    // index, keeping both lists parallel.
    slots_[slot] = static_cast<int32_t>(entries);
    hashes_.push_back(hash);
}

void XTF_VarCountersC::sortByCount()
{
    entries_.quickAsc(0, entries_.count() - 1, /*ascending=*/false);
    // Sorting moves the entries, so slots and hashes that refer to their old positions are
    // dropped.
    slots_.clear();
    hashes_.clear();
}

void XTF_VarCountersC::Flush()
{
    slots_.clear();
    hashes_.clear();
    entries_.Flush();
}
