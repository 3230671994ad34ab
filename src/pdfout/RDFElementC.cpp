/*
 * Builds the XMP metadata text of a PDF: packet header and trailer, the standard information
 * blocks, extension schema descriptions, and value blocks in the element's own namespace. Data
 * names become element names through an RDFPropertyNames table; a schema and its values have to
 * share one table, or equal tables built from the same list, so that a value stands under the name
 * declared for it. The namespace is set before writing, and ensureSchema falls back to kvDoc where
 * it was not. Text stays UTF-16 until XMPPacketBytes turns the packet into UTF-8.
 */
#include "pdfout/RDFElementC.h"

#include "core/XmlCharacters.h"
#include "core/XmlNames.h"

#include "core/DateTimeC.h"
#include "core/HashListT.h"
#include "outdoc/InfoVarList.h"
#include "statements/JFStatement.h"
#include "statements/JFStatementList.h"

namespace {
// Shared by the whole program and read when an element is constructed, so a source set later does
// not change elements that already exist.
RDFZFVersionSource zfVersionSource = nullptr;

constexpr char16_t const* kNsRdf = u"http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr char16_t const* kNsMeta = u"adobe:ns:meta/";
constexpr char16_t const* kNsIX = u"http://ns.adobe.com/iX/1.0/";
constexpr char16_t const* kNsXmp = u"http://ns.adobe.com/xap/1.0/";
constexpr char16_t const* kNsPdf = u"http://ns.adobe.com/pdf/1.3/";
constexpr char16_t const* kNsDc = u"http://purl.org/dc/elements/1.1/";
constexpr char16_t const* kNsPdfaExtension = u"http://www.aiim.org/pdfa/ns/extension/";
constexpr char16_t const* kNsPdfaSchema = u"http://www.aiim.org/pdfa/ns/schema#";
constexpr char16_t const* kNsPdfaProperty = u"http://www.aiim.org/pdfa/ns/property#";

struct KnownSchema
{
    char16_t const* prefix;
    char16_t const* path;
    char16_t const* label;
};
// The paths are relative: setKnownNameSpace puts the namespace host in front of them.
constexpr KnownSchema kKnownSchemas[] = {
    {u"kvDoc", u"/kvDoc/content/1.0/", u"single document description by Kestrovane"},
    {u"kvDocArc", u"/kvDoc/archive/1.0/", u"single document archive index description by Kestrovane"},
    {u"kvPage", u"/kvPage/content/1.0/", u"page ticketing by Kestrovane"},
    {u"kvArc", u"/kvArc/content/1.0/", u"archive index description by Kestrovane"},
    {u"kvJob", u"/kvDoc/job/1.0/", u"job conclusion and description by Kestrovane"},
    {u"kvRFID", u"/kvRFID/content/1.0/", u"RFID barcode description by Kestrovane"},
};

// Buffers reserved for the result texts; a result is handed back at its own size.
constexpr int kContainerReserve = 20000;
constexpr int kInfoReserve = 2000;
constexpr int kSmallReserve = 1000;

using NameSet = HashListT<StringC, RDFDoubleEntryTesterC>;

// True when the name is new to the set, and files it.
bool firstOfName(NameSet& names, StringC const& name)
{
    if (names.Find(name) != nullptr)
        return false;
    names.AddAsPointer(new RDFDoubleEntryTesterC(name));
    return true;
}

void trimEnds(StringC& text)
{
    text.minimize();
    text.trim();
}

// Text placed as element content where the caller gives it without value cleaning (schema property
// names, position names): the markup characters are escaped so the packet stays XML.
StringC escapeMarkup(StringC text)
{
    // Quotes are left alone, as element content may hold them. The ampersands written below are
    // not looked at again, because the loop reads the input and writes to a second text.
    RDFTextRemoveRestrictedChar(text);
    if (text.view().find_first_of(u"&<>") == std::u16string_view::npos)
        return text;
    StringC out(text.length() + 16, true);
    for (int i = 0; i < text.length(); ++i) {
        char16_t const c = text[i];
        if (c == u'&')
            out.append(u"&amp;");
        else if (c == u'<')
            out.append(u"&lt;");
        else if (c == u'>')
            out.append(u"&gt;");
        else
            out.append(c);
    }
    return out;
}

// The local element name of a value line: the name after the removal the names of the packet have
// always had, as an XML name.
StringC elementName(StringC name)
{
    // Different data names can meet here: "A&B" and "AB" both give "AB". RDFPropertyNames::give
    // tells them apart again with a suffix.
    RDFTextRemoveAll(name);
    return XmlNCName(name);
}

// The suffix stays within the longest name the readers take.
StringC withSuffix(StringC const& base, int n)
{
    return XmlNCNameWithSuffix(base, StringC(u"_") + StringC(n, 10));
}

// The names of one list are given together.
void giveNamesOf(RDFPropertyNames& names, RDFFieldList const& list)
{
    names.giveAll(list.Size(), [&list](int i) -> StringC const& { return list[i].Name; });
}

void giveNamesOf(RDFPropertyNames& names, InfoVarList const& list)
{
    names.giveAll(list.count(), [&list](int i) -> StringC const& { return list[i].Name; });
}

void giveNamesOf(RDFPropertyNames& names, JFStatementList const& list)
{
    names.giveAll(list.Size(), [&list](int i) -> StringC const& { return list[i].name; });
}

void openDescription(StringC& out, char16_t const* prefix, char16_t const* uri)
{
    out.append(u" <rdf:Description rdf:about='' xmlns:");
    out.append(prefix);
    out.append(u"='");
    out.append(uri);
    out.append(u"'>\n");
}

void closeDescription(StringC& out)
{
    out.append(u" </rdf:Description>\n");
}

void appendElement(StringC& out, char16_t const* start, StringC const& text, char16_t const* end)
{
    out.append(start);
    out.append(text);
    out.append(end);
    out.append(u'\n');
}

void appendBlanks(StringC& out, int n)
{
    for (int i = 0; i < n; ++i)
        out.append(u' ');
}

StringC reserved(int units)
{
    return StringC(units, true);
}
// The result at its own size.
StringC finished(StringC const& work)
{
    return StringC(work.view().data(), work.view().data() + work.length());
}
} // namespace

