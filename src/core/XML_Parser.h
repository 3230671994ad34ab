#pragma once
// The thin layer between the RXP parser and the rest of the program. It opens a file or a byte
// buffer as a reading handle, reads the input item by item (cXML_ReadBit) or top-level subtree by
// subtree (cXML_ReadBit_Tree), and hands each item out as a flat cXML_Bit record that owns copies
// of all its strings, so that no caller ever touches the parser's own structures.
//
// Documents never pull in other resources: external entities and external DTD subsets are read
// as empty texts, so a document cannot make the program open another file or the network.
//
// Ownership: the open functions allocate the handle, cXML_CloseEstablishment frees it together
// with the parser and the current item. A cXML_Bit owns its strings, attribute pairs and children;
// cXML_FreeBit frees it all. Functions returning "new" text hand over a unique_ptr.

#include <cstdint>
#include <memory>
#include <string>

struct parser_state; // RXP's parser, kept out of this header

// One attribute of an item: its name and value as 0-terminated UTF-16 texts.
struct cXML_Attribute {
    char16_t* name = nullptr;
    char16_t* value = nullptr;
};

// Item types in the parser's numbering.
enum cXML_BitType : int {
    cXML_DTD = 0,
    cXML_Start = 1,
    cXML_Empty = 2,
    cXML_End = 3,
    cXML_EOF = 4,
    cXML_PCData = 5,
    cXML_PI = 6,
    cXML_Comment = 7,
    cXML_CData = 8,
    cXML_Error = 9,
    cXML_Warning = 10,
    cXML_None = 11,
};

// One parser item as a flat record.
struct cXML_Bit {
    int type = cXML_None;
    char16_t* text1 = nullptr;       // characters of text and CDATA, PI target, comment text
    char16_t* text2 = nullptr;       // data of a processing instruction
    char16_t* elementName = nullptr; // name of a start or empty-element item
    char* message = nullptr;         // the parser's message of an error or warning (Latin-1)
    int byteOffset = 0;
    int attributeCount = 0;
    cXML_Attribute** attributes = nullptr; // in the parser's order; null when there are none
    int childCount = 0;
    cXML_Bit** children = nullptr; // in document order (subtrees only)
    cXML_Bit* parent = nullptr;
};

// The reading handle: the parser (null until opened), the current item (null until the first
// read) and the error text (null unless opening failed).
//
// Entity expansion is bounded: a document whose internal entities nest too deeply or expand too
// far, whose text produced by entities exceeds a fixed multiple of its own length, or whose
// internal DTD declares too many entities, ends reading with an error item (see XML_Parser.cpp and
// XML_DtdScan.h), so that a small hostile document ("billion laughs") cannot exhaust memory or time.
struct cXML_ReadHandle {
    parser_state* parser = nullptr;
    cXML_Bit* current = nullptr;
    char* errorText = nullptr;
    std::int64_t inputSize = 0;     // bytes of the document, which set the expansion budget
    std::int64_t expandedText = 0;  // characters produced from entities and attribute values so far
    bool entitiesChecked = false;   // the internal entities of the DTD have been measured
    const char* dtdRefusal = nullptr; // the internal DTD is beyond the limits: the first read says so
};

// All return 1 for success and 0 for failure.
int cXML_OpenEstablishment(const char* fileName, cXML_ReadHandle*& handle);
int cXML_OpenEstablishmentFromString(const char* bytes, int length, cXML_ReadHandle*& handle);
int cXML_ReadBit_Tree(cXML_ReadHandle* handle);
int cXML_ReadBit(cXML_ReadHandle* handle);
int cXML_CloseEstablishment(cXML_ReadHandle* handle);

void cXML_FreeBit(cXML_Bit* item);

struct xbit; // RXP's item
cXML_Bit* CreateXML_BitFromXBit(const xbit* parserItem, cXML_Bit* parent);

// A new concatenation of two 8-bit texts; a null part counts as empty.
std::unique_ptr<char[]> CombineStrings(const char* first, const char* second);

const char* cXML_GetVersion();

// A new Latin-1 copy of a 0-terminated UTF-16 text; every unit above 255 becomes 'X'.
std::unique_ptr<char[]> cXML_Unicode2WinLatin1(const char16_t* text);

// The position counter of the parser's current input source; 0 without input.
std::int64_t cXML_GetSourcePosition(const cXML_ReadHandle* handle);

// The system identifier under which a file name is handed to the parser: absolute and drive
// paths become "file:///" URLs with forward slashes, every other name stays as it is.
std::string cXML_SystemIdOfFileName(const char* fileName);
