#pragma once
// The forms of a contribution file, one per design form, and the look-ups of layout areas over
// them by form, page or sub-form, and area name.
#include "core/ListT.h"
#include "core/StringC.h"
#include "transpromo/TP_PageSetC.h"
#include "transpromo/TP_SubformSetC.h"
#include "transpromo/TP_SupplementSetC.h"
#include "transpromo/TP_VariableSetC.h"
#include "transpromo/TP_WhiteSpaceSetC.h"

class XML_Bit;

class TP_FormC
{
  public:
    void init();
    void set(XML_Bit& element);

    StringC id;
    StringC name; // as written: the "name" attribute, else the form name of the "txform" properties
    TP_VariableSetC variableSet;
    TP_PageSetC pageSet;
    TP_SubformSetC subformSet;
    TP_SupplementSetC supplementSet;
    TP_WhiteSpaceSetC whiteSpaceSet;

  private:
    void readFormNameOf(XML_Bit& txform);
};

// The forms hold registered layout areas: a second reading keeps those of the first aside.
class TP_FormSetC
{
  public:
    void init() { transpromo::keepAll(forms, replaced_); }
    void set(XML_Bit& element);

    // Over the forms named `form` (or "" or "*") in order, the first area their pages (or, for the
    // dynamic look-up, their sub-forms) give for the page or sub-form name and the area name.
    TP_LayoutAreaC* getLayoutAreaWhitespace(const StringC& form, const StringC& page, const StringC& area);
    TP_LayoutAreaC* getLayoutAreaStatic(const StringC& form, const StringC& page, const StringC& area);
    TP_LayoutAreaC* getLayoutAreaDynamic(const StringC& form, const StringC& subform, const StringC& area);

    ListT<TP_FormC> forms;

  private:
    ListT<TP_FormC> replaced_;
};
