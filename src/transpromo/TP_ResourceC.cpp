/*
 * Reads one resource: its id, description, type and properties, and the content in the form its
 * type calls for. The type selects which content member reads the "content" element, while the
 * others stay as init left them. Variable content becomes text or markup, binary content a local
 * path and type, and supplement content a medium with pages. White-space content holds a layout
 * area, which is registered run-wide as it is read, like those on supplement pages.
 */
#include "transpromo/TP_ResourceC.h"

#include "core/SystemServices.h"
#include "core/XML_Bit.h"
#include "transpromo/TP_XmlReading.h"

using transpromo::ReportUnknown;

// The directory put before hrefs that start with "./". The separator after the dot is removed
// along with it, so this path must end in one itself.
StringC CPath;

namespace {

struct ResourceTypeKeyword
{
    const char16_t* keyword;
    TP_ResourceC::TypeE code;
};

// Keywords are compared exactly, case included, so "Variable" is unknown although "variable" is
// not. Several spellings may share a code, but no keyword may appear twice with different codes:
// the search runs to the end and the last match would win.
constexpr ResourceTypeKeyword kResourceTypeKeywords[] = {
    {u"variable", TP_ResourceC::VARIABLE},
    {u"rule", TP_ResourceC::RULE},
    {u"ruleTable", TP_ResourceC::RULE},
    {u"binary", TP_ResourceC::BINARY},
    {u"physical-supplement", TP_ResourceC::PHYSICAL_SUPPLEMENT},
    {u"physical", TP_ResourceC::PHYSICAL_SUPPLEMENT},
    {u"physicalSupplement", TP_ResourceC::PHYSICAL_SUPPLEMENT},
    {u"logical-supplement", TP_ResourceC::LOGICAL_SUPPLEMENT},
    {u"logical", TP_ResourceC::LOGICAL_SUPPLEMENT},
    {u"logicalSupplement", TP_ResourceC::LOGICAL_SUPPLEMENT},
    {u"whitespace", TP_ResourceC::WHITESPACE},
};

// A file URL names a local file; its drive may be written "C|".
constexpr const char16_t* kFileUrlPrefix = u"file:///";
constexpr int kFileUrlPrefixLength = 8;

// The markup inside an element, as written: an element that holds only text gives that text with
// its special characters as entities.
StringC innerMarkupOf(const XML_Bit& element)
{
    // The text goes through a text node so that it is escaped like the text between child
    // elements: "a < b" comes back as "a &lt; b" and cannot be taken for a tag.
    if (element.children.count() == 0) {
        XML_Bit text;
        text.kind = XML_KindText;
        text.text = element.text;
        return text.to_String(0);
    }
    StringC markup;
    for (int i = 0; i < element.children.count(); ++i)
        markup += element.children[i].to_String(0);
    return markup;
}

void reportEveryChild(XML_Bit& element)
{
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
    });
}

} // namespace

void TP_VariableResourceContentC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name != u"value") {
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
            return;
        }
        // Only HTML values keep their markup; for other values the element's plain text is taken.
        // With several "value" children the last one stands.
        if (transpromo::attribute(child, u"contentType") == u"text/html")
            value = innerMarkupOf(child);
        else
            value = child.text;
    });
}

void TP_BinaryResourceContentC::init()
{
    href.flush();
    type.flush();
}

void TP_BinaryResourceContentC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    href = transpromo::attribute(element, u"href");
    type = transpromo::attribute(element, u"type");
    if (href.startsWith(kFileUrlPrefix)) {
        href.remove(0, kFileUrlPrefixLength);
        href.replace_all(u'|', u':');
    }
    // Both kinds of slash are unified before the test for a leading dot, so "./logo.png" and
    // ".\logo.png" are both recognised as relative.
    href.replace_all(u'/', Sep);
    href.replace_all(u'\\', Sep);
    // The length is checked first because a shorter href has no second character to look at.
    // "../logo.png" does not match, its second character being a dot, and stays as written.
    if (href.length() >= 2 && href[0] == u'.' && href[1] == Sep) {
        href.remove(0, 2);
        href.prepend(CPath);
    }
    reportEveryChild(element);
}

void TP_SupplementResourceContentC::init()
{
    medium.init();
    pageSet.init();
}

// Serves physical and logical supplements alike: whichever of medium and pages is absent keeps its
// initial state.
void TP_SupplementResourceContentC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"medium")
            medium.set(child);
        else if (child.name == u"pageSet")
            pageSet.set(child);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
    });
}

void TP_WhitespaceContentC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"layoutArea" || child.name == u"layoutarea")
            layoutArea.set(child);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
    });
}

void TP_ResourceC::init()
{
    id.flush();
    index = 0;
    description.flush();
    properties.init();
    // The type for a resource that names none, so its content is read as that of a variable.
    resType = VARIABLE;
    binaryContent.init();
    variableContent.init();
    ruleTableContent.init();
    supplementContent.init();
    whitespaceContent.init();
}

void TP_ResourceC::set(XML_Bit& element, int resourceIndex)
{
    init();
    // Must follow init, which puts the index back to 0.
    index = resourceIndex;
    transpromo::tidy(element);
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"id") {
            id = child.text;
            id.to_upper();
        } else if (child.name == u"description") {
            description = child.text;
        } else if (child.name == u"resType") {
            bool known = false;
            for (const ResourceTypeKeyword& row : kResourceTypeKeywords)
                if (child.text == row.keyword) {
                    resType = row.code;
                    known = true;
                }
            // An unknown keyword is reported but leaves the type as it was, normally VARIABLE, and
            // the content is then read accordingly.
            if (!known)
                transpromo::warnChildValue(child.name, element, child.text);
        } else if (child.name == u"properties" || child.name == u"propertySet") {
            properties.set(child);
        } else if (child.name == u"content") {
            // Children are handled in document order, so "resType" has to come before "content";
            // content that comes first is read under the default type.
            readContent(child);
        } else {
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
        }
    });
}

// Relies on resType being settled already. A later change of type does not move content that has
// been read to another member.
void TP_ResourceC::readContent(XML_Bit& content)
{
    switch (resType) {
    case VARIABLE:
        variableContent.set(content);
        return;
    case RULE:
        ruleTableContent.set(content);
        return;
    case BINARY:
        binaryContent.set(content);
        return;
    case PHYSICAL_SUPPLEMENT:
    case LOGICAL_SUPPLEMENT:
        supplementContent.set(content);
        return;
    case WHITESPACE:
        whitespaceContent.set(content);
        return;
    }
}
