// The variables of header, trailer and indicant documents: the file's values in their order, the
// postage protocols billed through a recording billing, the register that gives a consolidation's
// protocols to one job number, and the selections' variables laid over the file's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OutfilesTesting.h"
#include "outfiles/PostageBilling.h"
#include "outfiles/ProtokollVorkommenListC.h"
#include "postage/StatementResults.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Answers every plan "P<id>" with its protocols and records each call.
class RecordingBilling : public PostageBillingI
{
  public:
    // The billing registers itself for its own lifetime, and its destructor leaves none
    // registered. A test that declares one therefore bills through it until its scope ends, and a
    // test without one runs with no billing.
    RecordingBilling() { SetPostageBilling(this); }
    ~RecordingBilling() override { SetPostageBilling(nullptr); }

    // The reply picks the route: true leads to the dialogue post calls, false to
    // GetEntgeltabrechnung and GetKonsolidierung. planName is handed back through the reference
    // and turns up as SENDUNGSART on the dialogue route.
    bool IstEntgeltabrechnungDialogPostUeberVersandplanPID(StringC& planID, StringC& planName) override
    {
        note("dialogue? " + utf8(planID));
        planName = u"PLANNAME";
        return dialoguePost;
    }
    StringC GetInfoPostEntgeltabrechnung(StringC& planID, StringC& deliveryNote, StringC& checkReceipt,
                                         StringC& duplicate, bool volumeFile) override
    {
        note("bill dialogue " + utf8(planID) + (volumeFile ? " vol" : ""));
        deliveryNote = u"note";
        // With no check receipt, the dialogue test expects a LIEFERSCHEIN and a DOPPEL but no
        // protocol for the receipt.
        checkReceipt = StringC();
        duplicate = u"dup";
        return text("dialogue statement " + utf8(planID));
    }
    // This, the shipment plan and the routing slips are answered without a note, so the expected
    // call lists hold only the dialogue question, billing and consolidation.
    StringC GetPaketierungUeberVersandplanPID(StringC& planID) override
    {
        return text("packaging " + utf8(planID));
    }
    void GetVersandplan(StringC& planID, dp_ProtokollC& protocol) override
    {
        // The arguments reach the header as PROTOKOLL, TYP, an id and SENDUNGSART, which gives
        // VERSANDPLAN:plan P1:PLANART for P1.
        protocol = dp_ProtokollC(text("plan " + utf8(planID)), u"VERSANDPLAN", planID, u"PLANART");
    }
    void GetPalettenLeitzettelUeberVersandplanPID(StringC& planID, JFStatementList& list) override
    {
        list.positions.AddNew(StringC(u"PALETTE")).AddVarAsGLOBAL(StringC(u"PLAN"), planID);
    }
    void GetEntgeltabrechnung(StringC& planID, bool, bool, dp_ProtokollC& protocol) override
    {
        note("bill " + utf8(planID));
        protocol = dp_ProtokollC(text("statement of " + utf8(planID)), u"ENTGELTABRECHNUNG",
                                 text("EA" + utf8(planID)), u"BRIEFPOST");
    }
    // Both protocols share the order number KA7, which the file's data shows as KAID. The number
    // does not depend on the arguments, so two jobs that consolidate here meet in the same
    // consolidation.
    StringC GetKonsolidierung(StringC& statementIDs, StringC& orderID, bool, dp_ProtokollC& first,
                              dp_ProtokollC& second) override
    {
        note("consolidate " + utf8(statementIDs));
        orderID = u"KA7";
        first = dp_ProtokollC(u"consolidation", u"KONSOLIDIERUNG", u"KA7", u"BRIEFPOST");
        second = dp_ProtokollC(u"consolidation list", u"KONSOLIDIERUNGSLISTE", u"KA7", u"BRIEFPOST");
        return StringC();
    }

    std::vector<std::string> calls;
    bool dialoguePost = false;

  private:
    void note(std::string call) { calls.push_back(std::move(call)); }
};

class HeaderTrailerDataTest : public OutfilesTest
{
  protected:
    // The register is global and outlives a test. Without the flush, a KA7 entered by one test
    // could keep the consolidation protocols from a job of the next.
    HeaderTrailerDataTest() { ProtokollVorkommenList.Flush(); }
    ~HeaderTrailerDataTest() override { ProtokollVorkommenList.Flush(); }

    // Tests keep the reference to a first file while they add a second, so it must stay valid when
    // the list grows. The job number also forms the name: 1 gives out1.
    FileDescriptor& addFile(const char16_t* jobID)
    {
        FileDescriptor& file = FileDescriptorList.AddNew();
        file.FileKind = FileDescriptor::kCentralPrintFile;
        file.JobID = jobID;
        file.FileName = text("out" + utf8(jobID));
        file.Printer = u"PRN";
        file.Channel = 1;
        return file;
    }

