/*
 * Keeps one price record per pair of shipment type and product, and carries the list to and from
 * its text form in the store. A booking searches for the pair first; a new pair gets a record that
 * is filled from the letter, priced through GlPreise and, where the configuration permits, priced
 * again under other shipment types. Writing leaves out small values and false flags, and reading
 * relies on a new record's defaults to replace them. List order matters, because lookups stop at
 * the first match.
 */
#include "postage/AbrechnungsPreise.h"

#include "core/LineReaderC.h"
#include "inserter/MaterialTypsListC.h"
#include "postage/PostageState.h"
#include "postage/PostageValues.h"
#include "postage/Preise.h"
#include "postage/StoreBlockLines.h"

namespace {

using postage::storeNumber;
using postage::writeStoreLine;

// Below these a value is not worth a line: weights, sizes, prices and the postcode share under 1 %,
// the finer presort shares under 0.01 %.
constexpr double kValueThreshold = 0.01;
constexpr double kFineShareThreshold = 0.0001;

const char16_t kPriceObject[] = u"AbrechnungsPreis";
const char16_t kPriceListObject[] = u"AbrechnungsPreise";

struct KeyAndValue
{
    StringC key;
    StringC value;
};

// Splits at the first blank only, so a value may itself hold blanks. "MWST 1" gives the key "MWST"
// and the value "1"; a line without a blank becomes the key and leaves the value empty.
KeyAndValue splitAtFirstBlank(const StringC& line)
{
    KeyAndValue result;
    const int blank = line.find(u' ');
    if (blank < 0) {
        result.key = line;
        return result;
    }
    result.key.substring(line, 0, blank);
    result.value.substring(line, blank + 1, line.length() - blank - 1);
    return result;
}

// The store holds percentages, the record fractions: "3" becomes 0.03. writeShare multiplies by
// 100 again on the way out.
float readShare(const StringC& value)
{
    return static_cast<float>(postage::readDouble(value) / 100.0);
}

bool above(const DecimalFloat& value, double threshold)
{
    return value.toLongDouble() > threshold;
}

void writeValue(std::ostream& out, const StringC& indent, const char16_t* key, const StringC& value)
{
    StringC line(key);
    line.append(u' ');
    line.append(value);
    writeStoreLine(out, indent, line);
}

// The threshold applies to the fraction, before the conversion to percent: a share of 0.005 is
// left out at a threshold of 0.01 but written, as about 0.5, at 0.0001.
void writeShare(std::ostream& out, const StringC& indent, const char16_t* key, float share, double threshold)
{
    if (share > threshold)
        writeValue(out, indent, key, storeNumber(static_cast<double>(share) * 100.0));
}

// One downgrade price: the same letter priced as the target shipment type, when the product search
// finds a product for it there.
struct Downgrade
{
    DecimalFloat price;
    bool mwst = false;
};

// Runs the product search with the target type in place of the record's own, then prices the
// product found at the record's weight. When the search finds none, no price is looked up, the
// price keeps its initial value and the flag stays false.
Downgrade priceAs(const StringC& target, const AbrechnungsPreis& record, int domestic, MandantC& mandant,
                  const MaterialTypsC& letter, ListT<StringC>& searchLog)
{
    // The search works on a local copy, not on the caller's letter, with which a second downgrade
    // may search again.
    MaterialTypsC materials = letter;
    StringC product;
    int produktID = 0, basisID = 0, plusID = 0, fokusID = 0, reportID = 0, retoureID = 0, retoureExtraID = 0,
        hybridID = 0, produktCode = 0, koopCode = 0, bzaCode = 0, bzeCode = 0, aufzahlCode = 0;
    double restgewicht = 0;
    GlPreise.ermittleProdukt(product, target, domestic, true, false, false, produktID, basisID, plusID,
                             fokusID, reportID, retoureID, retoureExtraID, hybridID, produktCode, koopCode,
                             bzaCode, bzeCode, aufzahlCode, restgewicht, mandant, materials, searchLog);
    Downgrade result;
    if (product.is_null())
        return result;
    result.price = GlPreise.ermittlePreis(target, product, domestic, record.Gewicht, result.mwst);
    return result;
}

} // namespace

// Sendungsart, Produkt and Gewicht must be filled before the call, since they are handed to the
// price lists.
DecimalFloat AbrechnungsPreis::ermittlePreis(int domestic)
{
    return GlPreise.ermittlePreis(Sendungsart, Produkt, domestic, Gewicht, MwSt);
}