void RDFTextRemoveRestrictedChar(StringC& text)
{
    // The text is compacted in place: kept is the next write position and cannot overtake i. Tab,
    // line feed, carriage return and U+0085 survive the test, so for "a", U+0001, "b" kept ends at
    // 2 and the one leftover unit is cut off.
    int kept = 0;
    for (int i = 0; i < text.length(); ++i) {
        char16_t const c = text[i];
        bool const restricted = (c <= 0x1F && c != u'\t' && c != u'\n' && c != u'\r') ||
                                (c >= 0x7F && c <= 0x84) || (c >= 0x86 && c <= 0x9F);
        if (restricted)
            continue;
        if (kept != i)
            text[kept] = c;
        ++kept;
    }
    if (kept != text.length())
        text.remove(kept, text.length() - kept);
    // What is left that XML cannot hold at all (U+FFFE, U+FFFF, unpaired surrogates) is written as a
    // blank, as by every XML writer of the program.
    if (XmlNeedsCleaning(text))
        text = XmlCleanedForWriting(text);
}

void RDFTextRemoveAll(StringC& text)
{
    // Meant for names: the listed characters are dropped, where RDFTextReplaceAll escapes most of
    // them to keep a value readable.
    trimEnds(text);
    int kept = 0;
    for (int i = 0; i < text.length(); ++i) {
        char16_t const c = text[i];
        switch (c) {
        case u'&':
        case u'<':
        case u'>':
        case u'"':
        case u'\'':
        case u'/':
        case u'\n':
        case u'\r':
        case u'@':
        case u'=':
            // This continues the for loop, not the switch, so a dropped character does not advance
            // kept.
            continue;
        default:
            break;
        }
        if (kept != i)
            text[kept] = c;
        ++kept;
    }
    if (kept != text.length())
        text.remove(kept, text.length() - kept);
    RDFTextRemoveRestrictedChar(text);
}

