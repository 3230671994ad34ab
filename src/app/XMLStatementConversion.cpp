/*
 * Turns a parsed XML element into fields and position entries of a statement list, and corrects
 * the names of a list already filled. interpret_bit empties its list, puts the attributes in front
 * and hands the child elements to interpret_child, where classify picks a form and placeElement
 * stores the result; a nested element leads back into interpret_bit with a new entry as its list.
 * The name corrections are separate walks over the finished tree and are not called from the
 * conversion. Switches in GlXML steer both parts.
 */
#include "app/XMLStatementConversion.h"

#include <string_view>

#include "app/XMLSettingsC.h"
#include "core/XML_Bit.h"
#include "core/XML_Parser.h"
#include "document/Document.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementLocation.h"
#include "statements/LocationFaults.h"

namespace {

constexpr std::u16string_view JZ_VALUEs = u"JZ_VALUE";
constexpr std::u16string_view JZ_GROUPS_TAGs = u"JZ_GROUPS_TAG";
constexpr std::u16string_view kHrefAttribute = u"href";
constexpr std::u16string_view kHtmlContentType = u"text/html";
// Attributes that only say which XFA data node an element is; dropped when the switch says so.
constexpr std::u16string_view kXfaNamespaceAttributes[] = {u"xfp:dataNode", u"xfa:dataNode", u"xmlns:xfp",
                                                           u"xmlns:xfa"};
constexpr std::u16string_view kContentTypeAttributes[] = {u"xfa:contentType", u"xfp:contentType"};

// A null pointer gives an empty view, since building a u16string_view from null is undefined; a
// missing text or value then compares and joins like an empty one.
std::u16string_view viewOf(const char16_t* text)
{
    return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

// For the names of position entries and of the converted list; fields keep the element's spelling,
// so an element amount gives a field amount but an entry AMOUNT.
StringC upperName(const cXML_Bit* bit)
{
    StringC name(bit->elementName);
    name.to_upper();
    return name;
}

bool isText(const cXML_Bit* bit)
{
    return bit->type == cXML_PCData || bit->type == cXML_CData;
}

bool hasAttributes(const cXML_Bit* bit)
{
    return bit->attributeCount > 0;
}

// True without children as well. A comment or processing instruction among the texts makes it
// false, which turns a simple element into a nested one.
bool allChildrenAreText(const cXML_Bit* bit)
{
    for (int i = 0; i < bit->childCount; ++i)
        if (!isText(bit->children[i]))
            return false;
    return true;
}

// Text and CDATA sections are separate children; they are joined in order without a separator, so
// "a" and "b" give "ab".
StringC joinedChildTexts(const cXML_Bit* bit)
{
    std::u16string joined;
    for (int i = 0; i < bit->childCount; ++i)
        joined += viewOf(bit->children[i]->text1);
    return StringC(joined.c_str(), joined.c_str() + joined.size());
}

bool isSuppressedAttribute(std::u16string_view name)
{
    if (!GlXML.suppressXFANamespaces)
        return false;
    for (std::u16string_view suppressed : kXfaNamespaceAttributes)
        if (name == suppressed)
            return true;
    return false;
}

// What becomes of a child element: a simple one is a field (or an attribute entry), any other a
// nested position entry; an XHTML child is a field of its serialised content.
enum class ChildForm { Simple, Nested, XHTML };

// The empty-tag switches apply only to cXML_Empty; a start tag without content is Simple whatever
// they say. Text-only content is decided before the content type is looked at, so XHTML is reached
// only by elements with some other child or by empty tags not taken as fields.
ChildForm classify(const cXML_Bit* r)
{
    if (r->type == cXML_Empty) {
        const bool asField = hasAttributes(r) ? GlXML.emptyTagWithAttributesIsField : GlXML.emptyTagIsField;
        if (asField)
            return ChildForm::Simple;
    } else if (r->childCount == 0 || allChildrenAreText(r)) {
        return ChildForm::Simple;
    }
    if (GlXML.xfaContentType != 0 && has_xfa_or_xfp_content_type_attr_with_text_html_value(r))
        return ChildForm::XHTML;
    return ChildForm::Nested;
}

void addXHTMLField(const cXML_Bit* r, JFStatementList& list)
{
    // The field is created first, so it stays in the list even if no div is found. Only direct
    // children spelled div or DIV count, and the first one ends the search.
    JFStatement* field = list.PushBackNewField(StringC(r->elementName));
    XML_Bit element;
    element.set(r);
    for (int i = 0; i < element.children.count(); ++i) {
        const XML_Bit& child = element.children[i];
        if (child.kind == XML_KindElement && (child.name == "div" || child.name == "DIV")) {
            field->value = child.to_String(1);
            return;
        }
    }
}

void addTextField(const cXML_Bit* r, JFStatementList& list)
{
    list.PushBackNewField(StringC(r->elementName))->value = joinedChildTexts(r);
}

void addNestedPosition(const cXML_Bit* r, JFStatementList& list)
{
    JFStatementList& entry = list.positions.AddNew();
    interpret_bit(false, r, entry, list);
}

void addAttributePosition(const cXML_Bit* r, JFStatementList& list)
{
    JFStatementList& entry = list.positions.AddNew();
    interpret_empty_element(false, r, entry);
}

// Places a child element r by its form and what it holds.
void placeElement(const cXML_Bit* r, ChildForm form, JFStatementList& list)
{
    // The order of the tests decides: XHTML goes before href, and href before content, so an
    // element with an href attribute becomes a field of the link and its text or children are not
    // kept.
    if (form == ChildForm::XHTML) {
        addXHTMLField(r, list);
        return;
    }
    if (is_href_field(r)) {
        add_href_field(r, list);
        return;
    }
    const bool simple = form == ChildForm::Simple;
    if (r->childCount > 0) {
        // Text with attributes does not fit into one field: A with x=1 and the text t becomes an
        // entry A with the fields JZ_VALUE=t and x=1, while A with the text alone becomes the
        // field A=t.
        if (!hasAttributes(r))
            simple ? addTextField(r, list) : addNestedPosition(r, list);
        else
            simple ? addAttributePosition(r, list) : addNestedPosition(r, list);
    } else if (!hasAttributes(r)) {
        // The switch is read again because classify calls a childless start tag Simple without
        // looking at it; going by the form would make it a field even with emptyTagIsField off.
        GlXML.emptyTagIsField ? add_empty_field(r, list) : add_empty_position(r, list);
    } else if (r->type == cXML_Start || !simple) {
        // A start tag with attributes but no content gives an entry in any case;
        // emptyTagWithAttributesIsField matters only for the empty-element tag.
        addAttributePosition(r, list);
    } else {
        // An empty tag with attributes taken as a field keeps none of them.
        add_empty_field(r, list);
    }
}

} // namespace

// --- the conversion -----------------------------------------------------------------------------

void interpret_bit(bool top, const cXML_Bit* bit, JFStatementList& list, JFStatementList& outer)
{
    // Flushed before the type is tested, so a bit that is no element still leaves the list empty.
    list.FlushAll();
    if (bit->type == cXML_Empty) {
        interpret_empty_element(top, bit, list);
        return;
    }
    if (bit->type != cXML_Start)
        return;
    interpret_bit_attrs(top, bit, list);
    for (int i = 0; i < bit->childCount; ++i) {
        const cXML_Bit* r = bit->children[i];
        if (is_element(r)) {
            interpret_child(r, list);
            continue;
        }
        if (!isText(r) || bit->childCount != 1)
            continue; // loose text beside elements, comments, processing instructions
        // The text of an element read on its own belongs to the level around the documents.
        if (bit->parent == nullptr)
            outer.PushBackNewField(StringC(bit->elementName))->value = StringC(r->text1);
    }
    list.name = upperName(bit);
}

void interpret_child(const cXML_Bit* r, JFStatementList& list)
{
    placeElement(r, classify(r), list);
}

void interpret_bit_attrs(bool top, const cXML_Bit* bit, JFStatementList& list)
{
    // The parser lists the attributes from the last written to the first; each goes to the front,
    // so they end up in the reverse of their written order.
    for (int i = bit->attributeCount - 1; i >= 0; --i) {
        const cXML_Attribute* attribute = bit->attributes[i];
        if (isSuppressedAttribute(viewOf(attribute->name)))
            continue;
        // Attributes written a, b, c arrive as c, b, a; the loop pushes a, then b, then c to the
        // front and leaves c, b, a.
        list.PushFrontNewField(StringC(attribute->name), StringC(attribute->value));
    }
    // Comes after the attributes so that JZ_VALUE stands before them. The text must be the only
    // child and of type cXML_PCData.
    if (!top && bit->childCount == 1 && bit->children[0]->type == cXML_PCData)
        list.PushFrontNewField(StringC(JZ_VALUEs.data(), JZ_VALUEs.data() + JZ_VALUEs.size()),
                               StringC(bit->children[0]->text1));
}

void interpret_empty_element(bool top, const cXML_Bit* bit, JFStatementList& list)
{
    interpret_bit_attrs(top, bit, list);
    list.name = upperName(bit);
}

bool is_href_field(const cXML_Bit* bit)
{
    for (int i = 0; i < bit->attributeCount; ++i)
        if (viewOf(bit->attributes[i]->name) == kHrefAttribute)
            return true;
    return false;
}

void add_href_field(const cXML_Bit* bit, JFStatementList& list)
{
    StringC link;
    for (int i = 0; i < bit->attributeCount; ++i)
        if (viewOf(bit->attributes[i]->name) == kHrefAttribute)
            link = StringC(bit->attributes[i]->value);
    list.PushBackNewField(StringC(bit->elementName))->value = link;
}

bool has_xfa_or_xfp_content_type_attr_with_text_html_value(const cXML_Bit* bit)
{
    // Names and values are compared literally: the prefix must be spelled xfa or xfp whatever
    // namespace it is bound to, and a value with a charset behind text/html does not match.
    for (int i = 0; i < bit->attributeCount; ++i) {
        const std::u16string_view name = viewOf(bit->attributes[i]->name);
        for (std::u16string_view contentType : kContentTypeAttributes)
            if (name == contentType && viewOf(bit->attributes[i]->value) == kHtmlContentType)
                return true;
    }
    return false;
}

void add_empty_position(const cXML_Bit* bit, JFStatementList& list)
{
    list.positions.AddNew(upperName(bit));
}

void add_empty_field(const cXML_Bit* bit, JFStatementList& list)
{
    list.PushBackNewField(StringC(bit->elementName));
}

bool is_element(const cXML_Bit* bit)
{
    return bit->type == cXML_Start || bit->type == cXML_Empty;
}

bool is_absolutely_empty_element(const cXML_Bit* bit)
{
    return bit->childCount == 0 && bit->attributeCount == 0;
}

// --- name corrections ---------------------------------------------------------------------------

int* NameCounterList::find(std::u16string_view name)
{
    // Once many_ holds anything, few_ is empty, so one container is searched and never both. A
    // pointer into few_ is good only until the next add, which may move the vector's elements.
    if (!many_.empty()) {
        const auto found = many_.find(std::u16string(name));
        return found == many_.end() ? nullptr : &found->second;
    }
    for (auto& counter : few_)
        if (counter.first == name)
            return &counter.second;
    return nullptr;
}

void NameCounterList::add(std::u16string_view name)
{
    // Up to 15 names stay in the vector; the 16th moves them all, with their counts, into the hash
    // table. The caller must have checked that the name is new, as the vector would take it twice.
    if (many_.empty() && few_.size() + 1 < kHashedFrom) {
        few_.emplace_back(std::u16string(name), 1);
        return;
    }
    for (auto& counter : few_)
        many_.emplace(std::move(counter.first), counter.second);
    few_.clear();
    many_.emplace(std::u16string(name), 1);
}

bool NameCounterList::Exist(const StringC& name) const
{
    return const_cast<NameCounterList*>(this)->find(name.view()) != nullptr;
}

StringC NameCounterList::GetNextName(const StringC& name)
{
    int* counter = find(name.view());
    if (counter == nullptr) {
        add(name.view());
        return name;
    }
    // Numbers are tried until one is free: in A, A2, A the second A finds A2 taken and becomes A3.
    // The counter keeps the last number tried, so the next A starts at 4.
    StringC candidate;
    do {
        ++*counter;
        candidate = name + StringC(std::to_string(*counter));
    } while (Exist(candidate));
    // The new name gets a counter of its own, so after A, A another A2 in the input becomes A22.
    // This must follow the loop, because add may invalidate counter.
    add(candidate.view());
    return candidate;
}

namespace {

// Lists up to this long are checked for repeated names pair by pair before any counting.
constexpr int kPairwiseNameCheck = 16;

// Whether a short list's statements all have names of their own, which numbering leaves as they
// are: most lists of a document are a few fields of different names, and counting them would copy
// every name twice for nothing.
bool hasOnlyDistinctNames(const JFStatementList& list)
{
    if (list.Size() > kPairwiseNameCheck)
        return false;
    for (int i = 0; i < list.Size(); ++i)
        for (int j = i + 1; j < list.Size(); ++j)
            if (list[i].name == list[j].name)
                return false;
    return true;
}

} // namespace

void CorrectDoubleNames(JFStatementList& list)
{
    if (!GlXML.enumerateFieldNames)
        return;
    if (list.Size() > 0) {
        if (!hasOnlyDistinctNames(list)) {
            NameCounterList counters;
            for (int i = 0; i < list.Size(); ++i)
                list[i].name = counters.GetNextName(list[i].name);
        }
        list.NamesChanged();
    }
    // Every entry counts afresh, so AMOUNT in two entries stays AMOUNT in both. The names of the
    // entries themselves are not numbered.
    for (int i = 0; i < list.positions.Size(); ++i)
        CorrectDoubleNames(list.positions[i]);
}

StringC NameWithoutNameSpacePrefix(const StringC& name)
{
    if (!name.contains(u':'))
        return name;
    ListT<StringC> pieces;
    name.tokenizer(u':', pieces, true);
    // Empty pieces do not count: NS::AMOUNT still gives AMOUNT, while "NS:" and ":AMOUNT" have
    // only one used piece and come back unchanged.
    int kept = 0;
    for (int i = 0; i < pieces.count(); ++i)
        if (pieces[i].is_used() && ++kept == 2)
            return pieces[i];
    return name;
}

void EndRunForNamelessName(const StringC& name)
{
    if (JFStatementLocationList::hasNamelessStep(name) ||
        JFStatementLocationList::hasNamelessStep(NameWithoutNameSpacePrefix(name)))
        endRunIncorrectLocation(name);
}

void CorrectNameSpacedNames(StringC& name)
{
    if (!name.contains(u':'))
        return;
    // Tested before the assignment so that the message can show the name with its prefix. A name
    // that the split leaves as it was is not tested here.
    StringC local = NameWithoutNameSpacePrefix(name);
    if (local != name && JFStatementLocationList::hasNamelessStep(local))
        endRunIncorrectLocation(name);
    name = std::move(local);
}

void CorrectNameSpacedNames(JFStatementList& list)
{
    // This overload and the one for positions call each other down the tree; an entry's own name
    // is corrected here when the positions overload passes the entry in.
    CorrectNameSpacedNames(list.name);
    for (int i = 0; i < list.Size(); ++i)
        CorrectNameSpacedNames(list[i].name);
    list.NamesChanged();
    CorrectNameSpacedNames(list.positions);
}

void CorrectNameSpacedNames(PositionsType& positions)
{
    CorrectNameSpacedNames(positions.name);
    for (int i = 0; i < positions.Size(); ++i)
        CorrectNameSpacedNames(positions[i]);
    positions.NamesChanged();
}

void CorrectNameSpacedNames(Document& document)
{
    // Without the cast, overload resolution would pick this Document version again and recurse
    // without end.
    CorrectNameSpacedNames(static_cast<JFStatementList&>(document));
}

void CorrectGroups(Document& document)
{
    // Flushed before the search, so a document without a tag entry ends up with no groups.
    document.groups.Flush();
    PositionsType& positions = document.positions;
    int tag = -1;
    for (int i = positions.Size() - 1; i >= 0 && tag < 0; --i)
        if (positions[i].name.view() == JZ_GROUPS_TAGs)
            tag = i;
    if (tag < 0)
        return;
    // A tag entry holding the entries G1 and G2 gives two groups of these names, each made from
    // the positions of its entry; fields of G1 or G2 are not taken over.
    PositionsType& groupEntries = positions[tag].positions;
    for (int i = 0; i < groupEntries.Size(); ++i) {
        JFStatementList& entry = groupEntries[i];
        PositionsType& group = document.groups.AddNew();
        group.AddListAsPointer(entry.positions);
        group.name = entry.name;
    }
    // Must come last, because groupEntries refers into the entry removed here.
    positions.RemoveEntry(tag);
}
