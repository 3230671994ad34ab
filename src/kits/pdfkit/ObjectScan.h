#pragma once
// Reading one object of a PDF file on its own, as far as import windows need it (PageWindows.h):
// its top-level entries, the bytes of each value and the references in them. The scan reads PDF
// syntax as QPDF's tokenizer does; whatever QPDF would have to repair or warn about (a key that
// is no name, an "R" after no numbers, an unknown keyword, bytes running out) makes it give up,
// and the file is then read as a whole by QPDF. It reads no further than the value, never past
// the file, and copies nothing but key names. Private to the kit.
#include <qpdf/QPDFObjGen.hh>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdfkit {

// Object numbers a reference may name: a table this long would take QPDF gigabytes.
inline constexpr int kMostObjects = 1 << 26;

// What a scan of one object found at its top level.
struct ScannedObject
{
    struct Entry
    {
        std::string key;           // the dictionary key ("/Type"), empty for a value that is no dictionary
        size_t begin = 0, end = 0; // the value's bytes in the file
        std::vector<QPDFObjGen> references;
        size_t tokens = 0; // "n g R" is three
    };
    bool dictionary = false;
    bool stream = false; // a dictionary followed by stream data
    size_t data = 0;     // where the stream's data begins; 0 when "stream" ends its line oddly
    std::string type;    // the /Type name as written, empty when none
    std::vector<Entry> entries;

    const Entry* entry(std::string_view key) const; // the last of repeated keys, as QPDF reads them
};

// Reads the object `id` ("n g obj" and its value) at `offset` of `file`. Empty when the bytes
// there are not that object or not plain enough to read without QPDF's repairs.
std::optional<ScannedObject> scanObject(std::string_view file, uint64_t offset, QPDFObjGen id);
// Reads the value at `offset` of `file` (a trailer dictionary) the same way.
std::optional<ScannedObject> scanValue(std::string_view file, uint64_t offset);
// Reads an object stored in an object stream: the value at `offset` of the stream's decoded
// bytes, which end where the next object begins (`bytes` ends there).
std::optional<ScannedObject> scanStoredObject(std::string_view bytes, uint64_t offset);
// The "n g obj" at `offset`, moving `offset` past it; empty when there is none.
std::optional<QPDFObjGen> scanObjectHeader(std::string_view file, uint64_t& offset);

// A value's bytes as they stand, split where its references are, so that it can be written into
// another file with each reference renumbered. Each top-level item (a dictionary's entry, an
// array's element) begins and ends at a split. Only plain values split: a name for every key,
// no key twice nor with a "#" escape, no comment, no keyword but true, false, null and the "R"
// of a reference, and no integer or reference QPDF would read otherwise than as written.
struct ValueParts
{
    enum class Kind { Null, Boolean, Integer, Real, Name, String, Array, Dictionary, Reference };
    struct Part
    {
        std::string_view text; // bytes as they stand, or empty for a reference
        QPDFObjGen reference;  // the object referred to, or none (0 0)
    };
    struct Item
    {
        std::string key;            // an entry's key ("/Type"); empty in an array
        size_t first = 0, last = 0; // its parts, the key's bytes included
        Kind kind = Kind::Null;     // the value's
        size_t begin = 0, end = 0;  // the value's bytes
        QPDFObjGen reference;       // the value, when it is a reference
    };
    std::string_view bytes; // what the places below count in
    Kind kind = Kind::Null;
    size_t begin = 0, end = 0; // the whole value's bytes
    QPDFObjGen reference;      // the value, when it is a reference
    std::vector<Part> parts;
    std::vector<Item> items; // of a dictionary or an array

    const Item* item(std::string_view key) const;
};

// Splits the value that begins at (or after white space at) `begin` of `bytes`; empty when it
// is not plain.
std::optional<ValueParts> splitValue(std::string_view bytes, size_t begin);

} // namespace pdfkit
