#include "core/XML_Parser.h"

#include "core/XML_DtdScan.h"

// Debian's librxp is built with 16-bit characters; its headers must see the same setting or
// every text the parser hands out would be read with the wrong unit size. The setting stays local
// to this file, the only one that includes RXP.
#ifndef CHAR_SIZE
#define CHAR_SIZE 16
#endif
extern "C" {
#include <rxp/stdio16.h>
#include <rxp/xmlparser.h>
}
// RXP defines these as function-like macros; they would break every .get() below.
#undef get
#undef unget

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <sys/stat.h>

static_assert(sizeof(Char) == sizeof(char16_t), "RXP must be used with 16-bit characters");

namespace {

// The name under which an in-memory document is known to the parser (it appears in messages).
constexpr const char* internalInputName = "internal";

// Prefix that turns an absolute or drive path into a file URL.
constexpr const char* fileUrlPrefix = "file:///";

// The parser keeps unknown item types as "none"; 12 is the parser's count of types, kept as is.
constexpr int highestKnownItemType = 12;

// Elements nested deeper than this end reading with an error. Every user of a tree walks it
// recursively, and a document of a few hundred kilobytes could otherwise nest deep enough to
// overflow the stack; real documents stay far below.
constexpr std::size_t maxElementDepth = 1000;

// Limits on entity expansion. The parser expands internal entities without any limit of its own,
// so a few hundred bytes of nested entities (each naming the one before ten times) would expand to
// gigabytes. Three checks keep reading in bounded time and memory:
// - before the parser sees the document, its internal DTD subset is scanned (XML_DtdScan.h): the
//   parser expands attribute defaults while it reads the DTD, before any item is handed out;
// - once the DTD has been read, every internal general entity is measured: expanded, it must stay
//   within maxEntityLength characters and its references must not nest deeper than
//   maxEntityNesting; this refuses the nested-entity attack before any of it is expanded;
// - while the document is read, the characters of text and attribute values handed out are
//   counted: they may exceed the document's own length by the expansion allowance (a multiple of
//   that length within fixed bounds), which bounds the repetition of entities each within the limit.
// Real documents use a handful of short entities and stay far below all of them.
using xml_limits::entitiesTooDeep;
using xml_limits::expansionTooLarge;
using xml_limits::maxEntityLength;
using xml_limits::maxEntityNesting;

// The first bytes of a document scanned for its DTD; more are read while the scan needs them.
constexpr std::size_t firstScanBytes = 4096;

std::u16string_view textView(const Char* text)
{
    std::size_t length = 0;
    while (text[length] != 0)
        ++length;
    return {reinterpret_cast<const char16_t*>(text), length};
}

// Measures the expanded length of internal entities. The text of an entity holds its general
// entity references as written ("&name;") and its character references already replaced, except
// for "&#38;" and "&#60;" forms kept for the markup characters; each of those counts as one.
class EntityMeasure {
public:
    explicit EntityMeasure(Dtd dtd)
    {
        for (Entity entity = dtd->entities; entity != nullptr; entity = entity->next)
            if (entity->name != nullptr)
                byName_.emplace(textView(entity->name), entity);
    }

    // Null when every entity is within the limits, otherwise the message.
    const char* check(Dtd dtd)
    {
        for (Entity entity = dtd->entities; entity != nullptr && refusal_ == nullptr; entity = entity->next)
            if (entity->type == ET_internal && entity->text != nullptr)
                measure(entity, 1);
        return refusal_;
    }

private:
    struct Measured {
        std::int64_t length = 0; // characters, expanded
        int height = 1;          // 1 for an entity without references, else one more than its deepest
    };

