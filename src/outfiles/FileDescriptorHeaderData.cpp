// The variables a header, trailer or indicant document of an output file is composed from: the
// file's own values, the postage protocols of its shipments as "DPDVFREI" positions and the
// consolidation order id, overridden by the variables its documents' selections collected.
//
// Billing a statement writes order files, so the protocols are billed once per file and kept: a
// file with a header and a trailer gives both the same positions. The run's protocol register hands
// each consolidation protocol to the files of one job number only.
#include "outfiles/FileDescriptor.h"

#include "core/EventLogC.h"
#include "outfiles/FileDescriptorListType.h"
#include "outfiles/PostageBilling.h"
#include "outfiles/ProtokollVorkommenListC.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/Konsolidierung.h"
#include "postage/StatementResults.h"

namespace {

// Handed to SysLog.Exit2 when protocols are due but no billing has been registered.
constexpr int kNotSupportedExitCode = -110;
// Every position made by addProtocol gets this name; the positions of pallet routing slips are
// taken over as billing delivers them.
constexpr char16_t const* kProtocolPosition = u"DPDVFREI";

// Not owned. It stays null until SetPostageBilling is called, and a file without shipment plans
// never needs it.
PostageBillingI* registeredBilling = nullptr;

// Gives the registered billing, or ends the run with a message naming the file. The dereference at
// the end relies on Exit2 not returning.
PostageBillingI& requireBilling(FileDescriptor const& file)
{
    if (registeredBilling == nullptr)
        SysLog.Exit2(kNotSupportedExitCode,
                     StringC(u"the postage protocols of the header and trailer of the output file '%1%' "
                             u"are not supported yet"),
                     StringC(u"Die Postprotokolle von Header und Trailer der Ausgabedatei '%1%' werden noch "
                             u"nicht unterstuetzt"),
                     file.FileName, StringC(), StringC(), StringC());
    return *registeredBilling;
}

// One protocol becomes one position with three globals: its text, its type and its shipping type.
// Empty texts are not filtered here, so callers that want them left out check first.
void addProtocol(PositionsType& positions, StringC const& text, StringC const& type,
                 StringC const& shippingType)
{
    JFStatementList& entry = positions.AddNew(StringC(kProtocolPosition));
    entry.AddVarAsGLOBAL(StringC(u"PROTOKOLL"), text);
    entry.AddVarAsGLOBAL(StringC(u"TYP"), type);
    entry.AddVarAsGLOBAL(StringC(u"SENDUNGSART"), shippingType);
}

void addProtocol(PositionsType& positions, dp_ProtokollC const& protocol)
{
    addProtocol(positions, protocol.Protokoll, protocol.Typ, protocol.Sendungsart);
}

// The protocols of dialogue-post plans: the statement's four texts, the plan and its packaging, and
// the plan's pallet routing slips.
void billDialoguePost(FileDescriptor& file, PostageBillingI& billing, StringC const& shippingType,
                      bool volumeFile, PositionsType& positions)
{
    // Each plan contributes its texts first and its routing slips after them, so the positions
    // stay grouped by plan in the order of ShipmentPlanIDs.
    for (int i = 0; i < file.ShipmentPlanIDs.count(); ++i) {
        StringC id = file.ShipmentPlanIDs[i];
        StringC deliveryNote;
        StringC checkReceipt;
        StringC duplicate;
        // One call delivers four texts: the statement as its result and the other three through
        // the reference arguments.
        StringC const statement =
            billing.GetInfoPostEntgeltabrechnung(id, deliveryNote, checkReceipt, duplicate, volumeFile);
        StringC const packaging = billing.GetPaketierungUeberVersandplanPID(id);
        dp_ProtokollC plan;
        billing.GetVersandplan(id, plan);
        // The text is held by reference, so the strings listed below must live as long as the
        // array; all of them are locals of the same loop pass. The type is a string of its own.
        struct Text
        {
            StringC const& text;
            StringC type;
        };
        Text const texts[] = {{statement, StringC(u"ENTGELTABRECHNUNG")},
                              {deliveryNote, StringC(u"LIEFERSCHEIN")},
                              {checkReceipt, StringC(u"PRUEFBELEG")},
                              {duplicate, StringC(u"DOPPEL")},
                              {plan.Protokoll, plan.Typ},
                              {packaging, StringC(u"PAKETIERUNGSPLAN")}};
        // Unused texts give no position: a plan with only a statement and a delivery note adds two
        // of the possible six.
        for (Text const& t : texts)
            if (t.text.is_used())
                addProtocol(positions, t.text, t.type, shippingType);
        JFStatementList slips;
        billing.GetPalettenLeitzettelUeberVersandplanPID(id, slips);
        for (int s = 0; s < slips.positions.Size(); ++s)
            positions.Add(slips.positions[s]);
    }
}

// The statements and their consolidation: the consolidation's protocols and each statement's go to
// the first job number that claims them, the plans' protocols to every file.
void billStatements(FileDescriptor& file, PostageBillingI& billing, bool volumeFile, PositionsType& positions,
                    StringC& orderID)
{
    // This pass requests the statement of every plan before the consolidation is asked for. The
    // protocols it receives are dropped; the loop further down fetches them again to place them.
    for (int i = 0; i < file.ShipmentPlanIDs.count(); ++i) {
        StringC id = file.ShipmentPlanIDs[i];
        dp_ProtokollC protocol;
        billing.GetEntgeltabrechnung(id, file.SoftwareConsolidator, volumeFile, protocol);
    }
    StringC statementIDs = file.StatementIDs.getAsKommaSeparatedString();
    dp_ProtokollC first;
    dp_ProtokollC second;
    // One call covers all statements of the file. It takes their ids as one comma-separated text
    // and fills the order id, which ends up in KAID, and up to two protocols.
    billing.GetKonsolidierung(statementIDs, orderID, volumeFile, first, second);
    // The second protocol is only claimed once the first was granted to this job number. If
    // another job number holds the first, neither is added here.
    if (ProtokollVorkommenList.setProtocolForSpezificJobID(first.Protokoll, first.Typ, first.ID,
                                                           file.JobID)) {
        addProtocol(positions, first);
        if (ProtokollVorkommenList.setProtocolForSpezificJobID(second.Protokoll, second.Typ, second.ID,
                                                               file.JobID))
            addProtocol(positions, second);
    }
    // Remembers the statements already added for this file. When two plans return the same
    // statement, the claim alone need not stop the second one, since both come from the same job
    // number.
    dp_ProtokolleC placed;
    for (int i = 0; i < file.ShipmentPlanIDs.count(); ++i) {
        StringC id = file.ShipmentPlanIDs[i];
        dp_ProtokollC statement;
        billing.GetEntgeltabrechnung(id, file.SoftwareConsolidator, volumeFile, statement);
        dp_ProtokollC plan;
        billing.GetVersandplan(id, plan);
        if (ProtokollVorkommenList.setProtocolForSpezificJobID(statement.Protokoll, statement.Typ,
                                                               statement.ID, file.JobID) &&
            !placed.istBekannt(statement)) {
            placed.Add(statement);
            addProtocol(positions, statement);
        }
        // Stands outside the claim check on purpose: the plan is added even when its statement
        // went to another job number or was already placed.
        if (plan.Protokoll.is_used())
            addProtocol(positions, plan);
    }
}

void billProtocols(FileDescriptor& file)
{
    PostageBillingI& billing = requireBilling(file);
    bool const volumeFile = FileDescriptorList.VolumeFiles;
    // Needs at least one shipment plan; BuildHeaderOrTrailerData checks the count before it calls.
    StringC firstPlan = file.ShipmentPlanIDs[0];
    StringC shippingType;
    // The first plan decides for the whole file which way all its plans are billed. The call also
    // fills the shipping type, which only the dialogue-post way uses. That way leaves
    // ConsolidationOrderID untouched, so KAID is then looked up from the statement ids.
    if (billing.IstEntgeltabrechnungDialogPostUeberVersandplanPID(firstPlan, shippingType))
        billDialoguePost(file, billing, shippingType, volumeFile, file.ProtocolPositions);
    else
        billStatements(file, billing, volumeFile, file.ProtocolPositions, file.ConsolidationOrderID);
}

// Adds the variable when `value` is used; under both spellings when `alias` is given.
void addOptional(JFStatementList& target, char16_t const* name, StringC const& value,
                 char16_t const* alias = nullptr)
{
    // An unused value leaves the variable undefined rather than defined and empty.
    if (!value.is_used())
        return;
    target.AddVarAsGLOBAL(StringC(name), value);
    if (alias != nullptr)
        target.AddVarAsGLOBAL(StringC(alias), value);
}

void addFlag(JFStatementList& target, char16_t const* name, bool set)
{
    // A flag that is off is not written as 0; the variable is simply missing.
    if (set)
        target.AddVarAsGLOBAL(StringC(name), StringC(u"1"));
}

void addConsolidator(FileDescriptor const& file, JFStatementList& target)
{
    // Without a process qualifier none of the consolidator variables are set, the collector id
    // included.
    if (file.ProcessQualifier.is_null())
        return;
    addFlag(target, u"EXTERNERKONSOLIDIERER", file.ExternalConsolidator);
    addFlag(target, u"SOFTWAREKONSOLIDIERER", file.SoftwareConsolidator);
    addOptional(target, u"KONSOLIDIERER_NR", file.ConsolidatorNo, u"KONSOLIDIERERNR");
    if (file.ConsolidatorID.is_used()) {
        StringC name;
        StringC const address = GetKonsolidierer(file.ConsolidatorID, name);
        // The name is passed on only together with an address; when the look-up gives no address,
        // both variables stay undefined.
        if (address.is_used()) {
            addOptional(target, u"KONSOLIDIERER_ADRESSE", address, u"KONSOLIDIERERADRESSE");
            addOptional(target, u"KONSOLIDIERER_NAME", name, u"KONSOLIDIERERNAME");
        }
    }
    addOptional(target, u"SAMMLERID", file.CollectorID);
}

} // namespace

