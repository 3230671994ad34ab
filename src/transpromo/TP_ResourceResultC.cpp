#include "transpromo/TP_ResourceResultC.h"

#include "core/BytestringC.h"

namespace transpromo {

void appendBase64Word(StringC& out, StringC const& text)
{
    if (!text.is_used())
        return;
    // A text from outside may hold an unpaired surrogate: it is written as U+FFFD, the way the word
    // is read back, instead of ending the run.
    BytestringC bytes;
    bytes.encodeUTF8Replacing(text, false);
    StringC word;
    word.encodeBase64(bytes, false);
    out += word;
}

StringC textOfBase64Word(std::u16string_view word)
{
    StringC text;
    if (word.empty())
        return text;
    BytestringC bytes;
    bytes.decodeBase64(StringC(word));
    // A damaged word may decode to bytes that are no UTF-8: they become U+FFFD instead of ending the
    // reading of the document.
    bool replaced = false;
    text.from_UTF8(bytes, replaced);
    return text;
}

void removeDuplicateResources(ListT<TP_ResourceResultC>& results)
{
    for (int first = 0; first < results.count(); ++first)
        for (int later = results.count() - 1; later > first; --later)
            if (results[later].resourceIndex == results[first].resourceIndex)
                results.RemoveEntry(later);
}

} // namespace transpromo

namespace {

// The n-th word (0-based) of the line split at single blanks, empty words counted; empty when the
// line has fewer words.
std::u16string_view wordAt(std::u16string_view line, int n)
{
    for (int i = 0; i < n; ++i) {
        size_t blank = line.find(u' ');
        if (blank == std::u16string_view::npos)
            return {};
        line.remove_prefix(blank + 1);
    }
    return line.substr(0, line.find(u' '));
}

} // namespace

StringC& TP_ResourceResultC::ToSerialized(StringC& out) const
{
    out += u"^RF ";
    out += StringC(resourceIndex, 10);
    out += u' ';
    transpromo::appendBase64Word(out, contentText);
    out += u' ';
    transpromo::appendBase64Word(out, placeName);
    out += u'\n';
    return out;
}

void TP_ResourceResultC::FromSerialized(std::istream&, StringC const& line)
{
    std::u16string_view const text = line.view();
    resourceIndex = StringC(wordAt(text, 1)).to_int();
    contentText = transpromo::textOfBase64Word(wordAt(text, 2));
    placeName = transpromo::textOfBase64Word(wordAt(text, 3));
    ownerIndex = -1;
    entryIndex = -1;
}
