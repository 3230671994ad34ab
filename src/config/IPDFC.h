#pragma once
// The IPDF object of the application ini file: how variables are written into the text of PDF
// input pages, and whether the size of an input page is checked against its sheet material. One
// program-wide object, GlIPDF, filled at start-up and read afterwards.
#include "core/StringC.h"

class LineReaderC;

// A page variable in a page's text reads prefix NAME separator value postfix, ">>>CUSTOMER:4711<<<".
class IPDFPageVariablesC
{
  public:
    IPDFPageVariablesC() = default;
    // The body of a PAGEVARIABLES block; the IPDF object reads it into GlIPDF's settings.
    void Read(LineReaderC& reader);

    StringC prefix{u">>>"};
    StringC postfix{u"<<<"};
    char16_t separator = u':';
    bool allow = false; // page texts are searched for variables only when on
};

class IPDFC
{
  public:
    // Every field back to its default. For tests.
    void reset() { *this = IPDFC(); }

    IPDFPageVariablesC pageVariables;
    // The document model compares an input page's size with its sheet material's and ends the run
    // when they differ.
    bool checkMaterialBasedOnDimension = true;
};

extern IPDFC GlIPDF;

// The body of an IPDF object.
void Read_IPDF(LineReaderC& reader);