PostageBillingI::~PostageBillingI() = default;

PostageBillingI* GetPostageBilling()
{
    return registeredBilling;
}

// Stores the pointer without taking ownership, so the object must outlive every file billed with
// it. Null removes the registration, after which a file that needs billing ends the run.
void SetPostageBilling(PostageBillingI* billing)
{
    registeredBilling = billing;
}

void FileDescriptor::BuildHeaderOrTrailerData(JFStatementList& data, JFStatementList& target, bool header)
{
    target.AddVarAsGLOBAL(StringC(u"FILENAME"), FileName);
    target.AddVarAsGLOBAL(StringC(u"JOBID"), JobID);
    target.AddVarAsGLOBAL(StringC(u"PRINTER"), Printer);
    if (HasChannel2 != 0) {
        target.AddVarAsGLOBAL(StringC(u"CHANNEL2PRINTER"), Channel2Printer);
        target.AddVarAsGLOBAL(StringC(u"CHANNEL2FILENAME"), Channel2FileName);
    }
    // Only a second-channel file names its first-channel partner, and only when the link to it is
    // set.
    if (Channel > 1 && Channel1File != nullptr) {
        target.AddVarAsGLOBAL(StringC(u"CHANNEL1PRINTER"), Channel1File->Printer);
        target.AddVarAsGLOBAL(StringC(u"CHANNEL1FILENAME"), Channel1File->FileName);
    }
    addOptional(target, u"QUALIFIER", Qualifier);
    // The XML output file has channel -1 and gets no CHANNEL variable; channel 0 is written as 0.
    if (Channel >= 0)
        target.AddVarAsGLOBAL(StringC(u"CHANNEL"), StringC(Channel, 10));
    target.AddVarAsGLOBAL(StringC(u"NO_DOCS"), StringC(NoDocs, 10));
    addOptional(target, u"RUNNAME", RunName);
    addFlag(target, u"SIMPLEXJOB", SimplexJob);
    addFlag(target, u"CONTAINSARCHIVEDOCUMENTS", ContainsArchiveDocuments);
    addConsolidator(*this, target);

    // In a series of three files the header of file 1 and the trailer of file 3 carry the
    // protocols. A file that stands alone has serial number 1 and is not continued, so both of its
    // documents do.
    bool const carriesProtocols = header ? FileSerialNo <= 1 : SeriesContinued == 0;
    if (carriesProtocols && ShipmentPlanIDs.count() > 0) {
        if (!ProtocolsBilled) {
            // Fills ProtocolPositions and ConsolidationOrderID of this file. The flag is set right
            // after, so the next call reuses both instead of billing again.
            billProtocols(*this);
            ProtocolsBilled = true;
        }
        for (int i = 0; i < ProtocolPositions.Size(); ++i)
            target.positions.Add(ProtocolPositions[i]);
    }
    // Has to follow the billing above, which may just have set the order id. A file that billed
    // nothing, such as one in the middle of a series, gets its id from GetKAID.
    StringC const statementIDs = StatementIDs.getAsKommaSeparatedString();
    addOptional(target, u"KAID",
                ConsolidationOrderID.is_used() ? ConsolidationOrderID : GetKAID(statementIDs));
    // Always defined, even when empty, unlike QUALIFIER above.
    target.AddVarAsGLOBAL(StringC(u"PROCESSQUALIFIER"), ProcessQualifier);
    addOptional(target, u"DPDVFREI_EAIDS", statementIDs, u"DPDVFREIEAIDS");
    addOptional(target, u"DPDVFREI_VERSANDPLANIDS", ShipmentPlanIDs.getAsKommaSeparatedString(),
                u"DPDVFREIVERSANDPLANIDS");
    // Must stay the last step: a variable set after it would replace the value collected from the
    // documents.
    target.AddList(data);
}
