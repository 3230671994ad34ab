// The order message of a statement for Deutsche Post's order management (interface 4.4): the
// envelope, the message and order headers, the parties and the induction, and the create, change and
// cancel requests built from them.
#include <charconv>
#include <memory>

#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "core/XML_File.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnung.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/Mandanten.h"
#include "postage/OrderSettings.h"
#include "postage/OrderXmlElements.h"
#include "postage/PostageState.h"
#include "postage/StatementResults.h"

using namespace order_xml;

namespace order_xml {

// The parent owns the new element, and the returned reference stays usable while the parent lives.
// Returning the child rather than the parent lets calls nest: `add(add(item, u"LineItem"),
// u"ProductNumber", n)` puts the number inside LineItem.
XML_Bit& add(XML_Bit& parent, const char16_t* name, const StringC& text)
{
    return *parent.children.AddAsPointer(new XML_Bit(name, text));
}

void attribute(XML_Bit& element, const char16_t* name, const StringC& value)
{
    // Inserting at index 0 is what keeps the written order equal to the call order, because the
    // list is written from its end. Appending here would reverse the attributes of the elements
    // built with this function.
    element.attributes.AddAtAsPointer(std::make_unique<XML_Attribut>(StringC(name), value), 0);
}

StringC firstUnits(const StringC& text, int units)
{
    if (text.length() <= units)
        return text;
    // A high surrogate as the last kept unit would lose its partner, so it is dropped too. With
    // `units` 79 and a high surrogate at index 78, the result has 78 units. The test for `cut > 0`
    // keeps a limit of 0 from reading before the text.
    int cut = units;
    if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF)
        --cut;
    return StringC(text.view().substr(0, static_cast<std::size_t>(cut)));
}

StringC fixed(double value, int decimals)
{
    // `to_chars` writes no terminating zero, so the string is built from the buffer start up to
    // `result.ptr`. For example, 235 with one decimal gives "235.0".
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return StringC::fromUtf8String(std::string(buffer, result.ptr));
}

StringC padded(int value, int digits)
{
    return FillText(StringC(value, 10), digits, u'0', 0);
}

// The builders rely on this not returning: after a failed lookup they index the list with no
// further branch. `SysLog.Exit` must therefore leave by itself, since going past it would be
// undefined behaviour.
void exitWith(int code, const char16_t* message, const StringC& p1, const StringC& p2)
{
    SysLog.Exit(code, StringC(message), p1, p2, StringC(), StringC());
    __builtin_unreachable();
}

} // namespace order_xml

namespace {

// The message counter advances once per call of XML_Datenaustausch. The order counter advances in
// buildOrderHeader, when a statement without a reference gets its first one.
constexpr char16_t kMessageCounter[] = u"AM_XML_MESSAGE";
constexpr char16_t kOrderCounter[] = u"AM_XML_ORDER";

// With the default domain, the suffix "common" gives
// "urn:deutschepost-de:OrderManagement/OrderManagement/4.4/common". The same function serves the
// request's own namespace, its schema location and the common part, so the three cannot drift
// apart.
StringC requestNamespace(const char16_t* suffix)
{
    StringC urn(u"urn:");
    urn.append(OrderSettings.NamespaceDomain).append(u":OrderManagement/OrderManagement/4.4/").append(suffix);
    return urn;
}

// Maps the statement's action to the request name used in the namespace. An action that is none of
// the three gives null, which the caller must test before building a URN from it. The names must
// match those the three request builders give to their elements.
const char16_t* requestName(const StringC& action)
{
    if (action == u"ABRECHNEN")
        return u"createOrderRequest";
    if (action == u"AENDERN")
        return u"changeOrderRequest";
    if (action == u"STORNIEREN")
        return u"cancelOrderRequest";
    return nullptr;
}

// The request is owned here until it is complete: a builder that ends the run on the way must not
// leave the part already built behind.
std::unique_ptr<XML_Bit> requestElement(const char16_t* name)
{
    auto request = std::make_unique<XML_Bit>(name, u"");
    attribute(*request, u"testcase", StringC(PostageState.TestXML ? u"true" : u"false"));
    attribute(*request, u"version", StringC(u"1.0"));
    attribute(*request, u"codeTableVersion", StringC(u"1.0"));
    return request;
}

// Looks the mandant up anew for each builder and ends the run with -8006 when the id is unknown,
// so callers need no check. The result refers into the global list and is not a copy.
const MandantC& mandantOf(const StringC& id)
{
    const int index = GlMandanten.FindMandat(id);
    if (index < 0)
        exitWith(kMandantMissingExitCode, kMandantMissing, id);
    return GlMandanten[index];
}

// The counterpart of mandantOf for the inducer, ending the run with -8013 when the id is not in
// the list.
const DPDVEinliefererC& inducerOf(const StringC& id)
{
    const int index = GlEinliefererList.find(id);
    if (index < 0)
        exitWith(kInducerMissingExitCode, kInducerMissing, id);
    return GlEinliefererList[index];
}

// Creation, induction and cancellation times all pass through here, so one set of flags gives them
// the same form.
StringC iso(DateTimeC time)
{
    return time.getISO(true, true, false, true);
}

// The message reference: today's date, the software instance and the message number.
StringC messageReference(const StringC& messageNumber)
{
    StringC reference = EventLogC::currentTime().GetAsString(StringC(u"$YY$$MM$$DD$"));
    reference.append(PostageState.AM_Software_Instance).append(messageNumber);
    return reference;
}

// Joins the actions of the plans with commas and skips empty ones, so "A", "" and "B" give "A,B".
// Repeated actions are kept. The result is empty when no plan has an action, and callers then
// leave their element out or use no text.
StringC planActions(const ListT<Versandplan>& plans)
{
    StringC joined;
    for (int i = 0; i < plans.count(); ++i) {
        if (!plans[i].Aktion.is_used())
            continue;
        if (joined.is_used())
            joined.append(u',');
        joined.append(plans[i].Aktion);
    }
    return joined;
}

} // namespace

