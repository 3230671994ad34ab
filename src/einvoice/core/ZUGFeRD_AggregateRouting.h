#pragma once
// The aggregates of the invoice (the header and line groups) route a path by one table of rows, one
// row per member: the upper-cased component that reaches it, the upper-cased element name of the
// earlier 1.0 format it also answers to, its element name, its place among the positional values
// of a path that ends at the aggregate, whether it is written when empty, and how to reach it. An
// aggregate declares its rows with ZUGFeRD_Route and calls routeAggregate from its `set`, and
// ZUGFeRD_WriteAggregate from its `toXMLBit`; when its output order differs from its routing order
// it passes the output order as a list of row positions.
#include "core/XML_Bit.h"
#include "einvoice/core/ZUGFeRD_BasicObjectC.h"

#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

template <class Aggregate> struct ZUGFeRD_RouteRow
{
    std::u16string_view component;   // upper-cased element name
    std::u16string_view alias;       // upper-cased 1.0 element name, or empty
    std::u16string_view elementName; // without prefix
    int positionalSlot = -1;         // position among the positional values, -1 for none
    bool mandatory = false;          // written also when empty
    ZUGFeRD_BasicObjectC& (*member)(Aggregate&) = nullptr;
    // Takes a positional value: gives the member (a list: its first entry) the path, when it has
    // none yet, then the text. Null for members without a one-text setter.
    void (*takeText)(Aggregate&, const StringC& memberParent, const StringC& elementName,
                     const StringC&) = nullptr;
    XML_Bit* (*write)(Aggregate&, XML_Bit&, const StringC&, IZUGFeRD_Document*, bool) = nullptr;
    // For a list of texts: appends one entry holding the text (null for other members).
    void (*appendText)(Aggregate&, const StringC& memberParent, const StringC& elementName,
                       const StringC&) = nullptr;
    // For a list: writes its first entry only, when there is one (null for other members).
    XML_Bit* (*writeFirst)(Aggregate&, XML_Bit&, const StringC&, IZUGFeRD_Document*, bool) = nullptr;
    bool written = true; // false: settable by path or position, never written
    bool counted = true; // whether the member counts for the aggregate's isUsed
    // The path name a member reached by its alias takes, when that differs from the element name:
    // the first name that reaches the member stays in its path.
    std::u16string_view aliasPathName;

    // A member that is set but never written, and so never counts as use of the aggregate.
    constexpr ZUGFeRD_RouteRow neverWritten() const
    {
        ZUGFeRD_RouteRow row = *this;
        row.written = false;
        row.counted = false;
        return row;
    }
    // A list of texts that takes its positional value and every value after it, each appended as
    // a new entry; empty values too unless `skipEmpty`.
    bool appendsTheRest = false;
    bool appendsEmptyValues = false;
    constexpr ZUGFeRD_RouteRow appendingTheRest(bool skipEmpty = false) const
    {
        ZUGFeRD_RouteRow row = *this;
        row.appendsTheRest = true;
        row.appendsEmptyValues = !skipEmpty;
        return row;
    }
    // A list of which only the first entry is written; the later entries stay in the list.
    bool firstEntryOnly = false;
    constexpr ZUGFeRD_RouteRow writingTheFirstEntryOnly() const
    {
        ZUGFeRD_RouteRow row = *this;
        row.firstEntryOnly = true;
        return row;
    }
    constexpr ZUGFeRD_RouteRow namedByAlias(std::u16string_view pathName) const
    {
        ZUGFeRD_RouteRow row = *this;
        row.aliasPathName = pathName;
        return row;
    }
};

