#pragma once
// A layout area of a contribution page or sub-form (and the box of a white-space resource): a named
// box whose content a resource variable chooses, with the run-wide reference number by which
// document pages carry it.
#include "core/ListT.h"
#include "core/StringC.h"

class DateTimeC;
class JFStatementListReferenceList;
class TP_ResourceHitsC;
class TP_ResourceResultC;
class XML_Bit;

// A box in points.
class TP_DimensionC
{
  public:
    TP_DimensionC() = default;
    TP_DimensionC(float x0, float y0, float w0, float h0) : x(x0), y(y0), w(w0), h(h0) {}

    void init() { *this = TP_DimensionC(); }
    // Reads the attributes "x", "y", "w" and "h" (inches without a unit; absent gives 0).
    void setDimension(XML_Bit& element);

    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

// The resource variable that fills a place: "resource" with its text or a "content" child.
class TP_ResourceLinkC
{
  public:
    void init();
    void set(XML_Bit& element);

    StringC content;
    StringC extension;
};

// The list owns its links.
class TP_ResourceLinkSetC
{
  public:
    void init() { links.Flush(); }
    void set(XML_Bit& element);

    ListT<TP_ResourceLinkC> links;
};

class TP_LayoutAreaC
{
  public:
    void init();
    // Reads the area and registers it run-wide as its last step, so `refIndex` is its number.
    void set(XML_Bit& element);

    // Appends at most one result for the document of `scopes`: the resource the area's variable
    // names, or the text it gives with the number of the resource that defines the variable. The
    // caller records the hits.
    void addToTranspromoResults(ListT<TP_ResourceResultC>& results, const StringC& resourceFileName,
                                const JFStatementListReferenceList& scopes, const StringC& placeName,
                                DateTimeC& startPoint, TP_ResourceHitsC& hits) const;

    TP_DimensionC dimension;
    StringC name; // upper case
    int refIndex = -1;
    int maxOccurrence = 1;
    TP_ResourceLinkC resource;
};

// The areas of a page or sub-form. Areas may be registered run-wide, so the set never deletes one
// before it is destroyed itself: `init` keeps the areas it takes out.
class TP_LayoutAreaSetC
{
  public:
    void init();
    // Appends the "layoutArea" children: two sets of one page add up.
    void set(XML_Bit& element);
    // The first area whose name is empty, "*" or `area`; null when none is.
    TP_LayoutAreaC* getLayoutArea(const StringC& area);

    ListT<TP_LayoutAreaC> layoutAreas;

  private:
    ListT<TP_LayoutAreaC> replaced_;
};

namespace transpromo {

// Whether a stored name serves `wanted`: empty and "*" serve every name, others only themselves.
inline bool nameServes(const StringC& stored, const StringC& wanted)
{
    return stored.is_null() || stored == u"*" || stored == wanted;
}

// Moves every item of `from` to the end of `keep`: for lists whose items hold registered areas.
template <class T> void keepAll(ListT<T>& from, ListT<T>& keep)
{
    while (from.count() > 0)
        keep.AddAsPointer(from.MoveAsPointer(0));
}

} // namespace transpromo