    // `depth` is the number of entities open around this one, so the recursion itself stays within
    // maxEntityNesting even along a chain that is measured from its start.
    Measured measure(Entity entity, int depth)
    {
        if (const auto known = measured_.find(entity); known != measured_.end())
            return known->second;
        Measured result;
        if (depth > maxEntityNesting) {
            refusal_ = entitiesTooDeep;
            return result;
        }
        // A recursive entity is the parser's own error once it is used; it adds nothing here.
        if (!open_.insert(entity).second)
            return result;
        const std::u16string_view text = textView(entity->text);
        std::size_t i = 0;
        while (i < text.size() && refusal_ == nullptr) {
            if (text[i] != u'&') {
                ++result.length;
                ++i;
                continue;
            }
            const std::size_t end = text.find(u';', i + 1);
            if (end == std::u16string_view::npos) {
                result.length += static_cast<std::int64_t>(text.size() - i);
                break;
            }
            const auto named = text[i + 1] == u'#' ? byName_.end() : byName_.find(text.substr(i + 1, end - i - 1));
            if (named != byName_.end() && named->second->type == ET_internal && named->second->text != nullptr) {
                const Measured inner = measure(named->second, depth + 1);
                result.length += inner.length;
                result.height = std::max(result.height, inner.height + 1);
            } else {
                ++result.length; // a character, a predefined entity or one read as empty
            }
            i = end + 1;
            if (result.length > maxEntityLength)
                refusal_ = expansionTooLarge;
        }
        if (result.length > maxEntityLength && refusal_ == nullptr)
            refusal_ = expansionTooLarge;
        if (result.height > maxEntityNesting && refusal_ == nullptr)
            refusal_ = entitiesTooDeep;
        open_.erase(entity);
        measured_[entity] = result;
        return result;
    }