// Keys may come in any order, and a repeated key overwrites the earlier value. An absent key
// leaves its field as it was. GRAMM and PREIS are accepted as other names for GEWICHT and ENTGELT,
// though the writer uses only the latter two. Flags are true for exactly "1".
void AbrechnungsPreis::ReadAbrechnungsPreis(LineReaderC& reader)
{
    StringC line;
    while (postage::nextStoreLine(reader, line)) {
        const KeyAndValue entry = splitAtFirstBlank(line);
        const StringC& key = entry.key;
        const StringC& value = entry.value;
        if (key == u"SENDUNGSART")
            Sendungsart = value;
        else if (key == u"PRODUKT")
            Produkt = value;
        else if (key == u"GEWICHT" || key == u"GRAMM")
            Gewicht = postage::readDouble(value);
        else if (key == u"LAENGE")
            Laenge = postage::readDouble(value);
        else if (key == u"BREITE")
            Breite = postage::readDouble(value);
        else if (key == u"DICKE")
            Dicke = postage::readDouble(value);
        else if (key == u"ENTGELT" || key == u"PREIS")
            Entgelt = postage::readDecimal(value);
        else if (key == u"MWST")
            MwSt = value == u"1";
        else if (key == u"MWSTRUECKINFOBRIEF")
            MwStRueckInfoBrief = value == u"1";
        else if (key == u"MWSTRUECKBRIEF")
            MwStRueckBrief = value == u"1";
        else if (key == u"ENTGELTRUECKINFOBRIEF")
            EntgeltRueckInfoBrief = postage::readDecimal(value);
        else if (key == u"ENTGELTRUECKBRIEF")
            EntgeltRueckBrief = postage::readDecimal(value);
        else if (key == u"PROZENTVORSORTBEHAELTERPLZ")
            ProzentVorsortBehaelterPLZ = readShare(value);
        else if (key == u"PROZENTVORSORTBEHAELTERLR")
            ProzentVorsortBehaelterLR = readShare(value);
        else if (key == u"PROZENTVORSORTPALETTELR")
            ProzentVorsortPaletteLR = readShare(value);
        else if (key == u"PROZENTVORSORTPALETTELZ")
            ProzentVorsortPaletteLZ = readShare(value);
        else
            postage::refuseStoreLine(kPriceObject);
    }
}

// Type, product and postage are written in every case, the postage even when it is 0; the rest
// only when above its threshold or true. A thickness of 0.005 therefore comes back as 0.
void AbrechnungsPreis::WriteAbrechnungsPreis(std::ostream& out, const StringC& indent) const
{
    writeStoreLine(out, indent, "PREIS {");
    const StringC inner = indent + StringC(u"  ");
    writeValue(out, inner, u"SENDUNGSART", Sendungsart);
    writeValue(out, inner, u"PRODUKT", Produkt);
    if (Gewicht > kValueThreshold)
        writeValue(out, inner, u"GEWICHT", storeNumber(Gewicht));
    if (Laenge > kValueThreshold)
        writeValue(out, inner, u"LAENGE", storeNumber(Laenge));
    if (Breite > kValueThreshold)
        writeValue(out, inner, u"BREITE", storeNumber(Breite));
    if (Dicke > kValueThreshold)
        writeValue(out, inner, u"DICKE", storeNumber(Dicke));
    writeValue(out, inner, u"ENTGELT", storeNumber(Entgelt));
    if (MwSt)
        writeStoreLine(out, inner, "MWST 1");
    if (MwStRueckInfoBrief)
        writeStoreLine(out, inner, "MWSTRUECKINFOBRIEF 1");
    if (MwStRueckBrief)
        writeStoreLine(out, inner, "MWSTRUECKBRIEF 1");
    if (above(EntgeltRueckInfoBrief, kValueThreshold))
        writeValue(out, inner, u"ENTGELTRUECKINFOBRIEF", storeNumber(EntgeltRueckInfoBrief));
    if (above(EntgeltRueckBrief, kValueThreshold))
        writeValue(out, inner, u"ENTGELTRUECKBRIEF", storeNumber(EntgeltRueckBrief));
    writeShare(out, inner, u"PROZENTVORSORTBEHAELTERPLZ", ProzentVorsortBehaelterPLZ, kValueThreshold);
    writeShare(out, inner, u"PROZENTVORSORTBEHAELTERLR", ProzentVorsortBehaelterLR, kFineShareThreshold);
    writeShare(out, inner, u"PROZENTVORSORTPALETTELR", ProzentVorsortPaletteLR, kFineShareThreshold);
    writeShare(out, inner, u"PROZENTVORSORTPALETTELZ", ProzentVorsortPaletteLZ, kFineShareThreshold);
    writeStoreLine(out, indent, "}");
}

// Both texts must match. The scan returns the lowest matching index, or -1, which callers have to
// test before indexing.
int AbrechnungsPreise::findRecord(const StringC& sendungsart, const StringC& produkt) const
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].Sendungsart == sendungsart && (*this)[i].Produkt == produkt)
            return i;
    return -1;
}

