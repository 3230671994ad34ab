#pragma once
// The consolidators of the postage configuration (program-wide `GlKonsolVertragspartner`), in file
// order. The configuration reader checks their ids; the consolidator reader fills the rest.
#include "core/ListT.h"
#include "core/StringC.h"

class KonsolidiererC
{
  public:
    StringC KonsolidiererID;
};

// Owns its consolidators.
class KonsolVertragspartnerC : public ListT<KonsolidiererC>
{
  public:
    // The index of the first consolidator whose id is exactly the text, or -1.
    int FindKonsolidierer(const StringC& id) const;
};

extern KonsolVertragspartnerC GlKonsolVertragspartner;
