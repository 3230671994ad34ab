// Names from document data that leave the directory they are looked up in.
#include "core/RelativeNames.h"

#include <gtest/gtest.h>

TEST(RelativeNames, AbsoluteNamesDrivesAndUpStepsLeaveTheDirectory)
{
    struct Case
    {
        const char16_t* name;
        bool leaves;
    };
    // Dots count only as a whole step: "..a.pdf" and "a..b/c" stay inside. "sub/.." is refused
    // although it leads no further than the directory itself.
    const Case cases[] = {
        {u"", false},          {u"a.pdf", false},  {u"sub/a.pdf", false}, {u"sub\\a.pdf", false},
        {u"..a.pdf", false},   {u"a..b/c", false}, {u"/etc/a", true},     {u"\\share\\a", true},
        {u"C:a.pdf", true},    {u"..", true},      {u"../a.pdf", true},   {u"sub/../../a", true},
        {u"sub\\..\\a", true}, {u"sub/..", true},
    };
    // The failure message narrows the name unit by unit, which suits these ASCII names.
    for (const Case& c : cases)
        EXPECT_EQ(climbsOrIsAbsolute(c.name), c.leaves)
            << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
}
