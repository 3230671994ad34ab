#include "kits/pdfkit/PageBytes.h"

#include "kits/pdfkit/StreamDecoding.h"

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
    Writer(const PageBytes& page, PdfOutput& out, CopiedObjects& copies, int document,
           DefaultSpaces default_spaces = {})
        : page_(page), objects_(page.objects_), out_(out), copies_(copies), document_(document),
          default_spaces_(std::move(default_spaces))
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
            } else if (default_spaces_.empty() || object.value->kind != Kind::Dictionary) {
                out_.writeObject(number, text(*object.value));
            } else if (page_.resource_objects_.count(id)) {
                out_.writeObject(number, resources(object.value));
            } else {
                out_.writeObject(number, "<<" + entriesBut(*object.value, "") + ">>");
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

    // A dictionary's entries but one, the keys as written; where default spaces apply, a
    // /Resources dictionary with them.
    std::string entriesBut(const ValueParts& dict, std::string_view left_out)
    {
        std::string text;
        for (const ValueParts::Item& item : dict.items) {
            if (item.key == left_out) {
                continue;
            }
            if (const auto inner = page_.inner_resources_.find(&item);
                !default_spaces_.empty() && inner != page_.inner_resources_.end()) {
                text += "/Resources" + resources(inner->second);
            } else {
                text += this->text(dict, item.first, item.last);
            }
        }
        return text;
    }

    // A resource dictionary (null: none) with the default spaces it does not define itself.
    std::string resources(const ValueParts* dict)
    {
        std::string text = "<<";
        const OwnSpaces* own = nullptr;
        if (dict) {
            own = &page_.own_spaces_.at(dict);
            for (const ValueParts::Item& item : dict->items) {
                if (item.key != "/ColorSpace") {
                    text += this->text(*dict, item.first, item.last);
                }
            }
        }
        text += "/ColorSpace<<";
        if (own && own->dictionary) {
            text += entriesBut(*own->dictionary, "");
        }
        for (const auto& [name, object] : default_spaces_) {
            if (!own || !own->defined.count("/" + name)) {
                text += "/" + name + " " + pdfRef(object);
            }
        }
        return text + ">>>>";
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

    const PageBytes& page_;
    const std::map<QPDFObjGen, Object>& objects_;
    PdfOutput& out_;
    CopiedObjects& copies_;
    int document_;
    const DefaultSpaces default_spaces_;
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
    if (rules_.archive) {
        // Archives hold only what prints as it printed: QPDF writes what shows so, or refuses it.
        const std::optional<bool> shows = showsInArchive(value, subtype, carried.link);
        if (!shows || *shows) {
            return std::nullopt;
        }
        return false;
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

bool PageBytes::prepare(const CopiedObjects& copies, int document, bool group, bool annotations, const Rules& rules)
{
    rules_ = rules;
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
    if (!readReached(copies, document, follow)) {
        return false;
    }
    if (rules_.default_spaces && !prepareDefaultSpaces()) {
        return false;
    }
    return (!rules_.fonts_embedded || fontsEmbedded()) &&
           (!rules_.archive || (freeOfLzw() && freeOfInlineImages(!rules_.default_spaces)));
}

// Everything `follow` reaches that the output does not hold yet.
bool PageBytes::readReached(const CopiedObjects& copies, int document, std::vector<QPDFObjGen>& follow)
{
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

// --- what the output's standards ask --------------------------------------------------------------

namespace {

// Content larger than this decoded is not looked through here: QPDF copies the page.
constexpr size_t kMostContentLookedThrough = size_t{64} << 20;

// The name an entry holds: empty when it holds none; no answer where a reference or an escape
// leaves that to QPDF.
std::optional<std::string_view> nameIn(const ValueParts& dict, std::string_view key)
{
    const ValueParts::Item* item = dict.item(key);
    if (!item || (item->kind != Kind::Name && item->kind != Kind::Reference)) {
        return std::string_view();
    }
    if (item->kind == Kind::Reference) {
        return std::nullopt;
    }
    return plainName(dict, *item);
}

size_t occurrences(std::string_view text, std::string_view word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        ++count;
    }
    return count;
}

// Whether content stored with `filter` ("" or "/FlateDecode") may hold an inline image, as
// QPDF's path looks for them; empty where the content cannot be looked through here.
std::optional<bool> storedMayHoldInlineImage(std::string_view filter, std::string_view data, bool lzw_only)
{
    std::optional<std::string> inflated;
    if (filter == "/FlateDecode") {
        inflated = inflateData(data, kMostContentLookedThrough);
        if (!inflated) {
            return std::nullopt;
        }
        data = *inflated;
    } else if (!filter.empty()) {
        return std::nullopt;
    }
    return mayHoldInlineImage(data, lzw_only);
}

bool forbiddenInArchives(std::string_view subtype)
{
    return std::any_of(std::begin(kArchiveForbiddenAnnotations), std::end(kArchiveForbiddenAnnotations),
                       [&](const char* forbidden) { return subtype == forbidden; });
}

} // namespace

std::optional<PageBytes::Read> PageBytes::dictionaryOf(const ValueParts& owner, const ValueParts::Item* item) const
{
    if (item && item->kind == Kind::Dictionary) {
        const ValueParts* value = split(owner.bytes, item->begin);
        if (!value) {
            return std::nullopt;
        }
        return Read{value, false, {}};
    }
    if (item && item->kind == Kind::Reference) {
        std::optional<Read> target = readValue(item->reference);
        if (target && target->value->kind != Kind::Dictionary) {
            return Read{};
        }
        return target;
    }
    return Read{};
}

// Whether every font the page's resources use, in forms, patterns and Type 3 glyphs too, carries
// its font program, as FontCheck in Kit_pdi.cpp asks. A font without one, and whatever is not
// certain here (a reference where a name should be, an object that uses itself, nesting deeper
// than FontCheck allows), answers false: QPDF's copy then refuses the page or copies it.
class PageBytes::FontWalk
{
  public:
    // `known`: objects found to use embedded fonts only by walks before, grown by this one.
    FontWalk(const PageBytes& page, std::set<QPDFObjGen>* known) : page_(page), passed_(known ? *known : own_) {}

    bool resources(const std::optional<Read>& found)
    {
        if (!found) {
            return false;
        }
        if (!found->value || found->stream) {
            return true; // no resource dictionary: nothing to look for
        }
        // Each resource dictionary is a step of the walk, as each object is.
        return visit(QPDFObjGen(), [&] { return entriesEmbedded(*found->value); });
    }

  private:
    bool entriesEmbedded(const ValueParts& dict)
    {
        for (const std::string_view category : {"/Font", "/XObject", "/Pattern"}) {
            const std::optional<Read> entries = page_.dictionaryOf(dict, dict.item(category));
            if (!entries) {
                return false;
            }
            if (!entries->value || entries->stream) {
                continue;
            }
            for (const ValueParts::Item& item : entries->value->items) {
                const std::optional<Read> object = page_.dictionaryOf(*entries->value, &item);
                if (!object) {
                    return false;
                }
                if (!object->value) {
                    continue;
                }
                const ValueParts& entry = *object->value;
                const QPDFObjGen id = item.kind == Kind::Reference ? item.reference : QPDFObjGen();
                const bool fine = visit(id, [&] {
                    return category == "/Font" ? font(entry) : resources(page_.dictionaryOf(entry, entry.item("/Resources")));
                });
                if (!fine) {
                    return false;
                }
            }
        }
        return true;
    }

    // FontCheck's limit: forms, patterns and Type 3 fonts a hundred deep, two steps each.
    static constexpr int kDeepest = 200;

    bool font(const ValueParts& dict)
    {
        const std::optional<std::string_view> subtype = nameIn(dict, "/Subtype");
        if (!subtype) {
            return false;
        }
        if (*subtype == "/Type3") {
            return resources(page_.dictionaryOf(dict, dict.item("/Resources")));
        }
        std::optional<Read> descriptor;
        if (*subtype == "/Type0") {
            const std::optional<Read> descendant = firstDescendant(dict);
            if (!descendant || !descendant->value || descendant->stream) {
                return false;
            }
            descriptor = page_.dictionaryOf(*descendant->value, descendant->value->item("/FontDescriptor"));
        } else {
            descriptor = page_.dictionaryOf(dict, dict.item("/FontDescriptor"));
        }
        if (!descriptor || !descriptor->value || descriptor->stream) {
            return false;
        }
        return std::any_of(std::begin(kFontFiles), std::end(kFontFiles),
                           [&](const char* key) { return holds(*descriptor->value, key); });
    }

    static constexpr const char* kFontFiles[] = {"/FontFile", "/FontFile2", "/FontFile3"};

    std::optional<Read> firstDescendant(const ValueParts& font)
    {
        const ValueParts::Item* item = font.item("/DescendantFonts");
        const ValueParts* array = nullptr;
        if (item && item->kind == Kind::Array) {
            array = page_.split(font.bytes, item->begin);
        } else if (item && item->kind == Kind::Reference) {
            const std::optional<Read> target = page_.readValue(item->reference);
            array = target && target->value->kind == Kind::Array ? target->value : nullptr;
        }
        if (!array || array->items.empty()) {
            return std::nullopt;
        }
        return page_.dictionaryOf(*array, &array->items.front());
    }

    // Whether the entry is there and not null.
    bool holds(const ValueParts& dict, std::string_view key)
    {
        const ValueParts::Item* item = dict.item(key);
        if (!item || item->kind == Kind::Null) {
            return false;
        }
        if (item->kind != Kind::Reference) {
            return true;
        }
        const std::optional<Read> target = page_.readValue(item->reference);
        return target && target->value->kind != Kind::Null;
    }

    template <typename Check> bool visit(QPDFObjGen id, const Check& check)
    {
        if (depth_ >= kDeepest) {
            return false;
        }
        if (id.isIndirect()) {
            if (passed_.count(id)) {
                return true;
            }
            if (!open_.insert(id).second) {
                return false;
            }
        }
        ++depth_;
        const bool fine = check();
        --depth_;
        if (id.isIndirect()) {
            open_.erase(id);
            if (fine && passed_.size() < kMostKnown) {
                passed_.insert(id);
            }
        }
        return fine;
    }

    // A file with a font for every page is walked again for pages beyond these.
    static constexpr size_t kMostKnown = 4096;

    const PageBytes& page_;
    std::set<QPDFObjGen> own_;
    std::set<QPDFObjGen>& passed_;
    std::set<QPDFObjGen> open_;
    int depth_ = 0;
};

bool PageBytes::fontsEmbedded() const
{
    const Found* found = inherited("/Resources");
    return !found || FontWalk(*this, rules_.known_embedded).resources(dictionaryOf(*found->owner, found->item));
}

// Whether no stream of the copy is compressed with LZW, which archives forbid: QPDF's copy
// compresses such data again.
bool PageBytes::freeOfLzw() const
{
    if (filter_.find("LZW") != std::string::npos) {
        return false;
    }
    for (const auto& [id, object] : objects_) {
        const ValueParts::Item* filter = object.stream ? object.value->item("/Filter") : nullptr;
        if (!filter) {
            continue;
        }
        const std::string_view text = textOf(*object.value, *filter);
        const bool referred = std::any_of(object.value->parts.begin() + static_cast<std::ptrdiff_t>(filter->first),
                                          object.value->parts.begin() + static_cast<std::ptrdiff_t>(filter->last),
                                          [](const ValueParts::Part& part) { return part.reference.isIndirect(); });
        if (referred || text.find("LZW") != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// Whether neither the content nor a form it may run holds an inline image QPDF's copy for an
// archive turns into an image object: one compressed with LZW (`lzw_only`), else any.
bool PageBytes::freeOfInlineImages(bool lzw_only) const
{
    const std::string_view content_filter =
        filter_.empty() ? std::string_view() : std::string_view(filter_).substr(std::string_view("/Filter ").size());
    if (rules_.content_copied &&
        (decode_parms_ || storedMayHoldInlineImage(content_filter, content_data_, lzw_only) != false)) {
        return false;
    }
    for (const auto& [id, object] : objects_) {
        if (!object.stream) {
            continue;
        }
        const std::optional<std::string_view> subtype = nameIn(*object.value, "/Subtype");
        if (!subtype) {
            return false;
        }
        if (*subtype != "/Form") {
            continue;
        }
        const std::optional<std::string_view> filter = nameIn(*object.value, "/Filter");
        const ValueParts::Item* filter_item = object.value->item("/Filter");
        const ValueParts::Item* parms = object.value->item("/DecodeParms");
        if (!filter || (filter->empty() && filter_item && filter_item->kind != Kind::Null) ||
            (parms && parms->kind != Kind::Null) ||
            storedMayHoldInlineImage(*filter, object.data, lzw_only) != false) {
            return false;
        }
    }
    return true;
}

// Whether an annotation that carries over shows in an archive: printed, and with an appearance,
// or a link, or of a type archives refuse (QPDF's copy writes those as archives want them, or
// refuses the page). One that does not print, or prints without an appearance, is left out.
std::optional<bool> PageBytes::showsInArchive(const ValueParts& annotation, std::string_view subtype, bool link) const
{
    long long flags = 0;
    if (const ValueParts::Item* item = annotation.item("/F")) {
        if (item->kind == Kind::Reference) {
            return std::nullopt;
        }
        if (item->kind == Kind::Integer) {
            flags = std::strtoll(std::string(textOf(annotation, *item)).c_str(), nullptr, 10);
        }
    }
    if (!printsByFlags(flags)) {
        return false;
    }
    const ValueParts::Item* appearance = annotation.item("/AP");
    return link || forbiddenInArchives(subtype) || (appearance && appearance->kind != Kind::Null);
}

// Where default spaces apply, the resource dictionaries the copy writes are found as
// ObjectCopier finds them: the page's, those objects name as their /Resources (direct, or an
// object then written as resources), and no other. A "/Resources" anywhere else in a value
// (deeper inside it, or in a string) leaves the page to QPDF.
bool PageBytes::prepareDefaultSpaces()
{
    if (resources_reference_.isIndirect()) {
        resource_objects_.insert(resources_reference_);
    }
    if ((resources_ && !examineForDefaultSpaces(*resources_, Role::Resources)) ||
        (group_ && !examineForDefaultSpaces(*group_, Role::Nested)) ||
        (decode_parms_ && !examineForDefaultSpaces(*decode_parms_, Role::Nested))) {
        return false;
    }
    // Objects named as resources are known before any is examined as one or not.
    for (const auto& [id, object] : objects_) {
        const ValueParts::Item* inner =
            object.page_node || object.value->kind != Kind::Dictionary ? nullptr : object.value->item("/Resources");
        if (inner && inner->kind == Kind::Reference) {
            resource_objects_.insert(inner->reference);
        }
    }
    for (const auto& [id, object] : objects_) {
        if (object.page_node) {
            continue;
        }
        // A stream named as resources is no dictionary to ObjectCopier: it is copied as it is.
        if (object.stream || object.value->kind != Kind::Dictionary) {
            resource_objects_.erase(id);
        }
        const Role role = resource_objects_.count(id) ? Role::Resources : Role::Object;
        if (!examineForDefaultSpaces(*object.value, role)) {
            return false;
        }
    }
    return true;
}

bool PageBytes::examineForDefaultSpaces(const ValueParts& value, Role role)
{
    const ValueParts::Item* inner =
        role == Role::Object && value.kind == Kind::Dictionary ? value.item("/Resources") : nullptr;
    const std::string_view bytes = value.bytes.substr(value.begin, value.end - value.begin);
    if (occurrences(bytes, "/Resources") != (inner ? 1u : 0u)) {
        return false;
    }
    if (role == Role::Resources) {
        return noteOwnSpaces(value);
    }
    if (inner && inner->kind == Kind::Dictionary) {
        const ValueParts* dict = split(value.bytes, inner->begin);
        if (!dict || !noteOwnSpaces(*dict)) {
            return false;
        }
        inner_resources_[inner] = dict;
    }
    return true;
}

// The colour spaces a resource dictionary defines itself: ObjectCopier writes them, from a
// dictionary or a dictionary object (whose references were read with it), and adds the default
// spaces it does not define.
bool PageBytes::noteOwnSpaces(const ValueParts& resources)
{
    if (own_spaces_.count(&resources)) {
        return true;
    }
    const std::optional<Read> spaces = dictionaryOf(resources, resources.item("/ColorSpace"));
    if (!spaces) {
        return false;
    }
    OwnSpaces own;
    if (spaces->value && !spaces->stream) {
        const ValueParts& dict = *spaces->value;
        if (occurrences(dict.bytes.substr(dict.begin, dict.end - dict.begin), "/Resources") != 0) {
            return false;
        }
        own.dictionary = &dict;
        for (const ValueParts::Item& item : dict.items) {
            if (item.key.rfind("/Default", 0) != 0 || item.kind == Kind::Null) {
                continue;
            }
            if (item.kind == Kind::Reference) {
                const std::optional<Read> target = readValue(item.reference);
                if (!target) {
                    return false;
                }
                if (target->value->kind == Kind::Null) {
                    continue;
                }
            }
            own.defined.insert(item.key);
        }
    }
    own_spaces_.emplace(&resources, std::move(own));
    return true;
}

// --- copying -------------------------------------------------------------------------------------

PageBytes::Content PageBytes::copyContent(PdfOutput& out, CopiedObjects& copies, int document,
                                          const DefaultSpaces& default_spaces) const
{
    Writer writer(*this, out, copies, document, default_spaces);
    try {
        Content content;
        if (resources_reference_.isIndirect()) {
            content.resources = writer.reference(resources_reference_);
        } else if (!default_spaces.empty()) {
            content.resources = writer.resources(resources_);
        } else if (resources_) {
            content.resources = writer.text(*resources_);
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
    Writer writer(*this, out, copies, document);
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
