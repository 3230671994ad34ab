#pragma once
// The alternative names under which a family of the font ini file may be asked for, keyed by
// their normalised form (trimmed, upper-cased, blanks and hyphens removed: "Times New-Roman" and
// "timesnewroman" are one key). The first target registered for a key stays.
#include "core/HashListT.h"
#include "core/StringC.h"

class XFE_FontAlternativeC
{
  public:
    const StringC& GetHashName() const { return key; }

    StringC key;
    StringC target;
};

class XFE_FontAlternativesC : public HashListT<StringC, XFE_FontAlternativeC>
{
  public:
    // The index of the alternative of the key, appended with the target when there is none.
    int findOrCreate(const StringC& key, const StringC& target);
    // The normalised form of a name, for every key and every look-up.
    static StringC normalise(const StringC& name);
    // Forgets every alternative (tests start from an empty table).
    void reset() { Flush(); }
};

// Filled while the font ini file is read.
extern XFE_FontAlternativesC FontAlternatives;
