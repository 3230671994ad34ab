// The shipment items and packaging of the create order: one builder per product family. Shipment
// and item ids run over the whole message; a plan keeps the id of its shipment, to which its
// reference items (top-up, presorting) point.
#include <cmath>

#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "postage/AbrechnungsPreise.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnung.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/Mandanten.h"
#include "postage/OrderSettings.h"
#include "postage/OrderXmlElements.h"
#include "postage/Paketierung.h"
#include "postage/PostageState.h"
#include "postage/dp_InfoPostVorsortierungErgebniseC.h"
#include "postage/Versandplan.h"

using namespace order_xml;

namespace {


StringC number(int value)
{
    return StringC(value, 10);
}

// Takes the first word of the table that occurs in the product name, so the table order decides
// when a name holds two of them: one with both STANDARD and KOMPAKT gives "S". A name without a
// match gives an empty text, and callers then write no format at all.
StringC formatCode(const StringC& productName)
{
    const std::pair<const char16_t*, const char16_t*> codes[] = {
        {u"STANDARD", u"S"}, {u"KOMPAKT", u"K"}, {u"GROSS", u"G"}, {u"MAXI", u"M"}, {u"POSTKARTE", u"P"}};
    for (const auto& [word, code] : codes)
        if (productName.contains(word))
            return StringC(code);
    return StringC();
}

void addFormat(XML_Bit& shipment, const StringC& productName)
{
    const StringC code = formatCode(productName);
    if (code.is_used())
        add(shipment, u"Format", code);
}

// A code of 0 means that none was entered for the product. The run ends with -8009, so that no
// item with product number 0 gets into the message.
void requireProductCode(int code, const StringC& type, const StringC& product)
{
    if (code == 0)
        exitWith(
            kProductCodeMissingExitCode,
            u"DPDV-Fehler: Fuer die XML-Abrechnung muessen die Produktcodes gepflegt sein. Produkt '%1% %2%'",
            type, product);
}

// The shipment's id from the message counter.
void addShipmentID(XML_Bit& shipment, int& shipmentID)
{
    // The counter moves on here. A builder that needs the id later for reference items must copy
    // it into `ShipmentID` before this call, or it would hold the id of the next shipment.
    add(shipment, u"ShipmentID", number(shipmentID++));
}

void addPostage(XML_Bit& shipment, const StringC& numberText)
{
    XML_Bit& postage = add(shipment, u"Postage");
    add(postage, u"Type", StringC(u"DV"));
    add(postage, u"PaymentClearingNumber", numberText);
}

// Adds an item beside the shipment, not inside it, and advances the item counter. Items thus get
// their ids in the order in which the builders add them.
void addProductItem(XML_Bit& shipmentItem, int& itemID, const StringC& productNumber)
{
    XML_Bit& item = add(shipmentItem, u"Item");
    add(item, u"ItemID", number(itemID++));
    add(add(item, u"LineItem"), u"ProductNumber", productNumber);
}

// Like addProductItem, but tied to a shipment already in the message and to a number of its
// pieces. It takes the shipment id by value, so the shipment counter is not touched.
void addReferenceItem(XML_Bit& shipmentItem, int& itemID, int refShipmentID, int quantity,
                      const StringC& productNumber)
{
    XML_Bit& item = add(shipmentItem, u"Item");
    add(item, u"ItemID", number(itemID++));
    XML_Bit& refShipment = add(add(item, u"Ref"), u"RefShipment");
    add(refShipment, u"RefShipmentID", number(refShipmentID));
    add(refShipment, u"Qty", number(quantity));
    add(add(item, u"LineItem"), u"ProductNumber", productNumber);
}

// Letters and InfoBrief: one range per division, routing region with two digits.
void addDivisionDestination(XML_Bit& shipment, const ListT<EinteilungC>& divisions, bool infoPost)
{
    // A plan without divisions gets no Destination element instead of an empty one.
    if (divisions.count() == 0)
        return;
    XML_Bit& destination = add(shipment, u"Destination");
    // InfoPost ranges are given by five-digit postcode, letters and InfoBrief by two-digit routing
    // region. The padding of `zip` below follows the same choice.
    attribute(destination, u"prec", StringC(infoPost ? u"5" : u"2"));
    for (int i = 0; i < divisions.count(); ++i) {
        const EinteilungC& division = divisions[i];
        XML_Bit& dst = add(destination, u"Dst");
        if (!infoPost)
            attribute(dst, u"precT", StringC(u"2"));
        // For InfoPost the container and pallet levels differ from division to division and are
        // written when above 0. Letters have the fixed level 2 set above.
        if (infoPost && division.BehaelterPrez > 0)
            attribute(dst, u"precT", number(division.BehaelterPrez));
        if (infoPost && division.PalettenPrez > 0)
            attribute(dst, u"precP", number(division.PalettenPrez));
        // The padding restores leading zeros that the integer lost: 1067 becomes "01067" for
        // InfoPost, and region 7 becomes "07" for letters.
        attribute(dst, u"zip", padded(division.Einteilung, infoPost ? 5 : 2));
        attribute(dst, u"to", number(division.Bis));
        attribute(dst, u"from", number(division.Von));
    }
}

// Writes the three elements in a fixed sequence. The top-up pieces are stated separately and left
// out when there are none, so a missing AdditionalQty means 0.
void addDescAndQuantities(XML_Bit& shipment, const Versandplan& plan, const StringC& description)
{
    add(shipment, u"Desc", description);
    add(shipment, u"Qty", number(plan.Gesamtanzahl()));
    if (plan.Aufzahlung > 0)
        add(shipment, u"AdditionalQty", number(plan.Aufzahlung));
}

StringC description(const Versandplan& plan)
{
    StringC text = plan.Sendungsart;
    text.append(u' ').append(plan.Produkt);
    return text;
}

// The discount item of a letter plan handed to a consolidator that registers partial services.
void addDiscountItem(XML_Bit& shipmentItem, int& itemID, int consolidator, const StringC& contract,
                     int productCode, int count, int discountCode)
{
    // Without a contract of either kind this value remains and is compared with the count like a
    // real minimum. BZA and BZE have separate tables of minimums, looked up by the product code.
    int required = DPDVTeillesitungsVertragC::kNoMinimum;
    if (contract == u"BZA")
        required = PostageState.GlTeilleistung.BZA.getMindestmenge(productCode);
    else if (contract == u"BZE")
        required = PostageState.GlTeilleistung.BZE.getMindestmenge(productCode);
    // Indexes the list directly, so `consolidator` must not be negative. Both callers test that
    // before they call.
    const KonsolidiererC& partner = GlKonsolVertragspartner[consolidator];
    // All four conditions must hold. With a minimum of 500, a plan of 499 pieces gets no discount
    // item and one of 500 does, provided that the partner registers partial services, is not
    // external and a discount code is set.
    if (count >= required && partner.TeilleistungenAnmelden && !partner.Extern && discountCode > 0)
        addProductItem(shipmentItem, itemID, number(discountCode));
}

} // namespace

