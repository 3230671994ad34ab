#pragma once
// What the output file needs of the designs and of their drawing: the design registry's page
// look-up and file loading, the page sub-forms of imported pages, and the drawing of a page. The
// template layers sit above the PDF output and register their implementation at start-up; without
// one, output that needs a design ends with a "not supported yet" error.
#include "core/ListT.h"
#include "core/StringC.h"
#include "pdfout/PDFImportDimensionsNamesC.h"

#include <memory>

class BVDocPage;
class BVFieldList;
class PDFFileC;

// One page of a design or of an imported file, as the output file sees it.
class PDFPageSubformI
{
  public:
    virtual ~PDFPageSubformI() = default;
    virtual float width() const = 0;
    virtual float height() const = 0;
    // Degrees the content is turned by on the page (0, 90, -90, 180).
    virtual void setRotation(int degrees) = 0;
    // Draws the page into the file's open kit page.
    virtual void applyPage(PDFFileC& file, BVDocPage& page, const StringC& design, bool back_page,
                           const StringC& page_number, float x, float y, bool do_archive, int duplex) = 0;
};

class PDFDesignPagesI
{
  public:
    virtual ~PDFDesignPagesI() = default;
    // The page of a design file, or null with the reason appended to `error`; `design_index` is
    // the design's registry index. The page stays the registry's.
    virtual PDFPageSubformI* findPage(const StringC& design_file, const StringC& page_name, bool tolerant,
                                      StringC& error, int& design_index) = 0;
    // Appends a copy of each document variable of the design to `fields`.
    virtual void appendDocumentVariables(int design_index, BVFieldList& fields) = 0;
    // A fresh page sub-form of a page of an imported file (basis type 3 PDF, 4 TIFF).
    virtual std::unique_ptr<PDFPageSubformI> buildImportedPage(int basis_type, const StringC& basis_name,
                                                               const StringC& page_name, const StringC& name,
                                                               float width, float height) = 0;
    // Finds and loads an import file once per run and lists its pages; false with the loader's text.
    virtual bool findAndLoadFile(const StringC& file_name, PDFImportDimensionsNamesC& pages, StringC& error) = 0;
};

class PDFDesignPages
{
  public:
    // The implementation is not owned; null removes it (tests).
    static void Register(PDFDesignPagesI* designs);
    // The registered implementation; an EventLogExceptionC "not supported yet" when there is none.
    static PDFDesignPagesI& get();
};

// Adds a bookmark below `parent` (0: top level) showing `page`; its handle, or `parent` when none
// is made.
int bookmark(PDFFileC& file, const StringC& title, const StringC& value, int parent, int page);
// The pages of an import file, one entry each; their number. An unloadable file ends the run (-1201).
int GetNoOfImportPages(StringC& file_name, PDFImportDimensionsNamesC& pages);