// Builds the whole message for one action and returns it as text. The builders also change the
// statement: they can set its reference, submitter, induction time, consolidation state and
// cancellation state. Calling this is therefore not a mere rendering, and a second call draws a
// new message number.
StringC Entgeltabrechnung::XML_Datenaustausch(const StringC& action, const StringC& /*unused*/)
{
    // The number is drawn before the action is looked at, so an unknown action uses one up as
    // well. It is padded to eight digits (42 becomes "00000042") and goes into both the message id
    // and a new order reference.
    StringC messageNumber =
        padded(GlEntgeltabrechnungen.Referenzen.getNextReferenz(StringC(kMessageCounter)), 8);

    XML_File document;
    document.kind = XML_KindElement;
    document.name = StringC(u"n:Request");
    document.pretty = true;
    document.standalone = true;
    const char16_t* request = requestName(action);
    attribute(document, u"xmlns:xsd", StringC(u"http://www.w3.org/2001/XMLSchema"));
    // Binds the prefix `n` of the root element to the namespace of this request. For an unknown
    // action neither this attribute nor the schema location is written.
    if (request)
        attribute(document, u"xmlns:n", requestNamespace(request));
    attribute(document, u"xmlns:xsi", StringC(u"http://www.w3.org/2001/XMLSchema-instance"));
    attribute(document, u"xmlns:om", requestNamespace(u"common"));
    if (request)
        attribute(document, u"xsi:schemaLocation", requestNamespace(request));

    // The builders hand back an element that nobody owns yet, and the document takes it over
    // below. It stays null for an unknown action, and the text is then a root element without a
    // request.
    XML_Bit* element = nullptr;
    if (action == u"ABRECHNEN")
        element = EndgeltabrechungXMLBriefPost(messageNumber);
    else if (action == u"AENDERN")
        element = AenderungXMLBriefPost(messageNumber);
    else if (action == u"STORNIEREN")
        element = StornierungXML(messageNumber);
    if (element)
        document.children.AddAsPointer(element);
    return document.to_String();
}

