// The aggregate's routing over its member table, on the test header and line: members by name and
// by 1.0 alias, three levels deep, refused components, positional values and their paths.
#include "EInvoiceTestSupport.h"
#include "TestAggregates.h"
#include "TestInvoiceDocument.h"

#include <gtest/gtest.h>

namespace {

using einvoice_test::pathOf;
using einvoice_test::thrownBy;
using einvoice_test::utf8;
using einvoice_test::valuesOf;

// This is the parent path handed to set; the paths of the objects reached are built on it.
const StringC kRoot(u"CrossIndustryInvoice");

TEST(AggregateRoutingTest, MembersAreReachedByNameAndAlias)
{
    TestInvoiceDocument document;
    TestHeaderC header(&document);
    struct Case
    {
        const char16_t* path;
        const ZUGFeRD_BasicObjectC* reached;
        const char* memberPath;
    };
    // Matching ignores case, and Title and Line are aliases of Name and IncludedLine. Whatever
    // spelling was used, the member's path holds its proper name. The indexes in Header[3].Line[7]
    // have no effect on single members and do not show up in the path.
    const Case cases[] = {
        {u"Header.TypeCode", &header.typeCode, "CrossIndustryInvoice.Header.TypeCode"},
        {u"Header.typecode", &header.typeCode, "CrossIndustryInvoice.Header.TypeCode"},
        {u"Header.Title", &header.name, "CrossIndustryInvoice.Header.Name"},
        {u"Header.Line.LineID", &header.line.lineId, "CrossIndustryInvoice.Header.IncludedLine.LineID"},
        {u"Header[3].Line[7].Name", &header.line.name, "CrossIndustryInvoice.Header.IncludedLine.Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(StringC(c.path)));
        const int got = header.set(pathOf(c.path), valuesOf({u"v"}), kRoot, StringC(u"Header"), -1);
        EXPECT_GE(got, 0);
        // set returns the ID of the member that the path reached, which ties the call to the
        // expected object and not just to some success value.
        EXPECT_EQ(got, c.reached->getID());
        EXPECT_EQ(utf8(c.reached->getPath()), c.memberPath);
    }
    EXPECT_EQ(utf8(header.getPath()), "CrossIndustryInvoice.Header");
    EXPECT_EQ(utf8(header.line.getPath()), "CrossIndustryInvoice.Header.IncludedLine");
    // The five cases reach four different members, because TypeCode is reached twice. A member
    // keeps its registration when it is set again, and passing through the header and the line
    // registers neither of them.
    EXPECT_EQ(document.registry.count(), 4);
}

TEST(AggregateRoutingTest, UnknownComponentsFailWithTheAggregatesPath)
{
    TestInvoiceDocument document;
    TestHeaderC header(&document);
    struct Case
    {
        const char16_t* path;
        const char* english;
    };
    // The message names the object that refused the component, at whatever depth that was.
    // TypeCode exists on the header but not on the line, a simple member such as Name accepts
    // nothing below it, and ADDNEW() is refused by a single aggregate.
    const Case cases[] = {
        {u"Header.Nonsense", "incorrect location 'NONSENSE' in object 'CrossIndustryInvoice.Header'"},
        {u"Header.Line.TypeCode",
         "incorrect location 'TYPECODE' in object 'CrossIndustryInvoice.Header.IncludedLine'"},
        {u"Header.Line.Name.Extra",
         "incorrect location 'EXTRA' in object 'CrossIndustryInvoice.Header.IncludedLine.Name'"},
        {u"Header.ADDNEW()", "incorrect location 'ADDNEW()' in object 'CrossIndustryInvoice.Header'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        const ZUGFeRD_ExceptionC error =
            thrownBy([&] { header.set(pathOf(c.path), valuesOf({u"v"}), kRoot, StringC(u"Header"), -1); });
        EXPECT_EQ(error.getErrorNo(), -5662);
        EXPECT_EQ(utf8(error.getEnglish()), c.english);
    }
    // One header serves all the cases, so this check covers every failed call together: none of
    // them left a value or an ID behind.
    EXPECT_FALSE(header.isUsed()) << "nothing was set";
    EXPECT_EQ(header.getID(), -1);
}

TEST(AggregateRoutingTest, PositionalValuesAtTheAggregate)
{
    TestInvoiceDocument document;
    TestHeaderC header(&document);
    // Slots: ID 0, Name 1, TypeCode 2; an empty value leaves its member alone.
    header.name.set(StringC(u"kept"));
    // The call returns 0, the first ID, although the ID member remains at -1: the number belongs
    // to the header, where the path ended.
    EXPECT_EQ(header.set(pathOf(u"Header"), valuesOf({u" RE-1 ", u"", u"380", u"ignored"}), kRoot,
                         StringC(u"Header"), -1),
              0);
    EXPECT_EQ(utf8(header.id.get()), "RE-1");
    EXPECT_EQ(utf8(header.name.get()), "kept");
    EXPECT_EQ(utf8(header.typeCode.get()), "380");
    EXPECT_EQ(utf8(header.id.getPath()), "CrossIndustryInvoice.ID")
        << "a member given a positional value gets the path from the aggregate's parent";
    EXPECT_TRUE(header.name.getPath().is_null()) << "a member without value gets no path";
    EXPECT_EQ(header.id.getID(), -1) << "positional values do not register members";
    // Reached by its own path, the member is registered now and gets the next number, 1. Its value
    // changes, but the path recorded by the positional call is not replaced by the longer one.
    EXPECT_EQ(header.set(pathOf(u"Header.ID"), valuesOf({u"RE-2"}), kRoot, StringC(u"Header"), -1), 1);
    EXPECT_EQ(utf8(header.id.getPath()), "CrossIndustryInvoice.ID") << "the first path stays";

    // The line takes its own positional values when a path ends there.
    header.set(pathOf(u"Header.Line"), valuesOf({u"10", u"Schraube"}), kRoot, StringC(u"Header"), -1);
    // The line has its own slots, with LineID first and Name second, independent of those of the
    // header.
    EXPECT_EQ(utf8(header.line.lineId.get()), "10");
    EXPECT_EQ(utf8(header.line.name.get()), "Schraube");
    // As with the header above, a positional member is placed under the aggregate's parent, so
    // IncludedLine is missing from this path.
    EXPECT_EQ(utf8(header.line.name.getPath()), "CrossIndustryInvoice.Header.Name");
}

TEST(AggregateRoutingTest, UseFlushAndDecrease)
{
    TestInvoiceDocument document;
    TestHeaderC header(&document);
    EXPECT_FALSE(header.isUsed());
    header.set(pathOf(u"Header.Line.LineStatusCode"), valuesOf({u"TYPE_LINE"}), kRoot, StringC(), -1);
    // One value in the line makes the line used, and through it the header as well.
    EXPECT_TRUE(header.line.isUsed());
    EXPECT_TRUE(header.isUsed());
    EXPECT_EQ(header.getCardinality(), 1);
    header.decrease(1);
    EXPECT_TRUE(header.isUsed());
    // Clearing the header reaches down into the line. The status loses its value but keeps ID 0,
    // the first one given out in this document.
    header.decrease(0);
    EXPECT_FALSE(header.isUsed());
    EXPECT_EQ(header.line.status.getID(), 0) << "flushing keeps IDs";
    EXPECT_EQ(header.getName().compare(u"Error"), 0);
}

} // namespace
