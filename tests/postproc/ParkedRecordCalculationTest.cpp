#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "outdoc/BVDocument.h"
#include "outdoc/DPDVInfo.h"
#include "outdoc/StringMemoryManager.h"
#include "postproc/DocBrevantisInfo.h"
#include "postproc/PostageInterfaces.h"

namespace {

StringC text(char const* utf8)
{
    return StringC::fromUtf8String(utf8);
}

// Answers every shipment with the result set by the test and remembers what it was asked.
class FixedPostage : public dp_dvfrei
{
  public:
    // Overwrites what was asked before, so only the latest shipment can be inspected, while the
    // counter covers all calls and shows when the simulation was not used at all.
    dp_SendungsFreimachungsInfo SimuliereSendung(dp_SendungsInfo& shipment, MaterialTypsC) override
    {
        ++calls;
        asked = shipment.Sendungsart;
        askedName = shipment.Dokument;
        return answer;
    }
    // The parked records are never franked nor priced here, and never reach the statement actions.
    dp_SendungsFreimachungsInfo RegistriereSendung(dp_SendungsInfo&, MaterialTypsC&) override
    {
        // The failure is recorded without leaving the function, so a value still has to be
        // returned.
        ADD_FAILURE() << "franking asked for";
        return {};
    }
    void BerechnungBrief(dp_SendungsVersandListe&, DocBrevantisInfoCont&) override
    {
        ADD_FAILURE() << "letter pricing asked for";
    }
    dp_dvEntgeltAbrechnungenProtokolle&
    ListeAllerEntgeltabrechnungen(dp_dvEntgeltAbrechnungenProtokolle& results, bool) override
    {
        ADD_FAILURE() << "statement list asked for";
        return results;
    }
    dp_dvEntgeltAbrechnungProtokolle& EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungProtokolle& result,
                                                                  StringC&, StringC const&, bool, bool, bool,
                                                                  bool, bool, StringC const&) override
    {
        ADD_FAILURE() << "statement action asked for";
        return result;
    }
    dp_dvEntgeltAbrechnungenProtokolle&
    EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungenProtokolle& results, StringC, StringC const&, bool,
                                bool) override
    {
        ADD_FAILURE() << "consolidation action asked for";
        return results;
    }
    dp_SendungsFreimachungsInfo answer;
    int calls = 0;
    StringC asked;
    StringC askedName;
};

// Each provider either accepts the letter or passes it to its fallback.
class FixedProviders : public PSP_PostalServiceManagerC
{
  public:
    struct Provider
    {
        std::string name;
        bool accepts;
        std::string fallback;
    };
    // Plays one step of the provider search: the first entry with the wanted name either accepts
    // or names its fallback. Following that fallback is left to the record under test.
    void preCalculateLetter(PSP_LetterInfoC& letter, PSP_LetterPaymentInfoC& payment, MaterialTypsC&) override
    {
        // Noted before the lookup, so unknown names are listed too and an empty list proves that
        // the manager was not asked.
        asked.push_back(letter.ProviderName.toStdUtf8String());
        for (Provider const& p : providers) {
            if (text(p.name.c_str()) != letter.ProviderName)
                continue;
            if (p.accepts) {
                payment.AcceptingProvider = letter.ProviderName;
                // Distinct numbers, so that each can be recognised later: 3 as the separation
                // position, 9 as the product position and 42 in the process name PSP42.
                payment.ProviderIndex = 3;
                payment.ProductIndex = 9;
                payment.ShippingID = 42;
            } else {
                payment.FallbackProvider = text(p.fallback.c_str());
            }
            // Leaves before the error text is set; only a name that is not in the list gets that
            // far.
            return;
        }
        payment.ErrorText = text("unknown provider");
    }
    void calculateLetter(PSP_LetterInfoC&, PSP_LetterPaymentInfoC&, MaterialTypsC&) override
    {
        ADD_FAILURE() << "no letter is calculated at parking";
    }
    std::vector<Provider> providers;
    std::vector<std::string> asked;
};

