// The header and trailer data of output files over the program's billing: the statement actions
// that the start-up registers settle the file's statement once, write its order file and hand the
// posting receipt and the plan report to the header as "DPDVFREI" positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "OutfilesTesting.h"
#include "app/PostageBillingRegistration.h"
#include "outfiles/PostageBilling.h"
#include "outfiles/ProtokollVorkommenListC.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/Mandanten.h"
#include "postage/OrderFiles.h"
#include "postage/PostageState.h"

namespace {

// Makes a postage statement with one plan, ties output files to it by ids, and checks the
// positions that BuildHeaderOrTrailerData returns and the number of staged order files. A test
// calls statement(), file() and build() in that order, since each works on what the one before it
// set. The billing itself comes in through the actions that registerPostageBilling installs, after
// the constructor has filled in the postage state and the output path. This state belongs to the
// whole program, so the destructor clears it for the next test.
class StatementBillingTest : public OutfilesTest
{
  protected:
    StatementBillingTest()
    {
        ProtokollVorkommenList.Flush();
        PostageState.reset();
        PostageState.DP_AbrechnungImJob = true;
        PostageState.GlInfoPostConfig.AbrechnungImJob = 1;
        MandantC mandant;
        // statement() refers to this mandant as "M1" and to the inducer below as "E1", so the ids
        // must be changed in both places together.
        mandant.MandantID = u"M1";
        mandant.KundenNrZahler = u"5012345678";
        mandant.EinliefererDialogPost = u"E1";
        mandant.AbsenderAdresse.Firma = u"Send GmbH";
        GlMandanten.Add(mandant);
        DPDVEinliefererC inducer;
        inducer.ID = u"E1";
        inducer.KundenNummer = u"5099999999";
        GlEinliefererList.AddAsPointer(new DPDVEinliefererC(inducer));
        output_ = directory_.path("out") + "/";
        std::filesystem::create_directories(output_);
        GlOutputInterface.outputPath = text(output_);
        registerPostageBilling();
    }
    ~StatementBillingTest() override
    {
        // The installed actions and the staged order files are held outside the fixture and would
        // otherwise last into the next test.
        SetPostageBilling(nullptr);
        GlOrderFiles.discard();
        PostageState.reset();
        ProtokollVorkommenList.Flush();
    }

    // The number serves three times: as the statement's number, as the plan's id and as the end of
    // the EAID, so 7 gives "5012345678-1001-7". The type goes into both the plan and the price,
    // which keeps the two in agreement.
    static Entgeltabrechnung& statement(int number, int infoPost, const char16_t* type)
    {
        Entgeltabrechnung& s = GlEntgeltabrechnungen.AddNew();
        s.Nummer = number;
        s.InfoPost = infoPost;
        s.Mandant = u"M1";
        s.Einlieferer = u"E1";
        s.KundenNr = u"5012345678";
        s.VerfahrensNr = u"01";
        s.EAID = StringC(u"5012345678-1001-") + StringC(number, 10);
        Versandplan& plan = s.Versandplaene.AddNew();
        plan.Sendungsart = type;
        plan.Produkt = u"STANDARD";
        plan.ProduktCode = 1;
        plan.VersandplanID = number;
        EinteilungC& division = plan.Einteilungen.AddNew();
        division.Einteilung = infoPost != 0 ? 10115 : 10;
        division.Von = 1;
        division.Bis = 3;
        AbrechnungsPreis& price = s.Preise.AddNew();
        price.Sendungsart = type;
        price.Produkt = u"STANDARD";
        // Built from text, so that 0.85 does not pass through a binary floating-point value.
        price.Entgelt = DecimalFloat(StringC(u"0.85"));
        return s;
    }

    FileDescriptor& file(const Entgeltabrechnung& s)
    {
        FileDescriptor& made = FileDescriptorList.AddNew();
        made.FileKind = FileDescriptor::kCentralPrintFile;
        made.JobID = u"1";
        made.FileName = u"out1";
        made.Channel = 1;
        // The file knows its statement only through this plan id and the EAID. Entry 0 is read
        // without a check, so the statement must already have a plan.
        made.ShipmentPlanIDs.addID(StringC(s.Versandplaene[0].VersandplanID, 10));
        made.StatementIDs.addID(s.EAID);
        return made;
    }

