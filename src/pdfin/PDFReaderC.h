#pragma once
// The one object through which the program reads existing PDF files.
//
// A thin facade over the reader core: it gives the core a StringC interface (file names and
// options go to the core in the local code page, information keys in Latin-1, document texts come
// back from UTF-8), rounds measures to the facade's precision, and remembers the open file's name
// and the selected page. It throws nothing and logs nothing: a failed operation answers false, an
// empty text or 0, and getErrorMessage tells why.
#include "core/StringC.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class BytestringC;
class DPartNode;
class DPartRoot;
class PDFReader;
class PDFReaderAnnotationsC;
class PDFReaderFontsC;
class PDFReaderImageResolutionsC;
class PDFReaderListC;

// A window or box on a page in millimetres from the top-left corner of the rendered page box,
// y growing downward.
class PDFReaderBoxC
{
  public:
    PDFReaderBoxC() = default;
    PDFReaderBoxC(double x1A, double y1A, double x2A, double y2A) : x1(x1A), y1(y1A), x2(x2A), y2(y2A) {}
    void flush() { init(); }
    void init() { x1 = y1 = x2 = y2 = 0; }
    void set(double x1A, double y1A, double x2A, double y2A)
    {
        x1 = x1A;
        y1 = y1A;
        x2 = x2A;
        y2 = y2A;
    }
    // Each edge to three decimals.
    void round();

    double x1 = 0; // left
    double y1 = 0; // top
    double x2 = 0; // right
    double y2 = 0; // bottom
};

// One text block or line of a page: font (without subset tag and encoding suffix), size in
// points, box, rotation in degrees (0..360) and text.
class PDFReaderTextInfoC
{
  public:
    PDFReaderTextInfoC() = default;
    void flush() { init(); }
    void init();
    // Font size and box to three decimals, rotation to one.
    void round();

    StringC fontName;
    double fontSize = 0;
    PDFReaderBoxC box;
    double rotation = 0;
    StringC text;
};

class PDFReaderC
{
  public:
    PDFReaderC();
    ~PDFReaderC();
    PDFReaderC(const PDFReaderC&) = delete;
    PDFReaderC& operator=(const PDFReaderC&) = delete;

    // Opens the file with the core's option text ("userpassword={..} ownerpassword={..}
    // pagebox={crop|media|bleed|trim|art}"); empty for the defaults. The stored file name changes
    // only when the file opened.
    bool openPDF(const StringC& fileName, const StringC& options);
    bool closePDF();

    int getPDFDocPageNo();
    // The version as the file's header writes it, such as "1.7".
    StringC getPDFVersion();
    StringC getPDFReaderVersion();
    // True when the open document is encrypted and was opened with the default passwords, and
    // when no document is open.
    bool useSystemPassword();
    // The core's message on its last operation, followed by a blank and the PDF kit's message
    // when the kit reported a problem during that operation.
    StringC getErrorMessage();

    // Selects a page (1-based); selecting the selected page again does not ask the core.
    bool openPDFDocPage(int page);
    bool closePDFDocPage();
    // Size of the selected page in millimetres.
    double getPageDimW();
    double getPageDimH();
    // Size of the selected page in points, exact: the size the page is written with.
    double getPageWidthPoints();
    double getPageHeightPoints();

    // The document information entry of that key ("Title", "CreationDate", ...); empty when the
    // document has none.
    StringC getDocInfo(const StringC& key);
    const StringC& getFileName() const { return file_name_; }

