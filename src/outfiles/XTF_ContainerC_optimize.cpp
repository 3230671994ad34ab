// Optimisation and deduction of ticket trees.
//
// optimize makes a tree shorter: a value that the children of a container share moves up into the
// container and is removed from the children that hold it. Every property is hoisted by the same
// rule (hoistProperty): all children must give the property, the value counted most often wins (ties
// broken by the list's quicksort, not stably), and it moves when at least two children hold it or
// when it is the only child's. The properties differ only in what "give", "value", "hoist" and
// "clear" mean, which each Property below spells out.
//
// getDeductedContainer is the reverse view: what one element inherits from its ancestors,
// overridden level by level by what each gives itself.
#include "outfiles/XTF_ContainerC.h"

#include "outfiles/XTF_FilePageCountersC.h"
#include "outfiles/XTF_StreamOptimizerC.h"
#include "outfiles/XTF_VarCountersC.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using Container = XTF_ContainerC;

// What each property means. valueOf gives a child's value, or null when the child does not give the
// property; a value stored as such is handed out in place, one that must be made is made in
// `scratch`. hoistInto gives the parent the winning value; clear removes it from a child.
struct HrefProperty {
    const XTF_VarC* valueOf(const Container& child, XTF_VarC& scratch) const
    {
        if (child.href.is_null())
            return nullptr;
        scratch.name = StringC();
        scratch.present = false;
        scratch.value = child.href;
        return &scratch;
    }
    void hoistInto(Container& parent, const XTF_VarC& winner) const { parent.href = winner.value; }
    void clear(Container& child) const { child.href = StringC(); }
};

struct TextAttributeProperty {
    int index;
    const XTF_VarC* valueOf(const Container& child, XTF_VarC&) const
    {
        const XTF_VarC& attribute = child.attributes.textAttribute(index);
        return attribute.is_used() ? &attribute : nullptr;
    }
    void hoistInto(Container& parent, const XTF_VarC& winner) const
    {
        parent.attributes.textAttribute(index) = winner;
    }
    void clear(Container& child) const { child.attributes.textAttribute(index).clear(); }
};

struct DuplexProperty {
    const XTF_VarC* valueOf(const Container& child, XTF_VarC& scratch) const
    {
        if (child.attributes.duplex == XTF_DuplexNotSet)
            return nullptr;
        scratch.name = StringC();
        scratch.present = false;
        scratch.value.set(static_cast<int>(child.attributes.duplex), 10);
        return &scratch;
    }
    void hoistInto(Container& parent, const XTF_VarC& winner) const
    {
        parent.attributes.duplex = winner.value.to_int();
    }
    void clear(Container& child) const { child.attributes.duplex = XTF_DuplexNotSet; }
};

struct EnvelopeProperty {
    const XTF_VarC* valueOf(const Container& child, XTF_VarC&) const
    {
        return child.envelope.is_used() ? &child.envelope : nullptr;
    }
    void hoistInto(Container& parent, const XTF_VarC& winner) const { parent.envelope = winner; }
    void clear(Container& child) const { child.envelope.clear(); }
};

struct InsertionsProperty {
    const XTF_VarC* valueOf(const Container& child, XTF_VarC& scratch) const
    {
        if (child.insertions.count() == 0 && !child.insertionsPresent)
            return nullptr;
        scratch.name = StringC();
        scratch.value = child.insertions.toString();
        scratch.present = child.insertionsPresent;
        return &scratch;
    }
    void hoistInto(Container& parent, const XTF_VarC& winner) const
    {
        parent.insertions.fromString(winner.value);
        parent.insertionsPresent = winner.present;
    }
    void clear(Container& child) const
    {
        child.insertions.Flush();
        child.insertionsPresent = false;
    }
};

