#include "transpromo/TP_SupplementSetC.h"

#include "core/XML_Bit.h"
#include "transpromo/TP_XmlReading.h"

using transpromo::ReportUnknown;

namespace {

// The type keywords compare exactly: "Logical" is no keyword and leaves a physical supplement.
int supplementTypeOf(const StringC& text)
{
    if (text == u"logical-supplement" || text == u"logical" || text == u"logicalSupplement")
        return TP_SupplementC::Logical;
    return TP_SupplementC::Physical;
}

} // namespace

void TP_SupplementC::init()
{
    type = Physical;
    optional = false;
    transactionFormPaperOnly = true;
    extension.flush();
    condition.flush();
    resourceSet.init();
}

void TP_SupplementC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    type = supplementTypeOf(transpromo::attribute(element, u"type"));
    optional = transpromo::attribute(element, u"optional") == u"true";
    transactionFormPaperOnly = transpromo::attribute(element, u"transactionFormPaperOnly") != u"false";
    extension = transpromo::attribute(element, u"extension");
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"condition") {
            condition = child.text;
            condition.trim();
        } else if (child.name == u"resourceSet") {
            resourceSet.set(child);
        } else {
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
        }
    });
}

void TP_SupplementSetC::init()
{
    supplements.Flush();
    optionalSupplementsCanIncreasePostage = false;
}

void TP_SupplementSetC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    optionalSupplementsCanIncreasePostage =
        transpromo::attribute(element, u"optionalSupplementsCanIncreasePostage") == u"true";
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"supplement")
            supplements.AddNew().set(child);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
    });
}
