/*
 * Reads a resource file's XML into its resource set and numbers the resources across all files of
 * the run. A resource's number is the length of the shared reference list just before its own
 * reference is appended, so both steps must stay together and in this order.
 */
#include "transpromo/TP_ResourceFileC.h"

#include <memory>

#include "core/XML_File.h"
#include "transpromo/TP_DesignFileNames.h"
#include "transpromo/TP_TopLevel.h"
#include "transpromo/TP_XmlReading.h"

using transpromo::ReportUnknown;

void TP_ResourceSetC::set(XML_Bit& root, TP_ResourceReferenceIDListC& references)
{
    init();
    transpromo::tidy(root);
    transpromo::forEachChildElement(root, [&](XML_Bit& child) {
        if (child.name != u"resource") {
            transpromo::warnUnknownChild(child, root, ReportUnknown::InDebugOnly);
            return;
        }
        TP_ResourceC& resource = resources.AddNew();
        // With 7 references so far, the resource becomes number 7 and its reference lands at
        // position 7. Other child elements use up no number.
        resource.set(child, references.count());
        references.AddAsPointer(std::make_unique<TP_ResourceReferenceIDC>(resource));
    });
}

bool TP_ResourceFileC::readResources(StringC& message, TP_ResourceReferenceIDListC& references)
{
    StringC path = transpromo::fileKeyOf(name);
    path += u".xresource";
    XML_File file;
    StringC error;
    if (file.readFile(path, error) != 1) {
        message = error;
        return false;
    }
    XML_Bit* root = transpromo::rootElementNamed(file, u"resourceSet");
    if (root == nullptr)
        return false;
    resources.set(*root, references);
    return true;
}
