/*
 * Turns one consolidation into the XML text of a createOrderRequest message. Build opens the
 * document, appends message header, order header, parties and induction to the createOrderRequest
 * element, then up to two shipment items per product. Finished elements are turned into text
 * pieces and taken out of the tree as the work goes on, and closeDocument joins the pieces at the
 * end. The shipment and item counters run through the whole message, since items refer to
 * shipments by number. Neither the counters nor the document are reset, so each message needs its
 * own builder.
 */
#include "postage/ZAFileBuilder.h"

#include <initializer_list>
#include <memory>
#include <utility>

#include "core/EventLogC.h"
#include "core/XML_Bit.h"
#include "postage/ConsolidationExitCodes.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/Konsolidierung.h"
#include "postage/OrderManagementIdentity.h"
#include "postage/PostageConfiguration.h"
#include "postage/PostageValues.h"

namespace {

constexpr char16_t kOrderType[] = u"ZA";
constexpr char16_t kReceiver[] = u"DPAG";
// The instance of the software that sends the message, part of the message id.
constexpr char16_t kSoftwareInstance[] = u"A";
// Names the counter in the accounting store's references from which submission numbers are drawn;
// another name would draw from another sequence.
constexpr char16_t kSubmissionCounter[] = u"AM_XML_KONSOLMSG";
// Submission numbers are written with at least this many digits.
constexpr int kSubmissionDigits = 4;
// The formatted time opens the message id, directly followed by the software instance and the
// caller's reference.
constexpr char16_t kMessageTimePattern[] = u"$YY$$MM$$DD$$HOUR$$MIN$$SEC$";
// Payment procedures: a net-billing consolidator settles the discount itself.
constexpr char16_t kProcedureNet[] = u"38";
constexpr char16_t kProcedureGross[] = u"39";
constexpr char16_t kParticipation[] = u"01";

DateTimeC localNow()
{
    DateTimeC now;
    now.Now();
    return now;
}

// Shared by all builders of the process and never null: setClockFunction puts localNow back when
// it is given null.
ZAFileBuilder::ClockFunction messageClock = &localNow;

StringC urn(const char16_t* kind)
{
    return StringC(u"urn:") + order_management::kDomain + order_management::kInterfacePath + kind;
}

StringC decimal(int value)
{
    return StringC(value, 10);
}

// Adds an element at the end of the parent's children, which own it. The returned reference lets
// calls be nested to build a path, but it ends once the element is taken out of the tree, as
// writeOutFinishedElements does with the children of createOrderRequest. Without text the element
// serves as a container.
XML_Bit& append(XML_Bit& parent, const char16_t* name, const StringC& text = StringC())
{
    auto node = std::make_unique<XML_Bit>();
    node->kind = XML_KindElement;
    node->pretty = true;
    node->name = name;
    node->text = text;
    return *parent.children.AddAsPointer(std::move(node));
}

// The XML layer writes an element's attributes last-first; added in reverse, they come out in the
// order given here.
void addAttributes(XML_Bit& node, std::initializer_list<std::pair<const char16_t*, StringC>> attributes)
{
    for (auto it = std::rbegin(attributes); it != std::rend(attributes); ++it)
        node.attributes.AddAsPointer(new XML_Attribut(StringC(it->first), it->second));
}

// The customer number at the front of a statement id.
StringC customerOfStatementId(const StringC& eaid)
{
    // The id "4711-12" gives "4711"; an id without a dash is returned whole.
    const int dash = eaid.find(u'-');
    return dash < 0 ? eaid : StringC(eaid.view().substr(0, static_cast<size_t>(dash)));
}

// Must not return: frankingPrefixOf uses its search result right after this call without a further
// check.
[[noreturn]] void endRunWithoutStatement(const StringC& eaid)
{
    const StringC text(u"DPDV-Fehler: cannot find ENTGELTABRECHNUNG for EAID [%1%]");
    SysLog.Exit2(postage::kConsolidationStatementExitCode, text, text, eaid, StringC(), StringC(), StringC());
}

} // namespace

