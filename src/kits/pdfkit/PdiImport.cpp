#include "kits/pdfkit/PdiImport.h"

#include "kits/pdfkit/FileView.h"
#include "kits/pdfkit/KitError.h"
#include "kits/pdfkit/KitImpl.h"
#include "kits/pdfkit/KitText.h"
#include "kits/pdfkit/fonts/FontPrograms.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>
#include <cstdlib>


namespace pdfkit {

// --- import documents ----------------------------------------------------------------------------

namespace {

// Pages imported from one document before it is opened afresh, when it cannot be read in
// windows. Opening reads the cross-reference table again, a few milliseconds for a file of
// many thousand pages; what QPDF keeps of a thousand pages is a few megabytes.
constexpr int kPagesBeforeReopen = 1000;
// Pages a window reads. What QPDF keeps of them is a megabyte or two; opening a window costs
// a scan of what its pages reach, so fewer pages would cost little more.
constexpr size_t kPagesPerWindow = 1000;

} // namespace

PdiDocument::~PdiDocument()
{
    std::fill(password.begin(), password.end(), '\0');
}

QPDFObjectHandle PdiDocument::page(size_t index)
{
    const QPDFObjGen id = page_ids.at(index);
    if (windows_ && (!window_open_ || index < window_begin_ || index >= window_end_) && !openWindow(index)) {
        leaveWindows();
    }
    return qpdf->getObject(id);
}

QPDF& PdiDocument::whole()
{
    if (windows_ && window_open_) {
        window_open_ = false; // the next page opens a window again
        reopen();
    }
    return *qpdf;
}

void PdiDocument::keepWhole()
{
    if (windows_) {
        leaveWindows();
    }
}

void PdiDocument::leaveWindows()
{
    windows_.reset();
    window_open_ = false;
    reopen();
}

bool PdiDocument::openWindow(size_t first)
{
    const size_t last = std::min(first + kPagesPerWindow, page_ids.size());
    const std::vector<QPDFObjGen> pages(page_ids.begin() + static_cast<std::ptrdiff_t>(first),
                                        page_ids.begin() + static_cast<std::ptrdiff_t>(last));
    qpdf.reset();
    window_open_ = false;
    dropReadFilePages();
    try {
        qpdf = windows_->open(pages, password);
    } catch (const std::exception&) {
        qpdf.reset(); // the whole document opened before: it is read as a whole again
    }
    if (!qpdf) {
        return false;
    }
    window_begin_ = first;
    window_end_ = last;
    window_open_ = true;
    return true;
}

void PdiDocument::release()
{
    if (windows_ || imported < kPagesBeforeReopen || !reopenable || info_only) {
        return;
    }
    imported = 0;
    reopen();
}

void PdiDocument::pageReadFromBytes()
{
    if (++read_from_bytes_ % kPagesPerWindow == 0) {
        dropReadFilePages();
    }
}

void PdiDocument::dropReadFilePages()
{
    if (mapped) {
        dropResidentPages(view);
    }
}

void PdiDocument::reopen()
{
    // The old objects go first: for a file of a hundred thousand pages what QPDF keeps of the
    // cross-reference table alone is tens of megabytes, which two at once would double.
    qpdf.reset();
    dropReadFilePages();
    auto fresh = std::make_unique<QPDF>();
    fresh->setSuppressWarnings(true);
    try {
        fresh->processMemoryFile(filename.c_str(), view.data(), view.size(), password.c_str());
    } catch (const std::exception& error) {
        // The same bytes opened before; only a lack of memory gets here. The document stays
        // closed to reading (documentOf refuses it).
        reopenable = false;
        windows_.reset();
        throw KitError(kErrPdi, "PDF file '" + filename + "' cannot be read again: " + error.what());
    }
    qpdf = std::move(fresh);
}

bool PdiDocument::openInWindows()
{
    // A plain page tree is read from its own bytes, which keeps none of it in memory; pages
    // are then imported a window at a time. The first window checks what QPDF checks opening
    // the whole file (the password too); on any doubt the file is opened as a whole.
    windows_ = PageWindows::of(view, filename, mapped);
    std::optional<std::vector<QPDFObjGen>> tree;
    if (windows_ && !info_only) {
        tree = windows_->pageTree();
    }
    if (tree) {
        page_ids = std::move(*tree);
        if (openWindow(0)) {
            return true;
        }
    }
    windows_.reset();
    page_ids.clear();
    return false;
}

void PdiDocument::readPages()
{
    page_ids.clear();
    if (walkPageTree()) {
        return;
    }
    page_ids.clear();
    reopenable = false;
    for (const QPDFObjectHandle& page : qpdf->getAllPages()) {
        page_ids.push_back(page.getObjGen());
    }
}

bool PdiDocument::walkPageTree()
{
    // Depth first, holding object numbers only, so that the document can be opened afresh
    // between any two steps. Anything QPDF would repair (a direct or repeated page, a node
    // that is neither page nor page-tree node, a loop) ends the walk.
    constexpr size_t kMaxDepth = 1000;
    QPDFObjectHandle root = qpdf->getRoot().getKey("/Pages");
    if (!root.isIndirect() || !root.isDictionary()) {
        return false;
    }
    std::vector<std::pair<QPDFObjGen, int>> stack{{root.getObjGen(), 0}};
    std::set<QPDFObjGen> nodes{root.getObjGen()};
    int read = 0;
    while (!stack.empty()) {
        if (++read % kPagesBeforeReopen == 0 && reopenable) {
            reopen();
        }
        const QPDFObjGen node = stack.back().first;
        const int next = stack.back().second++;
        QPDFObjectHandle kids = qpdf->getObject(node).getKey("/Kids");
        if (!kids.isArray()) {
            return false;
        }
        if (next >= kids.getArrayNItems()) {
            stack.pop_back();
            continue;
        }
        QPDFObjectHandle kid = kids.getArrayItem(next);
        if (!kid.isIndirect() || !kid.isDictionary()) {
            return false;
        }
        QPDFObjectHandle type = kid.getKey("/Type");
        if (type.isNameAndEquals("/Pages")) {
            if (!nodes.insert(kid.getObjGen()).second || stack.size() >= kMaxDepth) {
                return false;
            }
            stack.emplace_back(kid.getObjGen(), 0);
        } else if (type.isNameAndEquals("/Page") && !kid.hasKey("/Kids")) {
            page_ids.push_back(kid.getObjGen());
        } else {
            return false;
        }
    }
    std::vector<QPDFObjGen> sorted = page_ids;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        return false;
    }
    for (const QPDFObjGen& id : sorted) {
        if (nodes.count(id)) {
            return false;
        }
    }
    return true;
}

