/*
 * Tests each UTF-16 unit of a name against two character classes, the stricter one for the first
 * place, and overwrites misfits in a copy, so the length never changes.
 */
#include "postproc/XMLElementName.h"

namespace {

bool isNameStart(char16_t c)
{
    // Surrogate halves pass, so a character beyond 16 bits keeps both its units.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u':' ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0xD800 && c <= 0xDFFF);
}

bool isNameChar(char16_t c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

} // namespace

StringC XMLElementName(const StringC& name)
{
    if (name.is_null())
        return StringC(u"_");
    StringC fixed(name);
    // "2nd item" becomes "_nd_item": a digit fails only in first place, a blank anywhere.
    for (int i = 0; i < fixed.length(); ++i)
        if (i == 0 ? !isNameStart(fixed[i]) : !isNameChar(fixed[i]))
            fixed[i] = u'_';
    return fixed;
}
