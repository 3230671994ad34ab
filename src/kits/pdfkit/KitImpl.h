#pragma once
// The state of one kit instance, shared by the Kit_*.cpp files that implement its operation
// groups. Private to the kit: nothing outside src/kits/pdfkit includes it.
//
// Invariants: `doc` is set exactly between begin_document and end_document; `contexts` is
// empty without a document and otherwise holds the open page, template and pattern bodies
// with the current one last (a pattern or template may open inside a page and is finished
// before the page goes on). Handles index the slot vectors of the document and die with it.
#include "core/RunScratchFiles.h"
#include "kits/pdfkit/Fitting.h"
#include "kits/pdfkit/Geometry.h"
#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/OptionList.h"
#include "kits/pdfkit/PageTree.h"
#include "kits/pdfkit/PdfOutput.h"
#include "kits/pdfkit/Pvf.h"
#include "kits/pdfkit/SharedMetadata.h"

#include <array>
#include <cstdio>
#include <type_traits>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace pdfkit {

// The ICC version of the profiles the kit makes for PDF 1.4 files, which read version 2.
inline constexpr double kIccVersionForPdf14 = 2.1;
// Refuses (kErrStandard) an ICC profile of version 4 or later, which PDF 1.4 readers, and so
// PDF/A-1 files, cannot use; `name` says whose profile it is. Profiles too short for a header
// pass: whoever reads them refuses them.
void checkPdfa1IccVersion(std::string_view profile, const std::string& name);
// The built-in sRGB profile, of version 2 for PDF/A-1 and PDF 1.4 or of the library's own
// version; made once a process, the same bytes for every document.
const std::string& builtInSrgbProfile(bool version2);

// The kit's version text, and the producer entry it writes into every document.
inline constexpr std::string_view kKitVersion = "1.0.0";
inline constexpr std::string_view kProducer = "Brevantis pdfkit 1.0.0";

enum class ErrorPolicy { Exception, Return };

// A colour space as content streams name it: a device family written with its own operators,
// or a resource (Lab, ICC-based, pattern over a base space) written with cs/scn.
struct ColorSpace {
    std::string family; // "DeviceGray", "DeviceRGB", "DeviceCMYK"; empty for a resource space
    int object = 0;     // colour space object of a resource space
    int components = 1;
    bool operator==(const ColorSpace&) const = default;
};

struct Color {
    ColorSpace space;            // for an uncoloured pattern: the space of the colour it is painted in
    std::array<double, 4> values{0, 0, 0, 0};
    int pattern = -1;            // pattern handle when this is a pattern colour
    bool operator==(const Color&) const = default;
};

struct GraphicsState {
    Matrix ctm;
    Color fill{.space = {"DeviceGray", 0, 1}};
    Color stroke{.space = {"DeviceGray", 0, 1}};
    int font = -1; // font handle of setfont; -1 = none
    double font_size = 0;
};

// The named resources one content stream uses; names are derived from object numbers so
// that one object has the same name in every stream.
struct Resources {
    std::map<std::string, int> ext_gstate, color_space, pattern, xobject, font;
    std::string dictionary() const;
    bool empty() const;
};

enum class ContextKind { Page, Template, Pattern };

// An imported page's content as copied into the output file (Kit_pdi.cpp).
struct ImportedPageContent {
    std::string resources;   // value of /Resources
    std::string group;       // value of /Group; empty: none
    std::string filters;     // the content's /Filter and /DecodeParms entries
    std::string data;        // the content as it is stored
    bool compress = false;   // data was decoded and joined: compress it on writing
    std::string form_head;   // /Type, /Subtype, /BBox and /Matrix of the page's form XObject
    std::string placement;   // "q ... cm" that places the form on the page
    std::tuple<int, int, bool> forms_key; // where the page's form is remembered (PdiCopies::forms)
    int page_index = 0;

    // Whether the content reads to its end: only then may it be a page's own content.
    bool decodesWhole() const;
};

