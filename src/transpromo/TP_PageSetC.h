#pragma once
// The pages of a contribution form (and of a logical-supplement resource): their medium, content
// areas and layout areas.
#include "core/ListT.h"
#include "core/StringC.h"
#include "transpromo/TP_LayoutAreaC.h"

class XML_Bit;

class TP_MediumC
{
  public:
    TP_MediumC() = default;
    TP_MediumC(float h, float w) : height(h), width(w) {}

    void init() { *this = TP_MediumC(); }
    void set(XML_Bit& element);

    float height = 0;
    float width = 0;
};

class TP_ContentAreaC
{
  public:
    TP_ContentAreaC() = default;
    TP_ContentAreaC(float x, float y, float w, float h) : dimension(x, y, w, h) {}

    void init() { dimension.init(); }
    void set(XML_Bit& element);

    TP_DimensionC dimension;
};

// The list owns its content areas.
class TP_ContentAreaSetC
{
  public:
    void init() { contentAreas.Flush(); }
    void set(XML_Bit& element);

    ListT<TP_ContentAreaC> contentAreas;
};

class TP_PageC
{
  public:
    enum OrientationE : int { Landscape = 0, Portrait = 1 };

    void init();
    void set(XML_Bit& element);

    StringC name; // upper case
    StringC id;
    int orientation = Portrait;
    StringC finishing;
    TP_MediumC medium;
    TP_ContentAreaSetC contentAreaSet;
    TP_LayoutAreaSetC layoutAreaSet;
};

// The pages hold registered layout areas: the set never deletes a page before it is destroyed
// itself, a second reading keeps the pages of the first aside.
class TP_PageSetC
{
  public:
    enum PrintModeE : int { NotGiven = 0, Duplex = 1, Simplex = 2 };

    void init();
    void set(XML_Bit& element);

    // The area `area` of the first page named `page` (or "" or "*") that has one.
    TP_LayoutAreaC* getLayoutAreaWhitespace(const StringC& page, const StringC& area);
    TP_LayoutAreaC* getLayoutAreaStatic(const StringC& page, const StringC& area)
    {
        return getLayoutAreaWhitespace(page, area);
    }

    ListT<TP_PageC> pages;
    int printMode = NotGiven;

  private:
    ListT<TP_PageC> replaced_;
};