// --- copying objects ----------------------------------------------------------------------------

namespace {

bool isPageTreeNode(QPDFObjectHandle object)
{
    if (!object.isDictionary()) {
        return false;
    }
    QPDFObjectHandle type = object.getKey("/Type");
    return type.isName() && (type.getName() == "/Page" || type.getName() == "/Pages");
}

std::string bufferText(Pl_Buffer& buffer)
{
    const std::shared_ptr<Buffer> data = buffer.getBufferSharedPointer();
    return data ? std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize())
                : std::string();
}

std::string decodedLzw(QPDFObjectHandle stream)
{
    Pl_Buffer buffer("decoded");
    bool filtered = false;
    const bool fine = stream.pipeStreamData(&buffer, &filtered, 0, qpdf_dl_generalized, true);
    if (!filtered) {
        throw KitError(kErrStandard, "An imported LZW-compressed stream has filters that cannot be decoded; "
                                     "PDF/A forbids LZW compression");
    }
    if (!fine) {
        throw KitError(kErrPdi, "An imported LZW-compressed stream is damaged");
    }
    return bufferText(buffer);
}

} // namespace

void ObjectCopier::checkIccProfile(QPDFObjectHandle space)
{
    if (space.getArrayNItems() != 2 || !space.getArrayItem(0).isNameAndEquals("/ICCBased")) {
        return;
    }
    QPDFObjectHandle profile = space.getArrayItem(1);
    if (!profile.isStream()) {
        return;
    }
    Pl_Buffer buffer("profile");
    if (profile.pipeStreamData(&buffer, nullptr, 0, qpdf_dl_generalized, true)) {
        checkPdfa1IccVersion(bufferText(buffer), "imported colour space");
    }
}

