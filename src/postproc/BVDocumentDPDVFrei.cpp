// The DV franking of an output document as it is written: the document's postage record becomes one
// shipment, the franking service books it, and the result becomes the document's DPDVFREI_
// variables (window text, DataMatrix, franking id, numbers, dates, amount), its envelope data and
// the window design on its first page.
#include <stdexcept>

#include "config/CommonSettings.h"
#include "core/EventLogC.h"
#include "document/RunGlobals.h"
#include "outdoc/BVDocument.h"
#include "postage/Entgeltabrechnung.h"
#include "postage/PostageValues.h"
#include "postage/SendungsInfo.h"
#include "postproc/DPDVFreiVariables.h"
#include "postproc/PostageInterfaces.h"
#include "postproc/PostageRecordFields.h"

namespace {

StringC decimal(int value)
{
    return StringC(value, 10);
}

// Gathers the booking request from the postage record, the envelope data and the document itself.
// It only reads the document, so a booking that fails afterwards finds the record as it was.
dp_SendungsInfo shipmentOf(BVDocument const& doc, StringC const& processQualifier)
{
    ::DPDVInfo const& postage = doc.DPDVInfo;
    // A record without individual data of its own is booked under the document's reference
    // instead.
    StringC const& individualData = postage.IndividualData.is_used() ? postage.IndividualData : doc.DocRef;
    dp_SendungsInfo shipment(postage.Mandant, postage.Sendungsart, postage.PLZ, postage.LKZ,
                             postage.DVBearbeitungstag, postage.Einlieferungstag, postage.Aktion,
                             doc.Qualifier, processQualifier, individualData, doc.IsExtraSimplex,
                             postage.Buchungstext, doc.EnvelopeInfo.MaterialPos);
    shipment.PremiumAdressID = postage.PremiumAdressID;
    shipment.RecordFlag = postage.workFlag;
    shipment.setPrz(postage.presorting.containerCode, postage.presorting.palletCode);
    ::DPDVInfo::ConsolidationC const& consolidation = postage.consolidation;
    // Consolidator data is handed over as one set, and only when the record has it; otherwise the
    // shipment keeps what its constructor gave it.
    if (consolidation.present)
        shipment.setKonsolidierer(consolidation.consolidators[0], consolidation.consolidators[1],
                                  consolidation.firstNumber, consolidation.secondNumber,
                                  consolidation.discountRate, consolidation.expectedEffort);
    shipment.Umschlaege = doc.EnvelopeInfo.PossibleEnvelope;
    return shipment;
}

// The window design is drawn over the first page of the document.
void addWindowDesign(BVDocument& doc)
{
    // Without a first page or a window design there is nothing to draw on or to add. This check
    // also has to come before window[0] is read below.
    StringC const& window = doc.DPDVInfo.FensterDesign;
    if (doc.OutSelections.count() == 0 || doc.OutSelections[0].count() == 0 || window.is_null())
        return;
    StringC& design = doc.OutSelections[0][0].Design;
    // Designs are joined with one semicolon: "A" and "B" give "A;B", and "A" and ";B" give "A;B"
    // too. An empty page design takes the window design unchanged.
    if (design.is_used() && window[0] != u';')
        design += u";";
    design += window;
}

// Replaces the requested values in the postage record with the booked ones. It overwrites fields
// that shipmentOf reads, such as Sendungsart and Einlieferungstag, so it may run only after the
// shipment was built and booked.
void writeBack(::DPDVInfo& postage, dp_SendungsFreimachungsInfo const& result,
               dp_SendungsInfo const& shipment)
{
    using namespace postage_fields;
    FensterText(postage) = result.FensterText;
    EntgeltabrechnungsNr(postage) = decimal(result.EntgeltabrechnungsNr);
    SendungsNr(postage) = decimal(result.SendungsNr);
    // The shipment number is held twice in the record, behind the accessor and as a member. Both
    // get the same text, so that readers of either one agree.
    postage.SendungsNr = SendungsNr(postage);
    Inland(postage) = decimal(result.Inland);
    InfoBrief(postage) = decimal(result.InfoBrief);
    InfoPost(postage) = decimal(result.InfoPost);
    DialogPost(postage) = decimal(result.DialogPost);
    Europa(postage) = decimal(result.Europa);
    EU(postage) = decimal(result.EU);
    MehrzweckFeld(postage) = result.Mehrzweckfeld;
    postage.Einlieferungstag = result.Einlieferungstag;
    // This day comes from the shipment, not from the result, so the caller has to pass the same
    // shipment object that it gave to the franking service.
    postage.DVBearbeitungstag = shipment.DVBearbeitungstag;
    // The record keeps the plain number text; the formatted amount of FormatEntgelt goes only into
    // the variables.
    Entgelt(postage) = result.Entgelt.toString();
    postage.Sendungsart = result.Sendungsart;
    postage_fields::Produkt(postage) = result.Produkt;
    VersandplanID(postage) = result.VersandplanID;
    postage.VersandplanID = result.VersandplanID;
    postage_fields::EAID(postage) = result.EAID;
    InfoText(postage) = result.InfoText;
    ErrorText(postage) = result.Fehlertext;
    TransportWeg(postage) = result.Transportvermerk;
    ConsolidatorID(postage) = result.KonsolidiererID;
    // The number gets its "K" here, so 12 is stored as "K12" and windowData need not add the
    // letter. If the result has no number, the value already in the record stays and is the one
    // published.
    if (result.KonsolidiererNr.is_used())
        ConsolidatorNo(postage) = StringC(u"K") + result.KonsolidiererNr;
    ExternalConsolidator(postage) = result.ExternerKonsolidierer;
    SoftwareConsolidator(postage) = result.SoftwareKonsolidierer;
}

// Any type other than 1 and 2 gives an empty text, which the callers take as a sign to set no
// contract variable.
StringC contractType(int type)
{
    return type == 1 ? StringC(u"BZA") : type == 2 ? StringC(u"BZE") : StringC();
}

// *K<consolidator>*N<consolidation shipment>*E<statement>*S<shipment>*, each part only when set.
StringC windowData(StringC const& consolidator, int consolidationShipment, int statement, int shipment)
{
    // Consolidator "K12", consolidation shipment 0, statement 7 and shipment 345 give
    // "*K12*E7*S345*". Each part brings its own leading star, so a part left out leaves no gap.
    StringC line;
    if (consolidator.is_used())
        line += StringC(u"*") + consolidator;
    if (consolidationShipment > 0)
        line += StringC(u"*N") + decimal(consolidationShipment);
    if (statement > 0)
        line += StringC(u"*E") + decimal(statement);
    if (shipment > 0)
        line += StringC(u"*S") + decimal(shipment);
    // The closing star is added only after at least one part. With no parts the line stays empty,
    // and the callers then leave out DPDVFREI_FENSTERDATEN.
    if (line.is_used())
        line += u"*";
    return line;
}

// DD, MM, YYYY and YY of the induction date DD.MM.YYYY.
void appendDateParts(BVFieldList& globals, StringC const& date)
{
    ListT<StringC> pieces;
    date.tokenizer(u'.', pieces, false);
    // A date with fewer than three parts gives empty texts for the missing ones, so the four
    // variables exist in any case and no index runs past the list.
    auto piece = [&](int i) { return i < pieces.count() ? pieces[i] : StringC(); };
    StringC year = piece(2);
    StringC shortYear = year;
    // Cuts from the front until two characters are left: "2031" becomes "31", while a year already
    // written as "31" stays as it is.
    if (shortYear.length() > 2)
        shortYear.remove(0, shortYear.length() - 2);
    globals.Add(BVField(StringC(u"DPDVFREI_EINLIEFERUNGSTAGDD"), piece(0)));
    globals.Add(BVField(StringC(u"DPDVFREI_EINLIEFERUNGSTAGMM"), piece(1)));
    globals.Add(BVField(StringC(u"DPDVFREI_EINLIEFERUNGSTAGYYYY"), year));
    globals.Add(BVField(StringC(u"DPDVFREI_EINLIEFERUNGSTAGYY"), shortYear));
}

void appendFrankingId(BVFieldList& globals, FrankierID const& id)
{
    // Without an id neither the whole text nor its groups are added to the globals, whereas
    // setReferenceCopy sets an empty DPDVFREI_FRANKIERID in that case.
    if (!id.HasValue())
        return;
    StringC const readable = id.HumanReadableValue();
    globals.Add(BVField(StringC(u"DPDVFREI_FRANKIERID"), readable));
    ListT<StringC> groups;
    readable.tokenizer(u' ', groups, true);
    // Groups are numbered from 1: a readable id "AB CD" gives DPDVFREI_FRANKIERID1 as "AB" and
    // DPDVFREI_FRANKIERID2 as "CD", next to the unnumbered variable with the whole text.
    for (int i = 0; i < groups.count(); ++i)
        globals.Add(BVField(StringC(u"DPDVFREI_FRANKIERID") + decimal(i + 1), groups[i]));
}

// Values worked out once per document after the write-back and shared by appendVariables and
// setReferenceCopy, so that both sets of variables show the same numbers and window line.
struct Published
{
    StringC consolidatorNumber;
    // Zero stands for no consolidation shipment; its variable and its part of the window line are
    // then left out.
    int consolidationShipment = 0;
    StringC window;
};

// Fills the document's globals from the booking result. Optional numbers are added only when above
// zero, so a missing variable means that there was no such value.
void appendVariables(BVDocument& doc, dp_SendungsFreimachungsInfo const& result, Published const& published)
{
    BVFieldList& globals = doc.Globals;
    auto add = [&](char16_t const* variable, StringC const& value) {
        globals.Add(BVField(StringC(variable), value));
    };
    add(u"DPDVFREI_FENSTERTEXT", result.FensterText);
    add(u"DPDVFREI_DATAMATRIX", result.DataMatrix);
    appendFrankingId(globals, result.FrankierID);
    add(u"DPDVFREI_ENTGELTABRECHNUNGSNR", decimal(result.EntgeltabrechnungsNr));
    add(u"DPDVFREI_MEHRZWECKFELD", result.Mehrzweckfeld);
    add(u"DPDVFREI_SENDUNGSNR", decimal(result.SendungsNr));
    add(u"DPDVFREI_PLZEINLIEFERUNG", result.PLZEinlieferung);
    add(u"DPDVFREI_EINLIEFERUNGSTAG", result.Einlieferungstag);
    appendDateParts(globals, result.Einlieferungstag);
    add(u"DPDVFREI_ENTGELT", FormatEntgelt(result.Entgelt));
    add(u"DPDVFREI_INLAND", decimal(result.Inland));
    add(u"DPDVFREI_INFOBRIEF", decimal(result.InfoBrief));
    add(u"DPDVFREI_INFOPOST", decimal(result.InfoPost));
    add(u"DPDVFREI_DIALOGPOST", decimal(result.DialogPost));
    add(u"DPDVFREI_SENDUNGSART", result.Sendungsart);
    add(u"DPDVFREI_PRODUKT", result.Produkt);
    add(u"DPDVFREI_VERSANDPLANID", result.VersandplanID);
    add(u"DPDVFREI_AKTION", doc.DPDVInfo.Aktion);
    add(u"DPDVFREI_INFOTEXT", result.InfoText);
    add(u"DPDVFREI_ZUSATZLEISTUNGEN", result.Zusatzleistungen);
    add(u"DPDVFREI_ZUSATZLEISTUNGENBESCHREIBUNG", result.ZusatzleistungenBeschreibung);
    add(u"DPDVFREI_EAID", result.EAID);
    add(u"DPDVFREI_KONSOLIDIERERNR", published.consolidatorNumber);
    if (result.PremiumAdressIDNr > 0)
        add(u"DPDVFREI_PREMIUMADRESSID", decimal(result.PremiumAdressIDNr));
    if (published.consolidationShipment > 0)
        add(u"DPDVFREI_KONSOLIDIERUNGSSENDUNGSNR", decimal(published.consolidationShipment));
    StringC const contract = contractType(result.Vertragstyp);
    // The contract type goes into DocRefFields and not into the globals, and it does so even when
    // referenceCopyWanted says no.
    if (contract.is_used())
        doc.DocRefFields.SetField(StringC(u"DPDVFREI_VERTRAGSTYP"), contract, 1, false);
    if (published.window.is_used())
        add(u"DPDVFREI_FENSTERDATEN", published.window);
}

// One configured reader is enough: a field list for either kind of reference file, or one of the
// two ticketing settings switched on.
bool referenceCopyWanted()
{
    return GlCommonSettings.outFileDocRefFields.count() > 0 ||
           GlCommonSettings.outFileSapRefFields.count() > 0 || RunSettings.TicketingVarsConfig.enabled != 0 ||
           RunSettings.SeriesTicketingVarsConfig.enabled != 0;
}

// The variables again in DocRefFields for the reference files and tickets, which read them by name.
void setReferenceCopy(BVDocument& doc, dp_SendungsFreimachungsInfo const& result, Published const& published)
{
    // The set differs from the globals: DPDVFREI_SENDUNGSARTPRODUKT exists only here, while the
    // DataMatrix, the date parts and the numbered id groups are left out. The amount follows
    // oldEntgeltFormatForDocRef, where a value above zero selects the plain number text. A new
    // variable that both sides need has to be entered in both functions.
    auto set = [&](char16_t const* variable, StringC const& value) {
        doc.DocRefFields.SetField(StringC(variable), value, 1, false);
    };
    set(u"DPDVFREI_FENSTERTEXT", result.FensterText);
    set(u"DPDVFREI_FRANKIERID",
        result.FrankierID.HasValue() ? result.FrankierID.HumanReadableValue() : StringC());
    set(u"DPDVFREI_ENTGELTABRECHNUNGSNR", decimal(result.EntgeltabrechnungsNr));
    set(u"DPDVFREI_MEHRZWECKFELD", result.Mehrzweckfeld);
    set(u"DPDVFREI_SENDUNGSNR", decimal(result.SendungsNr));
    set(u"DPDVFREI_PLZEINLIEFERUNG", result.PLZEinlieferung);
    set(u"DPDVFREI_EINLIEFERUNGSTAG", result.Einlieferungstag);
    set(u"DPDVFREI_ENTGELT", GlCommonSettings.oldEntgeltFormatForDocRef > 0 ? result.Entgelt.toString()
                                                                            : FormatEntgelt(result.Entgelt));
    set(u"DPDVFREI_INLAND", decimal(result.Inland));
    set(u"DPDVFREI_INFOBRIEF", decimal(result.InfoBrief));
    set(u"DPDVFREI_INFOPOST", decimal(result.InfoPost));
    set(u"DPDVFREI_DIALOGPOST", decimal(result.DialogPost));
    set(u"DPDVFREI_SENDUNGSART", result.Sendungsart);
    set(u"DPDVFREI_PRODUKT", result.Produkt);
    set(u"DPDVFREI_SENDUNGSARTPRODUKT", result.Sendungsart + u" " + result.Produkt);
    set(u"DPDVFREI_VERSANDPLANID", result.VersandplanID);
    set(u"DPDVFREI_AKTION", doc.DPDVInfo.Aktion);
    set(u"DPDVFREI_INFOTEXT", result.InfoText);
    set(u"DPDVFREI_ZUSATZLEISTUNGEN", result.Zusatzleistungen);
    set(u"DPDVFREI_ZUSATZLEISTUNGENBESCHREIBUNG", result.ZusatzleistungenBeschreibung);
    set(u"DPDVFREI_EAID", result.EAID);
    set(u"DPDVFREI_KONSOLIDIERERNR", published.consolidatorNumber);
    if (result.PremiumAdressIDNr > 0)
        set(u"DPDVFREI_PREMIUMADRESSID", decimal(result.PremiumAdressIDNr));
    if (published.consolidationShipment > 0)
        set(u"DPDVFREI_KONSOLIDIERUNGSSENDUNGSNR", decimal(published.consolidationShipment));
    StringC const contract = contractType(result.Vertragstyp);
    if (contract.is_used())
        set(u"DPDVFREI_VERTRAGSTYP", contract);
    if (published.window.is_used())
        set(u"DPDVFREI_FENSTERDATEN", published.window);
}

} // namespace