// Adds the current time in a form that differs from the message's other times in its second flag.
// The domestic letter and InfoBrief shipments carry this attribute, while InfoPost and foreign
// shipments do not.
void Versandplan::AddOtherAttributeToShipment(XML_Bit& shipment) const
{
    XML_Bit& other = add(shipment, u"OtherAttribute");
    attribute(other, u"value", EventLogC::currentTime().getISO(true, false, false, true));
    attribute(other, u"type", StringC(u"ODY"));
}

// Builds one ShipmentItem for a domestic letter plan. A plan for a single product goes to
// buildShipmentItemBriefpostInland_Einzelprodukte. A joined plan of standard and compact letters
// is split here into one shipment per product plan, all within the same ShipmentItem.
void Versandplan::buildShipmentItemBriefpostInland(XML_Bit& request, StringC& numberText, int& shipmentID,
                                                   int& itemID, int consolidator, const StringC& contract,
                                                   StringC& mandantID)
{
    // Tested before anything is added to the request: with this setting on, no domestic letter
    // order can be built.
    if (PostageState.GlBriefConfig.VerbindeStandardKompakt != 0)
        exitWith(kJoinedLettersExitCode,
                 u"DPDV-Fehler: Brief/VerbindeStandardKompakt geht nicht gleichzeitig mit "
                 u"XML-Abrechnung fuers AM-Portal");
    const int mandantIndex = GlMandanten.FindMandat(mandantID);
    if (mandantIndex < 0)
        exitWith(kMandantMissingExitCode, kMandantMissing, mandantID);
    MandantC& mandant = GlMandanten[mandantIndex];
    XML_Bit& shipmentItem = add(request, u"ShipmentItem");
    if (Produkt != kStandardKompakt) {
        buildShipmentItemBriefpostInland_Einzelprodukte(numberText, shipmentID, itemID, consolidator,
                                                        contract, shipmentItem, mandant);
        return;
    }
    // Each product plan takes one shipment id and at least one item id. Two product plans without
    // a consolidator, starting at 1 and 1, give shipments 1 and 2 and items 1 and 2.
    for (int i = 0; i < Produktplaene.count(); ++i) {
        const Produktplan& productPlan = Produktplaene[i];
        requireProductCode(productPlan.ProduktCode, Sendungsart, productPlan.Produkt);
        XML_Bit& shipment = add(shipmentItem, u"Shipment");
        addShipmentID(shipment, shipmentID);
        add(shipment, u"Qty", number(productPlan.getAnzahl()));
        addFormat(shipment, productPlan.Produkt);
        AddOtherAttributeToShipment(shipment);
        addPostage(shipment, numberText);
        // The same form that addDivisionDestination gives to letters, but read from the ranges of
        // the product plan, which have a different type. A change to the letter destination has to
        // be made in both places.
        if (productPlan.Bereiche.count() > 0) {
            XML_Bit& destination = add(shipment, u"Destination");
            attribute(destination, u"prec", StringC(u"2"));
            for (int r = 0; r < productPlan.Bereiche.count(); ++r) {
                const Sendungsbereich& range = productPlan.Bereiche[r];
                XML_Bit& dst = add(destination, u"Dst");
                attribute(dst, u"precT", StringC(u"2"));
                attribute(dst, u"zip", padded(range.Leitregion, 2));
                attribute(dst, u"to", number(range.Bis));
                attribute(dst, u"from", number(range.Von));
            }
        }
        addProductItem(shipmentItem, itemID, number(productPlan.ProduktCode));
        // In a joined plan the discount, per-piece and infrastructure items depend on a
        // consolidator. The minimum is tested against the pieces of this product plan, not those
        // of the whole plan.
        if (consolidator >= 0) {
            addDiscountItem(shipmentItem, itemID, consolidator, contract, productPlan.ProduktCode,
                            productPlan.getAnzahl(), productPlan.ErmaessigungProduktCode);
            addProductItem(shipmentItem, itemID, OrderSettings.ProduktnummerSendung);
            if (mandant.InfrastrukturRabatt)
                addProductItem(shipmentItem, itemID, OrderSettings.ProduktnummerInfrastrukturrabatt);
        }
    }
}

