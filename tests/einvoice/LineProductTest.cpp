// The product of an invoice line and the line's document: positional values, routed paths, what is
// written, when the lists are pruned, and the errors below them.
#include "CiiSchemaCheck.h"
#include "SettlementTestSupport.h"
#include "einvoice/line/ZUGFeRD_DocumentLineDocumentTypeC.h"
#include "einvoice/line/ZUGFeRD_TradeProductTypeC.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace einvoice_test;

// Expected paths are built from these two prefixes. LineFixture also hands kLinePath to the
// elements as their parent path, so a change here alters both the input and what getPath() and the
// error messages are compared with.
const std::string kLinePath =
    "CrossIndustryInvoice.SupplyChainTradeTransaction.IncludedSupplyChainTradeLineItem[0]";
const std::string kProductPath = kLinePath + ".SpecifiedTradeProduct";

// A line item's product and document, driven as the line item drives them.
struct LineFixture
{
    // The locale is set before any value is read, since measures are parsed with it; the measure
    // error further down quotes 'en_US' from it.
    LineFixture() { document.locale = settlementLocale(); }

    // Declared before the two elements because both take its address. It is therefore constructed
    // first and destroyed last, and the pointer they hold stays valid for their whole life.
    TestInvoiceDocument document;
    ZUGFeRD_TradeProductTypeC product{&document};
    ZUGFeRD_DocumentLineDocumentTypeC lineDocument{&document};

    // An empty path addresses the product itself, so the values are taken by position; otherwise
    // the rest of the path is routed to a child. The index -1 goes with a path without brackets:
    // the product's path ends in "SpecifiedTradeProduct", while list entries end in "[0]", "[1]".
    // Returns the ID of the element that was reached.
    int setProduct(const std::string& path, const ListT<StringC>& values = ListT<StringC>())
    {
        return product.set(pathAt("SpecifiedTradeProduct" + (path.empty() ? "" : "." + path)), values,
                           u16(kLinePath), StringC(u"SpecifiedTradeProduct"), -1);
    }
    int setLineDocument(const std::string& path, const ListT<StringC>& values = ListT<StringC>())
    {
        return lineDocument.set(pathAt("AssociatedDocumentLineDocument" + (path.empty() ? "" : "." + path)),
                                values, u16(kLinePath), StringC(u"AssociatedDocumentLineDocument"), -1);
    }
    // Addresses an element through the document by the ID an earlier set returned, with the ID as
    // first path component, for example "17.Name". The tests use it to show that the ID of a
    // deleted entry is refused with -5664.
    int setById(int id, const std::string& path, const ListT<StringC>& values)
    {
        return document.setBasicObjectParams(
            id, pathAt(std::to_string(id) + (path.empty() ? "" : "." + path)), values);
    }
    // Writes the element under a throwaway parent and reads the XML back, so the tests compare
    // names, attributes and order as text. An element that writes nothing gives an empty string.
    // With mandatory set, an unused element is written as well.
    template <class Element>
    std::string writes(Element& element, const char16_t* name, bool mandatory = false)
    {
        XML_Bit holder(u"ram:Holder", u"");
        element.toXMLBit(holder, StringC(name), &document, mandatory);
        return describedChildren(readFragment(holder));
    }
    std::string product_() { return writes(product, u"ram:SpecifiedTradeProduct"); }
};

// Checks the number and both languages, because a message is composed separately in English and
// German and one could change without the other.
void expectError(const std::function<void()>& call, int number, const std::string& english,
                 const std::string& german)
{
    const ZUGFeRD_ExceptionC error = thrownBy(call);
    EXPECT_EQ(error.getErrorNo(), number);
    EXPECT_EQ(utf8(error.getEnglish()), english);
    EXPECT_EQ(utf8(error.getGerman()), german);
}