// Stands outside the unnamed namespace, so other source files can write amounts in the same form
// as DPDVFREI_ENTGELT.
StringC FormatEntgelt(DecimalFloat const& amount)
{
    return PreisAusgabe(amount);
}

// Books first and changes the document afterwards: the postage record, envelope data and page
// design are touched only once the result has passed the checks for an error and for an empty
// franking.
void BVDocument::CalulateDPDVFrei(const StringC& processQualifier, const StringC& jobName)
{
    if (!DPDVInfo.Enabled)
        return;
    // Checked only for documents with franking enabled, so a run without any such document needs
    // no service.
    if (dpf == nullptr)
        throw std::runtime_error("the franking service is not installed in dpf");
    dp_SendungsInfo shipment = shipmentOf(*this, processQualifier);
    dp_SendungsFreimachungsInfo const result = dpf->RegistriereSendung(shipment, EnvelopeInfo.materials);
    if (result.Fehlertext.is_used()) {
        // Document names and error texts carry document data: no line of their own in the log.
        SysLog.Error(StringC(u"Dokument %1%: %2%"), postage::withoutControlCharacters(DocRef),
                     postage::withoutControlCharacters(result.Fehlertext), StringC(), StringC());
        // The variable holds the error text unchanged; only the log line has its control
        // characters replaced or removed. The document gets no other franking variable.
        Globals.Add(BVField(StringC(u"DPDVFREI_ERROR"), result.Fehlertext));
        return;
    }
    // Either a window text or a DataMatrix is enough to go on. With neither, the document gets no
    // variables and its record stays unchanged.
    if (result.FensterText.is_null() && result.DataMatrix.is_null())
        return;

    // The caller's qualifier is kept for software consolidation or a named job; otherwise the
    // dispatch plan's id takes its place.
    EnvelopeInfo.ProcessQualifier =
        result.SoftwareKonsolidierer != 0 || jobName.is_used() ? processQualifier : result.VersandplanID;
    // A run name that is already set wins over the text of the dispatch plan.
    if (EnvelopeInfo.RunName.is_null())
        EnvelopeInfo.RunName = result.VersandplanText;
    addWindowDesign(*this);
    writeBack(DPDVInfo, result, shipment);

    Published published;
    // Read back from the record, so writeBack must have run before: only then does the number
    // carry the "K" and come from this booking.
    published.consolidatorNumber = postage_fields::ConsolidatorNo(DPDVInfo);
    published.consolidationShipment = DPDVInfo.consolidation.shipmentNumber;
    published.window = windowData(published.consolidatorNumber, published.consolidationShipment,
                                  result.EntgeltabrechnungsNr, result.SendungsNr);
    appendVariables(*this, result, published);
    if (referenceCopyWanted())
        setReferenceCopy(*this, result, published);
}
