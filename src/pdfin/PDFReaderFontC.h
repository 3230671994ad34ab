#pragma once
// The records through which the reader facade reports what a PDF input file is made of: its
// fonts, colour-space families and image resolutions.
#include "core/ListT.h"
#include "core/StringC.h"

#include <string>

// One font of the document under its cleaned name (no subset tag, no "-Identity-H").
class PDFReaderFontC
{
  public:
    StringC name;
    // How many of the reader core's font entries had this name.
    int count = 0;
    // One of the standard fonts; its font program embedded (as the last entry of the name says).
    bool standard = false;
    bool embedded = false;
    // The kit's font type name, such as "fontType1" or "fontCIDType2".
    StringC type;
};

class PDFReaderFontsC : public ListT<PDFReaderFontC>
{
  public:
    // The 0-based index of the first entry of exactly that name, or -1.
    int find(const StringC& name) const
    {
        for (int i = 0; i < count(); ++i) {
            if ((*this)[i].name == name)
                return i;
        }
        return -1;
    }
};

// A font name as text. Names in a PDF file are bytes in no declared encoding: well-formed UTF-8
// is read as such, anything else one character per byte (Latin-1), so no name fails the read.
StringC fontNameText(const std::string& bytes);

class PDFReaderListC : public ListT<StringC>
{
};

// One image object and the distinct resolutions (dots per inch) at which it is drawn.
class PDFReaderImageResolutionC
{
  public:
    int objNum = -1;
    int objGen = -1;
    ListT<int> resolutions{4};
};

class PDFReaderImageResolutionsC : public ListT<PDFReaderImageResolutionC>
{
};