int ObjectCopier::indirect(QPDFObjectHandle object)
{
    if (const int known = copies_.objects.find(document_id_, object.getObjGen())) {
        return known;
    }
    if (isPageTreeNode(object)) {
        return 0;
    }
    const int number = out_.allocate();
    copies_.objects.remember(document_id_, object.getObjGen(), number);
    pending_.emplace_back(object, number);
    return number;
}

namespace {

bool isImage(QPDFObjectHandle dict)
{
    return dict.getKey("/Subtype").isNameAndEquals("/Image");
}

bool isTransparencyGroup(QPDFObjectHandle group)
{
    return group.isDictionary() && group.getKey("/S").isNameAndEquals("/Transparency");
}

bool isNormalBlend(QPDFObjectHandle mode)
{
    return mode.isNameAndEquals("/Normal") || mode.isNameAndEquals("/Compatible");
}

bool usesFilter(QPDFObjectHandle stream_dict, const char* name)
{
    QPDFObjectHandle filter = stream_dict.getKey("/Filter");
    if (filter.isArray()) {
        for (const auto& item : filter.aitems()) {
            if (QPDFObjectHandle(item).isNameAndEquals(name)) {
                return true;
            }
        }
        return false;
    }
    return filter.isNameAndEquals(name);
}

} // namespace

std::string forbiddenTransparency(QPDFObjectHandle dict)
{
    if (!dict.isDictionary()) {
        return "";
    }
    for (const char* key : {"/CA", "/ca"}) {
        QPDFObjectHandle opacity = dict.getKey(key);
        if (opacity.isNumber() && opacity.getNumericValue() < 1) {
            return std::string("an opacity ") + (key + 1) + " below 1";
        }
    }
    QPDFObjectHandle blend = dict.getKey("/BM");
    if (blend.isName() && !isNormalBlend(blend)) {
        return "the blend mode " + blend.getName().substr(1);
    }
    if (blend.isArray()) {
        for (const auto& item : blend.aitems()) {
            if (!isNormalBlend(item)) {
                return "a blend mode other than Normal";
            }
        }
    }
    QPDFObjectHandle mask = dict.getKey("/SMask");
    if (dict.hasKey("/SMask") && !mask.isNull() && !mask.isNameAndEquals("/None")) {
        return "a soft mask";
    }
    return "";
}

std::string ObjectCopier::dictionaryEntries(QPDFObjectHandle dict, bool stream_dict)
{
    // PDF 1.4 archives know no transparency. What the kit drops of its own (an image's soft
    // mask, a transparency group) it drops here too: without them the content is painted
    // opaque, as a reader without transparency shows it. A soft mask, an opacity or a blend
    // mode of the graphic state changes what shows through everywhere it is used; dropped,
    // it would hide or reveal content, so the import is refused instead.
    if (rules_.pdfa1 && !stream_dict) {
        if (const std::string found = forbiddenTransparency(dict); !found.empty()) {
            throw KitError(kErrStandard,
                           "The imported page uses " + found + "; PDF/A-1 forbids transparency");
        }
    }
    const bool image = stream_dict && isImage(dict);
    if (!stream_dict) {
        noteFont(dict);
        if (dict.isIndirect() && described_fonts_.count(dict.getObjGen())) {
            return fontDescriptorEntries(dict);
        }
    }
    std::string text;
    for (const auto& [key, value] : dict.ditems()) {
        // The writer sets the length of the data it writes.
        if (stream_dict && key == "/Length") {
            continue;
        }
        QPDFObjectHandle entry = value;
        if (entry.isNull()) {
            continue;
        }
        if (rules_.pdfa1 && ((image && (key == "/SMask" || key == "/SMaskInData")) ||
                             (key == "/Group" && isTransparencyGroup(entry)))) {
            continue;
        }
        text += QPDFObjectHandle::newName(key).unparse();
        std::string item;
        if (key == "/Resources" && !rules_.default_spaces.empty() && entry.isDictionary()) {
            item = resources(entry);
        } else {
            item = direct(entry);
        }
        if (item[0] != '/' && item[0] != '[' && item[0] != '<' && item[0] != '(') {
            text += ' ';
        }
        text += item;
    }
    return text;
}