// Builds the first part of all three requests and returns it for the caller to own. It also stores
// the submitter's id in `Uebertrager`.
XML_Bit* Entgeltabrechnung::buildMsgHeader(StringC& messageNumber)
{
    const MandantC& mandant = mandantOf(Mandant);
    const DateTimeC now = EventLogC::currentTime();
    // Created after mandantOf, which may end the run, so that no unowned header exists at that
    // point. The other part builders keep the same order.
    auto* header = new XML_Bit(u"MsgHeader", u"");
    StringC id = now.GetAsString(StringC(u"$YY$$MM$$DD$$HOUR$$MIN$$SEC$"));
    id.append(PostageState.AM_Software_Instance).append(messageNumber);
    add(*header, u"MsgID", id);
    add(*header, u"CreationDateTime", iso(now));
    add(*header, u"Receiver", StringC(u"DPAG"));

    XML_Bit& submitter = add(*header, u"SubmitterSMS");
    const bool hasOptimiser = mandant.KundenNrOptimierer.is_used();
    // Without an optimiser number the default submitter id stands in, and the mandant's name and
    // address are added below to tell who is behind it. With a number, the id alone is written.
    const StringC submitterID = hasOptimiser ? mandant.KundenNrOptimierer : OrderSettings.DefaultSubmitterID;
    add(submitter, u"CustID", submitterID);
    if (!hasOptimiser) {
        add(submitter, u"Name", mandant.KundenName);
        add(submitter, u"Address", mandant.OptimiererAdresse.asString(true));
    }
    XML_Bit& origin = add(*header, u"Origin");
    add(origin, u"SystemName", OrderSettings.GLKundenSoftware);
    add(origin, u"SystemVersion", OrderSettings.GLKundenSoftwareVersion);
    add(origin, u"CertificationDate", OrderSettings.GLKundenSoftwareFreigabe);
    // The statement's own action text takes precedence over the actions of its plans. With
    // neither, no FreeText element is written.
    const StringC freeText = InfoPostAktion.is_used() ? InfoPostAktion : planActions(Versandplaene);
    if (freeText.is_used())
        add(*header, u"FreeText", freeText);
    Uebertrager = submitterID;
    return header;
}

// With `keepReference` false, as the create request passes it, the statement gets a new order
// reference. With true, as for a change, the reference stays as it was, because it names the order
// to be changed.
XML_Bit* Entgeltabrechnung::buildOrderHeader(StringC& messageNumber, const StringC& orderType, bool stateAK,
                                             bool keepReference)
{
    const MandantC& mandant = mandantOf(Mandant);
    if (!keepReference) {
        // The order counter is stepped for a statement that has no reference yet. A statement that
        // already has one gets a new reference without another step. The reference itself is built
        // from the message number and not from this counter.
        if (!Nachrichtenreferenz.is_used())
            GlEntgeltabrechnungen.Referenzen.getNextReferenz(StringC(kOrderCounter));
        Nachrichtenreferenz = messageReference(messageNumber);
    }
    // Text for the description when no booking text is set: the statement's action, or else
    // "StandardBrief," followed by the plans' actions. If both are missing it stays empty, and
    // description and label are left out.
    StringC orderText = InfoPostAktion;
    if (!orderText.is_used()) {
        const StringC actions = planActions(Versandplaene);
        if (actions.is_used())
            orderText = StringC(u"StandardBrief,") + actions;
    }

    auto* header = new XML_Bit(u"OrderHeader", u"");
    add(*header, u"OrderType", orderType.is_used() ? orderType : StringC(u"EA"));
    add(*header, u"State", StringC(stateAK ? u"AK" : u"AU"));
    const StringC description = Buchungstext.is_used() ? Buchungstext : orderText;
    if (description.is_used()) {
        // Both elements carry the same text with different limits. A text of 100 units stands
        // whole in OrderDesc and is cut to 79 in OrderLabel.
        add(*header, u"OrderDesc", firstUnits(description, 119));
        add(*header, u"OrderLabel", firstUnits(description, 79));
    }
    add(*header, u"SubmissionType", StringC(u"G"));
    // CustID and SystemID together name the order. StornierungXML writes the same pair to point at
    // it, so a change to one place must be made in the other.
    XML_Bit& order = add(*header, u"CustOrderID");
    add(order, u"CustID", mandant.KundenNrOptimierer);
    add(order, u"SystemID", Nachrichtenreferenz);
    if (Inland != 0)
        AddZustelloptionIfApplicable(mandant, *header);
    return header;
}

// The two discounts exclude each other in the message: a mandant with both gets "flex", because
// the transit-time discount is tested first. With neither, no option is written. buildOrderHeader
// calls this for domestic statements only.
void Entgeltabrechnung::AddZustelloptionIfApplicable(const MandantC& mandant, XML_Bit& orderHeader)
{
    if (mandant.HasLaufzeitRabatt())
        AddZustelloption(orderHeader, StringC(u"flex"));
    else if (mandant.HasIDRabatt())
        AddZustelloption(orderHeader, StringC(u"std"));
}

void Entgeltabrechnung::AddZustelloption(XML_Bit& parent, const StringC& value)
{
    XML_Bit& option = add(parent, u"OtherAttribute");
    attribute(option, u"type", StringC(u"ZOP"));
    attribute(option, u"value", value);
}