// Returns the clock used until now, so that a caller can put it back afterwards.
ZAFileBuilder::ClockFunction ZAFileBuilder::setClockFunction(ClockFunction function)
{
    const ClockFunction previous = messageClock;
    messageClock = function != nullptr ? function : &localNow;
    return previous;
}

ZAFileBuilder::ZAFileBuilder(Konsolidierung const& consolidation, bool testCase, StringC reference,
                             StringC configurationFile)
    : consolidation(consolidation), testCase(testCase), reference(std::move(reference)),
      configurationFile_(std::move(configurationFile))
{
    // openDocument copies this setting into the declaration it writes.
    document.standalone = true;
}

StringC const& ZAFileBuilder::consolidatorCustomer() const
{
    return consolidation.KonsolidiererKundenNr;
}

StringC ZAFileBuilder::Build()
{
    BuildRequestElement();
    return closeDocument();
}

// Writes the declaration and the start tags of both outer elements as the first text piece. Their
// attributes must be complete by now, because later changes to them no longer reach the text. The
// depth kept at the end is the one the children and the closing tags are written with.
void ZAFileBuilder::openDocument(XML_Bit const& request)
{
    // A document without elements is its declaration alone.
    XML_File declaration;
    declaration.standalone = document.standalone;
    int depth = document.currentDepth;
    std::u16string opening(declaration.to_String().view());
    opening += request.to_StartString(depth).view();
    opening += createOrderRequest->to_StartString(depth).view();
    text_.push_back(std::move(opening));
    elementDepth_ = depth;
}

// Takes the children from the front, so the text keeps their order. Call it only between two
// sections or items: an element still being filled would go out incomplete, and references to it
// would dangle. With no children it adds no piece.
void ZAFileBuilder::writeOutFinishedElements()
{
    std::u16string written;
    while (createOrderRequest->children.count() > 0)
        createOrderRequest->children.MoveAsPointer(0)->appendTo(written, elementDepth_);
    if (!written.empty())
        text_.emplace_back(written); // a copy of just its size
}

// Needs openDocument to have run. The last item, or the header sections if there are no products,
// is still in the tree and has to be written before the closing tags, inner element first.
StringC ZAFileBuilder::closeDocument()
{
    writeOutFinishedElements();
    const XML_Bit& request = document.children[0];
    text_.emplace_back(createOrderRequest->to_StopString(elementDepth_).view());
    text_.emplace_back(request.to_StopString(elementDepth_ - 1).view());
    // The total length is summed first so that the joined text is allocated once instead of
    // growing piece by piece.
    size_t length = 0;
    for (const std::u16string& piece : text_)
        length += piece.size();
    std::u16string whole;
    whole.reserve(length);
    for (std::u16string& piece : text_) {
        whole += piece;
        // Swapping with an empty string frees the piece's memory at once; clear would normally
        // keep it. So the pieces shrink away while the whole text fills up.
        std::u16string().swap(piece);
    }
    text_.clear();
    return StringC(whole);
}

void ZAFileBuilder::BuildRequestElement()
{
    XML_Bit& request = append(document, u"n:Request");
    addAttributes(request, {{u"xmlns:xsd", StringC(u"http://www.w3.org/2001/XMLSchema")},
                            {u"xmlns:n", urn(u"createOrderRequest")},
                            {u"xmlns:xsi", StringC(u"http://www.w3.org/2001/XMLSchema-instance")},
                            {u"xmlns:om", urn(u"common")},
                            {u"xsi:schemaLocation", urn(u"createOrderRequest")}});
    BuildCreateOrderRequestElement(request);
}

void ZAFileBuilder::BuildCreateOrderRequestElement(XML_Bit& request)
{
    // Kept as a member because the section builders and the writing out all work on this element.
    createOrderRequest = &append(request, u"createOrderRequest");
    addAttributes(*createOrderRequest, {{u"testcase", StringC(testCase ? u"true" : u"false")},
                                        {u"version", StringC(u"1.0")},
                                        {u"codeTableVersion", StringC(u"1.0")}});
    // Has to come after the attributes above and before the first section, since the start tags
    // become text here.
    openDocument(request);
    BuildMsgHeaderElement();
    BuildOrderHeaderElement();
    BuildPartiesElement();
    BuildInductionElement();
    // Writing out before each product keeps at most the header sections or one product's items in
    // the tree. The last product is left to closeDocument.
    for (int i = 0; i < consolidation.Produkte.count(); ++i) {
        writeOutFinishedElements();
        BuildShipmentItemElement(consolidation.Produkte[i]);
    }
}

