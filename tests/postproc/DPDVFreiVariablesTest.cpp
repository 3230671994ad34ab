// The DV franking of an output document as it is written: the shipment built from the document, the
// DPDVFREI_ variables in Globals and their reference copy, the error path, the envelope record, the
// window design and the write-back into the postage record.
#include "DocumentOutputTesting.h"
#include "RecordingFranking.h"

#include <string>
#include <utility>
#include <vector>

#include "config/CommonSettings.h"
#include "outdoc/BVDocument.h"
#include "postage/FrankierID.h"
#include "postproc/DPDVFreiVariables.h"
#include "postproc/PostageRecordFields.h"

namespace {

using namespace docout;

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// `franking_` stands in for the franking: a test sets the answer in `registered`, calls
// CalulateDPDVFrei on `doc_`, and reads the shipment that arrived from `asked`. The constructor
// sets a complete answer without errors, and each test changes just the fields it is about.
class DPDVFreiVariables : public DocumentOutputTest
{
  protected:
    DPDVFreiVariables()
    {
        dp_SendungsFreimachungsInfo& r = franking_.registered;
        // Number 12 comes back in the window data as "E12"; a number of 0 leaves that part out.
        r.EntgeltabrechnungsNr = 12;
        r.Mehrzweckfeld = StringC(u"0012");
        r.PLZEinlieferung = StringC(u"53113");
        r.Einlieferungstag = StringC(u"05.03.2024");
        r.Entgelt = DecimalFloat(StringC(u"0.5"));
        r.FensterText = StringC(u"012/0012/00001/05//53113-03.24/0,50EUR");
        r.VersandplanText = StringC(u"STANDARD");
        r.Inland = 1;
        r.Sendungsart = StringC(u"BRIEF");
        r.Produkt = StringC(u"STANDARD");
        r.VersandplanID = StringC(u"4");
        r.EAID = StringC(u"5012345678-1001-12");
        r.FrankierID = FrankierID(FrankierIdPrefix(1, StringC(u"5012345678"), 12), 7);
        doc_.DocRef = StringC(u"D1");
        doc_.DPDVInfo.Enabled = true;
        doc_.DPDVInfo.Mandant = StringC(u"M1");
        doc_.DPDVInfo.Sendungsart = StringC(u"BRIEF");
        doc_.DPDVInfo.PLZ = StringC(u"53113");
        doc_.DPDVInfo.Aktion = StringC(u"A7");
        BVOutSelection& selection = doc_.OutSelections.AddNew();
        // The selection gets one page with design "A". The tests reach it as OutSelections[0][0]
        // to see whether the window design was added.
        selection.AddNew().Design = StringC(u"A");
    }

    // Keeps the order of Globals and any repeated names, so a test can check the sequence as well
    // as the values.
    std::vector<std::pair<std::string, std::string>> globals() const
    {
        std::vector<std::pair<std::string, std::string>> fields;
        for (int i = 0; i < doc_.Globals.count(); ++i)
            fields.emplace_back(utf8(doc_.Globals[i].Name), utf8(doc_.Globals[i].Value));
        return fields;
    }
    std::string global(const std::string& name) const
    {
        for (const auto& field : globals())
            if (field.first == name)
                return field.second;
        return "<none>";
    }
    // An empty result can mean that the reference is missing or that its value is empty; unlike
    // global(), this does not tell the two apart.
    std::string reference(const char16_t* name) const
    {
        return utf8(doc_.DocRefFields.FindField(StringC(name)));
    }

