#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "RecordTesting.h"
#include "outdoc/BVDocument.h"

namespace {

StringC text(char const* utf8)
{
    return StringC::fromUtf8String(utf8);
}

std::unique_ptr<BVDocument> readBack(std::string const& block)
{
    std::stringstream stream(block);
    auto document = std::make_unique<BVDocument>();
    document->FromSerialized(stream);
    return document;
}

std::string written(BVDocument& document)
{
    return utf8(document.ToSerialized());
}

// A document with every member the block carries, each with a value that differs from a new one.
void fill(BVDocument& document)
{
    document.DocRef = text("INV-4711");
    document.Qualifier = text("RECHNUNG");
    document.JoinKey = text("KD 0815");
    document.SortKey = text("10115 Berlin");
    document.IsExtraSimplex = true;
    document.Globals.Add(BVField(text("CUSTOMER"), text("Müller\nline two")));
    document.Globals.Add(BVField(text("EMPTY"), text("")));
    BVFieldList& shared = document.PageGlobals.AddNew();
    shared.Add(BVField(text("FORMER"), text("global")));
    document.PageGlobals.AddNew();
    for (int s = 0; s < 2; ++s) {
        BVOutSelection& selection = document.OutSelections.AddNew();
        selection.Channel = s + 1;
        selection.Printer = text(s == 0 ? "PRINTER1" : "ARCHIVE");
        selection.PageNo = selection.SheetNo = 2;
        for (int p = 0; p < 2; ++p) {
            BVDocPage& page = selection.AddNew();
            page.Design = text("INVOICE");
            page.GDDP = {0, -1};
            page.Fields.Add(BVField(text("PAGE"), StringC(p + 1, 10)));
        }
    }
    document.EnvelopeInfo.Descriptor = text("LETTER");
    document.EnvelopeInfo.Channel1Pages = 2;
    document.EnvelopeInfo.PossibleEnvelope.Add(text("C4"));
    document.DPDVInfo.Enabled = true;
    document.DPDVInfo.PSP = text("DPAG");
    document.DPDVInfo.PLZ = text("10115");
    document.ArchivInfo.Add(InfoVar(u"ARCHIVE_KEY", u"A-1"));
    document.DocRefFields.name = text("1");
    document.DocRefFields.AddVarAsFIELD(text("DOCNO"), text("4711"));
    document.DocRefFields.AddVarAsGLOBAL(text("DPDVFREI_ID"), text("^E"));
}

TEST(OutputDocumentBlock, EveryMemberRoundTrips)
{
    BVDocument document;
    fill(document);
    std::string const block = written(document);
    auto back = readBack("garbage before the block\n" + block + "^DOC after the block\n");

    EXPECT_EQ(back->DocRef, document.DocRef);
    EXPECT_EQ(back->Qualifier, document.Qualifier);
    EXPECT_EQ(back->JoinKey, document.JoinKey);
    EXPECT_EQ(back->SortKey, document.SortKey);
    EXPECT_TRUE(back->IsExtraSimplex);
    ASSERT_EQ(back->Globals.count(), 2);
    EXPECT_EQ(back->Globals.Find(text("CUSTOMER")), text("Müller\nline two"));
    ASSERT_EQ(back->PageGlobals.count(), 2);
    EXPECT_EQ(back->PageGlobals[0].Find(text("FORMER")), text("global"));
    EXPECT_EQ(back->PageGlobals[1].count(), 0);
    ASSERT_EQ(back->OutSelections.count(), 2);
    EXPECT_EQ(back->OutSelections[0].Printer, text("PRINTER1")); // in written order
    EXPECT_EQ(back->OutSelections[1].Printer, text("ARCHIVE"));
    ASSERT_EQ(back->OutSelections[1].count(), 2);
    EXPECT_EQ(back->OutSelections[1][1].GDDP, (std::vector<int32_t>{0, -1}));
    EXPECT_EQ(back->EnvelopeInfo.Descriptor, text("LETTER"));
    EXPECT_EQ(back->EnvelopeInfo.Channel1Pages, 2);
    EXPECT_TRUE(back->DPDVInfo.Enabled);
    EXPECT_EQ(back->DPDVInfo.PLZ, text("10115"));
    ASSERT_EQ(back->ArchivInfo.count(), 1);
    EXPECT_EQ(back->ArchivInfo[0].Value, text("A-1"));
    EXPECT_EQ(back->DocRefFields.name, text("1"));
    ASSERT_EQ(back->DocRefFields.Size(), 2);
    EXPECT_EQ(back->DocRefFields[1].value, text("^E"));
    EXPECT_TRUE(back->DocRefFields[1].type == jfGlobal);

    // Whatever the checks above leave out: the block read back writes the same block.
    EXPECT_EQ(written(*back), block);
}

TEST(OutputDocumentBlock, ExactLines)
{
    BVDocument document;
    document.DocRef = text("D1");
    document.Qualifier = text("  Q1 ");
    document.Globals.Add(BVField(text("A"), text("1")));
    std::string const expected = "^DOC D1 Q1\n"
                                 "^F DocRef\nD1\n^E\n"
                                 "^F Qualifier\nQ1\n^E\n"
                                 "^L\n^DF A\n1\n^E\n^LE\n" +
                                 utf8(DPDVInfo().ToSerialized()) + utf8(EnvelopeInfo().ToSerialized()) +
                                 "^DOCE\n";
    EXPECT_EQ(written(document), expected);
    // The document keeps the trimmed qualifier; the list is named all the same.
    EXPECT_EQ(document.Qualifier, text("Q1"));
    EXPECT_EQ(document.ArchivInfo.Name, text("ArchivInfo"));

    document.JoinKey = text("J");
    document.SortKey = text("S");
    document.IsExtraSimplex = true;
    document.Globals.Flush();
    std::string const keys = written(document);
    EXPECT_NE(keys.find("^E\n^F JoinKey\nJ\n^E\n^F SortKey\nS\n^E\n^F IsExtraSimplex\n1\n^E\n^L\n^LE\n^DVI\n"),
              std::string::npos)
        << keys;
}

TEST(OutputDocumentBlock, OptionalPartsAreLeftOut)
{
    BVDocument withLists;
    withLists.PageGlobals.AddNew();
    EXPECT_NE(written(withLists).find("^K\n^L\n^LE\n^KE\n"), std::string::npos);

    // Written just after a document that had page-global lists, statements or keys.
    BVDocument plain;
    plain.DocRefFields.name = text("1"); // named but without statements
    std::string const block = written(plain);
    for (char const* absent : {"^K", "^DRF", "JoinKey", "SortKey", "IsExtraSimplex", "^VL", "^OS"})
        EXPECT_EQ(block.find(absent), std::string::npos) << absent;
    EXPECT_NE(block.find("^L\n^LE\n"), std::string::npos); // empty globals still write their lines
    EXPECT_EQ(plain.ArchivInfo.Name, text("ArchivInfo"));

    auto back = readBack(block);
    EXPECT_TRUE(back->JoinKey.is_null());
    EXPECT_TRUE(back->SortKey.is_null());
    EXPECT_FALSE(back->IsExtraSimplex);
    EXPECT_EQ(back->PageGlobals.count(), 0);
}

TEST(OutputDocumentBlock, DocRefFieldsNameIsTidied)
{
    BVDocument document;
    document.DocRefFields.name = text(" ref\r\nname ");
    document.DocRefFields.AddVarAsFIELD(text("NO"), text("1"));
    std::string const block = written(document);
    EXPECT_EQ(document.DocRefFields.name, text("refname"));
    EXPECT_NE(block.find("^DRF refname\n^F NO\n1\n^E\n^DRFE\n"), std::string::npos) << block;
    EXPECT_EQ(readBack(block)->DocRefFields.name, text("refname"));
}

// Header values that the words of the "^DOC" line alone would lose, and key values that would end
// their record early.
TEST(OutputDocumentBlock, ValuesTheHeaderCannotCarryRoundTrip)
{
    struct Case
    {
        char const* docRef;
        char const* qualifier;
        char const* key;
    };
    Case const cases[] = {
        {"", "QUAL", "plain"},                  // an empty DocRef would take the qualifier's place
        {"A B", "Q R", "two words"},            // blanks would cut both
        {"X+Y+Z", "", "^E"},                    // a key line "^E" would end the key
        {"line\nbreak", "q\r", "^DOCE"},        // line breaks would split the header line
        {"%20", "100%", "a\n^F SortKey\nb\n^E"}, // record lines inside a key
    };
    for (Case const& row : cases) {
        SCOPED_TRACE(row.docRef);
        BVDocument document;
        document.DocRef = text(row.docRef);
        document.Qualifier = text(row.qualifier);
        document.JoinKey = text(row.key);
        document.SortKey = text(row.key);
        std::string const block = written(document);
        // No line inside the block looks like its header or its end.
        EXPECT_EQ(block.find("\n^DOC"), block.size() - 7);
        std::stringstream stream(block + "^DOC NEXT\n");
        BVDocument back;
        back.FromSerialized(stream);
        EXPECT_EQ(back.DocRef, document.DocRef);
        EXPECT_EQ(back.Qualifier, document.Qualifier);
        EXPECT_EQ(back.JoinKey, document.JoinKey);
        EXPECT_EQ(back.SortKey, document.SortKey);
        EXPECT_EQ(restOf(stream), "^DOC NEXT\n"); // the reader stopped at the block's end
    }
}

TEST(OutputDocumentBlock, HandWrittenBlocksReadAsBefore)
{
    // Blocks without the DocRef and Qualifier records: the header's words are taken.
    auto old = readBack("^DOC  REF   QUAL extra\n^F JoinKey\nJ\n^E\n^F IsExtraSimplex\n2\n^E\n^DOCE\n");
    EXPECT_EQ(old->DocRef, text("REF"));
    EXPECT_EQ(old->Qualifier, text("QUAL"));
    EXPECT_EQ(old->JoinKey, text("J"));
    EXPECT_FALSE(old->IsExtraSimplex); // only "1" sets it

    auto shortHeader = readBack("^DOC ONLY\n^DOCE\n");
    EXPECT_EQ(shortHeader->DocRef, text("ONLY"));
    EXPECT_TRUE(shortHeader->Qualifier.is_null());

    // A field of an unknown name is read and dropped, an unknown line skipped.
    auto unknown = readBack("^DOC R Q\n^F Future\n^L\n^E\n^X whatever\n^L\n^DF G\nv\n^E\n^LE\n^DOCE\n");
    ASSERT_EQ(unknown->Globals.count(), 1);
    EXPECT_EQ(unknown->Globals[0].Value, text("v"));

    // A block cut short ends at the end of the stream with what was read.
    auto cut = readBack("^DOC R Q\n^OS\n^F Printer\nP\n^E\n");
    ASSERT_EQ(cut->OutSelections.count(), 1);
    EXPECT_EQ(cut->OutSelections[0].Printer, text("P"));
    EXPECT_EQ(cut->DocRef, text("R"));
}

TEST(PageGlobals, GlobalsBecomeAListEveryPageNames)
{
    BVDocument document;
    document.CopyGlobalsToRefPageGlobals(); // nothing to move, nothing named
    EXPECT_EQ(document.PageGlobals.count(), 0);

    document.PageGlobals.AddNew();
    document.Globals.Add(BVField(text("A"), text("1")));
    document.Globals.Add(BVField(text("B"), text("2")));
    for (int s = 0; s < 2; ++s) {
        BVOutSelection& selection = document.OutSelections.AddNew();
        selection.AddNew();
        selection.AddNew();
    }
    document.OutSelections[0][0].GDDP = {-1};

    document.CopyGlobalsToRefPageGlobals();
    EXPECT_EQ(document.Globals.count(), 0);
    ASSERT_EQ(document.PageGlobals.count(), 2);
    ASSERT_EQ(document.PageGlobals[1].count(), 2);
    EXPECT_EQ(document.PageGlobals[1][0].Name, text("A"));
    EXPECT_EQ(document.PageGlobals[1][1].Value, text("2"));
    EXPECT_EQ(document.OutSelections[0][0].GDDP, (std::vector<int32_t>{-1, 1}));
    EXPECT_EQ(document.OutSelections[1][1].GDDP, (std::vector<int32_t>{1}));

    // Globals that arrive later start a new list for the pages as well.
    document.Globals.Add(BVField(text("C"), text("3")));
    document.CopyGlobalsToRefPageGlobals();
    EXPECT_EQ(document.OutSelections[1][0].GDDP, (std::vector<int32_t>{1, 2}));

    document.ShiftPageGlobalsReference(5);
    EXPECT_EQ(document.OutSelections[0][0].GDDP, (std::vector<int32_t>{-1, 6, 7}));
    EXPECT_EQ(document.OutSelections[1][1].GDDP, (std::vector<int32_t>{6, 7}));

    // The lists and references survive the store.
    auto back = readBack(written(document));
    EXPECT_EQ(back->PageGlobals.count(), 3);
    EXPECT_EQ(back->OutSelections[0][0].GDDP, (std::vector<int32_t>{-1, 6, 7}));
}

} // namespace
