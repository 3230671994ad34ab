#pragma once
// The letter collectors of the postage configuration (BRIEFPOSTSAMMLER and AUSLANDBRIEFPOSTSAMMLER
// objects): letter collection joins the letters of several documents per collector.
#include "core/ListT.h"
#include "core/StringC.h"

class BriefPostSammlerC
{
  public:
    StringC SammlerID;
    bool WhitePaperProduction = false;
    bool TrennenNachProdukt = false;
    bool TrennenNachBehaeltern = false;
    int AnzahlEinzugsschaechte = 1;
    StringC RunName;

    // False, after logging the gap, when the collector has no id.
    bool isOK() const;
};

// Owns its collectors (program-wide `GlBriefPostSammlers`), in file order.
class BriefPostSammlersC : public ListT<BriefPostSammlerC>
{
  public:
    // The index of the first collector with that id, or -1.
    int FindSammler(const StringC& id) const;
};

extern BriefPostSammlersC GlBriefPostSammlers;