// One variable of one set type; the name is upper case, as the upper-casing look-up needs it.
struct VariableProperty {
    const StringC& type;
    const StringC& name;
    const XTF_VarC* valueOf(const Container& child, XTF_VarC&) const { return child.varSets.findVar(type, name); }
    void hoistInto(Container& parent, const XTF_VarC& winner) const
    {
        parent.varSets.setVar(type, winner.name, winner.value);
    }
    void clear(Container& child) const { child.varSets.killVar(type, name); }
};

// Up to this many children are compared pair by pair; more are found through a hash table.
constexpr int kPairwiseChildren = 8;
// Beyond this many children every property is tallied in one pass over them (hoistInOnePass): a
// pass per property reads each child some twenty times, and the children of a job of ten thousand
// documents and more no longer stay in the processor's cache from one pass to the next (at a
// hundred thousand the passes took half as long again per document as at a thousand). Fewer
// children are hoisted property by property, which is the cheaper while they stay: it copies no
// value into a tally.
constexpr int kOnePassChildren = 8192;

// Hoists as hoistProperty does for every property in turn, with one pass over the children to
// count and one to clear.
void hoistInOnePass(XTF_ContainerC& parent);

// Whether two children give equal values; every child gives the property. Only then can a value
// move among several children, so the counting list is made only then: a job of documents with
// distinct values costs no copy of them.
template <class Property> bool valuesRepeat(const Container& parent, const Property& property)
{
    const int children = parent.containers.count();
    XTF_VarC scratch;
    XTF_VarC other;
    if (children <= kPairwiseChildren) {
        for (int i = 1; i < children; ++i) {
            const XTF_VarC& value = *property.valueOf(parent.containers[i], scratch);
            for (int j = 0; j < i; ++j)
                if (*property.valueOf(parent.containers[j], other) == value)
                    return true;
        }
        return false;
    }
    std::size_t slotCount = 2 * kPairwiseChildren;
    while (slotCount < 2 * static_cast<std::size_t>(children))
        slotCount *= 2;
    const std::size_t mask = slotCount - 1;
    std::vector<int32_t> slots(slotCount, -1);
    std::vector<std::size_t> hashes(static_cast<std::size_t>(children));
    for (int i = 0; i < children; ++i) {
        const XTF_VarC& value = *property.valueOf(parent.containers[i], scratch);
        const std::size_t hash = XTF_VarCountersC::hashOf(value);
        hashes[static_cast<std::size_t>(i)] = hash;
        std::size_t slot = hash & mask;
        for (; slots[slot] >= 0; slot = (slot + 1) & mask) {
            const int j = slots[slot];
            if (hashes[static_cast<std::size_t>(j)] == hash && *property.valueOf(parent.containers[j], other) == value)
                return true;
        }
        slots[slot] = i;
    }
    return false;
}

template <class Property> bool allChildrenGive(const Container& parent, const Property& property)
{
    XTF_VarC scratch;
    for (int i = 0; i < parent.containers.count(); ++i)
        if (property.valueOf(parent.containers[i], scratch) == nullptr)
            return false;
    return true;
}

// The value that moves up, when one does: the most frequent value, if at least two children hold it
// or it is the only child's.
const XTF_VarCounterC* winnerOf(XTF_VarCountersC& counters, int children)
{
    const ListT<XTF_VarCounterC>& entries = counters.entries();
    if (entries.count() == 0)
        return nullptr;
    if (entries.count() > 1)
        counters.sortByCount();
    const XTF_VarCounterC& first = entries[0];
    return first.count > 1 || first.count == children ? &first : nullptr;
}

template <class Property> void hoistProperty(Container& parent, XTF_VarCountersC& counters, const Property& property)
{
    const int children = parent.containers.count();
    if (!allChildrenGive(parent, property))
        return;
    if (children > 1 && !valuesRepeat(parent, property))
        return; // several values, each held once: none moves
    counters.Flush();
    XTF_VarC scratch;
    for (int i = 0; i < children; ++i)
        counters.count(*property.valueOf(parent.containers[i], scratch));
    const XTF_VarCounterC* counted = winnerOf(counters, children);
    if (counted == nullptr)
        return;
    const XTF_VarC winner = *counted;
    property.hoistInto(parent, winner);
    for (int i = 0; i < children; ++i) {
        Container& child = parent.containers[i];
        const XTF_VarC* value = property.valueOf(child, scratch);
        if (value != nullptr && *value == winner)
            property.clear(child);
    }
}

