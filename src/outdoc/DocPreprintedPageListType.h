#pragma once
// The preprinted (input) pages of a document: the pages of a page-stream input that are put out as
// they were read, each with where it comes from, its size, its side of the sheet, its print settings
// and its own variables. They travel with the document through the sort file as "^Y" and "^Z"
// records.
#include <cstdint>
#include <iosfwd>

#include "core/ListT.h"
#include "core/StringC.h"
#include "statements/JFStatementList.h"

class BytestringC;
class PDFReaderC;

class DocPreprintedPage
{
  public:
    // "^Z", the fields, the variables as a statement-list record, "^ZE".
    StringC ToSerialized() const;
    void appendSerialized(StringC& out) const;
    // Reads the page's lines up to and including "^ZE".
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);

    float W = 0; // points
    float H = 0; // points
    bool isFrontPage = false;
    JFStatementList Variables;
    StringC FileName;
    int32_t PageNo = 0; // in the input file, from 1
    StringC PaperType;
    StringC Intray;
    StringC Outtray;
    StringC Finishing;
    StringC Label;
    int32_t Duplex = -1; // -1 off, 0 not given, 1 long edge, 2 short edge
    StringC MaterialText;
    StringC EnvelopeText;
};

class DocPreprintedPageListType
{
  public:
    int Count() const { return pages.count(); }

    // "^Y", each page's record, "^YE"; empty for a list without pages.
    StringC ToSerialized() const;
    void appendSerialized(StringC& out) const;
    // Reads page records up to and including "^YE", appending the pages.
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);

    ListT<DocPreprintedPage> pages;
    // A PDF input reader already open on the page under recognition, when there is one; not owned and
    // not written to the records.
    PDFReaderC* reader = nullptr;
};
