#pragma once
// Imported PDF documents: the open documents and pages of one kit instance, the copy of their
// objects into an output file, and the document-tree queries. Private to the kit (QPDF types
// appear here; only Kit_pdi.cpp and PdiImport.cpp include it).
//
// An imported page is drawn as a form XObject. Its objects are written into the output file
// the first time the page is placed and remembered by (document, source object), so a page
// placed a thousand times, or two pages sharing a font, cost their objects once per file.
// Every object is written the moment it is copied: closing the source document afterwards
// leaves nothing behind that still needs it. Objects are copied under the rules of the output
// file's standards (CopyRules).
#include "kits/pdfkit/CopiedObjects.h"
#include "kits/pdfkit/Geometry.h"
#include "kits/pdfkit/PageWindows.h"
#include "kits/pdfkit/PdfOutput.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace pdfkit {

// Error number of an import document or page that cannot be opened or used.
inline constexpr int kErrPdi = 1170;

enum class PageBox { Media, Crop, Bleed, Trim, Art };

// QPDF keeps every object it has read for the life of the QPDF object. Importing the pages of
// a long document would so keep all of it in memory, kilobytes a page. A document is therefore
// read a window of pages at a time where it can be (PageWindows.h): the cross-reference table is
// read once, and each window lists only what its pages reach. A document that cannot be read in
// windows (QPDF repaired it, its streams of objects are encrypted or filtered otherwise than
// with Flate) is opened afresh over the same
// bytes after a number of imported pages instead. Either way object numbers stay what they were,
// so the copies keyed by (document id, source object) stay valid, and objects shared between
// pages (fonts) are still written once per output file. Pages are looked up by their object
// number, never held.
class PageBytes;

struct PdiDocument
{
    PdiDocument() = default;
    PdiDocument(const PdiDocument&) = delete;
    PdiDocument& operator=(const PdiDocument&) = delete;
    ~PdiDocument();

    int id = 0; // unique in the instance: keys the copies, also after the handle is reused
    std::string filename;
    std::shared_ptr<const void> bytes; // the file's bytes (FileView), which QPDF reads in place
    std::string_view view;             // those bytes
    bool mapped = false;               // a disk file mapped into memory
    std::string password;              // as it opened the document, for opening it afresh
    std::unique_ptr<QPDF> qpdf;        // the whole document, or the window of pages being read
    std::vector<QPDFObjGen> page_ids; // the pages in their order
    bool info_only = false;
    // Whether the document may be opened afresh: not when QPDF made up objects reading it (a
    // page tree it repaired) or the kit changed it in memory (inline images made objects).
    bool reopenable = true;
    int imported = 0; // pages imported since the document was (re)opened
    // The page last read from the file's own bytes (PageBytes.h), which its placement copies
    // next: read once for both. One page only: callers keep many pages open.
    std::shared_ptr<const PageBytes> last_read;
    size_t last_read_index = 0;
    // Fonts, forms and patterns of the file's bytes found to use only embedded fonts: pages
    // sharing them are not walked through them again. Bounded: beyond, objects are walked again.
    std::set<QPDFObjGen> fonts_embedded;

    size_t pageCount() const { return page_ids.size(); }
    // The page, read through the window that holds it (opened now when the open one does not).
    // Handles of objects read before may then no longer be used.
    QPDFObjectHandle page(size_t index);
    // The whole document, for what a window does not hold (the trailer, objects a page reaches
    // only through the page tree). Opened afresh when a window is open.
    QPDF& whole();
    // Reads the document as a whole from now on: before the kit changes it in memory.
    void keepWhole();
    // Opens the document (view, filename, password, info_only set) a window at a time, with
    // its page tree read from its own bytes; false when it must be read as a whole.
    bool openInWindows();
    // For a document QPDF read as a whole: reads the page tree into page_ids, opening the
    // document afresh on the way as often as importing pages does. A tree QPDF would have to
    // repair is read by QPDF, and the document is then never opened afresh.
    void readPages();
    // Opens the document afresh once enough pages came from it, dropping what QPDF has read.
    // Call only while no handle of its objects is kept.
    void release();
    // The windows the document is read in; null when it is read as a whole.
    const PageWindows* windows() const { return windows_.get(); }
    // Counts a page read from the file's own bytes instead of a window. What the mapped file's
    // pages hold in memory is let go as often as opening windows would.
    void pageReadFromBytes();

  private:
    bool walkPageTree();
    bool openWindow(size_t first);
    void leaveWindows();
    void reopen();
    void dropReadFilePages();

    std::unique_ptr<PageWindows> windows_; // set while the document is read in windows
    size_t window_begin_ = 0, window_end_ = 0; // the pages of the open window
    bool window_open_ = false;                 // whether qpdf is that window
    size_t read_from_bytes_ = 0;               // pages read from the file's bytes
};

struct PdiPage
{
    int doc = 0;   // document handle
    int index = 0; // page index from 0
    PageBox box = PageBox::Crop;
    bool group = true;                         // keep the page's transparency group
    double llx = 0, lly = 0, urx = 0, ury = 0; // chosen box
    int rotate = 0;                            // 0, 90, 180, 270 (clockwise, as the page shows)
    Matrix form_matrix;                        // the box, turned as the page shows, moved to the origin
    double width = 0, height = 0;              // as shown
};

struct PdiDocuments
{
    std::vector<std::unique_ptr<PdiDocument>> documents; // null: closed
    std::vector<std::optional<PdiPage>> pages;           // empty: closed
    int next_id = 1;
};

