#pragma once
// One instance of our PDF-generation kit: the operations the program calls, under their names
// and with the kit's option-list syntax. Every instance is independent (its own virtual files,
// settings, document and handles); nothing is shared between instances.
//
// Errors: operations throw KitError (number, operation name, message). begin_document and the
// operations that take "errorpolicy=return" (or run under the instance option of that name)
// answer -1 instead and leave the error for get_errnum, get_errmsg and get_apiname. Every
// operation but those three clears the last error when it starts.
//
// Coordinates are points, y upwards; angles are degrees, counter-clockwise. Texts are UTF-16.
#include "kits/pdfkit/KitError.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace pdfkit {

class Kit {
public:
    Kit();
    ~Kit();
    Kit(const Kit&) = delete;
    Kit& operator=(const Kit&) = delete;

    // --- instance settings and errors -----------------------------------------------------
    void set_option(std::u16string_view optlist);
    // "currentx", "currenty": the current point in user coordinates; "ctm_a" .. "ctm_f": the
    // current transformation matrix.
    double get_option(std::u16string_view keyword, std::u16string_view optlist);
    // "version": the kit's version text (idx is not used for it).
    std::u16string get_string(int idx, std::u16string_view optlist);
    int get_errnum() const;
    std::u16string get_errmsg() const;
    std::u16string get_apiname() const;

    // --- virtual files --------------------------------------------------------------------
    void create_pvf(std::u16string_view filename, const void* data, std::size_t size, std::u16string_view optlist);
    // 1 when the file was deleted, 0 when there was none of that name.
    int delete_pvf(std::u16string_view filename);

    // --- documents ------------------------------------------------------------------------
    // An empty file name builds the document in memory (get_buffer after end_document).
    // "pdfa=PDF/A-1a:2005|PDF/A-1b:2005|PDF/A-2a|2b|2u|3a|3b|3u", "pdfx=PDF/X-4|4p|5g|5pg",
    // "pdfvt=PDF/VT-1|2" (with a PDF/X level) and "pdfua=PDF/UA-1" make the file claim those
    // standards: every font embedded, an XMP packet with their identification, an output intent
    // of each claimed kind (PDF/A without one gets the built-in sRGB), a TrimBox on each PDF/X
    // page, tagged structure for PDF/UA and the "a" levels. What they forbid (encryption, a
    // later PDF version, transparency in PDF/A-1, ...) is refused with kErrStandard.
    int begin_document(std::u16string_view filename, std::u16string_view optlist);
    void end_document(std::u16string_view optlist);
    const char* get_buffer(long* size);
    void set_info(std::u16string_view key, std::u16string_view value);

    // --- pages, templates, patterns -------------------------------------------------------
    void begin_page_ext(double width, double height, std::u16string_view optlist);
    void end_page_ext(std::u16string_view optlist);
    int begin_template_ext(double width, double height, std::u16string_view optlist);
    void end_template_ext(double width, double height);
    int begin_pattern_ext(double width, double height, std::u16string_view optlist);
    void end_pattern();
    // Places a template (an image handle) with the kit's fitting options.
    void fit_image(int image, double x, double y, std::u16string_view optlist);
    void close_image(int image);

    // --- graphics state -------------------------------------------------------------------
    void save();
    void restore();
    void translate(double tx, double ty);
    void rotate(double phi);
    void scale(double sx, double sy);
    void setlinewidth(double width);
    void set_graphics_option(std::u16string_view optlist);
    int create_gstate(std::u16string_view optlist);
    void set_gstate(int gstate);

    // --- colour ---------------------------------------------------------------------------
    void setcolor(std::u16string_view fstype, std::u16string_view colorspace, double c1, double c2, double c3,
                  double c4);
    int load_iccprofile(std::u16string_view profilename, std::u16string_view optlist);
    int shading(std::u16string_view shtype, double x0, double y0, double x1, double y1, double c1, double c2,
                double c3, double c4, std::u16string_view optlist);
    int shading_pattern(int shading, std::u16string_view optlist);

    // --- paths ----------------------------------------------------------------------------
    void moveto(double x, double y);
    void lineto(double x, double y);
    void rect(double x, double y, double width, double height);
    void arc(double x, double y, double r, double alpha, double beta);
    void arcn(double x, double y, double r, double alpha, double beta);
    void circle(double x, double y, double r);
    void elliptical_arc(double x, double y, double rx, double ry, std::u16string_view optlist);
    void closepath();
    void fill();
    void stroke();

    // --- fonts and text (Kit_font.cpp, Kit_textout.cpp) ---------------------------------------
    // Loads a font by name: one registered with FontOutline, FontAFM or FontPFM, one of the 14
    // standard fonts, or a font installed on the host whose name matches exactly. Encodings:
    // "unicode" (and "host", the same on this platform) or an 8-bit one ("winansi",
    // "iso8859-2", "macroman", ...). Options: embedding, subsetting, subsetminsize (KB),
    // initialsubset {U+XXXX-U+YYYY ...}, errorpolicy; readkerning is accepted (no kerning is
    // ever applied). Fonts may be loaded in any scope; the handle lives as long as the instance.
    int load_font(std::u16string_view fontname, std::u16string_view encoding, std::u16string_view optlist);
    // "symbolfont", "ascender", "descender", "linegap", "capheight", "italicangle" (thousandths
    // of the font size), "unicode" with "code=0xNN": the Unicode value of an 8-bit code.
    double info_font(int font, std::u16string_view keyword, std::u16string_view optlist);
    // Sum of the advances of the text's characters at that size, in points; no kerning.
    double stringwidth(std::u16string_view text, int font, double fontsize);
    void setfont(int font, double fontsize);
    void set_text_pos(double x, double y);
    // Shows the text at the text position and moves the position to its end. Characters the
    // font cannot show are left out, and get_errnum then answers a warning number.
    void show(std::u16string_view text);