class ParkedRecordCalculation : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The globals point to members of the fixture, so TearDown has to clear them before the
        // fixture is destroyed.
        dpf = &postage_;
        GlPostalServiceManager = &providers_;
        document_.DocRef = text("INV-1");
        document_.DPDVInfo.Enabled = true;
        document_.DPDVInfo.PSP = text("DPAG");
        document_.DPDVInfo.Sendungsart = text("BRIEF");
        document_.DPDVInfo.PLZ = text("01067");
        // Both sheet counts lie beyond what the packed sheet number holds for them, see the
        // expectation on getNoSheets.
        document_.EnvelopeInfo.Channel1Sheets = 200;
        document_.EnvelopeInfo.Channel2Sheets = 18;
        postage_.answer.SendungsplanNr = text("SP-7");
        postage_.answer.Entgelt = DecimalFloat(text("0.85"));
        postage_.answer.MandantIndex = 1;
        postage_.answer.ProduktCacheIndex = 2;
        postage_.answer.ProduktionsSeparationIndex = 4;
        postage_.answer.Produkt = text("BRIEF STANDARD");
        postage_.answer.Sendungsart = text("BRIEF");
        postage_.answer.Inland = 1;
        postage_.answer.Gewicht = 20.7;
    }
    void TearDown() override
    {
        dpf = nullptr;
        GlPostalServiceManager = nullptr;
        container_.RemoveAllDocBrevantisInfos();
        SMM.reset();
    }
    DocBrevantisInfo& record()
    {
        // Adds a new record with each call, so the position in the container follows the order of
        // the calls.
        return container_.AddDocBrevantisInfo(document_.DPDVInfo, document_.Qualifier, StringC(), StringC());
    }

    FixedPostage postage_;
    FixedProviders providers_;
    BVDocument document_;
    DocBrevantisInfoCont container_;
};

TEST_F(ParkedRecordCalculation, DomesticLetterTakesTheSimulationResult)
{
    DocBrevantisInfo& r = record();
    r.PreCalulateDPDVFrei(&document_);
    EXPECT_EQ(postage_.askedName, text("INV-1"));
    EXPECT_EQ(r.getUniqueProcessName(), text("SP-7"));
    EXPECT_EQ(r.getVPID(), text("SP-7"));
    // The decimal amount 0.85 is stored as whole cents.
    EXPECT_EQ(r.getPreisCents(), 85);
    EXPECT_EQ(r.getMandantPos(), 1);
    EXPECT_EQ(r.getProduktCashPos(), 2);
    EXPECT_EQ(r.getProdSeparationPos(), 4);
    // Channel 1 is capped at 127 and shifted up by a factor of 16. Of the 18 sheets of channel 2
    // the value 2 remains, which is 18 modulo 16. The result is 2032 + 2 = 2034.
    EXPECT_EQ(r.getNoSheets(), 127 * 16 + 2);
    // The postal code is kept as the number 1067; the argument 5 asks for the width that brings
    // the leading zero back.
    EXPECT_EQ(r.getPLZ(5), text("01067"));
    EXPECT_EQ(r.ProductFamily, 1u);
}

TEST_F(ParkedRecordCalculation, FamiliesAndInternationalLetterKeys)
{
    struct Case
    {
        bool inland, eu, europe;
        char const* route;
        char const* product;
        char const* type;
        double grams;
        unsigned plz;
        unsigned family;
    };
    // For letters abroad the postal code field holds a key instead: zone times 16384, plus product
    // times 2048, plus whole grams up to 2047. The zone is 0 for the EU, 1 for the rest of Europe,
    // 2 for LUFT and 3 for SEE. BRIEF STANDARD within the EU gives 0 + 2 * 2048 + 20 = 4116, as
    // 20.7 grams are cut to 20, and MAXI with 3000 grams is held at 2047.
    for (Case const& c : {
             Case{true, false, false, "", "X", "INFOPOST", 20.7, 1067, 3},
             Case{true, false, false, "", "X", "INFOBRIEF", 20.7, 1067, 2},
             Case{true, false, false, "", "X", "DIALOGPOST", 20.7, 1067, 4},
             Case{true, false, false, "", "X", "PAKET", 20.7, 1067, 6},
             Case{true, false, false, "", "", "BRIEF", 20.7, 1067, 0},
             Case{false, true, true, "", "BRIEF STANDARD", "BRIEF", 20.7, 4116, 5},
             Case{false, false, false, "LUFT", "BRIEF INTL", "BRIEF", 20.7, 2 * 16384 + 7 * 2048 + 20, 5},
             Case{false, false, true, "", "MAXI", "BRIEF", 3000, 1 * 16384 + 4 * 2048 + 2047, 5},
             Case{false, false, false, "SEE", "KOMPAKT", "INFOBRIEF", 20.7, 3 * 16384 + 3 * 2048 + 20, 6},
         }) {
        postage_.answer.Inland = c.inland;
        postage_.answer.EU = c.eu;
        postage_.answer.Europa = c.europe;
        postage_.answer.Transportvermerk = text(c.route);
        postage_.answer.Produkt = text(c.product);
        postage_.answer.Sendungsart = text(c.type);
        postage_.answer.Gewicht = c.grams;
        DocBrevantisInfo& r = record();
        r.PreCalulateDPDVFrei(&document_);
        EXPECT_EQ(r.PLZ, c.plz) << c.type << " " << c.product;
        // The family depends on the destination as well as the type: BRIEF is 1 at home and 5
        // abroad, INFOBRIEF 2 at home and 6 abroad.
        EXPECT_EQ(r.ProductFamily, c.family) << c.type << " " << c.product;
    }
    // Index 5 is the sixth case, the EU letter. Reading its key as a postal code pads 4116 to five
    // digits.
    EXPECT_EQ(container_.GetDocBrevantisInfo(5).getPLZ(5), text("04116"));
}

