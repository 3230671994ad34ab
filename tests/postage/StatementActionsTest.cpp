// The statement and consolidation actions over a small store: the two plan look-ups, settling once
// with its order file, the switches that decide whether a statement is settled and whether an order
// file is written, the response-file entries with and without link files, the InfoPost road, the
// consolidation road and the failure of an order file that cannot be written.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../core/CommandOutput.h"
#include "SettlingTesting.h"
#include "core/RunEndCatcher.h"
#include "postage/OrderFiles.h"
#include "postage/Paketierung.h"
#include "postage/StatementActions.h"
#include "postage/StatementResults.h"
#include "statements/JFStatementList.h"

namespace {

using settling_test::division;
using settling_test::SettlingTest;

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// Takes the place of the order file writer and fails as POSIX write does, returning -1 with errno
// set and writing no byte.
long failingWrite(int, const void*, unsigned long)
{
    errno = 28; // ENOSPC
    return -1;
}

// Each test writes into its own scratch folder. The settings, the staged order files and the write
// function are process-wide, so the constructor sets the switches the tests start from and the
// destructor drops staged files and a replaced writer, or one test would disturb the next.
class StatementActionsTest : public SettlingTest
{
  protected:
    StatementActionsTest()
    {
        // The slash at the end is needed because file names are appended directly, both here and
        // in the path quoted by the error message that is checked further down.
        output_ = scratch_.path("out") + "/";
        std::filesystem::create_directories(output_);
        GlOutputInterface.outputPath = StringC::fromUtf8String(output_);
        // Letters and InfoPost have a switch each. Both start switched on, so a test that wants a
        // statement to stay open turns off the one for its road.
        PostageState.DP_AbrechnungImJob = true;
        PostageState.GlInfoPostConfig.AbrechnungImJob = 1;
        GlMandanten[0].EinliefererDialogPost = StringC(u"E1");
    }
    ~StatementActionsTest() override
    {
        GlOrderFiles.discard();
        setOrderFileWriteFunction(nullptr);
    }

    // An open domestic letter statement with one plan of ten letters.
    Entgeltabrechnung& letters(int number, int planID)
    {
        // The second argument is 1 for domestic and 0 for foreign, the third is 0 for letters and
        // 1 for InfoPost. These two flags decide which road may settle the statement and which
        // report title it gets.
        Entgeltabrechnung& s = statement(number, 1, 0);
        Versandplan& p = plan(s, u"BRIEF", u"STANDARD", 101);
        p.VersandplanID = planID;
        p.Mehrzweckfeld = StringC(u"AB12");
        // The last two arguments of division are the first and last item, both included, so 1 to
        // 10 gives ten letters.
        p.Einteilungen.AddAsPointer(new EinteilungC(division(53, 1, 10)));
        price(s, u"BRIEF", u"STANDARD", u"0.85");
        return s;
    }

    // An open domestic InfoPost statement with one plan of 300 items. Because of its InfoPost flag
    // GetInfoPostEntgeltabrechnung settles it, while GetEntgeltabrechnung hands back an empty
    // receipt for it.
    Entgeltabrechnung& dialogPost(int number, int planID)
    {
        Entgeltabrechnung& s = statement(number, 1, 1);
        Versandplan& p = plan(s, u"DIALOGPOST", u"STANDARD", 201);
        p.VersandplanID = planID;
        p.Aktion = StringC(u"Fruehjahr");
        p.Einteilungen.AddAsPointer(new EinteilungC(division(10115, 1, 300)));
        price(s, u"DIALOGPOST", u"STANDARD", u"0.25");
        return s;
    }

    // Bare names in the order the directory iterator yields them, which is unspecified. Callers
    // therefore expect a single file or tell the files apart by their suffix.
    std::vector<std::string> outputFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(output_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Joins name and type with a blank, for example "x.vol application/vol", so one comparison
    // covers the number of entries, their order and both fields.
    std::vector<std::string> registered() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < SysLog.statistic.files.count(); ++i)
            names.push_back(utf8(SysLog.statistic.files[i].name) + " " +
                            utf8(SysLog.statistic.files[i].type));
        return names;
    }

    // Without a schema xmllint only checks that the file is well-formed; with one it also
    // validates the content. Any exit status other than 0 counts as not accepted.
    static bool xmllintAccepts(const std::string& file, const std::string& schema = std::string())
    {
        std::vector<std::string> command{"xmllint", "--noout"};
        if (!schema.empty())
            command.insert(command.end(), {"--schema", schema});
        command.push_back(file);
        return test_support::runCommand(command, true).status == 0;
    }

    std::string output_;
};

