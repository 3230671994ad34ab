// The element registry behind the document interface: IDs in order of registration, calls by ID,
// and IDs of elements that no longer exist. The sanitizer build (make asan) turns any access to a
// deleted element here into a failure.
#include "EInvoiceTestSupport.h"
#include "TestAggregates.h"
#include "TestInvoiceDocument.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using einvoice_test::pathOf;
using einvoice_test::thrownBy;
using einvoice_test::utf8;
using einvoice_test::valuesOf;

// A path registers the element it ends at and returns its ID; the aggregates on the way get none.
TEST(RegistryTest, IdsArePositionsInTheOrderPathsFirstEndAtElements)
{
    TestInvoiceDocument document;
    TestHeaderC header(&document);
    // This path ends at the header itself, so here the aggregate is registered and takes position
    // 0.
    EXPECT_EQ(header.set(pathOf(u"Header"), valuesOf({}), StringC(u"Invoice"), StringC(u"Header"), -1), 0);
    EXPECT_EQ(header.set(pathOf(u"Header.Name"), valuesOf({u"n"}), StringC(u"Invoice"), StringC(), -1), 1);
    EXPECT_EQ(header.set(pathOf(u"Header.Line.Name"), valuesOf({u"l"}), StringC(), StringC(), -1), 2);
    EXPECT_EQ(header.set(pathOf(u"Header.Name"), valuesOf({u"again"}), StringC(), StringC(), -1), 1)
        << "an element reached again keeps its ID";
    EXPECT_EQ(header.line.getID(), -1) << "an aggregate passed through is not registered";
    EXPECT_EQ(document.registry.count(), 3);
    // The registry hands back the address of the member itself, not of a copy.
    EXPECT_EQ(document.registry.find(2), &header.line.name);
}

TEST(RegistryTest, APathThroughAnIdReachesTheRegisteredElement)
{
    TestInvoiceDocument document;
    TestHeaderC header(&document);
    const int lineName =
        header.set(pathOf(u"Header.Line.Name"), valuesOf({u"first"}), StringC(), StringC(), -1);
    // The name gets 0 because neither the header nor the line was registered on the way to it.
    ASSERT_EQ(lineName, 0);
    // The number as the component behind any aggregate or attribute leaf hands on to the registry.
    EXPECT_EQ(header.set(pathOf(u"Header.0"), valuesOf({u"second"}), StringC(), StringC(), -1), 0);
    EXPECT_EQ(utf8(header.line.name.get()), "second");
    EXPECT_EQ(header.getID(), -1) << "the aggregate is not registered by handing on";
    // The same element reached straight through the document: the ID is given as a number and
    // again as the first path component.
    EXPECT_EQ(document.setBasicObjectParams(0, pathOf(u"0"), valuesOf({u"third"})), 0);
    EXPECT_EQ(utf8(header.line.name.get()), "third");
    // The first call passed no parent path and no name, so the path starts with a dot and the type
    // name of the header.
    EXPECT_EQ(utf8(header.line.name.getPath()), ".TestHeaderType.IncludedLine.Name")
        << "the path stays the one of the first call";
}

TEST(RegistryTest, UnknownIdsFail)
{
    TestInvoiceDocument document;
    TestHeaderC header(&document);
    header.set(pathOf(u"Header.ID"), valuesOf({u"1"}), StringC(), StringC(), -1);
    // Only ID 0 exists here. The values cover the number an unregistered element carries (-1), the
    // first position past the end (1), one further out, and the largest int.
    for (int id : {-1, 1, 7, 2147483647}) {
        SCOPED_TRACE(id);
        const ZUGFeRD_ExceptionC error =
            thrownBy([&] { document.setBasicObjectParams(id, pathOf(u"0"), valuesOf({u"x"})); });
        EXPECT_EQ(error.getErrorNo(), -5664);
        EXPECT_EQ(utf8(error.getEnglish()), "invalid ID '" + std::to_string(id) + "'");
        EXPECT_EQ(utf8(error.getGerman()), "ungueltige ID '" + std::to_string(id) + "'");
    }
    // A number inside a path goes to the same lookup and fails with the same error.
    EXPECT_EQ(thrownBy([&] {
                  header.set(pathOf(u"Header.5"), valuesOf({}), StringC(), StringC(), -1);
              }).getErrorNo(),
              -5664);
}

