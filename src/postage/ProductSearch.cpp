// The product search: which product of a shipment type one letter or postcard fits, and into which
// envelope the letter goes. It walks the products in the price list's order and takes the first one
// that passes every test, trying the candidate envelopes of a letter in the order of their size.
// With the reporting switch PRODUKTSUCHEAUSGEBEN on, every step and every failed test is traced,
// so that a user can see why a document got its product or none.
#include "postage/Preise.h"

#include <array>

#include "core/EventLogC.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialRefListC.h"
#include "postage/Mandanten.h"
#include "postage/PostageState.h"
#include "postage/PostageValues.h"

namespace {

// A limit of this much or less is no limit: the price lists write 0 for "not checked".
constexpr double kNoLimit = 0.001;
// How far a shipment may exceed a product's weight (grams) and thickness (millimetres) and still
// fit: the rounding of the materials' values must not push a letter into the next product.
constexpr double kWeightTolerance = 0.001;
constexpr double kThicknessTolerance = 0.0001;
// Envelopes a letter without any envelope is tried in, in this order.
constexpr std::array<const char16_t*, 2> kDefaultEnvelopes = {u"DINLANGPLUS", u"C4"};

// Compared as value above limit plus tolerance, so that a value written exactly that much above the
// limit (5.001 g for 5 g) passes although its binary form lies a trifle higher.
bool exceeds(double value, double limit, double tolerance)
{
    return limit > kNoLimit && value > limit + tolerance;
}

// The outputs of the search, as the caller hands them in.
struct SearchOutputs
{
    StringC& produktName;
    int& produktID;
    std::array<int*, Produkt::kPremiumAddressProducts> premiumIDs;
    int& produktCode;
    int& koopCode;
    int& bzaCode;
    int& bzeCode;
    int& aufzahlCode;
    double& restgewicht;
};

// One run of the search: the shipment's data, the outputs and the steps in their order.
class ProductSearch
{
  public:
    struct Shipment
    {
        StringC const& sendungsart;
        bool inland;
        bool europa;
        bool eu;
        bool luft;
        MandantC& mandant;
        MaterialTypsC& materials;
        ListT<StringC>& umschlaege;
    };

    ProductSearch(Preise& prices, Shipment shipment, SearchOutputs outputs)
        : prices_(prices), in_(shipment), out_(outputs),
          tracing_(PostageState.GlDPDVReporting.ProduktsucheAusgeben)
    {
    }

    Produkt* run();

  private:
    void clearOutputs();
    void addDefaultEnvelopes();
    void traceHeader();
    SendungsartC* findShipmentType();
    void collectCandidates();
    bool passesCommonTests(const Produkt& product);
    bool fitsAsPostcard(const Produkt& product);
    bool fitsWithEnvelope(const Produkt& product);
    bool fitsEnvelope(const Produkt& product, MaterialC& candidate);
    void setOutputs(const Produkt& product);

    void trace(const char16_t* text, const StringC& a1 = StringC(), const StringC& a2 = StringC()) const;