// The ids miss in different ways: empty, not a number, zero, a number no plan has, and the
// negative of a plan id that does exist. All six look-ups must treat them alike.
TEST_F(StatementActionsTest, IdsThatNameNoPlanGiveEmptyTextsAndLeaveTheShipmentKind)
{
    letters(1, 12);
    for (const char16_t* id : {u"", u"abc", u"0", u"13", u"-12"}) {
        // The fields are filled beforehand so that empty ones afterwards prove the call cleared
        // them, not merely that it left them alone.
        dp_ProtokollC report(StringC(u"old"), StringC(u"T"), StringC(u"I"), StringC(u"S"));
        GetVersandplan(StringC(id), report);
        // The joined text is empty only if each of the four fields is.
        EXPECT_EQ(utf8(report.Protokoll) + utf8(report.Typ) + utf8(report.ID) + utf8(report.Sendungsart), "");
        dp_ProtokollC receipt(StringC(u"old"), StringC(u"T"), StringC(u"I"), StringC(u"S"));
        GetEntgeltabrechnung(StringC(id), false, false, receipt);
        EXPECT_EQ(utf8(receipt.Protokoll) + utf8(receipt.Typ) + utf8(receipt.ID), "");
        // The opposite rule holds here: on a miss the caller's shipment kind keeps its value.
        // Callers must look at the return value or start with an empty string.
        StringC kind(u"unchanged");
        EXPECT_FALSE(IstEntgeltabrechnungDialogPostUeberVersandplanPID(StringC(id), kind));
        EXPECT_EQ(utf8(kind), "unchanged");
        EXPECT_EQ(utf8(GetPaketierungUeberVersandplanPID(StringC(id))), "");
        JFStatementList labels;
        GetPalettenLeitzettelUeberVersandplanPID(StringC(id), labels);
        EXPECT_EQ(labels.positions.Size(), 0);
        StringC note(u"x");
        StringC check(u"x");
        StringC duplicate(u"x");
        EXPECT_EQ(utf8(GetInfoPostEntgeltabrechnung(StringC(id), note, check, duplicate, false)), "");
        EXPECT_EQ(utf8(note) + utf8(check) + utf8(duplicate), "");
    }
    // Two of the calls above can settle a statement, so this makes sure a missed id did not settle
    // the only one in the store.
    EXPECT_EQ(GlEntgeltabrechnungen[0].Status, Entgeltabrechnung::OFFEN);
    EXPECT_TRUE(outputFiles().empty());
}

// The same call yields three kinds of report, chosen by the domestic and InfoPost flags of the
// statement that owns the plan. The title carries the statement number padded to four digits, the
// report ID carries the plan id: plan 12 in statement 1 gives "NR. 0001" and ID "12".
TEST_F(StatementActionsTest, ThePlanReportIsChosenByTheStatementAndKeyedByThePlanId)
{
    letters(1, 12);
    dialogPost(2, 13);
    Entgeltabrechnung& foreign = statement(3, 0, 0);
    Versandplan& foreignPlan = plan(foreign, u"BRIEF", u"STANDARD", 502);
    foreignPlan.VersandplanID = 14;
    // The foreign plan holds its items in a part plan that counts shipments by country, here one
    // to FR, where the domestic plans use Einteilungen.
    Teilversandplan& part = foreignPlan.Teilversandplaene.AddNew();
    part.Produkt = StringC(u"STANDARD WELT");
    part.Anzahl = 1;
    part.AddShipment(1, StringC(u"FR"));
    struct Case
    {
        const char16_t* id;
        const char* title;
    };
    for (const Case c :
         {Case{u" 12", "BRIEFPOST NATIONAL NR. 0001"}, Case{u"13", "DIALOGPOST NATIONAL NR. 0002"},
          Case{u"14", "BRIEFPOST INTERNATIONAL NR. 0003"}}) {
        dp_ProtokollC report;
        GetVersandplan(StringC(c.id), report);
        EXPECT_NE(utf8(report.Protokoll).find(std::string("ZUM EINLIEFERUNGSBELEG ") + c.title),
                  std::string::npos)
            << utf8(report.Protokoll);
        EXPECT_EQ(utf8(report.Typ), "VERSANDPLAN");
        // The id is read as a number, so " 12" with its leading blank finds plan 12 and comes back
        // as "12".
        EXPECT_EQ(utf8(report.ID), std::to_string(StringC(c.id).to_int()));
        EXPECT_EQ(utf8(report.Sendungsart), "");
    }
    // The customer name comes from the mandant of the statement's customer number.
    GlMandanten[0].KundenNr = StringC(u"5012345678");
    dp_ProtokollC report;
    GetVersandplan(StringC(u"12"), report);
    EXPECT_NE(utf8(report.Protokoll).find("\n\nZahl AG, Hauptstr. 1, 53113 Bonn\n\n\n"), std::string::npos);
}

