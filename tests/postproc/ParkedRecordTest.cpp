/*
 * Checks how parked document records are built from postage data and key texts, and how they store
 * postcode, price, sheet counts and material. The fixture keeps one postage object and one record
 * container; a test fills the postage fields first, then calls add, which passes them on to the
 * container. Texts and materials live in the run-wide pools SMM and MTMM and are shared between
 * records, so both pools are emptied before and after a test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "core/DecimalFloat.h"
#include "outdoc/DPDVInfo.h"
#include "outdoc/StringMemoryManager.h"
#include "postproc/DocBrevantisInfo.h"

namespace {

StringC text(char const* utf8)
{
    return StringC::fromUtf8String(utf8);
}

std::string key(char const* bytes)
{
    // A missing key comes back as a null pointer, from which std::string must not be built. The
    // marker also keeps "no key" apart from an empty key.
    return bytes == nullptr ? std::string("<none>") : std::string(bytes);
}

class ParkedRecord : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SMM.reset();
        MTMM.Flush();
    }
    void TearDown() override
    {
        // The records go before the pools are emptied, so no record is left that refers to a
        // dropped text or material.
        container_.RemoveAllDocBrevantisInfos();
        SMM.reset();
        MTMM.Flush();
    }
    DocBrevantisInfo& add(char const* qualifier, char const* sortKey, char const* joinKey)
    {
        return container_.AddDocBrevantisInfo(postage_, text(qualifier), text(sortKey), text(joinKey));
    }

    DPDVInfo postage_;
    DocBrevantisInfoCont container_;
};

TEST_F(ParkedRecord, TakesThePostageInputsAndBuildsTheKeys)
{
    postage_.Enabled = true;
    postage_.Sendungsart = text("BRIEF");
    postage_.PLZ = text("01067");
    DocBrevantisInfo& record = add("RECHNUNG", "10115 Berlin", "KD 0815");
    EXPECT_TRUE(record.DPDVEnabled);
    EXPECT_EQ(record.getSendungsart(), text("BRIEF"));
    // The postcode is kept as a number, so the leading zero of 01067 is gone here; getPLZ with a
    // digit count brings it back.
    EXPECT_EQ(record.PLZ, 1067u);
    EXPECT_EQ(key(record.getSortKey()), "10115 Berlin");
    // The join key is the key text, the degree sign and the qualifier. A hex escape swallows all
    // hex digits after it, so a qualifier starting with a digit or A to F would need a split
    // literal here.
    EXPECT_EQ(key(record.getJoinKey()), "KD 0815\xC2\xB0RECHNUNG"); // "°" in UTF-8
    EXPECT_EQ(record.ProductFamily, 0u);
    EXPECT_EQ(record.StoreID.GetContainer(), -1);
    EXPECT_EQ(record.getMandantPos(), -1);
    EXPECT_EQ(record.getInsertionSetID(), -1);
    EXPECT_EQ(record.getJobQualifierID(), -1);

    struct Case
    {
        char const* qualifier;
        char const* join;
        char const* expected;
    };
    // Without a key text there is no join key, whatever the qualifier. With a key text but no
    // qualifier the separator still ends the key.
    for (Case const& c : {Case{"", "K", "K\xC2\xB0"}, Case{"Q", "", "<none>"}, Case{"", "", "<none>"}}) {
        DocBrevantisInfo& other = add(c.qualifier, "", c.join);
        EXPECT_EQ(key(other.getJoinKey()), c.expected) << c.join << "/" << c.qualifier;
        EXPECT_EQ(key(other.getSortKey()), "<none>");
    }

    // An empty sort key changes nothing; a second one replaces the first.
    record.setSortKey(text(""));
    EXPECT_EQ(key(record.getSortKey()), "10115 Berlin");
    record.setSortKey(text("Ωmega"));
    EXPECT_EQ(key(record.getSortKey()), "\xCE\xA9mega");
}

TEST_F(ParkedRecord, RecordsStayInPlaceAndShareTheirTexts)
{
    postage_.Sendungsart = text("INFOPOST");
    DocBrevantisInfo& first = add("Q", "", "");
    first.setProductionType(text("STANDARD"));
    // The reference to the first record is held while 5000 more are added, so the container must
    // grow without moving its records.
    for (int i = 0; i < 5000; ++i)
        add("Q", "", "").setProductionType(text("STANDARD"));
    EXPECT_EQ(container_.GetDocBrevantisInfoCount(), 5001u);
    EXPECT_EQ(&container_.GetDocBrevantisInfo(0), &first);
    // Addresses are compared, not texts: equal production types of different records must be one
    // pooled object.
    EXPECT_EQ(&container_.GetDocBrevantisInfo(4000).getProductionType(), &first.getProductionType());
    EXPECT_EQ(container_.GetDocBrevantisInfo(5000).getProductionType(), text("STANDARD"));
    EXPECT_THROW(container_.GetDocBrevantisInfo(5001), std::out_of_range);
    EXPECT_EQ(first.getSendungsart(), text("INFOPOST"));
    EXPECT_EQ(first.getVPID(), StringC());
    first.setVPID(text("4711"));
    first.setUniqueProcessName(text("PSP12"));
    EXPECT_EQ(first.getVPID(), text("4711"));
    EXPECT_EQ(first.getUniqueProcessName(), text("PSP12"));
    container_.RemoveAllDocBrevantisInfos();
    EXPECT_EQ(container_.GetDocBrevantisInfoCount(), 0u);
    EXPECT_THROW(container_.GetDocBrevantisInfo(0), std::out_of_range);
    EXPECT_EQ(add("Q", "", "").getSendungsart(), text("INFOPOST")); // the pool kept its texts
}

TEST_F(ParkedRecord, PostcodeText)
{
    DocBrevantisInfo& record = add("", "", "");
    struct Case
    {
        unsigned plz;
        int digits;
        char const* expected;
    };
    // The digit count is a minimum width: 1067 is padded to 01067, 123456 is not cut, and width 0
    // still gives one digit.
    for (Case const& c : {Case{1067, 5, "01067"}, Case{123456, 5, "123456"}, Case{0, 0, "0"}, Case{4116, 5, "04116"},
                          Case{4294967295u, 3, "4294967295"}}) {
        record.setPLZ(c.plz);
        EXPECT_EQ(record.getPLZ(c.digits), text(c.expected)) << c.plz;
    }
    record.setPLZ(text("10115"));
    EXPECT_EQ(record.PLZ, 10115u);
}

TEST_F(ParkedRecord, PriceIsExactWholeCents)
{
    DocBrevantisInfo& record = add("", "", "");
    struct Case
    {
        char const* amount;
        int32_t cents;
        char const* back;
    };
    // Fractions of a cent are cut toward zero, so 1.999 gives 199 and -1.999 gives -199. In binary
    // doubles 0.29 * 100 falls just below 29 and would be cut to 28. Amounts beyond the int32_t
    // range stop at 2147483647.
    for (Case const& c : {Case{"1.999", 199, "1.99"}, Case{"0.29", 29, "0.29"}, Case{"327.68", 32768, "327.68"},
                          Case{"-1.999", -199, "-1.99"}, Case{"0", 0, "0"}, Case{"0.009", 0, "0"},
                          Case{"99999999999", 2147483647, "21474836.47"}}) {
        record.setPreis(DecimalFloat(text(c.amount)));
        EXPECT_EQ(record.getPreisCents(), c.cents) << c.amount;
        EXPECT_EQ(record.getPreis().toString(), text(c.back)) << c.amount;
    }
}

TEST_F(ParkedRecord, SheetCountsShareOneField)
{
    DocBrevantisInfo& record = add("", "", "");
    struct Case
    {
        unsigned short channel1, channel2;
        unsigned expected;
    };
    // The field holds channel 1 times 16 plus channel 2, in 16 bits. Channel 1 stops at 4095,
    // while channel 2 keeps its low four bits: 127 and 18 give 127 * 16 + 2 = 2034.
    for (Case const& c : {Case{127, 18, 127 * 16 + 2}, Case{3, 5, 53}, Case{4095, 15, 65535}, Case{4096, 1, 4095 * 16 + 1},
                          Case{60000, 0, 4095 * 16}}) {
        record.setNoSheets(c.channel1, c.channel2);
        EXPECT_EQ(record.getNoSheets(), c.expected) << c.channel1 << "/" << c.channel2;
    }
}

TEST_F(ParkedRecord, MaterialsAreSharedRunWide)
{
    DocBrevantisInfo& a = add("", "", "");
    DocBrevantisInfo& b = add("", "", "");
    EXPECT_EQ(a.getMaterialIndex(), -1);
    EXPECT_EQ(a.getMaterial(), MaterialTypsC());

    MaterialTypsC letter;
    letter.envelope.No = 1;
    MaterialTypsC other;
    other.envelope.No = 2;
    EXPECT_EQ(a.setMaterial(letter), 0);
    EXPECT_EQ(b.setMaterial(other), 1);
    // An equal material gets the index it already has, so the pool stays at two entries and b now
    // shares index 0 with a.
    EXPECT_EQ(b.setMaterial(letter), 0);
    EXPECT_EQ(MTMM.count(), 2);
    EXPECT_EQ(b.getMaterial(), letter);
    EXPECT_FALSE(b.getMaterial() == other);
}

} // namespace