void ZAFileBuilder::BuildMsgHeaderElement()
{
    // One moment for both: the message id and its creation time must agree.
    DateTimeC now = messageClock();
    XML_Bit& header = append(*createOrderRequest, u"MsgHeader");
    append(header, u"MsgID", now.GetAsString(StringC(kMessageTimePattern)) + kSoftwareInstance + reference);
    // Local time without a zone, as the clock gives it.
    append(header, u"CreationDateTime",
           now.getISO(/*date=*/true, /*time=*/true, /*zone=*/false, /*separators=*/true));
    append(header, u"Receiver", StringC(kReceiver));
    append(append(header, u"SubmitterSMS"), u"CustID", consolidatorCustomer());
    XML_Bit& origin = append(header, u"Origin");
    append(origin, u"SystemName", StringC(order_management::GLKundenSoftware));
    append(origin, u"SystemVersion", StringC(order_management::GLKundenSoftwareVersion));
    append(origin, u"CertificationDate", StringC(order_management::GLKundenSoftwareFreigabe));
}

void ZAFileBuilder::BuildOrderHeaderElement()
{
    XML_Bit& header = append(*createOrderRequest, u"OrderHeader");
    append(header, u"OrderType", StringC(kOrderType));
    StringC submission =
        decimal(GlEntgeltabrechnungen.Referenzen.getNextReferenz(StringC(kSubmissionCounter)));
    // Pads with zeros at the front: 37 becomes "0037", while 12345 keeps its five digits.
    submission.fillup(u'0', kSubmissionDigits, StringC::fillupFront);
    append(header, u"SubmissionID", submission);
    // Customer and message reference together identify this order, the same pair of fields
    // AddExternalReferences uses to name the orders it refers to.
    XML_Bit& order = append(header, u"CustOrderID");
    append(order, u"CustID", consolidatorCustomer());
    append(order, u"SystemID", consolidation.Nachrichtenreferenz);
}

void ZAFileBuilder::BuildPartiesElement()
{
    // The partner list is global and is read from the configuration file only while it is still
    // empty; a list already filled is used as it stands, even if this builder names another file.
    if (GlKonsolVertragspartner.count() == 0 && configurationFile_.is_used())
        Read_dpdv_ini(configurationFile_);
    // A consolidator that is not found ends the run, because the payment procedure below is read
    // from its entry.
    const int consolidator = GlKonsolVertragspartner.FindKonsolidierer(consolidation.KonsolidiererID);
    if (consolidator < 0)
        postage::endRun(
            postage::kConsolidationConsolidatorExitCode,
            StringC(u"DPDV-Fehler: Konnte den Konsolidierer '%1%' fuer die Abrechnung nicht finden: "
                    u"Achtung es fehlt damit mindestens eine Konsolidierungsrechung."),
            consolidation.KonsolidiererID);
    const int inducer = GlEinliefererList.find(consolidation.EinliefererID);
    // An unknown inducer, or one without a customer number, is no error: the consolidator's
    // customer then stands as submitter. The index is tested first, as a negative one must not
    // reach the list.
    const bool inducerHasCustomer = inducer >= 0 && GlEinliefererList[inducer].KundenNummer.is_used();

    XML_Bit& parties = append(*createOrderRequest, u"Parties");
    append(append(parties, u"Submitter"), u"CustID",
           inducerHasCustomer ? GlEinliefererList[inducer].KundenNummer : consolidatorCustomer());
    XML_Bit& payer = append(parties, u"Payer");
    append(payer, u"CustID", consolidation.Zahler);
    XML_Bit& means = append(payer, u"PaymentMeans");
    // The consolidator's Nettoabrechnung decides: set gives "38", otherwise "39".
    append(means, u"Procedure",
           StringC(GlKonsolVertragspartner[consolidator].Nettoabrechnung ? kProcedureNet : kProcedureGross));
    append(means, u"Participation", StringC(kParticipation));
}