    static std::vector<std::string> variables(const JFStatementList& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.Size(); ++i)
            out.push_back(utf8(list[i].name) + "=" + utf8(list[i].value));
        return out;
    }
    // Each "DPDVFREI" position as "TYP:PROTOKOLL:SENDUNGSART", other positions by name.
    static std::vector<std::string> protocols(const JFStatementList& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.positions.Size(); ++i) {
            const JFStatementList& entry = list.positions[i];
            if (entry.name != StringC(u"DPDVFREI")) {
                out.push_back(utf8(entry.name));
                continue;
            }
            out.push_back(utf8(entry.FindField(StringC(u"TYP"))) + ":" +
                          utf8(entry.FindField(StringC(u"PROTOKOLL"))) + ":" +
                          utf8(entry.FindField(StringC(u"SENDUNGSART"))));
        }
        return out;
    }
    // data is a copy made for this call, so nothing done to it reaches the caller, and each build
    // starts with an empty target.
    static JFStatementList build(FileDescriptor& file, bool header, JFStatementList data = JFStatementList())
    {
        JFStatementList target;
        file.BuildHeaderOrTrailerData(data, target, header);
        return target;
    }
};

// --- the file's variables ------------------------------------------------------------------------

TEST_F(HeaderTrailerDataTest, TheFilesVariablesInTheirOrder)
{
    FileDescriptor& first = addFile(u"1");
    FileDescriptor& partner = addFile(u"2");
    // The two directions differ: a channel 1 file names its partner from its own Channel2 fields,
    // while the partner reads printer and name through the Channel1File pointer. Texts left empty,
    // such as QUALIFIER and RUNNAME, drop out of the partner's list, but NO_DOCS and
    // PROCESSQUALIFIER stay even at 0 or empty.
    first.HasChannel2 = 1;
    first.Channel2Printer = u"PRN2";
    first.Channel2FileName = u"out2";
    first.Qualifier = u"Q";
    first.NoDocs = 12;
    first.RunName = u"RUN";
    first.SimplexJob = true;
    first.ProcessQualifier = u"PQ";
    first.ConsolidatorNo = u"K9";
    first.CollectorID = u"S1";
    first.SoftwareConsolidator = true;
    partner.Channel = 2;
    partner.Channel1File = &first;

    EXPECT_THAT(variables(build(first, true)),
                ElementsAre("FILENAME=out1", "JOBID=1", "PRINTER=PRN", "CHANNEL2PRINTER=PRN2",
                            "CHANNEL2FILENAME=out2", "QUALIFIER=Q", "CHANNEL=1", "NO_DOCS=12", "RUNNAME=RUN",
                            "SIMPLEXJOB=1", "SOFTWAREKONSOLIDIERER=1", "KONSOLIDIERER_NR=K9",
                            "KONSOLIDIERERNR=K9", "SAMMLERID=S1", "PROCESSQUALIFIER=PQ"));
    EXPECT_THAT(variables(build(partner, false)),
                ElementsAre("FILENAME=out2", "JOBID=2", "PRINTER=PRN", "CHANNEL1PRINTER=PRN",
                            "CHANNEL1FILENAME=out1", "CHANNEL=2", "NO_DOCS=0", "PROCESSQUALIFIER="));
}

TEST_F(HeaderTrailerDataTest, ConsolidatorVariablesNeedAProcessQualifier)
{
    FileDescriptor& file = addFile(u"1");
    file.ConsolidatorNo = u"K9";
    file.CollectorID = u"S1";
    file.ExternalConsolidator = true;
    // A channel of -1 gives no CHANNEL variable in either list below.
    file.Channel = -1;
    EXPECT_THAT(variables(build(file, true)),
                ElementsAre("FILENAME=out1", "JOBID=1", "PRINTER=PRN", "NO_DOCS=0", "PROCESSQUALIFIER="));
    // With the qualifier set the flag appears, but number and collector are now empty and give no
    // variables: each needs its own value as well as the qualifier.
    file.ProcessQualifier = u"PQ";
    file.ConsolidatorNo = StringC();
    file.CollectorID = StringC();
    EXPECT_THAT(variables(build(file, true)),
                ElementsAre("FILENAME=out1", "JOBID=1", "PRINTER=PRN", "NO_DOCS=0", "EXTERNERKONSOLIDIERER=1",
                            "PROCESSQUALIFIER=PQ"));
}

TEST_F(HeaderTrailerDataTest, TheSelectionsVariablesOverrideTheFilesWhenNotEmpty)
{
    FileDescriptor& file = addFile(u"1");
    file.Channel = -1;
    // One round runs with a value that is used and one without: only the used one replaces out1.
    // EXTRA, which the file does not set, passes through in both.
    for (const char16_t* value : {u"mine", u""}) {
        JFStatementList data;
        data.AddVarAsGLOBAL(StringC(u"FILENAME"), StringC(value));
        data.AddVarAsGLOBAL(StringC(u"EXTRA"), StringC(u"x"));
        JFStatementList const target = build(file, true, data);
        EXPECT_EQ(utf8(target.FindField(StringC(u"FILENAME"))), StringC(value).is_used() ? "mine" : "out1");
        EXPECT_EQ(utf8(target.FindField(StringC(u"EXTRA"))), "x");
    }
}

// --- postage protocols ----------------------------------------------------------------------------