struct Context {
    ContextKind kind = ContextKind::Page;
    int object = 0;
    int contents = 0; // page content stream object
    double width = 0, height = 0;
    std::string ops;  // finished operators
    std::string path; // path under construction, written out by its painting operator
    bool in_path = false;
    bool has_point = false;
    Point point, subpath_start; // user coordinates
    GraphicsState gs;
    std::vector<GraphicsState> saved;
    Resources resources;
    int handle = -1;        // template or pattern handle
    bool uncolored = false; // uncoloured tiling pattern: no colour operators inside
    double xstep = 0, ystep = 0;
    int metadata = 0;       // metadata stream object
    size_t insert_at = 0;   // page position in the page list
    Point text_pos;         // where the next show starts (user coordinates)
    std::vector<int> annots; // annotation objects of a page (imported pages bring theirs)
    // An imported page placed first and unchanged on an empty page, not yet written: if nothing
    // else comes onto the page, its content and resources become the page's own (Kit_pdi.cpp).
    std::shared_ptr<ImportedPageContent> whole_page_import;
    std::string associated_files; // "[refs]" of end_page_ext's associatedfiles (Kit_navigation.cpp)
    // --- tagged structure (Kit_tagging.cpp) ---
    std::vector<int> marked;       // items whose marked content is open here, innermost last
    std::vector<int> mcid_owners;  // structure element object of each MCID, by MCID
};

struct TemplateSlot {
    int object = 0;
    double width = 0, height = 0;
    bool finished = false;
    bool closed = false;
};

struct PatternSlot {
    int object = 0;
    bool uncolored = false;
};

struct ShadingSlot {
    int object = 0;
};

struct IccSlot {
    int space_object = 0;
    int components = 0;
};

// --- images, imported pages and ICC profiles (Kit_image.cpp, Kit_pdi.cpp, Kit_icc.cpp) ---
// What info_image answers for a loaded image; its placeable form is a TemplateSlot.
struct LoadedImage {
    int width = 0, height = 0; // pixels
    double resx = 0, resy = 0; // dots per inch, 0 unknown
    std::string own_icc;       // the image's own ICC profile
    int own_icc_handle = -1;   // that profile once registered
    bool info_only = false;    // loaded with infomode: nothing written, cannot be placed
};
struct PdiCopies;   // objects of imported documents written into this output file
struct PdiDocuments; // the instance's open import documents and pages
struct ImageFileCache; // the image file read last

// --- bookmarks and embedded files (Kit_navigation.cpp) ----------------------------------------
struct Bookmark {
    std::u16string title;
    int parent = 0; // bookmark handle, 0 = top level
    int page = 1;   // destination page number, resolved when the document ends
    std::string fit; // "/Fit", ...
    int object = 0;
};
struct Asset {
    std::u16string name;
    int filespec = 0;
    bool document_attachment = false; // listed among the document's embedded files
};

// --- tagged structure (Kit_tagging.cpp) ------------------------------------------------------
struct StructItem {
    std::string tag;
    int parent = -1;  // item handle; -1 = child of the structure tree root
    int object = 0;   // structure element object; 0 for an artifact
    bool open = true;
    std::string kids; // child element references and marked-content references, in order
};
struct Tagging {
    bool tagged = false;
    std::string lang; // PDF text string, empty = none
    int root = -1;     // root item handle
    std::vector<StructItem> items;  // by handle
    std::vector<int> open_items;    // open structure elements, innermost last
    std::vector<std::string> parent_tree; // "[refs]" per StructParents key
};

// --- PDF/VT document parts and object containers (Kit_dpart.cpp) -----------------------------
struct DPartNode {
    int object = 0;
    int parent = -1;            // node index; -1 for the root
    std::vector<int> children;  // node indexes
    std::vector<int> pages;     // page objects, in the order they were begun
    std::string dpm;            // "<<...>>" or empty
};

struct DParts {
    std::vector<std::string> names; // node names by level, from "nodenamelist"
    int record_level = 0;
    int root_object = 0;            // the DPartRoot dictionary; 0 while no part was begun
    std::vector<DPartNode> nodes;   // [0] is the root node
    std::vector<int> open;          // open nodes, innermost last
};

struct PocaContainer {
    std::vector<std::pair<std::string, std::string>> entries; // PDF name, PDF value or "@handle"
    bool live = true;
};

