/*
 * Writes a layout-area content as one blank-separated line and reads it back, with the text in
 * Base64 so that its blanks and line ends cannot split the line.
 */
#include "transpromo/TP_LAContentC.h"

#include "transpromo/TP_ResourceResultC.h"

StringC& TP_LAContentC::ToSerialized(StringC& out) const
{
    out += u"^XF ";
    out += StringC(layoutAreaRef, 10);
    out += u' ';
    out += StringC(resourceIndex, 10);
    out += u' ';
    transpromo::appendBase64Word(out, contentText);
    out += u'\n';
    return out;
}

void TP_LAContentC::FromSerialized(std::istream&, StringC const& line)
{
    // Words split at runs of blanks; only the first four matter.
    std::u16string_view rest = line.view();
    std::u16string_view words[4];
    int n = 0;
    while (n < 4) {
        size_t start = rest.find_first_not_of(u' ');
        if (start == std::u16string_view::npos)
            break;
        rest.remove_prefix(start);
        size_t end = rest.find(u' ');
        words[n++] = rest.substr(0, end);
        // The last word has no blank after it, so the whole rest is taken off. For "^XF 12 5 " the
        // next round finds no word and n stays 3: area 12, resource 5, text untouched.
        rest.remove_prefix(end == std::u16string_view::npos ? rest.size() : end);
    }
    if (n < 3)
        return;
    layoutAreaRef = StringC(words[1]).to_int();
    resourceIndex = StringC(words[2]).to_int();
    if (n > 3)
        contentText = transpromo::textOfBase64Word(words[3]);
}
