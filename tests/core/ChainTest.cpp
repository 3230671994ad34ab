// The bucket chain: order of prepended and appended values and emptying from the front.
#include "core/Chain.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> valuesOf(const Chain<int>& chain)
{
    std::vector<int> values;
    for (const Chain<int>::Node* node = chain.first(); node != nullptr; node = node->next)
        values.push_back(node->value);
    return values;
}

TEST(ChainTest, PrependAndAppendKeepTheirEnds)
{
    Chain<int> chain;
    EXPECT_EQ(chain.count(), 0);
    EXPECT_EQ(chain.first(), nullptr);
    chain.Append(2);
    chain.Prepend(1);
    chain.Append(3);
    chain.Prepend(0);
    EXPECT_EQ(valuesOf(chain), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(chain.count(), 4);
    chain.SanityCheck();
    EXPECT_EQ(chain.count(), 4);
}

TEST(ChainTest, RemoveFirstTakesValuesOffTheFront)
{
    Chain<int> chain;
    chain.Append(5);
    chain.Append(0);
    EXPECT_EQ(chain.RemoveFirst(), 5);
    EXPECT_EQ(chain.RemoveFirst(), 0) << "a zero value is still a value";
    EXPECT_EQ(chain.RemoveFirst(), std::nullopt);
    EXPECT_EQ(chain.count(), 0);

    // An emptied chain links new nodes from scratch.
    chain.Prepend(7);
    chain.Append(8);
    EXPECT_EQ(valuesOf(chain), (std::vector<int>{7, 8}));
}

TEST(ChainTest, DestroyingAFilledChainThroughItsBase)
{
    // The sanitizer build turns a leaked or twice-freed node into a failure here.
    Chain<int>* chain = new Chain<int>;
    for (int i = 0; i < 10; ++i)
        chain->Append(i);
    delete chain;
}

} // namespace
