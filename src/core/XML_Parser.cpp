#include "core/XML_Parser.h"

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

#include <cstdio>
#include <cstdlib>
#include <cstring>

static_assert(sizeof(Char) == sizeof(char16_t), "RXP must be used with 16-bit characters");

namespace {

// The name under which an in-memory document is known to the parser (it appears in messages).
constexpr const char* internalInputName = "internal";

// Prefix that turns an absolute or drive path into a file URL.
constexpr const char* fileUrlPrefix = "file:///";

// The parser keeps unknown item types as "none"; 12 is the parser's count of types, kept as is.
constexpr int highestKnownItemType = 12;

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
    return startParsing(handle, NewInputSource(entity, input));
}

int cXML_OpenEstablishmentFromString(const char* bytes, int length, cXML_ReadHandle*& handle)
{
    if (handle != nullptr)
        return 0;
    handle = new cXML_ReadHandle;
    init_parser();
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
    return startParsing(handle, NewInputSource(entity, input));
}

int cXML_ReadBit_Tree(cXML_ReadHandle* handle)
{
    if (handle == nullptr || handle->parser == nullptr)
        return 0;
    XBit tree = ReadXTree(handle->parser);
    cXML_Bit* item = CreateXML_BitFromXBit(tree, nullptr);
    FreeXTree(tree);
    replaceCurrent(handle, item);
    return item->type == cXML_EOF ? 0 : 1;
}

int cXML_ReadBit(cXML_ReadHandle* handle)
{
    if (handle == nullptr || handle->parser == nullptr)
        return 0;
    XBit bit = ReadXBit(handle->parser);
    cXML_Bit* item = CreateXML_BitFromXBit(bit, nullptr);
    FreeXBit(bit);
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