// Three plans share id 5: one in statement 1 and two in statement 2. The kind tells which was
// taken: BRIEF would mean the older statement, INFOPOST the second plan of the newer one, and
// DIALOGPOST is the right answer.
TEST_F(StatementActionsTest, ReportsFindTheFirstPlanOfTheNewestStatementAndSettlingTheLastMatch)
{
    Entgeltabrechnung& older = letters(1, 5);
    Entgeltabrechnung& newer = dialogPost(2, 5);
    Versandplan& second = plan(newer, u"INFOPOST", u"STANDARD", 202);
    second.VersandplanID = 5;
    StringC kind;
    EXPECT_TRUE(IstEntgeltabrechnungDialogPostUeberVersandplanPID(StringC(u"5"), kind));
    EXPECT_EQ(utf8(kind), "DIALOGPOST");
    // The settling look-up ends on the newer statement too: an InfoPost statement gets no letter receipt.
    dp_ProtokollC receipt;
    // Had the look-up stopped at the older letter statement, it would have been settled and a
    // receipt returned. The empty text and the status still being OFFEN show that it did not.
    GetEntgeltabrechnung(StringC(u"5"), true, false, receipt);
    EXPECT_EQ(utf8(receipt.Protokoll), "");
    EXPECT_EQ(older.Status, Entgeltabrechnung::OFFEN);
    StringC note;
    StringC check;
    StringC duplicate;
    EXPECT_NE(utf8(GetInfoPostEntgeltabrechnung(StringC(u"5"), note, check, duplicate, false)), "");
    EXPECT_EQ(newer.Status, Entgeltabrechnung::ABGERECHNET);
}

// Output files ask for the same plans again and again, so the look-ups remember where a plan id was
// found; whatever the run does to the store afterwards, they must find what a walk over the store
// finds: the newest statement with the id, its first plan with the id.
TEST_F(StatementActionsTest, PlanLookUpsFollowTheStoreAsItChanges)
{
    // The kind serves as a label, a letter for the statement and a digit for the plan id, so the
    // text handed back names the plan that was found.
    auto const addPlan = [](Entgeltabrechnung& s, const char16_t* kind, int id) {
        plan(s, kind, u"STANDARD", 101).VersandplanID = id;
    };
    addPlan(statement(1, 1, 0), u"A5", 5);
    addPlan(statement(2, 1, 0), u"B6", 6);
    addPlan(statement(3, 1, 0), u"C7", 7);
    struct Step
    {
        std::function<void()> change;
        const char16_t* id;
        const char* kind;
        const char* why;
    };
    // The steps build on each other and cannot be reordered. Id 5 is found in statement 1, then 2,
    // then 4, falls back to 2 when the plan in 4 is renumbered to 8, and returns to 4 with D5b.
    // Removing index 2 takes away statement 3, the only one with id 7.
    Step const steps[] = {
        {[] {}, u"5", "A5", "the only plan of the id"},
        {[] {}, u"5", "A5", "asked again"},
        {[&] {
             addPlan(GlEntgeltabrechnungen[1], u"B5", 5);
             // The plan was added directly and not through a booking, so the step has to advance
             // the counter itself.
             ++GlEntgeltabrechnungen.VersandPlanNr;
         },
         u"5", "B5", "booking a plan into an older statement advances the plan counter"},
        {[&] { addPlan(statement(4, 1, 0), u"D5", 5); }, u"5", "D5", "a newer statement"},
        {[&] { GlEntgeltabrechnungen[3].Versandplaene[0].VersandplanID = 8; }, u"5", "B5",
         "the plan found gave up the id"},
        {[] {}, u"8", "D5", "the plan's new id"},
        {[&] { addPlan(GlEntgeltabrechnungen[3], u"D5b", 5); }, u"5", "D5b",
         "a plan in the newest statement"},
        {[&] { GlEntgeltabrechnungen.RemoveEntry(2); }, u"7", "", "the statement went"},
    };
    for (Step const& step : steps) {
        SCOPED_TRACE(step.why);
        step.change();
        // Must be new in every step: a miss leaves the argument untouched, and the last step
        // relies on it staying empty.
        StringC kind;
        IstEntgeltabrechnungDialogPostUeberVersandplanPID(StringC(step.id), kind);
        EXPECT_EQ(utf8(kind), step.kind);
    }
}

