// MATERIALEXCHANGESET objects: the sets and their look-up by name, the exchanges with their IN and
// OUT blocks, and the failures.
#include "TCITesting.h"

#include "config/MaterialExchangeSetC.h"
#include "document/Document.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

// The fixture adds nothing of its own; the class gives these tests their own suite name.
class MaterialExchangeSetTest : public TCIFixture
{
};

TEST_F(MaterialExchangeSetTest, SetsAreFoundByTheirUpperCasedName)
{
    // A header without a name makes the set DEFAULT, and the name "papers" is stored in upper
    // case.
    readMain("MATERIALEXCHANGESET {\n}\nmaterialexchangeset papers {\n}\n");
    ASSERT_EQ(GlMaterialExchangeSets.count(), 2);
    EXPECT_EQ(narrow(GlMaterialExchangeSets[0].name), "DEFAULT");
    // The look-up gives an index into the container, or -1 if there is no such set. The name asked
    // for is converted as well, so "default" and "Papers" are found.
    EXPECT_EQ(GlMaterialExchangeSets.find(StringC(u"default")), 0);
    EXPECT_EQ(GlMaterialExchangeSets.find(StringC(u"Papers")), 1);
    EXPECT_EQ(GlMaterialExchangeSets.find(StringC(u"other")), -1);
    ResetTCI();
    EXPECT_EQ(GlMaterialExchangeSets.find(StringC(u"DEFAULT")), -1);
}

TEST_F(MaterialExchangeSetTest, ExchangesWithTheirInAndOutValues)
{
    // The second exchange opens with a brace alone, without repeating the keyword. Its IN and OUT
    // lines mix plain texts with values behind @, which are worked out from the document's fields
    // when they are asked for.
    readMain("MATERIALEXCHANGESET S {\n"
             "MATERIALEXCHANGE {\n"
             "}\n"
             "{\n"
             "IN {\n"
             "MATERIALID @MATNR\n"
             "type SHEET, ENVELOPE\n"
             "INTRAY 1\n"
             "INTRAY 2\n"
             "}\n"
             "OUT {\n"
             "PAPERTYPE\n"
             "FINISHING staple left\n"
             "DESIGNS logo\n"
             "DESIGNS @CONCATS('foot', MATNR)\n"
             "}\n"
             "}\n"
             "}\n");
    const MaterialExchangeSetC& set = GlMaterialExchangeSets[0];
    ASSERT_EQ(set.exchanges.count(), 2);

    // An exchange without IN block applies to every material of every kind and changes nothing.
    const MaterialExchangeC& plain = set.exchanges[0];
    // GetValue needs no scopes and suits constant values such as these defaults. Values written
    // with @ are read with Get(scopes) further down.
    EXPECT_EQ(narrow(plain.inMaterialId.GetValue()), "*");
    EXPECT_EQ(narrow(plain.inPaperType.GetValue()), "*");
    EXPECT_EQ(narrow(plain.inInTray.GetValue()), "*");
    EXPECT_EQ(narrow(plain.inMaterialType.GetValue()), "ALL");
    // The flags record whether an OUT line was present. An empty text alone could not show this,
    // because a line without a value also gives an empty text.
    EXPECT_FALSE(plain.outPaperTypeGiven || plain.outInTrayGiven || plain.outOutTrayGiven ||
                 plain.outFinishingGiven || plain.outMaterialGiven);
    EXPECT_EQ(plain.outDesigns.count(), 0);

    const MaterialExchangeC& exchange = set.exchanges[1];
    Document document;
    // MATNR must be a field of the document before the scopes are built, since two values of the
    // exchange refer to it.
    document.AddVarAsFIELD(StringC(u"MATNR"), StringC(u"M7"));
    JFStatementListReferenceList scopes(&document);
    BuildDocumentScopes(document, scopes);
    EXPECT_EQ(narrow(exchange.inMaterialId.Get(scopes)), "M7");
    // The list of types is kept as one text, with its comma and blank, and is not split when read.
    EXPECT_EQ(narrow(exchange.inMaterialType.GetValue()), "SHEET, ENVELOPE");
    EXPECT_EQ(narrow(exchange.inInTray.GetValue()), "2"); // the last line wins
    EXPECT_EQ(narrow(exchange.inPaperType.GetValue()), "*");
    // An empty OUT value is still given: it replaces the paper type by an empty text.
    EXPECT_TRUE(exchange.outPaperTypeGiven);
    EXPECT_EQ(narrow(exchange.outPaperType.GetValue()), "");
    EXPECT_TRUE(exchange.outFinishingGiven);
    EXPECT_EQ(narrow(exchange.outFinishing.GetValue()), "staple left");
    EXPECT_FALSE(exchange.outMaterialGiven);
    // Repeated DESIGNS lines add up, unlike the repeated INTRAY, where the later line replaces the
    // earlier. The order is that of the lines.
    ASSERT_EQ(exchange.outDesigns.count(), 2);
    EXPECT_EQ(narrow(exchange.outDesigns[0].GetValue()), "logo");
    // CONCATS joins the literal 'foot' and the field MATNR, which is M7 here, to footM7.
    EXPECT_EQ(narrow(exchange.outDesigns[1].Get(scopes)), "footM7");
}