TEST(TradeProductTest, PositionalValuesAndOutput)
{
    LineFixture f;
    // The positions are GlobalID, SellerAssignedID, BuyerAssignedID, Name, Description.
    // "4012345678901,0160" is split into the ID and its schemeID, the blanks around S-1 are
    // trimmed while those around Bolt are kept, and the sixth value has no target.
    const int id = f.setProduct("", valuesOf({"4012345678901,0160", " S-1 ", "", "  Bolt  ", "", "ignored"}));
    EXPECT_EQ(id, f.product.getID());
    EXPECT_EQ(
        f.product_(),
        "SpecifiedTradeProduct(GlobalID[schemeID=0160]=4012345678901 SellerAssignedID=S-1 Name=  Bolt  )");
    EXPECT_FALSE(f.product.buyerAssignedID.isUsed());
    EXPECT_EQ(utf8(f.product.name.getPath()), kProductPath + ".Name");

    // An empty value keeps what was set; a later value overwrites.
    f.setProduct("", valuesOf({"", "", "B-7", "", "long text"}));
    // BuyerAssignedID was set last but stands before Name: the output follows the fixed order of
    // the element, not the order of the calls.
    EXPECT_EQ(f.product_(),
              "SpecifiedTradeProduct(GlobalID[schemeID=0160]=4012345678901 SellerAssignedID=S-1 "
              "BuyerAssignedID=B-7 Name=  Bolt   Description=long text)");

    LineFixture g;
    EXPECT_EQ(g.writes(g.product, u"ram:SpecifiedTradeProduct", true), "SpecifiedTradeProduct(Name=)")
        << "a written product always has a name";
    // Writing the mandatory empty name has not made the product used, so a second, optional write
    // gives nothing. The characteristic and the referenced product behave differently here: their
    // written empty entry stays and counts as use.
    EXPECT_EQ(g.product_(), "");
}

TEST(TradeProductTest, ListsInOrderAndPruning)
{
    LineFixture f;
    // ADDNEW() appends an entry and routes the values to it, so the two countries become entries 0
    // and 1. The lists are filled in another order than they are written in, which lets the output
    // below prove the order.
    f.setProduct("IncludedReferencedProduct.ADDNEW()", valuesOf({"R-1"}));
    f.setProduct("OriginTradeCountry.ADDNEW()", valuesOf({" de "}));
    f.setProduct("OriginTradeCountry.ADDNEW()", valuesOf({"FR"}));
    f.setProduct("DesignatedProductClassification.ADDNEW()", valuesOf({"4711 STI 1.0"}));
    f.setProduct("ApplicableProductCharacteristic.ADDNEW().Value", valuesOf({"red"}));
    f.setProduct("Name", valuesOf({"Bolt"}));
    // An unused entry in every list: skipped by writing, and left alone while the name is set.
    f.product.applicableProductCharacteristic.AddNew();
    f.product.originTradeCountry.AddNew();
    // The characteristic got a value alone, yet an empty Description is written with it, just as
    // the classification gets an empty ClassName and the referenced product an empty Name.
    EXPECT_EQ(f.product_(),
              "SpecifiedTradeProduct(Name=Bolt ApplicableProductCharacteristic(Description= "
              "Value=red) DesignatedProductClassification(ClassCode[listVersionID=1.0,listID=STI]="
              "4711 ClassName=) OriginTradeCountry(ID=de) OriginTradeCountry(ID=FR) "
              "IncludedReferencedProduct(SellerAssignedID=R-1 Name=))");
    // The name alone answers isUsed, so no list is asked and the unused entries survive: two
    // characteristics and three countries are still there.
    EXPECT_TRUE(f.product.isUsed());
    EXPECT_EQ(f.product.applicableProductCharacteristic.count(), 2);
    EXPECT_EQ(f.product.originTradeCountry.count(), 3);

    // Without a name the lists are asked, and so pruned.
    f.setProduct("Name", valuesOf({""}));
    EXPECT_TRUE(f.product.isUsed());
    // With the name cleared, isUsed goes on to the characteristics. Asking that list removes its
    // unused entry, 2 to 1, and the remaining one settles the answer before the countries are
    // reached.
    EXPECT_EQ(f.product.applicableProductCharacteristic.count(), 1);
    EXPECT_EQ(f.product.originTradeCountry.count(), 3) << "the evaluation stopped at the characteristics";

    // For a single element, decrease(1) changes nothing and decrease(0) clears it with all its
    // lists. On a list the same call cuts the number of entries down to the argument.
    f.product.decrease(1);
    EXPECT_EQ(f.product.originTradeCountry.count(), 3);
    f.product.decrease(0);
    EXPECT_FALSE(f.product.isUsed());
    EXPECT_EQ(f.product.originTradeCountry.count() + f.product.includedReferencedProduct.count() +
                  f.product.designatedProductClassification.count(),
              0);
    EXPECT_FALSE(f.product.globalID.isUsed());
}

