#pragma once
// The mandants (billing clients) of the postage configuration, in file order. The configuration
// reader checks their ids; the mandant readers fill the rest of each mandant.
#include "core/ListT.h"
#include "core/StringC.h"

class MandantC
{
  public:
    StringC MandantID;
};

// Owns its mandants (program-wide `GlMandanten`).
class Mandanten
{
  public:
    int Size() const { return list_.count(); }
    // The mandant at a valid index; an index outside 0 to Size() - 1 throws std::out_of_range
    // instead of reading outside the list.
    MandantC& operator[](int index);
    const MandantC& operator[](int index) const;
    // Appends a copy.
    void Add(const MandantC& mandant) { list_.Add(mandant); }
    // The index of the first mandant whose id is exactly the text, or -1.
    int FindMandat(const StringC& id) const;
    void reset() { list_.Flush(); }

  private:
    ListT<MandantC> list_;
};

extern Mandanten GlMandanten;
