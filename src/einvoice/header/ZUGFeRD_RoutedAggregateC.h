#pragma once
// The base of the header classes whose behaviour their member table says in full.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"

// The protocol operations of an aggregate that routes, writes, counts and clears over one member
// table, `Self::rows()`, in output order, with positional members named below the aggregate, or
// below the caller's path when `Self::kMemberPath` says FromParent.
template <class Self> class ZUGFeRD_RoutedAggregateC : public ZUGFeRD_BasicObjectC
{
  public:
    using ZUGFeRD_BasicObjectC::ZUGFeRD_BasicObjectC;

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override
    {
        return routeAggregate(self(), Self::rows(), path, values, parentPath, name, index, Self::kDefaultName,
                              memberPath());
    }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory)
    {
        return ZUGFeRD_WriteAggregate(self(), Self::rows(), {}, parent, elementName, document, mandatory);
    }
    bool isUsed() override { return ZUGFeRD_AnyMemberUsed(self(), Self::rows()); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override { ZUGFeRD_FlushMembers(self(), Self::rows()); }
    void decrease(unsigned int n) override
    {
        if (n == 0)
            flush();
    }

  private:
    static constexpr ZUGFeRD_MemberPath memberPath()
    {
        if constexpr (requires { Self::kMemberPath; })
            return Self::kMemberPath;
        else
            return ZUGFeRD_MemberPath::FromAggregate;
    }
    Self& self() { return static_cast<Self&>(*this); }
};