TEST(TradeProductTest, Errors)
{
    LineFixture f;
    // Path components are compared in upper case, so the message quotes COLOUR, while the object
    // is named by its path in the original spelling.
    expectError([&] { f.setProduct("Colour", valuesOf({"x"})); }, -5662,
                "incorrect location 'COLOUR' in object '" + kProductPath + "'",
                "fehlerhafte Ortsangabe 'COLOUR' im Objekt '" + kProductPath + "'");
    // The first member is the list's name as used in a path, the second the upper-case form in
    // which the messages quote it.
    const struct
    {
        std::string list;
        std::string component;
    } lists[] = {{"ApplicableProductCharacteristic", "APPLICABLEPRODUCTCHARACTERISTIC"},
                 {"DesignatedProductClassification", "DESIGNATEDPRODUCTCLASSIFICATION"},
                 {"OriginTradeCountry", "ORIGINTRADECOUNTRY"},
                 {"IncludedReferencedProduct", "INCLUDEDREFERENCEDPRODUCT"}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.list);
        // LAST() is tried first, while the list is still empty. The index path further down
        // creates the entry it names, after which this error could no longer be expected.
        expectError([&] { f.setProduct(list.list + ".LAST()"); }, -5665,
                    "not successful command 'LAST()' in '" + list.component + "', list is empty",
                    "nicht erfolgreicher Befehl 'LAST()' in '" + list.component + "', die List ist leer");
        // The lower-case command comes back as FIRST(): commands are folded to upper case like the
        // path components, and an unknown one is reported whether or not the list is empty.
        expectError([&] { f.setProduct(list.list + ".first()"); }, -5666,
                    "unknown command 'FIRST()' in '" + list.component + "'",
                    "unbekannter Befehl 'FIRST()' in '" + list.component + "'");
        const std::string entry = kProductPath + "." + list.list + "[0]";
        // The failure is reported by entry 0 and not by the product, which shows that the path was
        // routed into the list before the unknown component was found.
        expectError([&] { f.setProduct(list.list + "[0].Bogus"); }, -5662,
                    "incorrect location 'BOGUS' in object '" + entry + "'",
                    "fehlerhafte Ortsangabe 'BOGUS' im Objekt '" + entry + "'");
    }
    const std::string picture = "sz,zzz,zzz,zzz,zzz,zz9.zzzzzzzzzz";
    // The detail carries its own pair of quotes around a text that quotes the picture again, hence
    // the doubled quotes at its end. The messages are compared character by character.
    const std::string detail = "'input value don't fit the pattern '" + picture + "''";
    expectError(
        [&] { f.setProduct("ApplicableProductCharacteristic.ValueMeasure", valuesOf({"abc"})); }, -5670,
        "incorrect measure value 'abc' for pictue '" + picture + "' and locale 'en_US': " + detail,
        "fehlerhafte Angabe fuer Measure 'abc' beim picture '" + picture + "' und locale 'en_US': " + detail);

    // A product without a document cannot take values. The error is the general internal one and
    // names neither path nor value.
    ZUGFeRD_TradeProductTypeC orphan(nullptr);
    expectError(
        [&] { orphan.set(pathOf(u"SpecifiedTradeProduct"), valuesOf({u"x"}), StringC(), StringC(), -1); },
        -5660, "internal error", "interner Fehler");
}

