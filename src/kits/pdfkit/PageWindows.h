#pragma once
// Import documents read a window of pages at a time. QPDF keeps every object it has read and
// every entry of the cross-reference table for the life of the QPDF object; for a document of
// a hundred thousand pages that is tens of megabytes, and opening the whole document afresh to
// drop what was read costs a pass over the whole table each time. A window is a QPDF over the
// file's own bytes followed by a made-up cross-reference stream that lists only the objects a
// thousand pages reach: the table is read once per document (into ObjectIndex), and what is
// read again is per page. Objects stored in object streams are listed as stored there, with the
// object streams themselves; documents that QPDF must repair, or whose streams the kit cannot
// decode on its own, are read as a whole (PdiImport.h). Private to the kit.
//
// What a window lists is found by scanning the objects' own bytes: every reference is followed,
// except into page-tree nodes (another page met through a link is listed, not followed) and up
// a page's /Parent chain, where a made-up node with the same number carries only what pages
// inherit (resources, boxes, rotation): the real node's /Kids may name every page of the
// document. The document's catalog is made up the same way, as QPDF wants one to open, unless
// a page reaches it.
#include "kits/pdfkit/ObjectScan.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdfkit {

// An object stream's decoded bytes and where each of its objects begins and ends in them.
struct ObjectStream
{
    struct Object
    {
        int number = 0;
        size_t begin = 0, end = 0;
    };
    std::string bytes;
    std::vector<Object> objects; // in the stream's order
};

// The bytes of a file followed by bytes made up for it, read as one input without copying
// the file's bytes.
class WindowInput : public InputSource
{
  public:
    WindowInput(std::string name, std::string_view file, std::string tail = {});
    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const& getName() const override { return name_; }
    qpdf_offset_t tell() override { return position_; }
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override { position_ = 0; }
    size_t read(char* buffer, size_t length) override;
    void unreadCh(char ch) override;

  private:
    qpdf_offset_t size() const { return static_cast<qpdf_offset_t>(file_.size() + tail_.size()); }
    char at(qpdf_offset_t offset) const;

    std::string name_;
    std::string_view file_;
    std::string tail_;
    qpdf_offset_t position_ = 0;
};

// Where each object of a document is: the byte offset and generation of each object stored
// on its own, or the object stream and place in it of each stored in one, by object number,
// eight bytes an object instead of QPDF's map node; and what the trailer says a window needs.
class ObjectIndex
{
  public:
    // Read from a file's cross-reference tables and streams (with their updates, hybrid files
    // too); empty for a stream the kit cannot decode, or anything QPDF would have to repair.
    static std::optional<ObjectIndex> read(std::string_view file);

    // The offset of the object, when the index holds it stored on its own with that generation.
    std::optional<uint64_t> offset(QPDFObjGen id) const;
    // Where the object lies in an object stream, when the index holds it stored in one.
    struct Stored
    {
        int stream = 0;     // the object stream's number
        uint32_t index = 0; // the object's place among the stream's objects
    };
    std::optional<Stored> stored(QPDFObjGen id) const;
    bool holds(QPDFObjGen id) const { return offset(id) || stored(id); }
    bool anyStored() const { return any_stored_; }
    int size() const { return static_cast<int>(offsets_.size()); } // one past the highest number

    QPDFObjGen root;    // the catalog
    QPDFObjGen encrypt; // the encryption dictionary, when the document is encrypted
    std::string id;     // the trailer's /ID as written, or empty

  private:
    bool readSection(std::string_view file, size_t at, std::vector<bool>& decided, size_t& previous);
    bool readTable(std::string_view file, size_t at, std::vector<bool>& decided, size_t& previous);
    // A cross-reference stream's entries, and its dictionary as the section's trailer unless
    // it is a hybrid file's /XRefStm.
    bool readStream(std::string_view file, size_t at, std::vector<bool>& decided, size_t* previous);
    bool decide(std::vector<bool>& decided, uint64_t number, uint64_t type, uint64_t field2, uint64_t field3,
                size_t file_size);
    bool readTrailer(std::string_view file, const ScannedObject& trailer, bool newest, size_t& previous);

    // offset << 16 | generation, or kStoredBit | stream << 32 | index; 0: no such object
    std::vector<uint64_t> offsets_;
    bool any_stored_ = false;
};

class PageWindows
{
  public:
    // Windows for a document whose cross-reference tables or streams and page tree are plain; null for
    // any other, which QPDF reads as a whole (and repairs where it must).
    // `mapped`: the file is a disk file mapped into memory, whose read pages may be dropped.
    static std::unique_ptr<PageWindows> of(std::string_view file, std::string name, bool mapped);

    // The pages in their order, read from the page tree's own bytes; empty when the tree is
    // anything but plain (QPDF then walks it, and repairs it where it must).
    std::optional<std::vector<QPDFObjGen>> pageTree() const;
    // A QPDF that reads `pages` and what they reach. Throws QPDFExc or std::exception.
    std::unique_ptr<QPDF> open(const std::vector<QPDFObjGen>& pages, const std::string& password) const;
    // The made-up input a window of `pages` reads: the file's bytes and what follows them.
    std::shared_ptr<InputSource> input(const std::vector<QPDFObjGen>& pages) const;

    // What pages read from the file's own bytes (PageBytes.h) need of the document.
    bool encrypted() const { return index_.encrypt.isIndirect(); }
    // An object's top level as scanned, and the bytes its entries' places count in: the file's,
    // or the decoded object stream's up to the object's end, which `holder` keeps alive.
    struct Scanned
    {
        ScannedObject object;
        std::string_view bytes;
        std::shared_ptr<const ObjectStream> holder;
    };
    std::optional<Scanned> scan(QPDFObjGen id) const; // empty: not in the index, or not plain
    // Where an object's value begins, found through the index but not read: in the file after
    // its "n g obj", or in its object stream up to its end, which `holder` keeps alive.
    struct Located
    {
        std::string_view bytes;
        size_t begin = 0;
        bool stored = false; // in an object stream: no "endobj", no stream data
        std::shared_ptr<const ObjectStream> holder;
    };
    std::optional<Located> locate(QPDFObjGen id) const;
    // A page-tree node as a window makes it up: what pages inherit from it, and its parent.
    // Kept for the life of the windows.
    struct InheritedNode
    {
        std::string body;                  // the made-up dictionary
        std::vector<QPDFObjGen> inherited; // what its inherited values refer to
        std::vector<QPDFObjGen> parents;
        std::optional<ValueParts> parts; // the body split, when plain
    };
    const InheritedNode* inheritedNode(QPDFObjGen id) const; // null: no plain node

  private:
    PageWindows(ObjectIndex index, std::string_view file, std::string name)
        : index_(std::move(index)), file_(file), name_(std::move(name))
    {
    }
    std::shared_ptr<const ObjectStream> objectStream(int number) const;

    ObjectIndex index_;
    std::string_view file_;
    std::string name_;
    QPDFObjGen pages_; // the page tree's root
    bool mapped_ = false;
    mutable std::map<QPDFObjGen, std::optional<InheritedNode>> nodes_; // read once, by every window
    // Object streams decoded last, newest first; what they hold together is capped in bytes.
    mutable std::vector<std::pair<int, std::shared_ptr<const ObjectStream>>> streams_;
};

} // namespace pdfkit