TEST_F(ParkedRecordCalculation, PreconditionsLeaveTheRecordAlone)
{
    document_.DPDVInfo.PSP = text("");
    DocBrevantisInfo& without_provider = record();
    without_provider.PreCalulatePostalServiceProvider(&document_);
    without_provider.PreCalulateDPDVFrei(&document_);
    document_.DPDVInfo.PSP = text("DPAG");
    document_.DPDVInfo.Sendungsart = text("");
    DocBrevantisInfo& without_type = record();
    without_type.PreCalulatePostalServiceProvider(&document_);
    // Both the provider and the shipment type are checked before any service is called. The record
    // then keeps family 0, the value of a record without a calculation.
    EXPECT_EQ(postage_.calls, 0);
    EXPECT_TRUE(providers_.asked.empty());
    EXPECT_EQ(without_provider.ProductFamily, 0u);
    EXPECT_EQ(without_type.ProductFamily, 0u);
}

TEST_F(ParkedRecordCalculation, ProvidersAcceptPassOnOrFail)
{
    // PIN leads to the franking service, CITY to a provider that accepts, and the two LOOP entries
    // to each other.
    providers_.providers = {{"PIN", false, "DPAG"}, {"CITY", false, "FAST"}, {"FAST", true, ""},
                            {"LOOP1", false, "LOOP2"}, {"LOOP2", false, "LOOP1"}};

    document_.DPDVInfo.PSP = text("DPAG"); // straight to the simulation
    record().PreCalulatePostalServiceProvider(&document_);
    EXPECT_EQ(postage_.calls, 1);
    EXPECT_TRUE(providers_.asked.empty());

    document_.DPDVInfo.PSP = text("PIN"); // falls back to the franking service
    DocBrevantisInfo& handed_back = record();
    handed_back.PreCalulatePostalServiceProvider(&document_);
    // The fallback is written back into the document, so whatever reads the provider afterwards
    // sees DPAG and not PIN.
    EXPECT_EQ(document_.DPDVInfo.PSP, text("DPAG"));
    EXPECT_EQ(postage_.calls, 2);
    EXPECT_EQ(handed_back.ProductFamily, 1u);

    document_.DPDVInfo.PSP = text("CITY"); // accepted by its fallback
    DocBrevantisInfo& accepted = record();
    accepted.PreCalulatePostalServiceProvider(&document_);
    EXPECT_EQ(accepted.ProductFamily, 11u);
    EXPECT_EQ(accepted.getProdSeparationPos(), 3);
    EXPECT_EQ(accepted.getProduktCashPos(), 9);
    EXPECT_EQ(accepted.getUniqueProcessName(), text("PSP42"));
    // The count stays at 2: a letter accepted by another provider never reaches the franking
    // simulation.
    EXPECT_EQ(postage_.calls, 2);

    document_.DPDVInfo.PSP = text("NOBODY"); // an error text reaches the document
    DocBrevantisInfo& unknown = record();
    unknown.PreCalulatePostalServiceProvider(&document_);
    EXPECT_EQ(unknown.ProductFamily, 0u);
    EXPECT_EQ(document_.Globals.Find(text("PSP_ERRORTEXT")), text("unknown provider"));

    // Clears the error text of the previous step, so that the text found below can only come from
    // the circle.
    document_.Globals.Flush();
    document_.DPDVInfo.PSP = text("LOOP1"); // a circle ends the search
    DocBrevantisInfo& circle = record();
    circle.PreCalulatePostalServiceProvider(&document_);
    EXPECT_EQ(circle.ProductFamily, 0u);
    // The search stops as soon as a name comes up for the second time, and the message lists the
    // whole path including that repetition.
    EXPECT_EQ(document_.Globals.Find(text("PSP_ERRORTEXT")),
              text("fallback providers lead in a circle: LOOP1 -> LOOP2 -> LOOP1"));
    EXPECT_EQ(postage_.calls, 2);
}

TEST_F(ParkedRecordCalculation, MissingComponentsAreProgrammingErrors)
{
    dpf = nullptr;
    GlPostalServiceManager = nullptr;
    // The document still names DPAG here, so the missing franking service is what the call runs
    // into.
    EXPECT_THROW(record().PreCalulateDPDVFrei(&document_), std::runtime_error);
    // The provider has to change first, because with DPAG the manager would not be needed. The two
    // cases also differ in type: std::logic_error and std::runtime_error are unrelated, so a
    // handler for one does not catch the other.
    document_.DPDVInfo.PSP = text("PIN");
    EXPECT_THROW(record().PreCalulatePostalServiceProvider(&document_), std::logic_error);
}

} // namespace