TEST(TradeCountryTest, Codes)
{
    LineFixture f;
    // A path without index means entry 0. FR is surplus and creates no second country, and the
    // next call refills the same entry, so DE becomes AT and the count stays 1.
    f.setProduct("OriginTradeCountry", valuesOf({"DE", "FR"}));
    f.setProduct("OriginTradeCountry", valuesOf({"AT"}));
    EXPECT_EQ(f.product.originTradeCountry.count(), 1);
    EXPECT_EQ(utf8(f.product.originTradeCountry[0].id.get()), "AT");

    f.setProduct("OriginTradeCountry", valuesOf({""}));
    EXPECT_EQ(utf8(f.product.originTradeCountry[0].id.get()), "AT") << "an empty positional value is skipped";
    // Addressed by its own path, the code takes the empty text as its new value. This is the way
    // to clear a single field; the positional call above cannot do it.
    f.setProduct("OriginTradeCountry.ID", valuesOf({""}));
    EXPECT_FALSE(f.product.originTradeCountry[0].isUsed()) << "an empty value at the code clears it";

    LineFixture g;
    // Index 1 on an empty list creates entries 0 and 1, and entry 0 stays unset.
    const int id = g.setProduct("OriginTradeCountry[1].ID", valuesOf({" it "}));
    EXPECT_EQ(g.product.originTradeCountry.count(), 2);
    // The unset entry 0 is skipped by writing; the isUsed call after it is what brings the list
    // from two entries to one.
    EXPECT_EQ(g.writes(g.product.originTradeCountry, u"ram:OriginTradeCountry"), "OriginTradeCountry(ID=it)");
    EXPECT_TRUE(g.product.originTradeCountry.isUsed());
    EXPECT_EQ(g.product.originTradeCountry.count(), 1);
    // The surviving country moved to position 0 but keeps the path with [1] and its ID. Paths and
    // IDs are fixed when an entry is created, so neither may be used as a position after pruning.
    EXPECT_EQ(utf8(g.product.originTradeCountry[0].getPath()), kProductPath + ".OriginTradeCountry[1]");
    EXPECT_EQ(id, g.product.originTradeCountry[0].id.getID());
    EXPECT_EQ(g.writes(g.product.originTradeCountry[0], u"ram:OriginTradeCountry", true),
              "OriginTradeCountry(ID=it)");
    // Flushing empties the entry but leaves it in the list. The list then writes nothing, while
    // the entry itself, asked for as mandatory, writes an empty element.
    g.product.originTradeCountry[0].flush();
    EXPECT_EQ(g.writes(g.product.originTradeCountry, u"ram:OriginTradeCountry"), "");
    EXPECT_EQ(g.writes(g.product.originTradeCountry[0], u"ram:OriginTradeCountry", true),
              "OriginTradeCountry=");
}

TEST(ProductCharacteristicTest, PositionalDescriptionReplacesTheList)
{
    LineFixture f;
    const std::string c = "ApplicableProductCharacteristic";
    // Creates descriptions 0 and 1 and keeps the ID of the second, so that its removal by the
    // positional call can be checked below.
    const int earlier = f.setProduct(c + ".Description[1]", valuesOf({"by path"}));
    // The positions are TypeCode, ValueMeasure, Value and, as the fifth, Description. The fourth
    // value, "third", leaves no trace in the result.
    f.setProduct(c, valuesOf({" COL ", "2.5", "red", "third", "fifth"}));
    // This reference is read again after another positional call further down, so that call has to
    // refill entry 0 and not replace it.
    auto& characteristic = f.product.applicableProductCharacteristic[0];
    ASSERT_EQ(characteristic.description.count(), 1);
    EXPECT_EQ(utf8(characteristic.description[0].get()), "fifth");
    EXPECT_EQ(utf8(characteristic.description[0].getPath()), kProductPath + "." + c + "[0].Description[0]");
    // Description is written second although its value came last.
    EXPECT_EQ(f.writes(f.product.applicableProductCharacteristic, u"ram:ApplicableProductCharacteristic"),
              "ApplicableProductCharacteristic(TypeCode=COL Description=fifth ValueMeasure=2.5 Value=red)");
    // The description made by path was deleted when the positional one replaced the list, so its
    // ID must no longer reach anything.
    expectError([&] { f.setById(earlier, "", valuesOf({"x"})); }, -5664,
                "invalid ID '" + std::to_string(earlier) + "'",
                "ungueltige ID '" + std::to_string(earlier) + "'");

    f.setProduct(c, valuesOf({"", "", "", "", "only"}));
    EXPECT_EQ(utf8(characteristic.description[0].get()), "only");

    // A type code alone: an empty description is written, and stays.
    LineFixture g;
    g.setProduct(c + ".TypeCode", valuesOf({"SIZE"}));
    EXPECT_EQ(g.writes(g.product.applicableProductCharacteristic, u"ram:ApplicableProductCharacteristic"),
              "ApplicableProductCharacteristic(TypeCode=SIZE Description=)");
    // The type code is empty now, but the description added by the write above is still in the
    // list and keeps the characteristic used. Writing therefore changes the state here, and the
    // order of write and isUsed matters.
    g.setProduct(c + ".TypeCode", valuesOf({""}));
    EXPECT_TRUE(g.product.applicableProductCharacteristic[0].isUsed());
    EXPECT_EQ(g.writes(g.product.applicableProductCharacteristic, u"ram:ApplicableProductCharacteristic"),
              "ApplicableProductCharacteristic(Description=)");

    // A measure that cannot be read: the type code stays, the later values are not taken, and the
    // measure counts as set.
    LineFixture h;
    // W is taken, "heavy" fails as a measure, and the call ends there: v and d are never reached.
    EXPECT_EQ(thrownBy([&] { h.setProduct(c, valuesOf({"W", "heavy", "v", "", "d"})); }).getErrorNo(), -5670);
    auto& failed = h.product.applicableProductCharacteristic[0];
    EXPECT_EQ(utf8(failed.typeCode.get()), "W");
    EXPECT_FALSE(failed.value.isUsed());
    EXPECT_EQ(failed.description.count(), 0);
    EXPECT_TRUE(failed.valueMeasure.isUsed());

    LineFixture k;
    k.setProduct(c + ".ADDNEW().Value", valuesOf({"a"}));
    k.setProduct(c + ".ADDNEW().Value", valuesOf({"b"}));
    EXPECT_EQ(utf8(k.product.applicableProductCharacteristic[1].getPath()), kProductPath + "." + c + "[1]");
    k.product.applicableProductCharacteristic.AddNew();
    // Three entries exist at this point, two by path and one from AddNew; decrease(1) on the list
    // leaves one.
    k.product.applicableProductCharacteristic.decrease(1);
    EXPECT_EQ(k.product.applicableProductCharacteristic.count(), 1);
}