// Members that take a positional value: a leaf with a one-text setter (a date reads its text in
// the free form, format code 0), or a list whose entries are such leaves.
template <class Member>
concept ZUGFeRD_OneTextSetter = requires(Member& member, const StringC& text)
{
    member.set(text);
};
template <class Member>
concept ZUGFeRD_DateTextSetter = requires(Member& member, const StringC& text)
{
    member.set(text, 0);
};
template <class Member>
concept ZUGFeRD_TextLeaf = ZUGFeRD_OneTextSetter<Member> || ZUGFeRD_DateTextSetter<Member>;
template <class Member>
concept ZUGFeRD_TextLeafList = requires(Member& member)
{
    member.AddNew();
    requires ZUGFeRD_TextLeaf<std::remove_reference_t<decltype(member[0])>>;
};
template <class Member>
concept ZUGFeRD_TakesPositional = ZUGFeRD_TextLeaf<Member> || ZUGFeRD_TextLeafList<Member>;

// The positional value of one member: a leaf gets the path, when it has none yet, then the text; a
// list takes it into its first entry, which is made when the list is empty.
template <ZUGFeRD_TakesPositional Member>
void ZUGFeRD_TakePositional(Member& member, const StringC& memberParent, const StringC& elementName,
                            const StringC& text)
{
    if constexpr (!ZUGFeRD_TextLeaf<Member>) {
        if (member.count() == 0)
            member.AddNew();
        ZUGFeRD_TakePositional(member[0], memberParent, elementName, text);
    } else {
        member.setPath(memberParent, elementName, -1);
        if constexpr (ZUGFeRD_OneTextSetter<Member>)
            member.set(text);
        else
            member.set(text, 0);
    }
}

// One row for the member `Member` (a pointer to a data member of Aggregate). `Extra` goes to the
// member's writer behind the mandatory flag: the currency flag of amounts, the decimals of
// quantities. A date member's writer takes no document.
template <class Aggregate, auto Member, auto... Extra>
constexpr ZUGFeRD_RouteRow<Aggregate> ZUGFeRD_Route(std::u16string_view component, std::u16string_view alias,
                                                    std::u16string_view elementName, int positionalSlot,
                                                    bool mandatory)
{
    ZUGFeRD_RouteRow<Aggregate> row{};
    row.component = component;
    row.alias = alias;
    row.elementName = elementName;
    row.positionalSlot = positionalSlot;
    row.mandatory = mandatory;
    row.member = [](Aggregate& self) -> ZUGFeRD_BasicObjectC& { return self.*Member; };
    using MemberType = std::remove_reference_t<decltype(std::declval<Aggregate&>().*Member)>;
    if constexpr (ZUGFeRD_TakesPositional<MemberType>)
        row.takeText = [](Aggregate& self, const StringC& memberParent, const StringC& name,
                          const StringC& text) {
            ZUGFeRD_TakePositional(self.*Member, memberParent, name, text);
        };
    row.write = [](Aggregate& self, XML_Bit& parent, const StringC& name, IZUGFeRD_Document* document,
                   bool mandatory) -> XML_Bit* {
        if constexpr (requires { (self.*Member).toXMLBit(parent, name, document, mandatory, Extra...); })
            return (self.*Member).toXMLBit(parent, name, document, mandatory, Extra...);
        else
            return (self.*Member).toXMLBit(parent, name, mandatory, Extra...);
    };
    if constexpr (ZUGFeRD_TextLeafList<MemberType>)
        row.appendText = [](Aggregate& self, const StringC& memberParent, const StringC& name,
                            const StringC& text) {
            auto* entry = (self.*Member).AddNew();
            entry->setPath(memberParent, name, (self.*Member).count() - 1);
            entry->set(text);
        };
    if constexpr (requires(MemberType & list, XML_Bit & parent, const StringC& name, IZUGFeRD_Document* document,
                           bool mandatory) {
                      list.count();
                      list[0].toXMLBit(parent, name, document, mandatory, Extra...);
                  })
        row.writeFirst = [](Aggregate& self, XML_Bit& parent, const StringC& name, IZUGFeRD_Document* document,
                            bool mandatory) -> XML_Bit* {
            if ((self.*Member).count() == 0)
                return nullptr;
            return (self.*Member)[0].toXMLBit(parent, name, document, mandatory, Extra...);
        };
    return row;
}