void ZAFileBuilder::BuildInductionElement()
{
    XML_Bit& induction = append(*createOrderRequest, u"Induction");
    append(induction, u"ProductionPlantID", consolidation.ProduktionsstaetteDPAG);
    append(induction, u"EarliestDateTime", consolidation.EinlieferTagZeit);
}

// Splits the product's occurrences by their transit discount, because the two groups are ordered
// under different discount codes. Three occurrences of which one has the discount give two
// ShipmentItem elements, one for two occurrences and one for the third. The groups hold pointers
// into product.Vorkommen, so that list must not change meanwhile.
void ZAFileBuilder::BuildShipmentItemElement(KonsolidierungProduktC const& product)
{
    Occurrences withoutTransitDiscount;
    Occurrences withTransitDiscount;
    for (int i = 0; i < product.Vorkommen.count(); ++i) {
        const KonsolidierungProduktVorkommenC& occurrence = product.Vorkommen[i];
        (occurrence.LaufzeitRabattActivated ? withTransitDiscount : withoutTransitDiscount)
            .push_back(&occurrence);
    }
    const RabattProductCodes& codes = product.RabattCodes;
    BuildShipmentItemElementForDiscountIfNeeded(withoutTransitDiscount, product.ErmaessigungProduktCode,
                                                {codes.ID});
    // This group carries two discount codes and so gets three items: the reduction code's and one
    // for each of these.
    BuildShipmentItemElementForDiscountIfNeeded(withTransitDiscount, product.ErmaessigungProduktCode,
                                                {codes.IDE12, codes.Laufzeit});
}

void ZAFileBuilder::BuildShipmentItemElementForDiscountIfNeeded(Occurrences const& occurrences,
                                                                int reductionCode,
                                                                std::vector<int> const& codes)
{
    // An empty group leaves no element and uses up no shipment or item number.
    if (occurrences.empty())
        return;
    // Every destination is known before anything of the item is written.
    const std::vector<ShipmentsDestination> destinations = CollectAllDestinations(occurrences);
    // Collecting the destinations can end the run over a missing statement, so it stands before
    // the first append and before the counters move.
    XML_Bit& shipmentItem = append(*createOrderRequest, u"ShipmentItem");
    // The shipment comes first because it raises shipmentCounter, which the local references of
    // the items below read.
    BuildShipmentElement(shipmentItem, destinations);
    BuildItemElementForErmaessigungProduktNumber(occurrences, reductionCode, shipmentItem);
    BuildItemSequenceForDiscountProductNumbers(codes, shipmentItem);
}

void ZAFileBuilder::BuildShipmentElement(XML_Bit& shipmentItem,
                                         std::vector<ShipmentsDestination> const& destinations)
{
    XML_Bit& shipment = append(shipmentItem, u"Shipment");
    // Raised before use, so the counter keeps this shipment's number until the next shipment. The
    // item counter works the other way round and holds the next free number.
    append(shipment, u"ShipmentID", decimal(++shipmentCounter));
    XML_Bit& destination = append(shipment, u"Destination");
    for (const ShipmentsDestination& each : destinations)
        addAttributes(append(destination, u"Dst"), {{u"zip", each.zip},
                                                    {u"to", each.to},
                                                    {u"from", each.from},
                                                    {u"frankingIdPrefix", each.frankingIdPrefix}});
}

// The first item of a shipment item stands for the reduction product. It alone carries the
// references to the original orders, one per occurrence, followed by the reference to the new
// shipment.
void ZAFileBuilder::BuildItemElementForErmaessigungProduktNumber(Occurrences const& occurrences,
                                                                 int reductionCode, XML_Bit& shipmentItem)
{
    XML_Bit& item = append(shipmentItem, u"Item");
    append(item, u"ItemID", decimal(itemCounter++));
    for (const KonsolidierungProduktVorkommenC* occurrence : occurrences)
        AddExternalReferences(occurrence, item);
    AddLocalReference(item);
    append(append(item, u"LineItem"), u"ProductNumber", decimal(reductionCode));
}