TEST(ProductClassificationTest, ClassCodeTextForms)
{
    // The text holds code, listID and listVersionID in this order, parted by blanks, commas or
    // semicolons. Runs of separators count as one, so "4711,,STI" still gives the listID STI, and
    // a blank inside a code splits it: "47 11" becomes code 47 of list 11.
    const struct
    {
        const char* text;
        const char* written;
    } forms[] = {
        {"4711 STI", "ClassCode[listID=STI]=4711"},
        {"4711,TST,2.1", "ClassCode[listVersionID=2.1,listID=TST]=4711"},
        {" 4711 ; STI ;  1.0 ", "ClassCode[listVersionID=1.0,listID=STI]=4711"},
        {"47 11", "ClassCode[listID=11]=47"},
        {"4711,,STI", "ClassCode[listID=STI]=4711"},
        {"4711", "ClassCode=4711"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.text);
        // A fresh fixture per form, so that no list ID or version from an earlier form can show up
        // in a later one.
        LineFixture f;
        f.setProduct("DesignatedProductClassification", valuesOf({form.text}));
        EXPECT_EQ(f.writes(f.product.designatedProductClassification, u"ram:DesignatedProductClassification"),
                  std::string("DesignatedProductClassification(") + form.written + " ClassName=)");
    }
}

TEST(ProductClassificationTest, NamesUseAndSchema)
{
    LineFixture f;
    const std::string c = "DesignatedProductClassification";
    // Index 2 creates three class names. The positional call that follows replaces them all with
    // the single "Screws" and has no target for its third value.
    const int byPath = f.setProduct(c + ".ClassName[2]", valuesOf({"old"}));
    f.setProduct(c, valuesOf({"4711 STI", "Screws", "ignored"}));
    auto& classification = f.product.designatedProductClassification[0];
    ASSERT_EQ(classification.className.count(), 1);
    EXPECT_EQ(utf8(classification.className[0].getPath()), kProductPath + "." + c + "[0].ClassName[0]");
    EXPECT_EQ(thrownBy([&] { f.setById(byPath, "", valuesOf({"x"})); }).getErrorNo(), -5664);

    // The children are written straight into the holder, without the classification element around
    // them, because the invoice skeleton for this slot already contains that element.
    XML_Bit holder(u"ram:Holder", u"");
    classification.classCode.toXMLBit(holder, StringC(u"ram:ClassCode"), &f.document, true);
    classification.className[0].toXMLBit(holder, StringC(u"ram:ClassName"), &f.document, true);
    EXPECT_EQ(schemaProblems(CiiSlot::Classification, holder), "");

    LineFixture g;
    // Index 2 on an empty list creates three entries. None has a code, so isUsed is false and
    // removes all three, including the one with the listID.
    g.setProduct(c + "[2].ClassCode.ListID", valuesOf({"STI"}));
    EXPECT_EQ(g.product.designatedProductClassification.count(), 3);
    EXPECT_FALSE(g.product.designatedProductClassification.isUsed()) << "a listID alone is no use";
    EXPECT_EQ(g.product.designatedProductClassification.count(), 0);
    g.setProduct(c + "[2].ClassCode", valuesOf({"1"}));
    EXPECT_TRUE(g.product.designatedProductClassification.isUsed());
    EXPECT_EQ(g.product.designatedProductClassification.count(), 1);
    // Entries 0 and 1 were pruned, and the one left at position 0 still carries [2] in its path.
    EXPECT_EQ(utf8(g.product.designatedProductClassification[0].getPath()), kProductPath + "." + c + "[2]");
}

