#pragma once
// The reader core: the one class that drives the PDF-parsing kit for the reader facade.
//
// It holds at most one open document, keeps a selected page, chooses at opening the page box in
// which sizes are measured, and reports every failure through its own last message and code
// instead of throwing. Its interface works in byte strings; every text it reads from a document
// comes back in UTF-8, the kit's text output encoding.
//
// The last message and code belong to the last operation: each operation that reads the document
// starts by setting "OK" and 0, and by forgetting the kit message captured before, so that a kit
// message always explains the operation that caused it. The getters of the message and code do
// not reset them, and closePDF leaves them as they were.
#include "pdfin/AnnotatedFile.h"
#include "pdfin/SignatureInfo.h"

#include <cstdint>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Dict;
class GooString;
class DPartNode;
class DPartRoot;
class GfxFont;
class Object;
class Page;
class PDFRectangle;
class PDFReaderException;

namespace pdfin {
struct PageStats;
class TextColumn;
using TextColumnList = std::vector<std::unique_ptr<TextColumn>>;
class TextLine;
class TextPage;
class TextParagraph;
} // namespace pdfin

// A box of four values in the order x1, y1, x2, y2; -1 while unset.
struct BBox
{
    double x1 = -1.0;
    double y1 = -1.0;
    double x2 = -1.0;
    double y2 = -1.0;
};

// One image object of the document and the distinct resolutions (dots per inch) at which its
// pages place it, in the order met.
struct ImageResInfo
{
    int objNum = 0;
    int objGen = 0;
    std::vector<int> resolutions;
    int count = 0;
};

// A text block or line of a page as the reader describes it, and the request of a text search.
struct PDFTextInfo
{
    // The font name as the PDF stores it, with the number-sign escapes of names decoded.
    std::string fontName;
    double fontSize = -1.0;
    // Request only: 1 bold (italic), 0 not, -1 either.
    std::int32_t bold = -1;
    std::int32_t italic = -1;
    // Box in millimetres from the top-left corner of the rendered page box, y down.
    double x1 = -1.0;
    double y1 = -1.0;
    double x2 = -1.0;
    double y2 = -1.0;
    // Rotation of the text in degrees.
    double rotation = -1.0;
    // The text in UTF-8, or the text to search for in Latin-1.
    std::string text;
};

class PDFReader
{
  public:
    PDFReader();
    ~PDFReader();
    PDFReader(const PDFReader&) = delete;
    PDFReader& operator=(const PDFReader&) = delete;

    // The state of a closed reader; leaves the last message and code alone.
    void initDefaultParameterValues();
    static const char* getPDFReaderVersion();
    void setLogging(bool on);

    // ---- opening and closing ---------------------------------------------------------------
    // The option text may name "userpassword", "ownerpassword" and "pagebox", each with its value
    // in braces; null or empty opens with the default passwords and the crop box.
    bool openPDF(const char* fileName, const char* options);
    // Opens a PDF held in memory; the bytes must stay valid until closePDF.
    bool openPDF(const char* buffer, int length, const char* options);
    // length -1: `source` is a file name; otherwise `length` bytes at `source`.
    bool openPDFMain(const char* source, int length, const char* options);
    bool closePDF();

    // ---- document-wide facts --------------------------------------------------------------
    int getPDFDocPageNo();
    // The word after "%PDF-" in the file header, such as "1.7"; empty without a header.
    std::string getPDFVersion();
    // 1 when the open document is encrypted and was opened with the default passwords, 0 when
    // not, -1 with no document open.
    int usesSystemPassword();
    // Renders every page with a device that draws nothing; true when the kit reported no problem.
    bool validateDocument();

    // ---- the last operation's outcome -----------------------------------------------------
    std::string getErrorMessage() const;
    int getErrorCode() const;
    // The kit's message captured during the last operation, or "OK".
    std::string getXpdfErrorMessage() const;
    bool hasXpdfError() const;

    // ---- pages ----------------------------------------------------------------------------
    bool openPDFDocPage(int page);
    // Releases the given page, or with 0 or less the selected one.
    bool closePDFDocPage(int page);
    // Size of the selected page's box in whole millimetres, width and height exchanged for pages
    // rotated by 90 or 270 degrees; 0 on failure.
    double getPageDimW();
    double getPageDimH();
    // The same box to the point, for the page written out: a page sized in whole millimetres
    // loses part of its content (US Letter would lose more than a point of its top).
    double getPageWidthPoints();
    double getPageHeightPoints();

    static BBox convertBBoxPointsToMM(const BBox* box);
    static BBox convertBBoxMMToPoints(const BBox* box);

