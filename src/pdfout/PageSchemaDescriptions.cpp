/*
 * Gathers the properties of kvPage and kvArc fields page by page and writes their schema entries
 * into the document packet. A page's fields go through take first; once it accepts them, valuesOf
 * writes their values, and describedIn adds entries for what was taken up to its call. Both sides
 * use the same name table per schema, so a value in a page packet matches the property declared in
 * the document packet.
 */
#include "pdfout/PageSchemaDescriptions.h"

namespace {

// A field of the program's own and a data name alike are two properties.
int findProperty(RDFFieldList const& properties, RDFField const& field)
{
    for (int i = 0; i < properties.Size(); ++i)
        if (properties[i].Name == field.Name && properties[i].Own == field.Own)
            return i;
    return -1;
}

// The entry of one schema, with its properties taken so far.
StringC schemaEntry(char16_t const* prefix, RDFFieldList const& properties, RDFPropertyNames& names)
{
    // An empty schema gives no entry, so describedIn can tell from the joined text that there is
    // nothing to add.
    if (properties.Size() == 0)
        return StringC();
    RDFElementC element;
    element.setKnownNameSpace(prefix);
    return element.createSchemaEntry(properties, names);
}

constexpr char16_t const* kPageTicketNames[] = {
    u"duplex",         u"frontpage", u"trayin",   u"trayout", u"finishing",  u"papertype", u"pagename",
    u"pagedescriptor", u"channel",   u"docstart", u"docstop", u"page_label", u"material",  u"envelope"};
constexpr char16_t const* kPageArchiveNames[] = {u"DOARCHIVE", u"DOCREF", u"EMBEDDED_FILE"};

} // namespace

bool IsPageTicketName(StringC const& name)
{
    for (char16_t const* own : kPageTicketNames)
        if (name == own)
            return true;
    // The insertions of a document, numbered from 1.
    constexpr int kInsertion = 9;
    // The length test asks for at least one digit after the word: "insertion" alone is refused,
    // "insertion12" passes, "insertion1a" fails at its last character.
    if (name.length() <= kInsertion || !name.startsWith(u"insertion"))
        return false;
    for (int i = kInsertion; i < name.length(); ++i)
        if (name[i] < u'0' || name[i] > u'9')
            return false;
    return true;
}

bool IsPageArchiveName(StringC const& name)
{
    for (char16_t const* own : kPageArchiveNames)
        if (name == own)
            return true;
    return false;
}

bool PageSchemaDescriptions::allowedFor(int pdfa)
{
    constexpr int kPdfA1a = 100;
    constexpr int kPdfA1b = 101;
    return pdfa != kPdfA1a && pdfa != kPdfA1b;
}

RDFFieldList& PageSchemaDescriptions::propertiesOf(RDFElementC const& element)
{
    return element.prefix() == u"kvArc" ? archive_ : page_;
}

RDFPropertyNames& PageSchemaDescriptions::namesOf(RDFElementC const& element)
{
    return element.prefix() == u"kvArc" ? archive_names_ : page_names_;
}

bool PageSchemaDescriptions::take(RDFElementC& element, RDFFieldList const& fields)
{
    RDFFieldList& properties = propertiesOf(element);
    // The known properties are compared before the first new one is added, so a refusal leaves the
    // description as earlier pages rely on it.
    for (int i = 0; i < fields.Size(); ++i) {
        const int known = findProperty(properties, fields[i]);
        if (known >= 0 && !(properties[known].ValueType == fields[i].ValueType &&
                            properties[known].Description == fields[i].Description))
            return false;
    }
    for (int i = 0; i < fields.Size(); ++i) {
        if (findProperty(properties, fields[i]) >= 0)
            continue;
        // The value stays empty: a schema entry is built from the other four members.
        auto* property = new RDFField(fields[i].Name, StringC());
        property->ValueType = fields[i].ValueType;
        property->Description = fields[i].Description;
        property->Own = fields[i].Own;
        properties.AddAsPointer(property);
    }
    return true;
}

StringC PageSchemaDescriptions::valuesOf(RDFElementC& element, RDFFieldList const& fields)
{
    return element.createValueDescription(fields, namesOf(element));
}

StringC PageSchemaDescriptions::describedIn(StringC const& document_packet)
{
    const StringC entries =
        schemaEntry(u"kvPage", page_, page_names_) + schemaEntry(u"kvArc", archive_, archive_names_);
    if (!entries.is_used())
        return document_packet;
    StringC packet(document_packet);
    // The entries go in on the line after the bag's opening tag, ahead of the schemas already
    // there. Each search starts from the previous hit, so a bag elsewhere in the packet is not
    // taken; a miss hands -1 on and ends in the container branch.
    const int schemas = packet.find(u"<pdfaExtension:schemas>");
    const int bag = schemas < 0 ? -1 : packet.find(u"<rdf:Bag>", schemas);
    const int line_end = bag < 0 ? -1 : packet.find(u'\n', bag);
    if (line_end >= 0)
        packet.insert(entries, line_end + 1);
    else
        packet += RDFElementC::createExtensionSchemaContainer(entries);
    return packet;
}

void PageSchemaDescriptions::clear()
{
    page_.Flush();
    archive_.Flush();
    page_names_.clear();
    archive_names_.clear();
}
