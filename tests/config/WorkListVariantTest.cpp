// WORKLISTVARIANT objects: the block and one-line forms of their work lists, the choice of a work
// list for a document, the supplementary TCI file of a chosen list, and the failures.
#include "TCITesting.h"

#include <stdexcept>

#include "config/FLDCalcBlockC.h"
#include "config/FieldOrValue.h"
#include "config/WorkListVariant.h"
#include "document/Document.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

// Reads control files from text, looks up the resulting variants in the global list and checks
// what they hold or which work items they give a document. Parsing is checked on the stored lists;
// choosing is checked by filling the fixture's document with fields, building scopes from it and
// asking the variant. Variants, calculation blocks and loaded file names are global state, so a
// supplementary file read during a choice shows up in those lists afterwards. A control file has
// to be read before a variant is looked up, and the fields set before its work items are asked
// for.
class WorkListVariantTest : public TCIFixture
{
  protected:
    // Throws instead of returning null, so a missing variant ends the test with its name. The
    // reference points at the global list's own entry, not at a copy.
    const WorkListVariant& variant(const char16_t* name)
    {
        const WorkListVariant* found = GlWorkListVariantList.Find(StringC(name));
        if (found == nullptr)
            throw std::runtime_error("no variant " + narrow(StringC(name)));
        return *found;
    }
    // The work items the variant gives the document, joined by "|"; the count must agree.
    std::string workItemsFor(const WorkListVariant& chosen)
    {
        // Built anew on each call, so the scopes match the fields the document has now.
        JFStatementListReferenceList scopes(&document);
        BuildDocumentScopes(document, scopes);
        ListT<StringC> names;
        // A leftover entry shows whether the list is replaced: had the variant only appended, or
        // left the list alone when nothing holds, "LEFT OVER" would appear in the result.
        names.Add(StringC(u"LEFT OVER"));
        const int count = chosen.GetWorkItems(scopes, names);
        EXPECT_EQ(count, names.count());
        return joined(names);
    }
    void setKind(const char16_t* kind)
    {
        // Clears the fields of the previous choice, so that only the new KIND can decide.
        document.Flush();
        document.AddVarAsFIELD(StringC(u"KIND"), StringC(kind));
    }
    static std::string joined(const ListT<StringC>& list)
    {
        std::string text;
        for (int i = 0; i < list.count(); ++i)
            text += (i > 0 ? "|" : "") + narrow(list[i]);
        return text;
    }

    Document document;
};

TEST_F(WorkListVariantTest, BlockAndOneLineWorkLists)
{
    // Eight entries, of which three survive: the first two blocks and the KIND=LETTER line.
    // Lower-case key words and names are mixed in because both are read without regard to case.
    readMain("WORKLISTVARIANT wlv {\n"
             "WORKLIST {\n"
             "REC KIND=INVOICE\n"
             "WORKITEMS a, b\n"
             "MIXINGLEVEL 2 x\n"
             "TCIFILENAME Extra.tci\n"
             "}\n"
             "worklist {\n"
             "RECOGNITION {\n"
             "ISEQUALS(KIND, 'X')\n"
             "}\n"
             "WORKLIST c\n"
             "WORKITEMS A,,B, ,\n" // both lines add, in order
             "}\n"
             "\n"
             "KIND=LETTER COUNTRY!DE (letter, copy ) 3a extra\n"
             "WORKLIST {\n" // no work items: dropped
             "REC KIND=EMPTY\n"
             "}\n"
             "KIND=NOLIST\n"     // no "(": dropped
             "(ONLYNAMES)\n"     // no conditions: dropped
             "KIND=NONAMES ()\n" // no names: dropped
             "KIND=BLANKS ( , )\n"
             "}\n");
    const WorkListVariant& read = variant(u"WLV");
    // Must stop the test on failure, since the lines below index up to entry 2.
    ASSERT_EQ(read.workLists.count(), 3);
    const WorkList& block = read.workLists[0];
    EXPECT_EQ(joined(block.workItems), "A|B");
    // The block form keeps the rest of the line and its case, while the one-line form below takes
    // one word in upper case: "3a extra" gives "3A".
    EXPECT_EQ(narrow(block.mixingLevel), "2 x");
    // The file name keeps its case, unlike the work items, which come out in upper case.
    EXPECT_EQ(narrow(block.tciFileName), "Extra.tci");
    EXPECT_EQ(block.recognition.memberCount(), 1);
    // WORKLIST inside a block adds items just as WORKITEMS does: "c" gives C, then "A,,B, ," gives
    // A and B, its empty and blank parts skipped.
    EXPECT_EQ(joined(read.workLists[1].workItems), "C|A|B");
    EXPECT_TRUE(read.workLists[1].tciFileName.is_null());
    const WorkList& one_line = read.workLists[2];
    EXPECT_EQ(joined(one_line.workItems), "LETTER|COPY");
    EXPECT_EQ(narrow(one_line.mixingLevel), "3A");
    EXPECT_EQ(one_line.recognition.memberCount(), 2);
}