void RDFTextReplaceAll(StringC& text)
{
    // To be applied once per value: a second run would turn the "&amp;" of the first into
    // "&amp;amp;". The trimming also makes a value of blanks empty, which callers use to leave it
    // out.
    trimEnds(text);
    bool special = false;
    for (int i = 0; i < text.length() && !special; ++i) {
        char16_t const c = text[i];
        // This list and the cases of the switch below have to name the same characters. One
        // missing here would stay unescaped in a text that holds no other special character.
        special = c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'' || c == u'/' || c == u'@';
    }
    if (special) {
        // One pass gives what replacing each character in turn gives: "&" first, so no reference
        // written here is escaped again.
        StringC out(text.length() + 64, true);
        for (int i = 0; i < text.length(); ++i) {
            switch (char16_t const c = text[i]) {
            case u'&':
                out.append(u"&amp;");
                break;
            case u'<':
                out.append(u"&lt;");
                break;
            case u'>':
                out.append(u"&gt;");
                break;
            case u'"':
                out.append(u"&quot;");
                break;
            case u'\'':
                out.append(u"&apos;");
                break;
            case u'/':
                out.append(u"&#x2F;");
                break;
            case u'@':
                out.append(u"&#x40;");
                break;
            default:
                out.append(c);
                break;
            }
        }
        text = finished(out);
    }
    // Runs after the escaping without harm to it, since the references consist of printable ASCII.
    RDFTextRemoveRestrictedChar(text);
}

StringC const& RDFPropertyNames::of(StringC const& dataName)
{
    StringC const& written = given(dataName);
    // Lower case is how the packet writes every name, no change to log.
    if (!(written == cased(dataName)))
        XmlNoteNameWritten(dataName, written);
    return written;
}

StringC RDFPropertyNames::cased(StringC const& dataName) const
{
    StringC name(dataName);
    if (lowerCase_)
        name.to_lower();
    return name;
}

StringC const& RDFPropertyNames::given(StringC const& dataName)
{
    // A data name met again gets the name it was first given, which is what lets values be written
    // long after their schema.
    if (Given const* known = given_.Find(dataName))
        return known->written;
    // A data name that counts as the program's own is used as it stands; another one is cased
    // first and then reduced to an XML name.
    return give(dataName, isOwnData(dataName) ? dataName : elementName(cased(dataName)));
}

void RDFPropertyNames::giveIfKept(StringC const& dataName)
{
    // Run over a list ahead of given(), this lets names that need no change claim themselves. With
    // "A&B" listed before "AB", "AB" keeps its name and "A&B" becomes "AB_2"; in plain list order
    // it would be the other way round.
    if (given_.Find(dataName) != nullptr)
        return;
    // A data name that is an own name of a packet that marks its own fields is always changed.
    if (isOwn(dataName)) {
        // Where own fields are not marked, the data name and the own field are one property and
        // share the name. Where they are marked, the name is left for give(), which moves it to a
        // suffixed one.
        if (!ownMarked_)
            give(dataName, dataName);
        return;
    }
    // A name that differs from its written name in the case of ASCII letters alone comes before one
    // that only case mapping beyond ASCII makes alike (the Kelvin sign's "KX" and "KX"), whichever
    // of them the list names first.
    StringC kept(dataName);
    if (lowerCase_)
        for (int i = 0; i < kept.length(); ++i)
            if (kept[i] >= u'A' && kept[i] <= u'Z')
                kept[i] = static_cast<char16_t>(kept[i] - u'A' + u'a');
    // A name the readers take for their own is changed: it comes in list order with the others.
    if (elementName(cased(dataName)) == kept && !isReadersOwn(kept))
        give(dataName, kept);
}

StringC RDFPropertyNames::outsideReadersFamilies(StringC const& base) const
{
    // If the readers claim a name both bare and with a number behind it, counting on in give() may
    // find no free name. The underscore in front changes the beginning of the name instead.
    if (isReadersOwn(base) && isReadersOwn(withSuffix(base, 2)))
        return XmlNCName(StringC(u"_") + base);
    return base;
}

StringC const& RDFPropertyNames::give(StringC const& dataName, StringC const& base)
{
    // The own names are the program's even before it writes them.
    bool const own = isOwnData(dataName);
    StringC const start = own ? base : outsideReadersFamilies(base);
    StringC written = start;
    // The suffix is put on start, not on the last attempt, so the sequence is "AB", "AB_2", "AB_3"
    // and not "AB_2_3". A name of the program's own is held back only by names already taken.
    for (int n = 2; taken_.Find(written) != nullptr || (!own && (isOwn(written) || isReadersOwn(written)));
         ++n)
        written = withSuffix(start, n);
    taken_.AddAsPointer(new RDFDoubleEntryTesterC(written));
    // AddAsPointer gives the index of the new entry, and the reference returned points into that
    // entry.
    return given_[given_.AddAsPointer(new Given{dataName, written})].written;
}

