// Mandants and what they are asked during franking (permitted products, consolidators for a routing
// region and product, the customer name of a number), the consolidation conditions by quantity, and
// the address and REPORTING objects read on their own.
#include <string>

#include "PostageTesting.h"
#include "core/LineReaderC.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/KonsolidiererReferenzenC.h"

namespace {

using postage_test::PostageTest;

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// The reader is a member because a test may go on reading where an object's read stopped. Each
// open() writes object.txt anew, so whatever an earlier open() left unread is lost.
class MandantTest : public PostageTest
{
  protected:
    // Opens the body as the lines after an object's opening line.
    LineReaderC& open(const std::string& body)
    {
        EXPECT_TRUE(reader_.open(StringC::fromUtf8String(writeIni(body, "object.txt")), false));
        return reader_;
    }

    // A consolidator with one inducer reference of the given regions; the conditions body (lines
    // inside KONDITIONEN) is empty for "every product".
    KonsolidiererC& addConsolidator(const char16_t* id, bool bze, const char16_t* regions,
                                    const std::string& conditions)
    {
        KonsolidiererC& consolidator = GlKonsolVertragspartner.AddNew();
        consolidator.KonsolidiererID = StringC(id);
        // The two contract kinds lie in separate lists of the consolidator. The flag decides which
        // of them gets the single inducer; the other stays empty.
        EinliefererVerweis& reference =
            (bze ? consolidator.BZEEinlieferer : consolidator.BZAEinlieferer).AddNew();
        reference.Einlieferer = StringC(id);
        // A text such as "12,13" becomes the two regions 12 and 13.
        StringC(regions).tokenizer(u',', reference.Leitregionen, true);
        // The caller closes its own product blocks, and the brace added here ends KONDITIONEN
        // itself. With an empty text nothing is read and the conditions stay as constructed.
        if (!conditions.empty())
            reference.Konditionen.read(open(conditions + "}\n"));
        return consolidator;
    }

    // Writes one "type:consolidator/region " entry per reference, in list order and with a
    // trailing space, so that one string comparison covers count, order and content. Type 2 is BZE
    // and 1 is BZA; a reference without region ends right after the slash.
    static std::string describe(const KonsolidiererReferenzenC& references)
    {
        std::string text;
        for (int i = 0; i < references.count(); ++i)
            text += std::to_string(references[i].VertragsTyp) + ":" +
                    utf8(references[i].Konsolidierer->KonsolidiererID) + "/" +
                    utf8(references[i].Leitregion) + " ";
        return text;
    }

