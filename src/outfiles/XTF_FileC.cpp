// Reading and writing ticket files. The reader is a small state machine over the pull reader's
// items: readContainer finds the next container tag (skipping what stands before it), fills the
// container from the tag's attributes and then its own elements, and either reads its children too
// or stops at the first one, whose tag stays current for the next call.
#include "outfiles/XTF_FileC.h"

#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/FileNameReference.h"
#include "core/OutputFileC.h"
#include "core/XML_Bit.h"
#include "core/XML_Parser.h"
#include "outfiles/XTF_Format.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Containers nested deeper than this end reading with an error: every walk of the tree is
// recursive, and a ticket must not be able to overflow the stack. Real tickets have six levels
// and a few groups.
constexpr int kMaxContainerDepth = 1000;

constexpr int kUnexpectedTag = -9101;
constexpr int kMisplacedTag = -9102;
constexpr int kXmlError = -9103;

// Log scanners match these texts exactly, spelling included.
constexpr const char16_t* unexpectedTagEnglish = u"unexpected XML tag '%1%' found in XTF file";
constexpr const char16_t* unexpectedTagGerman = u"unerwartes XML-Tag '%1%' im XTF-File gefunden";
constexpr const char16_t* misplacedTagEnglish = u"XML tag '%1%' found on an not allowed position in XTF file";
constexpr const char16_t* misplacedTagGerman = u"XML-Tag '%1%' an einer nicht zulaessigen Stelle im XTF-File gefunden";
constexpr const char16_t* xmlErrorEnglish = u"XML error '%1%' found in XTF file";
constexpr const char16_t* xmlErrorGerman = u"XML-Fehler '%1%' im XTF-File gefunden";

// The XML layer's own text for a document nested too deeply.
constexpr const char* nestedTooDeeply = "Elements nested too deeply";
constexpr const char* openingFailedPrefix = "error opening XML file ";

[[noreturn]] void endRun(int code, const char16_t* english, const char16_t* german, const StringC& argument)
{
    const StringC none;
    SysLog.Exit2(code, StringC(english), StringC(german), argument, none, none, none);
}

StringC latin1(const char* text)
{
    StringC result;
    if (text != nullptr)
        result.set(text);
    return result;
}

[[noreturn]] void xmlError(const char* message)
{
    endRun(kXmlError, xmlErrorEnglish, xmlErrorGerman, latin1(message));
}

std::u16string_view nameOf(const cXML_Bit& item)
{
    return item.elementName ? std::u16string_view(item.elementName) : std::u16string_view();
}

StringC nameText(const cXML_Bit& item)
{
    return StringC(nameOf(item));
}

[[noreturn]] void unexpectedTag(const cXML_Bit& item)
{
    endRun(kUnexpectedTag, unexpectedTagEnglish, unexpectedTagGerman, nameText(item));
}

[[noreturn]] void misplacedTag(const StringC& name)
{
    endRun(kMisplacedTag, misplacedTagEnglish, misplacedTagGerman, name);
}

bool isTag(const cXML_Bit& item)
{
    return item.type == cXML_Start || item.type == cXML_Empty;
}

bool isCharacterData(const cXML_Bit& item)
{
    return item.type == cXML_PCData || item.type == cXML_CData;
}

// The parser hands attributes over last first; this visits them in document order.
template <class Visit> void forEachAttribute(const cXML_Bit& tag, Visit&& visit)
{
    for (int i = tag.attributeCount - 1; i >= 0; --i) {
        const cXML_Attribute& attribute = *tag.attributes[i];
        if (attribute.name == nullptr)
            continue;
        visit(std::u16string_view(attribute.name), attribute.value ? StringC(attribute.value) : StringC());
    }
}

// The current item of an element reader when it is a tag, else nullptr; a tag of another name than
// `name` ends the run.
const cXML_Bit* expectedTag(const cXML_Bit* tag, std::u16string_view name)
{
    if (tag == nullptr || !isTag(*tag))
        return nullptr;
    if (nameOf(*tag) != name)
        unexpectedTag(*tag);
    return tag;
}

