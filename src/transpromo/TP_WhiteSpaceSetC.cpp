/*
 * Reads the white-space definitions of a form from XML into plain members. The set takes the
 * limits on growth from its attributes and hands each child it recognizes to a new definition,
 * which resets itself before reading. A keyword that is not known causes a warning and leaves the
 * value already there. The set, unlike its definitions, keeps its limits from one reading to the
 * next, so init has to run first where the defaults are wanted.
 */
#include "transpromo/TP_WhiteSpaceSetC.h"

#include "core/XML_Bit.h"
#include "transpromo/TP_XmlReading.h"

using transpromo::ReportUnknown;

namespace {

struct OverflowKeyword
{
    const char16_t* keyword;
    TPOverflowE code;
};

constexpr OverflowKeyword kOverflowKeywords[] = {
    {u"NOTALLOWED", TPOverflowNotAllowed},
    {u"ALLOWTOCREATEBACKPAGE", TPOverflowAllowToCreateBackPage},
    {u"ALLOWTOCREATEFRONTPAGE", TPOverflowAllowToCreateFrontPage},
    {u"ALLOWINCREASEPOSTAGE", TPOverflowAllowIncreasePostage},
};

// The code of a keyword compared exactly; -1 for another text.
int pageLocationOf(const StringC& text)
{
    if (text == u"FIRST")
        return TP_WhiteSpaceC::First;
    if (text == u"LAST")
        return TP_WhiteSpaceC::Last;
    if (text == u"ANY")
        return TP_WhiteSpaceC::Any;
    return -1;
}

// Returns -1 rather than a default, so that the caller can warn and keep what it has.
int locationOf(const StringC& text)
{
    if (text == u"BOTTOM")
        return TP_WhiteSpaceC::Bottom;
    if (text == u"TOP")
        return TP_WhiteSpaceC::Top;
    return -1;
}

} // namespace

void TP_WhiteSpaceC::init()
{
    extension.flush();
    condition.flush();
    resourceSet.init();
    pageLocation = First;
    location = Bottom;
    partName.flush();
}

void TP_WhiteSpaceC::set(XML_Bit& element)
{
    // Makes First and Bottom the values for children that are missing or not understood, and keeps
    // nothing from an earlier element.
    init();
    transpromo::tidy(element);
    extension = transpromo::attribute(element, u"extension");
    partName = transpromo::attribute(element, u"partName");
    partName.trim();
    partName.to_upper();
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"condition") {
            condition = child.text;
            condition.trim();
        } else if (child.name == u"pageLocation") {
            const int code = pageLocationOf(child.text);
            if (code < 0)
                transpromo::warnChildValue(child.name, element, child.text);
            else
                pageLocation = code;
        } else if (child.name == u"location") {
            const int code = locationOf(child.text);
            if (code < 0)
                transpromo::warnChildValue(child.name, element, child.text);
            else
                location = code;
        } else if (child.name == u"resourceSet") {
            resourceSet.set(child);
        } else {
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
        }
    });
}

// These defaults repeat the member initializers of the class; change both together.
void TP_WhiteSpaceSetC::init()
{
    whiteSpaces.Flush();
    overflow = TPOverflowNotAllowed;
    maxSpace = StringC(u"25%");
}

void TP_WhiteSpaceSetC::set(XML_Bit& element)
{
    whiteSpaces.Flush();
    transpromo::tidy(element);
    // Read before "overflow", which therefore wins: "true" here with overflow="NOTALLOWED" ends as
    // TPOverflowNotAllowed. Any text but exactly "true" or "false" changes nothing.
    const StringC& increase = transpromo::attribute(element, u"whitespaceCanIncreasePostage");
    if (increase == u"true")
        overflow = TPOverflowAllowIncreasePostage;
    else if (increase == u"false")
        overflow = TPOverflowNotAllowed;
    const StringC& space = transpromo::attribute(element, u"maxSpace");
    if (space.is_used())
        maxSpace = space;
    StringC given = transpromo::attribute(element, u"overflow");
    if (given.is_used()) {
        // Makes the keyword match in any case, unlike the texts of pageLocation and location,
        // which must be upper case already.
        given.to_upper();
        bool known = false;
        for (const OverflowKeyword& row : kOverflowKeywords)
            if (given == row.keyword) {
                overflow = row.code;
                known = true;
            }
        // An unknown keyword leaves the value from "whitespaceCanIncreasePostage" or, without
        // that, the one from before the call.
        if (!known)
            transpromo::warnAttributeValue(element, u"overflow", given);
    }
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"whiteSpace" || child.name == u"whitespace")
            whiteSpaces.AddNew().set(child);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
    });
}