std::string ObjectCopier::resourceEntries(QPDFObjectHandle dict)
{
    // The source's own default spaces stay; the others are added. Colour spaces that are no
    // dictionary are damage and give way to the default spaces.
    std::string text;
    std::string spaces;
    QPDFObjectHandle own = dict.isDictionary() ? dict.getKey("/ColorSpace") : QPDFObjectHandle::newNull();
    for (const auto& [name, object] : rules_.default_spaces) {
        if (!own.isDictionary() || !own.hasKey("/" + name)) {
            spaces += "/" + name + " " + pdfRef(object);
        }
    }
    if (dict.isDictionary()) {
        for (const auto& [key, value] : dict.ditems()) {
            QPDFObjectHandle entry = value;
            if (entry.isNull() || key == "/ColorSpace") {
                continue;
            }
            text += QPDFObjectHandle::newName(key).unparse() + " " + direct(entry);
        }
    }
    return text + "/ColorSpace<<" + (own.isDictionary() ? dictionaryEntries(own, false) : "") + spaces + ">>";
}

std::string ObjectCopier::resources(QPDFObjectHandle object)
{
    if (rules_.default_spaces.empty()) {
        return object.isDictionary() ? direct(object) : std::string("<<>>");
    }
    if (object.isIndirect() && object.isDictionary()) {
        resource_objects_.insert(object.getObjGen());
        const int number = indirect(object);
        return number ? pdfRef(number) : "null";
    }
    return "<<" + resourceEntries(object) + ">>";
}

std::string ObjectCopier::appearances(QPDFObjectHandle object)
{
    // /N, /R and /D hold a stream or a dictionary of streams by appearance state.
    const auto mark = [&](QPDFObjectHandle item) {
        if (item.isStream()) {
            appearance_streams_.insert(item.getObjGen());
        }
    };
    if (object.isDictionary() && !rules_.default_spaces.empty()) {
        for (const auto& [kind, value] : object.ditems()) {
            mark(value);
            if (QPDFObjectHandle states = value; states.isDictionary()) {
                for (const auto& [state, stream] : states.ditems()) {
                    mark(stream);
                }
            }
        }
    }
    return direct(object);
}

std::string ObjectCopier::direct(QPDFObjectHandle object)
{
    if (object.isIndirect()) {
        const int number = indirect(object);
        return number ? pdfRef(number) : "null";
    }
    return content(object);
}

std::string ObjectCopier::content(QPDFObjectHandle object)
{
    switch (object.getTypeCode()) {
    case ::ot_array: {
        if (rules_.pdfa1) {
            checkIccProfile(object);
        }
        std::string text = "[";
        bool first = true;
        for (const auto& item : object.aitems()) {
            if (!first) {
                text += ' ';
            }
            first = false;
            text += direct(item);
        }
        return text + "]";
    }
    case ::ot_dictionary:
        if (object.isIndirect() && resource_objects_.count(object.getObjGen())) {
            return "<<" + resourceEntries(object) + ">>";
        }
        return "<<" + dictionaryEntries(object, false) + ">>";
    case ::ot_stream: // a stream inside another object is damage
        return "null";
    default:
        return object.unparseResolved();
    }
}

void ObjectCopier::drain()
{
    while (!pending_.empty()) {
        auto [object, number] = pending_.back();
        pending_.pop_back();
        in_flight_ = object.getObjGen();
        if (object.isStream()) {
            writeStream(object, number);
        } else {
            out_.writeObject(number, content(object));
        }
        in_flight_.reset();
    }
}

void ObjectCopier::writeStream(QPDFObjectHandle stream, int number)
{
    if (const auto cff = bare_cff_files_.find(stream.getObjGen()); cff != bare_cff_files_.end()) {
        writeBareCff(stream, number, cff->second);
        return;
    }
    QPDFObjectHandle dict = stream.getDict();
    // JPEG 2000 came after PDF 1.4, and nothing here decodes it to store it otherwise.
    if (rules_.pdfa1 && usesFilter(dict, "/JPXDecode")) {
        throw KitError(kErrStandard, "The imported page holds a JPEG 2000 image; PDF/A-1 files cannot");
    }
    std::string own_resources;
    if (appearance_streams_.count(stream.getObjGen()) && !dict.hasKey("/Resources")) {
        own_resources = "/Resources" + resources(QPDFObjectHandle::newNull());
    }
    if (!rules_.no_lzw || !usesFilter(dict, "/LZWDecode")) {
        const std::shared_ptr<Buffer> data = stream.getRawStreamData();
        out_.writeStream(number, dictionaryEntries(dict, true) + own_resources,
                         std::string_view(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()),
                         0);
        return;
    }
    // Archives forbid LZW: the data is decoded and compressed again with Flate.
    // LZW before a filter QPDF leaves alone (DCT, JBIG2) cannot be taken apart that way.
    const std::string data = decodedLzw(stream);
    QPDFObjectHandle rest = dict.shallowCopy();
    for (const char* key : {"/Filter", "/DecodeParms", "/DL"}) {
        rest.removeKey(key);
    }
    out_.writeStream(number, dictionaryEntries(rest, true) + own_resources, data,
                     std::max(rules_.compress, 1));
}