    std::unordered_map<std::u16string_view, Entity> byName_;
    std::unordered_map<Entity, Measured> measured_;
    std::unordered_set<Entity> open_;
    const char* refusal_ = nullptr;
};

std::int64_t textLength(const Char* text)
{
    return text == nullptr ? 0 : static_cast<std::int64_t>(textView(text).size());
}

// Null when the item keeps reading within the expansion limits, otherwise the message.
const char* expansionRefusal(cXML_ReadHandle* handle, const xbit* parserItem)
{
    Parser parser = handle->parser;
    if (!handle->entitiesChecked && parser->dtd != nullptr && parser->dtd->entities != nullptr) {
        handle->entitiesChecked = true;
        if (const char* refusal = EntityMeasure(parser->dtd).check(parser->dtd))
            return refusal;
    }
    switch (parserItem->type) {
    case XBIT_pcdata:
    case XBIT_cdsect:
        handle->expandedText += textLength(parserItem->S1);
        break;
    case XBIT_start:
    case XBIT_empty:
        for (Attribute a = parserItem->attributes; a != nullptr; a = a->next)
            handle->expandedText += textLength(a->value);
        break;
    default:
        return nullptr;
    }
    const std::int64_t allowance = xml_limits::expansionAllowance(handle->inputSize);
    return handle->expandedText > handle->inputSize + allowance ? expansionTooLarge : nullptr;
}

char16_t* copyText(const Char* text)
{
    if (text == nullptr)
        return nullptr;
    std::size_t length = 0;
    while (text[length] != 0)
        ++length;
    auto* copy = new char16_t[length + 1];
    std::memcpy(copy, text, length * sizeof(char16_t));
    copy[length] = 0;
    return copy;
}

char* copyBytes(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const std::size_t length = std::strlen(text);
    auto* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// External entities and the external DTD subset are read as empty texts: a document must never
// make the program read another file or go to the network.
InputSource openNoExternalEntity(Entity entity, void*)
{
    static char nothing[1] = {0};
    FILE16* empty = MakeFILE16FromString(nothing, 0, "r");
    return empty ? NewInputSource(entity, empty) : nullptr;
}

// Warnings never stop reading and are not printed.
void ignoreWarning(XBit, void*) {}

Parser newParser()
{
    Parser parser = NewParser();
    if (parser == nullptr)
        return nullptr;
    ParserSetFlag(parser, SimpleErrorFormat, 0);
    ParserSetWarningCallback(parser, ignoreWarning);
    ParserSetEntityOpener(parser, openNoExternalEntity);
    return parser;
}

void freeParser(Parser parser)
{
    Entity document = parser->document_entity;
    FreeDtd(parser->dtd);
    FreeParser(parser);
    FreeEntity(document);
}

void setErrorText(cXML_ReadHandle* handle, const char* prefix, const char* detail)
{
    delete[] handle->errorText;
    handle->errorText = CombineStrings(prefix, detail).release();
}

// Steps shared by file and buffer input once the input source exists: a parser is created, the
// source pushed and the parser's output stream set to the input's encoding.
int startParsing(cXML_ReadHandle* handle, InputSource source)
{
    Parser parser = newParser();
    if (parser == nullptr) {
        Entity entity = source->entity;
        SourceClose(source);
        FreeEntity(entity);
        setErrorText(handle, "error parsing XML file ", "out of memory");
        return 0;
    }
    if (ParserPush(parser, source) == -1) {
        ParserPerror(parser, &parser->xbit);
        setErrorText(handle, "error parsing XML file ", parser->xbit.error_message);
        freeParser(parser);
        return 0;
    }
    const CharacterEncoding encoding = source->entity->encoding;
    SetFileEncoding(Stdout, encoding == CE_unknown ? CE_ISO_8859_1 : encoding);
    handle->parser = parser;
    return 1;
}

void replaceCurrent(cXML_ReadHandle* handle, cXML_Bit* item)
{
    cXML_FreeBit(handle->current);
    handle->current = item;
}

int storedItemType(int parserType)
{
    return parserType < 0 || parserType > highestKnownItemType ? cXML_None : parserType;
}

void copyAttributes(const xbit* parserItem, cXML_Bit* item)
{
    int count = 0;
    for (Attribute a = parserItem->attributes; a != nullptr; a = a->next)
        ++count;
    if (count == 0)
        return;
    item->attributes = new cXML_Attribute*[count];
    int index = 0;
    for (Attribute a = parserItem->attributes; a != nullptr; a = a->next) {
        auto* attribute = new cXML_Attribute;
        attribute->name = copyText(a->definition->name);
        attribute->value = copyText(a->value);
        item->attributes[index++] = attribute;
    }
    item->attributeCount = count;
}

cXML_Bit* errorItem(const char* message, int byteOffset)
{
    auto* item = new cXML_Bit;
    item->type = cXML_Error;
    item->message = copyBytes(message);
    item->byteOffset = byteOffset;
    return item;
}

// An element whose end tag has not been read yet, with the children read so far.
struct OpenElement {
    cXML_Bit* item;
    std::vector<cXML_Bit*> children;
};

void attachChildren(OpenElement& open)
{
    if (open.children.empty())
        return;
    open.item->children = new cXML_Bit*[open.children.size()];
    std::copy(open.children.begin(), open.children.end(), open.item->children);
    open.item->childCount = static_cast<int>(open.children.size());
    open.children.clear();
}

// Frees a subtree whose reading failed; each open element is a child of the one before it.
void discardOpenElements(std::vector<OpenElement>& open)
{
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        attachChildren(*it);
    cXML_FreeBit(open.front().item);
    open.clear();
}

// Reads the next item as a child of `parent`. An item beyond the expansion limits is replaced by an
// error item, and the parser stops as after an error of its own: later reads see the end.
cXML_Bit* readItem(cXML_ReadHandle* handle, cXML_Bit* parent)
{
    if (handle->dtdRefusal != nullptr) {
        cXML_Bit* refused = errorItem(handle->dtdRefusal, 0);
        handle->dtdRefusal = nullptr;
        handle->parser->state = PS_error;
        return refused;
    }
    XBit bit = ReadXBit(handle->parser);
    const char* refusal = bit->type == XBIT_error ? nullptr : expansionRefusal(handle, bit);
    cXML_Bit* item = refusal ? errorItem(refusal, bit->byte_offset) : CreateXML_BitFromXBit(bit, parent);
    FreeXBit(bit);
    if (refusal)
        handle->parser->state = PS_error;
    return item;
}

// Reads the next top-level item with its whole content. The tree is built here from single
// items rather than by the parser's own tree reader, which recurses once per nesting level.
cXML_Bit* readTree(cXML_ReadHandle* handle)
{
    cXML_Bit* first = readItem(handle, nullptr);
    if (first->type != cXML_Start)
        return first;
    std::vector<OpenElement> open;
    open.push_back({first, {}});
    while (true) {
        cXML_Bit* child = readItem(handle, open.back().item);
        const int type = child->type;
        if (type == cXML_Error || type == cXML_EOF) {
            cXML_Bit* failure = child;
            if (type == cXML_EOF) {
                failure = errorItem("EOF in element", child->byteOffset);
                cXML_FreeBit(child);
            } else {
                failure->parent = nullptr;
            }
            discardOpenElements(open);
            return failure;
        }
        if (type == cXML_End) {
            cXML_FreeBit(child);
            attachChildren(open.back());
            cXML_Bit* element = open.back().item;
            open.pop_back();
            if (open.empty())
                return element;
            continue;
        }
        open.back().children.push_back(child);
        if (type != cXML_Start)
            continue;
        if (open.size() >= maxElementDepth) {
            const int offset = child->byteOffset;
            discardOpenElements(open);
            // The parser stops here as after an error of its own: later reads see the end.
            handle->parser->state = PS_error;
            return errorItem("Elements nested too deeply", offset);
        }
        open.push_back({child, {}});
    }
}

// Scans the document's DTD over as many of its first bytes as the scan needs: `readStart(n,
// complete)` gives up to n bytes and says whether they are the whole document.
template <class ReadStart> const char* dtdRefusal(std::int64_t inputSize, ReadStart readStart)
{
    const std::int64_t allowance = xml_limits::expansionAllowance(inputSize);
    for (std::size_t length = firstScanBytes;; length *= 2) {
        bool complete = false;
        const std::string_view start = readStart(length, complete);
        const XML_DtdScanResult scan = XML_ScanInternalSubset(start, complete, allowance);
        if (!scan.needMore || complete)
            return scan.refusal;
    }
}

// The first bytes of a file, read through a handle of their own: the parser's stays at the start.
const char* fileDtdRefusal(const char* fileName, std::int64_t inputSize)
{
    std::FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr)
        return nullptr;
    std::string bytes;
    const char* refusal = dtdRefusal(inputSize, [&](std::size_t length, bool& complete) {
        const std::size_t had = bytes.size();
        bytes.resize(length);
        const std::size_t read = std::fread(bytes.data() + had, 1, length - had, file);
        bytes.resize(had + read);
        complete = bytes.size() < length;
        return std::string_view(bytes);
    });
    std::fclose(file);
    return refusal;
}

} // namespace