void RDFPropertyNames::clear()
{
    // Both tables go together: given_ without taken_ would let a new data name receive a name
    // already in use. References handed out by of() must not be used after this.
    given_.Flush();
    taken_.Flush();
}

void RDFSetZFVersionSource(RDFZFVersionSource source)
{
    zfVersionSource = source;
}

RDFElementC::RDFElementC()
{
    if (zfVersionSource != nullptr)
        zfVersion_ = zfVersionSource();
    // Covers both a missing source and one that returns no text.
    if (zfVersion_.is_null())
        zfVersion_ = u"1.0";
}

bool RDFElementC::setNameSpace(StringC const& prefix, StringC const& uri, StringC const& label)
{
    prefix_ = prefix;
    prefix_.trim();
    uri_ = uri;
    uri_.trim();
    label_ = label;
    label_.trim();
    // Prefix and URI are needed as a pair. If one is missing the label goes too, and the element
    // counts as unset, so ensureSchema will choose kvDoc. A missing label alone is accepted.
    if (prefix_.is_null() || uri_.is_null()) {
        prefix_.flush();
        uri_.flush();
        label_.flush();
        return false;
    }
    char16_t const last = uri_[uri_.length() - 1];
    // RDF forms a property's full name by joining namespace and local name directly, so the URI
    // has to end in a separator: one ending in "1.0" becomes "1.0/".
    if (last != u'/' && last != u'#')
        uri_.append(u'/');
    return true;
}

bool RDFElementC::setKnownNameSpace(char16_t const* prefix)
{
    StringC const wanted(prefix);
    // An unknown prefix falls through to false and leaves the namespace set before untouched.
    for (auto const& schema : kKnownSchemas) {
        if (wanted == StringC(schema.prefix)) {
            StringC uri(kRDFNamespaceHost);
            uri.append(schema.path);
            return setNameSpace(wanted, uri, StringC(schema.label));
        }
    }
    return false;
}

void RDFElementC::ensureSchema()
{
    if (prefix_.is_null() || uri_.is_null())
        setKnownNameSpace(u"kvDoc");
}

StringC RDFElementC::toStringAIIM_PDFAID(StringC const&, StringC const&) const
{
    return StringC();
}

StringC RDFElementC::toString(StringC tool, StringC creator, StringC title, StringC description,
                              StringC keywords, StringC producer) const
{
    DateTimeC now;
    now.Now();
    StringC date = now.getISO(true, true, true, true);
    RDFTextReplaceAll(date);
    // The parameters are the function's own copies, so they are escaped in place. From here on
    // "used" means that something is left after trimming.
    for (StringC* text : {&tool, &creator, &title, &description, &keywords, &producer})
        RDFTextReplaceAll(*text);

    StringC out = reserved(kInfoReserve);
    if (keywords.is_used() || producer.is_used()) {
        openDescription(out, u"pdf", kNsPdf);
        if (keywords.is_used())
            appendElement(out, u"  <pdf:Keywords>", keywords, u"</pdf:Keywords>");
        if (producer.is_used())
            appendElement(out, u"  <pdf:Producer>", producer, u"</pdf:Producer>");
        closeDescription(out);
    }
    // This block needs no condition, as the creation date is present in any case.
    openDescription(out, u"xmp", kNsXmp);
    if (tool.is_used())
        appendElement(out, u"  <xmp:CreatorTool>", tool, u"</xmp:CreatorTool>");
    appendElement(out, u"  <xmp:CreateDate>", date, u"</xmp:CreateDate>");
    closeDescription(out);
    if (description.is_used() || title.is_used() || creator.is_used() || keywords.is_used()) {
        openDescription(out, u"dc", kNsDc);
        if (description.is_used())
            appendElement(out, u"  <dc:description><rdf:Alt><rdf:li xml:lang='x-default'>", description,
                          u"</rdf:li></rdf:Alt></dc:description>");
        if (title.is_used())
            appendElement(out, u"  <dc:title><rdf:Alt><rdf:li xml:lang='x-default'>", title,
                          u"</rdf:li></rdf:Alt></dc:title>");
        if (creator.is_used())
            appendElement(out, u"  <dc:creator><rdf:Seq><rdf:li>", creator,
                          u"</rdf:li></rdf:Seq></dc:creator>");
        closeDescription(out);
    }
    return finished(out);
}