namespace {

// The CIDs a CID font's widths name (/W: "c [w ...]" and "first last w"), with CID 0, which every
// font program holds. Ranges stop at the largest CID there can be.
std::set<unsigned> widthCids(QPDFObjectHandle widths)
{
    constexpr long long kLargestCid = 65535;
    std::set<unsigned> cids{0};
    if (!widths.isArray()) {
        return cids;
    }
    std::vector<QPDFObjectHandle> items = widths.getArrayAsVector();
    for (size_t i = 0; i + 1 < items.size();) {
        if (!items[i].isInteger()) {
            ++i;
            continue;
        }
        const long long first = items[i].getIntValue();
        if (first > kLargestCid) {
            ++i;
            continue;
        }
        if (items[i + 1].isArray()) {
            const long long count = items[i + 1].getArrayNItems();
            for (long long cid = std::max(first, 0LL); cid < first + count && cid <= kLargestCid; ++cid) {
                cids.insert(static_cast<unsigned>(cid));
            }
            i += 2;
        } else if (i + 2 < items.size() && items[i + 1].isInteger()) {
            const long long last = std::min(items[i + 1].getIntValue(), kLargestCid);
            for (long long cid = std::max(first, 0LL); cid <= last; ++cid) {
                cids.insert(static_cast<unsigned>(cid));
            }
            i += 3;
        } else {
            ++i;
        }
    }
    return cids;
}

bool nameIs(QPDFObjectHandle dict, const char* key, const char* name)
{
    QPDFObjectHandle value = dict.getKey(key);
    return value.isName() && value.getName() == name;
}

// A subset's font name begins with a tag of six capitals and '+'.
bool subsetName(QPDFObjectHandle descriptor)
{
    QPDFObjectHandle name = descriptor.getKey("/FontName");
    const std::string text = name.isName() ? name.getName() : std::string();
    return text.size() > 8 && text[7] == '+' &&
           std::all_of(text.begin() + 1, text.begin() + 7, [](char c) { return c >= 'A' && c <= 'Z'; });
}

} // namespace

void ObjectCopier::noteFont(QPDFObjectHandle font)
{
    if (!nameIs(font, "/Type", "/Font") || (!rules_.pdfa1 && !rules_.bare_cff)) {
        return;
    }
    QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
    if (!descriptor.isIndirect() || !descriptor.isDictionary()) {
        return;
    }
    DescribedFont described;
    described.cid = nameIs(font, "/Subtype", "/CIDFontType0") || nameIs(font, "/Subtype", "/CIDFontType2");
    if (described.cid) {
        described.cids = widthCids(font.getKey("/W"));
    }
    described_fonts_.emplace(descriptor.getObjGen(), std::move(described));
}

// A descriptor of a font that the output's version or standard asks more of: an OpenType font
// file becomes a bare CFF program before PDF 1.6, and a subset CID font lists its CIDs in PDF/A-1.
std::string ObjectCopier::fontDescriptorEntries(QPDFObjectHandle descriptor)
{
    const DescribedFont& font = described_fonts_.at(descriptor.getObjGen());
    QPDFObjectHandle file = descriptor.getKey("/FontFile3");
    if (rules_.bare_cff && file.isStream() && file.isIndirect() &&
        nameIs(file.getDict(), "/Subtype", "/OpenType")) {
        bare_cff_files_.emplace(file.getObjGen(), font.cid ? "/CIDFontType0C" : "/Type1C");
    }
    QPDFObjectHandle copy = descriptor.shallowCopy();
    std::string cid_set;
    if (rules_.pdfa1 && font.cid && subsetName(descriptor) && !descriptor.hasKey("/CIDSet")) {
        const int set = out_.allocate();
        out_.writeStream(set, "", fonts::cidSet(font.cids), std::max(rules_.compress, 1));
        cid_set = "/CIDSet " + std::to_string(set) + " 0 R";
    }
    described_fonts_.erase(descriptor.getObjGen()); // its entries are written once
    std::string entries = dictionaryEntries(descriptor, false);
    return entries + cid_set;
}