// A set emptied and filled again to the same shape holds other statements at the same places.
TEST_F(StatementActionsTest, PlanLookUpsStartAnewWithANewSet)
{
    // Builds two statements with one plan each, so both fills have the same shape. newerId decides
    // whether id 5 is found in the older statement alone or in the newer one too.
    const auto fill = [this](const char16_t* older, const char16_t* newer, int newerId) {
        GlEntgeltabrechnungen.reset();
        plan(statement(1, 1, 0), older, u"STANDARD", 101).VersandplanID = 5;
        plan(statement(2, 1, 0), newer, u"STANDARD", 101).VersandplanID = newerId;
    };
    StringC kind;
    fill(u"A5", u"B6", 6);
    IstEntgeltabrechnungDialogPostUeberVersandplanPID(StringC(u"5"), kind);
    EXPECT_EQ(utf8(kind), "A5");
    // The first fill has id 5 only in the first statement. A place remembered from then would now
    // give C5, but the newer statement also has id 5, so D5 is right.
    fill(u"C5", u"D5", 5);
    IstEntgeltabrechnungDialogPostUeberVersandplanPID(StringC(u"5"), kind);
    EXPECT_EQ(utf8(kind), "D5");
}

// The first call settles the statement and stages its order file. The second finds it settled,
// hands back the stored receipt and must not stage another file.
TEST_F(StatementActionsTest, SettlingTwiceWritesOneValidOrderFileListedOnceInTheResponseFile)
{
    Entgeltabrechnung& s = letters(7, 12);
    dp_ProtokollC first;
    GetEntgeltabrechnung(StringC(u"12"), false, false, first);
    EXPECT_EQ(s.Status, Entgeltabrechnung::ABGERECHNET);
    EXPECT_EQ(utf8(first.Typ), "ENTGELTABRECHNUNG");
    // The ID is made of the customer number, 1001 and the plain statement number, whereas the
    // receipt title and the file name pad the number to 0007.
    EXPECT_EQ(utf8(first.ID), "5012345678-1001-7");
    EXPECT_NE(utf8(first.Protokoll).find("EINLIEFERUNGSBELEG BRIEFPOST NR. 0007"), std::string::npos);
    // Staged until the store is written: nothing carries its final name yet.
    EXPECT_EQ(GlOrderFiles.stagedCount(), 1);
    EXPECT_TRUE(registered().empty());

    dp_ProtokollC second;
    GetEntgeltabrechnung(StringC(u"12"), false, false, second);
    EXPECT_EQ(second.Protokoll, first.Protokoll);
    EXPECT_EQ(GlOrderFiles.stagedCount(), 1);

    // The order matters: publishing gives the staged files their final names, and only then are
    // they entered in the response list under those names. Once all three calls are done nothing
    // is staged any more.
    GlOrderFiles.publish();

    GlOrderFiles.registerInResponse();

    GlOrderFiles.keep();
    const std::vector<std::string> files = outputFiles();
    ASSERT_EQ(files.size(), 1u);
    // The name starts with the customer number and the time of the clock and ends with the padded
    // statement number. What stands between is left open.
    EXPECT_TRUE(files[0].starts_with("AM_5012345678_20240524_080910") && files[0].ends_with("_0007.xml"))
        << files[0];
    EXPECT_EQ(registered(), std::vector<std::string>{files[0] + " application/xml"});
    EXPECT_TRUE(xmllintAccepts(output_ + files[0],
                               postage_test::fixtureFolder() + "order-schema/createOrderRequest.xsd"));
}

