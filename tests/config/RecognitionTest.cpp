// DOCREC entries and their recognition conditions: the short and block forms, the groups and their
// early end, and the failures.
#include "TCITesting.h"

#include "config/DocumentRec.h"
#include "config/FieldOrValue.h"
#include "document/Document.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

// Reads small TCI texts with readMain, which fills GlDocumentRecList, and then asks the parsed
// conditions whether they hold for the fixture's document. A test gives the document its fields
// through setField, calls holds, and flushes the document before the next set, because one
// document serves the whole test. The failure table works the other way round: it expects the read
// itself to end with a given code and message.
class RecognitionTest : public TCIFixture
{
  protected:
    // Builds the scopes anew on each call, so the answer reflects the fields the document has at
    // that moment.
    bool holds(const RecognitionC& recognition)
    {
        JFStatementListReferenceList scopes(&document);
        BuildDocumentScopes(document, scopes);
        return recognition.process(scopes);
    }
    void setField(const char16_t* name, const char16_t* value)
    {
        document.AddVarAsFIELD(StringC(name), StringC(value));
    }

    Document document;
};

TEST_F(RecognitionTest, OneLineEntriesJoinTheirConditionsWithAnd)
{
    // The word in parentheses becomes the file name and is not a condition, so four words after
    // NAME give three members. The bare EVERY line is an entry of its own with no conditions.
    readMain("DOCREC {\nNAME KIND=INVOICE COUNTRY!DE CUSTOMER (extra.tci)\nEVERY\n}\n");
    ASSERT_EQ(GlDocumentRecList.count(), 2);
    const DocumentRec& entry = GlDocumentRecList[0];
    EXPECT_EQ(narrow(entry.name), "NAME");
    EXPECT_EQ(narrow(entry.tciFileName), "extra.tci");
    EXPECT_EQ(entry.recognition.op, RecognitionC::kAnd);
    EXPECT_EQ(entry.recognition.memberCount(), 3);

    setField(u"KIND", u"INVOICE");
    setField(u"COUNTRY", u"FR");
    setField(u"CUSTOMER", u"4711");
    EXPECT_TRUE(holds(entry.recognition));
    document.Flush();
    setField(u"KIND", u"INVOICE");
    setField(u"COUNTRY", u"DE");
    setField(u"CUSTOMER", u"4711");
    // Compared with the first case only COUNTRY differs, DE instead of FR. The '!' condition
    // fails, and under AND that one false member decides.
    EXPECT_FALSE(holds(entry.recognition));
    // An entry without conditions holds for every document.
    EXPECT_TRUE(holds(GlDocumentRecList[1].recognition));
}

TEST_F(RecognitionTest, ShortFormValuesCompareLiterallyAndExactly)
{
    // The value carries both kinds of quote, so it has to be compared as plain characters. The
    // field name is written in lower case and still finds KIND, while the value must match in
    // case.
    readMain("DOCREC {\nBLOCK {\nREC kind=O'Neil\"x\n}\n}\n");
    setField(u"KIND", u"O'NEIL\"X");
    EXPECT_FALSE(holds(GlDocumentRecList[0].recognition));
    document.Flush();
    setField(u"KIND", u"O'Neil\"x");
    EXPECT_TRUE(holds(GlDocumentRecList[0].recognition));
}

TEST_F(RecognitionTest, BlockGroupsAndTheirEarlyEnd)
{
    readMain("DOCREC {\n"
             "E {\n"
             "REC A=1\n" // replaced by the block below
             "RECOGNITION {\n"
             "ISNOTNULLS(A)\n"
             "OR {\n"
             "ISEQUALS(B, 'b')\n"
             "SET@('yes', 'SEEN')\n"
             "}\n"
             "NAND {\n"
             "ISEQUALS(C, 'c')\n"
             "ISEQUALS(D, 'd')\n"
             "}\n"
             "AND {\n"
             "}\n"
             "}\n"
             "}\n"
             "}\n");
    const RecognitionC& recognition = GlDocumentRecList[0].recognition;
    // A group counts as one member whatever it holds: ISNOTNULLS, OR, NAND and the empty AND make
    // 4.
    EXPECT_EQ(recognition.memberCount(), 4);
    setField(u"A", u"a");
    setField(u"B", u"b");
    setField(u"C", u"c");
    setField(u"D", u"x");
    // A has a value, B equals 'b', D is "x" and so keeps the NAND true, and the empty AND group
    // counts as true.
    EXPECT_TRUE(holds(recognition));
    EXPECT_EQ(narrow(document.FindField(StringC(u"SEEN"))), ""); // the OR ended before its second member
    // With the NAND group's members all true the group is false, and so is the whole.
    document.Flush();
    setField(u"A", u"a");
    setField(u"B", u"b");
    setField(u"C", u"c");
    setField(u"D", u"d");
    EXPECT_FALSE(holds(recognition));
}

TEST_F(RecognitionTest, BlockLinesResolveEntitiesOnceMore)
{
    // The line reader turns "&amp;lt;" into "&lt;"; the condition block resolves that into "<".
    readMain("DOCREC {\nE {\nREC {\nISEQUALS(A, '&amp;lt;')\n}\n}\n}\n");
    setField(u"A", u"<");
    // After a single pass the condition would compare with "&lt;", and the one character "<" would
    // not match it.
    EXPECT_TRUE(holds(GlDocumentRecList[0].recognition));
}

TEST_F(RecognitionTest, RecognitionFailures)
{
    struct Row
    {
        const char* content;
        int code;
        const char* message;
    };
    const Row rows[] = {
        {"DOCREC {\nE {\nREC {\nANY {\n}\n}\n}\n}\n", -104,
         "unexpected operator 'ANY' in Recognition object"},
        {"DOCREC {\nE {\nREC {\nTRIMS(A)\n", -105, "unexpected end of Recognition object at line 4 (<file>)"},
        {"DOCREC {\nE {\nSOMETHING 1\n}\n}\n", -104,
         "unexpected key word 'SOMETHING' in DocumentRec object at line 3 (<file>)"},
        {"DOCREC {\nE {\nTCIFILENAME x.tci\n", -105,
         "unexpected end of DocumentRec object at line 3 (<file>)"},
        {"DOCREC {\nE\n", -105, "unexpected end of DocRec object at line 2 (<file>)"},
        {"DOCREC {\nE = 1\n}\n", -663, "error in definition of RECOCGITION at line '='"},
        {"DOCREC {\nE !DE\n}\n", -664,
         "error in definition of RECOCGITION: Field is not defined at line '!DE'"},
        {"DOCREC {\nE {\nREC !DE X\n}\n}\n", -664,
         "error in definition of RECOCGITION: Field is not defined at line '!DE X'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        ResetTCI();
        expectMainEnds(row.content, row.code, row.message);
    }
}

} // namespace
