#pragma once
// IPDF page definitions: how a page of a PDF input stream is recognised, the Calc assignments run for
// it, whether it starts or ends a document and whether it is waste. They stand at top level of the
// main TCI file (GlIPDFPages), inside the IPDF recognition, or inside an IPDF document definition.
#include <cstdint>

#include "config/FLDCalc.h"
#include "config/RecognitionC.h"
#include "core/HashListT.h"
#include "core/StringC.h"

class LineReaderC;

class IPDFPageC
{
  public:
    // Where the page cuts the input stream into documents.
    enum EndOfForm : int32_t {
        kEndOfFormNone = 0,
        kEndOfFormBefore = 1, // the page starts a new document (unless it is its first page)
        kEndOfFormAfter = 2,  // the document ends after the page
        kEndOfFormBeforeAndAfter = 3,
    };

    explicit IPDFPageC(StringC const& name);
    IPDFPageC(IPDFPageC const&) = delete;
    IPDFPageC& operator=(IPDFPageC const&) = delete;

    // Reads the body after the header line, up to and including the closing line.
    void Read(LineReaderC& reader);
    StringC const& GetHashName() const { return name; }

    StringC name; // upper-case
    RecognitionC recognition;
    FLDCalcListType calc;
    int32_t endOfForm = kEndOfFormNone;
    bool trash = false; // the page carries the page variable TRASH with the value "1"
};

// Page definitions keyed by name, in the order read; owns them.
class IPDFPagesC : public HashListT<StringC, IPDFPageC>
{
  public:
    // Creates the definition `name` here and reads its body. A name this container holds already
    // ends the run (-312).
    void Read(LineReaderC& reader, StringC const& name);
};

// The page definitions at top level of the main TCI file.
extern IPDFPagesC GlIPDFPages;