// The third argument of GetEntgeltabrechnung asks for a link file. Both files are written, but the
// response list names only the .vol file, which in turn points to the order file.
TEST_F(StatementActionsTest, WithLinkFilesOnlyTheVolFileIsListedAndItNamesTheOrderFile)
{
    letters(7, 12);
    dp_ProtokollC receipt;
    GetEntgeltabrechnung(StringC(u"12"), false, true, receipt);
    GlOrderFiles.publish();
    GlOrderFiles.registerInResponse();
    GlOrderFiles.keep();
    std::string order;
    std::string link;
    // The iteration order is open, so the suffix decides which string is set. Any name that does
    // not end in .xml lands in link.
    for (const std::string& name : outputFiles())
        (name.ends_with(".xml") ? order : link) = name;
    ASSERT_FALSE(order.empty());
    ASSERT_EQ(link, order.substr(0, order.size() - 4) + ".vol");
    EXPECT_EQ(registered(), std::vector<std::string>{link + " application/vol"});
    EXPECT_TRUE(xmllintAccepts(output_ + link));
    const std::string text = ScratchDirectory::read(output_ + link);
    // The link holds the absolute path with symbolic links resolved. canonical drops the trailing
    // slash of output_, so it is added again before the name.
    const std::string linked = std::filesystem::canonical(output_).string() + "/" + order;
    EXPECT_NE(text.find("<FileLink>" + linked + "</FileLink>"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(linked));
    EXPECT_NE(text.find("<value>DPDVFREI</value>"), std::string::npos);
}

// An open statement is settled if the job switch is on or the call is made for a consolidator
// file. Whether an order is staged depends on the XML switch as well, and a statement that is no
// longer open never gets a new one.
TEST_F(StatementActionsTest, TheSettingsDecideWhetherAStatementIsSettledAndWhetherAnOrderIsWritten)
{
    struct Case
    {
        bool inJob;
        bool consolidatorFile;
        bool orderXml;
        int status;
        // Means that a receipt comes back. In the last two rows it is the stored one, as those
        // statements are already settled or cancelled.
        bool settled;
        bool written;
    };
    const Case cases[] = {
        {false, false, true, Entgeltabrechnung::OFFEN, false, false},
        {false, true, true, Entgeltabrechnung::OFFEN, true, true},
        {true, false, false, Entgeltabrechnung::OFFEN, true, false},
        {true, false, true, Entgeltabrechnung::ABGERECHNET, true, false},
        {true, false, true, Entgeltabrechnung::STORNIERT, true, false},
    };
    int number = 1;
    for (const Case& c : cases) {
        PostageState.DP_AbrechnungImJob = c.inJob;
        PostageState.DP_ZusXMLAbrechnung = c.orderXml;
        // Statement number and plan id are the same, so the look-up in each round finds the
        // statement just added and not one from an earlier round.
        Entgeltabrechnung& s = letters(number, number);
        s.Status = c.status;
        if (c.status != Entgeltabrechnung::OFFEN)
            s.Protokoll = StringC(u"KEPT~RECEIPT");
        dp_ProtokollC receipt;
        GetEntgeltabrechnung(StringC(number, 10), c.consolidatorFile, false, receipt);
        EXPECT_EQ(receipt.Protokoll.is_used(), c.settled) << number;
        EXPECT_EQ(s.Status != Entgeltabrechnung::OFFEN, c.settled || c.status != Entgeltabrechnung::OFFEN)
            << number;
        EXPECT_EQ(GlOrderFiles.stagedCount(), c.written ? 1 : 0) << number;
        // Dropping the staged file in each round lets the next one count from zero.
        GlOrderFiles.discard();
        ++number;
    }
    // Index 3 is the fourth row, the statement that was already settled. Its stored receipt is
    // unchanged, including the "~" in it.
    EXPECT_EQ(utf8(GlEntgeltabrechnungen[3].Protokoll), "KEPT~RECEIPT");
}

// Only a statement that is both domestic and InfoPost is settled here. Statement 8 fails on the
// InfoPost flag and statement 9 on the domestic one, and both give an empty text.
TEST_F(StatementActionsTest, TheInfoPostRoadSettlesWithItsSheetsOnlyForDomesticInfoPostStatements)
{
    Entgeltabrechnung& s = dialogPost(7, 20);
    letters(8, 21);
    Entgeltabrechnung& foreign = statement(9, 0, 1);
    plan(foreign, u"INFOPOST", u"STANDARD", 201).VersandplanID = 22;

    StringC note;
    StringC check;
    StringC duplicate;
    // The letter switch is still on at this point, so the empty result shows that this road
    // follows its own switch.
    PostageState.GlInfoPostConfig.AbrechnungImJob = 0;
    EXPECT_EQ(utf8(GetInfoPostEntgeltabrechnung(StringC(u"20"), note, check, duplicate, false)), "");
    EXPECT_EQ(s.Status, Entgeltabrechnung::OFFEN);
    PostageState.GlInfoPostConfig.AbrechnungImJob = 1;

    const std::string receipt =
        utf8(GetInfoPostEntgeltabrechnung(StringC(u"20"), note, check, duplicate, false));
    EXPECT_NE(receipt.find("EINLIEFERUNGSBELEG DIALOGPOST NR. 0007"), std::string::npos);
    // The receipt is the return value and the three sheets come back through the arguments. Note
    // and duplicate are the statement's own additional texts 1 and 3.
    EXPECT_EQ(utf8(note), utf8(s.EndgeltabrechungProtokollDialogPostZusatz(1)));
    EXPECT_TRUE(utf8(check).starts_with("PRUEFUNG AN RAMPE"));
    EXPECT_EQ(utf8(duplicate), utf8(s.EndgeltabrechungProtokollDialogPostZusatz(3)));
    EXPECT_EQ(GlOrderFiles.stagedCount(), 1);
    // Settled once: the second call hands the same texts back and writes nothing.
    EXPECT_EQ(utf8(GetInfoPostEntgeltabrechnung(StringC(u"20"), note, check, duplicate, false)), receipt);
    EXPECT_EQ(GlOrderFiles.stagedCount(), 1);

    for (const char16_t* id : {u"21", u"22"})
        EXPECT_EQ(utf8(GetInfoPostEntgeltabrechnung(StringC(id), note, check, duplicate, false)), "");
    dp_ProtokollC letterReceipt;
    // A foreign InfoPost statement gets no receipt on the letter road either. The call is made for
    // a consolidator file, so a switched-off job setting cannot be the reason.
    GetEntgeltabrechnung(StringC(u"22"), true, false, letterReceipt);
    EXPECT_EQ(utf8(letterReceipt.Protokoll), "");
    EXPECT_EQ(foreign.Status, Entgeltabrechnung::OFFEN);

    // Without order XML for InfoPost the receipt comes without a file.
    Entgeltabrechnung& other = dialogPost(10, 23);
    PostageState.GlInfoPostConfig.ZusXMLAbrechnung = 0;
    EXPECT_NE(utf8(GetInfoPostEntgeltabrechnung(StringC(u"23"), note, check, duplicate, false)), "");
    EXPECT_EQ(other.Status, Entgeltabrechnung::ABGERECHNET);
    // Still the one file of statement 7: statement 10 was settled without adding another.
    EXPECT_EQ(GlOrderFiles.stagedCount(), 1);
}

// Builds a tree by hand, one pallet holding one container with items 1 to 300, which are all the
// items of the plan.
TEST_F(StatementActionsTest, PackingReportsAndPalletLabelsComeFromThePlansPackingTree)
{
    Entgeltabrechnung& s = dialogPost(7, 20);
    Versandplan& p = s.Versandplaene[0];
    p.Paketierung.reset(NewPaketierungsBaum());
    Paketierung& pallet = dynamic_cast<Paketierung*>(p.Paketierung.get())->Kinder.AddNew();
    pallet.Art = Paketierung::kPalette;
    pallet.Genauigkeit = 2;
    Paketierung& container = pallet.Kinder.AddNew();
    container.Art = Paketierung::kBehaelter;
    container.Genauigkeit = 5;
    container.Von = 1;
    container.Bis = 300;
    // Compared with a direct call on the same plan, so this checks that the right plan is found
    // and leaves the layout of the report open.
    EXPECT_EQ(GetPaketierungUeberVersandplanPID(StringC(u"20")),
              Paketierung::von(p).PaketierungProtokoll(s.KundenNr, s, p));
    JFStatementList labels;
    GetPalettenLeitzettelUeberVersandplanPID(StringC(u"20"), labels);
    // One label for the one pallet; the container inside it adds none.
    EXPECT_EQ(labels.positions.Size(), 1);
}

// A failed write ends the whole run. In the tests this arrives as a RunEnded exception carrying
// the exit code, and getting past the call without it is reported as a failure.
TEST_F(StatementActionsTest, AnOrderFileThatCannotBeWrittenEndsTheRunAndLeavesNothing)
{
    letters(7, 12);
    const OrderFileWriteFunction previous = setOrderFileWriteFunction(&failingWrite);
    dp_ProtokollC receipt;
    try {
        GetEntgeltabrechnung(StringC(u"12"), false, false, receipt);
        ADD_FAILURE() << "the run did not end";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.code, -32);
        const std::string message = run_.finalMessage();
        // Only the start of the message is compared, up to the customer number in the file name,
        // because the rest of the name varies.
        EXPECT_TRUE(
            message.starts_with("Fehler beim Erstellen des EDI-XML-Files fuer die DP-DV-Freimachung '" +
                                output_ + "AM_5012345678_"))
            << message;
    }
    setOrderFileWriteFunction(previous);
    // The file that failed must neither remain staged, where a later publish would pick it up, nor
    // lie in the output folder.
    EXPECT_EQ(GlOrderFiles.stagedCount(), 0);
    EXPECT_TRUE(outputFiles().empty());
}