TEST_F(WorkListVariantTest, TheFirstWorkListThatHoldsGivesTheWorkItems)
{
    // The lists overlap on purpose: a LETTER to DE satisfies all three, so only their order
    // decides. COUNTRY without a value holds for any document that has the field, hence FR reaches
    // the last list and a document without COUNTRY reaches none.
    readMain("WORKLISTVARIANT V {\n"
             "KIND=LETTER (LETTER)\n"
             "WORKLIST {\nREC COUNTRY=DE\nWORKITEMS DOMESTIC\n}\n"
             "WORKLIST {\nREC COUNTRY\nWORKITEMS ABROAD,COPY\n}\n"
             "}\n"
             "WORKLISTVARIANT EMPTY {\n"
             "WORKLIST {\n}\n"
             "}\n");
    struct Row
    {
        const char16_t* kind; // null: no such field
        const char16_t* country;
        const char* workItems;
        const char* why;
    };
    const Row rows[] = {
        {u"LETTER", u"DE", "LETTER", "the first of several that hold"},
        {u"BILL", u"DE", "DOMESTIC", "the first does not hold"},
        {nullptr, u"FR", "ABROAD|COPY", "only the last holds"},
        {u"BILL", nullptr, "", "none holds: an emptied list"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Without this the last row, which sets no COUNTRY, would still see FR from the row before
        // and get ABROAD|COPY.
        document.Flush();
        if (row.kind != nullptr)
            document.AddVarAsFIELD(StringC(u"KIND"), StringC(row.kind));
        if (row.country != nullptr)
            document.AddVarAsFIELD(StringC(u"COUNTRY"), StringC(row.country));
        EXPECT_EQ(workItemsFor(variant(u"V")), row.workItems);
    }
    // A variant whose lists were all dropped gives no work items to any document.
    EXPECT_EQ(variant(u"EMPTY").workLists.count(), 0);
    // The variant itself stays registered although its only list was dropped, so the lookup
    // succeeds.
    EXPECT_EQ(workItemsFor(variant(u"EMPTY")), "");
}

TEST_F(WorkListVariantTest, TheTciFileOfAWorkListIsReadOnlyWhenTheListIsChosen)
{
    write("first.tci", "CALCBLOCK FROMFIRST {\n}\n");
    // Read twice, the same block name would end the run as a redefinition.
    write("second.tci", "CALCBLOCK FROMSECOND {\n}\nWORKLISTVARIANT MORE {\nX (Y)\n}\n");
    readMain("WORKLISTVARIANT V {\n"
             "WORKLIST {\nREC KIND=FIRST\nWORKITEMS ONE\nTCIFILENAME first.tci\n}\n"
             "WORKLIST {\nREC KIND=SECOND\nWORKITEMS TWO\nTCIFILENAME second.tci\n}\n"
             "}\n");
    // Reading the main file does not yet read the files its work lists name.
    EXPECT_EQ(GlCalcBlockSet.count(), 0);

    setKind(u"OTHER");
    EXPECT_EQ(workItemsFor(variant(u"V")), "");
    // The one entry is the main file; no list was chosen, so nothing was added.
    EXPECT_EQ(LoadedTCIFiles.count(), 1);

    setKind(u"SECOND");
    EXPECT_EQ(workItemsFor(variant(u"V")), "TWO");
    EXPECT_EQ(workItemsFor(variant(u"V")), "TWO");
    // Still two after choosing the same list twice: the second choice did not read the file again.
    ASSERT_EQ(LoadedTCIFiles.count(), 2);
    EXPECT_EQ(narrow(LoadedTCIFiles[1]), directory.path("second.tci"));
    EXPECT_EQ(GlCalcBlockSet.count(), 1);
    EXPECT_NE(GlCalcBlockSet.Find(StringC(u"FROMSECOND")), nullptr);
    // V and MORE: the global list grows while a reference to its entry V is in use.
    EXPECT_EQ(GlWorkListVariantList.count(), 2);
    EXPECT_FALSE(isTCILoaded(StringC::fromUtf8String(directory.path("first.tci"))));
}

TEST_F(WorkListVariantTest, ASupplementaryFileThatRedefinesAVariantEndsTheRun)
{
    write("again.tci", "WORKLISTVARIANT v {\nX (Y)\n}\n");
    // This list has no recognition and so holds for the empty document, which is enough to have
    // its file read.
    readMain("WORKLISTVARIANT V {\nWORKLIST {\nWORKITEMS W\nTCIFILENAME again.tci\n}\n}\n");
    // The main file alone is valid; the run ends only when the choice reads the second file, whose
    // "v" counts as the same name as "V".
    catcher.expectRunEnds([&] { workItemsFor(variant(u"V")); }, -312,
                          "TCI file '" + directory.path("again.tci") +
                              "' tryed to redefine WorkListVariant 'V'");
}

TEST_F(WorkListVariantTest, Failures)
{
    struct Row
    {
        const char* content;
        int code;
        const char* message;
    };
    // Key words are reported in upper case and against the innermost open object: "items" inside a
    // WORKLIST block names WorkList, not WorkListVariant. A missing "}" is reported at the last
    // line read.
    const Row rows[] = {
        {"WORKLISTVARIANT V {\nlist {\n}\n}\n", -104,
         "unexpected key word 'LIST' in WorkListVariant object at line 2 (<file>)"},
        {"WORKLISTVARIANT V {\nWORKLIST {\nitems A\n}\n}\n", -104,
         "unexpected key word 'ITEMS' in WorkList object at line 3 (<file>)"},
        {"WORKLISTVARIANT V {\nA (B)\n", -105,
         "unexpected end of WorkListVariant object 'V' at line 2 (<file>)"},
        {"WORKLISTVARIANT V {\nWORKLIST {\nWORKITEMS A\n", -105,
         "unexpected end of WorkList object at line 3 (<file>)"},
        // Names are compared once the whole file has been read.
        {"WORKLISTVARIANT V {\n}\nWORKLISTVARIANT v {\n}\nWORKLISTVARIANT {\n", -104,
         "unexpected base object 'WORKLISTVARIANT' in TCI file at line 5 (<file>)"},
        {"WORKLISTVARIANT V {\n}\nWORKLISTVARIANT v {\n}\nWORKLISTVARIANT W {\n}\n", -312,
         "TCI file '<file>' tryed to redefine WorkListVariant 'V'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        // Nearly the same variant name recurs in each row, so what an earlier row left in the
        // global lists must be gone before the next is read.
        ResetTCI();
        expectMainEnds(row.content, row.code, row.message);
    }
}

} // namespace
