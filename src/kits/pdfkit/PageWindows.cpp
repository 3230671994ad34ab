#include "kits/pdfkit/PageWindows.h"

#include "kits/pdfkit/FileView.h"
#include "kits/pdfkit/StreamDecoding.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

namespace pdfkit {

// --- the made-up input ---------------------------------------------------------------------------

WindowInput::WindowInput(std::string name, std::string_view file, std::string tail)
    : name_(std::move(name)), file_(file), tail_(std::move(tail))
{
}

char WindowInput::at(qpdf_offset_t offset) const
{
    const auto at = static_cast<size_t>(offset);
    return at < file_.size() ? file_[at] : tail_[at - file_.size()];
}

qpdf_offset_t WindowInput::findAndSkipNextEOL()
{
    const qpdf_offset_t end = size();
    if (position_ >= end) {
        last_offset = end;
        position_ = end;
        return end;
    }
    qpdf_offset_t found = position_;
    // The file's bytes are searched in one go; only the short tail is read byte by byte.
    if (static_cast<size_t>(found) < file_.size()) {
        const size_t eol = file_.find_first_of("\r\n", static_cast<size_t>(found));
        found = eol == std::string_view::npos ? static_cast<qpdf_offset_t>(file_.size())
                                              : static_cast<qpdf_offset_t>(eol);
    }
    while (found < end && at(found) != '\r' && at(found) != '\n') {
        ++found;
    }
    if (found == end) {
        position_ = end;
        return end;
    }
    position_ = found + 1;
    while (position_ < end && (at(position_) == '\r' || at(position_) == '\n')) {
        ++position_;
    }
    return found;
}

void WindowInput::seek(qpdf_offset_t offset, int whence)
{
    qpdf_offset_t target = offset;
    if (whence == SEEK_CUR) {
        target += position_;
    } else if (whence == SEEK_END) {
        target += size();
    }
    if (target < 0) {
        throw std::runtime_error(name_ + ": seek before the start of the input");
    }
    position_ = target;
}

size_t WindowInput::read(char* buffer, size_t length)
{
    const qpdf_offset_t end = size();
    if (position_ >= end) {
        last_offset = end;
        return 0;
    }
    last_offset = position_;
    const size_t count = std::min(length, static_cast<size_t>(end - position_));
    size_t done = 0;
    const auto from = static_cast<size_t>(position_);
    if (from < file_.size()) {
        done = std::min(count, file_.size() - from);
        std::memcpy(buffer, file_.data() + from, done);
    }
    if (done < count) {
        std::memcpy(buffer + done, tail_.data() + (from + done - file_.size()), count - done);
    }
    position_ += static_cast<qpdf_offset_t>(count);
    return count;
}

void WindowInput::unreadCh(char)
{
    if (position_ > 0) {
        --position_;
    }
}

// --- the index ---------------------------------------------------------------------------------

namespace {

// The only reference a value is, when it is one.
std::optional<QPDFObjGen> soleReference(const ScannedObject::Entry* entry)
{
    if (!entry || entry->tokens != 3 || entry->references.size() != 1) {
        return std::nullopt;
    }
    return entry->references.front();
}

} // namespace

namespace {

// Sections of cross-reference table a file chains through /Prev: one for each update.
constexpr size_t kMostSections = 10000;
// How far from the end QPDF looks for "startxref".
constexpr size_t kStartXrefReach = 1054;
// Bytes of one entry of a cross-reference table: "oooooooooo ggggg n" and an end of line.
constexpr size_t kEntryBytes = 20;
// Marks an index slot of an object stored in an object stream.
constexpr uint64_t kStoredBit = uint64_t{1} << 63;
// Decoded bytes of one cross-reference stream, and of one object stream; more is damage.
constexpr size_t kLargestXrefStream = size_t{1} << 28;
constexpr size_t kLargestObjectStream = size_t{1} << 26;
// Objects one object stream may hold.
constexpr uint64_t kMostStoredObjects = 1000000;
// Bytes of a field of a cross-reference stream's entry.
constexpr uint64_t kWidestField = 8;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

void skipSpaces(std::string_view file, size_t& at)
{
    while (at < file.size() && isSpace(file[at])) {
        ++at;
    }
}

// An unsigned decimal of at most `most_digits` digits at `at`, which moves past it.
bool readNumber(std::string_view file, size_t& at, uint64_t& value, size_t most_digits)
{
    size_t digits = 0;
    value = 0;
    while (at < file.size() && isDigit(file[at]) && digits < most_digits) {
        value = value * 10 + static_cast<uint64_t>(file[at] - '0');
        ++at;
        ++digits;
    }
    return digits > 0 && (at >= file.size() || !isDigit(file[at]));
}

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

uint64_t digitsValue(std::string_view text)
{
    uint64_t value = 0;
    for (const char c : text) {
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

std::string_view textOf(std::string_view bytes, const ScannedObject::Entry& entry)
{
    return bytes.substr(entry.begin, entry.end - entry.begin);
}

// A value that is a plain non-negative integer of at most 18 digits.
std::optional<uint64_t> integerOf(std::string_view bytes, const ScannedObject::Entry* entry)
{
    if (!entry || entry->tokens != 1) {
        return std::nullopt;
    }
    const std::string_view text = textOf(bytes, *entry);
    if (text.empty() || text.size() > 18 || !allDigits(text)) {
        return std::nullopt;
    }
    return digitsValue(text);
}

// The integers of an array of integers, "[0 12 40 3]".
std::optional<std::vector<uint64_t>> integersOf(std::string_view bytes, const ScannedObject::Entry* entry)
{
    if (!entry || entry->tokens < 2 || !entry->references.empty()) {
        return std::nullopt;
    }
    const std::string_view text = textOf(bytes, *entry);
    if (text.front() != '[' || text.back() != ']') {
        return std::nullopt;
    }
    std::vector<uint64_t> values;
    size_t at = 1;
    while (true) {
        skipSpaces(text, at);
        if (at == text.size() - 1) {
            return values;
        }
        uint64_t value = 0;
        if (!readNumber(text, at, value, 18) || (at < text.size() && !isSpace(text[at]) && text[at] != ']')) {
            return std::nullopt;
        }
        values.push_back(value);
    }
}

// The data of a stream as its dictionary describes it: within the file, followed by
// "endstream", and Flate (with a PNG predictor or none) or not filtered. `length` is the
// /Length value when it is found elsewhere.
std::optional<std::string> streamData(std::string_view bytes, const ScannedObject& object,
                                      std::optional<uint64_t> length, size_t most_bytes)
{
    if (!length) {
        length = integerOf(bytes, object.entry("/Length"));
    }
    if (!object.stream || object.data == 0 || !length || *length > bytes.size() - object.data) {
        return std::nullopt;
    }
    const std::string_view data = bytes.substr(object.data, static_cast<size_t>(*length));
    size_t after = object.data + data.size();
    skipSpaces(bytes, after);
    if (bytes.substr(after, 9) != "endstream") {
        return std::nullopt; // QPDF would look for the end of the data itself
    }
    std::string filter;
    if (const ScannedObject::Entry* entry = object.entry("/Filter")) {
        for (const char c : textOf(bytes, *entry)) {
            if (c != '[' && c != ']' && !isSpace(c)) {
                filter += c;
            }
        }
    }
    if (filter.empty()) {
        return data.size() <= most_bytes ? std::optional<std::string>(std::string(data)) : std::nullopt;
    }
    if (filter != "/FlateDecode") {
        return std::nullopt;
    }
    std::optional<PngPredictor> predictor;
    if (const ScannedObject::Entry* entry = object.entry("/DecodeParms")) {
        std::string_view text = textOf(bytes, *entry);
        size_t at = entry->begin;
        if (!text.empty() && text.front() == '[') {
            at = bytes.find("<<", at);
            if (at >= entry->end) {
                return std::nullopt;
            }
        }
        const std::optional<ScannedObject> parms = text == "null" ? std::nullopt : scanValue(bytes, at);
        if (text != "null") {
            if (!parms || !parms->dictionary) {
                return std::nullopt;
            }
            const uint64_t kind =
                parms->entry("/Predictor") ? integerOf(bytes, parms->entry("/Predictor")).value_or(0) : 1;
            if (kind >= 10 && kind <= 15) {
                predictor.emplace();
                const auto field = [&](const char* key, int& value) {
                    if (const ScannedObject::Entry* found = parms->entry(key)) {
                        const std::optional<uint64_t> number = integerOf(bytes, found);
                        value = number && *number <= 1u << 24 ? static_cast<int>(*number) : 0;
                    }
                };
                field("/Columns", predictor->columns);
                field("/Colors", predictor->colors);
                field("/BitsPerComponent", predictor->bits_per_component);
            } else if (kind != 1) {
                return std::nullopt; // a TIFF predictor, or damage
            }
        }
    }
    std::optional<std::string> inflated = inflateData(data, most_bytes);
    if (!inflated || !predictor) {
        return inflated;
    }
    return undoPngPredictor(*inflated, *predictor);
}

} // namespace

std::optional<ObjectIndex> ObjectIndex::read(std::string_view file)
{
    // Offsets count from the file's first byte; QPDF counts from a header found later.
    if (file.substr(0, 5) != "%PDF-") {
        return std::nullopt;
    }
    const size_t found = file.rfind("startxref");
    if (found == std::string_view::npos || file.size() - found > kStartXrefReach) {
        return std::nullopt;
    }
    size_t at = found + 9;
    skipSpaces(file, at);
    uint64_t offset = 0;
    if (!readNumber(file, at, offset, 19)) {
        return std::nullopt;
    }
    ObjectIndex index;
    std::vector<bool> decided; // object numbers a newer section spoke for
    std::set<uint64_t> read;
    while (true) {
        if (offset == 0 || offset >= file.size() || !read.insert(offset).second || read.size() > kMostSections) {
            return std::nullopt;
        }
        size_t previous = 0;
        if (!index.readSection(file, static_cast<size_t>(offset), decided, previous)) {
            return std::nullopt;
        }
        if (previous == 0) {
            break;
        }
        offset = previous;
    }
    if (!index.root.isIndirect()) {
        return std::nullopt;
    }
    return index;
}

bool ObjectIndex::readSection(std::string_view file, size_t at, std::vector<bool>& decided, size_t& previous)
{
    return file.substr(at, 4) == "xref" ? readTable(file, at, decided, previous)
                                        : readStream(file, at, decided, &previous);
}

// Newer sections come first and decide for the objects they list, deleted ones too; within a
// section, a table decides before the stream its trailer names (/XRefStm).
bool ObjectIndex::decide(std::vector<bool>& decided, uint64_t number, uint64_t type, uint64_t field2,
                         uint64_t field3, size_t file_size)
{
    if (decided.size() <= number) {
        return false;
    }
    if (decided[number]) {
        return true;
    }
    decided[number] = true;
    switch (type) {
    case 0:
        return true; // deleted
    case 1:
        if (number == 0 || field3 > 0xFFFF || field2 == 0 || field2 >= file_size) {
            return false;
        }
        offsets_[number] = field2 << 16 | field3;
        return true;
    case 2:
        if (number == 0 || field2 == 0 || field2 >= static_cast<uint64_t>(kMostObjects) || field2 == number ||
            field3 > 0xFFFFFFFFu) {
            return false;
        }
        offsets_[number] = kStoredBit | field2 << 32 | field3;
        any_stored_ = true;
        return true;
    default:
        return false; // QPDF refuses other types
    }
}

// One table from "xref" to its trailer.
bool ObjectIndex::readTable(std::string_view file, size_t at, std::vector<bool>& decided, size_t& previous)
{
    const bool newest = !root.isIndirect(); // the trailers come newest first
    at += 4;
    skipSpaces(file, at);
    while (file.substr(at, 7) != "trailer") {
        uint64_t first = 0, count = 0;
        if (!readNumber(file, at, first, 10) || at >= file.size() || file[at] != ' ') {
            return false;
        }
        ++at;
        if (!readNumber(file, at, count, 10)) {
            return false;
        }
        skipSpaces(file, at);
        if (first + count > static_cast<uint64_t>(kMostObjects) || count > (file.size() - at) / kEntryBytes) {
            return false;
        }
        if (decided.size() < first + count) {
            decided.resize(static_cast<size_t>(first + count), false);
            offsets_.resize(static_cast<size_t>(first + count), 0); // once a section, not by doubling
        }
        for (uint64_t i = 0; i < count; ++i, at += kEntryBytes) {
            const std::string_view entry = file.substr(at, kEntryBytes);
            if (!allDigits(entry.substr(0, 10)) || entry[10] != ' ' || !allDigits(entry.substr(11, 5)) ||
                entry[16] != ' ' || (entry[17] != 'n' && entry[17] != 'f') || !isSpace(entry[18]) ||
                !isSpace(entry[19])) {
                return false;
            }
            const bool deleted = entry[17] == 'f';
            if (!decide(decided, first + i, deleted ? 0 : 1, digitsValue(entry.substr(0, 10)),
                        digitsValue(entry.substr(11, 5)), file.size())) {
                return false;
            }
        }
    }
    const std::optional<ScannedObject> trailer = scanValue(file, at + 7);
    if (!trailer || !trailer->dictionary) {
        return false;
    }
    if (const ScannedObject::Entry* hybrid = trailer->entry("/XRefStm")) {
        const std::optional<uint64_t> stream = integerOf(file, hybrid);
        if (!stream || *stream == 0 || *stream >= file.size() ||
            !readStream(file, static_cast<size_t>(*stream), decided, nullptr)) {
            return false;
        }
    }
    return readTrailer(file, *trailer, newest, previous);
}

bool ObjectIndex::readStream(std::string_view file, size_t at, std::vector<bool>& decided, size_t* previous)
{
    const bool newest = !root.isIndirect();
    uint64_t value_at = at;
    if (!scanObjectHeader(file, value_at)) {
        return false;
    }
    const std::optional<ScannedObject> stream = scanValue(file, value_at);
    if (!stream || !stream->dictionary || stream->type != "/XRef") {
        return false;
    }
    const std::optional<std::vector<uint64_t>> widths = integersOf(file, stream->entry("/W"));
    const std::optional<uint64_t> size = integerOf(file, stream->entry("/Size"));
    if (!widths || widths->size() != 3 || !size || *size > static_cast<uint64_t>(kMostObjects) ||
        (*widths)[1] == 0 ||
        std::any_of(widths->begin(), widths->end(), [](uint64_t w) { return w > kWidestField; })) {
        return false;
    }
    std::vector<uint64_t> runs{0, *size};
    if (const ScannedObject::Entry* index = stream->entry("/Index")) {
        const std::optional<std::vector<uint64_t>> given = integersOf(file, index);
        if (!given || given->size() % 2 != 0) {
            return false;
        }
        runs = *given;
    }
    const uint64_t entry_bytes = (*widths)[0] + (*widths)[1] + (*widths)[2];
    uint64_t entries = 0, end = 0;
    for (size_t run = 0; run < runs.size(); run += 2) {
        if (runs[run] + runs[run + 1] > static_cast<uint64_t>(kMostObjects)) {
            return false;
        }
        entries += runs[run + 1];
        end = std::max(end, runs[run] + runs[run + 1]);
    }
    if (entries * entry_bytes > kLargestXrefStream) {
        return false;
    }
    const std::optional<std::string> data = streamData(file, *stream, std::nullopt, kLargestXrefStream);
    if (!data || data->size() != entries * entry_bytes) {
        return false; // QPDF refuses too little and warns of too much
    }
    if (decided.size() < end) {
        decided.resize(static_cast<size_t>(end), false);
        offsets_.resize(decided.size(), 0);
    }
    size_t at_byte = 0;
    const auto field = [&](uint64_t width, uint64_t absent) {
        if (width == 0) {
            return absent;
        }
        uint64_t value = 0;
        for (uint64_t i = 0; i < width; ++i) {
            value = value << 8 | static_cast<uint8_t>((*data)[at_byte++]);
        }
        return value;
    };
    for (size_t run = 0; run < runs.size(); run += 2) {
        for (uint64_t i = 0; i < runs[run + 1]; ++i) {
            const uint64_t type = field((*widths)[0], 1);
            const uint64_t field2 = field((*widths)[1], 0);
            const uint64_t field3 = field((*widths)[2], 0);
            if (!decide(decided, runs[run] + i, type, field2, field3, file.size())) {
                return false;
            }
        }
    }
    if (!previous) {
        return true; // a hybrid file's table has the trailer
    }
    return readTrailer(file, *stream, newest, *previous);
}

bool ObjectIndex::readTrailer(std::string_view file, const ScannedObject& trailer, bool newest,
                              size_t& previous)
{
    if (const ScannedObject::Entry* prev = trailer.entry("/Prev")) {
        const std::string_view text = file.substr(prev->begin, prev->end - prev->begin);
        if (prev->tokens != 1 || text.empty() || text.size() > 18 || !allDigits(text) || digitsValue(text) == 0) {
            return false;
        }
        previous = static_cast<size_t>(digitsValue(text));
    }
    if (!newest) {
        return true; // QPDF takes the newest trailer only
    }
    const std::optional<QPDFObjGen> catalog = soleReference(trailer.entry("/Root"));
    if (!catalog) {
        return false;
    }
    root = *catalog;
    if (const ScannedObject::Entry* entry = trailer.entry("/Encrypt")) {
        const std::optional<QPDFObjGen> dictionary = soleReference(entry);
        if (!dictionary) {
            return false;
        }
        encrypt = *dictionary;
    }
    if (const ScannedObject::Entry* entry = trailer.entry("/ID")) {
        id = std::string(file.substr(entry->begin, entry->end - entry->begin));
        if (id.empty() || id.front() != '[') {
            return false;
        }
    }
    return true;
}

std::optional<uint64_t> ObjectIndex::offset(QPDFObjGen id) const
{
    if (id.getObj() <= 0 || static_cast<size_t>(id.getObj()) >= offsets_.size()) {
        return std::nullopt;
    }
    const uint64_t slot = offsets_[static_cast<size_t>(id.getObj())];
    if (slot == 0 || (slot & kStoredBit) != 0 || (slot & 0xFFFF) != static_cast<uint64_t>(id.getGen())) {
        return std::nullopt;
    }
    return slot >> 16;
}

std::optional<ObjectIndex::Stored> ObjectIndex::stored(QPDFObjGen id) const
{
    if (id.getObj() <= 0 || static_cast<size_t>(id.getObj()) >= offsets_.size() || id.getGen() != 0) {
        return std::nullopt;
    }
    const uint64_t slot = offsets_[static_cast<size_t>(id.getObj())];
    if ((slot & kStoredBit) == 0) {
        return std::nullopt;
    }
    return Stored{static_cast<int>((slot & ~kStoredBit) >> 32), static_cast<uint32_t>(slot & 0xFFFFFFFFu)};
}

// --- windows -----------------------------------------------------------------------------------

namespace {

// Kids the walk of the page tree reads before it lets the file's pages it read go again.
constexpr size_t kPagesBetweenDrops = 1000;
// Page-tree nodes above each other that a walk follows; QPDF's own walk gives up earlier.
constexpr size_t kDeepestTree = 1000;
// Decoded object streams kept for the next objects read from them: pages and what they reach
// lie close together, and a stream holds a hundred objects or so.
constexpr size_t kCachedStreams = 16;
constexpr size_t kCachedStreamBytes = size_t{8} << 20;

// What pages inherit from the nodes above them; a made-up node carries these and its /Parent.
constexpr const char* kInherited[] = {"/Resources", "/MediaBox", "/CropBox", "/Rotate", "/Parent"};

// How a window reaches an object, from least to most that it reads of it.
enum class Reach : uint8_t {
    Listed,     // met through a reference: read as it is; a page-tree node is not followed
    Inherited,  // a node above a page: made up with what pages inherit
    Page,       // a page of the window: everything but its place in the tree is followed
};

bool isTreeNode(const ScannedObject& object)
{
    return object.type == "/Page" || object.type == "/Pages";
}

void appendBigEndian(std::string& out, uint64_t value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

std::string reference(QPDFObjGen id)
{
    return std::to_string(id.getObj()) + " " + std::to_string(id.getGen()) + " R";
}

} // namespace

std::unique_ptr<PageWindows> PageWindows::of(std::string_view file, std::string name, bool mapped)
{
    std::optional<ObjectIndex> index = ObjectIndex::read(file);
    if (!index) {
        return nullptr;
    }
    std::unique_ptr<PageWindows> windows(new PageWindows(std::move(*index), file, std::move(name)));
    windows->mapped_ = mapped;
    if (windows->index_.encrypt.isIndirect() && windows->index_.anyStored()) {
        return nullptr; // object streams the kit would have to decrypt
    }
    const auto catalog = windows->scan(windows->index_.root);
    const auto pages = catalog ? soleReference(catalog->object.entry("/Pages")) : std::nullopt;
    if (!catalog || !catalog->object.dictionary || catalog->object.stream || !pages ||
        !windows->index_.holds(*pages)) {
        return nullptr;
    }
    windows->pages_ = *pages;
    return windows;
}

std::optional<PageWindows::Scanned> PageWindows::scan(QPDFObjGen id) const
{
    if (const std::optional<uint64_t> offset = index_.offset(id)) {
        std::optional<ScannedObject> object = scanObject(file_, *offset, id);
        return object ? std::optional<Scanned>(Scanned{std::move(*object), file_, nullptr}) : std::nullopt;
    }
    const std::optional<ObjectIndex::Stored> stored = index_.stored(id);
    if (!stored) {
        return std::nullopt;
    }
    std::shared_ptr<const ObjectStream> stream = objectStream(stored->stream);
    // QPDF finds a stored object by the number the stream gives it; the index's place must agree.
    if (!stream || stored->index >= stream->objects.size() ||
        stream->objects[stored->index].number != id.getObj()) {
        return std::nullopt;
    }
    const ObjectStream::Object& place = stream->objects[stored->index];
    const std::string_view bytes = std::string_view(stream->bytes).substr(0, place.end);
    std::optional<ScannedObject> object = scanStoredObject(bytes, place.begin);
    if (!object || object->stream) {
        return std::nullopt;
    }
    return Scanned{std::move(*object), bytes, std::move(stream)};
}

std::optional<PageWindows::Located> PageWindows::locate(QPDFObjGen id) const
{
    if (const std::optional<uint64_t> offset = index_.offset(id)) {
        uint64_t at = *offset;
        const std::optional<QPDFObjGen> header = scanObjectHeader(file_, at);
        if (!header || *header != id) {
            return std::nullopt;
        }
        return Located{file_, static_cast<size_t>(at), false, nullptr};
    }
    const std::optional<ObjectIndex::Stored> stored = index_.stored(id);
    std::shared_ptr<const ObjectStream> stream = stored ? objectStream(stored->stream) : nullptr;
    if (!stream || stored->index >= stream->objects.size() ||
        stream->objects[stored->index].number != id.getObj()) {
        return std::nullopt;
    }
    const ObjectStream::Object& place = stream->objects[stored->index];
    const std::string_view bytes = std::string_view(stream->bytes).substr(0, place.end);
    return Located{bytes, place.begin, true, std::move(stream)};
}

std::shared_ptr<const ObjectStream> PageWindows::objectStream(int number) const
{
    for (auto it = streams_.begin(); it != streams_.end(); ++it) {
        if (it->first == number) {
            std::rotate(streams_.begin(), it, it + 1); // the newest first
            return streams_.front().second;
        }
    }
    const QPDFObjGen id(number, 0);
    const std::optional<uint64_t> offset = index_.offset(id);
    const std::optional<ScannedObject> object = offset ? scanObject(file_, *offset, id) : std::nullopt;
    if (!object || !object->dictionary || object->type != "/ObjStm") {
        return nullptr;
    }
    // A length stored elsewhere is an object of its own holding an integer.
    std::optional<uint64_t> length;
    if (const std::optional<QPDFObjGen> indirect = soleReference(object->entry("/Length"))) {
        const std::optional<uint64_t> at = index_.offset(*indirect);
        const std::optional<ScannedObject> value = at ? scanObject(file_, *at, *indirect) : std::nullopt;
        length =
            value && value->entries.size() == 1 ? integerOf(file_, &value->entries.front()) : std::nullopt;
        if (!length) {
            return nullptr;
        }
    }
    const std::optional<uint64_t> count = integerOf(file_, object->entry("/N"));
    const std::optional<uint64_t> first = integerOf(file_, object->entry("/First"));
    std::optional<std::string> data = streamData(file_, *object, length, kLargestObjectStream);
    if (!count || !first || !data || *count > kMostStoredObjects || *first > data->size()) {
        return nullptr;
    }
    auto stream = std::make_shared<ObjectStream>();
    stream->bytes = std::move(*data);
    // "number offset" pairs before /First; each object ends where the next begins.
    const std::string_view head = std::string_view(stream->bytes).substr(0, static_cast<size_t>(*first));
    size_t at = 0;
    std::vector<int> numbers;
    for (uint64_t i = 0; i < *count; ++i) {
        uint64_t object_number = 0, object_offset = 0;
        skipSpaces(head, at);
        if (!readNumber(head, at, object_number, 10)) {
            return nullptr;
        }
        skipSpaces(head, at);
        if (!readNumber(head, at, object_offset, 18) || object_number == 0 ||
            object_number >= static_cast<uint64_t>(kMostObjects) ||
            object_offset >= stream->bytes.size() - *first) {
            return nullptr;
        }
        const size_t begin = static_cast<size_t>(*first + object_offset);
        if (!stream->objects.empty() && begin <= stream->objects.back().begin) {
            return nullptr; // objects out of order: QPDF reads them, the scan leaves them to it
        }
        if (!stream->objects.empty()) {
            stream->objects.back().end = begin;
        }
        stream->objects.push_back({static_cast<int>(object_number), begin, stream->bytes.size()});
        numbers.push_back(static_cast<int>(object_number));
    }
    std::sort(numbers.begin(), numbers.end());
    if (std::adjacent_find(numbers.begin(), numbers.end()) != numbers.end()) {
        return nullptr;
    }
    // Drop the oldest streams beyond the cap, but keep the one just decoded.
    size_t held = stream->bytes.size();
    size_t keep = 0;
    while (keep < streams_.size() && keep + 1 < kCachedStreams &&
           held + streams_[keep].second->bytes.size() <= kCachedStreamBytes) {
        held += streams_[keep].second->bytes.size();
        ++keep;
    }
    streams_.resize(keep);
    streams_.insert(streams_.begin(), {number, stream});
    return stream;
}

std::optional<std::vector<QPDFObjGen>> PageWindows::pageTree() const
{
    // The kids of a node must be a plain array of references, each to a page or a node met
    // once; anything else is left to QPDF's walk, which knows how to repair it.
    const auto kidsOf = [](const ScannedObject& node) -> std::optional<std::vector<QPDFObjGen>> {
        const ScannedObject::Entry* kids = node.entry("/Kids");
        if (!kids || kids->tokens != 2 + 3 * kids->references.size()) {
            return std::nullopt;
        }
        return kids->references;
    };
    std::vector<QPDFObjGen> pages;
    size_t scanned = 0;
    std::set<QPDFObjGen> nodes{pages_};
    struct Level
    {
        std::vector<QPDFObjGen> kids;
        size_t next = 0;
    };
    std::vector<Level> stack;
    const auto root = scan(pages_);
    if (!root || !root->object.dictionary || root->object.stream || !kidsOf(root->object)) {
        return std::nullopt;
    }
    stack.push_back(Level{*kidsOf(root->object), 0});
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.kids.size()) {
            stack.pop_back();
            continue;
        }
        const QPDFObjGen kid = level.kids[level.next++];
        if (mapped_ && ++scanned % kPagesBetweenDrops == 0) {
            dropResidentPages(file_); // the walk reads a little of every page of the file
        }
        const auto scanned = scan(kid);
        const ScannedObject* object = scanned ? &scanned->object : nullptr;
        if (!object || !object->dictionary || object->stream) {
            return std::nullopt;
        }
        if (object->type == "/Pages") {
            const auto kids = kidsOf(*object);
            if (!kids || !nodes.insert(kid).second || stack.size() >= kDeepestTree) {
                return std::nullopt;
            }
            stack.push_back(Level{*kids, 0});
        } else if (object->type == "/Page" && !object->entry("/Kids")) {
            pages.push_back(kid);
        } else {
            return std::nullopt;
        }
    }
    std::vector<QPDFObjGen> sorted = pages;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end() ||
        std::any_of(sorted.begin(), sorted.end(), [&](QPDFObjGen id) { return nodes.count(id) != 0; })) {
        return std::nullopt;
    }
    return pages;
}

const PageWindows::InheritedNode* PageWindows::inheritedNode(QPDFObjGen id) const
{
    // Nodes are met again by every window; the root's kids may be every page of the file.
    if (const auto known = nodes_.find(id); known != nodes_.end()) {
        return known->second ? &*known->second : nullptr;
    }
    std::optional<InheritedNode>& node = nodes_[id];
    const std::optional<Scanned> scanned = scan(id);
    const ScannedObject* object = scanned ? &scanned->object : nullptr;
    if (!object || !object->dictionary || object->stream || object->type != "/Pages") {
        return nullptr;
    }
    node.emplace();
    node->body = "<</Type/Pages";
    for (const char* key : kInherited) {
        const ScannedObject::Entry* entry = object->entry(key);
        if (!entry) {
            continue;
        }
        node->body += std::string(key) + " " + std::string(textOf(scanned->bytes, *entry));
        std::vector<QPDFObjGen>& targets = std::string(key) == "/Parent" ? node->parents : node->inherited;
        targets.insert(targets.end(), entry->references.begin(), entry->references.end());
    }
    node->body += ">>";
    node->parts = splitValue(node->body, 0);
    return &*node;
}

std::shared_ptr<InputSource> PageWindows::input(const std::vector<QPDFObjGen>& pages) const
{
    std::map<QPDFObjGen, Reach> reached;
    std::vector<std::pair<QPDFObjGen, Reach>> queue;
    const auto reach = [&](QPDFObjGen id, Reach how) {
        if (!index_.holds(id)) {
            return; // QPDF reads an object the table does not hold as null
        }
        auto [it, fresh] = reached.emplace(id, how);
        if (!fresh && it->second >= how) {
            return;
        }
        it->second = how;
        queue.emplace_back(id, how);
    };
    for (const QPDFObjGen& page : pages) {
        reach(page, Reach::Page);
    }
    reach(pages_, Reach::Inherited); // QPDF opens no document without its page tree
    if (index_.encrypt.isIndirect()) {
        reach(index_.encrypt, Reach::Listed);
    }
    while (!queue.empty()) {
        const auto [id, how] = queue.back();
        queue.pop_back();
        if (reached.at(id) != how) {
            continue; // reached again in a stronger way, which follows more
        }
        if (how == Reach::Inherited) {
            const InheritedNode* node = inheritedNode(id);
            if (!node) {
                return nullptr; // a page's parent that is no node: QPDF reads it as a whole
            }
            for (const QPDFObjGen& target : node->inherited) {
                reach(target, Reach::Listed);
            }
            for (const QPDFObjGen& target : node->parents) {
                reach(target, Reach::Inherited);
            }
            continue;
        }
        const std::optional<Scanned> scanned = scan(id);
        if (!scanned) {
            return nullptr;
        }
        const ScannedObject* object = &scanned->object;
        if (const std::optional<ObjectIndex::Stored> stored = index_.stored(id)) {
            reach(QPDFObjGen(stored->stream, 0), Reach::Listed); // QPDF reads it from its stream
        }
        if (how == Reach::Listed && isTreeNode(*object)) {
            continue;
        }
        for (const ScannedObject::Entry& entry : object->entries) {
            const Reach next = how == Reach::Page && entry.key == "/Parent" ? Reach::Inherited : Reach::Listed;
            for (const QPDFObjGen& target : entry.references) {
                reach(target, next);
            }
        }
    }

    // The made-up objects follow the file, then the cross-reference stream that lists them
    // and the file's own objects the window reaches.
    std::string tail = "\n";
    struct Listed
    {
        uint8_t type = 1;   // 1: stored on its own, 2: in an object stream
        uint64_t where = 0; // the offset, or the object stream's number
        uint32_t which = 0; // the generation, or the place in the object stream
    };
    std::map<int, Listed> listed; // by number
    const auto makeUp = [&](QPDFObjGen id, const std::string& body) {
        listed[id.getObj()] = {1, file_.size() + tail.size(), static_cast<uint32_t>(id.getGen())};
        tail += std::to_string(id.getObj()) + " " + std::to_string(id.getGen()) + " obj\n" + body + "\nendobj\n";
    };
    for (const auto& [id, how] : reached) {
        if (how == Reach::Inherited) {
            makeUp(id, inheritedNode(id)->body);
        } else if (const std::optional<ObjectIndex::Stored> stored = index_.stored(id)) {
            listed[id.getObj()] = {2, static_cast<uint64_t>(stored->stream), stored->index};
        } else {
            listed[id.getObj()] = {1, *index_.offset(id), static_cast<uint32_t>(id.getGen())};
        }
    }
    if (!reached.count(index_.root)) {
        makeUp(index_.root, "<</Type/Catalog/Pages " + reference(pages_) + ">>");
    }
    // Each entry: its type, an eight-byte offset or stream number, a four-byte generation or
    // place in the stream.
    std::string entries;
    std::string runs;
    for (auto it = listed.begin(); it != listed.end();) {
        auto run_end = it;
        int count = 0;
        while (run_end != listed.end() && run_end->first == it->first + count) {
            entries += static_cast<char>(run_end->second.type);
            appendBigEndian(entries, run_end->second.where, 8);
            appendBigEndian(entries, run_end->second.which, 4);
            ++run_end;
            ++count;
        }
        runs += std::to_string(it->first) + " " + std::to_string(count) + " ";
        it = run_end;
    }
    // QPDF expects the table to end with the highest object it lists; the stream itself,
    // looked up by no one, takes the next number.
    const int xref_number = listed.empty() ? 1 : listed.rbegin()->first + 1;
    const uint64_t xref_offset = file_.size() + tail.size();
    tail += std::to_string(xref_number) + " 0 obj\n<</Type/XRef/Size " + std::to_string(xref_number) +
            "/W[1 8 4]/Index[" + runs + "]/Root " + reference(index_.root) +
            (index_.encrypt.isIndirect() ? "/Encrypt " + reference(index_.encrypt) : std::string()) +
            (index_.id.empty() ? std::string() : "/ID" + index_.id) + "/Length " +
            std::to_string(entries.size()) + ">>stream\n" + entries + "\nendstream\nendobj\nstartxref\n" +
            std::to_string(xref_offset) + "\n%%EOF\n";
    return std::make_shared<WindowInput>(name_, file_, std::move(tail));
}

std::unique_ptr<QPDF> PageWindows::open(const std::vector<QPDFObjGen>& pages, const std::string& password) const
{
    std::shared_ptr<InputSource> source = input(pages);
    if (!source) {
        return nullptr;
    }
    auto qpdf = std::make_unique<QPDF>();
    qpdf->setSuppressWarnings(true);
    // The window lists objects QPDF read before without repairs; a repair now would be a
    // fault of the window, and a pass over the whole file.
    qpdf->setAttemptRecovery(false);
    qpdf->processInputSource(source, password.c_str());
    if (qpdf->anyWarnings()) {
        return nullptr; // something QPDF would have repaired reading the whole file
    }
    return qpdf;
}

} // namespace pdfkit
