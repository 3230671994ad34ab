// Opening page-stream input files, their global variables, and the page walk that cuts a file's
// pages into documents: a document ends at a page that ends one (DOCSTOP), before a page that
// starts one (DOCSTART) and at the end of the selection. Pages that say nothing themselves are
// cut by the IPDF recognition.
#include "app/xStream_File.h"

#include <fstream>
#include <string>

#include "app/BXPDF_RecognitionC.h"
#include "app/InputDispatch.h"
#include "app/xStream_Document.h"
#include "app/xStream_Page.h"
#include "config/IPDFC.h"
#include "config/JobData.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/SystemServices.h"
#include "pdfin/PDFReaderAnnotationC.h"
#include "statements/CalcPdfWindowHook.h"

xStream_FileListC xStream_FileList;

namespace {

// Input page sizes travel in points; the readers give millimetres.
constexpr double kPointsPerMillimetre = 2.8346456692913384;

// Stands for a file that does not exist and also for one that its PDF or TIFF reader cannot open;
// -4 is left for a file that exists but cannot be opened for reading.
constexpr int kMissingFileExitCode = -5;
constexpr int kUnreadableFileExitCode = -4;
constexpr int kPageNumberExitCode = -27101;

StringC decimal(int value)
{
    return StringC(std::to_string(value));
}

[[noreturn]] void endPageNumber(int page, StringC const& fileName)
{
    SysLog.Exit2(kPageNumberExitCode, StringC(u"page number '%1%' in '%2%' doesn't exist"),
                 StringC(u"Seite Nummer '%1%' in '%2%' existiert nicht"), decimal(page), fileName, StringC(),
                 StringC());
}

[[noreturn]] void endReaderFailure(StringC const& name, StringC reason)
{
    // The filler is chosen by language here because the same reason is put into both the English
    // and the German text as %2%.
    if (reason.is_null())
        reason = StringC(SysLog.isLanguageGER() ? u"(weder eine PDF- noch eine TIFF-Datei)"
                                                : u"(neither a PDF nor a TIFF file)");
    SysLog.Exit2(kMissingFileExitCode, StringC(u"error opening input file '%1%' %2%"),
                 StringC(u"Fehler beim Oeffnen des Input-Files '%1%' %2%"), name, reason, StringC(), StringC());
}

// PDF readers take a file whose header "%PDF-" comes after other bytes, within this many.
constexpr std::streamsize kPdfHeaderSearchBytes = 1024;

// Whether the file is a PDF: "%PDF" at its beginning, or "%PDF-" within its first KiB.
bool beginsAsPdf(std::ifstream& in)
{
    std::string head(kPdfHeaderSearchBytes, '\0');
    in.read(head.data(), kPdfHeaderSearchBytes);
    // A file shorter than 1024 bytes ends the read early; cutting to the bytes really read keeps
    // the zero filler out of the search. An empty file gives an empty head and so counts as no
    // PDF.
    head.resize(static_cast<std::size_t>(in.gcount()));
    // The longer mark has to lie wholly within the 1024 bytes, so it is found up to offset 1019.
    return head.starts_with("%PDF") || head.find("%PDF-") != std::string::npos;
}

// open() compares names as text, so a bare name gets the working directory in front and matches
// the entry of its full path. A name that already has a directory, even a relative one, keeps it.
StringC completedName(StringC const& fileName)
{
    StringC directory, base, extension;
    SplitFileName(fileName, directory, base, extension);
    if (directory.is_null())
        directory = GetCurrentWorkingPath();
    return directory + base + extension;
}

// The window text of the Calc language: with the recognition's open reader, else through the
// run's input files.
void readInputPageWindow(PDFReaderC* reader, StringC const& fileName, int page, double x1, double y1, double x2,
                         double y2, StringC& text, bool clip)
{
    if (reader != nullptr)
        getWindowFromPDFReder(reader, page, x1, y1, x2, y2, text, clip);
    else
        getWindowFromPDFReder(fileName, page, x1, y1, x2, y2, text, clip);
}

} // namespace

// --- the open files ---------------------------------------------------------------------------------

