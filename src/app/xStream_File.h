#pragma once
// The run's open page-stream input files (PDF and TIFF) and the walk over a file's pages that cuts
// them into documents.
//
// Every component that reads an input page (the page walk, the page collections, the IPDF
// recognition and the Calc window text) opens the file through the one list xStream_FileList, so a
// file named many times is opened and parsed once. The list holds at most 51 files; a file in use
// is pinned, and the cap closes the oldest file that nobody uses, never one under its reader.
#include <memory>
#include <vector>

#include "app/TIFFReaderC.h"
#include "core/StringC.h"
#include "pdfin/PDFReaderC.h"
#include "statements/JFStatementList.h"

// A request to process a range of pages of one file.
class PageSelectionC
{
  public:
    StringC fileName;
    StringC docID; // given to the first page of the selection
    int fromPage = 1;
    int toPage = 0; // 0: the file's last page
    bool suppressPDFReading = false;
    JFStatementList variables; // added to the global variables of every document of the selection
};

class xStream_File : public PDFReaderC
{
  public:
    static constexpr int kPDF = 0;
    static constexpr int kTIFF = 1;

    // The file's global variables: PDF version, document information and XMP variables. Read once:
    // a job may name the file's pages thousands of times.
    void getGlobalVars(JFStatementList& list);
    // Walks the selected pages and hands every document found to the document assembly.
    void process(PageSelectionC& selection);

    // Page operations of either reader; sizes in millimetres.
    bool openDocPage(int page);
    bool closeDocPage();
    double getDocPageDimW();
    double getDocPageDimH();
    // The page's size in points, as the page is written: a PDF page's box exactly.
    double getDocPageWidthPoints();
    double getDocPageHeightPoints();
    StringC const& getDocFileName() const;
    // The name the page walks give the file's pages: " (TIFF)" appended for a TIFF file.
    StringC pageFileName() const;

    bool isPinned() const { return pins_ > 0; }
    int pins() const { return pins_; }

    TIFFReaderC TIFFReader;
    int PageCount = 0;
    int Kind = kPDF;

  private:
    friend class xStream_FilePin;

    void readGlobalVars(JFStatementList& list);

    int pins_ = 0;
    bool globalVarsRead_ = false;
    JFStatementList globalVars_;
};

// Keeps a file open while it is in use.
class xStream_FilePin
{
  public:
    explicit xStream_FilePin(xStream_File& file) : file_(file) { ++file_.pins_; }
    ~xStream_FilePin() { --file_.pins_; }
    xStream_FilePin(xStream_FilePin const&) = delete;
    xStream_FilePin& operator=(xStream_FilePin const&) = delete;

  private:
    xStream_File& file_;
};

// The owning list of open input files, oldest first.
class xStream_FileListC
{
  public:
    // The most files kept open at once.
    static constexpr int kMaxOpenFiles = 51;

    // The open file of that name, opened on first use; failures end the run.
    xStream_File& open(StringC const& fileName);
    // Closes and deletes every file.
    void closeAll();
    int count() const { return static_cast<int>(files_.size()); }
    xStream_File& operator[](int i) { return *files_[static_cast<size_t>(i)]; }

  private:
    void evictOldestUnpinned();

    std::vector<std::unique_ptr<xStream_File>> files_;
};

extern xStream_FileListC xStream_FileList;

// The run's input file is a PDF or TIFF file: all its pages.
void ProcessBrevantisFile(StringC& fileName);
// One page selection of an XML page-selection job.
void ProcessBrevantisFileAsSelection(PageSelectionC& selection);
// Job completion: every input file closed.
void CloseAllBrevantisFiles();
// Installs the page-stream reader in the input dispatch and the window text of input pages in the
// Calc language.
void registerPageStreamInput();

class xStream_Page;
// The page's XMP page variables, or its text annotations when it has none, into its variables.
void readPageVariables(PDFReaderC& reader, xStream_Page& page);
