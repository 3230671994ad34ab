// DPDVFREI and DPDV_RECHNUNG evaluated in Calc texts over a facade that records its calls: the choice
// of statements, the outputs, the files with their registrations and link files, the positions, the
// consolidation road and the failures.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PostageTesting.h"
#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "postage/CalcPostage.h"
#include "postage/OrderFiles.h"
#include "statements/CalcFunctionTable.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"

namespace {

// Evaluates DPDVFREI and DPDV_RECHNUNG as Calc text and checks which facade calls, result
// positions, log lines and files come out. The fixture registers the functions over a fake facade
// and puts its own document in scope; eval() then parses and runs one expression, so a test reads
// its outcome from the recorded calls, the document and the run log. Files are only staged during
// evaluation. A test that looks at finished files must first call publish, registerInResponse and
// keep on GlOrderFiles, in that order. Output path, staged files, function table and volume switch
// are global state shared between tests.
std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// One recorded facade call. The single-statement overload stores one EAID here, while the list
// overload stores the id text exactly as it was passed in, and its plans is false because that
// overload has no such parameter.
struct Call
{
    std::string eaid;
    std::string action;
    bool xml;
    bool reports;
    bool plans;
};

class FakeActions : public StatementActionsI
{
  public:
    dp_dvEntgeltAbrechnungenProtokolle&
    ListeAllerEntgeltabrechnungen(dp_dvEntgeltAbrechnungenProtokolle& list, bool) override
    {
        // The list belongs to the caller, so it is emptied first; entries left from an earlier
        // query would otherwise be offered a second time.
        list.Flush();
        for (const auto& [eaid, status] : stored) {
            auto* entry = new dp_dvEntgeltAbrechnungProtokolle;
            entry->EAID = StringC::fromUtf8String(eaid);
            entry->Status = status;
            list.AddAsPointer(entry);
        }
        return list;
    }
    // Fills report and XML whatever the flags say, even for the failing id. Which outputs are
    // really written is therefore decided by the function under test, not by the fake.
    dp_dvEntgeltAbrechnungProtokolle& EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungProtokolle& result,
                                                                  StringC& eaid, StringC const& action,
                                                                  bool xml, bool reports, bool plans, bool,
                                                                  bool, StringC const&) override
    {
        // Recorded before the outcome is set, so a statement that fails shows up in calls as well.
        calls.push_back({utf8(eaid), utf8(action), xml, reports, plans});
        const std::string id = utf8(eaid);
        result.OK = id != failing;
        result.Meldung = StringC::fromUtf8String(result.OK ? "" : "Storno nicht moeglich: " + id);
        // The last character of the EAID tells the files apart: 5012345678-1001-3 gives EAB_3 and
        // AM_3. Stored ids must therefore end in different characters, and an empty id would make
        // substr throw.
        result.Kennzeichen = StringC::fromUtf8String("EAB_" + id.substr(id.size() - 1));
        result.Protokolle.AddAsPointer(new dp_ProtokollC(StringC::fromUtf8String("Beleg " + id),
                                                         StringC(u"entgeltabrechnung"), eaid,
                                                         StringC(u"BRIEFPOST")));
        result.XMLKennzeichen = StringC::fromUtf8String("AM_" + id.substr(id.size() - 1));
        result.XML = StringC(u"<?xml version=\"1.0\"?>\n<n:Request xmlns:n=\"urn:x\"/>\n");
        return result;
    }
    // Receives the whole id text in one call and answers with two results under the same marks,
    // the first not OK and the second OK. A caller that counted every result would report 2, one
    // that counts successes reports 1.
    dp_dvEntgeltAbrechnungenProtokolle&
    EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungenProtokolle& results, StringC ids,
                                StringC const& action, bool xml, bool reports) override
    {
        calls.push_back({utf8(ids), utf8(action), xml, reports, false});
        for (int i = 0; i < 2; ++i) {
            auto* result = new dp_dvEntgeltAbrechnungProtokolle;
            result->OK = i == 1;
            result->Kennzeichen = StringC(u"KON_1");
            result->Protokolle.AddAsPointer(new dp_ProtokollC(
                StringC(u"Konsolidierung"), StringC(u"KONSOLIDIERUNGSPROTOKOLL"), StringC(), StringC()));
            result->XMLKennzeichen = StringC(u"AM_K1");
            result->XML = StringC(u"<k/>");
            results.AddAsPointer(result);
        }
        return results;
    }

    // The status decides which action picks a statement: the tests expect ABRECHNEN to take the
    // two entries with 0 (-1 and -3) and PROTOKOLL the one with 1 (-2).
    std::vector<std::pair<std::string, int>> stored{
        {"5012345678-1001-1", 0}, {"5012345678-1001-2", 1}, {"5012345678-1001-3", 0}};
    std::string failing;
    std::vector<Call> calls;
};

