#pragma once
// The registry's state, shared by the files of the registry (the ini file and families in
// XFE_FontEnquireC.cpp, the look-up in XFE_FontEnquireC_lookup.cpp). Not for other folders.
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "text/XFE_FontC.h"
#include "text/XFE_FontEnquireC.h"

#include <memory>
#include <vector>

class PDFlibAdapter;

// One typeface name and the font index of each style, -1 where the family has none.
class XFE_FontFamilyC
{
  public:
    const StringC& GetHashName() const { return name; }
    int& slot(bool bold, bool italic) { return bold ? (italic ? boldItalic : this->bold) : (italic ? this->italic : regular); }

    StringC name;
    int regular = -1;
    int bold = -1;
    int italic = -1;
    int boldItalic = -1;
};

class XFE_FontEnquireC::Impl
{
  public:
    Impl();
    ~Impl();

    // The scratch kit instance with its open document and page, made at its first use: fonts are
    // tested and measured there, and nothing is ever written.
    PDFlibAdapter& scratch();

    int getFont(const StringC& typeface, bool bold, bool italic, StringC& message);
    int getFontImpl(const StringC& typeface, bool bold, bool italic, StringC& message);
    int findAsHostFont(const StringC& name, bool bold, bool italic, StringC& message);
    int tryToLoadHostFont(const StringC& candidate, StringC& message);
    [[noreturn]] void throwDesiredFontNotFoundException(const StringC& name, bool bold, bool italic);
    int replaceByDefaultFont(const StringC& name, bool bold, bool italic, StringC& message);
    int returnSlot(int index, const StringC& name, bool bold, bool italic, StringC& message);
    // The family of the name (newest resolved first); -1 when there is none.
    int lookUpFamily(const StringC& name);
    const StringC& replaced(const StringC& name) const;
    StringC text(const char16_t* english, const char16_t* german) const;
    void setPlatformLanguage();

    std::unique_ptr<PDFlibAdapter> scratchAdapter;
    KitCallRecorderI* recorder = nullptr;
    std::vector<int> recentFamilies;
    ListT<XFE_FontC> fonts;
    HashListT<StringC, XFE_FontFamilyC> families;
    ListT<std::pair<StringC, StringC>> replacements;
    int language = 0;
    StringC defaultFont;
    bool ignoreNonExistingResources = false;
    ListT<StringC> searchPaths;
};