    // ---- document information, signatures, permissions ------------------------------------
    // The entry of the document information dictionary; CreationDate and ModDate in the fixed
    // form YYYY-MM-DDTHH:MM:SS+hh:mm.
    std::string getDocInfo(const char* key);
    // A PDF date string ("D:YYYYMMDDHHmmSSOHH'mm'", any tail may be missing) in the fixed form.
    static std::string createFormatDate(std::string_view date);
    // Appends a PDF text string (UTF-16BE with byte order mark, UTF-8 with byte order mark, or
    // PDFDocEncoding) to `out` in UTF-8.
    static void convertPDFTextStringToDocTextEncoding(std::string_view in, std::string& out);

    void checkSignatures();
    int getSignaturesNo();
    pdfin::SignatureInfo getSignatureInfo(int n);
    // True when the document restricts the named action ("NoPrint", "NoModify", "NoCopy",
    // "NoAnnots", "NoForms", "NoAccessible", "NoAssemble", "NoHiResPrint").
    bool getDocPermissions(const char* name);

    // ---- text of the selected page (PDFReader_text.cpp) -------------------------------------
    // The page is laid out once and kept until it is released. Blocks are the paragraphs of the
    // page's columns in order, lines are numbered across blocks; both count from 1.
    void initTextOut();
    int getBlocksNo();
    int getLinesNoInBlock(int block);
    int getLinesNo();
    // The laid-out paragraph or line, or null for a number out of range or a page not laid out.
    pdfin::TextParagraph* getBlock(int block);
    pdfin::TextLine* getLine(int line);
    pdfin::TextLine* getLineFromBlock(int block, int line);
    PDFTextInfo getBlockInfo(int block);
    PDFTextInfo getLineInfo(int line);
    PDFTextInfo getLineInfoFromBlock(int block, int line);
    // The same, the text as the result and the other fields into the outputs.
    std::string getBlockInfo(int block, std::string& fontName, double* fontSize, BBox* box, double* rotation);
    std::string getLineInfo(int line, std::string& fontName, double* fontSize, BBox* box, double* rotation);
    std::string getLineInfoFromBlock(int block, int line, std::string& fontName, double* fontSize, BBox* box,
                                     double* rotation);
    // The text inside a window in millimetres.
    std::string getTextFromBBox(double x1, double y1, double x2, double y2, bool clipToPage);
    std::string getPageTextImproved();
    // Appends the boxes (millimetres) of the whole-word matches of the request's text inside its
    // window, in lines whose font meets the request; continues after the page's last match.
    bool findTextInBBox(const PDFTextInfo* request, std::vector<BBox>& boxes, bool firstOnly, bool caseSensitive);
    // Whether the line's font meets the request's name (without subset tag and style suffix),
    // size, weight and style.
    bool checkFontInfo(const PDFTextInfo* request, const pdfin::TextLine* line);
    // One character code per byte.
    static std::u32string toUnicode(const char* text);
    // Lays out page 1 with a fresh device and discards the result.
    void testTextOutputDevice();
    static void copyGStringToString(const GooString* from, std::string& to);
    // Appends the name with each "#" and the hexadecimal digits after it replaced by their byte.
    static void convertPDFNameToDocTextEncoding(std::string_view name, std::string& out);
    // Releases every laid-out page.
    void clearTextPageCache();
    // Releases every page object the page look-up holds, with what it read of the page tree; the
    // next query on a page reads it from the file again. Nothing without an open document.
    void clearTreePageCache();
    // clearTextPageCache, clearTreePageCache and clearPageDPartsCache, in this order: what the
    // reader holds for the pages it has read, for a caller that moves on through a long document.
    void clearPageCaches();

    // Diagnostic output into "AllDocInfo.txt" in the working directory.
    void printDocInfo(const char* text);
    void printAllDocInfo();

    // ---- annotations of the selected page, metadata streams, embedded files -----------------
    // Annotations and embedded files are numbered from 1. The fields are read from each
    // annotation's own dictionary on every call; embedded files are looked up anew each time.
    int getAnnotationsNo();
    std::string getAnnotationSubtype(int n);
    std::string getAnnotationTitle(int n);
    std::string getAnnotationContent(int n);
    pdfin::AnnotatedFile getAnnotatedFile(int n);
    // The XMP streams as stored in the document (decoded, not converted).
    std::string getDocMetadata();
    std::string getPageMetadata();
    int getNumEmbeddedFiles();
    std::string getEmbeddedFileName(int n);
    std::string getEmbeddedFileContent(int n);

    // ---- fonts the pages use ----------------------------------------------------------------
    // One entry per font: name, "standard" or "non-standard", "true" or "false" for an embedded
    // program, and the kit's font type name. Built on the first call and kept until closePDF;
    // the table stays owned by the reader.
    bool checkFontEmbdedding(const std::array<std::string, 4>** entries, int* count);
    void checkResources(Dict* resources, int withFonts);
    void checkFonts(Dict* resources);
    int checkFont(GfxFont* font);
    static bool isStandard(const std::string& name);