TEST(ReferencedProductTest, ValuesNamesAndQuantities)
{
    LineFixture f;
    const std::string r = "IncludedReferencedProduct";
    // The positions are SellerAssignedID and BuyerAssignedID; the third value has no target.
    // Writing adds an empty Name, which stays in the list and matters for the checks below.
    f.setProduct(r, valuesOf({" S-9 ", "B-9", "ignored"}));
    auto& referenced = f.product.includedReferencedProduct[0];
    EXPECT_EQ(f.writes(referenced, u"ram:IncludedReferencedProduct"),
              "IncludedReferencedProduct(SellerAssignedID=S-9 BuyerAssignedID=B-9 Name=)");
    f.setProduct(r + ".SellerAssignedID", valuesOf({""}));
    f.setProduct(r + ".BuyerAssignedID", valuesOf({""}));
    EXPECT_TRUE(referenced.isUsed()) << "the empty name written before keeps it used";

    // The empty name from the write above is entry 0, so index 1 adds one entry behind it and the
    // output shows Name= followed by Name=second.
    f.setProduct(r + ".Name[1]", valuesOf({"second"}));
    f.setProduct(r + ".GlobalID", valuesOf({"4012345678901,0160"}));
    // Index 1 leaves quantity 0 unset, and ADDNEW() then appends entry 2. In the output 2.5 is
    // padded to 2.5000 while the whole number 3 is written without a fraction.
    f.setProduct(r + ".UnitQuantity[1]", valuesOf({"2.5 C62"}));
    f.setProduct(r + ".UnitQuantity.ADDNEW()", valuesOf({"3"}));
    EXPECT_EQ(f.writes(referenced, u"ram:IncludedReferencedProduct"),
              "IncludedReferencedProduct(GlobalID[schemeID=0160]=4012345678901 Name= Name=second "
              "UnitQuantity[unitCode=C62]=2.5000 UnitQuantity=3)");
    EXPECT_EQ(referenced.unitQuantity.count(), 3) << "the unset quantity is skipped, not pruned, by writing";
    // Flushing also drops the empty name that kept the entry used, so isUsed turns false, which
    // clearing the two IDs could not achieve.
    referenced.flush();
    EXPECT_TRUE(referenced.unitQuantity.count() == 0 && referenced.name.count() == 0);
    EXPECT_FALSE(referenced.isUsed());

    LineFixture g;
    for (int i = 0; i < 3; ++i)
        g.setProduct(r + ".ADDNEW()", valuesOf({"x"}));
    g.product.includedReferencedProduct.decrease(1);
    EXPECT_EQ(g.product.includedReferencedProduct.count(), 1);
    g.product.includedReferencedProduct.decrease(0);
    EXPECT_EQ(g.product.includedReferencedProduct.count(), 0);
}

