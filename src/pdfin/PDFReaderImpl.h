#pragma once
// The kit-side state of the reader core, shared by the core's source files only.
#include "pdfin/DPartRoot.h"
#include "pdfin/PageTree.h"
#include "pdfin/PDFReader.h"

#include "pdfin/TextColumn.h"
#include "pdfin/TextOutputDev.h"
#include "pdfin/TextPage.h"
#include "pdfin/TextPageCache.h"

#include <poppler/Object.h>
#include <poppler/PDFDoc.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct PDFReader::Impl
{
    std::unique_ptr<PDFDoc> document;
    // The word after "%PDF-" in the open file's header; none when the header was not found.
    std::optional<std::string> header_version;
    // The passwords handed to the kit, held only while the kit opens the document.
    std::string user_password;
    std::string owner_password;

    // The text layout device, made by the first text query, and the pages laid out with it.
    std::unique_ptr<pdfin::TextOutputDev> text_out;
    pdfin::TextPageCache text_pages;

    // The kit's page object, found by our own walk of the page tree (the kit's look-up keeps a
    // page object for every page up to the highest one asked for); throws PDFReaderException
    // when the page tree does not yield it. Valid until a few further pages were made.
    Page& page(int number);
    // Renders a page into a device, as the kit's page display, without the kit's page look-up.
    void displayPage(OutputDev* device, int number, double dpi, bool useMediaBox, bool crop);

    // The page's own dictionary (nothing inherited from the page tree). Throws
    // PDFReaderException when the page tree does not yield it.
    Object pageDictionary(int number);
    // The page look-up, made on first use; it goes before the document does.
    std::unique_ptr<pdfin::PageTree> page_tree;
    pdfin::PageTree& pageTree();
    // Drops the page object of the page, if the page look-up keeps one.
    void releasePageObject(int number);

    // What the queries build once per document; everything below goes before the document does.
    // The font table and its duplicate guards (Type 3 fonts, embedded font programs, names of
    // fonts without a program), and the form objects on the current path of the font walk.
    std::vector<std::array<std::string, 4>> fonts;
    std::vector<Ref> type3_fonts;
    std::vector<Ref> embedded_programs;
    std::vector<std::string> non_embedded_names;
    std::vector<Ref> visited;
    // The annotation dictionaries of one page, read when an annotation query first asks for
    // that page; the document does not change while it is open.
    int annotations_page = 0;
    std::vector<Object> annotations;
    // The document-part root and one slot per page for the pages' own nodes.
    std::unique_ptr<DPartRoot> dpart_root;
    std::vector<std::unique_ptr<DPartNode>> page_dparts;

    // The page statistics of the document (devices, property bytes, counters), made by the first
    // statistics query. Shared only so that this header needs no complete type.
    std::shared_ptr<pdfin::PageStats> stats;

    // Forgets all of the above.
    void releaseQueryState();
};