// Reads the items `nextItem` gives (nullptr at the end of input) up to the end tag of their
// element: every child element must be named `child` and its tag goes to `take`; text, comments
// and processing instructions between them are passed over.
template <class NextItem, class Take>
void forEachChildTag(NextItem&& nextItem, std::u16string_view child, Take&& take)
{
    while (const cXML_Bit* item = nextItem()) {
        if (item->type == cXML_Error)
            xmlError(item->message);
        if (item->type == cXML_End)
            return;
        if (!isTag(*item))
            continue;
        if (nameOf(*item) != child)
            unexpectedTag(*item);
        take(*item);
    }
}

// The value of the last attribute of this name (an element carries each name once), or empty.
StringC attributeOf(const cXML_Bit& tag, std::u16string_view wanted)
{
    StringC found;
    forEachAttribute(tag, [&](std::u16string_view attributeName, const StringC& value) {
        if (attributeName == wanted)
            found = value;
    });
    return found;
}

struct ContainerName {
    const char16_t* name;
    XTF_ContainerC::TypeE type;
};

constexpr std::array containerNames{
    ContainerName{u"job", XTF_ContainerC::job},         ContainerName{u"group", XTF_ContainerC::group},
    ContainerName{u"doc", XTF_ContainerC::doc},         ContainerName{u"channel", XTF_ContainerC::channel},
    ContainerName{u"sheet", XTF_ContainerC::sheet},     ContainerName{u"page", XTF_ContainerC::page},
};

std::optional<XTF_ContainerC::TypeE> containerTypeOf(const cXML_Bit& item)
{
    if (!isTag(item))
        return std::nullopt;
    const std::u16string_view name = nameOf(item);
    for (const ContainerName& row : containerNames)
        if (name == row.name)
            return row.type;
    return std::nullopt;
}

// The text attributes a container tag may carry, by attribute name.
struct TextAttribute {
    const char16_t* name;
    XTF_VarC XTF_SheetPageAttributesC::*member;
};

constexpr std::array textAttributes{
    TextAttribute{u"trayIn", &XTF_SheetPageAttributesC::trayIn},
    TextAttribute{u"trayOut", &XTF_SheetPageAttributesC::trayOut},
    TextAttribute{u"paperType", &XTF_SheetPageAttributesC::paperType},
    TextAttribute{u"finishing", &XTF_SheetPageAttributesC::finishing},
    TextAttribute{u"material", &XTF_SheetPageAttributesC::material},
    TextAttribute{u"pageDescription", &XTF_SheetPageAttributesC::pageDescription},
    TextAttribute{u"pageName", &XTF_SheetPageAttributesC::pageName},
};

void givenValue(XTF_VarC& target, const StringC& value)
{
    target.value = value;
    target.present = true;
}

void takeContainerAttribute(XTF_ContainerC& container, std::u16string_view name, const StringC& value)
{
    if (name == u"name") {
        givenValue(container.name, value);
    } else if (name == u"no") {
        container.from = value.to_int();
        container.to = container.from;
    } else if (name == u"from") {
        container.from = value.to_int();
    } else if (name == u"to") {
        container.to = value.to_int();
    } else if (name == u"href") {
        container.href = FileNameOfReference(value);
    } else if (name == u"duplex") {
        int mode = 0;
        if (XTF_DuplexModeOf(value, mode))
            container.attributes.duplex = mode;
    } else {
        for (const TextAttribute& attribute : textAttributes) {
            if (name == attribute.name) {
                givenValue(container.attributes.*attribute.member, value);
                return;
            }
        }
    }
}

int depthOf(const XTF_ContainerC& container)
{
    int depth = 0;
    for (const XTF_ContainerC* ancestor = container.parent; ancestor != nullptr; ancestor = ancestor->parent)
        if (++depth > kMaxContainerDepth)
            break;
    return depth;
}

BytestringC utf8Of(const StringC& text)
{
    BytestringC bytes;
    try {
        bytes.encodeUTF8(text, false);
    } catch (const std::range_error&) {
        // A text with an unpaired surrogate cannot be strict UTF-8; the unit is written by itself
        // rather than lost.
        bytes.encodeUTF8_LegacyMethodByVarnelThatDoesNotThrowEvenIfInputStringIsNotValid(text, false);
    }
    return bytes;
}

} // namespace

