#pragma once
// A reference to a text interned in a pool tree: records that share a text hold one pointer each
// instead of a copy.
#include "core/StringC.h"
#include "outdoc/btree.h"

// The empty text an unset reference reads as. Callers may write to what get() gives them, so it is
// emptied on every such read.
extern StringC NIL;

class StringR
{
  public:
    // The referenced text, or NIL (emptied first) when the reference is unset.
    StringC* get() const;
    // Points the reference at the pool's copy of `text`, adding the copy when the pool has none.
    void set(StringC const& text, btree<StringC>& pool);
    bool is_set() const { return text_ != nullptr; }

  private:
    StringC* text_ = nullptr; // owned by the pool
};