    RecordingFranking franking_;
    BVDocument doc_;
};

TEST_F(DPDVFreiVariables, TheVariablesFollowInTableOrderWithTheFrankingIdGroups)
{
    // The first argument is the process name, which also reaches the shipment; the second is the
    // job name, empty here.
    doc_.CalulateDPDVFrei(StringC(u"VP4"), StringC());
    std::vector<std::string> names;
    for (const auto& field : globals())
        names.push_back(field.first);
    // The full list is compared, so an extra, missing or moved variable fails the test. The ID is
    // followed by its six groups and the posting date by its parts. The consolidator number is
    // listed although the answer has none: it is written even when empty.
    const std::vector<std::string> expected = {"DPDVFREI_FENSTERTEXT",
                                               "DPDVFREI_DATAMATRIX",
                                               "DPDVFREI_FRANKIERID",
                                               "DPDVFREI_FRANKIERID1",
                                               "DPDVFREI_FRANKIERID2",
                                               "DPDVFREI_FRANKIERID3",
                                               "DPDVFREI_FRANKIERID4",
                                               "DPDVFREI_FRANKIERID5",
                                               "DPDVFREI_FRANKIERID6",
                                               "DPDVFREI_ENTGELTABRECHNUNGSNR",
                                               "DPDVFREI_MEHRZWECKFELD",
                                               "DPDVFREI_SENDUNGSNR",
                                               "DPDVFREI_PLZEINLIEFERUNG",
                                               "DPDVFREI_EINLIEFERUNGSTAG",
                                               "DPDVFREI_EINLIEFERUNGSTAGDD",
                                               "DPDVFREI_EINLIEFERUNGSTAGMM",
                                               "DPDVFREI_EINLIEFERUNGSTAGYYYY",
                                               "DPDVFREI_EINLIEFERUNGSTAGYY",
                                               "DPDVFREI_ENTGELT",
                                               "DPDVFREI_INLAND",
                                               "DPDVFREI_INFOBRIEF",
                                               "DPDVFREI_INFOPOST",
                                               "DPDVFREI_DIALOGPOST",
                                               "DPDVFREI_SENDUNGSART",
                                               "DPDVFREI_PRODUKT",
                                               "DPDVFREI_VERSANDPLANID",
                                               "DPDVFREI_AKTION",
                                               "DPDVFREI_INFOTEXT",
                                               "DPDVFREI_ZUSATZLEISTUNGEN",
                                               "DPDVFREI_ZUSATZLEISTUNGENBESCHREIBUNG",
                                               "DPDVFREI_EAID",
                                               "DPDVFREI_KONSOLIDIERERNR",
                                               "DPDVFREI_FENSTERDATEN"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(global("DPDVFREI_EINLIEFERUNGSTAGDD"), "05");
    EXPECT_EQ(global("DPDVFREI_EINLIEFERUNGSTAGMM"), "03");
    EXPECT_EQ(global("DPDVFREI_EINLIEFERUNGSTAGYYYY"), "2024");
    EXPECT_EQ(global("DPDVFREI_EINLIEFERUNGSTAGYY"), "24");
    EXPECT_EQ(global("DPDVFREI_ENTGELT"), "0,50");
    EXPECT_EQ(global("DPDVFREI_SENDUNGSNR"), "1");
    EXPECT_EQ(global("DPDVFREI_AKTION"), "A7");
    // The expected text comes from the ID itself, so this test checks that the value is passed
    // through and not how the ID is formatted.
    EXPECT_EQ(global("DPDVFREI_FRANKIERID"), utf8(franking_.registered.FrankierID.HumanReadableValue()));
    // Each part is a letter with its number between asterisks: E12 for the statement number, S1
    // for the shipment number. There is no K part because no consolidator is set.
    EXPECT_EQ(global("DPDVFREI_FENSTERDATEN"), "*E12*S1*");
    // Without a contract no contract type, and none of the variables goes into the references.
    EXPECT_EQ(reference(u"DPDVFREI_VERTRAGSTYP"), "");
    EXPECT_EQ(reference(u"DPDVFREI_FENSTERTEXT"), "");

    // The shipment the document makes; its individual data is the document unless it names its own.
    EXPECT_EQ(utf8(franking_.asked.Dokument), "D1");
    EXPECT_EQ(utf8(franking_.asked.UniqueProcessName), "VP4");
    EXPECT_EQ(utf8(franking_.asked.Mandant), "M1");

    // Appended, never replaced.
    doc_.CalulateDPDVFrei(StringC(u"VP4"), StringC());
    // The second call adds the same 33 variables again, which makes 66.
    EXPECT_EQ(globals().size(), 2 * expected.size());
}

TEST_F(DPDVFreiVariables, OptionalVariablesAppearOnlyWithTheirValues)
{
    dp_SendungsFreimachungsInfo& r = franking_.registered;
    // With an empty ID the variable is left out altogether, not written with an empty value.
    r.FrankierID = FrankierID();
    // Zero is still written as "0" in its own variable, but the window data drops the E part.
    r.EntgeltabrechnungsNr = 0;
    r.KonsolidiererNr = StringC(u"7");
    r.Vertragstyp = 2;
    r.PremiumAdressIDNr = 3;
    r.Entgelt = DecimalFloat(StringC(u"2.675"));
    doc_.DPDVInfo.consolidation.shipmentNumber = 3;
    // Individual data takes the place of the document reference, so the shipment names "258" and
    // not "D1".
    doc_.DPDVInfo.IndividualData = StringC(u"258");
    doc_.CalulateDPDVFrei(StringC(u"VP4"), StringC());
    EXPECT_EQ(global("DPDVFREI_FRANKIERID"), "<none>");
    EXPECT_EQ(global("DPDVFREI_ENTGELTABRECHNUNGSNR"), "0");
    EXPECT_EQ(global("DPDVFREI_KONSOLIDIERERNR"), "K7");
    EXPECT_EQ(global("DPDVFREI_PREMIUMADRESSID"), "3");
    EXPECT_EQ(global("DPDVFREI_KONSOLIDIERUNGSSENDUNGSNR"), "3");
    // K7 is the consolidator number, N3 the consolidation shipment number and S1 the shipment
    // number. The missing E part comes from the statement number 0.
    EXPECT_EQ(global("DPDVFREI_FENSTERDATEN"), "*K7*N3*S1*");
    // Exact and half up, as the statement books it (a float would print 2,67).
    EXPECT_EQ(global("DPDVFREI_ENTGELT"), "2,68");
    EXPECT_EQ(global("DPDVFREI_VERTRAGSTYP"), "<none>");
    // The contract type goes into the references even though no reference field was asked for, and
    // does not appear in Globals. Type 2 reads "BZE", type 1 reads "BZA".
    EXPECT_EQ(reference(u"DPDVFREI_VERTRAGSTYP"), "BZE");
    EXPECT_EQ(utf8(franking_.asked.Dokument), "258");
    // The number is written back into the postage record with the letter K in front, the same form
    // as in the variable.
    EXPECT_EQ(utf8(postage_fields::ConsolidatorNo(doc_.DPDVInfo)), "K7");
}

// The premium-address id and the flag of the postage record reach the shipment that is franked.
TEST_F(DPDVFreiVariables, TheShipmentCarriesThePremiumAddressAndTheFlagOfThePostageRecord)
{
    for (const bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        doc_.DPDVInfo.workFlag = flag;
        doc_.DPDVInfo.PremiumAdressID = StringC(flag ? u"77" : u"");
        franking_.asked = dp_SendungsInfo();
        // The flag starts with the opposite value, so the check can pass only when the call really
        // carries the record's flag over; a default that happens to match would prove nothing.
        franking_.asked.RecordFlag = !flag;
        doc_.CalulateDPDVFrei(StringC(u"VP4"), StringC());
        EXPECT_EQ(franking_.asked.RecordFlag, flag);
        EXPECT_EQ(utf8(franking_.asked.PremiumAdressID), flag ? "77" : "");
    }
}

TEST_F(DPDVFreiVariables, FormatEntgeltWritesTwoDecimalsWithAComma)
{
    // The cases cover filling up to two decimals (0.5, 12), rounding half up (2.675 gives 2,68)
    // and rounding down to zero (0.004).
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"0.5", "0,50"}, {u"1.5", "1,50"}, {u"2.675", "2,68"}, {u"0.004", "0,00"}, {u"12", "12,00"}};
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(utf8(FormatEntgelt(DecimalFloat(StringC(amount)))), text) << utf8(StringC(amount));
}