XTF_FileC::XTF_FileC() = default;

XTF_FileC::~XTF_FileC()
{
    closeFile();
}

bool XTF_FileC::openFile(const StringC& name, StringC& errorText, bool forReading)
{
    closeFile();
    errorText = StringC();
    const BytestringC localName(name);
    if (forReading) {
        root.init();
        containerTaken_ = false;
        atEnd_ = false;
        if (cXML_OpenEstablishment(localName.c_str(), reader_) == 0) {
            const std::string_view reason = reader_->errorText ? reader_->errorText : "";
            // The reader's text names the file in local bytes; the caller's own name reads better.
            if (reason.starts_with(openingFailedPrefix))
                errorText = latin1(openingFailedPrefix) + name;
            else
                errorText = latin1(reader_->errorText);
            cXML_CloseEstablishment(reader_);
            reader_ = nullptr;
            return false;
        }
    } else {
        output_ = std::make_unique<OutputFileC>(std::string(localName.c_str(), static_cast<std::size_t>(localName.length())));
        if (!output_->isOpen()) {
            errorText = StringC(u"error open XTF file '") + name + u"'";
            return false;
        }
    }
    fileName = name;
    return true;
}

void XTF_FileC::closeFile()
{
    fileName = StringC();
    if (reader_ != nullptr) {
        cXML_CloseEstablishment(reader_);
        reader_ = nullptr;
    }
    output_.reset();
}

// ---- items

const cXML_Bit* XTF_FileC::current() const
{
    return reader_ ? reader_->current : nullptr;
}

bool XTF_FileC::readNext()
{
    if (reader_ == nullptr)
        return false;
    // The end stays the end: the parser is not asked again.
    if (atEnd_ && reader_->current != nullptr)
        return false;
    if (cXML_ReadBit(reader_) == 0) {
        atEnd_ = true;
        return false;
    }
    return true;
}

bool XTF_FileC::currentIsEmptyTag() const
{
    const cXML_Bit* item = current();
    return item != nullptr && item->type == cXML_Empty;
}

void XTF_FileC::releaseCurrentItem()
{
    if (reader_ == nullptr || reader_->current == nullptr)
        return;
    cXML_FreeBit(reader_->current);
    reader_->current = nullptr;
}

// ---- containers

XTF_ReadResult XTF_FileC::readContainer(bool recursive, XTF_ContainerC* parent)
{
    if (reader_ == nullptr)
        return XTF_ReadResult::none();
    if (current() == nullptr && !readNext())
        return XTF_ReadResult::none();

    // Find the container tag. Text, comments and processing instructions before it are skipped and
    // an end tag is the end signal; an element that is no container starts a skip over everything up
    // to the next container tag. A comment must not start that skip: the end tag after it would be
    // skipped too, and the next document read into the one that has ended.
    bool skipping = false;
    while (true) {
        const cXML_Bit& item = *current();
        if (item.type == cXML_EOF)
            return XTF_ReadResult::none();
        if (item.type == cXML_Error)
            xmlError(item.message);
        if (containerTypeOf(item))
            break;
        if (!skipping) {
            if (item.type == cXML_End) {
                releaseCurrentItem();
                return XTF_ReadResult::endSignal();
            }
            skipping = isTag(item);
        }
        if (!readNext())
            return XTF_ReadResult::none();
    }

    XTF_ContainerC* container = takeContainer(*current(), parent);
    takenFromEmptyTag_ = current()->type == cXML_Empty;
    if (takenFromEmptyTag_)
        return XTF_ReadResult::of(container); // the tag stays current

    while (readNext()) {
        const cXML_Bit& item = *current();
        switch (item.type) {
        case cXML_Error:
            xmlError(item.message);
        case cXML_Start:
        case cXML_Empty:
            if (containerTypeOf(item)) {
                if (!recursive)
                    return XTF_ReadResult::of(container); // the child's tag stays current
                readContainer(true, container);
                takenFromEmptyTag_ = false;
                break;
            }
            if (!readChildElement(*container, item))
                misplacedTag(nameText(item));
            break;
        case cXML_End:
            // Every element inside is read to its own end tag by its reader, and the parser
            // refuses mismatched end tags: an end tag here is the container's own.
            releaseCurrentItem();
            return XTF_ReadResult::of(container);
        default:
            break; // text, comments, processing instructions
        }
    }
    return XTF_ReadResult::none(); // the end of input inside the container; it stays in the tree
}