std::string cXML_SystemIdOfFileName(const char* fileName)
{
    const std::string name(fileName);
    const bool isUrlCandidate = name.size() >= 4 && name[0] != '\\' && name[1] != '\\'
                                && (name[0] == '/' || name[1] == ':');
    if (!isUrlCandidate)
        return name;
    std::string url = fileUrlPrefix + name;
    for (char& c : url)
        if (c == '\\')
            c = '/';
    return url;
}

int cXML_OpenEstablishment(const char* fileName, cXML_ReadHandle*& handle)
{
    if (handle != nullptr)
        return 0;
    handle = new cXML_ReadHandle;
    init_parser();
    // The file is opened here and handed to the parser as a stream, so that a file name is only
    // ever a local file: the parser's own URL opener would also go to the network.
    std::FILE* file = std::fopen(fileName, "rb");
    FILE16* input = file ? MakeFILE16FromFILE(file, "r") : nullptr;
    if (input)
        SetCloseUnderlying(input, 1);
    struct stat status {};
    const bool regularFile = file && fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    if (regularFile)
        handle->inputSize = status.st_size;
    // The entity keeps a copy of the system identifier, which names the file in messages.
    const std::string systemId = cXML_SystemIdOfFileName(fileName);
    Entity entity = input ? NewExternalEntity(nullptr, nullptr, systemId.c_str(), nullptr, nullptr) : nullptr;
    if (entity == nullptr) {
        if (input)
            Fclose(input);
        else if (file)
            std::fclose(file);
        setErrorText(handle, "error opening XML file ", fileName);
        return 0;
    }
    // A pipe or device could be read only once, and it is the parser's; only files are scanned.
    if (regularFile)
        handle->dtdRefusal = fileDtdRefusal(fileName, handle->inputSize);
    return startParsing(handle, NewInputSource(entity, input));
}

int cXML_OpenEstablishmentFromString(const char* bytes, int length, cXML_ReadHandle*& handle)
{
    if (handle != nullptr)
        return 0;
    handle = new cXML_ReadHandle;
    init_parser();
    handle->inputSize = length;
    Entity entity = NewExternalEntity(nullptr, nullptr, internalInputName, nullptr, nullptr);
    // The buffer is read in place: it must outlive the handle.
    FILE16* input = MakeFILE16FromString(const_cast<char*>(bytes), length, "r");
    if (entity == nullptr || input == nullptr) {
        if (input)
            Fclose(input);
        FreeEntity(entity);
        setErrorText(handle, "error parsing XML file ", "out of memory");
        return 0;
    }
    const std::size_t size = length > 0 ? static_cast<std::size_t>(length) : 0;
    handle->dtdRefusal = dtdRefusal(length, [&](std::size_t prefix, bool& complete) {
        complete = prefix >= size;
        return std::string_view(bytes, std::min(prefix, size));
    });
    return startParsing(handle, NewInputSource(entity, input));
}

