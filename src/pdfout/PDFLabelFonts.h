#pragma once
// Where the output file finds a font for the labels of debug frames when the fonts must be embedded
// and no host font serves: among the first fonts of the font ini file. The font registry lives in
// the text layer above this folder and installs itself here when the program-wide registry is
// constructed; without one the labels have no such fallback.
#include "core/StringC.h"

class PDFlibAdapter;

class PDFLabelFontsI
{
  public:
    virtual ~PDFLabelFontsI();

    virtual int GetFontCount() const = 0;
    // The typeface name of the entry at `index` (from 0, below GetFontCount).
    virtual StringC GetFontName(int index) const = 0;
    // Makes the entry's font files known to `kit`; the name under which the kit then loads it.
    virtual StringC AnnounceFont(int index, PDFlibAdapter& kit) = 0;
};

// The installed registry; null when none is. Not owned.
extern PDFLabelFontsI* pGlPDFLabelFonts;
