#pragma once
// Design element lists: the overlays (further subforms of the form templates) drawn onto a page or a
// sub-form row besides its own content, read from and written back to the one-line design-element
// text the output records carry ("Design", "BackPageDesign", the design text of a sub-form row).
//
// The text: entries separated by ";", each
//     anchor-or-position "," subform-reference [ "," page-side [ "," page-number ] ]
// anchor-or-position is a field name, "NULL", "ORIGIN", "ROOT" or a pair "[" x ":" y "]" of lengths
// (inches when no unit is given); subform-reference is a subform name or "design|subform", ending
// in "+" (drawn above the content) or "-" (drawn first); page-side "F"/"FRONT"/"FRONTPAGE" or
// "B"/"BACK"/"BACKPAGE" (anything else: both sides); page-number the 1-based page in the document.
// A subform-reference in double quotes is taken as written, ";" and "," included ("" is a quote);
// a layer sign follows the closing quote.
#include "core/ListT.h"
#include "core/StringC.h"

enum DesignElementPageSide : int {
    DesignElementBothSides = 0,
    DesignElementFrontPages = 1,
    DesignElementBackPages = 2,
};

class DesignElement
{
  public:
    DesignElement() = default;
    DesignElement(const StringC& anchor, const StringC& designFile, const StringC& subformName,
                  const StringC& subformReference);

    // Trimmed, upper case: a field name, "NULL", "ORIGIN", "ROOT", or empty with a position.
    StringC anchor;
    // The part of the reference before "|" as written; empty without "|".
    StringC designFile;
    // Trimmed, upper case.
    StringC subformName;
    // As written, trimmed, without its layer sign.
    StringC subformReference;
    int hasPosition = 0;
    // Points.
    float x = 0;
    float y = 0;
    bool onTop = false;
    bool atBottom = false;
    int pageSide = DesignElementBothSides;
    // 0: every page.
    int pageNumber = 0;
};

class DesignElementList : public ListT<DesignElement>
{
  public:
    DesignElementList() : ListT<DesignElement>(5) {}

    // Reads the entries of the text and appends them in order; malformed entries are skipped.
    void set(const StringC& text);
    // One element from its text parts; the arguments are trimmed and upper-cased in place where the
    // element keeps them so. A reference without a subform name adds nothing.
    void add(StringC& anchor, StringC& x, StringC& y, StringC& reference, StringC& pageSide, StringC& pageNumber);
    // The list as design-element text; reading it back with set gives the same elements.
    StringC toString() const;
    // The reference as the text carries it as one reference: as it is when it can be, else quoted.
    static StringC quoteReference(const StringC& reference);

    // Remove the elements of front pages, of back pages; true when one was removed.
    bool killFrontPageDesigns();
    bool killBackPagePageDesigns();
    // Removes the elements bound to another page than `pageNumber`; nothing when it is 0 or below.
    bool killNotPageNoDesign(int pageNumber);

  private:
    bool killPageSide(int side);
    void addReference(StringC& anchor, StringC& x, StringC& y, const StringC& reference, bool onTop, bool atBottom,
                      StringC& pageSide, StringC& pageNumber);
};