// --- standards the document claims (Kit_standards.cpp) ---------------------------------------
// What "pdfa", "pdfx", "pdfvt" and "pdfua" at begin_document ask of the file; the operations
// that write what a standard restricts consult it.
struct Standards {
    int pdfa_part = 0;            // 1 .. 3; 0 = no PDF/A claim
    char pdfa_level = 0;          // 'A', 'B' or 'U'
    std::string pdfx;             // "PDF/X-4", ...; empty = no claim
    bool pdfx_referenced = false; // PDF/X-4p, PDF/X-5pg: the output profile is referenced
    std::string pdfvt;            // "PDF/VT-1", "PDF/VT-2"; empty = no claim
    int pdfua_part = 0;           // 1; 0 = no claim
    int version_limit = 20;       // highest PDF version code the claims allow

    bool any() const { return pdfa_part || !pdfx.empty() || !pdfvt.empty() || pdfua_part; }
    bool pdfa1() const { return pdfa_part == 1; }
    // PDF/UA and the accessible PDF/A levels need tagged structure.
    bool tagged() const { return pdfua_part || pdfa_level == 'A'; }
};

// The output intent of load_iccprofile(..., "usage=outputintent"); its dictionaries are
// written at the end, with the subtypes of the standards the document claims.
struct OutputIntent {
    int profile_stream = 0; // embedded profile; 0 while the profile is only referenced
    std::string identifier; // PDF text string naming the printing condition
    std::string reference;  // "<<...>>" of a referenced profile, else empty
    std::string data;       // the profile, kept for a reference that PDF/A must embed
    int components = 0;
};

struct Permissions {
    bool print = true, hires_print = true, modify = true, copy = true, annots = true, forms = true,
         accessible = true, assemble = true, encrypt_metadata = true;
};

struct DocumentState {
    DocumentState(PdfOutput output) : out(std::move(output)) {}

    PdfOutput out;
    std::string final_path; // empty: in memory
    std::string id_hex;     // document ID; encryption keys depend on it
    std::string temp_path;
    std::string rewrite_path; // the second pass's file while it is written
    // Both removed by the run's end, however it ends, while the document is open. The document is
    // made in place and never moved, so the watches keep naming its own strings.
    RunScratchFile temp_watch{temp_path};
    RunScratchFile rewrite_watch{rewrite_path};
    std::string version = "1.7";
    int version_code = 17; // 13 .. 17, 20
    int catalog = 0;
    std::vector<int> pages;
    std::optional<PageTree> page_tree;
    std::vector<std::pair<std::string, std::string>> info; // key, PDF value
    std::string master_password, user_password;
    Permissions permissions;
    bool linearize = false, optimize = false;
    bool keep_existing = false; // the finished file never replaces one at its name
    std::string catalog_extra; // /PageMode, /ViewerPreferences
    std::optional<std::string> open_action_type; // "/Fit", ...
    int open_action_page = 1;

    std::vector<TemplateSlot> images;
    std::vector<PatternSlot> patterns;
    std::vector<ShadingSlot> shadings;
    std::vector<int> gstates;
    std::vector<IccSlot> icc_profiles;
    int lab_space = 0;
    int srgb_handle = -1;
    int device_cmyk_handle = -1; // the profile of plain device CMYK (Kit_icc.cpp)
    std::map<std::string, int> pattern_spaces; // base space key -> [/Pattern base] object

    // --- images, imported pages and ICC profiles --------------------------------------------
    std::map<int, LoadedImage> loaded_images;  // by image handle
    std::map<std::string, int> icc_by_content; // profile bytes -> handle: each profile once per file
    std::shared_ptr<PdiCopies> pdi_copies;     // shared_ptr: the type is complete only in Kit_pdi.cpp
    int output_intent = -1;                    // ICC handle of the output intent
    std::optional<OutputIntent> intent;        // its dictionaries' content

    Standards standards;

    // --- XMP metadata (Kit_xmp.cpp) ----------------------------------------------------------
    // Identification properties ("pdfaid:part", value) the standards named at begin_document
    // claim in the document packet.
    std::vector<std::pair<std::string, std::string>> claims;
    SharedMetadata page_metadata; // page and template packets written lately (Kit_pages.cpp)

