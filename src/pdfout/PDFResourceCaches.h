#pragma once
// Kit objects an output PDF file reuses from page to page, each filed under a name: imported PDF
// documents with the pages opened from them, templates made from static design content, and the
// shading patterns of gradient fills. The callers look an object up, create it in the kit when it
// is missing and then add the entry with the new handle; the caches open nothing themselves.
//
// Imported documents are the one cache that gives back kit resources before the file ends: at
// most a limit of them stay open, and the oldest that was not added with keep_open is closed
// first to make room for a new one. A document a drawing still needs is pinned for that while and
// is not closed to make room either.
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"

class PDFlibAdapter;

class PDIPageLinkC
{
  public:
    PDIPageLinkC() = default;
    PDIPageLinkC(int page_number, int page_handle) : page_number(page_number), page_handle(page_handle) {}
    void closeRecources(PDFlibAdapter& adapter);

    int page_number = 1;
    int page_handle = -1;
};

class PDIDocLinkC
{
  public:
    PDIDocLinkC() : pages(4) {}
    PDIDocLinkC(const StringC& name, int document_handle, bool keep_open)
        : pages(4), name(name), document_handle(document_handle), keep_open(keep_open)
    {
    }
    // The index of the page entry with that number, the latest first; -1 when the page was not opened.
    int find(int page_number) const;
    // Closes every opened page, then the document.
    void closeRecources(PDFlibAdapter& adapter);

    ListT<PDIPageLinkC> pages;
    // Never closed to make room while kept open or pinned.
    bool isClosable() const { return !keep_open && pins == 0; }

    StringC name;
    int document_handle = -1;
    bool keep_open = false;
    // How many drawings still to come need the document open.
    int pins = 0;
};

class PDIDocLinkListC : public ListT<PDIDocLinkC>
{
  public:
    // Open documents without keep_open when the list is created.
    static constexpr int kDefaultOpenLimit = 27;

    PDIDocLinkListC() : ListT<PDIDocLinkC>(4) {}

    // The index of the document of that name (exact comparison), the latest first; -1 when none.
    int find(const StringC& name) const;
    // The entry of that name, added when missing after closing the oldest documents without
    // keep_open that exceed the limit (a negative limit closes none). An entry that is there
    // already is returned as it is and the handle given is not stored.
    PDIDocLinkC& addDocLink(PDFlibAdapter& adapter, const StringC& name, int document_handle, bool keep_open);
    void closeRecources(PDFlibAdapter& adapter);
    // Holds the document of that name open until the matching unpin; false when it is not open.
    bool pin(const StringC& name);
    void unpin(const StringC& name);

    int limit = kDefaultOpenLimit;

  private:
    int countClosable() const;
};

class ShadingPatternLinkC
{
  public:
    ShadingPatternLinkC() = default;
    ShadingPatternLinkC(const StringC& name, int pattern_handle) : name(name), pattern_handle(pattern_handle) {}
    const StringC& GetHashName() const { return name; }

    StringC name;
    int pattern_handle = -1;
};

class ShadingPatternLinkListC : public HashListT<StringC, ShadingPatternLinkC>
{
  public:
    ShadingPatternLinkListC() : HashListT<StringC, ShadingPatternLinkC>(10, 4) {}
};

class TemplateLinkC
{
  public:
    TemplateLinkC() = default;
    TemplateLinkC(const StringC& name, int template_handle, int offset)
        : name(name), template_handle(template_handle), offset(offset)
    {
    }
    void set(const StringC& new_name, int new_handle, int new_offset)
    {
        name = new_name;
        template_handle = new_handle;
        offset = new_offset;
    }
    const StringC& GetHashName() const { return name; }

    StringC name;
    // The page rendering also stores values of its own here (content it draws directly).
    int template_handle = -1;
    // Margin in points between the template's edge and its content.
    int offset = 0;
};

class TemplateLinkListC : public HashListT<StringC, TemplateLinkC>
{
  public:
    TemplateLinkListC() : HashListT<StringC, TemplateLinkC>(5, 4) {}
};