// Fills the ShipmentItem that the caller has already added. The items follow a fixed order:
// product, discount, top-up, per-piece item, infrastructure discount. Their ids depend on which of
// the optional ones apply.
void Versandplan::buildShipmentItemBriefpostInland_Einzelprodukte(StringC& numberText, int& shipmentID,
                                                                  int& itemID, int consolidator,
                                                                  const StringC& contract,
                                                                  XML_Bit& shipmentItem, MandantC& mandant)
{
    requireProductCode(ProduktCode, Sendungsart, Produkt);
    // Copied before addShipmentID advances the counter. The top-up item below points to this id.
    ShipmentID = shipmentID;
    XML_Bit& shipment = add(shipmentItem, u"Shipment");
    addShipmentID(shipment, shipmentID);
    addDescAndQuantities(shipment, *this, description(*this));
    addFormat(shipment, Produkt);
    AddOtherAttributeToShipment(shipment);
    addPostage(shipment, numberText);
    addDivisionDestination(shipment, Einteilungen, false);

    addProductItem(shipmentItem, itemID, number(ProduktCode));
    if (consolidator >= 0)
        addDiscountItem(shipmentItem, itemID, consolidator, contract, ProduktCode, Gesamtanzahl(),
                        ErmaessigungProduktCode);
    // The top-up refers back to the shipment just written and covers the plan's total quantity. A
    // code of 0 means that there is no such item.
    if (AufzahlCode > 0)
        addReferenceItem(shipmentItem, itemID, ShipmentID, Gesamtanzahl(), number(AufzahlCode));
    addProductItem(shipmentItem, itemID, OrderSettings.ProduktnummerSendung);
    if (mandant.InfrastrukturRabatt)
        addProductItem(shipmentItem, itemID, OrderSettings.ProduktnummerInfrastrukturrabatt);
}

