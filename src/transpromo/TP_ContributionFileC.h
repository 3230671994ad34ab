#pragma once
// One contribution file (".xcontribution" beside a design): its key and its form set.
#include "core/StringC.h"
#include "transpromo/TP_FormSetC.h"

class TP_ContributionFileC
{
  public:
    TP_ContributionFileC() = default;
    explicit TP_ContributionFileC(const StringC& fileName) : name(fileName) {}

    void init();
    // Reads the file of the name's directory and base name with ".xcontribution". False when the
    // XML cannot be read (the XML layer's text in `errorText`) or its root is no "formSet" with
    // children (`errorText` untouched).
    bool readContribution(StringC& errorText);
    // The first form of exactly that name; null when there is none.
    TP_FormC* getForm(const StringC& formName);

    const StringC& GetHashName() const { return name; }

    StringC name; // the registry key: the design's directory and base name
    TP_FormSetC formSet;
};
