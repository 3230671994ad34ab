#pragma once
// One page of a page-stream input while its document is collected: where it comes from, its size,
// its variables and what its control variables say about it (document start and end, side of the
// sheet, duplex, channel, trays, paper type, finishing, label, materials, trash). The page list
// completes sides, sheets and duplex over a document's pages.
#include <memory>
#include <vector>

#include "core/StringC.h"
#include "statements/JFStatementList.h"

class PDFReaderC;
class PDFReaderAnnotationsC;

class xStream_Page
{
  public:
    xStream_Page() = default;
    xStream_Page(StringC const& fileName, int pageNo) : FileName(fileName), PageNo(pageNo) {}

    // Each pair into the variables as a global under its upper-cased name.
    void setVarsFromAnnots(PDFReaderAnnotationsC const& pairs);
    // The page commands of the reader's selected page (only when the ini file allows them).
    void setVarsFromText(PDFReaderC& reader);
    // Evaluates the control variables; every other variable goes to `documentVars` as a global.
    void setFromVars(JFStatementList& documentVars);
    // A page selection's variables applied to a page of a collection.
    void setOwnControlVars(JFStatementList const& selectionVars, bool firstPage);

    float W = 0; // points
    float H = 0; // points
    int Side = 0; // 0 not given, 1 front, 2 back
    JFStatementList Variables;
    StringC FileName;
    int PageNo = 0;
    StringC DocID;
    StringC PaperType;
    StringC Intray;
    StringC Outtray;
    StringC Finishing;
    StringC Label;
    StringC Material;
    std::vector<StringC> Insertions;
    StringC Envelope;
    int Duplex = 0; // -1 off, 0 not given, 1 long edge, 2 short edge
    bool DocStart = false;
    bool DocStop = false;
    int Channel = -1;
    bool Trash = false;

  private:
    void setDuplex(StringC const& value);
};

// The pages of one document, owned, in input order.
class xStream_PageList
{
  public:
    int count() const { return static_cast<int>(pages.size()); }
    xStream_Page& operator[](int i) { return *pages[static_cast<size_t>(i)]; }
    xStream_Page const& operator[](int i) const { return *pages[static_cast<size_t>(i)]; }
    void add(std::unique_ptr<xStream_Page> page) { pages.push_back(std::move(page)); }
    void flush()
    {
        pages.clear();
        PageCount = 0;
        SheetCount = 0;
    }
    // Sides, channels, duplex and print settings of back sides completed; pages and sheets
    // counted. With marking the first page starts and the last ends the document.
    void correctDefinitions(bool marking);

    std::vector<std::unique_ptr<xStream_Page>> pages;
    int PageCount = 0;
    int SheetCount = 0;
};

// One page command of `text` whose PREFIX starts at `position`: true with name and value when it
// is one. `position` moves behind the command's POSTFIX (or to the text's end).
bool getCommandFromLine(StringC const& text, int& position, StringC& name, StringC& value);

// Sets a variable of the list: an existing field or global of the name takes the value, else a new
// one is appended (a global when `global`).
void setPageVar(JFStatementList& list, StringC const& name, StringC const& value, bool global);

// The text inside a window (millimetres) of a page, read with an open reader (none: empty text).
void getWindowFromPDFReder(PDFReaderC* reader, int page, double left, double top, double right,
                           double bottom, StringC& text, bool clip);
// The same of a page of an input file, opened through the run's input file list.
void getWindowFromPDFReder(StringC const& fileName, int page, double left, double top, double right,
                           double bottom, StringC& text, bool clip);
