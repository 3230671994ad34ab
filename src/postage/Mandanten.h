#pragma once
// The mandants (billing clients) of the postage configuration, in file order: their customer
// numbers, addresses, inducers and procedure numbers, consolidators, collectors, allowed products and
// premium addresses, as the MANDANT objects give them.
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/DPDVAdresseC.h"
#include "postage/EinliefererVerfNrListC.h"
#include "postage/PremiumAdressIDProduktListC.h"

class KonsolidiererReferenzenC;

class MandantC
{
  public:
    // The customer roles; a mandant of the configuration is always billed as the payer.
    static constexpr int kRoleSender = 0;
    static constexpr int kRolePayer = 3;

    StringC EDI_NR;
    StringC MandantID;
    StringC KundenNr;   // the payer's customer number, set after reading
    StringC KundenName; // the payer address on one line, set after reading
    StringC KundenNrAbsender;
    StringC KundenNrOptimierer;
    StringC KundenNrZahler;
    StringC KundenID;
    EinliefererVerfNrListC BriefPostVerfahrensNummern;
    EinliefererVerfNrListC DialogPostVerfahrensNummern;
    EinliefererVerfNrListC AuslandBriefPostVerfahrensNummern;
    DPDVAdresseC AbsenderAdresse;
    DPDVAdresseC OptimiererAdresse;
    DPDVAdresseC ZahlerAdresse;
    StringC Text15;
    StringC EinliefererDialogPost;
    StringC EinliefererBriefPost;
    StringC EinliefererAuslandBriefPost;
    bool Abholung = false;
    bool VorsteuerAbzugsberechtigt = true;
    StringC Einlieferzeit{u"17:00:00"};
    int KundeIst = kRoleSender;
    StringC VertragsDatum;
    ListT<StringC> BZEKonsolidiererIDs;
    ListT<StringC> BZAKonsolidiererIDs;
    StringC AuslandBriefPostSammler;
    StringC BriefPostSammler;
    ListT<int> ProduktCodes; // empty: every product is allowed
    StringC PremiumAdressID;
    PremiumAdressIDProduktListC PremiumAdressIDProdukte;
    bool InfrastrukturRabatt = false;

    const StringC& GetHashName() const { return MandantID; }

    // True when everything a statement needs is set; otherwise every gap is logged as an error.
    bool isOK() const;
    // Whether the mandant may use the product code; an empty list permits every code.
    bool istProduktErlaubt(int productCode) const;
    // Refills the list with the mandant's consolidators that serve the routing region and product:
    // the BZE ones for that region first, then the BZA ones. A consolidator id that no consolidator
    // bears ends the run (-8012).
    void getKonsolidiererReferenzenC(KonsolidiererReferenzenC& references, StringC const& leitregion,
                                     int productCode) const;
    void ActivateIDRabatt() { idRabatt_ = true; }
    void ActivateLaufzeitRabatt() { laufzeitRabatt_ = true; }
    bool HasIDRabatt() const { return idRabatt_; }
    bool HasLaufzeitRabatt() const { return laufzeitRabatt_; }

  private:
    bool idRabatt_ = false;
    bool laufzeitRabatt_ = false;
};

// Owns its mandants (program-wide `GlMandanten`), in file order; a mandant is found by its id through
// a hash, the first of equal ids winning.
class Mandanten
{
  public:
    int Size() const { return list_.count(); }
    // The mandant at a valid index; an index outside 0 to Size() - 1 throws std::out_of_range
    // instead of reading outside the list.
    MandantC& operator[](int index);
    const MandantC& operator[](int index) const;
    // Appends a copy.
    void Add(const MandantC& mandant);
    // The index of the first mandant whose id is exactly the text, or -1.
    int FindMandat(const StringC& id) const { return list_.FindIndex(id); }
    // The customer name of the first mandant billed under that customer number (EKP), or empty.
    StringC GetKundenName(const StringC& kundenNr) const;
    void reset() { list_.Flush(); }

  private:
    // Room for a few mandants before the list regrows; most files have one to a few dozen.
    static constexpr int kInitialCapacity = 16;
    static constexpr int kGrowthStep = 16;

    HashListT<StringC, MandantC> list_{kInitialCapacity, kGrowthStep};
};

extern Mandanten GlMandanten;