TEST_F(DPDVFreiVariables, AnErrorGivesOnlyTheErrorVariableAndOneLogLineWithoutTheDocumentsLineFeeds)
{
    // The answer is replaced by an empty one with just an error text, so nothing from the
    // constructor can reach the variables.
    franking_.registered = dp_SendungsFreimachungsInfo();
    franking_.registered.Fehlertext = StringC(u"DPDV-Freimachung: Das Feld PLZ ist nicht belegt");
    // The reference contains a line feed. In the log it has to become a blank, otherwise the rest
    // would look like a log line of its own starting with "FEHLER".
    doc_.DocRef = StringC(u"D1\nFEHLER gefaelscht");
    doc_.CalulateDPDVFrei(StringC(u"VP4"), StringC());
    EXPECT_EQ(globals(), (std::vector<std::pair<std::string, std::string>>{
                             {"DPDVFREI_ERROR", "DPDV-Freimachung: Das Feld PLZ ist nicht belegt"}}));
    EXPECT_NE(log().find("Dokument D1 FEHLER gefaelscht: DPDV-Freimachung: Das Feld PLZ ist nicht belegt"),
              std::string::npos)
        << log();
    // After an error the page design and the envelope stay as they were.
    EXPECT_EQ(utf8(doc_.OutSelections[0][0].Design), "A");
    EXPECT_EQ(utf8(doc_.EnvelopeInfo.ProcessQualifier), "");
}

