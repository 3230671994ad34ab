#pragma once
// One font the program can set text in: a line of the font ini file or a font the look-up found
// on the host. It knows its files, the name under which it is registered with and loaded into a
// kit instance, its vertical metrics (in units of the font size) and the widths of the codes 0 to
// 255 at size 1, measured once on the registry's scratch kit document.
//
// Entries are owned by the registry's font list and live to the end of the run.
#include "core/ListT.h"
#include "core/StringC.h"

#include <string_view>

class PDFlibAdapter;

class XFE_FontC
{
  public:
    enum TypeE : int { TypeNone = 0, TypeTrueType = 1, TypeOpenType = 2, TypeType1 = 3, TypeHost = 4 };

    // Keeps a copy of every search path (each ending in a path separator).
    explicit XFE_FontC(const ListT<StringC>& paths);
    XFE_FontC(const XFE_FontC&) = delete;
    XFE_FontC& operator=(const XFE_FontC&) = delete;

    void init();
    // Fills the entry from one line of the font ini file; false for an invalid line. The line's
    // alternative names are registered with FontAlternatives in either case.
    bool setFromLine(const StringC& line, PDFlibAdapter* scratch);
    // Resolves the font and metrics files against the search paths and forms pdfName; false
    // without a font file. Raises -17001 (file missing) and -17002 (Type 1 without metrics).
    bool checkFiles();
    // Registers the files with a kit instance; false for host fonts, which the kit finds by name.
    // Raises what checkFiles raises and -17000 when the kit refuses a file.
    bool annonceFont(PDFlibAdapter& kit);
    // Loads the font into the scratch document (adapter) and measures it; false when the kit cannot
    // load it (the entry stays unmeasured). Raises -17013 for a kit exception while measuring.
    bool calculateMetric();

    float getAscender() const { return ascender; }
    float getDescender() const { return descender; }
    float getLineGap() const { return lineGap; }
    float getLeading() const { return leading; }

    // The width of one code point (one or two UTF-16 units) at the size, in points.
    float utf16CodePointWidth(std::u16string_view codePoint, float size) const;
    // The width of the text at the size: the sum of its code points, no kerning.
    float stringWidth(std::u16string_view text, float size) const;

    StringC name;
    StringC pdfName;
    StringC fontFile;
    StringC metricFile;
    bool metricIsPFM = false;
    int fontType = TypeNone;
    bool bold = false;
    bool italic = false;
    float lineGap = 0;
    float ascender = 0;
    float descender = 0;
    float leading = 0;
    ListT<StringC> alternatives;
    bool symbolFont = false;
    bool metricsDone = false;
    int kitHandle = -1;
    PDFlibAdapter* adapter = nullptr; // the registry's scratch instance, not owned
    float widths[256] = {};
    ListT<StringC> searchPaths;

  private:
    void resolveType1Companion();
};
