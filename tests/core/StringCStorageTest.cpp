#include "core/StringC.h"

#include <gtest/gtest.h>

TEST(StringCStorage, GrowsFromTheInlineAreaToExactHeapArrays)
{
    StringC s;
    EXPECT_EQ(s.capacity(), 3);
    s.append(u'a').append(u'b');
    EXPECT_EQ(s.capacity(), 3);
    s.append(u"c");
    EXPECT_EQ(s.capacity(), 4);
    s.append(u"d");
    EXPECT_EQ(s.capacity(), 5);
    EXPECT_TRUE(s == u"abcd");
}