xStream_File& xStream_FileListC::open(StringC const& fileName)
{
    // The returned reference outlives growth of the list, because the vector holds pointers. It
    // ends when the file is evicted or closeAll() runs, so a caller that may cause other files to
    // be opened has to hold a pin.
    const StringC name = completedName(fileName);
    for (auto it = files_.rbegin(); it != files_.rend(); ++it)
        if ((*it)->getDocFileName() == name)
            return **it;
    // Room is made before the new entry is added: with 51 files open one is closed and the count
    // is 51 again. At most one file is closed per opening, so a list that grew past the cap
    // because all files were pinned does not shrink back here.
    if (count() >= kMaxOpenFiles)
        evictOldestUnpinned();

    // The entry joins the list before its file is opened. That leaves no half-open entry for a
    // later call to find, since each failure below ends the run.
    files_.push_back(std::make_unique<xStream_File>());
    xStream_File& file = *files_.back();
    if (!FileExists(name))
        SysLog.Exit2(kMissingFileExitCode, StringC(u"error opening input file '%1%': file don't exists"),
                     StringC(u"Fehler beim Oeffnen des Input-Files '%1%': Datei existiert nicht"), name,
                     StringC(), StringC(), StringC());
    std::ifstream in(BytestringC(name).c_str(), std::ios::binary);
    if (!in.is_open())
        SysLog.Exit2(kUnreadableFileExitCode,
                     StringC(u"error opening input file '%1%': not allowed to open file"),
                     StringC(u"Datei-Fehler beim Oeffnen der Input-Datei '%1%': das Oeffnen war nicht erlaubt"),
                     fileName, StringC(), StringC(), StringC());
    // Whatever is not recognised as a PDF goes to the TIFF reader, whose failure then reports
    // files of neither kind. Kind has to be set before the name, size and page methods are used,
    // because they choose the reader by it.
    file.Kind = beginsAsPdf(in) ? xStream_File::kPDF : xStream_File::kTIFF;
    in.close();

    if (file.Kind == xStream_File::kTIFF) {
        if (!file.TIFFReader.openTIFF(name, StringC()))
            endReaderFailure(name, file.TIFFReader.getErrorMessage());
        file.PageCount = file.TIFFReader.getTIFFDocPageNo();
    } else {
        if (!file.openPDF(name, StringC()))
            endReaderFailure(name, file.getErrorMessage());
        file.PageCount = file.getPDFDocPageNo();
    }
    return file;
}

void xStream_FileListC::evictOldestUnpinned()
{
    // A file in use stays open under its reader: the cap is passed while every file is in use.
    for (auto it = files_.begin(); it != files_.end(); ++it) {
        if ((*it)->isPinned())
            continue;
        // New files are added at the back, so the first unpinned one is the oldest. Erasing
        // deletes the file and invalidates the iterator, hence the immediate return.
        files_.erase(it);
        return;
    }
}

void xStream_FileListC::closeAll()
{
    // Pins are not looked at, so no page walk may be running: its pin would count down in a
    // deleted file.
    files_.clear();
}

// --- one file -------------------------------------------------------------------------------------------

bool xStream_File::openDocPage(int page)
{
    // The object is itself the PDF reader and holds the TIFF reader as a member. For a TIFF file
    // the inherited page methods would ask a PDF reader that has opened nothing, so callers go
    // through these wrappers.
    return Kind == kTIFF ? TIFFReader.openTIFFDocPage(page) : openPDFDocPage(page);
}

bool xStream_File::closeDocPage()
{
    return Kind == kTIFF ? TIFFReader.closeTIFFDocPage() : closePDFDocPage();
}

double xStream_File::getDocPageDimW()
{
    return Kind == kTIFF ? TIFFReader.getPageDimW() : getPageDimW();
}

double xStream_File::getDocPageDimH()
{
    return Kind == kTIFF ? TIFFReader.getPageDimH() : getPageDimH();
}

double xStream_File::getDocPageWidthPoints()
{
    // A TIFF page 210 mm wide gives about 595.28 points. PDF sizes are taken in points directly,
    // which avoids rounding through millimetres.
    return Kind == kTIFF ? TIFFReader.getPageDimW() * kPointsPerMillimetre : getPageWidthPoints();
}

double xStream_File::getDocPageHeightPoints()
{
    return Kind == kTIFF ? TIFFReader.getPageDimH() * kPointsPerMillimetre : getPageHeightPoints();
}

StringC const& xStream_File::getDocFileName() const
{
    return Kind == kTIFF ? TIFFReader.getFileName() : getFileName();
}

StringC xStream_File::pageFileName() const
{
    return Kind == kTIFF ? getDocFileName() + StringC(u" (TIFF)") : getDocFileName();
}

