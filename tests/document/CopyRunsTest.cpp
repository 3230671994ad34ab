// Document copies times part copies through the completion: each run of a part's pages lands in the
// output selection with its own copy text, and the alias selections of layout elements count copies
// the same way.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DocumentTesting.h"
#include "config/DocumentVal.h"
#include "config/WorkItem.h"
#include "document/Document.h"
#include "document/DocumentOutput.h"
#include "document/OutSelection.h"
#include "outdoc/BVDocument.h"

namespace {

// A static list behind a function, because the handlers set in the constructor capture nothing and
// could not reach a member of the fixture. It owns the documents handed over.
std::vector<std::unique_ptr<BVDocument>>& supplied()
{
    static std::vector<std::unique_ptr<BVDocument>> documents;
    return documents;
}

class CopyRunsTest : public TCIFixture
{
  protected:
    CopyRunsTest()
    {
        // The list outlives each fixture, so it is emptied before and after a test.
        supplied().clear();
        DocumentOutput.reset();
        DocumentOutput.supplyDocument = [](BVDocument* document) { supplied().emplace_back(document); };
        DocumentOutput.supplyArchiveDocument = [](BVDocument* document) { supplied().emplace_back(document); };
        catcher.logToFile();
    }
    ~CopyRunsTest() override
    {
        DocumentOutput.reset();
        supplied().clear();
    }

    WorkItem item{StringC(u"W")};
    DocumentVal docDef{StringC(u"D")};
    Document document;
};

TEST_F(CopyRunsTest, TwoDocumentCopiesOfAPartWithThreeCopiesGiveSixPageRuns)
{
    document.copies = 2;
    document.print = 1;
    document.archive = 0;
    document.printer = StringC(u"PRN");
    DocumentPart& part = document.parts.AddNew();
    part.Name = StringC(u"W");
    part.Item = &item;
    // Three copies of the part within each of two document copies: 2 x 3 = 6 runs of its single
    // page.
    part.Copies = 3;
    DocPage& page = part.Pages.AddNew();
    page.PageName = StringC(u"P");
    // Both placeholders follow the document copy and not the part copy. %C counts from 0 and %P is
    // one higher, so the first three runs read "0 von 1" and the last three "1 von 2".
    page.CopyText = StringC(u"Kopie %C von %P");

    document.finshDocument(docDef, document.transPromoHits);

    // Stops the test here if nothing was supplied, as the next line takes the first element.
    ASSERT_EQ(supplied().size(), 1u);
    BVDocument const& output = *supplied()[0];
    ASSERT_EQ(output.OutSelections.count(), 1);
    BVOutSelection const& selection = output.OutSelections[0];
    EXPECT_EQ(narrow(selection.Printer), "PRN");
    ASSERT_EQ(selection.count(), 6);
    const char* const expected[] = {"Kopie 0 von 1", "Kopie 0 von 1", "Kopie 0 von 1",
                                    "Kopie 1 von 2", "Kopie 1 von 2", "Kopie 1 von 2"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(narrow(selection[i].PageName), "P");
        EXPECT_EQ(narrow(selection[i].Fields.Find(StringC(u"COPYTEXT"))), expected[i]);
        EXPECT_EQ(selection[i].StartWithNewPage, 1) << "every run begins a sheet";
    }
    EXPECT_EQ(document.outSelections.count(), 0) << "the selections were consumed";
}

} // namespace