// The short form of the single-product letter: it takes no consolidator and no mandant, so it has
// just the product item and the per-piece item.
void Versandplan::buildShipmentItemInfoBriefInland(XML_Bit& request, StringC& numberText, int& shipmentID,
                                                   int& itemID)
{
    XML_Bit& shipmentItem = add(request, u"ShipmentItem");
    requireProductCode(ProduktCode, Sendungsart, Produkt);
    // The id has to be taken before the counter moves on in addShipmentID.
    ShipmentID = shipmentID;
    XML_Bit& shipment = add(shipmentItem, u"Shipment");
    addShipmentID(shipment, shipmentID);
    addDescAndQuantities(shipment, *this, description(*this));
    addFormat(shipment, Produkt);
    AddOtherAttributeToShipment(shipment);
    addPostage(shipment, numberText);
    addDivisionDestination(shipment, Einteilungen, false);
    addProductItem(shipmentItem, itemID, number(ProduktCode));
    addProductItem(shipmentItem, itemID, OrderSettings.ProduktnummerSendung);
}

// Builds the item of one InfoPost plan. Weight and dimensions come from the statement's price
// entry, which is the same for all its plans, while quantities, divisions and product come from
// the plan itself.
void Versandplan::buildShipmentItemInfopostInland(XML_Bit& request, StringC& numberText, int& shipmentID,
                                                  int& itemID, AbrechnungsPreis& price,
                                                  Entgeltabrechnung& statement)
{
    XML_Bit& shipmentItem = add(request, u"ShipmentItem");
    // Kept before the counter moves, because the presorting items further down refer to this
    // shipment.
    ShipmentID = shipmentID;
    requireProductCode(ProduktCode, Sendungsart, Produkt);
    XML_Bit& shipment = add(shipmentItem, u"Shipment");
    addShipmentID(shipment, shipmentID);
    StringC text = description(*this);
    text.append(u" Aktion: ").append(Aktion);
    addDescAndQuantities(shipment, *this, text);
    // A weight of 0 is taken as not known and left out. Otherwise it is cut down to whole grams,
    // not rounded: 23.7 is written as "23". Without `floor`, formatting with no decimals would
    // give "24".
    if (price.Gewicht > 0) {
        XML_Bit& weight = add(shipment, u"IndividualWeight");
        attribute(weight, u"unit", StringC(u"g"));
        attribute(weight, u"value", fixed(std::floor(price.Gewicht), 0));
    }
    addFormat(shipment, Produkt);
    // Each dimension is paired with its number of decimals: a length of 235 becomes "235.0" and a
    // thickness of 1.5 becomes "1.50". Dimensions of 0 or less are skipped.
    const std::pair<const char16_t*, std::pair<double, int>> sizes[] = {
        {u"Length", {price.Laenge, 1}}, {u"Width", {price.Breite, 1}}, {u"Thickness", {price.Dicke, 2}}};
    for (const auto& [name, size] : sizes) {
        if (size.first <= 0)
            continue;
        XML_Bit& element = add(shipment, name);
        attribute(element, u"unit", StringC(u"mm"));
        attribute(element, u"value", fixed(size.first, size.second));
    }
    addPostage(shipment, numberText);
    // The last argument selects the InfoPost form, with five-digit postcodes and the levels of
    // containers and pallets.
    addDivisionDestination(shipment, Einteilungen, true);

    addProductItem(shipmentItem, itemID, number(ProduktCode));
    // The presorting discounts, in the order of the presorting results: postcode and routing-region
    // containers, then routing-region and routing-zone pallets.
    dp_InfoPostVorsortierungErgebniseC presorting;
    // The results are worked out from this plan and the shared price just for this message, and
    // the list is gone when the builder ends.
    presorting.set(*this, price, 0);
    // Each remaining result becomes an item with its own quantity and product code, tied to this
    // shipment. Top-up results are passed over, as addDescAndQuantities states the plan's top-up
    // pieces in the shipment.
    for (int i = 0; i < presorting.count(); ++i)
        if (presorting[i].Art != dp_InfoPostVorsortierungErgebnisC::kAufzahlung)
            addReferenceItem(shipmentItem, itemID, ShipmentID, presorting[i].Anzahl,
                             number(presorting[i].ProduktCode));
    addProductItem(shipmentItem, itemID, OrderSettings.ProduktnummerSendung);

    // Pick-up is a property of the inducer, so it is looked up through the statement and not the
    // plan. This builder serves InfoPost alone, which is why the flag by itself decides here,
    // where buildInduction also tests the kind of mail.
    const int inducerIndex = GlEinliefererList.find(statement.Einlieferer);
    if (inducerIndex < 0)
        exitWith(kInducerMissingExitCode, kInducerMissing, statement.Einlieferer);
    if (GlEinliefererList[inducerIndex].Abholung) {
        // Written out because the line needs a date beside the product number, which
        // addProductItem does not offer. The date is the one that buildInduction stored in the
        // statement, so the induction must have been built first.
        XML_Bit& item = add(shipmentItem, u"Item");
        add(item, u"ItemID", number(itemID++));
        XML_Bit& line = add(item, u"LineItem");
        add(line, u"ProductNumber", OrderSettings.ProduktnummerAbholung);
        add(line, u"EarliestDateTime", statement.EinlieferTagZeit);
    }
}

