/*
 * Stores inline pictures by content: equal Base64 texts share one entry, and the name handed out
 * is its index, so a name stays valid only while entries keep their positions.
 */
#include "xfa/elements/XDesign_InlineRecourceDir.h"

XDesign_InlineRecourceDir GlXDesign_InlineRecourceDir;

namespace {

StringC nameOf(int index)
{
    return StringC(u"*") + StringC(index, 10);
}

} // namespace

BytestringC& XDesign_InlineResource::getAsNonBase64()
{
    if (bytes_.length() == 0)
        bytes_.decodeBase64(text);
    return bytes_;
}

StringC XDesign_InlineRecourceDir::FindOrLoadRes(StringC& data, bool& isBase64)
{
    if (!isBase64) {
        const BytestringC latin1 = data.to_Latin1();
        data.encodeBase64(latin1, true);
        isBase64 = true;
    }
    for (int i = 0; i < entries_.count(); ++i)
        if (entries_[i].text == data)
            return nameOf(i);
    entries_.AddAsPointer(std::make_unique<XDesign_InlineResource>(data));
    return nameOf(entries_.count() - 1);
}

XDesign_InlineResource* XDesign_InlineRecourceDir::find(const StringC& name)
{
    const std::u16string_view units = name.view();
    if (units.size() < 2 || units[0] != u'*')
        return nullptr;
    // Checking the bound after each digit also keeps a long number from overflowing. With three
    // entries, "*12" passes at 1 and fails at 12, while "*02" finds entry 2.
    long long index = 0;
    for (char16_t c : units.substr(1)) {
        if (c < u'0' || c > u'9')
            return nullptr;
        index = index * 10 + (c - u'0');
        if (index >= entries_.count())
            return nullptr;
    }
    return &entries_[static_cast<int>(index)];
}
