// The facade's variables from XMP metadata and text annotations, file attachments, raw metadata,
// embedded files and the document-part forwards.
//
// Producers put variables into a PDF in two ways: as child elements of an XMP description that
// declares one of the program's namespace prefixes, or as NAME=value lines in the contents of
// "Text" annotations. Only the prefixes are compared, never the namespace URIs.
#include "pdfin/PDFReaderC.h"

#include "core/BytestringC.h"
#include "core/XML_Parser.h"
#include "pdfin/PDFReader.h"
#include "pdfin/PDFReaderAnnotationC.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

constexpr char16_t replacementCharacter = 0xFFFD;

// Text from the core is well-formed UTF-8; metadata streams are the document's own bytes and may
// not be. Malformed bytes become the replacement character instead of failing the query.
StringC fromUtf8(const std::string& bytes)
{
    StringC text;
    try {
        text.from_UTF8(BytestringC(bytes));
        return text;
    } catch (const std::exception&) {
    }
    std::u16string units;
    units.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
        char32_t c = length == 1 ? lead : length ? static_cast<char32_t>(lead & (0xFF >> (length + 1))) : 0;
        bool ok = length > 0 && i + length <= bytes.size();
        for (std::size_t k = 1; ok && k < length; ++k) {
            const auto byte = static_cast<unsigned char>(bytes[i + k]);
            ok = (byte & 0xC0) == 0x80;
            c = c << 6 | (byte & 0x3F);
        }
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && (length == 1 || c >= smallest[length]) && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (!ok) {
            units.push_back(replacementCharacter);
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
        i += length;
    }
    return StringC(units);
}

std::u16string_view textOf(const char16_t* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

bool isElement(const cXML_Bit* item, std::u16string_view name)
{
    // Empty-element tags do not count: a variable is written with a start and an end tag.
    return item && item->type == cXML_Start && textOf(item->elementName) == name;
}

bool declares(const cXML_Bit& description, std::u16string_view declaration)
{
    for (int i = 0; i < description.attributeCount; ++i) {
        if (textOf(description.attributes[i]->name) == declaration)
            return true;
    }
    return false;
}

// The child elements of the description whose names begin with the prefix.
void readVariables(const cXML_Bit& description, std::u16string_view prefix, PDFReaderAnnotationsC& list)
{
    for (int i = 0; i < description.childCount; ++i) {
        const cXML_Bit* element = description.children[i];
        if (!element || element->type != cXML_Start || !textOf(element->elementName).starts_with(prefix))
            continue;
        StringC name(textOf(element->elementName).substr(prefix.size()));
        name.to_upper();
        if (name.length() == 0)
            continue;
        // Only the element's own text counts, not the text of elements nested in it.
        std::u16string value;
        for (int k = 0; k < element->childCount; ++k) {
            const cXML_Bit* text = element->children[k];
            if (text && (text->type == cXML_PCData || text->type == cXML_CData))
                value += textOf(text->text1);
        }
        StringC value_text(value);
        name.resolveEntitys();
        value_text.resolveEntitys();
        list.AddAsPointer(new PDFReaderAnnotationC(name, value_text));
    }
}

// XMP packets never declare entities. A packet from an input file that does is not parsed: the
// XML layer expands internal entities without limit, and a few nested declarations can make a
// small packet expand beyond any memory. Zero bytes are skipped in the search, so that packets
// in UTF-16 and UTF-32 are found as well.
bool declaresEntities(const std::string& xmp)
{
    static constexpr std::string_view declaration = "<!ENTITY";
    if (xmp.find('\0') == std::string::npos)
        return xmp.find(declaration) != std::string::npos;
    std::string narrow;
    narrow.reserve(xmp.size());
    for (const char c : xmp) {
        if (c != '\0')
            narrow += c;
    }
    return narrow.find(declaration) != std::string::npos;
}

// The variables of one namespace prefix ("kvPage") in an XMP packet. Reading stops at the first
// parse error; what was read before it stays.
int metadataVariables(const std::string& xmp, std::u16string_view prefix, PDFReaderAnnotationsC& list)
{
    list.Flush();
    if (xmp.empty() || declaresEntities(xmp))
        return 0;
    const std::u16string declaration = u"xmlns:" + std::u16string(prefix);
    const std::u16string element_prefix = std::u16string(prefix) + u":";
    cXML_ReadHandle* handle = nullptr;
    if (cXML_OpenEstablishmentFromString(xmp.data(), static_cast<int>(xmp.size()), handle)) {
        while (cXML_ReadBit_Tree(handle)) {
            const cXML_Bit* meta = handle->current;
            if (meta->type == cXML_Error)
                break;
            if (!isElement(meta, u"x:xmpmeta"))
                continue;
            for (int r = 0; r < meta->childCount; ++r) {
                const cXML_Bit* rdf = meta->children[r];
                if (!isElement(rdf, u"rdf:RDF"))
                    continue;
                for (int d = 0; d < rdf->childCount; ++d) {
                    const cXML_Bit* description = rdf->children[d];
                    if (isElement(description, u"rdf:Description") && declares(*description, declaration))
                        readVariables(*description, element_prefix, list);
                }
            }
        }
    }
    cXML_CloseEstablishment(handle);
    return list.count();
}

// NAME=value lines of a "Text" annotation. Lines end at CR LF, CR or LF. A line without an equals
// sign continues the value of the pair before it. Values are read as written, control characters
// and all, as the value of an annotation without pairs is; only a name has its control characters
// blanked.
void textAnnotationVariables(const StringC& contents, PDFReaderAnnotationsC& list)
{
    std::vector<std::u16string> lines(1);
    const std::u16string_view all = contents.view();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == u'\r' || all[i] == u'\n') {
            if (all[i] == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += all[i];
        }
    }
    PDFReaderAnnotationC* last = nullptr;
    for (const auto& piece : lines) {
        const std::u16string_view text = piece;
        const auto equals = text.find(u'=');
        if (equals == std::u16string_view::npos) {
            if (last)
                last->value += StringC(u'\n') + StringC(text);
            continue;
        }
        const auto name_start = text.find_first_not_of(u'=');
        if (name_start == std::u16string_view::npos)
            continue;
        const auto name_end = text.find(u'=', name_start);
        StringC name(text.substr(name_start, name_end == std::u16string_view::npos ? std::u16string_view::npos
                                                                                   : name_end - name_start));
        name.killControlCharWithoutTab();
        name.to_upper();
        const StringC value(name_end == std::u16string_view::npos ? std::u16string_view()
                                                                  : text.substr(name_end + 1));
        last = list.AddAsPointer(new PDFReaderAnnotationC(name, value));
    }
}

} // namespace

