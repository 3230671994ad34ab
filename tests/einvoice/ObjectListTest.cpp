// The repeated element lists: entries by index, the commands, value spreading, pruning, writing,
// and IDs of entries that pruning deleted.
#include "EInvoiceTestSupport.h"
#include "FragmentReader.h"
#include "TestInvoiceDocument.h"
#include "einvoice/types/ZUGFeRD_IdentifierListsC.h"

#include <gtest/gtest.h>

namespace {

using einvoice_test::pathOf;
using einvoice_test::thrownBy;
using einvoice_test::utf8;
using einvoice_test::valuesOf;

// The path of the object that holds the lists. An entry's path is this one, the list's name and
// the entry's index.
const StringC kParty(u"CrossIndustryInvoice.SellerTradeParty");

TEST(ObjectListTest, AnIndexFillsTheListUpToItsEntry)
{
    TestInvoiceDocument document;
    ZUGFeRD_schemeIDTypeSetC list(&document);
    // The 0 is the ID of entry 2, the first object to register in this document. The two entries
    // before it are created only to fill the gap and have neither path nor ID.
    EXPECT_EQ(list.set(pathOf(u"GlobalID[2]"), valuesOf({u"4711,0088"}), kParty, StringC(u"GlobalID"), -1),
              0);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(utf8(list[2].getValue()), "4711");
    EXPECT_EQ(utf8(list[2].getPath()), "CrossIndustryInvoice.SellerTradeParty.GlobalID[2]");
    EXPECT_TRUE(list[0].getPath().is_null());
    EXPECT_TRUE(list[1].getPath().is_null());
    EXPECT_EQ(list[1].getID(), -1);
    EXPECT_EQ(list.getID(), -1) << "a list gets no ID of its own here";

    // Entry 0 registers only now and gets ID 1, so IDs follow the order of first use and not the
    // index. Setting the entry again returns the same ID.
    EXPECT_EQ(list.set(pathOf(u"GlobalID"), valuesOf({u"a"}), kParty, StringC(u"GlobalID"), -1), 1);
    EXPECT_EQ(list.set(pathOf(u"GlobalID[0]"), valuesOf({u"b"}), kParty, StringC(u"GlobalID"), -1), 1)
        << "no index and index 0 are the same entry";
    EXPECT_EQ(utf8(list[0].getValue()), "b");
}

TEST(ObjectListTest, IndexesPastTheListBoundNeverReachAList)
{
    // The exception already comes from parsing the path. No list exists in this test, so a huge
    // index cannot make one fill itself up.
    const ZUGFeRD_ExceptionC error = thrownBy([] { pathOf(u"GlobalID[1000001]"); });
    EXPECT_EQ(error.getErrorNo(), -5661);
    EXPECT_EQ(utf8(error.getEnglish()), "incorrect location 'GlobalID[1000001]'");
}

TEST(ObjectListTest, Commands)
{
    TestInvoiceDocument document;
    ZUGFeRD_schemeIDTypeSetC list(&document);
    // LAST() needs an entry to go to and does not create one. The command was given in lower case,
    // but the message shows both it and the list's name in upper case.
    const ZUGFeRD_ExceptionC empty = thrownBy(
        [&] { list.set(pathOf(u"GlobalID.last()"), valuesOf({u"x"}), kParty, StringC(u"GlobalID"), -1); });
    EXPECT_EQ(empty.getErrorNo(), -5665);
    EXPECT_EQ(utf8(empty.getEnglish()), "not successful command 'LAST()' in 'GLOBALID', list is empty");
    EXPECT_EQ(utf8(empty.getGerman()),
              "nicht erfolgreicher Befehl 'LAST()' in 'GLOBALID', die List ist leer");

    EXPECT_EQ(list.set(pathOf(u"GlobalID.ADDNEW()"), valuesOf({u"first"}), kParty, StringC(u"GlobalID"), -1),
              0);
    // If the index counted, the list would be filled up to entry 5. The ID 1 also shows that the
    // failed LAST() at the start registered nothing.
    EXPECT_EQ(
        list.set(pathOf(u"GlobalID[5].AddNew()"), valuesOf({u"second"}), kParty, StringC(u"GlobalID"), -1),
        1);
    ASSERT_EQ(list.count(), 2) << "ADDNEW() appends at the end whatever the index";
    EXPECT_EQ(utf8(list[0].getPath()), "CrossIndustryInvoice.SellerTradeParty.GlobalID[0]");
    EXPECT_EQ(utf8(list[1].getPath()), "CrossIndustryInvoice.SellerTradeParty.GlobalID[1]");
    // LAST() ignores the index in the same way: the value goes to entry 1, whose ID comes back,
    // and not to entry 0.
    EXPECT_EQ(
        list.set(pathOf(u"GlobalID[0].LAST()"), valuesOf({u"changed"}), kParty, StringC(u"GlobalID"), -1), 1);
    EXPECT_EQ(utf8(list[1].getValue()), "changed");

    EXPECT_EQ(list.set(pathOf(u"GlobalID.ADDNEW().SCHEMEID"), valuesOf({u"0088"}), kParty,
                       StringC(u"GlobalID"), -1),
              -1)
        << "the rest of the path goes to the new entry, whose attribute form does not register";
    EXPECT_EQ(utf8(list[2].getScheme()), "0088");

    // The second path differs from the real command only by a blank between the brackets, which is
    // enough to make it unknown.
    for (const char16_t* path : {u"GlobalID.FIRST()", u"GlobalID.LAST( )"}) {
        SCOPED_TRACE(utf8(StringC(path)));
        const ZUGFeRD_ExceptionC unknown =
            thrownBy([&] { list.set(pathOf(path), valuesOf({u"x"}), kParty, StringC(u"GlobalID"), -1); });
        EXPECT_EQ(unknown.getErrorNo(), -5666);
        const std::string command = utf8(pathOf(path)[1].nameUpper);
        EXPECT_EQ(utf8(unknown.getEnglish()), "unknown command '" + command + "' in 'GLOBALID'");
        EXPECT_EQ(utf8(unknown.getGerman()), "unbekannter Befehl '" + command + "' in 'GLOBALID'");
    }
    // The three entries come from the three ADDNEW() calls. The unknown commands are refused
    // before an entry is added.
    EXPECT_EQ(list.count(), 3);
}

TEST(ObjectListTest, SpreadingValues)
{
    TestInvoiceDocument document;
    ZUGFeRD_TextTypeSetC texts(&document);
    // This kind of list registers before its entries do, so it takes ID 0 and the first entry ID
    // 1. Without an index the values are spread over entries 0, 1 and 2, which are created as
    // needed.
    EXPECT_EQ(texts.set(pathOf(u"Content"), valuesOf({u"a", u"b", u"c"}), kParty, StringC(u"Content"), -1), 0)
        << "the list registers and returns its own ID";
    ASSERT_EQ(texts.count(), 3);
    EXPECT_EQ(utf8(texts[2].get()), "c");
    EXPECT_EQ(utf8(texts[1].getPath()), "CrossIndustryInvoice.SellerTradeParty.Content[1]");
    EXPECT_EQ(texts[0].getID(), 1);
    EXPECT_EQ(texts.set(pathOf(u"Content"), valuesOf({u"x", u"y"}), kParty, StringC(u"Content"), -1), 0);
    EXPECT_EQ(utf8(texts[2].get()), "c") << "entries beyond the values keep what they hold";

    EXPECT_EQ(texts.set(pathOf(u"Content[1]"), valuesOf({u"one", u"two", u"three"}), kParty,
                        StringC(u"Content"), -1),
              texts[1].getID());
    EXPECT_EQ(utf8(texts[1].get()), "one") << "with an index all values go to that entry";

    ZUGFeRD_IDTypeSetC ids(&document);
    ids.set(pathOf(u"ID"), valuesOf({u" 1 ", u"2"}), kParty, StringC(u"ID"), -1);
    EXPECT_EQ(ids.count(), 2);
    EXPECT_EQ(utf8(ids[0].get()), "1");

    ZUGFeRD_schemeIDTypeSetC schemes(&document);
    // Entry 0 takes the first value as its identifier and the second as its scheme, and drops the
    // third. Its text form joins the two with a comma, the same form that a single value may have.
    schemes.set(pathOf(u"GlobalID"), valuesOf({u"4711", u"0088", u"ignored"}), kParty, StringC(u"GlobalID"),
                -1);
    ASSERT_EQ(schemes.count(), 1) << "a list that does not spread gives all values to entry 0";
    EXPECT_EQ(utf8(schemes[0].get()), "4711,0088");
}

TEST(ObjectListTest, UseAndPruning)
{
    TestInvoiceDocument document;
    ZUGFeRD_IDTypeSetC ids(&document);
    ids.AddNew();
    EXPECT_TRUE(ids.isUsed()) << "an identifier list with an empty entry counts as used";
    XML_Bit parent(u"ram:Holder", u"");
    EXPECT_EQ(ids.toXMLBit(parent, StringC(u"ram:ID"), &document, false), nullptr);
    EXPECT_EQ(parent.children.count(), 0);

    ZUGFeRD_schemeIDTypeSetC schemes(&document);
    schemes.set(pathOf(u"GlobalID[0]"), valuesOf({u"a"}), kParty, StringC(u"GlobalID"), -1);
    // The blank leaves this entry without a value, but it still registers. Its ID is kept so that
    // it can be tried after the entry is gone.
    const int middle =
        schemes.set(pathOf(u"GlobalID[1]"), valuesOf({u" "}), kParty, StringC(u"GlobalID"), -1);
    schemes.set(pathOf(u"GlobalID[2]"), valuesOf({u"c"}), kParty, StringC(u"GlobalID"), -1);
    // Asking this list whether it is used also removes its unused entries, so the count below
    // drops from three to two. The call has to come before the count.
    EXPECT_TRUE(schemes.isUsed());
    ASSERT_EQ(schemes.count(), 2);
    EXPECT_EQ(utf8(schemes[1].getValue()), "c");
    EXPECT_EQ(utf8(schemes[1].getPath()), "CrossIndustryInvoice.SellerTradeParty.GlobalID[2]")
        << "an entry that moves up keeps its path";

    // The pruned entry's ID reaches nothing (the sanitizer build would catch a freed entry here).
    const ZUGFeRD_ExceptionC error =
        thrownBy([&] { document.setBasicObjectParams(middle, pathOf(u"1"), valuesOf({u"x"})); });
    EXPECT_EQ(error.getErrorNo(), -5664);

    ZUGFeRD_schemeIDTypeSetC empty(&document);
    XML_Bit written(u"ram:Holder", u"");
    EXPECT_NE(empty.toXMLBit(written, StringC(u"ram:GlobalID"), &document, true), nullptr);
    EXPECT_EQ(written.children.count(), 1) << "an empty list written as mandatory writes one empty element";
    // The order of these three checks matters: the mandatory write added an entry, the count sees
    // it, and the isUsed() call after it takes it away.
    EXPECT_EQ(empty.count(), 1);
    EXPECT_FALSE(empty.isUsed()) << "and a pruning list drops that entry again";
    EXPECT_EQ(empty.count(), 0);
}

TEST(ObjectListTest, WritingDecreaseAndFlush)
{
    TestInvoiceDocument document;
    ZUGFeRD_schemeIDTypeSetC list(&document);
    list.set(pathOf(u"GlobalID[0]"), valuesOf({u"a,1"}), kParty, StringC(u"GlobalID"), -1);
    // Index 2 leaves entry 1 as an unused filler. Writing skips it without removing it, so the
    // list still has three entries afterwards.
    list.set(pathOf(u"GlobalID[2]"), valuesOf({u"c"}), kParty, StringC(u"GlobalID"), -1);
    XML_Bit parent(u"ram:Holder", u"");
    const XML_Bit* last = list.toXMLBit(parent, StringC(u"ram:GlobalID"), &document, false);
    ASSERT_NE(last, nullptr);
    const einvoice_test::ReadElement read = einvoice_test::readFragment(parent);
    ASSERT_EQ(read.children.size(), 2u) << "unused entries are left out when not mandatory";
    EXPECT_EQ(read.children[0].attributes.at("schemeID"), "1");
    EXPECT_EQ(read.children[1].text, "c");
    EXPECT_EQ(list.getCardinality(), 3);

    // A decrease to more entries than there are does nothing, while decrease(1) cuts from the end
    // and keeps entry 0.
    list.decrease(5);
    EXPECT_EQ(list.count(), 3);
    list.decrease(1);
    EXPECT_EQ(list.count(), 1);
    // ID 1 belonged to entry 2, since the filler never registered. After the cut the ID must find
    // nothing, just as ID 0 must after the flush.
    EXPECT_EQ(thrownBy([&] { document.setBasicObjectParams(1, pathOf(u"1"), valuesOf({})); }).getErrorNo(),
              -5664);
    list.flush();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(thrownBy([&] { document.setBasicObjectParams(0, pathOf(u"0"), valuesOf({})); }).getErrorNo(),
              -5664);

    ZUGFeRD_TextTypeSetC texts(&document);
    // Setting a list without a path goes to entry 0, which is created if needed and does not
    // register. A second such call overwrites that entry and leaves the later ones alone.
    texts.set(StringC(u"only"));
    ASSERT_EQ(texts.count(), 1);
    EXPECT_EQ(texts[0].getID(), -1);
    texts.AddNew()->set(StringC(u"second"));
    texts.set(StringC(u"first again"));
    EXPECT_EQ(utf8(texts[0].get()), "first again");
    EXPECT_EQ(utf8(texts[1].get()), "second");
}

} // namespace
