#pragma once
// A parsed element path such as 'SupplyChainTradeTransaction.IncludedSupplyChainTradeLineItem[2].Name':
// the path text as given and its components in path order. Each element's setter compares the
// upper-cased name of the component it is given and passes the components behind it on.
#include "core/ListT.h"
#include "core/StringC.h"

#include <string_view>

// One component of a path: the name as given and upper-cased, the index in square brackets (0 when
// there is none) and whether it is a list command such as "ADDNEW()".
class ZUGFeRD_URLC
{
  public:
    // Fills the component; returns the index. -5661 for an empty name or a negative index.
    int set(const StringC& name, int index);
    int set(StringC&& name, int index);

    StringC nameUpper;
    StringC name;
    int index = 0;
    bool command = false;
};

class ZUGFeRD_URLsC
{
  public:
    // The longest list a path may address. An index is a position that a list fills up to, so an
    // index read from document data must not be able to claim unbounded memory.
    static constexpr int kMaxListEntries = 1000000;

    // Appends the components of `path` and keeps the text. -5661 on bad syntax; the components
    // parsed before the error stay, and the caller discards the object.
    void set(const StringC& path);

    const StringC& getPath() const { return path_; }
    int count() const { return components_.count(); }
    const ZUGFeRD_URLC& operator[](int i) const { return components_[i]; }
    void append(const ZUGFeRD_URLC& component) { components_.Add(component); }
    // The components behind the first, copied: what an element hands to the member it routes to.
    ZUGFeRD_URLsC surplus() const { return slice(1, count() - 1); }
    // A copy of `length` components from `first` on.
    ZUGFeRD_URLsC slice(int first, int length) const;
    // A copy without the component at `position` (a list command), the first component's index set
    // to `firstIndex` when that is 0 or more.
    ZUGFeRD_URLsC without(int position, int firstIndex) const;

  private:
    void appendPiece(std::u16string_view piece);

    StringC path_;
    ListT<ZUGFeRD_URLC> components_;
};
