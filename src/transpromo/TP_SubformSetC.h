#pragma once
// The sub-forms of a contribution form with layout areas of their own, found by sub-form name.
#include "core/ListT.h"
#include "core/StringC.h"
#include "transpromo/TP_LayoutAreaC.h"

class XML_Bit;

class TP_SubformC
{
  public:
    void init();
    void set(XML_Bit& element);

    StringC name; // upper case
    TP_LayoutAreaSetC layoutAreaSet;
};

// The sub-forms hold registered layout areas: a second reading keeps those of the first aside.
class TP_SubformSetC
{
  public:
    void init() { transpromo::keepAll(subforms, replaced_); }
    void set(XML_Bit& element);
    // The area `area` of the first sub-form named `subform` (or "" or "*") that has one.
    TP_LayoutAreaC* getLayoutAreaDynamic(const StringC& subform, const StringC& area);

    ListT<TP_SubformC> subforms;

  private:
    ListT<TP_SubformC> replaced_;
};
