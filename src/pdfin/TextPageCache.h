#pragma once
// The laid-out pages of the open document, for the reader core's text queries.
//
// A page laid out stays live until it is released. A released page is kept a little longer, as
// one of the few released last: the page-stream input releases a page as it moves on and then
// often asks for the same page again (a recognition that ended a document reads the page that
// starts the next one), and laying a page out again costs a full pass over its content. A kept
// page comes back as a fresh layout would: its search starts at the top again. Four are kept: the
// recognition of a document of a few pages reads its first page again after its other pages and
// the page that starts the next document were laid out.
//
// Memory: the live pages, which the caller releases, and at most `keptReleased` others.
#include "pdfin/TextColumn.h"
#include "pdfin/TextPage.h"

#include <cstddef>
#include <deque>
#include <map>
#include <memory>

namespace pdfin {

class TextPageCache
{
  public:
    // A laid-out page and the column list made from it on the first block or line query; the
    // list goes before the page.
    struct Entry
    {
        std::unique_ptr<TextPage> page;
        std::unique_ptr<TextColumnList> columns;
    };

    // Released pages kept beside the live ones.
    static constexpr std::size_t keptReleased = 4;

    TextPageCache() = default;
    ~TextPageCache();
    TextPageCache(const TextPageCache&) = delete;
    TextPageCache& operator=(const TextPageCache&) = delete;

    // The live page, or null.
    Entry* live(int number);
    // The live page, or a kept released one made live again; null when neither.
    Entry* revive(int number);
    // Makes the page live with a fresh layout.
    Entry& add(int number, std::unique_ptr<TextPage> page);
    // The page is no longer needed by its caller; it may be kept a while, search state reset.
    void release(int number);
    // Forgets every page.
    void clear();

  private:
    struct Slot
    {
        Entry entry;
        bool released = false;
    };
    static void destroy(Entry& entry);
    void forgetReleased(int number);

    std::map<int, Slot> slots_;
    // Released pages still kept, the oldest first.
    std::deque<int> released_;
};

} // namespace pdfin
