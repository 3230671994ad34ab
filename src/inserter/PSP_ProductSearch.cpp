// The product search of a postal service provider: which of the provider's products a letter fits,
// and in which envelope. The products are tried in the provider's order (national first, then class,
// then the smallest weight limit), and for each product the candidate envelopes in the order of their
// size; the first product and envelope that pass every test win. With the reporting switch
// TRACEPRODUCTSEARCH on, every step and every failed test is logged, so that a user can see why a
// letter got its product or none.
#include <algorithm>
#include <array>

#include "core/EventLogC.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialRefListC.h"
#include "inserter/MaterialsAndFormatsC.h"
#include "inserter/PSP_Configuration.h"

namespace {

// A weight limit of this much or less is no limit.
constexpr double kNoLimit = 0.001;
// How far a letter may exceed a product's weight limit (grams) and still fit: the rounding of the
// materials' weights must not push a letter out of its product.
constexpr double kWeightTolerance = 0.001;
// The envelopes a letter that names none is tried in.
constexpr std::array<char16_t const*, 2> kDefaultEnvelopes = {u"DINLANGPLUS", u"C4"};

StringC joined(ListT<StringC> const& texts)
{
    StringC result;
    for (int i = 0; i < texts.count(); ++i) {
        if (i > 0)
            result.append(u',');
        result.append(texts[i]);
    }
    return result;
}

bool holdsCountry(ListT<StringC> const& countries, StringC const& code)
{
    for (int i = 0; i < countries.count(); ++i)
        if (countries[i] == code)
            return true;
    return false;
}

bool holdsZipPrefixOf(ListT<StringC> const& prefixes, StringC const& zipCode)
{
    for (int i = 0; i < prefixes.count(); ++i)
        if (zipCode.startsWith(prefixes[i]))
            return true;
    return false;
}

// One run of the search over one provider's products.
class ProductSearch
{
  public:
    struct Letter
    {
        StringC shipmentClass; // upper-cased
        StringC const& zipCode;
        StringC const& countryCode;
        MaterialTypsC& materials;
        ListT<StringC>& envelopes;
        StringC const& providerName;
    };

    ProductSearch(PSP_ProductsC& products, Letter letter)
        : products_(products), letter_(letter), tracing_(GlPSPReporting.TraceProductSearch)
    {
    }

    // The product's index, or -1.
    int run();

    float weight = 0;
    float remainingWeight = 0;

  private:
    void traceHeader();
    void collectCandidates();
    bool fitsProduct(PSP_ProductC const& product);
    bool fitsEnvelope(PSP_ProductC const& product, MaterialC const& candidate);
    bool formatTakes(PSP_ProductC const& product, MaterialC const& candidate);
    bool placeAllowed(PSP_ProductC const& product) const;

    void trace(char16_t const* english, char16_t const* german, StringC const& a1 = StringC(),
               StringC const& a2 = StringC(), StringC const& a3 = StringC()) const;