XML_Bit* Entgeltabrechnung::buildParties(StringC& messageNumber)
{
    const MandantC& mandant = mandantOf(Mandant);
    const DPDVEinliefererC& inducer = inducerOf(Einlieferer);
    // In a create request buildOrderHeader has already set the reference, so this takes effect
    // just for a statement that reaches this point without one.
    if (!Nachrichtenreferenz.is_used())
        Nachrichtenreferenz = messageReference(messageNumber);

    auto* parties = new XML_Bit(u"Parties", u"");
    add(add(*parties, u"Originator"), u"CustID", mandant.KundenNrAbsender);
    add(add(*parties, u"Submitter"), u"CustID", inducer.KundenNummer);
    XML_Bit& payer = add(*parties, u"Payer");
    add(payer, u"CustID", mandant.KundenNrZahler);
    XML_Bit& means = add(payer, u"PaymentMeans");
    add(means, u"Procedure", StringC(Inland != 0 ? u"10" : u"50"));
    add(means, u"Participation", VerfahrensNr);
    // The optimiser is listed as a further party when it has a number of its own. If it is the
    // sender itself, Originator already names it.
    if (mandant.KundenNrOptimierer.is_used() && mandant.KundenNrOptimierer != mandant.KundenNrAbsender) {
        XML_Bit& other = add(*parties, u"OtherParty");
        add(other, u"Role", StringC(u"BE"));
        add(other, u"CustID", mandant.KundenNrOptimierer);
    }
    return parties;
}

// Fills the statement's induction time if needed and writes where and when the mail is handed
// over. It must run before the InfoPost items are built, since their pick-up item reads
// `EinlieferTagZeit`.
XML_Bit* Entgeltabrechnung::buildInduction(const StringC& action)
{
    const MandantC& mandant = mandantOf(Mandant);
    const DPDVEinliefererC& inducer = inducerOf(Einlieferer);
    const bool pickUp = InfoPost != 0 && inducer.Abholung;
    // An existing time is kept unless the action starts with "VERSCHIEBEN", which forces it to be
    // worked out again from the induction day and the mandant's time. The create and change
    // requests pass an empty action, so a time already set survives both.
    if (!EinlieferTagZeit.is_used() || action.view().starts_with(u"VERSCHIEBEN")) {
        DateTimeC induction;
        induction.setDate(Einlieferungstag);
        induction.setTime(mandant.Einlieferzeit);
        EinlieferTagZeit = iso(induction);
    }

    auto* element = new XML_Bit(u"Induction", u"");
    // The code decides what follows: "A" goes with the inducer's address, "E" with the production
    // plant. Pick-up needs both an InfoPost statement and an inducer that is picked up from.
    add(*element, u"TransitDirectionCode", StringC(pickUp ? u"A" : u"E"));
    if (pickUp) {
        XML_Bit& address = add(*element, u"Address");
        const DPDVAdresseC& from = inducer.Adresse;
        const std::pair<const char16_t*, const StringC*> fields[] = {
            {u"StreetName", &from.Strasse}, {u"StreetNumber", &from.Nummer},
            {u"District", &from.Ortsteil},  {u"Zip", &from.PLZ},
            {u"CityName", &from.Ort},       {u"CC", &from.ISOLand}};
        // Empty address parts are left out rather than written as empty elements. The table holds
        // pointers into the inducer's address, so no text is copied.
        for (const auto& [name, value] : fields)
            if (value->is_used())
                add(address, name, *value);
    } else {
        add(*element, u"ProductionPlantID", ProduktionsstaetteDPAG);
    }
    add(*element, u"EarliestDateTime", EinlieferTagZeit);
    return element;
}