StringC RDFElementC::DocIDtoString(StringC id) const
{
    RDFTextReplaceAll(id);
    // Tested after the escaping, which trims: an id of blanks gives no block.
    if (id.is_null())
        return StringC();
    StringC out = reserved(kSmallReserve);
    openDescription(out, u"dc", kNsDc);
    appendElement(out, u"  <dc:identifier>", id, u"</dc:identifier>");
    closeDescription(out);
    openDescription(out, u"xmp", kNsXmp);
    appendElement(out, u"  <xmp:Identifier><rdf:Bag><rdf:li>", id, u"</rdf:li></rdf:Bag></xmp:Identifier>");
    closeDescription(out);
    return finished(out);
}

void RDFElementC::appendValueLine(StringC& out, int indent, StringC const& name, StringC value) const
{
    // The parameter is a copy, so the caller's value stays unescaped and can be passed here again.
    RDFTextReplaceAll(value);
    appendEscapedValueLine(out, indent, name, value);
}

void RDFElementC::appendEscapedValueLine(StringC& out, int indent, StringC const& name,
                                         StringC const& value) const
{
    // Neither name nor value is escaped here: the name has to come from an RDFPropertyNames table
    // and the value has to be escaped already. An empty value still gives an element with start
    // and end tag.
    appendBlanks(out, indent);
    out.append(u'<');
    out.append(prefix_);
    out.append(u':');
    out.append(name);
    out.append(u'>');
    if (value.is_used())
        out.append(value);
    out.append(u"</");
    out.append(prefix_);
    out.append(u':');
    out.append(name);
    out.append(u">\n");
}

StringC RDFElementC::varsToString(JFStatementList const& statements, int indent) const
{
    // This table ends with the call, so the names chosen cannot be matched to a schema written
    // elsewhere. The overload with a table is the one for that.
    RDFPropertyNames names;
    return varsToString(statements, indent, names);
}

StringC RDFElementC::varsToString(JFStatementList const& statements, int indent, RDFPropertyNames& names) const
{
    StringC out = reserved(kSmallReserve);
    // The names are given for the whole list before the first line is written, so a later
    // statement can still keep its name against an earlier one that has to change.
    giveNamesOf(names, statements);
    NameSet written;
    for (int i = 0; i < statements.Size(); ++i) {
        JFStatement const& statement = statements[i];
        // The first statement of a name wins and later ones are dropped. The set belongs to this
        // call, so each position may use the same names again.
        if (firstOfName(written, statement.name))
            appendValueLine(out, indent, names.of(statement.name), statement.value);
    }
    PositionsType const& positions = statements.positions;
    if (positions.Size() > 0) {
        appendBlanks(out, indent);
        out.append(u"<kvDoc:Positions><rdf:Seq>\n");
        for (int p = 0; p < positions.Size(); ++p) {
            JFStatementList const& position = positions[p];
            appendBlanks(out, indent);
            out.append(u" <rdf:li><rdf:Description><rdf:value>");
            out.append(escapeMarkup(position.name));
            out.append(u"</rdf:value>\n");
            // A position is a statement list itself, so it goes through this method again, two
            // blanks deeper, together with any positions inside it. The shared table gives a data
            // name the same element name at every depth.
            out.append(varsToString(position, indent + 2, names));
            appendBlanks(out, indent);
            out.append(u"  </rdf:Description></rdf:li>\n");
        }
        appendBlanks(out, indent);
        out.append(u"</rdf:Seq></kvDoc:Positions>\n");
    }
    return finished(out);
}

void RDFElementC::appendContainerStart(StringC& out) const
{
    // Opens the container and one schema entry in it; the properties follow, then
    // appendContainerEnd closes both. For several entries in one container the open, schema and
    // close steps are used singly.
    appendContainerOpen(out);
    appendSchemaStart(out);
}

void RDFElementC::appendContainerOpen(StringC& out)
{
    out.append(u" <rdf:Description rdf:about=\"\" xmlns:pdfaExtension=\"");
    out.append(kNsPdfaExtension);
    out.append(u"\" xmlns:pdfaSchema=\"");
    out.append(kNsPdfaSchema);
    out.append(u"\" xmlns:pdfaProperty=\"");
    out.append(kNsPdfaProperty);
    out.append(u"\" >\n");
    // PageSchemaDescriptions::describedIn searches for this tag, the bag tag after it and the line
    // end behind that. A change to their spelling or line breaks has to be made there too.
    out.append(u"  <pdfaExtension:schemas>\n");
    out.append(u"   <rdf:Bag>\n");
}