template <class Aggregate, class Rows>
int ZUGFeRD_BasicObjectC::routeAggregate(Aggregate& self, const Rows& rows, const ZUGFeRD_URLsC& path,
                                         const ListT<StringC>& values, const StringC& parentPath,
                                         const StringC& name, int index, const char16_t* defaultName,
                                         ZUGFeRD_MemberPath memberPath)
{
    fixPath(parentPath, defaultName, name, index);
    if (path.count() > 1) {
        const ZUGFeRD_URLC& component = path[1];
        if (component.nameUpper.is_number())
            return redirectToRegistry(path, values);
        const std::u16string_view wanted = component.nameUpper.view();
        for (const auto& row : rows) {
            if (wanted == row.component)
                return row.member(self).set(path.surplus(), values, path_, StringC(row.elementName), -1);
            if (!row.alias.empty() && wanted == row.alias) {
                const std::u16string_view pathName =
                    row.aliasPathName.empty() ? row.elementName : row.aliasPathName;
                return row.member(self).set(path.surplus(), values, path_, StringC(pathName), -1);
            }
        }
        refuseComponent(component);
    }
    registerOnce();
    const StringC& memberParent = memberPath == ZUGFeRD_MemberPath::FromAggregate ? path_ : parentPath;
    // Values are taken in the order of their positions, so that a value that fails leaves the ones
    // behind it untaken whatever the output order of the members.
    for (int slot = 0; slot < values.count(); ++slot) {
        const StringC& value = values[slot];
        for (const auto& row : rows) {
            if (row.appendsTheRest && row.positionalSlot >= 0 && slot >= row.positionalSlot) {
                if (value.is_used() || row.appendsEmptyValues)
                    row.appendText(self, memberParent, StringC(row.elementName), value);
                break;
            }
            if (row.positionalSlot == slot && row.takeText != nullptr) {
                if (value.is_used())
                    row.takeText(self, memberParent, StringC(row.elementName), value);
                break;
            }
        }
    }
    return id_;
}

// Whether any counted member is used. Every member is asked, also after a used one: asking a
// list drops its unused entries, and asking an aggregate whether it is used prunes all lists below.
template <class Aggregate, class Rows> bool ZUGFeRD_AnyMemberUsed(Aggregate& self, const Rows& rows)
{
    bool used = false;
    for (const auto& row : rows) {
        if (row.member(self).isUsed() && row.counted)
            used = true;
    }
    return used;
}

template <class Aggregate, class Rows> void ZUGFeRD_FlushMembers(Aggregate& self, const Rows& rows)
{
    for (const auto& row : rows)
        row.member(self).flush();
}

// Writes the aggregate: nothing when it is not mandatory and not used, else its element with the
// members in `order` (row positions; empty: the rows' order), each under "ram:" and its name.
template <class Aggregate, class Rows>
XML_Bit* ZUGFeRD_WriteAggregate(Aggregate& self, const Rows& rows, std::span<const int> order,
                                XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                                bool mandatory)
{
    if (!mandatory && !self.isUsed())
        return nullptr;
    auto node = std::make_unique<XML_Bit>(elementName.wc_str(), StringC());
    const int count = order.empty() ? static_cast<int>(std::size(rows)) : static_cast<int>(order.size());
    for (int i = 0; i < count; ++i) {
        const auto& row = rows[order.empty() ? i : order[i]];
        if (!row.written)
            continue;
        StringC prefixed(u"ram:");
        prefixed.append(row.elementName.data(), static_cast<int>(row.elementName.size()));
        if (row.firstEntryOnly)
            row.writeFirst(self, *node, prefixed, document, row.mandatory);
        else
            row.write(self, *node, prefixed, document, row.mandatory);
    }
    return parent.children.AddAsPointer(std::move(node));
}
