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

template <class Aggregate> struct ZUGFeRD_RouteRow
{
    std::u16string_view component;   // upper-cased element name
    std::u16string_view alias;       // upper-cased 1.0 element name, or empty
    std::u16string_view elementName; // without prefix
    int positionalSlot;              // position among the positional values, -1 for none
    bool mandatory;                  // written also when empty
    ZUGFeRD_BasicObjectC& (*member)(Aggregate&);
    void (*takeText)(Aggregate&, const StringC&); // null for members without a one-text setter
    XML_Bit* (*write)(Aggregate&, XML_Bit&, const StringC&, IZUGFeRD_Document*, bool);
};

// One row for the member `Member` (a pointer to a data member of Aggregate).
template <class Aggregate, auto Member>
constexpr ZUGFeRD_RouteRow<Aggregate> ZUGFeRD_Route(std::u16string_view component, std::u16string_view alias,
                                                    std::u16string_view elementName, int positionalSlot,
                                                    bool mandatory)
{
    ZUGFeRD_RouteRow<Aggregate> row{component, alias,   elementName, positionalSlot,
                                    mandatory, nullptr, nullptr,     nullptr};
    row.member = [](Aggregate& self) -> ZUGFeRD_BasicObjectC& { return self.*Member; };
    if constexpr (requires(Aggregate & self, const StringC& text) { (self.*Member).set(text); })
        row.takeText = [](Aggregate& self, const StringC& text) { (self.*Member).set(text); };
    if constexpr (requires(Aggregate & self, XML_Bit & parent, const StringC& name,
                           IZUGFeRD_Document* document,
                           bool mandatory) { (self.*Member).toXMLBit(parent, name, document, mandatory); })
        row.write = [](Aggregate& self, XML_Bit& parent, const StringC& name, IZUGFeRD_Document* document,
                       bool mandatory) { return (self.*Member).toXMLBit(parent, name, document, mandatory); };
    else // the date leaf writes without the document
        row.write = [](Aggregate& self, XML_Bit& parent, const StringC& name, IZUGFeRD_Document*,
                       bool mandatory) { return (self.*Member).toXMLBit(parent, name, mandatory); };
    return row;
}

template <class Aggregate, class Rows>
int ZUGFeRD_BasicObjectC::routeAggregate(Aggregate& self, const Rows& rows, const ZUGFeRD_URLsC& path,
                                         const ListT<StringC>& values, const StringC& parentPath,
                                         const StringC& name, int index, const char16_t* defaultName)
{
    fixPath(parentPath, defaultName, name, index);
    if (path.count() > 1) {
        const ZUGFeRD_URLC& component = path[1];
        if (component.nameUpper.is_number())
            return redirectToRegistry(path, values);
        const std::u16string_view wanted = component.nameUpper.view();
        for (const auto& row : rows) {
            if (wanted == row.component || (!row.alias.empty() && wanted == row.alias))
                return row.member(self).set(path.surplus(), values, path_, StringC(row.elementName), -1);
        }
        refuseComponent(component);
    }
    registerOnce();
    for (const auto& row : rows) {
        if (row.positionalSlot < 0 || row.positionalSlot >= values.count() || row.takeText == nullptr)
            continue;
        const StringC& value = values[row.positionalSlot];
        if (value.is_null())
            continue;
        row.takeText(self, value);
        // The member's path leaves out the aggregate's own name: it is reached from the parent here.
        row.member(self).setPath(parentPath, StringC(row.elementName), -1);
    }
    return id_;
}

// Whether any member is used.
template <class Aggregate, class Rows> bool ZUGFeRD_AnyMemberUsed(Aggregate& self, const Rows& rows)
{
    for (const auto& row : rows) {
        if (row.member(self).isUsed())
            return true;
    }
    return false;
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
        StringC prefixed(u"ram:");
        prefixed.append(row.elementName.data(), static_cast<int>(row.elementName.size()));
        row.write(self, *node, prefixed, document, row.mandatory);
    }
    return parent.children.AddAsPointer(std::move(node));
}