TEST_F(DPDVFreiVariables, NothingHappensWithoutPostageOrWithoutFrankingTexts)
{
    doc_.DPDVInfo.Enabled = false;
    doc_.CalulateDPDVFrei(StringC(u"VP4"), StringC());
    // With postage switched off the franking is not even asked.
    EXPECT_TRUE(franking_.frankings.empty());
    doc_.DPDVInfo.Enabled = true;
    franking_.registered.FensterText = StringC();
    // A window design is set on purpose: the page must keep its design "A" because the answer has
    // no texts, not because there was nothing to add.
    doc_.DPDVInfo.FensterDesign = StringC(u"W");
    doc_.CalulateDPDVFrei(StringC(u"VP4"), StringC());
    // This time the shipment was franked, which makes one entry, but without texts nothing is
    // written into the document.
    EXPECT_EQ(franking_.frankings.size(), 1u);
    EXPECT_TRUE(globals().empty());
    EXPECT_EQ(utf8(doc_.OutSelections[0][0].Design), "A");
    EXPECT_EQ(utf8(doc_.EnvelopeInfo.ProcessQualifier), "");
}

TEST_F(DPDVFreiVariables, TheWindowDesignIsAddedToTheFirstPageAndTheEnvelopeNamesThePlan)
{
    const struct
    {
        const char16_t* page;
        const char16_t* window;
        // The cases show how the separator is handled: "A" and "W" are joined by one semicolon,
        // the one that ";W" brings along is not doubled, an empty page design gets none in front,
        // and an empty window design changes nothing.
        const char* design;
    } cases[] = {{u"A", u"W", "A;W"}, {u"A", u";W", "A;W"}, {u"", u"W", "W"}, {u"A", u"", "A"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.design);
        // The call changes the design of the page, so each round has to set it again.
        doc_.OutSelections[0][0].Design = StringC(c.page);
        doc_.DPDVInfo.FensterDesign = StringC(c.window);
        doc_.CalulateDPDVFrei(StringC(u"VP4"), StringC());
        EXPECT_EQ(utf8(doc_.OutSelections[0][0].Design), c.design);
    }
    // Without a job name the envelope's process qualifier is the shipment plan; with one, the
    // process name. An empty run name becomes the plan's text.
    EXPECT_EQ(utf8(doc_.EnvelopeInfo.ProcessQualifier), "4");
    EXPECT_EQ(utf8(doc_.EnvelopeInfo.RunName), "STANDARD");
    // A run name that is already set stays; only an empty one was filled, with "STANDARD", by the
    // first call above.
    doc_.EnvelopeInfo.RunName = StringC(u"R");
    doc_.CalulateDPDVFrei(StringC(u"VP4"), StringC(u"JOB"));
    // The job name just decides the choice: the qualifier becomes the process name "VP4", not
    // "JOB".
    EXPECT_EQ(utf8(doc_.EnvelopeInfo.ProcessQualifier), "VP4");
    EXPECT_EQ(utf8(doc_.EnvelopeInfo.RunName), "R");
    // The postage record keeps what the franking answered.
    EXPECT_EQ(utf8(postage_fields::FensterText(doc_.DPDVInfo)), utf8(franking_.registered.FensterText));
    EXPECT_EQ(utf8(doc_.DPDVInfo.VersandplanID), "4");
    EXPECT_EQ(utf8(postage_fields::EAID(doc_.DPDVInfo)), "5012345678-1001-12");
    EXPECT_EQ(utf8(doc_.DPDVInfo.Einlieferungstag), "05.03.2024");
    // The record keeps the plain decimal amount "0.5"; the form with a comma and two decimals is
    // for the variables.
    EXPECT_EQ(utf8(postage_fields::Entgelt(doc_.DPDVInfo)), "0.5");
}

