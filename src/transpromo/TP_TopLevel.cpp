/*
 * Reduces a parsed document to its root element and checks that element's name and content. The
 * document's child list is changed on the way, and the returned pointer leads into that list.
 */
#include "transpromo/TP_TopLevel.h"

#include "core/XML_Bit.h"
#include "transpromo/TP_XmlReading.h"

namespace transpromo {

namespace {

bool carriesNothing(const XML_Bit& node)
{
    if (node.kind == XML_KindDocument)
        return true;
    return node.kind == XML_KindText && node.text.find_first_not_of(u" \t\r\n") < 0;
}

} // namespace

XML_Bit* rootElementNamed(XML_Bit& document, const char16_t* name)
{
    // Counting down keeps the indices still to be visited valid while entries are removed.
    for (int i = document.children.count() - 1; i >= 0; --i)
        if (carriesNothing(document.children[i]))
            document.children.RemoveEntry(i);
    // This test looks only at the first child, so the fill text has to be gone by now.
    if (document.children.count() > 0 && document.children[0].kind == XML_KindPI)
        document.KillPI(false);
    if (document.children.count() == 0)
        return nullptr;
    XML_Bit& root = document.children[0];
    if (root.kind != XML_KindElement || root.name != name)
        return nullptr;
    tidy(root);
    return root.children.count() > 0 ? &root : nullptr;
}

} // namespace transpromo