void xStream_File::getGlobalVars(JFStatementList& list)
{
    if (!globalVarsRead_) {
        readGlobalVars(globalVars_);
        globalVarsRead_ = true;
    }
    // Replaces what the caller's list held, so additions such as the selection's variables have to
    // come after this call.
    list = globalVars_;
}

void xStream_File::readGlobalVars(JFStatementList& list)
{
    list.FlushAll();
    // A TIFF file leaves the list empty, and getGlobalVars() remembers that as a finished read.
    if (Kind == kTIFF)
        return;
    static constexpr struct
    {
        char16_t const* variable;
        char16_t const* key; // null: the PDF version
    } kInfoVariables[] = {
        {u"PDFVERSION", nullptr},         {u"TITLE", u"Title"},     {u"AUTHOR", u"Author"},
        {u"SUBJECT", u"Subject"},         {u"KEYWORDS", u"Keywords"}, {u"CREATOR", u"Creator"},
        {u"PRODUCER", u"Producer"},       {u"CREATIONDATE", u"CreationDate"}, {u"MODDATE", u"ModDate"},
    };
    for (auto const& info : kInfoVariables) {
        const StringC value = info.key == nullptr ? getPDFVersion() : getDocInfo(StringC(info.key));
        // An empty entry creates no variable, so a missing title leaves TITLE undefined rather
        // than empty.
        if (value.is_used())
            list.AddVarAsFIELD(StringC(info.variable), value);
    }
    // The schemas in which the program's own PDF output carries its variables, so that such output
    // read back as input brings them along.
    PDFReaderAnnotationsC pairs;
    int (PDFReaderC::*const groups[])(PDFReaderAnnotationsC&) = {
        &PDFReaderC::getDocMetadataJobVars, &PDFReaderC::getDocMetadataPDFAIDVars,
        &PDFReaderC::getDocMetadataDocVars, &PDFReaderC::getDocMetadataArchiveVars};
    for (auto group : groups) {
        (this->*group)(pairs);
        for (int i = 0; i < pairs.count(); ++i)
            setPageVar(list, pairs[i].name, pairs[i].value, true);
    }
}

// --- the page walk ----------------------------------------------------------------------------------------

namespace {

// The working state of one walk over a page selection.
class PageWalk
{
  public:
    PageWalk(xStream_File& file, PageSelectionC& selection) : file_(file), selection_(selection) {}

    void run()
    {
        file_.getGlobalVars(globals_);
        globals_.AddList(selection_.variables);
        // Both ends are checked before any page is read, so a wrong range produces no documents at
        // all. In a file of 10 pages, fromPage 0 or toPage 12 ends the run.
        if (selection_.fromPage < 1)
            endPageNumber(selection_.fromPage, selection_.fileName);
        if (selection_.toPage != 0 && selection_.toPage > file_.PageCount)
            endPageNumber(selection_.toPage, selection_.fileName);
        // The resolved end is written into the caller's selection. It has to be known before the
        // walk, because the recognition is given it as the last page.
        if (selection_.toPage == 0)
            selection_.toPage = file_.PageCount;
        for (int i = selection_.fromPage; i <= selection_.toPage; ++i)
            walkPage(i);
        if (document_.Pages.count() > 0)
            handOn();
    }

  private:
    void walkPage(int i)
    {
        file_.openDocPage(i);
        auto page = std::make_unique<xStream_Page>(file_.pageFileName(), i);
        if (i == selection_.fromPage)
            page->DocID = selection_.docID;
        page->W = static_cast<float>(file_.getDocPageWidthPoints());
        page->H = static_cast<float>(file_.getDocPageHeightPoints());
        if (file_.Kind == xStream_File::kPDF && !selection_.suppressPDFReading)
            readFromPage(*page, i);
        page->setFromVars(pageVars_);
        // The pages collected so far go out before this page's variables are merged below;
        // otherwise those would end up in the preceding document. If page 3 starts a document,
        // pages 1 and 2 are handed on first and page 3 opens the next one.
        if (page->DocStart) {
            if (document_.Pages.count() > 0)
                handOn();
            document_.DocID = page->DocID;
            inDocument_ = true;
        }
        for (int v = 0; v < pageVars_.Size(); ++v)
            if (pageVars_[v].isData())
                setPageVar(documentVars_, pageVars_[v].name, pageVars_[v].value, false);
        pageVars_.FlushAll();
        // Copied now because the page is moved into the list below and may no longer be read after
        // that.
        const bool stops = page->DocStop;
        const StringC pageId = page->DocID;
        // A trashed page is left out of the document, but its start, its stop, its ID and its
        // variables still take effect.
        if (!page->Trash)
            document_.Pages.add(std::move(page));
        if (stops) {
            // An ID set at the document's start wins over that of the stopping page. If both are
            // empty, process() takes the first page's ID and then the running number.
            if (document_.DocID.is_null())
                document_.DocID = pageId;
            handOn();
            // From here on pages go through the recognition again, until one starts a document.
            inDocument_ = false;
        }
        file_.closeDocPage();
    }