    PSP_ProductsC& products_;
    Letter letter_;
    bool tracing_;
    MaterialC ownEnvelope_; // the copy of the letter's envelope, a candidate of its own
    MaterialRefListC candidates_;
};

void ProductSearch::trace(char16_t const* english, char16_t const* german, StringC const& a1,
                          StringC const& a2, StringC const& a3) const
{
    if (tracing_)
        SysLog.Log2(StringC(english), StringC(german), a1, a2, a3, StringC());
}

int ProductSearch::run()
{
    if (letter_.envelopes.count() == 0)
        for (char16_t const* envelope : kDefaultEnvelopes)
            letter_.envelopes.Add(StringC(envelope));
    traceHeader();
    collectCandidates();
    for (int i = 0; i < products_.count(); ++i)
        if (fitsProduct(products_[i]))
            return i;
    trace(u"No matching product found", u"Kein passendes Produkt gefunden");
    return -1;
}

void ProductSearch::traceHeader()
{
    if (!tracing_)
        return;
    MaterialTypsC const& materials = letter_.materials;
    // The English texts name the value without showing it: log scanners know these lines.
    trace(u"PSP '%1%' product search for letter:", u"PSP '%1%' Produktsuche fuer Sendung:",
          PSP_LogValue(letter_.providerName));
    trace(u"Class", u"Sendungsart: %1%", PSP_LogValue(letter_.shipmentClass));
    trace(u"ZIP code", u"PLZ: %1%", PSP_LogValue(letter_.zipCode));
    trace(u"Country code", u"LKZ: %1%", PSP_LogValue(letter_.countryCode));
    trace(u"Weight without envelope: %1%g", u"Gewicht ohne Kuvert: %1%g",
          StringC(materials.GetContentWeight()));
    trace(u"Sheets: %1%", u"Blatt: %1%", StringC(materials.GetTotalNo(), 10));
    if (materials.envelope.MaterialID.is_used())
        SysLog.Log(StringC(u"Standard-Briefumschlag: %1%"), PSP_LogValue(materials.envelope.MaterialID),
                   StringC(), StringC(), StringC());
    if (letter_.envelopes.count() > 0)
        trace(u"Possible Envelopes: %1%", u"Moegliche Briefumschlaege: %1%",
              PSP_LogValue(joined(letter_.envelopes)));
}

void ProductSearch::collectCandidates()
{
    if (letter_.materials.envelope.MaterialID.is_used()) {
        ownEnvelope_ = letter_.materials.envelope;
        candidates_.Add(MaterialRefC(&ownEnvelope_, 0));
    }
    candidates_.set(letter_.envelopes);
}

bool ProductSearch::fitsProduct(PSP_ProductC const& product)
{
    if (tracing_) {
        StringC limits;
        if (product.AllowedZipCodes.count() > 0)
            limits += StringC(u" ZIP:") + joined(product.AllowedZipCodes);
        if (product.AllowedCountrys.count() > 0)
            limits += StringC(u" Country:") + joined(product.AllowedCountrys);
        limits.trim();
        trace(u"Try product '%1%/%2%' %3%", u"Teste Produkt '%1%/%2%' %3%", product.Class, product.Name,
              limits);
    }
    if (product.Class != letter_.shipmentClass) {
        trace(u"Class does not fit", u"Sendungsart passt nicht");
        return false;
    }
    // Country and ZIP code are tested last for each envelope; a letter outside them fits no envelope,
    // so without a trace to write the envelopes need not be tried.
    if (!tracing_ && !placeAllowed(product) &&
        GlMaterialsFormats.formats.Find(product.PaperFormat) != nullptr)
        return false;
    for (int i = 0; i < candidates_.count(); ++i) {
        MaterialC const* candidate = candidates_[i].material();
        if (candidate != nullptr && fitsEnvelope(product, *candidate))
            return true;
    }
    return false;
}

bool ProductSearch::placeAllowed(PSP_ProductC const& product) const
{
    return (product.AllowedCountrys.count() == 0 ||
            holdsCountry(product.AllowedCountrys, letter_.countryCode)) &&
           (product.AllowedZipCodes.count() == 0 ||
            holdsZipPrefixOf(product.AllowedZipCodes, letter_.zipCode));
}

bool ProductSearch::formatTakes(PSP_ProductC const& product, MaterialC const& candidate)
{
    // An envelope of the product's own format needs no measuring.
    if (candidate.Format == product.PaperFormat)
        return true;
    PaperFormatC const* format = GlMaterialsFormats.formats.Find(product.PaperFormat);
    if (format == nullptr) {
        SysLog.Warn2NotRepeat(
            StringC(u"PSP Warning: PaperFormat '%1%' of Product '%2%' from PSP '%3%' is not konwn"),
            StringC(u"PSP-Warning: PaperFormat '%1%' des Produktes '%2%' des PSP '%3%' ist unbekannt"),
            product.PaperFormat, product.Name, PSP_LogValue(letter_.providerName), StringC());
        return false;
    }
    // Sides are compared larger with larger and smaller with smaller: an envelope may lie either way.
    float const envelopeLarger = std::max(candidate.Width, candidate.Height);
    float const envelopeSmaller = std::min(candidate.Width, candidate.Height);
    float const formatLarger = std::max(format->Height, format->Width);
    float const formatSmaller = std::min(format->Height, format->Width);
    return formatLarger >= envelopeLarger && formatSmaller >= envelopeSmaller;
}

bool ProductSearch::fitsEnvelope(PSP_ProductC const& product, MaterialC const& candidate)
{
    trace(u"Tray envelope '%1%'", u"Teste auf Kuvert '%1%'", PSP_LogValue(candidate.MaterialID));
    if (!formatTakes(product, candidate)) {
        trace(u"Height and/or width of envelope does not fit the product",
              u"Hoehe und/oder Breite des Kuverts passen nicht zum Produkt");
        return false;
    }
    MaterialTypsC working = letter_.materials;
    working.envelope = candidate;
    if (!working.foldingIntoEnvelopeIfPossible()) {
        trace(u"Sheets did not let themselves fold into envelope",
              u"Seiten liessen sich nicht ins Kuvert falten");
        return false;
    }
    // An envelope of no sheet layers holds any number of them.
    if (candidate.SheetsLayers > 0 && candidate.SheetsLayers < working.GetTotalNoOfFoldLayers()) {
        trace(u"Envelope is too small for %1% sheets", u"Kuvert fasst keine %1% Blatt",
              StringC(working.sheets.GetTotalNo() + working.insertions.GetTotalNo(), 10));
        return false;
    }
    double const total = working.GetTotalWeight();
    if (product.WeightLimit > kNoLimit && total > product.WeightLimit + kWeightTolerance) {
        trace(u"Weight of %1%g does not fit", u"Gewicht von %1%g passt nicht", StringC(total));
        return false;
    }
    if (product.AllowedCountrys.count() > 0 && !holdsCountry(product.AllowedCountrys, letter_.countryCode)) {
        trace(u"Country code does not fit", u"LKZ passt nicht");
        return false;
    }
    if (product.AllowedZipCodes.count() > 0 && !holdsZipPrefixOf(product.AllowedZipCodes, letter_.zipCode)) {
        trace(u"ZIP code does not fit", u"PLZ passt nicht");
        return false;
    }
    letter_.materials = working;
    weight = static_cast<float>(total);
    remainingWeight = product.WeightLimit - weight;
    trace(u"Product '%1%/%2%' fits with envelope '%3%'", u"Produkt '%1%/%2%' passt mit Kuvert '%3%'",
          product.Class, product.Name, PSP_LogValue(letter_.materials.envelope.MaterialID));
    return true;
}

} // namespace

int PSP_ProductsC::findProduct(StringC const& shipmentClass, StringC const& zipCode,
                               StringC const& countryCode, MaterialTypsC& materials,
                               ListT<StringC>& envelopes, float& weight, float& remainingWeight,
                               StringC const& providerName)
{
    weight = 0;
    remainingWeight = 0;
    StringC upperClass = shipmentClass;
    upperClass.to_upper();
    ProductSearch search(*this, {.shipmentClass = upperClass,
                                 .zipCode = zipCode,
                                 .countryCode = countryCode,
                                 .materials = materials,
                                 .envelopes = envelopes,
                                 .providerName = providerName});
    int const found = search.run();
    if (found >= 0) {
        weight = search.weight;
        remainingWeight = search.remainingWeight;
    }
    return found;
}