// The consolidation is put into the store by hand. Its texts use "~" as line separator and are
// handed out with line feeds in its place.
TEST_F(StatementActionsTest, AStoredConsolidationHandsBackItsReportsWithLineFeedsAndWritesNothing)
{
    Konsolidierung& made = GlKonsolidierungen.AddNew();
    made.KonsolidiererKundenNr = StringC(u"5099999999");
    made.Vertragstyp = StringC(u"BZA");
    made.Nummer = StringC(u"3");
    made.Protokoll = StringC(u"KONSOLIDIERUNG~ZEILE 2");
    made.Protokoll2 = StringC(u"ANLAGE~ZEILE 2");
    // This statement ID is what the request is matched against. Of the two IDs asked for below
    // only the one ending in -4 is stored, and that is enough to find the consolidation.
    made.Produkte.AddNew().Vorkommen.AddNew().EAID = StringC(u"5012345678-1001-4");

    StringC kaid(u"old");
    dp_ProtokollC report;
    dp_ProtokollC annex;
    const StringC result =
        GetKonsolidierung(StringC(u"5012345678-1001-9,5012345678-1001-4"), kaid, false, report, annex);
    EXPECT_EQ(utf8(result), "KONSOLIDIERUNG\nZEILE 2");
    EXPECT_EQ(utf8(kaid), "5099999999-BZA-3");
    EXPECT_EQ(utf8(report.Protokoll), "KONSOLIDIERUNG\nZEILE 2");
    EXPECT_EQ(utf8(report.Typ), "KONSOLIDIERUNGSPROTOKOLL");
    EXPECT_EQ(utf8(report.ID), "5099999999-BZA-3");
    EXPECT_EQ(utf8(annex.Protokoll), "ANLAGE\nZEILE 2");
    EXPECT_EQ(utf8(annex.Typ), "KONSOLIDIERUNGSPROTOKOLLANLAGE");
    EXPECT_EQ(utf8(annex.ID), "5099999999-BZA-3");
    EXPECT_EQ(GlOrderFiles.stagedCount(), 0);

    // Filled again beforehand, so that the empty result for an unknown statement ID proves the old
    // values were cleared.
    kaid = StringC(u"old");
    dp_ProtokollC none(StringC(u"x"), StringC(u"y"), StringC(), StringC());
    EXPECT_EQ(utf8(GetKonsolidierung(StringC(u"5012345678-1001-8"), kaid, false, none, annex)), "");
    EXPECT_EQ(utf8(kaid) + utf8(none.Protokoll) + utf8(none.Typ), "");
}

} // namespace

