#pragma once
// One PDF file being written (a print file, an archive file, a single-page file or a PDF built
// in memory): the kit instance of the file, the kit resources the drawing code reuses from page
// to page, the drawing state of the current page and of the template being defined, and the
// document-level data written when the file is closed.
//
// The file owns everything it holds. The caches that belong to the page rendering and to the
// output documents (fonts, images, colour profiles, attached files, the default font) are typed
// by those subsystems, which sit above this one: the file holds them in slots that it owns and
// deletes with itself (PDFFileSlotC). A file object is never copied: it owns a kit instance.
#include "core/ListT.h"
#include "core/StringC.h"
#include "pdfout/PDFFileSlotC.h"
#include "pdfout/PDFGraphicStates.h"
#include "pdfout/PDFResourceCaches.h"
#include "pdfout/PageSchemaDescriptions.h"

#include <memory>

class BytestringC;
class JFStatementList;
class XDesign_Color;
class KitCallRecorderI;
class PDFlibAdapter;
class PDFProfileC;
class RDFFieldList;
class BasicColorC;
class BVDocPage;
class BVFiles;

// A file attached to the page being written or to the document: the kit's asset handle, the name
// of its virtual file ("pvf/filecontent/" + name) and, for an e-invoice, the description blocks
// that go into the document metadata.
class PDFAssociatedFileC
{
  public:
    StringC file_name;
    int asset_handle = -1;
    StringC invoice_description;
};

// What the output files read of the run: set by the driver from its options and product texts.
struct PDFOutputRunC
{
    bool debugPDF = false;    // "-DBP": debug information in the PDF output, no open mode
    StringC productAndVersion; // the creator of the documents

    void reset() { *this = PDFOutputRunC(); }
};
extern PDFOutputRunC PDFOutputRun;

// A barcode font of the file: its kind, six dimensions and the kit font handle.
class PDFBarcodeFontC
{
  public:
    enum TypeE : int { Undefined = 0 };

    PDFBarcodeFontC() = default;
    PDFBarcodeFontC(TypeE type, float d1, float d2, float d3, float d4, float d5, float d6)
        : type(type), dimensions{d1, d2, d3, d4, d5, d6}
    {
    }
    void init() { *this = PDFBarcodeFontC(); }

    TypeE type = Undefined;
    float dimensions[6] = {0, 0, 0, 0, 0, 0};
    int handle = -1;
};

class PDFFileC
{
  public:
    PDFFileC();
    ~PDFFileC();
    PDFFileC(const PDFFileC&) = delete;
    PDFFileC& operator=(const PDFFileC&) = delete;

    bool isOpen() const { return adapter != nullptr; }

    // Opens the file for writing in the profile; the profile's field-or-value settings are resolved
    // against `statements`. Does nothing when the file is open. A failed begin of document throws
    // EventLogExceptionC -9000 and leaves the file closed; a failed output intent ends the run (-9001).
    void OpenPDFFile(const StringC& file_name, PDFProfileC& profile, JFStatementList& statements, bool archive);
    // Finishes and closes the file: root document part, document metadata, associated files, the
    // in-memory result (Base64 into `result`, or written to the file name). Nothing when closed.
    void ClosePDFFile(BytestringC& result, JFStatementList& statements);
    static void AddProfileInformationToOptionsListForBeginDocument(const PDFProfileC& profile, StringC& options);

    // --- pages ---
    // Writes one side of an output page (see PDFFileC_page.cpp); `ticket_fields` is emptied.
    void PrintPage(RDFFieldList& ticket_fields, BVDocPage& page, StringC& page_name, StringC& design, bool back_page,
                   BVFiles& files, bool archive_index, bool do_archive, int duplex, bool document_associated_files,
                   int insert_position);
    void begin_page_ext(double width, double height, const StringC& options);
    void end_page(const StringC& options);

    // --- drawing on the page or in the template being defined; the kit hears only of changes ---
    void set_color(const BasicColorC& color, int type); // type: FillStrokeTypeE
    // Defined with XDesign_Color, in the template layer above this folder.
    void set_color(const XDesign_Color& color, int type);
    void undefine_color(int type);
    void setlinewidth(float width);
    void setlinecap(int cap);
    // Dash and gap lengths; a count of 0 switches dashing off.
    void setdasharray(const float* lengths, int count);
    // Templates are not nested: begin and end alternate.
    int begin_template(double width, double height);
    void end_template();
    void setfont(int font, float size);
    // Shows the text at the current text position, symbol-font codes mapped to their characters.
    int showText(const StringC& text);
    // A frame in the colour with its label in a small font (debug PDF output).
    void drawDebugInformations(float x, float y, float width, float height, float red, float green, float blue,
                               const StringC& label);

    // The document-part metadata of a sheet, page, document or archive part, built in the kit's
    // object containers; the handle of the outer container (for "dpm=") or a negative one.
    int getDPMSheet(RDFFieldList& fields);
    int getDPMPage(RDFFieldList& fields);
    int getDPMDocument(RDFFieldList& fields);
    int getDPMArchiv(RDFFieldList& fields, bool archive);

    // The kit instance of the open file; std::logic_error when the file is not open.
    PDFlibAdapter& getAdapter() const;
    // The line state of the drawing context: the page, or the template being defined.
    PDFFileStateC& currentState() { return on_page ? page_state : template_state; }

    PDFFileStateC page_state;
    PDFFileStateC template_state;
    bool on_page = true;
    TemplateLinkListC templates;
    PDFFileSlotC font_index; // the page rendering's font number to kit font index
    PDFFileSlotC fonts;      // the page rendering's kit fonts by name
    ShadingPatternLinkListC shading_patterns;
    // Its limit of open documents is the PDF settings' number of open import files.
    PDIDocLinkListC imported_documents;
    PDFFileSlotC images; // the page rendering's loaded images by name
    // Documents of the input PDF whose pages are placed as page backgrounds.
    PDIDocLinkListC input_documents;
    ListT<PDFBarcodeFontC> barcode_fonts;
    PDFGStateListC graphic_states;
    PDFLinkActionsC link_actions;
    PDFFileSlotC color_profiles; // the page rendering's ICC profiles loaded into this file
    std::unique_ptr<PDFlibAdapter> adapter; // null while the file is not open
    PDFProfileC* profile = nullptr;         // not owned
    StringC file_name;
    int document_bookmark = 0;
    int page_count = 0;
    int current_design = -1;
    PDFFileSlotC default_font; // the default font description of the output: Courier, 1 point
    StringC document_xmp;
    PageSchemaDescriptions page_schemas; // described in document_xmp when the file closes
    bool in_memory = false;
    bool base64_result = false;
    bool static_parts_as_templates = true;
    bool optimize_or_linearize = false;
    ListT<PDFAssociatedFileC> associated_files; // attached to the page until it ends, else to the document
    int current_font = -1;
    bool symbol_font = false;
    // Sees every kit call of the file's kit instance (tests); set before opening.
    KitCallRecorderI* kit_recorder = nullptr;

  private:
    StringC beginDocumentOptions(PDFProfileC& profile, JFStatementList& statements, bool archive);
    void closeDocument(BytestringC& result, JFStatementList& statements);
    int buildDPM(RDFFieldList& fields, const char16_t* key, int archive);
    void printPage(RDFFieldList& ticket_fields, BVDocPage& page, StringC& page_name, StringC& design, bool back_page,
                   BVFiles& files, bool archive_index, bool do_archive, int duplex, bool document_associated_files,
                   int insert_position);
};