// Foreign letters are split by sub-plan: each gets its own ShipmentItem with one shipment and two
// items. Three sub-plans, starting at 1 and 1, use shipments 1 to 3 and items 1 to 6.
void Versandplan::buildShipmentItemBriefpostAusland(XML_Bit& request, StringC& numberText, int& shipmentID,
                                                    int& itemID)
{
    // The foreign letters have a setting of their own for joining standard and compact, separate
    // from the domestic one tested in buildShipmentItemBriefpostInland.
    if (PostageState.GlAuslandBriefConfig.VerbindeStandardKompakt != 0)
        exitWith(kJoinedLettersExitCode,
                 u"DPDV-Fehler: Auslandsbrief/VerbindeStandardKompakt geht nicht gleichzeitig "
                 u"mit XML-Abrechnung fuers AM-Portal");
    for (int i = 0; i < Teilversandplaene.count(); ++i) {
        const Teilversandplan& subPlan = Teilversandplaene[i];
        // Tested per sub-plan, since each has its own product code. A missing code ends the run
        // even when earlier sub-plans are already in the request, which its owner then releases.
        requireProductCode(subPlan.ProduktCode, Sendungsart, subPlan.Produkt);
        XML_Bit& shipmentItem = add(request, u"ShipmentItem");
        XML_Bit& shipment = add(shipmentItem, u"Shipment");
        addShipmentID(shipment, shipmentID);
        StringC text = Sendungsart;
        text.append(u' ').append(subPlan.Produkt);
        add(shipment, u"Desc", text);
        add(shipment, u"Qty", number(subPlan.Anzahl));
        addFormat(shipment, subPlan.Produkt);
        addPostage(shipment, numberText);
        XML_Bit& destination = add(shipment, u"Destination");
        // Destinations abroad are given by country in `cc` with a range of pieces, so no `zip` is
        // written and the precision is "0".
        attribute(destination, u"prec", StringC(u"0"));
        const ListT<DestinationCountry>& runs = subPlan.GetDestinationCountries();
        for (int r = 0; r < runs.count(); ++r) {
            XML_Bit& dst = add(destination, u"Dst");
            attribute(dst, u"cc", runs[r].LKZ);
            attribute(dst, u"to", number(runs[r].Bis));
            attribute(dst, u"from", number(runs[r].Von));
        }
        addProductItem(shipmentItem, itemID, number(subPlan.ProduktCode));
        addProductItem(shipmentItem, itemID, OrderSettings.ProduktnummerSendung);
    }
}

