// The protocol register: one job number per protocol type and id.
#include <gtest/gtest.h>

#include <iterator>

#include "outfiles/ProtokollVorkommenListC.h"

namespace {

class ProtokollVorkommenListTest : public ::testing::Test
{
  protected:
    void SetUp() override { ProtokollVorkommenList.Flush(); }
    void TearDown() override { ProtokollVorkommenList.Flush(); }

    static bool claim(const char16_t* protocol, const char16_t* type, const char16_t* id, const char16_t* job)
    {
        return ProtokollVorkommenList.setProtocolForSpezificJobID(protocol, type, id, job);
    }
};

TEST_F(ProtokollVorkommenListTest, TheFirstJobToClaimAProtocolKeepsIt)
{
    const struct
    {
        const char16_t* protocol;
        const char16_t* type;
        const char16_t* id;
        const char16_t* job;
        bool granted;
    } claims[] = {
        {u"consolidation 1", u"KONSOLIDIERUNG", u"K1", u"100", true},
        {u"consolidation 1", u"KONSOLIDIERUNG", u"K1", u"100", true}, // header and trailer of one job
        {u"consolidation 1", u"KONSOLIDIERUNG", u"K1", u"101",
         false},                                                  // another job of the same consolidation
        {u"other text", u"KONSOLIDIERUNG", u"K1", u"101", false}, // type and id decide, not the text
        {u"consolidation 2", u"KONSOLIDIERUNG2", u"K1", u"101", true}, // another type
        {u"plan", u"KONSOLIDIERUNG", u"K2", u"101", true},             // another id
        {u"", u"STATEMENT", u"E1", u"100", false},                     // no protocol text
        {u"statement", u"STATEMENT", u"E1", u"101", true},             // the empty claim recorded nothing
    };
    for (int i = 0; i < static_cast<int>(std::size(claims)); ++i) {
        const auto& c = claims[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(claim(c.protocol, c.type, c.id, c.job), c.granted);
    }
    EXPECT_EQ(ProtokollVorkommenList.count(), 4) << "only first claims are recorded";
}

} // namespace
