#pragma once
// References to a page area or a subform of a loaded design, held as a pair of indexes: the
// design's place in the registry and the link's place in the design's page or subform links.
// Designs are never unloaded, so a resolved reference stays valid for the run. A quiet resolution
// never ends the run; the caller asks isGood and decides.
#include "core/StringC.h"
#include "xfa/template/XDesign_FormFile.h"

class XDesign_PageSubform;

class XDesign_PageRef
{
  public:
    void init() { *this = XDesign_PageRef(); }
    // Resolves the page within a design the registry has loaded.
    void set(int designIndex, const StringC& pageName, bool quiet);
    // Loads the design when needed ("design|page" names its own design) and resolves the page; a
    // quiet failure leaves the reason in `errorText`.
    void set(const StringC& designName, const StringC& pageName, bool quiet, StringC& errorText,
             XDesign_NameOrigin origin = XDesign_NameOrigin::Operator);
    bool isGood() const { return designIndex >= 0 && pageIndex >= 0; }
    // The page; a reference that does not resolve ends the run with -3307.
    XDesign_PageSubform* getRef() const;

    int designIndex = -1;
    int pageIndex = -1;
    bool pdfDesign = false;
};

class XDesign_SubFormRef
{
  public:
    void init() { *this = XDesign_SubFormRef(); }
    void set(int designIndex, const StringC& subformName, bool quiet);
    void set(const StringC& designName, const StringC& subformName, bool quiet, StringC& errorText,
             XDesign_NameOrigin origin = XDesign_NameOrigin::Operator);
    bool isGood() const { return designIndex >= 0 && subformIndex >= 0; }
    XDesign_PageSubform* getRef() const;

    int designIndex = -1;
    int subformIndex = -1;
    bool pdfDesign = false;
};
