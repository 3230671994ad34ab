#pragma once
// The design registry: turns the loose names by which control files, data and templates name
// designs (with or without directory or extension, with the legacy ".mdf" ending, as
// "design|page") into one loaded design, reading every design at most once per run.
//
// Designs are registered in load order and never removed or reordered, so a design's index stays
// valid for the whole run; callers keep indexes. The key of a design is the path it was found
// under. A design whose reader failed is remembered with its error, so that naming it again
// answers at once instead of reading the file into a new entry for every document.
#include "core/HashListT.h"
#include "core/StringC.h"
#include "xfa/template/XDesign_FormFile.h"

#include <string>
#include <unordered_map>

class XDesign_PageSubform;

class XDesign_FormFileList
{
  public:
    XDesign_FormFileList();
    XDesign_FormFileList(const XDesign_FormFileList&) = delete;
    XDesign_FormFileList& operator=(const XDesign_FormFileList&) = delete;
    ~XDesign_FormFileList();

    // The index of the design `name` denotes, loading it on first use, or -1 with the reason in
    // `errorText` (in the run's language). The name is not changed.
    int FindAndLoadFile(StringC& name, StringC& errorText,
                        XDesign_NameOrigin origin = XDesign_NameOrigin::Operator);
    // The page `pageName` of the design `designName` ("design|page" names its own design); the run
    // ends with -3303 when the design or the page cannot be found.
    XDesign_PageSubform* getPage(StringC& designName, StringC& pageName,
                                 XDesign_NameOrigin origin = XDesign_NameOrigin::Operator);
    // The same for a subform; with `tolerant` a design that cannot be found gives the empty subform.
    XDesign_PageSubform* getSubform(StringC& designName, StringC& subformName, bool tolerant,
                                    XDesign_NameOrigin origin = XDesign_NameOrigin::Operator);

    int count() const { return list_.count(); }
    XDesign_FormFile& operator[](int index) { return list_[index]; }
    const XDesign_FormFile& operator[](int index) const { return list_[index]; }

    // Forgets every design. For tests.
    void reset();

  private:
    static constexpr int kGrowthStep = 10;

    int findRegistered(const StringC& workingName, bool hasExtension) const;
    int loadFromDisk(const StringC& name, const StringC& workingName, const StringC& extension,
                     StringC& errorText);
    int readDesign(const StringC& found, const StringC& tag, const StringC& name, StringC& errorText);

    HashListT<StringC, XDesign_FormFile> list_;
    // Paths whose reader failed, with the error text it left.
    std::unordered_map<std::u16string, StringC> failed_;
};

extern XDesign_FormFileList GlXDesign_FormFileList;

// The subform answered where a tolerant look-up finds nothing: created on first use, never filled.
XDesign_PageSubform* XDesign_EmptySubform();