// The variable set types of the children and, per type, the upper-cased names of their variables,
// each in the order of first occurrence.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
};

struct VariableNames {
    StringC type;
    std::vector<StringC> names;
    std::unordered_set<std::u16string, TextHash, std::equal_to<>> seen;
};

bool isUpperCase(const StringC& name)
{
    for (int i = 0; i < name.length(); ++i)
        if (name[i] != StringC::to_upper(name[i]))
            return false;
    return true;
}

std::vector<VariableNames> gatherVariables(const Container& parent)
{
    std::vector<VariableNames> gathered;
    std::unordered_map<std::u16string, std::size_t, TextHash, std::equal_to<>> typeIndex;
    for (int c = 0; c < parent.containers.count(); ++c) {
        const XTF_VarsListC& sets = parent.containers[c].varSets;
        for (int s = 0; s < sets.count(); ++s) {
            const XTF_VarsC& set = sets[s];
            auto found = typeIndex.find(set.type.view());
            if (found == typeIndex.end()) {
                found = typeIndex.emplace(std::u16string(set.type.view()), gathered.size()).first;
                gathered.push_back(VariableNames{set.type, {}, {}});
            }
            VariableNames* entry = &gathered[found->second];
            for (int v = 0; v < set.count(); ++v) {
                // Most names are stored upper case already; those need no copy to be looked up.
                const StringC& name = set[v].name;
                StringC upper;
                if (!isUpperCase(name)) {
                    upper = name;
                    upper.to_upper();
                }
                const StringC& key = upper.is_used() ? upper : name;
                if (entry->seen.find(key.view()) != entry->seen.end())
                    continue;
                entry->seen.emplace(key.view());
                entry->names.push_back(key);
            }
        }
    }
    return gathered;
}

bool hoistsProductionAttributes(Container::TypeE type)
{
    return type == Container::group || type == Container::job || type == Container::doc ||
           type == Container::channel;
}

bool hoistsEnvelopeAndInsertions(Container::TypeE type)
{
    return type == Container::group || type == Container::job;
}

} // namespace

void XTF_ContainerC::optimize()
{
    if (containers.count() == 0)
        return;
    for (int i = 0; i < containers.count(); ++i) {
        containers[i].parent = this;
        containers[i].optimize();
    }
    hoistSharedValues();
}

void XTF_ContainerC::hoistSharedValues()
{
    if (containers.count() > kOnePassChildren) {
        hoistInOnePass(*this);
        return;
    }
    XTF_VarCountersC counters;
    hoistProperty(*this, counters, HrefProperty{});
    if (hoistsProductionAttributes(type)) {
        for (int i = 0; i < XTF_SheetPageAttributesC::kTextAttributeCount; ++i)
            hoistProperty(*this, counters, TextAttributeProperty{i});
        hoistProperty(*this, counters, DuplexProperty{});
    }
    if (hoistsEnvelopeAndInsertions(type)) {
        hoistProperty(*this, counters, EnvelopeProperty{});
        hoistProperty(*this, counters, InsertionsProperty{});
    }
    for (const VariableNames& set : gatherVariables(*this))
        for (const StringC& variable : set.names)
            hoistProperty(*this, counters, VariableProperty{set.type, variable});
}

// ---- deduction

XTF_FilePageCounterC& XTF_FilePageCountersC::findOrCreate(const StringC& href)
{
    if (count() > 0 && (*this)[0].href == href)
        return (*this)[0];
    if (XTF_FilePageCounterC* found = Find(href))
        return *found;
    return (*this)[AddAsPointer(std::make_unique<XTF_FilePageCounterC>(href))];
}