    // Each "DPDVFREI" position as "TYP:SENDUNGSART:" and the first line of its text (a receipt of a
    // mandant without EDI number begins with an empty line).
    static std::vector<std::string> protocols(const JFStatementList& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.positions.Size(); ++i) {
            const JFStatementList& entry = list.positions[i];
            const std::string report = utf8(entry.FindField(StringC(u"PROTOKOLL")));
            // For a report without a line end find gives npos, and substr then takes the whole
            // text.
            out.push_back(utf8(entry.FindField(StringC(u"TYP"))) + ":" +
                          utf8(entry.FindField(StringC(u"SENDUNGSART"))) + ":" +
                          report.substr(0, report.find('\n')));
        }
        return out;
    }

    // Passing false for header asks for the trailer data. Only the list is handed back; the data
    // object ends with this call.
    static JFStatementList build(FileDescriptor& target, bool header)
    {
        JFStatementList data;
        JFStatementList list;
        target.BuildHeaderOrTrailerData(data, list, header);
        return list;
    }

    std::string output_;
};

TEST_F(StatementBillingTest, TheHeaderCarriesTheReceiptAndPlanReportAndTheStatementIsBilledOnce)
{
    Entgeltabrechnung& s = statement(7, 0, u"BRIEF");
    FileDescriptor& f = file(s);
    const JFStatementList header = build(f, true);
    EXPECT_EQ(protocols(header),
              (std::vector<std::string>{"ENTGELTABRECHNUNG::", "VERSANDPLAN::KUNDENNUMMER 5012345678 1001"}));
    // The receipt's first line is empty, so protocols() cannot identify it and its text is
    // searched instead. Statement number 7 appears there with four digits, as 0007.
    EXPECT_NE(utf8(header.positions[0].FindField(StringC(u"PROTOKOLL")))
                  .find("EINLIEFERUNGSBELEG BRIEFPOST NR. 0007"),
              std::string::npos);
    EXPECT_EQ(utf8(header.FindField(StringC(u"DPDVFREI_EAIDS"))), "5012345678-1001-7");
    EXPECT_EQ(utf8(header.FindField(StringC(u"DPDVFREIVERSANDPLANIDS"))), "7");
    EXPECT_EQ(utf8(header.FindField(StringC(u"KAID"))), "");
    EXPECT_EQ(s.Status, Entgeltabrechnung::ABGERECHNET);
    EXPECT_EQ(GlOrderFiles.stagedCount(), 1);
    // The trailer of the file and a second file of the same statement bill nothing again.
    EXPECT_EQ(protocols(build(f, false)), protocols(header));
    // A second file with another job number refers to the same statement. The order count must
    // stay at 1, because the statement was settled while the first header was built.
    FileDescriptor& other = file(s);
    other.JobID = u"2";
    build(other, true);
    EXPECT_EQ(GlOrderFiles.stagedCount(), 1);
}

// Unlike the letter statement, whose positions leave SENDUNGSART empty, each of the five positions
// here carries DIALOGPOST. The comparison also fixes their order.
TEST_F(StatementBillingTest, ADialogPostFileCarriesTheReceiptWithItsSheetsUnderItsShipmentType)
{
    Entgeltabrechnung& s = statement(8, 1, u"DIALOGPOST");
    // Must be set before the header is built, because building it stages the order files. The
    // letter test leaves it alone and counts one staged file, not two.
    FileDescriptorList.VolumeFiles = true;
    FileDescriptor& f = file(s);
    EXPECT_EQ(protocols(build(f, true)),
              (std::vector<std::string>{
                  "ENTGELTABRECHNUNG:DIALOGPOST:", "LIEFERSCHEIN:DIALOGPOST:",
                  "PRUEFBELEG:DIALOGPOST:PRUEFUNG AN RAMPE/SCHALTER (Einlieferungsunterlagen "
                  "am Schalter ____ bearbeitet)",
                  "DOPPEL:DIALOGPOST:", "VERSANDPLAN:DIALOGPOST:KUNDENNUMMER ABSENDER:  1001"}));
    // With -VOL the order goes out with its link file.
    EXPECT_EQ(GlOrderFiles.stagedCount(), 2);
}

} // namespace