XML_Bit* Entgeltabrechnung::EndgeltabrechungXMLBriefPost(StringC& messageNumber)
{
    std::unique_ptr<XML_Bit> request = requestElement(u"createOrderRequest");
    request->children.AddAsPointer(buildMsgHeader(messageNumber));
    request->children.AddAsPointer(buildOrderHeader(messageNumber, StringC(), false, false));
    request->children.AddAsPointer(buildParties(messageNumber));
    request->children.AddAsPointer(buildInduction(StringC()));

    // The statement number with at least four digits, so 37 becomes "0037". Each shipment carries
    // it as its payment clearing number.
    StringC numberText = padded(Nummer, 4);
    // Both counters start at 1 and are passed by reference through all plans, so that the ids stay
    // unique within the message. Restarting them per plan would make references to shipments
    // ambiguous.
    int shipmentCounter = 1;
    int itemCounter = 1;
    if (InfoPost != 0) {
        // The first price of kind INFOPOST or DIALOGPOST supplies weight and dimensions for all
        // plans of the statement. The pointer goes into `Preise`, which must not change while the
        // items are built.
        AbrechnungsPreis* infoPostPrice = nullptr;
        for (int i = 0; i < Preise.count() && !infoPostPrice; ++i)
            if (Preise[i].Sendungsart == u"INFOPOST" || Preise[i].Sendungsart == u"DIALOGPOST")
                infoPostPrice = &Preise[i];
        if (!infoPostPrice)
            exitWith(kInfoPostPriceMissingExitCode,
                     u"DPDV-Fehler: bei der Bestimmung der InfoPost-Dimensionen");
        if (Inland != 0)
            for (int i = 0; i < Versandplaene.count(); ++i) {
                Versandplaene[i].buildShipmentItemInfopostInland(*request, numberText, shipmentCounter,
                                                                 itemCounter, *infoPostPrice, *this);
                Versandplaene[i].buildPackaging(*request, *this);
            }
        return request.release();
    }

    // -1 means that no consolidator takes part, and the letter builder then leaves the discount
    // items out. A name that is given but not found ends the run instead of being treated as none.
    int consolidator = -1;
    StringC contract;
    if (Inland != 0 && Konsolidierer.is_used()) {
        consolidator = GlKonsolVertragspartner.FindKonsolidierer(Konsolidierer);
        if (consolidator < 0)
            exitWith(kConsolidatorMissingExitCode,
                     u"DPDV-Fehler: Der Konsolidierer '%1%' konnte nicht gefunden werden.", Konsolidierer);
        // Marks the statement as registered for partial services while the message is being built.
        // The contract text below stays empty for any type but 1 and 2, and then no minimum
        // quantity is looked up.
        if (GlKonsolVertragspartner[consolidator].TeilleistungenAnmelden)
            StatusKonsolidierung = ANGEMELDET;
        if (Vertragstyp == 1)
            contract = StringC(u"BZA");
        else if (Vertragstyp == 2)
            contract = StringC(u"BZE");
    }
    for (int i = 0; i < Versandplaene.count(); ++i) {
        Versandplan& plan = Versandplaene[i];
        // Foreign mail is tested first, so an INFOBRIEF plan of a foreign statement goes to the
        // foreign builder. Consolidator and contract matter to domestic letters alone.
        if (Inland == 0)
            plan.buildShipmentItemBriefpostAusland(*request, numberText, shipmentCounter, itemCounter);
        else if (plan.Sendungsart == u"INFOBRIEF")
            plan.buildShipmentItemInfoBriefInland(*request, numberText, shipmentCounter, itemCounter);
        else
            plan.buildShipmentItemBriefpostInland(*request, numberText, shipmentCounter, itemCounter,
                                                  consolidator, contract, Mandant);
    }
    return request.release();
}

XML_Bit* Entgeltabrechnung::AenderungXMLBriefPost(StringC& messageNumber)
{
    std::unique_ptr<XML_Bit> request = requestElement(u"changeOrderRequest");
    request->children.AddAsPointer(buildMsgHeader(messageNumber));
    // Keeps the stored reference so that the change reaches the existing order. Parties and
    // shipment items are not part of this request.
    request->children.AddAsPointer(buildOrderHeader(messageNumber, StringC(), false, true));
    request->children.AddAsPointer(buildInduction(StringC()));
    return request.release();
}

// Writes a header with nothing but the order's identity and then marks the statement itself as
// cancelled. The stored reference must still be the one the order was created with.
XML_Bit* Entgeltabrechnung::StornierungXML(StringC& messageNumber)
{
    const MandantC& mandant = mandantOf(Mandant);
    std::unique_ptr<XML_Bit> request = requestElement(u"cancelOrderRequest");
    request->children.AddAsPointer(buildMsgHeader(messageNumber));
    XML_Bit& header = add(*request, u"OrderHeader");
    XML_Bit& order = add(header, u"CustOrderID");
    add(order, u"CustID", mandant.KundenNrOptimierer);
    add(order, u"SystemID", Nachrichtenreferenz);
    // Set after the parts that can end the run on a missing mandant, so such an end leaves the
    // statement's state untouched.
    Status = STORNIERT;
    StorniertTagZeit = iso(EventLogC::currentTime());
    return request.release();
}