// Lives outside the fixture so that the registered lambda, which captures nothing, reads it at
// call time. A test can therefore turn it on after the constructor has registered the functions;
// the constructor sets it back because the value outlives a test.
bool volumeSwitch = false;

// GoogleTest builds a new fixture for each test, so the recorded calls and the document start
// fresh. The global state does not, which is why constructor and destructor set it explicitly.
class CalcPostageTest : public postage_test::PostageTest
{
  protected:
    CalcPostageTest()
    {
        volumeSwitch = false;
        // The table is given the address of actions_. The destructor body resets the table while
        // the members still exist, so no registered function outlives the fake it points to.
        registerCalcPostageFunctions({&actions_, [] { return volumeSwitch; }});
        output_ = scratch_.path() + "out/";
        std::filesystem::create_directories(output_);
        GlOutputInterface.outputPath = StringC::fromUtf8String(output_);
        // Positions made by an expression land in doc_ through this scope, which is where the
        // tests look for them.
        scopes_.AddAsRefernce(StringC(u"LOCAL"), &doc_, false);
    }
    ~CalcPostageTest() override
    {
        // A test may stop at a failed assertion or end a run with files still staged; without this
        // they would carry over into the next test's stagedCount().
        GlOrderFiles.discard();
        setOrderFileWriteFunction(nullptr);
        CalcFunctionTable::reset();
    }

    // The expression becomes the right side of an assignment, and the value comes back as text, so
    // counts are compared with "2" rather than 2. A parse error marks the test as failed but does
    // not stop the evaluation.
    std::string eval(const std::string& expression)
    {
        PNC root;
        const PNError error = root.BuildPNStructur(StringC::fromUtf8String("X = " + expression), StringC());
        EXPECT_FALSE(error.failed()) << expression;
        return utf8(root.ProcessDirect(scopes_));
    }

    bool exists(const std::string& name) const { return std::filesystem::exists(output_ + name); }
    // Counts every directory entry, whatever its name, so a temporary file left behind is noticed
    // too. Subfolders count as one and are not searched.
    int filesInOutput() const
    {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(output_))
            ++count;
        return count;
    }

    FakeActions actions_;
    std::string output_;
    JFStatementList doc_;
    // Declared after doc_, which it refers to, so it is destroyed first.
    JFStatementListReferenceList scopes_;
};

