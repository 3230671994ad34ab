/*
 * Sorts franked shipments into the shipment plans of a statement, builds the statement's report
 * name and franking id prefix, and turns amounts into rounded price text. GetIndexOfVersandplan
 * looks for a fitting plan, and neuerVersandplan appends one without checking for a match itself,
 * so the search has to come first. Both take their product words from planProduct, which reads the
 * joining switches in the global PostageState; a plan is found again only while those switches
 * stay as they were when it was added.
 */
#include "postage/Entgeltabrechnung.h"

#include "postage/PostageState.h"
#include "postage/SendungsInfo.h"
#include "postage/StatementResults.h"

namespace {

// The plan counter starts again at 1 after this id.
constexpr int kLargestPlanId = 99999;

// The product name split into its first word (joined letters as "STANDARD/KOMPAKT") and its second.
struct PlanProduct
{
    StringC first;
    StringC second;
    bool joined = false;
};

PlanProduct planProduct(const dp_SendungsFreimachungsInfo& result)
{
    ListT<StringC> words;
    // Empty words are skipped, so a double space in the name cannot push the second word out of
    // its place. Words after the second are ignored.
    result.Produkt.tokenizer(u' ', words, /*skipEmpty=*/true);
    PlanProduct product;
    if (words.count() > 0)
        product.first = words[0];
    if (words.count() > 1)
        product.second = words[1];
    // Domestic and foreign letters have separate joining switches; the franking result decides
    // which one counts, not the statement's own Inland.
    const bool joining = result.Inland ? PostageState.GlBriefConfig.VerbindeStandardKompakt != 0
                                       : PostageState.GlAuslandBriefConfig.VerbindeStandardKompakt != 0;
    // Only the first word is replaced. With joining on, STANDARD and KOMPAKT letters with the same
    // second word therefore get equal product keys and can share a plan.
    if (joining && result.Sendungsart == u"BRIEF" &&
        (product.first == u"STANDARD" || product.first == u"KOMPAKT")) {
        product.first = StringC(Versandplan::kStandardKompakt);
        product.joined = true;
    }
    return product;
}

// Report and file names must not break on characters that separate paths or fields.
StringC withoutSeparators(const StringC& text)
{
    StringC clean = text;
    for (char16_t c : {u' ', u'\n', u':', u'\\', u'/', u'|'})
        clean.remove_all(c);
    return clean;
}

} // namespace

int Entgeltabrechnung::GetIndexOfVersandplan(const dp_SendungsFreimachungsInfo& result,
                                             const dp_SendungsInfo& shipment, const StringC& qualifier,
                                             const StringC& uniqueProcessName) const
{
    const PlanProduct product = planProduct(result);
    // The search runs from the newest plan back, so the one added last wins if several fit.
    for (int i = Versandplaene.count() - 1; i >= 0; --i) {
        const Versandplan& plan = Versandplaene[i];
        // Plans without the ImLaufEroeffnet mark, which neuerVersandplan sets, are passed over.
        // For a foreign statement the first product word is not compared, but the second still is.
        if (plan.ImLaufEroeffnet && plan.Sendungsart == result.Sendungsart &&
            plan.Aktion == shipment.Aktion && (Inland == 0 || plan.Produkt == product.first) &&
            plan.Qualifier == qualifier && plan.ProduktZusatz == product.second &&
            plan.IsExtraSimplex == shipment.IsExtraSimplex && plan.UniqueProcessName == uniqueProcessName)
            return i;
    }
    return -1;
}

