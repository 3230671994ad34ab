#pragma once
// The root of a loaded design: the "template" element with its desc, extras and child list. The
// design reader reads it once and then runs the walks over it in a fixed order: reference names,
// dissolving of areas, field occurrence, then the page and subform links of the design.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/template/XDesign_Child.h"

class XML_Bit;
class XDesign_Extras;
class XDesign_Desc;
class XDesign_PageSubformLinkList;

class XDesign_Template
{
  public:
    XDesign_Template();
    XDesign_Template(const XDesign_Template&) = delete;
    XDesign_Template& operator=(const XDesign_Template&) = delete;
    ~XDesign_Template();

    void init() { number = 0; }
    // Reads the "template" element of an XDP design (`isXDP`) or a legacy design. `designName`
    // names the design when its prototype references copy too much.
    void set(XML_Bit& element, bool isXDP, const StringC& defaultLocale,
             const StringC& designName = StringC());

    // Rewrites a legacy template (root subform of one area per page) into a page set of page
    // areas beside one subform set; runs before the walks. The names of subforms that stood beside
    // the areas, which are discarded, go to `discardedSubforms` when it is given.
    void correctXFT(ListT<StringC>* discardedSubforms = nullptr);

    void buildRefNames(const StringC& prefix);
    void ungroupAreas() { children.ungroupAreas(); }
    void calculateFieldOccurrence() { children.calculateFieldOccurrence(); }
    void findPages(XDesign_PageSubformLinkList& pages) { children.findPages(pages); }
    void findSubforms(XDesign_PageSubformLinkList& subforms, int level)
    {
        children.findSubforms(subforms, level, StringC());
    }
    bool existsTranspromoDefinitions() const { return children.existsTranspromoDefinitions(); }

    StringC name;
    int number = 0;
    StringC refName;
    StringC locale;
    XDesign_ChildList children;
    ListT<XDesign_Extras> extras{4};
    ListT<XDesign_Desc> descs{4};
    StringC xmlns;
};