// The order oracle: a product with every child filled, and a line document with a note, in the
// schema's line item.
TEST(TradeProductTest, AFullProductPassesTheSchema)
{
    LineFixture f;
    f.setLineDocument("", valuesOf({"1", "", "DEF"}));
    f.setLineDocument("IncludedNote", valuesOf({"", "", "a note"}));
    f.setProduct("", valuesOf({"4012345678901,0160", "S-1", "B-1", "Bolt", "Steel bolt"}));
    for (const char* characteristic : {"COL", "SIZE"})
        f.setProduct("ApplicableProductCharacteristic.ADDNEW()",
                     valuesOf({characteristic, "2.5", "v", "", "d"}));
    // Index 1 is the second characteristic, SIZE. The unit is added to its measure afterwards, so
    // the amount 2.5 has to survive the call.
    f.setProduct("ApplicableProductCharacteristic[1].ValueMeasure.UnitCode", valuesOf({"MMT"}));
    f.setProduct("DesignatedProductClassification.ADDNEW()", valuesOf({"4711 STI 1.0", "Screws"}));
    f.setProduct("DesignatedProductClassification.ADDNEW()", valuesOf({"88 TST"}));
    f.setProduct("OriginTradeCountry", valuesOf({"DE"}));
    f.setProduct("IncludedReferencedProduct", valuesOf({"R-1", "RB-1"}));
    f.setProduct("IncludedReferencedProduct.GlobalID", valuesOf({"4012345678901,0160"}));
    f.setProduct("IncludedReferencedProduct.Name", valuesOf({"Nut"}));
    f.setProduct("IncludedReferencedProduct.Description", valuesOf({"M8"}));
    f.setProduct("IncludedReferencedProduct.UnitQuantity", valuesOf({"2 H87"}));

    XML_Bit holder(u"ram:Holder", u"");
    // The line document is written before the product because the schema fixes this order; the two
    // children are put into the invoice in the same order below.
    f.lineDocument.toXMLBit(holder, StringC(u"ram:AssociatedDocumentLineDocument"), &f.document, true);
    f.product.toXMLBit(holder, StringC(u"ram:SpecifiedTradeProduct"), &f.document, false);
    ASSERT_EQ(holder.children.count(), 2);
    // This text has to match the skeleton character for character, since it is searched for in it.
    // If the skeleton changes, the assertion on start fails and not the schema check.
    const std::string lineItemStart =
        "<ram:AssociatedDocumentLineDocument><ram:LineID>1</ram:LineID></ram:AssociatedDocumentLineDocument>"
        "<ram:SpecifiedTradeProduct><ram:DesignatedProductClassification>";
    const std::string lineItemEnd = "</ram:DesignatedProductClassification></ram:SpecifiedTradeProduct>";
    std::string invoice = ciiSkeleton(CiiSlot::Classification, "");
    const size_t start = invoice.find(lineItemStart);
    ASSERT_NE(start, std::string::npos);
    // The replaced length is the start plus the end text. That works because the slot was filled
    // with an empty string, so the end follows directly on the start.
    invoice.replace(start, lineItemStart.size() + lineItemEnd.size(),
                    written(holder.children[0]) + written(holder.children[1]));
    // The process ID in the name keeps test processes running at the same time from overwriting
    // each other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("einvoice_product_" + std::to_string(::getpid()) + ".xml");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // xmllint opens the file.
    std::ofstream(file, std::ios::binary) << invoice;
    const test_support::CommandResult result = test_support::runCommand(
        {"xmllint", "--noout", "--schema", ciiSchemaPath(), file.string()}, /*withErrors=*/true);
    // Removed before the result is checked, so a failure leaves no file behind; the message
    // carries the whole invoice instead.
    std::filesystem::remove(file);
    EXPECT_EQ(result.status, 0) << result.output << invoice;
    // Passing the schema does not show that optional content was written at all, so one note and
    // one quantity are looked for by name.
    EXPECT_NE(invoice.find("<ram:IncludedNote>"), std::string::npos);
    EXPECT_NE(invoice.find("<ram:UnitQuantity unitCode=\"H87\">2</ram:UnitQuantity>"), std::string::npos);
}

