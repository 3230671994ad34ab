#pragma once
// The answers of earlier product searches of a run. Letters of one mandant, country, make-up,
// shipment type, transport route and envelope choice get the same product, so the search (which
// walks the price lists and measures every candidate) runs once per such combination; a failed
// search is kept too. Entries live for the run and are never removed.
#include <memory>

#include "core/ListT.h"
#include "core/StringC.h"
#include "inserter/MaterialC.h"
#include "postage/Produkt.h"

class dp_SendungsInfo;

class ProduktCacheEintrag
{
  public:
    ListT<StringC> Sendungsarten; // the effective type in front
    StringC LKZ;
    StringC Mandant;
    int MaterialIndex = -1;
    // The route the search was told and the envelopes it could choose from: another route or
    // envelope list may give another product, postage and marking.
    bool Luft = false;
    ListT<StringC> Umschlaege;

    double Gewicht = 0;
    double Restgewicht = 0;
    double Dicke = 0;
    unsigned char Inland = 0;
    unsigned char Europa = 0;
    unsigned char EU = 0;
    unsigned char InfoPost = 0;
    unsigned char DialogPost = 0;
    unsigned char InfoBrief = 0;
    StringC Transportvermerk;
    StringC InfoText;
    std::unique_ptr<::Produkt> Produkt; // none: the search found nothing
    int Id = -1;
    MaterialTypsC Materialien; // as the search left them

    // Whether the shipment, told `luft`, is answered by this entry.
    bool matches(dp_SendungsInfo const& info, bool luft) const;
};

class dp_ProduktCashC : public ListT<ProduktCacheEintrag>
{
  public:
    // The newest entry that answers the shipment told `luft`; null when none does.
    ProduktCacheEintrag* find(dp_SendungsInfo const& info, bool luft);
    // A new entry keyed by the shipment as it is now, its own index as id.
    ProduktCacheEintrag& create(dp_SendungsInfo const& info, bool luft);
};

extern dp_ProduktCashC GlProduktCash;
