#pragma once
// Imported pages read from their file's own bytes. The kit scanned a document read in windows
// already (PageWindows.h); where a page's objects are plain, the page is described and copied
// into an output file straight from those bytes, each object written as it stands with its
// references renumbered, instead of QPDF parsing the page once more only for the copy to write
// it out again. Whatever the bytes hold that this does not read with certainty leaves the page
// to QPDF: the answer is then empty, before anything of the page is written.
//
// The copy is the one ObjectCopier makes: the same objects with the same values. Pages and
// page-tree nodes met on the way become null, a stream's data is copied raw and its /Length is
// the writer's, and copied objects are remembered in the output's CopiedObjects, so that an
// object met by both ways (a font shared by pages) is written once. Of what an output's
// standards ask of the copy (CopyRules), it does what archives of PDF/A-2 and -3 ask of plain
// pages: resource dictionaries gain the output's default colour spaces, fonts must be embedded,
// and annotations that do not print, or print without an appearance, are left out. A page that
// needs more (LZW data, inline images where default spaces apply, annotations an archive keeps)
// goes to QPDF, which does the rest or refuses the page. Private to the kit.
#include "kits/pdfkit/CopiedObjects.h"
#include "kits/pdfkit/ObjectScan.h"
#include "kits/pdfkit/PageWindows.h"
#include "kits/pdfkit/PdfOutput.h"
#include "kits/pdfkit/PdiImport.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pdfkit {

class PageBytes
{
  public:
    // The page `id` of the document read in `windows`, with what it inherits from the nodes
    // above it; empty when its bytes are not plain. `windows` must outlive the answer.
    static std::optional<PageBytes> read(const PageWindows& windows, QPDFObjGen id);
    const PageWindows* readFrom() const { return windows_; } // compared only: it may be gone
    // A copy of the page as read (not of a copy), to prepare one placement with: what that
    // reads stays the copy's, so that a page placed on every output page does not gather it.
    PageBytes placement() const;

    // The page's box, rotation and shown size as describePage finds them; empty where QPDF
    // is to read the page (and to say why it has no usable box).
    std::optional<PdiPage> describe(PageBox box) const;

    // What the output's standards ask of the copy.
    struct Rules
    {
        bool archive = false;        // PDF/A-2 or -3: no LZW, annotations as archives hold them
        bool fonts_embedded = false; // every font the page uses carries its program
        // Objects of the file known to use embedded fonts only, from pages before; grown here.
        std::set<QPDFObjGen>* known_embedded = nullptr;
        bool default_spaces = false; // resource dictionaries gain the output's default spaces
        // False where the page's form was made before: its content is not copied again.
        bool content_copied = true;
    };

    // Reads what copying the page needs that `copies` does not hold yet for `document`: its
    // resources, content, transparency group (`group`), annotations (`annotations`) and what
    // they reach. False when any of it is not plain, or when `rules` are not certainly met by
    // the copy; nothing is written either way.
    bool prepare(const CopiedObjects& copies, int document, bool group, bool annotations, const Rules& rules);

    // After prepare(): the page's content, what it reaches written into `out`.
    struct Content
    {
        std::string resources; // the /Resources value
        std::string group;     // the /Group value; empty: none
        std::string filters;   // the content's /Filter and /DecodeParms entries
        std::string data;      // the content as it is stored
    };
    // `default_spaces`: (name, output object) of the default colour spaces resource
    // dictionaries gain, as CopyRules has them; prepare() was told of them.
    using DefaultSpaces = std::vector<std::pair<std::string, int>>;
    Content copyContent(PdfOutput& out, CopiedObjects& copies, int document,
                        const DefaultSpaces& default_spaces = {}) const;

    // After prepare(): the annotations that carry over to another page (the rules of
    // carriesOver in Kit_pdi.cpp), their entries copied but for those the placement replaces.
    struct Annotation
    {
        std::string entries;             // copied entries, without /Rect and /QuadPoints
        double rect[4] = {0, 0, 0, 0};   // as the page has it
        std::vector<double> quad_points; // as the page has them
        bool has_quad_points = false;
        bool link = false;
    };
    // `write(annotation)` writes the annotation's own object; what its entries reach is written
    // after the last. On a failure, objects given a number but not written are forgotten.
    void copyAnnotations(PdfOutput& out, CopiedObjects& copies, int document,
                         const std::function<void(const Annotation&)>& write) const;

    // Tests compare the copy with QPDF's; switched off, every page goes through QPDF.
    static void enable(bool on);
    static bool enabled();