    // --- images, imported pages and ICC profiles (Kit_image.cpp, Kit_pdi.cpp) -------------
    // imagetype "tiff", "jpeg", "png", "gif", "bmp", "jpeg2000" or "auto" (by the first bytes).
    // Options: "page=N" (multi-page TIFF, GIF frames; other types have page 1 only),
    // "infomode=true" (size and resolution only: the image cannot be placed),
    // "honoriccprofile=true", "iccprofile=<handle>|srgb", "errorpolicy=return". The handle is
    // placed and closed with fit_image and close_image.
    int load_image(std::u16string_view imagetype, std::u16string_view filename, std::u16string_view optlist);
    // "imagewidth", "imageheight" (pixels), "resx", "resy" (dots per inch, 0 when unknown),
    // "width", "height" (natural size in points), "iccprofile" (the image's own profile, -1 none).
    double info_image(int image, std::u16string_view keyword, std::u16string_view optlist);

    // Imported PDF documents belong to the instance and may be opened without an output
    // document ("infomode=true" for the document queries only). Options: "password=...",
    // "infomode=true", "errorpolicy=return" (open_pdi_document and open_pdi_page answer -1 on
    // failure unless told otherwise).
    int open_pdi_document(std::u16string_view filename, std::u16string_view optlist);
    void close_pdi_document(int doc);
    // Options: "pdiusebox=media|crop|bleed|trim|art", "transparencygroup=none".
    int open_pdi_page(int doc, int pagenumber, std::u16string_view optlist);
    void close_pdi_page(int page);
    // Places an opened page; its objects go into the output file once, however often it is
    // placed. On a page (not in a template) its annotations come along. Options as fit_image,
    // and "orientate north|west|south|east".
    void fit_pdi_page(int page, double x, double y, std::u16string_view optlist);
    // "width", "height": size of an opened page's chosen box in points, rotation applied.
    double pdi_page_info(int page, std::u16string_view keyword);
    // The document-tree queries: "length:pages", "pages[i]/width", "pages[i]/height",
    // "length:pages[i]/annots", "filename", "/Info/<key>", "type:<path>", "length:<path>",
    // and paths through the document's objects ("trailer/Root/...", "/Root/...").
    double pcos_get_number(int doc, std::u16string_view path);
    std::u16string pcos_get_string(int doc, std::u16string_view path);

    // --- bookmarks, annotations, embedded files (Kit_navigation.cpp) ----------------------
    // Options "parent N" (a bookmark handle, 0 = top level) and "destination {type fitwindow
    // page P}"; P may be a page not yet begun (a page beyond the last shows the last one).
    // Answers handles from 1.
    int create_bookmark(std::u16string_view text, std::u16string_view optlist);
    // Type "URI" with "url={...}"; only http, https and mailto links are accepted.
    int create_action(std::u16string_view type, std::u16string_view optlist);
    // On a page: "Link" (action={activate h} linewidth=n), "Text" (title, contents, iconname),
    // "FileAttachment" (attachment=<asset> iconname contents). The rectangle is in user
    // coordinates.
    void create_annotation(double llx, double lly, double urx, double ury, std::u16string_view type,
                           std::u16string_view optlist);
    // Type "Attachment": an embedded file with "mimetype", "description", "relationship"
    // (Source, Data, Alternative, Supplement, ...) and "documentattachment=true" (listed among the
    // document's attachments). Asset handles go to end_page_ext and end_document as
    // "associatedfiles={h ...}".
    int load_asset(std::u16string_view type, std::u16string_view filename, std::u16string_view optlist);

    // --- tagged structure (Kit_tagging.cpp) -----------------------------------------------
    // On a page: begins a structure item and answers its handle. "Document", "Table", "THead",
    // "TBody" and "TR" group other items; "P", "TH", "TD" and other tags mark the content drawn
    // while they are open; the pseudo tag "Artifact" marks content that is no part of the
    // structure. A document begun with "pdfua" or "tag={tagname=...}" is tagged; the latter
    // names the root item that holds every other.
    int begin_item(std::u16string_view tag, std::u16string_view optlist);
    // Ends an item and every marked content opened after it on the page; -1 is ignored. Items
    // still open when a page ends have their marked content closed with the page.
    void end_item(int item);

    // --- PDF/VT document parts and object containers (Kit_dpart.cpp) ---------------------
    // A document begun with "nodenamelist={Root Document ...}" and "recordlevel=N" is divided
    // into parts: begin_dpart opens one below the part open now (the first one is the root),
    // end_dpart closes the innermost. Pages belong to the innermost open part, which must then
    // be a leaf. "dpm=<container>" gives the part its metadata (at either end).
    void begin_dpart(std::u16string_view optlist);
    void end_dpart(std::u16string_view optlist);
    // Object containers: "containertype=dict" answers a handle; poca_insert adds "key=<name>"
    // with "type=string|name|integer|float|boolean value=..." or "type=dict value=<container>";
    // poca_delete with "recursive=true" deletes the containers inserted into it as well.
    int poca_new(std::u16string_view optlist);
    void poca_insert(int container, std::u16string_view optlist);
    void poca_delete(int container, std::u16string_view optlist);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace pdfkit