void ObjectCopier::writeBareCff(QPDFObjectHandle stream, int number, const std::string& subtype)
{
    std::string program;
    try {
        const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
        program =
            fonts::cffTable(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
    } catch (const KitError&) {
        throw;
    } catch (const std::exception& error) {
        throw KitError(kErrPdi, "The OpenType font file " + stream.getObjGen().unparse(' ') +
                                    " R of an imported page cannot be decoded to embed its CFF program: " +
                                    error.what());
    }
    QPDFObjectHandle rest = stream.getDict().shallowCopy();
    for (const char* key : {"/Filter", "/DecodeParms", "/DL", "/Subtype"}) {
        rest.removeKey(key);
    }
    out_.writeStream(number, dictionaryEntries(rest, true) + "/Subtype" + subtype, program,
                     std::max(rules_.compress, 1));
}

void ObjectCopier::abandon()
{
    for (auto& [object, number] : pending_) {
        copies_.objects.forget(document_id_, object.getObjGen());
    }
    pending_.clear();
    if (in_flight_) {
        copies_.objects.forget(document_id_, *in_flight_);
        in_flight_.reset();
    }
}

// --- pages ------------------------------------------------------------------------------------

PageBox parsePageBox(const std::u16string& name)
{
    const std::pair<std::u16string_view, PageBox> rows[] = {
        {u"media", PageBox::Media}, {u"crop", PageBox::Crop}, {u"bleed", PageBox::Bleed},
        {u"trim", PageBox::Trim},   {u"art", PageBox::Art},
    };
    for (const auto& [text, box] : rows) {
        if (equalsIgnoreCase(text, name)) {
            return box;
        }
    }
    throw KitError(kErrOptionValue, "Option 'pdiusebox' needs media, crop, bleed, trim or art");
}

namespace {

QPDFObjectHandle boxOf(QPDFPageObjectHelper& page, PageBox box)
{
    switch (box) {
    case PageBox::Media:
        return page.getMediaBox(false);
    case PageBox::Crop:
        return page.getCropBox(false, false);
    case PageBox::Bleed:
        return page.getBleedBox(false, false);
    case PageBox::Trim:
        return page.getTrimBox(false, false);
    case PageBox::Art:
        return page.getArtBox(false, false);
    }
    return page.getMediaBox(false);
}

} // namespace

PdiPage describePage(QPDFObjectHandle page_object, PageBox box)
{
    QPDFPageObjectHelper page(page_object);
    QPDFObjectHandle array = boxOf(page, box);
    if (!array.isRectangle()) {
        array = page.getMediaBox(false);
    }
    if (!array.isRectangle()) {
        throw KitError(kErrPdi, "Page has no usable page box");
    }
    const QPDFObjectHandle::Rectangle r = array.getArrayAsRectangle();
    const double w = std::max(r.llx, r.urx) - std::min(r.llx, r.urx);
    const double h = std::max(r.lly, r.ury) - std::min(r.lly, r.ury);
    if (w <= 0 || h <= 0) {
        throw KitError(kErrPdi, "Page box is empty");
    }
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    return describeRectangle(r.llx, r.lly, r.urx, r.ury, rotate.isInteger() ? rotate.getIntValue() : 0, box);
}

PdiPage describeRectangle(double llx, double lly, double urx, double ury, long long degrees, PageBox box)
{
    PdiPage result;
    result.box = box;
    result.llx = std::min(llx, urx);
    result.lly = std::min(lly, ury);
    result.urx = std::max(llx, urx);
    result.ury = std::max(lly, ury);
    const double w = result.urx - result.llx, h = result.ury - result.lly;
    result.rotate = static_cast<int>(((degrees % 360) + 360) % 360 / 90 * 90);
    // The box moved to the origin, then turned clockwise as a viewer shows the page.
    const Matrix to_origin{1, 0, 0, 1, -result.llx, -result.lly};
    Matrix turn;
    switch (result.rotate) {
    case 90:
        turn = Matrix{0, -1, 1, 0, 0, w};
        break;
    case 180:
        turn = Matrix{-1, 0, 0, -1, w, h};
        break;
    case 270:
        turn = Matrix{0, 1, -1, 0, h, 0};
        break;
    default:
        break;
    }
    result.form_matrix = concat(to_origin, turn);
    const bool sideways = result.rotate == 90 || result.rotate == 270;
    result.width = sideways ? h : w;
    result.height = sideways ? w : h;
    return result;
}

// --- document-tree queries ------------------------------------------------------------------

namespace {

enum class Prefix { None, Type, Length };

struct Segment
{
    std::string key;           // without the slash
    std::optional<long> index; // "[i]"
};

std::vector<Segment> splitPath(const std::string& path)
{
    std::vector<Segment> segments;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty()) {
            continue;
        }
        Segment segment;
        const size_t bracket = part.find('[');
        if (bracket != std::string::npos && part.back() == ']') {
            char* stop = nullptr;
            const std::string number = part.substr(bracket + 1, part.size() - bracket - 2);
            const long index = std::strtol(number.c_str(), &stop, 10);
            if (number.empty() || *stop != '\0') {
                throw KitError(kErrBadParameter, "Bad index in path '" + path + "'");
            }
            segment.index = index;
            part.erase(bracket);
        }
        segment.key = part;
        segments.push_back(segment);
    }
    return segments;
}