void RDFElementC::appendSchemaStart(StringC& out) const
{
    // Leaves the property sequence open: appendProperty adds to it and appendSchemaEnd closes it.
    out.append(u"    <rdf:li rdf:parseType=\"Resource\">\n");
    appendElement(out, u"     <pdfaSchema:schema>", escapeMarkup(label_), u"</pdfaSchema:schema>");
    appendElement(out, u"     <pdfaSchema:namespaceURI>", escapeMarkup(uri_), u"</pdfaSchema:namespaceURI>");
    appendElement(out, u"     <pdfaSchema:prefix>", escapeMarkup(prefix_), u"</pdfaSchema:prefix>");
    out.append(u"     <pdfaSchema:property>\n");
    out.append(u"      <rdf:Seq>\n");
}

void RDFElementC::appendProperty(StringC& out, StringC const& name, StringC const* valueType,
                                 StringC const* description) const
{
    out.append(u"       <rdf:li rdf:parseType=\"Resource\">\n");
    appendElement(out, u"        <pdfaProperty:name>", escapeMarkup(name), u"</pdfaProperty:name>");
    // A null pointer and an empty text are treated alike: the type falls back to Text here, the
    // description to "unknown" below. Lists without such details can therefore pass null for both.
    if (valueType != nullptr && valueType->is_used())
        appendElement(out, u"        <pdfaProperty:valueType>", escapeMarkup(*valueType),
                      u"</pdfaProperty:valueType>");
    else
        out.append(u"        <pdfaProperty:valueType>Text</pdfaProperty:valueType>\n");
    out.append(u"        <pdfaProperty:category>external</pdfaProperty:category>\n");
    if (description != nullptr && description->is_used())
        appendElement(out, u"        <pdfaProperty:description>", escapeMarkup(*description),
                      u"</pdfaProperty:description>");
    else
        out.append(u"        <pdfaProperty:description>unknown</pdfaProperty:description>\n");
    out.append(u"       </rdf:li>\n");
}

void RDFElementC::appendContainerEnd(StringC& out) const
{
    appendSchemaEnd(out);
    appendContainerClose(out);
}

void RDFElementC::appendSchemaEnd(StringC& out)
{
    out.append(u"      </rdf:Seq>\n");
    out.append(u"     </pdfaSchema:property>\n");
    // The list of value types is empty because the schema defines none of its own.
    out.append(u"     <pdfaSchema:valueType><rdf:Seq/></pdfaSchema:valueType>\n");
    out.append(u"    </rdf:li>\n");
}

void RDFElementC::appendContainerClose(StringC& out)
{
    out.append(u"   </rdf:Bag>\n");
    out.append(u"  </pdfaExtension:schemas>\n");
    out.append(u" </rdf:Description>\n");
    out.append(u"\n");
}

void RDFElementC::appendValueBlockStart(StringC& out) const
{
    // The caller ends this block with closeDescription or the same closing tag.
    out.append(u" <rdf:Description rdf:about='' xmlns:");
    out.append(prefix_);
    out.append(u"='");
    out.append(escapeMarkup(uri_));
    out.append(u"'>\n");
}

StringC RDFElementC::createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(
    InfoVarList const& list)
{
    RDFPropertyNames names;
    return createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(list, names);
}

StringC RDFElementC::createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(
    InfoVarList const& list, RDFPropertyNames& names)
{
    // Comes before anything is written, since both the schema entry and the value lines use the
    // prefix.
    ensureSchema();
    if (list.count() == 0)
        return StringC();
    StringC out = reserved(kContainerReserve);
    giveNamesOf(names, list);
    appendContainerStart(out);
    {
        NameSet declared;
        // Declares each data name once. The value loop below applies the same test to the same
        // list, so a repeated name gets one property and one line, with the value of its first
        // entry.
        for (int i = 0; i < list.count(); ++i)
            if (firstOfName(declared, list[i].Name))
                appendProperty(out, names.of(list[i].Name), nullptr, nullptr);
    }
    appendContainerEnd(out);
    appendValueBlockStart(out);
    NameSet written;
    for (int i = 0; i < list.count(); ++i)
        if (firstOfName(written, list[i].Name))
            appendValueLine(out, 2, names.of(list[i].Name), list[i].Value);
    closeDescription(out);
    return finished(out);
}