// Every way an entry of the product's lists is deleted leaves its ID invalid.
TEST(TradeProductTest, DeletedEntriesLeaveTheRegistry)
{
    // Each case names an entry to create and a call that deletes it. The entries are created
    // without values, which leaves them unused, so asking isUsed on their list is enough to prune
    // them.
    const struct
    {
        const char* way;
        std::string entryPath;
        std::function<void(ZUGFeRD_TradeProductTypeC&)> remove;
    } deletions[] = {
        {"pruning the countries", "OriginTradeCountry[0]", [](auto& p) { p.originTradeCountry.isUsed(); }},
        {"flushing the characteristics", "ApplicableProductCharacteristic[0]",
         [](auto& p) { p.applicableProductCharacteristic.flush(); }},
        {"decreasing the classifications", "DesignatedProductClassification[1]",
         [](auto& p) { p.designatedProductClassification.decrease(1); }},
        {"pruning the referenced products", "IncludedReferencedProduct[0]",
         [](auto& p) { p.includedReferencedProduct.isUsed(); }},
        {"flushing the product", "IncludedReferencedProduct[0].GlobalID[0]", [](auto& p) { p.flush(); }},
        {"a positional class name", "DesignatedProductClassification[0].ClassName[0]",
         [](auto& p) {
             // The empty first value leaves the class code alone, and the second replaces the list
             // of class names, deleting the entry whose ID was kept.
             p.designatedProductClassification[0].set(pathOf(u"DesignatedProductClassification"),
                                                      valuesOf({u"", u"new"}), StringC(), StringC(), 0);
         }},
    };
    for (const auto& d : deletions) {
        SCOPED_TRACE(d.way);
        LineFixture f;
        const int id = f.setProduct(d.entryPath);
        // The ID was valid until this call. For the flushed product it belongs to a GlobalID
        // inside a referenced product, so deletion has to reach nested entries too.
        d.remove(f.product);
        expectError([&] { f.setById(id, "", valuesOf({"1"})); }, -5664,
                    "invalid ID '" + std::to_string(id) + "'", "ungueltige ID '" + std::to_string(id) + "'");
    }
}

TEST(LineDocumentTest, ValuesOutputAndUse)
{
    LineFixture f;
    // Set first, so that the empty second value of the positional call can be seen to keep it. The
    // positions are LineID, LineStatusCode, LineStatusReasonCode.
    f.setLineDocument("LineStatusCode", valuesOf({"kept"}));
    const int id = f.setLineDocument("", valuesOf({" 10 ", "", "reason", "ignored"}));
    EXPECT_EQ(id, f.lineDocument.getID());
    EXPECT_EQ(f.writes(f.lineDocument, u"ram:AssociatedDocumentLineDocument"),
              "AssociatedDocumentLineDocument(LineID=10 LineStatusCode=kept LineStatusReasonCode=reason)");
    f.setLineDocument("", valuesOf({""}));
    EXPECT_EQ(utf8(f.lineDocument.lineID.get()), "10");
    EXPECT_EQ(utf8(f.lineDocument.lineID.getPath()), kLinePath + ".AssociatedDocumentLineDocument.LineID");

    f.setLineDocument("IncludedNote", valuesOf({"", "", "a note"}));
    // An unused second note as a probe: it would be pruned if isUsed asked the list of notes.
    f.lineDocument.includedNote.AddNew();
    EXPECT_TRUE(f.lineDocument.isUsed());
    EXPECT_EQ(f.lineDocument.includedNote.count(), 2) << "notes are not asked while a code is set";
    // The argument limits the line document itself, not its notes, so both notes remain until
    // decrease(0) clears everything.
    f.lineDocument.decrease(2);
    EXPECT_EQ(f.lineDocument.includedNote.count(), 2);
    f.lineDocument.decrease(0);
    EXPECT_FALSE(f.lineDocument.isUsed());
    EXPECT_EQ(f.lineDocument.includedNote.count(), 0);
    // An empty line document is written without children, unlike the product, which adds an empty
    // Name.
    EXPECT_EQ(f.writes(f.lineDocument, u"ram:AssociatedDocumentLineDocument", true),
              "AssociatedDocumentLineDocument=");

    LineFixture g;
    g.setLineDocument("LineStatusCode", valuesOf({"X"}));
    // A missing LineID is left out and not written as an empty element.
    EXPECT_EQ(g.writes(g.lineDocument, u"ram:AssociatedDocumentLineDocument"),
              "AssociatedDocumentLineDocument(LineStatusCode=X)");
    const std::string own = kLinePath + ".AssociatedDocumentLineDocument";
    expectError([&] { g.setLineDocument("Status", valuesOf({"Y"})); }, -5662,
                "incorrect location 'STATUS' in object '" + own + "'",
                "fehlerhafte Ortsangabe 'STATUS' im Objekt '" + own + "'");
    // The failed call has not disturbed the value set before it.
    EXPECT_EQ(utf8(g.lineDocument.lineStatusCode.get()), "X");
}

} // namespace