TEST_F(MaterialExchangeSetTest, Failures)
{
    struct Row
    {
        const char* content;
        int code;
        const char* message;
    };
    // A block keyword without its brace is refused like an unknown one, as with IN and
    // MATERIALEXCHANGE. IN and OUT have their own keyword sets, so OUTTRAY does not fit into IN.
    // In the last row the unnamed set is already DEFAULT, and "default" meets it after conversion
    // to upper case.
    const Row rows[] = {
        {"MATERIALEXCHANGESET S {\nEXCHANGE {\n}\n}\n", -104,
         "unexpected key word 'EXCHANGE' in MaterialExchangeSet object 'S' at line 2 (<file>)"},
        {"MATERIALEXCHANGESET {\nMATERIALEXCHANGE\n}\n", -104,
         "unexpected key word 'MATERIALEXCHANGE' in MaterialExchangeSet object 'DEFAULT' at line 2 (<file>)"},
        {"MATERIALEXCHANGESET S {\n{\nIN\n}\n}\n", -104,
         "unexpected key word 'IN' in MaterialExchange object at line 3 (<file>)"},
        {"MATERIALEXCHANGESET S {\n{\nout {\nTRAY 1\n}\n}\n}\n", -104,
         "unexpected key word 'TRAY' in MaterialExchange/Out object at line 4 (<file>)"},
        {"MATERIALEXCHANGESET S {\n{\nIN {\nOUTTRAY 1\n}\n}\n}\n", -104,
         "unexpected key word 'OUTTRAY' in MaterialExchange/In object at line 4 (<file>)"},
        {"MATERIALEXCHANGESET S {\n", -105,
         "unexpected end of MaterialExchangeSet object at line 1 (<file>)"},
        {"MATERIALEXCHANGESET S {\n{\n", -105,
         "unexpected end of MaterialExchange object at line 2 (<file>)"},
        {"MATERIALEXCHANGESET S {\n{\nIN {\nTYPE ALL\n", -105,
         "unexpected end of MaterialExchange/In object at line 4 (<file>)"},
        {"MATERIALEXCHANGESET S {\n{\nOUT {\n", -105,
         "unexpected end of MaterialExchange/Out object at line 3 (<file>)"},
        {"MATERIALEXCHANGESET {\n}\nMATERIALEXCHANGESET default {\n}\n", -312,
         "TCI file '<file>' tryed to redefine MaterialExchangeSet 'DEFAULT'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        // Most rows use the set name S, so the sets of one row must be gone before the next is
        // read, or the names could clash.
        ResetTCI();
        expectMainEnds(row.content, row.code, row.message);
    }
}

TEST_F(MaterialExchangeSetTest, ASupplementaryFileMayAddSets)
{
    readMain("MATERIALEXCHANGESET {\n}\n");
    readSupplementary("MATERIALEXCHANGESET EXTRA {\n}\n", "extra.tci");
    // Index 1 shows that EXTRA was appended behind the DEFAULT set of the main file, and that
    // reading the supplementary file did not start the container anew.
    EXPECT_EQ(GlMaterialExchangeSets.find(StringC(u"EXTRA")), 1);
}

} // namespace
