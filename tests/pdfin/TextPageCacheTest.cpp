// The reader core's cache of laid-out pages: live pages stay until released, a few released ones
// are kept and come back with their search restarted, and the oldest released ones go first.
#include "pdfin/TextPageCache.h"

#include <gtest/gtest.h>

namespace {

using pdfin::TextPageCache;

std::unique_ptr<pdfin::TextPage> emptyPage()
{
    return std::make_unique<pdfin::TextPage>(pdfin::TextOutputControl());
}

TEST(TextPageCache, AReleasedPageComesBackAsLaidOutWithItsSearchRestarted)
{
    TextPageCache cache;
    pdfin::TextPage* laidOut = cache.add(3, emptyPage()).page.get();
    ASSERT_EQ(cache.live(3)->page.get(), laidOut);
    laidOut->haveLastFind = 1;

    cache.release(3);
    EXPECT_EQ(cache.live(3), nullptr) << "a released page is not the selected page's layout";
    TextPageCache::Entry* kept = cache.revive(3);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->page.get(), laidOut);
    EXPECT_EQ(kept->page->haveLastFind, 0) << "a search on the page starts at its top again";
    EXPECT_EQ(cache.live(3), kept);
    EXPECT_EQ(cache.revive(4), nullptr);
}

TEST(TextPageCache, OnlyTheLastReleasedPagesAreKeptAndLivePagesNeverGo)
{
    TextPageCache cache;
    cache.add(1, emptyPage());
    const int released = static_cast<int>(TextPageCache::keptReleased) + 2;
    for (int page = 2; page <= released + 1; ++page) {
        cache.add(page, emptyPage());
        cache.release(page);
    }
    ASSERT_NE(cache.live(1), nullptr);
    for (int page = 2; page <= released + 1; ++page)
        EXPECT_EQ(cache.revive(page) != nullptr,
                  page > released + 1 - static_cast<int>(TextPageCache::keptReleased))
            << "page " << page;

    // A page revived and released again counts as released last.
    cache.release(released + 1);
    cache.release(released);
    for (int page = 50; page + 1 < 50 + static_cast<int>(TextPageCache::keptReleased); ++page) {
        cache.add(page, emptyPage());
        cache.release(page);
    }
    EXPECT_EQ(cache.revive(released + 1), nullptr);
    EXPECT_NE(cache.revive(released), nullptr);

    // A fresh layout replaces a kept one; releasing a page twice or one never laid out does nothing.
    cache.release(released);
    pdfin::TextPage* fresh = cache.add(released, emptyPage()).page.get();
    EXPECT_EQ(cache.live(released)->page.get(), fresh);
    cache.release(99);
    cache.release(50);
    cache.clear();
    EXPECT_EQ(cache.revive(1), nullptr);
    EXPECT_EQ(cache.revive(released), nullptr);
}

} // namespace
