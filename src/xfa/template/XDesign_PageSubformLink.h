#pragma once
// The keyed links through which a loaded design's page areas and subforms are found by name. The
// links point into the design's template and own nothing of it.
#include "core/HashListT.h"
#include "core/StringC.h"

class XDesign_PageSubform;

// The key of a page area's name. Designs converted from the JetForm format name their pages
// "JFMAIN" with a number, and documents ask for them by that number: such a name becomes "$" and
// the number ("$1" where none is given); any other name is upper-cased.
StringC ConvertJetFormPageName(const StringC& pageName);

class XDesign_PageSubformLink
{
  public:
    XDesign_PageSubformLink() = default;
    explicit XDesign_PageSubformLink(XDesign_PageSubform* element) { set(element); }

    // A subform is keyed by its upper-cased name, a page area by its converted name, keeping its id.
    void set(XDesign_PageSubform* element);
    const StringC& GetHashName() const { return name; }
    const StringC& getName() const { return name; }
    XDesign_PageSubform* get() const { return pageSubform; }

    StringC name;
    StringC id;
    XDesign_PageSubform* pageSubform = nullptr;
};

// Links in the order they were added, which gives each its index; a name added twice is found
// under its first link.
class XDesign_PageSubformLinkList : public HashListT<StringC, XDesign_PageSubformLink>
{
};