    LineReaderC reader_;
};

// The list restricts only once it holds something: product 3 passes while the list is empty and is
// refused as soon as 1 and 2 are entered.
TEST_F(MandantTest, AnEmptyProductListPermitsEveryCode)
{
    MandantC mandant;
    EXPECT_TRUE(mandant.istProduktErlaubt(3));
    mandant.ProduktCodes.Add(1);
    mandant.ProduktCodes.Add(2);
    EXPECT_TRUE(mandant.istProduktErlaubt(2));
    EXPECT_FALSE(mandant.istProduktErlaubt(3));
}

TEST_F(MandantTest, ConsolidatorsOfTheRegionAndProductComeBzeFirst)
{
    // KE serves regions 12 and 13 and has conditions for product 1 only. KA is entered for region
    // 80 without conditions, yet the rows expect it for regions 12, 99 and 13 as well, since a BZA
    // reference does not depend on the region asked for.
    addConsolidator(u"KE", /*bze=*/true, u"12,13", "1 {\n2%\n}\n");
    addConsolidator(u"KA", /*bze=*/false, u"80", "");
    MandantC mandant;
    mandant.BZEKonsolidiererIDs.Add(StringC(u"KE"));
    mandant.BZAKonsolidiererIDs.Add(StringC(u"KA"));
    KonsolidiererReferenzenC references;
    references.AddNew(); // refilled from scratch

    struct Row
    {
        const char16_t* region;
        int product;
        std::string expected;
        const char* why;
    };
    const Row rows[] = {
        {u"12", 1, "2:KE/12 1:KA/ ", "both serve: BZE with its region, then BZA without one"},
        {u"99", 1, "1:KA/ ", "the BZE consolidator does not serve the region, the BZA one any region"},
        {u"13", 5, "1:KA/ ", "the BZE consolidator's conditions lack the product"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The same list goes into each call, so entries left from the row before would show up in
        // the description if the call appended instead of refilling.
        mandant.getKonsolidiererReferenzenC(references, StringC(row.region), row.product);
        EXPECT_EQ(describe(references), row.expected);
    }
    mandant.getKonsolidiererReferenzenC(references, StringC(u"12"), 1);
    // The reference points at the inducer inside the global consolidator list and is no copy, so
    // it must not be used after that list has been emptied.
    EXPECT_EQ(references[0].Einlieferer, &GlKonsolVertragspartner[0].BZEEinlieferer[0]);
    EXPECT_EQ(references[1].VertragsTyp, BZA);
}

TEST_F(MandantTest, AConsolidatorIdWithoutConsolidatorEndsTheRun)
{
    // KE exists and serves region 12, so the lookup gets past the first id. The second id must
    // still end the run instead of being skipped in favour of the match already found.
    addConsolidator(u"KE", /*bze=*/true, u"12", "");
    MandantC mandant;
    mandant.BZEKonsolidiererIDs.Add(StringC(u"KE"));
    mandant.BZEKonsolidiererIDs.Add(StringC(u"GONE"));
    KonsolidiererReferenzenC references;
    run_.expectRunEnds([&] { mandant.getKonsolidiererReferenzenC(references, StringC(u"12"), 1); }, -8012,
                       "DPDV-Fehler: Der Konsolidierer 'GONE' konnte nicht gefunden werden.");
}

TEST_F(MandantTest, TheFixturesMandantFindsItsConsolidators)
{
    GlOutputInterface.iniPath = StringC::fromUtf8String(postage_test::fixtureFolder());
    Read_dpdv_ini(StringC::fromUtf8String(postage_test::fixtureFolder() + "dpdv.ini"));
    // FindMandat gives -1 for an unknown id and the index operator throws on that, so a fixture
    // without M1 fails here and not in a later comparison.
    const MandantC& m1 = GlMandanten[GlMandanten.FindMandat(StringC(u"M1"))];
    KonsolidiererReferenzenC references;
    m1.getKonsolidiererReferenzenC(references, StringC(u"20"), 1);
    EXPECT_EQ(describe(references), "2:K1/20 1:K2/ ");
    m1.getKonsolidiererReferenzenC(references, StringC(u"20"), 11);
    EXPECT_EQ(describe(references), "1:K2/ ");

    const KonsolidierungsKonditionenC& conditions = GlKonsolVertragspartner[0].BZEEinlieferer[0].Konditionen;
    // The result is dereferenced unchecked: the fixture has to keep a condition for product 1 that
    // applies at 25000 letters.
    EXPECT_FLOAT_EQ(conditions.findKondition(1, 25000)->AufwandProEinlieferung, 12.5f);
    EXPECT_EQ(utf8(GlMandanten.GetKundenName(StringC(u"5012345678"))), utf8(m1.KundenName));
    // A number that belongs to no mandant gives an empty name and does not end the run.
    EXPECT_EQ(utf8(GlMandanten.GetKundenName(StringC(u"0000000000"))), "");
}

TEST_F(MandantTest, AConditionIsChosenByQuantityFromTheFirstBlockThatApplies)
{
    KonsolidierungsKonditionenC conditions;
    // Product 1 has steps at 10000 and 1000 and a bare rate that applies from any quantity.
    // Product 7 has two blocks, the first with a step at 1000 only, the second with a bare rate
    // written with a decimal comma. The last brace ends the whole list.
    conditions.read(open("1 {\n5% {\nABMENGE 10000\n}\n3% {\nABMENGE 1000\n}\n2%\n}\n"
                         "7 {\n3% {\nABMENGE 1000\n}\n}\n"
                         "7 {\n1,5%\n}\n}\n"));
    struct Row
    {
        int product;
        int quantity;
        float rate; // 0: no condition
        const char* why;
    };
    // For product 7 the blocks are tried in file order: 999 misses the step of 1000 in the first
    // block and falls through to 1.5 %, while 5000 is settled by the first block at 3 %, although
    // the second would fit too.
    const Row rows[] = {
        {1, 999, 2.0f, "below the first step: the bare rate"},
        {1, 1000, 3.0f, "exactly at a step"},
        {1, 25000, 5.0f, "above the last step"},
        {7, 999, 1.5f, "the first block of the code starts higher: the next block decides"},
        {7, 5000, 3.0f, "the first block applies"},
        {9, 5000, 0.0f, "no block of the code"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const KonsolidierungsMengenKonditionC* found = conditions.findKondition(row.product, row.quantity);
        if (row.rate == 0.0f) {
            EXPECT_EQ(found, nullptr);
        } else {
            // Has to be an ASSERT, since the next line dereferences the pointer.
            ASSERT_NE(found, nullptr);
            EXPECT_FLOAT_EQ(found->Rabattsatz, row.rate);
        }
    }
    // With a single block that starts at 1000, a quantity of 999 gets no condition at all; the
    // lowest step is not used as a fallback.
    KonsolidierungsKonditionenC only;
    only.read(open("7 {\n3% {\nABMENGE 1000\n}\n}\n}\n"));
    EXPECT_EQ(only.findKondition(7, 999), nullptr);
}

TEST_F(MandantTest, FindMandatTakesTheFirstOfEqualIdsAndTheIndexIsChecked)
{
    MandantC first;
    first.MandantID = StringC(u"M");
    first.KundenNr = StringC(u"1");
    // The copy carries the id M over, so the two entries differ in their customer number only.
    MandantC second = first;
    second.KundenNr = StringC(u"2");
    GlMandanten.Add(first);
    GlMandanten.Add(second);
    // An equal id is neither rejected nor merged. Both entries stay, and the lookup settles on the
    // earlier one.
    EXPECT_EQ(GlMandanten.Size(), 2);
    EXPECT_EQ(GlMandanten.FindMandat(StringC(u"M")), 0);
    // Ids are compared with regard to case, unlike the keywords of the configuration objects.
    EXPECT_EQ(GlMandanten.FindMandat(StringC(u"m")), -1);
    EXPECT_THROW(GlMandanten[GlMandanten.FindMandat(StringC(u"X"))], std::out_of_range);
}

TEST_F(MandantTest, AnEmptyConsolidatorLogsItsThreeGaps)
{
    // The check does not stop at the first gap: one call has to log all three.
    EXPECT_FALSE(KonsolidiererC().isOK());
    const std::string log = run_.log();
    const char* gaps[] = {"Name ist nicht gesetzt", "Addresse des Konsolidierers",
                          "KundenNr (EKP) ist nicht gesetzt"};
    // Searching onward from the last hit checks the order of the messages too, not just their
    // presence.
    std::size_t from = 0;
    for (const char* gap : gaps) {
        const std::size_t found = log.find(gap, from);
        ASSERT_NE(found, std::string::npos) << gap << "\n" << log;
        from = found;
    }
}

// --- address and REPORTING objects ---------------------------------------------------------------------

TEST_F(MandantTest, AnAddressObjectIsCompleteWithAHouseNumberInsteadOfAStreet)
{
    DPDVAdresseC address;
    // The object mixes a lower-case keyword, an empty line and blanks around the postcode; none of
    // them may reach the result. The house number stands where the street would be, which is
    // enough for a complete address.
    EXPECT_TRUE(
        address.read(open("firma Alpha\n\nNUMMER 12a\nPLZ   12345  \nORT Sandstadt\n}\nFIRMA Beta\n")));
    EXPECT_EQ(utf8(address.asString(true)), "Alpha, 12a, 12345 Sandstadt");
    // The text names no country, so this is the value the object starts with.
    EXPECT_EQ(utf8(address.ISOLand), "DE");
    // The line after the closing one belongs to the caller.
    ASSERT_FALSE(reader_.eof());
    EXPECT_EQ(utf8(reader_.read_line()), "FIRMA Beta");
}

TEST_F(MandantTest, AnIncompleteAddressLogsItsGapsInOrder)
{
    DPDVAdresseC address;
    // No closing line: the object ends with the input, without a message of its own.
    EXPECT_FALSE(address.read(open("FIRMA Alpha\nNUMMER 1\nORT Sandstadt\n")));
    DPDVAdresseC empty;
    // A new address already has a country, so it must be cleared for the country message to
    // appear.
    empty.ISOLand = StringC();
    EXPECT_FALSE(empty.isOK());
    const std::string log = run_.log();
    // The first two messages come from the address that was read, the other six from the empty
    // one. The postcode and street messages occur in both groups, so each search starts behind the
    // last hit.
    const char* gaps[] = {"PLZ ist nicht gesetzt",     "Strasse ist nicht gesetzt",
                          "ISOLand ist nicht gesetzt", "PLZ ist nicht gesetzt",
                          "Ort ist nicht gesetzt",     "Strasse ist nicht gesetzt",
                          "Nummer ist nicht gesetzt",  "Firma ist nicht gesetzt"};
    std::size_t from = 0;
    for (const char* gap : gaps) {
        const std::size_t found = log.find(gap, from);
        ASSERT_NE(found, std::string::npos) << gap << "\n" << log;
        from = found + 1;
    }
    // First and last occurrence coincide, so the message was logged once: the first address has a
    // number, and only the empty one lacks it.
    EXPECT_EQ(log.find("Nummer ist nicht gesetzt"), log.rfind("Nummer ist nicht gesetzt"));
}

TEST_F(MandantTest, AnUnknownAddressKeywordEndsTheRun)
{
    DPDVAdresseC address;
    // The keyword is reported in upper case although the text has it in lower case, and the line
    // is counted from the start of the file.
    run_.expectRunEnds([&] { address.read(open("FIRMA Alpha\nland DE\n}\n")); }, -382,
                       "Unerwartetes Schluesselwort 'LAND' im Address-Objekt auf Zeile 2 (" +
                           scratch_.path("object.txt") + ")");
}

TEST_F(MandantTest, ReportingSwitchesTakeYesValuesAndKeepWhatTheObjectLeavesOut)
{
    struct Row
    {
        std::string body;
        bool missingFranking;
        bool downgrade;
        bool trace;
        const char* why;
    };
    const Row rows[] = {
        {"}\n", true, true, false, "the defaults"},
        {"produktsucheausgeben ja\n}\n", true, true, true, "keywords and values in any case"},
        {"PRODUKTSUCHEAUSGEBEN 0\n}\n", true, true, false, "0 is no"},
        {"PRODUKTSUCHEAUSGEBEN\n}\n", true, true, false, "a missing value is no"},
        {"ABBRUCHBEIFEHLENDERFREIMACHUNG x\nABBRUCHBEIRUECKSTUFUNG nein\n", true, false, false,
         "no closing line: the input ends the object"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // A new object per row is needed because reading keeps what the text leaves out; a shared
        // one would carry switches from one row into the next.
        DPDVReportingC reporting;
        reporting.read(open(row.body));
        EXPECT_EQ(reporting.AbbruchBeiFehlenderFreimachung, row.missingFranking);
        EXPECT_EQ(reporting.AbbruchBeiRueckstufung, row.downgrade);
        EXPECT_EQ(reporting.ProduktsucheAusgeben, row.trace);
    }
    DPDVReportingC reporting;
    run_.expectRunEnds([&] { reporting.read(open("TRACE 1\n}\n")); }, -382,
                       "Unerwartetes Schluesselwort 'TRACE' im Reporting-Objekt auf Zeile 1 (" +
                           scratch_.path("object.txt") + ")");
}

} // namespace