    void readFromPage(xStream_Page& page, int i)
    {
        readPageVariables(file_, page);
        if (GlIPDF.pageVariables.allow)
            page.setVarsFromText(file_);
        // Pages inside a started document, and pages with a DOCSTART of their own, are not put
        // through the recognition. The former go on using the results found earlier.
        if (!inDocument_ && !page.Variables.FieldExists(StringC(u"DOCSTART"), false)) {
            BXPDF_RecognitionC recognition;
            recognition.process(&file_, i, selection_.toPage, CommandLineVars, globals_, results_, true);
            // The rules may have read other pages.
            file_.openDocPage(i);
            // The results belong to the pages from i on, so counting restarts and this page takes
            // entry 0.
            cursor_ = -1;
        }
        if (results_.Count() == 0)
            return;
        ++cursor_;
        // Each page uses up one result. If page 4 brought three, pages 4, 5 and 6 take entries 0,
        // 1 and 2; page 7, if still in the same document, finds none left, and the used results
        // are dropped.
        if (cursor_ >= results_.Count()) {
            results_.Flush();
            cursor_ = -1;
            return;
        }
        page.Variables.AddList(results_.results[cursor_].variables);
        // Taken with the first result only: walkPage() merges them into documentVars_, which
        // serves the whole document, so once is enough.
        if (cursor_ == 0)
            pageVars_ = results_.documentVariables;
    }

    void handOn()
    {
        // clear() has to follow, since process() leaves the pages in place and they would be part
        // of the next document too.
        document_.process(globals_, documentVars_);
        document_.clear();
    }

    xStream_File& file_;
    PageSelectionC& selection_;
    // Complete before the first page is walked, then passed unchanged to every document.
    JFStatementList globals_;      // G
    // Gathers page by page and is emptied by xStream_Document::process() whenever a document with
    // pages goes out.
    JFStatementList documentVars_; // D
    // Holds the values of the current page only; walkPage() empties it after merging.
    JFStatementList pageVars_;     // P
    BXPDF_PageResultsC results_;   // R
    // Index of the result used last, -1 before the first.
    int cursor_ = -1;
    xStream_Document document_;
    // Set by a page that starts a document and cleared by one that stops it. Pages collected
    // without a start leave it false.
    bool inDocument_ = false;
};

} // namespace

void readPageVariables(PDFReaderC& reader, xStream_Page& page)
{
    PDFReaderAnnotationsC pairs;
    if (reader.getPageMetadataPageVars(pairs) == 0)
        reader.getTextAnnotations(pairs);
    page.setVarsFromAnnots(pairs);
}

void xStream_File::process(PageSelectionC& selection)
{
    // The recognition and other steps of the walk may open further files through the list, which
    // could evict this one. The pin is declared before the walk and so is released after it; pins
    // are counted, so nested uses of one file work.
    const xStream_FilePin pin(*this);
    PageWalk(*this, selection).run();
}

// --- entry points -----------------------------------------------------------------------------------------

void ProcessBrevantisFile(StringC& fileName)
{
    xStream_File& file = xStream_FileList.open(fileName);
    PageSelectionC selection;
    // Takes the completed name from the open file. The other defaults, from page 1 to page 0,
    // select the whole file.
    selection.fileName = file.getDocFileName();
    file.process(selection);
}

void ProcessBrevantisFileAsSelection(PageSelectionC& selection)
{
    xStream_FileList.open(selection.fileName).process(selection);
}

void CloseAllBrevantisFiles()
{
    xStream_FileList.closeAll();
}

void registerPageStreamInput()
{
    // Only function addresses are handed over here; no file is opened before the dispatch calls
    // the reader.
    setInputReader(InputReader::PageStream, InputReaderEntry{&ProcessBrevantisFile, nullptr});
    setCalcPdfWindowReader(&readInputPageWindow);
}
