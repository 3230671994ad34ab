#pragma once
// The supplements of a contribution form: insertions and supplement pages that may travel with the
// letter, each with its condition and the resource variables that choose it.
#include "core/ListT.h"
#include "core/StringC.h"
#include "transpromo/TP_LayoutAreaC.h"

class XML_Bit;

class TP_SupplementC
{
  public:
    enum TypeE : int { Physical = 0, Logical = 1 };

    void init();
    void set(XML_Bit& element);

    int type = Physical;
    bool optional = false;
    bool transactionFormPaperOnly = true;
    StringC extension;
    StringC condition; // trimmed
    TP_ResourceLinkSetC resourceSet;
};

// The list owns its supplements.
class TP_SupplementSetC
{
  public:
    void init();
    void set(XML_Bit& element);

    ListT<TP_SupplementC> supplements;
    bool optionalSupplementsCanIncreasePostage = false;
};