    Preise& prices_;
    Shipment in_;
    SearchOutputs out_;
    bool tracing_;
    MaterialC ownEnvelope_; // the copy of the material set's envelope, a candidate of its own
    MaterialRefListC candidates_;
};

void ProductSearch::trace(const char16_t* text, const StringC& a1, const StringC& a2) const
{
    if (tracing_)
        SysLog.Log(StringC(text), a1, a2, StringC(), StringC());
}

Produkt* ProductSearch::run()
{
    clearOutputs();
    addDefaultEnvelopes();
    traceHeader();
    SendungsartC* type = findShipmentType();
    if (type == nullptr)
        return nullptr;
    collectCandidates();
    for (int i = 0; i < type->Produkte.count(); ++i) {
        Produkt& product = type->Produkte[i];
        trace(u"Produkt '%1%' untersuchen", product.Name);
        if (!passesCommonTests(product))
            continue;
        if (product.Umschlag ? fitsWithEnvelope(product) : fitsAsPostcard(product))
            return &product;
    }
    trace(u"Kein passendes Produkt gefunden");
    return nullptr;
}

void ProductSearch::clearOutputs()
{
    out_.produktName = StringC();
    out_.produktID = 0;
    for (int* id : out_.premiumIDs)
        *id = 0;
    out_.produktCode = 0;
}

void ProductSearch::addDefaultEnvelopes()
{
    if (in_.umschlaege.count() != 0 || in_.materials.envelope.MaterialID.is_used())
        return;
    for (const char16_t* envelope : kDefaultEnvelopes)
        in_.umschlaege.Add(StringC(envelope));
}

void ProductSearch::traceHeader()
{
    if (!tracing_)
        return;
    trace(u"DPDVFrei Produktsuche fuer Sendung:");
    // Document data reach the log: control characters could forge lines of their own.
    trace(u"Mandant: %1%", postage::withoutControlCharacters(in_.mandant.MandantID));
    trace(u"Sendungsart: %1%", postage::withoutControlCharacters(in_.sendungsart));
    if (in_.inland) {
        trace(u"National");
    } else if (in_.eu) {
        trace(u"Europa/International: EU");
    } else if (in_.europa) {
        trace(u"Europa/International: Europa");
    } else {
        trace(u"Europa/International: International");
        trace(in_.luft ? u"TransportWeg: Luft" : u"TransportWeg: Land");
    }
    trace(u"Gewicht ohne Kuvert: %1%g", StringC(in_.materials.GetContentWeight()));
    trace(u"Blatt: %1%", StringC(in_.materials.GetTotalNo(), 10));
    if (in_.materials.envelope.MaterialID.is_used())
        trace(u"Standard-Briefumschlag: %1%",
              postage::withoutControlCharacters(in_.materials.envelope.MaterialID));
    if (in_.umschlaege.count() != 0) {
        StringC joined;
        for (int i = 0; i < in_.umschlaege.count(); ++i) {
            if (i > 0)
                joined.append(u',');
            joined.append(in_.umschlaege[i]);
        }
        trace(u"Moegliche Briefumschlaege: %1%", postage::withoutControlCharacters(joined));
    }
    trace(in_.inland ? u"Suche Sendungsart %1% in den Inlandspreisen"
                     : u"Suche Sendungsart %1% in den Auslandspreisen",
          postage::withoutControlCharacters(in_.sendungsart));
}

SendungsartC* ProductSearch::findShipmentType()
{
    ListT<SendungsartC>& list = in_.inland ? prices_.Inland : prices_.Ausland;
    for (int i = 0; i < list.count(); ++i) {
        if (list[i].Name == in_.sendungsart) {
            trace(u"Sendungsart gefunden");
            return &list[i];
        }
    }
    trace(u"Sendungsart nicht gefunden");
    return nullptr;
}

void ProductSearch::collectCandidates()
{
    if (in_.materials.envelope.MaterialID.is_used()) {
        ownEnvelope_ = in_.materials.envelope;
        candidates_.Add(MaterialRefC(&ownEnvelope_, 0));
    }
    candidates_.set(in_.umschlaege);
}

bool ProductSearch::passesCommonTests(const Produkt& product)
{
    if (!product.Verwenden) {
        trace(u"Produkt ist nicht erlaubt");
        return false;
    }
    if (!in_.mandant.istProduktErlaubt(product.ProduktCode)) {
        trace(u"Produkt ist fuer den Mandanten nicht erlaubt");
        return false;
    }
    if (product.BlattAnzahl < in_.materials.GetTotalNo()) {
        trace(u"Anzahl Blaetter passt nicht");
        return false;
    }
    if (in_.inland)
        return true;
    if (product.EU != in_.eu || product.Europa != in_.europa) {
        trace(u"Europa/International passt nicht");
        return false;
    }
    // Within Europe the way of transport is not chosen: only worldwide mail goes by air or by land.
    if (!in_.eu && !in_.europa && product.Luft != in_.luft) {
        trace(u"Luft/Land passt nicht");
        return false;
    }
    return true;
}

bool ProductSearch::fitsAsPostcard(const Produkt& product)
{
    const MaterialsC& sheets = in_.materials.sheets;
    if (in_.materials.insertions.count() != 0) {
        trace(u"Postkarte kann keine Beilagen haben");
        return false;
    }
    if (sheets.count() > 1 || (sheets.count() == 1 && sheets[0].No > 1)) {
        trace(u"Postkarte kann nicht mehr als ein Blatt haben");
        return false;
    }
    const MaterialC card = sheets.count() == 1 ? sheets[0] : MaterialC();
    if (!product.CheckProduktGroesse(card)) {
        trace(u"Hoehe und/oder Breite passen nicht");
        return false;
    }
    if (exceeds(card.GetTotalThickness(), product.Dicke, kThicknessTolerance)) {
        trace(u"Dicke passt nicht");
        return false;
    }
    if (exceeds(card.Weight, product.Gewicht, kWeightTolerance)) {
        if (in_.inland)
            trace(u"Gewicht von %1%g passt nicht", StringC(card.Weight));
        else
            trace(u"Gewicht passt nicht");
        return false;
    }
    // A postcard goes without envelope.
    in_.materials.envelope.init();
    setOutputs(product);
    trace(u"Produkt '%1%' passt", product.Name);
    return true;
}

bool ProductSearch::fitsWithEnvelope(const Produkt& product)
{
    for (int i = 0; i < candidates_.count(); ++i) {
        MaterialC* candidate = candidates_[i].material();
        if (candidate != nullptr && fitsEnvelope(product, *candidate))
            return true;
    }
    return false;
}

bool ProductSearch::fitsEnvelope(const Produkt& product, MaterialC& candidate)
{
    if (in_.inland) {
        candidate.complete(ENVELOPE);
        candidate.No = 1;
    }
    trace(u"Teste auf Kuvert '%1%'", candidate.MaterialID);
    if (!product.CheckProduktGroesse(candidate)) {
        trace(in_.inland ? u"Hoehe und/oder Breite des Kuverts passen nicht zum Produkt"
                         : u"Hoehe und/oder Breite des Kuverts passen nicht");
        return false;
    }
    MaterialTypsC working = in_.materials;
    working.envelope = candidate;
    if (exceeds(working.GetTotalWeight(), product.Gewicht, kWeightTolerance)) {
        trace(u"Gewicht von %1%g passt nicht", StringC(working.GetTotalWeight()));
        return false;
    }
    if (!working.foldingIntoEnvelopeIfPossible()) {
        trace(u"Seiten liessen sich nicht ins Kuvert falten");
        return false;
    }
    // An envelope of no sheet layers holds any number of them.
    if (candidate.SheetsLayers >= 1 && candidate.SheetsLayers < working.GetTotalNoOfFoldLayers()) {
        trace(u"Kuvert fasst keine %1% Blatt bzw. %2% Lagen",
              StringC(working.sheets.GetTotalNo() + working.insertions.GetTotalNo(), 10),
              StringC(working.GetTotalNoOfFoldLayers(), 10));
        return false;
    }
    // The letter as handed in, before this envelope and its folding.
    if (exceeds(in_.materials.GetTotalThickness(), product.Dicke, kThicknessTolerance)) {
        trace(u"Dicke passt nicht");
        return false;
    }
    in_.materials = working;
    setOutputs(product);
    if (in_.inland)
        trace(u"Produkt '%1%' passt mit Kuvert '%2%'", product.Name, candidate.MaterialID);
    else
        trace(u"Produkt '%1%' passt", product.Name);
    return true;
}

void ProductSearch::setOutputs(const Produkt& product)
{
    out_.produktName = product.Name;
    out_.produktID = product.ProduktID;
    for (int i = 0; i < Produkt::kPremiumAddressProducts; ++i)
        *out_.premiumIDs[static_cast<std::size_t>(i)] = product.PremiumAdressProduktIDs[i];
    out_.produktCode = product.ProduktCode;
    if (in_.inland) {
        out_.koopCode = product.KoopCode;
        out_.bzaCode = product.BZACode;
        out_.bzeCode = product.BZECode;
        out_.aufzahlCode = product.AufzahlCode;
    }
    out_.restgewicht = product.Gewicht - in_.materials.GetTotalWeight();
}

} // namespace

Produkt* Preise::ermittleProdukt(StringC& produktName, StringC const& sendungsart, int inland, bool europa,
                                 bool eu, bool luft, int& produktID, int& basisID, int& plusID, int& fokusID,
                                 int& reportID, int& retoureID, int& retoureExtraID, int& hybridID,
                                 int& produktCode, int& koopCode, int& bzaCode, int& bzeCode,
                                 int& aufzahlCode, double& restgewicht, MandantC& mandant,
                                 MaterialTypsC& materials, ListT<StringC>& umschlaege)
{
    ProductSearch search(
        *this,
        {.sendungsart = sendungsart,
         .inland = inland != 0,
         .europa = europa,
         .eu = eu,
         .luft = luft,
         .mandant = mandant,
         .materials = materials,
         .umschlaege = umschlaege},
        {.produktName = produktName,
         .produktID = produktID,
         .premiumIDs = {&basisID, &plusID, &fokusID, &reportID, &retoureID, &retoureExtraID, &hybridID},
         .produktCode = produktCode,
         .koopCode = koopCode,
         .bzaCode = bzaCode,
         .bzeCode = bzeCode,
         .aufzahlCode = aufzahlCode,
         .restgewicht = restgewicht});
    return search.run();
}