namespace {

void deducePageRange(const Container& element, Container& result, XTF_FilePageCountersC& counters)
{
    XTF_FilePageCounterC& file = counters.findOrCreate(result.href);
    if (element.from == 0) {
        if (element.type == Container::page)
            ++file.position;
        return;
    }
    if (element.from > 0)
        result.from = element.from;
    const int32_t first = result.from;
    if (element.to >= 0 && element.to >= first)
        result.to = element.to;
    else if (result.to < first)
        result.to = first;
    file.position = first - 1;
}

void mergeVariables(const Container& element, Container& result)
{
    for (int s = 0; s < element.varSets.count(); ++s) {
        const XTF_VarsC& set = element.varSets[s];
        const int target = result.varSets.find(set.type);
        if (target < 0) {
            result.varSets.Add(set);
            continue;
        }
        for (int v = 0; v < set.count(); ++v)
            result.varSets[target].setVar(set[v].name, set[v].value);
    }
}

} // namespace

int XTF_ContainerC::getDeductedContainer(XTF_ContainerC& result, XTF_FilePageCountersC& counters,
                                         bool withVariables, bool withName) const
{
    if (parent == nullptr) {
        result.copyWithoutChilds(*this);
        return 0;
    }
    parent->getDeductedContainer(result, counters, withVariables, /*withName=*/false);
    result.type = type;
    if (withName && name.is_used())
        result.name = name;
    if (envelope.is_used())
        result.envelope = envelope;
    if (insertions.count() > 0 || insertionsPresent) {
        result.insertions = insertions;
        result.insertionsPresent = insertionsPresent;
    }
    for (int i = 0; i < XTF_SheetPageAttributesC::kTextAttributeCount; ++i)
        if (attributes.textAttribute(i).is_used())
            result.attributes.textAttribute(i) = attributes.textAttribute(i);
    if (attributes.duplex != XTF_DuplexNotSet)
        result.attributes.duplex = attributes.duplex;
    if (href.is_used())
        result.href = href;
    deducePageRange(*this, result, counters);
    if (withVariables)
        mergeVariables(*this, result);
    return 0;
}

// ---- optimising a job one child at a time

namespace {

// The variables of one container as gatherVariables finds them among children.
std::vector<VariableNames> ownVariables(const Container& child)
{
    std::vector<VariableNames> gathered;
    for (int s = 0; s < child.varSets.count(); ++s) {
        const XTF_VarsC& set = child.varSets[s];
        auto entry = std::find_if(gathered.begin(), gathered.end(),
                                  [&](const VariableNames& names) { return names.type == set.type; });
        if (entry == gathered.end())
            entry = gathered.insert(gathered.end(), VariableNames{set.type, {}, {}});
        for (int v = 0; v < set.count(); ++v) {
            StringC key = set[v].name;
            key.to_upper();
            if (!entry->seen.emplace(std::u16string(key.view())).second)
                continue;
            entry->names.push_back(key);
        }
    }
    return gathered;
}

// The values one property takes among the children so far, each distinct value once with its
// count, in the order first met: the counting list of hoistProperty without a list entry and two
// texts allocated per value. Every key (name, value and, for an empty value, `present`, as
// XTF_VarC compares them) is kept in one buffer, so a property whose children all differ costs a
// few bytes per child.
class CompactCounts
{
  public:
    void count(const XTF_VarC& value)
    {
        encode(value, key_);
        const std::size_t hash = XTF_VarCountersC::hashOf(value);
        if (2 * (entries_.size() + 1) > slots_.size())
            rebuild(std::max<std::size_t>(16, 2 * slots_.size()));
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = hash & mask;
        for (; slots_[slot] >= 0; slot = (slot + 1) & mask) {
            Entry& entry = entries_[static_cast<std::size_t>(slots_[slot])];
            if (entry.hash == hash && keyOf(entry) == key_) {
                ++entry.count;
                return;
            }
        }
        slots_[slot] = static_cast<std::int32_t>(entries_.size());
        entries_.push_back(Entry{hash, keys_.size(), key_.size(), 1, value.present});
        keys_ += key_;
    }