TEST(RegistryTest, ADeletedElementIsNeverReachedAgain)
{
    TestInvoiceDocument document;
    TestHeaderC header(&document);
    // Held by pointer so that the test can delete it while the document and its registry live on.
    auto entry = std::make_unique<ZUGFeRD_TextTypeC>(&document);
    header.set(pathOf(u"Header.ID"), valuesOf({u"id"}), StringC(), StringC(), -1);
    // Registered between the two header members, so the gap it leaves lies in the middle of the
    // registry and not at its end.
    const int entryId = entry->set(pathOf(u"Name"), valuesOf({u"gone soon"}), StringC(), StringC(u"Name"), 1);
    header.set(pathOf(u"Header.Name"), valuesOf({u"stays"}), StringC(), StringC(), -1);
    ASSERT_EQ(entryId, 1);

    // Deleting the element must empty its registry position, because the registry would otherwise
    // keep a pointer to freed memory.
    entry.reset();
    const ZUGFeRD_ExceptionC error =
        thrownBy([&] { document.setBasicObjectParams(entryId, pathOf(u"1"), valuesOf({u"x"})); });
    EXPECT_EQ(error.getErrorNo(), -5664);
    EXPECT_EQ(utf8(error.getEnglish()), "invalid ID '1'");
    // The positions stay: the elements around the freed one keep their IDs.
    EXPECT_EQ(document.setBasicObjectParams(2, pathOf(u"2"), valuesOf({u"still here"})), 2);
    EXPECT_EQ(utf8(header.name.get()), "still here");
    // The freed position shows as -1 and is not closed up, so the ID 2 given out earlier stays
    // valid.
    EXPECT_EQ(utf8(document.toString()), "0,-1,2");
}

TEST(RegistryTest, TheRegistryNeverOwnsItsElements)
{
    TestInvoiceDocument document;
    ZUGFeRD_TextTypeC first(&document);
    first.set(pathOf(u"A"), valuesOf({u"a"}), StringC(), StringC(), -1);
    // Clearing forgets the pointers only. The elements live on with their values and with IDs that
    // no longer lead anywhere.
    document.registry.clear();
    EXPECT_EQ(first.getID(), 0) << "an emptied registry leaves the elements' IDs alone";
    EXPECT_EQ(utf8(first.get()), "a");

    // A new element takes the position again; the old one, deleted later, must not clear it.
    auto old = std::make_unique<ZUGFeRD_TextTypeC>(&document);
    old->set(pathOf(u"B"), valuesOf({}), StringC(), StringC(), -1);
    document.registry.clear();
    ZUGFeRD_TextTypeC newer(&document);
    ASSERT_EQ(newer.set(pathOf(u"C"), valuesOf({}), StringC(), StringC(), -1), 0);
    // The old element still carries ID 0, a position that now belongs to the newer one. On
    // deletion it may clear the position only if its own pointer is stored there.
    old.reset();
    EXPECT_EQ(document.registry.find(0), &newer);
}

TEST(RegistryTest, RegistrationWithoutDocumentFails)
{
    // Without a document there is no registry to enter, so the call fails with the internal error.
    ZUGFeRD_IDTypeC orphan(nullptr);
    const ZUGFeRD_ExceptionC error =
        thrownBy([&] { orphan.set(pathOf(u"ID"), valuesOf({u"1"}), StringC(u"P"), StringC(), -1); });
    EXPECT_EQ(error.getErrorNo(), -5660);
    EXPECT_EQ(utf8(error.getEnglish()), "internal error");
    EXPECT_EQ(utf8(error.getGerman()), "interner Fehler");
    EXPECT_EQ(utf8(orphan.getPath()), "P.IDType") << "the path is fixed before registering";
    // Registration comes before the value is taken over, so the failed call leaves the element
    // null.
    EXPECT_TRUE(orphan.get().is_null());
}

TEST(RegistryTest, ManyElementsKeepTheirPositions)
{
    TestInvoiceDocument document;
    // The registry keeps addresses, so the elements are allocated one by one. Stored directly in
    // the vector, they would move whenever it grows.
    std::vector<std::unique_ptr<ZUGFeRD_IDTypeC>> elements;
    for (int i = 0; i < 1000; ++i) {
        elements.push_back(std::make_unique<ZUGFeRD_IDTypeC>(&document));
        ASSERT_EQ(elements.back()->set(pathOf(u"ID"), valuesOf({}), StringC(), StringC(), i), i);
    }
    // Samples every 97th position from 0 to 970, after the registry has grown to its full size.
    for (int i = 0; i < 1000; i += 97)
        EXPECT_EQ(document.registry.find(i), elements[static_cast<size_t>(i)].get());
}

} // namespace
