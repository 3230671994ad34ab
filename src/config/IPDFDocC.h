#pragma once
// IPDF document definitions (also called IPDF forms): how a document of a PDF input stream is
// recognised, the Calc assignments run when it starts and when it ends, and the page definitions
// tried for its pages. They stand at top level of the main TCI file (GlIPDFDocs) or inside the IPDF
// recognition.
#include "config/FLDCalc.h"
#include "config/IPDFPageC.h"
#include "config/RecognitionC.h"
#include "config/StringListEntryC.h"
#include "core/HashListT.h"
#include "core/StringC.h"

class LineReaderC;

class IPDFDocC
{
  public:
    explicit IPDFDocC(StringC const& name);
    IPDFDocC(IPDFDocC const&) = delete;
    IPDFDocC& operator=(IPDFDocC const&) = delete;

    // Reads the body after the header line, up to and including the closing line.
    void Read(LineReaderC& reader);
    StringC const& GetHashName() const { return name; }

    StringC name; // upper-case
    RecognitionC recognition;
    FLDCalcListType beforeCalc; // run when the document starts
    FLDCalcListType afterCalc;  // run when the document ends
    StringListEntryC pages;     // page definitions to try, in order
    StringC defaultPage;        // upper-case; empty when none
    IPDFPagesC nestedPages;
};

// Document definitions keyed by name, in the order read; owns them.
class IPDFDocsC : public HashListT<StringC, IPDFDocC>
{
  public:
    // Creates the definition `name` here and reads its body. A name this container holds already
    // ends the run (-312).
    void Read(LineReaderC& reader, StringC const& name);
};

// The document definitions at top level of the main TCI file.
extern IPDFDocsC GlIPDFDocs;