int PDFReaderC::getTextAnnotations(PDFReaderAnnotationsC& list)
{
    list.Flush();
    const int count = reader_->getAnnotationsNo();
    for (int n = 1; n <= count; ++n) {
        if (reader_->getAnnotationSubtype(n) != "Text")
            continue;
        const StringC title = fromUtf8(reader_->getAnnotationTitle(n));
        const StringC contents = fromUtf8(reader_->getAnnotationContent(n));
        if (contents.view().find(u'=') != std::u16string_view::npos)
            textAnnotationVariables(contents, list);
        else if (title.length() > 0)
            list.AddAsPointer(new PDFReaderAnnotationC(title, contents));
    }
    return list.count();
}

int PDFReaderC::getFileAttachmentAnnotations(PDFReaderAnnotationsC& list)
{
    list.Flush();
    int counter = 1;
    const int count = reader_->getAnnotationsNo();
    for (int n = 1; n <= count; ++n) {
        if (reader_->getAnnotationSubtype(n) != "FileAttachment")
            continue;
        const pdfin::AnnotatedFile file = reader_->getAnnotatedFile(n);
        const StringC description = fromUtf8(reader_->getAnnotationContent(n));
        StringC name = fromUtf8(file.fileName);
        if (name.length() == 0)
            name = description;
        if (name.length() == 0)
            name = StringC("FileAttachment_" + std::to_string(counter) + ".content");
        const int size = std::min(static_cast<int>(file.contents.size()), static_cast<int>(file.size));
        if (size < 1)
            continue;
        auto* pair = list.AddAsPointer(new PDFReaderAnnotationC(name, description));
        pair->data = BytestringC(file.contents.data(), size);
        ++counter;
    }
    return list.count();
}

int PDFReaderC::getPageMetadataPageVars(PDFReaderAnnotationsC& list)
{
    return metadataVariables(reader_->getPageMetadata(), u"kvPage", list);
}

int PDFReaderC::getPageMetadataArchiveVars(PDFReaderAnnotationsC& list)
{
    return metadataVariables(reader_->getPageMetadata(), u"kvArc", list);
}

int PDFReaderC::getDocMetadataArchiveVars(PDFReaderAnnotationsC& list)
{
    return metadataVariables(reader_->getDocMetadata(), u"kvDocArc", list);
}

int PDFReaderC::getDocMetadataDocVars(PDFReaderAnnotationsC& list)
{
    return metadataVariables(reader_->getDocMetadata(), u"kvDoc", list);
}

int PDFReaderC::getDocMetadataJobVars(PDFReaderAnnotationsC& list)
{
    return metadataVariables(reader_->getDocMetadata(), u"kvJob", list);
}

int PDFReaderC::getDocMetadataPDFAIDVars(PDFReaderAnnotationsC& list)
{
    return metadataVariables(reader_->getDocMetadata(), u"pdfaid", list);
}

namespace {

// The packet wrapper around an XMP packet: the header in both quotings and the trailer in both
// quotings, read-only and writable.
StringC withoutPacketWrapper(StringC text)
{
    static const char16_t* const wrappers[] = {
        u"<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>",
        u"<?xpacket begin='\uFEFF' id='W5M0MpCehiHzreSzNTczkc9d'?>",
        u"<?xpacket end='r'?>",
        u"<?xpacket end=\"r\"?>",
        u"<?xpacket end='w'?>",
        u"<?xpacket end=\"w\"?>",
    };
    for (const char16_t* wrapper : wrappers)
        text.remove_all(StringC(wrapper));
    int leading = 0;
    while (leading < text.length() && text[leading] == u'\n')
        ++leading;
    text.remove(0, leading);
    text.minimize();
    return text;
}

} // namespace

StringC PDFReaderC::getDocMetadata()
{
    return withoutPacketWrapper(fromUtf8(reader_->getDocMetadata()));
}

StringC PDFReaderC::getPageMetadata()
{
    return withoutPacketWrapper(fromUtf8(reader_->getPageMetadata()));
}

int PDFReaderC::getNumEmbeddedFiles()
{
    return reader_->getNumEmbeddedFiles();
}

StringC PDFReaderC::getEmbeddedFileName(int n)
{
    return fromUtf8(reader_->getEmbeddedFileName(n));
}

BytestringC PDFReaderC::getEmbeddedFileContent(int n)
{
    const std::string bytes = reader_->getEmbeddedFileContent(n);
    return BytestringC(bytes.data(), static_cast<int>(bytes.size()));
}

DPartRoot* PDFReaderC::getRootDPart()
{
    return reader_->getRootDPart();
}

DPartNode* PDFReaderC::getFirstDPart()
{
    return reader_->getFirstDPart();
}

DPartNode* PDFReaderC::getPageDPart()
{
    return reader_->getPageDPart();
}