    // ---- text of the selected page ----------------------------------------------------------
    // Blocks are the paragraphs of the page's text layout; blocks and lines count from 1. The
    // info queries answer whether the text is not empty.
    int getBlocksNo();
    bool getBlockInfo(int block, PDFReaderTextInfoC& info);
    int getLinesNo();
    bool getLineInfo(int line, PDFReaderTextInfoC& info);
    int getLinesNoInBlock(int block);
    bool getLineInfoFromBlock(int block, int line, PDFReaderTextInfoC& info);
    // The text inside the window; with clip a right or bottom edge beyond the page is cut back.
    bool getWindow(const PDFReaderBoxC& window, StringC& text, bool clip);
    bool getPageText(StringC& text);
    // Fills a description from the core's answer (UTF-8 texts): carriage returns leave a block's
    // text, the font name loses its subset tag and "-Identity-H"/"-Identity-V", a rotation
    // outside 0..360 becomes 0, and the numbers are rounded. True when the text is not empty.
    static bool fillTextInfo(PDFReaderTextInfoC& info, const std::string& text, const std::string& fontName,
                             double fontSize, double x1, double y1, double x2, double y2, double rotation,
                             bool block);
    // ---- variables, annotations, metadata and embedded files ------------------------------
    // Each fills `list` anew and answers the number of pairs in it. Metadata variables are the
    // child elements of the XMP descriptions that declare the prefix (kvPage, kvArc, kvDocArc,
    // kvDoc, kvJob, pdfaid), named without the prefix and upper-cased.
    int getTextAnnotations(PDFReaderAnnotationsC& list);
    int getFileAttachmentAnnotations(PDFReaderAnnotationsC& list);
    int getPageMetadataPageVars(PDFReaderAnnotationsC& list);
    int getPageMetadataArchiveVars(PDFReaderAnnotationsC& list);
    int getDocMetadataArchiveVars(PDFReaderAnnotationsC& list);
    int getDocMetadataDocVars(PDFReaderAnnotationsC& list);
    int getDocMetadataJobVars(PDFReaderAnnotationsC& list);
    int getDocMetadataPDFAIDVars(PDFReaderAnnotationsC& list);
    // The XMP metadata without its packet wrapper.
    StringC getDocMetadata();
    StringC getPageMetadata();
    int getNumEmbeddedFiles();
    StringC getEmbeddedFileName(int n);
    BytestringC getEmbeddedFileContent(int n);

    // ---- document parts (PDF/VT); owned by the reader, valid until closePDF ---------------
    DPartRoot* getRootDPart();
    DPartNode* getFirstDPart();
    DPartNode* getPageDPart();

    // ---- fonts, colour spaces, images and page properties ------------------------------------
    // Each fills its list anew. getFonts stops at the first font that is neither a standard
    // font nor embedded and answers true, that font ending the list; getFontsMoreInfo lists
    // every font and answers whether some font that is not embedded is a standard font (first)
    // and whether some is not (second).
    bool getFonts(PDFReaderFontsC& fonts);
    std::pair<bool, bool> getFontsMoreInfo(PDFReaderFontsC& fonts);
    bool getDocColorSpaces(PDFReaderListC& names);
    bool getPageColorSpaces(PDFReaderListC& names);
    bool getImagesResolution(PDFReaderImageResolutionsC& images);
    // Properties of the selected page and of the document. False also when the core cannot
    // answer (no file, no page); getErrorMessage then tells why. The document questions leave
    // the core on the last page they examined, and that page becomes the selected page.
    bool isPageEmpty();
    bool hasDocTransparencies();
    bool hasPageTransparencies();
    bool hasDocShadingPatterns();
    bool hasPageShadingPatterns();
    bool isDocBlackAndWhite();
    bool isPageBlackAndWhite();

    // Half-up rounding to one, two and three decimals; negative values are cut toward zero.
    static double round1(double value);
    static double round2(double value);
    static double round3(double value);

  private:
    // Takes over the page the core selected during a document scan.
    void followCorePage();
    bool fontWalk(PDFReaderFontsC& fonts, bool stopAtUnembedded, bool* standardMissing, bool* otherMissing);

    std::unique_ptr<PDFReader> reader_;
    StringC file_name_;
    // The selected page, 1-based; 0 when none is selected.
    std::int32_t page_ = 0;
};
