#pragma once
// The conversion of an XML element, as the XML parser layer delivers it, into the data of a
// business document: fields of a statement list and nested position entries. Element by element it
// decides whether an element becomes a field, a position entry or nothing, and how attributes, text,
// empty elements, links and XHTML content are kept. Beside it the name corrections applied to a
// converted document: numbering repeated names, dropping namespace prefixes and rebuilding the
// document's groups from their XML form.
//
// The switches come from GlXML at every test, so a new XML ini file takes effect at once. The
// conversion keeps no state between calls.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/StringC.h"

struct cXML_Bit;
class Document;
class JFStatementList;
class PositionsType;
class XML_Bit;

// Empties `list` and fills it from `bit`: name, fields and position entries. `top` is set for a
// document element read on its own; `outer` then receives the text of an element that holds only
// text.
void interpret_bit(bool top, const cXML_Bit* bit, JFStatementList& list, JFStatementList& outer);
// Places one child element `r` of an element into `list`, as interpret_bit places it among its
// siblings: a field, a position entry or nothing. Lets a document element be converted one child
// subtree at a time.
void interpret_child(const cXML_Bit* r, JFStatementList& list);
// The attributes of `bit` (and, unless `top`, its one text child as JZ_VALUE) as fields at the front
// of `list`, in reverse order of their appearance.
void interpret_bit_attrs(bool top, const cXML_Bit* bit, JFStatementList& list);
// interpret_bit_attrs, then the list takes the element's upper-cased name.
void interpret_empty_element(bool top, const cXML_Bit* bit, JFStatementList& list);

bool is_href_field(const cXML_Bit* bit);
// A field named after the element whose value is its (last) "href" attribute.
void add_href_field(const cXML_Bit* bit, JFStatementList& list);
bool has_xfa_or_xfp_content_type_attr_with_text_html_value(const cXML_Bit* bit);
void add_empty_position(const cXML_Bit* bit, JFStatementList& list);
void add_empty_field(const cXML_Bit* bit, JFStatementList& list);
// A start element or an empty-element tag.
bool is_element(const cXML_Bit* bit);
// An element without children and without attributes.
bool is_absolutely_empty_element(const cXML_Bit* bit);

// The names handed out for one statement list: a repeated name gets the lowest free number behind it
// (A, A, A give A, A2, A3; A, A2, A give A, A2, A3).
class NameCounterList
{
  public:
    bool Exist(const StringC& name) const;
    StringC GetNextName(const StringC& name);

  private:
    // Most lists hold a few names, searched in order; a long list moves them into a hash table.
    static constexpr std::size_t kHashedFrom = 16;

    int* find(std::u16string_view name);
    void add(std::u16string_view name);

    std::vector<std::pair<std::u16string, int>> few_;
    std::unordered_map<std::u16string, int> many_;
};

// Numbers repeated names of the list's statements, and separately within every position entry;
// nothing unless ENUMERATEFIELDNAMES is on.
void CorrectDoubleNames(JFStatementList& list);
// The name without its namespace prefix: its second non-empty piece between ':' when it has two or
// more (NS:AMOUNT gives AMOUNT, X:Y:Z gives Y), else the name itself.
StringC NameWithoutNameSpacePrefix(const StringC& name);
// Ends the run with -161, naming `name` as given, when the name or the name without its namespace
// prefix has a step without a name: "a:.x" addresses no more than ".x" does, and its prefix must
// not let it vanish quietly.
void EndRunForNamelessName(const StringC& name);
// A name with ':' becomes its second non-empty piece (NS:AMOUNT gives AMOUNT); one that would
// become a name without a name (A:.X) ends the run as that name would.
void CorrectNameSpacedNames(StringC& name);
void CorrectNameSpacedNames(JFStatementList& list);
void CorrectNameSpacedNames(PositionsType& positions);
void CorrectNameSpacedNames(Document& document);
// Rebuilds the document's groups from the last "JZ_GROUPS_TAG" position entry, which is removed.
void CorrectGroups(Document& document);