XTF_ContainerC* XTF_FileC::takeContainer(const cXML_Bit& tag, XTF_ContainerC* parent)
{
    const XTF_ContainerC::TypeE type = *containerTypeOf(tag);
    XTF_ContainerC* container = nullptr;
    if (type == XTF_ContainerC::job) {
        // Taking a job below the root would re-initialise the root under its open children.
        if (containerTaken_ || parent != nullptr)
            misplacedTag(nameText(tag));
        root.init();
        root.type = XTF_ContainerC::job;
        container = &root;
    } else {
        XTF_ContainerC* holder = parent != nullptr ? parent : root.getLast();
        if (depthOf(*holder) >= kMaxContainerDepth)
            xmlError(nestedTooDeeply);
        container = holder->addContainer(StringC(), type);
    }
    containerTaken_ = true;
    forEachAttribute(tag, [&](std::u16string_view name, const StringC& value) {
        takeContainerAttribute(*container, name, value);
    });
    return container;
}

bool XTF_FileC::readChildElement(XTF_ContainerC& container, const cXML_Bit& tag)
{
    const std::u16string_view name = nameOf(tag);
    if (name == u"varSet")
        readVarSets(container);
    else if (name == u"envelope")
        readEnvelope(container);
    else if (name == u"insertionSet")
        readInsertionSets(container);
    else if (name == u"materialSet")
        readMaterialSet();
    else
        return false;
    return true;
}

// ---- the elements of a container

void XTF_FileC::readLeafContent(const char16_t* leaf, StringC* text)
{
    while (readNext()) {
        const cXML_Bit& item = *current();
        if (item.type == cXML_Error)
            xmlError(item.message);
        if (item.type == cXML_End)
            return;
        if (isTag(item))
            misplacedTag(StringC(leaf));
        if (text != nullptr && isCharacterData(item) && item.text1 != nullptr)
            text->append(item.text1);
    }
}

void XTF_FileC::readVarSets(XTF_ContainerC& container)
{
    const cXML_Bit* tag = expectedTag(current(), u"varSet");
    if (tag == nullptr)
        return;
    XTF_VarsC set;
    set.type = attributeOf(*tag, u"type");
    if (tag->type == cXML_Start)
        forEachChildTag([this] { return readNext() ? current() : nullptr; }, u"var",
                        [&](const cXML_Bit& item) { readVariable(item, set); });
    if (set.count() == 0)
        return;
    const int existing = container.varSets.find(set.type);
    if (existing < 0) {
        container.varSets.AddAsPointer(std::make_unique<XTF_VarsC>(std::move(set)));
        return;
    }
    XTF_VarsC& target = container.varSets[existing];
    for (int i = 0; i < set.count(); ++i)
        target.AddAsPointer(set.MoveAsPointer(i--));
}

void XTF_FileC::readVariable(const cXML_Bit& tag, XTF_VarsC& set)
{
    const StringC name = attributeOf(tag, u"name");
    StringC value;
    if (tag.type == cXML_Start)
        readLeafContent(u"var", &value);
    if (name.is_null())
        return;
    XTF_VarC& variable = set.addVar(name, value);
    variable.present = value.is_null();
}

void XTF_FileC::readEnvelope(XTF_ContainerC& container)
{
    const cXML_Bit* tag = expectedTag(current(), u"envelope");
    if (tag == nullptr)
        return;
    forEachAttribute(*tag, [&](std::u16string_view name, const StringC& value) {
        if (name == u"material")
            container.envelope.value = value;
    });
    if (container.envelope.value.is_null())
        container.envelope.present = true;
    if (tag->type == cXML_Start)
        readLeafContent(u"envelope", nullptr);
}

