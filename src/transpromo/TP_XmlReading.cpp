/*
 * Supports readers of an XML tree: an element is tidied, its child elements are walked with a
 * callback, texts are converted to one unit, and names or values a reader cannot use go to a
 * warning. The warnings write to SysLog and return nothing, so reading carries on after them. The
 * one shared state is the installed debug switch, which decides whether a warning of the
 * InDebugOnly kind is written.
 */
#include "transpromo/TP_XmlReading.h"

#include "core/EventLogC.h"
#include "core/XML_Bit.h"

namespace {

TPDebugSwitchSource installedDebugSwitch = nullptr;

} // namespace

// Handing back the previous source lets a caller install its own for a while and then restore the
// old one.
TPDebugSwitchSource setTransPromoDebugSwitch(TPDebugSwitchSource source)
{
    const TPDebugSwitchSource previous = installedDebugSwitch;
    installedDebugSwitch = source;
    return previous;
}

bool transPromoDebugOn()
{
    // The source is asked on each query, so a change of the switch takes effect at once.
    return installedDebugSwitch != nullptr && installedDebugSwitch();
}

namespace transpromo {

void tidy(XML_Bit& element)
{
    element.KillFillTextBits(false);
    element.KillPI(false);
}

void tidyAll(XML_Bit& element)
{
    element.KillFillTextBits(true);
    element.KillPI(true);
}

void forEachChildElement(XML_Bit& element, const std::function<void(XML_Bit&)>& visit)
{
    // The count is read again on each pass and `visit` gets the child itself, so a visitor that
    // removes a child makes the walk skip the one after it.
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind == XML_KindElement)
            visit(child);
    }
}

const StringC& attribute(const XML_Bit& element, const char16_t* name)
{
    return element.attributes.Find(name);
}

float lengthInPoints(const StringC& text)
{
    // A null text gives 0, so the result cannot tell a missing length from a stated zero.
    return text.is_null() ? 0.0f : text.convert2pt(StringC::MeasureInch);
}

double lengthInMillimetres(const StringC& text)
{
    return text.is_null() ? 0.0 : text.convert2mm(StringC::MeasureMillimetre);
}

double weightInGrams(const StringC& text)
{
    return text.is_null() ? 0.0 : text.convert2gram(StringC::WeightGram);
}

void warnUnknownChild(const XML_Bit& child, const XML_Bit& element, ReportUnknown when)
{
    if (when == ReportUnknown::InDebugOnly) {
        if (!transPromoDebugOn())
            return;
        SysLog.Warn2(StringC(u"unexpected XML subnode '%1%' in node '%2%'"),
                     StringC(u"unerwarteter XML-Unterknoten '%1%' im Knoten '%2%'"), child.name, element.name,
                     StringC(), StringC());
        return;
    }
    SysLog.Warn2(StringC(u"unexpected XML subnode '%1%' in node '%2%'"),
                 StringC(u"unerwarteter XML-Unternoten '%1%' im Knoten '%2%'"), child.name, element.name,
                 StringC(), StringC());
}

void warnAttributeValue(const XML_Bit& element, const char16_t* attributeName, const StringC& value)
{
    // The attribute name is built into the text, which leaves two placeholders: for an attribute
    // "unit" it reads "unexpected value '%2%' for XML attribute 'unit' in node '%1%'".
    StringC english(u"unexpected value '%2%' for XML attribute '");
    english += attributeName;
    english += u"' in node '%1%'";
    StringC german(u"unerwarteter Wert '%2%' fuer das das XML-Attribut '");
    german += attributeName;
    german += u"' im Knoten '%1%'";
    SysLog.Warn2(english, german, element.name, value, StringC(), StringC());
}

void warnChildValue(const StringC& childName, const XML_Bit& element, const StringC& text)
{
    SysLog.Warn2(StringC(u"unexpected value '%3%' for XML subnode '%1%' in node '%2%'"),
                 StringC(u"unerwarteter Wert '%3%' fuer das den XML-Unterknoten '%1%' im Knoten '%2%'"),
                 childName, element.name, text, StringC());
}

} // namespace transpromo
