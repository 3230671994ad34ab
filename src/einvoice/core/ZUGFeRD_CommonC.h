#pragma once
// The settings every invoice of the run shares: the e-invoice module's version, the locale name with
// which amounts, quantities and dates are read, and the program's search paths.
#include "core/ListT.h"
#include "core/StringC.h"

class ZUGFeRD_CommonC
{
  public:
    ZUGFeRD_CommonC() : pathes_(4) {}

    StringC getVersion() const { return StringC(u"2.0.31"); }
    void setLocaleS(const StringC& name) { localeName_ = name; }
    const StringC& getLocaleS() const { return localeName_; }
    // Replaces the kept copy by a deep copy of `pathes`.
    void setPathes(ListT<StringC>& pathes);
    const ListT<StringC>& getPathes() const { return pathes_; }

  private:
    StringC localeName_;
    ListT<StringC> pathes_;
};