  private:
    class Writer; // renumbers and writes copied objects (PageBytes.cpp)

    explicit PageBytes(const PageWindows& windows) : windows_(&windows) {}

    // An object the copy writes, as read.
    struct Object
    {
        bool page_node = false; // a page or page-tree node: null in the copy
        const ValueParts* value = nullptr;
        bool stream = false;
        std::string_view data; // a stream's raw data
    };
    // A value the page has or inherits, and the value that holds it; `item` null: none.
    struct Found
    {
        const ValueParts* owner = nullptr;
        const ValueParts::Item* item = nullptr;
    };
    struct BoxValue
    {
        bool null = true; // absent: look further
        bool rectangle = false;
        double r[4] = {0, 0, 0, 0};
    };
    struct AnnotationSource
    {
        const ValueParts* value = nullptr; // a dictionary
        Annotation carried;                // all but the entries' text
    };

    const ValueParts* split(std::string_view bytes, size_t begin) const;
    // An object as read: its value, and a stream's data.
    struct Read
    {
        const ValueParts* value = nullptr;
        bool stream = false;
        std::string_view data;
    };
    std::optional<Read> readValue(QPDFObjGen id) const; // empty: not plain
    std::optional<BoxValue> box(const char* key) const;
    std::optional<BoxValue> boxValue(const Found& found) const;
    bool readContent(QPDFObjGen stream_id, std::vector<QPDFObjGen>& follow);
    bool readAnnotations(std::vector<QPDFObjGen>& follow);
    // Whether the annotation carries over (noted then); empty when that is not certain.
    std::optional<bool> annotation(const ValueParts& value, std::vector<QPDFObjGen>& follow);
    bool readObject(QPDFObjGen id, std::vector<QPDFObjGen>& follow);
    bool readReached(const CopiedObjects& copies, int document, std::vector<QPDFObjGen>& follow);

    // What the output's standards ask (see Rules).
    class FontWalk;
    // The dictionary an item holds or refers to: a stream's with `stream` set; no value when it
    // holds anything else; empty when that is not certain.
    std::optional<Read> dictionaryOf(const ValueParts& owner, const ValueParts::Item* item) const;
    bool fontsEmbedded() const;
    bool freeOfLzw() const;
    bool freeOfInlineImages(bool lzw_only) const;
    std::optional<bool> showsInArchive(const ValueParts& annotation, std::string_view subtype, bool link) const;
    bool prepareDefaultSpaces();
    // How a value written takes default spaces: a resource dictionary gains them, an object
    // passes them to its own /Resources entry, anything nested inside an object holds none.
    enum class Role { Resources, Object, Nested };
    bool examineForDefaultSpaces(const ValueParts& value, Role role);
    bool noteOwnSpaces(const ValueParts& resources);

    const PageWindows* windows_;
    // The values read, at fixed places, and the object streams whose bytes they lie in; those
    // of the page as read when this is a copy for a placement.
    std::shared_ptr<std::deque<ValueParts>> values_ = std::make_shared<std::deque<ValueParts>>();
    std::shared_ptr<const std::deque<ValueParts>> read_values_;
    mutable std::vector<std::shared_ptr<const ObjectStream>> holders_;
    const ValueParts* page_ = nullptr;
    // /Resources /MediaBox /CropBox /Rotate, where the page or a node above it has them.
    std::array<Found, 4> inherited_;
    const Found* inherited(std::string_view key) const; // null: nowhere
    // What prepare() read.
    std::map<QPDFObjGen, Object> objects_;
    const ValueParts* resources_ = nullptr; // a direct dictionary
    QPDFObjGen resources_reference_;        // or a dictionary object
    const ValueParts* group_ = nullptr;
    QPDFObjGen group_reference_;
    std::string filter_; // the content's /Filter entry as QPDF's copy writes it
    const ValueParts* decode_parms_ = nullptr;
    std::string_view content_data_;
    std::vector<AnnotationSource> annotations_;
    Rules rules_;
    // Where default spaces apply: the resource dictionaries stored as objects, the direct ones
    // an object's /Resources entry holds, and the colour space dictionary each one has (null:
    // none), with the default names it defines itself.
    std::set<QPDFObjGen> resource_objects_;
    std::map<const ValueParts::Item*, const ValueParts*> inner_resources_;
    struct OwnSpaces
    {
        const ValueParts* dictionary = nullptr;
        std::set<std::string> defined; // "/DefaultRGB", ...
    };
    std::map<const ValueParts*, OwnSpaces> own_spaces_;
};

} // namespace pdfkit