// Describes the pallets of one plan, using totals for the whole and one Package for each pallet
// directly below the root. A plan without pallets adds nothing to the request.
void Versandplan::buildPackaging(XML_Bit& request, Entgeltabrechnung& statement)
{
    const ::Paketierung& packing = ::Paketierung::von(*this);
    // Counts the pallets at any precision, and this number is written as Qty. The loop further
    // down looks only at direct children of the root.
    const int pallets = packing.getAnzahlPaletten(::Paketierung::kJedeGenauigkeit);
    if (pallets == 0)
        return;
    XML_Bit& packaging = add(request, u"Packaging");
    add(packaging, u"SlotQty", number(packing.getAnzahlStellplaetze()));
    add(packaging, u"Type", StringC(u"PAL"));
    add(packaging, u"Qty", number(pallets));
    const StringC format = formatCode(Produkt);
    // The product group applies to all pallets of the plan. The statement's InfoPost flag is
    // tested first, then the plan's kind, and anything else counts as letters with "BR". The
    // upper-casing works on a copy, so the plan's text keeps its spelling.
    StringC group(u"BR");
    if (statement.InfoPost != 0)
        group = StringC(u"IP");
    else if (StringC(Sendungsart).to_upper() == u"INFOBRIEF")
        group = StringC(u"IB");
    for (int i = 0; i < packing.Kinder.count(); ++i) {
        const ::Paketierung& pallet = packing.Kinder[i];
        // The root can have children that are not pallets, and these get no Package.
        if (pallet.Art != ::Paketierung::kPalette)
            continue;
        XML_Bit& package = add(packaging, u"Package");
        // A pallet without a division of its own is addressed to the whole country with "DE" when
        // the statement is domestic. Abroad the attribute is left out.
        if (pallet.Einteilung.is_used())
            attribute(package, u"zipDst", pallet.Einteilung);
        else if (statement.Inland != 0)
            attribute(package, u"zipDst", StringC(u"DE"));
        attribute(package, u"stackable", StringC(pallet.IstStapelbar == 2 ? u"true" : u"false"));
        attribute(package, u"type", StringC(u"PAL"));
        const bool containers = pallet.getAnzahlBehaelter(::Paketierung::kJedeGenauigkeit) > 0;
        const bool bundles = pallet.getAnzahlBunde(::Paketierung::kJedeGenauigkeit) > 0;
        // Containers alone give "BH", containers with bundles "MX". Without containers the result
        // is "BD", whether or not bundles are found.
        const char16_t* sortMethod = !containers ? u"BD" : (bundles ? u"MX" : u"BH");
        attribute(package, u"sortMethod", StringC(sortMethod));
        if (format.is_used())
            attribute(package, u"format", format);
        attribute(package, u"productGroup", group);
        attribute(package, u"packageID", pallet.ID);
        XML_Bit& weight = add(package, u"GWM");
        attribute(weight, u"unit", StringC(u"kg"));
        // The weight is held in grams and written in kilograms with two decimals, so 123456
        // becomes "123.46". Dividing by 1000.0 keeps the fraction that an integer division would
        // lose.
        attribute(weight, u"value", fixed(pallet.Gewicht / 1000.0, 2));
    }
}
