// What the reader core holds for the pages it has read of a long document, and its release: the
// laid-out text, the page objects and the document-part nodes of every page read stay until the
// page is released or the caches are cleared, and a clear gives their memory back.
#include "pdfin/DPartRoot.h"
#include "pdfin/PDFReader.h"

#include "pdfin/TestPdf.h"

#include <gtest/gtest.h>

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count; g++ ships the runtime without this header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

constexpr int kPages = 300;

// Pages are objects 4, 6, 8, ... (each followed by its content stream).
int pageObject(int page)
{
    return 4 + 2 * (page - 1);
}

// Every page holds twenty lines of text and its own document part, which starts on the page.
std::string manyPages()
{
    testpdf::Spec spec;
    spec.objects[100] = "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>";
    spec.pages.clear();
    for (int page = 1; page <= kPages; ++page) {
        std::string content;
        for (int line = 0; line < 20; ++line)
            content += "BT /F1 10 Tf 72 " + std::to_string(750 - 30 * line) + " Td (Page " + std::to_string(page) +
                       " line " + std::to_string(line) + " of the long input) Tj ET\n";
        spec.pages.push_back(testpdf::Page{
            .entries = "/MediaBox [0 0 595 842] /Resources << /Font << /F1 100 0 R >> >> /DPart << /Type /DPart "
                       "/Start " + std::to_string(pageObject(page)) + " 0 R >>",
            .content = content});
    }
    return testpdf::build(spec);
}

// The sanitizers' allocator keeps the counts of its own; glibc's would read zero under it.
std::size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Selects the page and asks what makes the reader keep something for it: its text blocks and its
// document part. Answers whether both came back as the page holds them.
bool readPage(PDFReader& reader, int page)
{
    if (!reader.openPDFDocPage(page) || reader.getBlocksNo() < 1)
        return false;
    DPartNode* part = reader.getPageDPart();
    return part != nullptr && part->getStartPage() == page;
}

class PageCaches : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        path_ = dir_.write("long.pdf", manyPages());
        ASSERT_TRUE(reader_.openPDF(path_.c_str(), nullptr));
        ASSERT_EQ(reader_.getPDFDocPageNo(), kPages);
        // The first page makes what stays for the whole document (the device, the fonts).
        ASSERT_TRUE(readPage(reader_, 1));
        reader_.clearPageCaches();
        baseline_ = heapInUse();
    }
    void TearDown() override { reader_.closePDF(); }

    testpdf::TempDir dir_;
    std::string path_;
    PDFReader reader_;
    std::size_t baseline_ = 0;
};

} // namespace

TEST_F(PageCaches, AClearGivesBackWhatEveryPageReadHeld)
{
    for (int page = 1; page <= kPages; ++page)
        ASSERT_TRUE(readPage(reader_, page)) << page << ": " << reader_.getErrorMessage();
    const std::size_t held = heapInUse();
    // Each page keeps its laid-out text of twenty lines, at the least a few kilobytes.
    ASSERT_GT(held, baseline_ + std::size_t{kPages} * 2000) << "the pages read are held until released";

    reader_.clearPageCaches();
    const std::size_t cleared = heapInUse();
    EXPECT_LT(cleared, baseline_ + 64 * 1024) << "held " << held - baseline_ << " bytes, kept "
                                               << static_cast<long long>(cleared) - static_cast<long long>(baseline_);

    // The reader reads the pages again as before.
    EXPECT_TRUE(readPage(reader_, kPages / 2));
    EXPECT_TRUE(readPage(reader_, 1));
    EXPECT_EQ(reader_.getErrorMessage(), "OK");
}

TEST_F(PageCaches, PagesReleasedOneByOneHoldNothingForLong)
{
    std::size_t first_probe = 0;
    std::size_t most = 0;
    for (int page = 1; page <= kPages; ++page) {
        ASSERT_TRUE(readPage(reader_, page)) << page;
        ASSERT_TRUE(reader_.closePDFDocPage(0));
        // From page 100 on, every page holds texts of the same length.
        if (page == 150)
            first_probe = heapInUse();
        if (page > 150 && page % 25 == 0)
            most = std::max(most, heapInUse());
    }
    // A few released pages are kept for a return to them, and a few bytes per page name the pages
    // of the document parts; nothing grows with each page read.
    EXPECT_LT(most, first_probe + 16 * 1024) << static_cast<long long>(most) - static_cast<long long>(first_probe);
}

TEST_F(PageCaches, EachClearWorksAloneAndWithoutADocument)
{
    ASSERT_TRUE(readPage(reader_, 7));
    const int blocks = reader_.getBlocksNo();
    reader_.clearTreePageCache();
    EXPECT_EQ(reader_.getBlocksNo(), blocks) << "the laid-out text outlives the page objects";
    EXPECT_EQ(reader_.getPageDPart()->getStartPage(), 7);
    EXPECT_DOUBLE_EQ(reader_.getPageDimW(), 210);

    reader_.clearTextPageCache();
    reader_.clearPageDPartsCache();
    EXPECT_TRUE(readPage(reader_, 7));

    ASSERT_TRUE(reader_.closePDF());
    reader_.clearTreePageCache();
    reader_.clearPageCaches();
    EXPECT_EQ(reader_.getErrorMessage(), "OK") << "a clear is no query: the last message stays";
}
