#pragma once
// The run-wide register of layout areas: every area read from a contribution or resource file gets
// the next number, and document pages carry that number instead of the area. The register owns its
// reference objects, not the areas: an area belongs to its file, and files live until the run ends,
// so every number stays valid for the whole run.
#include "core/ListT.h"

class TP_LayoutAreaC;

class TP_LayoutAreaReferenceIDC
{
  public:
    TP_LayoutAreaReferenceIDC() = default;
    explicit TP_LayoutAreaReferenceIDC(TP_LayoutAreaC& area) : layoutArea_(&area) {}

    TP_LayoutAreaC* getLayoutArea() const { return layoutArea_; }
    void point(TP_LayoutAreaC& area) { layoutArea_ = &area; }

  private:
    TP_LayoutAreaC* layoutArea_ = nullptr;
};

class TP_LayoutAreaRefListC
{
  public:
    // An area whose number lies inside the register takes that number over; any other area gets the
    // next number.
    void findOrCreate(TP_LayoutAreaC& area);
    // The area of that number; the shared empty area for a number outside the register.
    TP_LayoutAreaC& getLayoutArea(int index);
    int count() const { return references_.count(); }
    // Back to no numbers. For tests, together with the registries that own the areas.
    void reset() { references_.Flush(); }

  private:
    ListT<TP_LayoutAreaReferenceIDC> references_;
};

extern TP_LayoutAreaRefListC GlTP_LayoutAreaRefList;
