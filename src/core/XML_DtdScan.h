#pragma once
// A look at the internal DTD subset of a document before the XML parser reads it. The parser
// expands entity references in attribute defaults while it reads the DTD, without any limit, and
// looks entities up in a list, so that a few hundred bytes of nested entities in an ATTLIST default,
// or many thousands of entity declarations, would exhaust memory or time before the first item is
// handed out. The scan refuses such a subset first; it parses only as much of the DTD as it needs
// and leaves every other error of the document to the parser.
#include <cstdint>
#include <string_view>

namespace xml_limits {

// An internal entity expanded must stay within this many characters, its references within this
// nesting; the same limits hold for the entities the parser has read (XML_Parser.cpp).
constexpr std::int64_t maxEntityLength = 1 << 16;
constexpr int maxEntityNesting = 16;
// The parser looks entities up in a list: reading the declarations is quadratic in their number,
// and every reference costs a walk over them. Real subsets declare a few dozen, full character
// entity sets a few hundred.
constexpr int maxEntityDeclarations = 1024;

constexpr const char* expansionTooLarge = "Entity expansion too large";
constexpr const char* entitiesTooDeep = "Entity references nested too deeply";
constexpr const char* tooManyEntities = "Too many entity declarations";

// The characters that text produced from entities may add to a document of `inputSize` bytes.
std::int64_t expansionAllowance(std::int64_t inputSize);

} // namespace xml_limits

struct XML_DtdScanResult
{
    bool needMore = false;         // the bytes end inside the prolog: scan again with more of them
    const char* refusal = nullptr; // the message when the subset is beyond the limits
};

// Scans the start of a document (`bytes`; `complete` when they are the whole document). The
// expansion of attribute defaults counts against `allowance` characters.
XML_DtdScanResult XML_ScanInternalSubset(std::string_view bytes, bool complete, std::int64_t allowance);
