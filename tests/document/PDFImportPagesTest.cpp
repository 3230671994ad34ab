// Imported PDF pages of a document part: the import list counted into import pages, each file
// measured once per run, and the reserved pages given their imported page as background PDF page.
// The import files are real PDF files written with our kit and loaded through the design registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PartTesting.h"
#include "config/OutputInterfaceC.h"
#include "document/PDFImportDocReminderListC.h"
#include "pdfout/PDFDesignPages.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/render/DesignPages.h"
#include "xfa/template/XDesign_FormFileList.h"

namespace {

class PDFImportPagesTest : public PartFixture
{
  protected:
    PDFImportPagesTest()
    {
        SysLog.setLanguageENG();
        GlOutputInterface.reset();
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(directory.path()));
        GlXDesign_FormFileList.reset();
        ResetPDFImportDocReminders();
        PDFDesignPages::Register(&XDesignPages());
        writePdf("a.pdf", 3);
        writePdf("b.pdf", 5);
    }
    ~PDFImportPagesTest() override
    {
        PDFDesignPages::Register(nullptr);
        ResetPDFImportDocReminders();
        GlXDesign_FormFileList.reset();
        GlOutputInterface.reset();
    }

    void writePdf(std::string const& name, int pages)
    {
        PDFlibAdapter kit;
        ASSERT_EQ(kit.begin_document(StringC::fromUtf8String(directory.path(name)).toStdUtf16String(), u""),
                  1);
        for (int i = 0; i < pages; ++i) {
            kit.begin_page(595, 842);
            kit.rect(0, 0, 100 + i, 100);
            kit.stroke();
            kit.end_page();
        }
        kit.end_document(u"");
    }

    // Counts the imports of `list` into a fresh part.
    void count(char16_t const* list)
    {
        item.SetPDFImportDocuments(StringC(list), StringC());
        part.PDFImportPages.Flush();
        part.CalcPDFImportPages(item, workItemScopes());
    }
    std::string importPages() const
    {
        std::string text;
        for (int i = 0; i < part.PDFImportPages.count(); ++i)
            text += (i > 0 ? " " : "") + narrow(part.PDFImportPages[i].page_name);
        return text;
    }
    // Fills `pages` blank pages from `start` on; their backgrounds, "-" for none.
    std::string fill(int pages, int start)
    {
        part.Pages.Flush();
        for (int i = 0; i < pages; ++i)
            part.Pages.AddNew();
        part.PDFImportStart = start;
        part.FillUpPDFImportPages();
        std::string text;
        for (int i = 0; i < part.Pages.count(); ++i) {
            StringC const& background = part.Pages[i].BackroundPDFPage;
            text += (i > 0 ? " " : "") + (background.is_null() ? std::string("-") : narrow(background));
        }
        return text;
    }

    WorkItem item;
};

} // namespace