namespace {

// Ends with a line feed after the closing brace, so blocks can be joined one after another or
// nested in an outer block.
std::string iniAddress(const std::string& block, const std::string& company)
{
    return block + " {\nFIRMA " + company + "\nSTRASSE Weg\nNUMMER 1\nPLZ 12345\nORT Stadt\n}\n";
}

// Two mandants who hand their letters to the automatic consolidator K1 through the inducer NORD.
std::string consolidationIni()
{
    // The address block closes itself; the extra brace after it closes EINLIEFERER.
    std::string ini = "EINLIEFERER NORD {\nPRODUKTIONSSTAETTEDPAG 100\nPLZEINLIEFERUNG 20095\n"
                      "KUNDENNUMMER 5000000001\n" +
                      iniAddress("ADRESSE", "Einlieferung Nord") + "}\n";
    // Both mandants use one customer number for sender, optimiser and payer, and differ only in
    // that number and their names. The procedure number 01 for letters through NORD is the one
    // settledLetters sets.
    for (const auto& [id, customer] : {std::pair<std::string, std::string>{"M1", "5012345678"},
                                       std::pair<std::string, std::string>{"M2", "5023456789"}})
        ini += "MANDANT " + id + " {\nKUNDENNRABSENDER " + customer + "\nKUNDENNROPTIMIERER " + customer +
               "\nKUNDENNRZAHLER " + customer +
               "\nKUNDENID 1\nEINLIEFERERBRIEFPOST NORD\nEINLIEFERERDIALOGPOST NORD\n"
               "BRIEFPOSTVERFAHRENSNUMMERN {\nNORD 01\n}\nDIALOGPOSTVERFAHRENSNUMMERN {\nNORD 02\n}\n"
               "AUSLANDBRIEFPOSTVERFAHRENSNUMMERN {\nNORD 03\n}\n" +
               iniAddress("ABSENDERADRESSE", "Firma " + id) + iniAddress("OPTIMIERERADRESSE", "Firma " + id) +
               iniAddress("ZAHLERADRESSE", "Firma " + id) + "BZAKONSOLIDIERERIDS K1\n}\n";
    // The values here and in settledLetters belong together and have to be changed together:
    // consolidator number 7 for NORD, product code 1, and the minimum of 1000 items that a single
    // plan of 1000 just reaches.
    ini += "KONSOLIDIERER K1 {\nKUNDENNR 5099999999\nNAME Konsol Eins\n" +
           iniAddress("ADRESSE", "Konsol Eins") +
           "BZAEINLIEFERER {\nNORD {\nKONSOLIDIERERNR 7\nKONDITIONEN {\n1 {\n3% {\nABMENGE 1000\n"
           "AUFWANDPROSENDUNG 0,01\nAUFWANDPROEINLIEFERUNG 25\n}\n}\n}\n}\n}\n}\n"
           "TEILLEISTUNG {\nBZA {\nPRODUKT {\nCODE 1\nMINDESTANZAHL 1000\nNAME Standard\n}\n}\n}\n"
           "PREISE INLAND {\nBRIEF Standard {\nGEWICHT 20\nENTGELT 0,95\nPRODUKTID 1\nPRODUKTCODE 1\n}\n}\n";
    return ini;
}

// Works with settings read from an ini file. The clock is replaced by a fixed one, as the names of
// the order files contain the time, and the destructor puts the previous clock back.
class ConsolidationActionTest : public postage_test::PostageTest
{
  protected:
    ConsolidationActionTest() : previousClock_(EventLogC::setClockFunction(&settling_test::fixedNow))
    {
        Read_dpdv_ini(StringC::fromUtf8String(writeIni(consolidationIni())));
        output_ = scratch_.path("out") + "/";
        std::filesystem::create_directories(output_);
        GlOutputInterface.outputPath = StringC::fromUtf8String(output_);
    }
    ~ConsolidationActionTest() override
    {
        GlOrderFiles.discard();
        EventLogC::setClockFunction(previousClock_);
    }