TEST_F(DPDVFreiVariables, ReferenceFilesAndTicketsGetACopyWithoutDataMatrixAndDateParts)
{
    // Naming one of the variables is enough to have the others copied as well, as the checks below
    // show.
    GlCommonSettings.outFileDocRefFields.Add(StringC(u"DPDVFREI_SENDUNGSNR"));
    franking_.registered.Vertragstyp = 1;
    // The data matrix gets a value so that its absence from the references means it was left out,
    // not that it was empty anyway.
    franking_.registered.DataMatrix = StringC(u"\\x44");
    doc_.CalulateDPDVFrei(StringC(u"VP4"), StringC());
    EXPECT_EQ(reference(u"DPDVFREI_FENSTERTEXT"), utf8(franking_.registered.FensterText));
    EXPECT_EQ(reference(u"DPDVFREI_FRANKIERID"), utf8(franking_.registered.FrankierID.HumanReadableValue()));
    EXPECT_EQ(reference(u"DPDVFREI_FRANKIERID1"), "");
    EXPECT_EQ(reference(u"DPDVFREI_ENTGELT"), "0,50");
    // Shipment type and product joined by a blank exist in the references only; Globals has them
    // as two separate variables.
    EXPECT_EQ(reference(u"DPDVFREI_SENDUNGSARTPRODUKT"), "BRIEF STANDARD");
    EXPECT_EQ(reference(u"DPDVFREI_VERTRAGSTYP"), "BZA");
    EXPECT_EQ(reference(u"DPDVFREI_FENSTERDATEN"), "*E12*S1*");
    EXPECT_EQ(reference(u"DPDVFREI_DATAMATRIX"), "");
    EXPECT_EQ(reference(u"DPDVFREI_EINLIEFERUNGSTAGDD"), "");
    // OLDENTGELTFORMATFORDOCREF keeps the plain decimal amount in the references.
    GlCommonSettings.oldEntgeltFormatForDocRef = 1;
    doc_.CalulateDPDVFrei(StringC(u"VP4"), StringC());
    // The first call left "0,50" under this name. The lookup must now give the new value, unlike
    // Globals, where global() would still find the older entry.
    EXPECT_EQ(reference(u"DPDVFREI_ENTGELT"), "0.5");
}

} // namespace