TEST(PDFImportList, EntriesAndSelectors)
{
    struct Case
    {
        char16_t const* list;
        std::vector<std::string> expected; // file name, then selector after '#'
    } const cases[] = {
        {u"a.pdf;b.pdf|2", {"a.pdf", "b.pdf#2"}},
        {u";a.pdf,, b.pdf;", {"a.pdf", " b.pdf"}},
        {u"a.pdf||2", {"a.pdf#2"}},
        {u"a.pdf|1|2", {"a.pdf|1|2"}},
        {u"a.pdf|", {"a.pdf|"}},
        {u"|2", {"|2"}},
        {u"", {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(narrow(StringC(c.list)));
        std::vector<std::string> found;
        for (PDFImportEntryC const& entry : SplitPDFImportList(StringC(c.list)))
            found.push_back(narrow(entry.FileName) +
                            (entry.Selector.is_used() ? "#" + narrow(entry.Selector) : ""));
        EXPECT_EQ(found, c.expected);
    }
}

TEST_F(PDFImportPagesTest, WholeFilesAndSelectedPagesFillTheReservedPagesInOrder)
{
    count(u"a.pdf;b.pdf|2");
    EXPECT_EQ(importPages(), "1 2 3 2");
    ASSERT_EQ(part.PDFImportPages.count(), 4);
    EXPECT_FLOAT_EQ(part.PDFImportPages[0].width, 595);
    EXPECT_FLOAT_EQ(part.PDFImportPages[0].height, 842);
    EXPECT_EQ(fill(6, 1), "- a.pdf|1 a.pdf|2 a.pdf|3 b.pdf|2 -");
    EXPECT_EQ(fill(3, 1), "- a.pdf|1 a.pdf|2") << "a part with fewer pages stops at its last";
}

TEST_F(PDFImportPagesTest, NoImportListChangesNothing)
{
    count(u"");
    EXPECT_EQ(part.PDFImportPages.count(), 0);
    EXPECT_EQ(fill(2, 0), "- -");
    EXPECT_EQ(PDFImportDocReminders().count(), 0);
}

TEST_F(PDFImportPagesTest, EachFileIsMeasuredOncePerRunAndAddsItsPagesEveryTime)
{
    count(u"a.pdf,a.pdf|3");
    EXPECT_EQ(importPages(), "1 2 3 3");
    count(u"a.pdf");
    EXPECT_EQ(importPages(), "1 2 3");
    EXPECT_EQ(PDFImportDocReminders().count(), 1);

    // The file grows on disk: the run keeps the pages it measured first.
    writePdf("a.pdf", 4);
    count(u"a.pdf");
    EXPECT_EQ(importPages(), "1 2 3");
}

TEST_F(PDFImportPagesTest, ANameIsLookedUpWithItsBlanks)
{
    writePdf(" c.pdf", 2);
    count(u"a.pdf, c.pdf");
    EXPECT_EQ(importPages(), "1 2 3 1 2");
    EXPECT_EQ(fill(5, 0), "a.pdf|1 a.pdf|2 a.pdf|3  c.pdf|1  c.pdf|2");
}

// A selector that matches no page gets no page reserved; filling gave it one all the same, which
// put every later import a page off.
TEST_F(PDFImportPagesTest, ASelectorMatchingNoPageIsWarnedAndSkipped)
{
    count(u"b.pdf|7;a.pdf|2;b.pdf|5");
    EXPECT_EQ(importPages(), "2 5");
    EXPECT_EQ(fill(2, 0), "a.pdf|2 b.pdf|5");
    EXPECT_NE(catcher.log().find(
                  "page '7' of PDF import file 'b.pdf' does not exist: work item 'W' imports no page"),
              std::string::npos)
        << catcher.log();
}

TEST_F(PDFImportPagesTest, AFileThatCannotBeLoadedEndsTheRun)
{
    catcher.expectRunEnds([&] { count(u"a.pdf;absent.pdf"); }, -1201,
                          "can not find a design file for file name 'absent.pdf'");
}

// A name that comes from the document's data must not reach outside the design search paths; the
// operator's own TCI text is taken as written.
TEST_F(PDFImportPagesTest, NamesFromDocumentDataStayInsideTheSearchPaths)
{
    for (char const* name : {"../a.pdf", "/etc/a.pdf", "sub/../../a.pdf"}) {
        SCOPED_TRACE(name);
        document.AddVarAsFIELD(StringC(u"IMPORT"), StringC::fromUtf8String(name));
        catcher.expectRunEnds(
            [&] { count(u"@IMPORT"); }, -1201,
            std::string("PDF import file name '") + name +
                "' of work item 'W' comes from document data and is outside the design search "
                "paths");
        document.Flush();
    }
    document.AddVarAsFIELD(StringC(u"IMPORT"), StringC(u"b.pdf|4"));
    count(u"@IMPORT");
    EXPECT_EQ(importPages(), "4");

    std::filesystem::create_directory(directory.path("sub"));
    count(u"sub/../a.pdf");
    EXPECT_EQ(importPages(), "1 2 3");
}
