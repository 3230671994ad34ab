#pragma once
// The white-space definitions of a contribution form: which content may fill the free space of a
// letter's pages, where, and how far the letter may grow for it.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"
#include "transpromo/TP_LayoutAreaC.h"

class XML_Bit;

// How far a document may grow by white-space content, against its page sides and sheets without it.
enum TPOverflowE : int32_t {
    TPOverflowNotAllowed = 0,             // "NOTALLOWED": neither sides nor sheets grow
    TPOverflowAllowToCreateBackPage = 1,  // "ALLOWTOCREATEBACKPAGE": one more side, no more sheets
    TPOverflowAllowToCreateFrontPage = 2, // "ALLOWTOCREATEFRONTPAGE": one more sheet
    TPOverflowAllowIncreasePostage = 3,   // "ALLOWINCREASEPOSTAGE": as one more sheet
};

class TP_WhiteSpaceC
{
  public:
    enum PageLocationE : int { First = 0, Last = 1, Any = 2 };
    enum LocationE : int { Bottom = 0, Top = 1 };

    void init();
    void set(XML_Bit& element);

    StringC extension;
    StringC condition; // trimmed
    TP_ResourceLinkSetC resourceSet;
    int pageLocation = First;
    int location = Bottom;
    StringC partName; // trimmed, upper case
};

// The list owns its white-space definitions.
class TP_WhiteSpaceSetC
{
  public:
    void init();
    // Clears only the list: overflow and maxSpace keep their values where the element gives none.
    void set(XML_Bit& element);

    ListT<TP_WhiteSpaceC> whiteSpaces;
    TPOverflowE overflow = TPOverflowNotAllowed;
    StringC maxSpace{u"25%"};
};