    // ---- document parts (PDF/VT) --------------------------------------------------------------
    // The objects stay owned by the reader and live until closePDF; a page's node also goes with
    // closePDFDocPage of that page and with clearPageDPartsCache.
    DPartRoot* getRootDPart();
    DPartNode* getFirstDPart();
    DPartNode* getPageDPart();
    void clearPageDPartsCache();

    // ---- page statistics and page properties (PDFReader_stats.cpp) ---------------------------
    // Page queries answer 1 or 0 for the selected page, -1 when no document is open or no page
    // is selected. Each page is examined once by the statistics device and its answers kept in
    // a property byte and a colour-space word; document queries examine the pages not examined
    // yet, in order, stop as soon as the answer is known, and leave the last page examined
    // selected (see getSelectedPage).
    int isPageEmpty();
    int hasTransparenciesPage();
    int hasShadingPatternsPage();
    int isBlackAndWhitePage();
    int hasTransparenciesDoc();
    int hasShadingPatternsDoc();
    int isBlackAndWhiteDoc();
    // The names of the colour-space families used, in the fixed family order; the list stays
    // owned by the reader.
    bool checkPageColorSpaces(const std::vector<std::string>** names, int* count);
    bool checkDocColorSpaces(const std::vector<std::string>** names, int* count);
    bool getPageColorSpaces(int page, const std::vector<std::string>** names, int* count);
    // One record per image object of the document; the array stays owned by the reader.
    bool checkImagesResolution(const ImageResInfo** images, int* count);
    // Store the statistics device's findings for a page: the property byte, the colour-space
    // word, and the result of the black-and-white check device.
    void setPageProperties(int page);
    void setPageColorSpaces(int page);
    void setColorImagePageProperties(int page);
    static int propertyBitSet(unsigned char byte, char bit);
    // The selected page's property byte as eight "1"/"0", highest bit first, on standard output.
    void printPageProperties();
    // The selected page, 0 when none.
    int getSelectedPage() const { return page_; }

  private:
    struct Impl;
    enum class Dimension { width, height };
    enum class Unit { wholeMillimetres, points };

    // Sets "OK"/0 and forgets the kit message of the operation before.
    void beginOperation();
    bool fail(const char* text, int code);
    void failWithException(const PDFReaderException& exception);
    void trace(const std::string& text) const;
    bool pageIsSelected() const;

    bool parseOpenOptions(const char* options);
    enum class DocumentOpening { opened, needsPassword, failed };
    // Opens the document, with the passwords of the options or without any. Tried without, an
    // encrypted file that needs a password is left for the try with them; a failure sets the error.
    DocumentOpening createDocument(const char* source, int length, bool withPasswords);
    bool applyPageBox(const char* options);
    void readHeaderVersion(const char* source, int length);

    const PDFRectangle* otherBox(const Page& page) const;
    void readOtherBox(int page);
    double pageDimension(Dimension dimension, Unit unit);
    bool releasePage(int page);

    // The checks every text query starts with and the selected page's layout; null after a
    // failure, whose message is set.
    pdfin::TextPage* layOutSelectedPage();
    // The columns of the selected page, made from its layout on first use; null when the page
    // was not laid out.
    pdfin::TextColumnList* selectedPageColumns();
    bool fillTextInfo(PDFTextInfo& info, const pdfin::TextParagraph* block, const pdfin::TextLine* line,
                      bool checkValues);
    void releaseTextPage(int page);
    // Shifts a window in millimetres from the chosen bleed, trim or art box into the rendered box.
    void shiftWindowToRenderedBox(double& x1, double& y1, double& x2, double& y2);
    const std::vector<Object>& pageAnnotations();
    bool annotationDictionary(int n, Object& out);
    bool embeddedFileNumberIsValid(int n);
    void releasePageDPart(int page);
    // Statistics: the per-document state, the examination of one page, the selection of a page
    // by a document scan.
    pdfin::PageStats& pageStats();
    bool preScanPage(int page, bool again);
    int pageProperty(int bit, const char* traceText);
    void selectScannedPage(int page);
    template <typename PageQuery> int scanDocument(int& counter, PageQuery query);

    std::string createInfoString(const Dict& info, const char* key);
    std::string createInfoDate(const Dict& info, const char* key);
    bool writeInfoFile(const std::string& text);

    std::unique_ptr<Impl> impl_;

    int open_ = 0;
    int page_ = 0;
    std::string error_text_;
    int error_code_ = 0;

    std::vector<pdfin::SignatureInfo> signatures_;
    int signature_count_ = -1;

    int logging_ = 0;
    int system_password_ = 0;

    // Rendering and measuring settings chosen by the "pagebox" open option.
    int crop_ = 1;
    int media_ = 0;
    int other_box_ = 0;
    std::string other_box_name_;
    int other_llx_ = 0;
    int other_lly_ = 0;
    int other_urx_ = 0;
    int other_ury_ = 0;
};