    void clear()
    {
        entries_ = {};
        keys_ = {};
        slots_ = {};
    }

    // The value hoistProperty would move up among `children` children: the most frequent one after
    // the counting list's sort, if at least two hold it or it is the only child's.
    bool winner(int children, XTF_VarC& result) const
    {
        if (entries_.empty())
            return false;
        std::size_t best = 0;
        bool tied = false;
        for (std::size_t i = 1; i < entries_.size(); ++i) {
            if (entries_[i].count > entries_[best].count) {
                best = i;
                tied = false;
            } else if (entries_[i].count == entries_[best].count) {
                tied = true;
            }
        }
        const std::int32_t top = entries_[best].count;
        if (top <= 1 && top != children)
            return false;
        if (!tied) {
            decode(entries_[best], result);
            return true;
        }
        // Equal counts at the top: the counting list's sort decides, so it is run on the same list.
        XTF_VarCountersC counters;
        XTF_VarC value;
        for (const Entry& entry : entries_) {
            decode(entry, value);
            for (std::int32_t n = 0; n < entry.count; ++n)
                counters.count(value);
        }
        const XTF_VarCounterC* counted = winnerOf(counters, children);
        if (counted == nullptr)
            return false;
        result = *counted;
        return true;
    }

  private:
    struct Entry {
        std::size_t hash;
        std::size_t offset;
        std::size_t length;
        std::int32_t count;
        // The flag of the value met first, which the counting list keeps too, also where the key
        // leaves it out.
        bool present;
    };

    // Flag, name length (two units), name, value.
    static void encode(const XTF_VarC& value, std::u16string& key)
    {
        key.clear();
        key.push_back(value.value.is_null() && value.present ? u'\1' : u'\0');
        const auto nameLength = static_cast<std::uint32_t>(value.name.length());
        key.push_back(static_cast<char16_t>(nameLength >> 16));
        key.push_back(static_cast<char16_t>(nameLength & 0xFFFF));
        key.append(value.name.view());
        key.append(value.value.view());
    }
    void decode(const Entry& entry, XTF_VarC& value) const
    {
        const std::u16string_view key = keyOf(entry);
        const std::size_t nameLength = (static_cast<std::size_t>(key[1]) << 16) | key[2];
        value.present = entry.present;
        value.name = StringC(key.substr(3, nameLength));
        value.value = StringC(key.substr(3 + nameLength));
    }
    std::u16string_view keyOf(const Entry& entry) const
    {
        return std::u16string_view(keys_).substr(entry.offset, entry.length);
    }
    void rebuild(std::size_t slotCount)
    {
        slots_.assign(slotCount, -1);
        const std::size_t mask = slotCount - 1;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            std::size_t slot = entries_[i].hash & mask;
            while (slots_[slot] >= 0)
                slot = (slot + 1) & mask;
            slots_[slot] = static_cast<std::int32_t>(i);
        }
    }

    std::vector<Entry> entries_;
    std::u16string keys_;
    std::vector<std::int32_t> slots_;
    std::u16string key_; // the key being counted
};

} // namespace

struct XTF_StreamOptimizerC::Tally {
    bool allGive = true;
    CompactCounts counts;
    bool hoisted = false;
    XTF_VarC winner;

