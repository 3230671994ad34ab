// The frame of the letter postage the supplement passes ask for: the result record starts empty, the
// letter's make-up is kept in the run's make-up list, and a letter without provider has no postage.
#include <gtest/gtest.h>

#include "inserter/MaterialTypsListC.h"
#include "outdoc/DPDVInfo.h"
#include "outdoc/EnvelopeInfo.h"
#include "postproc/BrevantisPostProcessor.h"

namespace {

TEST(LetterPostageFrame, WithoutProviderTheResultIsClearedAndTheMakeUpKept)
{
    EnvelopeInfo envelope;
    envelope.materials.envelope.MaterialID = StringC(u"WINDOW1");
    MaterialC& sample = envelope.materials.insertions.AddNew();
    sample.MaterialID = StringC(u"TEA");
    sample.Weight = 7;
    DPDVInfo postage;
    DPDVInfoReturnC result;
    result.text = StringC(u"DPAG");
    result.amount = 0.85;
    result.texts[0] = StringC(u"STANDARD");

    EXPECT_DOUBLE_EQ(BVProcessor.EvaluateLetterPostage(StringC(u"D1"), envelope, postage, result), 0.0);
    EXPECT_TRUE(result.text.is_null());
    EXPECT_TRUE(result.texts[0].is_null());
    EXPECT_DOUBLE_EQ(result.amount, 0.0);
    ASSERT_GE(envelope.MaterialPos, 0);
    ASSERT_LT(envelope.MaterialPos, MTMM.count());
    ASSERT_EQ(MTMM[envelope.MaterialPos].insertions.count(), 1);
    EXPECT_EQ(MTMM[envelope.MaterialPos].insertions[0].MaterialID, StringC(u"TEA"));

    // Another make-up gets another entry; the same one its entry again.
    int const withSample = envelope.MaterialPos;
    MaterialC const tea = sample;
    envelope.materials.insertions.Flush();
    BVProcessor.EvaluateLetterPostage(StringC(u"D2"), envelope, postage, result);
    EXPECT_NE(envelope.MaterialPos, withSample);
    envelope.materials.insertions.Add(tea);
    BVProcessor.EvaluateLetterPostage(StringC(u"D3"), envelope, postage, result);
    EXPECT_EQ(envelope.MaterialPos, withSample);
}

} // namespace