// The pair alone decides; domestic has no part in the lookup. mwst is assigned on both paths, so
// the caller's earlier value does not survive.
DecimalFloat AbrechnungsPreise::findePreis(StringC& sendungsart, StringC& produkt, int /*domestic*/,
                                           bool& mwst) const
{
    const int at = findRecord(sendungsart, produkt);
    if (at < 0) {
        mwst = false;
        return DecimalFloat::zero();
    }
    mwst = (*this)[at].MwSt;
    return (*this)[at].Entgelt;
}

DecimalFloat AbrechnungsPreise::setzePreis(StringC& sendungsart, StringC& produkt, int domestic,
                                           double weight, double thickness, MandantC& mandant, bool mwst,
                                           MaterialTypsC& materials, ListT<StringC>& searchLog,
                                           int materialIndex)
{
    // A known pair ends here, before the materials or the search log are touched, so the product
    // searches run only for the first booking.
    const int known = findRecord(sendungsart, produkt);
    if (known >= 0)
        return (*this)[known].Entgelt;

    // The reference points into the list, and this method adds no other record while using it. The
    // fields below must be set before ermittlePreis reads them.
    AbrechnungsPreis& record = AddNew();
    record.Sendungsart = sendungsart;
    record.Produkt = produkt;
    record.MwSt = mwst;
    record.Gewicht = weight;
    record.Dicke = thickness;
    // The size comes from the envelope if it has a material, else from the first sheet. With
    // neither, the envelope is taken as well, which keeps sheets[0] from being read in an empty
    // list.
    const MaterialC& outline = materials.envelope.MaterialID.is_used() || materials.sheets.count() == 0
                                   ? materials.envelope
                                   : materials.sheets[0];
    record.Laenge = outline.Height;
    record.Breite = outline.Width;
    record.Entgelt = record.ermittlePreis(domestic);

    // The downgrades search with the letter as the run first met it; a make-up index outside the
    // run's list (a letter booked without one) searches with the letter's own make-up.
    const MaterialTypsC& letter =
        materialIndex >= 0 && materialIndex < MTMM.count() ? MTMM[materialIndex] : materials;
    // INFOPOST and DIALOGPOST can fall back to INFOBRIEF and to BRIEF, INFOBRIEF only to BRIEF,
    // each under its own configuration. A DIALOGPOST letter with both switches non-zero gets both
    // downgrade prices; a type outside these three gets none.
    const bool infoPost = sendungsart == u"INFOPOST";
    const bool dialogPost = sendungsart == u"DIALOGPOST";
    const bool infoBrief = sendungsart == u"INFOBRIEF";
    const bool asInfoBrief = (infoPost && PostageState.GlInfoPostConfig.InfoBriefMoeglich != 0) ||
                             (dialogPost && PostageState.GlDialogPostConfig.InfoBriefMoeglich != 0);
    const bool asBrief = (infoPost && PostageState.GlInfoPostConfig.BriefMoeglich != 0) ||
                         (dialogPost && PostageState.GlDialogPostConfig.BriefMoeglich != 0) ||
                         (infoBrief && PostageState.GlInfoBriefConfig.BriefMoeglich != 0);
    if (asInfoBrief) {
        const Downgrade downgrade =
            priceAs(StringC(u"INFOBRIEF"), record, domestic, mandant, letter, searchLog);
        record.EntgeltRueckInfoBrief = downgrade.price;
        record.MwStRueckInfoBrief = downgrade.mwst;
    }
    if (asBrief) {
        const Downgrade downgrade = priceAs(StringC(u"BRIEF"), record, domestic, mandant, letter, searchLog);
        record.EntgeltRueckBrief = downgrade.price;
        record.MwStRueckBrief = downgrade.mwst;
    }
    return record.Entgelt;
}

void AbrechnungsPreise::ReadAbrechnungsPreise(LineReaderC& reader)
{
    StringC line;
    while (postage::nextStoreLine(reader, line)) {
        const KeyAndValue entry = splitAtFirstBlank(line);
        if (entry.key != u"PREIS")
            postage::refuseStoreLine(kPriceListObject);
        // The record's reader consumes the lines up to its own closing brace, so the next line
        // this loop sees starts another record or ends the list. Records are appended to what the
        // list already holds.
        AddNew().ReadAbrechnungsPreis(reader);
    }
}

void AbrechnungsPreise::WriteAbrechnungsPreise(std::ostream& out, const StringC& indent) const
{
    if (count() == 0)
        return;
    writeStoreLine(out, indent, "ABRECHNUNGSPREISE {");
    const StringC inner = indent + StringC(u"  ");
    // List order is kept, so the first record, which carries the presort shares, is first again
    // after reading.
    for (int i = 0; i < count(); ++i)
        (*this)[i].WriteAbrechnungsPreis(out, inner);
    writeStoreLine(out, indent, "}");
}