    void count(const XTF_VarC* value)
    {
        if (!allGive)
            return;
        if (value == nullptr) {
            allGive = false;
            counts.clear();
            return;
        }
        counts.count(*value);
    }
    // Hoists as hoistProperty does once every child was counted.
    template <class Property> void hoist(Container& parent, int children, const Property& property)
    {
        if (!allGive || children == 0 || !counts.winner(children, winner))
            return;
        hoisted = true;
        property.hoistInto(parent, winner);
    }
    template <class Property> void clear(Container& child, const Property& property) const
    {
        if (!hoisted)
            return;
        XTF_VarC scratch;
        const XTF_VarC* value = property.valueOf(child, scratch);
        if (value != nullptr && *value == winner)
            property.clear(child);
    }
};

struct XTF_StreamOptimizerC::VariableTally {
    StringC type;
    StringC name;
    Tally tally;
};

XTF_StreamOptimizerC::XTF_StreamOptimizerC(XTF_ContainerC::TypeE parentType)
    : productionAttributes_(hoistsProductionAttributes(parentType)),
      envelopeAndInsertions_(hoistsEnvelopeAndInsertions(parentType)), fixed_(kFixedProperties)
{
}

XTF_StreamOptimizerC::~XTF_StreamOptimizerC() = default;

// Calls visit(tally, property) for every property other than the variables that the parent type
// hoists, in the order hoistSharedValues hoists them.
template <class Self, class Visit> void XTF_StreamOptimizerC::forEachFixed(Self& self, Visit&& visit)
{
    visit(self.fixed_[0], HrefProperty{});
    if (self.productionAttributes_) {
        for (int i = 0; i < XTF_SheetPageAttributesC::kTextAttributeCount; ++i)
            visit(self.fixed_[static_cast<std::size_t>(1 + i)], TextAttributeProperty{i});
        visit(self.fixed_[1 + XTF_SheetPageAttributesC::kTextAttributeCount], DuplexProperty{});
    }
    if (self.envelopeAndInsertions_) {
        visit(self.fixed_[2 + XTF_SheetPageAttributesC::kTextAttributeCount], EnvelopeProperty{});
        visit(self.fixed_[3 + XTF_SheetPageAttributesC::kTextAttributeCount], InsertionsProperty{});
    }
}

void XTF_StreamOptimizerC::addChild(const XTF_ContainerC& child)
{
    XTF_VarC scratch;
    forEachFixed(*this, [&](Tally& tally, const auto& property) { tally.count(property.valueOf(child, scratch)); });
    if (children_ == 0) {
        // Only a variable of the first child can be given by every child; they are hoisted in the
        // order the first child names them.
        for (VariableNames& set : ownVariables(child))
            for (const StringC& name : set.names)
            {
                auto variable = std::make_unique<VariableTally>();
                variable->type = set.type;
                variable->name = name;
                variables_.push_back(std::move(variable));
            }
    }
    for (auto& variable : variables_) {
        if (variable->tally.allGive)
            variable->tally.count(VariableProperty{variable->type, variable->name}.valueOf(child, scratch));
    }
    ++children_;
}

void XTF_StreamOptimizerC::hoistInto(XTF_ContainerC& parent)
{
    forEachFixed(*this, [&](Tally& tally, const auto& property) { tally.hoist(parent, children_, property); });
    for (auto& variable : variables_)
        variable->tally.hoist(parent, children_, VariableProperty{variable->type, variable->name});
}

void XTF_StreamOptimizerC::clearFrom(XTF_ContainerC& child) const
{
    forEachFixed(*this, [&](const Tally& tally, const auto& property) { tally.clear(child, property); });
    for (const auto& variable : variables_)
        variable->tally.clear(child, VariableProperty{variable->type, variable->name});
}

namespace {

void hoistInOnePass(XTF_ContainerC& parent)
{
    XTF_StreamOptimizerC optimizer(parent.type);
    for (int i = 0; i < parent.containers.count(); ++i)
        optimizer.addChild(parent.containers[i]);
    optimizer.hoistInto(parent);
    for (int i = 0; i < parent.containers.count(); ++i)
        optimizer.clearFrom(parent.containers[i]);
}

} // namespace