    // --- bookmarks, actions, embedded files (Kit_navigation.cpp) ---------------------------
    std::vector<Bookmark> bookmarks; // handle = index + 1
    std::vector<int> actions;        // action objects by handle
    std::vector<std::u16string> action_urls; // their URLs, by handle
    std::vector<Asset> assets;       // by handle

    // --- tagged structure (Kit_tagging.cpp) ---
    Tagging tagging;

    // --- PDF/VT document parts (Kit_dpart.cpp) ---
    DParts dparts;
};

[[noreturn]] void scopeError(const std::string& what);

// --- standards (Kit_standards.cpp) ----------------------------------------------------------
// The claims of begin_document's options; throws KitError for a value no standard has or a
// combination the standards exclude.
Standards readStandards(const OptionList& options);
// Refuses document options a claimed standard forbids (encryption, permissions, versions).
void checkStandardOptions(const Standards& standards, bool encrypted, const Permissions& permissions,
                          int version_code);
// The identification properties ("pdfaid:part", value) of the claims.
std::vector<std::pair<std::string, std::string>> standardClaims(const Standards& standards);

// --- links (Kit_navigation.cpp) -------------------------------------------------------------
// Whether a URL uses a scheme links may lead to: http, https or mailto, nothing a reader runs
// or opens locally. URLs read from imported files are held to it as well.
bool safeUriScheme(std::string_view url);
// The URL as a PDF string, every byte outside printable ASCII escaped.
std::string uriText(std::string_view url);

// --- XMP metadata (Kit_xmp.cpp) -----------------------------------------------------------
// A page or template packet in its read-only xpacket wrapper, without padding; throws KitError
// when it is no XMP.
std::string wrapXmpPacket(const std::string& xml, const std::u16string& filename);

// The loaded fonts of an instance and their use in the current document (Kit_font.cpp).
namespace fonts {
struct FontState;
}
struct FontStateDeleter {
    void operator()(fonts::FontState* state) const;
};

struct Kit::Impl {
    // --- instance state -------------------------------------------------------------------
    Pvf pvf;
    int compress = 6;
    ErrorPolicy policy = ErrorPolicy::Exception;
    std::vector<std::string> search_paths;
    std::map<std::string, std::vector<std::pair<std::u16string, std::u16string>>> resources; // UPR categories
    int icc_rgb = -1, icc_gray = -1, icc_cmyk = -1; // kSrgbProfile for the built-in profile
    static constexpr int kSrgbProfile = -2;

    int errnum = 0;
    std::u16string errmsg, apiname;

    std::unique_ptr<fonts::FontState, FontStateDeleter> font_state;

    // The API trace ("logging" option): one line per operation with its outcome. Arguments and
    // option lists are not written, so no password can reach the trace.
    struct TraceCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, TraceCloser> trace;
    void traceCall(std::u16string_view api, const KitError* error);
    void setLogging(const OptionList::Entry& entry);

    std::optional<DocumentState> doc;
    std::shared_ptr<PdiDocuments> pdi; // import documents live as long as the instance
    std::shared_ptr<ImageFileCache> image_files; // the last image file read (Kit_image.cpp)
    std::vector<Context> contexts;
    unsigned name_counter = 0; // temporary file names and document IDs
    std::string buffer; // last in-memory document
    // The options of the last few fit_image option lists, read: a run places its pictures with a
    // few option lists over and over. A new list takes the place of the oldest one.
    struct FitOptionCache {
        std::u16string optlist;
        FitOptions fit;
    };
    static constexpr std::size_t kFitOptionCacheSize = 4;
    std::vector<FitOptionCache> fit_options;
    std::size_t next_fit_option = 0;
    const FitOptions* knownFitOptions(std::u16string_view optlist) const;
    void rememberFitOptions(std::u16string_view optlist, const FitOptions& fit);

    // --- error handling (Kit.cpp) ---------------------------------------------------------
    void clearError();
    void remember(const KitError& error);
    // Runs an operation: clears the last error, names the operation in an escaping error.
    template <class Body>
    auto run(std::u16string_view api, Body&& body) -> decltype(body());
    // The same for an operation that answers -1 under errorpolicy=return.
    template <class Body>
    int runOrReturn(std::u16string_view api, bool return_on_error, Body&& body);
    // Whether an operation answers -1: "errorpolicy=return" in its own options or, when they
    // name none, the instance option, or `default_return` when neither is set.
    bool returnsOnError(std::u16string_view optlist, bool default_return) const;
    bool policy_set = false;