TEST_F(CalcPostageTest, BillingAllBillsTheOpenStatementsAndPutsTheirReportsInFront)
{
    // A position that exists beforehand shows where the reports go: it must end up last, at index
    // 2.
    doc_.positions.AddNew(StringC(u"OTHER"));
    // Lower case and the trailing blank are deliberate: the facade must still receive ABRECHNEN.
    EXPECT_EQ(eval("DPDVFREI('*', 'abrechnen ', 'POSITION')"), "2");
    ASSERT_EQ(actions_.calls.size(), 2u);
    EXPECT_EQ(actions_.calls[0].eaid, "5012345678-1001-1");
    EXPECT_EQ(actions_.calls[1].eaid, "5012345678-1001-3");
    EXPECT_EQ(actions_.calls[0].action, "ABRECHNEN");
    EXPECT_FALSE(actions_.calls[0].xml);
    EXPECT_TRUE(actions_.calls[0].reports);

    ASSERT_EQ(doc_.positions.Size(), 3);
    // Each report goes in front of those before it, so the order is reversed against the calls: -3
    // was billed second and stands first, then -1, then OTHER.
    const JFStatementList& first = doc_.positions[0];
    EXPECT_EQ(utf8(first.name), "DPDVFREI");
    ASSERT_EQ(first.Size(), 3);
    EXPECT_EQ(utf8(first[0].value), "Beleg 5012345678-1001-3");
    EXPECT_EQ(utf8(first[1].name) + "=" + utf8(first[1].value), "TYP=ENTGELTABRECHNUNG");
    EXPECT_EQ(utf8(first[2].name) + "=" + utf8(first[2].value), "SENDUNGSART=BRIEFPOST");
    EXPECT_EQ(utf8(doc_.positions[1][0].value), "Beleg 5012345678-1001-1");
    EXPECT_EQ(utf8(doc_.positions[2].name), "OTHER");
    EXPECT_NE(run_.log().find("Es wurden 2 Entgeltabrechnungen fuer die DP-DV-Freimachung ausgegeben"),
              std::string::npos);
    // POSITION alone writes no file, not even a temporary one.
    EXPECT_EQ(filesInOutput(), 0);
}