// Adds one item per code, in the given order, each tied to the current shipment. If the next item
// number is 5, a group with two codes gets 5 for the reduction item, then 6 and 7 here, and the
// next group starts at 8.
void ZAFileBuilder::BuildItemSequenceForDiscountProductNumbers(std::vector<int> const& codes,
                                                               XML_Bit& shipmentItem)
{
    for (int code : codes) {
        XML_Bit& item = append(shipmentItem, u"Item");
        append(item, u"ItemID", decimal(itemCounter++));
        AddLocalReference(item);
        append(append(item, u"LineItem"), u"ProductNumber", decimal(code));
    }
}

// Points to a shipment of an earlier order by its customer, message reference and shipment number;
// AddLocalReference points into this message instead.
void ZAFileBuilder::AddExternalReferences(KonsolidierungProduktVorkommenC const* occurrence, XML_Bit& item)
{
    XML_Bit& ref = append(item, u"Ref");
    XML_Bit& order = append(append(ref, u"RefOrder"), u"CustOrderID");
    // Without a customer of its own the occurrence takes the one at the front of its statement id.
    append(order, u"CustID",
           occurrence->KundenID.is_used() ? occurrence->KundenID : customerOfStatementId(occurrence->EAID));
    append(order, u"SystemID", occurrence->Nachrichtenreferenz);
    append(append(ref, u"RefShipment"), u"RefShipmentID", decimal(occurrence->RefShipmentID));
}

// Refers to the shipment numbered last, so it is right only between that shipment's
// BuildShipmentElement and the next one.
void ZAFileBuilder::AddLocalReference(XML_Bit& item)
{
    append(append(append(item, u"Ref"), u"RefShipment"), u"RefShipmentID", decimal(shipmentCounter));
}

// The franking-id prefix of the statement the id names. A consolidation that names no stored
// statement cannot be ordered: its destinations would go out without the prefix they were franked
// under. An order names hundreds of statements of a store of thousands: the store is indexed once,
// the first statement of an id winning as in the store's own search.
StringC ZAFileBuilder::frankingPrefixOf(const StringC& eaid) const
{
    // The index is filled at the first lookup and holds pointers to the stored statements. The
    // store must therefore not grow, shrink or be reordered while this builder is in use. emplace
    // leaves an existing key alone, which is how the first statement of an id wins.
    if (statementsByEAID_.empty())
        for (int i = 0; i < GlEntgeltabrechnungen.count(); ++i)
            statementsByEAID_.emplace(std::u16string(GlEntgeltabrechnungen[i].EAID.view()),
                                      &GlEntgeltabrechnungen[i]);
    const auto found = statementsByEAID_.find(std::u16string(eaid.view()));
    if (found == statementsByEAID_.end())
        endRunWithoutStatement(eaid);
    return found->second->GetFrankierIdPrefix().Value();
}

std::vector<ZAFileBuilder::ShipmentsDestination> ZAFileBuilder::CollectAllDestinations(Occurrences const& occurrences) const
{
    std::vector<ShipmentsDestination> destinations;
    for (const KonsolidierungProduktVorkommenC* occurrence : occurrences) {
        // Looked up once per occurrence and shared by its divisions. A missing statement ends the
        // run here even if the plan has no divisions.
        const StringC prefix = frankingPrefixOf(occurrence->EAID);
        // Each division becomes one destination, in plan order: division 80 with the numbers 1 to
        // 250 gives zip 80, from 1, to 250. Equal divisions of different occurrences are not
        // merged, since their number ranges and prefixes are their own.
        const ListT<EinteilungC>& divisions = occurrence->Plan.Einteilungen;
        for (int i = 0; i < divisions.count(); ++i)
            destinations.push_back(ShipmentsDestination{.zip = decimal(divisions[i].Einteilung),
                                                        .to = decimal(divisions[i].Bis),
                                                        .from = decimal(divisions[i].Von),
                                                        .frankingIdPrefix = prefix});
    }
    return destinations;
}
