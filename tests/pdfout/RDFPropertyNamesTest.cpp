// The property names of data names in one scope of writing: a name written as it reads keeps it, a
// changed name never takes a name of its list, names given once stay, and a name that comes alone is
// named when it comes. The log names a changed name once it is written.
#include "core/RunLogTesting.h"
#include "pdfout/RDFElementC.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::u16string>;

// One row of the table: the lists go into a single RDFPropertyNames one after another, and
// expected holds the name each data name must have at the end. The closing loop of the test looks
// up every listed name with at(), so a listed name without an entry in expected throws and fails
// the row.
struct NamingCase
{
    const char* what;
    std::vector<Names> lists; // given in turn, each as one list
    std::map<std::u16string, std::string> expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of NamingCase. A failing row is then shown by its description instead of by the bytes of the
// struct.
void PrintTo(const NamingCase& row, std::ostream* out)
{
    *out << row.what;
}

class RDFPropertyNamesTable : public ::testing::TestWithParam<NamingCase>
{
};

TEST_P(RDFPropertyNamesTable, EachDataNameKeepsOneNameOfItsOwn)
{
    const NamingCase& row = GetParam();
    RDFPropertyNames names;
    // One object takes all lists of the row, so a later list meets the names that earlier ones
    // have given.
    for (const Names& list : row.lists) {
        std::vector<StringC> given;
        for (const std::u16string& name : list)
            given.emplace_back(std::u16string_view(name));
        // The lambda hands out references into given, which is why the vector is filled completely
        // before the call and lives until after it.
        names.giveAll(static_cast<int>(given.size()), [&given](int i) -> const StringC& { return given[i]; });
    }
    std::set<std::string> written;
    for (const auto& [data_name, expected] : row.expected) {
        const std::string name = names.of(StringC(std::u16string_view(data_name))).toStdUtf8String();
        EXPECT_EQ(name, expected) << StringC(std::u16string_view(data_name)).toStdUtf8String();
        // The insertion fails when two data names come out under one property name, which a
        // comparison with a mistyped row alone would let through.
        EXPECT_TRUE(written.insert(name).second) << name << " twice";
    }
    // Asking again, alone or in another list, changes nothing.
    for (const Names& list : row.lists)
        for (const std::u16string& name : list)
            EXPECT_EQ(names.of(StringC(std::u16string_view(name))).toStdUtf8String(), row.expected.at(name));
}

// In the first row a:b would read a_b, but that name is in the list and so is a_b_2, which leaves
// a_b_3. In the row with two lists, A:B already holds A_B_2 when the second list brings a data
// name A_B_2, so the newcomer becomes A_B_2_2 although it could be written as it reads.
INSTANTIATE_TEST_SUITE_P(
    Rules, RDFPropertyNamesTable,
    ::testing::Values(
        NamingCase{"the work-item fields of a print file, given before its first page",
                   {{u"a_b", u"a:b", u"a_b_2"}},
                   {{u"a_b", "a_b"}, {u"a_b_2", "a_b_2"}, {u"a:b", "a_b_3"}}},
        NamingCase{"a changed name before the name it is written like",
                   {{u"A:B", u"A_B"}},
                   {{u"A_B", "A_B"}, {u"A:B", "A_B_2"}}},
        NamingCase{"no suffix a name of the list has",
                   {{u"A:B", u"A B", u"A_B_3", u"A_B", u"A_B_2"}},
                   {{u"A_B", "A_B"}, {u"A_B_2", "A_B_2"}, {u"A_B_3", "A_B_3"}, {u"A:B", "A_B_4"}, {u"A B", "A_B_5"}}},
        NamingCase{"changed names in list order",
                   {{u"A=B", u"AB", u"A:B", u"A B", u"A_B"}},
                   {{u"AB", "AB"}, {u"A_B", "A_B"}, {u"A=B", "AB_2"}, {u"A:B", "A_B_2"}, {u"A B", "A_B_3"}}},
        NamingCase{"a name given twice in a list",
                   {{u"A:B", u"A_B", u"A:B"}},
                   {{u"A_B", "A_B"}, {u"A:B", "A_B_2"}}},
        NamingCase{"names given by an earlier list stay",
                   {{u"A_B", u"A:B"}, {u"A:B", u"A_B_2", u"A_B"}},
                   {{u"A_B", "A_B"}, {u"A:B", "A_B_2"}, {u"A_B_2", "A_B_2_2"}}},
        NamingCase{"a name data brought first keeps what it was given",
                   {{u"A:B"}, {u"A_B", u"A:B"}},
                   {{u"A:B", "A_B"}, {u"A_B", "A_B_2"}}},
        NamingCase{"page by page with the list given first",
                   {{u"a_b", u"a:b", u"a_b_2"}, {u"a:b"}, {u"a_b", u"a:b"}, {u"a_b_2", u"a:b"}},
                   {{u"a_b", "a_b"}, {u"a_b_2", "a_b_2"}, {u"a:b", "a_b_3"}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Asked for alone, A:B takes A_B. Were that kept past clear(), the list would have to give A_B the
// name A_B_2, as in the table's row where data brought the name first.
TEST(RDFPropertyNames, ClearedNamesAreGivenAfresh)
{
    RDFPropertyNames names;
    names.of(StringC(u"A:B"));
    names.clear();
    const std::vector<StringC> list = {StringC(u"A:B"), StringC(u"A_B")};
    names.giveAll(2, [&list](int i) -> const StringC& { return list[i]; });
    EXPECT_EQ(names.of(StringC(u"A_B")).toStdUtf8String(), "A_B");
    EXPECT_EQ(names.of(StringC(u"A:B")).toStdUtf8String(), "A_B_2");
}

using RDFPropertyNamesLogTest = RunLogTest;

// giveAll already settles C_D for "C D", yet the log stays without an entry until of() asks for
// that name. Asking for A_B logs nothing either, since it is written unchanged.
TEST_F(RDFPropertyNamesLogTest, AChangedNameIsLoggedWhenWrittenNotWhenGiven)
{
    RDFPropertyNames names;
    const std::vector<StringC> list = {StringC(u"A:B"), StringC(u"A_B"), StringC(u"C D")};
    names.giveAll(3, [&list](int i) -> const StringC& { return list[i]; });
    names.of(StringC(u"A_B"));
    EXPECT_EQ(log().find("first"), std::string::npos) << log();
    names.of(StringC(u"C D"));
    EXPECT_NE(log().find("first 'C D' as 'C_D'"), std::string::npos) << log();
}

} // namespace
