#include "kits/pdfkit/PageBytes.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace pdfkit {

namespace {

// Tests switch the byte path off to compare its copy with QPDF's.
std::atomic<bool> byte_path_enabled{true};

using Kind = ValueParts::Kind;

// Page-tree nodes above a page that its inherited values are looked for in.
constexpr size_t kDeepestTree = 1000;

// In the order of PageBytes::inherited_.
constexpr const char* kInheritedKeys[] = {"/Resources", "/MediaBox", "/CropBox", "/Rotate"};

// Entries of an annotation that its copy on another page leaves out or writes anew.
constexpr std::string_view kDroppedAnnotationKeys[] = {"/P",    "/Parent",     "/Popup",       "/IRT",
                                                       "/Rect", "/QuadPoints", "/StructParent"};

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

std::string_view textOf(const ValueParts& value, const ValueParts::Item& item)
{
    return value.bytes.substr(item.begin, item.end - item.begin);
}

bool isNumber(Kind kind)
{
    return kind == Kind::Integer || kind == Kind::Real;
}

double numberOf(std::string_view text)
{
    return std::strtod(std::string(text).c_str(), nullptr);
}

// A name as written, when no "#" escape makes its bytes differ from its value.
std::optional<std::string_view> plainName(const ValueParts& value, const ValueParts::Item& item)
{
    const std::string_view text = textOf(value, item);
    if (item.kind != Kind::Name || text.find('#') != std::string_view::npos) {
        return std::nullopt;
    }
    return text;
}

// An unsigned integer as written; empty for a sign, or more digits than a length needs.
std::optional<uint64_t> unsignedOf(std::string_view text)
{
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (const char c : text) {
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

void referencesOf(const ValueParts& value, size_t first, size_t last, std::vector<QPDFObjGen>& follow)
{
    for (size_t i = first; i < last; ++i) {
        if (value.parts[i].reference.isIndirect()) {
            follow.push_back(value.parts[i].reference);
        }
    }
}

void referencesOf(const ValueParts& value, std::vector<QPDFObjGen>& follow)
{
    referencesOf(value, 0, value.parts.size(), follow);
}

} // namespace

// --- renumbering and writing ---------------------------------------------------------------------

// Writes objects of the page's copy: an object gets an output number the first time a reference
// to it is written, and is written by drain(), as ObjectCopier does.
class PageBytes::Writer
{
  public:
    Writer(const std::map<QPDFObjGen, Object>& objects, PdfOutput& out, CopiedObjects& copies, int document)
        : objects_(objects), out_(out), copies_(copies), document_(document)
    {
    }

    std::string text(const ValueParts& value, size_t first, size_t last)
    {
        std::string text;
        for (size_t i = first; i < last; ++i) {
            const ValueParts::Part& part = value.parts[i];
            if (part.reference.isIndirect()) {
                text += reference(part.reference);
            } else {
                text += part.text;
            }
        }
        return text;
    }

    std::string text(const ValueParts& value) { return text(value, 0, value.parts.size()); }

    std::string reference(QPDFObjGen id)
    {
        const int copied = number(id);
        return copied ? pdfRef(copied) : "null";
    }

    void drain()
    {
        while (!pending_.empty()) {
            const auto [id, number] = pending_.back();
            pending_.pop_back();
            in_flight_ = id;
            const Object& object = objects_.at(id);
            if (object.stream) {
                out_.writeStream(number, entriesBut(*object.value, "/Length"), object.data, 0);
            } else {
                out_.writeObject(number, text(*object.value));
            }
            in_flight_.reset();
        }
    }

    // After a failure: what was given a number but not written is copied again next time.
    void abandon()
    {
        for (const auto& [id, number] : pending_) {
            copies_.forget(document_, id);
        }
        pending_.clear();
        if (in_flight_) {
            copies_.forget(document_, *in_flight_);
            in_flight_.reset();
        }
    }

    // A dictionary's entries but one, the keys as written.
    std::string entriesBut(const ValueParts& dict, std::string_view left_out)
    {
        std::string text;
        for (const ValueParts::Item& item : dict.items) {
            if (item.key != left_out) {
                text += this->text(dict, item.first, item.last);
            }
        }
        return text;
    }

  private:
    int number(QPDFObjGen id)
    {
        if (const int known = copies_.find(document_, id)) {
            return known;
        }
        const auto object = objects_.find(id);
        if (object == objects_.end()) {
            throw std::logic_error("an object of the imported page was not read before its copy");
        }
        if (object->second.page_node) {
            return 0;
        }
        const int number = out_.allocate();
        copies_.remember(document_, id, number);
        pending_.emplace_back(id, number);
        return number;
    }

    const std::map<QPDFObjGen, Object>& objects_;
    PdfOutput& out_;
    CopiedObjects& copies_;
    int document_;
    std::vector<std::pair<QPDFObjGen, int>> pending_;
    std::optional<QPDFObjGen> in_flight_;
};

void PageBytes::enable(bool on)
{
    byte_path_enabled = on;
}

bool PageBytes::enabled()
{
    return byte_path_enabled;
}

// --- reading -------------------------------------------------------------------------------------

const ValueParts* PageBytes::split(std::string_view bytes, size_t begin) const
{
    std::optional<ValueParts> value = splitValue(bytes, begin);
    if (!value) {
        return nullptr;
    }
    values_->push_back(std::move(*value));
    return &values_->back();
}

std::optional<PageBytes::Read> PageBytes::readValue(QPDFObjGen id) const
{
    const std::optional<PageWindows::Located> located = windows_->locate(id);
    const ValueParts* value = located ? split(located->bytes, located->begin) : nullptr;
    // An object that is nothing but a reference QPDF reads as the object referred to.
    if (!value || value->kind == Kind::Reference) {
        return std::nullopt;
    }
    Read read{value, false, {}};
    if (located->stored) {
        if (located->holder && (holders_.empty() || holders_.back() != located->holder)) {
            holders_.push_back(located->holder);
        }
        return read;
    }
    // In the file the value ends its object, or a dictionary begins a stream whose data is what
    // /Length says, followed by "endstream"; QPDF would look for the end of data that is not.
    const std::string_view bytes = located->bytes;
    size_t at = value->end;
    while (at < bytes.size() && isSpace(bytes[at])) {
        ++at;
    }
    const auto keyword = [&](std::string_view word) {
        return bytes.substr(at, word.size()) == word &&
               (at + word.size() == bytes.size() || isSpace(bytes[at + word.size()]) ||
                std::string_view("<>[]()/%{}").find(bytes[at + word.size()]) != std::string_view::npos);
    };
    if (keyword("endobj")) {
        return read;
    }
    if (value->kind != Kind::Dictionary || bytes.substr(at, 6) != "stream") {
        return std::nullopt;
    }
    at += 6;
    if (bytes.substr(at, 2) == "\r\n") {
        at += 2;
    } else if (bytes.substr(at, 1) == "\n") {
        at += 1;
    } else {
        return std::nullopt;
    }
    std::optional<uint64_t> length;
    if (const ValueParts::Item* item = value->item("/Length"); item && item->kind == Kind::Integer) {
        length = unsignedOf(textOf(*value, *item));
    } else if (item && item->kind == Kind::Reference) {
        const std::optional<Read> number = readValue(item->reference);
        if (number && number->value->kind == Kind::Integer) {
            length = unsignedOf(
                number->value->bytes.substr(number->value->begin, number->value->end - number->value->begin));
        }
    }
    if (!length || *length > bytes.size() - at) {
        return std::nullopt;
    }
    size_t after = at + static_cast<size_t>(*length);
    while (after < bytes.size() && isSpace(bytes[after])) {
        ++after;
    }
    if (bytes.substr(after, 9) != "endstream") {
        return std::nullopt;
    }
    read.stream = true;
    read.data = bytes.substr(at, static_cast<size_t>(*length));
    return read;
}

std::optional<PageBytes> PageBytes::read(const PageWindows& windows, QPDFObjGen id)
{
    if (windows.encrypted()) {
        return std::nullopt;
    }
    PageBytes page(windows);
    const std::optional<Read> found = page.readValue(id);
    if (!found || found->value->kind != Kind::Dictionary || found->stream) {
        return std::nullopt;
    }
    page.page_ = found->value;
    // What the page inherits is what it or the nearest node above it holds that is not null.
    const ValueParts* holder = page.page_;
    std::vector<QPDFObjGen> seen{id}; // a handful of nodes
    while (true) {
        for (size_t i = 0; i < std::size(kInheritedKeys); ++i) {
            const ValueParts::Item* item = holder->item(kInheritedKeys[i]);
            Found& slot = page.inherited_[i];
            if (slot.item || !item || item->kind == Kind::Null) {
                continue;
            }
            if (item->kind == Kind::Reference) {
                // A reference to null is null too: QPDF then looks further up.
                const std::optional<Read> target = page.readValue(item->reference);
                if (!target || target->value->kind == Kind::Null) {
                    return std::nullopt;
                }
            }
            slot = Found{holder, item};
        }
        const ValueParts::Item* parent = holder->item("/Parent");
        if (!parent || std::all_of(page.inherited_.begin(), page.inherited_.end(),
                                   [](const Found& slot) { return slot.item != nullptr; })) {
            break;
        }
        if (parent->kind != Kind::Reference || seen.size() > kDeepestTree ||
            std::find(seen.begin(), seen.end(), parent->reference) != seen.end()) {
            return std::nullopt;
        }
        seen.push_back(parent->reference);
        const PageWindows::InheritedNode* node = windows.inheritedNode(parent->reference);
        holder = node && node->parts ? &*node->parts : nullptr;
        if (!holder || holder->kind != Kind::Dictionary) {
            return std::nullopt;
        }
    }
    return page;
}

const PageBytes::Found* PageBytes::inherited(std::string_view key) const
{
    static_assert(std::size(kInheritedKeys) == std::tuple_size_v<decltype(inherited_)>);
    for (size_t i = 0; i < std::size(kInheritedKeys); ++i) {
        if (key == kInheritedKeys[i]) {
            return inherited_[i].item ? &inherited_[i] : nullptr;
        }
    }
    return nullptr;
}

PageBytes PageBytes::placement() const
{
    PageBytes copy(*this);
    copy.read_values_ = values_;
    copy.values_ = std::make_shared<std::deque<ValueParts>>();
    return copy;
}

// --- describing ----------------------------------------------------------------------------------

std::optional<PageBytes::BoxValue> PageBytes::boxValue(const Found& found) const
{
    BoxValue box;
    if (!found.item || found.item->kind == Kind::Null) {
        return box;
    }
    box.null = false;
    const ValueParts* array = nullptr;
    if (found.item->kind == Kind::Array) {
        array = split(found.owner->bytes, found.item->begin);
    } else if (found.item->kind == Kind::Reference) {
        const std::optional<Read> target = readValue(found.item->reference);
        if (!target) {
            return std::nullopt;
        }
        if (target->value->kind == Kind::Null) {
            box.null = true;
            return box;
        }
        if (target->value->kind != Kind::Array || target->stream) {
            return box; // no rectangle
        }
        array = target->value;
    } else {
        return box;
    }
    if (!array) {
        return std::nullopt;
    }
    if (std::any_of(array->items.begin(), array->items.end(),
                    [](const ValueParts::Item& item) { return item.kind == Kind::Reference; })) {
        return std::nullopt; // numbers stored elsewhere: left to QPDF
    }
    box.rectangle = array->items.size() == 4 &&
                    std::all_of(array->items.begin(), array->items.end(),
                                [](const ValueParts::Item& item) { return isNumber(item.kind); });
    for (size_t i = 0; box.rectangle && i < 4; ++i) {
        box.r[i] = numberOf(textOf(*array, array->items[i]));
    }
    return box;
}

std::optional<PageBytes::BoxValue> PageBytes::box(const char* key) const
{
    if (const Found* found = inherited(key)) {
        return boxValue(*found);
    }
    const bool inheritable = std::string_view(key) == "/MediaBox" || std::string_view(key) == "/CropBox";
    return boxValue(Found{page_, inheritable ? nullptr : page_->item(key)});
}

std::optional<PdiPage> PageBytes::describe(PageBox which) const
{
    // As PDF says: bleed, trim and art boxes fall back to the crop box, the crop box to the
    // media box; a box that is no rectangle gives way to the media box.
    const std::optional<BoxValue> media = box("/MediaBox");
    const std::optional<BoxValue> crop = which == PageBox::Media ? media : box("/CropBox");
    if (!media || !crop) {
        return std::nullopt;
    }
    const BoxValue& cropped = crop->null ? *media : *crop;
    std::optional<BoxValue> chosen;
    switch (which) {
    case PageBox::Media:
        chosen = media;
        break;
    case PageBox::Crop:
        chosen = cropped;
        break;
    case PageBox::Bleed:
    case PageBox::Trim:
    case PageBox::Art: {
        const char* key = which == PageBox::Bleed  ? "/BleedBox"
                          : which == PageBox::Trim ? "/TrimBox"
                                                   : "/ArtBox";
        chosen = box(key);
        if (chosen && chosen->null) {
            chosen = cropped;
        }
        break;
    }
    }
    if (!chosen) {
        return std::nullopt;
    }
    if (!chosen->rectangle) {
        chosen = media;
    }
    if (!chosen->rectangle) {
        return std::nullopt; // QPDF's path reports it
    }
    long long degrees = 0;
    if (const Found* rotate = inherited("/Rotate")) {
        const ValueParts::Item& item = *rotate->item;
        if (item.kind == Kind::Reference) {
            return std::nullopt;
        }
        if (item.kind == Kind::Integer) {
            degrees = std::strtoll(std::string(textOf(*rotate->owner, item)).c_str(), nullptr, 10);
        }
    }
    const double w = std::max(chosen->r[0], chosen->r[2]) - std::min(chosen->r[0], chosen->r[2]);
    const double h = std::max(chosen->r[1], chosen->r[3]) - std::min(chosen->r[1], chosen->r[3]);
    if (!(w > 0) || !(h > 0)) {
        return std::nullopt;
    }
    return describeRectangle(chosen->r[0], chosen->r[1], chosen->r[2], chosen->r[3], degrees, which);
}

// --- preparing the copy ----------------------------------------------------------------------------

bool PageBytes::readObject(QPDFObjGen id, std::vector<QPDFObjGen>& follow)
{
    const std::optional<Read> found = readValue(id);
    if (!found) {
        return false; // not in the index, or not plain
    }
    Object object;
    if (found->value->kind == Kind::Dictionary && !found->stream) {
        // Pages and nodes are not followed; a /Type that is no plain name would have to be read.
        if (const ValueParts::Item* type = found->value->item("/Type")) {
            const std::optional<std::string_view> name = plainName(*found->value, *type);
            if (!name && type->kind != Kind::Null && type->kind != Kind::String &&
                type->kind != Kind::Integer && type->kind != Kind::Real && type->kind != Kind::Boolean &&
                type->kind != Kind::Array && type->kind != Kind::Dictionary) {
                return false;
            }
            if (name == "/Page" || name == "/Pages") {
                object.page_node = true;
                objects_.emplace(id, object);
                return true;
            }
        }
    }
    object.stream = found->stream;
    object.value = found->value;
    object.data = found->data;
    if (!object.stream) {
        referencesOf(*object.value, follow);
    }
    for (const ValueParts::Item& item : object.value->items) {
        // A stream's length is the writer's: what /Length refers to is not copied.
        if (object.stream && item.key != "/Length") {
            referencesOf(*object.value, item.first, item.last, follow);
        }
    }
    objects_.emplace(id, object);
    return true;
}

bool PageBytes::readContent(QPDFObjGen stream_id, std::vector<QPDFObjGen>& follow)
{
    const std::optional<Read> found = readValue(stream_id);
    if (!found || !found->stream) {
        return false;
    }
    const ValueParts* stream = found->value;
    content_data_ = found->data;
    // The filter as QPDF's copy writes it, which decides whether the content may become a
    // page's own: a name, or "[/A /B]".
    if (const ValueParts::Item* filter = stream->item("/Filter"); filter && filter->kind != Kind::Null) {
        if (const std::optional<std::string_view> name = plainName(*stream, *filter)) {
            filter_ = "/Filter " + std::string(*name);
        } else if (filter->kind == Kind::Array) {
            const ValueParts* names = split(stream->bytes, filter->begin);
            if (!names) {
                return false;
            }
            std::string list;
            for (const ValueParts::Item& item : names->items) {
                const std::optional<std::string_view> name = plainName(*names, item);
                if (!name) {
                    return false;
                }
                list += (list.empty() ? "" : " ") + std::string(*name);
            }
            filter_ = "/Filter [" + list + "]";
        } else {
            return false;
        }
    }
    if (const ValueParts::Item* parms = stream->item("/DecodeParms"); parms && parms->kind != Kind::Null) {
        decode_parms_ = split(stream->bytes, parms->begin);
        if (!decode_parms_) {
            return false;
        }
        referencesOf(*decode_parms_, follow);
    }
    return true;
}

std::optional<bool> PageBytes::annotation(const ValueParts& value, std::vector<QPDFObjGen>& follow)
{
    AnnotationSource source;
    source.value = &value;
    Annotation& carried = source.carried;
    // It carries over with a rectangle, unless a popup, a form field or a link into the document.
    const ValueParts::Item* rect = value.item("/Rect");
    if (!rect || rect->kind != Kind::Array) {
        return rect && rect->kind == Kind::Reference ? std::nullopt : std::optional<bool>(false);
    }
    const std::optional<BoxValue> box = boxValue(Found{&value, rect});
    if (!box) {
        return std::nullopt;
    }
    if (!box->rectangle) {
        return false;
    }
    std::copy(std::begin(box->r), std::end(box->r), std::begin(carried.rect));
    std::string_view subtype;
    if (const ValueParts::Item* item = value.item("/Subtype")) {
        if (item->kind == Kind::Reference || (item->kind == Kind::Name && !plainName(value, *item))) {
            return std::nullopt;
        }
        subtype = item->kind == Kind::Name ? textOf(value, *item) : std::string_view();
    }
    if (subtype == "/Popup" || subtype == "/Widget") {
        return false;
    }
    carried.link = subtype == "/Link";
    if (carried.link) {
        if (const ValueParts::Item* dest = value.item("/Dest")) {
            if (dest->kind == Kind::Null || dest->kind == Kind::Reference) {
                return std::nullopt;
            }
            return false;
        }
        const ValueParts* action = nullptr;
        if (const ValueParts::Item* item = value.item("/A"); item && item->kind == Kind::Dictionary) {
            action = split(value.bytes, item->begin);
            if (!action) {
                return std::nullopt;
            }
        } else if (item && item->kind == Kind::Reference) {
            const std::optional<Read> target = readValue(item->reference);
            if (!target) {
                return std::nullopt;
            }
            if (target->value->kind == Kind::Dictionary && !target->stream) {
                action = target->value;
            }
        }
        if (const ValueParts::Item* kind = action ? action->item("/S") : nullptr) {
            if (kind->kind == Kind::Reference || (kind->kind == Kind::Name && !plainName(*action, *kind))) {
                return std::nullopt;
            }
            if (kind->kind == Kind::Name && textOf(*action, *kind) == "/GoTo") {
                return false;
            }
        }
    }
    if (const ValueParts::Item* points = value.item("/QuadPoints")) {
        if (points->kind == Kind::Reference) {
            return std::nullopt;
        }
        if (points->kind == Kind::Array) {
            const ValueParts* numbers = split(value.bytes, points->begin);
            if (!numbers) {
                return std::nullopt;
            }
            for (const ValueParts::Item& item : numbers->items) {
                if (!isNumber(item.kind)) {
                    return std::nullopt; // QPDF's copy refuses the page
                }
                carried.quad_points.push_back(numberOf(textOf(*numbers, item)));
            }
            carried.has_quad_points = true;
        }
    }
    for (const ValueParts::Item& item : value.items) {
        if (std::find(std::begin(kDroppedAnnotationKeys), std::end(kDroppedAnnotationKeys), item.key) ==
            std::end(kDroppedAnnotationKeys)) {
            referencesOf(value, item.first, item.last, follow);
        }
    }
    annotations_.push_back(std::move(source));
    return true;
}

bool PageBytes::readAnnotations(std::vector<QPDFObjGen>& follow)
{
    const ValueParts::Item* annots = page_->item("/Annots");
    const ValueParts* array = nullptr;
    if (annots && annots->kind == Kind::Array) {
        array = split(page_->bytes, annots->begin);
    } else if (annots && annots->kind == Kind::Reference) {
        const std::optional<Read> target = readValue(annots->reference);
        if (!target) {
            return false;
        }
        if (target->value->kind != Kind::Array) {
            return true; // no array: no annotations
        }
        array = target->value;
    } else {
        return true;
    }
    if (!array) {
        return false;
    }
    for (const ValueParts::Item& element : array->items) {
        const ValueParts* value = nullptr;
        if (element.kind == Kind::Dictionary) {
            value = split(array->bytes, element.begin);
        } else if (element.kind == Kind::Reference) {
            const std::optional<Read> target = readValue(element.reference);
            if (!target) {
                return false;
            }
            if (target->value->kind != Kind::Dictionary || target->stream) {
                continue; // no annotation
            }
            value = target->value;
        } else {
            continue;
        }
        if (!value || !annotation(*value, follow)) {
            return false; // not plain, or uncertain whether it carries over
        }
    }
    return true;
}

bool PageBytes::prepare(const CopiedObjects& copies, int document, bool group, bool annotations)
{
    std::vector<QPDFObjGen> follow;
    // Resources: a dictionary, or a dictionary object; anything else copies as an empty one.
    if (const Found* found = inherited("/Resources")) {
        const ValueParts::Item& item = *found->item;
        if (item.kind == Kind::Dictionary) {
            resources_ = split(found->owner->bytes, item.begin);
            if (!resources_) {
                return false;
            }
            referencesOf(*resources_, follow);
        } else if (item.kind == Kind::Reference) {
            const std::optional<Read> target = readValue(item.reference);
            if (!target) {
                return false;
            }
            if (target->value->kind == Kind::Dictionary && !target->stream) {
                resources_reference_ = item.reference;
                follow.push_back(item.reference);
            }
        }
    }
    if (const ValueParts::Item* item = page_->item("/Group"); group && item) {
        if (item->kind == Kind::Dictionary) {
            group_ = split(page_->bytes, item->begin);
            if (!group_) {
                return false;
            }
            referencesOf(*group_, follow);
        } else if (item->kind == Kind::Reference) {
            const std::optional<Read> target = readValue(item->reference);
            if (!target) {
                return false;
            }
            if (target->value->kind == Kind::Dictionary && !target->stream) {
                group_reference_ = item->reference;
                follow.push_back(item->reference);
            }
        }
    }
    // The content: one stream, alone or as the only part of an array; several parts are
    // decoded and joined, which is left to QPDF.
    if (const ValueParts::Item* contents = page_->item("/Contents");
        contents && (contents->kind == Kind::Reference || contents->kind == Kind::Array)) {
        const ValueParts* array = nullptr;
        QPDFObjGen stream;
        if (contents->kind == Kind::Reference) {
            const std::optional<Read> target = readValue(contents->reference);
            if (!target) {
                return false;
            }
            if (target->stream) {
                stream = contents->reference;
            } else {
                array = target->value;
            }
        } else {
            array = split(page_->bytes, contents->begin);
            if (!array) {
                return false;
            }
        }
        if (array && array->kind == Kind::Array) {
            if (array->items.size() != 1 || array->items.front().kind != Kind::Reference) {
                return false;
            }
            stream = array->items.front().reference;
        }
        if (stream.isIndirect() && !readContent(stream, follow)) {
            return false;
        }
    }
    if (annotations && !readAnnotations(follow)) {
        return false;
    }
    // Everything they reach that the output does not hold yet.
    while (!follow.empty()) {
        const QPDFObjGen id = follow.back();
        follow.pop_back();
        if (objects_.count(id) || copies.find(document, id)) {
            continue;
        }
        if (!readObject(id, follow)) {
            return false;
        }
    }
    return true;
}

// --- copying -------------------------------------------------------------------------------------

PageBytes::Content PageBytes::copyContent(PdfOutput& out, CopiedObjects& copies, int document) const
{
    Writer writer(objects_, out, copies, document);
    try {
        Content content;
        if (resources_) {
            content.resources = writer.text(*resources_);
        } else if (resources_reference_.isIndirect()) {
            content.resources = writer.reference(resources_reference_);
        } else {
            content.resources = "<<>>";
        }
        if (group_) {
            content.group = writer.text(*group_);
        } else if (group_reference_.isIndirect()) {
            content.group = writer.reference(group_reference_);
        }
        content.filters = filter_;
        if (decode_parms_) {
            content.filters += "/DecodeParms " + writer.text(*decode_parms_);
        }
        content.data = std::string(content_data_);
        writer.drain();
        return content;
    } catch (...) {
        writer.abandon();
        throw;
    }
}

void PageBytes::copyAnnotations(PdfOutput& out, CopiedObjects& copies, int document,
                                const std::function<void(const Annotation&)>& write) const
{
    Writer writer(objects_, out, copies, document);
    try {
        for (const AnnotationSource& source : annotations_) {
            Annotation annotation = source.carried;
            for (const ValueParts::Item& item : source.value->items) {
                if (std::find(std::begin(kDroppedAnnotationKeys), std::end(kDroppedAnnotationKeys),
                              item.key) == std::end(kDroppedAnnotationKeys)) {
                    annotation.entries += writer.text(*source.value, item.first, item.last);
                }
            }
            write(annotation);
        }
        writer.drain();
    } catch (...) {
        writer.abandon();
        throw;
    }
}

} // namespace pdfkit