// Per output file: source objects already written, and the form XObject of each page form.
struct PdiCopies
{
    CopiedObjects objects; // (document id, source object) -> object
    // (document id, box, group) -> form of each page of the document, 0 where none was made
    // yet, -1 where the page was once copied as an output page's own content: four bytes a
    // source page instead of a tree node for each imported one.
    std::map<std::tuple<int, int, bool>, std::vector<int>> forms;
};

// What the output file's standards ask of content copied into it.
struct CopyRules
{
    // (name, space object) added to the colour spaces of every copied resource dictionary
    // ("DefaultRGB", ...): device colour the output intent does not describe gets the meaning
    // the kit gives it on its own pages.
    std::vector<std::pair<std::string, int>> default_spaces;
    bool no_lzw = false; // archives: LZW-compressed streams are re-encoded with Flate
    // PDF 1.4 archives: no transparency, no JPEG 2000, ICC profiles of version 2.
    bool pdfa1 = false;
    // Files before PDF 1.6 know no OpenType font files: CFF outlines go in as the bare program.
    bool bare_cff = false;
    int compress = 0; // Flate level of re-encoded streams
};

// Annotation types no archive holds: media, 3D, and attached files, which PDF/A-1 forbids and
// which later parts take only as archives themselves or associated with the document.
inline constexpr const char* kArchiveForbiddenAnnotations[] = {"/FileAttachment", "/Sound", "/Movie",
                                                               "/Screen",         "/3D",    "/RichMedia"};

// Whether an annotation with these /F flags prints: it is to print, and is neither invisible,
// hidden nor kept from view.
inline bool printsByFlags(long long flags)
{
    constexpr long long kInvisible = 1, kHidden = 2, kPrint = 4, kNoView = 32, kToggleNoView = 256;
    return (flags & kPrint) != 0 && (flags & (kInvisible | kHidden | kNoView | kToggleNoView)) == 0;
}

// Whether decoded page or form content may hold an inline image (`lzw_only`: an LZW-compressed
// one): it has an image's "ID" (and an LZW filter's name). A false alarm costs a needless
// conversion into an image object.
inline bool mayHoldInlineImage(std::string_view content, bool lzw_only)
{
    return (!lzw_only || content.find("/LZW") != std::string_view::npos) &&
           content.find("ID") != std::string_view::npos;
}

// Whether a (non-stream) dictionary asks for transparency PDF 1.4 archives forbid: a soft mask,
// an opacity below 1 or a blend mode other than Normal. Answers what it found, or empty.
std::string forbiddenTransparency(QPDFObjectHandle dict);

// Writes source objects into an output file. Direct objects become PDF text with references
// to copied objects; indirect objects get an output number at once and are written by drain().
// Pages met on the way (through an annotation's /P, a destination) are not followed: their
// references become null, so importing one page never drags in the whole document.
class ObjectCopier
{
  public:
    ObjectCopier(PdfOutput& out, PdiCopies& copies, int document_id, CopyRules rules = {})
        : out_(out), copies_(copies), document_id_(document_id), rules_(std::move(rules))
    {
    }
    std::string direct(QPDFObjectHandle object);
    // A resource dictionary (null or missing: an empty one) with the rules' default spaces.
    std::string resources(QPDFObjectHandle object);
    // An annotation's appearance dictionary. Its streams are drawn on their own, so one
    // without resources may get a dictionary with the default spaces.
    std::string appearances(QPDFObjectHandle object);
    int indirect(QPDFObjectHandle object); // 0 for a page object
    void drain();
    // After a failure: forgets the objects given a number but not written, so that a later
    // placement copies them again instead of pointing at nothing.
    void abandon();

  private:
    std::string content(QPDFObjectHandle object); // the object itself, also when indirect
    std::string dictionaryEntries(QPDFObjectHandle dict, bool stream_dict);
    std::string resourceEntries(QPDFObjectHandle dict);
    void writeStream(QPDFObjectHandle stream, int number);
    void checkIccProfile(QPDFObjectHandle space);
    // Fonts as the output's version and standard take them: what a font dictionary says of its
    // descriptor, what a descriptor then says of its font file, and the descriptor's own entries.
    void noteFont(QPDFObjectHandle font);
    std::string fontDescriptorEntries(QPDFObjectHandle descriptor);
    void writeBareCff(QPDFObjectHandle stream, int number, const std::string& subtype);

    // A font descriptor met through its font: whether the font is a CID font, and its CIDs.
    struct DescribedFont
    {
        bool cid = false;
        std::set<unsigned> cids;
    };

    PdfOutput& out_;
    PdiCopies& copies_;
    int document_id_;
    CopyRules rules_;
    std::set<QPDFObjGen> resource_objects_; // indirect objects met as a /Resources value
    std::set<QPDFObjGen> appearance_streams_;
    std::map<QPDFObjGen, DescribedFont> described_fonts_; // font descriptor -> its font
    std::map<QPDFObjGen, std::string> bare_cff_files_;    // OpenType font file -> CFF subtype
    std::vector<std::pair<QPDFObjectHandle, int>> pending_;
    std::optional<QPDFObjGen> in_flight_;
};

PageBox parsePageBox(const std::u16string& name); // throws KitError for an unknown box
// The page's box (falling back as PDF says: bleed, trim and art to crop, crop to media),
// rotation and shown size.
PdiPage describePage(QPDFObjectHandle page, PageBox box);
// The same for a page whose box (corners in any order, not empty) and /Rotate were read.
PdiPage describeRectangle(double llx, double lly, double urx, double ury, long long rotate, PageBox box);

// The document-tree queries.
struct PcosValue
{
    enum class Kind { None, Number, String } kind = Kind::None;
    double number = 0;
    std::string text; // UTF-8
};
PcosValue pcosQuery(PdiDocument& doc, const std::string& path);

} // namespace pdfkit
