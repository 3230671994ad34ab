// The pages of an import file as the document layout reserves them: one entry per page with its
// own size, name and file, the file loaded once per run, and the end of the run for a file that
// cannot be loaded.
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"

#include "config/OutputInterfaceC.h"
#include "pdfout/PDFDesignPages.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/render/DesignPages.h"
#include "xfa/template/XDesign_FormFileList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::string u8(const StringC& text)
{
    return text.toStdUtf8String();
}

// Writes a PDF with one framed page per size, through a kit of its own that is finished before the
// file is imported. ASSERT_EQ needs a function returning void and leaves just this helper: after a
// failed begin_document the calling test goes on.
void writePdf(const std::string& path, const std::vector<std::pair<double, double>>& sizes)
{
    PDFlibAdapter kit;
    ASSERT_EQ(kit.begin_document(StringC::fromUtf8String(path).toStdUtf16String(), u""), 1);
    for (const auto& [w, h] : sizes) {
        kit.begin_page(w, h);
        kit.rect(0, 0, w, h);
        kit.stroke();
        kit.end_page();
    }
    kit.end_document(u"");
}

// Fixture with the scratch directory as a search path, so that a bare file name finds what a test
// wrote there. The settings, the list of loaded files and the registered page source are global:
// they are set up afresh for each test and undone in reverse order, or a file loaded by one test
// would still be known to the next.
class ImportPages : public ::testing::Test
{
  protected:
    ImportPages() : catcher_(dir_) {}
    void SetUp() override
    {
        GlOutputInterface.reset();
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(dir_.path()));
        GlXDesign_FormFileList.reset();
        PDFDesignPages::Register(&XDesignPages());
    }
    void TearDown() override
    {
        PDFDesignPages::Register(nullptr);
        GlXDesign_FormFileList.reset();
        GlOutputInterface.reset();
    }

    // Must be declared before the catcher, whose constructor is given this directory.
    ScratchDirectory dir_;
    RunEndCatcher catcher_;
};

} // namespace

TEST_F(ImportPages, EachPageKeepsItsOwnSizeAndTheFileIsLoadedOnce)
{
    writePdf(dir_.path("letters.pdf"), {{200, 300}, {300, 200}, {595, 842}});
    PDFImportDimensionsNamesC pages;
    // An entry left in the list must be gone after the call: three pages are expected, not four,
    // and the first is named "1".
    pages.AddNew().page_name = u"stale";
    StringC name(u"letters.pdf");
    // An assertion, because the loop below indexes three entries.
    ASSERT_EQ(GetNoOfImportPages(name, pages), 3);
    const struct
    {
        float width, height;
        const char* name;
    } expected[] = {{200, 300, "1"}, {300, 200, "2"}, {595, 842, "3"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(pages[i].width, expected[i].width);
        EXPECT_FLOAT_EQ(pages[i].height, expected[i].height);
        EXPECT_EQ(u8(pages[i].page_name), expected[i].name);
        EXPECT_EQ(u8(pages[i].file_name), dir_.path("letters.pdf"));
    }
    EXPECT_EQ(u8(name), "letters.pdf") << "the caller's name is not changed";

    // Named again, also without its extension, the file is answered from the registry.
    StringC shorter(u"letters");
    // The list still holds three pages from the first call and again comes back with three, not
    // six.
    EXPECT_EQ(GetNoOfImportPages(shorter, pages), 3);
    EXPECT_EQ(GlXDesign_FormFileList.count(), 1);
}

// The same missing file is asked for in two ways: findAndLoadFile returns false with an error text
// and leaves the list empty, while GetNoOfImportPages ends the run, which arrives here as a
// RunEnded exception.
TEST_F(ImportPages, AFileThatCannotBeLoadedEndsTheRun)
{
    PDFImportDimensionsNamesC pages;
    StringC error;
    EXPECT_FALSE(XDesignPages().findAndLoadFile(StringC(u"absent.pdf"), pages, error));
    EXPECT_TRUE(error.is_used());
    EXPECT_EQ(pages.count(), 0);
    StringC name(u"absent.pdf");
    try {
        GetNoOfImportPages(name, pages);
        // Reached if the call returns normally, which would otherwise pass unnoticed.
        ADD_FAILURE() << "the run did not end";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.code, -1201);
    }
    EXPECT_NE(catcher_.finalMessage().find("absent"), std::string::npos) << catcher_.finalMessage();
}