int cXML_ReadBit_Tree(cXML_ReadHandle* handle)
{
    if (handle == nullptr || handle->parser == nullptr)
        return 0;
    cXML_Bit* item = readTree(handle);
    replaceCurrent(handle, item);
    return item->type == cXML_EOF ? 0 : 1;
}

int cXML_ReadBit(cXML_ReadHandle* handle)
{
    if (handle == nullptr || handle->parser == nullptr)
        return 0;
    cXML_Bit* item = readItem(handle, nullptr);
    replaceCurrent(handle, item);
    return item->type == cXML_EOF ? 0 : 1;
}

int cXML_CloseEstablishment(cXML_ReadHandle* handle)
{
    if (handle == nullptr)
        return 0;
    if (handle->parser != nullptr)
        freeParser(handle->parser);
    cXML_FreeBit(handle->current);
    delete[] handle->errorText;
    delete handle;
    return 1;
}

void cXML_FreeBit(cXML_Bit* item)
{
    if (item == nullptr)
        return;
    delete[] item->text1;
    delete[] item->text2;
    delete[] item->elementName;
    delete[] item->message;
    for (int i = 0; i < item->attributeCount; ++i) {
        delete[] item->attributes[i]->name;
        delete[] item->attributes[i]->value;
        delete item->attributes[i];
    }
    delete[] item->attributes;
    for (int i = 0; i < item->childCount; ++i)
        cXML_FreeBit(item->children[i]);
    delete[] item->children;
    delete item;
}

cXML_Bit* CreateXML_BitFromXBit(const xbit* parserItem, cXML_Bit* parent)
{
    auto* item = new cXML_Bit;
    item->type = storedItemType(parserItem->type);
    item->byteOffset = parserItem->byte_offset;
    item->parent = parent;
    switch (parserItem->type) {
    case XBIT_pcdata:
    case XBIT_cdsect:
    case XBIT_comment:
        item->text1 = copyText(parserItem->S1);
        break;
    case XBIT_pi:
        item->text1 = copyText(parserItem->pi_name);
        item->text2 = copyText(parserItem->pi_chars);
        break;
    case XBIT_start:
    case XBIT_empty:
        if (parserItem->element_definition != nullptr)
            item->elementName = copyText(parserItem->element_definition->name);
        copyAttributes(parserItem, item);
        break;
    case XBIT_error:
    case XBIT_warning:
        item->message = copyBytes(parserItem->error_message);
        break;
    default:
        break;
    }
    if (parserItem->nchildren > 0) {
        item->children = new cXML_Bit*[parserItem->nchildren];
        for (int i = 0; i < parserItem->nchildren; ++i)
            item->children[i] = CreateXML_BitFromXBit(parserItem->children[i], item);
        item->childCount = parserItem->nchildren;
    }
    return item;
}

std::unique_ptr<char[]> CombineStrings(const char* first, const char* second)
{
    const std::size_t firstLength = first ? std::strlen(first) : 0;
    const std::size_t secondLength = second ? std::strlen(second) : 0;
    auto combined = std::make_unique<char[]>(firstLength + secondLength + 1);
    if (firstLength)
        std::memcpy(combined.get(), first, firstLength);
    if (secondLength)
        std::memcpy(combined.get() + firstLength, second, secondLength);
    combined[firstLength + secondLength] = 0;
    return combined;
}

const char* cXML_GetVersion()
{
    return "1.4.8.b";
}

std::unique_ptr<char[]> cXML_Unicode2WinLatin1(const char16_t* text)
{
    std::size_t length = 0;
    while (text[length] != 0)
        ++length;
    auto latin1 = std::make_unique<char[]>(length + 1);
    for (std::size_t i = 0; i < length; ++i)
        latin1[i] = text[i] > 255 ? 'X' : static_cast<char>(text[i]);
    latin1[length] = 0;
    return latin1;
}

std::int64_t cXML_GetSourcePosition(const cXML_ReadHandle* handle)
{
    if (handle == nullptr || handle->parser == nullptr || handle->parser->source == nullptr)
        return 0;
    return SourceTell(handle->parser->source);
}