    // A settled BZA letter statement of K1 through NORD with one plan of 1000 letters.
    void settledLetters(const char* mandantID, const char16_t* customer, int number)
    {
        Entgeltabrechnung& made = GlEntgeltabrechnungen.AddNew();
        made.Nummer = number;
        made.Mandant = StringC::fromUtf8String(mandantID);
        made.KundenNr = StringC(customer);
        made.VerfahrensNr = StringC(u"01");
        // Same form as the IDs the test asks for: customer 5012345678 and number 1 give
        // "5012345678-1001-1".
        made.EAID = made.KundenNr + u"-1001-" + StringC(number, 10);
        // Set directly, without a settlement, so these statements stage no order files of their
        // own and the test counts only those of the consolidation.
        made.Status = Entgeltabrechnung::ABGERECHNET;
        made.Konsolidierer = StringC(u"K1");
        made.KonsolidiererNr = StringC(u"7");
        made.Vertragstyp = 1;
        made.Einlieferer = StringC(u"NORD");
        made.ProduktionsstaetteDPAG = StringC(u"100");
        made.Einlieferungstag = StringC(u"24.05.2024");
        made.EinlieferTagZeit = StringC(u"2024-05-24T17:00:00");
        made.Nachrichtenreferenz = StringC(u"240524A00000001");
        Versandplan& plan = made.Versandplaene.AddNew();
        plan.Sendungsart = StringC(u"BRIEF");
        plan.Produkt = StringC(u"STANDARD");
        plan.ProduktCode = 1;
        plan.ErmaessigungProduktCode = 1101;
        plan.VersandplanID = number;
        plan.Einteilungen.AddAsPointer(new EinteilungC(division(20, 1, 1000)));
    }

    std::string output_;
    EventLogC::ClockFunction previousClock_;
};

// The first call consolidates the statements of two customers, stores the result and stages its
// files. Later calls with the same IDs find the stored consolidation and only read from it.
TEST_F(ConsolidationActionTest, ConsolidatingWritesOneOrderAndLaterCallsGetTheStoredReports)
{
    settledLetters("M1", u"5012345678", 1);
    settledLetters("M2", u"5023456789", 2);
    const StringC ids(u"5012345678-1001-1,5023456789-1001-2");
    StringC kaid;
    dp_ProtokollC report;
    dp_ProtokollC annex;
    const StringC result = GetKonsolidierung(ids, kaid, true, report, annex);
    // Made of the consolidator's customer number, the contract type and a running number, which is
    // 1 for the first consolidation in the store.
    EXPECT_EQ(utf8(kaid), "5099999999-BZA-1");
    EXPECT_TRUE(result.is_used());
    EXPECT_EQ(result, report.Protokoll);
    EXPECT_EQ(utf8(report.Typ), "KONSOLIDIERUNGSPROTOKOLL");
    EXPECT_EQ(utf8(report.ID), "5099999999-BZA-1");
    EXPECT_TRUE(annex.Protokoll.is_used());
    EXPECT_EQ(utf8(annex.Typ), "KONSOLIDIERUNGSPROTOKOLLANLAGE");
    ASSERT_EQ(GlOrderFiles.stagedCount(), 2); // the order and its link file
    GlOrderFiles.publish();
    GlOrderFiles.registerInResponse();
    GlOrderFiles.keep();
    // Two files were staged but one is listed: with link files switched on, only the .vol file
    // goes into the response, as for statements.
    ASSERT_EQ(SysLog.statistic.files.count(), 1);
    const std::string link = utf8(SysLog.statistic.files[0].name);
    EXPECT_TRUE(link.starts_with("AM_5099999999_20240524_") && link.ends_with(".vol")) << link;
    EXPECT_TRUE(std::filesystem::exists(output_ + link.substr(0, link.size() - 4) + ".xml"));

    // Asked again (the trailer of the same file): the stored texts, the same id, no new order.
    StringC again;
    dp_ProtokollC storedReport;
    dp_ProtokollC storedAnnex;
    EXPECT_EQ(GetKonsolidierung(ids, again, true, storedReport, storedAnnex), result);
    EXPECT_EQ(utf8(again), "5099999999-BZA-1");
    EXPECT_EQ(storedAnnex.Protokoll, annex.Protokoll);
    // Publishing and keeping emptied the stage before, so 0 shows that the repeated call added
    // nothing.
    EXPECT_EQ(GlOrderFiles.stagedCount(), 0);
    EXPECT_EQ(utf8(GetKAID(ids)), "5099999999-BZA-1");
}

} // namespace