TEST_F(HeaderTrailerDataTest, TwoJobsSharingAConsolidationListItsProtocolsOnceWithTheFirst)
{
    RecordingBilling billing;
    FileDescriptor& first = addFile(u"1");
    FileDescriptor& second = addFile(u"2");
    for (FileDescriptor* file : {&first, &second}) {
        file->ShipmentPlanIDs.addID(u"P1");
        file->StatementIDs.addID(u"EA1");
    }
    // The order matters: the job built first takes the consolidation KA7, its list and the
    // statement. The second job shares the plan and statement ids, yet keeps only its shipment
    // plan.
    JFStatementList const firstHeader = build(first, true);
    EXPECT_THAT(protocols(firstHeader),
                ElementsAre("KONSOLIDIERUNG:consolidation:BRIEFPOST",
                            "KONSOLIDIERUNGSLISTE:consolidation list:BRIEFPOST",
                            "ENTGELTABRECHNUNG:statement of P1:BRIEFPOST", "VERSANDPLAN:plan P1:PLANART"));
    EXPECT_EQ(utf8(firstHeader.FindField(StringC(u"KAID"))), "KA7");
    EXPECT_EQ(utf8(firstHeader.FindField(StringC(u"DPDVFREI_VERSANDPLANIDS"))), "P1");
    EXPECT_EQ(utf8(firstHeader.FindField(StringC(u"DPDVFREIEAIDS"))), "EA1");
    EXPECT_THAT(protocols(build(second, true)), ElementsAre("VERSANDPLAN:plan P1:PLANART"));
}

// Billing writes order files: a file's header and trailer share one billing.
TEST_F(HeaderTrailerDataTest, AHeaderAndATrailerOfOneFileAreBilledOnce)
{
    RecordingBilling billing;
    FileDescriptor& file = addFile(u"1");
    file.ShipmentPlanIDs.addID(u"P1");
    file.ShipmentPlanIDs.addID(u"P2");
    // The trailer is built first and makes all six calls; the header then adds none. Only the
    // first plan is asked for the dialogue route, then both are billed, consolidated and billed
    // again. The six protocols are two of the consolidation, two statements and two plans, and the
    // register lets the same job list them twice.
    JFStatementList const trailer = build(file, false);
    JFStatementList const header = build(file, true);
    EXPECT_THAT(billing.calls,
                ElementsAre("dialogue? P1", "bill P1", "bill P2", "consolidate ", "bill P1", "bill P2"));
    EXPECT_EQ(protocols(header), protocols(trailer));
    EXPECT_EQ(protocols(header).size(), 6U);
}

TEST_F(HeaderTrailerDataTest, OnlyTheSeriesFirstHeaderAndLastTrailerCarryProtocols)
{
    RecordingBilling billing;
    FileDescriptor& file = addFile(u"1");
    file.ShipmentPlanIDs.addID(u"P1");
    // Serial number 2 rules out the header and SeriesContinued the trailer, and neither build
    // calls the billing at all.
    file.FileSerialNo = 2;
    file.SeriesContinued = 1;
    EXPECT_THAT(protocols(build(file, true)), IsEmpty());
    EXPECT_THAT(protocols(build(file, false)), IsEmpty());
    EXPECT_THAT(billing.calls, IsEmpty());
    // The series now ends with this file, so its trailer carries two consolidation protocols, one
    // statement and one plan, 4 in all.
    file.SeriesContinued = 0;
    EXPECT_EQ(protocols(build(file, false)).size(), 4U);
}

TEST_F(HeaderTrailerDataTest, ADialoguePostPlanGivesItsStatementsTextsAndRoutingSlips)
{
    RecordingBilling billing;
    billing.dialoguePost = true;
    FileDescriptorList.VolumeFiles = true;
    FileDescriptor& file = addFile(u"1");
    file.ShipmentPlanIDs.addID(u"P1");
    // SENDUNGSART is the plan name throughout, even for the shipment plan, whose protocol came
    // from the billing with PLANART.
    EXPECT_THAT(protocols(build(file, true)),
                ElementsAre("ENTGELTABRECHNUNG:dialogue statement P1:PLANNAME", "LIEFERSCHEIN:note:PLANNAME",
                            "DOPPEL:dup:PLANNAME", "VERSANDPLAN:plan P1:PLANNAME",
                            "PAKETIERUNGSPLAN:packaging P1:PLANNAME", "PALETTE"));
    EXPECT_THAT(billing.calls, ElementsAre("dialogue? P1", "bill dialogue P1 vol"));
}

TEST_F(HeaderTrailerDataTest, WithoutABillingAFileWithShipmentPlansEndsTheRun)
{
    // No billing is declared, so none is registered. The first build passes since the file has no
    // shipment plan, and the plan added afterwards is what ends the run with -110.
    FileDescriptor& file = addFile(u"1");
    file.StatementIDs.addID(u"EA1");
    EXPECT_THAT(protocols(build(file, true)), IsEmpty()) << "statements alone need no billing";
    file.ShipmentPlanIDs.addID(u"P1");
    catcher_.expectRunEnds(
        [&] { build(file, true); }, -110,
        "the postage protocols of the header and trailer of the output file 'out1' are not "
        "supported yet");
}

} // namespace