StringC RDFElementC::createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(
    RDFFieldList const& list)
{
    RDFPropertyNames names;
    return createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(list, names);
}

StringC RDFElementC::createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(
    RDFFieldList const& list, RDFPropertyNames& names)
{
    ensureSchema();
    if (list.Size() == 0)
        return StringC();
    StringC out = reserved(kContainerReserve);
    appendContainerOpen(out);
    // The schema entry fills the table and the value description then finds its names there. Both
    // calls need the same table for the two parts to agree.
    out.append(createSchemaEntry(list, names));
    appendContainerClose(out);
    out.append(createValueDescription(list, names));
    return finished(out);
}

StringC RDFElementC::createSchemaEntry(RDFFieldList const& list)
{
    // The chosen names are lost with this table. Values for the entry are written by giving the
    // same list as the declared one to createValueDescription, which arrives at the same names.
    RDFPropertyNames names;
    return createSchemaEntry(list, names);
}

StringC RDFElementC::createSchemaEntry(RDFFieldList const& list, RDFPropertyNames& names)
{
    ensureSchema();
    StringC out = reserved(kSmallReserve);
    appendSchemaStart(out);
    giveNamesOf(names, list);
    // Once per property: a field of the program's own and a data name written alike are two.
    NameSet declared;
    // Duplicates are told by the written name, not the data name as in the other lists. The first
    // field of a name supplies the value type and description.
    for (int i = 0; i < list.Size(); ++i)
        if (StringC const& written = names.of(list[i]); firstOfName(declared, written))
            appendProperty(out, written, &list[i].ValueType, &list[i].Description);
    appendSchemaEnd(out);
    return finished(out);
}

StringC RDFElementC::createExtensionSchemaContainer(StringC const& entries)
{
    StringC out = reserved(kSmallReserve);
    appendContainerOpen(out);
    out.append(entries);
    appendContainerClose(out);
    return finished(out);
}

StringC RDFElementC::createValueDescription(RDFFieldList const& list)
{
    return createValueDescription(list, list);
}

StringC RDFElementC::createValueDescription(RDFFieldList const& list, RDFFieldList const& declared)
{
    // The names are given as the schema entry of the declared list gives them.
    RDFPropertyNames names;
    // A list of fewer fields could arrive at other names by itself. If "AB" and "A&B" are
    // declared, the second is "AB_2"; a list holding just "A&B" would name it "AB" without this
    // step.
    giveNamesOf(names, declared);
    return createValueDescription(list, names);
}

StringC RDFElementC::createValueDescription(RDFFieldList const& list, RDFPropertyNames& names)
{
    ensureSchema();
    if (list.Size() == 0)
        return StringC();
    giveNamesOf(names, list);
    StringC out = reserved(kSmallReserve);
    appendValueBlockStart(out);
    NameSet written;
    for (int i = 0; i < list.Size(); ++i) {
        StringC value = list[i].Value;
        RDFTextReplaceAll(value);
        // An empty value is skipped before its name is filed, so a later field of the same name
        // that has a value is still written.
        if (value.is_null())
            continue;
        // The value was escaped above for the empty test, so it takes the path that does not
        // escape again.
        if (StringC const& name = names.of(list[i]); firstOfName(written, name))
            appendEscapedValueLine(out, 2, name, value);
    }
    closeDescription(out);
    return finished(out);
}

StringC RDFElementC::createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(
    JFStatementList const& list)
{
    ensureSchema();
    // A list without statements of its own is still written when it has positions.
    if (list.Size() == 0 && list.positions.Size() == 0)
        return StringC();
    StringC out = reserved(kContainerReserve);
    // The values are written under the names the schema declares.
    RDFPropertyNames names;
    giveNamesOf(names, list);
    appendContainerStart(out);
    {
        NameSet declared;
        for (int i = 0; i < list.Size(); ++i)
            if (firstOfName(declared, list[i].name))
                appendProperty(out, names.of(list[i].name), nullptr, nullptr);
    }
    appendContainerEnd(out);
    appendValueBlockStart(out);
    // Uses the table filled for the schema above, so the top-level lines carry the declared names.
    out.append(varsToString(list, 2, names));
    closeDescription(out);
    return finished(out);
}