TEST_F(CalcPostageTest, RequestedIdsMatchAsDashLists)
{
    struct Case
    {
        const char16_t* requested;
        const char16_t* eaid;
        bool matches;
    };
    // Up to three parts are compared from the right: 1001-7 meets the last two parts of
    // 5012345678-1001-7, and 7 alone fits any contract. A 0 or an empty part fits everything at
    // its place, as in 0-7 and -1001-7. With four parts the surplus one has no say, so the
    // trailing 9 does not prevent the match.
    const Case cases[] = {
        {u"*", u"5012345678-1001-7", true},
        {u"  ", u"5012345678-1001-7", true},
        {u"7", u"5012345678-1001-7", true},
        {u"7", u"4012345678-2002-7", true},
        {u"1001-7", u"5012345678-1001-7", true},
        {u"1002-7", u"5012345678-1001-7", false},
        {u"0-7", u"5012345678-1001-7", true},
        {u"5012345678-1001-7", u"5012345678-1001-7", true},
        {u"5012345678-1001-7", u"4012345678-1001-7", false},
        {u"-1001-7", u"4012345678-1001-7", true},
        {u"8", u"5012345678-1001-7", false},
        {u"5012345678-1001-7-9", u"5012345678-1001-7", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dpdvFreiIdMatches(StringC(c.requested), StringC(c.eaid)), c.matches)
            << utf8(StringC(c.requested)) << " / " << utf8(StringC(c.eaid));
}

TEST_F(CalcPostageTest, AStatementRequestedTwiceIsHandledTwiceAndReportsAskForBilledOnes)
{
    // Each entry of the id list is looked up on its own and duplicates are kept: one stored
    // statement has status 1, so two stars give two calls for -1001-2. The option vplan is
    // accepted in lower case and sets the plans flag.
    EXPECT_EQ(eval("DPDVFREI('*,*', 'PROTOKOLL', 'POSITION', 'vplan')"), "2");
    ASSERT_EQ(actions_.calls.size(), 2u);
    EXPECT_EQ(actions_.calls[1].eaid, "5012345678-1001-2");
    EXPECT_TRUE(actions_.calls[0].plans);
    EXPECT_NE(run_.log().find(
                  "Es wurden fuer 2 Entgeltabrechnungen der DP-DV-Freimachung die Protokolle abgerufen"),
              std::string::npos);
}

TEST_F(CalcPostageTest, CancellingNeedsXmlAndNothingFoundIsAWarning)
{
    // POSITION does not turn XML on, so the cancellation is refused before the facade is called.
    EXPECT_EQ(eval("DPDVFREI('1001-1, 1001-2', 'STORNIEREN', 'POSITION')"), "0");
    EXPECT_TRUE(actions_.calls.empty());
    const std::string log = run_.log();
    const std::string error = "DPDV-Warnung: Ein Storno einer Entgeltabrechnung geht nur bei XML-faehigen "
                              "Entgeltabrechngen wenn XML aktiv ist";
    EXPECT_NE(log.find(error), std::string::npos);
    // Searches again from one character after the first hit, because the warning must come once
    // for each of the two ids. If the first search finds nothing, npos + 1 wraps to 0 and this
    // check fails as well instead of throwing.
    EXPECT_NE(log.find(error, log.find(error) + 1), std::string::npos);
    EXPECT_NE(
        log.find("DPDVFrei: Fuer die EAIDs '1001-1, 1001-2' konnte keine Entgeltabrechnung gefunden werden"),
        std::string::npos);

    // An empty id list selects nothing, and the warning then names the action instead of the ids.
    EXPECT_EQ(eval("DPDVFREI('', 'ABRECHNEN')"), "0");
    EXPECT_NE(run_.log().find(
                  "DPDVFrei: Es konnte keine Entgeltabrechnung fuer die Aktion 'ABRECHNEN' gefunden werden"),
              std::string::npos);
}

TEST_F(CalcPostageTest, AllOutputsWriteReportAndOrderFilesThatAppearOnlyOncePublished)
{
    // Leaving out the output argument asks for all outputs, hence the xml flag and both files
    // below.
    EXPECT_EQ(eval("DPDVFREI('1001-1', 'ABRECHNEN')"), "1");
    EXPECT_TRUE(actions_.calls[0].xml);
    // Staged under temporary names: nothing is in place before the store is written.
    // Without PATH the report goes to the working directory, the order into the output path.
    EXPECT_FALSE(std::filesystem::exists(scratch_.path() + "EAB_1.eab"));
    EXPECT_FALSE(exists("AM_1.xml"));
    EXPECT_FALSE(SysLog.statistic.isRegistered(StringC(u"AM_1.xml")));
    GlOrderFiles.publish();
    GlOrderFiles.registerInResponse();
    GlOrderFiles.keep();
    // The report text is framed by a line break in front and a line break with form feed behind,
    // whereas the XML is written exactly as the facade delivered it.
    EXPECT_EQ(ScratchDirectory::read(scratch_.path() + "EAB_1.eab"), "\nBeleg 5012345678-1001-1\n\f");
    EXPECT_EQ(ScratchDirectory::read(output_ + "AM_1.xml"),
              "<?xml version=\"1.0\"?>\n<n:Request xmlns:n=\"urn:x\"/>\n");
    EXPECT_TRUE(SysLog.statistic.isRegistered(StringC(u"EAB_1.eab")));
    EXPECT_TRUE(SysLog.statistic.isRegistered(StringC(u"AM_1.xml")));
    // Only the order file is counted: the report lies in the working directory, and no temporary
    // file may remain beside it.
    EXPECT_EQ(filesInOutput(), 1);
}

// An output folder named in bytes that are no UTF-8: the link file names the order file by those
// bytes, each written as %XX, which XML can hold.
TEST_F(CalcPostageTest, ALinkFileNamesAFolderNamedInBytesByItsBytes)
{
    volumeSwitch = true;
    // A lone E4 byte is not valid UTF-8. The slash ends the hex escape; a hex digit right after it
    // would be read as part of the escape.
    const std::string folder = scratch_.path() + "out\xE4/";
    std::filesystem::create_directories(folder);
    // The path is set from raw bytes, since going through fromUtf8String would treat the byte as
    // malformed text.
    GlOutputInterface.outputPath.from_FileName(BytestringC(folder.c_str(), static_cast<int>(folder.size())));
    EXPECT_EQ(eval("DPDVFREI('1001-1', 'ABRECHNEN', 'FILE,XML')"), "1");
    GlOrderFiles.publish();
    GlOrderFiles.registerInResponse();
    GlOrderFiles.keep();
    const std::string link = ScratchDirectory::read(folder + "AM_1.vol");
    // Link files hold the resolved path, so the expected value must be canonical too, or a
    // symbolic link in the temporary directory would break the comparison. The folder's own name
    // is appended by hand in its escaped form.
    EXPECT_NE(link.find("<FileLink>" + std::filesystem::canonical(scratch_.path()).string() +
                        "/out%E4/AM_1.xml</FileLink>"),
              std::string::npos)
        << link;
}

TEST_F(CalcPostageTest, WithVolumeFilesTheLinkFilesAreRegisteredInsteadAndBothDoesNotWriteXml)
{
    volumeSwitch = true;
    EXPECT_EQ(eval("DPDVFREI('1001-1', 'ABRECHNEN', 'FILE,XML')"), "1");
    GlOrderFiles.publish();
    GlOrderFiles.registerInResponse();
    GlOrderFiles.keep();
    const std::string link = ScratchDirectory::read(output_ + "AM_1.vol");
    EXPECT_NE(link.find("<FileLink>" + std::filesystem::canonical(output_).string() + "/AM_1.xml</FileLink>"),
              std::string::npos)
        << link;
    EXPECT_NE(link.find("<variable name=\"JZ_FileType\">"), std::string::npos);
    EXPECT_NE(link.find("<value>DPDVFREI</value>"), std::string::npos);
    const std::string reportLink = ScratchDirectory::read(output_ + "EAB_1.vol");
    // The link file lies in the output path although the report it points to is in the working
    // directory.
    EXPECT_NE(reportLink.find("<FileLink>" + std::filesystem::canonical(scratch_.path()).string() +
                              "/EAB_1.eab</FileLink>"),
              std::string::npos)
        << reportLink;
    EXPECT_NE(reportLink.find("<value>DPDVFREI_EAB</value>"), std::string::npos);
    EXPECT_TRUE(SysLog.statistic.isRegistered(StringC(u"AM_1.vol")));
    EXPECT_FALSE(SysLog.statistic.isRegistered(StringC(u"AM_1.xml")));
    EXPECT_TRUE(SysLog.statistic.isRegistered(StringC(u"EAB_1.vol")));

    // Statement -3 is used so that its files, EAB_3 and AM_3, cannot be confused with those
    // written above.
    EXPECT_EQ(eval("DPDVFREI('1001-3', 'ABRECHNEN', 'BOTH')"), "1");
    GlOrderFiles.publish();
    GlOrderFiles.registerInResponse();
    GlOrderFiles.keep();
    EXPECT_TRUE(std::filesystem::exists(scratch_.path() + "EAB_3.eab"));
    EXPECT_FALSE(exists("AM_3.xml"));
}

TEST_F(CalcPostageTest, AReportFileElsewhereIsNeitherRegisteredNorLinked)
{
    volumeSwitch = true;
    const std::string elsewhere = scratch_.path() + "reports";
    std::filesystem::create_directories(elsewhere);
    // The path has blanks around it and no slash at the end; the file must still arrive as
    // EAB_1.eab inside that folder.
    EXPECT_EQ(eval("DPDVFREI('1001-1', 'ABRECHNEN', 'FILE', 'path= " + elsewhere + " ')"), "1");
    GlOrderFiles.publish();
    GlOrderFiles.registerInResponse();
    GlOrderFiles.keep();
    EXPECT_TRUE(std::filesystem::exists(elsewhere + "/EAB_1.eab"));
    EXPECT_FALSE(SysLog.statistic.isRegistered(StringC(u"EAB_1.eab")));
    EXPECT_FALSE(exists("EAB_1.vol"));
}

TEST_F(CalcPostageTest, AFailedActionEndsTheRunAndLeavesNothingInPlace)
{
    actions_.failing = "5012345678-1001-3";
    // Statement -1 is handled before -3 fails, so the run ends halfway, with the facade's Meldung
    // as its text. The two staged files are the report and the order file of -1.
    run_.expectRunEnds([&] { eval("DPDVFREI('*', 'ABRECHNEN')"); }, -80011,
                       "Storno nicht moeglich: 5012345678-1001-3");
    // The first statement's files wait for a store that is never written; the run's end removes them.
    EXPECT_EQ(GlOrderFiles.stagedCount(), 2);
    GlOrderFiles.discard();
    EXPECT_EQ(filesInOutput(), 0);
}

TEST_F(CalcPostageTest, FilesThatCannotBeWrittenEndTheRun)
{
    // This folder is never created, so the order file already fails on opening, and the message
    // names its full path.
    GlOutputInterface.outputPath = StringC::fromUtf8String(scratch_.path() + "missing/");
    run_.expectRunEnds([&] { eval("DPDVFREI('1001-1', 'ABRECHNEN', 'XML')"); }, -32,
                       "Fehler beim Erstellen des EDI-XML-Files fuer die DP-DV-Freimachung '" +
                           scratch_.path() + "missing/AM_1.xml'");
    GlOutputInterface.outputPath = StringC::fromUtf8String(output_);
    // Here the file can be opened but each write reports a full disk, which covers the second way
    // to fail. The message names the bare file name because no PATH was given.
    setOrderFileWriteFunction([](int, const void*, unsigned long) -> long {
        errno = ENOSPC;
        return -1;
    });
    run_.expectRunEnds([&] { eval("DPDVFREI('1001-1', 'ABRECHNEN', 'FILE')"); }, -32,
                       "Fehler beim Erstellen des Rechnungs-Files fuer die DP-DV-Freimachung 'EAB_1.eab'");
    // A file that failed halfway must not stay staged, unlike the completed files of an earlier
    // statement in the test before.
    EXPECT_EQ(GlOrderFiles.stagedCount(), 0);
    EXPECT_EQ(filesInOutput(), 0);
}

TEST_F(CalcPostageTest, TheConsolidationRoadCountsTheSuccessfulResults)
{
    EXPECT_EQ(eval("DPDVFREI('BZA-1', 'KONSOLIDIEREN', 'FILE')"), "0");
    EXPECT_TRUE(actions_.calls.empty());
    EXPECT_NE(run_.log().find(
                  "DPDV-Warnung: Eine Konsolidierung geht nur bei XML-faehigen Entgeltabrechngen wenn XML "
                  "aktiv ist"),
              std::string::npos);

    // PROTOKOLL with a consolidator contract in the ids works on consolidations.
    EXPECT_EQ(eval("DPDVFREI('BZA-1', 'PROTOKOLL', 'ALL')"), "1");
    // Both ids and action reach the list overload in a single call; the 1 returned above counts
    // only its second result, as the first is not OK.
    ASSERT_EQ(actions_.calls.size(), 1u);
    EXPECT_EQ(actions_.calls[0].eaid, "BZA-1");
    EXPECT_EQ(actions_.calls[0].action, "PROTOKOLL");
    EXPECT_NE(
        run_.log().find("Es wurden fuer 1 Konsolidierungsabrechnungen der DP-DV-Freimachung die Protokolle "
                        "ausgegeben"),
        std::string::npos);
    ASSERT_EQ(doc_.positions.Size(), 1);
    // Two entries instead of three: the fake's consolidation report has an empty last field, so no
    // SENDUNGSART is added.
    EXPECT_EQ(doc_.positions[0].Size(), 2);
    GlOrderFiles.publish();
    GlOrderFiles.registerInResponse();
    GlOrderFiles.keep();
    EXPECT_TRUE(std::filesystem::exists(scratch_.path() + "KON_1.kon"));
    EXPECT_FALSE(SysLog.statistic.isRegistered(StringC(u"KON_1.kon")));
    EXPECT_TRUE(SysLog.statistic.isRegistered(StringC(u"AM_K1.xml")));
}

TEST_F(CalcPostageTest, TheRetiredFunctionEvaluatesNothing)
{
    // The inner DPDVFREI('*') would reach the facade if arguments were evaluated, so the empty
    // call list proves they are not.
    EXPECT_EQ(eval("DPDV_RECHNUNG(DPDVFREI('*'), 'x')"), "");
    EXPECT_TRUE(actions_.calls.empty());
    EXPECT_NE(
        run_.log().find("Die Funktion DPDV_Rechnung ist nicht mehr unterstuetzt. Bitte benutzen DPDVFrei"),
        std::string::npos);
}

} // namespace