void XTF_FileC::readInsertionSets(XTF_ContainerC& container)
{
    const cXML_Bit* tag = expectedTag(current(), u"insertionSet");
    if (tag == nullptr)
        return;
    container.insertions.Flush();
    container.insertionsPresent = false;
    if (tag->type == cXML_Start)
        forEachChildTag([this] { return readNext() ? current() : nullptr; }, u"insertion",
                        [&](const cXML_Bit& item) { readInsertion(item, container); });
    if (container.insertions.count() == 0)
        container.insertionsPresent = true;
}

void XTF_FileC::readInsertion(const cXML_Bit& tag, XTF_ContainerC& container)
{
    const StringC material = attributeOf(tag, u"material");
    if (tag.type == cXML_Start)
        readLeafContent(u"insertion", nullptr);
    if (material.is_used())
        container.insertions.Add(material);
}

void XTF_FileC::readMaterialSet()
{
    const cXML_Bit* tag = expectedTag(current(), u"materialSet");
    if (tag == nullptr)
        return;
    if (tag->type != cXML_Start)
        return;
    forEachChildTag([this] { return readNext() ? current() : nullptr; }, u"material", [&](const cXML_Bit& item) {
        const StringC value = attributeOf(item, u"value");
        if (item.type == cXML_Start)
            readLeafContent(u"material", nullptr);
        if (value.is_used())
            addMaterial(value);
    });
}

void XTF_FileC::addMaterial(const StringC& description)
{
    MaterialC material;
    material.set(description);
    materials.findOrCreate(material);
}

// ---- material abstraction

StringC XTF_FileC::abstractMaterial(const StringC& text, MaterialTypeE kind)
{
    if (text.is_null())
        return text;
    MaterialC material;
    material.set(text);
    if (material.MaterialID.is_null())
        return text;
    StringC reference = StringC(u"M:") + material.MaterialID;
    if (kind == INSERTION && material.No > 1)
        reference += StringC(u" N:") + StringC(static_cast<int>(material.No), 10);
    // The set records one piece of each material; the count stays in the reference.
    material.No = 1;
    material.complete(kind);
    materials.findOrCreate(material);
    return reference;
}

void XTF_FileC::abstractMaterial(XTF_ContainerC& container)
{
    if (container.envelope.is_used())
        container.envelope.value = abstractMaterial(container.envelope.value, ENVELOPE);
    for (int i = 0; i < container.insertions.count(); ++i)
        container.insertions[i] = abstractMaterial(container.insertions[i], INSERTION);
    XTF_VarC& sheetMaterial = container.attributes.material;
    if (sheetMaterial.value.is_used())
        sheetMaterial.value = abstractMaterial(sheetMaterial.value, SHEET);
    for (int i = 0; i < container.containers.count(); ++i)
        abstractMaterial(container.containers[i]);
}

// ---- writing

bool XTF_FileC::write(const StringC& text)
{
    const BytestringC bytes = utf8Of(text);
    return output_->write(bytes.c_str(), static_cast<std::size_t>(bytes.length()));
}

bool XTF_FileC::writeMaterialSet()
{
    if (materials.count() == 0)
        return true;
    XML_Bit set(u"materialSet", u"");
    for (int i = 0; i < materials.count(); ++i)
        set.children.AddAsPointer(
            new XML_Bit(StringC(u"material"), StringC(), new XML_Attribut(StringC(u"value"), materials[i].toString())));
    return write(set.to_String(1));
}

bool XTF_FileC::writeContainer()
{
    if (output_ == nullptr || !output_->isOpen())
        return false;
    StringC text;
    bool written = write(StringC(XTF_DeclarationLine));
    root.getAsXMLStartString(text, 0);
    written = written && write(text);
    written = written && writeMaterialSet();
    for (int i = 0; written && i < root.containers.count(); ++i) {
        root.containers[i].getAsXMLString(text, 1);
        written = write(text);
    }
    root.getAsXMLStopString(text, 0);
    written = written && write(text);
    if (!written)
        output_->fail();
    // The ticket gets its name only when it is complete; a failed one is removed.
    return output_->commit() && written;
}