// The value a query ends on: an object, or a number the page pseudo-object computes.
struct Found
{
    QPDFObjectHandle object; // uninitialised: nothing there
    std::optional<double> number;
    bool present = false;
};

QPDFObjectHandle step(QPDFObjectHandle current, const Segment& segment)
{
    if (!current.isInitialized()) {
        return {};
    }
    QPDFObjectHandle next = current;
    if (!segment.key.empty()) {
        if (current.isStream()) {
            current = current.getDict();
        }
        if (!current.isDictionary() || !current.hasKey("/" + segment.key)) {
            return {};
        }
        next = current.getKey("/" + segment.key);
    }
    if (segment.index) {
        if (!next.isArray() || *segment.index < 0 || *segment.index >= next.getArrayNItems()) {
            return {};
        }
        next = next.getArrayItem(static_cast<int>(*segment.index));
    }
    return next;
}

Found pageQuery(PdiDocument& doc, const std::vector<Segment>& segments)
{
    const Segment& first = segments.front();
    if (!first.index || *first.index < 0 || *first.index >= static_cast<long>(doc.pageCount())) {
        return {};
    }
    // A window holds what its pages reach, but not what they reach only through the page
    // tree (another page, a node's kids): a query beyond the page's own size and annotations
    // reads the whole document.
    const std::string key = segments.size() > 1 ? segments[1].key : std::string();
    const bool in_window = segments.size() == 1 ||
                           (segments.size() == 2 && (key == "width" || key == "height" ||
                                                     ((key == "annots" || key == "Annots") && !segments[1].index)));
    const auto index = static_cast<size_t>(*first.index);
    QPDFObjectHandle page = in_window ? doc.page(index) : doc.whole().getObject(doc.page_ids.at(index));
    if (segments.size() == 1) {
        return Found{page, std::nullopt, true};
    }
    if (segments.size() == 2 && (key == "width" || key == "height")) {
        const PdiPage shown = describePage(page, PageBox::Crop);
        return Found{{}, key == "width" ? shown.width : shown.height, true};
    }
    // Other keys are the page's own entries, inherited ones included; "annots" is /Annots.
    QPDFPageObjectHelper helper(page);
    std::string name = key == "annots" ? "Annots" : key;
    QPDFObjectHandle current = helper.getAttribute("/" + name, false);
    if (current.isNull()) {
        return {};
    }
    Segment rest_first{"", segments[1].index};
    current = step(current, rest_first);
    for (size_t i = 2; i < segments.size() && current.isInitialized(); ++i) {
        current = step(current, segments[i]);
    }
    return current.isInitialized() ? Found{current, std::nullopt, true} : Found{};
}

