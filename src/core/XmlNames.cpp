#include "core/XmlNames.h"

#include "core/EventLogC.h"
#include "core/TextCodecs.h"

#include <string>

namespace {

constexpr char16_t kReplacement = u'_';

bool isNameStartChar(char32_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c)
{
    return isNameStartChar(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool isNCName(std::u16string_view name)
{
    if (name.empty())
        return false;
    std::size_t width = 0;
    for (std::size_t i = 0; i < name.size(); i += width) {
        const char32_t c = textcodec::characterAt(name.data(), name.size(), i, width);
        if (!(i == 0 ? isNameStartChar(c) : isNameChar(c)))
            return false;
    }
    return true;
}

// Every character that cannot stand where it stands as "_"; the empty name as "_".
StringC mappedName(std::u16string_view units)
{
    if (units.empty())
        return StringC(u"_");
    std::u16string mapped;
    mapped.reserve(units.size());
    std::size_t width = 0;
    for (std::size_t i = 0; i < units.size(); i += width) {
        const char32_t c = textcodec::characterAt(units.data(), units.size(), i, width);
        if (i == 0 ? isNameStartChar(c) : isNameChar(c))
            mapped.append(units.substr(i, width));
        else
            mapped += kReplacement;
    }
    return StringC(mapped);
}

void noteChanged(const StringC& name, const StringC& written)
{
    if (!SysLog.FirstInRun(u"xml-names-changed"))
        return;
    SysLog.Log2(
        1, StringC(u"names that are no XML names were written changed, first '%1%' as '%2%'"),
        StringC(u"Namen, die keine XML-Namen sind, wurden geaendert geschrieben, zuerst '%1%' als '%2%'"),
        name, written, StringC(), StringC());
}

} // namespace

bool IsXmlNCName(const StringC& name)
{
    return isNCName(name.view());
}

bool IsXmlQName(const StringC& name)
{
    const std::u16string_view units = name.view();
    const std::size_t colon = units.find(u':');
    if (colon == std::u16string_view::npos)
        return isNCName(units);
    return isNCName(units.substr(0, colon)) && isNCName(units.substr(colon + 1));
}

StringC XmlNCName(const StringC& name)
{
    return IsXmlNCName(name) ? name : mappedName(name.view());
}

StringC XmlNCNameForWriting(const StringC& name)
{
    if (IsXmlNCName(name))
        return name;
    StringC written = mappedName(name.view());
    noteChanged(name, written);
    return written;
}

StringC XmlQNameForWriting(const StringC& name)
{
    if (IsXmlQName(name))
        return name;
    return XmlNCNameForWriting(name);
}
