// Payment means with their card and bank details: what each bank detail writes of what it holds,
// the payment texts, and the list.
#include "SettlementTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace einvoice_test;

// Fills the payment means of a settlement through paths and compares the XML they write, rendered
// as compact text, with the expected text. Much of what is tested is the gap between holding and
// writing: some members store a value that never reaches the XML and does not make their owner
// count as used. Asking the list isUsed() also removes its unused entries, so the order of
// counting, asking and taking references to entries matters. Fixtures start empty, and a test
// creates a new one where earlier entries would disturb it.
const std::string kMeans = "SpecifiedTradeSettlementPaymentMeans";
// The element name carries the namespace prefix for writing; the path name above does without it.
const char16_t* const kMeansElement = u"ram:SpecifiedTradeSettlementPaymentMeans";

// The four bank details, each set by position with the same values and by path with one member.
TEST(FinancialAccountTest, EachVariantWritesItsOwnSubset)
{
    // Values go to the members by position, and those beyond the last member are dropped without
    // an error. The payer's account takes "4711" as its second value but writes only the IBAN; the
    // payee's institution takes three values and writes only the BIC, whereas the payer's
    // institution writes all three.
    const struct
    {
        const char* member; // below the payment means
        std::vector<const char*> values;
        // Children stand in parentheses after their element and values follow an equals sign. An
        // empty string means that no element is written at all.
        std::string written; // what the payment means writes
    } cases[] = {
        {"PayeePartyCreditorFinancialAccount",
         {"DE02120300000000202051", "Muster GmbH", "4711", "ignored"},
         "SpecifiedTradeSettlementPaymentMeans(PayeePartyCreditorFinancialAccount(IBANID="
         "DE02120300000000202051 "
         "AccountName=Muster GmbH ProprietaryID=4711))"},
        {"PayerPartyDebtorFinancialAccount",
         {"DE02120300000000202051", "4711", "ignored"},
         "SpecifiedTradeSettlementPaymentMeans(PayerPartyDebtorFinancialAccount(IBANID="
         "DE02120300000000202051))"},
        {"PayerPartyDebtorFinancialAccount", {"", "4711"}, ""},
        {"PayeeSpecifiedCreditorFinancialInstitution",
         {"BYLADEM1001", "12030000", "Deutsche Kreditbank"},
         "SpecifiedTradeSettlementPaymentMeans(PayeeSpecifiedCreditorFinancialInstitution(BICID=BYLADEM1001)"
         ")"},
        {"PayeeSpecifiedCreditorFinancialInstitution", {"", "12030000", "Deutsche Kreditbank"}, ""},
        {"PayerSpecifiedDebtorFinancialInstitution",
         {"BYLADEM1001", "12030000", "Deutsche Kreditbank", "ignored"},
         "SpecifiedTradeSettlementPaymentMeans(PayerSpecifiedDebtorFinancialInstitution(BICID=BYLADEM1001 "
         "GermanBankleitzahlID=12030000 Name=Deutsche Kreditbank))"},
        {"PayerSpecifiedDebtorFinancialInstitution",
         {"", "12030000"},
         "SpecifiedTradeSettlementPaymentMeans(PayerSpecifiedDebtorFinancialInstitution("
         "GermanBankleitzahlID=12030000))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + std::to_string(c.values.size()));
        SettlementFixture f;
        f.set(kMeans + "." + c.member, valuesOf(c.values));
        EXPECT_EQ(f.writes(f.settlement.paymentMeans, kMeansElement), c.written);
        // Ties both answers together: a payment means is used exactly when it writes something.
        // With {"", "4711"} the payer's account holds an ID that it does not write, so both sides
        // are false.
        EXPECT_EQ(f.settlement.paymentMeans.isUsed(), !c.written.empty());
    }

    // Paths, case-insensitive, to every member, the unwritten ones included; refused names.
    SettlementFixture f;
    // A path that gives no index for the list addresses entry 0 and creates it when the list is
    // empty.
    f.set(kMeans + ".PayeeSpecifiedCreditorFinancialInstitution.name", valuesOf({"Bank"}));
    f.set(kMeans + ".PayerPartyDebtorFinancialAccount.ProprietaryID", valuesOf({" 42 "}));
    auto& means = f.settlement.paymentMeans[0];
    EXPECT_EQ(utf8(means.payeeInstitution.name.get()), "Bank");
    EXPECT_EQ(utf8(means.payerAccount.proprietaryId.get()), "42");
    // Put to the entry and not to the list on purpose: the list would prune this unused entry, and
    // the reference above would then refer to a deleted object.
    EXPECT_FALSE(means.isUsed());
    f.set(kMeans + ".PayeeSpecifiedCreditorFinancialInstitution", valuesOf({"BIC1", "999"}));
    // An empty string leaves its member alone, while a filled one overwrites: the BIC stays BIC1
    // and the bank code goes from 999 to 1000.
    f.set(kMeans + ".PayeeSpecifiedCreditorFinancialInstitution", valuesOf({"", "1000"}));
    EXPECT_EQ(utf8(means.payeeInstitution.bicId.get()), "BIC1") << "an empty first value keeps the BIC";
    EXPECT_EQ(utf8(means.payeeInstitution.germanBankleitzahlId.get()), "1000");
    means.payeeInstitution.decrease(0);
    EXPECT_TRUE(means.payeeInstitution.name.get().is_null()) << "clearing empties the unwritten members too";
    // The message names the entry as "[0]" although the path that is set gives no index.
    const std::string account =
        std::string(kSettlementPath) + "." + kMeans + "[0].PayerPartyDebtorFinancialAccount";
    // AccountName is a member of the payee's account but not of the payer's. The message shows the
    // name in capitals, the form in which path components are compared.
    const ZUGFeRD_ExceptionC error =
        thrownBy([&] { f.set(kMeans + ".PayerPartyDebtorFinancialAccount.AccountName", valuesOf({"x"})); });
    EXPECT_EQ(error.getErrorNo(), -5662);
    EXPECT_EQ(utf8(error.getEnglish()), "incorrect location 'ACCOUNTNAME' in object '" + account + "'");
    EXPECT_EQ(utf8(error.getGerman()), "fehlerhafte Ortsangabe 'ACCOUNTNAME' im Objekt '" + account + "'");
}

TEST(PaymentMeansTest, PositionalValuesAndPaymentTexts)
{
    SettlementFixture f;
    auto& list = f.settlement.paymentMeans;
    // The first value is the type code, the second the identifier, and the values from the third
    // on are each a payment text.
    f.set(kMeans, valuesOf({"58", "", "first text", "second text"}));
    auto& means = list[0];
    EXPECT_EQ(means.information.count(), 2);
    EXPECT_TRUE(means.id.getValue().is_null());
    EXPECT_EQ(utf8(means.information[1].getPath()),
              std::string(kSettlementPath) + "." + kMeans + "[0].Information[1]");
    // Filling by position gives a text its path but no ID; -1 stands for none.
    EXPECT_EQ(means.information[1].getID(), -1);
    const std::string written = "SpecifiedTradeSettlementPaymentMeans(TypeCode=58 Information=first text)";
    EXPECT_EQ(f.writes(list, kMeansElement), written);
    f.set(kMeans, valuesOf({"58", "", "third", "fourth"}));
    // Texts are appended and not replaced: two from each call make four, while the type code is
    // simply set again.
    EXPECT_EQ(means.information.count(), 4);
    EXPECT_EQ(f.writes(list, kMeansElement), written) << "the first text stays the one written";

    // An empty third value still appends an (empty) text, which makes the payment means used.
    SettlementFixture g;
    g.set(kMeans, valuesOf({"", "ID-1,AGENCY", ""}));
    // Only the part before the comma is the identifier's value.
    EXPECT_EQ(utf8(g.settlement.paymentMeans[0].id.getValue()), "ID-1");
    EXPECT_TRUE(g.settlement.paymentMeans.isUsed());
    // The name with a bare equals sign is an element without content: the identifier is held but
    // not written, and the only text is empty.
    EXPECT_EQ(g.writes(g.settlement.paymentMeans, kMeansElement), "SpecifiedTradeSettlementPaymentMeans=");

    // The identifier alone does not make a payment means used: the list drops it.
    SettlementFixture h;
    h.set(kMeans + ".ID", valuesOf({"ID-2"}));
    EXPECT_EQ(h.writes(h.settlement.paymentMeans, kMeansElement), "");
    EXPECT_FALSE(h.settlement.paymentMeans.isUsed());
    EXPECT_EQ(h.settlement.paymentMeans.count(), 0);

    // A path ending at the texts with two values fills two entries; only the first is written.
    h.set(kMeans + ".Information", valuesOf({"one", "two"}));
    // The pruning above had emptied the list, so this path created a new entry 0, and the
    // identifier ID-2 went with the old one.
    EXPECT_EQ(h.settlement.paymentMeans[0].information.count(), 2);
    EXPECT_EQ(h.writes(h.settlement.paymentMeans, kMeansElement),
              "SpecifiedTradeSettlementPaymentMeans(Information=one)");
}

TEST(PaymentMeansTest, CardAndList)
{
    SettlementFixture f;
    f.set(kMeans + ".ADDNEW().TypeCode", valuesOf({"48"}));
    // LAST() addresses the entry that the line above added. The empty first value leaves nothing
    // to write for its place, and the third is dropped.
    f.set(kMeans + ".LAST().ApplicableTradeSettlementFinancialCard", valuesOf({"", "Max Muster", "ignored"}));
    EXPECT_EQ(f.writes(f.settlement.paymentMeans, kMeansElement),
              "SpecifiedTradeSettlementPaymentMeans(TypeCode=48 ApplicableTradeSettlementFinancialCard("
              "CardholderName=Max Muster))");
    // Index 2 in a list of one entry makes it grow to three, with an empty entry at index 1
    // between the codes 48 and 30.
    f.set(kMeans + "[2].TypeCode", valuesOf({"30"}));
    EXPECT_EQ(f.settlement.paymentMeans.count(), 3);
    EXPECT_TRUE(f.settlement.paymentMeans.isUsed());
    // The question above removed the empty entry, so the payment means with code 30 has moved from
    // index 2 to 1. Counting before asking is what shows the difference between 3 and 2.
    EXPECT_EQ(f.settlement.paymentMeans.count(), 2);

    const std::string own = std::string(kSettlementPath) + "." + kMeans + "[0]";
    const ZUGFeRD_ExceptionC error =
        thrownBy([&] { f.set(kMeans + ".PaymentChannelCode", valuesOf({"1"})); });
    EXPECT_EQ(error.getErrorNo(), -5662);
    EXPECT_EQ(utf8(error.getEnglish()), "incorrect location 'PAYMENTCHANNELCODE' in object '" + own + "'");
    EXPECT_EQ(utf8(error.getGerman()), "fehlerhafte Ortsangabe 'PAYMENTCHANNELCODE' im Objekt '" + own + "'");

    SettlementFixture empty;
    // LAST() is a known command that fails because the list has no entry. FIRST() below is not a
    // command of the list, which has its own number and message even though the list is just as
    // empty.
    const ZUGFeRD_ExceptionC last = thrownBy([&] { empty.set(kMeans + ".LAST()"); });
    EXPECT_EQ(last.getErrorNo(), -5665);
    EXPECT_EQ(utf8(last.getEnglish()),
              "not successful command 'LAST()' in 'SPECIFIEDTRADESETTLEMENTPAYMENTMEANS', list is empty");
    const ZUGFeRD_ExceptionC first = thrownBy([&] { empty.set(kMeans + ".FIRST()"); });
    EXPECT_EQ(first.getErrorNo(), -5666);
    EXPECT_EQ(utf8(first.getGerman()),
              "unbekannter Befehl 'FIRST()' in 'SPECIFIEDTRADESETTLEMENTPAYMENTMEANS'");

    // Fetched only after the pruning, so that the reference is to an entry that still exists; it
    // is the one with code 48 and the card.
    auto& means = f.settlement.paymentMeans[0];
    means.flush();
    EXPECT_FALSE(means.isUsed());
    EXPECT_EQ(means.information.count(), 0);
}

} // namespace
