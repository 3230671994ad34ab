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

class BytestringC;
class DPartNode;
class DPartRoot;
class PDFReader;
class PDFReaderAnnotationsC;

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

    // The document information entry of that key ("Title", "CreationDate", ...); empty when the
    // document has none.
    StringC getDocInfo(const StringC& key);
    const StringC& getFileName() const { return file_name_; }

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

    // Half-up rounding to one, two and three decimals; negative values are cut toward zero.
    static double round1(double value);
    static double round2(double value);
    static double round3(double value);

  private:
    std::unique_ptr<PDFReader> reader_;
    StringC file_name_;
    // The selected page, 1-based; 0 when none is selected.
    std::int32_t page_ = 0;
};