int Entgeltabrechnung::neuerVersandplan(const dp_SendungsFreimachungsInfo& result,
                                        const dp_SendungsInfo& shipment, const StringC& qualifier,
                                        const StringC& uniqueProcessName, int& versandPlanNr,
                                        const Produkt& productOfList)
{
    const PlanProduct product = planProduct(result);
    Versandplan& plan = Versandplaene.AddNew();
    // Fields that GetIndexOfVersandplan does not compare, such as this one, AufzahlCode and the
    // presorting codes, stay as the shipment that opened the plan set them.
    plan.Mehrzweckfeld = result.Mehrzweckfeld;
    plan.Qualifier = qualifier;
    plan.IsExtraSimplex = shipment.IsExtraSimplex;
    plan.UniqueProcessName = uniqueProcessName;
    plan.Sendungsart = result.Sendungsart;
    plan.Aktion = shipment.Aktion;
    plan.Produkt = product.first;
    plan.ProduktZusatz = product.second;
    plan.StandardKompakt = product.joined ? 1 : 0;
    plan.AufzahlCode = result.AufzahlCode;
    plan.VorsortBehaelterPLZCode = productOfList.VorsortBehaelterPLZCode;
    plan.VorsortBehaelterLRCode = productOfList.VorsortBehaelterLRCode;
    plan.VorsortPaletteLRCode = productOfList.VorsortPaletteLRCode;
    plan.VorsortPaletteLZCode = productOfList.VorsortPaletteLZCode;
    plan.SoftwarekonsolidiererFileID = shipment.SoftwareKonsolidiererFileID;
    plan.ImLaufEroeffnet = true;
    // The counter belongs to the caller and is advanced in place: 0 gives 1, 99998 gives 99999,
    // and 99999 gives 1 again.
    versandPlanNr = versandPlanNr < kLargestPlanId ? versandPlanNr + 1 : 1;
    plan.VersandplanID = versandPlanNr;
    return Versandplaene.count() - 1;
}

StringC Entgeltabrechnung::BildeKennzeichen() const
{
    StringC family;
    // The first plan decides the family name for the whole statement; without plans it is
    // InfoPost.
    if (InfoPost == 1)
        family = Versandplaene.count() > 0 && Versandplaene[0].Sendungsart == u"DIALOGPOST" ? u"DialogPost"
                                                                                            : u"InfoPost";
    else
        family = u"Briefpost";
    // Only the mandant and the customer number are stripped of separators; the other parts go in
    // unchanged.
    StringC id = withoutSeparators(Mandant);
    id += u'_';
    id += withoutSeparators(KundenNr);
    id += u'_';
    id += VerfahrensNr;
    id += u'_';
    id += Inland != 0 ? u"Inland" : u"Ausland";
    id += u'_';
    id += family;
    id += u"_NR";
    id += StringC(Nummer, 10);
    id += u'_';
    id += Einlieferungstag;
    return id;
}

StringC Entgeltabrechnung::BildeXMLKennzeichen() const
{
    return Bilde_XMLKennzeichen(KundenNr, Nummer);
}

FrankierIdPrefix Entgeltabrechnung::GetFrankierIdPrefix() const
{
    return FrankierIdPrefix(static_cast<unsigned>(VerfahrensNr.to_int()), KundenNr,
                            static_cast<unsigned>(Nummer));
}

DecimalFloat KaufmaennischRunden(const DecimalFloat& amount)
{
    static const DecimalFloat hundred(StringC(u"100"));
    static const DecimalFloat half(StringC(u"0.5"));
    const DecimalFloat cents = amount * hundred;
    // Cutting first and then testing the remainder gives the rounding: 2.345 becomes 234.5, the
    // remainder 0.5 lifts 234 to 235, and the result is 2.35. For -2.345 the remainder is -0.5, so
    // -2.34 stays.
    const DecimalFloat whole = cents.truncated();
    const DecimalFloat rounded = cents - whole >= half ? whole + DecimalFloat(StringC(u"1")) : whole;
    return rounded / hundred;
}

StringC PreisAusgabe(const DecimalFloat& amount)
{
    StringC text = KaufmaennischRunden(amount).toString();
    const int point = text.find(u'.');
    if (point < 0) {
        text += u".00";
    } else {
        // Two zeros are added before cutting so that two decimals are there in any case: "2.5"
        // becomes "2.500" and then "2.50".
        text += u"00";
        text.remove(point + 3, text.length() - point - 3);
    }
    // The comma comes last because the search above looks for a point.
    text.replace_all(u'.', u',');
    return text;
}
