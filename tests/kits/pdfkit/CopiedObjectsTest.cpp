// The objects of imported documents an output file holds: found by document and source object,
// forgotten one by one after a failed copy, and kept apart between documents and generations,
// also for object numbers far beyond those of an ordinary file.
#include "kits/pdfkit/CopiedObjects.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using pdfkit::CopiedObjects;

TEST(CopiedObjects, EveryObjectIsFoundUnderItsDocumentAndGeneration)
{
    CopiedObjects copies;
    // document, object, generation, output number
    const std::vector<std::tuple<int, int, int, int>> rows = {
        {1, 1, 0, 10},          {1, 2, 0, 11},          {1, 2, 1, 12},         {2, 2, 0, 13},
        {1, 50'000'000, 0, 14}, {1, 100'000, 0, 15},    {2, 0, 0, 16},         {1, 70'000, 0, 17},
    };
    for (const auto& [document, object, generation, number] : rows) {
        EXPECT_EQ(copies.find(document, QPDFObjGen(object, generation)), 0) << object;
        copies.remember(document, QPDFObjGen(object, generation), number);
    }
    for (const auto& [document, object, generation, number] : rows) {
        EXPECT_EQ(copies.find(document, QPDFObjGen(object, generation)), number) << document << " " << object;
    }
    EXPECT_EQ(copies.find(3, QPDFObjGen(1, 0)), 0);
    EXPECT_EQ(copies.find(1, QPDFObjGen(3, 0)), 0);
    EXPECT_EQ(copies.find(1, QPDFObjGen(49'999'999, 0)), 0);
    EXPECT_EQ(copies.find(1, QPDFObjGen(-1, 0)), 0);

    for (const auto& [document, object, generation, number] : rows) {
        copies.forget(document, QPDFObjGen(object, generation));
        EXPECT_EQ(copies.find(document, QPDFObjGen(object, generation)), 0) << object;
    }
    copies.remember(1, QPDFObjGen(2, 0), 20);
    EXPECT_EQ(copies.find(1, QPDFObjGen(2, 0)), 20);
    EXPECT_EQ(copies.find(1, QPDFObjGen(2, 1)), 0);
}

TEST(CopiedObjects, ADenseDocumentOfManyObjectsKeepsThemAll)
{
    CopiedObjects copies;
    for (int object = 1; object <= 500'000; ++object) {
        copies.remember(7, QPDFObjGen(object, 0), object + 3);
    }
    for (int object = 1; object <= 500'000; object += 997) {
        ASSERT_EQ(copies.find(7, QPDFObjGen(object, 0)), object + 3);
    }
    EXPECT_EQ(copies.find(7, QPDFObjGen(500'001, 0)), 0);
}

} // namespace