StringC XMPDocC::toStringHeader() const
{
    // Every page packet starts with it: made once.
    static const StringC header = makeHeader();
    return header;
}

StringC XMPDocC::makeHeader()
{
    // Leaves the xmpmeta and RDF elements open. The descriptions come next, and toStringTrailer
    // closes the two in reverse order.
    StringC out = reserved(kSmallReserve);
    out.append(u"<x:xmpmeta xmlns:x='");
    out.append(kNsMeta);
    out.append(u"' x:xmptk='XMP toolkit 3.0.1-30, framework 1.6'>\n");
    out.append(u"<rdf:RDF xmlns:rdf='");
    out.append(kNsRdf);
    out.append(u"' xmlns:iX='");
    out.append(kNsIX);
    out.append(u"'>\n");
    return finished(out);
}

StringC XMPDocC::toStringTrailer() const
{
    return StringC(u"</rdf:RDF>\n</x:xmpmeta>\n");
}

std::string XMPPacketBytes(const StringC& packet)
{
    const std::u16string_view text = packet.view();
    // At most three bytes per unit (a pair of units gives four).
    std::string bytes(text.size() * 3, '\0');
    char* out = bytes.data();
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
            continue;
        }
        // The bound on i + 1 keeps a high surrogate at the very end from reading past the text; it
        // is then treated as unpaired.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Each half carries ten bits. D83D DE00 gives 10000 + F400 + 200 = 1F600 in
            // hexadecimal, written below as F0 9F 98 80. The extra step of i passes over the
            // second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // An unpaired surrogate has no valid UTF-8 form, so the replacement character takes
            // its place.
            c = 0xFFFD;
        }
        // The branches write the lead byte and any middle bytes; the last six bits are common to
        // them and follow after. U+00E9 gives C3 here and A9 there.
        if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (c >> 18));
            *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    // The buffer was sized for the longest case, so the unused rest is cut off.
    bytes.resize(static_cast<size_t>(out - bytes.data()));
    return bytes;
}

StringC RDFElementC::createDescriptionElementsFor(zugferd::pdfa::InvoiceMetadata const& metadata)
{
    // The extension schema is written by the one container writer, under the invoice's names.
    RDFElementC schema;
    // The fields are set directly, not through setNameSpace, so the invoice's URI is written
    // without trimming and without an added slash.
    schema.prefix_ = metadata.prefix;
    schema.uri_ = metadata.namespaceURI;
    schema.label_ = metadata.schemaName;

    StringC out;
    schema.appendValueBlockStart(out);
    // The pairs point into metadata and copy no text, which is enough as they are used within this
    // call.
    const std::pair<char16_t const*, StringC const*> values[] = {
        {u"DocumentType", &metadata.documentType},
        {u"DocumentFileName", &metadata.documentFileName},
        {u"Version", &metadata.version},
        {u"ConformanceLevel", &metadata.conformanceLevel}};
    for (const auto& [element, value] : values) {
        out.append(u"  <").append(metadata.prefix).append(u':').append(element).append(u'>');
        // Here just the markup characters are escaped: quotes, slashes and blanks at the ends stay
        // as given, unlike in the value lines of the other schemas. An empty value still gives its
        // element.
        out.append(escapeMarkup(*value));
        out.append(u"</").append(metadata.prefix).append(u':').append(element).append(u">\n");
    }
    out.append(u" </rdf:Description>\n");

    schema.appendContainerStart(out);
    // These names have to be the same four as in the values above, or a value would stand without
    // a declaration. The order may differ, since a property is found by its name.
    const std::pair<char16_t const*, char16_t const*> properties[] = {
        {u"DocumentFileName", u"Name of the embedded XML invoice file"},
        {u"DocumentType", u"INVOICE"},
        {u"Version", u"The actual version of the ZUGFeRD data"},
        {u"ConformanceLevel", u"The conformance level of the ZUGFeRD data"}};
    const StringC text(u"Text");
    for (const auto& [name, description] : properties) {
        const StringC about(description);
        schema.appendProperty(out, StringC(name), &text, &about);
    }
    schema.appendContainerEnd(out);
    return out;
}