    // --- files (Kit.cpp) ------------------------------------------------------------------
    std::string readFile(std::u16string_view name) const;
    void readResourceFile(std::u16string_view name);
    void addSearchPath(std::u16string_view value);

    // --- scopes (Kit_document.cpp) --------------------------------------------------------
    DocumentState& document();
    Context& content();           // current page, template or pattern
    Context& contentOutsidePath(); // ... and no path under construction
    void checkLength(double value, const char* name) const;

    // --- documents (Kit_document.cpp) -----------------------------------------------------
    void beginDocument(std::u16string_view filename, const OptionList& options);
    void endDocument(const OptionList& options);
    void abandonDocument();
    void writeDocumentObjects(const OptionList& options);
    void runSecondPass();
    void beginPage(double width, double height, const OptionList& options);
    void endPage();
    // Writes the imported page fit_pdi_page kept back as a form XObject placed before all
    // else on the page: the page got more than that one page (Kit_pdi.cpp).
    void placeImportedPageAsForm(Context& ctx);
    int beginTemplate(double width, double height, const OptionList& options);
    void endTemplate(double width, double height);
    int beginPattern(double width, double height, const OptionList& options);
    void endPattern();
    // `fit` gives the fitting options once the image and the scope have passed their checks.
    void fitImage(int image, double x, double y, const std::function<FitOptions()>& fit);
    int metadataStream(const OptionList& options);

    // --- standards (Kit_standards.cpp) ---------------------------------------------------
    // Whether content drawn now on a page belongs to no structure item of a tagged document;
    // such content is marked as an artifact (paths, images) or gets its own item (text).
    bool outsideStructure(const Context& ctx) const;
    // Drawing operators as they go into the stream: an artifact when outside the structure.
    std::string markedArtifact(const Context& ctx, const std::string& ops) const;
    // Info entries a standard needs before the packet is matched with them (/Trapped).
    void completeStandardInfo(std::vector<std::pair<std::string, std::string>>& info) const;
    // The end-of-document checks of the claims against what was written.
    void checkStandardDocument(const std::vector<std::pair<std::string, std::string>>& info) const;
    // The default colour spaces ("DefaultRGB", space object) a PDF/A file needs for the device
    // spaces its output intent does not describe, and their entry in a content's resources.
    std::vector<std::pair<std::string, int>> defaultColorSpaces();
    void addDefaultColorSpaces(Resources& resources);
    // The page entries a standard needs (/TrimBox).
    std::string standardPageEntries(const Context& ctx) const;
    // The entries an annotation of a page needs under the claimed standards: an appearance
    // (PDF/A) and its structure element (tagged standards).
    std::string standardAnnotationEntries(Context& ctx, int annotation, bool link, double width, double height);
    // The /StructParent entry of an annotation in a tagged document, whose element (Link or
    // Annot) goes into the item open now; empty when the document is not tagged.
    std::string annotationStructure(Context& ctx, int annotation, bool link);

    // --- XMP metadata (Kit_xmp.cpp) -------------------------------------------------------
    // Writes the document packet of end_document's "metadata" option (0 without one) and
    // makes `info` (key, PDF value) agree with it.
    int documentMetadata(const OptionList& options, std::vector<std::pair<std::string, std::string>>& info);
    std::vector<std::pair<std::string, std::string>> standardProperties(
        const std::vector<std::pair<std::string, std::string>>& info) const;

    // --- bookmarks, annotations, embedded files (Kit_navigation.cpp) -----------------------
    int createBookmark(std::u16string_view text, const OptionList& options);
    int createAction(std::u16string_view type, const OptionList& options);
    void createAnnotation(double llx, double lly, double urx, double ury, std::u16string_view type,
                          const OptionList& options);
    int loadAsset(std::u16string_view type, std::u16string_view filename, const OptionList& options);
    int assetFilespec(int handle);
    std::string associatedFiles(const OptionList& options); // "[refs]" or empty
    void pageAssociatedFiles(const OptionList& options);    // end_page_ext's options
    std::string writeOutlines();                            // "/Outlines ref" or empty
    // Outlines, embedded files and the document's associated files, as catalog entries.
    std::string navigationCatalogEntries(const OptionList& options);