Found locate(PdiDocument& doc, const std::string& path)
{
    std::vector<Segment> segments = splitPath(path);
    if (segments.empty()) {
        return {};
    }
    if (segments.front().key == "pages") {
        if (!segments.front().index) {
            return Found{{}, static_cast<double>(doc.pageCount()), true};
        }
        return pageQuery(doc, segments);
    }
    // "trailer/..." and a path starting with "/" both begin at the trailer.
    size_t first = 0;
    if (segments.front().key == "trailer" && !segments.front().index) {
        first = 1;
    }
    QPDFObjectHandle current = doc.whole().getTrailer();
    for (size_t i = first; i < segments.size() && current.isInitialized(); ++i) {
        current = step(current, segments[i]);
    }
    return current.isInitialized() ? Found{current, std::nullopt, true} : Found{};
}

std::string typeName(const Found& found)
{
    if (!found.present) {
        return "none";
    }
    if (found.number) {
        return "number";
    }
    QPDFObjectHandle object = found.object;
    switch (object.getTypeCode()) {
    case ::ot_null:
        return "null";
    case ::ot_boolean:
        return "boolean";
    case ::ot_integer:
    case ::ot_real:
        return "number";
    case ::ot_name:
        return "name";
    case ::ot_string:
        return "string";
    case ::ot_array:
        return "array";
    case ::ot_dictionary:
        return "dict";
    case ::ot_stream:
        return "stream";
    default:
        return "none";
    }
}

PcosValue lengthOf(Found found)
{
    PcosValue value;
    value.kind = PcosValue::Kind::Number;
    if (!found.present) {
        value.number = 0;
    } else if (found.number) {
        value.number = *found.number; // "length:pages" is the page count
    } else if (found.object.isArray()) {
        value.number = found.object.getArrayNItems();
    } else if (found.object.isDictionary() || found.object.isStream()) {
        QPDFObjectHandle dict = found.object.isStream() ? found.object.getDict() : found.object;
        value.number = static_cast<double>(dict.getKeys().size());
    } else if (found.object.isString()) {
        value.number = static_cast<double>(found.object.getStringValue().size());
    } else {
        value.number = 0;
    }
    return value;
}

PcosValue valueOf(const Found& found, const std::string& path)
{
    if (!found.present) {
        throw KitError(kErrBadParameter, "Path '" + path + "' names nothing in the document");
    }
    if (found.number) {
        return PcosValue{PcosValue::Kind::Number, *found.number, {}};
    }
    QPDFObjectHandle object = found.object;
    switch (object.getTypeCode()) {
    case ::ot_integer:
    case ::ot_real:
        return PcosValue{PcosValue::Kind::Number, object.getNumericValue(), {}};
    case ::ot_boolean:
        return PcosValue{PcosValue::Kind::Number, object.getBoolValue() ? 1.0 : 0.0, {}};
    case ::ot_string:
        return PcosValue{PcosValue::Kind::String, 0, object.getUTF8Value()};
    case ::ot_name:
        return PcosValue{PcosValue::Kind::String, 0, object.getName().substr(1)};
    default:
        throw KitError(kErrBadParameter,
                       "Path '" + path + "' names a " + typeName(found) + ", no number or text");
    }
}

} // namespace

PcosValue pcosQuery(PdiDocument& doc, const std::string& path)
{
    if (path == "filename") {
        return PcosValue{PcosValue::Kind::String, 0, doc.filename};
    }
    if (path == "pdfversion") {
        const std::string version = doc.qpdf->getPDFVersion();
        return PcosValue{PcosValue::Kind::Number, std::atof(version.c_str()) * 10, {}};
    }
    const std::pair<std::string_view, Prefix> prefixes[] = {{"type:", Prefix::Type},
                                                            {"length:", Prefix::Length}};
    for (const auto& [text, prefix] : prefixes) {
        if (path.rfind(text, 0) == 0) {
            const Found found = locate(doc, path.substr(text.size()));
            if (prefix == Prefix::Type) {
                return PcosValue{PcosValue::Kind::String, 0, typeName(found)};
            }
            return lengthOf(found);
        }
    }
    return valueOf(locate(doc, path), path);
}

} // namespace pdfkit
