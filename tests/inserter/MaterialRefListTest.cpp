// Candidate envelopes: resolving names and descriptions in the configured envelopes, and their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialRefListC.h"
#include "inserter/MaterialsAndFormatsC.h"

namespace {

std::string utf8(StringC const& t)
{
    return t.toStdUtf8String();
}

ListT<StringC> textsOf(std::vector<char const*> const& texts)
{
    ListT<StringC> list;
    for (char const* t : texts)
        list.Add(StringC::fromUtf8String(t));
    return list;
}

std::vector<std::string> namesOf(MaterialRefListC const& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.count(); ++i)
        names.push_back(utf8(list[i].material()->MaterialID) + "#" + std::to_string(list[i].position()));
    return names;
}

class MaterialRefListTest : public testing::Test
{
  protected:
    MaterialRefListTest() { GlMaterialsFormats.reset(); }
    ~MaterialRefListTest() override { GlMaterialsFormats.reset(); }

    ScratchDirectory directory_;
    RunEndCatcher catcher_{directory_};
};

TEST_F(MaterialRefListTest, GetMaterialByDescription)
{
    MaterialsHashListC& envelopes = GlMaterialsFormats.envelopes;
    MaterialC* dinlang = envelopes.Find(StringC(u"DINLANG"));
    EXPECT_EQ(envelopes.getMaterialByDescription(StringC(u"dinlang")), dinlang); // an id, any case
    EXPECT_EQ(envelopes.getMaterialByDescription(StringC(u"M:DINLANG W:99g")), dinlang);
    EXPECT_DOUBLE_EQ(dinlang->Weight, 4.3); // the description does not change the configured one

    int const before = envelopes.count();
    MaterialC* added = envelopes.getMaterialByDescription(StringC(u"M:bag D:300x400 W:20g"));
    EXPECT_EQ(envelopes.count(), before + 1);
    EXPECT_EQ(utf8(added->MaterialID), "BAG");
    EXPECT_FLOAT_EQ(added->Height, 400); // read, not completed
    EXPECT_EQ(envelopes.getMaterialByDescription(StringC(u"BAG")), added);

    catcher_.expectRunEnds([&] { envelopes.getMaterialByDescription(StringC(u"window9")); }, -22001,
                           "material description is not found for MaterialID 'WINDOW9'");
}

TEST_F(MaterialRefListTest, CandidatesKeepTheirOrderUnderTheListQuicksort)
{
    // The comparison holds both ways for most pairs (the later one is "larger" by position, the
    // bigger one by size): the list's quicksort around the middle leaves candidates in the order
    // they were named, whatever their sizes.
    struct Case
    {
        std::vector<char const*> names;
        std::vector<std::string> order;
    } const cases[] = {
        {{"C4", "DINLANG", "C5", "DINLANGPLUS"}, {"C4#0", "DINLANG#1", "C5#2", "DINLANGPLUS#3"}},
        {{"DINLANG", "C4"}, {"DINLANG#0", "C4#1"}},
        {{"c5", "M:BAG D:300x400x1 W:50g S:5000", "dinlang"}, {"C5#0", "BAG#1", "DINLANG#2"}},
        {{"C4"}, {"C4#0"}},
    };
    for (Case const& c : cases) {
        MaterialRefListC list;
        list.set(textsOf(c.names));
        EXPECT_EQ(namesOf(list), c.order);
    }

    // A second call appends with the next positions and sorts the whole list.
    MaterialRefListC list;
    list.set(textsOf({"C4"}));
    list.set(textsOf({"DINLANG", "C5"}));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"C4#0", "DINLANG#1", "C5#2"}));
}

TEST_F(MaterialRefListTest, TheComparisonIsNoStrictOrder)
{
    MaterialsHashListC& envelopes = GlMaterialsFormats.envelopes;
    MaterialRefC const c4(envelopes.Find(StringC(u"C4")), 0);
    MaterialRefC const dinlang(envelopes.Find(StringC(u"DINLANG")), 1);
    EXPECT_TRUE(c4 < dinlang); // earlier position
    EXPECT_TRUE(dinlang < c4); // smaller, lighter, fewer layers
    EXPECT_FALSE(c4 < c4);     // nothing larger, same position
    EXPECT_FALSE(MaterialRefC() < c4);
    EXPECT_FALSE(c4 < MaterialRefC());
}

TEST_F(MaterialRefListTest, AnUnknownCandidateEndsTheRun)
{
    MaterialRefListC list;
    catcher_.expectRunEnds(
        [&] {
            list.set(textsOf({"DINLANG", "Window9"}));
        },
        -22001, "material description is not found for MaterialID 'WINDOW9'");
}

} // namespace