    // --- tagged structure (Kit_tagging.cpp) -------------------------------------------------
    void taggingBeginDocument(const OptionList& options);
    int beginItem(std::u16string_view tag);
    void endItem(int item);
    // Closes the page's marked content; answers its /StructParents and /Tabs entries.
    std::string closePageTagging(Context& ctx);
    // The structure tree, written now, and /MarkInfo, /Lang as catalog entries.
    std::string taggingCatalogEntries();

    // --- PDF/VT document parts and object containers (Kit_dpart.cpp) ---------------------
    std::vector<PocaContainer> containers; // by handle; they outlive documents
    void dpartBeginDocument(const OptionList& options);
    void beginDPart(const OptionList& options);
    void endDPart(const OptionList& options);
    std::string pageDPart(int page_object); // the page's /DPart entry, or empty
    std::string dpartCatalogEntries();      // writes the tree; "/DPartRoot ref" or empty
    std::string pocaDictionary(int handle, int depth);
    PocaContainer& container(int handle);

    // --- graphics (Kit_graphics.cpp) ------------------------------------------------------
    void concatMatrix(const Matrix& m);
    void pathMoveTo(Point p);
    void pathLineTo(Point p);
    void pathCurves(const std::vector<Bezier>& pieces);
    void pathArc(Point centre, double r, double alpha, double beta, bool counter_clockwise);
    void paint(const char* op);

    // --- fonts and text (Kit_font.cpp, Kit_textout.cpp) ---------------------------------------
    fonts::FontState& fonts();
    void fontsBeginDocument(); // notes whether the claimed standards want fonts embedded
    void writeFontObjects();                            // the fonts the document used
    void fontsEndDocument();

    // --- colour (Kit_color.cpp) -----------------------------------------------------------
    Color makeColor(Context& ctx, std::u16string_view space, const std::array<double, 4>& c);
    void writeColor(Context& ctx, const Color& color, bool stroke);
    std::string colorSpaceOperand(Context& ctx, const ColorSpace& space);
    int labSpace();
    int iccSpace(int handle, int components, const char* what);
    int builtinSrgb();
    int registerIccProfile(const std::string& data, const char* name);
    std::string colorSpaceReference(const ColorSpace& space) const;

    // --- images, imported pages and ICC profiles (Kit_icc.cpp) -------------------------------
    int loadOutputIntent(std::u16string_view name, const OptionList& options);
    // An ICC profile handle for device CMYK as readers show it without a profile.
    int deviceCmykProfile();
    // The intents' dictionaries, written now, as the catalogue's /OutputIntents entry (empty
    // without an intent); PDF/A without one gets the built-in sRGB profile.
    std::string outputIntentsEntry();
};

template <class Body>
auto Kit::Impl::run(std::u16string_view api, Body&& body) -> decltype(body())
{
    clearError();
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            if (trace) {
                traceCall(api, nullptr);
            }
        } else {
            auto result = body();
            if (trace) {
                traceCall(api, nullptr);
            }
            return result;
        }
    } catch (KitError& error) {
        if (error.get_apiname().empty()) {
            error.setApiname(std::u16string(api));
        }
        remember(error);
        if (trace) {
            traceCall(api, &error);
        }
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& other) {
        // Library errors (QPDF, the file system) leave the kit as the kit's own exception.
        KitError error(kErrWrite, other.what());
        error.setApiname(std::u16string(api));
        remember(error);
        if (trace) {
            traceCall(api, &error);
        }
        throw error;
    }
}

template <class Body>
int Kit::Impl::runOrReturn(std::u16string_view api, bool return_on_error, Body&& body)
{
    try {
        return run(api, std::forward<Body>(body));
    } catch (const KitError&) {
        if (!return_on_error) {
            throw;
        }
        return -1; // the error stays for get_errnum, get_errmsg and get_apiname
    }
}

} // namespace pdfkit
